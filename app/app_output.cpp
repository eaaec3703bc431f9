// The application shell's output hooks for the base services and its
// wind-up before a fatal stop.
#include "app/app_output.hpp"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "platform/standard_output.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

struct AppOutput {
  std::vector<std::string> pending;  // pieces of the text being gathered
  int owner = -1;
  bool windupActive = false;  // a wind-up is under way: a second call is recursive
  std::function<void(int, std::string_view)> display;
  std::function<void(std::string_view)> textWindow;
  std::function<void(int, std::string_view)> ownerHook;
  std::function<void()> closeInterface;
  std::function<void()> exitRoutine;
};

AppOutput& state() {
  static AppOutput output;
  return output;
}

bool isTrailingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

std::string_view trimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && isTrailingSpace(text[n - 1])) --n;
  return text.substr(0, n);
}

bool isErrorClass(int messageClass) { return messageClass == 2 || messageClass == 102; }

// True when the message log is the terminal's standard output, so that the
// log already shows every text there.
bool logIsStandardOutput() {
  return MSGLOGUNIT() == 6 && platform::unitIsOpen(6) && platform::unitFileName(6).empty();
}

// Line mode: information, warnings and help on standard output, errors on
// standard error.
void lineModeDisplay(int messageClass, std::string_view text) {
  std::FILE* stream = isErrorClass(messageClass) ? stderr : stdout;
  if (stream == stdout && logIsStandardOutput()) return;
  platform::writeStandardStream(stream, text);
}

void lineModeTextWindow(std::string_view line) {
  // Unit 6 may be the message log; the text window is the terminal.
  std::string record(line);
  record.push_back('\n');
  platform::writeStandardStream(stdout, record);
}

std::string takePending() {
  AppOutput& s = state();
  std::string text;
  for (const std::string& piece : s.pending) text += piece;
  s.pending.clear();
  return text;
}

// Joins the pending pieces and shows them with the class.
void flush(int messageClass, int owner) {
  AppOutput& s = state();
  const std::string text = takePending();
  if (text.empty()) return;
  if (s.display) s.display(messageClass, text);
  MSGLOGTXT(text);
  if (owner >= 0 && s.ownerHook) s.ownerHook(owner, text);
}

bool isShownClass(int code) {
  return (code >= 0 && code <= 2) || (code >= 100 && code <= 102) || code == 110;
}

void writeRecord(int unit, std::string_view record) { platform::unitWriteLine(unit, record); }

}  // namespace

void installAppOutput() {
  AppOutput& s = state();
  s.pending.clear();
  s.owner = -1;
  s.windupActive = false;
  s.display = lineModeDisplay;
  s.textWindow = lineModeTextWindow;
  s.ownerHook = nullptr;
  s.closeInterface = nullptr;
  s.exitRoutine = nullptr;
  setAppHooks(AppHooks{appMsgLine, appBannerLine, appTextWinLine, appWindup});
}

void setAppDisplay(std::function<void(int, std::string_view)> display) {
  state().display = display ? std::move(display) : lineModeDisplay;
}

void setAppTextWindow(std::function<void(std::string_view)> window) {
  state().textWindow = window ? std::move(window) : lineModeTextWindow;
}

void setAppOwnerHook(std::function<void(int, std::string_view)> hook) { state().ownerHook = std::move(hook); }

void setAppCloseInterface(std::function<void()> routine) { state().closeInterface = std::move(routine); }

void setAppExitRoutine(std::function<void()> routine) { state().exitRoutine = std::move(routine); }

int appOutputOwner() { return state().owner; }

void appMsgLine(int code, int owner, std::string_view text) {
  AppOutput& s = state();
  if (code < -1) return;
  if (code == -1) {
    std::string piece(trimRight(text));
    piece.push_back('\n');
    s.pending.push_back(std::move(piece));
    return;
  }
  s.owner = owner;
  // Any other class shows nothing, and the pieces wait for a later end code.
  if (isShownClass(code)) flush(code, owner);
}

void appBannerLine(int code, std::string_view text) {
  AppOutput& s = state();
  if (code < 0) return;
  if (code == 0) {
    std::string piece(trimRight(text));
    piece.push_back('\n');
    s.pending.push_back(std::move(piece));
    return;
  }
  flush(100, -1);
}

void appTextWinLine(std::string_view text) {
  AppOutput& s = state();
  if (s.textWindow) s.textWindow(trimRight(text));
}

void appWindup() {
  AppOutput& s = state();
  int inputUnit = 0, outputUnit = 0;
  UTIOUNITS(2, inputUnit, outputUnit);
  if (s.windupActive) {
    writeRecord(outputUnit, " ***** Error when saving files.");
    writeRecord(outputUnit, "       Programming error: Recursive call to WINDUP");
    writeRecord(outputUnit, "       Program terminated by \"KESTRA:WINDUP\"");
    UTWALKBK();
    UTABORT(1);
  }
  s.windupActive = true;
  // Copies: the routines may replace themselves while they run.
  if (auto close = s.closeInterface) close();
  if (auto exitRoutine = s.exitRoutine) exitRoutine();
  writeRecord(outputUnit, " ----- Files saved by \"KESTRA:WINDUP\"");
  s.windupActive = false;
}

}  // namespace kestra
