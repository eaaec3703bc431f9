// The line mode's command language: the command loop and its prompts, command files and journals,
// the restricted stage, and the line mode's installation in the environment.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.hpp"
#include "base/registry.hpp"
#include "base/text/string_kit.hpp"
#include "platform/standard_output.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/calculator/calculator_machine.hpp"
#include "ui/calculator/calculator_parser.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/line_mode/command_files.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode/walker.hpp"
#include "ui/line_mode/walker_internal.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/parent_link/parent_link.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/tessel_frame.hpp"

namespace kestra {

namespace {

struct LineLanguageState {
  LineModeEnvironment environment;
  std::deque<TtyToken> queue;
  std::optional<std::string> continuation;
  bool restricted = false;
  bool commandAborted = false;
  std::string firstPrompt;
};

LineLanguageState& language() {
  static LineLanguageState state;
  return state;
}

bool lineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

bool wholeNumberWord(std::string_view word) {
  std::size_t k = (!word.empty() && (word[0] == '+' || word[0] == '-')) ? 1 : 0;
  if (k >= word.size()) return false;
  for (std::size_t i = k; i < word.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(word[i])) == 0) return false;
  }
  double value = 0.0;
  return SkToDouble(word, value) != 0 && value >= -2147483647.0 && value <= 2147483647.0;
}

bool nameWord(std::string_view word) {
  if (word.empty() || std::isalnum(static_cast<unsigned char>(word[0])) == 0) return false;
  for (char c : word) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-') return false;
  }
  return true;
}

std::string upperText(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

TtyToken makeToken(int kind, std::string value, std::string raw) {
  TtyToken token;
  token.kind = kind;
  token.value = std::move(value);
  token.raw = std::move(raw);
  return token;
}

// A token whose value and raw text are the same word.
TtyToken wordToken(int kind, std::string_view word) {
  return TtyToken{kind, std::string(word), std::string(word)};
}

void runShellLine(const std::string& command) {
  const LineModeEnvironment& env = language().environment;
  if (env.runShell) {
    env.runShell(command);
  } else {
    IvkRunShell(command, 0);
  }
}

// Gives the text between the "$" to the calculator; false when its parse or
// run failed (the rest of the line is then dropped).
bool runCalculatorText(const std::string& text) {
  TsCalcSetText(text);
  if (TsCalcParse() == 0) return false;
  return TsCalcExecute() != 0;
}

// The plain reader: the prompt on standard output, one line from standard
// input. Only the first LINE_MAX_INPUT + 1 characters of a line are kept, so
// an endless line costs no memory; a longer line is refused whole.
std::optional<std::string> parentReceive(const std::string& prompt) {
  PeLnkSet("Parent");
  const int refused = PeLnkRefusedLines();
  std::optional<std::string> command = PeLnkReceiveCommand(prompt);
  // An over-long line is refused input, as in a command file.
  if (PeLnkRefusedLines() != refused) TsSetExitCode(1);
  return command;
}

// Child mode hands the parent the new prompt and whether the command failed,
// with whatever the command put into the buffer "Parent". The prompt is put
// into "Parent" itself (the XS routines would select the dialog buffer
// "Tessel", which would then be sent and cleared in its place).
void parentAfterCommand(const std::string& prompt, int lastStatus) {
  if (!TsParentLinkConfigured()) return;
  PeLnkSet("Parent");
  BfPutTxt("Prompt", std::string_view(prompt).substr(0, prompt.find_last_not_of(' ') + 1));
  PeLnkSendEvent(lastStatus, 1);
  BfBufClear();
  TsSelectTessel();
}

void walkerPathCheck() {
  for (MenuItem* item : TsWalkerStack()) {
    if (TsMenuItemActive(item) != 0) continue;
    TsOutAdd("The following command is presently not ");
    TsOutAdd("valid and is therefore aborted:\n");
    TsOutFlush(OUT_ERROR);
    TsLogShow();
    TsClearTokens();
    TsWalkerPop(-1);
    TsLogDrop(-2);
    TsSetWalkerAborted(true);
    return;
  }
}

}  // namespace

void TsSetLineModeEnvironment(LineModeEnvironment environment) {
  language().environment = std::move(environment);
}

const LineModeEnvironment& TsLineModeEnvironment() { return language().environment; }

// ---- Tokens ---------------------------------------------------------------------------------

