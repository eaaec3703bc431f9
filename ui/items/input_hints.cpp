// The nearest words to a word that matched none: an edit distance that knows
// abbreviations, and the hint lines built from it.
#include "ui/items/input_hints.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "ui/menu/defined_lists.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

namespace {

constexpr std::size_t kHintLineWidth = 79;
constexpr std::size_t kMostNear = 3;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The optimal string alignment distance, ignoring case: insertions,
// deletions, changes and swaps of two neighbours, each counting one. Past the
// bound it stops early and answers bound + 1: a refusal among thousands of
// names then costs a few rows a name.
int alignmentDistance(std::string_view a, std::string_view b, int bound) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  const int gap = n > m ? static_cast<int>(n - m) : static_cast<int>(m - n);
  if (gap > bound) return bound + 1;
  thread_local std::vector<int> rows;
  rows.assign(3 * (m + 1), 0);
  int* before = rows.data();
  int* previous = before + (m + 1);
  int* current = previous + (m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = static_cast<int>(i);
    int rowLeast = current[0];
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = upper(a[i - 1]) == upper(b[j - 1]) ? 0 : 1;
      int best = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
      if (i > 1 && j > 1 && upper(a[i - 1]) == upper(b[j - 2]) && upper(a[i - 2]) == upper(b[j - 1]))
        best = std::min(best, before[j - 2] + 1);
      current[j] = best;
      rowLeast = std::min(rowLeast, best);
    }
    if (rowLeast > bound) return bound + 1;
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return std::min(previous[m], bound + 1);
}

std::vector<std::string_view> hyphenParts(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = text.find('-', start);
    parts.push_back(
        text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start));
    if (dash == std::string_view::npos) return parts;
    start = dash + 1;
  }
}

// A typed part against an alternative's part: the whole part, or its start
// as long as the typed part (the abbreviation the typist meant), or one
// letter longer or shorter (a letter left out or doubled in an abbreviation).
int partDistance(std::string_view typed, std::string_view part, int bound) {
  int best = alignmentDistance(typed, part, bound);
  for (std::size_t length = typed.size() > 0 ? typed.size() - 1 : 0; length <= typed.size() + 1; ++length) {
    if (length == 0 || length > part.size()) continue;
    best = std::min(best, alignmentDistance(typed, part.substr(0, length), std::min(bound, best)));
  }
  return best;
}

// TsHintDistance up to the bound (bound + 1 beyond it).
int boundedDistance(std::string_view text, std::string_view alternative, int bound) {
  int best = alignmentDistance(text, alternative, bound);
  const std::vector<std::string_view> typed = hyphenParts(text);
  const std::vector<std::string_view> parts = hyphenParts(alternative);
  if (typed.size() > parts.size()) return best;
  int sum = 0;
  for (std::size_t k = 0; k < typed.size() && sum <= std::min(bound, best); ++k)
    sum += partDistance(typed[k], parts[k], std::min(bound, best) - sum);
  return std::min(best, sum);
}

int allowedDistance(std::size_t length) {
  if (length <= 2) return 0;
  if (length <= 5) return 1;
  if (length <= 9) return 2;
  return 3;
}

std::string joinedChoice(const std::vector<std::string>& words) {
  std::string text;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0) text += k + 1 == words.size() ? " or " : ", ";
    text += words[k];
  }
  return text;
}

}  // namespace

int TsHintDistance(std::string_view text, std::string_view alternative) {
  const int longest = static_cast<int>(std::max(text.size(), alternative.size()));
  return boundedDistance(text, alternative, longest);
}

std::vector<std::string> TsNearestAlternatives(const std::vector<std::string>& alternatives,
                                               std::string_view text) {
  // Two letters are too few to guess a longer word from, but enough to
  // guess a name of one or two letters ("rr" for r).
  const bool shortName = text.size() == 2;
  const int allowed = shortName ? 1 : allowedDistance(text.size());
  std::vector<std::string> nearest;
  if (allowed == 0) return nearest;
  int least = allowed + 1;
  std::vector<int> distances;
  distances.reserve(alternatives.size());
  for (const std::string& alternative : alternatives) {
    if (shortName && alternative.size() > 2) {
      distances.push_back(allowed + 1);
      continue;
    }
    distances.push_back(boundedDistance(text, alternative, std::min(allowed, least)));
    least = std::min(least, distances.back());
  }
  if (least > allowed) return nearest;
  for (std::size_t k = 0; k < alternatives.size() && nearest.size() < kMostNear; ++k) {
    if (distances[k] == least && std::find(nearest.begin(), nearest.end(), alternatives[k]) == nearest.end())
      nearest.push_back(alternatives[k]);
  }
  return nearest;
}

namespace {

// Adds "<head> item item ..." with the items joined by the separator, broken
// into lines of at most kHintLineWidth characters, the later lines indented
// under the first item.
void addWrapped(const std::string& head, const std::vector<std::string>& items, std::string_view separator) {
  std::string line = head;
  const std::string indent(head.size(), ' ');
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::string piece = std::string(k == 0 ? "" : separator) + items[k];
    if (line.size() > head.size() && line.size() + piece.size() > kHintLineWidth) {
      TsOutAdd(line + (separator.front() == ',' ? ",\n" : "\n"));
      line = indent + items[k];
    } else {
      line += piece;
    }
  }
  TsOutAdd(line + "\n");
}

}  // namespace

void TsAddNearestHint(const std::vector<std::string>& alternatives, std::string_view text) {
  const std::vector<std::string> nearest = TsNearestAlternatives(alternatives, text);
  if (!nearest.empty()) TsOutAdd("Did you mean " + joinedChoice(nearest) + "?\n");
  if (alternatives.empty() || alternatives.size() > HINT_WHOLE_LIST) return;
  addWrapped("Alternatives:  ", alternatives, "  ");
}

void TsAddAmbiguousHint(const std::vector<std::string>& alternatives, std::string_view text) {
  std::vector<std::string> matching;
  for (const std::string& alternative : alternatives)
    if (SkAbbrevMatch(alternative, text) != 0 &&
        std::find(matching.begin(), matching.end(), alternative) == matching.end())
      matching.push_back(alternative);
  if (matching.size() < 2) return;
  TsOutAdd("It abbreviates " + joinedChoice(matching) + ": give more of the word.\n");
}

void TsAddListNameHint(const TextList& lists, const std::vector<std::string>& values, std::string_view text) {
  std::vector<std::string> kinds;
  for (const std::string& ident : lists) {
    const MenuItem* list = ListFind(ident);
    if (list == nullptr || TsItemLabel(list).empty()) continue;
    if (std::find(kinds.begin(), kinds.end(), TsItemLabel(list)) == kinds.end())
      kinds.push_back(TsItemLabel(list));
  }
  if (!kinds.empty())
    addWrapped(std::string(text) + (kinds.size() == 1 ? " is not in the list: " : " is not in the lists: "),
               kinds, ", ");
  TsAddNearestHint(values, text);
}

}  // namespace kestra
