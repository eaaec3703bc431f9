// Abbreviated names looked up among many: a pass, and the sorted index.
#include "base/text/abbrev_index.hpp"

#include <algorithm>
#include <climits>
#include <numeric>
#include <string_view>

namespace kestra {

namespace {

// The capitals SkAbbrevMatch compares: only a to z fold.
std::string capitalsOf(std::string_view text) {
  std::string capitals(text);
  for (char& c : capitals)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return capitals;
}

void countMatch(SkAbbrevHits& hits, int match, int place) {
  if (match == -1) {
    ++hits.exactCount;
    hits.exact = hits.exactCount == 1 ? place : -2;
  } else if (match != 0) {
    ++hits.partialCount;
    hits.partial = hits.partialCount == 1 ? place : -2;
  }
}

}  // namespace

int SkAbbrevHits::index() const {
  if (exactCount > 1) return -1;
  if (exactCount == 1) return exact;
  if (partialCount > 1) return -1;
  return partialCount == 1 ? partial : -2;
}

SkAbbrevHits SkArrayAbbrevHits(std::span<const std::string> names, SkText text) {
  SkAbbrevHits hits;
  if (!text) return hits;
  for (std::size_t i = 0; i < names.size(); ++i)
    countMatch(hits, SkAbbrevMatch(names[i], text), static_cast<int>(std::min<std::size_t>(i, INT_MAX)));
  return hits;
}

int SkArrayAbbrevIndex(std::span<const std::string> array, SkText text) {
  return SkArrayAbbrevHits(array, text).index();
}

SkAbbrevIndex::SkAbbrevIndex(std::span<const std::string> names) {
  std::vector<std::string> capitals;
  capitals.reserve(names.size());
  for (const std::string& name : names) capitals.push_back(capitalsOf(SkText(name).view()));
  std::vector<int> order(names.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return capitals[static_cast<std::size_t>(a)] < capitals[static_cast<std::size_t>(b)];
  });
  capitals_.reserve(order.size());
  for (int place : order) capitals_.push_back(std::move(capitals[static_cast<std::size_t>(place)]));
  places_ = std::move(order);
}

SkAbbrevHits SkAbbrevIndex::find(SkText text) const {
  SkAbbrevHits hits;
  if (!text || text.size() == 0) return hits;
  const std::string_view t = text.view();
  const std::size_t hyphen = t.find('-', 1);
  const std::string start = capitalsOf(t.substr(0, hyphen));
  const auto begin = capitals_.begin();
  const auto first = std::lower_bound(begin, capitals_.end(), start);
  const auto last = std::partition_point(first, capitals_.end(),
                                         [&](const std::string& c) { return c.starts_with(start); });
  const auto placeOf = [&](auto at) { return places_[static_cast<std::size_t>(at - begin)]; };
  if (hyphen != std::string_view::npos) {
    // The hyphen may skip to the name's next hyphen: each name of the run is
    // matched as SkAbbrevMatch matches.
    for (auto at = first; at != last; ++at) countMatch(hits, SkAbbrevMatch(*at, t), placeOf(at));
    return hits;
  }
  // The text abbreviates every name of the run, and the names equal to it
  // lead the run; a name EXIT is never abbreviated.
  const auto equalEnd = std::upper_bound(first, last, start);
  const auto exits = std::equal_range(equalEnd, last, std::string("EXIT"));
  hits.exactCount = static_cast<int>(equalEnd - first);
  if (hits.exactCount == 1) hits.exact = placeOf(first);
  hits.partialCount = static_cast<int>((last - equalEnd) - (exits.second - exits.first));
  if (hits.partialCount == 1) hits.partial = placeOf(exits.first != equalEnd ? equalEnd : exits.second);
  return hits;
}

}  // namespace kestra