TtyToken TsNextToken(std::string_view line, std::size_t& position) {
  while (position < line.size() && lineSpace(line[position])) ++position;
  if (position >= line.size()) {
    position = line.size();
    return makeToken(TOKEN_END_OF_LINE, {}, {});
  }
  const std::size_t start = position;
  const char first = line[start];
  if (first == '!') {
    std::string rest(line.substr(start + 1));
    position = line.size();
    if (rest.find_first_not_of(" \t\r\n\v\f") != std::string::npos) runShellLine(rest);
    return makeToken(TOKEN_SYSTEM, rest, "!" + rest);
  }
  if (first == '$') {
    const std::size_t close = line.find('$', start + 1);
    if (close == std::string_view::npos) {
      position = line.size();
      return makeToken(TOKEN_PROGRAM, std::string(line.substr(start + 1)), std::string(line.substr(start)));
    }
    position = close + 1;
    return makeToken(TOKEN_PROGRAM, std::string(line.substr(start + 1, close - start - 1)),
                     std::string(line.substr(start, close - start + 1)));
  }
  if (first == '%') {
    position = line.size();
    const std::string rest(line.substr(start));
    return makeToken(TOKEN_COMMENT, rest, rest);
  }
  if (first == '\'') {
    // Only the quoted text is handed on when it is closed, not the rest of
    // the line: a line may hold thousands of quoted texts. The scan stops
    // where the text's reader stops, at a lone quote or a zero character.
    std::size_t close = start + 1;
    while (close < line.size() && line[close] != '\0') {
      if (line[close] == '\'') {
        if (close + 1 < line.size() && line[close + 1] == '\'') {
          close += 2;
          continue;
        }
        break;
      }
      ++close;
    }
    const bool closed = close < line.size() && line[close] == '\'';
    std::string rest(closed ? line.substr(start, close - start + 1) : line.substr(start));
    int at = 0;
    std::optional<std::string> text = SkQuotedToken(rest, '\'', at);
    if (text) {
      position = start + static_cast<std::size_t>(at);
      return makeToken(TOKEN_TEXT, *text, rest.substr(0, static_cast<std::size_t>(at)));
    }
    TsErrorLine("Warning: Added missing ' at end of:", rest);
    rest += '\'';
    at = 0;
    text = SkQuotedToken(rest, '\'', at);
    position = line.size();
    return makeToken(TOKEN_TEXT, text.value_or(rest.substr(1, rest.size() - 2)), rest);
  }
  if (first == '(' || first == ')' || first == ':' || first == ';') {
    position = start + 1;
    const int kind = first == '('   ? TOKEN_OPEN_PAREN
                     : first == ')' ? TOKEN_CLOSE_PAREN
                     : first == ':' ? TOKEN_DEFAULT
                                    : TOKEN_DEFAULTS;
    return makeToken(kind, std::string(1, first), std::string(1, first));
  }
  std::size_t end = start;
  while (end < line.size() && !lineSpace(line[end])) ++end;
  // The word is looked at in place; only the token made of it is copied.
  std::string_view word = line.substr(start, end - start);
  position = end;
  if (word.size() > 1 && word.back() == ')') {
    // The closing parenthesis is the next token.
    word.remove_suffix(1);
    position = end - 1;
  }
  if (word == "..") return wordToken(TOKEN_ABORT, word);
  if (word == "<<<") return wordToken(TOKEN_BACK, word);
  if (word.size() == 4 || word.size() == 3) {
    // Only a word of three or four letters can read LOOP or END.
    const std::string upper = upperText(word);
    if (upper == "LOOP") return makeToken(TOKEN_LOOP, upper, upper);
    if (upper == "END") return makeToken(TOKEN_LOOP_END, upper, upper);
  }
  if (word.size() > 1 && word.ends_with("??"))
    return makeToken(TOKEN_HELP, std::string(word.substr(0, word.size() - 2)), std::string(word));
  if (word == "-?") return wordToken(TOKEN_SHOW_INPUT, word);
  if (word == "@?") return wordToken(TOKEN_SHOW_FILES, word);
  if (word == "@..") return wordToken(TOKEN_CLOSE_FILE, word);
  if (word.front() == '?' || word.back() == '?')
    return makeToken(TOKEN_LIST, std::string(word.substr(0, word.size() - 1)), std::string(word));
  if (word.front() == '#' || word.front() == '@') {
    // The rest of the word is read as the next token.
    position = start + 1;
    return wordToken(word.front() == '#' ? TOKEN_INSERT : TOKEN_COMMAND_FILE, word.substr(0, 1));
  }
  if (wholeNumberWord(word)) return wordToken(TOKEN_INTEGER, word);
  double value = 0.0;
  if (SkToDouble(word, value) != 0) return wordToken(TOKEN_REAL, word);
  if (nameWord(word)) return wordToken(TOKEN_NAME, word);
  return wordToken(TOKEN_WORD, word);
}

