// What the tests of the message module, the status word and the program's
// output hooks share: the line writer's calls captured in a list, the lines of
// the message buffer taken out, a fresh temporary folder per test, a unit's
// file read back, and the reports of a dying child sent to standard error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/abort.hpp"
#include "base/blank_text.hpp"
#include "base/app_hooks.hpp"
#include "base/messages.hpp"
#include "platform/units.hpp"

namespace kestra::msgtest {

// One call of the line writer (AppMsgLine); the text without trailing blanks.
struct WriterCall {
  int code;
  int owner;
  std::string text;
};

inline std::vector<WriterCall>& writerCalls() {
  static std::vector<WriterCall> calls;
  return calls;
}

inline std::string trimmed(std::string_view text) { return std::string(trimBlanks(text)); }

// Installs a line writer that records each call in writerCalls(), emptied first.
inline void captureWriterCalls() {
  writerCalls().clear();
  AppHooks hooks;
  hooks.msgLine = [](int code, int owner, std::string_view text) {
    writerCalls().push_back({code, owner, trimmed(text)});
  };
  setAppHooks(hooks);
}

// Takes every line out of the message buffer.
inline std::vector<std::string> takeLines() {
  std::vector<std::string> lines;
  std::string text;
  int length = 0;
  for (MSGGETLIN(text, length); length >= 0; MSGGETLIN(text, length)) lines.push_back(text);
  return lines;
}

// Misuse reports and wind-up records of a dying child go to standard error,
// where the death test reads them.
inline void reportsToStandardError() {
  int in = 5, out = 0;
  UTIOUNITS(1, in, out);
}

// A fresh, empty folder for the running test: <prefix>-<process>-<test name>
// in the temporary directory.
inline std::filesystem::path freshTestFolder(std::string_view prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The records written so far to the file that a unit is connected to.
inline std::vector<std::string> fileRecords(int unit, const std::filesystem::path& file) {
  platform::unitFlush(unit);
  std::ifstream in(file);
  std::vector<std::string> records;
  for (std::string line; std::getline(in, line);) records.push_back(line);
  return records;
}

}  // namespace kestra::msgtest
