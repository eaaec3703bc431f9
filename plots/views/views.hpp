// Where a display's picture lies: the view-extent tracker that follows what
// is drawn (DWWCTR), the widening of a window to a viewport's aspect
// (DWWSWI), the frame and working window of the selected display (DWWIND),
// its view as a rotation about its centre (DWWROT, DWSPOS) and the character
// size (DWSCHS).
//
// Boxes are six reals xlo, xup, ylo, yup, zlo, zup; viewports four reals
// xlo, xup, ylo, yup.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The view-extent tracker. OPTION (exactly, trailing blanks aside):
//   "SET"    both the total and the visible box become the bounding box of
//            the N points; N points recorded, N visible.
//   "RESET"  both boxes inverted to the current window (lows at its upper
//            bounds), so that the first visible point defines them; none
//            recorded.
//   "ADD"    records the N points; those whose window coordinates lie in the
//            current window (bounds included) also widen the visible box.
//   "CENTER" X(1), Y(1), Z(1) := the centre of the visible box, N := 1.
//   "FRAME"  with more than two points recorded and a total box of non-zero
//            diagonal e: the cube of side e about the total box's middle,
//            widened to the selected display's relative viewport (DWWSWI);
//            otherwise the current window. X, Y, Z get the low and high of
//            each axis, N := 2.
// ADD or CENTER before the first SET or RESET and any other option are a
// program error: reported, then the program stops (fatal system error).
void DWWCTR(std::string_view OPTION, int& N, std::span<float> X, std::span<float> Y, std::span<float> Z);

// Widens W in place so that its x/y aspect matches the viewport V: with s the
// smaller of the scales viewport/window of x and y, the range of the other
// axis grows to its viewport side / s and the z range to 1 / s, each by the
// same amount on both sides. Aspects equal within 0.001 change nothing. A
// viewport or window with a side <= 0 is a program error (the two listed,
// then the program stops).
void DWWSWI(std::span<const float, 4> V, std::span<float, 6> W);

// ACTION (any case, abbreviated) on the selected display: "PUTframe" sets
// its frame and working window to W, "PUTtemp" its working window, each pair
// put in order; "GETframe" and "GETtemp" read them into W. Refused
// (reported, severity 2) when no display is selected, and for a PUT while a
// display is being drawn; an unknown or ambiguous action is reported.
void DWWIND(std::string_view ACTION, std::span<float, 6> W);

// MODE 1 rotates the selected display's view by -A1, -A2, -A3 degrees about
// the screen axes through its centre; MODE 2 resets it to the identity. The
// display's working window becomes the package's window. Refused (reported)
// while a display is being drawn or when none is selected.
void DWWROT(int MODE, float A1, float A2, float A3);

// Positions the selected display's view: OPTION 1 by the three angles P
// (degrees, DWWROT after a reset), OPTION 2 from the eye point P (azimuth
// and elevation; the eye (0, 0, 1) gives the unrotated view). Another option
// is reported (severity 2).
void DWSPOS(int OPTION, std::span<const float, 3> P);

// Sets the character size of the display being drawn. "ABSOLUTE" (A or a):
// FACTOR times the base size, which is the font size in millimetres (font
// mode 1) or an 80th of the device viewport's width and a 40th of its height
// (times 0.8 and the font factor), and FACTOR is kept as the display's size;
// "RELATIVE" (R or r): FACTOR times the current size. Another option is
// reported (severity 5) and nothing changes.
void DWSCHS(std::string_view OPTION, float FACTOR);

// Forgets every recorded point, as at program load (pictorReset, for tests).
void pictorForgetTracker();

}  // namespace kestra
