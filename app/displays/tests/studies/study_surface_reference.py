#!/usr/bin/env python3
"""Reference values of the study surface test (study_surface_test.cpp).

The results of a two-parameter study at a = (1, 2, 3.5), b = (10, 20, 25),
R(a, b) = a^2 + 0.1 a b - 0.01 b^2 (not bilinear, so that the interpolation
shows), resampled on 40 lines each way by SciPy's linear RegularGridInterpolator.
With the combination (2, 10) missing, the grid points whose interpolation
weighs that corner are left out: every point with 1 < x < 3.5 and y < 20.
Run: python3 study_surface_reference.py
"""
import numpy as np
from scipy.interpolate import RegularGridInterpolator

a = np.array([1.0, 2.0, 3.5])
b = np.array([10.0, 20.0, 25.0])
R = np.array([[ai * ai + 0.1 * ai * bj - 0.01 * bj * bj for bj in b] for ai in a])
f = RegularGridInterpolator((a, b), R, method="linear")
xs = a[0] + np.arange(40) * (a[-1] - a[0]) / 39
ys = b[0] + np.arange(40) * (b[-1] - b[0]) / 39
for i, j in [(0, 0), (0, 39), (39, 0), (39, 39), (7, 13), (20, 5), (31, 27), (16, 39)]:
    # (row i: y, column j: x), stored at i * 40 + j
    print(f"{{{i}, {j}, {xs[j]!r}, {ys[i]!r}, {f([[xs[j], ys[i]]])[0]!r}}},")

# Missing (2, 10): a point needs that corner when it lies strictly between
# a = 1 and a = 3.5 (the cells on both sides of a = 2 weigh it, a = 2 itself
# too) and below b = 20 (only the cell [10, 20] has b = 10 as a corner).
kept = sum(1 for y in ys for x in xs if not (1.0 < x < 3.5 and y < 20.0))
print("kept with (2, 10) missing:", kept)
