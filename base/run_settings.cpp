// Run settings, run mode, message log and input opens, message store.
#include "base/run_settings.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/registry.hpp"
#include "base/messages/ui_hooks.hpp"
#include "base/unit_files.hpp"
#include "base/util_helpers.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

enum class RunMode { Unread, Batch, Interactive };

struct KeyValue {
  std::string key;    // without trailing blanks, at most 90 characters
  std::string value;  // whole, blank-padded to at least 90 characters
};

struct StoredLine {
  std::string key;   // without trailing blanks, at most 8 characters
  std::string text;  // exactly 132 characters
};

struct UtRunSettings {
  std::vector<KeyValue> settings;
  RunMode mode = RunMode::Unread;
  std::string logFileName;  // whole, without trailing blanks
  std::vector<StoredLine> store;
};

UtRunSettings& settingsState() {
  static UtRunSettings s;
  return s;
}

// The text cut or blank-padded to width.
std::string field(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

// A setting's value as stored: kept whole, because the settings hold file
// names and a cut name would open another file; padded to the described
// width so that a GET into a wider field reads blanks after the text.
std::string storedValue(std::string_view text) {
  std::string out(trimBlanks(text));
  if (out.size() < static_cast<std::size_t>(RUN_SETTING_WIDTH)) out.resize(RUN_SETTING_WIDTH, ' ');
  return out;
}

// The whole value of a setting without trailing blanks ("" when not stored).
std::string settingText(std::string_view key) {
  const auto& settings = settingsState().settings;
  const auto found =
      std::find_if(settings.begin(), settings.end(), [&](const KeyValue& e) { return e.key == key; });
  return found == settings.end() ? std::string() : std::string(trimBlanks(found->value));
}

// Copies text into the caller's fixed-width field (cut or blank-padded).
void settingsFill(std::string& out, std::string_view text) {
  IvkCToF(text, static_cast<int>(out.size()), out);
}

// The key as stored: cut to width, trailing blanks and NULs dropped.
std::string keyOf(std::string_view key, std::size_t width) {
  return std::string(trimBlanksNul(key.substr(0, std::min(key.size(), width))));
}

// True when some unit is connected to the file of that name.
bool fileIsOpen(std::string_view name) {
  namespace fs = std::filesystem;
  const fs::path wanted{std::string(name)};
  for (int unit = 0; unit <= platform::MAX_UNIT; ++unit) {
    if (!platform::unitIsOpen(unit)) continue;
    const std::string connected = platform::unitFileName(unit);
    if (connected.empty()) continue;
    std::error_code ec;
    if (connected == wanted.string() || fs::equivalent(connected, wanted, ec)) return true;
  }
  return false;
}

// The failure of a log or input open: the error boxes, then the stop.
[[noreturn]] void failOpen(std::string_view fileName, int iostat) {
  WiMsgBox(MSGBOX_ERROR, "Error opening " + std::string(trimBlanks(fileName)));
  if (!UTBATCH()) {
    std::string explanation(80, ' ');
    UTIOSTXT(iostat, explanation);
    WiMsgBox(MSGBOX_ERROR, explanation);
  }
  UTABORT(1);
}

bool keyMatches(const StoredLine& line, std::string_view key) { return key.empty() || line.key == key; }

}  // namespace

void UTKEYVAL(std::string_view operation, std::string_view key, std::string& value) {
  UtRunSettings& s = settingsState();
  const std::string_view op = trimBlanks(operation);
  const std::string k = keyOf(key, RUN_SETTING_WIDTH);
  const auto found =
      std::find_if(s.settings.begin(), s.settings.end(), [&](const KeyValue& e) { return e.key == k; });
  if (op == "PUT") {
    if (found != s.settings.end()) {
      found->value = storedValue(value);
    } else if (static_cast<int>(s.settings.size()) < RUN_SETTINGS_MAX) {
      s.settings.push_back({k, storedValue(value)});
    }
  } else if (op == "GET") {
    settingsFill(value, "");
    if (found != s.settings.end()) settingsFill(value, found->value);
  }
}

void UTOPENLOG(std::string_view runName, int unit) {
  UtRunSettings& s = settingsState();
  const std::string name = settingText("OUTNAME");
  int iostat = 0;
  if (name.empty()) {
    s.logFileName = std::string(trimBlanksNul(runName)) + ".MLG";
    UTOPENFMT(unit, "", runName, ".MLG", "NEW", iostat);
  } else if (name == "NOOPEN") {
    return;
  } else {
    if (fileIsOpen(name)) return;
    s.logFileName = name;
    UTOPENFMT(unit, "", name, "", "NEW", iostat);
  }
  if (iostat != 0) failOpen(s.logFileName, iostat);
}

void UTOPENINP(std::string_view /*runName*/, int unit) {
  const std::string setting = settingText("INPNAME");
  if (setting.empty()) return;
  int iostat = 0;
  UTOPEN(unit, "", setting, "", "READ", "FORMATTED", iostat);
  if (iostat != 0) failOpen(setting, iostat);
}

void UTMSGSTORE(std::string_view operation, std::string_view key, std::span<std::string> lines,
                int& foundCount, int& status) {
  status = 0;
  std::string op(trimBlanks(operation));
  UTUPCASE(op);
  const std::string k = keyOf(key, MSG_STORE_KEY_WIDTH);
  auto& store = settingsState().store;

  if (op == "CLEAR") {
    if (k.empty()) {
      store.clear();
    } else {
      std::erase_if(store, [&](const StoredLine& line) { return line.key == k; });
    }
  } else if (op == "APPEND") {
    for (const std::string& line : lines) {
      if (static_cast<int>(store.size()) >= MSG_STORE_MAX) {
        status = -1;
        break;
      }
      store.push_back({k, field(line, MSG_STORE_LINE_WIDTH)});
    }
  } else if (op == "GET") {
    int copied = 0;
    for (const StoredLine& line : store) {
      if (!keyMatches(line, k)) continue;
      if (copied == static_cast<int>(lines.size())) {
        status = -1;
        break;
      }
      settingsFill(lines[static_cast<std::size_t>(copied)], line.text);
      ++copied;
    }
    foundCount = copied;
  } else if (op == "PRINT") {
    int input = 0, output = 0;
    UTIOUNITS(2, input, output);
    for (const StoredLine& line : store) {
      if (!keyMatches(line, k)) continue;
      const std::string_view text = trimBlanks(line.text);
      platform::unitWriteLine(output, text.empty() ? std::string_view(" ") : text);
    }
  }
}

bool UTBATCH() {
  UtRunSettings& s = settingsState();
  if (s.mode == RunMode::Unread) {
    std::string text(10, ' ');
    int status = 0;
    UTARGTXT("RUN-MODE", text, status);
    UTUPCASE(text);
    s.mode = trimBlanks(text) == "BATCH" ? RunMode::Batch : RunMode::Interactive;
  }
  return s.mode == RunMode::Batch;
}

void UtRunSettingsReset() { settingsState() = UtRunSettings{}; }

}  // namespace kestra
