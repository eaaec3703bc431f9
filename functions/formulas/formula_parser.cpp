// The formula parser, call check and encoder.
//
// The parser stops at the first error with a message that shows the place in
// the text (a window of the text with carets under the offending span).
// Beyond the grammar's own checks it refuses every juxtaposition of operands
// (a name after a number or a name, a left parenthesis after a right one),
// so that no accepted formula leaves an operand unused; the parenthesis table
// and the value areas are bounded by the text and by CAP.
#include "functions/formulas/formula_parser.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"

namespace kestra {
namespace {

// Turns a formula's text into typed tokens, checks its library calls and encodes it as a list of
// operations in the order they are to be carried out. SYMFPARSE walks the text once from left to
// right; its readers share one FormulaScan, add tokens to FormulaTokens and advance the place
// read, and the first refusal ends the parse with its message already issued. SYMFCHKFU then works
// on those tokens, and SYMFENCODE turns them into code with two stacks, so they run in that order
// and with the same argument count. Function names are looked up through g_catalogue, which must
// be set before a formula with calls is parsed.
FormulaCatalogue g_catalogue;

// Accepts upper case alone, so the text has to pass through upperText or parserUpper first;
// isAlpha takes both cases. The tests compare with ASCII ranges and so do not depend on the
// locale.
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool isAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char parserUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string upperText(std::string_view t) {
  std::string s(t);
  for (char& c : s) c = parserUpper(c);
  return s;
}
// The result has exactly WIDTH characters: longer text is cut without a message and shorter text
// is filled with blanks. A caller that must refuse long input has to check the length itself.
std::string parserPadded(std::string_view t, std::size_t width) {
  std::string s(t.substr(0, std::min(width, t.size())));
  s.resize(width, ' ');
  return s;
}

// Adds the caret window of positions P..P+L-1 (1-based) of TEXT.
void SYMFMARK(std::string_view text, int P, int L) {
  // The window starts up to 10 characters before the span, ends up to 10 after it and is never
  // wider than 80. With P = 30, L = 3 and 100 characters of text, start is 20 and end is min(100,
  // 42, 99) = 42, so the carets fall at offsets 10 to 12.
  const int nchar = static_cast<int>(text.size());
  const int start = std::max(1, P - 10);
  const int end = std::min({nchar, P + L + 9, start + 79});
  std::string window = end >= start ? std::string(text.substr(static_cast<std::size_t>(start - 1),
                                                              static_cast<std::size_t>(end - start + 1)))
                                    : std::string();
  // Each byte is replaced by exactly one character, which keeps the carets under the right
  // columns. A character of several bytes shows as several question marks, because positions count
  // bytes.
  for (char& c : window) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  // The index i - start stays within 0 to 79 because end is at most start + 79, so the 80 blanks
  // are enough.
  std::string carets(80, ' ');
  for (int i = std::max(P, start); i <= std::min(P + L - 1, end); ++i) {
    carets[static_cast<std::size_t>(i - start)] = '^';
  }
  MSGPUT(window);
  MSGPUT(carets);
}

// Builds a message from its pieces (after the first: one blank before each,
// none before a piece that begins with "."), adds the window when P > 0 and
// issues it.
void report(std::initializer_list<std::string_view> pieces, std::string_view text, int P, int L,
            int severity = -1, std::string_view detail = {}) {
  bool first = true;
  for (const std::string_view p : pieces) {
    if (first) {
      MSGPUT(p);
      first = false;
    } else {
      MSGADDTXT(!p.empty() && p[0] == '.' ? 0 : 1, p);
    }
  }
  // The detail becomes a line of its own between the message and the window. MSGUSE has to come
  // last, since it issues what the calls before it have put together.
  if (!detail.empty()) MSGPUT(detail);
  if (P > 0) SYMFMARK(text, P, L);
  MSGUSE(severity);
}

// An option's number as written: an optional sign, digits with at most one
// point, and an optional exponent (E or D, optional sign, digits). Anything
// else would be read by rules the user cannot see ("--2", "1.5-3").
bool plainNumber(std::string_view v) {
  // Works through the text in one pass: blanks, sign, digits with a point, exponent, blanks, and
  // then demands that nothing is left. " -1.5e3 " passes; "--2" stops at the second sign with no
  // digits counted, and "1.5-3" stops at the minus with text left over.
  std::size_t i = 0;
  while (i < v.size() && v[i] == ' ') ++i;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < v.size(); ++i) {
    if (isDigit(v[i])) {
      ++digits;
    } else if (v[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // The point alone does not count, so "." and "-." are refused here, while "5." and ".5" pass.
  if (digits == 0) return false;
  if (i < v.size() && (parserUpper(v[i]) == 'E' || parserUpper(v[i]) == 'D')) {
    ++i;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < v.size() && isDigit(v[i])) ++i;
    if (i == start) return false;
  }
  while (i < v.size() && v[i] == ' ') ++i;
  return i == v.size();
}

std::string printable(char c) {
  if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return "?";
  return std::string(1, c);
}

// Token classes, blank-padded to 5 characters.
const std::string kAName = "AName";
const std::string kNum = "Num  ";
const std::string kFName = "FName";
const std::string kFOptn = "FOptn";
// The letters of the operator classes carry meaning: isOperator tests for "O" in the first place,
// and SYMFENCODE takes "B" in the second place as two operands. A new class has to respect both,
// and no class that is not an operator may begin with "O".
const std::string kOUPlus = "OU+  ";
const std::string kOUMinus = "OU-  ";
const std::string kOBPlus = "OB+  ";
const std::string kOBMinus = "OB-  ";
const std::string kOBTimes = "OB*  ";
const std::string kOBDivide = "OB/  ";
const std::string kOBPower = "OB** ";
const std::string kDeFoL = "DeFo(";
const std::string kDeFoR = "DeFo)";
const std::string kDeFuL = "DeFu(";
const std::string kDeFuR = "DeFu)";
const std::string kSep = "De,  ";

// Also valid for the empty string that FormulaScan::last() gives before the first token: c[0] is
// then the null character, and the answer is false.
bool isOperator(const std::string& c) { return c[0] == 'O'; }
bool endsLeft(const std::string& c) { return c == kDeFoL || c == kDeFuL; }
bool endsRight(const std::string& c) { return c == kDeFoR || c == kDeFuR; }

// The value is set only when neither bad nor tooLong is. consumed counts the blanks after the
// number as well, while lastPos stops at its last character: for "2 +" they are 2 and 0, so the
// scan skips the blank but the carets do not cover it.
struct NumberRead {
  std::string kept;
  int consumed = 0;
  int lastPos = 0;  // 0-based offset of the last character taken
  bool tooLong = false;
  std::string detail;
  bool bad = false;
  double value = 0;
};

// Reads a number from S (first character a digit or a point).
NumberRead SYMFNUMB(std::string_view s) {
  // Takes characters for as long as they can continue a number, without looking ahead, and judges
  // the result afterwards. "1.5e-3+2" keeps "1.5E-3" and stops at the plus, because the character
  // before it is a digit and not the exponent letter.
  NumberRead r;
  bool point = false;
  bool exponent = false;
  bool digitBefore = false;
  bool digitAfter = false;
  char previous = 0;
  std::size_t i = 0;
  int taken = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    // Blanks inside a number are skipped, so "1 000" is read as 1000 and not as two numbers.
    if (c == ' ') continue;
    const char u = parserUpper(c);
    bool take = false;
    // The first character is taken untested, which is why the caller must hand over a digit or a
    // point.
    if (taken == 0 || isDigit(c)) {
      // Once the exponent letter is taken, a point no longer is: "1E2.5" ends as "1E2", and the
      // ".5" left over is then refused by readFormulaNumber as a number preceded by a number.
      take = true;
    } else if (c == '.' && !point && !exponent) {
      take = true;
    } else if ((u == 'E' || u == 'D') && !exponent) {
      take = true;
    } else if ((c == '+' || c == '-') && (previous == 'E' || previous == 'D')) {
      take = true;
    }
    if (!take) break;
    if (u == 'E' || u == 'D') {
      exponent = true;
      c = u;
    } else if (c == '.') {
      point = true;
    } else if (isDigit(c)) {
      (exponent ? digitAfter : digitBefore) = true;
    }
    // Holds the character as kept, that is with the exponent letter in upper case, which is what
    // the sign test above compares with. Blanks do not change it, so "1E -3" is still one number.
    previous = c;
    ++taken;
    r.lastPos = static_cast<int>(i);
    // Reading goes on after the width is full, so that the whole number is consumed and marked in
    // the message rather than split into two tokens.
    if (static_cast<int>(r.kept.size()) < kNumberWidth) {
      r.kept += c;
    } else {
      r.tooLong = true;
    }
  }
  r.consumed = static_cast<int>(i);
  // Digits are counted apart before and after the exponent letter: "." and ".E5" fail here for
  // want of a leading digit, and "2E+" fails below for want of a digit in the exponent.
  if (!digitBefore) {
    r.bad = true;
    r.detail = exponent ? "A number must have at least one digit in front of the exponent"
                        : "A number must have at least one digit";
  } else if (exponent && !digitAfter) {
    r.bad = true;
    r.detail = "An exponent must have at least one digit";
  }
  if (!r.bad && !r.tooLong) {
    int status = 0;
    r.value = STRRDDBL(r.kept, status);
    // A text of the right form can still be too large for a double; a result that is not finite is
    // refused like a malformed number, but without a detail line.
    if (status != 0 || !std::isfinite(r.value)) r.bad = true;
  }
  return r;
}

// As for a number, consumed includes the blanks that follow and lastPos does not. The character at
// consumed is therefore the next one that is not blank, and readFormulaName relies on this to see
// "=" or "(" even after a space.
struct NameRead {
  std::string name;
  int consumed = 0;
  int lastPos = 0;
  bool tooLong = false;
};

// Reads a name: letters, digits and "_", blanks skipped, upper case.
NameRead SYMFNAME(std::string_view s) {
  NameRead r;
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    // Blanks do not end a name, so "a b" is read as the single name AB.
    if (c == ' ') continue;
    if (!(isAlpha(c) || isDigit(c) || c == '_')) break;
    r.lastPos = static_cast<int>(i);
    if (static_cast<int>(r.name.size()) < kNameWidth) {
      r.name += parserUpper(c);
    } else {
      r.tooLong = true;
    }
  }
  r.consumed = static_cast<int>(i);
  return r;
}

// The offsets first and last mark the value for the carets, quotes included, and count from the
// character after "=". With runsToEnd the text ended before a closing quote, "," or ")" was met.
struct OptionValueRead {
  std::string value;
  int first = 0;  // 0-based offsets of the value span
  int last = 0;
  int consumed = 0;  // characters consumed from the start of S
  bool tooLong = false;
  bool runsToEnd = false;
};

// Reads an option value after "=": quoted (doubled quotes for one quote,
// blanks kept) or up to the next "," or ")" with blanks dropped.
OptionValueRead SYMFOVAL(std::string_view s) {
  OptionValueRead r;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  r.first = static_cast<int>(i);
  auto keep = [&](char c) {
    if (static_cast<int>(r.value.size()) < kOptionTextWidth) {
      r.value += c;
    } else {
      r.tooLong = true;
    }
  };
  // A quote counts as one only at the start of the value. Inside, two quotes stand for one:
  // 'it''s' gives it's. Both "," and ")" may occur between the quotes, since only a single quote
  // ends the value.
  if (i < s.size() && s[i] == '\'') {
    ++i;
    for (;;) {
      if (i >= s.size()) {
        r.runsToEnd = true;
        break;
      }
      if (s[i] == '\'') {
        if (i + 1 < s.size() && s[i + 1] == '\'') {
          keep('\'');
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      keep(s[i]);
      ++i;
    }
    r.consumed = static_cast<int>(i);
    r.last = static_cast<int>(i) - 1;
    return r;
  }
  for (;;) {
    if (i >= s.size()) {
      r.runsToEnd = true;
      break;
    }
    // The "," or ")" is not consumed, so that the scan can still read it as a token or, for a
    // comma that follows a leading option, skip it.
    if (s[i] == ',' || s[i] == ')') break;
    if (s[i] != ' ') keep(s[i]);
    ++i;
  }
  r.consumed = static_cast<int>(i);
  // An empty value would put last before first; the maximum keeps a span of one character for the
  // carets.
  r.last = std::max(r.first, static_cast<int>(i) - 1);
  return r;
}

// The option of the function called NAME (upper case, "-" read as "_"):
// its number, -1 when the function has no options, 0 when none has the name.
int SYMFOPTN(std::string_view name, int sublib, int funcno, int& queryError) {
  // A result of -1 covers both a function without options and a failed query, so the caller must
  // look at queryError first. A function with a sublibrary number below 1 is not asked about at
  // all.
  queryError = 0;
  if (sublib < 1) return -1;
  int nopt = 0;
  std::string text(80, ' ');
  queryError = FUNLIBASK("NOPT", sublib, funcno, 1, 1, nopt, text);
  if (queryError != 0) return -1;
  if (nopt <= 0) return -1;
  for (int k = 1; k <= nopt; ++k) {
    int ians = 0;
    text.assign(80, ' ');
    queryError = FUNLIBASK("OPTNAME", sublib, funcno, k, 1, ians, text);
    if (queryError != 0) return -1;
    // Only the first 12 characters of the answer are taken as the name. They are brought to the
    // form SYMFNAME gives, upper case with "_" for "-", because the comparison is exact.
    std::string option = upperText(trimBlanks(std::string_view(text).substr(0, 12)));
    std::replace(option.begin(), option.end(), '-', '_');
    if (option == name) return k;
  }
  return 0;
}

// Gives the library's own spelling for messages, or the name as written in the formula when the
// function is outside the library or the answer stays blank. The status of the query is not
// needed, as a blank text already leads to the fallback.
std::string functionName(int sublib, int funcno, std::string_view fallback) {
  if (sublib < 1) return std::string(trimBlanks(fallback));
  int ians = 0;
  std::string text(80, ' ');
  FUNLIBASK("FUNCNAME", sublib, funcno, 1, 1, ians, text);
  const std::string_view t = trimBlanks(text);
  return t.empty() ? std::string(trimBlanks(fallback)) : std::string(t);
}

// The longest argument name: the argument list keeps 12 characters.
constexpr int kArgumentNameWidth = 12;

std::string lowerText(std::string_view text) {
  std::string lower(text);
  // std::tolower is undefined for negative values other than EOF, so the character goes through
  // unsigned char first.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The library's functions (working names, upper case with "_") that start
// with the prefix, or with exact that equal it, in lower case joined by
// " and "; "" when none.
std::string libraryNamesStarting(std::span<const std::string> funWork, std::string_view prefix,
                                 bool exact = false) {
  std::string names;
  for (const std::string& f : funWork) {
    const std::string name(trimBlanks(f));
    if (exact ? name != prefix : !name.starts_with(prefix)) continue;
    names += (names.empty() ? "" : " and ") + lowerText(name);
  }
  return names;
}

// 1. The working copy of the function names: upper case, "-" read as "_".
void workingFunctionNames(std::vector<std::string>& funWork) {
  for (std::string& f : funWork) {
    std::replace(f.begin(), f.end(), '-', '_');
    f = upperText(f);
  }
}

// 2. The argument names checked and stored upper case, left-aligned in 12
// characters (a blank name stays blank); false once one was refused.
bool checkArgumentNames(std::string_view text, std::vector<std::string>& argNames) {
  for (std::string& a : argNames) {
    // The cut to 12 characters comes before the checks, so what follows the twelfth character is
    // neither checked nor kept.
    std::string u = upperText(parserPadded(a, 12));
    const std::size_t first = u.find_first_not_of(' ');
    // The blank entry stays in the list because the argument numbers are positions in it; removing
    // it would renumber the arguments after it.
    if (first == std::string::npos) {
      a = std::string(12, ' ');
      continue;
    }
    if (!isLetter(u[first])) {
      report({"Illegal argument name:", trimBlanks(u), ". Argument names must start", "with a letter."}, text,
             0, 0);
      return false;
    }
    bool blank = false;
    for (std::size_t i = first; i < u.size(); ++i) {
      const char c = u[i];
      if (c == ' ') {
        blank = true;
        continue;
      }
      // Blanks are allowed at the end but not between characters: "AB  " passes, while "A B" is
      // refused at the B, the first character after the blank.
      if (blank) {
        report({"Illegal argument name:", trimBlanks(u), ". Blanks are illegal in names."}, text, 0, 0);
        return false;
      }
      if (!(isLetter(c) || isDigit(c) || c == '_')) {
        report({"Error in argument name:", trimBlanks(u), ". Illegal character:", printable(c)}, text, 0, 0);
        return false;
      }
    }
    // Leading blanks are dropped here, so "  ab" is stored as "AB" and ten blanks.
    a = parserPadded(std::string_view(u).substr(first), 12);
  }
  return true;
}

// A name of the formula is found among the arguments by a look-up, not by
// comparing it with each: a formula over thousands of arguments names each
// of them. The first argument of a name answers, as it always has.
std::unordered_map<std::string_view, int> argumentNumberTable(const std::vector<std::string>& argNames) {
  // The keys are views into the strings of argNames, so that list must not change while the table
  // is in use. A blank argument can never be found, since a name read from a formula has at least
  // one letter.
  std::unordered_map<std::string_view, int> argumentNumbers;
  argumentNumbers.reserve(argNames.size());
  for (std::size_t a = 0; a < argNames.size(); ++a)
    argumentNumbers.emplace(trimBlanks(argNames[a]), static_cast<int>(a) + 1);
  return argumentNumbers;
}

// One parse in progress: the text, the tokens built so far, the place read
// next and the parenthesis table (for each depth the arguments counted so
// far and the function-name token whose list is open there; a depth can
// never exceed the text's length).
struct FormulaScan {
  FormulaScan(std::string_view formula, FormulaTokens& tokens, int capacity, int arguments)
      : text(formula), t(tokens), cap(capacity), narg(arguments), depths(formula.size() + 2, {0, 0}) {}

  std::string_view text;
  FormulaTokens& t;
  int cap;
  int narg;
  // Each entry is a pair of argument count and function token. An entry of {0, 0} means that the
  // parenthesis at that depth only groups; entry 0, outside all parentheses, stays that way. The
  // two extra places allow readFunctionCall to write at depth + 1.
  std::vector<std::pair<int, int>> depths;
  int depth = 0;
  int lefts = 0;
  int rights = 0;
  std::size_t i = 0;  // 0-based

  // Appends one token and returns its 1-based number. Words 1 and 2 are its first and last
  // position in the text; words 3 to 5 depend on the class and are filled in by the reader. The
  // lists cls, words and fnarg grow together here and must stay in step.
  int add(const std::string& cls, int p1, int p2) {
    t.cls.push_back(cls);
    t.words.insert(t.words.end(), {p1, p2, 0, 0, 0});
    t.fnarg.push_back(0);
    return t.ntok();
  }
  // The empty string stands for "no token yet" and differs from each class, so the tests on the
  // previous token need no special case at the start of a formula.
  const std::string& last() const {
    static const std::string none;
    return t.cls.empty() ? none : t.cls.back();
  }
  void capacityFull(std::string_view what) const {
    report({what, "Split your formula into smaller ones."}, text, 0, 0, 2);
  }
};

// A number token; false once refused.
bool readFormulaNumber(FormulaScan& s) {
  FormulaTokens& t = s.t;
  const int P = static_cast<int>(s.i) + 1;
  const NumberRead r = SYMFNUMB(s.text.substr(s.i));
  const int L = r.lastPos + 1;
  if (r.tooLong) {
    report({"Too long number: Maximum 16 characters."}, s.text, P, L);
    return false;
  }
  if (r.bad) {
    report({"Syntax error: Illegal number", r.kept}, s.text, P, L, -1, r.detail);
    return false;
  }
  // This test and the two below refuse an operand next to an operand, such as "(a) 2" or "2 .5",
  // which would leave one of them unused in the encoding.
  if (endsRight(s.last())) {
    report({"Syntax error: A number cannot be", "preceded by a right parenthesis"}, s.text, P, L);
    return false;
  }
  if (s.last() == kAName) {
    report({"Syntax error: A number cannot be ", "preceded by a name"}, s.text, P, L);
    return false;
  }
  if (s.last() == kNum) {
    report({"Syntax error: A number cannot be", "preceded by a number"}, s.text, P, L);
    return false;
  }
  if (static_cast<int>(t.dblinf.size()) >= s.cap) {
    s.capacityFull("Not enough memory on double precision vector DBLINF");
    return false;
  }
  const int k = s.add(kNum, P, P + r.lastPos);
  ++t.nnum;
  t.dblinf.push_back(r.value);
  // Word 3 is the operand number, which continues after the arguments: with 2 arguments the first
  // number is 3. Word 4 is the place of its value in dblinf, which real options share, so the two
  // can drift apart until SYMFCHKFU puts them in line.
  t.word(k, 3) = s.narg + t.nnum;
  t.word(k, 4) = static_cast<int>(t.dblinf.size());
  s.i += static_cast<std::size_t>(r.consumed);
  return true;
}

// The value of a menu option: the number of the menu item it names.
bool setMenuOption(FormulaScan& s, const OptionValueRead& v, int sublib, int funcno, int m, int place, int vp,
                   int vl) {
  int items = 0;
  std::string dummy(80, ' ');
  FUNLIBASK("OPTINF", sublib, funcno, m, 1, items, dummy);
  // Both sides are put in upper case and padded to 80, so neither letter case nor trailing blanks
  // matter. The first item that matches wins, and its number, not its text, is what gets stored.
  const std::string want = parserPadded(upperText(v.value), 80);
  int chosen = 0;
  for (int j = 1; j <= items && chosen == 0; ++j) {
    std::string item(80, ' ');
    int ians = 0;
    FUNLIBASK("OPTMENU", sublib, funcno, m, j, ians, item);
    if (parserPadded(upperText(item), 80) == want) chosen = j;
  }
  if (chosen == 0) {
    report({"Illegal menu selection:", v.value}, s.text, vp, vl);
    return false;
  }
  s.t.intinf[static_cast<std::size_t>(place - 1)] = chosen;
  return true;
}

// NAME=value after the name R that ends before AFTER: an option setting of
// the function whose argument list is open; false once refused.
bool readOptionSetting(FormulaScan& s, const NameRead& r, std::size_t after) {
  FormulaTokens& t = s.t;
  const std::string_view text = s.text;
  const int P = static_cast<int>(s.i) + 1;
  const int L = r.lastPos + 1;
  // Looks at the innermost open parenthesis only. In "f((n=1))" the option stands at a depth that
  // merely groups, so its count is 0 and the setting is refused although a call is open further
  // out.
  const auto [count, fname] = s.depths[static_cast<std::size_t>(s.depth)];
  if (count == 0) {
    report({"Syntax error: Function option is not", "attached to a function"}, text,
           static_cast<int>(after) + 1, 1);
    return false;
  }
  const int sublib = t.word(fname, 3);
  const int funcno = t.word(fname, 5);
  int qerr = 0;
  const int m = SYMFOPTN(r.name, sublib, funcno, qerr);
  const std::string fn = functionName(sublib, funcno, r.name);
  if (qerr != 0) {
    report({"Programming error. Error return from", "attempted access to sublibray no.:",
            std::to_string(sublib), "function no.:", std::to_string(funcno)},
           text, 0, 0);
    return false;
  }
  if (m < 0) {
    report({"Illegal function option: ", fn, "has no function options"}, text, P, L);
    return false;
  }
  // The options of a function are the tokens right after its name, in the library's order, so
  // option m is token fname + m. The class is tested as well, in case the tokens hold fewer
  // options than the library reports.
  if (m == 0 || fname + m > t.ntok() || t.cls[static_cast<std::size_t>(fname + m - 1)] != kFOptn) {
    report({"Illegal Function option for function:", fn, ". Option is not recognised."}, text, P, L);
    return false;
  }
  const OptionValueRead v = SYMFOVAL(text.substr(after + 1));
  // Turns an offset after "=" into a 1-based position. In "f(n=25,x)" the "=" has offset 3 and the
  // value starts at offset 0 after it, so vp = 3 + 2 + 0 = 5 and vl = 2.
  const int vp = static_cast<int>(after) + 2 + v.first;
  const int vl = std::max(1, v.last - v.first + 1);
  if (v.tooLong) {
    report({"Error: Too long function option text.", "Maximum length is", "80", "characters."}, text, vp, vl);
    return false;
  }
  if (v.runsToEnd) {
    report({"Syntax error: A function option value", "cannot end a formula"}, text, vp, vl);
    return false;
  }
  if (v.value.empty()) {
    report({"Syntax error: A function option must", "have a value"}, text, vp, vl);
    return false;
  }
  const int tok = fname + m;
  const int kind = t.word(tok, 5);
  const int place = t.word(tok, 4);
  // Word 5 decides where the value goes: -1 is a menu number and -3 an integer, both in intinf, -2
  // is a real in dblinf, and a positive value is the width of a text in txtinf. The setting
  // overwrites the default that addFunctionOptions stored and adds no token.
  if (kind == -1) {
    if (!setMenuOption(s, v, sublib, funcno, m, place, vp, vl)) return false;
  } else if (kind == -2 || kind == -3) {
    // Starts as a failure, so a value that is not a plain number is refused without being
    // converted.
    int status = 1;
    if (plainNumber(v.value) && kind == -2) {
      const double d = STRRDDBL(v.value, status);
      if (status == 0 && !std::isfinite(d)) status = 1;
      if (status == 0) t.dblinf[static_cast<std::size_t>(place - 1)] = d;
    } else if (plainNumber(v.value)) {
      const int n = STRRDINT(v.value, status);
      if (status == 0) t.intinf[static_cast<std::size_t>(place - 1)] = n;
    }
    // A value that is not exactly the number written (not a plain
    // number, too large, a fraction for an integer) is refused rather
    // than changed.
    if (status != 0) {
      report({"Illegal real number:", v.value}, text, vp, vl);
      return false;
    }
  } else {
    // The value fits its block because a longer one was refused above. Blanks fill the rest, or
    // the end of a longer default would remain behind a short value.
    std::copy(v.value.begin(), v.value.end(), t.txtinf.begin() + static_cast<std::ptrdiff_t>(place - 1));
    std::fill(t.txtinf.begin() + static_cast<std::ptrdiff_t>(place - 1 + static_cast<int>(v.value.size())),
              t.txtinf.begin() + static_cast<std::ptrdiff_t>(place - 1 + kOptionTextWidth), ' ');
  }
  s.i = after + 1 + static_cast<std::size_t>(v.consumed);
  // A "," after an option that opens the argument list belongs to it;
  // after an argument it separates the next argument.
  std::size_t j = s.i;
  while (j < text.size() && text[j] == ' ') ++j;
  if (j < text.size() && text[j] == ',' && endsLeft(s.last())) s.i = j + 1;
  return true;
}

// The option tokens of function token K (FOUND in the lists of names), with
// their default values in the value areas; false once refused.
bool addFunctionOptions(FormulaScan& s, std::span<const std::string> funNames, std::size_t found,
                        const FormulaFunctionInfo& info, int k) {
  FormulaTokens& t = s.t;
  // Adds one token for each option, whether or not the formula sets it, so that an option's number
  // gives its token directly. A later setting then only replaces a value.
  for (int o = 1; o <= info.nopt; ++o) {
    int type = 0;
    int ival = 0;
    double dval = 0;
    std::string otext(80, ' ');
    if (!g_catalogue.option || !g_catalogue.option(trimBlanks(funNames[found]), o, type, ival, dval, otext)) {
      report({"Programming error. Error return from", "attempted access to sublibray no.:",
              std::to_string(info.sublib), "function no.:", std::to_string(info.funcno)},
             s.text, 0, 0);
      return false;
    }
    // The positions are 0 because an option token stands for no piece of the text.
    const int ok = s.add(kFOptn, 0, 0);
    t.word(ok, 3) = k;
    if (type == -1 || type == -4) {
      if (static_cast<int>(t.txtinf.size()) / kOptionTextWidth >= s.cap) {
        s.capacityFull("Not enough memory on text vector TXTINF.");
        return false;
      }
      // Places are 1-based throughout. For text the place is taken before the block is appended,
      // hence the + 1; the number areas take it after the push, when the size is already the
      // place.
      t.word(ok, 4) = static_cast<int>(t.txtinf.size()) + 1;
      t.word(ok, 5) = kOptionTextWidth;
      t.txtinf += parserPadded(otext, kOptionTextWidth);
    } else if (type == -2) {
      if (static_cast<int>(t.dblinf.size()) >= s.cap) {
        s.capacityFull("Not enough memory on double precision vector DBLINF");
        return false;
      }
      t.dblinf.push_back(dval);
      t.word(ok, 4) = static_cast<int>(t.dblinf.size());
      t.word(ok, 5) = -2;
    } else {
      if (static_cast<int>(t.intinf.size()) >= s.cap) {
        s.capacityFull("Not enough memory on integer vector INTINF.");
        return false;
      }
      t.intinf.push_back(ival);
      t.word(ok, 4) = static_cast<int>(t.intinf.size());
      // A type of 1 or more is a menu, whose stored value is the number of the chosen item; what
      // is left is an integer. The code -1 here means a menu, whereas -1 as the library's type
      // means text.
      t.word(ok, 5) = type >= 1 ? -1 : -3;
    }
  }
  return true;
}

// The name R followed by "(": a call of a one-dimensional library function
// and its option tokens; false once refused.
bool readFunctionCall(FormulaScan& s, const NameRead& r, std::size_t after,
                      std::span<const std::string> funNames, std::span<const std::string> funWork) {
  FormulaTokens& t = s.t;
  const int P = static_cast<int>(s.i) + 1;
  const int L = r.lastPos + 1;
  int found = -1;
  // The index found in funWork is used in funNames below, so both lists must hold the same
  // functions in the same order. When two working names are equal, the first is taken.
  for (std::size_t f = 0; f < funWork.size(); ++f) {
    if (trimBlanks(funWork[f]) == r.name) {
      found = static_cast<int>(f);
      break;
    }
  }
  FormulaFunctionInfo info;
  if (found < 0 || !g_catalogue.identify ||
      !g_catalogue.identify(trimBlanks(funNames[static_cast<std::size_t>(found)]), info)) {
    // A library name without its unit or variant ("sin" for sin_radians):
    // name the functions that exist.
    const std::string near = libraryNamesStarting(funWork, r.name + "_");
    if (found < 0 && !near.empty()) {
      report({"Error:", lowerText(r.name), "is not a function of the library; it has", near}, s.text, P, L);
      return false;
    }
    report({"Error: Not the name of an existing", "one dimensional function"}, s.text, P, L);
    return false;
  }
  if (info.dim > 1) {
    report({"Illegal function:", r.name, ". Vector functions are not", "permitted in symbolic",
            "definition of functions"},
           s.text, P, L);
    return false;
  }
  const int k = s.add(kFName, P, P + r.lastPos);
  t.word(k, 3) = info.sublib;
  // Word 4 stays 0 for now; readRightParenthesis puts the number of arguments there when the list
  // is closed.
  t.word(k, 5) = info.funcno;
  t.fnarg.back() = info.narg;
  // Opens the entry one depth ahead, because the "(" has not been read yet and will raise the
  // depth. The count starts at 1 and each separator adds one; a list without arguments is refused
  // at its right parenthesis.
  s.depths[static_cast<std::size_t>(s.depth + 1)] = {1, k};
  if (!addFunctionOptions(s, funNames, static_cast<std::size_t>(found), info, k)) return false;
  // Leaves the scan on the "(", so readLeftParenthesis comes next and finds the function's name or
  // its last option as the previous token.
  s.i = after;
  return true;
}

// The name R as an argument of the formula; false once refused, with the
// reason where a near miss shows one.
bool readArgumentName(FormulaScan& s, const NameRead& r, std::size_t after,
                      std::span<const std::string> funWork,
                      const std::unordered_map<std::string_view, int>& argumentNumbers) {
  const std::string_view text = s.text;
  const int P = static_cast<int>(s.i) + 1;
  const int L = r.lastPos + 1;
  const char next = after < text.size() ? text[after] : '\0';
  const auto named = argumentNumbers.find(std::string_view(r.name));
  const int number = named == argumentNumbers.end() ? 0 : named->second;
  // Explains a near miss where it can: for "sin-radians(x)", with SIN and no argument of that
  // name, the rest is joined to SIN_RADIANS and looked up in the library. The "(" is required as
  // well, so an ordinary subtraction is not mistaken for a call.
  if (number == 0) {
    // The menus spell library functions with hyphens (Sin-Radians); the
    // formula language takes them with "_", as a hyphen is a minus.
    if (next == '-' && after + 1 < text.size() && isAlpha(text[after + 1])) {
      const NameRead rest = SYMFNAME(text.substr(after + 1));
      const std::size_t end = after + 1 + static_cast<std::size_t>(rest.consumed);
      const std::string joined = r.name + "_" + rest.name;
      if (end < text.size() && text[end] == '(' && !libraryNamesStarting(funWork, joined, true).empty()) {
        report({"Error: In a formula a library function is written with _ for -:", lowerText(joined)}, text,
               P, L);
        return false;
      }
    }
    if (static_cast<int>(r.name.size()) > kArgumentNameWidth) {
      report({"Error: Unrecognised name: an argument name has at most", std::to_string(kArgumentNameWidth),
              "characters"},
             text, P, L);
      return false;
    }
    report({"Error: Unrecognised name"}, text, P, L);
    return false;
  }
  const int k = s.add(kAName, P, P + r.lastPos);
  // Word 3 is the argument's number, counted from 1, and serves directly as the operand number in
  // the encoding.
  s.t.word(k, 3) = number;
  s.i = after;
  return true;
}

// A name: an option setting, a function call or an argument; false once
// refused.
bool readFormulaName(FormulaScan& s, std::span<const std::string> funNames,
                     std::span<const std::string> funWork,
                     const std::unordered_map<std::string_view, int>& argumentNumbers) {
  const std::string_view text = s.text;
  const int P = static_cast<int>(s.i) + 1;
  const NameRead r = SYMFNAME(text.substr(s.i));
  const int L = r.lastPos + 1;
  if (r.tooLong) {
    report({"Error: Too long name. Maximum", "25", "characters."}, text, P, L);
    return false;
  }
  const std::size_t after = s.i + static_cast<std::size_t>(r.consumed);
  const char next = after < text.size() ? text[after] : '\0';
  // This must come before the tests on the previous token, since an option setting adds no operand
  // and may follow a number or a right parenthesis, as in "f(2 n=1, x)".
  if (next == '=') return readOptionSetting(s, r, after);
  if (endsRight(s.last())) {
    report({"Syntax error: A name cannot be preceded", "by a right parenthesis"}, text, P, L);
    return false;
  }
  if (s.last() == kNum) {
    report({"Syntax error: A name cannot be preceded", "by a number"}, text, P, L);
    return false;
  }
  if (s.last() == kAName) {
    report({"Syntax error: A name cannot be preceded", "by a name"}, text, P, L);
    return false;
  }
  // The "(" alone decides between function and argument, so an argument may have the same name as
  // a library function.
  if (next == '(') return readFunctionCall(s, r, after, funNames, funWork);
  return readArgumentName(s, r, after, funWork, argumentNumbers);
}

bool readLeftParenthesis(FormulaScan& s) {
  FormulaTokens& t = s.t;
  const int P = static_cast<int>(s.i) + 1;
  if (s.last() == kAName) {
    report({"Syntax error: A left parenthesis", "cannot be preceded by an argument"}, s.text, P, 1);
    return false;
  }
  if (s.last() == kNum) {
    report({"Syntax error: A left parenthesis", "cannot be preceded by a number"}, s.text, P, 1);
    return false;
  }
  if (endsRight(s.last())) {
    report({"Syntax error: A left parenthesis", "cannot be preceded by a right parenthesis"}, s.text, P, 1);
    return false;
  }
  // A function name or option token can be last only when readFunctionCall has just stopped in
  // front of this "(", so it opens an argument list. The loop then goes back over the option
  // tokens to the name.
  const bool call = s.last() == kFName || s.last() == kFOptn;
  int fname = 0;
  for (int k = t.ntok(); k >= 1 && call; --k) {
    if (t.cls[static_cast<std::size_t>(k - 1)] == kFName) {
      fname = k;
      break;
    }
  }
  ++s.depth;
  ++s.lefts;
  const int k = s.add(call ? kDeFuL : kDeFoL, P, P);
  // A call's parenthesis refers to its function token, a grouping one to its depth.
  t.word(k, 3) = call ? fname : s.depth;
  return true;
}

bool readRightParenthesis(FormulaScan& s) {
  FormulaTokens& t = s.t;
  const std::string_view text = s.text;
  const int P = static_cast<int>(s.i) + 1;
  // Counted before the comparison, so the first ")" too many is refused at its own position. This
  // also keeps the depth from falling below 0.
  ++s.rights;
  if (s.rights > s.lefts) {
    report({"Syntax error: Unmatched right parenthesis"}, text, P, 1);
    return false;
  }
  if (t.cls.empty()) {
    report({"Syntax error: A right parenthesis cannot", "start a formula"}, text, P, 1);
    return false;
  }
  if (isOperator(s.last())) {
    report({"Syntax error: A right parenthesis cannot", "be preceded by an operator"}, text, P, 1);
    return false;
  }
  if (s.last() == kSep) {
    report({"Syntax error: A right parenthesis cannot", "be preceded by a separator"}, text, P, 1);
    return false;
  }
  if (s.last() == kDeFuL) {
    const int fname = t.word(t.ntok(), 3);
    const std::string fn =
        functionName(t.word(fname, 3), t.word(fname, 5),
                     text.substr(static_cast<std::size_t>(t.word(fname, 1) - 1),
                                 static_cast<std::size_t>(t.word(fname, 2) - t.word(fname, 1) + 1)));
    report({"Syntax error: Function", fn, "corresponding to", "right parenthesis is given no arguments"},
           text, P, 1);
    return false;
  }
  if (s.last() == kDeFoL) {
    report({"Syntax error: Empty expressions are not", "permitted"}, text, P, 1);
    return false;
  }
  auto& pair = s.depths[static_cast<std::size_t>(s.depth)];
  if (pair.first > 0) {
    const int k = s.add(kDeFuR, P, P);
    t.word(k, 3) = pair.second;
    // For "max(a,b,c)" the count began at 1 and grew with two commas, so the function token
    // receives 3, which SYMFCHKFU compares and SYMFENCODE uses.
    t.word(pair.second, 4) = pair.first;
    // The entry has to be cleared because the depth is used again: in "f(a)+(b)" the second pair
    // would otherwise be closed as a call of f.
    pair = {0, 0};
  } else {
    const int k = s.add(kDeFoR, P, P);
    t.word(k, 3) = s.depth;
  }
  --s.depth;
  return true;
}

bool readSeparator(FormulaScan& s) {
  const std::string_view text = s.text;
  const int P = static_cast<int>(s.i) + 1;
  if (s.t.cls.empty()) {
    report({"Syntax error: Cannot begin formula with ", "a separator"}, text, P, 1);
    return false;
  }
  if (isOperator(s.last())) {
    report({"Syntax error: A separator cannot be", "preceded by an operator"}, text, P, 1);
    return false;
  }
  if (s.last() == kSep) {
    report({"Syntax error: A separator cannot be", "preceded by a separator"}, text, P, 1);
    return false;
  }
  if (endsLeft(s.last())) {
    report({"Syntax error : A separator cannot be", "preceded by a left parenthesis"}, text, P, 1);
    return false;
  }
  auto& pair = s.depths[static_cast<std::size_t>(s.depth)];
  const int k = s.add(kSep, P, P);
  // Outside an argument list the count is 0, which refuses both "a,b" and "f((a,b))". The token
  // has been added by then, but a refused parse is not used any further.
  if (pair.first == 0) {
    report({"Syntax error: Separator does not", "separate function arguments"}, text, P, 1);
    return false;
  }
  s.t.word(k, 3) = pair.second;
  ++pair.first;
  return true;
}

// "+" or "-": unary at the start, after a left parenthesis or a separator.
bool readPlusMinus(FormulaScan& s, char c) {
  const int P = static_cast<int>(s.i) + 1;
  // A sign directly after another operator is neither unary nor binary and is refused: "a*-b" has
  // to be written "a*(-b)".
  const bool unary = s.t.cls.empty() || endsLeft(s.last()) || s.last() == kSep;
  if (!unary && isOperator(s.last())) {
    report({c == '+' ? "Syntax error: Operator + cannot be" : "Syntax error: Operator - cannot be",
            "preceded by an operator"},
           s.text, P, 1);
    return false;
  }
  const int k = s.add(unary ? (c == '+' ? kOUPlus : kOUMinus) : (c == '+' ? kOBPlus : kOBMinus), P, P);
  // Word 3 of an operator is a fixed negative code, one for each of the seven operators, and so
  // cannot be confused with an operand number, which is positive.
  s.t.word(k, 3) = unary ? (c == '+' ? -111 : -112) : (c == '+' ? -113 : -114);
  return true;
}

// "*", "/" or "**" (blanks allowed between the stars, the place read
// left on the second).
bool readTimesDivide(FormulaScan& s, char c) {
  const std::string_view text = s.text;
  const int P = static_cast<int>(s.i) + 1;
  const std::string op(1, c);
  if (s.t.cls.empty()) {
    report({"Syntax error: Operator " + op + " cannot begin a", "formula"}, text, P, 1);
    return false;
  }
  if (isOperator(s.last())) {
    report({"Syntax error: Operator " + op + " cannot be", "preceded by an operator"}, text, P, 1);
    return false;
  }
  if (endsLeft(s.last())) {
    report({"Syntax error: Operator " + op + " cannot be", "preceded by a left parenthesis"}, text, P, 1);
    return false;
  }
  // Without this check "f(a, *b)" would read as a product with a missing operand.
  if (s.last() == kSep) {
    report({"Syntax error: Operator " + op + " cannot be", "preceded by a separator"}, text, P, 1);
    return false;
  }
  if (c == '*') {
    std::size_t j = s.i + 1;
    while (j < text.size() && text[j] == ' ') ++j;
    if (j < text.size() && text[j] == '*') {
      const int k = s.add(kOBPower, P, static_cast<int>(j) + 1);
      s.t.word(k, 3) = -117;
      // The caller moves on by one after each sign, so stopping on the second star consumes
      // exactly both.
      s.i = j;
      return true;
    }
    const int k = s.add(kOBTimes, P, P);
    s.t.word(k, 3) = -115;
  } else {
    const int k = s.add(kOBDivide, P, P);
    s.t.word(k, 3) = -116;
  }
  return true;
}

// A one-character token (or "**"), the place read moved past it; false
// once refused.
bool readFormulaSign(FormulaScan& s) {
  const char c = s.text[s.i];
  bool read = false;
  switch (c) {
    case '(':
      read = readLeftParenthesis(s);
      break;
    case ')':
      read = readRightParenthesis(s);
      break;
    case ',':
      read = readSeparator(s);
      break;
    case '+':
    case '-':
      read = readPlusMinus(s, c);
      break;
    case '*':
    case '/':
      read = readTimesDivide(s, c);
      break;
    default:
      report({"Illegal character:", printable(c)}, s.text, static_cast<int>(s.i) + 1, 1);
      return false;
  }
  if (read) ++s.i;
  return read;
}

// 5. The checks of the whole formula once it is read; false once refused.
bool checkFormulaEnd(const FormulaScan& s) {
  // Too many right parentheses were refused while reading, so equal counts here mean that the
  // parentheses are balanced, which SYMFENCODE relies on. An unfinished argument list such as
  // "f(a," ends here too.
  if (s.lefts > s.rights) {
    report({"Syntax error: Unmatched left parenthesis"}, s.text, 0, 0);
    return false;
  }
  if (s.t.cls.empty()) {
    report({"Blank string: No formula defined"}, s.text, 0, 0);
    return false;
  }
  // A single token can only be a name, a number or a lone sign at this point, since a call needs
  // at least four.
  if (s.t.ntok() == 1 && s.last() != kAName && s.last() != kNum) {
    report({"Syntax error: Operator has no operand"}, s.text, std::max(1, static_cast<int>(s.text.size())),
           1);
    return false;
  }
  if (isOperator(s.last())) {
    report({"Syntax error: Cannot end a formula with an ", "operator"}, s.text, 0, 0);
    return false;
  }
  return true;
}

}  // namespace

// Replaces the catalogue for all later parses. While its look-ups are unset, formulas of
// arguments, numbers and operators are still accepted, but each function call is refused.
void setFormulaCatalogue(FormulaCatalogue catalogue) { g_catalogue = std::move(catalogue); }
const FormulaCatalogue& formulaCatalogue() { return g_catalogue; }

void SYMFPARSE(std::string_view text, std::vector<std::string>& argNames,
               std::span<const std::string> funNames, std::vector<std::string>& funWork, FormulaTokens& t,
               int cap, int& error) {
  // Failure is assumed until the last check has passed, so the early returns need not set it. On
  // failure the tokens read up to the refusal remain in t and must not be used.
  error = 1;
  t = FormulaTokens{};
  workingFunctionNames(funWork);
  // This rewrites argNames in place and has to be done before the table is built, because the
  // table's keys point into these strings.
  if (!checkArgumentNames(text, argNames)) return;
  const std::unordered_map<std::string_view, int> argumentNumbers = argumentNumberTable(argNames);
  // 3. The parenthesis table, in the scan.
  FormulaScan s(text, t, cap, static_cast<int>(argNames.size()));
  // 4. The tokens, left to right.
  while (s.i < text.size()) {
    const char c = text[s.i];
    bool read = true;
    if (c == ' ') {
      ++s.i;
    } else if (isDigit(c) || c == '.') {
      read = readFormulaNumber(s);
    } else if (isAlpha(c)) {
      read = readFormulaName(s, funNames, funWork, argumentNumbers);
    } else {
      read = readFormulaSign(s);
    }
    if (!read) return;
  }
  if (!checkFormulaEnd(s)) return;
  error = 0;
}

void SYMFCHKFU(std::string_view text, int narg, FormulaTokens& t, int& error) {
  error = 0;
  FUNOPTBUF& buf = funOptBuf();
  // The function tokens are taken in the order of the text. Each library function overwrites the
  // one shared option buffer with its own option values before its number of arguments is asked
  // for, so after the loop the buffer holds the last one's.
  for (int k = 1; k <= t.ntok(); ++k) {
    if (t.cls[static_cast<std::size_t>(k - 1)] != kFName) continue;
    const int sublib = t.word(k, 3);
    const int funcno = t.word(k, 5);
    int given = t.word(k, 4);
    int expected = 0;
    std::string dummy(80, ' ');
    if (sublib >= 1) {
      int nopt = 0;
      if (FUNLIBASK("NOPT", sublib, funcno, 1, 1, nopt, dummy) != 0) {
        error = 1;
        return;
      }
      // The buffer has room for a fixed number of options, and the clamp keeps the index below
      // inside it.
      nopt = std::clamp(nopt, 0, kMaxFunctionOptions);
      buf.count = nopt;
      for (int j = 1; j <= nopt; ++j) {
        const auto s = static_cast<std::size_t>(j - 1);
        int type = 0;
        if (FUNLIBASK("OPTINF", sublib, funcno, j, 1, type, dummy) != 0) {
          error = 1;
          return;
        }
        // The library gives a menu's number of items as its type; the buffer needs only the fact
        // that it is a menu. The defaults below remain when the tokens hold no such option.
        buf.type[s] = type >= 1 ? 1 : type;
        buf.ival[s] = 0;
        buf.dval[s] = 0.0;
        buf.text[s].assign(80, ' ');
        const int o = k + j;
        if (o > t.ntok() || t.cls[static_cast<std::size_t>(o - 1)] != kFOptn) continue;
        const auto place = static_cast<std::size_t>(t.word(o, 4) - 1);
        if (type == -1 || type == -4) {
          if (place + kOptionTextWidth <= t.txtinf.size())
            buf.text[s] = t.txtinf.substr(place, kOptionTextWidth);
        } else if (type == -2) {
          if (place < t.dblinf.size()) buf.dval[s] = t.dblinf[place];
        } else if (place < t.intinf.size()) {
          buf.ival[s] = t.intinf[place];
        }
      }
      if (FUNLIBASK("FUNCNARG", sublib, funcno, 1, 1, expected, dummy) != 0) {
        error = 1;
        return;
      }
    } else {
      // User-defined functions take their stored number of arguments.
      expected =
          static_cast<std::size_t>(k - 1) < t.fnarg.size() ? t.fnarg[static_cast<std::size_t>(k - 1)] : 0;
    }
    // An expected count of 0 or less switches the check off, so such a function accepts the number
    // of arguments it was given.
    if (expected > 0 && given != expected) {
      const std::string fn =
          functionName(sublib, funcno,
                       text.substr(static_cast<std::size_t>(t.word(k, 1) - 1),
                                   static_cast<std::size_t>(t.word(k, 2) - t.word(k, 1) + 1)));
      report({"Illegal number of arguments:", std::to_string(given), "for function:", fn,
              ". Number of arguments must be", std::to_string(expected)},
             text, t.word(k, 1), t.word(k, 2) - t.word(k, 1) + 1);
      error = 1;
      return;
    }
  }
  // The k-th number's value to place k: swap with the token that holds it.
  for (int k = 1; k <= t.ntok(); ++k) {
    if (t.cls[static_cast<std::size_t>(k - 1)] != kNum) continue;
    // The k-th number must hold place k of dblinf, but reals of options met earlier may have taken
    // that place. With no arguments and a function with one real option before the number 2.5, the
    // number wants place 1 and has place 2; the swap gives it place 1 and sends the option to 2.
    const int want = t.word(k, 3) - narg;
    const int have = t.word(k, 4);
    if (have == want) continue;
    for (int m = 1; m <= t.ntok(); ++m) {
      if (m == k) continue;
      const std::string& c = t.cls[static_cast<std::size_t>(m - 1)];
      // Each place of dblinf belongs to one number or one real option, so one token holds the
      // wanted place. Its word 4 must change with the swap, or it would point to the wrong value.
      const bool holds = (c == kNum || (c == kFOptn && t.word(m, 5) == -2)) && t.word(m, 4) == want;
      if (!holds) continue;
      std::swap(t.dblinf[static_cast<std::size_t>(want - 1)], t.dblinf[static_cast<std::size_t>(have - 1)]);
      t.word(m, 4) = have;
      t.word(k, 4) = want;
      break;
    }
  }
}

void SYMFENCODE(int narg, const FormulaTokens& t, std::vector<int>& code, std::vector<int>& oprefs,
                int& error) {
  error = 0;
  code.clear();
  oprefs.clear();
  std::vector<int> operands;
  std::vector<std::pair<int, int>> ops;  // (token, precedence code)
  operands.reserve(static_cast<std::size_t>(narg + t.ntok()));
  ops.reserve(static_cast<std::size_t>(t.ntok()));
  // Operand numbers run in three ranges: arguments from 1 to narg, then the numbers up to base,
  // then one result for each code item. With 2 arguments and 1 number the first result is 4, so
  // narg must be the count used in the parse.
  const int base = narg + t.nnum;
  // Division binds tighter than multiplication: "a*b/c" is encoded as a*(b/c), while "a/b*c"
  // becomes (a/b)*c. Grouping entries use 0 and open calls -2, below all operators.
  auto precedence = [](const std::string& c) {
    if (c == kOBPlus || c == kOBMinus) return 1;
    if (c == kOBTimes) return 2;
    if (c == kOBDivide) return 3;
    if (c == kOUPlus || c == kOUMinus) return 4;
    return 5;
  };
  // Emits one item of four words: the token, its operand count, where its operands start in oprefs
  // and its result slot. For "a+b*2" with arguments a and b the product comes first, with operands
  // 2 and 3 and slot 4; the sum then takes 1 and 4 and gets slot 5.
  auto pop = [&]() {
    const int tok = ops.back().first;
    const std::string& c = t.cls[static_cast<std::size_t>(tok - 1)];
    ops.pop_back();
    int n = 1;
    if (c == kFName) {
      n = t.word(tok, 4);
    } else if (c[1] == 'B') {
      n = 2;
    }
    n = std::min<int>(n, static_cast<int>(operands.size()));
    const int first = static_cast<int>(oprefs.size()) + 1;
    // The operands are copied in the order written, so the left one comes first, as subtraction,
    // division and power need.
    oprefs.insert(oprefs.end(), operands.end() - n, operands.end());
    operands.resize(operands.size() - static_cast<std::size_t>(n));
    const int item = static_cast<int>(code.size()) / kCodeWords + 1;
    const int slot = base + item;
    code.insert(code.end(), {tok, n, first, slot});
    operands.push_back(slot);
  };
  // The rule for an incoming code: push, or pop what binds at least as tight.
  auto apply = [&](int tok, int c) {
    while (!ops.empty()) {
      const int top = ops.back().second;
      // Unary signs and powers wait on the stack without popping anything. So "a**b**c" is grouped
      // from the right, and "-a**b" is the negative of the power.
      if (c == 4 || c == 5) {
        ops.emplace_back(tok, c);
        return;
      }
      if (c >= 1 && c <= 3) {
        // With equal codes the waiting operator is emitted first, which makes "a-b-c" into
        // (a-b)-c. An open parenthesis or call has a lower code and stops the popping.
        if (top < c) {
          ops.emplace_back(tok, c);
          return;
        }
        pop();
        continue;
      }
      if (c == -10) {
        if (top == 0 || top == -2) {
          ops.pop_back();  // unreachable for a parsed formula: parentheses balance
        } else {
          pop();
        }
        continue;
      }
      // Closing codes 0, -1, -2.
      if (top < c) return;
      // The matching left parenthesis is just removed; grouping leaves no item in the code.
      if (top == 0) {
        ops.pop_back();
        return;
      }
      if (top == -2) {
        if (c == -1) return;  // a separator leaves the call open
        // The right parenthesis of a call emits the function itself, after the operators of its
        // last argument.
        pop();
        return;
      }
      pop();
    }
    if (c >= 1) ops.emplace_back(tok, c);
  };
  for (int k = 1; k <= t.ntok(); ++k) {
    const std::string& c = t.cls[static_cast<std::size_t>(k - 1)];
    if (c == kAName || c == kNum) {
      operands.push_back(t.word(k, 3));
    } else if (c == kDeFoL) {
      ops.emplace_back(k, 0);
    } else if (c == kFName) {
      ops.emplace_back(k, -2);
    } else if (c == kDeFuL || c == kFOptn) {
      // The function name already stands on the stack for its list, and option values are reached
      // through the tokens, so neither needs an entry.
      continue;
    } else if (c == kDeFoR) {
      apply(k, 0);
    } else if (c == kSep) {
      apply(k, -1);
    } else if (c == kDeFuR) {
      apply(k, -2);
    } else {
      apply(k, precedence(c));
    }
  }
  // The end code empties the stack, and the last item then holds the result of the formula. A
  // formula such as "a" or "(2)" has no operation and leaves the code empty.
  apply(0, -10);
}

// Writes start, start + step and so on to every inc-th element: n = 3, inc = 2, start = 5 and step
// = 10 set elements 1, 3 and 5 to 5, 15 and 25. Positions outside the span are skipped, and the
// position is computed in long long so that a large inc cannot overflow it.
void IVLINSEQ(int n, std::span<int> v, int inc, int start, int step) {
  for (int i = 1; i <= n; ++i) {
    const long long at = 1LL + static_cast<long long>(i - 1) * inc;
    if (at >= 1 && at <= static_cast<long long>(v.size()))
      v[static_cast<std::size_t>(at - 1)] = start + (i - 1) * step;
  }
}

// Differs from checkArgumentNames in two ways: blanks inside a name are dropped, so "my var"
// becomes MYVAR, and characters beyond the width are still checked before being cut off. Names
// that agree up to the width give equal copies without a message.
void ARGNAMCHKW(std::span<const std::string> names, int width, std::vector<std::string>& copies, int& error) {
  error = 0;
  // The copies are filled with blanks first, so after a refusal the entries not reached are blank
  // and the list still has one entry for each name.
  copies.assign(names.size(), std::string(static_cast<std::size_t>(std::max(width, 0)), ' '));
  for (std::size_t n = 0; n < names.size(); ++n) {
    const std::string& given = names[n];
    const std::string_view shown = trimBlanks(given);
    std::string kept;
    bool started = false;
    for (std::size_t i = 0; i < trimBlanks(given).size(); ++i) {
      const char c = parserUpper(given[i]);
      if (!started) {
        // A leading blank is refused at the first character, so further on the index into the
        // untrimmed name agrees with the trimmed length that bounds the loop.
        if (c == ' ' || !(isLetter(c) || isDigit(c) || c == '_')) {
          report({"Illegal argument name: ", shown, ". Illegal character:", c == ' ' ? "' '" : printable(c)},
                 {}, 0, 0, 2);
          error = 1;
          return;
        }
        if (!isLetter(c)) {
          report({"Illegal argument name: ", shown, ". Argument names must start", "with a letter."}, {}, 0,
                 0, 2);
          error = 1;
          return;
        }
        started = true;
      }
      if (c == ' ') continue;
      if (!(isLetter(c) || isDigit(c) || c == '_')) {
        report({"Illegal argument name: ", shown, ". Illegal character:", printable(c)}, {}, 0, 0, 2);
        error = 1;
        return;
      }
      if (static_cast<int>(kept.size()) < width) kept += c;
    }
    // Reached by a name that is blank throughout, for which the loop does not run, and by a width
    // below 1, which keeps nothing.
    if (kept.empty()) {
      report({"Illegal argument name: ", shown, ". There is a blank argument name."}, {}, 0, 0, 2);
      error = 1;
      return;
    }
    copies[n] = parserPadded(kept, static_cast<std::size_t>(width));
  }
}

// The 12 is the width to which checkArgumentNames pads the names the parser looks up, so the two
// have to change together.
void ARGNAMCHK(std::span<const std::string> names, std::vector<std::string>& copies, int& error) {
  ARGNAMCHKW(names, 12, copies, error);
}

}  // namespace kestra
