// Shared set-up of the paged database's tests: a fresh temporary folder as
// working directory (the dump file lands there), the message module
// initialised with its lines collected, and a freshly initialised page area.
// With KESTRA_DS_ECHO set in the environment the collected lines are also
// written to standard error, which helps when a test stops on a fatal error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "base/app_hooks.hpp"
#include "base/messages.hpp"
#include "database/common_area.hpp"
#include "database/constants.hpp"
#include "database/database_file.hpp"
#include "database/dictionary.hpp"
#include "database/directories.hpp"
#include "database/dynamic_arrays.hpp"
#include "database/page_area.hpp"
#include "database/tables.hpp"
#include "platform/units.hpp"

namespace kestra::dstest {

inline constexpr int kUnit = 12;
inline constexpr int kTestSizia = 262144;

class DsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    previous_ = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "kestra_db_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    fs::current_path(dir_);
    int nstars = 10;
    int mstaru = 10;
    ALERTS(0, nstars, mstaru);
    AppHooks hooks;
    hooks.msgLine = [this](int code, int, std::string_view text) {
      if (code == -1) lines_.emplace_back(text);
      if (code == -1 && std::getenv("KESTRA_DS_ECHO") != nullptr) std::cerr << text << "\n";
    };
    setAppHooks(hooks);
    // A page area of 64 frames, so that tests see pages come and go.
    DSINIT(1, 4, 4, 8, 5, 6, 14, kTestSizia);
  }

  void TearDown() override {
    for (int u : {kUnit, kUnit + 1, 14}) platform::unitClose(u);
    resetAppHooks();
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // The messages issued so far, joined by newlines.
  std::string messages() const {
    std::string all;
    for (const std::string& l : lines_) all += l + "\n";
    return all;
  }

  std::string path(std::string_view name) const { return (dir_ / name).string(); }

  // Creates database file NAME on UNIT with directory 1 holding the
  // dictionary, the dynamic-array table and the administration table.
  void newDatabase(std::string_view name = "db.dat", int mxtab = 48, int mxfld = 144, int msdir = 0,
                   int unit = kUnit) {
    int mxdir = 10;
    int ierr = 0;
    DSDBFO(unit, JNEW, path(name), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    openNewDirectory(unit, mxtab, mxfld, msdir);
  }

  void openNewDirectory(int unit, int mxtab = 48, int mxfld = 144, int msdir = 0, int iddir = 1) {
    std::string title = "Test directory";
    int ierr = 0;
    DSDIRO(unit, iddir, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    DSIDDEF(ierr);
    dedydf(ierr);
    DSADMDEF(ierr);
  }

  // Ends the schema definition and fills the dictionary.
  void endSchema(int unit = kUnit, int iddir = 1) {
    int ierr = 0;
    DSDIRU(unit, iddir, 0, "", ierr);
    ASSERT_EQ(ierr, 0);
    DSIDSAV(ierr);
    ASSERT_EQ(ierr, 0);
  }

  void closeFile(int unit = kUnit) {
    int ierr = 0;
    dsCloseFiles(unit, 1, true, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // Opens the existing file NAME and its directory 1 with DOSTA; returns the
  // first failing status.
  int openExisting(std::string_view name, int dosta, int unit = kUnit) {
    int mxdir = 0;
    int ierr = 0;
    DSDBFO(unit, JOLD, path(name), mxdir, ierr);
    if (ierr != 0) return ierr;
    std::string title;
    int mxtab = 0;
    int mxfld = 0;
    int msdir = 0;
    DSDIRO(unit, 1, dosta, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    return ierr;
  }

  void reopen(std::string_view name = "db.dat", int unit = kUnit) {
    ASSERT_EQ(openExisting(name, JOLDRW, unit), 0);
    int ierr = 0;
    DSIDFND(ierr);
    ASSERT_EQ(ierr, 0);
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
  std::vector<std::string> lines_;
};

// Routes message lines to standard error, so that death tests can match the
// lines written before the stop.
inline void messagesToStderr() {
  AppHooks hooks;
  hooks.msgLine = [](int code, int, std::string_view text) {
    if (code == -1) std::cerr << text << "\n";
  };
  setAppHooks(hooks);
}

// A 12-character key text: PREFIX, K with leading zeros to DIGITS digits,
// blanks after; texts of one prefix sort as their numbers do.
inline std::string keyText(int k, char prefix = 'K', int digits = 7) {
  std::string t = std::to_string(k);
  if (static_cast<int>(t.size()) < digits) t.insert(0, static_cast<std::size_t>(digits) - t.size(), '0');
  t.insert(t.begin(), prefix);
  t.resize(12, ' ');
  return t;
}

}  // namespace kestra::dstest
