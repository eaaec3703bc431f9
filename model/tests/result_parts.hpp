// Stored results as a run leaves them, for the tests of the result commands
// and of the model store's readers of results: a RESULT record, parts of it
// (RES-ID records keyed as the writers key them, their identifiers listed in
// the result so that deleting the result takes them along), value lists
// under a part's key, and the keyed values of the current result.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_values.hpp"
#include "results/result_lists.hpp"
#include "database/records.hpp"
#include "database/settings_arrays.hpp"
#include "model/records/field_handles.hpp"
#include "model/records/record_lookup.hpp"
#include "results/results.hpp"

namespace kestra::modeltest {

// A new, empty result named NAME; its record.
inline int makeResult(std::string_view name) {
  int ierr = 0;
  PDCRRS(name, ierr);
  EXPECT_EQ(ierr, 0);
  return PDFIRE("RESULT", pdFixed(name, 12), ierr);
}

// A part of the result NAME with the further keys as PIFIRI takes them;
// its 6-character key ("#" and a number right-aligned in five).
inline std::string makeResultPart(std::string_view name, std::string_view part, int context = 0,
                                  std::string_view evkind = "", int cut = 0, int level = 0, int object = 0) {
  static int counter = 0;
  int n = 0;
  std::array<int, 7> keys{};
  PDRIDK(name, part, context, evkind, cut, level, object, n, keys);
  EXPECT_NE(keys[0], -1) << name << " " << part;
  ModelField ikeys{"RES-ID.IKEYS"};
  ModelField ckey{"RES-ID.CKEY"};
  ModelField ids{"RESULT.ID"};
  int a = -1;
  int ierr = 0;
  DSRECN(ikeys.tab(), a, ierr);
  EXPECT_EQ(ierr, 0);
  pdPutInts(ikeys, a, keys);
  std::string id = std::to_string(++counter);
  id = "#" + std::string(5 - id.size(), ' ') + id;
  pdPutText(ckey, a, id, 6);
  std::vector<std::string> list = pdGetTextArray(ids, keys[0], 6);
  list.push_back(id);
  pdPutTextArray(ids, keys[0], list, 6);
  return id;
}

inline void putIntList(std::string_view key, std::string_view list, const std::vector<int>& values) {
  int status = 0;
  DAPUIA(resultListKey(key, list), values, 1, status);
  EXPECT_EQ(status, 0);
}
inline void putDblList(std::string_view key, std::string_view list, const std::vector<double>& values) {
  int status = 0;
  DAPUDA(resultListKey(key, list), values, 1, status);
  EXPECT_EQ(status, 0);
}
inline void putTextList(std::string_view key, std::string_view list, const std::vector<std::string>& values,
                        int width) {
  int status = 0;
  DAPUTA(resultListKey(key, list), values, width, 1, status);
  EXPECT_EQ(status, 0);
}

struct KeyedValue {
  const char* key;
  int value;
};

// The keyed values of the current result: exactly the integers VALUES.
inline void setResultValues(std::initializer_list<KeyedValue> values) {
  int v = 0;
  double d = 0.0;
  RSIVAL("CLEAR", "", v);
  RSDVAL("CLEAR", "", d);
  for (const KeyedValue& k : values) {
    v = k.value;
    RSIVAL("PUT", k.key, v);
  }
}

}  // namespace kestra::modeltest
