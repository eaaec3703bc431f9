// The PostScript driver: its state, the output writer, the open, pages and
// trailer, the control requests, and the items (paths, attributes, markers,
// arcs, fills, patterns, raster rows and texts).
#include "graphics/drivers/postscript.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/core/device_data.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/driver_options.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/device_services.hpp"
#include "graphics/drivers/vector_driver.hpp"

namespace kestra {
namespace {

// Turns the package's drawing items into PostScript text: an item reaches a PsDriver method, which
// updates the single state g_ps and writes through psChar into a buffer that psFlush hands to the
// descriptor. Coordinates are scaled to units of 1/300 inch, and line points are collected in px
// and py, so a path is not in the output until psPath writes it. Methods that write an attribute,
// text, marker or page change therefore call psEndPath first. psOpen has to come first: it resets
// g_ps and writes the header and the first page. psPage with mode 255 ends the document with the
// trailer.
constexpr int kPsBufferSize = 300;
// px and py have this size, so psLinePoint and psFillVertex empty them before a further point is
// stored. A full chunk gives 99 segments, and its last point is kept as the first point of the
// next.
constexpr int kPsPathPoints = 100;
// psStrokeFlag tests the sum before the chunk in hand is added. With full chunks of 100 points the
// sum is 500 after the fifth, which is not yet over the limit, and 600 after the sixth, so the
// seventh chunk is written with the stroke.
constexpr int kPsPathStrokeAfter = 500;
// Fill styles 3 to 7 select these patterns as indices 0 to 4; the style number less 3 is used in
// the state and in the output alike.
constexpr int kPsUserPatterns = 5;
constexpr int kPsPatternElements = 1024;
constexpr int kPsFontSlots = 20;
// The answer of the open: the capability word for the package.
constexpr int kPsCapabilities = 683;
// Error 23, severity 3: output did not reach the plot file.
constexpr int kPsWriteFailed = 233;
// lineWidth and fillLineWidth carry the same value as the literal 1.5, so a change here has to be
// made there too.
constexpr double kPsNominalWidth = 1.5;
// Characters kept after "%%BoundingBox: " in the header for the box written
// there at the end: four integers of up to eleven characters and their blanks.
constexpr std::size_t kPsHeaderBoxWidth = 48;

// Chunk states of the point buffer.
constexpr int kChunkNone = -1;
// The chunk begins with an absolute start point, written with GpS.
constexpr int kChunkNewPath = 0;
// The chunk goes on from the point where the written path ended, so no start point is written.
constexpr int kChunkContinue = 1;
// The chunk begins away from the end of the previous one and carries the displacement to its
// start, so that separate lines can share one path and one stroke.
constexpr int kChunkSubpath = 2;
// The first chunk of a filled area has its own start point and is written with GpP; later chunks
// differ only in leaving out the start.
constexpr int kChunkFillFirst = 10;
constexpr int kChunkFillMore = 11;

// The cells are kept from page to page; definedOnPage only tells whether the current page has
// their definition in the output. A pattern may arrive in several items, and count is the place
// where the next one goes on.
struct PsUserPattern {
  int nx = 0;
  int ny = 0;
  int count = 0;
  bool complete = true;  // the next definition item starts a new pattern
  bool definedOnPage = false;
  std::array<int, kPsPatternElements> cells{};
};

// The entry of an ordinary slot holds the two names that stand before Cfont. Entries of four
// characters belong to the slots that psDefineFont derives from another slot, and the last two
// name a font that is fetched with findfont at each change of size.
struct PsFont {
  std::string_view entry;
  double matrix;
  double spacing;
};

constexpr std::array<PsFont, kPsFontSlots> kPsFonts = {{
    {"/Courier /GfA ", 1.7153, 0.87},
    {"/Helvetica /GfB ", 1.3717, 0.8},
    {"/Times-Roman /GfC ", 1.5106, 0.72},
    {"/Times-Italic /GfD ", 1.5151, 0.72},
    {"/Helvetica-Bold /GfE ", 1.3717, 0.8},
    {"/Bookman-Light /GfF ", 1.4684, 0.89},
    {"/Times-Bold /GfG ", 1.4684, 0.72},
    {"/GfH", 1.3717, 0.8},
    {"/AvantGarde-Book /GfI ", 1.3532, 0.8},
    {"/NewCenturySchlbk-Roman /GfJ ", 1.385, 0.8},
    {"/Palatino-Roman /GfK ", 1.4409, 0.72},
    {"/Bookman-Demi /GfL ", 1.4684, 0.94},
    {"/AvantGarde-Demi /GfM ", 1.3532, 0.8},
    {"/NewCenturySchlbk-Bold /GfN ", 1.385, 0.81},
    {"/Palatino-Bold /GfO ", 1.4641, 0.72},
    {"/GfP", 1.4684, 0.94},
    {"/GfQ", 1.3532, 0.8},
    {"/ZapfChancery-MediumItalic /GfR ", 1.7036, 0.63},
    {"/Symbol", 1.4859, 0.71},
    {"/ZapfDingbats", 1.3351, 1.15},
}};

// The national replacements of the character sets 2..11 for the codes 35,
// 36, 64, 91..94, 96, 123..126 (0 keeps the character; else octal digits).
constexpr std::array<int, 12> kNationalCodes = {35, 36, 64, 91, 92, 93, 94, 96, 123, 124, 125, 126};
// The row is the character set less 2, the column the place of the code in kNationalCodes. With
// set 3 the code 91 is the fourth column of the second row, 0304, and is written as \304 in the
// string.
constexpr std::array<std::array<int, 12>, 10> kNational = {{
    {0, 0, 0, 0306, 0330, 0305, 0, 0, 0346, 0370, 0345, 0257},
    {0, 0244, 0, 0304, 0326, 0305, 0, 0, 0344, 0366, 0345, 0257},
    {0, 0, 0247, 0304, 0326, 0334, 0, 0, 0344, 0366, 0374, 0337},
    {0243, 0, 0340, 0260, 0347, 0247, 0, 0, 0351, 0371, 0350, 0250},
    {0243, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0257},
    {0243, 0, 0247, 0260, 0347, 0351, 0, 0371, 0340, 0362, 0350, 0354},
    {0243, 0, 0247, 0241, 0321, 0277, 0, 0, 0260, 0361, 0347, 0},
    {0, 0, 0247, 0303, 0307, 0325, 0, 0, 0343, 0347, 0365, 0260},
    {0247, 0, 0, 0306, 0330, 0305, 0, 0, 0346, 0370, 0345, 0},
    {0, 0244, 0311, 0304, 0326, 0305, 0334, 0351, 0344, 0366, 0345, 0374},
}};

struct PsRgb {
  int r, g, b;
};
// psOpen copies these to entries 0 to 15. The entries above keep the zeros of a fresh state, which
// is black, until a colour definition item sets them.
constexpr std::array<PsRgb, 16> kPsDefaultColours = {{{255, 255, 255},
                                                      {0, 0, 0},
                                                      {255, 0, 0},
                                                      {0, 255, 0},
                                                      {0, 0, 255},
                                                      {0, 255, 255},
                                                      {255, 0, 255},
                                                      {255, 255, 0},
                                                      {219, 147, 112},
                                                      {35, 107, 142},
                                                      {255, 127, 0},
                                                      {219, 112, 219},
                                                      {204, 127, 50},
                                                      {204, 50, 50},
                                                      {142, 35, 107},
                                                      {165, 42, 42}}};

// PSCSTATE: the one PostScript driver state of the program.
struct PSCSTATE {
  // output
  std::array<int, kPsBufferSize> buffer{};
  int fill = 0;
  int lineLength = 0;
  int descriptor = 1;
  GripWriteFailure failure;    // a write did not reach the file
  // Stays -1 on output without a file position, and psRewriteHeaderBox then does nothing.
  long long headerBoxAt = -1;  // file position of the header's box, when it can be written again
  // switches
  bool colour = false;
  bool eject = true;
  bool landscape = true;
  // The sheet in points across and up the picture.
  int paperWide = 842;
  int paperHigh = 595;
  // page geometry (points), S (device units)
  int m1 = 20;
  int m2 = 25;
  int width = 0;
  int height = 0;
  double scale = 0;
  double extentX = 1;
  double extentY = 1;
  double patternPixel = 2.0;  // R, device units per pattern pixel
  int patternResolution = 150;
  // transformation
  std::array<double, 4> viewport{1, 0.5, 1, 0.5};
  std::array<double, 4> window{1, 0.5, 1, 0.5};
  double sx = 1, ox = 0, sy = 1, oy = 0;
  bool transformValid = false;
  // positions
  double lastX = 0, lastY = 0;
  double endX = 0, endY = 0;
  double upX = 0, upY = 0;
  // extents
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  int page = 0;
  // Where the page begun last may be taken back to (psDiscardPage): the file
  // position before its beginning, -1 when it cannot be; the page number,
  // extents and line length as they were there.
  long long pageStartAt = -1;
  int pageBefore = 0;
  std::array<double, 4> extentsBefore{};
  int lineLengthBefore = 0;
  // line style
  int cap = 0;
  int join = 0;
  double miter = 2.613;
  // attributes
  int requestedColour = 1;
  int currentColour = -1;
  int requestedType = 1;
  int currentType = 999;
  double requestedWidth = kPsNominalWidth;
  double currentWidth = -1.0;
  double dashScale = 1.0;
  double currentDash = -1.0;
  double markerHalf = 14.7;
  // text
  int fontSlot = 0;
  int charSet = 2;
  double widthFactor = 0.7;
  double heightFactor = 1.0;
  double justify = 0;
  int lastSlot = -1;
  double lastCharWidth = -1, lastCharHeight = -1, lastShear = -1e9;
  double lastAngle = 0;
  // path
  std::array<double, kPsPathPoints> px{};
  std::array<double, kPsPathPoints> py{};
  int points = 0;
  int pointsWritten = 0;
  int chunk = kChunkNone;
  // 0 after a line or an arc, when the next line may go on from its end; 1 after text without
  // justification, when the next text is appended to it; 2 after a move or a finished path, when
  // the next line starts from lastX and lastY.
  int pathMode = 0;
  double chunkEndX = 0, chunkEndY = 0;
  // The closing GpE of an arc is held back, because a line or arc that starts at its end belongs
  // to the same path. psWritePending writes it as soon as something else follows.
  bool pendingGpE = false;
  // Raster rows that follow one another share one PsS and PxE pair, so the PxE waits here until
  // another item ends the series.
  bool pendingPxE = false;
  // fill
  int fillMode = 0;
  // Multiplied by 128 and added to the built-in fill style, it reaches the patterns beyond the
  // first 128 numbers.
  int bank = 0;
  double boxXmin = 0, boxXmax = 0, boxYmin = 0, boxYmax = 0;
  // patterns and fonts defined on this page
  std::array<PsUserPattern, kPsUserPatterns> patterns{};
  std::array<bool, kPsFontSlots> fontDefined{};
  // colour table
  std::array<PsRgb, 256> rgb{};
  std::array<int, 256> grey{};
  int maxPattern = 24;
  // raster
  bool rasterMode = false;
  int rasterWidth = 0;
  int rasterDone = 0;   // pixels of the current image row written
  long codedBytes = 0;  // bytes of raster rows inside the current PxS save
  long hexBytes = 0;    // bytes written in hexadecimal since the open
  int errorWord = 0;
};

PSCSTATE g_ps;

// ---- Writer -------------------------------------------------------------------

void psFlush() {
  PSCSTATE& s = g_ps;
  if (s.fill == 0) return;
  // After the first failure the characters are dropped, but fill still goes back to 0, so psChar
  // has room again and the rest of the driver runs on without tests of its own.
  if (!s.failure.failed()) {
    const std::span<const int> chars(s.buffer.data(), static_cast<std::size_t>(s.fill));
    if (GripWriteChars(s.descriptor, chars) != s.fill) s.failure.fail();
  }
  s.fill = 0;
}

void psChar(int c) {
  PSCSTATE& s = g_ps;
  // The buffer is emptied before the character is stored, not after, so a full buffer can wait
  // until the next character comes.
  if (s.fill == kPsBufferSize) psFlush();
  s.buffer[static_cast<std::size_t>(s.fill++)] = c;
  ++s.lineLength;
}

void psLineEnd() {
  if (g_ps.lineLength > 0) {
    psChar('\n');
    // psChar has counted the line feed as well, so the length goes back to 0 after it.
    g_ps.lineLength = 0;
  }
}

// Appends the characters; "^" ends the line (never an empty one).
void psText(std::string_view text) {
  for (char c : text) {
    if (c == '^') {
      psLineEnd();
    } else {
      psChar(static_cast<unsigned char>(c));
    }
  }
}

// The characters as they stand, "^" too.
void psRaw(std::string_view text) {
  for (char c : text) psChar(static_cast<unsigned char>(c));
}

// Callers use this only between operands or pairs of hexadecimal digits, where PostScript takes a
// line end as white space.
void psBreak(int limit) {
  if (g_ps.lineLength > limit) psLineEnd();
}

// An integer, whole, then a blank.
void psInt(long long value) {
  psRaw(std::to_string(value));
  psChar(' ');
}

// The whole-number digits of a non-negative real, however large.
void psWholeDigits(double magnitude) {
  std::array<char, 400> digits{};
  std::snprintf(digits.data(), digits.size(), "%.0f", std::floor(magnitude));
  psRaw(digits.data());
}

// A real with at most D decimals (rounded half up on the magnitude, the
// fraction digits up to the last non-zero one), then a blank. A value that is
// not finite cannot be written in PostScript and is written as 0.
void psReal(double value, int d) {
  if (!std::isfinite(value)) value = 0;
  static constexpr std::array<double, 4> kHalf = {0.5, 0.05, 0.005, 0.0005};
  static constexpr std::array<double, 4> kTen = {1, 10, 100, 1000};
  if (value < 0) psChar('-');
  // Half of the last place is added first and the digits are then cut off. For 3.14159 with two
  // decimals the magnitude becomes 3.14659, and the digits taken are 3 and 14.
  const double magnitude = std::fabs(value) + kHalf[static_cast<std::size_t>(d)];
  const double whole = std::floor(magnitude);
  long fraction = static_cast<long>((magnitude - whole) * kTen[static_cast<std::size_t>(d)]);
  psWholeDigits(whole);
  if (fraction != 0) {
    std::string text = std::to_string(fraction);
    // The leading zeros lost in the integer are put back: 2.05 with two decimals gives the
    // fraction 5, which becomes 05 and prints as 2.05 instead of 2.5.
    text.insert(0, static_cast<std::size_t>(d) - text.size(), '0');
    while (text.back() == '0') text.pop_back();
    psChar('.');
    psRaw(text);
  }
  psChar(' ');
}

// The whole part of V as an integer; values beyond what an integer holds
// (unclipped far-away points) are held at its range instead of overflowing.
long long psWhole(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<long long>(std::clamp(std::trunc(v), -9.0e15, 9.0e15));
}

// The count in hexBytes tells psRasterRow how much a row has added, whatever psFlush did in
// between.
void psHex(int byte) {
  static constexpr std::string_view kDigits = "0123456789abcdef";
  ++g_ps.hexBytes;
  psChar(kDigits[static_cast<std::size_t>((byte >> 4) & 15)]);
  psChar(kDigits[static_cast<std::size_t>(byte & 15)]);
}

void psDigit(int d) { psChar('0' + d); }

// ---- Extents and coordinates ---------------------------------------------------

void psExtend(double x, double y) {
  PSCSTATE& s = g_ps;
  s.xmin = std::min(s.xmin, x);
  s.xmax = std::max(s.xmax, x);
  s.ymin = std::min(s.ymin, y);
  s.ymax = std::max(s.ymax, y);
}

// Elements 0 and 2 of viewport and window give the scale, elements 1 and 3 the points laid on each
// other. With the starting values and a scale of 2312, sx is 2312 and ox is 0.5 * 2312 - 0.5 *
// 2312 = 0, so item coordinate 1 falls on device unit 2312.
void psComputeTransform() {
  PSCSTATE& s = g_ps;
  s.sx = s.viewport[0] / s.window[0] * s.scale;
  s.ox = s.viewport[1] * s.scale - s.window[1] * s.sx;
  s.sy = s.viewport[2] / s.window[2] * s.scale;
  s.oy = s.viewport[3] * s.scale - s.window[3] * s.sy;
  s.transformValid = true;
}

// Buffered points are brought to tenths here because psPath writes differences with one decimal.
// Differences of rounded points are whole tenths, so rounding errors do not add up along a path.
double psRound(double v) { return std::trunc(10.0 * v + 0.5) / 10.0; }

// ---- Attributes ------------------------------------------------------------------

void psAttribute(int kind) {
  // Kind 1 is the colour, 2 the line type with its dash, any other the width. A path still in the
  // buffer would be drawn with the new setting, so callers that may have one end it before they
  // come here.
  PSCSTATE& s = g_ps;
  if (kind == 1) {
    s.currentColour = s.requestedColour;
    const auto c = static_cast<std::size_t>(s.currentColour);
    if (s.colour) {
      psReal(s.rgb[c].r / 255.0, 2);
      psReal(s.rgb[c].g / 255.0, 2);
      psReal(s.rgb[c].b / 255.0, 2);
      psText("RGB^");
    } else {
      psReal(s.grey[c] / 25500.0, 3);
      psText("Gv^");
    }
  } else if (kind == 2) {
    // Line type 2 is drawn with cap 1. Leaving the type puts back the cap set by the escape,
    // entering it sets 1; when the cap is 1 already there is nothing to change.
    if (s.cap != 1) {
      if (s.currentType == 2) {
        psDigit(s.cap);
        psText(" SlC^");
      }
      if (s.requestedType == 2) psText("1 SlC^");
    }
    if (s.requestedType > 2) {
      // Type 6 is type 4 with half the dash length. With a dash scale of 2 it writes "4 30 Ldef",
      // while type 4 itself writes "4 60 Ldef".
      const int t = s.requestedType == 6 ? 4 : s.requestedType;
      const double length = s.requestedType == 6 ? 15.0 : 30.0;
      psDigit(t);
      psChar(' ');
      psInt(psWhole(s.dashScale * length + 0.5));
      psText("Ldef^");
    } else if (s.currentType > 2) {
      // The solid line needs a command only when a dash pattern is in force.
      psText("Lt1^");
    }
    s.currentType = s.requestedType;
    s.currentDash = s.dashScale;
  } else {
    s.currentWidth = s.requestedWidth;
    psReal(s.currentWidth, 2);
    psText("SlW^");
  }
}

// ---- Paths ----------------------------------------------------------------------

void psDisplacement(double d) { psReal(d, 1); }

// Writes the buffered points as one chunk and empties the buffer. A stroke of 1 also ends the
// path; with 0 it stays open, and the caller has to set the chunk state for what follows. The
// points (0,0), (10,0), (10,5) as a new stroked path give "0 0 GpS" and then "1 0 5 10 0 2 GpV".
void psPath(int stroke) {
  PSCSTATE& s = g_ps;
  const int n = s.points;
  auto& x = s.px;
  auto& y = s.py;
  // Only a chunk that starts a line of its own and has a single segment is widened; a short
  // segment that continues a longer line shows anyway.
  if (s.currentType == 1 && n == 2 && s.cap == 0 && (s.chunk == kChunkNewPath || s.chunk == kChunkSubpath)) {
    // A dot drawn with butt caps would not show: widen it to the line width.
    const double w = s.currentWidth;
    const double dx = x[1] - x[0];
    const double dy = y[1] - y[0];
    if (std::fabs(dx) < 0.09 && std::fabs(dy) < 0.09) {
      x[0] -= std::trunc(5 * w) / 10;
      y[1] = y[0];
      x[1] = x[0] + std::trunc(10 * w) / 10;
    } else {
      const double length = std::hypot(dx, dy);
      if (w > length) {
        // The factor is negative here, so both ends move outwards until the length equals the
        // width. With dx = 1, dy = 0 and w = 3, ddx is -1: the start moves back by 1, the end
        // forward by 1, and the segment becomes 3 long.
        const double ddx = std::trunc(5 * dx * (1 - w / length)) / 10;
        const double ddy = std::trunc(5 * dy * (1 - w / length)) / 10;
        x[0] += ddx;
        x[1] -= ddx;
        y[0] += ddy;
        y[1] -= ddy;
      }
    }
  }
  if (s.chunk == kChunkNewPath || s.chunk == kChunkFillFirst) {
    psReal(x[0], 1);
    psReal(y[0], 1);
    psText("GpS^");
  }
  const bool fill = s.chunk == kChunkFillFirst || s.chunk == kChunkFillMore;
  const bool dots = !fill && s.currentType == 2 && s.chunk != kChunkSubpath;
  if (!dots) {
    psDigit(stroke);
    psChar(' ');
  }
  // The displacements go out last first: PostScript operands lie on a stack, so the first
  // displacement must be written last to lie on top when the points are taken off.
  for (int j = n - 1; j >= 1; --j) {
    const auto k = static_cast<std::size_t>(j);
    psDisplacement(x[k] - x[k - 1]);
    psDisplacement(y[k] - y[k - 1]);
    psBreak(63);
  }
  psInt(n - 1);
  if (s.chunk == kChunkSubpath) {
    psBreak(60);
    // The displacement is measured from the end of the previous chunk, so chunkEndX and chunkEndY
    // have to be those of the chunk written just before.
    psDisplacement(x[0] - s.chunkEndX);
    psDisplacement(y[0] - s.chunkEndY);
    psText("GpR^");
  } else {
    psText(fill ? "GpP^" : dots ? "Gp2^" : "GpV^");
  }
  s.chunkEndX = x[static_cast<std::size_t>(n - 1)];
  s.chunkEndY = y[static_cast<std::size_t>(n - 1)];
  s.points = 0;
  // After a stroke nothing can be continued, so the state is the same as after a move. Callers
  // that go on drawing set chunk and pathMode again after this call.
  if (stroke == 1) {
    s.chunk = kChunkNone;
    s.pointsWritten = 0;
    s.pathMode = 2;
  } else {
    s.pointsWritten += n;
  }
}

void psBufferPoint(double x, double y) {
  PSCSTATE& s = g_ps;
  s.px[static_cast<std::size_t>(s.points)] = psRound(x);
  s.py[static_cast<std::size_t>(s.points)] = psRound(y);
  ++s.points;
}

// At most one of the two endings is written in a call. A closed arc also leaves pathMode 2, so
// that the next line starts a path of its own.
void psWritePending() {
  PSCSTATE& s = g_ps;
  if (s.pendingGpE) {
    psText("GpE^");
    s.pendingGpE = false;
    s.pathMode = 2;
  } else if (s.pendingPxE) {
    psText("PxE^");
    s.pendingPxE = false;
  }
}

// Brings the output to a point where any other operator may follow: what is buffered is stroked,
// or the ending held back is written. Calling it again writes nothing more.
void psEndPath() {
  if (g_ps.points >= 2) {
    psPath(1);
  } else {
    psWritePending();
  }
}

// Line type 2 is stroked with every chunk written from psLinePoint; other types share a stroke
// until the path has grown long.
int psStrokeFlag() {
  const PSCSTATE& s = g_ps;
  return s.pointsWritten > kPsPathStrokeAfter || s.currentType == 2 ? 1 : 0;
}

// Takes the end of a line from the last position. The branches tell whether it starts elsewhere,
// goes on from an arc or finds the buffer full; otherwise the point simply joins the buffered
// ones.
void psLinePoint(double x, double y) {
  PSCSTATE& s = g_ps;
  if (s.pathMode != 0) {
    // A move between two lines does not force a stroke. The line so far is written as a chunk, and
    // the new one follows as a subpath, unless the flag asked for the stroke and a new path has to
    // begin.
    if (s.points >= 2) {
      const int f = psStrokeFlag();
      psPath(f);
      s.chunk = f == 1 ? kChunkNewPath : kChunkSubpath;
    } else {
      psWritePending();
      s.chunk = kChunkNewPath;
    }
    s.points = 0;
    psBufferPoint(s.lastX, s.lastY);
  } else if (s.pendingGpE) {
    // The line starts at the end of the arc, so GpE is dropped rather than written and the chunk
    // continues the open path.
    s.pendingGpE = false;
    s.chunk = kChunkContinue;
    s.points = 0;
    psBufferPoint(s.lastX, s.lastY);
  } else if (s.points == kPsPathPoints) {
    // The last point is saved before psPath, and becomes the first of the next chunk; without it
    // the segment between the two chunks would be missing.
    const double keepX = s.px[kPsPathPoints - 1];
    const double keepY = s.py[kPsPathPoints - 1];
    const int f = psStrokeFlag();
    psPath(f);
    s.chunk = f == 1 ? kChunkNewPath : kChunkContinue;
    s.px[0] = keepX;
    s.py[0] = keepY;
    s.points = 1;
  }
  psBufferPoint(x, y);
  // Set last, because psPath and psWritePending may have left 2 here.
  s.pathMode = 0;
}

// ---- Pages and trailer ----------------------------------------------------------

void psStyleLine() {
  const PSCSTATE& s = g_ps;
  psDigit(s.cap);
  psText(" SlC ");
  psDigit(s.join);
  psText(" SlJ ");
  psReal(s.miter, 3);
  psText("SmL^");
}

// The bounding box in points (llx, lly, urx, ury) from the extents.
std::array<long long, 4> psBoundingBox() {
  const PSCSTATE& s = g_ps;
  // Nothing was drawn: an empty box rather than an inverted one.
  if (s.xmin > s.xmax || s.ymin > s.ymax) return {0, 0, 0, 0};
  // One device unit is 72/300 = 0.24 point. The upper corner gets 1 added to the whole part, so
  // that the box does not end short of a fraction cut off.
  auto t = [](double v) { return psWhole(0.24 * v); };
  // A landscape page is drawn upright on a landscape sheet: its x runs from
  // the margin m2 along the long side, its y from m1.
  if (s.landscape) return {s.m2 + t(s.xmin), s.m1 + t(s.ymin), s.m2 + t(s.xmax) + 1, s.m1 + t(s.ymax) + 1};
  return {s.m1 + t(s.xmin), s.m2 + t(s.ymin), s.m1 + t(s.xmax) + 1, s.m2 + t(s.ymax) + 1};
}

// The header said "(atend)" in a field wide enough for the box: readers that
// take the header's box only (EPS importers, Ghostscript) get the real one,
// written over it once the file is complete. A box too wide for the field
// leaves "(atend)", which the trailer answers.
void psRewriteHeaderBox(const std::array<long long, 4>& box) {
  PSCSTATE& s = g_ps;
  if (s.headerBoxAt < 0 || s.failure.failed()) return;
  std::string text;
  for (const long long v : box) text += std::to_string(v) + ' ';
  if (text.size() > kPsHeaderBoxWidth) return;
  text.resize(kPsHeaderBoxWidth, ' ');
  const std::vector<int> chars(text.begin(), text.end());
  if (GripRewriteChars(s.descriptor, s.headerBoxAt, chars) != static_cast<int>(chars.size()))
    s.failure.fail();
}

// Closes the dictionary and the save that the header opened, so it must come after the last PgEnd.
// The flush has to stand before the header's box is rewritten, as the file must then hold
// everything.
void psTrailer() {
  PSCSTATE& s = g_ps;
  psText("%%Trailer^Gp$End Gp$Ps restore^%%BoundingBox: ");
  const std::array<long long, 4> box = psBoundingBox();
  for (const long long v : box) psInt(v);
  psText("^%%Pages: ");
  psInt(s.page);
  psText("^");
  psFlush();
  psRewriteHeaderBox(box);
}

// Colour, line type, width and dash as nothing set on the page yet: the next
// use writes each again.
void psForgetPageStyle(PSCSTATE& s) {
  s.currentColour = -1;
  s.currentType = 999;
  s.currentWidth = -1.0;
  s.currentDash = -1.0;
}

// A negative mode begins the first page, 255 ends the last one with the trailer, and any other
// value ends one page and begins the next.
void psPage(int mode) {
  PSCSTATE& s = g_ps;
  s.pageStartAt = -1;
  if (mode >= 0 && mode != 255) {
    // The buffer is emptied first so that the file position is the true end of the previous page.
    // It is taken before PgEnd, so a page taken back loses that PgEnd as well, and the next psPage
    // writes it anew.
    psFlush();
    s.pageStartAt = s.failure.failed() ? -1 : GripFilePosition(s.descriptor);
    s.pageBefore = s.page;
    s.extentsBefore = {s.xmin, s.xmax, s.ymin, s.ymax};
    s.lineLengthBefore = s.lineLength;
  }
  if (mode >= 0) psText("PgEnd^");
  if (mode == 255) {
    psTrailer();
    return;
  }
  s.page = mode < 0 ? 1 : s.page + 1;
  psText("%%Page: ? ");
  psInt(s.page);
  psText("^PgSta^");
  psStyleLine();
  psForgetPageStyle(s);
  // PgEnd restores the save made by PgSta, which takes back fonts and patterns defined in between.
  // Their marks are cleared here so that the first use on the new page defines them again.
  for (auto& p : s.patterns) p.definedOnPage = false;
  s.fontDefined.fill(false);
  s.lastSlot = -1;
  psFlush();
}

void psHeader() {
  PSCSTATE& s = g_ps;
  psText("%!PS-Adobe-2.0 EPSF-1.2^%%Title: GRIP-F PostScript file^%%Creator: ");
  std::string text(40, ' ');
  int length = 0;
  SYSTXT(1, text, length);
  // Texts from the system go through psRaw, since a "^" in them would be taken by psText for a
  // line end. The clamp keeps the length inside the blanks handed to SYSTXT.
  psRaw(text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 40))));
  psText("^%%CreationDate: ");
  text.assign(24, ' ');
  SYSTXT(5, text, length);
  psRaw(text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 24))));
  psText("^%%For: ");
  text.assign(1, ' ');
  SYSTXT(2, text, length);
  psRaw(text.substr(0, static_cast<std::size_t>(std::clamp(length, 0, 1))));
  psText("^%%Pages: (atend)^%%BoundingBox: ");
  // On a file that can be written in place the box is given in the header
  // at the end; a pipe or terminal keeps "(atend)" alone.
  const long long position = GripFilePosition(s.descriptor);
  if (position >= 0) {
    // The header so far may still lie in the buffer, so its characters are added to the file
    // position. This must be worked out before the field is written, which can empty the buffer.
    s.headerBoxAt = position + s.fill;
    std::string field = "(atend)";
    field.resize(kPsHeaderBoxWidth, ' ');
    psRaw(field);
  } else {
    psRaw("(atend)");
  }
  // The picture stands upright in the box, whatever the sheet: a reader
  // that places the file by its box (an EPS importer, Ghostscript's
  // EPSCrop) shows it as it is printed.
  psText("^%%Orientation: Portrait^%%EndComments^");
  psText("save/Gp$Ps exch def/Gp$Sta{Gp$Dict begin}def^");
  psText("/Gp$Dict 52 dict def Gp$Dict begin/Gp$End{end}def^");
  psText("/PgSta{");
  if (s.landscape) {
    // Printed or shown as a page, a landscape picture asks for a landscape
    // sheet (a printer turns it onto its paper); on a sheet that is already
    // landscape, or the box an importer cut out, it asks for nothing. The
    // request comes before the page's save, whose restore would undo it.
    psText("/currentpagedevice where{pop currentpagedevice/PageSize get^aload pop lt{<</PageSize[");
    psInt(s.paperWide);
    psInt(s.paperHigh);
    psText("]>>setpagedevice}if}if^/gpag save def ");
    psInt(s.m2);
    psInt(s.m1);
    psText("translate^");
  } else {
    psText("/gpag save def ");
    psInt(s.m1);
    psInt(s.m2);
    psText("translate^");
  }
  psText(s.eject ? "0.24 dup scale}def/PgEnd{gpag restore showpage}def^"
                 : "0.24 dup scale}def/PgEnd{gpag restore}def^");
  for (std::string_view line : psPrologLines(s.colour, 0)) {
    psRaw(line);
    psLineEnd();
  }
  psText("/PxR 300 ");
  // The resolution goes into PxR as 300 divided by it: 150 gives 2 device units per pattern pixel.
  // It is written between the two parts of the prolog.
  psInt(s.patternResolution);
  psText("div def^");
  for (std::string_view line : psPrologLines(s.colour, 1)) {
    psRaw(line);
    psLineEnd();
  }
}

