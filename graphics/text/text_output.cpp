// Text output: segments of a text drawn as software characters through the
// line code, or sent as device strings; justification, new lines and
// carriage returns as pen-up moves of the current position; the text
// attributes and the measurement of texts.
#include "graphics/text/text_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/geometry/clipping.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/matrix4.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/text/text_segments.hpp"

namespace kestra {
namespace {

constexpr int kTextError = 172;  // error 17, severity 2
constexpr float kTextWidthRatio = 0.7F;
constexpr float kTextHeightRatio = 0.5F;
constexpr float kTextNearW = 1e-6F;
// All six low bits are set, so it is the neutral start for the AND in CHRVIS, and a corner with
// this code never clears a bit there.
constexpr int kTextAllOutside = 63;

using Vec3 = std::array<float, 3>;

// One step of the line code from the last point, leaving the current
// position alone (the strokes of software characters, the up vector of a
// hardware text).
void textStep(float dx, float dy, int pen, int relativeCode) {
  // MOVREL takes no arguments: the step travels in the shared line state, so all three fields must
  // be set before the call.
  GripLineState& line = gripState().line;
  line.workPoint = {dx, dy, 0.0F, 0.0F};
  line.penFlag = pen;
  line.relativeCode = relativeCode;
  MOVREL();
}

// A step of the current position in the text plane, pen up unless a pen is
// given (the base line of a hardware text).
void textMove(float dx, float dy, int pen = 0, int relativeCode = 1) {
  GripLineState& line = gripState().line;
  line.workPoint = {dx, dy, 0.0F, 0.0F};
  line.penFlag = pen;
  line.relativeCode = relativeCode;
  line.planeFlag = 1;
  MOVPOS();
}

// The current position advances by B without drawing: the strokes went
// there through steps that leave the current position alone.
void advancePosition(const Vec3& b) {
  // The z coordinate stays, as text runs in the x-y plane.
  GripLineState& line = gripState().line;
  line.currentPosition[0] += b[0];
  line.currentPosition[1] += b[1];
}

// A view into the shared state, not a copy; the next pass of the loop in TXTOUT overwrites what it
// shows.
std::span<const int> currentSegment() {
  const GripTextState& t = gripState().text;
  return {t.segment.data(), static_cast<std::size_t>(t.segmentCount)};
}

// Font 0 is left out because its characters all advance by the plain width, with no table to
// consult.
bool softwareStrokeFont(const GripTextState& t) {
  return t.softwareCharacters == 1 && t.softwareFont >= 1 && t.softwareFont <= 7;
}

// A changed flag after its items went out: 0, or 2 when they reached only
// the recording, so that the device receives them once it is shown again.
int sentFlag() {
  // The value 2 fails the == 1 tests in hardwareSegment, so nothing is recorded twice, yet passes
  // the != 0 tests in sendPendingAttributes.
  const GripRouting& r = gripState().routing;
  return r.recordAndDisplay || r.display ? 0 : 2;
}

void sendProportions() {
  const std::array<float, 2> ratios{kTextWidthRatio, kTextHeightRatio};
  PRMDAT(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_TEXT_FACTORS, ratios);
}

// The requested font goes out, not the software font, which CFONT sets to 0 for numbers above 7.
void sendFontItems() {
  const GripTextState& t = gripState().text;
  PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_CHARACTER_SET, t.textMode);
  PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_FONT, t.requestedFont);
}

void sendJustification() {
  const GripTextState& t = gripState().text;
  const std::array<float, 2> just{t.justifyH, t.justifyV};
  PRMDAT(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_JUSTIFICATION, just);
}

// FNTGLY leaves the pen at the glyph's last point, so the step after it goes from there to the
// next origin, one width along the base line. The position is added once at the end from the
// advance that TXTBOX stored.
void eachCharacterFont0(std::span<const int> codes) {
  const GRIPSTATE& g = gripState();
  const GlyphFrame f = gripGlyphFrame();
  for (const int code : codes) {
    float xl = 0.0F;
    float yl = 0.0F;
    FNTGLY(code, xl, yl);
    textStep(f.w * f.cosA - xl, f.w * f.sinA - yl, 0, 1);
  }
  advancePosition(g.text.advance);
}

