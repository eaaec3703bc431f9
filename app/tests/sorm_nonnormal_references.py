#!/usr/bin/python3
"""Reference values of data/sorm_nonnormal.jnl, computed independently of KESTRA.

g = x1 x2 (2 - y3) - ld with x1 Gamma (mean 1, std 0.1, bound 0), x2 Weibull
(mean 1, std 0.1, bound 0), y3 a largest-value Gumbel (mean 1, std 0.1), so
that 2 - y3 is a smallest-value Gumbel of mean 1, and the load ld a
largest-value Gumbel (mean 0.35, std 0.05); failure g < 0.

1. OpenTURNS 1.20: FORM (Abdo-Rackwitz at 1e-14) and SORM: the design point,
   the curvatures and the Breitung, Hohenbichler and Tvedt probabilities.
2. A check of OpenTURNS by mpmath at 40 digits that shares nothing with it:
   the design point from the optimality conditions, the Hessian of g(u) by
   mpmath's differentiation, the curvatures as the eigenvalues of the
   Hessian projected on the tangent plane over |grad g|.
3. The exact probability of the paraboloid fitted at the design point
   (what the parabolic SORM gives): E[Phi(-beta - sum kappa_i y_i^2 / 2)] over
   three independent standard normals y_i, by a product Gauss-Hermite rule
   (80 nodes a coordinate; 60 nodes agree to the digits printed).
4. The exact probability of the full second-order expansion of g at the
   design point in U (what the full-expansion SORM gives):
   P[g(u*) + grad g'(u - u*) + (u - u*)'H(u - u*)/2 < 0], with the mpmath
   gradient and Hessian, by Gil-Pelaez inversion of the quadratic form's
   characteristic function (mpmath quadrature).
5. The same paraboloid as 3. from the diagonal of the Hessian only (what the
   diagonal SORM gives): its curvatures those of diag(H) projected on the
   tangent plane over |grad g|.
"""
import math

import mpmath as mp
import numpy as np
import openturns as ot
from scipy import special

# 1. OpenTURNS.
marginals = [ot.GammaMuSigma(1.0, 0.1, 0.0).getDistribution(),
             ot.WeibullMinMuSigma(1.0, 0.1, 0.0).getDistribution(),
             ot.GumbelMuSigma(1.0, 0.1).getDistribution(),
             ot.GumbelMuSigma(0.35, 0.05).getDistribution()]
distribution = ot.ComposedDistribution(marginals)
g = ot.SymbolicFunction(["a", "b", "c", "d"], ["a * b * (2 - c) - d"])
event = ot.ThresholdEvent(ot.CompositeRandomVector(g, ot.RandomVector(distribution)), ot.Less(), 0.0)
solver = ot.AbdoRackwitz()
solver.setMaximumIterationNumber(1000)
for setter in (solver.setMaximumAbsoluteError, solver.setMaximumRelativeError,
               solver.setMaximumResidualError, solver.setMaximumConstraintError):
    setter(1e-14)
sorm = ot.SORM(solver, event, distribution.getMean())
sorm.run()
result = sorm.getResult()
beta = result.getHasoferReliabilityIndex()
curvatures = [c for c in result.getSortedCurvatures() if abs(c) > 1e-12]
print("OpenTURNS")
print(f"  beta                 {beta:.12f}")
print(f"  FORM probability     {special.ndtr(-beta):.10e}")
print(f"  u*                   {list(result.getStandardSpaceDesignPoint())}")
print(f"  x*                   {list(result.getPhysicalSpaceDesignPoint())}")
print(f"  curvatures           {curvatures}")
print(f"  Breitung             {result.getEventProbabilityBreitung():.10e}")
print(f"  Hohenbichler         {result.getEventProbabilityHohenbichler():.10e}")
print(f"  Tvedt                {result.getEventProbabilityTvedt():.10e}")

# 2. mpmath.
mp.mp.dps = 40
shape_w = mp.findroot(lambda k: mp.gamma(1 + 2 / k) / mp.gamma(1 + 1 / k) ** 2 - mp.mpf("1.01"), 12)
scale_w = 1 / mp.gamma(1 + 1 / shape_w)


def gumbel_inverse(mean, std, p):
    a = mp.pi / (mp.sqrt(6) * std)
    return mean - mp.euler / a - mp.log(-mp.log(p)) / a


def gamma_inverse(u):
    # shape 100, rate 100; the smaller tail is solved for.
    if u < 0:
        return mp.findroot(lambda x: mp.gammainc(100, 0, 100 * x, regularized=True) - mp.ncdf(u), 1 + u / 10)
    return mp.findroot(lambda x: mp.gammainc(100, 100 * x, mp.inf, regularized=True) - mp.ncdf(-u), 1 + u / 10)


