#!/usr/bin/env python3
"""Reference values of the plug-in's application functions, computed with
mpmath from the model formulas (adaptive quadrature for the crack-growth
integral, numerical differentiation of the whole value for the derivatives,
mpmath's gamma, digamma and incomplete gamma functions, the normal
distribution and LU solves in 30 digits).

Writes plugin/tests/data/application_references.inc (C++ table rows), which
the tests include. Run from anywhere:
    python3 plugin/tests/tools/gen_application_references.py [--check]
"""
import os
import sys

import mpmath as mp

mp.mp.dps = 30
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "application_references.inc")


def crack_integrand(a, m, w, y1, y2):
    return (mp.exp(y1 * (a / w) ** y2) * mp.sqrt(mp.pi * a)) ** (-m)


def damage(t0, t1, v0, lnc, m, lna, b1):
    return mp.exp(lnc) * (t1 - t0) * v0 * mp.exp(lna) ** m * mp.gamma(1 + m * b1)


def cent_crk(x):
    a0, a1, t0, t1, v0, lnc, m, lna, b1, w, y1, y2 = x
    integral = mp.quad(lambda a: crack_integrand(a, m, w, y1, y2), [a0, a1])
    return integral - damage(t0, t1, v0, lnc, m, lna, b1)


def cent_ck2(x):
    t0, t1, v0, lnc, m, lna, b1, integral = x
    return integral - damage(t0, t1, v0, lnc, m, lna, b1)


def crfu(x):
    return crack_integrand(*x)


def gradient(f, x):
    x = [mp.mpf(v) for v in x]
    out = []
    for j in range(len(x)):
        def fj(t, j=j):
            y = list(x)
            y[j] = t
            return f(y)
        out.append(mp.diff(fj, x[j]))
    return out


def fatigue(x):
    nyears, period, d, k, scale, loga, m, delta, logn0 = [mp.mpf(v) for v in x]
    n = nyears * 365 * 24 * 3600 / period
    a1 = m / k + d
    if logn0 > mp.mpf("0.0001"):
        s0 = mp.power(10, (loga - logn0) / m)
        z = (s0 / scale) ** k
    else:
        s0 = 0
        z = 0
    g1 = mp.gammainc(a1, z) if z > 0 else mp.gamma(a1)  # upper incomplete
    value = loga - mp.log10(n) - m * mp.log10(scale) - mp.log10(g1 / mp.gamma(d))
    if delta > mp.mpf("0.0001") and delta <= 10 and s0 != 0:
        a2 = (delta + m) / k + d
        g2 = mp.gammainc(a2, 0, z)  # lower incomplete
        value -= mp.log10(1 + (s0 / scale) ** delta * g2 / g1)
    return value


def phi(u):
    return mp.ncdf(u)


def hermite_level(z, sd, a3, a4):
    """The crest level of the Hermite model (model 2) at the Gaussian level z;
    the replaced skewness and kurtosis come back with it."""
    if a3 * a3 > mp.mpf(8) / 9 * a4:
        a4 = mp.mpf("1.124859392575928") * a3 * a3
    if a4 >= 3:
        c4 = (mp.sqrt(1 + mp.mpf(1.5) * (a4 - 3)) - 1) / 18
        c3 = a3 / (6 * (1 + 6 * c4))
        monotone = 3 * c4 * (1 - 3 * c4) >= c3 * c3
    else:
        monotone = a3 * a3 <= mp.mpf("0.5625") * (3 - a4) * (a4 + 5)
    if not monotone:
        a3, a4 = mp.mpf(0), mp.mpf(3)
    h4 = (mp.sqrt(1 + mp.mpf(1.5) * (a4 - 3)) - 1) / 18
    h3 = a3 / (6 + 36 * h4)
    kappa = 1 / mp.sqrt(1 + 2 * h3 ** 2 + 6 * h4 ** 2)
    return sd * kappa * (z + h3 * (z * z - 1) + h4 * (z ** 3 - 3 * z)), a3, a4


