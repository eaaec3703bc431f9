// Fixed-width texts and the number writers ("Pretty", explicit formats, integers) of the text
// library. Numbers go through the Fortran edit-descriptor formatter so that they look exactly as
// the system has always printed them.
#include "base/text/fixed_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/registry.hpp"
#include "base/text/string_kit.hpp"

namespace kestra {

namespace {

bool isBlankOrNul(char c) { return c == ' ' || c == '\0'; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Copies chunk into text from 0-based position start, never past the text's end.
void fixedPutAt(std::string& text, int start, std::string_view chunk) {
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    long pos = static_cast<long>(start) + static_cast<long>(i);
    if (pos < 0) continue;
    if (pos >= static_cast<long>(text.size())) break;
    text[static_cast<std::size_t>(pos)] = chunk[i];
  }
}

void fillStars(std::string& text, int width) {
  std::size_t n = static_cast<std::size_t>(std::clamp(width, 0, static_cast<int>(text.size())));
  std::fill(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), '*');
}

int clampToText(const std::string& text, int n) { return std::clamp(n, 0, static_cast<int>(text.size())); }

// ---- Keyword matching ----------------------------------------------------------------------

enum class KeyMatch { None, Partial, Exact };

KeyMatch matchKeyword(std::string_view text, int a, std::string_view key) {
  int b = STRLNB(key);
  if (b == 0) return KeyMatch::None;
  auto at = [](std::string_view s, int len, int i) {
    return i < len ? upperAscii(s[static_cast<std::size_t>(i)]) : ' ';
  };
  int i = 0, j = 0;
  bool skipped = false;
  for (;;) {
    char tc = at(text, a, i);
    char kc = at(key, b, j);
    if (tc == kc) {
      // Agreement at the end of the text or of the keyword decides; a text running on past the
      // keyword's end is still a partial match.
      if (i >= a - 1 || j >= b - 1) return (a == b && !skipped) ? KeyMatch::Exact : KeyMatch::Partial;
      ++i;
      ++j;
      continue;
    }
    if (tc != '-') return KeyMatch::None;
    // An abbreviated word: the keyword jumps to its own next hyphen, before any blank.
    int k = j;
    while (k < b && key[static_cast<std::size_t>(k)] != '-' && key[static_cast<std::size_t>(k)] != ' ') ++k;
    if (k >= b || key[static_cast<std::size_t>(k)] != '-') return KeyMatch::None;
    skipped = true;
    i += 1;
    j = k + 1;
  }
}

template <typename Keys>
int keyIndex(std::string_view text, const Keys& keys, int n) {
  int a = STRLNB(text);
  if (a == 0) return 0;
  int partial = 0;
  int partialCount = 0;
  for (int j = 0; j < n; ++j) {
    switch (matchKeyword(text, a, keys(j))) {
      case KeyMatch::Exact:
        return j + 1;  // keywords are numbered from 1
      case KeyMatch::Partial:
        ++partialCount;
        partial = j + 1;
        break;
      case KeyMatch::None:
        break;
    }
  }
  if (partialCount == 1) return partial;
  return -partialCount;
}

// ---- Writing doubles and reals ---------------------------------------------------------

// What differs between the double and the single-precision writer.
struct Precision {
  int work;  // work text width
  int defaultDigits;
  bool zeroExpD;                                           // "D+00" is removed as well as "E+00"
  std::string (*pretty)(double, int, int);                 // 1PGw.d
  bool (*format)(std::string_view, double, std::string&);  // explicit format
};

std::string prettyDouble(double v, int w, int d) { return fortranG(v, w, d, 0, 1); }
std::string prettyReal(double v, int w, int d) { return fortranGReal(static_cast<float>(v), w, d, 0, 1); }
bool formatDouble(std::string_view f, double v, std::string& out) { return fortranFormat(f, v, out); }
bool formatReal(std::string_view f, double v, std::string& out) {
  return fortranFormatReal(f, static_cast<float>(v), out);
}

const Precision kDouble{STR_DBL_WORK, 11, true, prettyDouble, formatDouble};
const Precision kReal{STR_REA_WORK, 6, false, prettyReal, formatReal};

// Removes the trailing zeros of the fraction and a zero exponent from a G-edited work text (0-based
// here; the result starts at the work text's first position).
void tidy(std::string& work, const Precision& p) {
  const int size = static_cast<int>(work.size());
  int f = 0;
  while (f < size && work[static_cast<std::size_t>(f)] == ' ') ++f;
  if (f == size) return;
  // The mantissa ends at a blank, an exponent letter, or the sign of a three-digit exponent
  // (which has no letter and follows the point).
  int e = size;
  bool point = work[static_cast<std::size_t>(f)] == '.';
  for (int i = f + 1; i < size; ++i) {
    char c = work[static_cast<std::size_t>(i)];
    if (c == ' ' || c == 'E' || c == 'D' || (point && (c == '+' || c == '-'))) {
      e = i;
      break;
    }
    if (c == '.') point = true;
  }
  // A zero exponent goes (only where all four of its characters lie in the work text).
  if (e < size && e <= p.work - 4 &&
      (work[static_cast<std::size_t>(e)] == 'E' ||
       (p.zeroExpD && work[static_cast<std::size_t>(e)] == 'D'))) {
    std::string_view four = std::string_view(work).substr(static_cast<std::size_t>(e), 4);
    if (four == "E+00" || (p.zeroExpD && four == "D+00"))
      work.replace(static_cast<std::size_t>(e), 4, "    ");
  }
  std::string mantissa = work.substr(static_cast<std::size_t>(f), static_cast<std::size_t>(e - f));
  std::string result;
  std::size_t dot = mantissa.find('.');
  if (dot == std::string::npos) {
    result = mantissa;
  } else {
    std::size_t keep = dot + 1;
    if (keep < mantissa.size()) ++keep;  // the first digit after the point always stays
    std::string rest = mantissa.substr(keep);
    rest.erase(rest.find_last_not_of('0') + 1);
    result = mantissa.substr(0, keep) + rest;
  }
  result += work.substr(static_cast<std::size_t>(e));
  result.resize(static_cast<std::size_t>(size), ' ');
  work = result;
}

void writeReal(double v, std::string_view adjustment, std::string_view option, int digits, std::string& text,
               int width, int& length, const Precision& p) {
  const int L = static_cast<int>(text.size());
  std::string work;
  int first = 0;  // 0-based start of the number in the work text
  int n = 0;
  bool written = false;
  if (!option.empty() && option[0] == '(') {
    std::string field;
    if (p.format(option, v, field) && static_cast<int>(field.size()) <= p.work) {
      work = field;
      work.resize(static_cast<std::size_t>(p.work), ' ');
      std::size_t f = work.find_first_not_of(' ');
      if (f == std::string::npos) {
        first = 0;
        n = 0;
      } else {
        first = static_cast<int>(f);
        n = static_cast<int>(work.find_last_not_of(' ')) - first + 1;
      }
      written = true;
    }
  } else {
    // "Pretty" (any option not starting with "(" is taken as "Pretty").
    int d = digits > 0 ? digits : p.defaultDigits;
    d = std::min(d, 35);
    const double a = std::fabs(v);
    const int s = v < 0 ? 1 : 0;
    int w = 0;
    for (;;) {
      if (v != 0 && (a < 0.1 || a > std::pow(10.0, d))) {
        w = std::min(L, p.work);
        d = std::min(d, w - 6 - s);
        break;
      }
      // The fixed form needs a place for the point besides its d digits, so
      // at most w - 5 - s digits fit the text (w - 4 - s would make every
      // value in a text of fewer than 12 characters come out as stars).
      w = std::min(L + 4 + s, p.work);
      int D = w - 5 - s;
      if (d > D) {
        d = D;
        if (a > std::pow(10.0, d)) continue;
      }
      break;
    }
    std::string field = (w > 0 && d >= 0) ? p.pretty(v, w, d) : std::string();
    if (!field.empty()) {
      work = field;
      work.resize(static_cast<std::size_t>(p.work), ' ');
      tidy(work, p);
      // A three-digit exponent keeps its letter, as every other one does; the
      // letter takes the place of a digit when the number would not fit.
      for (int k = d; k >= 1 && hasLetterlessExponent(trimBlanks(work)); --k) {
        std::string again = p.pretty(v, w, k);
        again.resize(static_cast<std::size_t>(p.work), ' ');
        tidy(again, p);
        std::string_view number = trimBlanks(again);
        std::size_t sign = 1;
        while (sign < number.size() && !((number[sign] == '+' || number[sign] == '-') &&
                                         number[sign - 1] >= '0' && number[sign - 1] <= '9'))
          ++sign;
        if (sign >= number.size() || number.size() + 1 > static_cast<std::size_t>(std::min(w, p.work)))
          continue;
        std::string lettered = std::string(number.substr(0, sign)) + "E" + std::string(number.substr(sign));
        lettered.resize(static_cast<std::size_t>(p.work), ' ');
        work = lettered;
      }
      std::size_t blank = work.find(' ');
      n = blank == std::string::npos ? p.work : static_cast<int>(blank);
      first = 0;
      written = true;
    }
  }
  if (!written) {
    fillStars(text, width);
    length = clampToText(text, width);
    return;
  }
  std::string_view number =
      std::string_view(work).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(n));
  char how = adjustment.empty() ? ' ' : upperAscii(adjustment[0]);
  if (how == 'C' || how == 'R') {
    text.assign(text.size(), ' ');
    if (n > width) {
      fillStars(text, width);
    } else {
      fixedPutAt(text, how == 'C' ? (width - n) / 2 : width - n, number);
    }
    length = clampToText(text, width);
  } else {
    text.assign(text.size(), ' ');
    fixedPutAt(text, 0, std::string_view(work).substr(static_cast<std::size_t>(first)));
    length = clampToText(text, n);
  }
}

}  // namespace

