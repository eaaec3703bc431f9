// Fitting and evaluation of response surfaces, and evaluation by kind.
#include "functions/formulas/response_surface.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/function_evaluation.hpp"
#include "functions/function_query.hpp"

namespace kestra {
namespace {

std::function<bool(int, RESPONSESURFACE&)> g_surfaces;
CURRENTSURFACE g_current;

// A surface as RSFEVAL reads it: the terms, the coefficients and the
// approximation points, wherever they are kept.
struct SurfaceView {
  std::span<const int> terms;
  std::span<const double> coefs;
  std::span<const double> x0;
  int nterm() const { return static_cast<int>(terms.size()) / 3; }
};

void evaluate(const SurfaceView& s, std::string_view option, std::span<const double> x,
              std::span<const int> list1, std::span<const int> list2, std::span<const int> list3,
              double& value, std::span<double> d1, std::span<double> d2, int& status);

}  // namespace

CURRENTSURFACE& currentSurface() { return g_current; }

void PDSTRF(int RECORD, int& STATUS) {
  STWKCP();
  int markI = 0;
  int markR = 0;
  GTFRIV(markI);
  GTFRRV(markR);
  markI = std::max(markI, 1);
  markR = std::max(markR, 1);
  STFRIV(markI, "PDSTRF 1");
  STFRRV(markR, "PDSTRF 2");
  STATUS = 0;
  g_current.nterm = 0;
  // The surface is read whole before anything is allocated, so that a record
  // that does not read back (or holds no term) allocates nothing.
  RESPONSESURFACE s;
  if (!g_surfaces || !g_surfaces(RECORD, s) || s.nterm() < 1 ||
      s.coefs.size() != static_cast<std::size_t>(s.nterm())) {
    MSGPUT("Cannot load response surface function record");
    MSGADDINT(1, RECORD);
    MSGUSE(1);
    STATUS = 1;
    return;
  }
  const int nterm = s.nterm();
  const int narg = static_cast<int>(s.x0.size());
  int pi = 0;
  int pr = 0;
  if (!IVEC(3 * nterm, pi, "PDSTRF 3") || !RVEC(nterm + narg, pr, "PDSTRF 4")) {
    STFRIV(markI, "PDSTRF END1");
    STFRRV(markR, "PDSTRF END2");
    STATUS = 1;
    return;
  }
  std::copy(s.terms.begin(), s.terms.end(), IWS(pi, 3 * nterm).begin());
  const std::span<double> reals = RWS(pr, nterm + narg);
  std::copy(s.coefs.begin(), s.coefs.end(), reals.begin());
  std::copy(s.x0.begin(), s.x0.end(), reals.begin() + nterm);
  g_current = CURRENTSURFACE{nterm, pi, pr, narg};
}

void STFRRF() {
  STFRIV(std::max(g_current.terms, 1), "STFRRF 1");
  STFRRV(std::max(g_current.coefs, 1), "STFRRF 2");
  g_current.nterm = 0;
}

void RSFEVAL(std::string_view option, std::span<const double> x, std::span<const int> list1,
             std::span<const int> list2, std::span<const int> list3, double& value, std::span<double> d1,
             std::span<double> d2, int& status) {
  const CURRENTSURFACE& c = g_current;
  SurfaceView v;
  // Positions set by an analysis are checked before they are read.
  if (c.nterm >= 1 && c.narg >= 0 && IwInside(c.terms, 3 * c.nterm) && RwInside(c.coefs, c.nterm + c.narg)) {
    v.terms = IWS(c.terms, 3 * c.nterm);
    const std::span<double> reals = RWS(c.coefs, c.nterm + c.narg);
    v.coefs = reals.first(static_cast<std::size_t>(c.nterm));
    v.x0 = reals.subspan(static_cast<std::size_t>(c.nterm));
  }
  evaluate(v, option, x, list1, list2, list3, value, d1, d2, status);
}

void setSurfaceStore(std::function<bool(int record, RESPONSESURFACE& surface)> store) {
  g_surfaces = std::move(store);
}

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
    if (done[k]) return true;
    at(i) += step(i);
    if (!f(plus[k])) return false;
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
        at(i) -= h;
        at(j) -= k;
        double fmm = 0;
        if (!f(fmm)) return;
        crosses.push_back({i, j});
        crossCoefs.push_back(((fpp - plus[kj] + f0 - plus[ki]) / h + (fmm - minus[kj] + f0 - minus[ki]) / h) /
                             k * 0.5);
      }
    }
  }
  for (std::size_t n = 0; n < squares.size(); ++n) term(squares[n], squares[n], squareCoefs[n]);
  for (std::size_t n = 0; n < crosses.size(); ++n) term(crosses[n][0], crosses[n][1], crossCoefs[n]);
  status = 0;
}

