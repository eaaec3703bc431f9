#!/usr/bin/env python3
"""The matrix of contours_bench.cpp contoured with matplotlib, for comparison,
in the same run as our benchmark: a 500 x 500 grid of
z = x^2 + y^2 + 0.5 sin(3x) cos(3y) on [-2, 2] x [-2, 2] at the 20 levels
0.25, 0.6, ..., 6.9, written to PostScript, once as plain lines and once with
matplotlib's inline labels (clabel). Times the whole drawing (contour lines
computed, labels placed, file written; best of three) and prints the file
sizes, next to the times and sizes of our benchmark program when its path is
given.

  contours_matplotlib.py [BENCHMARK_PROGRAM]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import matplotlib

matplotlib.use('Agg')
# Every point written, as the PostScript device does: no path simplification.
matplotlib.rcParams['path.simplify'] = False
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

N = 500
LEVELS = [np.float32(0.25)]
for _ in range(19):
    LEVELS.append(np.float32(LEVELS[-1] + np.float32(0.35)))
LEVELS = [float(c) for c in LEVELS]


def matrix():
    v = -2.0 + 4.0 * np.arange(N) / (N - 1)
    X, Y = np.meshgrid(v, v)
    return v, (X * X + Y * Y + 0.5 * np.sin(3.0 * X) * np.cos(3.0 * Y)).astype(np.float32)


def draw(v, z, labels, name):
    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_axes([0.15, 0.15, 0.7, 0.7])
    ax.set_axis_off()
    cs = ax.contour(v, v, z, levels=LEVELS, colors='k', linewidths=0.36, algorithm='mpl2014')
    if labels:
        ax.clabel(cs, inline=True, fontsize=6)
    fig.savefig(name)
    plt.close(fig)


def measure(labels, folder):
    v, z = matrix()
    name = os.path.join(folder, 'contours.ps')
    best = None
    for _ in range(3):
        start = time.perf_counter()
        draw(v, z, labels, name)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best, os.path.getsize(name)


def ours(program):
    out = subprocess.run([program, '--benchmark_format=json'], capture_output=True, text=True, check=True)
    rows = {}
    for b in json.loads(out.stdout)['benchmarks']:
        scale = {'ms': 1e-3, 'us': 1e-6, 'ns': 1e-9, 's': 1.0}[b.get('time_unit', 'ns')]
        rows[b['name']] = (b['real_time'] * scale, b['cpu_time'] * scale, int(b['file_bytes']))
    return rows


def main():
    rows = []
    if len(sys.argv) > 1:
        for name, (real, cpu, size) in ours(sys.argv[1]).items():
            what = 'labelled' if name.endswith('Labelled') else 'lines'
            rows.append(('KESTRA PLOCON', what, real, size))
    with tempfile.TemporaryDirectory() as folder:
        for labels in (False, True):
            best, size = measure(labels, folder)
            rows.append(('matplotlib %s' % matplotlib.__version__, 'labelled' if labels else 'lines', best, size))
    print('%-20s %-9s %10s %12s' % ('program', 'drawing', 'seconds', 'file bytes'))
    for program, what, seconds, size in rows:
        print('%-20s %-9s %10.4f %12d' % (program, what, seconds, size))


if __name__ == '__main__':
    main()