void psSetColourEntry(int index, int r, int g, int b) {
  PSCSTATE& s = g_ps;
  const auto k = static_cast<std::size_t>(index);
  s.rgb[k] = {r, g, b};
  // The weights add up to 100, so white is 25500 and black 0. psAttribute divides by 25500 for a
  // grey level up to 1, and PsRunCoder by 200 for a value up to 127.
  s.grey[k] = 30 * r + 59 * g + 11 * b;
}

// The control data are read before the answers are stored and the state is replaced. The
// replacement also drops buffered characters and any earlier failure, and the margins, paper and
// scale must be settled before psHeader and psPage write from them.
void psOpen() {
  PSCSTATE& s = g_ps;
  GripControlArea& c = gripState().control;
  const int word1 = c.datum(1);
  const int charSet = c.datum(3) & 255;
  std::array<int, 10> option{};
  for (int i = 0; i < 10; ++i) option[static_cast<std::size_t>(i)] = c.datum(7 + i);
  c.datum(4) = 0;
  c.datum(5) = 0;
  c.datum(6) = kPsCapabilities;
  s = PSCSTATE{};
  s.charSet = std::min(charSet, 11);
  s.descriptor = std::max({word1 & 127, option[0], 1});
  s.eject = option[1] != 1;
  s.colour = option[2] == 1;
  // Orientations 0 and 2 are landscape, 1 and 3 upright. A value above 3 counts as 0, a negative
  // one as 3, so the table of paper sizes is indexed within its four rows.
  int orientation = option[3];
  if (orientation > 3) orientation = 0;
  if (orientation < 0) orientation = 3;
  s.landscape = orientation == 0 || orientation == 2;
  // The option is a resolution per inch: 100 gives 3 device units per pattern pixel, and 0 stands
  // for 150, which gives 2.
  s.patternPixel = option[4] == 0 ? 2.0 : 300.0 / option[4];
  s.patternResolution = static_cast<int>(300.0 / s.patternPixel + 0.5);
  for (int i = 0; i < 16; ++i) {
    const PsRgb& d = kPsDefaultColours[static_cast<std::size_t>(i)];
    psSetColourEntry(i, d.r, d.g, d.b);
  }
  // In colour there are 24 shapes for each of the 28 pairs of eight colours, 672 in all; without
  // colour just the 24 shapes.
  s.maxPattern = s.colour ? 672 : 24;
  // Margins come in millimetres and are kept in points: 10 becomes 10 / 25.4 * 72 + 0.5, cut to
  // 28. Zero or less takes the standard margin.
  s.m1 = option[7] > 0 ? static_cast<int>(option[7] / 25.4 * 72 + 0.5) : 20;
  s.m2 = option[8] > 0 ? static_cast<int>(option[8] / 25.4 * 72 + 0.5) : 25;
  static constexpr std::array<std::array<int, 2>, 4> kPaper = {
      {{297, 210}, {210, 297}, {420, 297}, {297, 420}}};
  std::array<int, 2> paper = kPaper[static_cast<std::size_t>(orientation)];
  // A paper size of one's own counts only when both sides are given, and does not change the
  // orientation.
  if (option[5] > 0 && option[6] > 0) paper = {option[5], option[6]};
  const int d1 = static_cast<int>(paper[0] / 25.4 * 72);
  const int d2 = static_cast<int>(paper[1] / 25.4 * 72);
  s.paperWide = d1;
  s.paperHigh = d2;
  if (s.landscape) {
    s.width = d1 - 2 * s.m2;
    s.height = d2 - 2 * s.m1;
  } else {
    s.width = d1 - 2 * s.m1;
    s.height = d2 - 2 * s.m2;
  }
  const int shorter = std::min(s.width, s.height);
  s.extentX = static_cast<double>(s.width) / shorter;
  s.extentY = static_cast<double>(s.height) / shorter;
  // The shorter side is the length 1 of the drawing. With the standard landscape sheet 841 by 595
  // points and margins 25 and 20, the area is 791 by 555 points, and the scale is 555 / 72 * 300,
  // cut to 2312.
  s.scale = std::trunc(shorter / 72.0 * 300.0);
  // The extents start the wrong way round, which psBoundingBox takes as nothing drawn. They are
  // not reset at a page, so the box covers all pages.
  s.xmin = s.ymin = 10 * s.scale;
  s.xmax = s.ymax = 0;
  psHeader();
  psPage(-1);
}