void RSFEVAL(const RESPONSESURFACE& s, std::string_view option, std::span<const double> x,
             std::span<const int> list1, std::span<const int> list2, std::span<const int> list3,
             double& value, std::span<double> d1, std::span<double> d2, int& status) {
  const std::size_t n = std::min(s.terms.size() / 3, s.coefs.size());
  evaluate(SurfaceView{std::span<const int>(s.terms).first(3 * n), s.coefs, s.x0}, option, x, list1, list2,
           list3, value, d1, d2, status);
}

namespace {

void evaluate(const SurfaceView& s, std::string_view option, std::span<const double> x,
              std::span<const int> list1, std::span<const int> list2, std::span<const int> list3,
              double& value, std::span<double> d1, std::span<double> d2, int& status) {
  status = 0;
  const int n = s.nterm();
  // The displacement from the approximation point of argument a (1-based).
  auto u = [&](int a) {
    const auto k = static_cast<std::size_t>(a - 1);
    const double x0 = k < s.x0.size() ? s.x0[k] : 0.0;
    return k < x.size() ? x[k] - x0 : 0.0;
  };
  auto coef = [&](int t) {
    const int c = s.terms[static_cast<std::size_t>(3 * t + 2)];
    return c >= 1 && c <= static_cast<int>(s.coefs.size()) ? s.coefs[static_cast<std::size_t>(c - 1)] : 0.0;
  };
  if (option == "FUNCVAL") {
    value = 0;
    for (int t = 0; t < n; ++t) {
      const int a = s.terms[static_cast<std::size_t>(3 * t)];
      const int b = s.terms[static_cast<std::size_t>(3 * t + 1)];
      const double C = coef(t);
      value += a == 0 ? C : (b == 0 ? C * u(a) : C * u(a) * u(b));
    }
  } else if (option == "DFUNC") {
    const std::size_t n1 = std::min(list1.size(), d1.size());
    std::fill(d1.begin(), d1.begin() + static_cast<std::ptrdiff_t>(n1), 0.0);
    for (int t = 0; t < n; ++t) {
      const int a = s.terms[static_cast<std::size_t>(3 * t)];
      const int b = s.terms[static_cast<std::size_t>(3 * t + 1)];
      const double C = coef(t);
      if (a == 0) continue;
      for (std::size_t j = 0; j < n1; ++j) {
        if (b == 0) {
          if (list1[j] == a) d1[j] += C;
          continue;
        }
        if (list1[j] == a) d1[j] += C * u(b);
        if (list1[j] == b) d1[j] += C * u(a);
      }
    }
  } else if (option == "D2FUNC") {
    const std::size_t n2 = list2.size();
    const std::size_t cells = std::min(n2 * list3.size(), d2.size());
    std::fill(d2.begin(), d2.begin() + static_cast<std::ptrdiff_t>(cells), 0.0);
    for (int t = 0; t < n; ++t) {
      const int a = s.terms[static_cast<std::size_t>(3 * t)];
      const int b = s.terms[static_cast<std::size_t>(3 * t + 1)];
      if (a == 0 || b == 0) continue;
      const double C = coef(t);
      for (std::size_t j = 0; j < list3.size(); ++j) {
        for (std::size_t r = 0; r < n2; ++r) {
          const int er = list2[r];
          const int ej = list3[j];
          const bool match = (er == a && ej == b) || (er == b && ej == a);
          if (!match || r + n2 * j >= cells) continue;
          d2[r + n2 * j] += er == ej ? 2 * C : C;
        }
      }
    }
  }
}

}  // namespace

void FUNEVAL(int sublib, int funcno, std::span<const int> coords, std::span<const double> args,
             std::string_view callText, std::span<double> values, std::span<int> flags) {
  if (values.empty() || flags.empty()) return;
  if (sublib == SUBL_FORMULA || sublib == SUBL_INTEGRAL) {
    int status = 0;
    SYMINTEVAL(sublib, funcno, args, false, 0, 0, values[0], status);
    flags[0] = status;
    return;
  }
  if (sublib == SUBL_RESPONSE) {
    // The surface is loaded for this one evaluation; one that cannot be
    // loaded is a failure, never an evaluation of a table that is not there.
    // The current surface of a caller is given back afterwards.
    const CURRENTSURFACE outer = g_current;
    int status = 0;
    PDSTRF(funcno, status);
    flags[0] = 1;
    if (status == 0) {
      RSFEVAL("FUNCVAL", args, {}, {}, {}, values[0], {}, {}, status);
      flags[0] = status;
      STFRRF();
    }
    g_current = outer;
    return;
  }
  FUNLIBVAL(sublib, funcno, coords, args, callText, values, flags);
}

}  // namespace kestra
