#!/usr/bin/env python3
"""Reference laws for the moment-fit tests.

Each row is a law of SciPy with known parameters; SciPy gives its mean,
standard deviation (and, for the Hermite rows, skewness and kurtosis), and
the row holds the law's parameters in the input sequence of the library. A
moment fit from SciPy's moments must give back those parameters: the law it
fits then has the sample's moments.

Mappings to SciPy: Gumbel alpha = 1/scale, B = loc; Student-t DoF = df;
Oval Scale = semicircular scale; Rayleigh Theta = scale; Maxwell Theta =
sqrt(2) times SciPy's scale (mean Low + 2 Theta/sqrt(pi)); Onesi-Normal
Sigma = half-normal scale; Weibull Alpha = scale, Beta = shape, Delta =
Alpha^-Beta; Lognormal Sigma = s, Mu = ln scale; Inv-Gauss Ksi = mean above Low,
Lambda = shape (SciPy mu = Ksi/Lambda, scale = Lambda); Gamma K = a, Lambda =
1/scale; Gen-Pareto Sigma = scale, KsiP = c; Beta R = a, T = a + b, S = b.

    python3 gen_moment_references.py          (rewrites ../data/moment_references.inc)
    python3 gen_moment_references.py --check  (compares without writing)
"""
import math
import sys

from scipy import stats

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from reference_output import write_or_check

ROWS = []


def row(routine, seq, law, par, low=None, upp=None, xmin=None, xmax=None, skew=0.0, kurt=0.0):
    m, v = (float(x) for x in law.stats(moments="mv"))
    s = math.sqrt(v)
    lo = xmin if xmin is not None else (low + 0.25 if low is not None else m - 10 * s)
    hi = xmax if xmax is not None else (upp - 0.25 if upp is not None else m + 10 * s)
    ROWS.append((routine, seq, m, s, skew, kurt, lo, hi, par))


