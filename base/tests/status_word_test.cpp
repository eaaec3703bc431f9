// Tests of the status word: set, get and clear, the severity of an emitted status, and the trace
// lines.
#include "base/messages/status_word.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "testsupport/message_buffer.hpp"
#include "testsupport/message_capture.hpp"

using namespace kestra;
using namespace kestra::msgtest;

namespace {

// The status word, the trace option and the message buffer outlive a single test, so the fixture
// puts them back both before and after each one. The capture records what reaches the line writer.
class StatusWordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    capture_.emplace();
    int nstars = 5, mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MSGDSU(2);
    MSGSTSCLR();
    MSGSETOPT('S', 0);
  }
  // MSGCLR drops lines that a test built but did not send, so that they do not turn up in the next
  // test's output.
  void TearDown() override {
    MSGCLR();
    MSGSTSCLR();
    MSGSETOPT('S', 0);
    AppHooksReset();
  }
  // The line writer's calls since the set-up.
  const std::vector<testsupport::MessageCall>& writerCalls() const { return capture_->calls(); }

  // Optional, so that capturing begins in SetUp, ahead of the message calls made there.
  std::optional<testsupport::MessageCapture> capture_;
};

TEST_F(StatusWordTest, SetGetAndClear) {
  // The arguments are the routine, the setter, the code and the level. The calls below read them
  // back in these two pairs.
  MSGSTSSET("DAGEIC", "DSRECN", 12, 1);
  int code = 0, level = 0;
  MSGSTSGET(code, level);
  EXPECT_EQ(code, 12);
  EXPECT_EQ(level, 1);
  std::string routine, setter;
  MSGSTSNAM(routine, setter);
  EXPECT_EQ(routine, "DAGEIC");
  EXPECT_EQ(setter, "DSRECN");
  // Level 1 is set but is no error. The level decides this and not the code, which is 12 here.
  EXPECT_FALSE(MSGSTSERR());
  EXPECT_EQ(MsgStatusIsSet(), 1);
  EXPECT_EQ(MsgStatusIsError(), 0);
  EXPECT_TRUE(takeLines().empty());  // no trace line while tracing is off

  // The missing setter must wipe the earlier "DSRECN": each set replaces the whole status, names
  // included.
  MsgStatusSet("XSGINT", nullptr, -90, 2);
  EXPECT_TRUE(MSGSTSERR());
  EXPECT_EQ(MsgStatusIsSet(), 1);
  EXPECT_EQ(MsgStatusIsError(), 1);
  EXPECT_EQ(MsgStatusCode(), -90);
  EXPECT_EQ(MsgStatusLevel(), 2);
  MSGSTSNAM(routine, setter);
  EXPECT_EQ(routine, "XSGINT");
  EXPECT_EQ(setter, "");

  MSGSTSCLR();
  EXPECT_EQ(MsgStatusIsSet(), 0);
  EXPECT_EQ(MsgStatusCode(), 0);
  MSGSTSNAM(routine, setter);
  EXPECT_EQ(routine, "");
  EXPECT_EQ(setter, "");

  // Cleared again while clear, then set and cleared: no name survives.
  MSGSTSCLR();
  MSGSTSSET("PDCRVA", "DSXXXX", 3, 1);
  MSGSTSCLR();
  MSGSTSGET(code, level);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(level, 0);
  MSGSTSNAM(routine, setter);
  EXPECT_EQ(routine, "");
  EXPECT_EQ(setter, "");
}

TEST_F(StatusWordTest, NamesAreCutToForty) {
  const std::string fifty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmn";
  ASSERT_EQ(fifty.size(), 50u);
  // The 50 characters are cut to the first 40, while the setter of 10 stays whole, so each name is
  // cut by its own length.
  MSGSTSSET(fifty, fifty.substr(0, 10), 1, 0);
  std::string routine, setter;
  MSGSTSNAM(routine, setter);
  EXPECT_EQ(routine, fifty.substr(0, 40));
  EXPECT_EQ(setter, fifty.substr(0, 10));

  // A default string_view has a null data pointer. It must be stored as an empty name and not
  // leave the old one standing.
  MSGSTSSET(std::string_view(), std::string_view(), 3, 1);
  MSGSTSNAM(routine, setter);
  EXPECT_EQ(routine, "");
  EXPECT_EQ(setter, "");
}