// ---- Device data and escapes ------------------------------------------------------

void psDeviceData() {
  const PSCSTATE& s = g_ps;
  GRIPSTATE& g = gripState();
  // At most six reals are answered, however many are asked for, to stay inside the array below.
  const int m = std::clamp(g.control.datum(3), 0, 6);
  gripAnswerDeviceIntegers({.answer10 = 1,
                            .answer12 = 1,
                            .answer13 = 33,
                            .answer14 = 20,
                            .answer15 = 1,
                            .answer16 = 3,
                            .twoColours = s.colour ? 0 : 1,
                            .highestColour = 255,
                            .answer19 = 1,
                            .answer20 = 2,
                            .answer21 = 5,
                            .answer23 = 1},
                           g.control.datum(1), 24);
  const double shorter = std::min(s.width, s.height);
  const std::array<double, 6> reals = {s.width / shorter,
                                       s.height / shorter,
                                       10000.0,
                                       s.scale / 300.0 * 0.0254,
                                       s.patternPixel / (s.scale + 0.1),
                                       5.0};
  for (int i = 1; i <= m; ++i) g.item.setReal(i, static_cast<float>(reals[static_cast<std::size_t>(i - 1)]));
}

void psEscape() {
  PSCSTATE& s = g_ps;
  GRIPSTATE& g = gripState();
  // The cap, join and miter written below would otherwise apply to lines drawn before the escape.
  psEndPath();
  s.errorWord = 0;
  const int escape = g.control.datum(1);
  const int integers = g.control.datum(2);
  const int reals = g.control.datum(4);
  if ((escape == 2335 || escape == 2336) && integers > 0) {
    const int value = std::clamp(g.item.word(1), 0, 2);
    if (escape == 2335) {
      s.cap = value;
      psDigit(value);
      psText(" SlC^");
    } else {
      s.join = value;
      psDigit(value);
      psText(" SlJ^");
    }
  }
  if (escape == 2336 && reals > 0) {
    // Escape 2336 may carry a join, a miter limit or both, so the two are tested separately.
    s.miter = g.item.real(1);
    psReal(s.miter, 3);
    psText("SmL^");
  }
}

