#!/usr/bin/env python3
"""The geometry of plot_files_bench.cpp drawn with matplotlib's PostScript
and PDF back ends, for comparison: a polyline of 100000 segments, and 1000
filled hexagons in 15 colours, on an A4 landscape figure. Prints the wall
time of savefig (best of three), the file size, MB/s (10^6 bytes) and
segments (or polygons) per second. Path simplification is off, so that every
point is written as the driver writes it.

  plot_files_matplotlib.py [PLOT_FILES_BENCH]

Given the benchmark program (kestra_graphics_bench_plot_files_bench), it is
run first, in the same run on the same machine, and its rows (mean wall
time of one file, the file's size) join the table.
"""
import json
import os
import subprocess
import sys
import tempfile
import time

import matplotlib

matplotlib.use('Agg')
# Every point written, as the driver does: no path simplification.
matplotlib.rcParams['path.simplify'] = False
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from matplotlib.collections import PolyCollection  # noqa: E402

SEGMENTS = 100000
POLYGONS = 1000
COLOURS = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 1, 1), (1, 0, 1), (1, 1, 0), (219, 147, 112),
           (35, 107, 142), (255, 127, 0), (219, 112, 219), (204, 127, 50), (204, 50, 50), (142, 35, 107),
           (165, 42, 42)]


def colour(k):
    c = COLOURS[k % 15]
    return tuple(v / 255.0 for v in c) if max(c) > 1 else c


def segments_figure():
    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    k = np.arange(SEGMENTS + 1)
    ax.plot(0.05 + 0.9 * k / SEGMENTS, 0.5 + 0.4 * np.sin(0.01 * k), 'k-', linewidth=0.36)
    return fig


def polygons_figure():
    fig = plt.figure(figsize=(11.69, 8.27))
    ax = fig.add_axes([0, 0, 1, 1])
    ax.set_axis_off()
    a = np.pi / 3 * np.arange(6)
    polys, colours = [], []
    for k in range(POLYGONS):
        cx = 0.05 + 0.9 * (k % 40) / 39.0
        cy = 0.05 + 0.9 * (k // 40) / 24.0
        polys.append(np.column_stack([cx + 0.01 * np.cos(a), cy + 0.01 * np.sin(a)]))
        colours.append(colour(k))
    ax.add_collection(PolyCollection(polys, facecolors=colours, edgecolors='none'))
    return fig


def measure(make, count, suffix, folder):
    fig = make()
    name = os.path.join(folder, 'bench' + suffix)
    best = None
    for _ in range(3):
        start = time.perf_counter()
        fig.savefig(name)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    plt.close(fig)
    size = os.path.getsize(name)
    return best, size, size / best / 1e6, count / best


def bench_rows(program):
    """(format, what, ms, bytes, MB/s, per second) of the benchmark program's
    rows, by wall time."""
    result = subprocess.run([program, '--benchmark_format=json', '--benchmark_min_time=1'], capture_output=True,
                            text=True, check=True)
    rows = []
    for b in json.loads(result.stdout)['benchmarks']:
        name = b['name'].split('/')[0]
        what = 'segments' if 'Segments' in name else 'polygons'
        fmt = name.replace('Segments100000', '').replace('Polygons1000', '')
        seconds = b['real_time'] / 1e3 if b['time_unit'] == 'ms' else b['real_time'] / 1e9
        size = b['file_bytes']
        count = SEGMENTS if what == 'segments' else POLYGONS
        rows.append((fmt, what, seconds * 1e3, size, size / seconds / 1e6, count / seconds))
    return rows


def main():
    rows = bench_rows(sys.argv[1]) if len(sys.argv) > 1 else []
    with tempfile.TemporaryDirectory() as folder:
        for what, make, count in [('segments', segments_figure, SEGMENTS), ('polygons', polygons_figure, POLYGONS)]:
            for suffix in ('.ps', '.pdf'):
                best, size, mbps, rate = measure(make, count, suffix, folder)
                rows.append(('matplotlib ' + suffix[1:], what, best * 1e3, size, mbps, rate))
    print('%-16s %-8s %10s %11s %8s %12s' % ('format', 'drawing', 'ms', 'bytes', 'MB/s', 'per second'))
    for fmt, what, ms, size, mbps, rate in sorted(rows, key=lambda r: (r[1] != 'segments', r[0])):
        print('%-16s %-8s %10.1f %11.0f %8.2f %12.0f' % (fmt, what, ms, size, mbps, rate))


if __name__ == '__main__':
    main()
