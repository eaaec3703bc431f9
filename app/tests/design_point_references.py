#!/usr/bin/python3
"""Design points of the command files of kestra_design_point_test.sh, computed
independently of KESTRA: closed forms, and the optimality conditions
u + lambda grad g(u) = 0, g(u) = 0 solved by SciPy to full precision."""
import numpy as np
from scipy.optimize import fsolve

u = -100.0 / (20.0**2 + 30.0**2) * np.array([20.0, -30.0])
print("R - S: u* = %.10f %.10f, r = s = %.10f" % (u[0], u[1], 200.0 + 20.0 * u[0]))
print("cubic, means 10: x1 = x2 = %.10f" % 9.0 ** (1.0 / 3.0))


def conditions(p, means):
    u1, u2, lam = p
    x = np.array(means) + 5.0 * np.array([u1, u2])
    grad = 15.0 * x**2
    return [u1 + lam * grad[0], u2 + lam * grad[1], x[0] ** 3 + x[1] ** 3 - 18.0]


p = fsolve(conditions, [-1.58, -1.56, 0.01], args=([10.0, 9.9],), xtol=1e-14)
print("cubic, means 10 and 9.9: u* = %.10f %.10f, x1 = %.10f, y2 = %.10f, beta = %.8f"
      % (p[0], p[1], 10.0 + 5.0 * p[0], 9.9 + 5.0 * p[1], np.hypot(p[0], p[1])))


# SORM (Breitung) of the shifted cubic: the curvature of g(u) at the design
# point, the Hessian of g in u (150 x_i on the diagonal, x_i = mean_i + 5 u_i)
# projected on the tangent plane over |grad g|, and Breitung's asymptotic
# formula Phi(-beta) prod (1 + beta kappa_i)^(-1/2).
from scipy.stats import norm

ustar = p[:2]
x = np.array([10.0, 9.9]) + 5.0 * ustar
grad = 15.0 * x**2
hess = np.diag(150.0 * x)
tangent = np.array([-grad[1], grad[0]]) / np.linalg.norm(grad)
kappa = tangent @ hess @ tangent / np.linalg.norm(grad)
beta = np.linalg.norm(ustar)
breitung = norm.cdf(-beta) / np.sqrt(1.0 + beta * kappa)
print("cubic, means 10 and 9.9: kappa = %.10f, FORM P = %.6e, SORM Breitung P = %.6e" % (kappa, norm.cdf(-beta), breitung))

# Resistance - dead - live load, R ~ LN(200, 20), D ~ N(50, 5), L ~ Gumbel
# (largest values) with mean 60 and standard deviation 15: the design point
# of R - D - L from the optimality conditions in u.
from scipy.stats import gumbel_r

zeta = np.sqrt(np.log(1.0 + (20.0 / 200.0) ** 2))
lam = np.log(200.0) - 0.5 * zeta**2
scale = 15.0 * np.sqrt(6.0) / np.pi
loc = 60.0 - np.euler_gamma * scale


def rdl_x(u):
    return np.array([np.exp(lam + zeta * u[0]), 50.0 + 5.0 * u[1], gumbel_r.ppf(norm.cdf(u[2]), loc, scale)])


def rdl_conditions(q):
    u, mu = q[:3], q[3]
    x = rdl_x(u)
    # dx/du by the chain rule: lognormal x zeta, normal 5, Gumbel phi(u) / f(x).
    dxdu = np.array([x[0] * zeta, 5.0, norm.pdf(u[2]) / gumbel_r.pdf(x[2], loc, scale)])
    grad = np.array([1.0, -1.0, -1.0]) * dxdu
    return list(u + mu * grad) + [x[0] - x[1] - x[2]]


q = fsolve(rdl_conditions, [-1.3, 0.4, 2.8, 0.05], xtol=1e-14)
xr = rdl_x(q[:3])
print("R - D - L: u* = %.10f %.10f %.10f, r = %.8f, d = %.8f, l = %.8f, beta = %.8f"
      % (q[0], q[1], q[2], xr[0], xr[1], xr[2], np.linalg.norm(q[:3])))
# dx/du at the design point: the tolerance in x that 1e-6 in u allows.
print("R - D - L: dx/du = %.4g %.4g %.4g"
      % (xr[0] * zeta, 5.0, norm.pdf(q[2]) / gumbel_r.pdf(xr[2], loc, scale)))

# A sum of lognormal loads against a capacity, 60 - A - B - C with A ~ LN(10,
# 3), B ~ LN(12, 4), C ~ LN(8, 2): the Hessian of the margin in u is
# diagonal, its curvature across the gradient two-dimensional.
loads = [(10.0, 3.0), (12.0, 4.0), (8.0, 2.0)]
zetas = np.array([np.sqrt(np.log(1.0 + (s / m) ** 2)) for m, s in loads])
lams = np.array([np.log(m) for m, _ in loads]) - 0.5 * zetas**2


def sum_conditions(p):
    u, mu = p[:3], p[3]
    x = np.exp(lams + zetas * u)
    return list(u + mu * (-x * zetas)) + [60.0 - x.sum()]


p = fsolve(sum_conditions, [1.2, 3.6, 0.7, -0.1], xtol=1e-14)
xs = np.exp(lams + zetas * p[:3])
print("sum of lognormals: u* = %.10f %.10f %.10f, a = %.8f, b = %.8f, c = %.8f, beta = %.8f, dx/du = %.4g %.4g %.4g"
      % (p[0], p[1], p[2], xs[0], xs[1], xs[2], np.linalg.norm(p[:3]), *(xs * zetas)))
