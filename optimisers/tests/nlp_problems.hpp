// Classic nonlinear programming test problems with published optima, shared by
// the tests of both SQP optimisers: Hock and Schittkowski's problems (Test
// Examples for Nonlinear Programming Codes, 1981; numbers as there) and the
// design-point form of first-order reliability, minimise |u|² subject to
// g(u) = 0, for linear, quadratic and cubic g with closed-form solutions.
//
// Constraints follow the optimisers' convention: g_j = 0 for j <= ME, g_j >= 0
// otherwise. Gradients are analytic. The call counts of SciPy's SLSQP on the
// same problems, from the same start points, are in data/slsqp_reference.txt,
// written by slsqp_reference.py beside this file.
#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kestra::optimiser_tests {

using Vec = std::vector<double>;

struct NlpProblem {
  std::string name;
  int n = 0;
  int m = 0;
  int me = 0;
  Vec x0, xl, xu;
  std::function<double(const Vec&)> f;
  std::function<void(const Vec&, Vec&)> df;
  std::function<void(const Vec&, Vec&)> g;                // m values
  std::function<void(const Vec&, std::vector<Vec>&)> dg;  // m rows of n
  double fstar = 0.0;
  Vec xstar;
};

inline constexpr double kFree = 1e10;  // a bound that never binds

