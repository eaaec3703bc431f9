#!/usr/bin/env python3
"""The matrix of surface_bench.cpp (200 x 200, the 'peaks' function over
[-3, 3]^2) drawn with matplotlib to PostScript, for comparison with PLOMA3:
plot_wireframe (every grid line, nothing hidden) and plot_surface with white
faces and black edges (hidden parts covered by the painter's algorithm), both
seen from elevation 40 and azimuth 50 - 90 degrees (matplotlib counts the
azimuth from the x axis, the surface library from -y). Prints the wall time of
building and saving the figure (best of three) and the file size. Given the
benchmark program, runs it first (same machine, same run) and prints one table.

  surface_matplotlib.py [SURFACE_BENCH_PROGRAM]
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import matplotlib

matplotlib.use('Agg')
matplotlib.rcParams['path.simplify'] = False
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

N = 200


def values():
    x = np.linspace(-3.0, 3.0, N)
    X, Y = np.meshgrid(x, x, indexing='ij')
    Z = (3 * (1 - X) ** 2 * np.exp(-X ** 2 - (Y + 1) ** 2) - 10 * (X / 5 - X ** 3 - Y ** 5) * np.exp(-X ** 2 - Y ** 2)
         - np.exp(-(X + 1) ** 2 - Y ** 2) / 3)
    return X, Y, Z.astype(np.float32)


def wireframe(ax, X, Y, Z):
    ax.plot_wireframe(X, Y, Z, rstride=1, cstride=1, color='k', linewidth=0.3)


def surface(ax, X, Y, Z):
    ax.plot_surface(X, Y, Z, rstride=1, cstride=1, color='w', edgecolor='k', linewidth=0.3, shade=False)


def measure(draw, folder):
    X, Y, Z = values()
    name = os.path.join(folder, 'surface.ps')
    best = None
    for _ in range(3):
        start = time.perf_counter()
        fig = plt.figure(figsize=(11.69, 8.27))
        ax = fig.add_subplot(projection='3d')
        ax.view_init(elev=40, azim=50 - 90)
        ax.set_axis_off()
        draw(ax, X, Y, Z)
        fig.savefig(name)
        plt.close(fig)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best, os.path.getsize(name)


def ours(program):
    result = subprocess.run([program, '--benchmark_format=json', '--benchmark_repetitions=3',
                             '--benchmark_report_aggregates_only=true'], capture_output=True, text=True, check=True)
    runs = json.loads(result.stdout)['benchmarks']
    best = min(r['real_time'] for r in runs if r.get('aggregate_name') in ('mean', 'median', None))
    size = int(runs[0]['bytes'])
    unit = runs[0]['time_unit']
    return best / {'ms': 1e3, 'us': 1e6, 'ns': 1e9, 's': 1.0}[unit], size


def main():
    rows = []
    if len(sys.argv) > 1:
        seconds, size = ours(sys.argv[1])
        rows.append(('PLOMA3 (hidden lines removed)', seconds, size))
    with tempfile.TemporaryDirectory() as folder:
        for what, draw in [('matplotlib plot_wireframe (nothing hidden)', wireframe),
                           ('matplotlib plot_surface (painter, white faces)', surface)]:
            seconds, size = measure(draw, folder)
            rows.append((what, seconds, size))
    print('| %-48s | %9s | %12s |' % ('200 x 200 surface to PostScript', 'seconds', 'file bytes'))
    print('|%s|%s|%s|' % ('-' * 50, '-' * 11, '-' * 14))
    for what, seconds, size in rows:
        print('| %-48s | %9.3f | %12d |' % (what, seconds, size))


if __name__ == '__main__':
    main()