def storm_crest(m0, m2, a3, a4, u, duration):
    crossings = duration / mp.mpf("6.28318530717958") * mp.sqrt(m2 / m0)
    q = mp.log(phi(u)) / (-crossings)
    z = mp.sqrt(-2 * mp.log(q))
    return hermite_level(z, mp.sqrt(m0), a3, a4)


def dike(x):
    (life, u1, alpha, beta, gamma, n, u2, u3, u4, a3, a4, u5, hours, cr, rough, t, s, zc, slope,
     zf, g) = [mp.mpf(v) for v in x]
    p = phi(u1)
    h = gamma + (-mp.log(1 - p ** (1 / (n * life))) / alpha) ** (1 / beta)
    hm = mp.mpf("0.21") * h + mp.mpf("0.11")
    sigma = mp.sqrt(mp.log(1 + (mp.mpf("0.014") / hm) ** 2))
    hs = mp.exp(mp.log(hm) + sigma * (u2 - sigma / 2))
    tz = mp.exp(mp.mpf("0.374") + mp.mpf("0.871") * hs + u3 * mp.sqrt(
        mp.mpf("0.00995939") * mp.exp(mp.mpf("-2.81651") * hs)
        - mp.mpf("0.000132231") * mp.exp(mp.mpf("-2.03622") * hs)))
    m0 = hs * hs / 16
    m2 = (hs / tz * mp.pi / 2) ** 2
    m1 = mp.mpf("0.92") * mp.sqrt(m0 * m2)
    ts = 3600 * hours
    hmax = 2 * mp.sqrt(-2 * m0 * mp.log(-(2 * mp.pi / ts) * mp.sqrt(m0 / m2) * mp.log(phi(u4))))
    c1, a3, a4 = storm_crest(m0, m2, a3, a4, u3, ts)
    c2, a3, a4 = storm_crest(m0, m2, -a3, a4, u3, ts)
    height = c1 + c2
    y = mp.sqrt(2 * mp.pi / m0) * hmax / mp.mpf("0.852")
    pp = phi(u5) * phi(y)
    q = 1 - phi(pp)
    period = (2 * mp.pi * m0 / m1) / (1 - q / y)
    l0 = g * period ** 2 / (2 * mp.pi)
    depth = h - zf
    lw = l0
    for _ in range(30):
        lw = l0 * mp.tanh(2 * mp.pi * depth / lw)
    k2 = 4 * mp.pi * depth / lw
    shoaled = height / mp.sqrt((1 + k2 / mp.sinh(k2)) * mp.tanh(k2 / 2))
    hb = min(depth, shoaled)
    return zc - s * t - h - rough * cr * slope * mp.sqrt(l0 * hb)


TRANSFER_W = [0, 0.261, 0.285, 0.314, 0.349, 0.37, 0.393, 0.419, 0.449, 0.483, 0.524, 0.546, 0.571, 0.598,
              0.628, 0.661, 0.698, 0.739, 0.785, 0.838, 0.898, 0.967, 1.047, 1.142, 1.257, 1.396, 1.579]
TRANSFER_H = [0, 278.16, 247.05, 208.62, 167.45, 146.77, 130.12, 122.06, 127.74, 147.68, 176.05, 190.32,
              203.13, 224.11, 219.6, 217.77, 206.79, 190.32, 165.43, 139.81, 118.22, 97.54, 66.98, 41.36,
              37.33, 1.53, 136.7]


def transfer(w):
    for k in range(1, len(TRANSFER_W)):
        if mp.mpf(TRANSFER_W[k]) >= w:
            w0, w1 = mp.mpf(TRANSFER_W[k - 1]), mp.mpf(TRANSFER_W[k])
            h0, h1 = mp.mpf(TRANSFER_H[k - 1]), mp.mpf(TRANSFER_H[k])
            return h0 + (h1 - h0) * (w - w0) / (w1 - w0)
    raise ValueError(w)


def load_moments(hs, tp):
    dw = mp.mpf(TRANSFER_W[-1]) / 500
    m0 = m2 = mp.mpf(0)
    for j in range(1, 501):
        w = (j - mp.mpf(0.5)) * dw
        f = tp * w / (2 * mp.pi)
        s = 5 / (32 * mp.pi) * hs ** 2 * tp / f ** 5 * mp.exp(-mp.mpf(1.25) / f ** 4)
        c = s * dw * transfer(w) ** 2
        m0 += c
        m2 += w * w * c
    return m0, m2