// A segment of font-0 characters that the device draws itself with the text
// matrix.
void deviceString(std::span<const int> codes) {
  // Sends the string under a matrix built from the base and up vectors. TXTBOX must have run for
  // this segment, since t.up and t.advance come from it.
  GRIPSTATE& g = gripState();
  GripTextState& t = g.text;
  GripLineState& line = g.line;
  if (t.proportionsChanged == 1) {
    sendProportions();
    t.proportionsChanged = 0;
  }
  // A move still held back is sent now, because the device string starts at the device's own
  // point. Homogeneous coordinates are divided by w unless w is 1 or too near zero to divide by.
  if (line.pendingMove) {
    const float w = line.lastTransformed[3];
    const bool divide = w != 1.0F && std::fabs(w) >= kTextNearW;
    const std::array<float, 3> p{divide ? line.lastTransformed[0] / w : line.lastTransformed[0],
                                 divide ? line.lastTransformed[1] / w : line.lastTransformed[1],
                                 divide ? line.lastTransformed[2] / w : line.lastTransformed[2]};
    PRMDAT(GRIP_ITEM_POINT, GRIP_POINT_MOVE, p);
    line.pendingMove = false;
  }
  if (line.currentLineType != 1) {
    line.currentLineType = 1;
    PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_LINE_TYPE, 1);
  }
  // The first matrix row is the base vector of one character and the second the up vector. With no
  // angle or slant, m[0] is the width, m[5] the height, and the other two entries set here are 0.
  GripMatrix m = GRIP_IDENTITY;
  m[0] = t.width * t.angleCos;
  m[1] = t.width * t.angleSin;
  m[4] = t.up[0];
  m[5] = t.up[1];
  if (g.transform.nonIdentity) MATMUL(g.transform.current, m, m);
  PRMDAT(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_TEXT_MATRIX, std::span<const float>(m));
  TXTSTR(GRIP_ITEM_TEXT, GRIP_TEXT_DEVICE_STRING, codes);
  PRMWRD(GRIP_ITEM_ATTRIBUTES, GRIP_ATTR_STRING_END, 0);
  // The device drew the string itself, so the current position still has to be carried past it.
  textMove(t.advance[0], t.advance[1]);
}

// TXTSOF: the current segment as software characters.
void softwareSegment() {
  // Chooses between strokes, single font-0 characters and a device string. TXTBOX comes first
  // because it also stores the advance and up vectors that these paths use, and it must run just
  // once for each segment.
  GRIPSTATE& g = gripState();
  GripTextState& t = g.text;
  GripLineState& line = g.line;
  const int visibility = TXTBOX();
  line.relativeCode = 1;
  const bool clipping = line.clipping;
  const auto codes = currentSegment();
  if (t.softwareFont >= 1 && t.softwareFont <= 7) {
    // Stroke fonts are drawn even when the box is partly or wholly outside, with the line code
    // clipping them; clipping is switched off just for a box found fully inside.
    if (clipping && visibility == 0) line.clipping = false;
    STROKE();
    line.clipping = clipping;
    return;
  }
  // Nothing of a font-0 segment shows here, but the position must still advance or the following
  // text would start too early.
  if (clipping && visibility == 4) {
    textMove(t.advance[0], t.advance[1]);
    return;
  }
  if (clipping && visibility == 1) {
    eachCharacterFont0(codes);
    return;
  }
  // From here the segment is fully inside or clipping was already off, so the strokes need no clip
  // test. The caller's setting is put back at the end.
  line.clipping = false;
  // The slot is looked up just for a number above 0; with no current device the feature bits count
  // as 0.
  const int features = g.devices.currentSlot > 0 ? g.devices.slot(g.devices.currentSlot).featureBits : 0;
  // The device string needs feature bit 2 and at least three characters; shorter segments are
  // stroked.
  if (codes.size() > 2 && (features & 2) != 0)
    deviceString(codes);
  else
    eachCharacterFont0(codes);
  line.clipping = clipping;
}

