// Command input files.
#include "ui/line_mode/command_files.hpp"
#include "ui/session/jnldbs_dialog.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/items/item_input.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode/walker_abort.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/session/tessel_frame.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

// Files opening files nest the readings; a file that restarts itself
// without a line count would otherwise nest without end.
constexpr int kMaxReadingDepth = 100;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct OpenCommandFile {
  std::string name;
  std::unique_ptr<std::FILE, FileCloser> file;
  int line = 1;  // the number of the next line to read
  bool readFlag = false;
};

struct CommandFileState {
  std::vector<OpenCommandFile> files;  // the most recently opened last
  bool reading = false;
  int linesLeft = 0;  // 0: no limit
  int depth = 0;
};

CommandFileState& commandFiles() {
  static CommandFileState state;
  return state;
}

void fileMessage(int messageClass, const std::string& text) {
  TsOutAdd(text);
  TsOutFlush(messageClass);
}

std::string extensionOf() {
  const LineModeEnvironment& env = TsLineModeEnvironment();
  return env.jnlExtension ? env.jnlExtension() : TsJnlExtension();
}

// A name has an extension when a "." follows its last "/".
bool hasExtension(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

enum class LineRead { Line, End, TooLong };

// One line of the file without its line end (CR LF counts as one); a line
// longer than the input limit is read to its end and refused whole.
LineRead readFileLine(std::FILE* file, std::string& line) {
  line.clear();
  bool any = false;
  bool tooLong = false;
  int c = 0;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (line.size() <= LINE_MAX_INPUT + 1) {
      line.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
  }
  if (!any) return LineRead::End;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return tooLong || line.size() > LINE_MAX_INPUT ? LineRead::TooLong : LineRead::Line;
}

int endReading(int result) {
  TsCommandFileResetFlags();
  return result;
}

// Reads lines of the most recent file until the walker aborts, the line
// limit is reached, a lone "@" stops the reading or the user interrupts.
// In line mode a session asked to end (a signal, standard output gone)
// stops reading too; its command loop then ends it.
void readLines() {
  CommandFileState& state = commandFiles();
  while (!state.files.empty() && !TsWalkerAborted() && state.reading && TsInterrupted() == 0 &&
         !(TsLineMode() && TsEndRequested())) {
    OpenCommandFile& current = state.files.back();
    std::string line;
    const LineRead read = readFileLine(current.file.get(), line);
    if (read == LineRead::End) {
      fileMessage(OUT_INFORMATION, "Closing input file: " + current.name + "\n");
      state.files.pop_back();
      if (state.files.empty() || !state.files.back().readFlag) break;
      continue;
    }
    ++current.line;
    if (read == LineRead::TooLong) {
      TsErrorLine("Input line longer than 999 characters refused in file:", current.name);
      TsSetWalkerAborted(true);
      break;
    }
    // The echo class has no flush of its own.
    TsOutAdd(line + "\n");
    TsOutWrite(OUT_ECHO, OUT_NO_OWNER);
    TsProcessLine(line + "\n");
    if (state.linesLeft > 0 && --state.linesLeft == 0) break;
  }
}

}  // namespace

