// Search problems of known design point for the tests of the SQP and NLPQL
// method drivers: limit states given in closed form, served through the
// optimiser callback protocol the way the kinds' callbacks serve them
// (objective |u|^2 inside the unit sphere and 2|u| - 1 outside; the single
// event's constraint scaled by the first value), installed in the drivers'
// callback table for the life of a holder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/search/kind_callbacks.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "work_areas/system_words.hpp"
#include "work_areas/work_areas.hpp"
#include "results/results.hpp"
#include "testsupport/model/model_support.hpp"

#include <string>

namespace kestra::methodtest {

using Vec = std::vector<double>;

// One constraint function with its gradient.
struct Constraint {
  std::function<double(std::span<const double>)> value;
  std::function<void(std::span<const double>, std::span<double>)> gradient;
};

// Linear constraint a0 + a·u.
inline Constraint linear(double a0, Vec a) {
  return {[a0, a](std::span<const double> u) {
            double s = a0;
            for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * u[i];
            return s;
          },
          [a](std::span<const double>, std::span<double> d) { std::copy(a.begin(), a.end(), d.begin()); }};
}

// The objective of every search and its gradient.
inline void objective(std::span<const double> u, int n, double& f, std::span<double> df) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += u[static_cast<std::size_t>(i)] * u[static_cast<std::size_t>(i)];
  const double r = std::sqrt(s);
  f = s <= 1.0 ? s : 2.0 * r - 1.0;
  for (int i = 0; i < n; ++i)
    df[static_cast<std::size_t>(i)] = (s <= 1.0 ? 2.0 : 2.0 / r) * u[static_cast<std::size_t>(i)];
}

// R - S with R ~ N(200, 20), S ~ N(100, 30) in standard normal coordinates.
inline Constraint resistanceMinusLoad() { return linear(100.0, {20.0, -30.0}); }

// What a problem's callback saw and how it answers.
struct Problem {
  std::vector<Constraint> constraints;
  bool scaleFirst = true;  // the single event's scaling by the first value
  double scale = 1.0;
  int calls = 0;
  int valueCalls = 0;
  int gradientCalls = 0;
  Vec firstPoint;
  // A status to answer at call number failAt (0: never).
  int failAt = 0;
  int failStatus = 0;
  // Runs inside every call (a nested search).
  std::function<void()> inside;

  SqpCallback callback() {
    return [this](int mode, int& ncall, int m, int, int mmax, int n, double& f, std::span<double> g,
                  std::span<double> df, std::span<double> dg, std::span<const double> u,
                  std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status) {
      ++calls;
      if (calls == 1) firstPoint.assign(u.begin(), u.begin() + n);
      if (inside) inside();
      if (failAt != 0 && calls == failAt) {
        status = failStatus;
        return;
      }
      const bool wantValue = mode == 0 || mode == 2;
      const bool wantGradient = mode == 1 || mode == 2;
      if (wantValue) ++valueCalls;
      if (wantGradient) ++gradientCalls;
      Vec grad(static_cast<std::size_t>(n));
      double fv = 0.0;
      objective(u, n, fv, grad);
      if (wantValue) f = fv;
      if (wantGradient) std::copy(grad.begin(), grad.end(), df.begin());
      if (ncall == 1 && scaleFirst) {
        const double t = std::abs(constraints[0].value(u));
        scale = t == 0.0 ? 1.0 : std::max(t, std::sqrt(t));
        ncall = 2;
      }
      const double s = scaleFirst ? scale : 1.0;
      for (int l = 0; l < m; ++l) {
        const auto k = static_cast<std::size_t>(l);
        if (wantValue && valueFlags[k]) g[k] = constraints[k].value(u) / s;
        if (wantGradient && gradientFlags[k]) {
          constraints[k].gradient(u, grad);
          for (int j = 0; j < n; ++j)
            dg[k + static_cast<std::size_t>(j * mmax)] = grad[static_cast<std::size_t>(j)] / s;
        }
      }
      status = 0;
    };
  }
};

// Installs callbacks in the drivers' table and gives back the old table.
class InstalledCallbacks {
 public:
  InstalledCallbacks() : saved_(searchKindCallbacks()) {}
  ~InstalledCallbacks() { searchKindCallbacks() = saved_; }
  InstalledCallbacks(const InstalledCallbacks&) = delete;
  InstalledCallbacks& operator=(const InstalledCallbacks&) = delete;

 private:
  SearchKindCallbacks saved_;
};

