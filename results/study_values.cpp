// The importance factors of chosen variables over the cases of a study.
#include "results/study_values.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "results/list_reading.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace importance_over_cases {

constexpr int kTypeProbability = 1;
constexpr int kTypeCrossingRate = 2;
constexpr int kMethodAxisOrthogonal = 4;
constexpr int kMethodDesignPoint = 5;
// Names and factors are read this many at a time.
constexpr int kBlock = 10;
constexpr std::size_t kNameWidth = 12;

// The stored names are 12 characters; so is what is compared of a chosen one.
bool sameVariable(std::string_view stored, std::string_view chosen) {
  return resultlists::sameName(stored, chosen.substr(0, std::min(chosen.size(), kNameWidth)));
}

}  // namespace importance_over_cases
namespace ioc = importance_over_cases;

void issueStudyOverflow(long CAPACITY, int CASES) {
  MSGPUT("Overflow in internal buffer.");
  MSGPUT("With this parameter study, select at most");
  MSGADDINT(1, static_cast<int>(CAPACITY / std::max(CASES, 1)));
  MSGADDTXT(1, "values for print");
  MSGUSE(102);
}

void PIRSIF(std::string_view RESULT, std::span<const std::string> NAMES, int& CASES, std::span<double> VALUES,
            std::span<int> FLAGS, int& STATUS) {
  STATUS = 0;
  CASES = 0;
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  const int context = global > 0 ? 1 : 2;
  if (trimBlanks(RESULT).empty()) return;
  const std::string common = resultlists::commonKey(RESULT);
  const int c = PIRSNP(common);
  const int stored = PIGEAL("TXT", common, "Importance");
  if (c <= 0 || stored <= 0) return;
  CASES = c;
  const long n = static_cast<long>(NAMES.size());
  const long capacity = static_cast<long>(std::min(VALUES.size(), FLAGS.size()));
  if (capacity < c * n) {
    issueStudyOverflow(capacity, c);
    STATUS = 1;
    return;
  }
  std::fill_n(FLAGS.begin(), c * n, 0);
  // The factors of axis-orthogonal and design-point simulation come from
  // the design-point analysis that the simulation corrects.
  std::string part(15, ' ');
  if (type == ioc::kTypeProbability &&
      (method == ioc::kMethodAxisOrthogonal || method == ioc::kMethodDesignPoint))
    part = "FORM/SORM CUT";
  else
    PIGEMT("ID", type, method, part);
  const std::string factorList = type == ioc::kTypeCrossingRate ? "Importance rate" : "Importance";
  const std::string nameKey = resultListKey(common, "Importance");
  for (int k = 1; k <= c; ++k) {
    std::string key(6, ' ');
    if (PIFIRI(RESULT, part, context, "", 0, 0, k, key) == -1 || trimBlanks(key).empty()) continue;
    const std::string valueKey = resultListKey(key, factorList);
    for (int first = 1; first <= stored; first += ioc::kBlock) {
      std::array<std::string, ioc::kBlock> names;
      names.fill(std::string(ioc::kNameWidth, ' '));
      int got = std::min(ioc::kBlock, stored - first + 1);
      int status = 0;
      DAGETA(nameKey, first, got, names, static_cast<int>(ioc::kNameWidth), status);
      if (status != 0) {
        STATUS = 1;
        return;
      }
      std::array<double, ioc::kBlock> factors{};
      int values = got;
      DAGEDA(valueKey, first, values, factors, status);
      // A case without factors keeps its flags 0.
      if (status != 0) break;
      for (int i = 0; i < std::min(got, values); ++i) {
        for (long j = 0; j < n; ++j) {
          if (!ioc::sameVariable(names[static_cast<std::size_t>(i)], NAMES[static_cast<std::size_t>(j)]))
            continue;
          const std::size_t at = static_cast<std::size_t>((k - 1) * n + j);
          VALUES[at] = factors[static_cast<std::size_t>(i)];
          FLAGS[at] = 1;
        }
      }
    }
  }
}

}  // namespace kestra
