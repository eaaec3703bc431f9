// The logical right shift of a 32-bit word that the uniform random-number
// generator uses (RSHIFT).
#pragma once

namespace kestra {

// WORD shifted right by B places with zeros entering from the left for
// 1 <= B <= 31; 0 for B >= 32; WORD unchanged for B <= 0.
int RSHIFT(int word, int b);

}  // namespace kestra
