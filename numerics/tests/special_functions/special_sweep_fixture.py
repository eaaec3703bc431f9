#!/usr/bin/python3
"""Writes special_sweep_mpmath.inc: for every special function, a few hundred
arguments drawn log-uniformly (fixed seed) over its domain, split into
regions, each with the exact function value at the double arguments, computed
with mpmath at 60 digits and rounded to 17 significant digits.

Where mpmath's own incomplete beta function does not converge (very large
parameters), the tail is summed or integrated here at high precision.

Usage: python3 special_sweep_fixture.py > special_sweep_mpmath.inc
Needs mpmath.
"""

import math
import random
import sys

from mpmath import mp, mpf

mp.dps = 60
RNG = random.Random(20261213)
N = 240  # points per function and region (split over the regions)


def g(v):
    if v == 0 or abs(v) < mpf("1e-305"):
        return "0.0"
    if mp.isinf(v) or abs(v) > mpf("1.7976931348623157e308"):
        return "kInf" if v > 0 else "-kInf"
    return mp.nstr(mpf(v), 17, min_fixed=-1, max_fixed=-1, strip_zeros=False)


def lit(v):
    s = g(v)
    if "e" not in s and "." not in s and "Inf" not in s:
        s += ".0"
    return s


def dlit(v):
    """A double argument, written exactly."""
    return repr(float(v)) if math.isfinite(v) else ("kInf" if v > 0 else "-kInf")


def logu(lo, hi):
    return math.exp(RNG.uniform(math.log(lo), math.log(hi)))


def signed(lo, hi):
    v = logu(lo, hi)
    return v if RNG.random() < 0.5 else -v


def unit_interval():
    """x in (0, 1), log-uniform in x or in 1 - x."""
    t = logu(1e-12, 0.5)
    return t if RNG.random() < 0.5 else 1.0 - t


# ---------------------------------------------------------------------------
# Incomplete beta at high precision, also for huge parameters.

def log_beta(a, b):
    """ln B(a, b); the working precision grows with the arguments, since the
    three log-gamma values cancel to the last of their digits."""
    a, b = mpf(a), mpf(b)
    extra = int(mp.log10(max(a, b, mpf(10)))) + 1
    with mp.workdps(mp.dps + extra):
        a, b = +a, +b
        return +(mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b))


def log_lower_tail_series(a, b, x, cap=400000):
    """ln I_x(a, b) from x^a y^b/(a B) * 2F1(a + b, 1; a + 1; x), summed
    directly; None when the ratio x(a + b + n)/(a + 1 + n) does not fall
    below 1 soon enough."""
    lead = a * mp.log(x) + b * mp.log1p(-x) - mp.log(a) - log_beta(a, b)
    term = mpf(1)
    s = mpf(1)
    n = 0
    while True:
        term *= x * (a + b + n) / (a + 1 + n)
        s += term
        n += 1
        if n > 5 and term < s * mpf(10) ** (-40):
            break
        if n > cap:
            return None
    return lead + mp.log(s)


def log_lower_tail_quad(a, b, x):
    """ln I_x(a, b) by integrating the density in logarithms around its peak."""
    lb = log_beta(a, b)

    def logf(t):
        return (a - 1) * mp.log(t) + (b - 1) * mp.log1p(-t) - lb

    # peak of the integrand on [0, x]
    if a > 1 and b > 1:
        mode = (a - 1) / (a + b - 2)
    else:
        mode = mpf(0) if a <= 1 else mpf(1)
    top = min(mode, x)
    shift = logf(top) if top > 0 else mpf(0)
    sd = mp.sqrt(max(top * (1 - top), mpf(10) ** -300) / (a + b + 1))
    pts = {mpf(0), x}
    for k in [0.125, 0.25, 0.5, 1, 2, 4, 8, 16, 32, 64, 128, 256]:
        for c in (top - k * sd, top + k * sd):
            if 0 < c < x:
                pts.add(c)
    slope = abs((a - 1) / x - (b - 1) / (1 - x)) if x < 1 else 0
    d = 1 / slope if slope > 0 else sd
    for k in [0.5, 1, 2, 4, 8, 16, 32, 64]:
        c = x - k * d
        if 0 < c < x:
            pts.add(c)
    pts = sorted(pts)
    val = mp.quad(lambda t: mp.exp(logf(t) - shift), pts, maxdegree=10)
    return shift + mp.log(val)


