#!/usr/bin/python3
"""Reference values of kestra_sorm_ring_test.sh, computed independently of KESTRA.

The paraboloid g = 3 - u1 - c (u2^2 + u3^2 + u4^2) in four independent
standard normals. Its vertex (3, 0, 0, 0) is a design point with three equal
principal curvatures kappa = -2c, and the nearest point to the origin only
while 1 + 3 kappa > 0, that is 2 c beta < 1:

- c = 0.15 (2 c beta = 0.9): FORM Phi(-3); Breitung's asymptotic formula
  Phi(-3) / (1 - 2 c 3)^(3/2), a closed form.
- c = 0.25 (2 c beta = 1.5): the vertex is a saddle of the distance; the
  nearest points form a sphere (a ring in three dimensions) at
  u1 = 1 / (2c), u2^2 + u3^2 + u4^2 = (3 - 1/(2c)) / c, at the distance
  sqrt(1/(4 c^2) + (3 - 1/(2c)) / c), a closed form, and FORM there is
  Phi of minus that distance.

For both, the exact probability of the paraboloid (what the parabolic SORM
gives at the vertex, where the fitted paraboloid is the limit state itself):
R = u2^2 + u3^2 + u4^2 is chi-square with 3 degrees of freedom, so
P = integral over r of Phi(c r - 3) f_chi2_3(r), by SciPy quadrature.
"""
import math

import numpy as np
from scipy import integrate, stats

beta = 3.0
for c in (0.15, 0.25):
    form = stats.norm.cdf(-beta)
    exact, err = integrate.quad(lambda r: stats.norm.cdf(c * r - beta) * stats.chi2.pdf(r, 3), 0.0, np.inf,
                                epsabs=0.0, epsrel=1e-13, limit=200)
    print(f"c = {c}: 2 c beta = {2 * c * beta}")
    print(f"  FORM probability at the vertex  {form:.10e}")
    if 2 * c * beta < 1:
        print(f"  Breitung                        {form / (1.0 - 2.0 * c * beta) ** 1.5:.10e}")
    else:
        ring = math.sqrt(1.0 / (4.0 * c * c) + (beta - 1.0 / (2.0 * c)) / c)
        print(f"  distance of the ring            {ring:.10f}")
        print(f"  FORM probability on the ring    {stats.norm.cdf(-ring):.10e}")
    print(f"  exact (parabolic)               {exact:.10e}  (quadrature error {err:.1e})")