// TXTHRD: the current segment as hardware characters; partly visible, only
// the run of characters whose cells lie inside goes to the device.
void hardwareSegment() {
  // Finds the run of characters to show, sends changed attributes, then the text plane vectors,
  // then the characters. The moves before, with and after the run add up to the full advance,
  // whichever characters are shown.
  GRIPSTATE& g = gripState();
  GripTextState& t = g.text;
  GripLineState& line = g.line;
  const int visibility = TXTBOX();
  const bool clipping = line.clipping;
  // The cell tests below take the place of line clipping, so every exit must restore the saved
  // flag.
  line.clipping = false;
  const auto codes = currentSegment();
  const int n = static_cast<int>(codes.size());
  const float ex = t.width * t.angleCos;
  const float ey = t.width * t.angleSin;
  int first = 1;
  int last = n;
  if (visibility == 4) {
    textMove(t.advance[0], t.advance[1]);
    line.clipping = clipping;
    return;
  }
  if (visibility == 1) {
    // Zero means that no inside character has been found yet; first and last count from 1.
    first = 0;
    const Vec3 p = line.currentPosition;
    for (int i = 1; i <= n; ++i) {
      const float ox = p[0] + static_cast<float>(i - 1) * ex;
      const float oy = p[1] + static_cast<float>(i - 1) * ey;
      const float bx = kTextWidthRatio * ex;
      const float by = kTextWidthRatio * ey;
      const float ux = kTextHeightRatio * t.up[0];
      const float uy = kTextHeightRatio * t.up[1];
      // A cell covers 0.7 of the character pitch and 0.5 of the up vector, so the gap between
      // characters does not decide whether one is visible.
      const std::array<Vec3, 4> cell{{{ox, oy, p[2]},
                                      {ox + bx, oy + by, p[2]},
                                      {ox + ux, oy + uy, p[2]},
                                      {ox + bx + ux, oy + by + uy, p[2]}}};
      const bool inside = CHRVIS(cell) == 0;
      if (first == 0 && inside) first = i;
      // The first unbroken run ends the search. With five characters and cells 2 to 4 inside, the
      // loop stops at 5 with first = 2 and last = 4.
      if (first != 0 && !inside) break;
      if (inside) last = i;
    }
    if (first == 0) {
      textMove(t.advance[0], t.advance[1]);
      line.clipping = clipping;
      return;
    }
    // Skips the hidden characters at the front, so that the run starts at its proper place.
    if (first > 1) textMove(static_cast<float>(first - 1) * ex, static_cast<float>(first - 1) * ey);
  }
  // The attributes go out ahead of the characters they apply to. A flag of 2 has already been
  // recorded and is not sent again here.
  if (t.fontChanged == 1) {
    sendFontItems();
    t.fontChanged = sentFlag();
  }
  const int run = last - first + 1;
  // The pen is the line type, but at least 1, so that the two vectors below do not count as pen-up
  // moves.
  const int pen = std::max(line.currentLineType, 1);
  // The up vector is a step that leaves the current position alone, so the base line that follows
  // starts from the same point and then carries the position over the run.
  textStep(t.up[0], t.up[1], pen, 3);
  textMove(static_cast<float>(run) * ex, static_cast<float>(run) * ey, pen, 2);
  if (t.proportionsChanged == 1) {
    sendProportions();
    t.proportionsChanged = sentFlag();
  }
  if (t.justificationChanged == 1) {
    sendJustification();
    t.justificationChanged = sentFlag();
  }
  TXTSTR(GRIP_ITEM_TEXT, GRIP_TEXT_CHARACTERS,
         codes.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(run)));
  // Covers the characters behind the run: in the example of five with 2 to 4 shown, the moves are
  // 1 + 3 + 1 pitches.
  if (last < n) textMove(static_cast<float>(n - last) * ex, static_cast<float>(n - last) * ey);
  line.clipping = clipping;
}

