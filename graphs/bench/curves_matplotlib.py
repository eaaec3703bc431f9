#!/usr/bin/env python3
"""A curve of 100000 points written to a PostScript file, by the graph
library (curves_bench.cpp, run from here) and by matplotlib, in one run on
the same data: y = sin(x) + 0.2 sin(7.3 x) for x from 0 to 20 pi, on an A4
landscape page. Prints one table: seconds per file (best of five) and the
file's size.

matplotlib writes the curve twice: with path simplification off, so that
every point is written as the graph library writes it, and with its default
simplification, which drops points that do not change the picture.

  curves_matplotlib.py [path of kestra_graphs_bench_curves_bench]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import matplotlib

matplotlib.use('Agg')
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

POINTS = 100000
REPEATS = 5


def curve():
    x = np.linspace(0.0, 20.0 * np.pi, POINTS)
    return x, np.sin(x) + 0.2 * np.sin(7.3 * x)


def matplotlib_file(folder, simplify):
    matplotlib.rcParams['path.simplify'] = simplify
    x, y = curve()
    fig = plt.figure(figsize=(11.69, 8.27))
    # The plot area where the graph library's default page puts it: 0.15 to
    # 0.85 of the page both ways, no axes drawn.
    ax = fig.add_axes([0.15, 0.15, 0.7, 0.7])
    ax.set_axis_off()
    ax.set_xlim(0.0, 20.0 * np.pi)
    ax.set_ylim(-1.2, 1.2)
    name = os.path.join(folder, 'curve-%s.ps' % ('simplified' if simplify else 'full'))
    best = None
    for _ in range(REPEATS):
        start = time.perf_counter()
        ax.plot(x, y, 'k-', linewidth=0.36)
        fig.savefig(name)
        elapsed = time.perf_counter() - start
        ax.lines[-1].remove()
        best = elapsed if best is None else min(best, elapsed)
    plt.close(fig)
    return best, os.path.getsize(name)


def ours(program):
    out = subprocess.run([program, '--benchmark_format=json', '--benchmark_repetitions=%d' % REPEATS],
                         check=True, capture_output=True, text=True).stdout
    runs = [b for b in json.loads(out)['benchmarks'] if b.get('run_type') == 'iteration']
    best = min(b['real_time'] for b in runs)
    unit = {'s': 1.0, 'ms': 1e-3, 'us': 1e-6, 'ns': 1e-9}[runs[0]['time_unit']]
    return best * unit, int(runs[0]['file_bytes'])


def main():
    rows = []
    if len(sys.argv) > 1:
        seconds, size = ours(sys.argv[1])
        rows.append(('graph library (PLOTAB, PostScript device)', seconds, size))
    with tempfile.TemporaryDirectory() as folder:
        for simplify, label in [(False, 'matplotlib, every point'), (True, 'matplotlib, simplified path')]:
            seconds, size = matplotlib_file(folder, simplify)
            rows.append((label + ' (.ps)', seconds, size))
    print('%-44s %10s %12s' % ('curve of %d points to PostScript' % POINTS, 'seconds', 'bytes'))
    for label, seconds, size in rows:
        print('%-44s %10.4f %12d' % (label, seconds, size))


if __name__ == '__main__':
    main()
