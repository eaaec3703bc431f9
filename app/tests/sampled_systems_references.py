#!/usr/bin/python3
"""Reference values of data/sampled_systems.jnl, computed independently of
KESTRA (SciPy); its output is pasted into kestra_sampled_systems_test.sh.

- Four independent branches x_k > 2.5, p = PHI(-2.5): the series system
  fails with P = 1 - (1 - p)^4.
- The series system given c (x1 > 1): P(series and c) / P(c), where
  series and c = (x1 > 2.5) or (1 < x1 <= 2.5 and one of the other three fails).
- Sampling x1 in the unweighted strata (0.1 0.5 0.9) of its probability
  covers 80 per cent of it, where x1 never exceeds 2.5: the weighted
  estimate is 0.8 (1 - (1 - p)^3).
- Branch 1 alone: p.
- q, the sum of four squared standard normals: chi-square with four degrees
  of freedom, its mean, standard deviation and median.
"""
from scipy.stats import chi2, norm

p = norm.sf(2.5)
pc = norm.sf(1.0)
print("series %.9e" % (1 - (1 - p) ** 4))
print("conditioned %.9e" % ((p + (pc - p) * (1 - (1 - p) ** 3)) / pc))
print("strata %.9e" % (0.8 * (1 - (1 - p) ** 3)))
print("branch %.9e" % p)
print("q mean %.9e sd %.9e median %.9e" % (chi2.mean(4), chi2.std(4), chi2.median(4)))
