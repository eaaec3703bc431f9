// The graph library's marker shapes: how a marker type names its shape and
// fill, the 90 marker codes and the 24 stroke primitives they are built of,
// and a marker's pieces (filled outlines are hatched by HACPOL). Everything here
// is geometry in page units; nothing touches the package or a device, so
// the drawing routine (MARDRW) and the tests share it.
#pragma once

#include <array>

namespace kestra {

inline constexpr int MARKER_NUMBERS = 90;
inline constexpr int MARKER_PRIMITIVES = 24;
// Longest primitive (the circle) has 16 points; a two-part marker of stroke
// primitives has at most four pieces.
inline constexpr int MARKER_PIECE_POINTS = 16;
inline constexpr int MARKER_PIECES = 4;
// Marker point coordinates are in 1/80 of the marker size: +-40 spans it.
inline constexpr float MARKER_UNITS = 80.0F;

// What a marker type draws: its number 0..89, whether its first part is
// filled, and its one or two parts (primitive q mod 25 turned q div 25
// quarter turns).
struct MarkerKind {
  int number = 0;
  bool filled = false;
  int partCount = 1;
  std::array<int, 2> parts{};
};

// One piece of a drawn marker: an open stroke or a closed outline, its points
// in page units (a closed outline does not repeat its first point).
struct MarkerPiece {
  std::array<float, MARKER_PIECE_POINTS> x{};
  std::array<float, MARKER_PIECE_POINTS> y{};
  int n = 0;
  bool closed = false;
  bool filled = false;
};

struct MarkerPieces {
  std::array<MarkerPiece, MARKER_PIECES> pieces{};
  int count = 0;
};

// The marker code of a marker number 0..89 (below 100 one part, else two:
// code div 100 then code mod 100).
int markerCode(int number);

// Number, fill and parts of a marker type -255..255: number = type mod 100,
// 0 when that is 90 or more; filled when the number is 40 or more, or when
// the type is 100 or more and the number below 8; a negative type is
// marker 0 unfilled.
MarkerKind markerKind(int type);

// The pieces of a marker of the type centred at (x, y) with h page units per
// marker unit (size / 80), in drawing order. Only closed outlines of the
// first part of a filled marker are marked filled.
MarkerPieces markerPieces(int type, float x, float y, float h);

}  // namespace kestra
