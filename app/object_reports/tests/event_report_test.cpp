// The event report: single events with and without a measured variable, a
// union holding an intersection, a conditioned event, a name without an
// event (tools/gen_model_reports.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/event_text.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/value_records.hpp"
#include "app/object_reports/event_report.hpp"
#include "app/object_reports/tests/model_report_fixture.hpp"
#include "app/object_reports/tests/model_reports_reference.inc"

namespace kestra {
namespace {
namespace eventreport {

class EventReportTest : public modelreporttest::ModelReportTest {
 protected:
  void SetUp() override {
    modelreporttest::ModelReportTest::SetUp();
    const int x = makeDistribution("X", "Normal", "Mean-StD", {0.0, 1.0});
    singleEvent("A", "x", {"x"}, {"X"});
    const int b = singleEvent("B", "x", {"x"}, {"X"}, ">=", 0.5);
    singleEvent("C", "x", {"x"}, {"X"}, ">", 2.0);
    compoundEvent("INTERSECTION", "I", {"A", "C"});
    compoundEvent("UNION", "U", {"A", "I", "B"});
    compoundEvent("CONDITIONED", "K", {"A", "B"});
    int value = -1;
    // Creates a value record that refers to X. Its number is then stored in B's field, and the
    // check in between keeps an unset -1 out of the model.
    PDCRVL(b, "EVENT.MSV", x, -1, 0.0, value);
    ASSERT_NE(value, -1);
    pdPutInt(g_eveMsv, b, value);
    printFile();
  }
};

TEST_F(EventReportTest, EventReportKinds) {
  clearMessages();
  const std::vector<std::string> names = {"A", "B", "NOSUCH", "U", "K"};
  int status = -1;
  RPEVNT(names, status);
  // The missing name sets the status to 1, but the events that exist are still printed.
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(said("There is no event named: NOSUCH")) << flatMessages();
  EXPECT_EQ(from(body(), "+---"), modelreportref::kEvents);
}

TEST_F(EventReportTest, EventReportWithoutNames) {
  int status = -1;
  RPEVNT({}, status);
  EXPECT_EQ(status, 0);
  const std::vector<std::string> lines = body();
  ASSERT_FALSE(lines.empty());
  // The nomenclature is the last thing printed.
  EXPECT_NE(lines.back().find("Contents of a single event or the subevents"), std::string::npos)
      << lines.back();
}

TEST_F(EventReportTest, EventReportSingleEventText) {
  std::string text(8, '#');
  int status = -1;
  // The string's length on entry is the width: eight characters end B's limit of 0.5 after "0.".
  // For U the same string comes back blank, so B's text does not linger.
  PIEVTX("B", text, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text, "GB >= 0.");  // cut to the caller's width
  clearMessages();
  PIEVTX("U", text, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(text, std::string(8, ' '));
  EXPECT_TRUE(said("U is not a single event")) << flatMessages();
  std::string mv(12, ' ');
  int coord = 0;
  // The status tells the outcomes apart: 0 measured variable found, 2 single event without one, -1
  // not a single event, 1 no such event.
  PIGEMV("A", mv, coord, status);
  EXPECT_EQ(status, 2);
  PIGEMV("B", mv, coord, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(trimBlanks(mv), "X");
  PIGEMV("U", mv, coord, status);
  EXPECT_EQ(status, -1);
  PIGEMV("NOSUCH", mv, coord, status);
  EXPECT_EQ(status, 1);
}

}  // namespace eventreport
}  // namespace
}  // namespace kestra
