// The window (a box in window coordinates) and the viewport (the rectangle of
// the device surface, in normalised device coordinates, that shows it), and
// the conversions between window coordinates and NDC. The window reaches the
// device as a picture set-up item; the last mapping, NDC to device units, is
// the driver's.
#pragma once

#include <span>

namespace kestra {

// Routine 20, any state: a 2-D window from xlo, xhi, ylo, yhi. Routine 21: a
// 3-D window from xlo, xhi, ylo, yhi, zlo, zhi. A pair whose upper limit is
// less than 1e-6 above its lower one is error 15, severity 2, valued by the
// position of its lower limit (1, 3 or 5); the axes before it keep their new
// limits. Unless CSIZES has set the character size, the size follows the
// window. With a picture open the window is sent to the device at once.
void WINDW(std::span<const float, 4> L);
void WINDW3(std::span<const float, 6> L);
// Routine 40, no picture open (an open one is ended with error 7): the
// viewport from xlo, xhi, ylo, yhi in NDC; a pair too narrow is error 15,
// severity 2, value 1 or 3. The picture start sends it.
void VPORT(std::span<const float, 4> L);

// Routine 247: NDC to window coordinates. Routine 248: the reverse.
void NDCWIN(float xn, float yn, float zn, float& xw, float& yw, float& zw);
void WINNDC(float xw, float yw, float zw, float& xn, float& yn, float& zn);

// One axis of the two mappings, from the window's lower limit and width and
// the viewport's width and centre.
float gripNdcToWindow(float ndc, float windowLower, float windowWidth, float viewportWidth,
                      float viewportCentre);
float gripWindowToNdc(float window, float windowLower, float windowWidth, float viewportWidth,
                      float viewportCentre);

}  // namespace kestra
