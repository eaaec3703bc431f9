// Stored results as a run leaves them, for the tests of the result commands and of the model
// store's readers of results.
#include "testsupport/model/result_parts.hpp"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/result_values.hpp"
#include "results/result_lists.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"

namespace kestra::modeltest {

// Writes results straight into the model's records and settings, without a run. A result must
// exist before makeResultPart() can add to it, and the identifier that returns is the key under
// which the put...List helpers and putStudyLists() store values. setResultValues() is separate: it
// replaces the keyed values of the current result and touches no record.
int makeResult(std::string_view name) {
  int ierr = 0;
  PDCRRS(name, ierr);
  EXPECT_EQ(ierr, 0);
  return PDFIRE("RESULT", pdFixed(name, 12), ierr);
}

std::string makeResultPart(std::string_view name, std::string_view part, int context, std::string_view evkind,
                           int cut, int level, int object) {
  static int counter = 0;
  int n = 0;
  std::array<int, 7> keys{};
  PDRIDK(name, part, context, evkind, cut, level, object, n, keys);
  // keys[0] is the record of the owning result, used again below to reach its list of parts; -1
  // means that there is none.
  EXPECT_NE(keys[0], -1) << name << " " << part;
  ModelField ikeys{"RES-ID.IKEYS"};
  ModelField ckey{"RES-ID.CKEY"};
  ModelField ids{"RESULT.ID"};
  int a = -1;
  int ierr = 0;
  DSRECN(ikeys.tab(), a, ierr);
  EXPECT_EQ(ierr, 0);
  pdPutInts(ikeys, a, keys);
  // The counter lasts for the whole process, so identifiers do not repeat between tests. Number 12
  // becomes "#", three blanks and "12"; more than five digits would make the unsigned subtraction
  // wrap.
  std::string id = std::to_string(++counter);
  id = "#" + std::string(5 - id.size(), ' ') + id;
  pdPutText(ckey, a, id, 6);
  // The list is read whole, extended and written back, which keeps the parts added earlier.
  std::vector<std::string> list = pdGetTextArray(ids, keys[0], 6);
  list.push_back(id);
  pdPutTextArray(ids, keys[0], list, 6);
  return id;
}

void putIntList(std::string_view key, std::string_view list, const std::vector<int>& values) {
  int status = 0;
  DAPUIA(resultListKey(key, list), values, 1, status);
  EXPECT_EQ(status, 0);
}
void putDblList(std::string_view key, std::string_view list, const std::vector<double>& values) {
  int status = 0;
  DAPUDA(resultListKey(key, list), values, 1, status);
  EXPECT_EQ(status, 0);
}
void putTextList(std::string_view key, std::string_view list, const std::vector<std::string>& values,
                 int width) {
  int status = 0;
  DAPUTA(resultListKey(key, list), values, width, 1, status);
  EXPECT_EQ(status, 0);
}

void putStudyLists(std::string_view common, const std::vector<double>& first,
                   const std::vector<double>& second) {
  putDblList(common, "Param Study Value", first);
  putTextList(common, "Param Study Name", {"Mean of R"}, 40);
  if (!second.empty()) {
    putDblList(common, "Para2 Study Value", second);
    putTextList(common, "Para2 Study Name", {"Stdv of S"}, 40);
  }
  const int parameters = second.empty() ? 1 : 2;
  // Defined just once per model; the change below then sets the count whether the setting is new
  // or left from an earlier call.
  if (!DAEXIST("IC", "PST TYP ACT")) {
    int ierr = 0;
    DADFIC("PST TYP ACT", parameters, " ", ierr);
  }
  DACHIC("PST TYP ACT", parameters);
}

void setResultValues(std::initializer_list<KeyedValue> values) {
  int v = 0;
  double d = 0.0;
  // Both stores are emptied although integers alone are put in, so that no double of an earlier
  // result remains.
  RSIVAL("CLEAR", "", v);
  RSDVAL("CLEAR", "", d);
  for (const KeyedValue& k : values) {
    v = k.value;
    RSIVAL("PUT", k.key, v);
  }
}

}  // namespace kestra::modeltest
