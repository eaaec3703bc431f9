// The surface of a two-parameter study: the results at the pairs of study
// values resampled bilinearly on a regular grid over both parameters' ranges.
#pragma once

#include <span>
#include <vector>

namespace kestra {

// Grid lines of the resampled surface along each parameter.
inline constexpr int kStudyGridLines = 40;

struct StudySurface {
  // The kept grid points, row by row: for each ordinate (outer) every
  // abscissa (inner).
  std::vector<float> x, y, z;
};

// Resamples the results R of the study values A (first parameter, P of them,
// ascending) and B (second, Q, ascending) on kStudyGridLines lines each way,
// from the first to the last value. R and PRESENT (not 0: the result exists) hold P x Q entries, the
// entry of (A[i], B[j]) at i + j * P. A grid point is kept only when every
// stored corner that its interpolation weighs is present, so that a missing
// combination leaves a gap instead of a false value. A and B need at least
// two values each (nothing is kept otherwise).
StudySurface resampleStudy(std::span<const double> A, std::span<const double> B, std::span<const double> R,
                           std::span<const int> PRESENT);

}  // namespace kestra
