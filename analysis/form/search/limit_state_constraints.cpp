#include "analysis/form/search/limit_state_constraints.hpp"

#include <algorithm>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/form/search/search_space_points.hpp"
#include "analysis/form/search/search_start.hpp"
#include "analysis/form/search/search_words.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "work_areas/variable_descriptor.hpp"

namespace kestra {

namespace {
namespace lsconstraints {

// A failed step of the chain: exhausted work space and the user's interrupt
// stay what they are, anything else is a failed evaluation.
int chainStatus(int status) {
  return status == RUN_NO_SPACE || status == RUN_INTERRUPTED ? status : (status > 0 ? 1 : 0);
}

// Context 1's calculation sequence.
std::span<const int> globalSequence() {
  const int count = GTCXNR(1, 0);
  return count > 0 ? IWS(GTCXSQ(1, 0), count) : std::span<const int>();
}
std::span<const int> generatedSequence(int gd) {
  const int count = GTCXNR(4, gd);
  return count > 0 ? IWS(GTCXSQ(4, gd), count) : std::span<const int>();
}

// The gradient of G at U by differences of the kind's increment: the
// analytic routine VALUE_AT gives the value at a point (its status by
// chainStatus). Forward differences (option 2) take g(u) from G. The first
// failed evaluation ends the loop.
template <typename ValueAt>
int differenceGradient(int kind, int option, std::span<const double> u, int n, double g,
                       std::span<double> grad, const char* label, const char* endLabel, ValueAt valueAt) {
  ScopedRealMark marks(endLabel);
  int p = 0;
  if (!RVEC(std::max(n, 1), p, label)) return 2;
  const std::span<double> c = RWS(p, std::max(n, 1));
  std::copy_n(u.begin(), n, c.begin());
  const double h = GTCXIN(kind, "UINC1");
  int status = 0;
  for (int i = 0; i < n && status == 0; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    c[k] = u[k] + h;
    double plus = 0.0;
    status = valueAt(c.subspan(0, static_cast<std::size_t>(n)), plus);
    if (status != 0) break;
    if (option == 2) {
      grad[k] = (plus - g) / h;
    } else {
      c[k] = u[k] - h;
      double minus = 0.0;
      status = valueAt(c.subspan(0, static_cast<std::size_t>(n)), minus);
      if (status != 0) break;
      grad[k] = (plus - minus) / (2.0 * h);
    }
    c[k] = u[k];
  }
  return status;
}

}  // namespace lsconstraints
}  // namespace

int GTGRADOP(int kind) {
  switch (kind) {
    case ANCTX::GLOBAL:
      return GTIOPT("GBGRAD");
    case ANCTX::GENERATED:
      return GTIOPT("GDGRAD");
    case ANCTX::SYSTEM:
      return GTIOPT(CXACTV(1, 0) ? "SYGRAD" : "IGRAD");
    default:
      return 0;
  }
}

void GBOPSL(bool value, bool gradient, int n, std::span<const double> u, double& g, std::span<double> grad,
            int& status) {
  const int option = GTGRADOP(1);
  if (option == 1) {
    GBCNST(value, gradient, n, u, g, grad, status);
  } else {
    GBCNSTW(option, value, gradient, u, n, g, grad, status);
  }
}

void GBCNST(bool value, bool gradient, int n, std::span<const double> u, double& g, std::span<double> grad,
            int& status) {
  DPSTINI("GLOINI", 0, 0, 0);
  std::copy_n(u.begin(), n, RWS(GTCXVO(1, 0) + 1, n).begin());
  const std::span<const int> seq = lsconstraints::globalSequence();
  int st = 0;
  GBUTOZ(n, u, static_cast<int>(seq.size()), seq, st);
  status = lsconstraints::chainStatus(st);
  if (status != 0) return;
  if (gradient) {
    double value0 = g;
    GBGRDU(static_cast<int>(seq.size()), seq, n, u, value0, grad, st);
    status = lsconstraints::chainStatus(st);
    if (status != 0) return;
    if (value) g = value0;
  } else if (value) {
    GBCNVL(g);
  }
  status = 0;
}

void GBCNSTW(int option, bool value, bool gradient, std::span<const double> u, int n, double& g,
             std::span<double> grad, int& status) {
  status = 0;
  auto valueAt = [](std::span<const double> x, double& gx) {
    int st = 0;
    std::span<double> none;
    GBCNST(true, false, static_cast<int>(x.size()), x, gx, none, st);
    return st;
  };
  if (value) {
    status = valueAt(u.subspan(0, static_cast<std::size_t>(n)), g);
    if (status != 0) return;
  }
  if (gradient)
    status = lsconstraints::differenceGradient(1, option, u, n, g, grad, "GBCNSTW 1", "GBCNSTW END", valueAt);
}

void GBCONF(int n, std::span<const double> x, std::span<const double> d, double t, double& g, int& status) {
  ScopedRealMark marks("GBCONF END");
  int p = 0;
  if (!RVEC(std::max(n, 1), p, "GBCONF 1")) {
    status = 2;
    return;
  }
  const std::span<double> y = RWS(p, std::max(n, 1)).subspan(0, static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < y.size(); ++k) y[k] = x[k] + t * d[k];
  const std::span<const int> seq = lsconstraints::globalSequence();
  int st = 0;
  GBUTOZ(n, y, static_cast<int>(seq.size()), seq, st);
  status = lsconstraints::chainStatus(st);
  if (status == 0) GBCNVL(g);
}

void GDOPSL(int gd, bool value, bool gradient, int n, std::span<const double> u, double& g,
            std::span<double> grad, int& status) {
  const int option = GTGRADOP(4);
  if (option == 1) {
    GCNSTR(gd, value, gradient, n, u, g, grad, status);
  } else {
    GCNSTRW(gd, option, value, gradient, u, n, g, grad, status);
  }
}

void GCNSTR(int gd, bool value, bool gradient, int n, std::span<const double> u, double& g,
            std::span<double> grad, int& status) {
  status = 0;
  if (!value && !gradient) return;
  ScopedAreaMarks marks("GCNSTR END");
  DPSTINI("GENINI", gd, 0, 0);
  std::copy_n(u.begin(), n, RWS(GTCXVO(4, gd) + 1, n).begin());
  const std::span<const int> seq = lsconstraints::generatedSequence(gd);
  int st = 0;
  GDUTOZ(gd, n, u, static_cast<int>(seq.size()), seq, st);
  if (st == 0) {
    if (gradient) {
      double value0 = g;
      GDGRDU(gd, static_cast<int>(seq.size()), seq, n, u, value0, grad, st);
      if (st == 0 && value) g = value0;
    } else {
      GDCNVL(gd, g);
    }
  }
  status = lsconstraints::chainStatus(st);
}

void GCNSTRW(int gd, int option, bool value, bool gradient, std::span<const double> u, int n, double& g,
             std::span<double> grad, int& status) {
  status = 0;
  auto valueAt = [gd](std::span<const double> x, double& gx) {
    int st = 0;
    std::span<double> none;
    GCNSTR(gd, true, false, static_cast<int>(x.size()), x, gx, none, st);
    return st;
  };
  if (value) {
    status = valueAt(u.subspan(0, static_cast<std::size_t>(n)), g);
    if (status != 0) return;
  }
  if (gradient)
    status = lsconstraints::differenceGradient(4, option, u, n, g, grad, "GCNSTRW 1", "GCNSTRW END", valueAt);
}

void GDCNVL(int gd, double& g) {
  int var = 0;
  int coord = 0;
  GTGDLP(gd, var, coord);
  g = RW(GTCXZO(4, gd) + GTVZIX(var, coord) - 1) * GDSIGN(gd);
}

}  // namespace kestra
