// Tests of the pending output: pieces, message classes with their streams and
// boxes, each text reaching the terminal once, the list layouts, the
// journal-comment listener and the page-end hook's state.
#include "ui/output/pending_output.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "base/messages/ui_hooks.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

constexpr int kOutLogUnit = 47;

// What the terminal showed while a statement ran: standard output and
// standard error.
struct Terminal {
  std::string out, err;
};

template <typename F>
Terminal onTerminal(F&& statement) {
  CaptureStdout();
  CaptureStderr();
  statement();
  Terminal t;
  t.out = GetCapturedStdout();
  t.err = GetCapturedStderr();
  return t;
}

std::size_t occurrences(const std::string& haystack, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++count;
  return count;
}

SkListPtr textList(std::initializer_list<std::string> texts) {
  SkNode* last = nullptr;
  SkNode* first = nullptr;
  for (const std::string& text : texts) {
    last = last == nullptr ? SkNodeNewText(text) : SkListInsertAfter(last, text);
    if (first == nullptr) first = last;
  }
  return SkListPtr(first);
}

void setLogUnit(int unit) {
  int nstars = 5, mstaru = 5;
  ALERTS(unit, nstars, mstaru);
  MSGDSU(2);
}

// The application's message-line writer as the shell's glue builds it on the
// pending output: a line becomes a piece with a newline; an end code flushes
// with the code as class, with the owner as journal-comment level for the
// one flush.
void glueMessageLine(int code, int owner, std::string_view text) {
  if (code < -1) return;
  if (code == -1) {
    std::string piece(text);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\0')) piece.pop_back();
    piece += '\n';
    TsOutAdd(piece);
    return;
  }
  const int previous = TsOutSetArg(owner);
  TsOutFlush(code);
  TsOutSetArg(previous);
}

class PendingOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TsOutReset();
    TsPagerStateReset();
    setLogUnit(0);
  }
  void TearDown() override {
    TsOutReset();
    TsPagerStateReset();
    AppHooksReset();
    UiHooksReset();
    platform::unitClose(kOutLogUnit);
    setLogUnit(0);
  }
  testsupport::TempFolder folder;
};

TEST_F(PendingOutputTest, PiecesAreJoinedAndWrittenOnceByAFlushOfAKnownClass) {
  EXPECT_EQ(TsOutAdd("a"), 1);
  EXPECT_EQ(TsOutAdd("b"), 1);
  EXPECT_EQ(TsOutAdd(nullptr), 1);  // a missing text is ignored
  Terminal t = onTerminal([] { TsOutFlush(OUT_WARNING); });
  EXPECT_EQ(t.out, "ab");
  EXPECT_EQ(t.err, "");
  EXPECT_EQ(TsOutPending(), "");

  TsOutAdd("kept\n");
  t = onTerminal([] { TsOutFlush(7); });
  EXPECT_EQ(t.out + t.err, "");
  EXPECT_EQ(TsOutPending(), "kept\n");
  t = onTerminal([] { TsOutFlush(OUT_INFORMATION); });
  EXPECT_EQ(t.out, "kept\n");

  TsOutAddNewlines(0);
  TsOutAddNewlines(-2);
  EXPECT_EQ(TsOutPending(), "");
  TsOutAddNewlines(3);
  EXPECT_EQ(TsOutPending(), "\n\n\n");
  TsOutClear();
  EXPECT_EQ(TsOutPending(), "");
  t = onTerminal([] { TsOutFlush(OUT_ERROR); });  // nothing pending: nothing written
  EXPECT_EQ(t.out + t.err, "");
}