def main():
    row("NOR", "Mean-StD", stats.norm(1.5, 0.7), [1.5, 0.7])
    row("NOR", "Mean-CoV", stats.norm(-2.5, 0.7), [-2.5, 0.7 / 2.5])
    a, b = 1.3, 2.0
    row("GUM", "Alpha-B", stats.gumbel_r(loc=b, scale=1 / a), [a, b])
    g = stats.gumbel_r(loc=b, scale=1 / a)
    row("GUM", "Mean-StD", g, [float(g.mean()), float(g.std())])
    row("STU", "DoF-Mean", stats.t(5.0, loc=2.0), [5.0, 2.0])
    row("STU", "DoF-Mean", stats.t(2.5, loc=-1.0), [2.5, -1.0])
    row("OVA", "Mean-Scale", stats.semicircular(loc=3.0, scale=1.5), [3.0, 1.5], xmin=2.0, xmax=4.0)
    row("EXP", "Rate-Low", stats.expon(loc=0.5, scale=1 / 2.5), [2.5, 0.5], low=0.5)
    row("EXP", "Mean-Low", stats.expon(loc=0.5, scale=1 / 2.5), [0.5 + 1 / 2.5, 0.5], low=0.5)
    row("CHI", "DoF-Low", stats.chi2(3.5, loc=-1.0), [3.5, -1.0], low=-1.0)
    row("CHI", "Mean-Low", stats.chi2(3.5, loc=-1.0), [2.5, -1.0], low=-1.0)
    row("RAY", "Theta-Low", stats.rayleigh(loc=2.0, scale=0.8), [0.8, 2.0], low=2.0)
    row("MAX", "Theta-Low", stats.maxwell(loc=1.0, scale=0.6 / math.sqrt(2.0)), [0.6, 1.0], low=1.0)
    row("ONS", "Sigma-Low", stats.halfnorm(loc=0.3, scale=1.7), [1.7, 0.3], low=0.3)
    row("ONS", "Sigma-Low", stats.halfnorm(loc=-4.0, scale=1.0), [1.0, -4.0], low=-4.0)
    row("ONS", "Mean-Low", stats.halfnorm(loc=0.3, scale=1.7),
        [0.3 + 1.7 * math.sqrt(2 / math.pi), 0.3], low=0.3)
    alpha, beta, low = 2.0, 1.7, 0.5
    w = stats.weibull_min(beta, loc=low, scale=alpha)
    row("WBL", "Alp-Beta-Low", w, [alpha, beta, low], low=low)
    row("WBL", "Delt-Bet-Low", w, [alpha ** -beta, beta, low], low=low)
    row("WBL", "Mean-StD-Low", w, [float(w.mean()), float(w.std()), low], low=low)
    row("WBL", "Mean-CoV-Low", w, [float(w.mean()), float(w.std()) / float(w.mean()), low], low=low)
    row("LGN", "Sigma-Mu-Low", stats.lognorm(0.4, loc=1.0, scale=math.exp(0.3)), [0.4, 0.3, 1.0], low=1.0)
    row("LGN", "Sigma-Mu-Low", stats.lognorm(0.05, loc=0.0, scale=math.exp(2.0)), [0.05, 2.0, 0.0], low=0.0,
        xmin=7.0)
    ksi, lam = 2.0, 3.0
    row("IGA", "Ksi-Lamb-Low", stats.invgauss(ksi / lam, loc=-0.5, scale=lam), [ksi, lam, -0.5],
        low=-0.5)
    row("GAM", "K-Lambda-Low", stats.gamma(4.0, loc=1.0, scale=0.5), [4.0, 2.0, 1.0], low=1.0)
    row("GAM", "K-Lambda-Low", stats.gamma(0.3, loc=0.0, scale=10.0), [0.3, 0.1, 0.0], low=0.0, xmin=1e-3)
    row("PAR", "Sig-KsiP-Low", stats.genpareto(0.2, loc=1.0, scale=0.8), [0.8, 0.2, 1.0], low=1.0)
    # Only a positive KsiP is fitted (its standard deviation then exceeds its
    # mean above Low).
    row("PAR", "Sig-KsiP-Low", stats.genpareto(0.45, loc=0.0, scale=2.0), [2.0, 0.45, 0.0], low=0.0)
    row("TRI", "Low-MostL-Up", stats.triang(0.3, loc=1.0, scale=4.0), [1.0, 2.2, 5.0], low=1.0, upp=5.0)
    row("TRI", "Low-Mean-Upp", stats.triang(0.3, loc=1.0, scale=4.0), [1.0, 2.2 / 3 + 2.0, 5.0], low=1.0,
        upp=5.0)
    bl = stats.beta(2.5, 4.0, loc=-1.0, scale=3.0)
    row("BET", "R-T-Lim", bl, [2.5, 6.5, -1.0, 2.0], low=-1.0, upp=2.0)
    row("BET", "R-S-Lim", bl, [2.5, 4.0, -1.0, 2.0], low=-1.0, upp=2.0)
    row("BET", "Mean-StD-Lim", bl, [float(bl.mean()), float(bl.std()), -1.0, 2.0], low=-1.0, upp=2.0)
    h = stats.gamma(3.0)
    sk, ku = (float(x) for x in h.stats(moments="sk"))
    row("HER", "Moments", h, [float(h.mean()), float(h.std()), sk, ku + 3.0], skew=sk, kurt=ku + 3.0)

    out = ["// Written by tools/gen_moment_references.py: routine, input sequence,",
           "// mean, standard deviation, skewness, kurtosis, lowest, highest value,",
           "// the law's parameters in the input sequence.",
           "struct MomentReference {",
           "  const char* routine;",
           "  const char* sequence;",
           "  double m, s, skew, kurt, xmin, xmax;",
           "  std::vector<double> par;",
           "};",
           "const MomentReference kMomentReferences[] = {"]
    for r in ROWS:
        nums = ", ".join(repr(float(x)) for x in r[2:8])
        par = ", ".join(repr(float(x)) for x in r[8])
        out.append(f'    {{"{r[0]}", "{r[1]}", {nums}, {{{par}}}}},')
    out.append("};")
    # Moments and SciPy's distribution functions: a few hundred units in the
    # last place where a quantile comes out of an iteration.
    write_or_check("moment_references.inc", out, rel=1e-12, floor=1e-14)


if __name__ == "__main__":
    main()
