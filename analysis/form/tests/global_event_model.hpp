// A single event analysed as the global event of the design-point search
// (context 1), for the tests of the search-space points, the constraints and
// the callbacks: R ~ N(200, 20) and S ~ N(100, 30) built through the model
// store, G = R - S a formula function, the event G < 0 set up end to end by
// the engine, and the global-event context laid over the system context the
// set-up made (same variables, sequence, V and Z vectors), with a global-event
// entry of its own so that a test can choose the threshold and the relation.
// At u the limit state is 100 + 20 u_R - 30 u_S - t, its gradient (20, -30) in
// the coordinates of R and S, by construction.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/search/search_words.hpp"
#include "work_areas/pointer_block.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "model/events.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"
#include "testsupport/analysis/derivative_model_support.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra::globalmodel {

// The results history (where debug lines go), without trailing blanks.
inline std::vector<std::string> historyLines() { return modeltest::historyLines(); }

class GlobalEventModelTest : public derivtest::DerivativeModelTest {
 protected:
  // FORMULA: the limit-state function of R and S (a, b).
  void buildRS(const std::string& formula = "a-b") {
    makeDistribution("R", "Normal", "Mean-StD", {200.0, 20.0});
    makeDistribution("S", "Normal", "Mean-StD", {100.0, 30.0});
    makeFormula("Lsf", {"a", "b"}, formula);
    makeFunctionVariable("G", "Lsf", {"R", "S"});
    runOn("G");
    asGlobalEvent(0.0, 1);
    STIOPT("STORES", 1);
    STIOPT("DBGSCR", 0);
    std::string none(79, ' ');
    PIHIST("CLEAR", none);
  }

  // The system context's tables copied to the global-event context, and a
  // global-event entry on G with THRESHOLD and RELATION (3 reverses the sign).
  static void asGlobalEvent(double threshold, int relation) {
    ANPTRB& pb = Anptrb();
    pb.NCTXGB = 1;
    for (int w = 0; w < 2; ++w) {
      IW(pb.POVARD + w) = IW(pb.POVARD + 2 + w);
      IW(pb.PVSPAC + w) = IW(pb.PVSPAC + 2 + w);
      IW(pb.PZSPAC + w) = IW(pb.PZSPAC + 2 + w);
    }
    IW(pb.PCSEQU) = IW(pb.PCSEQU + 1);
    int p = 0;
    ASSERT_TRUE(IVEC(14, p, "TEST GLOBAL 1"));
    for (int w = 0; w < 14; ++w) IW(p + w) = IW(pb.PSEVEN + w);
    int t = 0;
    ASSERT_TRUE(RVEC(1, t, "TEST GLOBAL 2"));
    RW(t) = threshold;
    IW(p + 3) = relation;
    IW(p + 4) = t;
    pb.PGLOBE = p;
    int v = 0;
    ASSERT_TRUE(RVEC(GTCXNV(1, 0), v, "TEST GLOBAL 3"));
    Gbcomn() = GBCOMN{};
    Gbcomn().workVector = v;
  }
  static void setThreshold(double t) { RW(IW(Anptrb().PGLOBE + 4)) = t; }

  // The search point with the coordinates of R and S at r and s.
  static std::vector<double> point(double r, double s) {
    std::vector<double> u(static_cast<std::size_t>(GTCXNV(1, 0)), 0.0);
    u[static_cast<std::size_t>(GTVVIX(var("R"), 1) - 1)] = r;
    u[static_cast<std::size_t>(GTVVIX(var("S"), 1) - 1)] = s;
    return u;
  }
  static int nu() { return GTCXNV(1, 0); }
  static std::vector<int> globalSequence() {
    const std::span<int> s = IWS(GTCXSQ(1, 0), GTCXNR(1, 0));
    return {s.begin(), s.end()};
  }
  // Z of the named variable in context 1.
  static double globalZ(const std::string& name) { return RW(GTCXZO(1, 0) + GTVZIX(var(name), 1) - 1); }
  static int rIndex() { return GTVVIX(var("R"), 1) - 1; }
  static int sIndex() { return GTVVIX(var("S"), 1) - 1; }

  static std::vector<std::string> history() { return historyLines(); }
};

}  // namespace kestra::globalmodel