// ---- Lengths, adjusting --------------------------------------------------------------------

int STRLNB(std::string_view text) { return static_cast<int>(trimBlanksNul(text).size()); }

int STRFNB(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!isBlankOrNul(text[i])) return static_cast<int>(i) + 1;
  return static_cast<int>(text.size()) + 1;
}

void STRADJUST(std::string& text, std::string_view option) {
  const char o1 = option.size() > 0 ? upperAscii(option[0]) : ' ';
  const char o2 = option.size() > 1 ? upperAscii(option[1]) : ' ';
  const int size = static_cast<int>(text.size());
  // The changes of case need no span of the text: they are made before it
  // is found (the store raises a key this way at every lookup by name).
  if (o1 == 'U') {
    for (char& c : text) c = upperAscii(c);
    return;
  }
  if (o1 == 'L' && o2 == 'O') {
    for (char& c : text) c = lowerAscii(c);
    return;
  }
  if (o1 == 'I') {
    if (std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return;
    for (int i = 1; i < size; ++i)
      if (text[static_cast<std::size_t>(i - 1)] != ' ')
        text[static_cast<std::size_t>(i)] = lowerAscii(text[static_cast<std::size_t>(i)]);
    return;
  }
  // 0-based span of the text from its first to its last non-blank character.
  const int first = STRFNB(text) - 1;
  const int last = STRLNB(text) - 1;
  const bool empty = last < first;

  auto moveTo = [&](int start) {
    std::string body =
        text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1));
    text.assign(text.size(), ' ');
    fixedPutAt(text, start, body);
  };

  if (o1 == 'L' && o2 == 'E') {
    if (!empty) moveTo(0);
  } else if (o1 == 'R') {
    if (!empty) moveTo(size - (last - first + 1));
  } else if (o1 == 'C') {
    if (empty) return;
    const int c = last - first + 1;
    const int f = size - c;
    const bool extraBefore = f % 2 == 1 && option.size() > 6 && upperAscii(option[6]) == 'L';
    moveTo(f / 2 + (extraBefore ? 1 : 0));
  } else if (o1 == '+' && o2 == 'H') {
    for (int i = first + 1; i < last; ++i)
      if (text[static_cast<std::size_t>(i)] == ' ') text[static_cast<std::size_t>(i)] = '-';
  } else if (o1 == '-' && o2 == 'H') {
    for (int i = first + 1; i < last; ++i)
      if (text[static_cast<std::size_t>(i)] == '-') text[static_cast<std::size_t>(i)] = ' ';
  } else if (o1 == '-' && o2 == 'T') {
    for (int i = first; i <= last; ++i)
      if (text[static_cast<std::size_t>(i)] == '\t') text[static_cast<std::size_t>(i)] = ' ';
  } else if (o1 == 'X' && o2 == ':') {
    const std::string_view remove = option.substr(2);
    std::string kept;
    for (char c : text)
      if (remove.find(c) == std::string_view::npos) kept.push_back(c);
    kept.resize(text.size(), ' ');
    text = kept;
  }
}

