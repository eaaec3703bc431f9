// The blocks in which a sampling method draws its samples ahead of taking
// them (to deal a block's points out at once, or to draw many deviates in
// one call): the samples of a block, the size of the next, and the
// generator's state at the block's start.
//
// A block starts at the first sample past the current one and runs for the
// block size, no further than the run's last sample; the size starts at a
// first size and doubles from block to block up to a largest size, so that
// a cheap run pays few rounds of messages while a run that stops early has
// drawn at most about as many samples again. A run that stops inside a
// block must leave the generator where drawing sample by sample leaves it:
// the state kept at the block's start is put back and the samples taken are
// drawn again, as they were drawn.
#pragma once

#include <cstddef>
#include <functional>

#include "work_areas/random_numbers.hpp"

namespace kestra {

class SampleBlocks {
 public:
  SampleBlocks(long long firstSize, long long largestSize);

  // Starts the block of sample I when I lies past the current block: samples
  // I to I + size - 1, no further than TOTAL, with the generator's state
  // (seeds and normal pair) kept. True when a block was started.
  bool reach(int i, long long total);
  int first() const { return first_; }
  int last() const { return last_; }
  // Sample I's place in the current block (0 its first sample).
  std::size_t offset(int i) const { return static_cast<std::size_t>(i - first_); }
  // The current block ends at LAST: nothing after it was drawn.
  void endAt(int last) { last_ = last; }

  // The generator as drawing the samples up to LAST leaves it, when LAST
  // lies inside the current block before its end (else nothing): the state
  // at the block's start put back, REDRAW draws again its first COUNT
  // samples (LAST - first + 1, maybe none), as they were drawn.
  void rewind(int last, const std::function<void(int count)>& redraw) const;

 private:
  long long size_;
  long long largest_;
  int first_ = 1;
  int last_ = 0;
  RNDSED seeds_;
  RNDPAIR pair_;
};

}  // namespace kestra
