// Evaluation of response surfaces and the current surface of an analysis.
#include "functions/formulas/response_surface.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "work_areas/work_areas.hpp"
#include "base/messages/messages.hpp"
#include "functions/function_query.hpp"

namespace kestra {
namespace {

// Evaluates second-degree response surfaces and keeps one of them as the current surface. A
// surface is loaded by record number through an installed store and copied into the integer and
// real work areas, where only its positions and counts are remembered. Both forms of RSFEVAL, for
// a surface passed in and for the current one, build the same kind of view and hand it to one
// evaluator, so they give the same results. A surface must be loaded, or its positions set by an
// analysis, before the current one is evaluated, and its release goes by the positions of the last
// load.
std::function<bool(int, RESPONSESURFACE&)> g_surfaces;
// Holds positions in the work areas and no data of its own, so it is valid only as long as those
// areas keep what was loaded.
CURRENTSURFACE g_current;

// A surface as RSFEVAL reads it: the terms, the coefficients and the
// approximation points, wherever they are kept.
struct SurfaceView {
  std::span<const int> terms;
  std::span<const double> coefs;
  std::span<const double> x0;
  // The division drops an incomplete triple at the end.
  int nterm() const { return static_cast<int>(terms.size()) / 3; }
};

void evaluate(const SurfaceView& s, std::string_view option, std::span<const double> x,
              std::span<const int> list1, std::span<const int> list2, std::span<const int> list3,
              double& value, std::span<double> d1, std::span<double> d2, int& status);

}  // namespace

// Returned by reference so that an analysis can set the positions itself.
CURRENTSURFACE& currentSurface() { return g_current; }

void PDSTRF(int RECORD, int& STATUS) {
  STWKCP();
  int markI = 0;
  int markR = 0;
  GTFRIV(markI);
  GTFRRV(markR);
  // Positions count from 1, so a lower mark is raised to the first one.
  markI = std::max(markI, 1);
  markR = std::max(markR, 1);
  STFRIV(markI, "PDSTRF 1");
  STFRRV(markR, "PDSTRF 2");
  STATUS = 0;
  // Cleared before the load, so that a failed one leaves no current surface instead of the
  // previous one.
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
  // The integer block may already be allocated when the real one fails, so both areas go back to
  // their marks.
  if (!IVEC(3 * nterm, pi, "PDSTRF 3") || !RVEC(nterm + narg, pr, "PDSTRF 4")) {
    STFRIV(markI, "PDSTRF END1");
    STFRRV(markR, "PDSTRF END2");
    STATUS = 1;
    return;
  }
  std::copy(s.terms.begin(), s.terms.end(), IWS(pi, 3 * nterm).begin());
  // For 4 terms and 2 arguments this block has 6 places: the coefficients in the first 4 and the
  // approximation point in the last 2.
  const std::span<double> reals = RWS(pr, nterm + narg);
  std::copy(s.coefs.begin(), s.coefs.end(), reals.begin());
  std::copy(s.x0.begin(), s.x0.end(), reals.begin() + nterm);
  // Set last, once both blocks are filled, so the term count never announces a surface that is
  // only partly copied.
  g_current = CURRENTSURFACE{nterm, pi, pr, narg};
}

void STFRRF() {
  // Setting the free position back to the start of the terms, and below to that of the
  // coefficients, gives up whatever lies above too. Later allocations must therefore no longer be
  // in use.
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

// Replaces any store set before. Until one is set, PDSTRF reports that the record cannot be
// loaded.
void setSurfaceStore(std::function<bool(int record, RESPONSESURFACE& surface)> store) {
  g_surfaces = std::move(store);
}

void RSFEVAL(const RESPONSESURFACE& s, std::string_view option, std::span<const double> x,
             std::span<const int> list1, std::span<const int> list2, std::span<const int> list3,
             double& value, std::span<double> d1, std::span<double> d2, int& status) {
  // Terms beyond the number of coefficients, or an incomplete last triple, are left out.
  const std::size_t n = std::min(s.terms.size() / 3, s.coefs.size());
  evaluate(SurfaceView{std::span<const int>(s.terms).first(3 * n), s.coefs, s.x0}, option, x, list1, list2,
           list3, value, d1, d2, status);
}

namespace {

// A term is constant when its first argument is 0, linear when only the second is 0, square when
// both are equal and a cross term otherwise. Take terms (0,0,1), (1,0,2), (1,1,3), coefficients 5,
// 2, 3, x0 = 1 and x = 3: the displacement is 2, the value 5 + 4 + 12 = 21, the first derivative 2
// + 12 = 14 and the second 6. An option other than the three leaves the outputs untouched.
void evaluate(const SurfaceView& s, std::string_view option, std::span<const double> x,
              std::span<const int> list1, std::span<const int> list2, std::span<const int> list3,
              double& value, std::span<double> d1, std::span<double> d2, int& status) {
  status = 0;
  const int n = s.nterm();
  // The displacement from the approximation point of argument a (1-based).
  auto u = [&](int a) {
    const auto k = static_cast<std::size_t>(a - 1);
    // An argument without a stored approximation point is measured from 0, and one beyond the end
    // of x counts as not displaced.
    const double x0 = k < s.x0.size() ? s.x0[k] : 0.0;
    return k < x.size() ? x[k] - x0 : 0.0;
  };
  auto coef = [&](int t) {
    const int c = s.terms[static_cast<std::size_t>(3 * t + 2)];
    // Coefficient indices count from 1; a term whose index is out of range contributes nothing.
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
    // No more derivatives are written than d1 has room for, and places beyond the list keep their
    // contents.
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
        // For a square term both tests hold, and the two additions make up the 2 * C * u of its
        // derivative.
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
      // Constant and linear terms have no second derivative.
      if (a == 0 || b == 0) continue;
      const double C = coef(t);
      for (std::size_t j = 0; j < list3.size(); ++j) {
        for (std::size_t r = 0; r < n2; ++r) {
          const int er = list2[r];
          const int ej = list3[j];
          // Either order matches, so the entries for (a, b) and (b, a) are equal.
          const bool match = (er == a && ej == b) || (er == b && ej == a);
          if (!match || r + n2 * j >= cells) continue;
          // Column-major: with two rows, row 1 of column 2 is element 2. A square C * u * u has
          // the second derivative 2 * C, a cross term just C.
          d2[r + n2 * j] += er == ej ? 2 * C : C;
        }
      }
    }
  }
}

}  // namespace

}  // namespace kestra