void psStatus(GripControlArea& c) {
  PSCSTATE& s = g_ps;
  // The status: a write that failed since the last answer is reported.
  c.datum(1) = s.errorWord;
  s.errorWord = 0;
  s.failure.tellStatus(c, kPsWriteFailed);
}

// ---- Fills, patterns and raster rows ---------------------------------------------

// The run-length coding of one row of colour indices (user patterns, raster
// rows): every coded string starts afresh, so that it decodes alone.
class PsRunCoder {
 public:
  // A byte below 128 is a value, a byte from 129 up repeats it that many times less 128. Five
  // white pixels without colour give 7f 84: the value 127, then four repeats. In colour the pixels
  // are only collected, since the three channels have to be coded side by side.
  void add(int index) {
    const PSCSTATE& s = g_ps;
    const auto k = static_cast<std::size_t>(index > 255 || index < 0 ? 1 : index);
    if (s.colour) {
      pending_.push_back({s.rgb[k].r / 2, s.rgb[k].g / 2, s.rgb[k].b / 2});
    } else {
      const int v = s.grey[k] / 200;
      if (v == last_) {
        // A repeat byte holds at most 127 repeats, written as 255; the pixel just added is the
        // first of the next run.
        if (++count_ == 128) {
          psHex(255);
          count_ = 1;
        }
      } else {
        if (count_ > 0) psHex(128 + count_);
        count_ = 0;
        psHex(v);
        last_ = v;
      }
      psBreak(70);
    }
  }
  // Writes what is still open.
  void finish() {
    if (count_ > 0) psHex(128 + count_);
    count_ = 0;
    // In colour each channel has its own runs, and their bytes are mixed in the order in which the
    // pixels need them. A channel is skipped while its run still covers the pixel; at the first
    // pixel after it, its next byte is written.
    const std::size_t n = pending_.size();
    std::array<int, 3> last = {-1, -1, -1};
    std::array<std::size_t, 3> runEnd = {0, 0, 0};
    for (std::size_t p = 0; p < n; ++p) {
      for (std::size_t ch = 0; ch < 3; ++ch) {
        if (p < runEnd[ch]) continue;
        const int v = pending_[p][ch];
        if (v != last[ch]) {
          psHex(v);
          last[ch] = v;
          runEnd[ch] = p + 1;
        } else {
          std::size_t e = 1;
          while (e < 127 && p + e < n && pending_[p + e][ch] == v) ++e;
          psHex(128 + static_cast<int>(e));
          runEnd[ch] = p + e;
        }
      }
      psBreak(70);
    }
    pending_.clear();
  }