// A model whose results history receives the debug lines, a fresh work area,
// the method options of every kind set for tight searches, the linearisation
// switch off and the system components taken from the model.
class MethodDriverTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    clearHistory();
    STWKCP();
    WkResetUse();
    savedOptions_ = Yoptns();
    savedWords_ = Syswords();
    savedPointers_ = Anptrb();
    STIOPT("STORES", 1);
    STIOPT("DBGSCR", 0);
    for (const char* name : {"GBDBGP", "GDDBGP", "SYDBGP", "DEBUGP"}) STIOPT(name, 0);
    for (const char* name : {"GBOPMT", "SYOPMT", "OPTMTD"}) STIOPT(name, 1);
    for (const char* prefix : {"GBSQ", "GDSQ", "SYSQ"}) {
      const std::string p(prefix);
      STDOPT(p + "EP", 1e-10);
      STIOPT(p + "MI", 100);
      STIOPT(p + "MF", 10);
    }
    STDOPT("SQPEPS", 1e-10);
    STIOPT("SQPMIT", 100);
    STIOPT("SQPMFU", 10);
    // The NLPQL sets: EPS, MAXIT, MAXFUN, METHOD, test of violations, CVTOL,
    // best point, step option, maximum step.
    const char* const nlpql[4][9] = {
        {"GBNLEP", "GBNLMI", "GBNLMF", "GBNLMT", "GBNLCV", "GBNLCL", "GBNLBP", "GBNLSO", "GBNLMS"},
        {"GDNLEP", "GDNLMI", "GDNLMF", "GDNLMT", "GDNLCV", "GDNLCL", "GDNLBP", "GDNLSO", "GDNLMS"},
        {"SYNLEP", "SYNLMI", "SYNLMF", "SYNLMT", "SYNLCV", "SYNLCL", "SYNLBP", "SYNLSO", "SYNLMS"},
        {"NLPEPS", "NLPMIT", "NLPMFU", "NLPMET", "NLPCVI", "NLPCVL", "NLPBPT", "NLPMSO", "NLPMSP"}};
    for (const auto& names : nlpql) {
      STDOPT(names[0], 1e-10);
      STIOPT(names[1], 100);
      STIOPT(names[2], 10);
      STIOPT(names[3], 1);
      STIOPT(names[4], 1);
      STDOPT(names[5], 1e-4);
      STIOPT(names[6], 2);
      STIOPT(names[7], 1);
      STDOPT(names[8], 5.0);
    }
    Syswords().optmsg = false;
    Yoptns().componentSource = 1;
    clearMessages();
  }
  void TearDown() override {
    Yoptns() = savedOptions_;
    Syswords() = savedWords_;
    Anptrb() = savedPointers_;
    modeltest::ModelTest::TearDown();
  }

  static void clearHistory() {
    std::string none(79, ' ');
    PIHIST("CLEAR", none);
  }
  // The results history, without trailing blanks.
  static std::vector<std::string> history() { return modeltest::historyLines(); }
  static int historyCount(const std::string& line) {
    int count = 0;
    for (const std::string& l : history()) count += l == line ? 1 : 0;
    return count;
  }
  static bool historyHas(const std::string& line) { return historyCount(line) > 0; }

  // One single-constraint search through DRIVER (GBSQOP's argument list) in
  // the box [-BOUND, BOUND]; the work areas must come back to their marks.
  struct Result {
    Vec ustar;
    double distance = -1.0;
    double value = 0.0;
    Vec gradient;
    double multiplier = 0.0;
    int status = -1;
  };
  using Driver = void (*)(int, std::span<const double>, std::span<const double>, std::span<const double>,
                          std::span<double>, double&, double&, std::span<double>, double&, int&);
  static Result run(Driver driver, const Vec& start, double bound = 50.0) {
    const int n = static_cast<int>(start.size());
    Result r;
    r.ustar.assign(start.size(), 0.0);
    r.gradient.assign(start.size(), 0.0);
    Vec lo(start.size(), -bound), up(start.size(), bound);
    int realMark = 0, intMark = 0;
    GTFRRV(realMark);
    GTFRIV(intMark);
    driver(n, start, lo, up, r.ustar, r.distance, r.value, r.gradient, r.multiplier, r.status);
    int realAfter = 0, intAfter = 0;
    GTFRRV(realAfter);
    GTFRIV(intAfter);
    EXPECT_EQ(realAfter, realMark);
    EXPECT_EQ(intAfter, intMark);
    return r;
  }

  // R - L searched from the origin through DRIVER: the design point and
  // distance of the closed form, the origin replaced by 0.01/sqrt(2) in every
  // coordinate, the gradient of the scaled constraint, and the multiplier
  // that balances the objective's gradient 2u*/beta there (to MULTIPLIERTOL).
  static void expectResistanceMinusLoadFromTheOrigin(Driver driver, double multiplierTol) {
    Problem p;
    p.constraints = {resistanceMinusLoad()};
    searchKindCallbacks().singleEvent = p.callback();
    Result r = run(driver, {0.0, 0.0});
    ASSERT_EQ(r.status, 0);
    EXPECT_NEAR(r.ustar[0], -20.0 / 13.0, 1e-7);
    EXPECT_NEAR(r.ustar[1], 30.0 / 13.0, 1e-7);
    EXPECT_NEAR(r.distance, 2.7735009811261456, 1e-9);
    EXPECT_NEAR(r.value, 0.0, 1e-9);
    ASSERT_EQ(p.firstPoint.size(), 2u);
    EXPECT_DOUBLE_EQ(p.firstPoint[0], 0.01 / std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(p.firstPoint[1], 0.01 / std::sqrt(2.0));
    EXPECT_NEAR(r.gradient[0] * p.scale, 20.0, 1e-9);
    EXPECT_NEAR(r.gradient[1] * p.scale, -30.0, 1e-9);
    for (std::size_t j = 0; j < 2; ++j)
      EXPECT_NEAR(r.multiplier * r.gradient[j], 2.0 * r.ustar[j] / r.distance, multiplierTol);
  }

  // A system search through DRIVER (YSQPOP's argument list) on CONSTRAINTS.
  struct SystemResult {
    Vec ustar, values, gradients, multipliers;
    std::vector<int> actflags;
    double distance = -1.0;
    int status = -1;
  };
  using SystemDriver = void (*)(int, int, int, std::span<const double>, std::span<const double>,
                                std::span<const double>, std::span<double>, double&, std::span<double>,
                                std::span<double>, std::span<int>, std::span<double>, int&);
  static SystemResult runSystem(SystemDriver driver, const std::vector<Constraint>& constraints, int me,
                                const Vec& start) {
    const int n = static_cast<int>(start.size());
    const int ncomp = static_cast<int>(constraints.size());
    Problem p;
    p.constraints = constraints;
    p.scaleFirst = false;
    searchKindCallbacks().systemComponent = p.callback();
    SystemResult r;
    r.ustar.assign(start.size(), 0.0);
    r.values.assign(static_cast<std::size_t>(ncomp), 0.0);
    r.gradients.assign(static_cast<std::size_t>(ncomp * n), 0.0);
    r.multipliers.assign(static_cast<std::size_t>(ncomp), 0.0);
    r.actflags.assign(static_cast<std::size_t>(ncomp), -1);
    Vec lo(start.size(), -50.0), up(start.size(), 50.0);
    int realMark = 0;
    GTFRRV(realMark);
    driver(n, ncomp, me, start, lo, up, r.ustar, r.distance, r.values, r.gradients, r.actflags, r.multipliers,
           r.status);
    int realAfter = 0;
    GTFRRV(realAfter);
    EXPECT_EQ(realAfter, realMark);
    return r;
  }

  // Descriptors laid out by hand, each {kind, dimension, V index of its first
  // coordinate}, and cut set 1, the current one, whose calculation sequence
  // holds the variables SEQUENCE (numbers from 1).
  struct Variable {
    int kind, dim, vix;
  };
  static void layOutCutSet(const std::vector<Variable>& variables, const std::vector<int>& sequence) {
    ANPTRB& pb = Anptrb();
    int p = 0;
    ASSERT_TRUE(IVEC(VARDSC::WORDS * static_cast<int>(variables.size()), p, "TEST MP1"));
    pb.PVARDE = p;
    for (std::size_t v = 0; v < variables.size(); ++v) {
      const int n = static_cast<int>(v) + 1;
      VDW(n, VARDSC::KIND) = variables[v].kind;
      VDW(n, VARDSC::DIM) = variables[v].dim;
      VDW(n, VARDSC::VIX) = variables[v].vix;
    }
    int seq = 0, length = 0, first = 0;
    ASSERT_TRUE(IVEC(std::max<int>(1, static_cast<int>(sequence.size())), seq, "TEST MP2"));
    for (std::size_t k = 0; k < sequence.size(); ++k) IW(seq + static_cast<int>(k)) = sequence[k];
    ASSERT_TRUE(IVEC(1, length, "TEST MP3"));
    ASSERT_TRUE(IVEC(1, first, "TEST MP4"));
    IW(length) = static_cast<int>(sequence.size());
    IW(first) = 1;
    pb.CUT.PFVASQ = seq;
    pb.CUT.PSVASQ = first;
    pb.CUT.PLVASQ = length;
    pb.CUTNO = 1;
  }

  InstalledCallbacks installed_;

 private:
  YOPTNS savedOptions_;
  SYSWORDS savedWords_;
  ANPTRB savedPointers_;
};

// The limit states of method_reference.py, by name.
inline Constraint referenceConstraint(const std::string& name) {
  if (name == "cubic") {
    return {[](std::span<const double> u) {
              return 3.0 - u[0] - 0.3 * u[1] * u[1] + 0.2 * u[1] - 0.5 * u[2] + 0.02 * u[2] * u[2] * u[2];
            },
            [](std::span<const double> u, std::span<double> d) {
              d[0] = -1.0;
              d[1] = -0.6 * u[1] + 0.2;
              d[2] = -0.5 + 0.06 * u[2] * u[2];
            }};
  }
  return {[](std::span<const double> u) { return 4.0 - std::exp(0.3 * u[0]) - u[1]; },
          [](std::span<const double> u, std::span<double> d) {
            d[0] = -0.3 * std::exp(0.3 * u[0]);
            d[1] = -1.0;
          }};
}

struct MethodReferenceCase {
  const char* name;
  int n;
  Vec start;
  Vec point;
  double beta;
  int evaluations;
};
#include "analysis/form/tests/methods/method_reference.inc"

}  // namespace kestra::methodtest
