// Shared set-up of the model store's tests: the paged database's test set-up
// (fresh temporary folder, collected messages, page area), the program's
// version record registered, the distribution registry built, and helpers
// that create, close and reopen a model database the way the program's
// start-up does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/program_version.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "database/constants.hpp"
#include "database/records/record_access.hpp"
#include "testsupport/database/database_support.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/settings/settings_scalar.hpp"
#include "database/settings/settings_tables.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "graphics/core/device_lists.hpp"
#include "model/default_settings.hpp"
#include "model/model_database.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"
#include "model/variables/variables.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "platform/units.hpp"

namespace kestra::modeltest {

using dstest::kUnit;

// The results history (where debug lines go), without trailing blanks.
std::vector<std::string> historyLines();

// The library functions of the tests' models are plug-in functions of this
// stand-in (code 6): whatever their number, they name their arguments and
// coordinates by number, so that the names the model store derives from them
// are known to the tests.
extern "C" void standInLibrary(char* code, int*, int*, char*, int* ncoord, int* coords, int*, double*,
                               int* n1, int* list1, double*, int*, int*, double*, int*, int*, double*, int*,
                               char* text, double*, double*, double*, int* flags, int lcode, int, int ltext);

class ModelTest : public dstest::DsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void clearMessages() { clearLines(); }

  // Creates the file and the model database in directory 1 with its
  // settings, as the program's start-up does for a new model.
  void newModel(std::string_view name = "model.mod");

  void closeModel();

  // Opens the file and its model database; IERR of PDOPDB.
  int openModel(std::string_view name = "model.mod");

  // Reopens a model as the start-up does for an old database: settings
  // defined where missing, then the keys marked for reset set back.
  void reopenModel(std::string_view name = "model.mod");

  // The record of the named object of the type ("VARIABLE", "EVENT", ...),
  // -1 when there is none.
  static int recordOf(std::string_view type, std::string_view name);
  // The number of records of the field's table.
  static int count(ModelField& table);
  // Adds a row of WRIPRO listing the record: the record is write-protected.
  static void protect(int record);
  // The shown lines' words joined by single blanks, so that a test finds a
  // message whatever its line breaks.
  std::string words() const;
  bool shown(std::string_view text) const { return words().find(text) != std::string::npos; }
};

int fnTable(std::string_view name);

void fnPutTextField(std::string_view field, int a, std::string_view text, int width);

int getInt(std::string_view key);
double getDbl(std::string_view key);
std::string getText(std::string_view key);

// A FUNCTION record as the function library keeps it: name, dimension,
// argument count and, when OPTTYPES is not empty, an option record with
// those option types (integers 10 + k, doubles 0.5 k, texts "OPTk").
int makeFunction(std::string_view name, int dim, int narg, const std::vector<int>& optTypes = {},
                 int sublib = 6, int funcno = 1);

// A Normal variable given by mean and standard deviation (numbers, or names
// of variables when MEANREF / SDREF are not empty); its record number.
int makeNormal(std::string_view name, double mean, double sd, std::string meanRef = "",
               std::string sdRef = "");

int makeConstant(std::string_view name, double value);

// A text dump of every record of the model's tables, field by field, so that
// a test can compare a model before and after a command (or before closing
// and after reopening).
std::string dumpModel();

}  // namespace kestra::modeltest