 private:
  int last_ = -1;
  int count_ = 0;
  std::vector<std::array<int, 3>> pending_;
};

void psDefineUserPattern(int k) {
  PsUserPattern& p = g_ps.patterns[static_cast<std::size_t>(k)];
  psDigit(k);
  psText(" <");
  PsRunCoder coder;
  // No more cells are written than the items delivered, even if the pattern was announced larger.
  const int cells = std::min(p.nx * p.ny, p.count);
  for (int i = 0; i < cells; ++i) coder.add(p.cells[static_cast<std::size_t>(i)]);
  coder.finish();
  psText("> ");
  psInt(cells);
  psText("UdP^");
  p.definedOnPage = true;
}

// Selects the fill and prepares the point buffer. A style that is not known leaves fillMode at 0,
// and the points that follow are then drawn as ordinary lines.
void psFillBegin(int style) {
  PSCSTATE& s = g_ps;
  if (style == 1 || (style >= 3 && style <= 7)) {
    // Style 1 is the solid fill, 3 to 7 are the user patterns.
    s.fillMode = style;
  } else if (style >= 128 && style + 128 * s.bank - 127 <= s.maxPattern) {
    s.fillMode = style + 128 * s.bank;
  } else {
    s.fillMode = 0;
  }
  if (s.fillMode == 0) return;
  psEndPath();
  s.chunk = kChunkFillFirst;
  s.points = 0;
  if (s.fillMode >= 3 && s.fillMode <= 7) {
    const int k = s.fillMode - 3;
    // The definition is written here, before the first vertex, because nothing may come between
    // the operators of the area's path.
    if (!s.patterns[static_cast<std::size_t>(k)].definedOnPage) psDefineUserPattern(k);
  }
  s.boxXmin = s.boxYmin = 1e30;
  s.boxXmax = s.boxYmax = -1e30;
}

void psFillVertex(double x, double y) {
  PSCSTATE& s = g_ps;
  if (s.points == kPsPathPoints) {
    const double keepX = s.px[kPsPathPoints - 1];
    const double keepY = s.py[kPsPathPoints - 1];
    psPath(0);
    // The path already has its start point, so the remaining chunks go on from the kept vertex.
    s.chunk = kChunkFillMore;
    s.px[0] = keepX;
    s.py[0] = keepY;
    s.points = 1;
  }
  psBufferPoint(x, y);
  if (s.fillMode > 1) {
    // The box is built from the rounded values, which are the ones the path is written with. The
    // solid fill needs no box.
    s.boxXmin = std::min(s.boxXmin, psRound(x));
    s.boxXmax = std::max(s.boxXmax, psRound(x));
    s.boxYmin = std::min(s.boxYmin, psRound(y));
    s.boxYmax = std::max(s.boxYmax, psRound(y));
  }
}