def log_ibeta_both(a, b, x):
    """(ln I_x(a, b), ln(1 - I_x(a, b)))."""
    extra = int(mp.log10(max(mpf(a), mpf(b), mpf(10)))) + 1
    with mp.workdps(mp.dps + extra):
        lo, up = _log_ibeta_both(mpf(a), mpf(b), mpf(x))
        return (+lo, +up)


def _log_ibeta_both(a, b, x):
    if x <= 0:
        return (-mp.inf, mpf(0))
    if x >= 1:
        return (mpf(0), -mp.inf)
    lower_small = x * (a + b) < a
    if lower_small:
        aa, bb, xx = a, b, x
    else:
        aa, bb, xx = b, a, 1 - x
    v = None
    if xx * (aa + bb) / (aa + 1) < 0.999:
        v = log_lower_tail_series(aa, bb, xx)
    if v is None:
        try:
            if max(a, b) < 1e5:
                w = mp.betainc(aa, bb, 0, xx, regularized=True)
                v = mp.log(w)
        except Exception:
            v = None
    if v is None:
        v = log_lower_tail_quad(aa, bb, xx)
    other = mp.log1p(-mp.exp(v)) if v < -mp.log(2) else mp.log(-mp.expm1(v))
    return (v, other) if lower_small else (other, v)


# ---------------------------------------------------------------------------

def gamma_star(a, x):
    a, x = mpf(a), mpf(x)
    if a == int(a) and a <= 0:
        return x ** (-a)
    if a >= 100:
        return mp.exp(-a * mp.log(x) + log_gamma_ratio(a, x, lower=True))
    if a > 0:
        return x ** (-a) * mp.gammainc(a, 0, x, regularized=True)
    return mp.rgamma(a + 1) * mp.hyp1f1(a, a + 1, -x)


def log_gamma_ratio(a, x, lower):
    """ln P(a, x) or ln Q(a, x) for large a, integrating the density
    t^(a-1) e^-t in logarithms around its peak at a - 1."""
    a, x = mpf(a), mpf(x)
    lg = mp.loggamma(a)

    def logf(t):
        return (a - 1) * mp.log(t) - t - lg

    peak = a - 1
    sd = mp.sqrt(a)
    pts = sorted({peak + k * sd for k in range(-60, 61) if peak + k * sd > 0} | {x})
    if lower:
        pts = [mpf(0)] + [p for p in pts if p <= x]
        top = min(peak, x)
    else:
        pts = [p for p in pts if p >= x] + [mp.inf]
        top = max(peak, x)
    shift = logf(top)
    val = mp.quad(lambda t: mp.exp(logf(t) - shift), pts, maxdegree=10)
    return shift + mp.log(val)


def near_negative_integer(lo, hi):
    n = RNG.randint(0, 6)
    return -n + signed(lo, hi)