TEST_F(PendingOutputTest, ClassesChooseTheirStreamOrTheLineModeBox) {
  struct Case {
    int messageClass;
    int owner;
    bool enabled;  // after TsOutInit
    bool flush;    // through TsOutFlush (else TsOutWrite with the owner)
    std::string out, err;
  };
  const Case cases[] = {
      {OUT_INFORMATION, OUT_UNOWNED_BOX, true, true, "x\n", ""},  // never a box
      {OUT_WARNING, OUT_UNOWNED_BOX, true, true, "x\n", ""},
      {OUT_ERROR, OUT_UNOWNED_BOX, true, true, "", "x\n"},
      {OUT_BOX_INFORMATION, OUT_NO_OWNER, true, true, "x\n", ""},
      {OUT_BOX_WARNING, OUT_NO_OWNER, true, true, "x\n", ""},
      {OUT_BOX_ERROR, OUT_NO_OWNER, true, true, "", "x\n"},
      {OUT_HELP, OUT_NO_OWNER, true, true, "x\n", ""},
      {OUT_BOX_INFORMATION, OUT_UNOWNED_BOX, true, true, "", "Information: x\n"},
      {OUT_BOX_WARNING, 4711, true, true, "", "Warning: x\n"},
      {OUT_BOX_ERROR, OUT_UNOWNED_BOX, true, true, "", "Error: x\n"},
      {OUT_HELP, OUT_UNOWNED_BOX, true, true, "", "Help: x\n"},
      {OUT_BOX_ERROR, OUT_UNOWNED_BOX, false, true, "", "x\n"},  // before TsOutInit: the stream
      {OUT_HELP, OUT_UNOWNED_BOX, false, true, "x\n", ""},
      {OUT_ECHO, OUT_UNOWNED_BOX, true, false, "x\n", ""},
      {7, OUT_NO_OWNER, true, false, "", ""},  // no stream
  };
  for (const Case& c : cases) {
    TsOutReset();
    if (c.enabled) TsOutInit("KESTRA", 1);
    TsOutSetOwner(c.owner);
    TsOutAdd("x\n");
    const Terminal t = onTerminal([&c] {
      if (c.flush) {
        TsOutFlush(c.messageClass);
      } else {
        TsOutWrite(c.messageClass, c.owner);
      }
    });
    EXPECT_EQ(t.out, c.out) << c.messageClass << " owner " << c.owner << " enabled " << c.enabled;
    EXPECT_EQ(t.err, c.err) << c.messageClass << " owner " << c.owner << " enabled " << c.enabled;
    EXPECT_EQ(TsOutPending(), "");
  }
}

// Every class, with the log on the terminal's standard output, in a file and
// absent: the text is on the terminal exactly once, and a log file holds it.
TEST_F(PendingOutputTest, EveryTextReachesTheTerminalOnceWhereverTheLogGoes) {
  enum class Log { None, File, StandardOutput };
  struct Route {
    int messageClass;
    int owner;
  };
  const Route routes[] = {{OUT_INFORMATION, 0}, {OUT_WARNING, 0},   {OUT_ERROR, 0}, {OUT_BOX_INFORMATION, 1},
                          {OUT_BOX_WARNING, 0}, {OUT_BOX_ERROR, 1}, {OUT_HELP, 1},  {OUT_ECHO, 0}};
  const std::string logFile = (folder.path() / "kestra.mlg").string();
  for (const Log log : {Log::None, Log::File, Log::StandardOutput}) {
    for (const Route& r : routes) {
      TsOutReset();
      TsOutInit("KESTRA", 1);
      platform::unitClose(kOutLogUnit, false);
      if (log == Log::File) {
        ASSERT_EQ(testsupport::connectUnit(kOutLogUnit, logFile), platform::IOS_OK);
      }
      setLogUnit(log == Log::None ? 0 : log == Log::File ? kOutLogUnit : 6);
      const std::string line = "line of class " + std::to_string(r.messageClass);
      TsOutAdd(line + "\n");
      TsOutAdd("second " + line + "\n");
      const Terminal t = onTerminal([&r] { TsOutWrite(r.messageClass, r.owner); });
      const std::string shown = t.out + t.err;
      const std::string where =
          "class " + std::to_string(r.messageClass) + " log " + std::to_string(static_cast<int>(log));
      EXPECT_EQ(occurrences(shown, "second " + line), 1u) << where << ": " << shown;
      EXPECT_EQ(occurrences(shown, line), 2u) << where << ": " << shown;
      // The error classes stay on standard error.
      if (r.messageClass == OUT_ERROR || r.messageClass == OUT_BOX_ERROR || r.owner != 0) {
        EXPECT_EQ(t.out, "") << where;
      }
      if (log == Log::File) {
        EXPECT_EQ(testsupport::unitLines(kOutLogUnit, logFile),
                  (std::vector<std::string>{line, "second " + line}))
            << where;
      }
    }
  }
}

