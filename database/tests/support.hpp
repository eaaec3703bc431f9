// Shared set-up of the paged database's tests: a fresh temporary folder as
// working directory (the dump file lands there), the message module
// initialised with its lines collected, and a freshly initialised page area.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
#include "testsupport/message_capture.hpp"
#include "testsupport/temp_folder.hpp"

namespace kestra::dstest {

inline constexpr int kUnit = 12;
inline constexpr int kTestSizia = 262144;

// Whether this build runs under the address sanitizer: long randomised runs
// take fewer rounds there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

class DsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.emplace("kestra_db");
    cwd_.emplace(folder_->path());
    int nstars = 10;
    int mstaru = 10;
    ALERTS(0, nstars, mstaru);
    capture_.emplace();
    // A page area of 64 frames, so that tests see pages come and go.
    DSINIT(1, 4, 4, 8, 5, 6, 14, kTestSizia);
  }

  void TearDown() override {
    for (int u : {kUnit, kUnit + 1, 14}) platform::unitClose(u);
    capture_.reset();
    cwd_.reset();
    folder_.reset();
  }

  // The message lines shown so far, and all of them joined by newlines.
  std::vector<std::string> lines() const { return capture_->lines(); }
  std::string messages() const { return capture_->text(); }
  // Forgets the lines shown so far; collecting goes on.
  void clearLines() { capture_->clear(); }
  // Collects the lines again after a test has installed other hooks.
  void captureAgain() { capture_.emplace(); }

  const std::filesystem::path& dir() const { return folder_->path(); }
  std::string path(std::string_view name) const { return (dir() / name).string(); }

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

  std::optional<testsupport::TempFolder> folder_;
  std::optional<testsupport::CurrentFolder> cwd_;
  std::optional<testsupport::MessageCapture> capture_;
};

// Routes message lines to standard error, so that death tests can match the
// lines written before the stop.
inline void messagesToStderr() { testsupport::messageLinesToStandardError(); }

// True when the message lines in TEXT name FILE. A message continues a long
// path on as many lines as it takes, so the lines are joined without their
// margins and end blanks before the search.
inline bool namesFile(std::string_view text, std::string_view file) {
  std::string joined;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    if (first != std::string_view::npos) joined += line.substr(first, last - first + 1);
    from = end + 1;
  }
  return joined.find(file) != std::string::npos;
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