def build():
    F = []

    def func(name, args, regions):
        """regions: list of (region name, sampler, count); sampler gives a
        tuple of double arguments; args names them."""
        F.append((name, args, regions))

    def pos(lo, hi):
        return lambda: (logu(lo, hi),)

    def neg_nonint(lo, hi):
        def s():
            while True:
                v = -logu(lo, hi)
                if v != math.floor(v):
                    return (v,)
        return s

    func("DGAMMA", "x", [("x > 0", pos(1e-300, 171.6), 120),
                         ("x < 0", neg_nonint(1e-300, 170.0), 120)])
    func("DLNGAM", "x", [("x > 0", pos(1e-300, 1e300), 120),
                         ("x < 0", neg_nonint(1e-300, 4e15), 120)])
    func("SVGAMREC", "x", [("x > 0", pos(1e-300, 1e300), 100),
                           ("x < 0", neg_nonint(1e-300, 1e3), 100),
                           ("x near a pole", lambda: (near_negative_integer(1e-15, 1e-2) - 10 * RNG.randint(0, 3),), 80)])
    func("DBETA", "a b", [("a, b in [1e-3, 1e3]", lambda: (logu(1e-3, 1e3), logu(1e-3, 1e3)), 120),
                          ("a, b in [1e-300, 1e300]", lambda: (logu(1e-300, 1e300), logu(1e-300, 1e300)), 120)])
    func("DLBETA", "a b", [("a, b in [1e-3, 1e3]", lambda: (logu(1e-3, 1e3), logu(1e-3, 1e3)), 120),
                           ("a, b in [1e-300, 1e300]", lambda: (logu(1e-300, 1e300), logu(1e-300, 1e300)), 120)])
    func("DLNREL", "x", [("-1 < x < 0", lambda: (-1.0 + logu(1e-15, 1.0),), 80),
                         ("|x| < 1", lambda: (signed(1e-300, 1.0),), 80),
                         ("x >= 1", pos(1.0, 1e300), 80)])
    func("SVEXPM1X", "x", [("|x| <= 1", lambda: (signed(1e-300, 1.0),), 120),
                           ("1 < |x| < 716", lambda: (signed(1.0, 716.0),), 120)])
    func("DERFC", "x", [("|x| <= 1", lambda: (signed(1e-300, 1.0),), 120),
                        ("1 < |x| < 26.5", lambda: (signed(1.0, 26.5),), 120)])
    func("SVERFD", "x", [("|x| <= 1", lambda: (signed(1e-300, 1.0),), 120),
                         ("1 < |x| < 30", lambda: (signed(1.0, 30.0),), 120)])
    func("DPSI", "x", [("x > 0", pos(1e-300, 1e300), 120),
                       ("x < 0", neg_nonint(1e-300, 9e15), 120)])
    def near_peak():
        a = logu(100.0, 1e5)
        return (a, a * (1.0 + signed(1e-8, 0.3)))

    func("DGAMI", "a x", [("a, x in [1e-3, 1e3]", lambda: (logu(1e-3, 1e3), logu(1e-3, 1e3)), 100),
                          ("a, x in [1e-10, 1e6]", lambda: (logu(1e-10, 1e6), logu(1e-10, 1e6)), 100),
                          ("a in [1e2, 1e5], x next to a", near_peak, 60)])
    func("DGAMIC", "a x", [("a in [1e-3, 1e3], x in [1e-3, 1e3]", lambda: (logu(1e-3, 1e3), logu(1e-3, 1e3)), 80),
                           ("a in [-20, -1e-3], x in [1e-3, 1e3]", lambda: (-logu(1e-3, 20.0), logu(1e-3, 1e3)), 80),
                           ("a near 0 or a negative integer", lambda: (near_negative_integer(1e-20, 1e-3), logu(1e-12, 10.0)), 80),
                           ("a in [1e2, 1e5], x next to a", near_peak, 60)])
    func("DGAMIT", "a x", [("a in [1e-3, 1e3], x in [1e-3, 1e3]", lambda: (logu(1e-3, 1e3), logu(1e-3, 1e3)), 120),
                           ("a in [-20, -1e-3], x in [1e-3, 30]", lambda: (-logu(1e-3, 20.0), logu(1e-3, 30.0)), 100),
                           ("a in [1e2, 1e5], x next to a", near_peak, 40)])
    func("DBETAI", "x p q", [("p, q in [1e-2, 1e3]", lambda: (unit_interval(), logu(1e-2, 1e3), logu(1e-2, 1e3)), 150),
                             ("p, q in [1e-10, 1e15]", lambda: (unit_interval(), logu(1e-10, 1e15), logu(1e-10, 1e15)), 150),
                             ("p, q in [1e-300, 1e300]", lambda: (unit_interval(), logu(1e-300, 1e300), logu(1e-300, 1e300)), 100)])
    return F


