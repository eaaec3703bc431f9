// Random and mutated texts, as a user types them into dialog fields, fed to
// the conversions of values from texts and to the inquiry: only the described
// statuses come back, a refused text stores nothing, and a stored value reads
// back as a text that converts to the same value.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "base/text/string_kit.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"
#include "ui/output/tests/output_test_support.hpp"

namespace kestra {
namespace {

// A fixed seed gives both tests the same texts on each run with the same standard library, so a
// failing case number can be reproduced. Another number or order of draws from the generator
// changes every later case.
constexpr std::uint32_t kFuzzSeed = 20261214;
constexpr int kFuzzCases = 4000;

// Starting texts at the edges of the conversions: 2147483648 is one above the largest 32-bit
// signed integer, 1e39 is beyond a single-precision float but within a double, and others have
// blanks, signs or a trailing letter.
const std::vector<std::string> kFuzzSeeds = {
    "12",     "-2147483647", "2147483648", "1.5d3", "+.5E-3", "1e39", "nan", "inf",      "0x10",
    "Name_1", "-x",          " 7 ",        "1 2",   "",       "   ",  "\t3", "9.99e307d"};

// About half the texts are seeds with zero to three mutations; the others are 0 to 24 random
// characters. Odd characters come from 1 to 255, so no text holds a NUL.
std::string fuzzText(std::mt19937& rng) {
  static const std::string alphabet = "0123456789+-.eEdDxX_ \tabcNnIiAaF";
  std::uniform_int_distribution<int> pick(0, 9);
  std::string text;
  if (pick(rng) < 5) {
    // A seed text, mutated a few times.
    text = kFuzzSeeds[std::uniform_int_distribution<std::size_t>(0, kFuzzSeeds.size() - 1)(rng)];
    const int mutations = pick(rng) % 4;
    for (int m = 0; m < mutations; ++m) {
      const char c = pick(rng) < 7
                         ? alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)]
                         : static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
      // The position may equal the size: an insertion then appends, while the erase and replace
      // cases test for it and leave the text as it is.
      const std::size_t at =
          text.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, text.size())(rng);
      switch (pick(rng) % 3) {
        case 0:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1);
          break;
        default:
          if (at < text.size()) text[at] = c;
      }
    }
    return text;
  }
  const int length = std::uniform_int_distribution<int>(0, 24)(rng);
  for (int i = 0; i < length; ++i) {
    text += pick(rng) < 8 ? alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)]
                          : static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
  }
  return text;
}

// The number formats set here decide how stored values are shown; endModules puts the defaults
// back for tests that run later in the same process.
class ValueTextFuzzTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outtest::startModules();
    SkSetFloatFormat("%.6g");
    SkSetDoubleFormat("%.14g");
  }
  void TearDown() override { outtest::endModules(); }
};

TEST_F(ValueTextFuzzTest, ConversionsGiveOnlyTheirStatusesAndStoreNothingWhenRefused) {
  std::mt19937 rng(kFuzzSeed);
  for (int n = 0; n < kFuzzCases; ++n) {
    const std::string text = fuzzText(rng);
    // 0 and 8 lie just outside the field types 1 to 7 and must be refused whatever the text is.
    const int fieldType = std::uniform_int_distribution<int>(0, 8)(rng);
    // The check after a refusal expects no K at all, so none may remain from an earlier round.
    XSCBUF();
    const int status = TsAiPutValFromText("K", fieldType, text);
    const std::string where = "case " + std::to_string(n) + " type " + std::to_string(fieldType);
    if (fieldType < 1 || fieldType > 7) {
      ASSERT_EQ(status, XS_BAD_FIELD_TYPE) << where;
      continue;
    }
    ASSERT_TRUE(status == XS_OK || status == XS_NOT_CONVERTIBLE) << where << " status " << status;
    if (status != XS_OK) {
      ASSERT_EQ(TsAiTypeName("K"), std::nullopt) << where;
      continue;
    }
    int back = 99;
    const std::optional<std::string> shown = TsAiGetValAsText("K", fieldType, back);
    ASSERT_EQ(back, XS_OK) << where;
    // Numbers are compared, not texts, so another spelling of the same integer passes.
    if (fieldType == 1) {
      int stored = 0, again = 0;
      ASSERT_EQ(TsAiGetInt("K", stored), XS_OK);
      ASSERT_TRUE(shown && SkToInt(*shown, again)) << where;
      ASSERT_EQ(again, stored) << where;
    } else if (fieldType == 3) {
      // Only convertibility is checked: 14 significant digits can round a double, so equality
      // could fail.
      double again = 0;
      ASSERT_TRUE(shown && SkToDouble(*shown, again)) << where;
    } else if (fieldType == 4 || fieldType == 7) {
      ASSERT_EQ(shown, std::optional<std::string>(text)) << where;
    }
  }
}

TEST_F(ValueTextFuzzTest, VectorsAndInquiriesOfRandomTexts) {
  std::mt19937 rng(kFuzzSeed + 1);
  for (int n = 0; n < kFuzzCases; ++n) {
    std::vector<std::string> texts(std::uniform_int_distribution<std::size_t>(0, 4)(rng));
    for (std::string& text : texts) text = fuzzText(rng);
    const int fieldType = std::uniform_int_distribution<int>(1, 7)(rng);
    XSCBUF();
    const int status = TsAiPutVecFromText("V", fieldType, texts);
    ASSERT_TRUE(status == XS_OK || status == XS_NOT_CONVERTIBLE) << n << " status " << status;
    // A size is never -1, so a count left unset fails the comparison below.
    int count = -1, back = 99;
    const std::vector<std::string> shown = TsAiGetVecAsText("V", fieldType, count, back);
    ASSERT_EQ(count, static_cast<int>(shown.size())) << n;
    // One unconvertible text refuses the whole vector: no V may exist, not even with the texts
    // before it.
    if (status == XS_NOT_CONVERTIBLE || texts.empty()) {
      ASSERT_EQ(back, XS_NO_KEY) << n;
    }
    const std::string kind = fuzzText(rng);
    const int answer = XSINQR(kind, texts.empty() ? std::string("V") : texts[0]);
    ASSERT_TRUE(answer == -1 || answer == 0) << n;
  }
}

}  // namespace
}  // namespace kestra
