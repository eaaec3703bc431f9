// The help text file: its sections, read once, and the printing of a help
// request with the interface filter and the header layout.
#include "ui/help/help_text.hpp"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <utility>
#include <vector>

#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

constexpr int kRuleWidth = 70;
constexpr std::string_view kIndent = "     ";

enum class HelpFilter { both, lineOnly, windowedOnly };

struct HelpSection {
  std::string key;
  std::vector<std::string> lines;  // the key line first
};

struct HelpState {
  std::optional<std::string> path;
  std::optional<std::string_view> builtin;  // the program's own texts, read without a path
  bool loaded = false;
  std::vector<HelpSection> sections;
  int lineMode = 1;         // the interface in use
  int requestLineMode = 1;  // the interface of the request being printed
  HelpFilter filter = HelpFilter::both;
  bool noMore = false;
};

HelpState& helpState() {
  static HelpState state;
  return state;
}

bool startsNoCase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t k = 0; k < prefix.size(); ++k) {
    if (std::toupper(static_cast<unsigned char>(line[k])) !=
        std::toupper(static_cast<unsigned char>(prefix[k])))
      return false;
  }
  return true;
}

bool equalNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && startsNoCase(a, b);
}

std::string_view trimSpace(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// A text ends at its first zero byte, as every text the output takes does;
// the line break after it must not be lost with the rest.
std::string_view upToZero(std::string_view text) { return text.substr(0, text.find('\0')); }

bool fileExists(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Files the help sections come from: each line piece is sorted into the
// section it belongs to as it is read.
class SectionReader {
 public:
  explicit SectionReader(std::vector<HelpSection>& sections) : sections_(sections) {}

  void take(std::string piece) {
    if (!piece.empty() && piece.front() == '%') return;
    if (startsNoCase(piece, "..KEY..")) {
      HelpSection section;
      section.key = std::string(trimSpace(std::string_view(piece).substr(7)));
      section.lines.push_back(std::move(piece));
      sections_.push_back(std::move(section));
      inSection_ = true;
      return;
    }
    if (inSection_) sections_.back().lines.push_back(std::move(piece));
  }

 private:
  std::vector<HelpSection>& sections_;
  bool inSection_ = false;
};

// Cuts the text into line pieces of at most HELP_PIECE_LENGTH characters:
// LF or CR LF ends a line (a lone CR is an ordinary character), and the last
// line needs no line end. A line of exactly HELP_PIECE_LENGTH characters is
// one piece, not that piece and an empty one.
void readPieces(std::string_view text, SectionReader& reader) {
  std::string piece;
  bool open = false;  // characters of a line read since the last line end
  for (std::size_t k = 0; k < text.size(); ++k) {
    char c = text[k];
    if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') c = text[++k];
    if (c == '\n') {
      reader.take(std::exchange(piece, {}));
      open = false;
      continue;
    }
    if (piece.size() == static_cast<std::size_t>(HELP_PIECE_LENGTH)) reader.take(std::exchange(piece, {}));
    piece.push_back(c);
    open = true;
  }
  if (open) reader.take(std::move(piece));
}

// The whole file, or none when it cannot be opened.
std::optional<std::string> fileText(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string text;
  char block[4096];
  for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, file)) > 0;) text.append(block, got);
  std::fclose(file);
  return text;
}

bool filteredOut(const HelpState& s) {
  switch (s.filter) {
    case HelpFilter::lineOnly:
      return s.requestLineMode != 1;
    case HelpFilter::windowedOnly:
      return s.requestLineMode == 1;
    default:
      return false;
  }
}

}  // namespace

int TsHelpSetPath(std::string_view name) {
  HelpState& s = helpState();
  if (s.path) return 2;
  if (name.empty()) return 0;
  const std::string given(name);
  for (const std::string& candidate : {given, "/korva/etc/" + given, "/usr/users/korva/etc/" + given}) {
    if (fileExists(candidate)) {
      s.path = candidate;
      return 1;
    }
  }
  return 0;
}

const std::optional<std::string>& TsHelpPath() { return helpState().path; }

