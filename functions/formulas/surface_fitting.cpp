// Fitting a response surface to the function it approximates (RSFFIT).
#include "functions/formulas/surface_fitting.hpp"

#include <array>
#include <vector>

#include "base/messages/messages.hpp"
#include "functions/formulas/formula_evaluation.hpp"

namespace kestra {

// Builds a response surface from difference quotients of the approximated function around a given
// point. After the checks it evaluates the function at the point itself, then at displaced points
// argument by argument, and finally at points where two members of a group are displaced together.
// Each quotient becomes a term with its own coefficient, in the order constant, linear, square,
// cross. Status stays 1 until the end, so the surface counts only when it is 0; a failure during
// the evaluations leaves it partly filled.
void RSFFIT(const SURFACEFIT& fit, RESPONSESURFACE& s, int& status) {
  status = 1;
  const int narg = static_cast<int>(fit.argMap.size());
  if (static_cast<int>(fit.methods.size()) != narg || static_cast<int>(fit.point.size()) != fit.afnarg ||
      static_cast<int>(fit.steps.size()) != fit.afnarg) {
    return;
  }
  for (const int a : fit.argMap) {
    if (a < 1 || a > fit.afnarg) return;
  }
  std::vector<double> x(fit.point);
  static const int coord[1] = {1};
  // The approximated function at x; a failure fails the fit.
  auto f = [&](double& v) {
    double out[1] = {0.0};
    int flag[1] = {0};
    FUNEVAL(fit.sublib, fit.funcno, coord, x, "FIRST CALL", out, flag);
    v = out[0];
    // Puts every argument back to the approximation point, also after a failure, so each caller
    // sets only the displacements of its next evaluation.
    x = fit.point;
    return flag[0] == 0;
  };
  auto step = [&](int i) {
    return fit.steps[static_cast<std::size_t>(fit.argMap[static_cast<std::size_t>(i - 1)] - 1)];
  };
  auto at = [&](int i) -> double& {
    return x[static_cast<std::size_t>(fit.argMap[static_cast<std::size_t>(i - 1)] - 1)];
  };
  for (int i = 1; i <= narg; ++i) {
    // The increments are divisors in all the quotients below.
    if (step(i) == 0) {
      MSGPUT("Response surface: the increment of argument");
      MSGADDINT(1, i);
      MSGADDTXT(1, "is 0");
      MSGUSE(2);
      return;
    }
  }
  s.terms.clear();
  s.coefs.clear();
  s.x0.clear();
  for (int i = 1; i <= narg; ++i)
    s.x0.push_back(fit.point[static_cast<std::size_t>(fit.argMap[static_cast<std::size_t>(i - 1)] - 1)]);
  auto term = [&](int a, int b, double c) {
    // The index counts from 1 and is taken before the coefficient is appended, so it names the
    // place the coefficient is about to get.
    s.terms.insert(s.terms.end(), {a, b, static_cast<int>(s.coefs.size()) + 1});
    s.coefs.push_back(c);
  };
  double f0 = 0;
  if (!f(f0)) return;
  term(0, 0, f0);
  // The displaced values of each argument, evaluated once.
  std::vector<int> done(static_cast<std::size_t>(narg), 0);
  std::vector<double> plus(static_cast<std::size_t>(narg)), minus(static_cast<std::size_t>(narg));
  auto twoWay = [&](int i) {
    const auto k = static_cast<std::size_t>(i - 1);
    // An argument may have been evaluated for its own method or for an earlier pair; its two
    // values are then reused.
    if (done[k]) return true;
    at(i) += step(i);
    if (!f(plus[k])) return false;
    // f has already put the argument back, so this moves it one step below the point and does not
    // merely undo the step above.
    at(i) -= step(i);
    if (!f(minus[k])) return false;
    done[k] = 1;
    return true;
  };
  std::vector<int> squares;
  std::vector<double> squareCoefs;
  std::vector<std::vector<double>> linear(static_cast<std::size_t>(narg));
  for (int i = 1; i <= narg; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    const double h = step(i);
    const int m = fit.methods[k];
    if (m == 1) {
      at(i) += h;
      double f1 = 0;
      if (!f(f1)) return;
      term(i, 0, (f1 - f0) / h);
    } else if (m == 2 || m == 3) {
      if (!twoWay(i)) return;
      term(i, 0, (plus[k] - minus[k]) / (h + h));
      if (m == 3) {
        squares.push_back(i);
        // Half the second difference. For x * x at x0 = 3 with h = 1 the values are 16, 9 and 4:
        // the slope is (16 - 4) / 2 = 6 and this is (7 - 5) * 0.5 = 1, the factor of u * u.
        squareCoefs.push_back(((plus[k] - f0) / h + (minus[k] - f0) / h) / h * 0.5);
      }
    }
  }
  // Group members: linear, square and cross terms.
  std::vector<std::array<int, 2>> crosses;
  std::vector<double> crossCoefs;
  for (const std::vector<int>& g : fit.groups) {
    for (std::size_t p = 0; p < g.size(); ++p) {
      const int i = g[p];
      if (i < 1 || i > narg) {
        status = 1;
        return;
      }
      const auto ki = static_cast<std::size_t>(i - 1);
      const double h = step(i);
      if (!twoWay(i)) return;
      // Arguments with methods 1 to 3 got their linear term in the loop above; a second one would
      // count the slope twice.
      if (fit.methods[ki] >= 4) {
        term(i, 0, (plus[ki] - minus[ki]) / (h + h));
        squares.push_back(i);
        squareCoefs.push_back(((plus[ki] - f0) / h + (minus[ki] - f0) / h) / h * 0.5);
      }
      for (std::size_t q = p + 1; q < g.size(); ++q) {
        const int j = g[q];
        if (j < 1 || j > narg) return;
        const auto kj = static_cast<std::size_t>(j - 1);
        const double k = step(j);
        if (!twoWay(j)) return;
        at(i) += h;
        at(j) += k;
        double fpp = 0;
        if (!f(fpp)) return;
        // Again measured from the point itself, since f has reset both arguments.
        at(i) -= h;
        at(j) -= k;
        double fmm = 0;
        if (!f(fmm)) return;
        crosses.push_back({i, j});
        // The mean of the mixed quotients on the upper and the lower side. For x * y at (2, 3)
        // with steps of 1, the upper one is 12 - 8 + 6 - 9 = 1 and the lower one 2 - 4 + 6 - 3 =
        // 1, which gives the coefficient 1.
        crossCoefs.push_back(((fpp - plus[kj] + f0 - plus[ki]) / h + (fmm - minus[kj] + f0 - minus[ki]) / h) /
                             k * 0.5);
      }
    }
  }
  for (std::size_t n = 0; n < squares.size(); ++n) term(squares[n], squares[n], squareCoefs[n]);
  for (std::size_t n = 0; n < crosses.size(); ++n) term(crosses[n][0], crosses[n][1], crossCoefs[n]);
  status = 0;
}

}  // namespace kestra