def limit_state(u1, u2, u3, u4):
    x1 = gamma_inverse(u1)
    x2 = scale_w * (-mp.log(mp.ncdf(-u2))) ** (1 / shape_w)
    y3 = gumbel_inverse(mp.mpf(1), mp.mpf("0.1"), mp.ncdf(u3))
    ld = gumbel_inverse(mp.mpf("0.35"), mp.mpf("0.05"), mp.ncdf(u4))
    return x1 * x2 * (2 - y3) - ld


def gradient(u):
    return [mp.diff(limit_state, u, tuple(1 if k == i else 0 for k in range(4))) for i in range(4)]


def conditions(u1, u2, u3, u4, lam):
    u = [u1, u2, u3, u4]
    gr = gradient(u)
    return [u[i] - lam * gr[i] for i in range(4)] + [limit_state(*u)]


start = [float(v) for v in result.getStandardSpaceDesignPoint()] + [-1.0]
solution = mp.findroot(conditions, start)
u = [solution[i] for i in range(4)]
beta_mp = mp.sqrt(sum(v * v for v in u))
gr = gradient(u)
hessian = mp.matrix(4, 4)
for i in range(4):
    for j in range(4):
        order = [0] * 4
        order[i] += 1
        order[j] += 1
        hessian[i, j] = mp.diff(limit_state, u, tuple(order))
norm = mp.sqrt(sum(v * v for v in gr))
alpha = mp.matrix([-v / norm for v in gr])
projector = mp.eye(4) - alpha * alpha.T
eigenvalues = sorted((mp.re(e) for e in mp.eig(projector * hessian * projector / norm)[0]), key=abs)[1:]
breitung_mp = mp.ncdf(-beta_mp)
for c in eigenvalues:
    breitung_mp /= mp.sqrt(1 + beta_mp * c)
print("mpmath")
print(f"  beta                 {mp.nstr(beta_mp, 13)}")
print(f"  curvatures           {[mp.nstr(c, 10) for c in sorted(eigenvalues)]}")
print(f"  Breitung             {mp.nstr(breitung_mp, 11)}")

# 3. The fitted paraboloid's exact probability.
for nodes in (60, 80):
    y, w = special.roots_hermitenorm(nodes)
    w = w / math.sqrt(2 * math.pi)
    grids = np.meshgrid(y, y, y, indexing="ij")
    weights = np.einsum("i,j,k->ijk", w, w, w)
    quadratic = sum(c * grid ** 2 for c, grid in zip(curvatures, grids)) / 2
    paraboloid = float(np.sum(weights * special.ndtr(-beta - quadratic)))
    print(f"paraboloid ({nodes} nodes) {paraboloid:.10e}")

# 4. The full expansion in the eigenvectors of H: c + sum (b_i z_i + l_i z_i^2 / 2).
h = np.array([[float(hessian[i, j]) for j in range(4)] for i in range(4)])
design = np.array([float(v) for v in u])
slope = np.array([float(v) for v in gr])
lams, vectors = np.linalg.eigh(h)
constant = float(limit_state(*u)) - slope @ design + design @ h @ design / 2
linear = vectors.T @ (slope - h @ design)


def characteristic(t):
    value = mp.exp(1j * t * constant)
    for lam, b in zip(lams, linear):
        d = 1 - 1j * mp.mpf(lam) * t
        value *= d ** -0.5 * mp.exp(-(b * t) ** 2 / (2 * d))
    return value


mp.mp.dps = 30
inversion = mp.quad(lambda t: mp.im(characteristic(t)) / t, [0, 1, 10, 100, 1000, mp.inf])
print(f"full expansion       {mp.nstr(mp.mpf(1) / 2 - inversion / mp.pi, 11)}")

# 5. The diagonal of H.
unit = -slope / np.linalg.norm(slope)
projector_d = np.eye(4) - np.outer(unit, unit)
diagonal = sorted(np.linalg.eigvalsh(projector_d @ np.diag(np.diag(h)) @ projector_d / np.linalg.norm(slope)),
                  key=abs)[1:]
y, w = special.roots_hermitenorm(80)
w = w / math.sqrt(2 * math.pi)
grids = np.meshgrid(y, y, y, indexing="ij")
weights = np.einsum("i,j,k->ijk", w, w, w)
quadratic = sum(c * grid ** 2 for c, grid in zip(diagonal, grids)) / 2
print(f"diagonal paraboloid  {float(np.sum(weights * special.ndtr(-float(beta_mp) - quadratic))):.10e}")