// The pattern index of one channel of a colour built-in pattern.
int psChannelPattern(int shape, bool background, bool foreground) {
  if (background && foreground) return 25;
  // In a channel that only the foreground has, the shape is exchanged for its partner twelve
  // places away: 5 becomes 17, and 17 becomes 5. The values 24 and 25 stand for a channel that
  // neither or both of the colours have.
  if (foreground) return shape > 11 ? shape - 12 : shape + 12;
  if (background) return shape;
  return 24;
}

void psFillArea() {
  PSCSTATE& s = g_ps;
  if (s.fillMode == 1) {
    psPath(1);
    return;
  }
  // For a pattern the path is left open and becomes the clipping area of ClP; the tiles are then
  // laid over its whole box.
  psPath(0);
  psText("ClP ");
  const double r = s.patternPixel;
  const bool user = s.fillMode <= 7;
  const PsUserPattern* p = user ? &s.patterns[static_cast<std::size_t>(s.fillMode - 3)] : nullptr;
  const double d = user ? p->nx * r : 8 * r;
  const double e = user ? p->ny * r : 8 * r;
  // Tiles start at multiples of their size, not at the area, so that neighbouring areas fit
  // together. With tiles of 16 units and a box from 50 to 100, x0 is 48 and the columns are 53 /
  // 16 cut to 3, plus 1, which reaches 112.
  const double x0 = d * std::trunc(s.boxXmin / d);
  const long long columns = psWhole((s.boxXmax + 1 - x0) / d) + 1;
  double y0 = 0;
  long long rows = 0;
  if (user) {
    // User patterns are laid from the tile edge above the box downwards, built-in ones from the
    // edge below it upwards. For a box from 50 to 100 with tiles of 16 and pixels of 2 units, y0
    // is 112 with 32 pixel rows here, and 48 with 27 rows below.
    y0 = e * std::trunc(s.boxYmax / e + 1);
    rows = psWhole((y0 - s.boxYmin) / r) + 1;
  } else {
    y0 = e * std::trunc(s.boxYmin / e);
    rows = psWhole((1 - y0 + s.boxYmax) / r) + 1;
  }
  psInt(columns);
  psReal(x0, 1);
  psReal(y0, 1);
  if (user) {
    psInt(s.fillMode - 3);
    psInt(p->nx);
    psInt(rows);
    psText("Fudf^");
    return;
  }
  const int a = s.fillMode - 128;
  if (s.colour) {
    static constexpr std::array<int, 8> kBits = {7, 0, 1, 2, 4, 6, 5, 3};
    const int shape = a % 24;
    const int pair = a / 24;
    // The pairs are numbered as a triangle with the background before the foreground. Pair 4 gives
    // i = 3 and j = 4 - 3 = 1, so the background is kBits[1] = 0 and the foreground kBits[3] = 2;
    // with shape 5 the three channels become 24, 17, 24.
    int i = 1;
    while ((i + 1) * i / 2 <= pair) ++i;
    const int j = pair - i * (i - 1) / 2;
    const int back = kBits[static_cast<std::size_t>(j)];
    const int fore = kBits[static_cast<std::size_t>(i)];
    for (int bit : {1, 2, 4}) psInt(psChannelPattern(shape, (back & bit) != 0, (fore & bit) != 0));
  } else {
    psInt(a);
  }
  psInt(rows);
  psText("Fpdf^");
}

void psFillEnd() {
  PSCSTATE& s = g_ps;
  // Fewer than three vertices enclose nothing and are dropped, unless a chunk of the area is
  // already in the output and has to be finished.
  if (s.points > 2 || s.chunk == kChunkFillMore) psFillArea();
  s.pathMode = 2;
  s.fillMode = 0;
  s.points = 0;
  s.chunk = kChunkNone;
  s.pointsWritten = 0;
}

void psColourDefinition(const GripItemArea& item) {
  PSCSTATE& s = g_ps;
  const int first = item.words[1];
  if (first > 255 || first < 0) return;
  // The colours follow word 1 as groups of three; an incomplete group at the end is ignored, and
  // entries beyond 255 are not stored.
  const int m = (item.length - 2) / 3;
  const int last = std::min(first + m - 1, 255);
  for (int k = first; k <= last; ++k) {
    const auto w = static_cast<std::size_t>(2 + 3 * (k - first));
    psSetColourEntry(k, std::clamp(item.words[w], 0, 255), std::clamp(item.words[w + 1], 0, 255),
                     std::clamp(item.words[w + 2], 0, 255));
  }
  if (s.currentColour >= first && s.currentColour <= last) {
    // Lines still in the buffer belong to the old colour and are written before the new value of
    // the same index is set.
    psEndPath();
    s.requestedColour = s.currentColour;
    psAttribute(1);
    psFlush();
  }
  // The definitions in the output hold coded colours, not indices, so each pattern has to be
  // written again before its next use.
  for (auto& p : s.patterns) p.definedOnPage = false;
}

void psUserPatternItem(const GripItemArea& item) {
  PSCSTATE& s = g_ps;
  const int data1 = item.words[1];
  // The low part is the pattern number; 256 or more says that further items with cells follow,
  // which keeps the size and the count from being set anew.
  const int k = data1 % 256;
  if (k < 3 || k > 7) return;
  PsUserPattern& p = s.patterns[static_cast<std::size_t>(k - 3)];
  if (p.complete) {
    p.nx = std::clamp(item.words[2], 1, kPsPatternElements);
    // The height is limited by the width already accepted, so that nx times ny stays within the
    // cells: a width of 100 allows at most 10 rows.
    p.ny = std::clamp(item.words[3], 1, kPsPatternElements / p.nx);
    p.count = 0;
    p.definedOnPage = false;
  }
  for (int w = 4; w < item.length && p.count < kPsPatternElements; ++w) {
    const int v = item.words[static_cast<std::size_t>(w)];
    p.cells[static_cast<std::size_t>(p.count++)] = v > 255 || v < 0 ? 1 : v;
  }
  p.complete = data1 < 256;
}

// Serves both kinds of raster data: inside an image the pixels fill its rows in turn, otherwise
// the item is a row with a position of its own in pattern pixels.
void psRasterRow(const GripItemArea& item) {
  PSCSTATE& s = g_ps;
  const int n = std::max(item.length - 3, 0);
  if (s.rasterMode) {
    PsRunCoder coder;
    for (int i = 0; i < n && s.rasterDone < s.rasterWidth; ++i) {
      // An image row may be spread over several items, so the string is opened with its first
      // pixel and closed with its last, not with the item.
      if (s.rasterDone == 0) psChar('<');
      coder.add(item.words[static_cast<std::size_t>(3 + i)]);
      if (++s.rasterDone == s.rasterWidth) {
        coder.finish();
        psText("> PhP^");
        s.rasterDone = 0;
      }
    }
    // The coder lives only for this item, so what it still holds has to be written now even when
    // the row is unfinished.
    coder.finish();
    return;
  }
  const double r = s.patternPixel;
  const double x = static_cast<double>(item.words[1]) * r;
  const double y = static_cast<double>(item.words[2]) * r;
  if (!s.pendingPxE) {
    psEndPath();
    psText("PsS^");
    s.pendingPxE = true;
    s.codedBytes = 0;
  } else if (s.codedBytes > 10000) {
    psText("PxE PsS^");
    s.codedBytes = 0;
  }
  psReal(x, 1);
  psReal(y, 1);
  psChar('<');
  // Counted as written, not from the buffer, which a long row empties.
  const long before = s.hexBytes;
  PsRunCoder coder;
  for (int i = 0; i < n; ++i) coder.add(item.words[static_cast<std::size_t>(3 + i)]);
  coder.finish();
  s.codedBytes += s.hexBytes - before;
  psText("> ");
  psInt(n);
  psText("PxW^");
  psExtend(x, y);
  psExtend(x + n * r, y + r);
  s.pathMode = 2;
}

void psRasterImage(const GripItemArea& item) {
  PSCSTATE& s = g_ps;
  psEndPath();
  const double r = s.patternPixel;
  std::array<double, 6> d{};
  for (std::size_t i = 0; i < 6; ++i) d[i] = item.words[1 + i];
  psReal(d[4] * d[2] * r, 3);
  psReal(d[5] * r, 3);
  psInt(psWhole(d[0] * r + 0.5));
  // The start is the lower edge of the topmost row: the image's lower edge plus one pixel height
  // less than its full height.
  psInt(psWhole(d[1] * r + (d[3] - 1) * d[5] * r + 0.5));
  psInt(item.words[3]);
  psText("PhS^");
  // The image's box belongs to the drawing as much as a row's does: left
  // out, a reader cropping to the bounding box would cut the image off.
  psExtend(d[0] * r, d[1] * r);
  psExtend((d[0] + d[4] * d[2]) * r, (d[1] + d[3] * d[5]) * r);
  s.rasterWidth = std::max(item.words[3], 1);
  s.rasterDone = 0;
  s.rasterMode = true;
}

// ---- Markers and arcs --------------------------------------------------------------

void psMarker(int type) {
  PSCSTATE& s = g_ps;
  psEndPath();
  psDigit(type >= 9 || type < 0 ? 0 : type);
  psChar(' ');
  psReal(s.markerHalf, 1);
  psReal(s.lastX, 1);
  psReal(s.lastY, 1);
  psText("Mark^");
}