// The NDC image of a user point.
Vec3 userToNdc(const Vec3& u) {
  Vec3 w{};
  Vec3 n{};
  USRWIN(u[0], u[1], u[2], w[0], w[1], w[2]);
  WINNDC(w[0], w[1], w[2], n[0], n[1], n[2]);
  return n;
}

// The device measures a segment's advance (control 74): the base and up
// vectors go in NDC, the advance comes back in NDC and is taken back to
// user coordinates.
float deviceSegmentWidth(std::span<const int> codes) {
  // Converts the base and up vectors as differences from the image of the user origin, which takes
  // any shift of the windows out of them. Uses t.up, so the caller must have set it.
  GRIPSTATE& g = gripState();
  const GripTextState& t = g.text;
  const float n = static_cast<float>(codes.size());
  const Vec3 origin = userToNdc({0.0F, 0.0F, 0.0F});
  const Vec3 base = userToNdc({n * t.width * t.angleCos, n * t.width * t.angleSin, 0.0F});
  const Vec3 up = userToNdc({t.up[0], t.up[1], 0.0F});
  // The codes go through the shared item area, one to a word, overwriting what it held; their
  // count goes negated in datum 1.
  for (std::size_t i = 0; i < codes.size(); ++i) g.item.words[i] = codes[i];
  g.control.datum(1) = -static_cast<int>(codes.size());
  g.control.setRealDatum(2, base[0] - origin[0]);
  g.control.setRealDatum(3, base[1] - origin[1]);
  g.control.setRealDatum(4, up[0] - origin[0]);
  g.control.setRealDatum(5, up[1] - origin[1]);
  DRVCAL(5, GRIP_CTL_ADVANCE);
  Vec3 w{};
  Vec3 u{};
  // The reply comes back in data 2 and 3, which carried the base vector before the call. The
  // origin is added again because the inverse mappings take points, not differences.
  NDCWIN(origin[0] + g.control.realDatum(2), origin[1] + g.control.realDatum(3), origin[2], w[0], w[1], w[2]);
  WINUSR(1, w[0], w[1], w[2], u[0], u[1], u[2]);
  // The length of the advance vector is the width, whatever the text angle.
  return std::hypot(u[0], u[1]);
}

// Before the device measures, it receives the text attributes it has not
// had yet, past any recording.
void sendPendingAttributes() {
  // Default routing replaces the current one just while the items go out, then the saved routing
  // returns. Testing for nonzero also catches the flags left at 2, and clearing them keeps
  // hardwareSegment from sending the same values again.
  GRIPSTATE& g = gripState();
  GripTextState& t = g.text;
  const GripRouting routing = g.routing;
  g.routing = GripRouting{};
  if (t.fontChanged != 0) sendFontItems();
  if (t.proportionsChanged != 0) sendProportions();
  if (t.justificationChanged != 0) sendJustification();
  t.fontChanged = 0;
  t.proportionsChanged = 0;
  t.justificationChanged = 0;
  g.routing = routing;
}

}  // namespace

// Copies the attributes, so a frame in use does not follow later changes to the text state.
GlyphFrame gripGlyphFrame() {
  const GripTextState& t = gripState().text;
  GlyphFrame f;
  f.w = t.width;
  f.h = t.height;
  f.slant = t.slant;
  f.sinA = t.angleSin;
  f.cosA = t.angleCos;
  f.font = t.softwareFont;
  f.variant = t.nationalVariant;
  return f;
}

void GLYPH(int code, int kind, std::span<float> xs, std::span<float> ys, std::span<int> pens, int& n,
           float& advance) {
  glyphOf(gripGlyphFrame(), code, kind, xs, ys, pens, n, advance);
}

void STRWID(float& width) { width = segmentWidth(gripGlyphFrame(), currentSegment()); }

// Needs t.advance from TXTBOX. The strokes leave the current position alone, which is why the
// advance is added afterwards.
void STROKE() {
  strokeSegment(gripGlyphFrame(), currentSegment(),
                [](float dx, float dy, int pen) { textStep(dx, dy, pen, 1); });
  advancePosition(gripState().text.advance);
}