inline std::vector<NlpProblem> nlpProblems() {
  std::vector<NlpProblem> p;
  const double s3 = std::sqrt(3.0);
  const double s7 = std::sqrt(7.0);
  const double r2 = std::sqrt(2.0);

  // HS6: one equality.
  p.push_back({"HS6",
               2,
               1,
               1,
               {-1.2, 1.0},
               {-kFree, -kFree},
               {kFree, kFree},
               [](const Vec& x) { return (1 - x[0]) * (1 - x[0]); },
               [](const Vec& x, Vec& d) {
                 d = {-2 * (1 - x[0]), 0.0};
               },
               [](const Vec& x, Vec& g) { g = {10 * (x[1] - x[0] * x[0])}; },
               [](const Vec& x, std::vector<Vec>& d) {
                 d = {{-20 * x[0], 10.0}};
               },
               0.0,
               {1.0, 1.0}});
  // HS7: one equality, logarithmic objective.
  p.push_back({"HS7",
               2,
               1,
               1,
               {2.0, 2.0},
               {-kFree, -kFree},
               {kFree, kFree},
               [](const Vec& x) { return std::log(1 + x[0] * x[0]) - x[1]; },
               [](const Vec& x, Vec& d) {
                 d = {2 * x[0] / (1 + x[0] * x[0]), -1.0};
               },
               [](const Vec& x, Vec& g) {
                 double a = 1 + x[0] * x[0];
                 g = {a * a + x[1] * x[1] - 4};
               },
               [](const Vec& x, std::vector<Vec>& d) {
                 double a = 1 + x[0] * x[0];
                 d = {{4 * a * x[0], 2 * x[1]}};
               },
               -s3,
               {0.0, s3}});
  // HS14: one equality, one inequality.
  p.push_back({"HS14",
               2,
               2,
               1,
               {2.0, 2.0},
               {-kFree, -kFree},
               {kFree, kFree},
               [](const Vec& x) { return (x[0] - 2) * (x[0] - 2) + (x[1] - 1) * (x[1] - 1); },
               [](const Vec& x, Vec& d) {
                 d = {2 * (x[0] - 2), 2 * (x[1] - 1)};
               },
               [](const Vec& x, Vec& g) {
                 g = {x[0] - 2 * x[1] + 1, -0.25 * x[0] * x[0] - x[1] * x[1] + 1};
               },
               [](const Vec& x, std::vector<Vec>& d) {
                 d = {{1.0, -2.0}, {-0.5 * x[0], -2 * x[1]}};
               },
               9 - 2.875 * s7,
               {0.5 * (s7 - 1), 0.25 * (s7 + 1)}});
  // HS21: one inequality and bounds, infeasible start.
  p.push_back({"HS21",
               2,
               1,
               0,
               {-1.0, -1.0},
               {2.0, -50.0},
               {50.0, 50.0},
               [](const Vec& x) { return 0.01 * x[0] * x[0] + x[1] * x[1] - 100; },
               [](const Vec& x, Vec& d) {
                 d = {0.02 * x[0], 2 * x[1]};
               },
               [](const Vec& x, Vec& g) { g = {10 * x[0] - x[1] - 10}; },
               [](const Vec&, std::vector<Vec>& d) {
                 d = {{10.0, -1.0}};
               },
               -99.96,
               {2.0, 0.0}});
  // HS28: one linear equality in three variables.
  p.push_back({"HS28",
               3,
               1,
               1,
               {-4.0, 1.0, 1.0},
               {-kFree, -kFree, -kFree},
               {kFree, kFree, kFree},
               [](const Vec& x) { return (x[0] + x[1]) * (x[0] + x[1]) + (x[1] + x[2]) * (x[1] + x[2]); },
               [](const Vec& x, Vec& d) {
                 double a = 2 * (x[0] + x[1]);
                 double b = 2 * (x[1] + x[2]);
                 d = {a, a + b, b};
               },
               [](const Vec& x, Vec& g) { g = {x[0] + 2 * x[1] + 3 * x[2] - 1}; },
               [](const Vec&, std::vector<Vec>& d) {
                 d = {{1.0, 2.0, 3.0}};
               },
               0.0,
               {0.5, -0.5, 0.5}});
  // HS35: one inequality, lower bounds.
  p.push_back(
      {"HS35",
       3,
       1,
       0,
       {0.5, 0.5, 0.5},
       {0.0, 0.0, 0.0},
       {kFree, kFree, kFree},
       [](const Vec& x) {
         return 9 - 8 * x[0] - 6 * x[1] - 4 * x[2] + 2 * x[0] * x[0] + 2 * x[1] * x[1] + x[2] * x[2] +
                2 * x[0] * x[1] + 2 * x[0] * x[2];
       },
       [](const Vec& x, Vec& d) {
         d = {-8 + 4 * x[0] + 2 * x[1] + 2 * x[2], -6 + 4 * x[1] + 2 * x[0], -4 + 2 * x[2] + 2 * x[0]};
       },
       [](const Vec& x, Vec& g) { g = {3 - x[0] - x[1] - 2 * x[2]}; },
       [](const Vec&, std::vector<Vec>& d) {
         d = {{-1.0, -1.0, -2.0}};
       },
       1.0 / 9.0,
       {4.0 / 3.0, 7.0 / 9.0, 4.0 / 9.0}});
  // HS43 (Rosen-Suzuki): three nonlinear inequalities.
  p.push_back({"HS43",
               4,
               3,
               0,
               {0.0, 0.0, 0.0, 0.0},
               {-kFree, -kFree, -kFree, -kFree},
               {kFree, kFree, kFree, kFree},
               [](const Vec& x) {
                 return x[0] * x[0] + x[1] * x[1] + 2 * x[2] * x[2] + x[3] * x[3] - 5 * x[0] - 5 * x[1] -
                        21 * x[2] + 7 * x[3];
               },
               [](const Vec& x, Vec& d) {
                 d = {2 * x[0] - 5, 2 * x[1] - 5, 4 * x[2] - 21, 2 * x[3] + 7};
               },
               [](const Vec& x, Vec& g) {
                 g = {8 - x[0] * x[0] - x[1] * x[1] - x[2] * x[2] - x[3] * x[3] - x[0] + x[1] - x[2] + x[3],
                      10 - x[0] * x[0] - 2 * x[1] * x[1] - x[2] * x[2] - 2 * x[3] * x[3] + x[0] + x[3],
                      5 - 2 * x[0] * x[0] - x[1] * x[1] - x[2] * x[2] - 2 * x[0] + x[1] + x[3]};
               },
               [](const Vec& x, std::vector<Vec>& d) {
                 d = {{-2 * x[0] - 1, -2 * x[1] + 1, -2 * x[2] - 1, -2 * x[3] + 1},
                      {-2 * x[0] + 1, -4 * x[1], -2 * x[2], -4 * x[3] + 1},
                      {-4 * x[0] - 2, -2 * x[1] + 1, -2 * x[2], 1.0}};
               },
               -44.0,
               {0.0, 1.0, 2.0, -1.0}});
  // HS71: one equality, one inequality, bounds.
  p.push_back(
      {"HS71",
       4,
       2,
       1,
       {1.0, 5.0, 5.0, 1.0},
       {1.0, 1.0, 1.0, 1.0},
       {5.0, 5.0, 5.0, 5.0},
       [](const Vec& x) { return x[0] * x[3] * (x[0] + x[1] + x[2]) + x[2]; },
       [](const Vec& x, Vec& d) {
         double s = x[0] + x[1] + x[2];
         d = {x[3] * s + x[0] * x[3], x[0] * x[3], x[0] * x[3] + 1, x[0] * s};
       },
       [](const Vec& x, Vec& g) {
         g = {x[0] * x[0] + x[1] * x[1] + x[2] * x[2] + x[3] * x[3] - 40, x[0] * x[1] * x[2] * x[3] - 25};
       },
       [](const Vec& x, std::vector<Vec>& d) {
         d = {{2 * x[0], 2 * x[1], 2 * x[2], 2 * x[3]},
              {x[1] * x[2] * x[3], x[0] * x[2] * x[3], x[0] * x[1] * x[3], x[0] * x[1] * x[2]}};
       },
       17.0140173,
       {1.0, 4.7429994, 3.8211503, 1.3794082}});
  // HS76: three linear inequalities and lower bounds, quadratic objective.
  p.push_back({"HS76",
               4,
               3,
               0,
               {0.5, 0.5, 0.5, 0.5},
               {0.0, 0.0, 0.0, 0.0},
               {kFree, kFree, kFree, kFree},
               [](const Vec& x) {
                 return x[0] * x[0] + 0.5 * x[1] * x[1] + x[2] * x[2] + 0.5 * x[3] * x[3] - x[0] * x[2] +
                        x[2] * x[3] - x[0] - 3 * x[1] + x[2] - x[3];
               },
               [](const Vec& x, Vec& d) {
                 d = {2 * x[0] - x[2] - 1, x[1] - 3, 2 * x[2] - x[0] + x[3] + 1, x[3] + x[2] - 1};
               },
               [](const Vec& x, Vec& g) {
                 g = {5 - x[0] - 2 * x[1] - x[2] - x[3], 4 - 3 * x[0] - x[1] - 2 * x[2] + x[3],
                      x[1] + 4 * x[2] - 1.5};
               },
               [](const Vec&, std::vector<Vec>& d) {
                 d = {{-1.0, -2.0, -1.0, -1.0}, {-3.0, -1.0, -2.0, 1.0}, {0.0, 1.0, 4.0, 0.0}};
               },
               -4.681818181818182,
               {3.0 / 11.0, 23.0 / 11.0, 0.0, 6.0 / 11.0}});
  // FORM, linear limit state g = 3 - u1 - u2: β = 3/√2.
  p.push_back({"FORM linear",
               2,
               1,
               1,
               {0.0, 0.0},
               {-kFree, -kFree},
               {kFree, kFree},
               [](const Vec& u) { return u[0] * u[0] + u[1] * u[1]; },
               [](const Vec& u, Vec& d) {
                 d = {2 * u[0], 2 * u[1]};
               },
               [](const Vec& u, Vec& g) { g = {3 - u[0] - u[1]}; },
               [](const Vec&, std::vector<Vec>& d) {
                 d = {{-1.0, -1.0}};
               },
               4.5,
               {1.5, 1.5}});
  // FORM, linear in three variables: g = 2 - (u1 + 2u2 - 2u3)/3, β = 2.
  p.push_back({"FORM linear 3",
               3,
               1,
               1,
               {0.0, 0.0, 0.0},
               {-kFree, -kFree, -kFree},
               {kFree, kFree, kFree},
               [](const Vec& u) { return u[0] * u[0] + u[1] * u[1] + u[2] * u[2]; },
               [](const Vec& u, Vec& d) {
                 d = {2 * u[0], 2 * u[1], 2 * u[2]};
               },
               [](const Vec& u, Vec& g) { g = {2 - (u[0] + 2 * u[1] - 2 * u[2]) / 3}; },
               [](const Vec&, std::vector<Vec>& d) {
                 d = {{-1.0 / 3, -2.0 / 3, 2.0 / 3}};
               },
               4.0,
               {2.0 / 3, 4.0 / 3, -4.0 / 3}});
  // FORM, quadratic g = 3 - u1 - u2²/2: |u|² = (3 - t²/2)² + t² is least at
  // t² = 4, so u* = (1, ±2) with β² = 5 (the point on the axis, β² = 9, is a
  // saddle).
  p.push_back({"FORM quadratic",
               2,
               1,
               1,
               {0.1, 1.0},
               {-kFree, -kFree},
               {kFree, kFree},
               [](const Vec& u) { return u[0] * u[0] + u[1] * u[1]; },
               [](const Vec& u, Vec& d) {
                 d = {2 * u[0], 2 * u[1]};
               },
               [](const Vec& u, Vec& g) { g = {3 - u[0] - 0.5 * u[1] * u[1]}; },
               [](const Vec& u, std::vector<Vec>& d) {
                 d = {{-1.0, -u[1]}};
               },
               5.0,
               {1.0, 2.0}});
  // FORM, cubic g = 27 - ((u1 + u2)/√2)³: zero on the plane (u1 + u2)/√2 = 3,
  // so β = 3 at u* = (3/√2, 3/√2).
  p.push_back({"FORM cubic",
               2,
               1,
               1,
               {1.0, 0.5},
               {-kFree, -kFree},
               {kFree, kFree},
               [](const Vec& u) { return u[0] * u[0] + u[1] * u[1]; },
               [](const Vec& u, Vec& d) {
                 d = {2 * u[0], 2 * u[1]};
               },
               [r2](const Vec& u, Vec& g) {
                 double t = (u[0] + u[1]) / r2;
                 g = {27 - t * t * t};
               },
               [r2](const Vec& u, std::vector<Vec>& d) {
                 double t = (u[0] + u[1]) / r2;
                 double c = -3 * t * t / r2;
                 d = {{c, c}};
               },
               9.0,
               {3 / r2, 3 / r2}});
  return p;
}

// The problem of that name (the program stops on a name not in the table).
inline NlpProblem nlpProblem(const std::string& name) {
  for (NlpProblem& p : nlpProblems())
    if (p.name == name) return p;
  std::abort();
}

}  // namespace kestra::optimiser_tests
