// Shared set-up of the model store's tests.
#include "testsupport/model/model_support.hpp"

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
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"
#include "model/variables/variables.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "platform/units.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model/schema.hpp"

namespace kestra::modeltest {

std::vector<std::string> historyLines() {
  std::vector<std::string> lines;
  std::string text(79, ' ');
  PIHIST("FIRST", text);
  while (text.find("***** PIHIST FINISHED *****") == std::string::npos) {
    // On an all-blank line find_last_not_of gives npos, and npos + 1 wraps to 0, so the line is
    // kept as an empty string.
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
    PIHIST("NEXT", text);
  }
  return lines;
}

// Answers in the manner of a Fortran routine: the texts come with separate lengths, and the answer
// is padded with blanks instead of ended by a NUL. A code not handled here gets an all-blank text
// and flag 0, the same flag as a handled one.
extern "C" void standInLibrary(char* code, int*, int*, char*, int* ncoord, int* coords, int*, double*,
                               int* n1, int* list1, double*, int*, int*, double*, int*, int*, double*, int*,
                               char* text, double*, double*, double*, int* flags, int lcode, int, int ltext) {
  const std::string_view c = trimBlanksNul(std::string_view(code, static_cast<std::size_t>(lcode)));
  std::string answer;
  // The count is tested first, so the list is not read when it is empty.
  if (c == "ARGNAME" && *n1 >= 1) answer = std::to_string(list1[0]);
  if (c == "COORDNAME" && *ncoord >= 1) answer = std::to_string(coords[0]);
  if (c == "FUNCNAME") answer = "StandIn";
  std::string field(static_cast<std::size_t>(ltext), ' ');
  // Both lengths are the smaller of the two, so the field keeps exactly ltext characters: "12" in
  // a field of 5 becomes "12" and three blanks, and a longer answer is cut.
  field.replace(0, std::min(answer.size(), field.size()), answer.substr(0, field.size()));
  std::copy(field.begin(), field.end(), text);
  flags[0] = 0;
}

// The base class goes first, as it provides the folder and page area. The resets then drop what an
// earlier test in the same process left behind, before DISINI builds the distribution registry.
void ModelTest::SetUp() {
  dstest::DsTest::SetUp();
  IvkReset();
  REGVRS(PRGVER);
  CmdArgReset();
  DevLstReset();
  DaSettingsReset();
  int status = 0;
  DISINI(status);
  ASSERT_EQ(status, 0);
  FUNLIBBIND(&standInLibrary);
}

void ModelTest::TearDown() {
  FUNLIBBIND(nullptr);
  IvkReset();
  CmdArgReset();
  dstest::DsTest::TearDown();
}

// The order matters: the file is created, the model database opened on its unit, and then the
// settings are defined in it. A failed ASSERT leaves only this function, so the calling test runs
// on unless it checks for a fatal failure itself.
void ModelTest::newModel(std::string_view name) {
  int mxdir = 10;
  int ierr = 0;
  DSDBFO(kUnit, JNEW, path(name), mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  PDOPDB(1, kUnit, ierr);
  ASSERT_EQ(ierr, 0) << messages();
  int status = 0;
  PIDFST(dir().string() + "/", "model", 6, kUnit, status);
  ASSERT_EQ(status, 0) << messages();
}

void ModelTest::closeModel() {
  int ierr = 0;
  DSDBFS(kUnit, 1, ierr);
  ASSERT_EQ(ierr, 0);
}

int ModelTest::openModel(std::string_view name) {
  int mxdir = 0;
  int ierr = 0;
  DSDBFO(kUnit, JOLD, path(name), mxdir, ierr);
  // EXPECT, not ASSERT, because ASSERT cannot be used in a function that returns a value. The code
  // is then overwritten, so the caller sees that of PDOPDB alone.
  EXPECT_EQ(ierr, 0);
  PDOPDB(1, kUnit, ierr);
  return ierr;
}

void ModelTest::reopenModel(std::string_view name) {
  ASSERT_EQ(openModel(name), 0) << messages();
  int status = 0;
  PIDFST(dir().string() + "/", "model", 6, kUnit, status);
  ASSERT_EQ(status, 0);
  DARSIC("**** RESET ****");
  DARSDC("**** RESET ****");
  DARSRC("**** RESET ****");
  DARSTC("**** RESET ****");
}

int fnTable(std::string_view name) {
  int t = 0;
  int f = 0;
  EXPECT_TRUE(fnField(name, t, f)) << name;
  return t;
}

void fnPutTextField(std::string_view field, int a, std::string_view text, int width) {
  int t = 0;
  int f = 0;
  ASSERT_TRUE(fnField(field, t, f));
  std::string v(text);
  // Pads with blanks or cuts to the field's width: "Normal" at width 12 gets six blanks.
  v.resize(static_cast<std::size_t>(width), ' ');
  int l = width;
  DSXCS1(JPUT, t, a, f, v, l);
}

int getInt(std::string_view key) {
  // An unlikely start value, so that a read which leaves v alone shows up in the test's
  // comparison.
  int v = -12345;
  DAGEIC(key, v);
  return v;
}
double getDbl(std::string_view key) {
  double v = -12345.0;
  DAGEDC(key, v);
  return v;
}
std::string getText(std::string_view key) { return daTextValue(key); }

// The name is stored twice, in capitals as CKEY and as given in NAME, and REC repeats the record's
// own number. The option record is made after the function because its PARENT needs the function's
// number; FOP then links back the other way.
int makeFunction(std::string_view name, int dim, int narg, const std::vector<int>& optTypes, int sublib,
                 int funcno) {
  int f = -1;
  int ierr = 0;
  DSDYINIT(fnTable("FUNCTION"), f, ierr);
  EXPECT_EQ(ierr, 0);
  std::string upper(name);
  // toupper is undefined for negative values, hence the step through unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  fnPutTextField("FUNCTION.CKEY", f, upper, 12);
  fnPutTextField("FUNCTION.NAME", f, name, 12);
  fnPutInt("FUNCTION.REC", f, f);
  fnPutInt("FUNCTION.DIM", f, dim);
  fnPutInt("FUNCTION.NARG", f, narg);
  fnPutInt("FUNCTION.SUBLIB", f, sublib);
  fnPutInt("FUNCTION.FUNCNO", f, funcno);
  // -1 stands for no linked record; FOP keeps it unless options follow.
  for (const char* fld : {"FUNCTION.INT", "FUNCTION.RSU", "FUNCTION.SYM", "FUNCTION.FOP"})
    fnPutInt(fld, f, -1);
  if (!optTypes.empty()) {
    int o = -1;
    DSDYINIT(fnTable("FUNCOPT"), o, ierr);
    fnPutInt("FUNCOPT.TYPE", o, 1);
    fnPutInt("FUNCOPT.PARENT", o, f);
    std::vector<int> ints;
    std::vector<double> dbls;
    std::vector<std::string> texts;
    // The lists run parallel, entry k of each belonging to option k: two types give integers 10
    // and 11, doubles 0 and 0.5, texts OPT0 and OPT1.
    for (std::size_t k = 0; k < optTypes.size(); ++k) {
      ints.push_back(10 + static_cast<int>(k));
      dbls.push_back(0.5 * static_cast<double>(k));
      texts.push_back("OPT" + std::to_string(k));
    }
    fnAppendInts("FUNCOPT.OPTTYP", o, optTypes);
    fnAppendInts("FUNCOPT.OPTINT", o, ints);
    fnAppendDbls("FUNCOPT.OPTDBL", o, dbls);
    fnAppendTexts("FUNCOPT.OPTTXT", o, texts, 80);
    fnPutInt("FUNCTION.FOP", f, o);
  }
  return f;
}

int makeNormal(std::string_view name, double mean, double sd, std::string meanRef, std::string sdRef) {
  const std::vector<std::string> parnam = {meanRef, sdRef};
  const std::vector<int> coord = {-1, -1};
  const std::vector<double> dbl = {mean, sd};
  int ierr = 0;
  PICRDV(name, "A normal variable", "Normal", 1, "Mean-StD", parnam, coord, dbl, ierr);
  EXPECT_EQ(ierr, 0);
  // The creating call reports just an error code, so the record is looked up by name.
  return PDFIRE("VARIABLE", name, ierr);
}

int makeConstant(std::string_view name, double value) {
  // The three lists describe the same parameters entry by entry; a constant has one, so each holds
  // one entry.
  const std::vector<std::string> parnam = {""};
  const std::vector<int> coord = {-1};
  const std::vector<double> dbl = {value};
  VariableDefinition v;
  v.TYPE = "CONSTANT";
  v.NAME = name;
  v.DESC = "A constant";
  v.REF = " ";
  v.PARNAM = parnam;
  v.PARCOORD = coord;
  v.PARDBL = dbl;
  int ierr = 0;
  PDCRVA(v, ierr);
  EXPECT_EQ(ierr, 0);
  return PDFIRE("VARIABLE", name, ierr);
}

std::string dumpModel() {
  std::string out;
  for (const SchemaTable& t : modelSchema()) {
    ModelField table{t.name};
    // A table of the schema that this database does not have is passed over.
    if (table.tab() == -1) continue;
    int a = -1;
    // The walk starts from -1 and ends when DSADAD hands -1 back, so an empty table adds nothing.
    for (DSADAD(table.tab(), JALLNX, a); a != -1; DSADAD(table.tab(), JALLNX, a)) {
      out += std::string(t.name) + " " + std::to_string(a) + ":";
      for (const SchemaField& f : t.fields) {
        ModelField fld{f.name};
        out += " ";
        switch (f.kind) {
          case JIVAR:
          case JIKEY:
            out += std::to_string(pdGetInt(fld, a));
            break;
          case JDVAR:
            // to_string prints six decimals, so 0.0000001 and 0 look alike in the dump and smaller
            // changes go unnoticed.
            out += std::to_string(pdGetDbl(fld, a));
            break;
          case JCVAF:
          case JCKEY:
            // The quotes make trailing blanks visible in a comparison.
            out += "'" + pdGetText(fld, a, f.length) + "'";
            break;
          case JIARF:
          case JIAKY:
            for (int v : pdGetInts(fld, a, f.length)) out += std::to_string(v) + ",";
            break;
          case JIARD:
            for (int v : pdGetIntArray(fld, a)) out += std::to_string(v) + ",";
            break;
          case JDARD:
            for (double v : pdGetDblArray(fld, a)) out += std::to_string(v) + ",";
            break;
          case JCARD:
            for (const std::string& v : pdGetTextArray(fld, a, 80)) out += "'" + v + "',";
            break;
          default:
            // A field kind not handled above still leaves a mark, but a change in its value does
            // not show.
            out += "?";
            break;
        }
      }
      out += "\n";
    }
  }
  return out;
}

int ModelTest::recordOf(std::string_view type, std::string_view name) {
  int ierr = 0;
  return PDFIRE(type, name, ierr);
}

int ModelTest::count(ModelField& table) {
  int n = 0;
  DSNREC(table.tab(), n);
  return n;
}

void ModelTest::protect(int record) {
  int row = -1;
  int ierr = 0;
  DSRECN(g_wriproRecord.tab(), row, ierr);
  ASSERT_EQ(ierr, 0);
  pdPutInt(g_wriproRecord, row, record);
}

// Lines " The  model" and "is saved" give "The model is saved". A word that ends its line has no
// blank after it; find then returns npos, which the minimum turns into the line's length.
std::string ModelTest::words() const {
  std::string out;
  for (const std::string& line : lines()) {
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
      const std::size_t end = std::min(line.find(' ', at), line.size());
      if (!out.empty()) out += ' ';
      out += line.substr(at, end - at);
      at = end;
    }
  }
  return out;
}

}  // namespace kestra::modeltest
