// The CGM driver: the open and its device data, the metafile descriptor,
// pictures, and what each output item of the package becomes.
#include "graphics/drivers/cgm_driver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "graphics/core/device_data.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/cgm_writer.hpp"
#include "graphics/core/device_services.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/drivers/vector_driver.hpp"

namespace kestra {
namespace {

using CgmRgb = std::array<int, 3>;

// The capability word answered at the open.
constexpr int kCgmCapabilities = 1067;
// Error 23, severity 3: the metafile did not reach its file.
constexpr int kCgmWriteFailed = 233;
constexpr int kCgmMaxColourIndex = 255;
constexpr int kCgmPoints = 128;
constexpr int kCgmTextLimit = 254;
// LibreOffice's slide width and the height of it a picture may take (cm).
constexpr double kCgmSlideWidth = 28.0;
constexpr double kCgmSlideHeight = 15.5;

constexpr GripDeviceIntegers kCgmDeviceIntegers = {.answer12 = 1,
                                                   .answer13 = 33,
                                                   .answer14 = 1,
                                                   .answer15 = 1,
                                                   .answer16 = 4,
                                                   .highestColour = 255,
                                                   .answer19 = 1,
                                                   .answer20 = 2,
                                                   .answer21 = 8,
                                                   .answer23 = 1};
// The ISO 2022 final bytes of the character sets listed in the descriptor.
constexpr std::array<char, 11> kCgmCharacterSets = {0x42, 0x60, 0x47, 0x4B, 0x66, 0x41,
                                                    0x59, 0x5A, 0x4C, 0x60, 0x48};
// Bit patterns of the generated fill patterns, 8 rows each, leftmost cell in
// bit 7.
constexpr std::array<std::array<int, 8>, 12> kCgmBitPatterns = {{
    {0x88, 0x50, 0x22, 0x50, 0x88, 0x00, 0x22, 0x00},
    {0xF8, 0x88, 0x88, 0x88, 0xF8, 0x00, 0x02, 0x00},
    {0x10, 0x28, 0x44, 0x92, 0x44, 0x28, 0x10, 0x01},
    {0x8F, 0x50, 0x20, 0x50, 0x8F, 0x88, 0x88, 0x88},
    {0x08, 0x08, 0x3E, 0x22, 0xE3, 0x22, 0x3E, 0x08},
    {0x1C, 0x22, 0x41, 0x80, 0x80, 0x80, 0x41, 0x22},
    {0x18, 0x24, 0x42, 0x81, 0x18, 0x24, 0x42, 0x81},
    {0x88, 0x44, 0x22, 0x11, 0x11, 0x22, 0x44, 0x88},
    {0x1F, 0x11, 0x11, 0x11, 0xF1, 0x11, 0x11, 0x11},
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},
    {0x88, 0x50, 0x20, 0x10, 0x08, 0x04, 0x02, 0x05},
    {0x11, 0x0A, 0x04, 0x08, 0x10, 0x20, 0x40, 0xA0},
}};

// The attributes whose last written value the driver remembers per picture.
enum class CgmKey {
  LineType,
  LineWidth,
  LineColour,
  MarkerType,
  MarkerSize,
  MarkerColour,
  Font,
  CharacterSet,
  TextColour,
  InteriorStyle,
  FillColour,
  Hatch,
  Pattern,
  PatternSize
};

struct CgmMemory {
  int lineType = 1;
  double lineWidth = 1.0;
  int lineColour = 1;
  int markerType = 3;
  double markerSize = -1.0;
  int markerColour = 1;
  int font = 1;
  int characterSet = 1;
  int textColour = 1;
  int interiorStyle = 1;
  int fillColour = 1;
  int hatch = 1;
  int pattern = 1;
  double height = -1.0;
  double spacing = 0.0;
  double expansion = 1.0;
  std::array<double, 4> orientation = {0.0, 1.0, 1.0, 0.0};
};

struct CGSTATE {
  // metafile
  bool metric = true;
  bool extentWanted = true;
  double width = 27.0;
  double height = 19.0;
  double side = 19.0;  // S: the VDC length of the normalised unit
  int xr = 512;
  int yr = 512;
  double pixelWidth = 19.0 / 512.0;
  double pixelHeight = 19.0 / 512.0;
  std::array<CgmRgb, 8> colours = {CgmRgb{255, 255, 255}, {0, 0, 0},     {255, 0, 0},   {0, 255, 0},
                                   {0, 0, 255},           {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
  CgmRgb background = {255, 255, 255};
  // picture
  bool pictureOpen = false;
  int pictureCount = 0;
  int errorWord = 0;
  // transformation
  std::array<double, 4> viewport = {1.0, 0.5, 1.0, 0.5};  // x-size, x-centre, y-size, y-centre
  std::array<double, 4> window = {1.0, 0.5, 1.0, 0.5};
  double sx = 1.0, sy = 1.0, ox = 0.0, oy = 0.0;
  bool transformValid = false;
  // pen and points
  double tx = 0.0, ty = 0.0;
  double penX = 0.0, penY = 0.0;
  int penState = 0;
  double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
  std::array<double, kCgmPoints> px{};
  std::array<double, kCgmPoints> py{};
  int count = 0;
  bool polygon = false;
  // requested attributes
  int lineStyle = 1;
  int lineType = 1;
  int colour = 1;
  double lineWidth = 1.0;
  double markerSize = 0.3;
  double kw = 0.7;
  double kh = 1.0;
  int textCharacterSet = 1;
  int textFont = 1;
  int requestedCharacterSet = 2;
  int hatchMode = 0;
  int patternBank = 0;
  CgmMemory memory;
  std::array<int, 24> patternCache{};
  std::array<std::array<int, 2>, 8> userSizes{};
  // What the metafile's pictures hold beyond the defaults: a reader starts
  // every picture from the defaults, so each picture body is given again the
  // colour table entries and the pattern tables written so far.
  std::array<CgmRgb, kCgmMaxColourIndex + 1> colourTable{};
  std::array<bool, kCgmMaxColourIndex + 1> colourSet{};
  std::array<std::vector<int>, 8> userCells{};
  std::vector<int> userCellsPending;
  int userSlotPending = 0;
  std::array<int, 2> lastPatternSize = {-1, -1};
  std::array<int, 2> patternSize = {8, 8};
  // the user pattern being defined
  bool userPatternOpen = false;
  int userCellsLeft = 0;
};

CGSTATE g_cgm;

bool cgmDriverBytes() { return cgmWriter().encoding != CGM_CLEAR_TEXT; }

// ---- Attributes ---------------------------------------------------------

void cgmIntegerElement(int id, int value) {
  CGBELM(5, id);
  CGWINT(value);
  CGEELM();
}

void cgmRealElement(int id, double value) {
  CGBELM(5, id);
  CGWREA(value);
  CGEELM();
}

void cgmPatternSize() {
  const CGSTATE& s = g_cgm;
  CGBELM(5, 33);
  CGWREA(0.0);
  CGWREA(s.lastPatternSize[1] * s.pixelHeight);
  CGWREA(s.lastPatternSize[0] * s.pixelWidth);
  CGWREA(0.0);
  CGEELM();
}

void cgmInteriorStyle(int style) {
  static constexpr std::array<std::string_view, 5> keywords = {"HOLLOW", "SOLID", "PAT", "HATCH", "EMPTY"};
  CGBELM(5, 22);
  cgmWriteEnum(style - 1, keywords[static_cast<std::size_t>(std::clamp(style, 1, 5) - 1)]);
  CGEELM();
}

// The dashes the driver draws itself for LINE TYPE values 2 (dash), 3 (dot),
// 4 (dash-dot) and 5 (dash-dot-dot), in VDC units; empty for any other.
// Readers draw the standard's dashed types in patterns of their own, some
// (LibreOffice) all four alike and scaled to the line width, so that a
// thin dashed curve cannot be told from a dotted one: drawn as solid pieces
// of a few millimetres they read the same everywhere.
std::vector<double> cgmDashPattern(int type) {
  const double unit = g_cgm.side / 1900.0;  // 0.1 mm on the default 19 cm side
  if (!(unit > 0) || !std::isfinite(unit)) return {};
  const double dash = 30 * unit;
  const double dot = 4 * unit;
  const double gap = 15 * unit;
  switch (type) {
    case 2:
      return {dash, gap};
    case 3:
      return {dot, gap};
    case 4:
      return {dash, gap, dot, gap};
    case 5:
      return {dash, gap, dot, gap, dot, gap};
    default:
      return {};
  }
}

// The LINE TYPE the file states for the type asked for: solid for those
// whose dashes the driver draws.
int cgmFileLineType(int type) { return cgmDashPattern(type).empty() ? type : 1; }

// CGATTR: writes the attribute when it differs from what this picture last
// wrote; the real ones compare the requested value.
void CGATTR(CgmKey key, int value = 0) {
  CGSTATE& s = g_cgm;
  CgmMemory& m = s.memory;
  const auto integer = [](int& memory, int id, int v) {
    if (memory == v) return;
    cgmIntegerElement(id, v);
    memory = v;
  };
  switch (key) {
    case CgmKey::LineType:
      // The memory keeps the type asked for; the file says solid for the
      // types whose dashes CGPOLY draws.
      if (m.lineType == value) return;
      if (cgmFileLineType(m.lineType) != cgmFileLineType(value)) cgmIntegerElement(2, cgmFileLineType(value));
      m.lineType = value;
      return;
    case CgmKey::LineColour:
      return integer(m.lineColour, 4, value);
    case CgmKey::MarkerType:
      return integer(m.markerType, 6, value);
    case CgmKey::MarkerColour:
      return integer(m.markerColour, 8, value);
    case CgmKey::Font:
      return integer(m.font, 10, value);
    case CgmKey::CharacterSet:
      return integer(m.characterSet, 19, value);
    case CgmKey::TextColour:
      return integer(m.textColour, 14, value);
    case CgmKey::FillColour:
      return integer(m.fillColour, 23, value);
    case CgmKey::Hatch:
      return integer(m.hatch, 24, value);
    case CgmKey::Pattern:
      return integer(m.pattern, 25, value);
    case CgmKey::InteriorStyle:
      if (m.interiorStyle == value) return;
      cgmInteriorStyle(value);
      m.interiorStyle = value;
      return;
    case CgmKey::LineWidth:
      if (std::fabs(m.lineWidth - s.lineWidth) <= 1e-5) return;
      cgmRealElement(3, s.lineWidth);
      m.lineWidth = s.lineWidth;
      return;
    case CgmKey::MarkerSize:
      if (std::fabs(m.markerSize - s.markerSize) <= 1e-5) return;
      cgmRealElement(7, s.markerSize);
      m.markerSize = s.markerSize;
      return;
    case CgmKey::PatternSize:
      cgmPatternSize();
      return;
  }
}

void cgmPictureDefaults() {
  CGSTATE& s = g_cgm;
  s.memory = CgmMemory{};
  s.memory.characterSet = s.requestedCharacterSet;
  // Readers that start a picture from defaults of their own rather than the
  // standard's (LibreOffice: every colour white, lines 0.01 mm wide) draw
  // nothing of what leans on them; so the first line, marker, text and fill
  // of each picture state their colour, and the first line its width.
  s.memory.lineWidth = -1.0;
  s.memory.lineColour = -1;
  s.memory.markerColour = -1;
  s.memory.textColour = -1;
  s.memory.fillColour = -1;
}

// ---- Colour table and pictures ----------------------------------------------

void CGCTAB(int start, const std::vector<CgmRgb>& colours) {
  CGSTATE& s = g_cgm;
  CgmWriter& w = cgmWriter();
  const int n = static_cast<int>(colours.size());
  // Only indices 0..255 exist in this metafile.
  if (start > kCgmMaxColourIndex || start < 0 || n <= 0) return;
  const int last = std::min(start + n - 1, kCgmMaxColourIndex);
  if (!w.defaultsOpen) cgmFlush();
  CGBELM(5, 34);
  cgmPutLength(3 * (last - start + 1) + 2);
  CGWINT(start);
  if (w.encoding == CGM_CHARACTER) CGWINT(0);
  for (int k = 0; k <= last - start; ++k) {
    if (cgmDriverBytes()) cgmFlushOverThreshold();
    const CgmRgb& c = colours[static_cast<std::size_t>(k)];
    CGWCOL(c[0], c[1], c[2]);
    const auto index = static_cast<std::size_t>(start + k);
    s.colourTable[index] = c;
    if (!w.defaultsOpen) s.colourSet[index] = true;
  }
  CGEELM();
  if (!w.defaultsOpen) cgmFlush();
  if (start == 0) s.background = colours[0];
}

void cgmResendTables();

void CGPICT(int code) {
  CGSTATE& s = g_cgm;
  if (s.pictureOpen) {
    CGBELM(0, 5);
    CGEELM();
    cgmFlush();
    s.pictureOpen = false;
  }
  if (code == 255) {
    CGBELM(0, 2);
    CGEELM();
    cgmFlush();
    return;
  }
  cgmPictureDefaults();
  ++s.pictureCount;
  char name[32];
  if (s.pictureCount <= 999) {
    std::snprintf(name, sizeof name, "PICTURE %03d", s.pictureCount);
  } else {
    std::snprintf(name, sizeof name, "PICTURE ***");
  }
  CGBELM(0, 3);
  cgmWriteString(name);
  CGEELM();
  CGBELM(2, 7);
  CGWCOL(s.background[0], s.background[1], s.background[2]);
  CGEELM();
  if (s.metric) {
    CGBELM(2, 1);
    cgmWriteEnum(1, "METRIC");
    switch (cgmWriter().encoding) {
      case CGM_BINARY:
        // The metric factor is a 32-bit IEEE number whatever the real
        // precision: 10.0.
        for (const int byte : {0x41, 0x20, 0x00, 0x00}) cgmWriteByte(byte);
        break;
      default:
        CGWREA(10.0);
        break;
    }
    CGEELM();
  }
  CGBELM(0, 4);
  CGEELM();
  cgmFlush();
  s.pictureOpen = true;
  cgmResendTables();
}

// The real precision as the descriptor and the defaults declare it.
void cgmRealPrecision() {
  switch (cgmWriter().encoding) {
    case CGM_BINARY:
      CGWINT(1);
      CGWINT(16);
      CGWINT(16);
      break;
    case CGM_CHARACTER:
      CGWINT(16);
      CGWINT(-16);
      CGWINT(-16);
      CGWINT(1);
      break;
    default:
      CGWREA(-32767.0);
      CGWREA(32767.0);
      CGWINT(5);
      break;
  }
}

// Writes one element of integer parameters: the binary or character value,
// or the clear-text values.
void cgmDescriptorIntegers(int cls, int id, std::initializer_list<int> bytes,
                           std::initializer_list<int> text) {
  CGBELM(cls, id);
  for (const int v : cgmDriverBytes() ? bytes : text) CGWINT(v);
  CGEELM();
}

void CGBMET(int backgroundSwitch) {
  CGSTATE& s = g_cgm;
  CgmWriter& w = cgmWriter();
  const bool character = w.encoding == CGM_CHARACTER;
  s.colours[0] = backgroundSwitch != 0 ? CgmRgb{255, 255, 255} : CgmRgb{0, 0, 0};
  s.colours[1] = backgroundSwitch != 0 ? CgmRgb{0, 0, 0} : CgmRgb{255, 255, 255};

  std::array<int, 40> date{};
  int length = 0;
  GripDateText(5, date, length);
  std::string name = "CGM ";
  for (int k = 0; k < length; ++k) name += static_cast<char>(date[static_cast<std::size_t>(k)]);
  name.resize(std::min<std::size_t>(name.size(), 64));
  CGBELM(0, 1);
  if (character) {
    cgmWriteByte(0x1B);
    cgmWriteByte(0x5C);
  }
  cgmWriteString(name);
  CGEELM();
  cgmDescriptorIntegers(1, 1, {1}, {1});
  CGBELM(1, 2);
  cgmWriteString("GRIP-F: CGM driver 1994-06");
  CGEELM();
  CGBELM(1, 3);
  cgmWriteEnum(1, "REAL");
  CGEELM();
  cgmDescriptorIntegers(1, 4, {16}, {-32767, 32767});
  CGBELM(1, 5);
  cgmRealPrecision();
  CGEELM();
  cgmDescriptorIntegers(1, 6, {character ? 14 : 16}, {-8191, 8191});
  cgmDescriptorIntegers(1, 7, {8}, {255});
  cgmDescriptorIntegers(1, 8, {16}, {32767});
  cgmDescriptorIntegers(1, 9, {kCgmMaxColourIndex}, {kCgmMaxColourIndex});
  CGBELM(1, 10);
  CGWCOL(0, 0, 0);
  CGWCOL(255, 255, 255);
  CGEELM();
  CGBELM(1, 11);
  switch (w.encoding) {
    case CGM_BINARY:
      CGWINT(1);
      CGWINT(-1);
      CGWINT(1);
      break;
    case CGM_CHARACTER:
      for (const int byte : {0x1B, 0x58, 0x41, 0x1B, 0x5C}) cgmWriteByte(byte);
      break;
    default:
      cgmWriteString("VEDEDUVOZOR");
      break;
  }
  CGEELM();
  CGBELM(1, 14);
  for (const char set : kCgmCharacterSets) {
    cgmWriteEnum(0, "STD94");
    cgmWriteString(std::string(1, set));
  }
  CGEELM();

  CGBELM(1, 12);
  CGBELM(3, 2);
  cgmRealPrecision();
  CGEELM();
  CGBELM(2, 4);
  cgmWriteEnum(0, "ABSOLUTE");
  CGEELM();
  if (s.extentWanted) {
    // LibreOffice fits every picture into 28 cm x 21 cm, by the extent's
    // width when it is wider than 4:3, and lays it from the top of a slide
    // of 28 cm x 15.75 cm whatever the extent, so the lower part of a 27 x 19
    // picture fell off. The extent is widened to the right until its height
    // takes 15.5 of the 28 cm; other readers only see a wider margin on the
    // right. Not to the left: LibreOffice reads the whole part of a negative
    // fixed-point real as unsigned.
    CGBELM(2, 6);
    cgmWritePoint(0.0, 0.0);
    cgmWritePoint(std::max(s.width, s.height * kCgmSlideWidth / kCgmSlideHeight), s.height);
    CGEELM();
  }
  CGBELM(5, 11);
  cgmWriteEnum(2, "STROKE");
  CGEELM();
  s.memory.characterSet = 1;
  CGATTR(CgmKey::CharacterSet, s.requestedCharacterSet);
  CGCTAB(0, std::vector<CgmRgb>(s.colours.begin(), s.colours.end()));
  CGBELM(1, 12);
  CGEELM();
}

// ---- Points, lines and markers ------------------------------------------------

void cgmComputeTransform() {
  CGSTATE& s = g_cgm;
  s.sx = s.side * s.viewport[0] / s.window[0];
  s.sy = s.side * s.viewport[2] / s.window[2];
  s.ox = s.side * s.viewport[1] - s.window[1] * s.sx;
  s.oy = s.side * s.viewport[3] - s.window[3] * s.sy;
  s.transformValid = true;
}

// One POLYLINE of the points X, Y.
void cgmPolylineElement(std::span<const double> x, std::span<const double> y) {
  CGBELM(4, 1);
  cgmPutLength(8 * static_cast<int>(x.size()));
  for (std::size_t k = 0; k < x.size(); ++k) {
    if (cgmDriverBytes()) cgmFlushOverThreshold();
    cgmWritePoint(x[k], y[k]);
  }
  CGEELM();
}

// The polyline of the collected points in the dashes of PATTERN (lengths
// drawn and skipped in turn, VDC units), each dash a solid POLYLINE; the
// pattern runs on across the vertices and is stretched (by less than half a
// period) so that the line begins and ends with a dash, as a plotter's
// adaptive line types do: its ends show where they are.
void cgmDashedPolyline(std::vector<double> pattern) {
  const CGSTATE& s = g_cgm;
  double total = 0;
  for (int k = 1; k < s.count; ++k)
    total += std::hypot(s.px[static_cast<std::size_t>(k)] - s.px[static_cast<std::size_t>(k - 1)],
                        s.py[static_cast<std::size_t>(k)] - s.py[static_cast<std::size_t>(k - 1)]);
  double period = 0;
  for (const double p : pattern) period += p;
  if (total > pattern[0]) {
    const double periods = std::max(1.0, std::round((total - pattern[0]) / period));
    for (double& p : pattern) p *= total / (periods * period + pattern[0]);
  }
  std::vector<double> x;
  std::vector<double> y;
  std::size_t part = 0;
  double left = pattern[0];
  const auto drawn = [&] { return part % 2 == 0; };
  const auto flush = [&] {
    if (x.size() >= 2) cgmPolylineElement(x, y);
    x.clear();
    y.clear();
  };
  x.push_back(s.px[0]);
  y.push_back(s.py[0]);
  for (int k = 1; k < s.count; ++k) {
    double ax = s.px[static_cast<std::size_t>(k - 1)];
    double ay = s.py[static_cast<std::size_t>(k - 1)];
    const double bx = s.px[static_cast<std::size_t>(k)];
    const double by = s.py[static_cast<std::size_t>(k)];
    double length = std::hypot(bx - ax, by - ay);
    while (length > left) {
      // The current part ends inside this side.
      const double t = left / length;
      ax += t * (bx - ax);
      ay += t * (by - ay);
      length -= left;
      if (drawn()) {
        x.push_back(ax);
        y.push_back(ay);
        flush();
      } else {
        x.assign(1, ax);
        y.assign(1, ay);
      }
      part = (part + 1) % pattern.size();
      left = pattern[part];
    }
    left -= length;
    if (drawn()) {
      x.push_back(bx);
      y.push_back(by);
    }
  }
  if (drawn()) flush();
}

void CGPOLY() {
  CGSTATE& s = g_cgm;
  const std::vector<double> dashes = s.polygon ? std::vector<double>{} : cgmDashPattern(s.memory.lineType);
  if (!dashes.empty()) {
    cgmDashedPolyline(dashes);
  } else {
    if (!s.polygon) CGBELM(4, 1);
    cgmPutLength(8 * s.count);
    for (int k = 0; k < s.count; ++k) {
      if (cgmDriverBytes()) cgmFlushOverThreshold();
      cgmWritePoint(s.px[static_cast<std::size_t>(k)], s.py[static_cast<std::size_t>(k)]);
    }
    CGEELM();
  }
  s.count = 0;
  s.penState = 2;
}

void cgmWriteOutPoints() {
  if (g_cgm.count >= 2) CGPOLY();
}

void cgmAppendPoint(double x, double y) {
  CGSTATE& s = g_cgm;
  s.px[static_cast<std::size_t>(s.count)] = x;
  s.py[static_cast<std::size_t>(s.count)] = y;
  ++s.count;
}

void cgmDraw() {
  CGSTATE& s = g_cgm;
  if (s.polygon) {
    if (s.count < kCgmPoints) cgmAppendPoint(s.tx, s.ty);
    s.penX = s.tx;
    s.penY = s.ty;
    return;
  }
  if (s.memory.lineColour != s.colour || std::fabs(s.memory.lineWidth - s.lineWidth) > 1e-5) {
    cgmWriteOutPoints();
    CGATTR(CgmKey::LineColour, s.colour);
    CGATTR(CgmKey::LineWidth);
  }
  if (s.lineStyle == 2) {
    cgmWriteOutPoints();
    CGATTR(CgmKey::LineType, 1);
    s.count = 0;
    cgmAppendPoint(s.tx, s.ty);
    cgmAppendPoint(s.tx, s.ty);
    CGPOLY();
  } else {
    if (s.count == kCgmPoints) CGPOLY();
    if (s.memory.lineType != s.lineType) {
      cgmWriteOutPoints();
      CGATTR(CgmKey::LineType, s.lineType);
    }
    if (s.penState >= 1) {
      cgmWriteOutPoints();
      s.count = 0;
      cgmAppendPoint(s.penX, s.penY);
    }
    cgmAppendPoint(s.tx, s.ty);
  }
  s.penState = 0;
  s.penX = s.tx;
  s.penY = s.ty;
}

void cgmPosition(int cls, double x, double y) {
  CGSTATE& s = g_cgm;
  s.tx = x * s.sx + s.ox;
  s.ty = y * s.sy + s.oy;
  if (cls < GRIP_POINT_DRAW) {
    s.penState = 2;
    s.penX = s.tx;
    s.penY = s.ty;
  } else if (cls == GRIP_POINT_DRAW) {
    cgmDraw();
  } else if (cls == GRIP_POINT_BASE_END) {
    s.ax = s.tx;
    s.ay = s.ty;
  } else if (cls == GRIP_POINT_UP_END) {
    s.bx = s.tx;
    s.by = s.ty;
  }
}

void cgmMarker(int v) {
  CGSTATE& s = g_cgm;
  static constexpr std::array<int, 9> types = {1, -1, -2, 2, 5, -5, -6, 4, 3};
  cgmWriteOutPoints();
  const int type = v >= 0 && v <= 8 ? types[static_cast<std::size_t>(v)] : 1;
  CGATTR(CgmKey::MarkerType, type);
  CGATTR(CgmKey::MarkerColour, s.colour);
  CGATTR(CgmKey::MarkerSize);
  CGBELM(4, 3);
  cgmWritePoint(s.penX, s.penY);
  CGEELM();
  s.penState = 2;
}

void cgmLineStyle(int v) {
  CGSTATE& s = g_cgm;
  static constexpr std::array<int, 6> types = {1, 1, 3, 2, 4, 5};
  s.lineStyle = v;
  if (v > 6) {
    s.lineType = -v;
  } else if (v >= 1) {
    s.lineType = types[static_cast<std::size_t>(v - 1)];
  }
}

// ---- Fill areas and patterns --------------------------------------------------

// The beginning of a PATTERN TABLE element: the pattern index, the cells
// across and down and the local colour precision 0 (the character encoding
// adds an integer 0); the binary length of the whole element goes into the
// header at once.
void cgmPatternTableBegin(int index, int nx, int ny) {
  CGBELM(5, 32);
  cgmPutLength(2 * nx * ny + 8);
  CGWINT(index);
  CGWINT(nx);
  CGWINT(ny);
  CGWINT(0);
  if (cgmWriter().encoding == CGM_CHARACTER) CGWINT(0);
}

void cgmGeneratedPatternTable(int p, int a, int b) {
  cgmPatternTableBegin(p + 8, 8, 8);
  const int k = p <= 12 ? p : p - 12;
  const int set = p <= 12 ? b : a;
  const int clear = p <= 12 ? a : b;
  std::vector<int> cells;
  for (const int row : kCgmBitPatterns[static_cast<std::size_t>(k - 1)]) {
    for (int c = 0; c < 8; ++c) cells.push_back(((row >> (7 - c)) & 1) != 0 ? set : clear);
  }
  cgmWriteIndexList(cells);
  CGEELM();
}

void CGPATG(int p, int a, int b) {
  cgmWriteOutPoints();
  cgmGeneratedPatternTable(p, a, b);
}

void cgmFillBegin(int v) {
  CGSTATE& s = g_cgm;
  cgmWriteOutPoints();
  int style = 1;
  int patternIndex = 0;
  if (v == 1) {
    style = 2;
  } else if (v >= 3) {
    const int vp = v > 127 ? v + 128 * s.patternBank : v;
    if (s.hatchMode == 1) {
      if (vp > 127) {
        style = 4;
        CGATTR(CgmKey::Hatch, vp - 127);
      }
    } else if (vp > 127) {
      style = 3;
      int m = vp - 128;
      if (m > 671) m = 0;
      const int p = m % 24 + 1;
      const int g = m / 24 + 1;
      int b = 1;
      while (b * (b + 1) / 2 < g) ++b;
      const int a = g - 1 - (b - 1) * b / 2;
      int& cached = s.patternCache[static_cast<std::size_t>(p - 1)];
      if (cached != b + 8 * a) {
        cached = b + 8 * a;
        CGPATG(p, a, b);
      }
      s.patternSize = {8, 8};
      patternIndex = p + 8;
    } else if (vp <= 10) {
      style = 3;
      patternIndex = vp - 2;
      s.patternSize = s.userSizes[static_cast<std::size_t>(vp - 3)];
    }
  }
  if (style == 3) {
    if (s.patternSize != s.lastPatternSize) {
      s.lastPatternSize = s.patternSize;
      CGATTR(CgmKey::PatternSize);
    }
    CGATTR(CgmKey::Pattern, patternIndex);
  }
  CGATTR(CgmKey::InteriorStyle, style);
  if (style != 3) CGATTR(CgmKey::FillColour, s.colour);
  CGBELM(4, 7);
  s.polygon = true;
  s.count = 0;
}

void cgmFillEnd() {
  CGSTATE& s = g_cgm;
  // Only an open POLYGON has a header waiting for its vertices.
  if (!s.polygon) return;
  CGPOLY();
  s.polygon = false;
  s.penState = 2;
}

void CGPATU(const GripItemArea& item) {
  CGSTATE& s = g_cgm;
  const int d1 = item.words[1];
  int first = 5;  // item word of the first cell (d4)
  if (!s.userPatternOpen) {
    const int slot = d1 % 256;
    const int nx = item.words[2];
    const int ny = item.words[3];
    const long long length = 2LL * nx * ny + 8;
    // Slots 3..10; a definition longer than one unpartitioned element holds
    // is left out.
    if (slot < 3 || nx <= 0 || ny <= 0 || length > 32767) return;
    s.userSizes[static_cast<std::size_t>(slot - 3)] = {nx, ny};
    cgmWriteOutPoints();
    cgmPatternTableBegin(slot - 2, nx, ny);
    s.userPatternOpen = true;
    s.userSlotPending = slot;
    s.userCellsPending.clear();
    s.userCellsLeft = nx * ny;
  }
  std::vector<int> cells;
  for (int i = first; i <= item.length && s.userCellsLeft > 0; ++i, --s.userCellsLeft)
    cells.push_back(item.words[static_cast<std::size_t>(i - 1)]);
  if (d1 / 256 == 0) {
    // The element holds the cells its header counts: missing ones are 0.
    cells.insert(cells.end(), static_cast<std::size_t>(s.userCellsLeft), 0);
    s.userCellsLeft = 0;
  }
  cgmWriteIndexList(cells);
  s.userCellsPending.insert(s.userCellsPending.end(), cells.begin(), cells.end());
  if (d1 / 256 == 0) {
    CGEELM();
    s.userPatternOpen = false;
    s.userCells[static_cast<std::size_t>(s.userSlotPending - 3)] = std::move(s.userCellsPending);
    s.userCellsPending.clear();
  }
}

// A reader starts every picture from the metafile's defaults: the colour
// table entries set since (in runs of neighbouring indices), the user
// patterns and the generated patterns defined so far are written again at
// the beginning of each picture body, and the pattern size is forgotten so
// that the first pattern fill writes it again.
void cgmResendTables() {
  CGSTATE& s = g_cgm;
  s.lastPatternSize = {-1, -1};
  for (std::size_t k = 0; k < s.colourSet.size();) {
    if (!s.colourSet[k]) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end + 1 < s.colourSet.size() && s.colourSet[end + 1]) ++end;
    const auto first = s.colourTable.begin() + static_cast<std::ptrdiff_t>(k);
    CGCTAB(static_cast<int>(k), std::vector<CgmRgb>(first, first + static_cast<std::ptrdiff_t>(end - k + 1)));
    k = end + 1;
  }
  for (std::size_t k = 0; k < s.userCells.size(); ++k) {
    if (s.userCells[k].empty()) continue;
    cgmPatternTableBegin(static_cast<int>(k) + 1, s.userSizes[k][0], s.userSizes[k][1]);
    cgmWriteIndexList(s.userCells[k]);
    CGEELM();
  }
  for (std::size_t k = 0; k < s.patternCache.size(); ++k) {
    const int pair = s.patternCache[k];
    if (pair != 0) cgmGeneratedPatternTable(static_cast<int>(k) + 1, pair / 8, pair % 8);
  }
}

// ---- Texts, arcs and cells ------------------------------------------------------

void CGTXEL(const std::string& text) {
  CGSTATE& s = g_cgm;
  const std::string cut = text.substr(0, std::min<std::size_t>(text.size(), kCgmTextLimit));
  const int n = static_cast<int>(cut.size());
  if (cgmDriverBytes() && cgmWriter().fill() + n + 12 > cgmWriter().threshold) cgmFlush();
  CGBELM(4, 4);
  cgmWritePoint(s.penX, s.penY);
  cgmWriteEnum(1, "FINAL");
  cgmWriteString(cut);
  CGEELM();
}

bool cgmDiffers(double& memory, double value, double tolerance) {
  if (std::fabs(value - memory) <= tolerance) return false;
  memory = value;
  return true;
}

void CGTEXT(const std::string& text) {
  CGSTATE& s = g_cgm;
  CgmMemory& m = s.memory;
  cgmWriteOutPoints();
  const double baseX = s.ax - s.penX;
  const double baseY = s.ay - s.penY;
  const double upX = s.bx - s.penX;
  const double upY = s.by - s.penY;
  const double length = std::hypot(baseX, baseY);
  const double up = std::hypot(upX, upY);
  const double h = up * s.kh;
  const int n = static_cast<int>(text.size());
  // A text without size or direction keeps the attributes it has.
  if (n > 0 && h > 0.0 && length > 0.0) {
    if (cgmDiffers(m.height, h, 1e-5)) {
      cgmRealElement(15, h);
      cgmFlushOverThreshold();
    }
    const double q = length / n;
    if (cgmDiffers(m.spacing, (1.0 - s.kw / 0.7) * q / h, 1e-4)) {
      cgmRealElement(13, m.spacing);
      cgmFlushOverThreshold();
    }
    if (cgmDiffers(m.expansion, q * s.kw / 0.7 / h, 1e-4)) {
      cgmRealElement(12, m.expansion);
      cgmFlushOverThreshold();
    }
    const std::array<double, 4> orientation = {upX / up, upY / up, baseX / length, baseY / length};
    bool changed = false;
    for (std::size_t k = 0; k < 4; ++k)
      changed = changed || std::fabs(orientation[k] - m.orientation[k]) > 1e-4;
    if (changed) {
      m.orientation = orientation;
      CGBELM(5, 16);
      for (const double c : orientation) CGWREA(c);
      CGEELM();
      cgmFlushOverThreshold();
    }
  }
  CGATTR(CgmKey::TextColour, s.colour);
  CGATTR(CgmKey::CharacterSet, s.textCharacterSet);
  CGATTR(CgmKey::Font, s.textFont);
  CGTXEL(text);
  s.penX = s.ax;
  s.penY = s.ay;
  s.penState = 1;
}

void CGARCS(int direction) {
  CGSTATE& s = g_cgm;
  cgmWriteOutPoints();
  const double r = std::hypot(s.penX - s.bx, s.penY - s.by);
  if (std::fabs(s.penX - s.ax) <= 1e-5 && std::fabs(s.penY - s.ay) <= 1e-5) {
    CGATTR(CgmKey::FillColour, s.colour);
    CGATTR(CgmKey::InteriorStyle, 1);
    CGBELM(4, 12);
    cgmWritePoint(s.bx, s.by);
    CGWREA(r);
  } else {
    CGATTR(CgmKey::LineType, s.lineType);
    CGATTR(CgmKey::LineColour, s.colour);
    CGATTR(CgmKey::LineWidth);
    CGBELM(4, 15);
    cgmWritePoint(s.bx, s.by);
    const double ax = s.ax - s.bx;
    const double ay = s.ay - s.by;
    const double px = s.penX - s.bx;
    const double py = s.penY - s.by;
    if (direction == 1) {
      cgmWritePoint(ax, ay);
      cgmWritePoint(px, py);
    } else {
      cgmWritePoint(px, py);
      cgmWritePoint(ax, ay);
    }
    CGWREA(r);
  }
  CGEELM();
  s.penX = s.ax;
  s.penY = s.ay;
  s.penState = 2;
}

void CGCELL(int ix, int iy, const std::vector<int>& cells) {
  const CGSTATE& s = g_cgm;
  const int n = static_cast<int>(cells.size());
  cgmWriteOutPoints();
  if (cgmDriverBytes() && cgmWriter().fill() + 34 > cgmWriter().threshold) cgmFlush();
  CGBELM(4, 9);
  cgmPutLength(2 * n + 32);
  cgmWritePoint(ix * s.pixelWidth, iy * s.pixelHeight);
  cgmWritePoint((ix + n) * s.pixelWidth, (iy - 1) * s.pixelHeight);
  cgmWritePoint((ix + n) * s.pixelWidth, iy * s.pixelHeight);
  CGWINT(n);
  CGWINT(1);
  CGWINT(0);
  switch (cgmWriter().encoding) {
    case CGM_BINARY:
      CGWINT(1);
      break;
    case CGM_CHARACTER:
      CGWINT(0);
      break;
    default:
      break;
  }
  cgmWriteIndexList(cells);
  CGEELM();
}

// ---- Items ----------------------------------------------------------------------

std::string cgmItemText(const GripItemArea& item, int n) {
  std::string text;
  // Two characters a word, the first in the high byte; Latin-1 characters
  // are kept whole.
  for (int k = 0; k < n; ++k) text += static_cast<char>(gripPackedChar(item, k));
  return text;
}

int cgmInteger(const GripItemArea& item, int i) { return item.words.at(static_cast<std::size_t>(i)); }

// ---- Control requests -------------------------------------------------------------

void cgmOpen(GripControlArea& c) {
  CGSTATE& s = g_cgm;
  const int requestedSet = c.datum(3) & 255;
  c.datum(4) = 0;
  c.datum(5) = 0;
  c.datum(6) = kCgmCapabilities;
  // The opener's descriptor (option 1) is the channel whenever it is given:
  // the low byte of control word 1 is the encoding variant, and taking the
  // larger of the two would send a metafile opened as descriptor 3 with
  // code 435 to descriptor 4.
  const int channel = c.datum(7) >= 1 ? c.datum(7) : std::max(c.datum(1) & 255, 1);
  const int e = c.datum(9);
  const int encoding = e == CGM_CHARACTER || e == CGM_BINARY || e == CGM_CLEAR_TEXT ? e : CGM_CHARACTER;

  // The pattern cache and the user pattern sizes outlive pictures, not
  // metafiles.
  s = CGSTATE{};
  s.requestedCharacterSet = requestedSet;
  s.metric = c.datum(8) > 0;
  const int optionWidth = c.datum(12);
  const int optionHeight = c.datum(13);
  if (s.metric) {
    s.width = optionWidth == 0 ? 27.0 : std::abs(optionWidth);
    s.height = optionHeight == 0 ? 19.0 : std::abs(optionHeight);
    s.extentWanted = optionWidth >= 0 && optionHeight >= 0;
  } else {
    s.width = optionWidth <= 0 ? 1.42 : optionWidth / 100.0;
    s.height = optionHeight <= 0 ? 1.0 : optionHeight / 100.0;
    s.extentWanted = true;
  }
  s.side = std::min(s.width, s.height);
  s.markerSize = s.metric ? 0.3 : 0.003;
  s.xr = c.datum(10);
  s.yr = c.datum(11) == 0 ? s.xr : c.datum(11);
  if (s.xr == 0) s.xr = s.yr = 512;
  s.pixelWidth = s.side / s.xr;
  s.pixelHeight = s.side / s.yr;

  cgmWriterStart(encoding, channel);
  CGBMET(c.datum(14));
  CGPICT(0);
}

void cgmDeviceData(GRIPSTATE& state) {
  const CGSTATE& s = g_cgm;
  GripControlArea& c = state.control;
  gripAnswerDeviceIntegers(kCgmDeviceIntegers, c.datum(1), 24);
  const std::array<double, 7> reals = {s.width / s.side,
                                       s.height / s.side,
                                       10000.0,
                                       s.metric ? s.side / 100.0 : s.side,
                                       1.0 / (s.xr + 0.1),
                                       10.0,
                                       1.0 / (s.yr + 0.1)};
  const int m = c.datum(3) >= 1 && c.datum(3) <= 6 ? c.datum(3) : 7;
  for (int i = 1; i <= m; ++i)
    state.item.setReal(i, static_cast<float>(reals[static_cast<std::size_t>(i - 1)]));
}

// The driver's operations on the items and requests that the base takes apart.
class CgmDriver final : public GripVectorDriver {
 protected:
  bool signedValues() const override { return true; }
  void markerSize(float size) override {
    CGSTATE& s = g_cgm;
    const double m = s.metric ? 0.3 : 0.003;
    s.markerSize = static_cast<double>(size) * s.side;
    if (s.markerSize < m / 3.1) s.markerSize = m;
  }
  void textFactors(float width, float height) override {
    g_cgm.kw = width;
    g_cgm.kh = height;
  }
  void viewport(const std::array<double, 4>& limits) override {
    g_cgm.viewport = limits;
    g_cgm.transformValid = false;
  }
  void window(const std::array<double, 4>& limits) override {
    g_cgm.window = limits;
    cgmComputeTransform();
  }
  void point(int cls, float x, float y) override { cgmPosition(cls, x, y); }
  void text(int count) override {
    CGTEXT(cgmItemText(item(), std::clamp(count, 0, 2 * (GRIP_ITEM_WORDS - 1))));
  }
  void marker(int number) override { cgmMarker(number); }
  void lineType(int type) override { cgmLineStyle(type); }
  void lineWidth(int width) override {
    g_cgm.lineWidth = width <= 128 ? width * 0.0078125 : (width - 127) * 0.0625 + 1.0;
  }
  void page(int value) override { CGPICT(value); }
  void arc(int value) override { CGARCS(value); }
  void polygon(int value) override { return value > 0 ? cgmFillBegin(value) : cgmFillEnd(); }
  void characterSet(int set) override { g_cgm.textCharacterSet = set; }
  void font(int font) override { g_cgm.textFont = font + 1; }
  void picture(int number) override {
    CGSTATE& s = g_cgm;
    if (number > 0) {
      if (!s.transformValid) cgmComputeTransform();
      s.lineWidth = 1.0;
      s.lineStyle = 1;
      s.lineType = 1;
      s.colour = 1;
    } else {
      cgmWriteOutPoints();
      cgmFlush();
    }
  }
  void colour(int index) override { g_cgm.colour = index > kCgmMaxColourIndex ? 1 : index; }
  void colourDefinitions() override {
    const GripItemArea& it = item();
    std::vector<CgmRgb> colours;
    for (int k = 0; k < (it.length - 2) / 3; ++k)
      colours.push_back({cgmInteger(it, 2 + 3 * k), cgmInteger(it, 3 + 3 * k), cgmInteger(it, 4 + 3 * k)});
    CGCTAB(cgmInteger(it, 1), colours);
  }
  void userPattern() override {
    if (cgmInteger(item(), 1) % 256 <= 10) CGPATU(item());
  }
  void pixelRow() override {
    const GripItemArea& it = item();
    std::vector<int> cells;
    for (int i = 3; i <= it.length - 1; ++i) cells.push_back(cgmInteger(it, i));
    CGCELL(cgmInteger(it, 1), cgmInteger(it, 2), cells);
  }
  void fillMethod(int value) override {
    g_cgm.hatchMode = value & 3;
    g_cgm.patternBank = value / 4;
  }
  void fillLineWidth(int value) override { g_cgm.lineWidth = std::max(value * 0.1, 0.1); }
  void afterItem(GripItemArea& item) override { cgmWriter().failure.tellItem(item); }
  void open(GripControlArea& c) override { cgmOpen(c); }
  void deviceData(GripControlArea& /*c*/) override { cgmDeviceData(gripState()); }
  void status(GripControlArea& c) override {
    c.datum(1) = g_cgm.errorWord;
    cgmWriter().failure.tellStatus(c, kCgmWriteFailed);
    g_cgm.errorWord = 0;
  }
  void update() override { cgmWriteOutPoints(); }
  // A metafile cut short is reported before anybody takes it for written; a
  // failure reported before is not reported again.
  void close() override { cgmWriter().failure.tellClose(kCgmWriteFailed); }
};

CgmDriver g_cgmDriver;

}  // namespace

void cgmDriverReset() {
  g_cgm = CGSTATE{};
  cgmWriterStart(CGM_BINARY, 0);
}

void DRVCGM(int operation) { g_cgmDriver.call(operation); }

GripVectorDriver& cgmVectorDriver() { return g_cgmDriver; }

}  // namespace kestra