int TsCommandFile() {
  CommandFileState& state = commandFiles();
  std::optional<TtyToken> token = TsDequeueToken();
  if (!token) {
    if (state.reading) {
      TsClearInterrupted();
      return endReading(TTY_COMPLETE);
    }
  } else if (token->kind == TOKEN_TEXT || token->kind == TOKEN_NAME || token->kind == TOKEN_WORD) {
    std::string name = token->value;
    if (!hasExtension(name)) name += extensionOf();
    std::size_t open = state.files.size();
    for (std::size_t k = 0; k < state.files.size(); ++k) {
      if (state.files[k].name == name) open = k;
    }
    if (open + 1 == state.files.size()) {
      OpenCommandFile& current = state.files.back();
      std::rewind(current.file.get());
      fileMessage(OUT_INFORMATION, "Reading from start of file: " + name + "\n");
      current.line = 1;
      current.readFlag = true;
    } else if (open < state.files.size()) {
      fileMessage(OUT_WARNING, name + "  is already in use as an input file\n" +
                                   "It is not possible to read recursively " + "from the same file.\n");
      return endReading(TTY_REJECTED);
    } else {
      std::FILE* file = std::fopen(name.c_str(), "rb");
      if (file == nullptr) {
        fileMessage(OUT_WARNING, "Cannot open file: " + name + "\n");
        return endReading(TTY_REJECTED);
      }
      fileMessage(OUT_INFORMATION, "Reading from file: " + name + "\n");
      OpenCommandFile opened;
      opened.name = name;
      opened.file.reset(file);
      opened.readFlag = true;
      state.files.push_back(std::move(opened));
    }
    token = TsDequeueToken();
  }
  if (token && !(token->kind == TOKEN_TEXT || token->kind == TOKEN_NAME || token->kind == TOKEN_WORD) &&
      token->kind != TOKEN_INTEGER) {
    fileMessage(OUT_WARNING, "Cannot understand input: @ " + token->raw + "\n" +
                                 "Please use HELP COMMAND-INPUT-FILE to get more" + " information.\n");
    return endReading(TTY_REJECTED);
  }
  if (token && token->kind == TOKEN_INTEGER) {
    int count = 0;
    if (SkToInt(token->value, count) == 0 || count < 1) {
      fileMessage(OUT_WARNING, std::string("Please specify a positive number of lines ") + "to read.\n");
      return endReading(TTY_REJECTED);
    }
    state.linesLeft = count;
    // The file's lines are tokenized into the same queue: nothing of this
    // line may stay ahead of them.
    if (const std::optional<TtyToken> extra = TsDequeueToken()) {
      TsClearTokens();
      fileMessage(OUT_WARNING, "Cannot understand input: @ " + extra->raw + "\n" +
                                   "Please use HELP COMMAND-INPUT-FILE to get more" + " information.\n");
      return endReading(TTY_REJECTED);
    }
  } else if (token) {
    // A second name where the line count belongs.
    fileMessage(OUT_WARNING, "Cannot understand input: @ " + token->raw + "\n" +
                                 "Please use HELP COMMAND-INPUT-FILE to get more" + " information.\n");
    return endReading(TTY_REJECTED);
  }
  if (state.files.empty()) fileMessage(OUT_WARNING, "No input file is open.\n");
  if (state.depth >= kMaxReadingDepth) {
    TsErrorLine("Command input files nested too deeply; reading stops at:", state.files.back().name);
    return endReading(TTY_REJECTED);
  }
  TsSetReadingCommandFile(true);
  ++state.depth;
  readLines();
  --state.depth;
  TsClearInterrupted();
  return endReading(TsWalkerAborted() ? TTY_REJECTED : TTY_COMPLETE);
}

int TsCommandFileOpen() { return commandFiles().files.empty() ? 0 : 1; }

void TsCommandFileResetFlags() {
  CommandFileState& state = commandFiles();
  state.linesLeft = 0;
  for (OpenCommandFile& file : state.files) file.readFlag = false;
}

bool TsReadingCommandFile() { return commandFiles().reading; }

void TsSetReadingCommandFile(bool on) {
  commandFiles().reading = on;
  TsSetObsoleteSwitch(on);
}

void TsCommandFileShow() {
  const CommandFileState& state = commandFiles();
  if (state.files.empty()) {
    fileMessage(OUT_WARNING, "No input file is open.\n");
    return;
  }
  auto it = state.files.rbegin();
  std::string text = "Reading command input from " + it->name + " at line " + std::to_string(it->line) + "\n";
  for (++it; it != state.files.rend(); ++it) {
    text += "Opened from " + it->name + " at line " + std::to_string(it->line - 1) + "\n";
  }
  fileMessage(OUT_WARNING, text);
}

void TsCommandFileClose() {
  CommandFileState& state = commandFiles();
  if (state.files.empty()) {
    fileMessage(OUT_WARNING, "Cannot close a command input file. No file is open.\n");
    return;
  }
  fileMessage(OUT_WARNING, "Closing input file: " + state.files.back().name + "\n");
  state.files.pop_back();
}

std::vector<std::string> TsCommandFileNames() {
  std::vector<std::string> names;
  const auto& files = commandFiles().files;
  for (auto it = files.rbegin(); it != files.rend(); ++it) names.push_back(it->name);
  return names;
}

void TsCommandFilesReset() {
  commandFiles() = CommandFileState{};
  TsSetObsoleteSwitch(false);
}

}  // namespace kestra
