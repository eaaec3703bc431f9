// Tests of the buffer's text forms: the file form and the dump form against
// layouts worked out from their rules (tests/tools/gen_buffer_form_goldens.py),
// files that cannot be opened, a file written and read back, the reader's
// refusals, and the module's version record.
#include "ui/buffer/buffer_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/registry.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/buffer/tests/buffer_test_support.hpp"

namespace kestra {
namespace {

using BufferFormTest = buffertest::BufferTest;

// The buffer of the worked example of the file form.
void putFormExample() {
  // Entries are written in the order they are put, so these four calls must keep the order of
  // file_form_example.txt. A failed ASSERT here returns from this helper only; the calling test
  // goes on.
  ASSERT_EQ(BfPutInt("Count", 3), 0);
  ASSERT_EQ(BfPutDbl("Limit", 0.5), 0);
  ASSERT_EQ(BfPutTxt("Name", "two words"), 0);
  ASSERT_EQ(BfPutIvc("List", std::vector<int>{1, 2}), 0);
}

// Every type with keys and texts that need quotes (the buffer of the
// generator's EVERY_TYPE).
void putEveryType() {
  // The file and dump goldens are both compared with this buffer, so a change of value, key or
  // order here needs both changed too.
  ASSERT_EQ(BfPutInt("Negative", std::numeric_limits<int>::min()), 0);
  ASSERT_EQ(BfPutIvc("Ints", std::vector<int>{0, -1, std::numeric_limits<int>::max()}), 0);
  ASSERT_EQ(BfPutRea("Real", 0.1), 0);
  ASSERT_EQ(BfPutRvc("Reals", std::vector<float>{1.5f, -3.0e-20f, std::numeric_limits<float>::max()}), 0);
  ASSERT_EQ(BfPutDbl("Double", 1.0 / 3.0), 0);
  ASSERT_EQ(BfPutDvc("Doubles", std::vector<double>{1e-300, -2.5, 123456789012345.0}), 0);
  ASSERT_EQ(BfPutTxt("Two words", "has a \"quote\""), 0);
  ASSERT_EQ(BfPutTxt("Plain", "single"), 0);
  // A text put as a null pointer and the empty text after it are two different cases for the
  // writer, so both are kept.
  ASSERT_EQ(BfPutTxt("Missing", nullptr), 0);
  ASSERT_EQ(BfPutTxt("Empty", ""), 0);
  ASSERT_EQ(BfPutTvc("Texts", std::vector<std::string>{"first text", "", "in \"quotes\""}), 0);
  // Appending alone makes an entry that has a type but no values, which none of the puts above
  // does.
  ASSERT_NE(BfAppendEntry("NoValues", BF_IVC), nullptr);
}

// The check on the result is an EXPECT, so the capture is ended even when the write fails; a
// capture left open would break the next one. ASSERT could not stand here, as the function returns
// a value.
std::string writtenToStandardOutput(const std::function<int()>& write) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(write(), 0);
  return testing::internal::GetCapturedStdout();
}

TEST_F(BufferFormTest, WorkedExampleOnStandardOutputMatchesTheFileForm) {
  putFormExample();
  const std::string text = writtenToStandardOutput([] { return BfBufWrite(nullptr); });
  const std::vector<std::string> expectedLines =
      testsupport::readLines(testsupport::dataFile("file_form_example.txt"));
  // Checks the golden itself, so that a cut or wrong data file shows up here and not as a
  // difference in the form.
  ASSERT_EQ(expectedLines.size(), 14u);
  // The date line alone differs: today's date and time, no path.
  const std::size_t lineStart = text.find("% Written ");
  // Must stop the test: substr below throws when its start is npos.
  ASSERT_NE(lineStart, std::string::npos);
  const std::string dateLine = text.substr(lineStart, text.find('\n', lineStart) - lineStart);
  // The match covers the whole line, so a trailing " to: " with a path would fail it. Without a
  // path the line ends at the seconds.
  EXPECT_TRUE(std::regex_match(dateLine,
                               std::regex("% Written [0-9]{2}-[A-Z]{3}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << dateLine;
  EXPECT_EQ(buffertest::maskWrittenLine(text),
            testsupport::readText(testsupport::dataFile("file_form_example.txt")));
}

TEST_F(BufferFormTest, EveryTypeInAFileMatchesTheFileFormWithItsPath) {
  putEveryType();
  testsupport::TempFolder folder("buffer-form");
  const std::string path = (folder / "every.buf").string();
  ASSERT_EQ(BfBufWrite(path), 0);
  // The golden was made for output without a path, so the lambda adds the part that only a file's
  // date line has. The 7 is the length of "<TIME>" plus its line end. The path is masked because
  // the temporary folder differs from run to run.
  EXPECT_EQ(buffertest::maskWrittenLine(testsupport::readText(path), path), [] {
    std::string golden = testsupport::readText(testsupport::dataFile("file_form_every_type.txt"));
    golden.replace(golden.find("<TIME>\n"), 7, "<TIME> to: <PATH>\n");
    return golden;
  }());
  // Written again, the file is replaced.
  ASSERT_EQ(BfBufWrite(path), 0);
  // Had the second write appended, there would be 64 lines.
  EXPECT_EQ(testsupport::readLines(path).size(), 32u);
}

TEST_F(BufferFormTest, DumpFormReplacesAppendsOrGoesToStandardOutput) {
  putEveryType();
  // The dump is compared without any masking, so its form must stay free of times and paths.
  const std::string golden = testsupport::readText(testsupport::dataFile("dump_form_every_type.txt"));
  testsupport::TempFolder folder("buffer-dump");
  const std::string path = (folder / "every.dump").string();
  ASSERT_EQ(BfBufDump(path, 1), 0);  // a new file for appending
  EXPECT_EQ(testsupport::readText(path), golden);
  // Any value but 0 is meant by the second argument's use here: 7 appends just as 1 does, giving
  // the golden twice.
  ASSERT_EQ(BfBufDump(path, 7), 0);
  EXPECT_EQ(testsupport::readText(path), golden + golden);
  ASSERT_EQ(BfBufDump(path, 0), 0);
  EXPECT_EQ(testsupport::readText(path), golden);
  // With a null path the append argument makes no difference: the text goes to standard output
  // once.
  EXPECT_EQ(writtenToStandardOutput([] { return BfBufDump(nullptr, 1); }), golden);
}

// The message buffer continues a text longer than a line on the next ones,
// ending each cut line with " &" and opening the next with "& "; a long path
// reads back whole once they are joined.
std::vector<std::string> joinedLines(const std::vector<std::string>& lines) {
  // For example "Cannot open /tmp/ab &" followed by "& cd for read access." becomes "Cannot open
  // /tmp/abcd for read access.". Lines without the marks pass through unchanged.
  std::vector<std::string> out;
  bool continued = false;
  for (const std::string& line : lines) {
    if (continued && line.starts_with("& ")) {
      out.back() += line.substr(2);
    } else {
      out.push_back(line);
    }
    // Looks at the joined text and not at the single line, so a text spread over three or more
    // lines keeps being joined. One of the branches above has just filled out.back(), so it exists
    // even on the first pass.
    continued = out.back().ends_with(" &");
    if (continued) out.back().resize(out.back().size() - 2);
  }
  return out;
}

TEST_F(BufferFormTest, AFileThatCannotBeOpenedIsReportedAndNothingWritten) {
  ASSERT_EQ(BfPutInt("Count", 3), 0);
  testsupport::TempFolder folder("buffer-noopen");
  // The parent folder is missing, so opening fails for writing, appending and reading alike.
  const std::string path = (folder / "no-such-folder" / "x.buf").string();
  struct Case {
    const char* setter;
    std::function<int()> call;
    std::vector<std::string> lines;
  };
  // The order of the two lines is part of the check: the dump reports its own line before the
  // cause, while write and read report the cause first. The last case gives the reader a folder in
  // place of a file.
  const std::vector<Case> cases = {
      {"BfBufWrite",
       [&] { return BfBufWrite(path); },
       {"Cannot open " + path + " for write access.", "Cannot write buffer contents."}},
      {"BfBufDump",
       [&] { return BfBufDump(path, 0); },
       {"Cannot dump buffer contents.", "Cannot open " + path + " for write access."}},
      {"BfBufDump",
       [&] { return BfBufDump(path, 1); },
       {"Cannot dump buffer contents.", "Cannot open " + path + " for write access."}},
      {"BfBufRead",
       [&] { return BfBufRead(path); },
       {"Cannot open " + path + " for read access.", "Cannot read buffer contents."}},
      {"BfBufRead",
       [&] { return BfBufRead(folder.string()); },
       {"Cannot open " + folder.string() + " for read access.", "Cannot read buffer contents."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setter);
    const int expected = std::string(c.setter) == "BfBufRead" ? BF_CANNOT_READ : BF_CANNOT_WRITE;
    EXPECT_EQ(c.call(), expected);
    // Each case expects its own lines alone, so the report has to be taken before the next call.
    auto [status, lines] = takeReport();
    EXPECT_EQ(status, (buffertest::StatusWord{expected, 2, "STAGEIO", c.setter}));
    EXPECT_EQ(joinedLines(lines), c.lines);
  }
  // A failed write must not create the missing parent folder on its way.
  EXPECT_FALSE(std::filesystem::exists(folder / "no-such-folder"));
  // The failed reads, too, left the buffer's entry with its one value.
  EXPECT_EQ(BfGetNval("Count"), 1);
}

// Everything the file form can hold, written and read back.
TEST_F(BufferFormTest, AFileWrittenAndReadBackGivesTheSameBuffer) {
  ASSERT_EQ(BfPutInt("Int", std::numeric_limits<int>::min()), 0);
  ASSERT_EQ(BfPutIvc("Ints", std::vector<int>{std::numeric_limits<int>::max(), 0, -7}), 0);
  ASSERT_EQ(BfPutRea("Real", 0.1), 0);
  // The smallest subnormal, the largest float and infinity are the ends of the range, where a
  // conversion from text is most likely to report an error or lose the value.
  ASSERT_EQ(BfPutRvc("Reals", std::vector<float>{std::numeric_limits<float>::denorm_min(), -1.0f / 3.0f,
                                                 std::numeric_limits<float>::max(),
                                                 std::numeric_limits<float>::infinity()}),
            0);
  ASSERT_EQ(BfPutDbl("Double", 0.1), 0);
  ASSERT_EQ(BfPutDvc("Doubles", std::vector<double>{1e-300, -2.5e300, 123456789012345.0,
                                                    -std::numeric_limits<double>::infinity()}),
            0);
  ASSERT_EQ(BfPutTxt("Key with blanks", "Text with \"quotes\" and blanks"), 0);
  // Key and text each hold a single quote at the start, with no closing partner.
  ASSERT_EQ(BfPutTxt("\"Quoted", "\"half"), 0);
  ASSERT_EQ(BfPutTxt("Missing", nullptr), 0);
  ASSERT_EQ(BfPutTvc("Texts", std::vector<std::string>{"a \"b\" c", "", "\"", "%"}), 0);
  ASSERT_NE(BfAppendEntry("Empty ints", BF_IVC), nullptr);
  ASSERT_NE(BfAppendEntry("Empty texts", BF_TVC), nullptr);
  // A count of six digits meets the key without a blank.
  std::vector<int> many(123456);
  // The values run from -5 to 123450, so a lost or shifted line changes what is read.
  for (std::size_t k = 0; k < many.size(); ++k) many[k] = static_cast<int>(k) - 5;
  // The key ends in a digit on purpose: the head line holds "Many7123456", and only the fixed
  // width of six characters for the count tells the reader where the key ends.
  ASSERT_EQ(BfPutIvc("Many7", many), 0);
  // Stands after the long vector, so it is found only if exactly 123456 value lines were taken.
  ASSERT_EQ(BfPutTxt("Last", "% not a comment"), 0);
  const std::vector<BfEntry> written = buffertest::bufferEntries();

  testsupport::TempFolder folder("buffer-roundtrip");
  const std::string path = (folder / "buffer.buf").string();
  ASSERT_EQ(BfBufWrite(path), 0);
  BfBufClear();
  // Reading replaces the contents: if "Old" stayed, the sizes compared below would differ by one.
  ASSERT_EQ(BfPutDbl("Old", 1.0), 0);
  ASSERT_EQ(BfBufRead(path), 0);
  const std::vector<BfEntry> read = buffertest::bufferEntries();
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t k = 0; k < read.size(); ++k) {
    SCOPED_TRACE(written[k].key.value_or("<none>"));
    // The operator is called by its full name because lookup through the arguments searches the
    // namespace of BfEntry, not buffertest.
    EXPECT_TRUE(buffertest::operator==(read[k], written[k]));
  }
  EXPECT_EQ(buffertest::statusWord(), buffertest::StatusWord{});
  // Into a buffer with exact keys the same entries arrive.
  ASSERT_NE(BfSelectBuffer("Tessel"), nullptr);
  // Set after the select, so that it applies while "Tessel" is the current buffer, the one the
  // read fills.
  BfSetExactKeys(1);
  ASSERT_EQ(BfBufRead(path), 0);
  EXPECT_EQ(buffertest::bufferEntries().size(), written.size());
}

// What the form cannot tell apart comes back as the form reads.
TEST_F(BufferFormTest, ReadBackOfWhatTheFormCannotTellApart) {
  ASSERT_EQ(BfPutTxt("Empty", ""), 0);
  ASSERT_EQ(BfPutTxt("Enclosed", "\"in quotes\""), 0);
  ASSERT_EQ(BfPutDbl("Third", 1.0 / 3.0), 0);
  ASSERT_EQ(BfPutInt(nullptr, 4), 0);
  testsupport::TempFolder folder("buffer-limits");
  const std::string path = (folder / "limits.buf").string();
  ASSERT_EQ(BfBufWrite(path), 0);
  BfBufClear();
  ASSERT_EQ(BfBufRead(path), 0);
  std::optional<std::string> text;
  EXPECT_EQ(BfGetTxt("Empty", text), 0);
  // An empty text comes back as one blank, unlike an empty text inside a vector, which the round
  // trip above gets back unchanged.
  EXPECT_EQ(text, " ");
  EXPECT_EQ(BfGetTxt("Enclosed", text), 0);
  // The text's own enclosing quotes are taken for the form's quotes and dropped.
  EXPECT_EQ(text, "in quotes");
  double third = 0;
  EXPECT_EQ(BfGetDbl("Third", third), 0);
  // One third has no short decimal form, so only closeness is asked for here.
  EXPECT_NEAR(third, 1.0 / 3.0, 1e-15);
  // Starts with a value so that the empty key at the end must come from the calls.
  std::optional<std::string> key = "x";
  int type = 0;
  ASSERT_TRUE(BfFirstEntry(key, type));
  // Three steps from the first entry lead to the fourth, the one put with a null key.
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(BfNextEntry(key, type));
  EXPECT_EQ(key, std::nullopt);  // the missing key
  EXPECT_EQ(type, BF_INT);
}

TEST_F(BufferFormTest, ReaderAcceptsLineEndsCommentsAndBlankLinesOutsideVectors) {
  const std::string text =
      "% a file made by hand\r\n"
      "\r\n"
      " INT Count 3\r\n"
      "% between entries\n"
      " TVC T     2\n"
      "     \"a\"\n"
      "     \"b c\"\n"
      " RVC R     1\n"
      "     1e-3\n"
      "% End of data   \n"
      "whatever follows the end line\n";
  // The line after the end line would be refused as neither comment, head nor end line if it were
  // read, so success shows that reading stops at the end line, even with blanks after it.
  ASSERT_EQ(BfBufReadText(text, "hand.buf"), 0);
  int count = 0;
  // Keys are found without regard to case unless exact keys are set: "count" finds "Count".
  EXPECT_EQ(BfGetInt("count", count), 0);
  EXPECT_EQ(count, 3);
  std::vector<std::string> texts;
  // The range 0, 0 asks for all values.
  EXPECT_EQ(BfGetTvc("t", 0, 0, texts), 0);
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "b c"}));
  std::vector<float> reals;
  EXPECT_EQ(BfGetRvc("r", 0, 0, reals), 0);
  EXPECT_EQ(reals, std::vector<float>{1e-3f});
}

TEST_F(BufferFormTest, ReaderRefusesWhatIsNotTheFileFormAndKeepsTheBuffer) {
  struct Case {
    const char* what;
    std::string text;
    int code;
    std::vector<std::string> lines;
  };
  // Builds the three lines of a refusal: the place, the reason and the closing line. Lines are
  // counted from 1.
  auto refused = [](int line, const std::string& reason) {
    return std::vector<std::string>{"Error in buffer file in.buf line " + std::to_string(line) + ":", reason,
                                    "Cannot read buffer contents."};
  };
  const std::string end = "% End of data\n";
  const std::vector<Case> cases = {
      {"no end line", " INT a 1\n", BF_BAD_FILE,
       refused(2, "The file ends without its line \"% End of data\".")},
      {"empty file", "", BF_BAD_FILE, refused(1, "The file ends without its line \"% End of data\".")},
      {"unknown type", " XYZ a 1\n" + end, BF_BAD_FILE,
       refused(1, "Neither a comment, an entry head nor the end line.")},
      {"lower-case type", " int a 1\n" + end, BF_BAD_FILE,
       refused(1, "Neither a comment, an entry head nor the end line.")},
      {"no leading blank", "INT a 1\n" + end, BF_BAD_FILE,
       refused(1, "Neither a comment, an entry head nor the end line.")},
      {"no value", "% c\n INT a\n" + end, BF_BAD_FILE,
       refused(2, "The key cannot be read or no value follows it.")},
      {"bad integer", " INT a 1x\n" + end, BF_BAD_FILE, refused(1, "Not an integer: 1x")},
      {"integer too large", " INT a 2147483648\n" + end, BF_BAD_FILE,
       refused(1, "Not an integer: 2147483648")},
      {"bad real", " REA a .\n" + end, BF_BAD_FILE, refused(1, "Not a real number: .")},
      {"bad double", " DBL a 1.5.5\n" + end, BF_BAD_FILE, refused(1, "Not a double-precision number: 1.5.5")},
      {"count above values", " IVC a     3\n     1\n     2\n" + end, BF_BAD_FILE,
       refused(1, "The count of values does not match the 2 value lines that follow.")},
      {"comment within values", " IVC a     2\n     1\n% c\n     2\n" + end, BF_BAD_FILE,
       refused(1, "The count of values does not match the 1 value lines that follow.")},
      {"no key before count", " IVC      0\n" + end, BF_BAD_FILE, refused(1, "The key cannot be read.")},
      {"bad vector value", " DVC a     2\n     1\n     x\n" + end, BF_BAD_FILE,
       refused(3, "Not a number: x")},
      {"unquoted vector text", " TVC a     1\n     abc\n" + end, BF_BAD_FILE,
       refused(2, "A text of a text vector is not between double quotes.")},
      {"one quote as vector text", " TVC a     1\n     \"\n" + end, BF_BAD_FILE,
       refused(2, "A text of a text vector is not between double quotes.")},
      {"key twice with two types", " INT a 1\n DBL A 2\n" + end, BF_TYPE_CLASH,
       [&] {
         // The clash is reported first, ahead of the usual three lines. "a" and "A" count as the
         // same key here, which is why the second head clashes.
         std::vector<std::string> lines = {"Key: A contains INT data, not DBL data"};
         for (const std::string& l : refused(2, "The key has come before with another type."))
           lines.push_back(l);
         return lines;
       }()},
  };
  ASSERT_EQ(BfPutInt("Kept", 1), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BfBufReadText(c.text, "in.buf"), c.code);
    auto [status, lines] = takeReport();
    EXPECT_EQ(status, (buffertest::StatusWord{c.code, 2, "STAGEIO", "BfBufRead"}));
    EXPECT_EQ(lines, c.lines);
    const std::vector<BfEntry> entries = buffertest::bufferEntries();
    // Even where the entries before the bad line were good, as in the type clash, none of them may
    // reach the buffer. The size must hold before entries[0] is read.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "Kept");
  }
}

TEST_F(BufferFormTest, VersionRecordNamesTheModule) {
  // The record is expected under VERSION_0, so the registry has to be empty before the module
  // registers.
  IvkReset();
  REGVRS(VRSTAGEIO);
  EXPECT_EQ(IvkVersionField("VERSION_0", "P"), "STAGEIO");
  EXPECT_EQ(IvkVersionField("VERSION_0", "V"), "1.1-05");
  // The day is padded with a blank, not a zero, unlike the date line of the file form, which has
  // two digits.
  EXPECT_EQ(IvkVersionField("VERSION_0", "D"), " 8-NOV-2010");
  // Filled with x first, so that the blanks found below must have been written by the call.
  std::string description(VRS_DESCRIPTION_WIDTH, 'x');
  GETVRS("VERSION_0", "S", description);
  EXPECT_EQ(description, std::string(VRS_DESCRIPTION_WIDTH, ' '));
  // Leaves no record behind for other tests in the same program.
  IvkReset();
}

}  // namespace
}  // namespace kestra