// The message module's lines, through the application's line writer on the
// pending output, with the log on standard output as the application sets
// it: each message line once, errors on standard error.
TEST_F(PendingOutputTest, MessagesOfTheMessageModuleReachTheTerminalOnce) {
  setAppHooks(AppHooks{glueMessageLine, nullptr, nullptr, nullptr});
  TsOutInit("KESTRA", 1);
  setLogUnit(6);
  const Terminal t = onTerminal([] {
    MSGPUT("first note");
    MSGPUT("its second line");
    MSGUSE(0);
    MSGPUT("a warning");
    MSGUSE(2);
    MSGPUT("an error");
    MSGUSE(4);
    MSGPUT("a boxed failure");
    MSGUSE(104);
  });
  EXPECT_EQ(t.out, "      first note\n      its second line\n   ** a warning\n");
  EXPECT_EQ(t.err, " **** an error\n **** a boxed failure\n");
  for (const char* text : {"first note", "its second line", "a warning", "an error", "a boxed failure"})
    EXPECT_EQ(occurrences(t.out + t.err, text), 1u) << text;
}

// A child whose standard output and standard error are one stream, as on a
// terminal: every line once, in the order the messages were issued.
TEST(PendingOutputTerminalTest, OnOneTerminalEveryLineShowsOnceInOrder) {
  EXPECT_EXIT(
      {
        ::dup2(2, 1);
        TsOutReset();
        setAppHooks(AppHooks{glueMessageLine, nullptr, nullptr, nullptr});
        TsOutInit("KESTRA", 1);
        setLogUnit(6);
        MSGPUT("first note");
        MSGUSE(0);
        MSGPUT("an error");
        MSGUSE(4);
        MSGPUT("a warning");
        MSGUSE(2);
        TsOutAdd("an echo\n");
        TsOutWrite(OUT_ECHO, OUT_NO_OWNER);
        std::fflush(stdout);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0),
      "^      first note\n \\*\\*\\*\\* an error\n   \\*\\* a warning\nan echo\n$");
}

TEST_F(PendingOutputTest, ListenerReceivesEveryWrittenTextWhileALevelIsSet) {
  std::vector<std::pair<int, std::string>> offered;
  TsOutSetListener([&offered](int level, std::string_view text) { offered.emplace_back(level, text); });
  TsOutAdd("unoffered\n");
  (void)onTerminal([] { TsOutFlush(OUT_INFORMATION); });
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(TsOutSetArg(2), OUT_NO_JOURNAL_LEVEL);
  TsOutAdd("x\n");
  TsOutAdd("y\n");
  (void)onTerminal([] { TsOutFlush(OUT_WARNING); });
  EXPECT_EQ(TsOutSetArg(OUT_NO_JOURNAL_LEVEL), 2);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], (std::pair<int, std::string>{2, "x\ny\n"}));
  TsOutSetArg(0);
  TsOutAdd("held back\n");
  (void)onTerminal([] { TsOutFlush(9); });  // not written: not offered
  EXPECT_EQ(offered.size(), 1u);
}

TEST_F(PendingOutputTest, LinesAreIndentedByFiveBlanks) {
  const SkListPtr list = textList({"alpha", "", "beta gamma"});
  TsOutAddLines(list.get()->next);  // any node of the list gives the whole list
  EXPECT_EQ(TsOutPending(), "     alpha\n     \n     beta gamma\n");
  TsOutClear();
  TsOutAddLines(nullptr);
  EXPECT_EQ(TsOutPending(), "");
}

TEST_F(PendingOutputTest, ColumnsOfTheDescribedExamples) {
  const SkListPtr three = textList({"A", "BBBB", "CC"});
  TsOutAddColumns(three.get());
  EXPECT_EQ(TsOutPending(), "     A      BBBB   CC     \n");
  TsOutClear();

  const SkListPtr twelve = textList({"aaaaaaaaaa01", "aaaaaaaaaa02", "aaaaaaaaaa03", "aaaaaaaaaa04",
                                     "aaaaaaaaaa05", "aaaaaaaaaa06", "aaaaaaaaaa07", "aaaaaaaaaa08",
                                     "aaaaaaaaaa09", "aaaaaaaaaa10", "aaaaaaaaaa11", "aaaaaaaaaa12"});
  TsOutAddColumns(twelve.get());
  EXPECT_EQ(TsOutPending(),
            "     aaaaaaaaaa01   aaaaaaaaaa02   aaaaaaaaaa03   aaaaaaaaaa04\n"
            "     aaaaaaaaaa05   aaaaaaaaaa06   aaaaaaaaaa07   aaaaaaaaaa08\n"
            "     aaaaaaaaaa09   aaaaaaaaaa10   aaaaaaaaaa11   aaaaaaaaaa12\n");
  TsOutClear();

  const SkListPtr empties = textList({"", ""});
  TsOutAddColumns(empties.get());
  TsOutAddColumns(nullptr);
  EXPECT_EQ(TsOutPending(), "");
}