def pulls(x):
    (su1, su2, af, fp, tl, ts, u0, ahs, bhs, ghs, u1, b1, b2, b3, b4, b5, b6, b7, u2, d, length, tw, gp,
     gs, f2) = [mp.mpf(v) for v in x]
    p = phi(u0) ** (ts / tl)
    hs = ghs + (-mp.log(1 - p) / ahs) ** (1 / bhs)
    tp = mp.exp(b1 + b2 * hs ** b3 + u1 * mp.sqrt(b4 * mp.exp(-b5 * hs) + b6 * mp.exp(-b7 * hs)))
    qs = mp.pi * d * length * af * (su1 + su2 * length / 2)
    m0, m2 = load_moments(hs, tp)
    weight = mp.pi * length * (gs * (d - 2 * tw) ** 2 / 4 + gp * (d - tw) * tw)
    lmax = mp.sqrt(-2 * m0 * mp.log(-(2 * mp.pi / (3600 * ts)) * mp.sqrt(m0 / m2) * mp.log(phi(u2))))
    return qs + weight - fp - lmax


def creep(x, variant):
    (t1, t0, h, h0, temp, dim, ks, cement, wc, sc, gc, u, cov, eb, inertia, area, e, ap, ep, mom, span,
     us, ub, ud, g25) = [mp.mpf(v) for v in x]
    p14 = mp.mpf(float.fromhex("0x1.6666660000000p+0"))  # 1.4 in single precision
    fc = 27 * (1 / wc - mp.mpf(0.5)) * (1 + u * cov)
    fk = fc / mp.mpf("6.895")
    ac = sc + gc
    gs = gc / sc
    r = min(max(wc * cement / 8 - 12, 7), 21)
    z = (mp.mpf(1.25) * mp.sqrt(ac) + gs ** 2 / 2) * mp.cbrt((1 + sc) / wc) * mp.sqrt(fk) - 12
    y = 1 / (1 + 390 / z ** 4) if z > 0 else 0
    e0 = 1210 - 880 * y
    ct = (temp + 273) / 296 * mp.exp(mp.mpf("16.891891891891") - 5000 / (temp + 273))
    tau = 6000 / (r * ct * (mp.mpf("0.05") + mp.sqrt(mp.mpf("6.3") / t0))) * (ks * dim / 150) ** 2
    esh = mp.mpf("1.080472093") * e0 * mp.mpf("1e-6") / mp.sqrt((t0 + tau) / (4 + mp.mpf("0.85") * (t0 + tau)))
    kh = 1 - h ** 3 if h <= mp.mpf("0.98") else mp.mpf("-0.2")
    alpha = mp.mpf("0.025") / wc
    m = mp.mpf("0.28") + 1 / fk ** 2
    xx = mp.mpf("2.1") * ac / sc ** p14 - 4 + mp.mpf("0.1") * fk ** mp.mpf(1.5) * mp.cbrt(wc) * (ac / gc) ** mp.mpf("2.2")
    n = mp.mpf("0.12") + mp.mpf("0.07") * xx ** 6 / (xx ** 6 + 5130) if xx > 0 else mp.mpf("0.12")
    inv_e0 = mp.mpf("0.000145") * (mp.mpf("0.09") + 1 / mp.mpf("1.7") / (mp.mpf("1.0368") * fk) ** 2)
    phi1 = 1000 ** n / 2 / (mp.mpf(28) ** (-m) + alpha)
    h15 = abs(h0 ** mp.mpf(1.5) - h ** mp.mpf(1.5))
    h2 = h0 ** 2 - h ** 2
    z2 = 56000 * (sc / ac * fk) ** mp.mpf("0.3") * gs ** mp.mpf("1.3") * (wc / e0) ** mp.mpf(1.5) - mp.mpf("0.85")
    cd = mp.mpf("0.008") if z2 <= 0 else mp.mpf("0.008") + mp.mpf("0.027") / (1 + mp.mpf("0.7") / z2 ** p14)

    def comp(t, tl):
        if t <= tl:
            return ub * inv_e0
        cb = phi1 * (tl ** (-m) + alpha) * (t - tl) ** n
        crr = mp.mpf("0.83") * h2 * (1 + 100 * tau / (t - t0)) ** (-n) * cb
        cdd = (cd / mp.sqrt((tl - t0) / (10 * tau) + 1) * tl ** (-m / 2) * h15 * esh * 10 ** 6
               * (1 + 10 * tau / (t - tl)) ** (-(mp.mpf("2.8") - mp.mpf("7.5") * n) * n))
        return ((1 + cb) * ub + (cdd - crr) * ud) * inv_e0

    steps = 3
    while steps < 30 and mp.mpf(2) ** (steps - 5) < t1 - t0:
        steps += 1
    grid = [t0, t0, t0 + mp.mpf("0.1")] + [t0 + mp.mpf(2) ** (k - 5) for k in range(3, steps)] + [t1]
    c = mp.matrix(steps, steps)
    ones = mp.matrix(steps, steps)
    for i in range(steps):
        for j in range(i + 1):
            ones[i, j] = 1
            c[i, j] = (comp(grid[i + 1], grid[j + 1]) + comp(grid[i + 1], grid[j])) / 2
    a = c * mp.inverse(ones)
    strain = a * mp.matrix([mom * e / inertia] * steps)
    for k in range(steps):
        tk = grid[k + 1]
        strain[k] += eb + us * esh * kh * mp.sqrt((tk - t0) / (tk + tau - t0))
    b = a * (1 / area + e * e / inertia)
    for k in range(steps):
        b[k, k] += 1 / (ep * ap)
    force = mp.lu_solve(b, strain)
    if variant == 1:
        last = force[steps - 1]
        sgn = lambda v: 1 if v >= 0 else -1
        return sgn(last) * mp.sqrt(abs(last)) - sgn(g25) * mp.sqrt(abs(g25))
    kappa = sum(a[steps - 1, k] * (mom / inertia - force[k] * e / inertia) for k in range(steps))
    return span * span * 5 / 48 * kappa - g25


