// Shared set-up of the model store's tests: the paged database's test set-up
// (fresh temporary folder, collected messages, page area), the program's
// version record registered, the distribution registry built, and helpers
// that create, close and reopen a model database the way the program's
// start-up does.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program_version.hpp"
#include "base/app_hooks.hpp"
#include "base/command_line.hpp"
#include "base/messages.hpp"
#include "base/registry.hpp"
#include "database/constants.hpp"
#include "database/tests/support.hpp"
#include "database/database_file.hpp"
#include "database/page_area.hpp"
#include "database/settings_scalar.hpp"
#include "database/settings_tables.hpp"
#include "distributions/distribution_registry.hpp"
#include "graphics/core/device_lists.hpp"
#include "model/default_settings.hpp"
#include "model/model_database.hpp"
#include "platform/units.hpp"

namespace kestra::modeltest {

using dstest::kUnit;

class ModelTest : public dstest::DsTest {
 protected:
  void SetUp() override {
    dstest::DsTest::SetUp();
    IvkReset();
    REGVRS(PRGVER);
    CmdArgReset();
    DevLstReset();
    DaSettingsReset();
    int status = 0;
    DISINI(status);
    ASSERT_EQ(status, 0);
  }

  void TearDown() override {
    IvkReset();
    CmdArgReset();
    dstest::DsTest::TearDown();
  }

  void clearMessages() { lines_.clear(); }

  // Creates the file and the model database in directory 1 with its
  // settings, as the program's start-up does for a new model.
  void newModel(std::string_view name = "model.mod") {
    int mxdir = 10;
    int ierr = 0;
    DSDBFO(kUnit, JNEW, path(name), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    PDOPDB(1, kUnit, ierr);
    ASSERT_EQ(ierr, 0) << messages();
    int status = 0;
    PIDFST(dir_.string() + "/", "model", 6, kUnit, status);
    ASSERT_EQ(status, 0) << messages();
  }

  void closeModel() {
    int ierr = 0;
    DSDBFS(kUnit, 1, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // Opens the file and its model database; IERR of PDOPDB.
  int openModel(std::string_view name = "model.mod") {
    int mxdir = 0;
    int ierr = 0;
    DSDBFO(kUnit, JOLD, path(name), mxdir, ierr);
    EXPECT_EQ(ierr, 0);
    PDOPDB(1, kUnit, ierr);
    return ierr;
  }

  // Reopens a model as the start-up does for an old database: settings
  // defined where missing, then the keys marked for reset set back.
  void reopenModel(std::string_view name = "model.mod") {
    ASSERT_EQ(openModel(name), 0) << messages();
    int status = 0;
    PIDFST(dir_.string() + "/", "model", 6, kUnit, status);
    ASSERT_EQ(status, 0);
    DARSIC("**** RESET ****");
    DARSDC("**** RESET ****");
    DARSRC("**** RESET ****");
    DARSTC("**** RESET ****");
  }

};

inline int getInt(std::string_view key) {
  int v = -12345;
  DAGEIC(key, v);
  return v;
}
inline double getDbl(std::string_view key) {
  double v = -12345.0;
  DAGEDC(key, v);
  return v;
}
inline std::string getText(std::string_view key) {
  std::string v(80, '#');
  DAGETC(key, v);
  v.erase(v.find_last_not_of(' ') + 1);
  return v;
}

}  // namespace kestra::modeltest
