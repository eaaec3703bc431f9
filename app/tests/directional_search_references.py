#!/usr/bin/python3
"""Reference values of data/directional_search.jnl, computed independently of
KESTRA (SciPy); its output is pasted into kestra_directional_search_test.sh.

- Several crossings along a direction: x1, x2 uniform on (-1, 1), failure
  where the smallest of
      0.2 + 0.6 t^4 - t/sqrt(2),  0.2 + 0.6 t^4 + t/sqrt(2),
      t + 5/sqrt(2) - 2.2,        -t + 5/sqrt(2) - 2.2      (t = x1 - x2)
  is negative: a band of |t| between the quartic's two roots and the two
  corners beyond |t| = 5/sqrt(2) - 2.2. The integral of the density 1/4 over
  that set of the square, by dblquad; and as a check the closed form over
  t, whose density is (2 - |t|)/4.
- A jump: y1, y3 standard normal, failure where y3 >= 5 and |y1| < 0.1:
  P = PHI(-5) (2 PHI(0.1) - 1), and as a check dblquad of the density over
  that strip.
"""
import math

from scipy.integrate import dblquad
from scipy.optimize import brentq
from scipy.stats import norm

S2 = math.sqrt(2.0)


def fails(x1, x2):
    t = x1 - x2
    g = min(0.2 + 0.6 * t**4 - t / S2, 0.2 + 0.6 * t**4 + t / S2, t + 5 / S2 - 2.2, -t + 5 / S2 - 2.2)
    return 1.0 if g < 0 else 0.0


def multi_root_closed_form():
    quartic = lambda t: 0.2 + 0.6 * t**4 - t / S2
    a = brentq(quartic, 0.1, 0.5, xtol=1e-15)
    b = brentq(quartic, 0.5, 1.2, xtol=1e-15)
    c = 5 / S2 - 2.2
    return ((2 - a) ** 2 - (2 - b) ** 2) / 4 + (2 - c) ** 2 / 4, (a, b, c)


def multi_root_quadrature(roots):
    # The set is a union of bands x2 = x1 - t, t between two boundaries:
    # integrated band by band over x1, each band's x2-interval exactly.
    a, b, c = roots
    total = 0.0
    for lo, hi in ((a, b), (-b, -a), (c, 2.0), (-2.0, -c)):
        # x2 in (x1 - hi, x1 - lo) within (-1, 1).
        below = lambda x1, hi=hi: min(1.0, max(-1.0, x1 - hi))
        above = lambda x1, lo=lo, hi=hi: max(below(x1, hi), min(1.0, x1 - lo))
        total += dblquad(lambda x2, x1: 0.25, -1, 1, below, above, epsabs=1e-13, epsrel=1e-12)[0]
    return total


p, roots = multi_root_closed_form()
q = multi_root_quadrature(roots)
assert abs(p - q) < 1e-9, (p, q)
# A plain check of the set's definition against its bands.
n, hits = 400, 0
for i in range(n):
    for j in range(n):
        hits += fails(-1 + (i + 0.5) * 2 / n, -1 + (j + 0.5) * 2 / n)
assert abs(hits / n**2 - p) < 5e-3, hits / n**2
print("multi-root %.9e" % p)

jump = norm.sf(5.0) * (norm.cdf(0.1) - norm.cdf(-0.1))
strip = dblquad(lambda y1, y3: norm.pdf(y1) * norm.pdf(y3), 5, 40, -0.1, 0.1, epsabs=1e-22, epsrel=1e-11)[0]
assert abs(strip - jump) < 1e-9 * jump, (strip, jump)
print("jump %.9e" % jump)
