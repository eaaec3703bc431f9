// The fitting state: what one fit knows from its preparation to its result.
#include "distributions/fitting/fitting_state.hpp"

#include "base/memory_blocks.hpp"

namespace kestra {

void FITCOM::takeBlock(int n, std::ptrdiff_t& position) const { MEMALD8(n, &FCWORK, position); }

void FITCOM::releaseBlocks() {
  for (std::ptrdiff_t* position : {&FCICPY, &FCIXDT, &FCIVDT, &FCIWDT}) {
    if (*position != 0) MEMFRD8(&FCWORK, *position);
  }
}

std::span<double> FITCOM::words(std::ptrdiff_t position, int n) const {
  if (position == 0 || n <= 0) return {};
  return {MemWordsD8(&FCWORK, position), static_cast<std::size_t>(n)};
}

}  // namespace kestra