void FNTGLY(int code, float& xLast, float& yLast) {
  font0Glyph(
      gripGlyphFrame(), code, [](float dx, float dy, int pen) { textStep(dx, dy, pen, 1); }, xLast, yLast);
}

// The offset from the current position is transformed as a vector, with a fourth component of 0,
// and added to lastTransformed. This holds just while lastTransformed is the image of
// currentPosition, so code that moves one must move the other.
int CRNOUT(const Vec3& corner) {
  const GRIPSTATE& g = gripState();
  const GripLineState& line = g.line;
  std::array<float, 4> p{corner[0] - line.currentPosition[0], corner[1] - line.currentPosition[1],
                         corner[2] - line.currentPosition[2], 0.0F};
  if (g.transform.nonIdentity) VECMAT(p, g.transform.current, p);
  for (std::size_t k = 0; k < 4; ++k) p[k] += line.lastTransformed[k];
  const bool plane = g.window.dimension == 2;
  // A corner with w near or below zero has no usable projection and counts as outside on every
  // side; with a two-dimensional window it is used undivided instead.
  if (p[3] < kTextNearW && !plane) return kTextAllOutside;
  const bool divide = p[3] >= kTextNearW && p[3] != 1.0F;
  const Vec3 q{divide ? p[0] / p[3] : p[0], divide ? p[1] / p[3] : p[1], divide ? p[2] / p[3] : p[2]};
  GripClipBox box;
  box.dimension = g.window.dimension;
  box.lower = g.window.lower;
  box.upper = g.window.upper;
  return OUTCOD(q, box);
}

// Corners that share an outside bit give 4, no outside bits at all give 0, and the rest gives 1.
// Codes 1 and 2 have AND 0 and OR 3, hence 1, so a box that misses the window near a corner can
// also give 1. An empty span gives 4.
int CHRVIS(std::span<const Vec3> corners) {
  int all = kTextAllOutside;
  int any = 0;
  for (const auto& c : corners) {
    const int code = CRNOUT(c);
    all &= code;
    any |= code;
  }
  if (all != 0) return 4;
  return any != 0 ? 1 : 0;
}

// Stores the advance and up vectors of the current segment and tests the box they span at the
// current position. Without clipping the result is 0, as for a box fully inside.
int TXTBOX() {
  GRIPSTATE& g = gripState();
  GripTextState& t = g.text;
  const auto codes = currentSegment();
  const float width = softwareStrokeFont(t) ? segmentWidth(gripGlyphFrame(), codes)
                                            : static_cast<float>(codes.size()) * t.width;
  t.advance = {width * t.angleCos, width * t.angleSin, 0.0F};
  // This is the vector (slant * height, height) turned by the text angle: with angle 0, slant 0.5
  // and height 2 it is (1, 2).
  t.up = {t.height * (t.slant * t.angleCos - t.angleSin), t.height * (t.angleCos + t.slant * t.angleSin),
          0.0F};
  int visibility = 0;
  if (g.line.clipping) {
    const Vec3& p = g.line.currentPosition;
    const Vec3& b = t.advance;
    const Vec3& u = t.up;
    const std::array<Vec3, 4> corners{{{p[0], p[1], p[2]},
                                       {p[0] + b[0], p[1] + b[1], p[2]},
                                       {p[0] + u[0], p[1] + u[1], p[2]},
                                       {p[0] + b[0] + u[0], p[1] + b[1] + u[1], p[2]}}};
    visibility = CHRVIS(corners);
  }
  // Collects the way back to the start of the line over its segments; a second call for the same
  // segment would make TXTOUT return too far.
  t.lineOffset[0] -= t.advance[0];
  t.lineOffset[1] -= t.advance[1];
  return visibility;
}

// Packs two codes to a word behind the header word, the first in the high byte; an odd last code
// gets a zero low byte. Codes 65, 66, 67 give 16706 and 17152, and the length becomes 3.
void TXTSTR(int type, int cls, std::span<const int> codes) {
  GripItemArea& item = gripState().item;
  const int n = static_cast<int>(codes.size());
  const int words = (n + 1) / 2;
  item.words[0] = gripItemWord(type, cls, n);
  for (int k = 0; k < words; ++k) {
    const int hi = codes[static_cast<std::size_t>(2 * k)] & 255;
    const int lo = 2 * k + 1 < n ? codes[static_cast<std::size_t>(2 * k + 1)] & 255 : 0;
    item.words[static_cast<std::size_t>(k + 1)] = hi * 256 + lo;
  }
  item.length = words + 1;
  PRMOUT();
}

