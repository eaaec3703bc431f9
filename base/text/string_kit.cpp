// String kit: basic texts, quoting, arrays of texts, comparison and matching.
// Lists live in string_list.cpp, numbers in string_numbers.cpp.
#include "base/text/string_kit.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace kestra {

namespace {

// Case folding and white space are those of the "C" locale, whatever locale
// the program runs in, so that matching never depends on the user's settings.
char skUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool skIsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int clampToInt(std::size_t n) {
  return n > static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(n);
}

// Position of part in text (both case-folded when noCase), as the C library's
// strstr finds it: an empty part is found at 0.
int findIn(std::string_view part, std::string_view text, bool noCase) {
  if (part.size() > text.size()) return -1;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < part.size() && (noCase ? skUpper(text[i + k]) == skUpper(part[k]) : text[i + k] == part[k]))
      ++k;
    if (k == part.size()) return clampToInt(i);
  }
  return -1;
}

}  // namespace

SkText::SkText(const char* text) noexcept : present_(text != nullptr), view_(text ? text : "") {}

// ---- Basic texts ---------------------------------------------------------

int SkLen(SkText text) { return clampToInt(text.size()); }

std::optional<std::string> SkDup(SkText text) {
  if (!text) return std::nullopt;
  return std::string(text.view());
}

std::optional<std::string> SkDupN(SkText text, int n) {
  if (!text) return std::nullopt;
  const std::size_t take = n <= 0 ? 0 : std::min(text.size(), static_cast<std::size_t>(n));
  return std::string(text.view().substr(0, take));
}

int SkIsBlank(SkText text) {
  if (!text) return 0;
  for (char c : text.view())
    if (!skIsWhite(c)) return 0;
  return 1;
}

int SkIsEmpty(SkText text) { return (!text || text.size() == 0) ? 1 : 0; }

std::optional<std::string> SkConcat(SkText first, SkText second) {
  if (!first && !second) return std::nullopt;
  std::string result;
  result.reserve(first.size() + second.size());
  result.append(first.view());
  result.append(second.view());
  return result;
}

void SkAppend(std::optional<std::string>& variable, SkText text) {
  // A variable without a text stays without one: appending never creates
  // a text the caller has not made.
  if (!variable || !text) return;
  // Concatenate into a fresh text before the old one goes, as text may view
  // the variable's own characters.
  std::optional<std::string> joined = SkConcat(variable, text);
  variable = std::move(joined);
}

void SkFree(std::optional<std::string>& variable) { variable.reset(); }

void SkReplace(std::optional<std::string>& variable, std::optional<std::string> newText) {
  variable = std::move(newText);
}

std::optional<std::string> SkTrimDup(SkText text) {
  if (!text) return std::nullopt;
  std::string_view v = text.view();
  while (!v.empty() && skIsWhite(v.front())) v.remove_prefix(1);
  while (!v.empty() && skIsWhite(v.back())) v.remove_suffix(1);
  if (v.empty()) return std::nullopt;
  return std::string(v);
}

void SkSetCase(std::optional<std::string>& variable, char letter) {
  if (!variable) return;
  if (letter == 'L' || letter == 'l') {
    for (char& c : *variable) c = lower(c);
  } else if (letter == 'U' || letter == 'u') {
    for (char& c : *variable) c = skUpper(c);
  }
}

std::optional<std::string> SkUpperDup(SkText text) {
  std::optional<std::string> copy = SkDup(text);
  SkSetCase(copy, 'U');
  return copy;
}

std::optional<std::string> SkLowerDup(SkText text) {
  std::optional<std::string> copy = SkDup(text);
  SkSetCase(copy, 'L');
  return copy;
}

// ---- Quoting -------------------------------------------------------------

