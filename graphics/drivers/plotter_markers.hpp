// The stroke markers of the HP-GL plotters. A plotter without marker
// characters of its own draws markers 0..8 as pen strokes on a grid of 5 by 5
// steps around the point; both HP-GL drivers draw them from this one table.
#pragma once

#include <array>
#include <cstddef>

namespace kestra {

// A stroke: grid x in bits 3-5, grid y in bits 0-2, pen down in bit 6.
inline constexpr std::array<unsigned char, 40> kPlotterMarkerStrokes = {
    9,  75, 91, 89,  73, 0,  96, 84, 64, 16, 100, 68, 80, 16, 84, 2,  98, 0,  100, 4,
    96, 0,  96, 100, 68, 64, 16, 98, 84, 66, 80,  8,  88, 97, 99, 92, 76, 67, 65,  72};
// The first stroke of markers 0..7, and the end of the table.
inline constexpr std::array<int, 9> kPlotterMarkerFirstStroke = {0, 5, 9, 13, 17, 21, 26, 31, 40};

// Calls STROKE(gridX, gridY, penDown) for every stroke of MARKER (0..8;
// marker 8 is markers 3 and 4 drawn one over the other).
template <class Stroke>
void plotterMarkerStrokes(int marker, Stroke stroke) {
  auto one = [&](int m) {
    for (int k = kPlotterMarkerFirstStroke[static_cast<std::size_t>(m)];
         k < kPlotterMarkerFirstStroke[static_cast<std::size_t>(m + 1)]; ++k) {
      const int s = kPlotterMarkerStrokes[static_cast<std::size_t>(k)];
      stroke((s >> 3) & 7, s & 7, (s >> 6) & 1);
    }
  };
  if (marker == 8) {
    one(3);
    one(4);
  } else {
    one(marker);
  }
}

}  // namespace kestra
