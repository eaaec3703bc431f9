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
  void SetUp() override;
  void TearDown() override;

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
                   int unit = kUnit);

  void openNewDirectory(int unit, int mxtab = 48, int mxfld = 144, int msdir = 0, int iddir = 1);

  // Ends the schema definition and fills the dictionary.
  void endSchema(int unit = kUnit, int iddir = 1);

  void closeFile(int unit = kUnit);

  // Opens the existing file NAME and its directory 1 with DOSTA; returns the
  // first failing status.
  int openExisting(std::string_view name, int dosta, int unit = kUnit);

  void reopen(std::string_view name = "db.dat", int unit = kUnit);

  std::optional<testsupport::TempFolder> folder_;
  std::optional<testsupport::CurrentFolder> cwd_;
  std::optional<testsupport::MessageCapture> capture_;
};

// Routes message lines to standard error, so that death tests can match the
// lines written before the stop.
void messagesToStderr();

// True when the message lines in TEXT name FILE. A message continues a long
// path on as many lines as it takes, so the lines are joined without their
// margins and end blanks before the search.
bool namesFile(std::string_view text, std::string_view file);

// A 12-character key text: PREFIX, K with leading zeros to DIGITS digits,
// blanks after; texts of one prefix sort as their numbers do.
std::string keyText(int k, char prefix = 'K', int digits = 7);

}  // namespace kestra::dstest