CRACK_POINTS = [
    [0.001, 0.05, 0, 20, 5e6, -25, 3, 2.3, 0.8333, 0.5, 0.5, 2],
    [0.002, 0.1, 1, 30, 2e6, -26, 3.5, 2.0, 0.7, 0.4, 1.2, 1.5],
    [0.0005, 0.02, 0, 10, 1e7, -27, 2.8, 2.5, 1.0, 0.3, -0.4, 2.5],
]
GIVEN_POINTS = [
    [0, 20, 5e6, -25, 3, 2.3, 0.8333, 9.0],
    [1, 30, 2e6, -26, 3.5, 2.0, 0.7, 4.0],
]
FUNCTION_POINTS = [
    [0.01, 3, 0.5, 0.5, 2],
    [0.03, 3.5, 0.4, 1.2, 1.5],
    [0.002, 2.8, 0.3, -0.4, 2.5],
]
FATIGUE_POINTS = [
    [20, 8, 0.8, 1.2, 10, 12.5, 3, 0, 0],
    [20, 8, 0.8, 1.2, 10, 12.5, 3, 0, 7],
    [25, 6, 1.1, 0.9, 15, 13.0, 3, 2, 7],
    [30, 7, 0.9, 1.0, 12, 12.2, 4, 1.5, 6.5],
]
DIKE_POINTS = [
    [100, 0.5, 2.5, 1.2, 1.0, 10, 0.3, -0.2, 0.4, 0.0, 3.0, 0.2, 6, 1.0, 0.9, 50, 0.005, 9.0, 0.25, 0.5, 9.81],
    [100, 1.0, 2.5, 1.2, 1.0, 10, -0.5, 0.3, 1.0, 0.3, 3.5, -0.4, 6, 1.0, 0.9, 50, 0.005, 9.0, 0.25, 0.5, 9.81],
    [50, 0.0, 3.0, 1.5, 0.8, 5, 0.0, 0.0, 0.0, 2.0, 3.0, 0.0, 4, 1.2, 0.8, 20, 0.004, 8.0, 0.3, 0.2, 9.81],
]
PILE_POINTS = [
    [60, 4, 0.7, 300, 20, 6, 1.0, 1.0, 1.5, 2.0, 0.0, 1.8, 0.3, 0.8, 0.02, 0.1, 0.01, 0.2, 1.0, 2.0, 60,
     0.05, 68, 8, 1.0],
    [50, 5, 0.6, 250, 30, 3, 0.5, 1.2, 1.4, 3.0, 0.5, 1.6, 0.35, 0.75, 0.03, 0.08, 0.02, 0.15, 0.5, 2.5, 70,
     0.06, 68, 9, 1.1],
    # one storm in the lifetime
    [55, 4, 0.65, 280, 6, 6, 2.0, 1.1, 1.5, 2.5, -0.3, 1.7, 0.3, 0.8, 0.02, 0.1, 0.01, 0.2, 0.0, 2.2, 65,
     0.05, 68, 8.5, 0.9],
]
CREEP_BASE = [10000, 28, 0.7, 1.0, 20, 150, 1.15, 400, 0.45, 1.8, 2.9, 0.5, 0.15, 0.001, 0.05, 0.3, 0.25,
              0.001, 195000, 0.15, 10, 1.0, 1.0, 1.0, 0]


