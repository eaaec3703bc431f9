// The sort of simulated values that every sampling method uses for the
// sorted lists it stores and for its fractiles.
#pragma once

#include <span>

namespace kestra {

// Sorts VALUES in place by a Shell sort whose gaps are 2^k - 1 (from the
// largest 2^k not above the count down to 1), each gap a gapped insertion
// sort. ORDER 1 sorts ascending, -1 descending (any other value sorts
// ascending). The count is the span's size; an empty span is left alone. The
// sort is not stable, which no caller needs: equal values are
// indistinguishable. A NaN among the values leaves its neighbours' order
// unspecified but the call still ends and every value is kept.
void SIMSRT(int order, std::span<double> values);

}  // namespace kestra
