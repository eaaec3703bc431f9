// Deterministic-point settings stored, read as names and texts and as
// records and values, refused entries, deletion; parameter names of an input
// sequence within the caller's room; the shell's number reading.
#include "model/variables/deterministic_points.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/number_text.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/record_lookup.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

// Deterministic-point settings are stored for the variable X through PIDETV, read back once as
// names and texts (GETN) and once as records, kinds and numbers (GETV), then deleted. The fixture
// supplies X, a second variable Y and a constant C to refer to. Storing finds X by name, while the
// reading calls pass a blank name and the record number. The last test covers parameter names and
// number reading, which need no stored points.
class DeterministicPointsTest : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    x_ = modeltest::makeNormal("X", 10.0, 2.0);
    modeltest::makeNormal("Y", 0.0, 1.0);
    modeltest::makeConstant("C", 3.0);
  }
  // Works on copies of the two lists, so a test cannot see changes PIDETV makes to them; only the
  // status comes back. The three empty lists stand where GETV returns records, kinds and values.
  int put(std::vector<std::string> names, std::vector<std::string> texts, std::string type = "Mean Based") {
    int record = 0;
    int n = static_cast<int>(names.size());
    int status = 0;
    PIDETV("PUT", "X", record, type, n, names, texts, {}, {}, {}, status);
    return status;
  }
  int x_ = -1;
};

// "  frac 5" is stored in the tidy form Frac5 and read as kind 2 with the value 5 / 100 = 0.05.
// The plain number 2.5 is kind 1 and comes back unchanged.
TEST_F(DeterministicPointsTest, StoredAndReadBack) {
  ASSERT_EQ(put({"Y", "C"}, {"  frac 5", "2.5"}), 0) << messages();
  int record = x_;
  std::string type(12, ' ');
  int n = 0;
  std::vector<std::string> names(3, std::string(12, ' '));
  std::vector<std::string> texts(3, std::string(20, ' '));
  int status = 0;
  PIDETV("GETN", " ", record, type, n, names, texts, {}, {}, {}, status);
  EXPECT_EQ(type, "Mean Based  ");
  ASSERT_EQ(n, 2);
  EXPECT_EQ(names[0].substr(0, 2), "Y ");
  EXPECT_EQ(texts[0].substr(0, 5), "Frac5");
  EXPECT_EQ(texts[1].substr(0, 3), "2.5");
  std::vector<int> records(3);
  std::vector<int> kinds(3);
  std::vector<double> values(3);
  PIDETV("GETV", " ", record, type, n, {}, {}, records, kinds, values, status);
  EXPECT_EQ(kinds[0], 2);
  EXPECT_DOUBLE_EQ(values[0], 0.05);
  EXPECT_EQ(kinds[1], 1);
  EXPECT_EQ(values[1], 2.5);
  PIDETV("DELETE", " ", record, type, n, {}, {}, {}, {}, {}, status);
  PIDETV("GETV", " ", record, type, n, {}, {}, records, kinds, values, status);
  EXPECT_EQ(n, 0);
}

// An unknown variable or an unreadable text gives 1, a blank text or a percentage out of range
// gives -1. The range is open, so 100 itself is refused.
TEST_F(DeterministicPointsTest, RefusedEntries) {
  EXPECT_EQ(put({"Nobody"}, {"1"}), 1);
  EXPECT_EQ(put({"Y"}, {" "}), -1);
  EXPECT_EQ(put({"Y"}, {"abc"}), 1);
  EXPECT_EQ(put({"Y"}, {"frac 100"}), -1);
  EXPECT_NE(messages().find("must be 0 < % <"), std::string::npos);
  int record = 0;
  std::string type = "Mean Based";
  int n = 0;
  int status = 0;
  PIDETV("GETN", "Nobody", record, type, n, {}, {}, {}, {}, {}, status);
  EXPECT_EQ(status, -1);
}

TEST_F(DeterministicPointsTest, ParameterNamesAndNumbers) {
  // There is room for one name only, although the sequence has a mean and a standard deviation.
  // Status 1 reports the shortage, and the first name is still filled in.
  std::vector<int> numbers(1);
  std::vector<std::string> names(1, std::string(12, ' '));
  int status = 0;
  PIFLPN(DISSEQ.MeanStD, 1, numbers, names, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(names[0].substr(0, 4), "Mean");
  PIFLPN(9999, 1, numbers, names, status);
  EXPECT_EQ(status, -1);
  double v = 0.0;
  PICVNM("2.5", v, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(v, 2.5);
  // A blank text and an unreadable one have different codes, -1 and -2, so a caller can tell an
  // empty field from a wrong one.
  PICVNM("   ", v, status);
  EXPECT_EQ(status, -1);
  PICVNM("abc", v, status);
  EXPECT_EQ(status, -2);
}

}  // namespace
}  // namespace kestra
