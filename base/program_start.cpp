// Program start and stop, and the run-name store.
#include "base/program_start.hpp"

#include <algorithm>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/tables/banner.hpp"
#include "base/text/blank_text.hpp"
#include "base/config_file.hpp"
#include "base/run_settings.hpp"
#include "base/unit_files.hpp"

namespace kestra {
namespace {

constexpr int kConfigUnit = 99;
constexpr int kInstallationSlots = 40;
constexpr int kInstallationValueWidth = 132;

std::string& runName() {
  static std::string name(RUN_NAME_WIDTH, ' ');
  return name;
}

// Copies text into the fixed-width field, cut or blank-padded to its size.
void startFill(std::string& field, std::string_view text) {
  const std::size_t width = field.size();
  field.assign(text.substr(0, std::min(text.size(), width)));
  field.resize(width, ' ');
}

}  // namespace

void UTRUNNAM(std::string_view operation, std::string& name) {
  if (!operation.empty() && (operation[0] == 'P' || operation[0] == 'p')) {
    if (!trimBlanks(name).empty()) startFill(runName(), name);
  } else {
    startFill(name, runName());
  }
}

void UtRunNameReset() { runName().assign(RUN_NAME_WIDTH, ' '); }

std::string UtInstallationText(std::span<const std::string> values) {
  std::string text(INSTALLATION_SETTING_WIDTH, ' ');
  if (values.empty()) return text;
  startFill(text, values[0]);
  for (std::size_t j = 1; j < values.size(); ++j) {
    // m: the column (from 1) of the last character that is neither blank nor NUL.
    const int m = static_cast<int>(trimBlanksNul(text).size());
    if (m + 2 > INSTALLATION_SETTING_WIDTH) continue;
    const std::size_t from = static_cast<std::size_t>(m + 1);  // column m + 2, 0-based
    text[from - 1] = ' ';  // one blank between values, also where a NUL stood
    const std::string_view value = values[j];
    const std::size_t room = text.size() - from;
    for (std::size_t i = 0; i < room; ++i) text[from + i] = i < value.size() ? value[i] : ' ';
  }
  return text;
}

void UTSTART(std::string_view programName, std::string_view description, std::string_view version,
             std::string_view compilerTag, std::string_view remark, std::string_view date,
             std::string_view headerStyle, bool& started) {
  int inputUnit = 0;
  int outputUnit = 0;
  UTIOUNITS(2, inputUnit, outputUnit);

  std::string name(programName);
  UTRUNNAM("PUT", name);
  std::string run(RUN_NAME_WIDTH, ' ');
  UTRUNNAM("GET", run);
  const std::string_view runText = trimBlanks(run);

  int status = 0;
  CFGFIL(kConfigUnit, trimBlanks(programName), status);  // a missing configuration is not an error here

  UTOPENLOG(runText, outputUnit);
  UTOPENINP(runText, inputUnit);

  UTBANNER(outputUnit, programName, description, version, compilerTag, remark, date, headerStyle);

  std::vector<std::string> values(kInstallationSlots, std::string(kInstallationValueWidth, ' '));
  int found = 0;
  UTIDENTS("GET", "INSTALLATION", values, found);
  // The further values are the ones the query found; the slots after them
  // hold the query's "," fillers.
  found = std::clamp(found, 1, kInstallationSlots);
  std::string text =
      UtInstallationText(std::span<const std::string>(values).subspan(0, static_cast<std::size_t>(found)));
  if (trimBlanksNul(text) != ",") UTKEYVAL("PUT", "INSTALLATION", text);

  started = true;
}

void UTSTOP(std::string_view /*programName*/) {
  int inputUnit = 0;
  int outputUnit = 0;
  UTIOUNITS(2, inputUnit, outputUnit);
  int status = 0;
  UTCLOSE1(outputUnit, status);
  std::string inputFile(RUN_SETTING_WIDTH, ' ');
  UTKEYVAL("GET", "INPFILE", inputFile);
  if (!trimBlanks(inputFile).empty()) UTCLOSE1(inputUnit, status);
}

}  // namespace kestra
