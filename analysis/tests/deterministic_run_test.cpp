// The deterministic evaluation on a model set up through the model store,
// with values worked out by hand (and the standard normal fractile of 0.975,
// 1.959963984540054): the analysed event at the origin and at the mean of two
// starting points, the analysed variable at the median and the mean with
// fixed values and fractiles, reported and stored, end to end through the
// dispatcher.
#include "analysis/evaluation/deterministic_evaluation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/methods/deterministic_point_setup.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/run/start_point_entries.hpp"
#include "analysis/tests/deterministic_model.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/working_model_checks.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/deterministic_points.hpp"
#include "results/results.hpp"
#include "model/variables/starting_points.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace determtest {

constexpr double kFractile975 = 1.959963984540054;

using DeterministicRunTest = determmodel::DeterministicModelTest;

TEST_F(DeterministicRunTest, DeterministicEventAtTheOriginThroughTheDispatcher) {
  eventPoint("E1", "Uspace Origin");
  objectName("E1");
  clearMessages();
  int status = -1;
  DRPRDI("DETERM", "E1", e1_, 1, false, status);
  ASSERT_EQ(status, 0) << flatMessages();
  // At V = 0: X = 1, Y = 2, GX = 1 + 2 - 2 = 1, the event's value 1 - 1.5.
  EXPECT_TRUE(said("Value of event E1: -0.5 (True)")) << flatMessages();
  EXPECT_EQ(ints("PntTyp"), std::vector<int>{2});
  EXPECT_EQ(doubles("EveVal"), std::vector<double>{-0.5});
  EXPECT_EQ(doubles("V-space point"), (std::vector<double>{0.0, 0.0}));
  const std::vector<int> listed = ints("VarNo");
  EXPECT_EQ(ints("NVar"), std::vector<int>{static_cast<int>(listed.size())});
  EXPECT_EQ(listed.size(), 4u);  // C, X, Y and GX
  std::vector<double> zs = doubles("Z-space point");
  std::ranges::sort(zs);
  EXPECT_EQ(zs, (std::vector<double>{1.0, 1.0, 2.0, 2.0}));
}

