// Axes drawn at a power of ten: the drawing library holds its values in
// single precision and takes magnitudes of 1e30 and above as missing data,
// and its tick labels fail far below that. A graph whose data lie beyond
// hands the library its values times a power of ten and names the factor
// in the axis title, so that any scale a double holds is drawn.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra::displays {

// The power of ten that brings values of largest magnitude MAGNITUDE to the
// order of 1 when they are too large (1e20 and above) or too small (1e-20 and
// below, but not 0) for the drawing library's axes; 1 otherwise. The factor
// is at most 1e308.
double drawingScale(double magnitude);

// The largest magnitude of the finite VALUES, or of AT_LEAST when that is
// larger; 0 when there is none.
double largestMagnitude(std::span<const double> values, double atLeast = 0.0);

// The factor AXIS ("X", "Y" or "Z") of the open graph display is drawn at:
// from its fixed limits when the axis is fixed (finite limits only; others
// are the drawing library's to refuse), else from MAGNITUDE, the largest
// magnitude of the data along it.
double axisScale(std::string_view axis, double magnitude);

// The axis title TITLE with the factor the axis' numbers are drawn at (SCALE
// times the data): "TITLE (x 1E+30)".
std::string scaledTitle(std::string_view title, double scale);

// Draws AXIS of the open graph display at SCALE times the data: its fixed
// limits and step go to the drawing library at that scale and its title
// (put before) gets the factor. Nothing for SCALE 1.
void scaleAxis(std::string_view axis, double scale);

// The drawing library's marker of missing data: a value of this magnitude or
// more is not drawn.
inline constexpr float kMissingData = 1.0e30F;

// V in the drawing library's single precision: the missing-data marker (of
// V's sign) for a magnitude at or beyond it or a value that is not a number,
// rather than a conversion out of the float's range.
float drawingValue(double v);

}  // namespace kestra::displays