double psDirection(double dx, double dy) {
  double a = std::atan2(dy, dx) * 180.0 / 3.14159265358979323846;
  if (a < 0) a += 360.0;
  // Angles are written with few decimals, so one just below 360 would print as 360 and is taken as
  // 0.
  if (a > 359.995) a = 0;
  return a;
}

// The arc runs from the last position to the base end around the up end, which here is the centre;
// both have to be set by points before this call.
void psArc(int direction) {
  PSCSTATE& s = g_ps;
  int q = 1;
  if (s.points >= 2) {
    // q tells GcA whether the arc starts a path of its own. Without a move since the last line or
    // arc it is 0, the written path stays open, and the arc joins it.
    q = s.pathMode == 2 ? 1 : 0;
    psPath(q);
  } else if (s.pendingGpE) {
    if (s.pathMode == 2) {
      psText("GpE^");
      q = 1;
    } else {
      q = 0;
    }
  } else if (s.pendingPxE) {
    psText("PxE^");
    s.pendingPxE = false;
  }
  const double cx = s.upX, cy = s.upY;
  const double px = s.lastX, py = s.lastY;
  if (std::fabs(px - cx) >= 1 || std::fabs(py - cy) >= 1) {
    const double radius = std::hypot(px - cx, py - cy);
    const double a1 = psDirection(px - cx, py - cy);
    // Start and end within 2 units of each other mean a full circle, since two equal angles would
    // draw nothing.
    const bool full = std::fabs(s.endX - px) <= 2 && std::fabs(s.endY - py) <= 2;
    const double a2 = full ? a1 + 360 : psDirection(s.endX - cx, s.endY - cy);
    psReal(cx, 1);
    psReal(cy, 1);
    psReal(radius, 1);
    psReal(a1, 1);
    psReal(a2, 1);
    psDigit(direction == 0 ? 0 : 1);
    psChar(' ');
    psDigit(q);
    psText(" GcA^");
    // The arc counts towards the limit in psStrokeFlag as one point for every five degrees between
    // the angles.
    s.pointsWritten += static_cast<int>(std::fabs(a2 - a1) / 5);
    if (full) {
      psExtend(cx - radius, cy - radius);
      psExtend(cx + radius, cy + radius);
    } else {
      psExtend(px, py);
      psExtend(s.endX, s.endY);
      // The quadrant points the arc passes, followed counter-clockwise.
      const double from = direction == 0 ? a1 : a2;
      double to = direction == 0 ? a2 : a1;
      // The end may now lie beyond 360, which is why eight quadrant points are tried. An arc from
      // 300 to 60 runs to 420 and passes 360, so its rightmost point is taken into the extents.
      if (to < from) to += 360;
      for (int k = 0; k < 8; ++k) {
        const double angle = 90.0 * k;
        if (angle > from && angle < to) {
          const int quadrant = k % 4;
          const double ex = quadrant == 0 ? radius : quadrant == 2 ? -radius : 0;
          const double ey = quadrant == 1 ? radius : quadrant == 3 ? -radius : 0;
          psExtend(cx + ex, cy + ey);
        }
      }
    }
  }
  s.lastX = s.endX;
  s.lastY = s.endY;
  s.pathMode = 0;
  // The last position is the end of the arc, and the path is kept open for a line or arc that
  // starts there.
  s.pendingGpE = true;
}

// ---- Text ---------------------------------------------------------------------------

void psDefineFont(int slot) {
  PSCSTATE& s = g_ps;
  const auto b = static_cast<std::size_t>(slot);
  // These three slots are made from slots 4, 11 and 12. The base font is defined first if the page
  // does not have it, since MfO refers to it by number.
  if (slot == 7 || slot == 15 || slot == 16) {
    const int base = slot == 7 ? 4 : slot == 15 ? 11 : 12;
    if (!s.fontDefined[static_cast<std::size_t>(base)]) {
      psRaw(kPsFonts[static_cast<std::size_t>(base)].entry);
      psInt(base);
      psText("Cfont ");
      s.fontDefined[static_cast<std::size_t>(base)] = true;
    }
    psRaw(kPsFonts[b].entry.substr(0, 4));
    psChar(' ');
    psInt(slot);
    psInt(base);
    psText("MfO^");
  } else if (slot < 18) {
    psRaw(kPsFonts[b].entry);
    psInt(slot);
    psText("Cfont^");
  }
  s.fontDefined[b] = true;
}

void psTextString(const std::vector<int>& codes) {
  const PSCSTATE& s = g_ps;
  const int n = static_cast<int>(codes.size());
  // The string starts on a new line if it would pass column 60. For more than 60 characters the
  // limit is negative and the line is ended in any case; at its start psLineEnd writes nothing.
  psBreak(60 - n);
  psChar('(');
  for (int code : codes) {
    if (g_ps.lineLength > 70) {
      // A backslash before the line end is dropped together with it by PostScript, so a long
      // string can be broken without changing the text.
      psChar('\\');
      psChar('\n');
      g_ps.lineLength = 0;
    }
    int octal = 0;
    if (code > 128) octal = code;
    if (octal == 0 && s.charSet > 1 && s.fontSlot < 18) {
      for (std::size_t k = 0; k < kNationalCodes.size(); ++k) {
        if (kNationalCodes[k] == code) octal = kNational[static_cast<std::size_t>(s.charSet - 2)][k];
      }
    }
    if (octal != 0) {
      psChar('\\');
      psDigit((octal >> 6) & 7);
      psDigit((octal >> 3) & 7);
      psDigit(octal & 7);
    } else {
      // Parentheses and backslashes delimit or escape inside a PostScript string and need a
      // backslash to stand for themselves.
      if (code == '(' || code == ')' || code == '\\') psChar('\\');
      psChar(code);
    }
  }
  psText(") ");
  psBreak(44);
}

void psTextItem(const GripItemArea& item) {
  PSCSTATE& s = g_ps;
  const int n = gripDecodeItem(item.words[0]).value;
  std::vector<int> codes;
  for (int i = 0; i < n && 1 + i / 2 < item.length; ++i) codes.push_back(gripPackedChar(item, i));
  psEndPath();
  const int slot = s.fontSlot;
  const bool newlyDefined = !s.fontDefined[static_cast<std::size_t>(slot)];
  if (newlyDefined) psDefineFont(slot);
  const double bx = s.endX - s.lastX, by = s.endY - s.lastY;
  const double g = std::hypot(bx, by);
  const double ux = s.upX - s.lastX, uy = s.upY - s.lastY;
  // The base line is divided evenly among the characters. With 5 characters on a base of 100 units
  // and an up vector (0, 20), h is 20, o is 14 at the factor 0.7, and w is 2000 / 100 = 20 at the
  // height factor 1.
  const double h = codes.empty() ? 0 : g / static_cast<double>(codes.size());
  const double o = h * s.widthFactor;
  // The cross product divided by the base length is the height at right angles to the base, so a
  // slanted up vector does not make the characters taller. Its slope goes into the shear.
  const double cross = bx * uy - by * ux;
  const double w = g > 0 ? s.heightFactor * cross / g : 0;
  double angle = 0;
  // Text smaller than one unit, or with an up vector on the wrong side of the base, is not
  // written, but the position still moves on.
  if (o >= 1 && w >= 1) {
    const double shear = (bx * ux + by * uy) / cross;
    angle = psDirection(bx, by);
    const PsFont& font = kPsFonts[static_cast<std::size_t>(slot)];
    // The font is selected again only when the slot, size or slant has changed noticeably; small
    // differences between items would otherwise repeat the matrix each time.
    if (newlyDefined || slot != s.lastSlot || std::fabs(o - s.lastCharWidth) >= 0.1 ||
        std::fabs(w - s.lastCharHeight) >= 0.1 || std::fabs(shear - s.lastShear) >= 0.01) {
      s.lastSlot = slot;
      s.lastCharWidth = o;
      s.lastCharHeight = w;
      s.lastShear = shear;
      if (slot >= 18) {
        psRaw(font.entry);
        psText(" findfont ");
      }
      psChar('[');
      psReal(o * font.matrix / 0.7, 2);
      psText("0 ");
      psReal(font.matrix * w * shear, 2);
      psReal(font.matrix * w, 2);
      psText("0 0] ");
      if (slot < 18) {
        psInt(slot);
        psText("Sfont^");
      } else {
        psText("makefont setfont^");
      }
    }
    const bool spaced = std::fabs(0.7 - s.widthFactor) > 0.01;
    const double spacing = (0.7 - s.widthFactor) * h * font.matrix * font.spacing;
    if (spaced) psReal(spacing, 2);
    psTextString(codes);
    // Text that follows text directly is appended at the point the last one reached, so only the
    // angles are written and no position.
    if (s.pathMode == 1) {
      psReal(angle - s.lastAngle, 2);
      psReal(s.lastAngle, 2);
      psText(spaced ? "Gax2^" : "Gtx2^");
    } else {
      psReal(angle, 1);
      if (s.justify != 0) {
        if (spaced) psReal((n - 1) * spacing, 1);
        psReal(s.justify, 2);
        // The last character has no gap behind it, so the text is shorter than its base: at 100
        // units with h = 20 and o = 14 it is 94 long, and a justification of 0.5 puts the
        // reference point at 0.47 of the base.
        const double f = s.justify * (g - h + o) / g;
        psReal(s.lastX + f * bx, 1);
        psReal(s.lastY + f * by, 1);
        psText(spaced ? "GaxJ^" : "GtxJ^");
      } else {
        psReal(s.lastX, 1);
        psReal(s.lastY, 1);
        psText(spaced ? "GaX^" : "GtX^");
      }
    }
    psExtend(s.upX, s.upY);
    psExtend(s.endX, s.endY);
    // The corner above the end completes the extents; the other corners come from upX and upY,
    // endX and endY, and the point that set the start.
    psExtend(s.endX + ux, s.endY + uy);
  }
  s.lastX = s.endX;
  s.lastY = s.endY;
  s.lastAngle = angle;
  s.pathMode = s.justify == 0 ? 1 : 2;
}

