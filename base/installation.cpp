// Installation information, the user name, and the start of other programs.
#include "base/installation.hpp"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/config_file.hpp"
#include "base/registry.hpp"
#include "base/unit_files.hpp"
#include "platform/process.hpp"
#include "platform/system_info.hpp"

namespace kestra {
namespace {

// Room the system is given for the computer name and the login name.
constexpr int kComputerNameRoom = 50;
constexpr int kLoginNameRoom = 256;
constexpr std::size_t kVersionRoom = 255;

struct UtInstallation {
  bool gathered = false;
  std::string installation;  // each cut to INSTALLATION_TEXT_WIDTH
  std::string processorType;
  std::string system;
  bool upperCase = false;
  bool userGathered = false;
  std::string userName;  // cut to USER_NAME_WIDTH, trailing blanks dropped
};

UtInstallation& installState() {
  static UtInstallation s;
  return s;
}

// Copies text into the caller's fixed-width field (cut or blank-padded).
void installFill(std::string& out, std::string_view text) {
  IvkCToF(text, static_cast<int>(out.size()), out);
}

std::string cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// The first value of an ident, in a slot of the given width ("," when none).
std::string firstIdentValue(std::string_view key, std::size_t width) {
  std::string slot(width, ' ');
  int found = 0;
  UTIDENTS("GET", key, std::span<std::string>(&slot, 1), found);
  return std::string(trimBlanks(slot));
}

void gather() {
  UtInstallation& s = installState();
  const std::size_t width = INSTALLATION_TEXT_WIDTH;

  // The installation text, then the computer name after one blank while it
  // fits; a computer name the system does not give is a single blank.
  std::string text = firstIdentValue("INSTALLATION", width);
  const std::string computer = platform::computerName(kComputerNameRoom).value_or(" ");
  if (text.size() + 2 <= width) text = cut(text + " " + computer, width);
  s.installation = std::string(trimBlanks(text));

  s.processorType = std::to_string(platform::processorTypeNumber());
  s.system = cut(platform::systemVersionText(), width);
  s.upperCase = firstIdentValue("LETTER-CASE", 15) == "UPPER";
  s.gathered = true;
}

}  // namespace

void UTINSTINF(std::string& installation, std::string& processorType, std::string& system, bool& upperCase) {
  UtInstallation& s = installState();
  if (!s.gathered) gather();
  installFill(installation, s.installation);
  installFill(processorType, s.processorType);
  installFill(system, s.system);
  upperCase = s.upperCase;
}

void UTUSERNM(std::string& userName) {
  UtInstallation& s = installState();
  if (!s.userGathered) {
    const std::string name = platform::loginName(kLoginNameRoom).value_or(" ");
    s.userName = std::string(trimBlanks(cut(name, USER_NAME_WIDTH)));
    s.userGathered = true;
  }
  installFill(userName, s.userName);
}

std::optional<std::string> UTPRGDIR() {
  // An empty home would make the program directory the system's own /bin/.
  const std::optional<std::string> home = UTHOMEGET();
  if (!home || home->empty()) return std::nullopt;
  return *home + "/bin/";
}

std::optional<std::string> UTFINDPRG(SkText programName) {
  if (!programName) return std::nullopt;
  const std::optional<std::string> directory = UTPRGDIR();
  if (!directory) return std::nullopt;
  const std::optional<std::string> lower = SkLowerDup(programName);
  if (!lower) return std::nullopt;
  std::string path = *directory + *lower;
  if (UTACCESS(path.c_str(), "x") != 1) return std::nullopt;
  return path;
}

int UTSPAWN(SkText path, SkText argument, bool noWait) {
  if (!path) return 0;
  std::vector<std::string> argv{std::string(path.view())};
  if (argument) argv.emplace_back(argument.view());
  return platform::spawnProgram(argv.front(), argv, !noWait);
}

void UTSTATLST(int& status) {
  std::optional<std::string> argument;
  const std::optional<std::string> program = IvkVersionField("VERSION_0", "PROGRAM");
  if (program && SkEqualNoCase(*program, "KORVA MANAGER") == 0) {
    std::string version = IvkVersionField("VERSION_0", "VERSION").value_or("");
    version = cut(version.substr(0, version.find(' ')), kVersionRoom);
    if (!version.empty() && version.front() == 'V') version.erase(0, 1);
    if (!version.empty() && (version.front() == 'D' || version.front() == 'M')) version.clear();
    argument = "/program=" + *program;
    if (!version.empty()) *argument += "/version=" + version;
  }

  std::optional<std::string> found = UTFINDPRG("RAVUVU_ZUVIR");
  if (!found) found = UTFINDPRG("status");
  if (!found) {
    status = 1;
    return;
  }
  UTSPAWN(*found, argument, true);
  status = 0;
}

void UtInstallationReset() { installState() = UtInstallation{}; }

}  // namespace kestra