void TsTokenizeLine(std::string_view line) {
  if (line.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos) {
    if (!TsReadingCommandFile()) TsQueueToken(makeToken(TOKEN_DEFAULT, ":", ":"));
    return;
  }
  std::size_t position = 0;
  for (;;) {
    TtyToken token = TsNextToken(line, position);
    if (token.kind == TOKEN_END_OF_LINE) return;
    if (token.kind == TOKEN_SYSTEM) continue;
    if (token.kind == TOKEN_PROGRAM) {
      // The journal keeps the expression as a comment; the values it gives
      // are the input.
      TsQueueToken(makeToken(TOKEN_PROGRAM, token.value, "% " + token.raw));
      if (!runCalculatorText(token.value)) return;
      continue;
    }
    language().queue.push_back(std::move(token));
  }
}

void TsQueueToken(const TtyToken& token) { language().queue.push_back(token); }

std::optional<TtyToken> TsDequeueToken() {
  auto& queue = language().queue;
  if (queue.empty()) return std::nullopt;
  TtyToken token = std::move(queue.front());
  queue.pop_front();
  return token;
}

void TsClearTokens() { language().queue.clear(); }

std::size_t TsQueuedTokens() { return language().queue.size(); }

// ---- Lines, prompt, loop -------------------------------------------------------------------------

std::string TsProcessLine(std::optional<std::string_view> input) {
  LineLanguageState& state = language();
  std::string line = (input && !input->empty()) ? std::string(*input) : std::string(" ");
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A continued command grows by appending, so that a command over
  // thousands of lines costs its length, not the square of it.
  if (state.continuation) {
    state.continuation->append(line);
    line = std::move(*state.continuation);
    state.continuation.reset();
  }
  if (!line.empty() && line.back() == '\\') {
    line.pop_back();
    state.continuation = std::move(line);
    return ">> ";
  }
  TsTokenizeLine(line);
  while (std::optional<TtyToken> token = TsDequeueToken()) {
    if (state.restricted && (token->kind == TOKEN_INSERT || token->kind == TOKEN_COMMAND_FILE)) {
      TsOutAdd(token->raw + " cannot be used at this stage\n");
      TsOutFlush(OUT_ERROR);
      TsClearTokens();
      break;
    }
    state.commandAborted = token->kind == TOKEN_ABORT;
    TsWalk(std::move(*token));
    walkerPathCheck();
    // A command refused, failed or cut off, even one given again afterwards:
    // the run as a whole did not do everything it was asked. The start-up
    // dialog asks again until its model opens, and a run that never opens
    // one fails on that account.
    if (TsWalkerAborted() && !state.restricted) TsSetExitCode(1);
  }
  return TsPrompt();
}

std::string TsPrompt() {
  MenuItem* current = TsCurrentItem();
  MenuItem* item = walkerInputItem(current);
  const std::optional<std::string> prompt = TsTtyMenuItemPrompt(item);
  const std::optional<std::string> defaultText = TsTtyMenuItemDefault(item);
  double value = 0.0;
  if (defaultText && SkToDouble(*defaultText, value) != 0) TsTtySymSetVar("default", "Default value", value);
  std::string text = prompt.value_or("");
  if (current != nullptr && current == TsWalkerTopLevel()) {
    if (defaultText) text += "/" + *defaultText + "/";
    return text;
  }
  text += defaultText ? "? /" + *defaultText + "/" : std::string("? ");
  return text;
}

bool TsIsEndOfInput(std::string_view command) {
  std::string_view text = command;
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return command.empty() || PeLnkIsEndOfInput(text);
}

std::optional<std::string> TsReceiveCommand(const std::string& prompt) {
  const LineModeEnvironment& env = language().environment;
  return env.receiveCommand ? env.receiveCommand(prompt) : parentReceive(prompt);
}

void TsLineForcedExit() {
  const LineModeEnvironment& env = language().environment;
  if (env.forcedExit) {
    env.forcedExit();
  } else {
    TsForcedExit();
  }
}

