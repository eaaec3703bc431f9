// The logical right shift of a 32-bit word that the uniform random-number generator uses (RSHIFT).
#include "work_areas/word_shift.hpp"

#include <cstdint>

namespace kestra {

int RSHIFT(int word, int b) {
  if (b <= 0) return word;
  if (b >= 32) return 0;
  // Shifting the unsigned word brings in zeros, whatever the sign bit.
  return static_cast<int>(static_cast<std::uint32_t>(word) >> b);
}

}  // namespace kestra
