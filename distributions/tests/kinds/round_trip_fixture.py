#!/usr/bin/python3
"""Writes round_trip_cases.inc: for one input set of every input sequence of every
distribution, the mean and standard deviation of the distribution it describes,
from the closed forms (mpmath, 40 digits); Longuet-Higgins by quadrature of its
distribution function. Sequences that are moments give them back unchanged.
Run from this folder:
    /usr/bin/python3 round_trip_fixture.py > round_trip_cases.inc
"""
import mpmath as mp

mp.mp.dps = 40
pi, sqrt, gamma, beta, exp = mp.pi, mp.sqrt, mp.gamma, mp.beta, mp.exp


def beta_on(a, b, low, upp):
    w = upp - low
    return low + w * a / (a + b), w * sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))


def raw_moments(m1, m2):
    return m1, sqrt(m2 - m1 * m1)


def gen_gamma(alpha, b, c, low):
    m1 = c * gamma(alpha + 1 / b) / gamma(alpha)
    m2 = c * c * gamma(alpha + 2 / b) / gamma(alpha)
    m, s = raw_moments(m1, m2)
    return low + m, s


def burr(m, c, k, low):
    s = m - low
    e = lambda r: s ** r * k * beta(k - r / c, 1 + r / c)
    mean, sd = raw_moments(e(1), e(2))
    return low + mean, sd


def log_logistic(median, b, low):
    s = median - low
    e = lambda r: s ** r * (r * pi / b) / mp.sin(r * pi / b)
    mean, sd = raw_moments(e(1), e(2))
    return low + mean, sd


def longuet_higgins(n, d):
    n, d = mp.mpf(n), mp.mpf(d)
    h = exp(-n)
    surv = lambda z: (1 - exp(-n * exp(-(z / d) ** 2))) / (1 - h)
    m1 = mp.quad(surv, [0, d, 3 * d, 10 * d, mp.inf])
    m2 = mp.quad(lambda z: 2 * z * surv(z), [0, d, 3 * d, 10 * d, mp.inf])
    return raw_moments(m1, m2)


def weibull(scale, shape, low):
    m1 = scale * gamma(1 + 1 / shape)
    m2 = scale ** 2 * gamma(1 + 2 / shape)
    m, s = raw_moments(m1, m2)
    return low + m, s


def trunc_normal(mu, sigma, low, upp):
    a, b = (low - mu) / sigma, (upp - mu) / sigma
    z = mp.ncdf(b) - mp.ncdf(a)
    da, db = mp.npdf(a), mp.npdf(b)
    mean = mu + sigma * (da - db) / z
    var = sigma ** 2 * (1 + (a * da - b * db) / z - ((da - db) / z) ** 2)
    return mean, sqrt(var)


def triangle(a, c, b):
    return (a + b + c) / 3, sqrt((a * a + b * b + c * c - a * b - a * c - b * c) / 18)


