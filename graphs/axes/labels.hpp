// Numeric labels of the current axis, the axis title and the number formats
// of labels: linear axes are labelled with their tick values, decade axes
// (whose data values are decimal exponents) with the powers of ten. Every
// element is written outward of the previous one and moves the axis's
// outward offset beyond itself.
#pragma once

#include <array>
#include <string_view>

namespace kestra {

// The label buffer: a label occupies its tail, from its first used position
// (1-based) to position 30.
inline constexpr int GRAPH_LABEL_WIDTH = 30;
using GraphLabelBuffer = std::array<char, GRAPH_LABEL_WIDTH>;

// Routine 611: labels of the tick values of the current axis in mode 1
// (integer), 2 (fixed point, width and decimals) or 3 (exponent form,
// decimals 0..29). Without a current axis error 63 (value 0).
void AXLAB(int mode, int width, int decimals);

// Routine 613: labels 10 to the power of the tick values.
void AXGLAB(int mode, int width, int decimals);

// Routine 672: AXLAB in the format NICFMT chooses for the tick values.
void AXALAB();

// Routine 673: AXGLAB in the format NIGFMT chooses for the tick values.
void AXXLAB();

// Routine 644: integer (1), fixed-point (2) or exponent (3) form, width and
// decimals for labels a..b at the step.
void NICFMT(float a, float b, float step, int& mode, int& width, int& decimals);

// Routine 645: the format of the labels 10^trunc(a) .. 10^trunc(b), the
// smaller of the two as the step.
void NIGFMT(float a, float b, int& mode, int& width, int& decimals);

// The label text of one value, right-justified in the buffer; first is the
// first position used (at least 1: a value that does not fit fills the
// buffer with stars), extent the text's length as the package draws it.
void NUMTXT(float value, int mode, int width, int decimals, int& first, GraphLabelBuffer& buffer,
            float& extent);

// Routine 614: the title of the current axis, at its far end, outward of
// what was written before. A text angle neither along nor across the axis
// is information 65: nothing is written.
void AXTIT(std::string_view title);

// NICFMT's choice for values beyond the range of floats (NIGFMT's powers).
void labelsChooseFormat(double a, double b, double step, int& mode, int& width, int& decimals);

}  // namespace kestra