// ---- Keywords and lists ----------------------------------------------------------------------

int STRKEYIDX(std::string_view text, std::span<const std::string> list) {
  return keyIndex(
      text, [&](int j) { return std::string_view(list[static_cast<std::size_t>(j)]); },
      static_cast<int>(list.size()));
}

int STRKEYIDX(std::string_view text, std::string_view list, int n) {
  if (n <= 0) return 0;
  const std::size_t width = list.size() / static_cast<std::size_t>(n);
  return keyIndex(
      text, [&](int j) { return list.substr(static_cast<std::size_t>(j) * width, width); }, n);
}

int STRLSTIDX(std::string_view text, std::span<const std::string> list) {
  const std::string_view wanted = text.substr(0, static_cast<std::size_t>(STRLNB(text)));
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view entry(list[i]);
    if (entry.substr(0, static_cast<std::size_t>(STRLNB(entry))) == wanted) return static_cast<int>(i) + 1;
  }
  return -1;
}

// ---- Appending -----------------------------------------------------------------------------

void STRAPPTXT(std::string& text, int n, std::string_view word) {
  const int last = STRLNB(text);
  const int gap = std::max(n, 0);
  if (static_cast<int>(text.size()) < last + gap + 1) return;
  std::fill(text.begin() + last, text.end(), ' ');
  fixedPutAt(text, last + gap, word);
}

