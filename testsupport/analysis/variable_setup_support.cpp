// Shared set-up of the tests of the variable set-up.
#include "testsupport/analysis/variable_setup_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/variables/correlations.hpp"
#include "model_store/field_handles.hpp"
#include "testsupport/model/model_support.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variables.hpp"

namespace kestra::setuptest {

// Gives each test a new model and a run in its start state, with helpers to fill both. The
// variable helpers write to the model store and return the record found by name, while
// singleEvents and globalEvent write their tables straight into the work area and hang them on the
// pointer block. resetRun clears both of those, so tables have to be made after it and made again
// when it is called again.
void SetupTest::SetUp() {
  modeltest::ModelTest::SetUp();
  newModel();
  resetRun("PROB");
  // Library functions of two and three arguments for function variables.
  modeltest::makeFunction("Fsum", 1, 2);
  modeltest::makeFunction("Fsum3", 1, 3);
}

void SetupTest::resetRun(std::string_view keyword) {
  // The work areas and the pointer block are reset together, since the block holds positions in
  // the work areas.
  WkResetUse();
  AnptrbReset();
  RunFlagsReset();
  STPRCS(keyword);
  DBVARI("INITIALIZE", 0, 0);
  CtxflgReset();
  STANKW(keyword);
  STKNDN("DS", 0);
  STIOPT("CALMTD", 0);
  DACHIC("CAL PAR SENS", 3);
}

void SetupTest::singleEvents(const std::vector<int>& records) {
  ANPTRB& pb = Anptrb();
  // The count is set before the early return, so an empty list gives a table of no entries.
  pb.NSEVEN = static_cast<int>(records.size());
  if (records.empty()) return;
  int p = 0;
  ASSERT_TRUE(IVEC(14 * pb.NSEVEN, p, "TEST 1"));
  for (int k = 0; k < 14 * pb.NSEVEN; ++k) IW(p + k) = 0;
  pb.PSEVEN = p;
  for (std::size_t k = 0; k < records.size(); ++k) {
    // Word w of an entry lies at offset w - 1. For the second record, word 2 is at p + 14 + 1 = p
    // + 15.
    IW(p + 14 * static_cast<int>(k) + 1) = records[k];
    IW(p + 14 * static_cast<int>(k) + 2) = 1;
  }
}

void SetupTest::globalEvent(int record) {
  ANPTRB& pb = Anptrb();
  pb.NCTXGB = 1;
  int p = 0;
  ASSERT_TRUE(IVEC(14, p, "TEST 2"));
  for (int k = 0; k < 14; ++k) IW(p + k) = 0;
  pb.PGLOBE = p;
  // The same entry layout as in singleEvents: the record in word 2 and the coordinate in word 3.
  IW(p + 1) = record;
  IW(p + 2) = 1;
}

std::string SetupTest::flatMessages() const {
  std::string all;
  for (const std::string& line : lines()) {
    // Blanks and asterisks are dropped at the start of a line, but only blanks at its end. The
    // lines " ** No  event" and "   found" become "No event found" after the runs of blanks are
    // joined below.
    std::size_t b = line.find_first_not_of(" *");
    if (b == std::string::npos) continue;
    const std::size_t e = line.find_last_not_of(' ');
    if (!all.empty()) all += ' ';
    all += line.substr(b, e - b + 1);
  }
  std::string flat;
  for (char ch : all)
    if (ch != ' ' || flat.empty() || flat.back() != ' ') flat += ch;
  return flat;
}

int SetupTest::rec(std::string_view name) {
  int ierr = 0;
  return PDFIRE("VARIABLE", name, ierr);
}

int SetupTest::number(int r) {
  // The search returns 0 when no descriptor holds the record.
  for (int n = 1; n <= Anptrb().NVAR; ++n)
    if (VDW(n, VARDSC::REC) == r) return n;
  return 0;
}

int SetupTest::makeDistribution(std::string_view name, std::string_view dist, std::string_view inseq,
                                const std::vector<double>& values, const std::vector<std::string>& refs) {
  std::vector<std::string> parnam = refs;
  // Missing references become blank names, so those parameters take their numbers from values.
  parnam.resize(values.size());
  const std::vector<int> coord(values.size(), -1);
  int ierr = 0;
  PICRDV(name, "A distribution", dist, 1, inseq, parnam, coord, values, ierr);
  EXPECT_EQ(ierr, 0) << name;
  return rec(name);
}

int SetupTest::makeFunctionVariable(std::string_view name, std::string_view function,
                                    const std::vector<std::string>& args,
                                    const std::vector<double>& numbers) {
  std::vector<double> dbl = numbers;
  // The numbers follow the length of args: missing ones become 0.0 and surplus ones are dropped.
  dbl.resize(args.size(), 0.0);
  const std::vector<int> coord(args.size(), -1);
  int ierr = 0;
  PICRFV(name, "A function variable", function, 1, args, coord, dbl, ierr);
  EXPECT_EQ(ierr, 0) << name;
  return rec(name);
}

void SetupTest::correlate(int a, int b, double rho, std::string_view byVariable) {
  int ierr = 0;
  PDCRCO(a, b, "BASIC", byVariable.empty(), byVariable, 1, rho, ierr);
  EXPECT_EQ(ierr, 0);
}

void SetupTest::globalTime(int slot, int record, double number) {
  int a = -1;
  // A number is stored with -1 for both record and coordinate, a variable with its record and
  // coordinate 0. Because a starts at -1, the assertion catches a call that created nothing.
  PDCRVL(-1, "GLOBAL TIME", record, record == -1 ? -1 : 0, number, a);
  ASSERT_NE(a, -1);
  std::vector<int> slots(5, -1);
  int n = 5;
  int status = 0;
  DAGEIA("GLOBAL TIME", 1, n, slots, status);
  // The five slots are read, one is changed and all are written back, so the other assignments
  // stay. Slot 1 is element 0.
  slots[static_cast<std::size_t>(slot - 1)] = a;
  DAPUIA("GLOBAL TIME", slots, 1, status);
  ASSERT_EQ(status, 0);
}

void SetupTest::conditioning(int r, const std::vector<int>& records) {
  ModelField f{"VARIABLE.CONDIT"};
  pdPutIntArray(f, r, records);
}

}  // namespace kestra::setuptest
