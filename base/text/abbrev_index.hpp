// Abbreviated names looked up among many: what SkArrayAbbrevIndex answers,
// counted as SkAbbrevMatch counts, both by a pass over the names
// (SkArrayAbbrevHits) and through an index built once for many lookups
// (SkAbbrevIndex). A list of thousands of names given against a model of
// thousands costs a lookup per name, not a pass per name.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "base/text/string_kit.hpp"

namespace kestra {

// What a text matches among names: the names equal to it (case ignored) and
// the names it abbreviates (SkAbbrevMatch positive). An index (0-based) is
// given where its count is 1 and is -2 otherwise.
struct SkAbbrevHits {
  int exactCount = 0;
  int partialCount = 0;
  int exact = -2;
  int partial = -2;

  // SkArrayAbbrevIndex's answer: the one equal name, else the one
  // abbreviated name; -1 when two names are equal to the text or it
  // abbreviates two, -2 when it matches none.
  int index() const;
};

// By a pass over the names: for one lookup.
SkAbbrevHits SkArrayAbbrevHits(std::span<const std::string> names, SkText text);

// The names' capitals in sorted order with their places. Every name a text
// matches starts with the text up to its first hyphen after the first
// character (before that a hyphen only matches itself), and the names with a
// given start are one run of the sorted order: a text without such a hyphen
// is answered by binary searches alone, one with a hyphen by matching the
// run of names that share its start.
class SkAbbrevIndex {
 public:
  SkAbbrevIndex() = default;
  explicit SkAbbrevIndex(std::span<const std::string> names);

  // The same answer as SkArrayAbbrevHits over the names it was built from.
  SkAbbrevHits find(SkText text) const;
  std::size_t size() const { return capitals_.size(); }

 private:
  std::vector<std::string> capitals_;  // sorted; SkAbbrevMatch ignores case
  std::vector<int> places_;            // the place of capitals_[k] among the names
};

}  // namespace kestra
