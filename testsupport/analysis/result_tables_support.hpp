// Shared set-up of the tests of the result-table writers and the
// continuation readers: a model database with the running result, storing on,
// and readers that take a part's values back the way the result commands do
// (the part's ID found by PIFIRI from its keys, the values by the list key).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/storage/result_identification.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/results.hpp"

namespace kestra::restabtest {

class ResultTablesTest : public setuptest::SetupTest {
 protected:
  void SetUp() override {
    setuptest::SetupTest::SetUp();
    STIOPT("STORES", 1);
    int ierr = 0;
    PDCRRS(RUNNING_RESULT, ierr);
    ASSERT_EQ(ierr, 0);
  }
};

// The ID of a part of the running result as the result commands find it;
// blank when there is none.
inline std::string partId(std::string_view part, int extra = 0, std::string_view kind = "", int cut = 0,
                          int sub = 0, int step = 0) {
  std::string key(6, ' ');
  PIFIRI(RUNNING_RESULT, part, extra, kind, cut, sub, step, key);
  return key;
}

// The integer or double values stored under NAME of the part ID; none when
// the key does not exist.
template <typename T>
std::optional<std::vector<T>> storedValues(std::string_view id, std::string_view name) {
  constexpr bool integer = std::is_same_v<T, int>;
  std::vector<T> v(static_cast<std::size_t>(PIGEAL(integer ? "INT" : "DBL", id, name)));
  int n = 0;
  int status = 0;
  if constexpr (integer)
    DAGEIA(resultListKey(id, name), 1, n, v, status);
  else
    DAGEDA(resultListKey(id, name), 1, n, v, status);
  if (status == -1) return std::nullopt;
  EXPECT_EQ(status, 0) << name;
  v.resize(static_cast<std::size_t>(std::max(n, 0)));
  return v;
}
inline std::optional<std::vector<int>> storedInts(std::string_view id, std::string_view name) {
  return storedValues<int>(id, name);
}
inline std::optional<std::vector<double>> storedDoubles(std::string_view id, std::string_view name) {
  return storedValues<double>(id, name);
}

// The names among CANDIDATES that the part ID holds (integer or double), in
// the order of CANDIDATES.
inline std::vector<std::string> storedNames(std::string_view id, const std::vector<std::string>& candidates) {
  std::vector<std::string> held;
  for (const std::string& name : candidates)
    if (storedInts(id, name) || storedDoubles(id, name)) held.push_back(name);
  return held;
}

}  // namespace kestra::restabtest