std::optional<std::string> SkQuotedToken(SkText text, char quote, int& position) {
  // A zero quote would match the terminator and send the scan past the end.
  if (!text || quote == '\0' || position < 0) return std::nullopt;
  const std::string_view v = text.view();
  const std::size_t p = static_cast<std::size_t>(position);
  if (p >= v.size() || v[p] != quote) return std::nullopt;
  std::string token;
  for (std::size_t i = p + 1; i < v.size(); ++i) {
    if (v[i] != quote) {
      token.push_back(v[i]);
    } else if (i + 1 < v.size() && v[i + 1] == quote) {
      token.push_back(quote);
      ++i;
    } else {
      position = clampToInt(i + 1);
      if (token.empty()) token = " ";
      return token;
    }
  }
  return std::nullopt;
}

std::optional<std::string> SkQuote(SkText text, char quote) {
  if (!text || quote == '\0') return std::nullopt;
  const std::string_view v = text.view();
  if (v.empty()) return std::string{quote, ' ', quote};
  // A lone quote character is not a quoted text: copied unchanged it could
  // not be read back.
  if (v.size() >= 2 && v.front() == quote && v.back() == quote) return std::string(v);
  std::string result(1, quote);
  for (char c : v) {
    result.push_back(c);
    if (c == quote) result.push_back(quote);
  }
  result.push_back(quote);
  return result;
}

std::optional<std::string> SkQuoteIfBlank(SkText text, char quote) {
  if (text && (text.size() == 0 || text.view().find(' ') != std::string_view::npos))
    return SkQuote(text, quote);
  return SkDup(text);
}

// ---- Arrays of texts -----------------------------------------------------

std::vector<std::string> SkPtrArrayNew(int n) {
  if (n <= 0) return {};
  return std::vector<std::string>(static_cast<std::size_t>(n));
}

void SkStrArrayFree(std::vector<std::string>& array) {
  array.clear();
  array.shrink_to_fit();
}

std::vector<std::string> SkStrArrayDup(std::span<const std::string> array) {
  return std::vector<std::string>(array.begin(), array.end());
}

int SkStrArrayMaxLen(std::span<const std::string> array) {
  int longest = 0;
  for (const std::string& entry : array) longest = std::max(longest, SkLen(entry));
  return longest;
}

std::vector<std::string> SkSplitFixed(SkText text, std::span<const int> widths, int gap) {
  const std::size_t g = gap > 0 ? static_cast<std::size_t>(gap) : 0;
  std::size_t total = widths.size() * g;
  for (int w : widths) total += w > 0 ? static_cast<std::size_t>(w) : 0;
  // The work text is the line cut or blank-filled to the full length, so
  // every field lies inside it.
  std::string work(text.view().substr(0, std::min(text.size(), total)));
  work.resize(total, ' ');
  std::vector<std::string> fields;
  fields.reserve(widths.size());
  std::size_t start = 0;
  for (int w : widths) {
    const std::size_t width = w > 0 ? static_cast<std::size_t>(w) : 0;
    fields.push_back(work.substr(start, width));
    start += width + g;
  }
  return fields;
}

std::string SkJoinFixed(std::span<const std::string> texts, std::span<const int> widths, int gap) {
  const std::size_t g = gap > 0 ? static_cast<std::size_t>(gap) : 0;
  auto width = [&](std::size_t i) { return widths[i] > 0 ? static_cast<std::size_t>(widths[i]) : 0; };
  std::size_t total = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) total += (i > 0 ? g : 0) + width(i);
  std::string line(total, ' ');
  std::size_t start = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0) start += width(i - 1) + g;
    if (i >= texts.size()) continue;
    const std::string_view t = SkText(texts[i]).view();
    if (start + t.size() > line.size()) line.resize(start + t.size(), ' ');
    line.replace(start, t.size(), t);
  }
  return line;
}

// ---- Comparison and matching ---------------------------------------------

int SkEqual(SkText a, SkText b) {
  if (!a || !b) return 0;
  return a.view() == b.view() ? 1 : 0;
}

int SkEqualN(SkText a, SkText b, int n) {
  if (!a || !b) return 0;
  const std::size_t m = n <= 0 ? 0 : static_cast<std::size_t>(n);
  // Compared as strncmp does: a text ending before m characters only equals
  // one that ends at the same place.
  return a.view().substr(0, m) == b.view().substr(0, m) ? 1 : 0;
}