TEST_F(DeterministicRunTest, DeterministicUnionFromTheMeanOfTwoStartingPoints) {
  // E1 starts at X = 2 (V 2); E2 at X = 1.5, Y = 3 (V 1, 1): the mean V is
  // (1.5, 0.5), so X = 1.75, Y = 2.5, GX = 2.25, H = 1.25 and both events
  // and their union have the value 0.75.
  eventStart("E1", {"X"}, {2.0});
  eventStart("E2", {"X", "Y"}, {1.5, 3.0});
  eventPoint("U", "Starting Point");
  initialise(u_, 2);
  openResult();
  int status = -1;
  DRSESP(status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(GTDTCI("PNTTYP", 0, status), 3);
  clearMessages();
  ZDTEVE(status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_NEAR(zOf("X"), 1.75, 1e-12);
  EXPECT_NEAR(zOf("Y"), 2.5, 1e-12);
  EXPECT_TRUE(said("Value of event U: 0.75 (False)")) << flatMessages();
  const std::vector<double> values = doubles("EveVal");
  ASSERT_EQ(values.size(), 3u);
  for (double v : values) EXPECT_NEAR(v, 0.75, 1e-12);
  EXPECT_EQ(GTDTCI("NMAIN", 0, status), 3);
}

TEST_F(DeterministicRunTest, DeterministicVariableAtTheMedianWithFixedValuesThroughTheDispatcher) {
  variablePoint("H", "Median Based", {"X", "K", "C"}, {"3.0", "2.5", "FRAC 90"});
  initialise(recordOf("H"), 0);
  int status = -1;
  EXPECT_EQ(GTDTCI("TOPTYP", 0, status), 2);
  EXPECT_EQ(GTDTCI("PNTTYP", 0, status), 4);
  EXPECT_EQ(GTDTCI("NVAR", 0, status), 1);
  EXPECT_EQ(GTDTCI("VARIND", 1, status), n("X"));
  EXPECT_EQ(GTDTCI("VARTYP", 1, status), 1);
  EXPECT_EQ(GTDTCD("VARVAL", 1, status), 3.0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(GTVINV(n("K"), 1), 2.5);
  EXPECT_TRUE(said("C is fixed. Fractile cannot be calculated and is ignored.")) << flatMessages();
  // The analysed variable alone is a main coordinate.
  EXPECT_EQ(GTDTCI("NMAIN", 0, status), 1);
  EXPECT_EQ(GTDTCI("PMVAR", 1, status), n("H"));
  // Through the dispatcher: X = 3, Y at its median 2, GX = 3, H = 3 + 2.5 - 2.
  objectName("H");
  clearMessages();
  DRPRDI("DETERM", "H", recordOf("H"), 0, false, status);
  ASSERT_EQ(status, 0) << flatMessages();
  EXPECT_TRUE(said("Value of H: 3.5")) << flatMessages();
  EXPECT_EQ(doubles("TopVarVal"), std::vector<double>{3.5});
  EXPECT_EQ(ints("TopVar"), std::vector<int>{recordOf("H")});
  EXPECT_EQ(ints("PntTyp"), std::vector<int>{4});
}

TEST_F(DeterministicRunTest, DeterministicVariableAtTheMeanWithAFractile) {
  // Y at the fractile 0.975: Y = 2 + 1.96, so H = X + Y - 2 + K - 2 with
  // X = 1, K = 1 is the fractile itself.
  variablePoint("H", "Mean Based", {"Y"}, {"FRAC 97.5"});
  initialise(recordOf("H"), 0);
  openResult();
  int status = -1;
  ZDTVAR(status);
  ASSERT_EQ(status, 0) << flatMessages();
  const std::vector<double> value = doubles("TopVarVal");
  ASSERT_EQ(value.size(), 1u);
  EXPECT_NEAR(value[0], kFractile975, 1e-9);
  // The kind of value given goes with each listed record: 2 for Y.
  const std::vector<int> records = ints("VarNo");
  const std::vector<int> kinds = ints("VarTyp");
  ASSERT_EQ(records.size(), kinds.size());
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(kinds[i], records[i] == recordOf("Y") ? 2 : 0) << i;
}

TEST_F(DeterministicRunTest, DeterministicMultiCoordinateVariableInOneMessage) {
  // TW = Twin(G) of the point model, G = X1 + X2 - C at the mean: 1 + 2 - 2.
  variablePoint("TW", "Mean Based", {}, {});
  initialise(recordOf("TW"), 0);
  openResult();
  EXPECT_EQ(GTKNDN("VA"), n("TW"));
  int status = -1;
  EXPECT_EQ(GTDTCI("NMAIN", 0, status), 2);
  EXPECT_EQ(GTDTCI("PMCOO", 2, status), 2);
  EXPECT_EQ(GTDTCI("PMZIN", 2, status), GTVZIX(n("TW"), 1) + 1);
  testsupport::MessageCapture capture;
  ZDTVAR(status);
  ASSERT_EQ(status, 0) << capture.text();
  // The value lines come as one message (lines between two message ends).
  std::vector<std::string> message;
  std::vector<std::vector<std::string>> messages;
  for (const testsupport::MessageCall& call : capture.calls()) {
    if (call.code == -1) {
      message.push_back(call.text);
    } else {
      messages.push_back(message);
      message.clear();
    }
  }
  int holding = 0;
  for (const std::vector<std::string>& m : messages) {
    int values = 0;
    for (const std::string& line : m) values += line.find("Value of coordinate") != std::string::npos ? 1 : 0;
    if (values > 0) {
      EXPECT_EQ(values, 2);
      ++holding;
    }
  }
  EXPECT_EQ(holding, 1);
  EXPECT_NE(capture.text().find("Value of coordinate 1 of TW: 11"), std::string::npos) << capture.text();
  EXPECT_NE(capture.text().find("Value of coordinate 2 of TW: 12"), std::string::npos) << capture.text();
}

TEST_F(DeterministicRunTest, DeterministicEqualityEventOccursOnlyAtZero) {
  // At the origin GX = 1: "GX = 1" occurs, "GX = 1.25" does not.
  for (const double threshold : {1.0, 1.25}) {
    const int e = event(threshold == 1.0 ? "EQ1" : "EQ2", "GX", -1, "=", threshold);
    eventPoint(threshold == 1.0 ? "EQ1" : "EQ2", "Uspace Origin");
    initialise(e, 1);
    openResult();
    clearMessages();
    int status = -1;
    ZDTEVE(status);
    ASSERT_EQ(status, 0) << flatMessages();
    EXPECT_TRUE(said(threshold == 1.0 ? "(True)" : "(False)")) << flatMessages();
  }
}

}  // namespace determtest
}  // namespace kestra