void TsNoteUnfinishedCommand() {
  LineLanguageState& state = language();
  MenuItem* current = TsCurrentItem();
  const bool midCommand = state.continuation.has_value() ||
                          (current != nullptr && current != TsWalkerTopLevel() && !TsIsLoopPoint(current));
  if (!midCommand) return;
  TsOutAdd("The input ended inside a command: the command was not done.\n");
  TsOutFlush(OUT_ERROR);
  TsSetExitCode(1);
}

void TsEndOfInputBanner() {
  // Input that ended without EXIT, where nothing was refused (a refusal
  // ends its command file before the file's own EXIT), may have forgotten
  // it.
  if (TsExitCode() == 0) {
    TsOutAdd("Forgot Exit at end of input file or\n");
    TsOutAdd("FORCED-EXIT on command line?");
    TsOutFlush(OUT_ERROR);
  }
  TsOutAdd("\n\n");
  TsOutAdd(" ***************************************************\n");
  TsOutAdd(" *     END OF INPUT  --  FORCED EXIT OF PROGRAM    *\n");
  TsOutAdd(" ***************************************************\n");
  TsOutFlush(OUT_ERROR);
}

void TsCommandLoop(const std::string& firstPrompt) {
  LineLanguageState& state = language();
  std::string prompt = state.firstPrompt.empty() ? firstPrompt : state.firstPrompt;
  for (;;) {
    // A signal or a vanished reader of the output ends the session as EXIT
    // does, so that the model keeps what the session made.
    if (TsTakeEndRequest()) {
      TsLineForcedExit();
      return;
    }
    TsClearInterrupted();
    const std::optional<std::string> command = TsReceiveCommand(prompt);
    if (!command) {
      TsTakeEndRequest();
      TsLineForcedExit();
      return;
    }
    if (TsIsEndOfInput(*command)) {
      TsEndOfInputBanner();
      TsNoteUnfinishedCommand();
      TsLineForcedExit();
      return;
    }
    prompt = TsInterrupted() != 0 ? TsProcessLine("..") : TsProcessLine(*command);
    const int failed = TsCallbackFlags().lastStatus != 0 ? 1 : 0;
    if (state.environment.afterCommand) {
      state.environment.afterCommand(prompt, failed);
    } else {
      parentAfterCommand(prompt, failed);
    }
  }
}

namespace {

// Opening the journal starts its file afresh (or extends it): a command file
// that is the journal itself would be lost before a line of it was read, or
// read on into the lines it writes.
bool commandFileIsJournal() {
  int status = 0;
  const std::optional<std::string> file = CmdArgGetText("COMMAND-FILE", status);
  if (status != 0 || !file || file->empty()) return false;
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::exists(*file, error)) return false;
  const std::string journal = TsJnlDbsFilename(TsRootItem()) + TsJnlExtension();
  const bool same = fs::equivalent(*file, journal, error) ||
                    fs::weakly_canonical(*file, error) == fs::weakly_canonical(journal, error);
  if (!same) return false;
  TsOutAdd("The command file " + *file + " is the journal of this model, which the program writes:\n");
  TsOutAdd("it would be overwritten. Give the command file another name.\n");
  TsOutFlush(OUT_ERROR);
  return true;
}

}  // namespace

