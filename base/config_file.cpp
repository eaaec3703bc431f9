// The configuration file reader, the ident queries and the ini lookups.
#include "base/config_file.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/registry.hpp"
#include "base/run_settings.hpp"
#include "base/unit_files.hpp"
#include "platform/ini_files.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// Room the ini reader is given for a value: enough for any value, so that a
// file name is never cut.
constexpr int kIniValueRoom = std::numeric_limits<int>::max();
// The ini reader's answer for a missing key; it comes back as none.
constexpr std::string_view kIniNotFound = "notfound";

struct UtConfig {
  std::vector<std::string> lines;  // each exactly IDENT_LINE_WIDTH characters
  // Beside each stored line: for an include line, the file name it gives,
  // whole (a name may run past the stored width); else empty.
  std::vector<std::string> includeNames;
  bool readStarted = false;
  // Work fields of one read: the listing switch and the position of the
  // next stored line to look at for include lines.
  bool listing = false;
  std::size_t includeScan = 0;
};

UtConfig& config() {
  static UtConfig c;
  return c;
}

// One place where the configuration file may be: its full name is directory,
// name and extension joined; the listing shows the directory.
struct Candidate {
  std::string directory;
  std::string name;
  std::string extension;
  bool local = false;  // read in addition to the next candidate

  std::string fullName() const { return directory + name + extension; }
};

// Copies text into the caller's fixed-width field (cut or blank-padded).
void configFill(std::string& out, std::string_view text) { IvkCToF(text, static_cast<int>(out.size()), out); }

void recordAttempt(std::string_view what, const std::string& fullName) {
  std::string line = std::string(what) + fullName;
  int found = 0, status = 0;
  UTMSGSTORE("APPEND", "CFGFIL", std::span<std::string>(&line, 1), found, status);
}

// An option line sets the listing switch by the words of its columns 16 to
// 70; a word counts only with a blank on each side within those columns.
void applyOptionLine(const std::string& stored) {
  if (stored.compare(0, 14, "CONFIG-OPTIONS") != 0) return;
  const std::string_view words = std::string_view(stored).substr(15);
  if (words.find(" NOPRINT ") != std::string_view::npos) {
    config().listing = false;
  } else if (words.find(" PRINT ") != std::string_view::npos) {
    config().listing = true;
  }
}

bool tableFull() { return config().lines.size() >= static_cast<std::size_t>(IDENT_MAX_LINES); }

// Reads the file open on unit to its end (or until the table is full), then
// closes the unit.
void readOpenFile(int unit) {
  auto& lines = config().lines;
  std::string record;
  while (!tableFull() && platform::unitReadLine(unit, record) == platform::IOS_OK) {
    if (!record.empty() && record.front() == '.') continue;
    std::string stored = record.size() > 2 ? record.substr(2, IDENT_LINE_WIDTH) : std::string();
    stored.resize(IDENT_LINE_WIDTH, ' ');
    applyOptionLine(stored);
    config().includeNames.push_back(stored.front() == '@' ? std::string(trimBlanks(record.substr(3))) : "");
    lines.push_back(std::move(stored));
  }
  int ignored = 0;
  UTCLOSE(unit, ignored);
}

// Reads the files named by the include lines stored since the last include
// handled, in order; the lines they add are looked through in their turn.
// An include file that does not open is passed over silently.
void readIncludes(int unit) {
  UtConfig& c = config();
  while (c.includeScan < c.lines.size() && !tableFull()) {
    const std::string name = c.includeNames[c.includeScan++];
    if (name.empty()) continue;
    int iostat = 0;
    UTOPEN(unit, "", name, "", "READ", "FORMATTED", iostat);
    if (iostat == 0) readOpenFile(unit);
  }
}

void writeListing(int unit, const std::optional<std::string>& home, const Candidate& ended) {
  int iostat = 0;
  UTOPEN(unit, "", "config", ".dbg", "NEW", "FORMATTED", iostat);
  if (iostat != 0) return;
  if (home) platform::unitWriteLine(unit, " Private directory: " + *home);
  platform::unitWriteLine(unit, " Config directory : " + ended.directory);
  platform::unitWriteLine(
      unit, " No of lines      : " + fortranI(static_cast<long long>(config().lines.size()), 10));
  for (const std::string& line : config().lines)
    platform::unitWriteLine(unit, "     " + std::string(trimBlanks(line)));
  UTCLOSE(unit, iostat);
}

void blankControlCharacters() {
  for (std::string& line : config().lines)
    for (char& ch : line)
      if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
}