def creep_points():
    force = list(CREEP_BASE)
    force[24] = 0.5
    short = list(CREEP_BASE)
    short[0] = 38
    deflect = list(CREEP_BASE)
    deflect[24] = 0.01
    humid = list(CREEP_BASE)
    humid[2] = 0.99
    # Spans of 0.2 days (grid t0, t0, t0 + 0.1, t1), 0.05 days (t1 before
    # t0 + 0.1) and 10 days (nine steps).
    spans = []
    for variant, span in ((1, 0.2), (2, 0.05), (2, 10.0)):
        x = list(CREEP_BASE)
        x[0] = x[1] + span
        x[24] = 0.3 if variant == 1 else 0.0
        spans.append((variant, x))
    return [(1, force), (1, short), (2, deflect), (2, humid)] + spans


def fmt(v):
    return mp.nstr(mp.mpf(v), 17, min_fixed=-5, max_fixed=5)


def row(x, values):
    return "    {{" + ", ".join(repr(float(v)) for v in x) + "}, {" + ", ".join(fmt(v) for v in values) + "}},"


def generate():
    lines = ["// Generated by plugin/tests/tools/gen_application_references.py (mpmath, 30 digits); do not edit.",
             "// Each row: the arguments, then the value and (where the function has them) the derivatives",
             "// by every argument in order."]
    def table(name, points, f, with_gradient):
        lines.append("#define " + name + "_ROWS \\")
        body = []
        for x in points:
            vals = [f(x)] + (gradient(f, x) if with_gradient else [])
            body.append(row(x, vals))
        lines.extend(b + " \\" for b in body)
        lines.append("")
    table("CRACK", CRACK_POINTS, cent_crk, True)
    table("GIVEN", GIVEN_POINTS, cent_ck2, True)
    table("CRACKFN", FUNCTION_POINTS, crfu, True)
    table("FATIGUE", FATIGUE_POINTS, fatigue, False)
    table("DIKE", DIKE_POINTS, dike, False)
    table("PILE", PILE_POINTS, pulls, False)
    lines.append("#define CREEP_ROWS \\")
    for variant, x in creep_points():
        lines.append("    {" + str(variant) + ", {" + ", ".join(repr(float(v)) for v in x) + "}, " +
                     fmt(creep(x, variant)) + "}, \\")
    lines.append("")
    return "\n".join(lines) + "\n"


def main():
    text = generate()
    if "--check" in sys.argv:
        # Compared as text: every value comes from mpmath at 30 digits,
        # rounded once to double, no routine a processor could round
        # differently.
        with open(OUT) as f:
            same = f.read() == text
        print("up to date" if same else "differs")
        return 0 if same else 1
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