void STRAPPINT(std::string& text, int n, int value) { STRAPPTXT(text, n, std::to_string(value)); }

void STRAPPDBL(std::string& text, int n, double value) {
  std::string work(static_cast<std::size_t>(STR_DBL_WORK), ' ');
  int width = STR_DBL_WORK;
  int length = 0;
  STRDBLTXT(value, "Left", "Pretty", 0, work, width, length);
  STRAPPTXT(text, n, std::string_view(work).substr(0, static_cast<std::size_t>(length)));
}

// ---- Reading ---------------------------------------------------------------------------------

double STRRDDBL(std::string_view text, int& status) {
  const std::string_view field = text.substr(0, static_cast<std::size_t>(STRLNB(text)));
  status = 0;
  if (field.empty()) return 0.0;
  if (field.find_first_of("0123456789") == std::string_view::npos) {
    status = -3;
    return 0.0;
  }
  // Blanks inside a numeric field do not count.
  std::string s;
  for (char c : field)
    if (c != ' ') s.push_back(c);
  std::size_t i = 0;
  std::string number;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number.push_back(s[i++]);
  std::string mantissa;
  bool point = false;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == '.' && !point))) {
    if (s[i] == '.') point = true;
    mantissa.push_back(s[i++]);
  }
  // A field without mantissa digits (such as "E5") is zero, as the Fortran runtime reads it.
  number += mantissa.find_first_of("0123456789") == std::string::npos ? std::string("0") : mantissa;
  if (i < s.size()) {
    char c = upperAscii(s[i]);
    if (c == 'E' || c == 'D' || c == 'Q')
      ++i;
    else if (c != '+' && c != '-') {
      status = STR_READ_ERROR;
      return 0.0;
    }
    std::string exponent;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent.push_back(s[i++]);
    std::size_t digitsStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') exponent.push_back(s[i++]);
    if (i == digitsStart || i != s.size()) {
      status = STR_READ_ERROR;
      return 0.0;
    }
    number += 'e';
    number += exponent;
  }
  return std::strtod(number.c_str(), nullptr);
}

int STRRDINT(std::string_view text, int& status) {
  double v = STRRDDBL(text, status);
  if (status != 0) return 0;
  constexpr double kMax = 2147483647.0;
  if (std::fabs(v) > kMax) {
    status = -1;
    return v < 0 ? -2147483647 : 2147483647;
  }
  double whole = std::trunc(v);
  if (whole != v) status = -2;
  return static_cast<int>(whole);
}

// ---- Writing numbers -------------------------------------------------------------------------

void STRDBLTXT(double value, std::string_view adjustment, std::string_view option, int digits,
               std::string& text, int& width, int& length) {
  writeReal(value, adjustment, option, digits, text, width, length, kDouble);
}

void STRREATXT(float value, std::string_view adjustment, std::string_view option, int digits,
               std::string& text, int& width, int& length) {
  writeReal(static_cast<double>(value), adjustment, option, digits, text, width, length, kReal);
}

void STRINTTXT(int value, std::string_view adjustment, std::string& text, int width, int& length) {
  const std::string number = std::to_string(value);  // I20 without its leading blanks
  const int c = static_cast<int>(number.size());
  const char how = adjustment.empty() ? ' ' : upperAscii(adjustment[0]);
  text.assign(text.size(), ' ');
  if (how == 'C' || how == 'R' || how == 'Z') {
    length = clampToText(text, width);
    if (c > width) {
      fillStars(text, width);
      return;
    }
    if (how == 'C') {
      fixedPutAt(text, (width - c) / 2, number);
    } else if (how == 'R') {
      fixedPutAt(text, width - c, number);
    } else {
      std::string zeros(static_cast<std::size_t>(width), '0');
      const bool negative = value < 0;
      zeros.replace(static_cast<std::size_t>(width - c), static_cast<std::size_t>(c), number);
      if (negative) {
        zeros[static_cast<std::size_t>(width - c)] = '0';
        zeros[0] = '-';
      }
      fixedPutAt(text, 0, zeros);
    }
    return;
  }
  fixedPutAt(text, 0, number);
  length = clampToText(text, c);
}

// ---- Wildcards -------------------------------------------------------------------------------

void STRWLDMAT(std::string_view text, std::string_view pattern, int caseFlag, int& result) {
  std::optional<std::string> t = IvkFToC(text);
  std::optional<std::string> p = IvkFToC(pattern);
  if (!t || !p) {
    result = -99;
    return;
  }
  result = SkWildMatch(*p, *t, caseFlag) == 1 ? 1 : 0;
}

bool STRWILD(std::string_view text, std::string_view pattern) {
  int result = 0;
  STRWLDMAT(text, pattern, 1, result);
  return result == 1;
}

}  // namespace kestra