int TsLineModeStart(MenuItem* mainWindow) {
  LineLanguageState& state = language();
  const LineModeEnvironment& env = state.environment;
  auto endWith = [&env](int code) {
    if (env.endProcess) {
      env.endProcess(code);
      return code;
    }
    TsExit(code);
    return code;
  };
  if (TsWalkerTopLevel() == nullptr) TsWalkerReset(mainWindow);
  const int dialog = env.runJnlDbsLine ? env.runJnlDbsLine() : TsRunJnlDbsLine();
  if (dialog == 0) return endWith(0);
  if (dialog == 1 && commandFileIsJournal()) {
    // Through the program's own end, so that the model opened is closed.
    TsSetExitCode(1);
    TsLineForcedExit();
    return 1;
  }
  if (dialog == 1 && !(env.openJournal ? env.openJournal() : TsJnlOpen(TsRootItem()) == 1)) return endWith(1);
  if ((env.startApplication ? env.startApplication() : TsStartApplication()) != 0) return endWith(1);
  if (TsCallbackFlags().lastStatus == 0) {
    if (env.openParentLink) {
      env.openParentLink();
    } else if (TsParentLinkConfigured()) {
      PeLnkSet("Parent");
      PeLnkOpen();
    }
  }
  // A command file's output to a file or a pipe goes in blocks. A parent
  // program reads each answer as it comes, so a child writes through.
  if (!TsParentLinkConfigured()) platform::holdStandardOutput();
  if (env.fillStartLists) {
    env.fillStartLists();
  } else {
    TsFillFlagLists(1);
  }
  int status = 0;
  const std::optional<std::string> file = CmdArgGetText("COMMAND-FILE", status);
  if (status == 0 && file && !file->empty()) {
    // Quoted, so that no character of the file name reads as a command.
    state.firstPrompt = TsProcessLine("@" + SkQuote(*file, '\'').value_or("''"));
  }
  status = 0;
  const std::optional<std::string> forced = CmdArgGetText("FORCED-EXIT", status);
  if (status == 0 && forced && SkEqualNoCase(*forced, "ON") != 0) {
    TsTakeEndRequest();
    TsNoteUnfinishedCommand();
    TsOutAdd("\nProgram exit requested from command line\n");
    TsOutFlush(OUT_INFORMATION);
    TsLineForcedExit();
    return 0;
  }
  TsCommandLoop(TsPrompt());
  return 0;
}

// ---- Flags -----------------------------------------------------------------------------------

void TsSetRestrictedStage(bool on) { language().restricted = on; }
bool TsRestrictedStage() { return language().restricted; }
bool TsCommandAborted() { return language().commandAborted; }
const std::string& TsFirstPrompt() { return language().firstPrompt; }

// ---- Messages ----------------------------------------------------------------------------------

std::string TsNormaliseLabel(bool upper, std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t\r\n\v\f");
  if (begin == std::string_view::npos) return {};
  const std::size_t end = text.find_last_not_of(" \t\r\n\v\f");
  std::string label(text.substr(begin, end - begin + 1));
  for (char& c : label) {
    if (c == ' ') c = '-';
    if (upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return label;
}

void TsShowMatches(const std::vector<std::string>& list, const std::optional<std::string>& pattern) {
  if (list.empty()) {
    if (pattern) TsOutAdd("     There is no item matching or starting with: " + *pattern + "\n");
    return;
  }
  SkListPtr head;
  SkNode* last = nullptr;
  for (const std::string& text : list) {
    if (last == nullptr) {
      last = SkNodeNewText(text);
      head.reset(last);
    } else {
      last = SkListInsertAfter(last, text);
    }
  }
  TsOutAddColumns(head.get());
}

void TsErrorLine(std::string_view text, std::optional<std::string_view> detail) {
  TsOutAdd(text);
  TsOutAdd(detail ? " " + std::string(*detail) + "\n" : std::string("\n"));
  TsOutFlush(OUT_BOX_ERROR);
}

// ---- Installation ---------------------------------------------------------------------------------

void TsAddWalkerHooks(CallbackEnvironment& environment) {
  environment.nextItem = [](MenuItem* item) { return TsNextItem(item); };
  environment.dialogInWalker = [](MenuItem* dialog) { return walkerOnStack(dialog); };
  environment.journalLinesWaiting = [] { return TsLogPending() != 0; };
}

void TsInstallLineMode() {
  TtyItemServices services;
  services.dialogOnStack = [](const MenuItem* dialog) { return walkerOnStack(dialog); };
  services.loopInEffect = [](const MenuItem* item) { return TsIsLoopPoint(item); };
  services.selectionHelp = [] {
    const LineModeEnvironment& env = language().environment;
    if (env.selectionHelp) env.selectionHelp();
  };
  TsSetTtyItemServices(std::move(services));
  CallbackEnvironment environment;
  TsAddWalkerHooks(environment);
  TsSetCallbackEnvironment(std::move(environment));
  TsCalcInit();
  CalcEnvironment calc;
  calc.addNumberToken = [](bool whole, const std::string& text) {
    TsQueueToken(makeToken(whole ? TOKEN_INTEGER : TOKEN_REAL, text, text));
  };
  calc.runCommandLine = [](const std::string& line) { TsTokenizeLine(line); };
  TsCalcSetEnvironment(std::move(calc));
}

void TsLineModeReset() {
  TsCommandFilesReset();
  language() = LineLanguageState{};
  TsWalkerStateReset();
}

}  // namespace kestra