int TsHelpLoad() {
  HelpState& s = helpState();
  if (s.loaded) return 0;
  std::optional<std::string> text;
  if (s.path) text = fileText(*s.path);
  if (!s.path && s.builtin) text = std::string(*s.builtin);
  if (!text) return 1;
  int result = 0;
  try {
    SectionReader reader(s.sections);
    readPieces(*text, reader);
  } catch (const std::bad_alloc&) {
    result = 2;
  }
  s.loaded = true;
  return result;
}

void TsHelpSetBuiltin(std::string_view text) { helpState().builtin = text; }

bool TsHelpAvailable() {
  const HelpState& s = helpState();
  return s.path.has_value() || s.builtin.has_value();
}

int TsHelpShow(int lineMode, const TextList& keys) {
  HelpState& s = helpState();
  if (TsHelpLoad() == 1) return 1;
  s.requestLineMode = lineMode;
  s.filter = HelpFilter::both;
  s.noMore = false;
  bool matched = false;
  for (const HelpSection& section : s.sections) {
    bool wanted = false;
    for (const std::string& key : keys) wanted = wanted || equalNoCase(section.key, trimSpace(key));
    if (!wanted) continue;
    matched = true;
    bool printed = false;
    for (const std::string& line : section.lines) printed = TsHelpPrintLine(line) > 0 || printed;
    if (printed) TsOutFlush(OUT_BOX_INFORMATION);
  }
  if (!matched) return 1;
  return s.noMore ? -1 : 0;
}

int TsHelpShowItem(MenuItem* item) {
  if (item == nullptr || item->helpKey.empty()) return 0;
  return TsHelpShow(helpState().lineMode, item->helpKey);
}

void TsHelpSetLineMode(int lineMode) { helpState().lineMode = lineMode; }
int TsHelpLineMode() { return helpState().lineMode; }

int TsHelpPrintLine(std::string_view line) {
  HelpState& s = helpState();
  if (!startsNoCase(line, "..")) {
    if (filteredOut(s)) return 0;
    TsHelpLine(line);
    return 1;
  }
  if (startsNoCase(line, "..ONLYLINE..")) {
    s.filter = HelpFilter::lineOnly;
  } else if (startsNoCase(line, "..ONLYGRAPHICS..")) {
    s.filter = HelpFilter::windowedOnly;
  } else if (startsNoCase(line, "..ONLYOFF..")) {
    s.filter = HelpFilter::both;
  } else if (startsNoCase(line, "..NO MORE..")) {
    s.noMore = true;
  } else if (startsNoCase(line, "..HEADER..")) {
    if (filteredOut(s)) return 0;
    TsHelpHeader(trimSpace(line.substr(10)));
    return 2;
  } else if (startsNoCase(line, "..SUBHEADER..")) {
    if (filteredOut(s)) return 0;
    TsHelpSubHeader(trimSpace(line.substr(13)));
    return 3;
  }
  return 0;
}

void TsHelpLine(std::string_view text) {
  text = upToZero(text);
  std::string line(kIndent);
  line += text;
  line += '\n';
  TsOutAdd(line);
}

void TsHelpHeader(std::string_view text) {
  text = upToZero(text);
  std::string line;
  if (text.empty()) {
    line = "\n" + std::string(kIndent) + std::string(kRuleWidth, '-') + "\n";
  } else {
    // Columns count from the first after the indent; a text of more than 68
    // characters gets no dashes and runs past the rule.
    const int length = static_cast<int>(text.size());
    const int before = (kRuleWidth - 2 - length) / 2;
    std::string rule;
    if (before >= 1) rule.append(static_cast<std::size_t>(before), '-');
    rule += ' ';
    rule += text;
    rule += ' ';
    const int used = static_cast<int>(rule.size());
    if (used < kRuleWidth) rule.append(static_cast<std::size_t>(kRuleWidth - used), '-');
    line = std::string(kIndent) + rule + "\n\n";
  }
  TsOutAdd(line);
}

void TsHelpSubHeader(std::string_view text) {
  text = upToZero(text);
  std::string line = "\n" + std::string(kIndent) + "----  ";
  line += text;
  line += "\n\n";
  TsOutAdd(line);
}

void TsHelpReset() { helpState() = HelpState{}; }

}  // namespace kestra
