// What the table printer's tests share: a fresh temporary folder as current
// directory (from the common test support), the printer and the page writer in their start state, file
// devices, table definitions from a list, and print files read back and
// compared with the golden files in tests/data.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "base/tables/table_state.hpp"
#include "base/messages/ui_hooks.hpp"
#include "platform/units.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra::tabletest {

namespace fs = std::filesystem;

inline constexpr int kDumpUnit = 77;
inline constexpr int kFileUnit = 21;

// One field of a table definition. Width 0 keeps the default format; column 0
// sets no position.
struct Field {
  int line;
  std::string name;
  std::string text;
  std::string type;
  int width = 0;
  int decimals = 0;
  int column = 0;
};

struct TableSpec {
  std::string name;
  int mode = 4;
  std::vector<std::string> headers;
  int lines = 1;
  std::vector<Field> fields;
  std::vector<std::string> nomenclature;
};

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd_.emplace(dir_);
    UiHooksReset();
    AppHooksReset();
    PGOPTINI();
    int status = -1;
    PTINIT(kDumpUnit, status);
    ASSERT_EQ(status, 0);
  }

  void TearDown() override {
    int status = 0;
    PTCLOSEF(true, 0, status);
    platform::unitClose(kFileUnit);
    platform::unitClose(kDumpUnit);
    UiHooksReset();
    AppHooksReset();
    cwd_.reset();
  }

  // A print-file (type 0) or semicolon-separated (type 2) device named
  // "FILE" writing "<name>.LIS" / "<name>.csv" in the temporary folder,
  // made current and prepared for tables.
  void useFileDevice(int type, int width, const std::string& name = "out") {
    int device = 0;
    int status = -1;
    PTDEFDEV("FILE", kFileUnit, type, device, status);
    ASSERT_EQ(status, 0);
    PTSETFIL("FILE", dir_.string() + "/", name, status);
    ASSERT_EQ(status, 0);
    PTDEVSIZ(device, 0, width, status);
    ASSERT_EQ(status, 0);
    PTSELDEV("FILE", device, status);
    ASSERT_EQ(status, 0);
    PTDEVPRE();
    fileName_ = dir_ / (name + (type == 2 ? ".csv" : ".LIS"));
  }

  // A screen device on unit 6 of the given height, current and prepared;
  // its lines are gathered from the text window.
  void useScreen(int height) {
    int device = 0;
    int status = -1;
    PTDEFDEV("SCREEN", 6, 1, device, status);
    ASSERT_EQ(status, 0);
    PTDEVSIZ(device, height, 0, status);
    ASSERT_EQ(status, 0);
    PTSELDEV("SCREEN", device, status);
    ASSERT_EQ(status, 0);
    PTDEVPRE();
    AppHooks hooks;
    hooks.textWinLine = [this](std::string_view line) { screen_.emplace_back(line); };
    setAppHooks(hooks);
  }

  // Defines the table; every step must succeed.
  int define(const TableSpec& spec) {
    int table = 0;
    bool exists = true;
    int status = -1;
    PTDEFTAB(spec.name, spec.mode, table, exists, status);
    EXPECT_EQ(status, 0) << spec.name;
    EXPECT_FALSE(exists);
    for (const std::string& h : spec.headers) {
      PTTHEAD(table, h, status);
      EXPECT_EQ(status, 0) << h;
    }
    PTRECBEG(table, status);
    EXPECT_EQ(status, 0);
    if (spec.lines > 1) {
      PTRECLIN(table, spec.lines, status);
      EXPECT_EQ(status, 0);
    }
    std::vector<int> count(9, 0);
    for (const Field& f : spec.fields) {
      const int seq = ++count[static_cast<std::size_t>(f.line)];
      PTDEFFLD(table, f.line, seq, f.name, f.text, f.type, status);
      EXPECT_EQ(status, 0) << f.name;
      if (f.width != 0) {
        PTFLDFMT(table, f.line, seq, f.width, f.decimals, status);
        EXPECT_EQ(status, 0) << f.name;
      }
      if (f.column != 0) {
        PTFLDPOS(table, f.line, seq, f.column, status);
        EXPECT_EQ(status, 0) << f.name;
      }
    }
    for (const std::string& n : spec.nomenclature) {
      PTNOMTXT(table, n, status);
      EXPECT_EQ(status, 0) << n;
    }
    PTRECEND(table, status);
    EXPECT_EQ(status, 0) << spec.name;
    PTTABEND(table, status);
    EXPECT_EQ(status, 0) << spec.name;
    return table;
  }

  int activate(const std::string& name) {
    int table = 0;
    int status = -1;
    PTACTTAB(name, table, status);
    EXPECT_EQ(status, 0) << name;
    return table;
  }

  // The print file's lines after closing it.
  std::vector<std::string> fileLines() {
    int status = 0;
    PTCLOSEF(true, 0, status);
    EXPECT_EQ(status, 0);
    return testsupport::readLines(fileName_);
  }

  // The lines of the print file from the first page start on (the run banner
  // before it is left out), form feeds shown as "<FF>" and every line ended
  // by "$" so that trailing blanks show.
  std::vector<std::string> pages() {
    std::vector<std::string> out;
    bool started = false;
    for (std::string line : fileLines()) {
      if (line == "\f") started = true;
      if (!started) continue;
      if (line == "\f") line = "<FF>";
      out.push_back(line + "$");
    }
    return out;
  }

  // Compares lines with the golden file. The print layouts' goldens are
  // written by tools/gen_table_goldens.py from the layout rules;
  // KESTRA_UPDATE_GOLDEN=1 writes our output instead, which is kept only when
  // "gen_table_goldens.py --check" (or, for the semicolon file,
  // check_table_csv.py) still agrees with it.
  static void expectGolden(const std::vector<std::string>& lines, const std::string& golden) {
    const std::string path = testsupport::dataFile(golden);
    if (const char* update = std::getenv("KESTRA_UPDATE_GOLDEN");
        update != nullptr && std::string(update) == "1") {
      std::ofstream out(path);
      for (const std::string& l : lines) out << l << "\n";
      return;
    }
    ASSERT_TRUE(fs::exists(path)) << "missing golden file " << path;
    const std::vector<std::string> expected = testsupport::readLines(path);
    std::ostringstream got;
    for (const std::string& l : lines) got << l << "\n";
    EXPECT_EQ(lines, expected) << "output:\n" << got.str();
  }

  // Runs call in a death-test child with unit 6 on a file; the child must
  // stop with exit code 1. Returns what it wrote on unit 6 (the report).
  std::vector<std::string> stopReport(const std::function<void()>& call) {
    const fs::path report = dir_ / "report.txt";
    EXPECT_EXIT(
        {
          testsupport::connectUnit(6, report);
          call();
        },
        ::testing::ExitedWithCode(1), "");
    return testsupport::readLines(report);
  }

  testsupport::TempFolder dir_{"kt"};  // short: a device keeps 80 characters of its directory
  std::optional<testsupport::CurrentFolder> cwd_;
  fs::path fileName_;
  std::vector<std::string> screen_;
};

}  // namespace kestra::tabletest