// The words of a text, split at blanks.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at == text.size()) break;
    const std::size_t end = std::min(text.find(' ', at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Position (from 1) of the last non-blank slot; 0 when all are blank.
int lastNonBlank(std::span<const std::string> values) {
  for (std::size_t j = values.size(); j > 0; --j)
    if (!trimBlanks(values[j - 1]).empty()) return static_cast<int>(j);
  return 0;
}

}  // namespace

void CFGFIL(int unit, std::string_view request, int& status) {
  UtConfig& c = config();
  if (trimBlanks(request) == "GET-STATUS") {
    status = c.readStarted ? 1 : -1;
    blankControlCharacters();
    return;
  }
  c.readStarted = true;
  c.lines.clear();
  c.includeNames.clear();
  c.listing = false;
  c.includeScan = 0;

  // File names are read whole, never through a fixed-width field that could
  // cut them.
  std::string setting(trimBlanks(UTINIGET("GENERAL", "UAJSHBUR_QWK", "LORANTIS.INI").value_or("")));
  if (setting.empty()) setting = trimBlanks(UTINIGET("KORVA", "KORVA_PSW", "KORVA.INI").value_or(""));

  std::vector<Candidate> candidates;
  std::optional<std::string> home;  // set when the candidates are built from it
  if (!setting.empty()) {
    candidates.push_back({setting, "", "", false});
  } else {
    home = std::string(trimBlanks(UTHOMEGET().value_or("")));
    if (home->empty()) *home = KORVA_FIXED_DIR;
    candidates.push_back({*home + "/etc/", "lconfig", ".cfg", true});
    candidates.push_back({*home + "/etc/", "kvrcnfg", "", false});
    candidates.push_back({std::string(KORVA_FIXED_DIR) + "/etc/", "kvrcnfg", "", false});
  }

  const Candidate* ended = nullptr;
  int lastIostat = 0;
  for (const Candidate& candidate : candidates) {
    int iostat = 0;
    UTOPEN(unit, candidate.directory, candidate.name, candidate.extension, "READ", "FORMATTED", iostat);
    if (iostat != 0) {
      if (!candidate.local) recordAttempt(" Configuration file failed: ", candidate.fullName());
      lastIostat = iostat;
      continue;
    }
    recordAttempt(" Configuration file opened: ", candidate.fullName());
    readOpenFile(unit);
    readIncludes(unit);
    if (!candidate.local) {
      ended = &candidate;
      break;
    }
  }
  status = ended != nullptr ? 0 : -lastIostat;

  if (c.listing && status == 0) writeListing(unit, home, *ended);
  blankControlCharacters();
}

void UTIDENTS(std::string_view operation, std::string_view key, std::span<std::string> values,
              int& foundCount) {
  for (std::string& slot : values) configFill(slot, "");
  foundCount = 0;
  const std::string_view k = trimBlanksNul(key);
  const std::string_view op = trimBlanks(operation);
  const auto& lines = config().lines;
  const std::size_t n = k.size();
  const auto beginsWith = [&](const std::string& line, char next) {
    return n < line.size() && line.compare(0, n, k) == 0 && line[n] == next;
  };

  if (op == "IDENTS") {
    for (const std::string& line : lines) {
      if (static_cast<std::size_t>(foundCount) == values.size()) break;
      if (line.compare(0, n, k) != 0) continue;
      configFill(values[static_cast<std::size_t>(foundCount++)], line.substr(0, line.find(' ')));
    }
  } else if (op == "GET-TAIL") {
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return beginsWith(line, ':'); });
    if (it != lines.end() && !values.empty()) {
      const std::string_view line(*it);
      const std::size_t from = n + 1;
      std::string_view tail;
      if (from < line.size() && line[from] == ' ') {
        tail = line.substr(from);
      } else if (const std::size_t blank = line.find(' ', from); blank != std::string_view::npos) {
        tail = line.substr(from, blank - from);
      }
      configFill(values[0], tail);
      foundCount = 1;
    }
  } else {
    const auto it = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return beginsWith(line, ' '); });
    if (it != lines.end()) {
      for (std::size_t j = 0; j < values.size(); ++j)
        UTNTHVAL("GET", *it, static_cast<int>(j + 1), values[j]);
      foundCount = lastNonBlank(values);
      for (auto next = it + 1; next != lines.end() && next->front() == ' '; ++next) {
        std::size_t slot = static_cast<std::size_t>(foundCount);
        for (std::string_view word : wordsOf(*next)) {
          if (slot >= values.size()) break;
          configFill(values[slot++], word);
        }
        foundCount = lastNonBlank(values);
      }
    }
  }

  for (std::string& slot : values)
    if (trimBlanks(slot).empty()) configFill(slot, ",");
}

void UTNTHVAL(std::string_view operation, std::string_view line, int k, std::string& value) {
  if (trimBlanks(operation) != "GET") return;
  configFill(value, "");
  const std::vector<std::string_view> words = wordsOf(line);
  if (k >= 1 && static_cast<std::size_t>(k) < words.size())
    configFill(value, words[static_cast<std::size_t>(k)]);
}

std::optional<std::string> UTINIGET(SkText section, SkText key, SkText iniFile) {
  if (!section || !key || !iniFile) return std::nullopt;
  std::string value =
      platform::iniProfileString(section.view(), key.view(), kIniNotFound, iniFile.view(), kIniValueRoom);
  if (value == kIniNotFound) return std::nullopt;
  return value;
}

std::optional<std::string> UTHOMEGET() {
  std::optional<std::string> home = UTINIGET("General", "LORANTIS_HOME", "lorantis.ini");
  if (!home) home = UTINIGET("Korva", "KORVA_HOME", "korva.ini");
  return home;
}

void UTINIVAL(std::string_view section, std::string_view key, std::string_view iniFile, std::string& value) {
  const std::optional<std::string> s = IvkFToC(section);
  const std::optional<std::string> k = IvkFToC(key);
  const std::optional<std::string> f = IvkFToC(iniFile);
  IvkCToF(UTINIGET(s, k, f), static_cast<int>(value.size()), value);
}

void UTHOMEDIR(std::string& directory) {
  std::optional<std::string> home = UTHOMEGET();
  if (home && trimBlanks(*home).size() > directory.size()) home.reset();
  IvkCToF(home, static_cast<int>(directory.size()), directory);
}

void UtConfigReset() { config() = UtConfig{}; }

}  // namespace kestra
