// Shared set-up of the settings store's tests: a database file in a fresh
// temporary folder whose directory holds the dictionary, the dynamic-array
// table, the administration table and the eight settings tables.
#pragma once

#include <string>
#include <string_view>

#include "database/records/record_access.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "database/settings/settings_tables.hpp"
#include "testsupport/database/database_support.hpp"

namespace kestra::dstest {

class SettingsTest : public DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    // Room for several open directories: other directories of the file and
    // a second database.
    DSINIT(4, 4, 4, 8, 5, 6, 14, 0);
    DaSettingsReset();
    settingsDatabase();
  }

  // Creates database file NAME on UNIT with the settings tables. EXTRA
  // tables defined before everything else give the dictionary and the
  // settings tables other numbers than in a database without them.
  void settingsDatabase(std::string_view name = "db.dat", int unit = kUnit, int extra = 0) {
    int mxdir = 10;
    int ierr = 0;
    DSDBFO(unit, JNEW, path(name), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    std::string title = "Settings";
    int mxtab = 48;
    int mxfld = 160;
    int msdir = 0;
    DSDIRO(unit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    for (int k = 0; k < extra; ++k) {
      int t = 0;
      const std::string tab = "XT" + std::to_string(k);
      DSTAB(t, tab, JINIT, "");
      int f = 0;
      int none = JNONE;
      DSFLD(f, tab + ".VAL", JIVAR, none, JNONE, JNONE, JNONE, "");
    }
    DSIDDEF(ierr);
    dedydf(ierr);
    DSADMDEF(ierr);
    int status = -9;
    DADEFTB(status);
    EXPECT_EQ(status, 0);
    endSchema(unit);
  }

  // The first issued line that holds TEXT, or "" when none does.
  std::string lineWith(std::string_view text) const {
    for (const std::string& l : lines())
      if (l.find(text) != std::string::npos) return l;
    return {};
  }
  bool said(std::string_view text) const { return !lineWith(text).empty(); }

  // Field RES of the integer setting KEY (normalised by the caller).
  int resetFlag(DaTab tab, std::string_view normalKey) {
    const DaTableNumbers& n = daTableNumbers(tab);
    const int rec = daFindKey(n, normalKey);
    EXPECT_NE(rec, JNOADR) << normalKey;
    int res = -7;
    if (rec != JNOADR) DSXIS1(JGET, n.tab, rec, n.res, res);
    return res;
  }
};

}  // namespace kestra::dstest