// k = (79 - 3 - length of the column format "%-<w>s") / (w + 3), at least 1,
// against its closed form (73 - digits of w) / (w + 3), and the layout of n
// texts of width w in lines of k.
TEST_F(PendingOutputTest, ColumnCountFollowsTheLengthOfTheColumnFormat) {
  for (int w = 1; w <= 120; ++w) {
    const int formatLength = static_cast<int>(("%-" + std::to_string(w) + "s").size());
    const int expected = std::max(1, (79 - 3 - formatLength) / (w + 3));
    ASSERT_EQ(TsOutColumnCount(w), expected) << w;
    const int digits = w < 10 ? 1 : w < 100 ? 2 : 3;
    ASSERT_EQ(TsOutColumnCount(w), std::max(1, (73 - digits) / (w + 3))) << w;
  }
  // Spot values of the table: a width up to 15 fits 4 or more columns.
  EXPECT_EQ(TsOutColumnCount(1), 18);
  EXPECT_EQ(TsOutColumnCount(4), 10);
  EXPECT_EQ(TsOutColumnCount(9), 6);
  EXPECT_EQ(TsOutColumnCount(10), 5);
  EXPECT_EQ(TsOutColumnCount(12), 4);
  EXPECT_EQ(TsOutColumnCount(33), 1);
  EXPECT_EQ(TsOutColumnCount(34), 1);
  EXPECT_EQ(TsOutColumnCount(200), 1);

  for (const int w : {1, 3, 7, 12, 24, 40}) {
    for (const int n : {1, 5, 13, 30}) {
      TsOutClear();
      SkListPtr list(SkNodeNewText(std::string(static_cast<std::size_t>(w), 'w')));
      SkNode* last = list.get();
      for (int i = 1; i < n; ++i) last = SkListInsertAfter(last, "v");
      TsOutAddColumns(list.get());
      const std::string text = TsOutPending();
      const int k = TsOutColumnCount(w);
      const int lines = (n + k - 1) / k;
      ASSERT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), lines) << w << " " << n;
      const std::size_t firstLineEnd = text.find('\n');
      const int onFirst = std::min(n, k);
      // A full line ends right after its k-th text; a short one after three blanks.
      const int firstLength = 5 + onFirst * (w + 3) - (onFirst == k ? 3 : 0);
      EXPECT_EQ(static_cast<int>(firstLineEnd), firstLength) << w << " " << n;
    }
  }
}

TEST_F(PendingOutputTest, InitKeepsTheLatestTitle) {
  EXPECT_EQ(TsOutTitle(), "");
  TsOutInit("KESTRA", 1);
  TsOutInit("KESTRA  4.2", 1);
  EXPECT_EQ(TsOutTitle(), "KESTRA  4.2");
  EXPECT_EQ(TsOutOwner(), OUT_NO_OWNER);
  TsOutSetOwner(OUT_UNOWNED_BOX);
  EXPECT_EQ(TsOutOwner(), OUT_UNOWNED_BOX);
}

TEST_F(PendingOutputTest, PagerIsInitialisedOnceAndItsResetNeedsNoWindow) {
  TsPagerReset();  // before the set-up: nothing
  EXPECT_FALSE(TsPagerInitialised());
  TsPagerInit("KESTRA", 0);
  EXPECT_TRUE(TsPagerInitialised());
  TsPagerReset();
  EXPECT_TRUE(TsPagerInitialised());
  EXPECT_EQ(AppPrintPager(), PAGER_CONTINUE);
}

}  // namespace
}  // namespace kestra
