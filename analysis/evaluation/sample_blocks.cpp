// The blocks in which a sampling method draws its samples ahead of taking them (to deal a block's
// points out at once, or to draw many deviates in one call).
#include "analysis/evaluation/sample_blocks.hpp"

#include <algorithm>

namespace kestra {

SampleBlocks::SampleBlocks(long long firstSize, long long largestSize)
    : size_(std::max(firstSize, 1LL)), largest_(std::max(largestSize, size_)) {}

bool SampleBlocks::reach(int i, long long total) {
  if (i <= last_) return false;
  first_ = i;
  last_ = static_cast<int>(std::min(total, static_cast<long long>(i) + size_ - 1));
  size_ = std::min(2 * size_, largest_);
  seeds_ = Rndsed();
  pair_ = RndPairState();
  return true;
}

void SampleBlocks::rewind(int last, const std::function<void(int count)>& redraw) const {
  if (last >= last_ || last < first_ - 1) return;
  Rndsed() = seeds_;
  RndSetPairState(pair_);
  redraw(last - first_ + 1);
}

}  // namespace kestra
