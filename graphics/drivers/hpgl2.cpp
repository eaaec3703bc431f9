// The HP-GL/2 plotter driver: the package's items as an HP-GL/2 plot file,
// pure or framed by PCL 5.
#include "graphics/drivers/hpgl2.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "base/registry.hpp"
#include "graphics/core/device_data.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/device_services.hpp"
#include "graphics/drivers/plotter_markers.hpp"
#include "graphics/drivers/vector_driver.hpp"

namespace kestra {
namespace {

// Turns plot items into HP-GL/2 instructions, collected in a character buffer that is written out
// when nearly full and at picture end, page end or update. The driver object receives each
// operation from its base class and hands it to the free functions, which share the single state
// record g_hp2. Open resets that record and sets page, scale and pens. Points then move a
// remembered position, while attribute items only note a wish. The next drawing compares the wish
// with what the file last received and writes the difference. A failed write is kept and answered
// on later items, status or close.
constexpr char kHp2Esc = 27;
constexpr char kHp2FormFeed = 12;
constexpr char kHp2Bel = 7;  // the label terminator (DT)

// The buffer is written out when it holds this many characters.
constexpr int kHp2BufferThreshold = 228;
// Must stay above the threshold by at least two characters: the buffer is looked at only after a
// whole mnemonic is added, so the count can reach 227 + 2 = 229 before it is written out.
constexpr int kHp2BufferRoom = 256;

// Device description answered on the open parameters: a colour table and
// fill capability 8 with pattern field 8 (indexes up to 10); the eight-pen
// plotter has only the colour table.
constexpr int kHp2Capabilities = 1033;
constexpr int kHp2CapabilitiesEightPen = 1;
// Error 23, severity 3: the file was not written.
constexpr int kHp2WriteFailed = 233;
constexpr int kHp2TextPassThrough = 2324;

// Pen widths are in millimetres, as PW receives them. The nominal 0.2 mm is 0.2 * 40 = 8 plotter
// units.
constexpr double kHp2BasePenWidth = 0.2;
constexpr double kHp2WidestPen = 5.0;
// Plotter units per millimetre.
constexpr double kHp2UnitsPerMm = 40.0;
// Shading levels (per cent of ink) from this up are filled solid.
constexpr int kHp2SolidShading = 90;

// Symbol sets by character-set index 0..12.
constexpr std::array<int, 13> kHp2SymbolSets = {0, 21, 4, 19, 39, 38, 37, 9, 83, 21, 4, 19, 0};

// One typeface as the SD instruction wants it; hp2Label writes spacing, posture, weight and
// typeface after the keys 2, 5, 6 and 7.
struct Hp2Font {
  int typeface;
  int weight;
  int posture;
  int spacing;
};
// Indexed by the font number, which the font item holds to at most 7; a larger number becomes 0
// there.
constexpr std::array<Hp2Font, 8> kHp2Fonts = {{{48, 0, 0, 1},
                                               {52, 0, 0, 1},
                                               {5, 0, 0, 1},
                                               {5, 0, 1, 1},
                                               {52, 3, 0, 1},
                                               {101, 0, 0, 1},
                                               {5, 3, 0, 1},
                                               {3, 0, 0, 0}}};

// Line pattern characters by the units digit 3..9 of a line type.
constexpr std::array<char, 7> kHp2LinePatterns = {'1', '2', '5', '3', '4', '6', '8'};
// Seven levels for each pen: hp2Fill takes the level from the remainder by 7 and the pen from the
// quotient.
constexpr std::array<int, 7> kHp2ShadingLevels = {2, 5, 15, 30, 40, 60, 90};

// Components run from 0 to 255; the grey calculation divides by 255 and relies on that range.
struct Hp2Rgb {
  int red;
  int green;
  int blue;
};
// Written from index 0 at open, except in colour mode 2. Index 0 is white and index 1 black, the
// colour a new picture starts with.
constexpr std::array<Hp2Rgb, 8> kHp2DefaultColours = {{{255, 255, 255},
                                                       {0, 0, 0},
                                                       {255, 0, 0},
                                                       {0, 255, 0},
                                                       {0, 0, 255},
                                                       {0, 255, 255},
                                                       {255, 0, 255},
                                                       {255, 255, 0}}};

// Width and centre for each axis, in the order in which the viewport and window items deliver
// their four numbers. The defaults describe the range 0 to 1.
struct Hp2Viewing {
  double xWidth = 1.0;
  double xCentre = 0.5;
  double yWidth = 1.0;
  double yCentre = 0.5;
};

// Everything the driver remembers between calls. Fields ending in Written mirror what the plotter
// was last told, and a value such as -1 that no wish can equal forces the instruction out again.
// Whatever makes the plotter forget a setting must therefore also reset its Written field.
struct HP2STATE {
  int descriptor = 1;
  bool wrapper = false;
  bool portrait = false;
  int colourMode = 0;
  int penCount = 1;
  int greyCount = 0;
  int shadingLimit = 7;
  std::array<int, 256> grey{};
  // The shorter page side in plotter units. Normalised coordinates are multiplied by it on both
  // axes, so a unit square stays square.
  double m = 7800.0;
  // The page sides divided by the shorter one, so the smaller of the two ratios is 1.
  double rx = 1.0;
  double ry = 1.0;
  std::array<float, 6> realAnswers{};
  Hp2Viewing viewport;
  Hp2Viewing window;
  double sx = 1.0;
  double sy = 1.0;
  double ox = 0.0;
  double oy = 0.0;
  // Cleared by a new viewport and set by hp2Transformation. Points use the scale without looking
  // at this flag, so a viewport takes effect at the next window item or picture start.
  bool transformationValid = false;
  long long currentX = 0;
  long long currentY = 0;
  // The current position before truncation, from which labels and arcs measure their vectors; the
  // integer pair below is the same point as moves write it.
  double lastX = 0.0;
  double lastY = 0.0;
  long long lastIntX = 0;
  long long lastIntY = 0;
  // Where the pen stands according to the file. Relative moves are differences from here, so a
  // step that changes the plotter's position must update this pair or ask for an absolute move.
  long long writtenX = 0;
  long long writtenY = 0;
  // End of the base line for a label, or end point of an arc. The pair below it is the end of the
  // up vector, or the arc's centre. Both are stored by point items that must come before the text
  // or arc item.
  double ax = 0.0;
  double ay = 0.0;
  double bx = 0.0;
  double by = 0.0;
  int pendingMove = 0;  // 0 none, 1 after a label, 2 a move pending
  // The next move must be a PA, because the plotter's position is no longer known from the written
  // pair, for instance after a label or passed-through text.
  bool absoluteNext = false;
  bool peOpen = false;
  // Decides whether PU is needed before an absolute move and PD before an arc.
  bool penMayBeDown = false;
  bool attributesChanged = false;
  int pen = 1;
  int greyIndex = 1;
  int penWritten = -1;
  int lineType = 1;
  int lineTypeWritten = -1;
  double penWidth = kHp2BasePenWidth;
  double penWidthWritten = -1.0;
  double dashScale = 1.0;
  double dashScaleWritten = -1.0;
  double markerSize = 80.0;
  double widthFraction = 0.67;
  double heightFraction = 0.5;
  int characterSet = 0;
  int typeface = 0;
  std::array<int, 4> fontWritten{-1, -1, -1, -1};  // symbol set, typeface, weight, posture
  double sizeWrittenW = 0.0;
  double sizeWrittenH = 0.0;
  double directionWrittenRun = -1.0;
  double directionWrittenRise = -1.0;
  double spacingWritten = 0.0;
  double slantWritten = 0.0;
  int fillType = 0;
  int fillParameter = 0;
  // Fill type, parameter and hatch spacing packed into one number, so that one comparison tells
  // whether FT must be written.
  long long fillWritten = -1;
  // The pen to return to after a shading that chose its own pen; -1 when there is none.
  int savedPen = -1;
  // An RF instruction is still open because its pattern is spread over several items.
  bool patternContinued = false;
  std::array<int, kHp2BufferRoom> buffer{};
  int count = 0;
  // A write to the file that failed: nothing more is written.
  GripWriteFailure failure;
};

HP2STATE g_hp2;

// ---- Output buffer -------------------------------------------------------------

void hp2Flush() {
  HP2STATE& s = g_hp2;
  if (s.count == 0) return;
  if (!s.failure.failed()) {
    const int put = GripWriteChars(s.descriptor,
                                   std::span<const int>(s.buffer.data(), static_cast<std::size_t>(s.count)));
    if (put != s.count) s.failure.fail();
  }
  // The count is cleared even when the write failed or was skipped. Otherwise the buffer would go
  // on filling and the next characters would run past its end.
  s.count = 0;
}

// Adds without looking at the room left; callers must compare the count with the threshold
// afterwards, as hp2Char and hp2Mnemonic do.
void hp2Add(char c) {
  HP2STATE& s = g_hp2;
  s.buffer[static_cast<std::size_t>(s.count++)] = static_cast<unsigned char>(c);
}

void hp2Char(char c) {
  hp2Add(c);
  if (g_hp2.count >= kHp2BufferThreshold) hp2Flush();
}

// HP2MNE: a two-letter mnemonic, added whole before the buffer is looked at.
void hp2Mnemonic(std::string_view mnemonic) {
  hp2Add(mnemonic[0]);
  hp2Add(mnemonic[1]);
  if (g_hp2.count >= kHp2BufferThreshold) hp2Flush();
}

void hp2Text(std::string_view text) {
  for (const char c : text) hp2Char(c);
}

void hp2Int(long long value) { hp2Text(hp2IntegerText(value)); }
void hp2Dec(double value) { hp2Text(hp2DecimalText(value)); }

void hp2DecimalPair(std::string_view mnemonic, double a, double b) {
  hp2Mnemonic(mnemonic);
  hp2Dec(a);
  hp2Char(',');
  hp2Dec(b);
}

// ";" that ends an open PE instruction before another instruction.
void hp2EndPe() {
  // Does nothing when no PE is open, so it can be called before any instruction. A mnemonic inside
  // an open PE would be taken for coordinate characters.
  if (!g_hp2.peOpen) return;
  hp2Char(';');
  g_hp2.peOpen = false;
}

// ---- Geometry ------------------------------------------------------------------

// HP2WIN.
void hp2Transformation() {
  // Maps the window onto the viewport and then onto plotter units. With m = 7800, the full
  // viewport and a window of width 2 centred at 1, sx = 3900 and ox = 3900 - 3900 = 0, so x = 2
  // lands on 7800. Window widths are divisors.
  HP2STATE& s = g_hp2;
  s.sx = s.viewport.xWidth / s.window.xWidth * s.m;
  s.sy = s.viewport.yWidth / s.window.yWidth * s.m;
  s.ox = s.viewport.xCentre * s.m - s.window.xCentre * s.sx;
  s.oy = s.viewport.yCentre * s.m - s.window.yCentre * s.sy;
  s.transformationValid = true;
}

// A real plotter coordinate as the integer the file holds (truncated; a
// value out of range is held at the range's end instead of overflowing).
long long hp2Truncate(double v) {
  constexpr double kLimit = 1.0e15;
  // Both tests are written as negations so that a NaN, which fails every comparison, returns the
  // lower limit here and does not reach the cast.
  if (!(v > -kLimit)) return static_cast<long long>(-kLimit);
  if (!(v < kLimit)) return static_cast<long long>(kLimit);
  return static_cast<long long>(std::trunc(v));
}

// HP2MOV: positions the pen at (x, y), drawing when PEN is 1.
void hp2Move(long long x, long long y, int pen) {
  HP2STATE& s = g_hp2;
  // An absolute move leaves the pen up whatever PEN asks, so a line that follows one needs a
  // second call to draw. The PE is closed first and the pen lifted, so that the jump leaves no
  // stroke.
  if (s.absoluteNext) {
    hp2EndPe();
    if (s.penMayBeDown) {
      hp2Mnemonic("PU");
      s.penMayBeDown = false;
    }
    hp2Mnemonic("PA");
    hp2Int(x);
    hp2Char(',');
    hp2Int(y);
    s.absoluteNext = false;
  } else if (x != s.writtenX || y != s.writtenY) {
    // Consecutive moves share one PE, which saves a mnemonic for each. The 7 selects base 32
    // digits, the form hp2RelativeText produces. A move to the position already written adds
    // nothing.
    if (!s.peOpen) {
      hp2Mnemonic("PE");
      hp2Char('7');
      s.peOpen = true;
    }
    // In PE coordinates draw unless "<" precedes them, and it lifts the pen for one pair only. The
    // "__" after the pair is a zero step in x and y with the pen down, which leaves a dot; dotted
    // lines are made of these.
    if (pen == 0) hp2Char('<');
    hp2Text(hp2RelativeText(x - s.writtenX));
    hp2Text(hp2RelativeText(y - s.writtenY));
    if (pen == 0) hp2Text("__");
    s.penMayBeDown = true;
  }
  s.writtenX = x;
  s.writtenY = y;
}

int hp2UnitsDigit(int lineType) { return std::abs(lineType % 10); }

// HP2ATT: the pen, line type and pen width that differ from those written.
void hp2Attributes() {
  HP2STATE& s = g_hp2;
  s.attributesChanged = false;
  // Each setting closes the PE only when it really has something to write, so unchanged attributes
  // do not break up a polyline.
  if (s.pen != s.penWritten) {
    hp2EndPe();
    hp2Mnemonic("SP");
    hp2Int(s.pen);
    s.penWritten = s.pen;
  }
  if (s.lineType != s.lineTypeWritten || s.dashScale != s.dashScaleWritten) {
    hp2EndPe();
    const int u = hp2UnitsDigit(s.lineType);
    // Types 2 and 3 get round line ends through LA; the next other type gives LA without
    // parameters to restore the default ends. The old type has to be read here, before
    // lineTypeWritten is overwritten below.
    if (u == 2 || u == 3) {
      hp2Mnemonic("LA");
      hp2Text("1,4");
    } else if (s.lineTypeWritten >= 0 &&
               (hp2UnitsDigit(s.lineTypeWritten) == 2 || hp2UnitsDigit(s.lineTypeWritten) == 3)) {
      hp2Mnemonic("LA");
    }
    s.lineTypeWritten = s.lineType;
    s.dashScaleWritten = s.dashScale;
    hp2Mnemonic("LT");
    // Digits below 3 leave LT bare, which means a solid line; the dots of type 2 come from the
    // moves instead.
    if (u >= 3) {
      // The tens give the pattern length as a percentage, 0 means 5 mm times the dash scale, and
      // 10 or more adds the minus sign of an adaptive pattern. Type 3 at scale 1 gives LT1,2.5,1
      // because its length is halved. Type 114 has 11 tens, so it gives LT-2,1.0,0.
      int t = s.lineType / 10;
      if (t >= 10) {
        hp2Char('-');
        t -= 10;
      }
      double length = t == 0 ? 5.0 * s.dashScale : t;
      if (u == 3) length /= 2.0;
      if (u == 8 || u == 9) length *= 2.0;
      hp2Char(kHp2LinePatterns[static_cast<std::size_t>(u - 3)]);
      hp2Char(',');
      hp2Dec(length);
      hp2Char(',');
      hp2Char(t == 0 ? '1' : '0');
    }
  }
  // Dots have round ends and are drawn no thinner than the nominal pen,
  // below which readers drop them; a dot's ink is a point's, so a dotted
  // grid stays lighter than the solid lines of the frame and the data.
  const int u = hp2UnitsDigit(s.lineType);
  const double width = u == 2 || u == 3 ? std::max(s.penWidth, kHp2BasePenWidth) : s.penWidth;
  if (width != s.penWidthWritten) {
    hp2EndPe();
    hp2Mnemonic("PW");
    hp2Dec(width);
    s.penWidthWritten = width;
  }
}

void hp2AttributesWhenChanged() {
  if (g_hp2.attributesChanged) hp2Attributes();
}

// Sets the flag but does not clear it: another attribute may still be waiting even when the pen
// has gone back to the written one.
void hp2MarkChangedWhenPenDiffers() {
  if (g_hp2.pen != g_hp2.penWritten) g_hp2.attributesChanged = true;
}

// ---- Open and reset ------------------------------------------------------------

// HP2COL: colour definitions from index FIRST.
void hp2Colours(int first, std::span<const Hp2Rgb> colours) {
  HP2STATE& s = g_hp2;
  const int count = static_cast<int>(colours.size());
  if (s.colourMode == 1 || s.colourMode == 3) {
    // Indexes outside 0 to the pen count are dropped one by one, and the offset i - first keeps
    // the rest matched to their own colours. Colour mode 2 passes through both branches without
    // effect.
    const int last = std::min(first + count - 1, s.penCount);
    for (int i = std::max(first, 0); i <= last; ++i) {
      const Hp2Rgb& c = colours[static_cast<std::size_t>(i - first)];
      // A PC inside an open PE would be read as coordinates.
      hp2EndPe();
      hp2Mnemonic("PC");
      hp2Int(i);
      hp2Char(',');
      hp2Int(c.red);
      hp2Char(',');
      hp2Int(c.green);
      hp2Char(',');
      hp2Int(c.blue);
    }
  } else if (s.colourMode == 0) {
    const int last = std::min(first + count - 1, s.greyCount);
    for (int i = std::max(first, 0); i <= last; ++i) {
      const Hp2Rgb& c = colours[static_cast<std::size_t>(i - first)];
      // Per cent of ink from the weighted brightness: white gives 100 - 100 = 0, black 100 and
      // pure red 100 - 30 = 70. hp2Fill turns the number into hatching.
      s.grey[static_cast<std::size_t>(i)] = 100 - (30 * c.red + 59 * c.green + 11 * c.blue) / 255;
    }
  }
}

// HP2RST: the state every open starts from.
void hp2Reset() {
  // Assigning a fresh record also empties the buffer and forgets an earlier write failure. The
  // descriptor is carried across.
  const int descriptor = g_hp2.descriptor;
  g_hp2 = HP2STATE{};
  g_hp2.descriptor = descriptor;
}

// The page W x H in plotter units from the options.
void hp2PageSize(int sizeOption, int widthMm, int heightMm, int colourMode, double& w, double& h) {
  // Explicit sizes win over the size option when both are positive. At 40 units per millimetre,
  // 600 units take 15 mm off each side for margins: 297 x 210 mm gives 11280 x 7800.
  if (widthMm > 0 && heightMm > 0) {
    w = 40.0 * widthMm - 600.0;
    h = 40.0 * heightMm - 600.0;
    return;
  }
  switch (sizeOption) {
    case 10:
      w = 46080;
      h = 33200;
      break;
    case 1:
      w = 32160;
      h = 22280;
      break;
    case 2:
      w = 23320;
      h = 15320;
      break;
    case 3:
      w = colourMode == 2 ? 15320 : 16000;
      h = colourMode == 2 ? 11440 : 11200;
      break;
    default:
      w = colourMode == 2 ? 10440 : 11200;
      h = 7800;
      break;
  }
}

// HP2OPN: control code 64.
void hp2Open() {
  GripControlArea& c = gripState().control;
  // Device option i lies in datum 6 + i, so the three answers stored in data 4 to 6 do not
  // overwrite an option that is still to be read.
  auto option = [&c](int i) { return c.datum(6 + i); };
  int colourMode = option(5);
  if (colourMode < 0 || colourMode > 3) colourMode = 0;
  double w = 0;
  double h = 0;
  hp2PageSize(option(4), option(6), option(7), colourMode, w, h);
  c.datum(4) = 0;
  c.datum(5) = 0;
  c.datum(6) = colourMode == 2 ? kHp2CapabilitiesEightPen : kHp2Capabilities;

  hp2Reset();
  HP2STATE& s = g_hp2;
  s.wrapper = option(3) == 0;
  s.portrait = option(8) > 0;
  // Set after hp2Reset, which would otherwise put the mode back to 0; hp2Colours and hp2Fill
  // depend on it.
  s.colourMode = colourMode;
  s.characterSet = c.datum(3) & 255;
  // The low byte of datum 1 or option 1, whichever is larger, and at least 1.
  s.descriptor = std::max(c.datum(1) & 255, std::max(option(1), 1));
  // Portrait exchanges the sides. The shorter side, and with it the scale, is the same in both
  // orientations.
  const double x = s.portrait ? h : w;
  const double y = s.portrait ? w : h;
  s.m = std::min(w, h);
  s.rx = x / s.m;
  s.ry = y / s.m;
  hp2Transformation();
  // The scale is usable already, but the flag is left false so that the first picture start
  // computes it again with the viewport then in force.
  s.transformationValid = false;

  // The PCL frame around the plot. Lower-case letters chain parameters within one escape sequence
  // and the capital letter ends it; "%0B" hands over to HP-GL/2.
  if (s.wrapper) {
    hp2Char(kHp2Esc);
    hp2Text("E");
    hp2Char(kHp2Esc);
    hp2Text("&l26a");
    hp2Text(s.portrait ? "0" : "1");
    hp2Text("o");
    hp2Text(option(2) != 0 ? "2" : "1");
    hp2Text("h0E");
    hp2Char(kHp2Esc);
    hp2Text("*p0x0Y");
    hp2Char(kHp2Esc);
    hp2Text("*c");
    // The picture frame in decipoints: 720 of them and 1016 plotter units make an inch, a ratio of
    // 0.709. A side of 11200 units gives 7941, and 8121 with the extra 180.
    hp2Int(static_cast<long long>(std::trunc(x * 0.709 + 0.5)) + 180);
    hp2Text("x");
    hp2Int(static_cast<long long>(std::trunc(y * 0.709 + 0.5)) + 180);
    hp2Text("y0T");
    hp2Char(kHp2Esc);
    hp2Text("%0B");
  }
  hp2Mnemonic("IN");
  if (!s.wrapper && s.portrait) hp2Text("RO90;IP;");
  if (colourMode == 0) {
    // The pen counts set here bound the later colour, shading and pattern indexes. They have to be
    // set before hp2Colours runs.
    s.penCount = 1;
    s.greyCount = 255;
    s.shadingLimit = 7;
    hp2Text("TR0AC");
  } else if (colourMode == 2) {
    hp2Text("NP8");
    s.penCount = 7;
  } else {
    hp2Text("NP256");
    s.penCount = 255;
    s.shadingLimit = 49;
    hp2Text("TR0AC");
  }
  hp2Char(';');
  hp2Mnemonic("DT");
  hp2Char(kHp2Bel);
  if (colourMode != 2) hp2Colours(0, kHp2DefaultColours);
  // Writes the beginning at once, so that a file that cannot be written is already known when the
  // status request follows.
  hp2Flush();

  // The fourth answer is the shorter side in metres, since 40000 units make a metre: 7800 gives
  // 0.195. The fifth is one plotter unit as a fraction of that side.
  s.realAnswers = {static_cast<float>(s.rx),          static_cast<float>(s.ry),      10000.0F,
                   static_cast<float>(s.m / 40000.0), static_cast<float>(1.0 / s.m), 5.0F};
}

// Control code 65: the device data.
void hp2DeviceData() {
  GRIPSTATE& g = gripState();
  const HP2STATE& s = g_hp2;
  // Holds the requested number of real answers to the six that exist; a negative request gives
  // none.
  const int k = std::clamp(g.control.datum(3), 0, 6);
  const bool eightPen = s.colourMode == 2;
  gripAnswerDeviceIntegers({.answer10 = 1,
                            .answer12 = 1,
                            .answer13 = 33,
                            .answer14 = 8,
                            .answer15 = 1,
                            .answer16 = eightPen ? 1 : 3,
                            .twoColours = s.colourMode == 0 || s.colourMode == 3 ? 1 : 0,
                            .highestColour = s.penCount,
                            .answer19 = eightPen ? 0 : 1,
                            .answer20 = 1,
                            .answer21 = 8},
                           g.control.datum(1), 24);
  for (int i = 1; i <= k; ++i) g.item.setReal(i, s.realAnswers[static_cast<std::size_t>(i - 1)]);
}

// Control code 73: characters passed to the file unchanged.
void hp2PassThrough() {
  GRIPSTATE& g = gripState();
  HP2STATE& s = g_hp2;
  // Pending attributes go out first and the PE is closed, so the foreign characters start at an
  // instruction boundary with the current pen.
  hp2AttributesWhenChanged();
  hp2EndPe();
  const int n = g.control.datum(2);
  // One character is taken from the low byte of each item word, up to the item's size. Without the
  // expected code in datum 1 nothing is copied.
  if (g.control.datum(1) == kHp2TextPassThrough && n > 0) {
    for (int i = 1; i <= std::min(n, GRIP_ITEM_WORDS); ++i) hp2Char(static_cast<char>(g.item.word(i) & 255));
    hp2Flush();
  }
  // The passed characters may have moved the pen anywhere, so the next drawing returns to the last
  // point by an absolute move.
  s.pendingMove = 2;
  s.absoluteNext = true;
}

// ---- Primitives ----------------------------------------------------------------

// Type 5, classes 0 to 3.
void hp2Point(int cls, double x, double y) {
  HP2STATE& s = g_hp2;
  const double dx = x * s.sx + s.ox;
  const double dy = y * s.sy + s.oy;
  // Each point is truncated from its own exact position, so rounding errors do not add up along a
  // polyline of relative steps.
  s.currentX = hp2Truncate(dx);
  s.currentY = hp2Truncate(dy);
  if (cls == GRIP_POINT_DRAW) {
    hp2AttributesWhenChanged();
    // The pen-up move that an earlier point left pending is written only now, when a line really
    // starts there; a run of moves without drawing costs nothing. Dotted lines skip it, as each of
    // their points is reached with the pen up.
    if (s.pendingMove != 0 && s.lineType != 2) hp2Move(s.lastIntX, s.lastIntY, 0);
    hp2Move(s.currentX, s.currentY, s.lineType == 2 ? 0 : 1);
    s.pendingMove = 0;
  } else if (s.fillType == 0) {
    s.pendingMove = 2;
  } else {
    // Within a fill the start cannot be deferred: PM enters polygon mode at the pen's position,
    // and the vertices that follow are collected from there.
    s.absoluteNext = true;
    hp2Move(s.currentX, s.currentY, 0);
    hp2Mnemonic("PM");
    s.pendingMove = 0;
  }
  s.lastX = dx;
  s.lastY = dy;
  s.lastIntX = s.currentX;
  s.lastIntY = s.currentY;
}

// HP2MRK: item 8, 0.
void hp2Marker(int type) {
  HP2STATE& s = g_hp2;
  if (type < 0 || type > 8) type = 0;
  // Markers are drawn solid. The line type is exchanged for the strokes and put back below, with
  // the flag set so that the next line writes its own pattern again.
  const int lineType = s.lineType;
  if (s.lineType != 1) s.attributesChanged = true;
  s.lineType = 1;
  hp2AttributesWhenChanged();
  // The strokes lie on a grid of quarter sizes whose coordinate 2 is the centre. Size 80 gives h =
  // 40 and q = 20, so grid 0 is 40 units before the point and grid 4 is 40 units after it.
  const long long d = hp2Truncate(s.markerSize);
  const long long h = d / 2;
  const long long q = h / 2;
  const long long originX = s.lastIntX - h;
  const long long originY = s.lastIntY - h;
  plotterMarkerStrokes(type, [&](long long gridX, long long gridY, int pen) {
    hp2Move(originX + gridX * q, originY + gridY * q, pen);
  });
  s.lineType = lineType;
  s.attributesChanged = true;
  s.pendingMove = 2;
}

// HP2TXT: item 7, 1 with N characters.
void hp2Label(int n) {
  GRIPSTATE& g = gripState();
  HP2STATE& s = g_hp2;
  hp2AttributesWhenChanged();
  hp2EndPe();
  // Only a real move is carried out. After a label the value is 1 and no move is written, so a
  // label that follows directly continues where the plotter's own text ended.
  if (s.pendingMove == 2) {
    s.absoluteNext = true;
    hp2Move(s.lastIntX, s.lastIntY, 0);
  }
  const std::size_t setIndex = static_cast<std::size_t>(s.characterSet);
  const int symbolSet = setIndex < kHp2SymbolSets.size() ? kHp2SymbolSets[setIndex] : 0;
  const Hp2Font& font = kHp2Fonts[static_cast<std::size_t>(s.typeface)];
  const std::array<int, 4> wanted{symbolSet, font.typeface, font.weight, font.posture};
  if (wanted != s.fontWritten) {
    hp2Mnemonic("SD");
    hp2Text("1,");
    hp2Int(symbolSet);
    hp2Text(",2,");
    hp2Int(font.spacing);
    hp2Text(",5,");
    hp2Int(font.posture);
    hp2Text(",6,");
    hp2Int(font.weight);
    hp2Text(",7,");
    hp2Int(font.typeface);
    hp2Mnemonic("SS");
    s.fontWritten = wanted;
  }
  // Base and up vectors from the text's starting point; together they span the parallelogram that
  // the label has to fill.
  const double bx = s.ax - s.lastX;
  const double by = s.ay - s.lastY;
  const double vx = s.bx - s.lastX;
  const double vy = s.by - s.lastY;
  const double length = std::hypot(bx, by);
  // No characters: nothing to size or write (the package does not send
  // such labels).
  if (length >= 1.0 && n > 0) {
    // The cross product is the parallelogram's area, so dividing it by the base length gives the
    // height at right angles to the text. SI wants centimetres, 400 units each: a base of 4000
    // units with 10 characters and factor 0.67 gives a width of 0.67.
    const double cross = bx * vy - by * vx;
    const double width = s.widthFraction * length / n / 400.0;
    const double height = s.heightFraction * std::fabs(cross) / length / 400.0;
    if (std::fabs(width - s.sizeWrittenW) > 0.0005 || std::fabs(height - s.sizeWrittenH) > 0.0005) {
      hp2DecimalPair("SI", width, height);
      s.sizeWrittenW = width;
      s.sizeWrittenH = height;
    }
    double run = bx;
    double rise = by;
    // Scales the longer component down to 127, so one tolerance serves text of any length: a
    // change of 1 in 127 is about half a degree.
    const double larger = std::max(std::fabs(run), std::fabs(rise));
    if (larger > 127.0) {
      run = run * 127.0 / larger;
      rise = rise * 127.0 / larger;
    }
    if (std::fabs(run - s.directionWrittenRun) > 1.0 || std::fabs(rise - s.directionWrittenRise) > 1.0) {
      hp2DecimalPair("DI", run, rise);
      s.directionWrittenRun = run;
      s.directionWrittenRise = rise;
    }
    // Extra space as a fraction of the character width, bringing the advance to 0.7 of the cell.
    // Factor 0.67 gives 0.03 / 0.67, written as .045.
    const double spacing = s.widthFraction != 0.0 ? (0.7 - s.widthFraction) / s.widthFraction : 0.0;
    if (std::fabs(spacing - s.spacingWritten) > 0.0005) {
      hp2Mnemonic("ES");
      hp2Dec(spacing);
      s.spacingWritten = spacing;
    }
    // The tangent of the lean from the perpendicular: base (100, 0) and up (50, 100) give 5000 /
    // 10000 = 0.5. Below 0.01 a bare SL returns to upright characters.
    const double slant = cross != 0.0 ? (bx * vx + by * vy) / cross : 0.0;
    if (slant != s.slantWritten) {
      hp2Mnemonic("SL");
      if (std::fabs(slant) >= 0.01) hp2Dec(slant);
      s.slantWritten = slant;
    }
    // Empties the buffer first when the label would not fit, so that a label is split over two
    // writes only if it is itself too long.
    if (n + s.count + 6 >= kHp2BufferThreshold && s.count > 0) hp2Flush();
    hp2Mnemonic("LB");
    // Characters are packed two to a word, so an odd count needs one word more; a count larger
    // than the item can hold is cut to its data words.
    const int words = std::min((n + 1) / 2, GRIP_ITEM_DATA_WORDS);
    for (int k = 0; k < std::min(n, 2 * words); ++k)
      hp2Char(static_cast<char>(gripPackedChar(g.item, k) & 127));
    hp2Char(kHp2Bel);
  }
  // The base end becomes the current point, from which a following line starts.
  s.lastX = s.ax;
  s.lastY = s.ay;
  s.lastIntX = hp2Truncate(s.ax);
  s.lastIntY = hp2Truncate(s.ay);
  s.pendingMove = 1;
  s.absoluteNext = true;
}

// HP2ARC: items 8, 8 and 8, 9; value 1 clockwise.
void hp2Arc(int value) {
  HP2STATE& s = g_hp2;
  hp2AttributesWhenChanged();
  hp2EndPe();
  if (s.pendingMove != 0) {
    s.absoluteNext = true;
    hp2Move(s.lastIntX, s.lastIntY, 0);
  }
  // AA draws with the pen as it stands, and the absolute move above leaves it up.
  if (!s.penMayBeDown) {
    hp2Mnemonic("PD");
    s.penMayBeDown = true;
  }
  double hx = s.ax - s.lastX;
  double hy = s.ay - s.lastY;
  double cx = s.bx - s.lastX;
  double cy = s.by - s.lastY;
  // Differences below one plotter unit count as zero, so that a closed circle whose ends differ
  // only by rounding is recognised as closed.
  if (std::fabs(hx) < 1.0 && std::fabs(hy) < 1.0) hx = hy = 0.0;
  if (std::fabs(cx) < 1.0) cx = 0.0;
  if (std::fabs(cy) < 1.0) cy = 0.0;
  const long long endX = hp2Truncate(s.ax);
  const long long endY = hp2Truncate(s.ay);
  s.lastX = s.ax;
  s.lastY = s.ay;
  s.lastIntX = endX;
  s.lastIntY = endY;
  if (cx == 0.0 && cy == 0.0) {
    // Nothing drawn: the pen is still at the start, so the end is reached
    // by the next drawing's move.
    s.pendingMove = 2;
    return;
  }
  // The sweep follows from the angle between the chord and the line to the centre. Start (1000,
  // 0), centre (0, 0) and end (0, 1000) give dot = cross = 1000000, angle 45 and sweep 90.
  // Clockwise makes this -270. A closed circle has dot 0, so its angle is -90 and its sweep 360 in
  // either direction.
  const double dot = hx * cx + hy * cy;
  const double cross = hx * cy - hy * cx;
  const double angle = dot == 0.0 ? -90.0 : std::atan2(cross, dot) * 180.0 / 3.14159265358979323846;
  double sweep = 2.0 * (90.0 - angle);
  if (value == 1 && sweep != 360.0) sweep -= 360.0;
  hp2Mnemonic("AA");
  hp2Int(hp2Truncate(s.bx));
  hp2Char(',');
  hp2Int(hp2Truncate(s.by));
  hp2Char(',');
  hp2Dec(sweep);
  hp2Char(',');
  // The chord angle in degrees becomes finer as the radius grows: 5 up to radius 1600, and 2 at
  // radius 4000.
  hp2Dec(std::min(5.0, 8000.0 / std::hypot(cx, cy)));
  hp2Char(';');
  // AA moves the plotter to the arc's end, so the next relative step must count from there.
  s.writtenX = endX;
  s.writtenY = endY;
  s.pendingMove = 0;
}

// Item 8, 11: polygon fill begins with style V, or the fill ends.
void hp2Fill(int v) {
  HP2STATE& s = g_hp2;
  // While a fill is active any value ends it: PM2 closes the polygon and leaves polygon mode, FP
  // fills it. The pen borrowed for a shading is given back only after FP has used it.
  if (s.fillType != 0) {
    hp2Char(';');
    s.peOpen = false;
    hp2Mnemonic("PM");
    hp2Char('2');
    hp2Mnemonic("FP");
    s.fillType = 0;
    if (s.savedPen >= 0) {
      s.pen = s.savedPen;
      s.savedPen = -1;
      hp2MarkChangedWhenPenDiffers();
    }
    s.pendingMove = 2;
    s.absoluteNext = true;
    return;
  }
  if (v == 0 || s.colourMode == 2) return;
  int type = 0;
  int parameter = 0;
  if (v == 1) {
    if (s.colourMode == 0 && s.pen > 0) {
      type = 10;
      parameter = s.grey[static_cast<std::size_t>(s.greyIndex)];
    } else {
      type = 1;
    }
  } else if (v >= 128 && v <= 127 + s.shadingLimit) {
    // Seven levels to a pen: V = 136 gives k = 8, so pen 2 and level index 1, which is 5 per cent.
    // The shading limit keeps k within one pen in mode 0 and seven pens in modes 1 and 3.
    const int k = v - 128;
    s.savedPen = s.pen;
    s.pen = k / 7 + 1;
    hp2MarkChangedWhenPenDiffers();
    type = 10;
    parameter = kHp2ShadingLevels[static_cast<std::size_t>(k % 7)];
  } else if (v >= 3 && v <= 10) {
    // Styles 3 to 10 select user patterns 1 to 8, with the same shift by 2 that hp2UserPattern
    // applies when it defines them.
    type = 11;
    parameter = v - 2;
  }
  // A shading is written as hatching of the same share of ink: common
  // readers (hp2xx) fill any shading solid, which blackens light bars and
  // hides what is drawn over them. Hatch lines at 45 degrees of the pen's
  // width, spaced so that they cover the level's share of the area.
  int spacing = 0;
  if (type == 10) {
    if (parameter >= kHp2SolidShading) {
      type = 1;
      parameter = 0;
    } else {
      type = 3;
      const double pen = std::max(s.penWidth, kHp2BasePenWidth) * kHp2UnitsPerMm;
      // With the nominal pen of 8 units, 30 per cent gives 800 / 30, rounded to 27 units. A level
      // of 0 is raised to 1 so that white does not divide by zero.
      spacing = static_cast<int>(std::lround(pen * 100.0 / std::max(parameter, 1)));
      parameter = 45;
    }
  }
  s.fillType = type;
  s.fillParameter = parameter;
  if (type == 0) return;
  // The polygon's edge is collected as a solid line. The old type is not restored afterwards; it
  // stays solid until the next line type item.
  if (s.lineType != 1) {
    s.lineType = 1;
    s.attributesChanged = true;
  }
  hp2AttributesWhenChanged();
  hp2EndPe();
  // The spacing is at most 200 * 100 = 20000 units with the widest pen, so it stays below the
  // factor 100000 and does not run into the parameter.
  const long long fill = (type * 1000LL + parameter) * 100000LL + spacing;
  if (fill != s.fillWritten) {
    hp2Mnemonic("FT");
    hp2Int(type);
    if (type == 3) {
      hp2Char(',');
      hp2Int(spacing);
    }
    if (type != 1) {
      hp2Char(',');
      hp2Int(parameter);
    }
    s.fillWritten = fill;
  }
}

// HP2RFL: item 11, 2.
void hp2UserPattern(std::span<const int> data) {
  HP2STATE& s = g_hp2;
  // The pattern number is the low byte of the first value; 256 or more means that another item
  // continues the same pattern. Each item repeats the three leading values, but only the first
  // writes them.
  if (data.size() < 3 || data[0] % 256 > 10 || s.colourMode == 2) return;
  hp2EndPe();
  if (!s.patternContinued) {
    hp2Mnemonic("RF");
    hp2Int(data[0] % 256 - 2);
    hp2Char(',');
    hp2Int(std::min(data[1], 64));
    hp2Char(',');
    hp2Int(std::min(data[2], 64));
  }
  for (std::size_t k = 3; k < data.size(); ++k) {
    hp2Char(',');
    hp2Int(data[k] > s.penCount ? 1 : data[k]);
  }
  s.patternContinued = data[0] >= 256;
  // The RF stays open between continued items, and only the last one ends it.
  if (!s.patternContinued) hp2Char(';');
}

// HP2PIC: type 10 with picture number K.
void hp2Picture(unsigned k) {
  HP2STATE& s = g_hp2;
  // A number above 0 starts a picture with default attributes and an absolute first move. The
  // number 0 ends one: the pen is lifted and the buffer written.
  if (k > 0) {
    if (!s.transformationValid) hp2Transformation();
    s.dashScale = 1.0;
    s.lineType = 1;
    s.pen = 1;
    s.greyIndex = 1;
    s.penWidth = kHp2BasePenWidth;
    s.attributesChanged = true;
    s.absoluteNext = true;
    return;
  }
  hp2EndPe();
  if (s.penMayBeDown) {
    hp2Mnemonic("PU");
    hp2Char(';');
    s.penMayBeDown = false;
  }
  hp2Flush();
}

// Item 8, 4: the page ends (V 255: the job ends).
void hp2Clear(int v) {
  HP2STATE& s = g_hp2;
  // In the PCL frame "%0A" goes back to PCL, where ESC E resets the printer at the job's end, or a
  // form feed ejects the page and "%0B" re-enters HP-GL/2. A pure plot returns to the origin and
  // advances with PG, after putting the pen away at the job's end.
  if (s.wrapper) {
    hp2Char(kHp2Esc);
    hp2Text("%0A");
    if (v >= 255) {
      hp2Char(kHp2Esc);
      hp2Text("E");
    } else {
      hp2Char(kHp2FormFeed);
      hp2Char(kHp2Esc);
      hp2Text("%0B");
    }
  } else {
    hp2Move(0, 0, 0);
    hp2Char(';');
    if (v == 255) hp2Mnemonic("SP");
    hp2Mnemonic("PG");
    hp2Char(';');
  }
  s.peOpen = false;
  // The new page may start with the plotter's defaults, so pen, line type, width and fill must all
  // be written again.
  s.penWritten = -1;
  s.fillWritten = -1;
  s.lineTypeWritten = -1;
  s.penWidthWritten = -1.0;
  s.dashScaleWritten = -1.0;
  s.attributesChanged = true;
  hp2Char('\r');
  hp2Char('\n');
  hp2Flush();
}

void hp2Viewing(Hp2Viewing& v, const std::array<double, 4>& limits) {
  v = {limits[0], limits[1], limits[2], limits[3]};
}

// HP2PRM: the driver's operations on the items and requests that the base
// takes apart; the items too short for what they carry are passed over.
class Hp2Driver final : public GripVectorDriver {
 protected:
  void markerSize(float size) override {
    HP2STATE& s = g_hp2;
    if (itemDataWords() < 1) return;
    // The size is a fraction of the shorter page side. Results below 5 units fall back to 80,
    // which is 2 mm.
    s.markerSize = size * s.m;
    if (s.markerSize < 5.0) s.markerSize = 80.0;
  }
  void textFactors(float width, float height) override {
    if (itemDataWords() < 2) return;
    g_hp2.widthFraction = width;
    g_hp2.heightFraction = height;
  }
  void viewport(const std::array<double, 4>& limits) override {
    if (itemDataWords() < 4) return;
    hp2Viewing(g_hp2.viewport, limits);
    g_hp2.transformationValid = false;
  }
  void window(const std::array<double, 4>& limits) override {
    if (itemDataWords() < 4) return;
    hp2Viewing(g_hp2.window, limits);
    // Computed at once with the latest viewport, so points that follow the window item use the new
    // scale.
    hp2Transformation();
  }
  void point(int cls, float x, float y) override {
    HP2STATE& s = g_hp2;
    if (itemDataWords() < 2) return;
    if (cls <= GRIP_POINT_DRAW) {
      hp2Point(cls, x, y);
    } else if (cls == GRIP_POINT_BASE_END) {
      s.ax = x * s.sx + s.ox;
      s.ay = y * s.sy + s.oy;
    } else if (cls == GRIP_POINT_UP_END) {
      s.bx = x * s.sx + s.ox;
      s.by = y * s.sy + s.oy;
    }
  }
  void text(int count) override { hp2Label(count); }
  void marker(int number) override { hp2Marker(number); }
  void lineWidth(int width) override {
    HP2STATE& s = g_hp2;
    // The widths the PostScript driver draws, in millimetres: 1.5 to 12
    // units of 1/300 inch, 128 the thinnest of the usual ones.
    const double units = width < 128 ? std::max(width / 128.0 * 1.5, 0.01) : (width - 128) * 10.5 / 127 + 1.5;
    // Rounded to thousandths of a millimetre, the precision hp2DecimalText writes. Width 128 is
    // 1.5 units or 0.127 mm, and width 255 is 12 units or 1.016 mm.
    s.penWidth = std::min(std::round(units * 25.4 / 300.0 * 1000.0) / 1000.0, kHp2WidestPen);
    if (s.penWidth != s.penWidthWritten) s.attributesChanged = true;
  }
  void lineType(int type) override {
    HP2STATE& s = g_hp2;
    const int u = type % 10;
    // Types whose units digit is 0 to 2 have no pattern length, so their tens are dropped: 12 is
    // stored as 2, while 13 stays 13. Type 2 also clears the written type, so LA and LT are
    // repeated for it.
    const int stored = u <= 2 ? u : type;
    if (u == 2) s.lineTypeWritten = -1;
    if (stored != s.lineType || u == 2) s.attributesChanged = true;
    s.lineType = stored;
  }
  void page(int value) override { hp2Clear(value); }
  void arc(int value) override { hp2Arc(value); }
  void polygon(int value) override { hp2Fill(value); }
  void characterSet(int set) override { g_hp2.characterSet = set; }
  void font(int font) override { g_hp2.typeface = font > 7 ? 0 : font; }
  void picture(int number) override { hp2Picture(number); }
  void colour(int index) override {
    HP2STATE& s = g_hp2;
    if (itemDataWords() < 1) return;
    // An index out of range falls back to 1. Pen and grey index are kept apart because in mode 0
    // the single pen would lose the index that hp2Fill needs for its grey.
    s.pen = index > s.penCount || index < 0 ? 1 : index;
    s.greyIndex = index > s.greyCount || index < 0 ? 1 : index;
    hp2MarkChangedWhenPenDiffers();
  }
  void colourDefinitions() override {
    const GripItemArea& it = item();
    const int dataWords = itemDataWords();
    if (dataWords < 1) return;
    std::array<Hp2Rgb, GRIP_ITEM_DATA_WORDS / 3> colours{};
    // The first data word is the starting index and triples follow. Seven data words give two
    // colours; an incomplete last triple is left out.
    const int n = (dataWords - 1) / 3;
    for (int k = 0; k < n; ++k)
      colours[static_cast<std::size_t>(k)] = {it.words[static_cast<std::size_t>(2 + 3 * k)],
                                              it.words[static_cast<std::size_t>(3 + 3 * k)],
                                              it.words[static_cast<std::size_t>(4 + 3 * k)]};
    hp2Colours(it.words[1], std::span<const Hp2Rgb>(colours.data(), static_cast<std::size_t>(n)));
  }
  void userPattern() override {
    hp2UserPattern(std::span<const int>(item().words).subspan(1, static_cast<std::size_t>(itemDataWords())));
  }
  void fillLineWidth(int value) override {
    HP2STATE& s = g_hp2;
    // The value is in tenths of the nominal pen: 15 gives 0.3 mm, and 0 restores 0.2 mm.
    const double scale = value / 10.0;
    s.penWidth = scale == 0.0 ? kHp2BasePenWidth : std::min(kHp2BasePenWidth * scale, kHp2WidestPen);
    if (s.penWidth != s.penWidthWritten) s.attributesChanged = true;
  }
  void dashScale(int value) override {
    HP2STATE& s = g_hp2;
    // Also in tenths, with 0 meaning the normal length. It changes only patterns whose length is
    // not set by the line type's tens.
    s.dashScale = value == 0 ? 1.0 : value / 10.0;
    if (s.dashScale != s.dashScaleWritten) s.attributesChanged = true;
  }
  // A file cut short answers an error on every item from the failed write
  // on: the package then reports error 23.
  void afterItem(GripItemArea& item) override { g_hp2.failure.tellItem(item, true); }
  void open(GripControlArea& /*c*/) override { hp2Open(); }
  void deviceData(GripControlArea& /*c*/) override { hp2DeviceData(); }
  void status(GripControlArea& c) override {
    // The open's beginning of the file did not reach it.
    g_hp2.failure.tellStatus(c, kHp2WriteFailed);
  }
  void update() override { hp2Flush(); }
  void passThrough(GripControlArea& /*c*/) override { hp2PassThrough(); }
  // A failure that no item could report yet is reported before anybody
  // takes the file for written.
  void close() override { g_hp2.failure.tellClose(kHp2WriteFailed); }
};

// The one driver object; both the operation entry and the accessor below use it, so they share
// g_hp2 and only one plot can be in progress.
Hp2Driver g_hp2Driver;

}  // namespace

std::string hp2IntegerText(long long value) { return std::to_string(value); }

// Rounds to three decimals and drops the leading zero and trailing zeros, but keeps the point and
// one digit: 0.25 gives .25, 12 gives 12.0 and 3.1416 gives 3.142. NaN and infinities are written
// as zero.
std::string hp2DecimalText(double value) {
  std::string text;
  if (value < 0) text += '-';
  double magnitude = std::isfinite(value) ? std::fabs(value) : 0.0;
  // The limit keeps the thousandths near 1.0e18, which still fits a long long.
  magnitude = std::min(magnitude, 1.0e15);
  const auto thousandths = static_cast<long long>(std::floor((magnitude + 0.0005) * 1000.0));
  const long long whole = thousandths / 1000;
  const long long fraction = thousandths % 1000;
  if (whole != 0) text += std::to_string(whole);
  text += '.';
  text += static_cast<char>('0' + fraction / 100);
  const long long second = fraction / 10 % 10;
  const long long third = fraction % 10;
  // The second decimal is also needed when only the third is not zero; otherwise 0.005 would lose
  // a place and read as .05.
  if (second != 0 || third != 0) text += static_cast<char>('0' + second);
  if (third != 0) text += static_cast<char>('0' + third);
  return text;
}

// Encodes a step for PE: the sign goes into the lowest bit, then base 32 digits follow, lowest
// first. Digits before the last use codes from 63 and the last one from 95, which marks the
// number's end without a separator. 100 becomes 200 = 6 * 32 + 8 and is written "Ge"; -3 becomes
// 7, written "f"; 0 is "_".
std::string hp2RelativeText(long long value) {
  std::uint64_t u =
      value >= 0 ? 2U * static_cast<std::uint64_t>(value) : 2U * static_cast<std::uint64_t>(-value) + 1U;
  std::string text;
  while (u >= 32U) {
    text += static_cast<char>(u % 32U + 63U);
    u /= 32U;
  }
  text += static_cast<char>(u + 95U);
  return text;
}

void DRVHP2(int operation) { g_hp2Driver.call(operation); }

GripVectorDriver& hp2VectorDriver() { return g_hp2Driver; }

void VRGRIPDRV(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"GRIPDRV", "GRIP driver library", "1.3-02", " ", " ", " 8-NOV-2010"}, name, description,
           version, compilerTag, remark, date);
}

}  // namespace kestra
