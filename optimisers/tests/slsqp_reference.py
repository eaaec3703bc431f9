#!/usr/bin/python3
"""Call counts of SciPy's SLSQP on the test problems of nlp_problems.hpp, from
the same start points, with analytic gradients, for comparison with the two
SQP optimisers. Writes data/slsqp_reference.txt:

    name;nit;nfev;njev;f;success

Run with a Python that has SciPy (Debian: python3-scipy); the tests only read
the file.
"""
import math
import os

import numpy as np
import scipy
from scipy.optimize import minimize

R2 = math.sqrt(2.0)


def problems():
    p = []
    p.append(("HS6", [-1.2, 1.0], None,
              lambda x: (1 - x[0]) ** 2, lambda x: [-2 * (1 - x[0]), 0.0],
              [("eq", lambda x: [10 * (x[1] - x[0] ** 2)], lambda x: [[-20 * x[0], 10.0]])]))
    p.append(("HS7", [2.0, 2.0], None,
              lambda x: math.log(1 + x[0] ** 2) - x[1], lambda x: [2 * x[0] / (1 + x[0] ** 2), -1.0],
              [("eq", lambda x: [(1 + x[0] ** 2) ** 2 + x[1] ** 2 - 4],
                lambda x: [[4 * (1 + x[0] ** 2) * x[0], 2 * x[1]]])]))
    p.append(("HS14", [2.0, 2.0], None,
              lambda x: (x[0] - 2) ** 2 + (x[1] - 1) ** 2, lambda x: [2 * (x[0] - 2), 2 * (x[1] - 1)],
              [("eq", lambda x: [x[0] - 2 * x[1] + 1], lambda x: [[1.0, -2.0]]),
               ("ineq", lambda x: [-0.25 * x[0] ** 2 - x[1] ** 2 + 1], lambda x: [[-0.5 * x[0], -2 * x[1]]])]))
    p.append(("HS21", [-1.0, -1.0], [(2.0, 50.0), (-50.0, 50.0)],
              lambda x: 0.01 * x[0] ** 2 + x[1] ** 2 - 100, lambda x: [0.02 * x[0], 2 * x[1]],
              [("ineq", lambda x: [10 * x[0] - x[1] - 10], lambda x: [[10.0, -1.0]])]))
    p.append(("HS28", [-4.0, 1.0, 1.0], None,
              lambda x: (x[0] + x[1]) ** 2 + (x[1] + x[2]) ** 2,
              lambda x: [2 * (x[0] + x[1]), 2 * (x[0] + x[1]) + 2 * (x[1] + x[2]), 2 * (x[1] + x[2])],
              [("eq", lambda x: [x[0] + 2 * x[1] + 3 * x[2] - 1], lambda x: [[1.0, 2.0, 3.0]])]))
    p.append(("HS35", [0.5, 0.5, 0.5], [(0.0, None)] * 3,
              lambda x: 9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] ** 2 + 2 * x[1] ** 2 + x[2] ** 2
              + 2 * x[0] * x[1] + 2 * x[0] * x[2],
              lambda x: [-8 + 4 * x[0] + 2 * x[1] + 2 * x[2], -6 + 4 * x[1] + 2 * x[0], -4 + 2 * x[2] + 2 * x[0]],
              [("ineq", lambda x: [3 - x[0] - x[1] - 2 * x[2]], lambda x: [[-1.0, -1.0, -2.0]])]))
    p.append(("HS43", [0.0, 0.0, 0.0, 0.0], None,
              lambda x: x[0] ** 2 + x[1] ** 2 + 2 * x[2] ** 2 + x[3] ** 2 - 5 * x[0] - 5 * x[1] - 21 * x[2] + 7 * x[3],
              lambda x: [2 * x[0] - 5, 2 * x[1] - 5, 4 * x[2] - 21, 2 * x[3] + 7],
              [("ineq", lambda x: [8 - x[0] ** 2 - x[1] ** 2 - x[2] ** 2 - x[3] ** 2 - x[0] + x[1] - x[2] + x[3],
                                   10 - x[0] ** 2 - 2 * x[1] ** 2 - x[2] ** 2 - 2 * x[3] ** 2 + x[0] + x[3],
                                   5 - 2 * x[0] ** 2 - x[1] ** 2 - x[2] ** 2 - 2 * x[0] + x[1] + x[3]],
                lambda x: [[-2 * x[0] - 1, -2 * x[1] + 1, -2 * x[2] - 1, -2 * x[3] + 1],
                           [-2 * x[0] + 1, -4 * x[1], -2 * x[2], -4 * x[3] + 1],
                           [-4 * x[0] - 2, -2 * x[1] + 1, -2 * x[2], 1.0]])]))
    p.append(("HS71", [1.0, 5.0, 5.0, 1.0], [(1.0, 5.0)] * 4,
              lambda x: x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2],
              lambda x: [x[3] * (x[0] + x[1] + x[2]) + x[0] * x[3], x[0] * x[3], x[0] * x[3] + 1,
                         x[0] * (x[0] + x[1] + x[2])],
              [("eq", lambda x: [x[0] ** 2 + x[1] ** 2 + x[2] ** 2 + x[3] ** 2 - 40],
                lambda x: [[2 * x[0], 2 * x[1], 2 * x[2], 2 * x[3]]]),
               ("ineq", lambda x: [x[0] * x[1] * x[2] * x[3] - 25],
                lambda x: [[x[1] * x[2] * x[3], x[0] * x[2] * x[3], x[0] * x[1] * x[3], x[0] * x[1] * x[2]]])]))
    p.append(("HS76", [0.5, 0.5, 0.5, 0.5], [(0.0, None)] * 4,
              lambda x: x[0] ** 2 + 0.5 * x[1] ** 2 + x[2] ** 2 + 0.5 * x[3] ** 2 - x[0] * x[2] + x[2] * x[3]
              - x[0] - 3 * x[1] + x[2] - x[3],
              lambda x: [2 * x[0] - x[2] - 1, x[1] - 3, 2 * x[2] - x[0] + x[3] + 1, x[3] + x[2] - 1],
              [("ineq", lambda x: [5 - x[0] - 2 * x[1] - x[2] - x[3], 4 - 3 * x[0] - x[1] - 2 * x[2] + x[3],
                                   x[1] + 4 * x[2] - 1.5],
                lambda x: [[-1.0, -2.0, -1.0, -1.0], [-3.0, -1.0, -2.0, 1.0], [0.0, 1.0, 4.0, 0.0]])]))
    sq = lambda x: float(np.dot(x, x))
    dsq = lambda x: [2 * v for v in x]
    p.append(("FORM linear", [0.0, 0.0], None, sq, dsq,
              [("eq", lambda u: [3 - u[0] - u[1]], lambda u: [[-1.0, -1.0]])]))
    p.append(("FORM linear 3", [0.0, 0.0, 0.0], None, sq, dsq,
              [("eq", lambda u: [2 - (u[0] + 2 * u[1] - 2 * u[2]) / 3], lambda u: [[-1 / 3, -2 / 3, 2 / 3]])]))
    p.append(("FORM quadratic", [0.1, 1.0], None, sq, dsq,
              [("eq", lambda u: [3 - u[0] - 0.5 * u[1] ** 2], lambda u: [[-1.0, -u[1]]])]))

    def cubic(u):
        t = (u[0] + u[1]) / R2
        return [27 - t ** 3]

    def dcubic(u):
        t = (u[0] + u[1]) / R2
        c = -3 * t * t / R2
        return [[c, c]]

    p.append(("FORM cubic", [1.0, 0.5], None, sq, dsq, [("eq", cubic, dcubic)]))
    return p


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = ["# SciPy %s SLSQP, ftol 1e-10, analytic gradients, same start points" % scipy.__version__,
            "# name;nit;nfev;njev;f;success"]
    for name, x0, bounds, f, df, cons in problems():
        constraints = [{"type": t, "fun": (lambda x, g=g: np.array(g(x))), "jac": (lambda x, j=j: np.array(j(x)))}
                       for t, g, j in cons]
        res = minimize(lambda x: f(x), np.array(x0), jac=lambda x: np.array(df(x)), method="SLSQP", bounds=bounds,
                       constraints=constraints, options={"ftol": 1e-10, "maxiter": 200})
        rows.append("%s;%d;%d;%d;%.10g;%d" % (name, res.nit, res.nfev, res.njev, res.fun, 1 if res.success else 0))
    with open(os.path.join(here, "data", "slsqp_reference.txt"), "w") as out:
        out.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
