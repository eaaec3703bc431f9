// The code tables of a GRAPH display's curves and options: each keyword list
// with the code stored for it. A keyword is matched with abbreviation of each
// hyphen-separated part and without regard to case (STRKEYIDX); an ambiguous
// abbreviation counts as no match. A name comes back as the table spells it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Curve kinds (GCKIND). A Surface or Contour first curve makes a field graph,
// a Pie2D first curve a pie graph.
enum PictorKind : int {
  PICTOR_POINTS = 1,
  PICTOR_HISTOGRAM = 2,
  PICTOR_BAR2D = 3,
  PICTOR_BAR3D = 4,
  PICTOR_PIE2D = 5,
  PICTOR_SURFACE = 11,
  PICTOR_CONTOUR = 12,
};

// Line types (GCLTY); -1 leaves the choice to the drawing.
enum PictorLineType : int {
  PICTOR_LINE_DEFAULT = -1,
  PICTOR_LINE_BLANK = 0,
  PICTOR_LINE_SOLID = 1,
  PICTOR_LINE_END_POINTS = 2,
  PICTOR_LINE_DOTTED = 3,
  PICTOR_LINE_DASHED = 4,
  PICTOR_LINE_DASH_DOT = 5,
};

// Marker types (GCMRK).
enum PictorMarkerType : int {
  PICTOR_MARKER_DEFAULT = -1,
  PICTOR_MARKER_NONE = 0,
  PICTOR_MARKER_DELTA = 1,
  PICTOR_MARKER_NABLA = 2,
  PICTOR_MARKER_PLUS = 3,
  PICTOR_MARKER_CROSS = 4,
  PICTOR_MARKER_SQUARE = 5,
  PICTOR_MARKER_DIAMOND = 6,
  PICTOR_MARKER_CIRCLE = 7,
};

// Fill types (GCFIL, and the default fills HISFIL, BARFIL, PIEFIL).
enum PictorFillType : int {
  PICTOR_FILL_DEFAULT = -1,
  PICTOR_FILL_HOLLOW = 0,
  PICTOR_FILL_HATCHED = 1,
  PICTOR_FILL_SOLID = 2,
};

// Pen widths, as the graphics package's width codes (LWIDTH; 128 is the
// device's nominal width, 0.36 pt in PostScript): grids at the nominal
// width, frames, axes and texts at about 0.6 pt, the data's lines at about
// 0.85 pt, so that on a printed page the data stand out from the grid.
enum PictorPenWidth : int { PICTOR_PEN_GRID = 128, PICTOR_PEN_FRAME = 140, PICTOR_PEN_DATA = 152 };

// Pie label positions (GPIPOS).
enum PictorPiePosition : int { PICTOR_PIE_OUTSIDE = 0, PICTOR_PIE_DEFAULT = 1, PICTOR_PIE_INSIDE = 2 };

// One keyword list: NAMES[i] stands for CODES[i]; WIDTH is the width of the
// list's entries, the width of a name handed out by the routines that get one.
struct PictorCodeTable {
  std::span<const std::string> names;
  std::span<const int> codes;
  int width;
};

// "Points", "Histogram", "Bar2D", "Bar3D", "Pie2D", "Surface", "Contour" (12).
PictorCodeTable pictorCurveKinds();
// "DEFAULT", "BLANK", "SOLID", "END-POINTS", "DOTTED", "DASHED", "DASH-DOT" (10).
PictorCodeTable pictorLineTypes();
// "DEFAULT", "NONE", "DELTA", "NABLA", "PLUS", "CROSS", "SQUARE", "DIAMOND", "CIRCLE" (10).
PictorCodeTable pictorMarkerTypes();
// "DEFAULT", "HOLLOW", "HATCHED", "SOLID" (10).
PictorCodeTable pictorFillTypes();
// "STANDARD", "SIMPLEX-ROMAN", "COMPLEX-ROMAN", "COMPLEX-ITALIC", "DUPLEX-ITALIC" (20): fonts 1..5.
PictorCodeTable pictorFonts();
// The objects of DWOTYP: "TEXT", "CURVE-LINE", "CURVE-MARKER", "CURVE-FILL" (20): 1..4.
PictorCodeTable pictorTypeObjects();
// The keywords of DWOPIE: "EXPLODE", "LABEL", "DATA", "PERCENT", "PREFIX", "POSITION", "ROTATE" (10): 1..7.
PictorCodeTable pictorPieKeywords();
// "OUTSIDE", "DEFAULT", "INSIDE" (10): 0, 1, 2.
PictorCodeTable pictorPiePositions();
// "ON", "OFF" (3): 1, 0.
PictorCodeTable pictorOnOff();

// The code of the keyword that TEXT names; none when it matches no entry or
// several.
std::optional<int> pictorCode(const PictorCodeTable& table, std::string_view text);
// The name of CODE; none for a code outside the table.
std::optional<std::string_view> pictorCodeName(const PictorCodeTable& table, int code);

}  // namespace kestra
