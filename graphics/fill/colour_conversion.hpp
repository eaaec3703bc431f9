// Colour conversions of the colour table: hue, lightness and saturation to
// red, green and blue, and the nearest of the nine basic pen colours for
// devices without a colour table.
#pragma once

namespace kestra {

// Pen values of the nine basic colours.
inline constexpr int kPenBlack = 100;
inline constexpr int kPenWhite = 0;
inline constexpr int kPenMagenta = 10;
inline constexpr int kPenBlue = 20;
inline constexpr int kPenGreen = 30;
inline constexpr int kPenYellow = 40;
inline constexpr int kPenOrange = 50;
inline constexpr int kPenRed = 60;
inline constexpr int kPenCyan = 70;

// Converts in place: H (degrees 0..360), L and S (0..1) in; red, green and
// blue (0..1) out in the same three reals.
void HLSRGB(float& H, float& L, float& S);

// One component of the conversion: the value at HUE degrees (one turn of
// wrapping either way) on the trapezoid between M1 and M2.
float HLSVAL(float M1, float M2, float HUE);

// Pen value of the basic colour equal to the quantised components (0..255
// each): red and blue split at 128, green into three bands at 64 and 192;
// 0 (white) when no basic colour matches.
void PENVAL(int RED, int GREEN, int BLUE, int& PEN);

}  // namespace kestra