// Measures the text first if it is justified, then reads it segment by segment, draws each one and
// acts on the state that ended it. The segment helpers take their codes from t.segment, not as
// arguments.
void TXTOUT(std::string_view text) {
  GRIPSTATE& g = gripState();
  GripTextState& t = g.text;
  GripLineState& line = g.line;
  t.textStatus = kTextEnd;
  t.caseMode = 1;
  line.planeFlag = 1;
  const bool justified = std::fabs(t.justifyH) + std::fabs(t.justifyV) >= 1e-6F;
  // Saved before the justifying move, so that the end of the routine can return to the point the
  // caller had set.
  const Vec3 savedPosition = line.currentPosition;
  const std::array<float, 4> savedPoint = line.lastTransformed;
  if (justified) {
    const TextExtent e = measureText(gripGlyphFrame(), softwareStrokeFont(t), text, t.escape, nullptr, {});
    // Leaves before any move or character, so a justified text that cannot be read changes no
    // position.
    if (e.failed) {
      ERRREP(kTextError, 0);
      return;
    }
    // Steps back along the base line by justifyH of the width and down at right angles to it by
    // justifyV of the height. With angle 0, justifyH 0.5 and width 4, dx is -2.
    textMove(-t.angleCos * t.justifyH * e.width + t.angleSin * t.justifyV * t.height,
             -t.angleSin * t.justifyH * e.width - t.angleCos * t.justifyV * t.height);
  }
  TextReader reader(text, t.escape);
  const bool font6 = t.softwareCharacters == 1 && t.softwareFont == 6;
  int state = kTextEnd;
  do {
    // A segment that was merely full continues the same line, so its offset must be kept for the
    // next new line or carriage return to reach the line's start.
    if (state != kTextSegmentFull) t.lineOffset = {0.0F, 0.0F, 0.0F};
    state = reader.next(font6);
    const auto codes = reader.codes();
    // The copy and the count must be in place before a segment is drawn, since TXTBOX and STROKE
    // read them through currentSegment.
    std::copy(codes.begin(), codes.end(), t.segment.begin());
    t.segmentCount = static_cast<int>(codes.size());
    t.textStatus = state;
    // Characters in front of a control or an error are drawn before the state is handled.
    if (!codes.empty()) {
      if (t.softwareCharacters == 1)
        softwareSegment();
      else
        hardwareSegment();
    }
    if (state == kTextNewLine) {
      // The offset already leads back to the line start; this adds one height at right angles to
      // the base line. After an advance of 5 at angle 0 with height 2, the move is (-5, -2).
      t.lineOffset[0] += t.angleSin * t.height;
      t.lineOffset[1] -= t.angleCos * t.height;
      textMove(t.lineOffset[0], t.lineOffset[1]);
    } else if (state == kTextCarriageReturn) {
      textMove(t.lineOffset[0], t.lineOffset[1]);
    } else if (state == kTextFailed) {
      ERRREP(kTextError, 0);
    }
  } while (state != kTextEnd && state != kTextFailed);
  if (justified) {
    // The device pen stands at the end of the text: the next draw starts
    // with a move from the restored point.
    line.currentPosition = savedPosition;
    // Restored together with the position, because CRNOUT relies on the two matching.
    line.lastTransformed = savedPoint;
    line.pendingMove = true;
  }
}

void CHARC(std::string_view TEXT) {
  if (!ENTCHK(145, GRIP_STATE_PICTURE)) return;
  TXTOUT(TEXT);
}

void CSIZES(float w, float h) {
  if (!ENTCHK(190, GRIP_STATE_ANY)) return;
  GripTextState& t = gripState().text;
  t.width = w;
  t.height = h;
  t.sizeSet = true;
}