TEST_F(StatusWordTest, EmitChoosesTheSeverityFromLevelAndMode) {
  // In this table the end code is the level, plus 100 unless the mode is greater than the level:
  // level 2 gives 2 in mode 3 but 102 in mode 2. Mode -1 writes nothing, while -2 behaves like any
  // other low mode. The unknown level 7 is treated as level 0.
  struct Case {
    int level, mode;
    std::string first;  // "" when nothing is written
    int endCode;
  } cases[] = {
      {2, 3, " **** m", 2},    {2, 5, " **** m", 2},   {2, 2, " **** m", 102}, {2, 0, " **** m", 102},
      {2, -2, " **** m", 102}, {2, -1, "", 0},         {1, 2, "   ** m", 1},   {1, 1, "   ** m", 101},
      {1, 0, "   ** m", 101},  {1, -1, "", 0},         {0, 0, "      m", 100}, {0, 1, "      m", 0},
      {0, -1, "", 0},          {7, 0, "      m", 100}, {7, 3, "      m", 0},
  };
  for (const Case& c : cases) {
    // The counts below are per case, so the calls of the round before have to go first.
    capture_->clear();
    MSGSTSSET("R", "S", 1, c.level);
    MSGPUT("m");
    MSGSTSEMT(c.mode);
    if (c.first.empty()) {
      EXPECT_TRUE(writerCalls().empty()) << c.level << " " << c.mode;
    } else {
      // An emit makes two calls to the writer: one with the starred line, then one that carries
      // the end code.
      ASSERT_EQ(writerCalls().size(), 2u) << c.level << " " << c.mode;
      EXPECT_EQ(writerCalls()[0].text, c.first) << c.level << " " << c.mode;
      EXPECT_EQ(writerCalls()[1].code, c.endCode) << c.level << " " << c.mode;
    }
    // The buffered line and the status must be gone after every emit, also after mode -1, which
    // discards the message without writing it.
    EXPECT_TRUE(takeLines().empty());
    EXPECT_EQ(MsgStatusIsSet(), 0);
    EXPECT_EQ(MsgStatusCode(), 0);
  }
}

TEST_F(StatusWordTest, EmitThroughTheZeroTerminatedEntry) {
  MsgStatusSet("R", "S", 4, 1);
  MsgPutText("warned");
  MsgStatusEmit(2);
  ASSERT_EQ(writerCalls().size(), 2u);
  EXPECT_EQ(writerCalls()[0].text, "   ** warned");
  EXPECT_EQ(writerCalls()[1].code, 1);
}

TEST_F(StatusWordTest, TraceLinesNameLevelCodeSetterAndRoutine) {
  // The option letter counts in either case: set as 's', it is read back as 'S'.
  MSGSETOPT('s', 1);
  int trace = 0;
  MSGGETOPT('S', trace);
  EXPECT_EQ(trace, 1);
  MSGSTSSET("DAGEIC", "DSRECN", 12, 1);
  // An empty or missing name leaves out its whole phrase, "set by" or "in", and a level outside 0
  // to 2 is named UNKNOWN.
  MSGSTSSET("", "", -3, 2);
  MSGSTSSET("ROUTINE", "", 0, 0);
  MSGSTSSET("", "SETTER", 5, 7);
  MsgStatusSet(nullptr, nullptr, 8, 1);
  MSGTRACE("DAGEIC", "DSRECN", "looking up the key");
  MSGTRACE("", "", "");
  MsgTrace(nullptr, "XS", nullptr);
  // The lines are compared to the character: WARNING stands directly against its bracket, while
  // the other words have a blank before it.
  EXPECT_EQ(takeLines(), (std::vector<std::string>{
                             "WARNING(status 12) set by DSRECN in DAGEIC",
                             "ERROR (status -3)",
                             "OK (status 0) in ROUTINE",
                             "UNKNOWN (status 5) set by SETTER",
                             "WARNING(status 8)",
                             "TRACE: looking up the key set by DSRECN in DAGEIC",
                             "TRACE:",
                             "TRACE: set by XS",
                         }));
}

TEST_F(StatusWordTest, TraceIsOffAtStartAndOtherOptionsAreIgnored) {
  // For an unknown option the output argument keeps its value, so a caller has to preset it.
  int value = 42;
  MSGGETOPT('X', value);
  EXPECT_EQ(value, 42);
  // Setting an unknown option must not switch tracing on by accident, as the next two lines check.
  MSGSETOPT('X', 1);
  MSGGETOPT('S', value);
  EXPECT_EQ(value, 0);
  MSGTRACE("R", "S", "nothing");
  EXPECT_TRUE(takeLines().empty());
}

TEST_F(StatusWordTest, ZeroTerminatedBuildingEntries) {
  MsgPutText("");
  MsgPutText(nullptr);
  EXPECT_TRUE(takeLines().empty());  // no empty line is started

  MsgPutText("Count:");
  // The first argument is the number of blanks put before the addition: 1 before "17" and 2 before
  // "items". An empty or missing text adds nothing, not even its blank.
  MsgAddInt(1, 17);
  MsgAddText(2, "items");
  MsgAddText(1, "");
  MsgAddText(1, nullptr);
  EXPECT_EQ(takeLines(), std::vector<std::string>{"Count: 17  items"});
}

}  // namespace
