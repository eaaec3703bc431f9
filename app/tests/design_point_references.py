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
