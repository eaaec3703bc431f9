// The arithmetic of a pie chart apart from the library state: boundary
// angles and rounded percentages of the segment values, and the points of
// a sector outline.
#pragma once

#include <span>

namespace kestra {

// The largest number of segments of one pie.
inline constexpr int kPieMaxSegments = 30;

// Boundary angles of N values (radians): ANGLES(0) = 0 and ANGLES(i) =
// abs(ANGLES(i - 1)) + abs(v(i)) / (S / 2 pi) with the sign of v(i), S the
// sum of the magnitudes; the last is 2 pi exactly. A value that is not a
// finite number counts as 0, a missing segment. Answers S / (2 pi) (0 when
// S is not positive, the angles then untouched). ANGLES holds N + 1.
double pieBoundaryAngles(std::span<const float> values, int n, std::span<float> angles);

// The sum S of the magnitudes of the finite values among the first N.
double pieMagnitudeSum(std::span<const float> values, int n);

// Percentages of the first N values, rounded to DECIMALS (0..4) places:
// each rounded half up; with SUM the roundings are corrected one unit of
// the last place at a time, on the segments whose rounding moved them
// least the wrong way, until they add up to exactly 100. S must be
// positive.
void piePercentages(std::span<const float> values, int n, int decimals, bool sum, std::span<float> percent);

// The number of points on an arc of SWEEP radians for a circle of radius R:
// the package's points per circle COUNT, or when that is 1 or less, as many
// as keep the chords within the larger of TOLERANCE and 3.0e-4 times the
// window width (at least 7 per circle); at least 3 and at most MAXPOINTS.
int pieArcCount(int count, float tolerance, float windowWidth, float r, float sweep, int maxPoints);

}  // namespace kestra
