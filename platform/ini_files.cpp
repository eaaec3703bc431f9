// Ini files: reading one value out of a "[section]" / "key=value" file.
#include "platform/ini_files.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace kestra::platform {
namespace {

namespace fs = std::filesystem;

// Converts the 26 ASCII capitals and leaves other bytes alone, whatever the locale, so an accented
// letter in a name must match byte for byte.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// The result is a view into the caller's text, not a copy, so it is good only as long as that text
// stays unchanged.
std::string_view trimSpace(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string iniDirectory() {
  const char* value = std::getenv(INI_DIR_VARIABLE);
  if (value != nullptr && *value != '\0') return value;
  return INI_DIR_DEFAULT;
}

std::string iniFilePath(std::string_view file) {
  if (file.find('/') != std::string_view::npos) return std::string(file);
  const fs::path folder = iniDirectory();
  const fs::path exact = folder / std::string(file);
  std::error_code ec;
  // An empty name returns here, before the scan, as the folder's own path.
  if (fs::exists(exact, ec) || file.empty()) return exact.string();

  // No file of exactly that name: the first name in sorted order that
  // differs only in letter case, so that the choice does not depend on the
  // order the folder lists its entries in.
  std::vector<std::string> matches;
  // The error-code forms keep a missing or unreadable folder from throwing: the loop ends and the
  // matches found so far decide.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (equalNoCase(name, file)) matches.push_back(name);
  }
  // Without a match the exact path is still the answer; opening it then fails and the lookup falls
  // back to its default.
  if (matches.empty()) return exact.string();
  std::sort(matches.begin(), matches.end());
  return (folder / matches.front()).string();
}

std::string iniProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                             std::string_view file, int capacity) {
  // Starting from the default lets an unreadable file, a missing section and a missing key share
  // the cut at the end.
  std::string answer(defaultValue);
  if (capacity < 1) return {};
  std::ifstream in(iniFilePath(file));
  if (in) {
    const std::string_view wantedSection = trimSpace(section);
    const std::string_view wantedKey = trimSpace(key);
    bool inSection = false;
    bool seenSection = false;
    for (std::string line; std::getline(in, line);) {
      const std::string_view text = trimSpace(line);
      if (text.empty() || text.front() == ';') continue;
      if (text.front() == '[') {
        // Only the first section of the name counts.
        if (inSection) break;
        // For "[First]" the bracket is at 6, so 5 characters from position 1 give "First". Without
        // a closing bracket the rest of the line is the name.
        const std::size_t close = text.find(']');
        const std::string_view name =
            trimSpace(text.substr(1, close == std::string_view::npos ? text.npos : close - 1));
        inSection = !seenSection && equalNoCase(name, wantedSection);
        seenSection = seenSection || inSection;
        continue;
      }
      // Keys above the first header belong to no section, so even an empty section name does not
      // find them.
      if (!inSection) continue;
      // The first "=" divides the line and later ones belong to the value: "F==x" gives "=x".
      const std::size_t equals = text.find('=');
      if (equals == std::string_view::npos) continue;
      if (!equalNoCase(trimSpace(text.substr(0, equals)), wantedKey)) continue;
      std::string_view value = trimSpace(text.substr(equals + 1));
      // At least two characters are needed, or a lone quote would count as both ends. Trimming
      // came first, so blanks inside the quotes survive.
      if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
          value.back() == value.front())
        value = value.substr(1, value.size() - 2);
      answer.assign(value);
      break;
    }
  }
  // One place of the capacity is kept for a terminator: 4 leaves 3 characters. The default is cut
  // as well.
  if (answer.size() > static_cast<std::size_t>(capacity - 1))
    answer.resize(static_cast<std::size_t>(capacity - 1));
  return answer;
}

}  // namespace kestra::platform
