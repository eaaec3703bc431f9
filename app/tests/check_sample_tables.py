"""Checks the sample tables the program printed against numpy.

The table of every sorted simulation (its values at the plotting positions
k/(n + 1)) gives the sample; the low-resolution and given-probability tables
must hold numpy.quantile(sample, p, method='weibull') where the sample covers
p, "< Sample" / "> Sample" where it does not, and the probability table the
plotting positions interpolated linearly (numpy.interp). Both numpy routines
are written out below, so that the test needs no numpy where it runs.
Usage: check_sample_tables.py <program output>
"""
import bisect
import math
import re
import sys


def weibull_quantile(x, p):
    """Hyndman and Fan's definition 6, as numpy.quantile(x, p,
    method='weibull') computes it (compared with numpy once, for this run's
    sample): the sorted value at the position p (n + 1), interpolated
    linearly, held at the ends."""
    n = len(x)
    h = p * (n + 1)
    if h <= 1:
        return x[0]
    if h >= n:
        return x[-1]
    k = math.floor(h)
    return x[k - 1] + (h - k) * (x[k] - x[k - 1])


def interpolate(v, xs, ys):
    """numpy.interp(v, xs, ys) for increasing xs inside their range."""
    i = bisect.bisect_right(xs, v) - 1
    if i >= len(xs) - 1:
        return ys[-1]
    return ys[i] + (v - xs[i]) / (xs[i + 1] - xs[i]) * (ys[i + 1] - ys[i])

NUMBER = r"[-+]?\d\.\d+E[-+]\d\d"


def sections(text):
    parts = {}
    current = None
    for line in text.splitlines():
        if line.startswith("print result sample"):
            current = line.split()[3]
            parts[current] = []
        elif current is not None:
            parts[current].append(line)
    return parts


def main():
    text = open(sys.argv[1], encoding="latin-1").read()
    parts = sections(text)
    failures = []
    # Value, probability, complement and density (undefined for the last).
    rows = [l.split() for l in parts["all-simulations"]]
    rows = [r for r in rows if len(r) == 4 and all(re.fullmatch(NUMBER, w) for w in r[:3])]
    sample = [float(r[0]) for r in rows]
    # The rows are the sorted simulations (a repeated value would be printed
    # once; a continuous sample has none).
    n = len(sample)
    if n < 100:
        failures.append(f"all simulations: only {n} rows")
    positions = [float(r[1]) for r in rows]
    for k, p in enumerate(positions[:n], start=1):
        if abs(p - k / (n + 1)) > 1e-9:
            failures.append(f"plotting position {k}: {p}")
            break
    x = sample

    def fractile_rows(lines, fixed):
        found = {}
        for line in lines:
            w = line.split()
            if fixed and len(w) >= 3 and re.fullmatch(r"0\.\d{6}", w[-3] if w[0] in "<>" else w[1]):
                p = float(w[2] if w[0] in "<>" else w[1])
                found[p] = "<" if w[0] == "<" else ">" if w[0] == ">" else float(w[0])
            elif not fixed and len(w) >= 3 and re.fullmatch(NUMBER, w[-2]) and re.fullmatch(NUMBER, w[-1]):
                p = float(w[-2])
                found[p] = "<" if w[0] == "<" else ">" if w[0] == ">" else float(w[0])
        return found

    def check_fractiles(name, found, wanted):
        for p in wanted:
            if p not in found:
                failures.append(f"{name}: no row at p = {p}")
                continue
            if p < 1 / (n + 1):
                expect = "<"
            elif p > n / (n + 1):
                expect = ">"
            else:
                expect = weibull_quantile(x, p)
            got = found[p]
            if isinstance(expect, str) or isinstance(got, str):
                if got != expect:
                    failures.append(f"{name}: p = {p}: {got} for {expect}")
            elif abs(got - expect) > 1e-8 * max(1.0, abs(expect)):
                failures.append(f"{name}: p = {p}: {got} for {expect}")

    low = [0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 0.999]
    check_fractiles("low resolution", fractile_rows(parts["low-resolution"], True), low)
    check_fractiles("given probabilities", fractile_rows(parts["fractile"], False), [0.5, 0.0005, 0.9, 0.999])

    plotting = [k / (n + 1) for k in range(1, n + 1)]
    probs = {}
    for line in parts["probability"]:
        w = line.split()
        if len(w) >= 2 and re.fullmatch(NUMBER, w[0]):
            probs[float(w[0])] = w[1] if w[1].startswith("Frac") else float(w[1])
    for v, expect in [(50.0, interpolate(50.0, x, plotting)), (1.0, "Frac<Sample"), (1000.0, "Frac>Sample")]:
        got = probs.get(v)
        if isinstance(expect, str):
            if got != expect:
                failures.append(f"probability at {v}: {got} for {expect}")
        elif got is None or abs(got - expect) > 1e-8:
            failures.append(f"probability at {v}: {got} for {expect}")

    for f in failures:
        print("FAILED:", f)
    if failures:
        sys.exit(1)
    print("sample tables agree with numpy: all checks passed")


if __name__ == "__main__":
    main()
