// Temporary folders and process settings that a test changes and must give
// back: a fresh folder removed with what it holds, the current directory and
// an environment variable, each restored when its holder goes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestra::testsupport {

// A fresh, empty folder <temporary directory>/<prefix>-XXXXXX, removed with
// what it holds when the holder goes. Only the process that made it removes
// it: a death-test child that ends early must not take the folder its parent
// still reads. The prefix is a plain name; a "/" in it (a parameterised
// test's name) is made "_", so that the folder is never nested.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "kestra");
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }
  const char* c_str() const { return path_.c_str(); }

 private:
  std::filesystem::path path_;
  pid_t owner_;
};

// The current directory changed to a folder until the holder goes.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder);
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;
  ~CurrentFolder();

 private:
  std::filesystem::path previous_;
};

// An environment variable set (or, with no value, removed) until the holder
// goes; then it has its earlier value again, or is removed if it had none.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, std::optional<std::string> value);
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment();

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace kestra::testsupport
