#!/usr/bin/python3
"""Reference values of data/parameter_sensitivity.jnl, computed independently
of KESTRA: each reliability index in closed form (mpmath at 40 digits) and
its derivatives by the parameters as mpmath's central differences of it; the
measure of a parameter is 0.1 times its value times the derivative.

1. g = k R - S, R and S lognormal (mean, standard deviation, lower bound 0):
   ln R - ln S + ln k is normal, beta = (ln k + muR - muS)/sqrt(sR^2 + sS^2).
2. Q lognormal (mean 50, standard deviation 10, lower bound 5), event Q < 30:
   beta = (mu - ln(30 - 5))/sigma.
3. X largest-value Gumbel (mean 50, standard deviation 10), event X > 90:
   beta = PHI^-1(F(90)), F(x) = exp(-exp(-alpha (x - b))), alpha =
   pi/(sqrt(6) sd), b = mean - euler/alpha.
"""
import mpmath as mp

mp.mp.dps = 40


def lognormal(mean, sd, low):
    c = sd / (mean - low)
    s2 = mp.log(1 + c * c)
    return mp.sqrt(s2), mp.log(mean - low) - s2 / 2


def beta_margin(mR, sR, mS, sS, k):
    sigR, muR = lognormal(mR, sR, 0)
    sigS, muS = lognormal(mS, sS, 0)
    return (mp.log(k) + muR - muS) / mp.sqrt(sigR**2 + sigS**2)


def beta_strength(mean, sd, low):
    sig, mu = lognormal(mean, sd, low)
    return (mu - mp.log(30 - low)) / sig


def beta_flood(mean, sd):
    alpha = mp.pi / (mp.sqrt(6) * sd)
    b = mean - mp.euler / alpha
    return -mp.sqrt(2) * mp.erfinv(1 - 2 * mp.exp(-mp.exp(-alpha * (90 - b))))


CASES = [
    ("margin", beta_margin, [("r-mean", 200), ("r-stand-dev", 30), ("s-mean", 100), ("s-stand-dev", 20),
                             ("k", mp.mpf("1.2"))]),
    ("strength", beta_strength, [("q-mean", 50), ("q-stand-dev", 10), ("q-lower-bound", 5)]),
    ("flood", beta_flood, [("x-mean", 50), ("x-stand-dev", 10)]),
]
for name, beta, parameters in CASES:
    point = [mp.mpf(v) for _, v in parameters]
    print("%-9s beta %.10f" % (name, beta(*point)))
    for i, (label, value) in enumerate(parameters):
        def along(t, i=i):
            moved = list(point)
            moved[i] = t
            return beta(*moved)
        d = mp.diff(along, point[i])
        print("  %-14s dbeta %.10e  measure %.8f" % (label, d, d * point[i] / 10))
