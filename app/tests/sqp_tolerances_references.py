#!/usr/bin/python3
"""Reference values of data/sqp_tolerances.jnl, computed independently of KESTRA.

The paraboloid g = 4 - u1 - 0.1 (u2^2 + u3^2 + u4^2) in four independent
standard normals has its design point at (4, 0, 0, 0): beta = 4 and three
equal principal curvatures kappa = -0.2 there.

- FORM: Phi(-4).
- Breitung's asymptotic formula: Phi(-beta) / (1 + beta kappa)^(3/2) with
  kappa = -2c, a closed form.
- The exact probability of the paraboloid (what the parabolic SORM gives):
  u2^2 + u3^2 + u4^2 = R is chi-square with 3 degrees of freedom, so
  P = integral over r of Phi(c r - 4) f_chi2_3(r), by SciPy quadrature.
"""
from scipy import integrate, stats
import numpy as np

beta, c = 4.0, 0.1
form = stats.norm.cdf(-beta)
breitung = form / (1.0 - 2.0 * c * beta) ** 1.5
exact, err = integrate.quad(lambda r: stats.norm.cdf(c * r - beta) * stats.chi2.pdf(r, 3), 0.0, np.inf,
                            epsabs=0.0, epsrel=1e-13, limit=200)
print(f"FORM probability     {form:.10e}")
print(f"Breitung             {breitung:.10e}")
print(f"exact (parabolic)    {exact:.10e}  (quadrature error {err:.1e})")
print(f"exact beta           {-stats.norm.ppf(exact):.10f}")
