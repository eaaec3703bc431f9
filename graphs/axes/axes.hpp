// Page, axes and scales of the graph library: the page interval and the data
// interval with its tick step of each axis, the data-to-page scales derived
// from them (first tick, tick count), coordinate conversion, the selection of
// the current axis and the drawing of an axis line with its ticks.
//
// Axis numbers: 1 x, 2 y, 3 z (scaled by the surface library). A negative
// axis number for SELAX and AXIS selects the second side (top or right).
#pragma once

#include <span>
#include <string_view>

#include "graphs/frame/graph_state.hpp"

namespace kestra {

// Routine 600: page interval of axis k (1..3); lower >= upper is error 62.
void DEFPAG(float lower, float upper, int k);

// Routine 601: data interval and step of axis k; equal limits or a step of
// the wrong sign or zero is error 62, severity 3.
void DEFAX(float lower, float upper, float step, int k);

// Routine 671: a decade axis over the table's defined values (whole-number
// limits, step 1); n < 0 makes it descending.
void DEFAXX(std::span<const float> table, int n, int k);

// Routine 670: a linear axis over the table's defined values with rounded
// limits and a 1-2-5 step for about five intervals; n < 0 makes it descending.
void DEFAXA(std::span<const float> table, int n, int k);

// Routine 640: smallest and largest defined value of table(1),
// table(1 + stride), ... (n of them); the undefined value and -U when none is.
void MIMATB(std::span<const float> table, int n, int stride, float& min, float& max);

// Routine 643: whole-number limits around [lo, hi].
void NIGLAB(float lo, float hi, float& lo2, float& hi2);

// Routine 642: rounded limits and a 1-2-5 step for about m intervals.
void NICLAB(float lo, float hi, int m, float& lo2, float& hi2, float& step);

// Computes the scales of axes 1 and 2 when a definition changed them; an
// undefined axis is error 61, severity 3.
void AXSCAL();

// Routine 650: data to page coordinates.
void PLOPAG(float x, float y, float& px, float& py);

// Value i (1-based) of table k (1..3) in page units through the axis the
// table is mapped to; an undefined (or not finite, or missing) value comes
// back as the undefined value, recognisable as such.
float TABVAL(int k, std::span<const float> table, int i);

// Routine 699: units of the system named by key (PLO, PAG, WIN, NDC) per
// millimetre on the current device.
void MMLENG(std::string_view key, float& xmm, float& ymm);

// Routine 603: selects axis abs(n) (1 or 2) on side 1 (n > 0) or 2 (n < 0).
void SELAX(int n);

// Routine 610: selects and places the current axis and, for mode >= 0, draws
// it: mode 1 on the page edge afresh, 2 on the page edge continuing outward,
// 0 (or 3) through the current position.
void AXIS(int mode, int n);

// Routine 605: annotation mode BOTH, LAST, FIRST, NONE or CENTRE of axis k.
void AXANOT(std::string_view key, int k);

// Marks axis k defined and changed; the scales are computed again when next
// needed.
void AXDONE(int k);

// Draws the line and the ticks of the current axis and moves its outward
// offset beyond the ticks.
void AXDRAW();

// Data value of axis k (1..3) to page units by the scales, and back (axes 1
// and 2): page = T(k,k) value + T(k,4), reckoned from the axis's lower limit.
float axesToPage(const GRAPHSTATE& g, int k, float value);
float axesToData(const GRAPHSTATE& g, int k, float page);

// Page coordinates of the local point (u along, v across) of the current
// axis.
void axesLocalToPage(float u, float v, float& x, float& y);

// A two-point open polyline in page coordinates in line type lt (0 only
// moves).
void axesSegment(float x0, float y0, float x1, float y1, int lineType);

}  // namespace kestra
