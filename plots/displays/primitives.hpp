// The small drawing primitives of PICTOR: a text parallel to the screen,
// lines of text, the frame of the current window, the logo, a line segment
// of the display being drawn, the axis cross of 2D and 3D displays, and the
// test whether points lie wholly beyond one edge of the window.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Draws TEXT at the current position, parallel to the screen whatever the
// view, in the display's font and the colour of the object drawing texts.
// Refused (reported) when no display is being drawn.
void DW2TXT(std::string_view TEXT);

// Draws the first N lines of TEXTS (each cut to 80 characters) from POS, one
// text with new-line escapes between the lines. STATUS -1 for N < 1, else 0.
// The first argument is not used.
void DWDTXL(int IGN, std::span<const float, 3> POS, std::span<const std::string> TEXTS, int N, int& STATUS);

// Draws the rectangle of the current window in the foreground colour.
// Refused (reported) when no drawing is open.
void DWDFRM();

// Draws the logo in the box that QVXSIZ gives for CORNER, the point (X, Y),
// SIZEOPT ("W" width or "H" height) and SIZE, returned in X1, X2, Y1, Y2.
// STATUS -1 when no display is being drawn (reported), else 0.
void DWDQVX(std::string_view CORNER, float X, float Y, std::string_view SIZEOPT, float SIZE, float& X1,
            float& X2, float& Y1, float& Y2, int& STATUS);

// Draws the segment (X(1), Y(1), Z(1)) - (X(2), Y(2), Z(2)) of the display
// being drawn in the colour of the object drawing lines and line type LTYPE
// (-1: the display's). Both ends are recorded by the view-extent tracker; a
// segment wholly beyond one edge of the window is not drawn and STATUS is
// left as it was; a drawn one gives STATUS 0. No display being drawn: STATUS
// -1 (reported). The first argument is not used.
void DWDLIN(int IGN, std::span<const float, 2> X, std::span<const float, 2> Y, std::span<const float, 2> Z,
            int LTYPE, int& STATUS);

// Draws the axis cross at the normalised point (X, Y): lines of the length
// that SIZE (normalised) gives along the user x and y axes (and z for TYPE
// 3), each labelled at its end.
void DWDTRI(int TYPE, float X, float Y, float SIZE);

// Draws a segment in colour COLOUR and line type LTYPE.
void DWDSEG(std::span<const float, 2> X, std::span<const float, 2> Y, std::span<const float, 2> Z, int COLOUR,
            int LTYPE);

// Whether all N points lie beyond one and the same edge of the current
// window (right, above, below or left); TRANSFORM non-zero converts them from
// user to window coordinates first. N <= 0 gives true.
bool DWWOUT(int TRANSFORM, int N, std::span<const float> X, std::span<const float> Y,
            std::span<const float> Z);

}  // namespace kestra
