// The keyword table, the layout variables and the scanner of the menu
// description language.
#include "ui/menu/menu_scanner.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

#include "base/text/string_kit.hpp"

namespace kestra {

namespace {

// Sorted by the byte values of the keywords (upper case before lower case),
// so that a bisection finds them.
constexpr std::array<MenuKeyword, MENU_KEYWORD_COUNT> kMenuKeywords = {{
    {"Accel", 276},        {"ActTxt", 323},      {"Action", 277},       {"AppDef", 278},
    {"AttDialogBox", 337}, {"Bitmap", 279},      {"Bounds", 280},       {"CbkAcc", 324},
    {"CbkEch", 325},       {"CbkFil", 326},      {"CbkHlp", 327},       {"CbkPck", 328},
    {"CbkUpd", 329},       {"Default", 281},     {"DefineList", 338},   {"Delete", 330},
    {"DialogBox", 339},    {"Dirname", 335},     {"Double", 340},       {"Exit", 331},
    {"Filename", 336},     {"Filter", 282},      {"FinalButtons", 341}, {"FixedMenu", 342},
    {"Graphics", 283},     {"Height", 284},      {"HelpKey", 285},      {"Ident", 286},
    {"IfAppState", 287},   {"IfFlag", 288},      {"IfState", 289},      {"Init", 333},
    {"Integer", 343},      {"Interrupt", 334},   {"JnlNewline", 291},   {"JnlReplace", 292},
    {"KorvaDbs", 309},     {"KorvaJnl", 310},    {"Label", 344},        {"LastAsDef", 294},
    {"Length", 293},       {"Line", 295},        {"List", 296},         {"ListBox", 345},
    {"Loop", 297},         {"MListBox", 349},    {"Matrix", 346},       {"MenuBar", 347},
    {"MenuButton", 348},   {"Name", 350},        {"NoLabel", 298},      {"Nolog", 299},
    {"NotFromList", 300},  {"Obsolete", 301},    {"OptionButton", 351}, {"OptionMenu", 352},
    {"PFListBox", 356},    {"PopUp", 353},       {"PosGlob", 302},      {"PosInp", 303},
    {"PosLab", 304},       {"Prompt", 305},      {"PullDownMenu", 354}, {"PushButton", 355},
    {"RadioBox", 357},     {"RadioButton", 358}, {"Real", 359},         {"RefCopy", 306},
    {"RefJump", 307},      {"Return", 332},      {"Select", 308},       {"Selection", 311},
    {"Separator", 312},    {"SetState", 313},    {"Slider", 360},       {"Text", 361},
    {"TextEdit", 362},     {"Tip", 314},         {"ToggleButton", 363}, {"ToolBar", 364},
    {"TopLabel", 315},     {"Transient", 316},   {"Transparent", 317},  {"Type", 318},
    {"UpdateList", 319},   {"UpperCase", 320},   {"Validate", 321},     {"Width", 322},
}};

// Only the ASCII letters change, whatever the locale; digits and bytes above 127 stay as they are.
// Keyword and layout variable lookups both fold names through this function, so stored names and
// searched names must keep using the same rule.
std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

struct LayoutVariable {
  std::string lowerName;  // names compare ignoring case
  double value = 0.0;
};

// The layout variables of the reading in progress.
struct LayoutTable {
  // Becomes true once the predefined variables are in; it keeps startLayoutTable from adding them
  // a second time.
  bool started = false;
  // A variable's number is its position here plus one, so entries are only appended. Reordering or
  // removing one would change the meaning of numbers already handed out in tokens.
  std::vector<LayoutVariable> variables;
};

LayoutTable& layoutTable() {
  static LayoutTable table;
  return table;
}

// The predefined variables, computed in single precision from the
// presentation's character width W, line height H, margin Q and push-button
// height R as they are while the description is read (before the font is
// measured).
void startLayoutTable(LayoutTable& table) {
  // Callers may call this before each access; only the first call after a TsLayoutVarFree fills
  // the table.
  if (table.started) return;
  table.started = true;
  const float w = 7.0f;
  const float h = 21.0f;
  const float q = 3.0f;
  const float r = 0.6f;
  // With the values above, x is 6/21 + 3.6, about 3.886, which makes hlb about 4.886, hpf about
  // 6.186 and hmx about 8.086.
  const float x = 2.0f * q / h + 6.0f * r;
  const std::array<std::pair<const char*, float>, 13> predefined = {{{"iop", 0.0f},
                                                                     {"hop", 1.1f},
                                                                     {"hpb", 1.1f},
                                                                     {"hlb", x + 1.0f},
                                                                     {"hpf", x + 2.3f},
                                                                     {"hmx", x + 4.2f},
                                                                     {"ytb", 0.5f},
                                                                     {"wtb", 26.02f / w},
                                                                     {"htb", 23.02f / h + 0.3f},
                                                                     {"btm", 0.5f},
                                                                     {"ybt", 0.2f},
                                                                     {"xAC", 26.0f},
                                                                     {"xOA", 40.0f}}};
  // The list order fixes the numbers: iop is 1 and xOA, stored as "xoa", is 13. Variables defined
  // by a description therefore start at 14.
  for (const auto& [name, value] : predefined)
    table.variables.push_back({lowerCase(name), static_cast<double>(value)});
}

// A one-character token of a mode, and whether it switches between normal
// and bounds mode.
struct CharToken {
  char character;
  int code;
  bool switchesMode;
};

// The three characters that switch the mode here are those that enter bounds mode.
constexpr std::array<CharToken, 12> kNormalModeChars = {{{':', MTOK_COLON, false},
                                                         {'{', MTOK_LBRACE, false},
                                                         {'}', MTOK_RBRACE, false},
                                                         {'(', MTOK_LPAREN, false},
                                                         {')', MTOK_RPAREN, false},
                                                         {',', MTOK_COMMA, false},
                                                         {'=', MTOK_EQUALS, false},
                                                         {'+', MTOK_PLUS, false},
                                                         {'-', MTOK_MINUS, false},
                                                         {'<', MTOK_LESS, true},
                                                         {'[', MTOK_LBRACKET, true},
                                                         {'*', MTOK_STAR, true}}};

// Here the switching characters leave bounds mode. Only "*" stands in both tables, so it both
// opens and closes. The scanner does not pair the brackets: either ">" or "]" ends the mode,
// whichever character began it.
constexpr std::array<CharToken, 6> kBoundsModeChars = {{{':', MTOK_COLON, false},
                                                        {'+', MTOK_PLUS, false},
                                                        {'-', MTOK_MINUS, false},
                                                        {'>', MTOK_GREATER, true},
                                                        {']', MTOK_RBRACKET, true},
                                                        {'*', MTOK_STAR, true}}};

template <std::size_t N>
const CharToken* charToken(const std::array<CharToken, N>& table, int c) {
  for (const CharToken& entry : table) {
    if (entry.character == c) return &entry;
  }
  return nullptr;
}

// The keyword that equals the word ignoring case (the first in the table's
// order when several do), or nullptr: a bisection over the keywords in lower
// case, as every word that is not a keyword is looked up here.
const MenuKeyword* keywordIgnoringCase(std::string_view word) {
  // Built on the first call and kept. Each entry pairs the lowered keyword with its index in
  // kMenuKeywords, because sorting in lower case can give another order than the byte order of
  // that table.
  static const std::vector<std::pair<std::string, std::size_t>> lowered = [] {
    std::vector<std::pair<std::string, std::size_t>> table;
    for (std::size_t k = 0; k < kMenuKeywords.size(); ++k)
      table.emplace_back(lowerCase(kMenuKeywords[k].keyword), k);
    // The stable sort keeps equal lowered keywords in table order, and lower_bound lands on the
    // first of them.
    std::stable_sort(table.begin(), table.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return table;
  }();
  const std::string key = lowerCase(word);
  auto it =
      std::lower_bound(lowered.begin(), lowered.end(), key,
                       [](const auto& entry, const std::string& wanted) { return entry.first < wanted; });
  // lower_bound gives the first entry not less than the key, which may be a different keyword or
  // the end, so equality is tested separately.
  if (it == lowered.end() || it->first != key) return nullptr;
  return &kMenuKeywords[it->second];
}

// Takes an int so that the end marks returned by get() can be tested without a cast. Only ASCII
// letters count, so an accented letter ends a word.
bool isLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- Keywords -------------------------------------------------------------------------------

std::span<const MenuKeyword> TsMenuKeywordTable() { return kMenuKeywords; }

// Finds the exact spelling, case included, and gives the table index or -1. Index 0 is a valid hit
// ("Accel"), so test for a negative result. The bisection depends on kMenuKeywords staying in byte
// order; an entry out of place can make keywords unfindable.
int TsMenuKeyword(std::string_view text) {
  auto it =
      std::lower_bound(kMenuKeywords.begin(), kMenuKeywords.end(), text,
                       [](const MenuKeyword& entry, std::string_view key) { return entry.keyword < key; });
  if (it == kMenuKeywords.end() || it->keyword != text) return -1;
  return static_cast<int>(it - kMenuKeywords.begin());
}

int TsMenuKeywordToken(std::string_view keyword) {
  const int index = TsMenuKeyword(keyword);
  return index < 0 ? -1 : kMenuKeywords[static_cast<std::size_t>(index)].token;
}

// ---- Layout variables -------------------------------------------------------------------------

int TsLayoutVarFind(std::string_view name) {
  LayoutTable& table = layoutTable();
  startLayoutTable(table);
  const std::string key = lowerCase(name);
  for (std::size_t k = 0; k < table.variables.size(); ++k) {
    if (table.variables[k].lowerName == key) return static_cast<int>(k) + 1;
  }
  return 0;
}

// Appends without looking for the name, so call TsLayoutVarFind first: a second entry of the same
// name gets its own number, but a lookup by name still gives the first. The result is the new
// number, or -1 when the table is full; the predefined variables count towards that limit.
int TsLayoutVarDefine(std::string_view name, double value) {
  LayoutTable& table = layoutTable();
  startLayoutTable(table);
  if (table.variables.size() >= MENU_LAYOUT_VAR_MAX) return -1;
  table.variables.push_back({lowerCase(name), value});
  return static_cast<int>(table.variables.size());
}

// Does not start the table. Until a lookup, a definition or a scanned word has done so, the table
// is empty and each number is ignored as out of range.
void TsLayoutVarSet(int number, double value) {
  LayoutTable& table = layoutTable();
  if (number < 1 || number > static_cast<int>(table.variables.size())) return;
  table.variables[static_cast<std::size_t>(number - 1)].value = value;
}

// A number out of range reads as 0.0, which cannot be told from a variable whose value is 0, such
// as iop.
double TsLayoutVarGet(int number) {
  LayoutTable& table = layoutTable();
  if (number < 1 || number > static_cast<int>(table.variables.size())) return 0.0;
  return table.variables[static_cast<std::size_t>(number - 1)].value;
}

// Clears the started flag too, so the next lookup puts the predefined variables back with their
// initial values. Numbers of variables defined by a description are void from here on.
void TsLayoutVarFree() { layoutTable() = LayoutTable{}; }

// ---- Input readers --------------------------------------------------------------------------------

MenuCharReader menuTextReader(std::string text) {
  // The text and the position live in a shared object, so copies of the returned reader advance
  // together: a copy goes on where the other stopped, not from the beginning.
  auto shared = std::make_shared<std::pair<std::string, std::size_t>>(std::move(text), 0);
  return [shared]() -> int {
    auto& [content, position] = *shared;
    if (position >= content.size()) return -1;
    // Without the unsigned cast a byte 0xFF could come out as -1 and be taken for the end of the
    // text.
    return static_cast<unsigned char>(content[position++]);
  };
}

// ---- Scanner ---------------------------------------------------------------------------------------------

MenuScanner::MenuScanner(MenuCharReader builtin) : builtin_(std::move(builtin)) {}

// The file is opened before any state changes, so a failed push leaves the current input, its line
// number and its put-back characters untouched.
bool MenuScanner::push(const std::string& path) {
  if (path.empty()) return false;
  auto stream = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!stream->is_open()) return false;
  MenuFileEntry entry;
  entry.name = path;
  entry.stream = std::move(stream);
  entry.includedAt = line_;
  // Characters already put back belong to the input below. They are set aside with the entry,
  // otherwise they would be read ahead of the new file's first character; pop() restores them.
  entry.belowPushed = std::move(pushed_);
  // A moved-from container has no guaranteed content, so it is emptied explicitly.
  pushed_.clear();
  files_.push_back(std::move(entry));
  line_ = 1;
  return true;
}

// Put-back characters of the closing file are dropped in favour of those saved by push(). A false
// result means that no file remains, whether the last one was just closed or the stack was already
// empty.
bool MenuScanner::pop() {
  if (files_.empty()) return false;
  pushed_ = std::move(files_.back().belowPushed);
  files_.pop_back();
  if (!files_.empty()) line_ = files_.back().lines + 1;
  return !files_.empty();
}

// Called where a line break is finally consumed, not in get(): a break that ends a word or number
// is put back and read again, and would otherwise count twice.
void MenuScanner::countLine() {
  ++line_;
  if (!files_.empty()) ++files_.back().lines;
}

int MenuScanner::get() {
  for (;;) {
    // Put-back characters come before any other source, and the last one put back is read first.
    // Code returning several must therefore put them back in reverse order.
    if (!pushed_.empty()) {
      const int c = pushed_.back();
      pushed_.pop_back();
      return c;
    }
    if (files_.empty()) break;
    MenuFileEntry& top = files_.back();
    // A file's end takes two calls. The first gives kFileEnd with the file still on the stack, so
    // a word or number cut off by the end is finished there and not joined to the text below; the
    // next call closes the file.
    if (top.endSeen) {
      // Reading goes on below, after the include statement.
      const int resumeLine = top.includedAt;
      // This destroys the entry that top refers to, which is why includedAt was copied first.
      pop();
      // Overrides what pop() chose, and also covers the return to the built-in text, where pop()
      // sets no line.
      line_ = resumeLine;
      continue;
    }
    // Bytes are read as 0 to 255, so a byte 0xFF is a character, not the end.
    const int c = top.stream->get();
    if (c != std::char_traits<char>::eof()) return static_cast<unsigned char>(c);
    top.endSeen = true;
    return kFileEnd;
  }
  if (builtin_ == nullptr || builtinDone_) return kEnd;
  const int c = builtin_();
  if (c < 0) {
    // Remembered so that the built-in reader is not called again once it has reported its end.
    builtinDone_ = true;
    return kEnd;
  }
  return c & 0xFF;
}

// Expects first to be a digit, or a "." that the caller has seen a digit follow. A sign is never
// part of the number, as "+" and "-" are tokens of their own.
MenuScanToken MenuScanner::scanNumber(int first, bool boundsMode) {
  // INTEGER: digits; REAL: digits with a point and/or an exponent, or a point
  // followed by digits (in bounds mode every number is REAL).
  std::string digits;
  bool real = false;
  int c = first;
  while (isDigit(c)) {
    digits += static_cast<char>(c);
    c = get();
  }
  if (c == '.') {
    // The caller has made sure that a leading "." is followed by a digit.
    const int after = get();
    // The point alone makes the number REAL: "12." gives 12.0.
    real = true;
    digits += '.';
    c = after;
    while (isDigit(c)) {
      digits += static_cast<char>(c);
      c = get();
    }
  }
  // An "e" counts only if a digit, or a sign and a digit, follows. So "3e5" is REAL 300000, while
  // "3em" is INTEGER 3 followed by the word "em".
  if (c == 'e' || c == 'E') {
    const int sign = get();
    const int digit = sign == '+' || sign == '-' ? get() : sign;
    if (isDigit(digit)) {
      real = true;
      digits += 'e';
      // sign differs from digit only when a real "+" or "-" was read; in "3e5" both are the "5",
      // which the loop below adds.
      if (sign != digit) digits += static_cast<char>(sign);
      c = digit;
      while (isDigit(c)) {
        digits += static_cast<char>(c);
        c = get();
      }
    } else {
      // No exponent: the letter and what followed it are read again.
      if (sign != digit) unget(digit);
      // Goes back after digit, and the letter follows in the unget below: "3e+x" is read again as
      // "e", "+", "x".
      unget(sign);
    }
  }
  // c is the first character that does not belong to the number, possibly an end mark; next() has
  // yet to deal with it.
  unget(c);
  MenuScanToken token;
  // Filled in for an INTEGER as well, so its value is there as a double even where the integer is
  // clipped.
  token.real = std::strtod(digits.c_str(), nullptr);
  if (boundsMode || real) {
    token.code = MTOK_REAL;
    return token;
  }
  token.code = MTOK_INTEGER;
  errno = 0;
  const long long value = std::strtoll(digits.c_str(), nullptr, 10);
  // Too large a number is clipped, not rejected: 3000000000 gives 2147483647.
  token.integer = errno == ERANGE || value > INT_MAX ? INT_MAX : static_cast<int>(value);
  return token;
}

// Decides in a fixed order: exact keyword, then layout variable, then plain name. A layout
// variable spelled exactly like a keyword can therefore not be reached. The token's text keeps the
// spelling of the description in all three cases.
MenuScanToken MenuScanner::scanWord(int first) {
  std::string word(1, static_cast<char>(first));
  int c = get();
  while (isLetter(c) || isDigit(c)) {
    word += static_cast<char>(c);
    c = get();
  }
  unget(c);
  // Done even when the word turns out to be a keyword, so from the first word on the predefined
  // variables can be reached by number.
  startLayoutTable(layoutTable());
  // The note describes the latest word only; it is cleared before the keyword return so that an
  // older one does not linger.
  note_.clear();
  MenuScanToken token;
  token.text = word;
  const int token_code = TsMenuKeywordToken(word);
  if (token_code > 0) {
    token.code = token_code;
    return token;
  }
  // Only a note: the word is not turned into the keyword. "label" gives the note about Label and
  // then goes on as a layout variable or name.
  if (const MenuKeyword* keyword = keywordIgnoringCase(word)) {
    note_ = "NOTE: " + word + " looks like " + std::string(keyword->keyword) + ", but uses different case.\n";
  }
  // Ignores case, so "HOP" finds hop and gives number 2.
  const int variable = TsLayoutVarFind(word);
  if (variable > 0) {
    token.code = MTOK_LAYOUTVAR;
    token.variable = variable;
    return token;
  }
  token.code = MTOK_NAME;
  return token;
}

MenuScanToken MenuScanner::scanString() {
  // Every character but a double quote and a line break is collected; two
  // double quotes stand for one. A line break also ends the string: the text
  // is then what precedes the last double quote collected.
  std::string text;
  bool closed = false;
  for (;;) {
    const int c = get();
    if (c == '"') {
      // One character of look-ahead tells a doubled quote from the closing one: "a""b" yields a"b.
      const int after = get();
      if (after == '"') {
        text += '"';
        continue;
      }
      unget(after);
      closed = true;
      break;
    }
    if (c == '\n') {
      countLine();
      break;
    }
    if (c == kEnd || c == kFileEnd) {
      // The end mark goes back so that next() still sees the end of the file or of the input.
      unget(c);
      break;
    }
    text += static_cast<char>(c);
  }
  if (!closed) {
    // Quotes in the text can only come from doubled ones. An unclosed "ab""cd is collected as
    // ab"cd and cut to ab; without such a quote nothing is left, and the check below throws.
    const std::size_t quote = text.rfind('"');
    text.erase(quote == std::string::npos ? 0 : quote);
  }
  // Applies both to a closed string with nothing in it and to an unclosed one that was cut to
  // nothing. The throw leaves next() without a token.
  if (text.empty()) {
    throw MenuScanError{"SCAN:Character constant cannot be empty.Line " + std::to_string(line_)};
  }
  MenuScanToken token;
  token.code = MTOK_STRING;
  token.text = std::move(text);
  return token;
}

// Gives the next token, or a default MenuScanToken at the end of all input. The mode is a member
// and so lasts from one call to the next, until a switching character flips it.
MenuScanToken MenuScanner::next() {
  auto singleToken = [this](const CharToken& single) {
    // A plain flip is enough, because each mode looks only in its own table: "<" cannot be met in
    // bounds mode, nor ">" in normal mode.
    if (single.switchesMode) boundsMode_ = !boundsMode_;
    MenuScanToken token;
    token.code = single.code;
    return token;
  };
  for (;;) {
    const int c = get();
    if (c == kEnd) return MenuScanToken{};
    // The end of one file is not the end of the input: the next get() closes it and reads on
    // below.
    if (c == kFileEnd) continue;
    // Handled before the modes part, so lines are counted in bounds mode too, and a line break
    // does not end that mode.
    if (c == '\n') {
      countLine();
      continue;
    }
    if (boundsMode_) {
      // Bounds mode: numbers, ":", "+", "-"; ">", "]" and "*" end the mode;
      // everything else is skipped.
      if (isDigit(c) || c == '.') {
        if (c == '.') {
          const int after = get();
          unget(after);
          if (!isDigit(after)) continue;
        }
        return scanNumber(c, true);
      }
      if (const CharToken* single = charToken(kBoundsModeChars, c)) return singleToken(*single);
      // Letters, quotes and "%" are among the skipped characters, so a comment is not recognised
      // here and digits after a "%" still give numbers.
      continue;
    }
    if (c == ' ' || c == '\t') continue;
    if (c == '%') {
      // A comment runs to the end of the line; the line break is counted.
      int skipped = get();
      while (skipped != '\n' && skipped != kEnd && skipped != kFileEnd) skipped = get();
      if (skipped == '\n') {
        countLine();
      } else {
        // An end mark met inside a comment goes back, so the loop handles it like any other end.
        unget(skipped);
      }
      continue;
    }
    if (c == '"') return scanString();
    if (c == '.') {
      // A "." not followed by a digit is skipped.
      const int after = get();
      unget(after);
      if (!isDigit(after)) continue;
    }
    if (isDigit(c) || c == '.') return scanNumber(c, false);
    if (isLetter(c)) return scanWord(c);
    if (c == '#') {
      // "#include" or "#INCLUDE"; any other "#" is skipped.
      std::string word;
      int d = get();
      // Stops after seven letters, the length of "include": "#includes" gives the include token
      // and then the word "s".
      while (isLetter(d) && word.size() < 7) {
        word += static_cast<char>(d);
        d = get();
      }
      if (word == "include" || word == "INCLUDE") {
        unget(d);
        MenuScanToken token;
        token.code = MTOK_INCLUDE;
        return token;
      }
      unget(d);
      // Put back from last to first, after d, so the letters are read again in their order. Only
      // the "#" is lost: "#Include" goes on as the word "Include".
      for (auto it = word.rbegin(); it != word.rend(); ++it) unget(static_cast<unsigned char>(*it));
      continue;
    }
    if (const CharToken* single = charToken(kNormalModeChars, c)) return singleToken(*single);
    // Not accepted in this mode: skipped.
  }
}

}  // namespace kestra
