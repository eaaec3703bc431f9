#!/usr/bin/python3
"""Shapely's counterparts of the drawing benchmark (page_bench.cpp): the same
million segments clipped at the window (0, 1) x (0, 1) and the same ten
thousand hexagons cut into hatch lines 0.01 apart at the angles of fill
indexes 3-10, made by the same generator (the Mersenne Twister, 24 bits a number).
Prints segments per second and polygons per second, and the counts of
visible segments and hatch lines to be read beside the benchmark's counters
in the same run on the same machine:
    /usr/bin/python3 shapely_page_speed.py [SEGMENTS [POLYGONS]]
"""
import math
import sys
import time

import numpy as np
from shapely import affinity
from shapely.geometry import LineString, MultiLineString, Polygon, box

HATCH_DEGREES = [135.0, 90.0, 45.0, 0.0, 157.5, 112.5, 67.5, 22.5]  # fill indexes 3..10
SPACING = 0.01


def numbers(seed):
    """The Mersenne Twister of std::mt19937 seeded with SEED, each number its
    top 24 bits over 2^24."""
    source = np.random.RandomState(seed)._bit_generator
    while True:
        for word in source.random_raw(4096):
            yield (int(word) >> 8) / 16777216.0


def f32(v):
    return float(np.float32(v))


def segments(n):
    gen = numbers(1)
    ends = [f32(-0.5 + 2.0 * next(gen)) for _ in range(4 * n)]
    return [((ends[k], ends[k + 1]), (ends[k + 2], ends[k + 3])) for k in range(0, 4 * n, 4)]


def hexagons(n):
    gen = numbers(2)
    shapes = []
    for _ in range(n):
        cx = -0.1 + 1.2 * next(gen)
        cy = -0.1 + 1.2 * next(gen)
        r = 0.02 + 0.04 * next(gen)
        phase = next(gen) * math.pi / 3.0
        shapes.append([(f32(cx + r * math.cos(phase + j * math.pi / 3.0)),
                        f32(cy + r * math.sin(phase + j * math.pi / 3.0))) for j in range(6)])
    return shapes


def hatch(shape, degrees):
    """The hatch lines of SHAPE: lines y' = k * SPACING of the turned plane,
    cut to the shape and turned back."""
    turned = affinity.rotate(shape, -degrees, origin=(0, 0))
    x0, y0, x1, y1 = turned.bounds
    lines = [[(x0 - 1, k * SPACING), (x1 + 1, k * SPACING)]
             for k in range(math.ceil(y0 / SPACING), math.floor(y1 / SPACING) + 1)]
    if not lines:
        return []
    inside = turned.intersection(MultiLineString(lines))
    pieces = [g for g in getattr(inside, 'geoms', [inside]) if not g.is_empty and g.length > 0]
    return [affinity.rotate(p, degrees, origin=(0, 0)) for p in pieces]


def main():
    n_segments = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    n_polygons = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
    window = box(0.0, 0.0, 1.0, 1.0)

    geometry = segments(n_segments)
    start = time.perf_counter()
    visible = 0
    for a, b in geometry:
        if window.intersection(LineString([a, b])).length > 0:
            visible += 1
    seconds = time.perf_counter() - start
    print('Shapely clipped segments: %d in %.3f s, %.0f segments/s, visible %d'
          % (n_segments, seconds, n_segments / seconds, visible))

    shapes = hexagons(n_polygons)
    start = time.perf_counter()
    lines = 0
    for k, points in enumerate(shapes):
        inside = Polygon(points).intersection(window)
        if inside.is_empty or inside.area == 0:
            continue
        lines += len(hatch(inside, HATCH_DEGREES[k % 8]))
    seconds = time.perf_counter() - start
    print('Shapely hatched polygons: %d in %.3f s, %.0f polygons/s, hatch lines %d'
          % (n_polygons, seconds, n_polygons / seconds, lines))
    return 0


if __name__ == '__main__':
    sys.exit(main())
