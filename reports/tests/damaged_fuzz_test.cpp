// Stored results damaged at random (a fixed seed): lists replaced by values
// of any count and size, or removed. Every report word prints without a read
// beyond a list (the sanitizer build checks it) and ends with status 0.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/form_sorm_report.hpp"
#include "reports/tests/report_fixture.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {
namespace damagedfuzz {

// Damages a stored result step by step and prints it after each step with all four selection
// words, requiring status 0 every time. The damage adds up, because no round restores the stored
// values: late rounds print a result with several broken lists at once. Each test runs its model
// first, then opens the print file and looks up the part keys under the current result name, and
// hands them to the shared loop.
class DamagedFuzzTest : public reporttest::ReportTest {
 protected:
  static std::string partKey(std::string_view part, int context, int cut, int level) {
    std::string name(12, ' ');
    DAGETC("RESULT NAME", name);
    std::string key(6, ' ');
    PIFIRI(name, part, context, "", cut, level, 0, key);
    return key;
  }

  // Damages the lists of the parts KEYS ROUNDS times, printing every word
  // after each damage.
  void fuzz(const std::vector<std::string>& keys, unsigned seed, int rounds) {
    // The three tables are split by stored type, since the table chosen also decides which delete
    // and put routines are used. A new name belongs in the table of its type.
    static const char* const kInts[] = {"Number of cut sets", "Cut numbers",      "Type",
                                        "Number of Events",   "Event Numbers",    "Number of lineariz",
                                        "No of Variables",    "Variable numbers", "Variable Dim",
                                        "V-space coord",      "KESTRA defined",   "Importance Groups",
                                        "Single Event Type",  "Sens Active",      "Generated Disno",
                                        "FORM/SORM union",    "Param Study Sens", "Z-space coord"};
    static const char* const kDoubles[] = {
        "Cut matrix", "Prob lower bound", "Prob upper bound", "Beta lower bound",   "Beta upper bound",
        "Prob FORM",  "Beta FORM",        "Sens Beta",        "Sens Prob",          "Sens Lg10(P)",
        "Importance", "X-space point",    "V-space point",    "Single Event Thres", "Sens Param Value"};
    static const char* const kTexts[] = {"Variable Name",    "Variable Type", "Importance",
                                         "Sens Var Name",    "Object Name",   "Single Event Name",
                                         "Single Event Var", "Sens Var Param"};
    std::mt19937 random(seed);
    // Draws 0 to n - 1, so n must be positive and the list of keys must not be empty. Adding or
    // removing a draw shifts the later ones and so changes the damage a seed gives.
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const words[] = {"Sum", "All", "Imp", "Sen"};
    for (int round = 0; round < rounds; ++round) {
      const std::string& key = keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))];
      // One draw in four forces 0; otherwise the count is 0 to 39. A count of 0 leaves the list
      // deleted, because the put below is skipped.
      const int count = pick(4) == 0 ? 0 : pick(40);
      int status = 0;
      switch (pick(3)) {
        case 0: {
          const std::string list = resultListKey(key, kInts[pick(std::size(kInts))]);
          std::vector<int> v(static_cast<std::size_t>(count));
          // One value in three lies between -1000000 and 1000000, far outside a list; the others
          // are -2 to 5, close to real counts and indexes.
          for (int& x : v) x = pick(3) == 0 ? pick(2000001) - 1000000 : pick(8) - 2;
          DADELIA(list);
          if (count > 0) DAPUIA(list, v, 1, status);
          break;
        }
        case 1: {
          const std::string list = resultListKey(key, kDoubles[pick(std::size(kDoubles))]);
          std::vector<double> v(static_cast<std::size_t>(count));
          // One value in five is the marker that RSISUN takes as undefined. The rest run from
          // -1000/7 to 999/7, about -142.9 to 142.7, so negative probabilities occur too.
          for (double& x : v) x = pick(5) == 0 ? -738530410000.0 : (pick(2000) - 1000) / 7.0;
          DADELDA(list);
          if (count > 0) DAPUDA(list, v, 1, status);
          break;
        }
        default: {
          const std::string list = resultListKey(key, kTexts[pick(std::size(kTexts))]);
          std::vector<std::string> v(static_cast<std::size_t>(count), std::string(25, 'x'));
          // Lengths run from 0 to 25, so empty texts occur and none exceeds the 25 passed to
          // DAPUTA.
          for (std::string& x : v)
            x = std::string(static_cast<std::size_t>(pick(26)), static_cast<char>('A' + pick(26)));
          DADELTA(list);
          if (count > 0) DAPUTA(list, v, 25, 1, status);
          break;
        }
      }
      ASSERT_EQ(status, 0);
      for (const char* word : words) {
        // With the fixed seed, the round and the word are enough to find a failing print again.
        SCOPED_TRACE(std::to_string(round) + " " + word);
        int st = -1;
        RPFOSO(word, 0, st);
        ASSERT_EQ(st, 0) << flatMessages();
      }
    }
  }
};

TEST_F(DamagedFuzzTest, DamagedFuzzSingleEvent) {
  runRMinusS();
  // Opened once, so the 240 reports of 60 rounds by four words share this file.
  useFile(0, 79, std::filesystem::current_path(), "fuzz1");
  fuzz({partKey("COMMON", 0, 0, 0), partKey("FORM/SORM CUT", 2, 1, 0), partKey("FORM/SORM CUT", 2, 1, 1)},
       1234U, 60);
}

TEST_F(DamagedFuzzTest, DamagedFuzzUnion) {
  runUnionOfIntersections();
  useFile(0, 79, std::filesystem::current_path(), "fuzz2");
  fuzz({partKey("COMMON", 0, 0, 0), partKey("FORM/SORM UNION", 2, 0, 0), partKey("FORM/SORM CUT", 2, 1, 0),
        partKey("FORM/SORM CUT", 2, 2, 1)},
       5678U, 60);
}

}  // namespace damagedfuzz
}  // namespace
}  // namespace kestra
