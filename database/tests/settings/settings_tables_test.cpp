// Tests of the settings tables, the directory switch and the field numbers
// of the settings store with several databases in one run.
#include <array>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "database/tests/settings/settings_support.hpp"

namespace kestra {
namespace {

using dstest::kUnit;
using dstest::SettingsTest;

int currentDirectory() {
  int unit = 0;
  int iddir = 0;
  DSDIRGET(unit, iddir);
  return iddir;
}

TEST_F(SettingsTest, DictionaryKnowsEveryField) {
  std::vector<std::string> names;
  for (std::string_view t : {"DIC", "DRC", "DDC", "DCC"})
    for (std::string_view f : {"NFL", "KEY", "DEF", "CUR", "RES"})
      names.push_back(std::string(t) + "." + std::string(f));
  for (std::string_view t : {"DIA", "DRA", "DDA", "DCA"})
    for (std::string_view f : {"NFL", "KEY", "ARR"}) names.push_back(std::string(t) + "." + std::string(f));
  for (const std::string& name : names) {
    int t = 0, f = 0, k = 0, ierr = 0;
    DSFLDID(name, t, f, k, ierr);
    EXPECT_EQ(ierr, 0) << name;
    EXPECT_GT(f, 0) << name;
  }
  // The element kinds of the arrays and the widths of keys and texts.
  struct Kind {
    std::string_view name;
    int kind;
  };
  for (const Kind& c :
       {Kind{"DIA.ARR", JIARD}, Kind{"DRA.ARR", JRARD}, Kind{"DDA.ARR", JDARD}, Kind{"DCA.ARR", JCARD}}) {
    int t = 0, f = 0, k = 0, ierr = 0;
    DSFLDID(c.name, t, f, k, ierr);
    EXPECT_EQ(k, c.kind) << c.name;
  }
  struct Width {
    DaTab tab;
    int key;
  };
  for (const Width& w :
       {Width{DaTab::DIC, 16}, Width{DaTab::DCC, 16}, Width{DaTab::DIA, 24}, Width{DaTab::DCA, 24}}) {
    const DaTableNumbers& n = daTableNumbers(w.tab);
    ASSERT_TRUE(n.known);
    EXPECT_EQ(FLD(n.key, kKDFLD), JCKEY);
    EXPECT_EQ(FLD(n.key, kLSFLD), w.key);
    EXPECT_EQ(FLD(n.key, kIDTBF), n.tab);
  }
  const DaTableNumbers& dcc = daTableNumbers(DaTab::DCC);
  EXPECT_EQ(FLD(dcc.def, kKDFLD), JCVAF);
  EXPECT_EQ(FLD(dcc.def, kLSFLD), 80);
  EXPECT_EQ(FLD(dcc.cur, kLSFLD), 80);
  EXPECT_EQ(FLD(daTableNumbers(DaTab::DDC).cur, kKDFLD), JDVAR);
  EXPECT_EQ(FLD(daTableNumbers(DaTab::DRC).def, kKDFLD), JRVAR);
  // The real-array table exists and can be asked about, though nothing stores in it.
  EXPECT_TRUE(daTableNumbers(DaTab::DRA).known);
  EXPECT_FALSE(DAEXIST("RA", "ANY"));
}

TEST_F(SettingsTest, SwitchCodes) {
  struct Case {
    std::string_view code;
    int expected;
  };
  // Without an installed settings directory "DA" answers -1 and stays put.
  for (const Case& c : {Case{"da", -2}, Case{"DA  ", -1}, Case{"RESET", 0}, Case{"RESET ", 0},
                        Case{"Reset", -2}, Case{"", -2}, Case{"DAX", -2}}) {
    int value = 99;
    DADIRSW(c.code, value);
    EXPECT_EQ(value, c.expected) << '"' << c.code << '"';
    EXPECT_EQ(currentDirectory(), 1);
  }
  // RESET without a preceding DA does nothing.
  int value = 5;
  DADIRSW("RESET", value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(currentDirectory(), 1);
}

TEST_F(SettingsTest, InstalledDirectoryIsSwitchedToAndBack) {
  openNewDirectory(kUnit, 48, 160, 0, 3);
  openNewDirectory(kUnit, 48, 160, 0, 7);
  int ierr = 0;
  // Directory 7 current: DA and RESET leave it current.
  int value = 7;
  DADIRSW("INSTALL", value);
  EXPECT_EQ(value, 7);
  DADIRSW("DA", value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(currentDirectory(), 7);
  DADIRSW("RESET", value);
  EXPECT_EQ(currentDirectory(), 7);
  // Directory 3 current: DA makes 7 current, RESET brings back 3.
  DSDIRSET(kUnit, 3, ierr);
  ASSERT_EQ(ierr, 0);
  DADIRSW("DA", value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(currentDirectory(), 7);
  // A second DA does not nest: one RESET returns to 3, a second does nothing.
  DADIRSW("DA", value);
  EXPECT_EQ(currentDirectory(), 7);
  DADIRSW("RESET", value);
  EXPECT_EQ(currentDirectory(), 3);
  DSDIRSET(kUnit, 1, ierr);
  DADIRSW("RESET", value);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(currentDirectory(), 1);
}

// Two databases whose settings tables have different numbers: each keeps its
// own settings, also after both are closed and opened again.
TEST_F(SettingsTest, TwoDatabasesKeepTheirOwnSettings) {
  constexpr int kOther = kUnit + 1;
  settingsDatabase("other.dat", kOther, 3);
  int ierr = 0;
  // The dictionary and the settings tables have other numbers in the two files.
  auto numbers = [](int unit) {
    int e = 0;
    DSDIRSET(unit, 1, e);
    DSIDFND(e);
    int t = 0, f = 0, k = 0;
    DSFLDID("DIC.KEY", t, f, k, e);
    return std::array<int, 2>{dsDictionary().idtab, t};
  };
  const std::array<int, 2> first = numbers(kUnit);
  const std::array<int, 2> other = numbers(kOther);
  ASSERT_NE(first[0], other[0]);
  ASSERT_NE(first[1], other[1]);

  struct Db {
    int unit;
    std::string_view file;
    int colour;
    double scale;
    std::string_view title;
    std::vector<int> list;
  };
  const std::array<Db, 2> dbs = {{{kUnit, "db.dat", 3, 0.25, "First model", {1, 2, 3}},
                                  {kOther, "other.dat", 9, 4.5, "Second model", {7, 8}}}};
  for (const Db& d : dbs) {
    DSDIRSET(d.unit, 1, ierr);
    ASSERT_EQ(ierr, 0);
    int st = -1;
    DADFIC("DISP COLOUR", 0, "KEEP", st);
    EXPECT_EQ(st, 0);
    DACHIC("DISP COLOUR", d.colour);
    DADFDC("PLOT SCALE", d.scale, "RESET", st);
    DADFTC("TITLE", d.title, "KEEP", st);
    DAPUIA("LIST", d.list, 1, st);
    EXPECT_EQ(st, 0);
  }
  auto check = [&](const char* when) {
    for (const Db& d : dbs) {
      DSDIRSET(d.unit, 1, ierr);
      ASSERT_EQ(ierr, 0) << when;
      int colour = -1;
      DAGEIC("DISP COLOUR", colour);
      EXPECT_EQ(colour, d.colour) << when << " " << d.file;
      double scale = -1;
      DAGEDC("PLOT SCALE", scale);
      EXPECT_EQ(scale, d.scale) << when << " " << d.file;
      std::string title(20, '?');
      DAGETC("TITLE", title);
      std::string expected(d.title);
      expected.resize(20, ' ');
      EXPECT_EQ(title, expected) << when << " " << d.file;
      std::vector<int> list(5, 0);
      int n = 0;
      int st = 0;
      DAGEIA("LIST", 1, n, list, st);
      list.resize(static_cast<std::size_t>(n));
      EXPECT_EQ(list, d.list) << when << " " << d.file;
    }
  };
  check("open");
  EXPECT_TRUE(lines().empty()) << messages();
  closeFile(kOther);
  closeFile(kUnit);
  reopen("other.dat", kOther);
  reopen("db.dat", kUnit);
  check("reopened");
  EXPECT_TRUE(lines().empty()) << messages();
}

// Operations with no database open do nothing harmful and pick the tables up
// once a database is open.
TEST_F(SettingsTest, NoDatabaseCurrent) {
  closeFile(kUnit);
  int st = 0;
  DADFIC("KEY", 1, "KEEP", st);
  EXPECT_EQ(st, -1);
  DAPUIA("KEY", std::vector<int>{1}, 1, st);
  EXPECT_EQ(st, -1);
  EXPECT_FALSE(DAEXIST("IC", "KEY"));
  EXPECT_EQ(DANVIA("KEY"), 0);
  DADELIA("K*");
  int v = 4;
  DAGEIC("KEY", v);
  EXPECT_EQ(v, 4);
  EXPECT_TRUE(said("DAGEIC: Attempt to get a non-existing Integer Value"));
  reopen();
  DADFIC("KEY", 1, "KEEP", st);
  EXPECT_EQ(st, 0);
  DAGEIC("KEY", v);
  EXPECT_EQ(v, 1);
}

}  // namespace
}  // namespace kestra