void CJUST(float jh, float jv) {
  if (!ENTCHK(195, GRIP_STATE_ANY)) return;
  GripTextState& t = gripState().text;
  t.justifyH = jh;
  t.justifyV = jv;
  // Makes hardwareSegment send the values with the next text it shows; the shift of the text
  // itself is worked out in TXTOUT.
  t.justificationChanged = 1;
}

void CFONT(int n) {
  if (!ENTCHK(196, GRIP_STATE_ANY)) return;
  gripSetArgument(1);
  CHKIAR(n, 0, 127);
  GripTextState& t = gripState().text;
  t.requestedFont = n;
  // Numbers above 7 have no software font and use font 0, while requestedFont keeps the number for
  // the device.
  t.softwareFont = n <= 7 ? n : 0;
  t.fontChanged = 1;
}

void CESCAP(std::string_view C) {
  if (!ENTCHK(91, GRIP_STATE_ANY)) return;
  // Just the first character counts, and an empty text means a blank. The cast keeps characters
  // above 127 from turning negative before the range check.
  const int code = C.empty() ? ' ' : static_cast<unsigned char>(C.front());
  gripSetArgument(1);
  gripState().text.escape = CHKIAR(code, 32, 127);
}

// The angle is in radians. Sine and cosine are stored with it because the text routines read
// those, so the three must change together.
void CROTA(float angle) {
  if (!ENTCHK(193, GRIP_STATE_ANY)) return;
  GripTextState& t = gripState().text;
  t.angle = angle;
  t.angleSin = std::sin(angle);
  t.angleCos = std::cos(angle);
}

void CROTAD(float angle) {
  if (!ENTCHK(194, GRIP_STATE_ANY)) return;
  GripTextState& t = gripState().text;
  // Degrees become radians here, so t.angle has one unit whichever routine set it: 90 is stored as
  // about 1.5708.
  t.angle = angle * 0.01745329F;
  t.angleSin = std::sin(t.angle);
  t.angleCos = std::cos(t.angle);
}

void SOFCHA(int flag) {
  if (!ENTCHK(90, GRIP_STATE_ANY)) return;
  gripSetArgument(1);
  gripState().text.softwareCharacters = CHKIAR(flag, 0, 1);
}

// Measures without drawing. When the entry check fails, WIDTH and NLINES keep the caller's values.
void DATCXC(std::string_view TEXT, float& WIDTH, int& NLINES) {
  if (!ENTCHK(316, GRIP_STATE_ANY)) return;
  GRIPSTATE& g = gripState();
  GripTextState& t = g.text;
  // The device measures just for hardware characters in an open picture, on a current device with
  // feature bit 256; otherwise the width comes from the font tables or the character count.
  const bool measuredByDevice = g.picture.pictureNumber > 0 && t.softwareCharacters == 0 &&
                                g.devices.currentSlot > 0 &&
                                (g.devices.slot(g.devices.currentSlot).featureBits & 256) != 0;
  // Kept so that the error state's call word is the same after the device has measured as before.
  const int calls = g.errorWord(GRIP_ERR_CALL);
  TextExtent e;
  if (measuredByDevice) {
    sendPendingAttributes();
    // TXTBOX does not run on this path, so the up vector that deviceSegmentWidth reads has to be
    // set here.
    t.up = {t.height * (t.slant * t.angleCos - t.angleSin), t.height * (t.angleCos + t.slant * t.angleSin),
            0.0F};
    const SegmentMeasure device = [](std::span<const int> codes) { return deviceSegmentWidth(codes); };
    e = measureText(gripGlyphFrame(), false, TEXT, t.escape, &device, {});
    g.errorWord(GRIP_ERR_CALL) = calls;
  } else {
    e = measureText(gripGlyphFrame(), softwareStrokeFont(t), TEXT, t.escape, nullptr, {});
  }
  // The error is reported, but the results are still filled in below from what was measured.
  if (e.failed) ERRREP(kTextError, 0);
  WIDTH = e.width;
  NLINES = e.lines;
}

}  // namespace kestra
