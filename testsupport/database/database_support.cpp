// Shared set-up of the paged database's tests.
#include "testsupport/database/database_support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "database/paged_file/file_closing.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "database/common_area.hpp"
#include "database/constants.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/directories.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/tables.hpp"
#include "platform/units.hpp"

namespace kestra::dstest {

// The order matters. The folder must exist before it can become the working directory, and the
// capture stands before DSINIT so that lines shown while the page area is set up are collected
// too.
void DsTest::SetUp() {
  folder_.emplace("kestra_db");
  cwd_.emplace(folder_->path());
  int nstars = 10;
  int mstaru = 10;
  ALERTS(0, nstars, mstaru);
  capture_.emplace();
  // A page area of 64 frames, so that tests see pages come and go.
  DSINIT(1, 4, 4, 8, 5, 6, 14, kTestSizia);
}

// Releases in the reverse order of SetUp. The units are closed while the folder holding their
// files still exists, and the working directory is given up before that folder goes. A test that
// opens a unit other than 12, 13 or 14 has to close it itself.
void DsTest::TearDown() {
  for (int u : {kUnit, kUnit + 1, 14}) platform::unitClose(u);
  capture_.reset();
  cwd_.reset();
  folder_.reset();
}

// A failed ASSERT leaves only this helper, not the calling test. No directory is opened when the
// file could not be created.
void DsTest::newDatabase(std::string_view name, int mxtab, int mxfld, int msdir, int unit) {
  int mxdir = 10;
  int ierr = 0;
  DSDBFO(unit, JNEW, path(name), mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  openNewDirectory(unit, mxtab, mxfld, msdir);
}

void DsTest::openNewDirectory(int unit, int mxtab, int mxfld, int msdir, int iddir) {
  std::string title = "Test directory";
  int ierr = 0;
  DSDIRO(unit, iddir, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  DSIDDEF(ierr);
  dedydf(ierr);
  DSADMDEF(ierr);
}

// The dictionary is saved only after DSDIRU has succeeded, so call this once the test's own tables
// are defined.
void DsTest::endSchema(int unit, int iddir) {
  int ierr = 0;
  DSDIRU(unit, iddir, 0, "", ierr);
  ASSERT_EQ(ierr, 0);
  DSIDSAV(ierr);
  ASSERT_EQ(ierr, 0);
}

void DsTest::closeFile(int unit) {
  int ierr = 0;
  dsCloseFiles(unit, 1, true, ierr);
  ASSERT_EQ(ierr, 0);
}

// Returns the status instead of asserting it, so tests can also expect a failure. DOSTA applies to
// the directory alone; the file itself is opened with JOLD.
int DsTest::openExisting(std::string_view name, int dosta, int unit) {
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

void DsTest::reopen(std::string_view name, int unit) {
  ASSERT_EQ(openExisting(name, JOLDRW, unit), 0);
  int ierr = 0;
  DSIDFND(ierr);
  ASSERT_EQ(ierr, 0);
}

void messagesToStderr() { testsupport::messageLinesToStandardError(); }

bool namesFile(std::string_view text, std::string_view file) {
  std::string joined;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    // Blank lines add nothing. For example "  /tmp/ab", newline, "  c.dat" joins to
    // "/tmp/abc.dat", in which "abc.dat" is found.
    if (first != std::string_view::npos) joined += line.substr(first, last - first + 1);
    from = end + 1;
  }
  return joined.find(file) != std::string::npos;
}

std::string keyText(int k, char prefix, int digits) {
  std::string t = std::to_string(k);
  // The length is compared first because the unsigned subtraction would wrap for a longer number.
  // 42 with 7 digits becomes "K0000042" and four blanks; a number with more digits is kept whole
  // and no longer sorts in order.
  if (static_cast<int>(t.size()) < digits) t.insert(0, static_cast<std::size_t>(digits) - t.size(), '0');
  t.insert(t.begin(), prefix);
  t.resize(12, ' ');
  return t;
}

}  // namespace kestra::dstest
