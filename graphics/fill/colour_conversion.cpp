// Hue/lightness/saturation to red/green/blue, and pen values of the basic
// colours.
#include "graphics/fill/colour_conversion.hpp"

#include <array>

namespace kestra {

// Finds the upper level m2 and lower level m1 of the components, then lets HLSVAL read each one
// off the same curve, the hue shifted by 120 degrees for red and by -120 for blue.
void HLSRGB(float& H, float& L, float& S) {
  // Copied first, because the results overwrite H, L and S.
  const float hue = H;
  const float lightness = L;
  const float saturation = S;
  const float m2 =
      lightness <= 0.5f ? lightness * (1.0f + saturation) : lightness + saturation - lightness * saturation;
  const float m1 = 2.0f * lightness - m2;
  if (saturation < 1e-8f) {
    H = L = S = lightness;
    return;
  }
  // Hue 120, lightness 0.5 and saturation 1 give m2 = 1 and m1 = 0; HLSVAL at 240, 120 and 0 then
  // answers 0, 1, 0: pure green.
  H = HLSVAL(m1, m2, hue + 120.0f);
  L = HLSVAL(m1, m2, hue);
  S = HLSVAL(m1, m2, hue - 120.0f);
}

float HLSVAL(float M1, float M2, float HUE) {
  float hue = HUE;
  // A single turn is corrected, so HUE must lie in -360..720; HLSRGB passes -120..480 for hues
  // 0..360.
  if (hue > 360.0f) hue -= 360.0f;
  if (hue < 0.0f) hue += 360.0f;
  if (hue < 60.0f) return M1 + (M2 - M1) * hue / 60.0f;
  if (hue < 180.0f) return M2;
  if (hue < 240.0f) return M1 + (M2 - M1) * (240.0f - hue) / 60.0f;
  return M1;
}

void PENVAL(int RED, int GREEN, int BLUE, int& PEN) {
  struct BasicColour {
    int red, green, blue, pen;
  };
  // Searched in this order; the first equal colour gives the pen.
  static constexpr std::array<BasicColour, 9> kBasicColours = {{{0, 0, 0, kPenBlack},
                                                                {255, 255, 255, kPenWhite},
                                                                {255, 0, 255, kPenMagenta},
                                                                {0, 0, 255, kPenBlue},
                                                                {0, 255, 0, kPenGreen},
                                                                {255, 255, 0, kPenYellow},
                                                                {255, 127, 0, kPenOrange},
                                                                {255, 0, 0, kPenRed},
                                                                {0, 255, 255, kPenCyan}}};
  const int red = RED >= 128 ? 255 : 0;
  const int blue = BLUE >= 128 ? 255 : 0;
  // Only orange uses the middle green: (200, 100, 50) becomes (255, 127, 0) and matches it, while
  // (0, 100, 0) matches nothing and leaves PEN at 0.
  const int green = GREEN < 64 ? 0 : (GREEN < 192 ? 127 : 255);
  PEN = 0;
  for (const BasicColour& colour : kBasicColours) {
    if (colour.red == red && colour.green == green && colour.blue == blue) {
      PEN = colour.pen;
      return;
    }
  }
}

}  // namespace kestra