int SkEqualNoCase(SkText a, SkText b) {
  if (!a || !b || a.size() != b.size()) return 0;
  return SkEqualNoCaseN(a, b, INT_MAX);
}

int SkEqualNoCaseN(SkText a, SkText b, int n) {
  if (!a || !b) return 0;
  const std::size_t m = n <= 0 ? 0 : static_cast<std::size_t>(n);
  const std::string_view x = a.view().substr(0, m);
  const std::string_view y = b.view().substr(0, m);
  if (x.size() != y.size()) return 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (skUpper(x[i]) != skUpper(y[i])) return 0;
  return 1;
}

int SkFind(SkText part, SkText text) {
  if (!part || !text) return -1;
  return findIn(part.view(), text.view(), false);
}

int SkFindNoCase(SkText part, SkText text) {
  if (!part || !text) return -1;
  return findIn(part.view(), text.view(), true);
}

namespace {

bool skIsDigit(char c) { return c >= '0' && c <= '9'; }

// A text seen as laid out on more characters with its trailing digits
// right-adjusted behind blanks, so that number tails of different lengths
// compare by value. Nothing is copied: names are compared many times over
// while the lists of a large model are sorted.
struct PaddedText {
  std::string_view text;
  std::size_t head = 0;  // where the digit tail starts
  std::size_t pad = 0;   // blanks put in front of it
  char at(std::size_t i) const {
    if (i < head) return text[i];
    if (i < head + pad) return ' ';
    return text[i - pad];
  }
  std::size_t size() const { return text.size() + pad; }
};

PaddedText padDigitTail(std::string_view text, std::size_t length) {
  std::size_t head = text.size();
  while (head > 0 && skIsDigit(text[head - 1])) --head;
  return {text, head, length - text.size()};
}

int compareNaturalViews(std::string_view a, std::string_view b) {
  PaddedText x{a, a.size(), 0};
  PaddedText y{b, b.size(), 0};
  if (a.size() != b.size() && !a.empty() && !b.empty() && skIsDigit(a.back()) && skIsDigit(b.back())) {
    const std::size_t length = std::max(a.size(), b.size());
    x = padDigitTail(a, length);
    y = padDigitTail(b, length);
  }
  const std::size_t common = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Signed character codes, so that bytes above 127 sort first.
    const auto cx = static_cast<signed char>(skUpper(x.at(i)));
    const auto cy = static_cast<signed char>(skUpper(y.at(i)));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  if (x.size() == y.size()) return 0;
  return x.size() < y.size() ? -1 : 1;
}

}  // namespace

int SkCompareNatural(SkText a, SkText b) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  return compareNaturalViews(a.view(), b.view());
}

int SkHasWildcard(SkText text) { return text.view().find_first_of("*&") != std::string_view::npos ? 1 : 0; }

int SkWildMatch(SkText pattern, SkText text, int caseFlag) {
  if (!pattern || !text) return 0;
  // A "&" right after "*" takes the next text character at once and the
  // star stays pending, so "*&x" means "&*x"; a pattern that ends in such
  // a run of "&" ends with the star still unresolved and so asks for the
  // text to end there ("a*&" is "a&"). Moving each run of "&" in front of
  // its star gives a pattern that a plain star search matches the same way.
  std::string p;
  p.reserve(pattern.size());
  bool starPending = false;
  for (char c : pattern.view()) {
    if (c == '*') {
      starPending = true;
    } else if (c == '&') {
      p.push_back('&');
    } else {
      if (starPending) p.push_back('*');
      starPending = false;
      p.push_back(c);
    }
  }
  if (starPending && pattern.view().back() == '*') p.push_back('*');
  const std::string_view t = text.view();
  auto same = [caseFlag](char pc, char tc) { return caseFlag != 0 ? pc == tc : skUpper(pc) == skUpper(tc); };
  // Backtracking to the last star gives the same answers as trying every
  // text position for the rest of the pattern recursively, but in time
  // bounded by the product of the lengths, so that long texts and patterns
  // with many stars cannot stall a caller.
  std::size_t pi = 0, ti = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = ++pi;
      starT = ti;
    } else if (pi < p.size() && (p[pi] == '&' || same(p[pi], t[ti]))) {
      ++pi;
      ++ti;
    } else if (starP != std::string_view::npos) {
      pi = starP;
      ti = ++starT;
    } else {
      return 0;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size() ? 1 : 0;
}

