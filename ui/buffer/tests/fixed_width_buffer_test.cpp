// Tests of the fixed-width buffer routines: blank-padded fields in and out,
// positions from 1, slices into the caller's fields, the truncation reports,
// a start position below 1, and the written forms chosen by mode.
#include "ui/buffer/fixed_width_buffer.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/buffer/tests/buffer_test_support.hpp"

namespace kestra {
namespace {

using FixedBufferTest = buffertest::BufferTest;

std::vector<std::string> fields(int count, int width, char fill = '?') {
  return std::vector<std::string>(static_cast<std::size_t>(count),
                                  std::string(static_cast<std::size_t>(width), fill));
}

TEST_F(FixedBufferTest, FieldsLoseTrailingBlanksOnTheWayIn) {
  EXPECT_EQ(BFSBUF("PARENT    "), 0);
  EXPECT_EQ(BFPINT("Count     ", 3), 0);
  EXPECT_EQ(BFPTXT("Name  ", "two words     "), 0);
  EXPECT_EQ(BFPTXT("Blank", "    "), 0);
  EXPECT_EQ(BFPTXT("Empty", ""), 0);
  EXPECT_EQ(BFPTVC("List", std::vector<std::string>{"a   ", "    ", "b c "}), 0);
  // Selecting a name makes the buffer when it is not there yet, so this result proves little. The
  // gets below do: they find the entries only if "PARENT    " and "Parent" name one buffer.
  ASSERT_NE(BfSelectBuffer("Parent"), nullptr);
  int count = 0;
  EXPECT_EQ(BfGetInt("Count", count), 0);
  EXPECT_EQ(count, 3);
  std::optional<std::string> text;
  EXPECT_EQ(BfGetTxt("Name", text), 0);
  EXPECT_EQ(text, "two words");
  EXPECT_EQ(BfGetTxt("Blank", text), 0);
  // A text of blanks keeps one blank and an empty text stays empty, so the two remain distinct in
  // the buffer although both fill a field with blanks.
  EXPECT_EQ(text, " ");
  EXPECT_EQ(BfGetTxt("Empty", text), 0);
  EXPECT_EQ(text, "");
  std::vector<std::string> texts;
  EXPECT_EQ(BfGetTvc("List", 0, 0, texts), 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", " ", "b c"}));
  // Keys on the way out lose their blanks as well.
  for (const auto& [field, kept] : {std::pair{"", ""}, {"   ", " "}, {" a b  ", " a b"}, {"a", "a"}})
    EXPECT_EQ(BfFieldText(field), kept) << field;
  // By the same rule a key of blanks is held as the key " ", which the get with a single blank
  // finds below.
  EXPECT_EQ(BFPTXT("    ", "under a blank key"), 0);
  // The '#' fill shows whether padding reaches the end: "two words" has 9 characters, so 11 blanks
  // must replace the rest of the 20.
  std::string field(20, '#');
  EXPECT_EQ(BFGTXT("Name      ", field), 0);
  EXPECT_EQ(field, "two words           ");
  EXPECT_EQ(BFGTXT(" ", field), 0);
  EXPECT_EQ(field, "under a blank key   ");
  // Positions count from 1 here, so 3 is the value "b c", which the buffer itself holds at index
  // 2.
  EXPECT_EQ(BFGTV1("List  ", 3, field), 0);
  EXPECT_EQ(field, "b c                 ");
  std::vector<std::string> fields(3, std::string(4, '#'));
  int got = 0;
  EXPECT_EQ(BFGTVC("List   ", 0, 1, got, fields), 0);
  EXPECT_EQ(fields, (std::vector<std::string>{"a   ", "    ", "b c "}));
}

TEST_F(FixedBufferTest, NumbersGoInAndComeBack) {
  EXPECT_EQ(BFPINT("i", -4), 0);
  EXPECT_EQ(BFPREA("r", 0.25f), 0);
  // 1e-200 is below the range of a float and would come back as 0 if the value passed through one
  // on its way.
  EXPECT_EQ(BFPDBL("d", 1e-200), 0);
  EXPECT_EQ(BFPIVC("iv", std::vector<int>{1, 2, 3}), 0);
  EXPECT_EQ(BFPDVC("dv", std::vector<double>{0.5, 1.5, 2.5, 3.5}), 0);
  int i = 0;
  float r = 0;
  double d = 0;
  EXPECT_EQ(BFGINT("i", i), 0);
  EXPECT_EQ(BFGREA("r", r), 0);
  EXPECT_EQ(BFGDBL("d", d), 0);
  EXPECT_EQ(i, -4);
  EXPECT_EQ(r, 0.25f);
  EXPECT_EQ(d, 1e-200);
  std::vector<int> ints;
  EXPECT_EQ(BfGetIvc("iv", 0, 0, ints), 0);
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
  int n = 0;
  EXPECT_EQ(BFGNVL("dv", n), 0);
  EXPECT_EQ(n, 4);
  // An inquiry about an absent key succeeds with 0, where the gets below fail with BF_NO_KEY. The
  // 4 left in n shows that the 0 is written.
  EXPECT_EQ(BFGNVL("gone", n), 0);
  EXPECT_EQ(n, 0);
  // Failed gets leave 0.
  i = 9;
  EXPECT_EQ(BFGINT("d", i), BF_TYPE_CLASH);
  EXPECT_EQ(i, 0);
  // Outputs start at 9 so that a zero afterwards can come only from the failed call.
  d = 9;
  EXPECT_EQ(BFGDBL("gone", d), BF_NO_KEY);
  EXPECT_EQ(d, 0.0);
  r = 9;
  EXPECT_EQ(BFGREA("i", r), BF_TYPE_CLASH);
  EXPECT_EQ(r, 0.0f);
}

TEST_F(FixedBufferTest, SlicesFillTheCallersFieldsFromPositionOne) {
  ASSERT_EQ(BfPutTvc("T", std::vector<std::string>{"t1", "t2", "t3", "t4", "t5"}), 0);
  ASSERT_EQ(BfPutDvc("D", std::vector<double>{1, 2, 3, 4, 5}), 0);
  // One slice request: nmax limits the count unless it is 0, istart is the first position from 1,
  // and room is the number of fields the caller offers.
  struct Case {
    int nmax;
    int istart;
    int room;
    std::vector<std::string> texts;  // the fields afterwards
  };
  // The count is the smallest of a nonzero nmax, the values left from istart and the room. For
  // nmax 9, istart 4, room 5 there are 5 - 4 + 1 = 2 values left, so t4 and t5 arrive and three
  // fields keep their fill. Too little room shortens the slice without an error, and position 6 of
  // 5 values gives none.
  const std::vector<Case> cases = {
      {0, 2, 5, {"t2  ", "t3  ", "t4  ", "t5  ", "????"}},
      {2, 1, 5, {"t1  ", "t2  ", "????", "????", "????"}},
      {0, 1, 3, {"t1  ", "t2  ", "t3  "}},
      {9, 4, 5, {"t4  ", "t5  ", "????", "????", "????"}},
      {0, 6, 2, {"????", "????"}},
      {3, 1, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "nmax " << c.nmax << " istart " << c.istart << " room " << c.room);
    std::vector<std::string> texts = fields(c.room, 4);
    int ngot = -1;
    EXPECT_EQ(BFGTVC("T", c.nmax, c.istart, ngot, texts), 0);
    EXPECT_EQ(texts, c.texts);
    // Stored texts begin with 't' and the fill is '?', so counting the first characters gives the
    // number of values expected, for the doubles too.
    const int filled = static_cast<int>(
        std::count_if(c.texts.begin(), c.texts.end(), [](const std::string& f) { return f[0] == 't'; }));
    EXPECT_EQ(ngot, filled);
    std::vector<double> values(static_cast<std::size_t>(c.room), -1.0);
    ngot = -1;
    EXPECT_EQ(BFGDVC("D", c.nmax, c.istart, ngot, values), 0);
    EXPECT_EQ(ngot, filled);
    // D holds its own positions as values, so field k must be istart + k: from position 4, field 1
    // holds 5. Past the filled ones the -1.0 must survive.
    for (int k = 0; k < c.room; ++k)
      EXPECT_EQ(values[static_cast<std::size_t>(k)], k < filled ? c.istart + k : -1.0);
  }
  EXPECT_EQ(buffertest::statusWord(), buffertest::StatusWord{});
}

TEST_F(FixedBufferTest, TextsTooLongForTheirFieldsAreCutAndReported) {
  ASSERT_EQ(BfPutTxt("Name", "twenty characters!!!"), 0);
  ASSERT_EQ(BfPutTvc("List", std::vector<std::string>{"abc", "abcdef", "ab", "abcdefgh"}), 0);
  // One get into a field of the given width, with the field, the code and the message lines it
  // must leave.
  struct Case {
    const char* routine;
    std::function<int(std::string&)> call;
    int width;
    std::string field;
    int code;
    std::vector<std::string> lines;
  };
  // The text has 20 characters: width 12 cuts it, 20 just fits without a report, and 25 adds five
  // blanks. The message quotes the uncut text. BFGTV1 also reads a TXT entry, as a vector with one
  // value at position 1.
  const std::vector<Case> cases = {
      {"BFGTXT",
       [](std::string& f) { return BFGTXT("Name", f); },
       12,
       "twenty chara",
       BF_TEXT_CUT,
       {"Name: \"twenty characters!!!\" truncated to 12 characters"}},
      {"BFGTXT", [](std::string& f) { return BFGTXT("Name", f); }, 20, "twenty characters!!!", 0, {}},
      {"BFGTXT", [](std::string& f) { return BFGTXT("Name", f); }, 25, "twenty characters!!!     ", 0, {}},
      {"BFGTV1",
       [](std::string& f) { return BFGTV1("List", 2, f); },
       4,
       "abcd",
       BF_TEXT_CUT,
       {"List: \"abcdef\" truncated to 4 characters"}},
      {"BFGTV1",
       [](std::string& f) { return BFGTV1("Name", 1, f); },
       4,
       "twen",
       BF_TEXT_CUT,
       {"Name: \"twenty characters!!!\" truncated to 4 characters"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " width " << c.width);
    std::string field(static_cast<std::size_t>(c.width), '?');
    EXPECT_EQ(c.call(field), c.code);
    EXPECT_EQ(field, c.field);
    // Taking the report also clears it, so a cut in one case cannot show up in the next.
    auto [status, lines] = takeReport();
    EXPECT_EQ(lines, c.lines);
    if (c.code != 0) {
      EXPECT_EQ(status, (buffertest::StatusWord{c.code, 2, "STAGEIO", c.routine}));
    }
  }
  // At width 3 "abcdef" and "abcdefgh" are cut, "abc" fits and "ab" is padded. The cuts share one
  // message with their number, and ngot is still 4 because cut texts are delivered.
  std::vector<std::string> texts = fields(4, 3);
  int ngot = 0;
  EXPECT_EQ(BFGTVC("List", 0, 1, ngot, texts), BF_TEXTS_CUT);
  EXPECT_EQ(ngot, 4);
  EXPECT_EQ(texts, (std::vector<std::string>{"abc", "abc", "ab ", "abc"}));
  auto [status, lines] = takeReport();
  EXPECT_EQ(status, (buffertest::StatusWord{BF_TEXTS_CUT, 2, "STAGEIO", "BFGTVC"}));
  EXPECT_EQ(lines, std::vector<std::string>{"List: 2 entries truncated to 3 characters"});
}

// A start position below 1 would read before the first value: it is refused
// with -3, the index shown counted from 0.
TEST_F(FixedBufferTest, StartPositionBelowOneIsAnIllegalIndex) {
  ASSERT_EQ(BfPutTvc("T", std::vector<std::string>{"a", "b"}), 0);
  ASSERT_EQ(BfPutDvc("D", std::vector<double>{1, 2}), 0);
  ASSERT_EQ(BfPutDbl("S", 1), 0);
  // The setter is the buffer routine underneath, which finds the bad index, not the fixed-width
  // routine the test calls.
  struct Case {
    const char* key;
    int istart;
    bool texts;
    std::string line;
    const char* setter;
  };
  // Position 0 becomes index -1 and -3 becomes -4. INT_MIN - 1 does not fit an int, so that case
  // must report INT_MIN itself. The type shown is the one held: DBL for S, although a vector was
  // asked for.
  const std::vector<Case> cases = {
      {"T", 0, true, "Illegal index: -1 for TVC Key: T", "BfGetTvc"},
      {"T", -3, true, "Illegal index: -4 for TVC Key: T", "BfGetTvc"},
      {"D", 0, false, "Illegal index: -1 for DVC Key: D", "BfGetDvc"},
      {"S", 0, false, "Illegal index: -1 for DBL Key: S", "BfGetDvc"},
      {"D", INT_MIN, false, "Illegal index: " + std::to_string(INT_MIN) + " for DVC Key: D", "BfGetDvc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    int ngot = -1;
    std::vector<std::string> texts = fields(3, 2);
    std::vector<double> values(3, -1.0);
    const int code =
        c.texts ? BFGTVC(c.key, 0, c.istart, ngot, texts) : BFGDVC(c.key, 0, c.istart, ngot, values);
    EXPECT_EQ(code, BF_BAD_INDEX);
    EXPECT_EQ(ngot, 0);
    // A refused slice leaves the fields as they were and sets just the count to 0; the single get
    // BFGTV1 further down blanks its field instead.
    EXPECT_EQ(texts, fields(3, 2));
    EXPECT_EQ(values, std::vector<double>(3, -1.0));
    auto [status, lines] = takeReport();
    EXPECT_EQ(status, (buffertest::StatusWord{BF_BAD_INDEX, 2, "STAGEIO", c.setter}));
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
  }
  std::string field(4, '?');
  EXPECT_EQ(BFGTV1("T", 0, field), BF_BAD_INDEX);
  EXPECT_EQ(field, "    ");
  EXPECT_EQ(takeReport().second, std::vector<std::string>{"Illegal index: -1 for TVC Key: T"});
}

TEST_F(FixedBufferTest, EmptyTextVectorPutDoesNothingAtAll) {
  ASSERT_EQ(BfPutTvc("T", std::vector<std::string>{"a", "b"}), 0);
  ASSERT_EQ(BfPutInt("I", 1), 0);
  EXPECT_EQ(BFPTVC("T", {}), 0);
  EXPECT_EQ(BFPTVC("I", {}), 0);
  EXPECT_EQ(BFPTVC("New", {}), 0);
  EXPECT_EQ(BfGetNval("T"), 2);
  EXPECT_EQ(BfFindEntry("New"), nullptr);
  EXPECT_EQ(buffertest::statusWord(), buffertest::StatusWord{});
  EXPECT_TRUE(msgtest::takeLines().empty());
  // An empty integer vector empties the entry, as the buffer's put does.
  ASSERT_EQ(BfPutIvc("V", std::vector<int>{1}), 0);
  EXPECT_EQ(BFPIVC("V", {}), 0);
  EXPECT_EQ(BfGetNval("V"), 0);
}

TEST_F(FixedBufferTest, TextLengthsAndAbsentTexts) {
  ASSERT_EQ(BfPutTvc("T", std::vector<std::string>{"ab", "abcde", ""}), 0);
  int l = -1;
  EXPECT_EQ(BFGTLN("T", l), 0);
  // For a vector the length is that of its longest text, here "abcde".
  EXPECT_EQ(l, 5);
  EXPECT_EQ(BFGTLN("gone", l), 0);
  EXPECT_EQ(l, 0);
  std::string field(6, '?');
  EXPECT_EQ(BFGTXT("gone", field), BF_NO_KEY);
  EXPECT_EQ(field, "      ");
  // A null text under a key is not an absent key: its get succeeds, while "gone" above fails. The
  // field is blank in both cases, so only the code tells them apart.
  ASSERT_EQ(BfPutTxt("Missing", nullptr), 0);
  field = "??????";
  EXPECT_EQ(BFGTXT("Missing", field), 0);
  EXPECT_EQ(field, "      ");
}

TEST_F(FixedBufferTest, WriteModesChooseTheFormAndTheFile) {
  ASSERT_EQ(BfPutTxt("Two words", "a b"), 0);
  const std::string dump = "  Two words :\n      a b\n";
  testsupport::TempFolder folder("buffer-modes");
  const std::string path = (folder / "modes.out").string();
  // The blanks after the path must be dropped, or the read below would not find the file under its
  // plain name.
  ASSERT_EQ(BFWBUF(1, path + "   "), 0);
  EXPECT_EQ(testsupport::readText(path), dump);
  ASSERT_EQ(BFWBUF(2, path), 0);
  // Mode 2 adds to the file, hence two dumps; mode 1 next replaces them with one, and mode 0
  // replaces that with the longer file form.
  EXPECT_EQ(testsupport::readText(path), dump + dump);
  ASSERT_EQ(BFWBUF(1, path), 0);
  EXPECT_EQ(testsupport::readText(path), dump);
  ASSERT_EQ(BFWBUF(0, path), 0);
  const std::vector<std::string> lines = testsupport::readLines(path);
  ASSERT_EQ(lines.size(), 9u);
  // The 5 is the length of " to: ", so the compared tail is that marker and the path.
  EXPECT_EQ(lines[5].substr(lines[5].size() - path.size() - 5), " to: " + path);
  EXPECT_EQ(lines[7], " TXT \"Two words\" \"a b\"");
  // With a blank path the output goes to standard output, and the file form then leaves out its "
  // to: " part.
  for (const char* blank : {"", "     "}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(BFWBUF(2, blank), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), dump);
    testing::internal::CaptureStdout();
    EXPECT_EQ(BFWBUF(0, blank), 0);
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_NE(written.find(" TXT \"Two words\" \"a b\"\n% End of data\n"), std::string::npos);
    EXPECT_EQ(written.find(" to: "), std::string::npos);
  }
}

TEST_F(FixedBufferTest, ClearEmptiesTheSelectedBuffer) {
  ASSERT_EQ(BFSBUF("PARENT"), 0);
  ASSERT_EQ(BFPINT("a", 1), 0);
  ASSERT_EQ(BFSBUF("Other"), 0);
  ASSERT_EQ(BFPINT("b", 1), 0);
  ASSERT_EQ(BFSBUF("parent"), 0);
  EXPECT_EQ(BFCBUF(), 0);
  EXPECT_EQ(BfFindEntry("a"), nullptr);
  // Clearing PARENT must leave the other buffer's entry in place.
  ASSERT_EQ(BFSBUF("OTHER"), 0);
  EXPECT_NE(BfFindEntry("b"), nullptr);
}

}  // namespace
}  // namespace kestra
