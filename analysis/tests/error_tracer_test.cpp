// The error tracer and the positivity checks: messages, the pending error, a
// trace through several routines, and the tracer before its initialisation.
#include "work_areas/error_tracer.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "work_areas/pointer_block.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/fresh_program.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

using ::testing::ElementsAre;

void startMessages() {
  int nstars = 3, mstaru = 3;
  ALERTS(0, nstars, mstaru);
}

// The shown lines without the severity margin.
std::vector<std::string> shownLines(const testsupport::MessageCapture& capture) {
  std::vector<std::string> lines;
  for (std::string line : capture.lines()) {
    const std::size_t start = line.find_first_not_of("* ");
    lines.push_back(start == std::string::npos ? "" : line.substr(start));
  }
  return lines;
}

class ErrorTracerTest : public ::testing::Test {
 protected:
  // The cut-set numbers checked below belong to an analysis of two cut sets.
  void SetUp() override {
    startMessages();
    ERRINI();
    AnptrbReset();
    Anptrb().CUT.MALL = 2;
  }
  void TearDown() override { AnptrbReset(); }
};

TEST_F(ErrorTracerTest, NothingPendingAnswersFalseSilently) {
  testsupport::MessageCapture capture;
  EXPECT_FALSE(ERRTRC("GTKCUT"));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(Errtrf().initialised);
  EXPECT_FALSE(Errtrf().pending);
}

TEST_F(ErrorTracerTest, ChecksOfPositiveNumbers) {
  struct Case {
    int value;
    bool cut;  // CHKCUT, else CHKCON
    const char* message;
  };
  const Case cases[] = {{0, true, "FATAL ERROR: Cut set number 0 is not positive."},
                        {-3, true, "FATAL ERROR: Cut set number -3 is not positive."},
                        {0, false, "FATAL ERROR: Constraint number 0 is not positive."},
                        {-12, false, "FATAL ERROR: Constraint number -12 is not positive."}};
  for (const Case& c : cases) {
    ERRINI();
    testsupport::MessageCapture capture;
    EXPECT_FALSE(c.cut ? CHKCUT(c.value) : CHKCON(c.value));
    EXPECT_THAT(shownLines(capture), ElementsAre(c.message));
    EXPECT_TRUE(Errtrf().pending);
  }
  ERRINI();
  testsupport::MessageCapture capture;
  EXPECT_TRUE(CHKCUT(1));
  EXPECT_TRUE(CHKCON(7));
  EXPECT_TRUE(CHKPOS(2, "NCOMP"));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_FALSE(Errtrf().pending);
}

// Every per-cut-set list holds MALL entries: a number past them is refused,
// and with no cut-set tables every number is.
TEST_F(ErrorTracerTest, CheckOfACutSetNumberPastTheTables) {
  struct Case {
    int mall;
    int k;
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {{3, 3, nullptr},
                        {3, 4, "FATAL ERROR: Cut set number 4 is above the number of cut sets, 3."},
                        {1, 250, "FATAL ERROR: Cut set number 250 is above the number of cut sets, 1."},
                        {0, 1, "FATAL ERROR: Cut set number 1 is above the number of cut sets, 0."},
                        {2, 0, "FATAL ERROR: Cut set number 0 is not positive."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    ERRINI();
    AnptrbReset();
    Anptrb().CUT.MALL = c.mall;
    testsupport::MessageCapture capture;
    EXPECT_EQ(CHKCUT(c.k), c.message == nullptr);
    if (c.message == nullptr) {
      EXPECT_TRUE(capture.lines().empty());
    } else {
      EXPECT_THAT(shownLines(capture), ElementsAre(c.message));
    }
    EXPECT_EQ(Errtrf().pending, c.message != nullptr);
  }
}

TEST_F(ErrorTracerTest, CheckOfANamedNumber) {
  testsupport::MessageCapture capture;
  EXPECT_FALSE(CHKPOS(-1, "NCOMP"));
  EXPECT_THAT(shownLines(capture), ElementsAre("FATAL ERROR: NCOMP= -1 is not a positive number."));
  EXPECT_TRUE(Errtrf().pending);
}

// A three-level call: the innermost check fails and each caller unwinds.
int innermost(int k) {
  if (!CHKCUT(k)) return 0;
  return 10 * k;
}
int middle(int k) {
  const int value = innermost(k);
  if (ERRTRC("GTKCUT")) return -1;
  return value + 1;
}
int outer(int k) {
  const int value = middle(k);
  if (ERRTRC("CATOCN")) return 0;
  return value;
}

TEST_F(ErrorTracerTest, TraceInnermostFirstAndErrorStaysPending) {
  testsupport::MessageCapture capture;
  EXPECT_EQ(outer(2), 21);
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(outer(0), 0);
  EXPECT_THAT(shownLines(capture),
              ElementsAre("FATAL ERROR: Cut set number 0 is not positive.",
                          "Error tracer called from: GTKCUT", "Error tracer called from: CATOCN"));
  // A later, unrelated call in the same analysis also prints and answers true.
  capture.clear();
  EXPECT_TRUE(ERRTRC("YNORE"));
  EXPECT_THAT(shownLines(capture), ElementsAre("Error tracer called from: YNORE"));
  // The next analysis starts afresh.
  ERRINI();
  capture.clear();
  EXPECT_EQ(outer(2), 21);
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(ErrorTracerTest, ErrsetMarksPendingWithoutAMessage) {
  testsupport::MessageCapture capture;
  ERRSET();
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(ERRTRC("DRFMSM"));
  EXPECT_THAT(shownLines(capture), ElementsAre("Error tracer called from: DRFMSM"));
}

TEST(ErrorTracerStartTest, BeforeInitialisation) {
  testsupport::FreshProgramDeathTests fresh;
  testsupport::expectInFreshProgram([] {
    startMessages();
    testsupport::MessageCapture capture;
    EXPECT_FALSE(Errtrf().initialised);
    EXPECT_TRUE(ERRTRC("GTKCUT"));
    EXPECT_THAT(shownLines(capture), ElementsAre("Error: ERRTRC not initialized", "Called from: GTKCUT"));
    capture.clear();
    // ERRSET's line goes out with the next message.
    ERRSET();
    EXPECT_TRUE(capture.lines().empty());
    MSGPUT("next message");
    MSGUSE(-1);
    EXPECT_THAT(shownLines(capture),
                ElementsAre("ERROR IN ERRSET: Error tracer not initialized", "next message"));
    EXPECT_TRUE(Errtrf().pending);
  });
}

}  // namespace
}  // namespace kestra