f = mp.mpf
g = +mp.euler
cases = [
    # distribution, sequence, inputs, (mean, standard deviation)
    ("Beta", "Mean-StD-Lim", [3, 0.5, 2, 6], (3, 0.5)),
    ("Beta", "Mean-Cov-Lim", [3, 0.2, 2, 6], (3, f(3) * f("0.2"))),
    ("Beta", "R-T-Lim", [2, 5, 1, 4], beta_on(f(2), f(3), 1, 4)),
    ("Beta", "R-S-Lim", [1.5, 2.5, 0, 2], beta_on(f("1.5"), f("2.5"), 0, 2)),
    ("Beta", "Low-MostL-Up", [0, 1, 4], (f(8) / 6, f(4) / 6)),
    ("Binomial", "N-Probab", [20, 0.3], (20 * f("0.3"), sqrt(20 * f("0.3") * f("0.7")))),
    ("Burr", "M-C-K-Low", [3, 2, 4, 1], burr(f(3), f(2), f(4), f(1))),
    ("Chi-square", "Mean-Low", [5, 1], (5, sqrt(8))),
    ("Chi-square", "DoF-Low", [3, -1], (2, sqrt(6))),
    ("Exponential", "Mean-Low", [3, 1], (3, 2)),
    ("Exponential", "Rate-Low", [0.5, 2], (4, 2)),
    ("Gamma", "Mean-StD-Low", [5, 2, 1], (5, 2)),
    ("Gamma", "Mean-CoV-Low", [5, 0.4, 1], (5, 5 * f("0.4"))),
    ("Gamma", "K-Lambda-Low", [3, 2, 1], (f("2.5"), sqrt(3) / 2)),
    ("Gen-Gamma", "Al-B-C-Low", [2, 1.5, 3, 1], gen_gamma(f(2), f("1.5"), f(3), f(1))),
    ("Gen-Gamma", "Al-B-C-Low", [3, -2, 1, 0], gen_gamma(f(3), f(-2), f(1), f(0))),
    ("Gumbel", "Mean-StD", [10, 3], (10, 3)),
    ("Gumbel", "Mean-CoV", [10, 0.3], (10, 10 * f("0.3"))),
    ("Gumbel", "Alpha-B", [0.5, -1], (-1 + g / f("0.5"), pi / (f("0.5") * sqrt(6)))),
    ("Hermit-trans", "Moments", [1, 2, 0.2, 3.2], (1, 2)),
    ("Hermit-trans", "Central-Mom", [1, 4, 8, 48], (1, 2)),
    ("Hermit-secon", "Moments", [1, 2, 0.2, 3.2], (1, 2)),
    ("Hermit-secon", "Central-Mom", [1, 4, 8, 48], (1, 2)),
    ("Inv-Gauss", "Mean-StD-Low", [5, 2, 1], (5, 2)),
    ("Inv-Gauss", "Mean-CoV-Low", [5, 0.4, 1], (5, 5 * f("0.4"))),
    ("Inv-Gauss", "Ksi-Lamb-Low", [2, 3, 1], (3, sqrt(f(8) / 3))),
    ("Lognormal", "Mean-StD-Low", [5, 2, 1], (5, 2)),
    ("Lognormal", "Mean-CoV-Low", [5, 0.4, 1], (5, 5 * f("0.4"))),
    ("Lognormal", "Sigma-Mu-Low", [0.5, 1, 2],
     (2 + exp(f("1.125")), sqrt((exp(f("0.25")) - 1) * exp(f("2.25"))))),
    ("Long-Higgins", "NCycle-Delta", [5, 2], longuet_higgins(5, 2)),
    ("Maxwell", "Mean-Low", [3, 1], (3, sqrt(pi) * sqrt(f("1.5") - 4 / pi))),
    ("Maxwell", "Theta-Low", [2, 1], (1 + 4 / sqrt(pi), 2 * sqrt(f("1.5") - 4 / pi))),
    ("Normal", "Mean-StD", [2, 3], (2, 3)),
    ("Normal", "Mean-CoV", [-2, 0.5], (-2, 1)),
    ("Onesi-Normal", "Mean-Low", [3, 1], (3, 2 / sqrt(2 / pi) * sqrt(1 - 2 / pi))),
    ("Onesi-Normal", "Sigma-Low", [2, 1], (1 + 2 * sqrt(2 / pi), 2 * sqrt(1 - 2 / pi))),
    ("Oval", "Mean-Scale", [1, 2], (1, 1)),
    ("Gen-Pareto", "Sig-KsiP-Low", [1, 0.2, 0],
     (1 / f("0.8"), 1 / (f("0.8") * sqrt(f("0.6"))))),
    ("Gen-Pareto", "Sig-KsiP-Low", [2, -0.5, 1], (1 + 2 / f("1.5"), 2 / (f("1.5") * sqrt(2)))),
    ("POD-Distrib", "Med-Beta-Low", [2, 4, 1], log_logistic(f(2), f(4), f(1))),
    ("Poisson", "Mean", [7], (7, sqrt(7))),
    ("Rayleigh", "Mean-Low", [3, 1], (3, 2 / sqrt(pi / 2) * sqrt((4 - pi) / 2))),
    ("Rayleigh", "Theta-Low", [2, 1], (1 + 2 * sqrt(pi / 2), 2 * sqrt((4 - pi) / 2))),
    ("Student-t", "DoF-Mean", [5, 2], (2, sqrt(f(5) / 3))),
    ("Triangle", "Low-MostL-Up", [0, 1, 4], triangle(f(0), f(1), f(4))),
    ("Triangle", "Low-Mean-Upp", [0, 1, 2.5], triangle(f(0), f("0.5"), f("2.5"))),
    ("Trunc-Normal", "Mu-Sigma-Lim", [1, 2, -1, 4], trunc_normal(f(1), f(2), f(-1), f(4))),
    ("Trunc-Normal", "Mu-CoV-Lim", [-2, 0.5, -5, 0], trunc_normal(f(-2), f(1), f(-5), f(0))),
    ("Uniform", "Limits", [1, 4], (f("2.5"), 3 / sqrt(12))),
    ("Uniform", "Mean-Low", [3, 1], (3, 4 / sqrt(12))),
    ("Uniform", "Mean-StD", [2, 1], (2, 1)),
    ("Uniform", "Mean-CoV", [-2, 0.5], (-2, 1)),
    ("Weibull", "Mean-StD-Low", [5, 2, 1], (5, 2)),
    ("Weibull", "Mean-CoV-Low", [4, 0.3, -1], (4, 4 * f("0.3"))),
    ("Weibull", "Delt-Bet-Low", [0.25, 2, 1], weibull(f(2), f(2), f(1))),
    ("Weibull", "Alp-Beta-Low", [2, 1.5, 0], weibull(f(2), f("1.5"), f(0))),
]


def fmt(x):
    return "%.17e" % float(x)


print("// Generated by round_trip_fixture.py (mpmath, 40 digits). Do not edit.")
print("#pragma once")
print("")
print("#include <initializer_list>")
print("")
print("struct RoundTripCase {")
print("  const char* distribution;")
print("  const char* sequence;")
print("  std::initializer_list<double> input;")
print("  double mean, standardDeviation;")
print("};")
print("inline const RoundTripCase kRoundTripCases[] = {")
for d, s, inp, (m, sd) in cases:
    print('    {"%s", "%s", {%s}, %s, %s},' % (d, s, ", ".join(repr(float(x)) for x in inp), fmt(m), fmt(sd)))
print("};")