def reference(name, args):
    m = [mpf(v) for v in args]
    if name in ("DGAMMA", "SVGAMMST"):
        return mp.gamma(m[0])
    if name in ("DLNGAM", "SVLGAMST"):
        return mp.log(abs(mp.gamma(m[0])))
    if name == "SVGAMREC":
        return mp.rgamma(m[0])
    if name == "DBETA":
        return mp.exp(log_beta(m[0], m[1]))
    if name == "DLBETA":
        return log_beta(m[0], m[1])
    if name == "DLNREL":
        return mp.log1p(m[0])
    if name == "SVEXPM1X":
        return mp.expm1(m[0]) / m[0]
    if name in ("DERFC", "SVERFCST"):
        return mp.erfc(m[0])
    if name in ("SVERFD", "SVERFST"):
        return mp.erf(m[0])
    if name in ("DPSI", "SVPSIST"):
        return mp.digamma(m[0])
    if name == "DGAMI":
        if m[0] >= 100:
            return mp.gamma(m[0]) * mp.exp(log_gamma_ratio(m[0], m[1], lower=True))
        return mp.gammainc(m[0], 0, m[1])
    if name == "DGAMIC":
        if m[0] >= 100:
            return mp.gamma(m[0]) * mp.exp(log_gamma_ratio(m[0], m[1], lower=False))
        return mp.gammainc(m[0], m[1], mp.inf)
    if name == "DGAMIT":
        return gamma_star(m[0], m[1])
    raise ValueError(name)


def write_functions(w, functions, reference):
    """Writes, per function, its region names and its points (arguments, the
    reference from reference(name, args), region index) through w; for
    DBETAI also the logarithms of the references."""
    for name, argnames, regions in functions:
        w(f"// {name}({', '.join(argnames.split())}); regions:")
        for k, (rname, _, _) in enumerate(regions):
            w(f"//   {k}: {rname}")
        w(f"inline constexpr const char* k{name}Regions[] = {{" +
          ", ".join(f'"{r[0]}"' for r in regions) + "};")
        if name == "DBETAI":
            w("// ref is I_x(p, q); kLogIbetaRef below holds ln I_x(p, q) for the same points.")
        w(f"inline constexpr SweepPoint k{name}[] = {{")
        logs = []
        for k, (rname, sampler, count) in enumerate(regions):
            for _ in range(count):
                args = sampler()
                if name == "DBETAI":
                    lo, _up = log_ibeta_both(mpf(args[1]), mpf(args[2]), mpf(args[0]))
                    ref = mp.exp(lo)
                    logs.append(lo)
                else:
                    ref = reference(name, args)
                full = list(args) + [0.0] * (3 - len(args))
                w(f"    {{{dlit(full[0])}, {dlit(full[1])}, {dlit(full[2])}, {lit(ref)}, {k}}},")
        w("};")
        if name == "DBETAI":
            w("inline constexpr double kLogIbetaRef[] = {")
            for v in logs:
                w(f"    {lit(v)},")
            w("};")
        w("")
        print(name, file=sys.stderr, flush=True)


def main():
    out = []
    w = out.append
    w("// Generated by special_sweep_fixture.py (mpmath, 60 digits, seed 20261213); do not edit.")
    w("// Each value is the exact function value at the double arguments given; a value")
    w("// beyond the double range is written as it is (the test decides what it expects).")
    w("#pragma once")
    w("")
    w("#include <limits>")
    w("")
    w("namespace kestra::mpmath_sweep {")
    w("")
    w("inline constexpr double kInf = std::numeric_limits<double>::infinity();")
    w("")
    w("// Arguments in order (unused ones 0), the reference, and the region index.")
    w("struct SweepPoint { double a; double b; double c; double ref; int region; };")
    w("")
    write_functions(w, build(), reference)
    w("}  // namespace kestra::mpmath_sweep")
    print("\n".join(out))


if __name__ == "__main__":
    main()
