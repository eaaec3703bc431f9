// The scanner of the menu description language (used by the reader): its
// tokens and keyword table, the layout variables, the character readers, and
// a finite automaton with four modes (normal, string, comment, bounds) over
// the characters of the file stack and the built-in text.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// ---- Tokens and keywords --------------------------------------------------------------

enum MenuToken : int {
  MTOK_END = 0,
  MTOK_STRING = 257,
  MTOK_NAME = 258,
  MTOK_INTEGER = 259,
  MTOK_LAYOUTVAR = 260,
  MTOK_REAL = 261,
  MTOK_STAR = 262,
  MTOK_COLON = 263,
  MTOK_COMMA = 264,
  MTOK_GREATER = 265,
  MTOK_LBRACE = 266,
  MTOK_LESS = 267,
  MTOK_LPAREN = 268,
  MTOK_LBRACKET = 269,
  MTOK_MINUS = 270,
  MTOK_PLUS = 271,
  MTOK_RBRACE = 272,
  MTOK_RBRACKET = 273,
  MTOK_RPAREN = 274,
  MTOK_EQUALS = 275,
  MTOK_INCLUDE = 290,
};

struct MenuKeyword {
  std::string_view keyword;
  int token;
};
inline constexpr int MENU_KEYWORD_COUNT = 88;

// The keyword table, sorted by the byte values of the keywords.
std::span<const MenuKeyword> TsMenuKeywordTable();
// The keyword's index in the table (exact case, by bisection), or -1.
int TsMenuKeyword(std::string_view text);
// The token code of a keyword, or -1.
int TsMenuKeywordToken(std::string_view keyword);

// ---- Layout variables ------------------------------------------------------------------

inline constexpr int MENU_LAYOUT_VAR_MAX = 200;
// The variables exist while a description is read; numbers are 1-based. Find
// gives the number of the variable (names ignore case) or 0; define gives the
// new number or -1 when 200 are defined; get gives 0 for a number out of range;
// set ignores one. The first use puts the 13 predefined variables in.
int TsLayoutVarFind(std::string_view name);
int TsLayoutVarDefine(std::string_view name, double value);
void TsLayoutVarSet(int number, double value);
double TsLayoutVarGet(int number);
void TsLayoutVarFree();

// ---- Input --------------------------------------------------------------------------------

// A reader of characters: the next one as 0 to 255, -1 at the end.
using MenuCharReader = std::function<int()>;
// A reader over a text (each byte as 0 to 255).
MenuCharReader menuTextReader(std::string text);

struct MenuScanToken {
  int code = MTOK_END;
  std::string text;  // STRING, NAME, keywords
  int integer = 0;   // INTEGER
  double real = 0;   // REAL
  int variable = 0;  // LAYOUTVAR: the variable's number
};

// One open description file.
struct MenuFileEntry {
  std::string name;
  std::unique_ptr<std::ifstream> stream;
  int lines = 0;       // line breaks read from the file
  int includedAt = 0;  // the line of the file below on which it was included
  bool endSeen = false;
  // Characters given back by the source below before this file was opened;
  // they are read again when reading returns there.
  std::vector<int> belowPushed;
};

// The scanner's fatal error: an empty string. The message is written to the
// error stream by the reader.
struct MenuScanError {
  std::string message;
};

class MenuScanner {
 public:
  explicit MenuScanner(MenuCharReader builtin);
  // The next token; scanner errors throw MenuScanError.
  MenuScanToken next();
  int line() const { return line_; }
  // The pending NOTE about a word spelled like a keyword in another case.
  const std::string& note() const { return note_; }
  std::vector<MenuFileEntry>& files() { return files_; }
  const std::vector<MenuFileEntry>& files() const { return files_; }
  bool push(const std::string& path);
  bool pop();
  void dropBuiltin() { builtin_ = nullptr; }
  bool readingBuiltin() const { return files_.empty() && builtin_ != nullptr; }

 private:
  // Character classes of the reader: -1 the end of all input, -2 the end of
  // one file (a token never runs across it).
  static constexpr int kEnd = -1;
  static constexpr int kFileEnd = -2;
  int get();
  void unget(int c) { pushed_.push_back(c); }
  void countLine();
  MenuScanToken scanNumber(int first, bool boundsMode);
  MenuScanToken scanWord(int first);
  MenuScanToken scanString();

  MenuCharReader builtin_;
  bool builtinDone_ = false;
  std::vector<MenuFileEntry> files_;
  std::vector<int> pushed_;  // characters given back, the last one read first
  bool boundsMode_ = false;
  int line_ = 1;
  std::string note_;
};

}  // namespace kestra
