// The reader of the buffer file form fed random and mutated files (fixed seed):
// every file is either read, and then written and read again to the same
// form, or refused with the reader's own messages and the buffer left as it
// was.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/buffer/buffer_files.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/buffer/tests/buffer_test_support.hpp"

namespace kestra {
namespace {

using BufferFileFuzzTest = buffertest::BufferTest;

constexpr int kFuzzCases = 3000;

// Pieces that random files are made of: the form's own words and marks among
// stray bytes.
const std::vector<std::string> kFuzzPieces = {
    " INT ", " IVC ", " REA ",      " RVC ",
    " DBL ", " DVC ", " TXT ",      " TVC ",
    "     ", "\"",    "\"\"",       "% End of data",
    "%",     "\n",    "\r\n",       " ",
    "-",     ".",     "e",          "E+",
    "inf",   "nan",   "0",          "7",
    "12",    "99999", "2147483648", "1e-50",
    "1e400", "Key",   "a b",        std::string(1, '\0'),
    "\xFF",  "\t",    "x",          "      1",
};

std::string randomFile(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> piece(0, kFuzzPieces.size() - 1);
  std::uniform_int_distribution<int> count(0, 60);
  std::string text;
  for (int n = count(rng); n > 0; --n) text += kFuzzPieces[piece(rng)];
  if (rng() % 2 == 0) text += "\n% End of data\n";
  return text;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

// A valid file changed in one to four places: a byte replaced, a range
// removed, a line doubled, moved or dropped, a piece inserted, the end cut.
std::string mutatedFile(std::mt19937& rng, const std::string& valid) {
  std::string text = valid;
  std::uniform_int_distribution<int> edits(1, 4);
  for (int n = edits(rng); n > 0; --n) {
    const std::size_t size = text.size();
    const std::size_t at = size == 0 ? 0 : rng() % size;
    switch (rng() % 7) {
      case 0:
        if (size > 0) text[at] = static_cast<char>(rng() % 256);
        break;
      case 1:
        text.erase(at, rng() % 12);
        break;
      case 2:
        text.insert(at, kFuzzPieces[rng() % kFuzzPieces.size()]);
        break;
      case 3:
        text.resize(at);
        break;
      default: {
        std::vector<std::string> lines = splitLines(text);
        if (lines.empty()) break;
        const std::size_t i = rng() % lines.size();
        const std::size_t j = rng() % lines.size();
        if (rng() % 3 == 0) {
          lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(j), lines[i]);
        } else if (rng() % 2 == 0) {
          std::swap(lines[i], lines[j]);
        } else {
          lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
        }
        text.clear();
        for (const std::string& line : lines) text += line;
      }
    }
  }
  return text;
}

TEST_F(BufferFileFuzzTest, RandomAndMutatedFilesAreReadOrRefusedWithTheReadersMessages) {
  testsupport::TempFolder folder("buffer-fuzz");
  const std::string path = (folder / "fuzz.buf").string();
  // A valid file with every type, quoted keys and texts and an empty vector.
  ASSERT_EQ(BfPutInt("Count", -3), 0);
  ASSERT_EQ(BfPutIvc("Ints", std::vector<int>{1, -2, 3}), 0);
  ASSERT_EQ(BfPutRea("Real", 0.1), 0);
  ASSERT_EQ(BfPutRvc("Reals", std::vector<float>{1.5f, -2e-20f}), 0);
  ASSERT_EQ(BfPutDbl("Limit", 0.5), 0);
  ASSERT_EQ(BfPutDvc("Doubles", std::vector<double>{1e300, -0.25}), 0);
  ASSERT_EQ(BfPutTxt("Two words", "a \"b\" c"), 0);
  ASSERT_EQ(BfPutTxt("Missing", nullptr), 0);
  ASSERT_EQ(BfPutTvc("Texts", std::vector<std::string>{"x y", "", "\""}), 0);
  ASSERT_NE(BfAppendEntry("None", BF_DVC), nullptr);
  ASSERT_EQ(BfBufWrite(path), 0);
  const std::string valid = testsupport::readText(path);

  std::mt19937 rng(20101108);
  int readCount = 0;
  for (int k = 0; k < kFuzzCases; ++k) {
    const std::string text = k % 3 == 0 ? randomFile(rng) : mutatedFile(rng, valid);
    SCOPED_TRACE(testing::Message() << "case " << k << ":\n" << text);
    BfBufClear();
    ASSERT_EQ(BfPutInt("Kept", 1), 0);
    const int status = BfBufReadText(text, "fuzz.buf");
    ASSERT_TRUE(status == 0 || status == BF_BAD_FILE || status == BF_TYPE_CLASH) << status;
    auto [word, lines] = takeReport();
    if (status != 0) {
      EXPECT_EQ(word.code, status);
      EXPECT_EQ(word.setter, "BfBufRead");
      ASSERT_GE(lines.size(), 3u);
      EXPECT_EQ(lines.back(), "Cannot read buffer contents.");
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const std::string& line) {
                                return line.rfind("Error in buffer file fuzz.buf line ", 0) == 0;
                              }),
                1);
      const std::vector<BfEntry> entries = buffertest::bufferEntries();
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].key, "Kept");
      continue;
    }
    ++readCount;
    EXPECT_TRUE(lines.empty());
    // What was read is written and read again to the same form.
    ASSERT_EQ(BfBufWrite(path), 0);
    const std::string first = buffertest::maskWrittenLine(testsupport::readText(path), path);
    ASSERT_EQ(BfBufRead(path), 0);
    ASSERT_EQ(BfBufWrite(path), 0);
    EXPECT_EQ(buffertest::maskWrittenLine(testsupport::readText(path), path), first);
  }
  // Both ways through the reader were taken many times.
  EXPECT_GT(readCount, kFuzzCases / 20);
  EXPECT_LT(readCount, kFuzzCases - kFuzzCases / 20);
}

}  // namespace
}  // namespace kestra