int SkAbbrevMatch(SkText keyword, SkText text) {
  if (!keyword || !text || text.size() == 0) return 0;
  const std::string_view k = keyword.view();
  const std::string_view t = text.view();
  // Whether hyphens skip is asked only at a hyphen: most keywords differ
  // from the text at once, and a search of the keyword would cost more than
  // the comparison.
  const auto hyphensSkip = [&] { return k.find(' ') == std::string_view::npos; };
  std::size_t ki = 0, ti = 0;
  while (ti < t.size()) {
    if (ki >= k.size()) return 0;
    if (skUpper(k[ki]) == skUpper(t[ti])) {
      ++ki;
      ++ti;
    } else if (t[ti] == '-' && ti > 0 && hyphensSkip()) {
      // A hyphen in the text ends the abbreviation of this part of the
      // keyword: go on after the keyword's next hyphen.
      const std::size_t h = k.find('-', ki);
      if (h == std::string_view::npos) return 0;
      ki = h + 1;
      ++ti;
    } else {
      return 0;
    }
  }
  if (t.size() == k.size()) return -1;
  // EXIT must be typed in full so that no short answer ends a session.
  if (SkEqualNoCase(k, "EXIT")) return 0;
  return SkLen(k);
}

int SkNameMatch(SkText name, SkText pattern) {
  if (!name || !pattern) return 0;
  if (SkHasWildcard(pattern)) return SkWildMatch(pattern, name, 0);
  return SkAbbrevMatch(name, pattern) != 0 ? 1 : 0;
}

// ---- Arrays --------------------------------------------------------------

int SkArrayIndex(SkText text, std::span<const std::string> array) {
  for (std::size_t i = 0; i < array.size(); ++i)
    if (SkEqual(array[i], text)) return clampToInt(i);
  return -1;
}

int SkArrayIndexNoCase(SkText text, std::span<const std::string> array) {
  for (std::size_t i = 0; i < array.size(); ++i)
    if (SkEqualNoCase(array[i], text)) return clampToInt(i);
  return -1;
}

int SkArrayWildFlags(SkText pattern, std::span<const std::string> array, std::vector<int>& flags,
                     int caseFlag) {
  flags.assign(array.size(), 0);
  int count = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    if (SkWildMatch(pattern, array[i], caseFlag)) {
      flags[i] = 1;
      ++count;
    }
  }
  return count;
}

void SkSortNatural(std::span<std::string> array) {
  const std::size_t n = array.size();
  if (n < 2) return;
  // Lists are sorted again every time they are refilled: a sorted list costs
  // one pass, and otherwise the texts' views are sorted (through an index)
  // rather than the texts themselves.
  std::vector<std::string_view> views(n);
  for (std::size_t i = 0; i < n; ++i) views[i] = SkText(array[i]).view();
  const auto before = [&](std::size_t i, std::size_t j) {
    return compareNaturalViews(views[i], views[j]) < 0;
  };
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  if (std::is_sorted(order.begin(), order.end(), before)) return;
  // Gaps 2^(k+1) - 1, halved down to 1, with k the whole part of log2 n;
  // texts equal but for case keep the places these gaps give them.
  const int k = static_cast<int>(std::log(static_cast<double>(n)) / std::log(2.0) + 0.00001);
  for (std::size_t gap = (std::size_t{2} << k) - 1; gap >= 1; gap /= 2) {
    for (std::size_t i = gap; i < n; ++i) {
      for (std::size_t j = i; j >= gap && before(order[j], order[j - gap]); j -= gap)
        std::swap(order[j], order[j - gap]);
    }
  }
  std::vector<std::string> sorted;
  sorted.reserve(n);
  for (std::size_t i : order) sorted.push_back(std::move(array[i]));
  std::move(sorted.begin(), sorted.end(), array.begin());
}

}  // namespace kestra