// ---- Items --------------------------------------------------------------------------

void psPictureBegin() {
  PSCSTATE& s = g_ps;
  if (!s.transformValid) psComputeTransform();
  // A picture starts from the standard attributes, and only those that differ from what the output
  // has are written.
  s.requestedType = 1;
  s.dashScale = 1.0;
  s.requestedWidth = kPsNominalWidth;
  s.requestedColour = 1;
  if (s.currentColour != s.requestedColour) psAttribute(1);
  if (s.currentType != s.requestedType) psAttribute(2);
  if (s.currentWidth != s.requestedWidth) psAttribute(3);
  s.chunk = kChunkNone;
  s.pointsWritten = 0;
}

void psPoint(int cls, float itemX, float itemY) {
  PSCSTATE& s = g_ps;
  if (!s.transformValid) psComputeTransform();
  const double x = itemX * s.sx + s.ox;
  const double y = itemY * s.sy + s.oy;
  if (cls < GRIP_POINT_DRAW) {
    s.lastX = x;
    s.lastY = y;
    // Inside a fill a move leaves the collected vertices alone; elsewhere it separates the next
    // line from the last. It writes nothing itself.
    if (s.fillMode == 0) s.pathMode = 2;
    psExtend(x, y);
  } else if (cls == GRIP_POINT_DRAW) {
    if (s.fillMode > 0) {
      psFillVertex(x, y);
    } else {
      psLinePoint(x, y);
    }
    s.lastX = x;
    s.lastY = y;
    psExtend(x, y);
  } else if (cls == GRIP_POINT_BASE_END) {
    // The two reference points wait here for the text or arc item that follows; only then are they
    // used.
    s.endX = x;
    s.endY = y;
  } else if (cls == GRIP_POINT_UP_END) {
    s.upX = x;
    s.upY = y;
  }
}

// The driver's operations on the items and requests that the base takes apart.
// The PostScript page taken back (PsDriver::discardPage).
bool psDiscardPage() {
  PSCSTATE& s = g_ps;
  if (s.pageStartAt < 0 || s.failure.failed()) return false;
  // What the page left in the buffer goes with it.
  s.fill = 0;
  // The state is put back only after the file has been cut; if that fails the caller gets false
  // with the page number and extents unchanged.
  if (GripFileCut(s.descriptor, s.pageStartAt) != 0) return false;
  s.page = s.pageBefore;
  s.xmin = s.extentsBefore[0];
  s.xmax = s.extentsBefore[1];
  s.ymin = s.extentsBefore[2];
  s.ymax = s.extentsBefore[3];
  s.lineLength = s.lineLengthBefore;
  // The state that names what the page set up is forgotten: the next page
  // sets it up afresh.
  psForgetPageStyle(s);
  // The position serves for one page only, so a second call fails until another page has begun.
  s.pageStartAt = -1;
  return true;
}

class PsDriver final : public GripVectorDriver {
 protected:
  void justification(float horizontal) override { g_ps.justify = horizontal; }
  void markerSize(float size) override {
    PSCSTATE& s = g_ps;
    s.markerHalf = size * s.scale * 0.5;
    // A very small size takes the standard marker instead.
    if (s.markerHalf < 3.0) s.markerHalf = 14.7;
  }
  void textFactors(float width, float height) override {
    g_ps.widthFactor = width;
    g_ps.heightFactor = height;
  }
  void viewport(const std::array<double, 4>& limits) override {
    g_ps.viewport = limits;
    // Only marked here and worked out with the next window, point or picture begin.
    g_ps.transformValid = false;
  }
  void window(const std::array<double, 4>& limits) override {
    g_ps.window = limits;
    psComputeTransform();
  }
  void point(int cls, float x, float y) override { psPoint(cls, x, y); }
  void text(int /*count*/) override { psTextItem(item()); }
  void marker(int number) override { psMarker(number); }
  void lineType(int type) override {
    PSCSTATE& s = g_ps;
    s.requestedType = type > 9 || type < 1 ? 1 : type;
    if (s.requestedType != s.currentType) {
      psEndPath();
      psAttribute(2);
    }
  }
  void lineWidth(int width) override {
    PSCSTATE& s = g_ps;
    // Up to 128 the width rises in proportion to 1.5, above it more steeply up to 12: 64 gives
    // 0.75, 128 gives 1.5 and 255 gives 12. Zero becomes 0.01.
    s.requestedWidth =
        width < 128 ? std::max(width / 128.0 * 1.5, 0.01) : (width - 128) * (12 - 1.5) / 127 + 1.5;
    if (std::fabs(s.requestedWidth - s.currentWidth) > 0.1) {
      psEndPath();
      psAttribute(3);
    }
  }
  void page(int value) override {
    // Buffered lines belong to the page that is ending and must be written before its PgEnd.
    psEndPath();
    psPage(value);
  }
  void arc(int value) override { psArc(value); }
  void polygon(int value) override {
    if (value > 0) {
      psFillBegin(value);
    } else if (g_ps.fillMode > 0) {
      psFillEnd();
    }
  }
  void characterSet(int set) override { g_ps.charSet = std::clamp(set, 0, 11); }
  void font(int font) override { g_ps.fontSlot = font > 19 || font < 0 ? 0 : font; }
  void picture(int number) override {
    if (number != 0) {
      psPictureBegin();
    } else {
      psEndPath();
      psFlush();
    }
  }
  void colour(int index) override {
    PSCSTATE& s = g_ps;
    s.requestedColour = index > 255 || index < 0 ? 1 : index;
    if (s.requestedColour != s.currentColour) {
      psEndPath();
      psAttribute(1);
    }
  }
  void colourDefinitions() override { psColourDefinition(item()); }
  void userPattern() override { psUserPatternItem(item()); }
  void rasterBegin() override { psRasterImage(item()); }
  void rasterEnd() override {
    psText("PxE^");
    g_ps.rasterMode = false;
    g_ps.pathMode = 2;
  }
  void pixelRow() override { psRasterRow(item()); }
  // The division makes the values 0 to 3 bank 0, 4 to 7 bank 1, and so on. It takes effect at the
  // next psFillBegin.
  void fillMethod(int value) override { g_ps.bank = value / 4; }
  void fillLineWidth(int value) override {
    PSCSTATE& s = g_ps;
    s.requestedWidth = value == 0 ? 0.01 : value / 10.0 * 1.5;
    if (s.requestedWidth != s.currentWidth) {
      psEndPath();
      psAttribute(3);
    }
  }
  void dashScale(int value) override {
    PSCSTATE& s = g_ps;
    s.dashScale = value == 0 ? 1.0 : value / 10.0;
    // Only types above 2 use the dash length, so for the others the new scale waits until a dashed
    // type is set.
    if (s.dashScale != s.currentDash && s.requestedType > 2) {
      psEndPath();
      psAttribute(2);
    }
  }
  // A failed flush may happen in the middle of an item, so the answer is given here, once the item
  // is done.
  void afterItem(GripItemArea& item) override { g_ps.failure.tellItem(item); }
  void open(GripControlArea& /*c*/) override { psOpen(); }
  void deviceData(GripControlArea& /*c*/) override { psDeviceData(); }
  void status(GripControlArea& c) override { psStatus(c); }
  void update() override {
    // After an update everything drawn so far has been stroked and handed to the descriptor, and
    // the next line starts a new path.
    psEndPath();
    g_ps.pathMode = 2;
    psFlush();
  }
  void passThrough(GripControlArea& /*c*/) override { psEscape(); }
  bool discardPage() override { return psDiscardPage(); }
};

// The object has no data of its own; all driver state is in g_ps, which both entry points below
// work on through it.
PsDriver g_psDriver;

}  // namespace

GripVectorDriver& psVectorDriver() { return g_psDriver; }

void DRVPSC(int operation) { g_psDriver.call(operation); }

}  // namespace kestra
