#!/usr/bin/python3
"""Reference values of data/system_union.jnl, computed independently of KESTRA.

Run with Debian's python3 (python3-scipy, python3-mpmath); its output is pasted
into kestra_system_union_test.sh.

- Two linear events beta_i - a_i . u < 0 with beta 3 and 3.5 and unit normals
  whose scalar product is rho: P(union) = PHI(-3) + PHI(-3.5) - P2(-3, -3.5; rho),
  the bivariate normal distribution function by SciPy (Genz's integration).
- The series system of six linear events beta_j - (c_j u0 + sqrt(1 - c_j^2) u_j)
  < 0, correlations c_j c_k: P(union) = 1 - integral of phi(t) prod
  PHI((beta_j - c_j t)/sqrt(1 - c_j^2)) dt, by mpmath quadrature at 30 digits,
  cross-checked against SciPy's multivariate normal distribution function.
"""
import mpmath as mp
import numpy as np
from scipy.stats import multivariate_normal, norm

for rho in (0.0, 0.5, -0.5, 0.3, 0.7, 0.9):
    p2 = multivariate_normal.cdf([-3.0, -3.5], mean=[0.0, 0.0], cov=[[1.0, rho], [rho, 1.0]],
                                 abseps=1e-15, releps=1e-12)
    print("two events rho %4.1f union %.9e" % (rho, norm.cdf(-3.0) + norm.cdf(-3.5) - p2))

mp.mp.dps = 30
beta = [mp.mpf(x) / 10 for x in (25, 27, 29, 31, 33, 35)]
c = [mp.mpf(x) / 10 for x in (3, 4, 5, 6, 7, 8)]


def integrand(t):
    v = mp.npdf(t)
    for b, cj in zip(beta, c):
        v *= mp.ncdf((b - cj * t) / mp.sqrt(1 - cj ** 2))
    return v


union = 1 - mp.quad(integrand, [mp.mpf("-inf"), -8, -4, 0, 4, 8, mp.mpf("inf")])
cf = [float(x) for x in c]
r = np.array([[1.0 if i == j else cf[i] * cf[j] for j in range(6)] for i in range(6)])
check = 1 - multivariate_normal.cdf([float(x) for x in beta], mean=np.zeros(6), cov=r, abseps=1e-12,
                                    releps=1e-9, maxpts=20_000_000)
assert abs(check / float(union) - 1) < 1e-4, (check, union)
print("six events series system union %.9e (SciPy %.9e)" % (union, check))
