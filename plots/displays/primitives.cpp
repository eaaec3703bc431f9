// DW2TXT, DWDTXL, DWDFRM, DWDQVX, DWDLIN, DWDTRI, DWDSEG, DWWOUT.
#include "plots/displays/primitives.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "graphics/core/logo.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/fill/colour_table.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/text/text_output.hpp"
#include "plots/colours/colours.hpp"
#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"
#include "plots/views/views.hpp"

namespace kestra {

namespace {

constexpr int kTextLine = 80;
// Primitive numbers count from 1, so the text primitive, 8, is looked up in row 7 of PRIMOB.
constexpr int kPrimitiveLine = 2;
constexpr int kPrimitiveText = 8;

// The colour of the selected display's object that draws PRIMITIVE: an
// ELEMENT object when one is assigned to it, else the primitive's own.
int primitiveColour(int primitive) {
  PICTORSTATE& p = pictorState();
  const PictorObjectColours& c = p.display(p.words.SELSLT, p.words.SELTYP).colours;
  // Slots count from 1 too, so a display must be selected before this lookup: slot 0 would wrap to
  // a huge index.
  const int object = p.colours.PRIMOB.at(static_cast<std::size_t>(primitive - 1))
                         .at(static_cast<std::size_t>(p.words.SELSLT - 1));
  switch (object) {
    case PICTOR_OBJ_ELEMENT_CENTROID:
      return c.COLECN;
    case PICTOR_OBJ_ELEMENT_NODE:
      return c.COLEND;
    case PICTOR_OBJ_ELEMENT_EDGE:
      return c.COLEED;
    default:
      return primitive == kPrimitiveText ? c.COLTXT : c.COLLIN;
  }
}

// The user-coordinate point of the normalised point (X, Y) at mid depth.
std::array<float, 3> userPointOfNdc(float x, float y) {
  std::array<float, 3> w{};
  NDCWIN(x, y, 0.5F, w[0], w[1], w[2]);
  std::array<float, 3> u{};
  WINUSR(1, w[0], w[1], w[2], u[0], u[1], u[2]);
  return u;
}

}  // namespace

void DW2TXT(std::string_view TEXT) {
  if (DWWCHK("Drawing DIS", false, true, "DW2TXT")) return;
  PICTORSTATE& p = pictorState();
  // The matrix is read before IDEN replaces it. Only its translation, elements 12 to 14, is put
  // back, which drops the view's rotation and scale and so keeps the text parallel to the screen.
  // BGNTRN and ENDTRN confine the change to this text.
  GripMatrix m{};
  SAVTRN(m);
  BGNTRN();
  IDEN();
  XLAT3(m[12], m[13], m[14]);
  CFONT(p.display(p.words.SELSLT, p.words.SELTYP).DISFNT);
  DWWSCO(PICTOR_OBJ_TEXT, primitiveColour(kPrimitiveText));
  CHARC(TEXT);
  ENDTRN();
}

void DWDTXL(int /*IGN*/, std::span<const float, 3> POS, std::span<const std::string> TEXTS, int N,
            int& STATUS) {
  if (N < 1) {
    STATUS = -1;
    return;
  }
  STATUS = 0;
  std::string escape;
  DWOESC("GET", escape);
  // Line type 0 moves the current position without drawing; the texts that follow start from
  // there.
  LINE3(POS[0], POS[1], POS[2], 0);
  const int lines = std::min(N, static_cast<int>(TEXTS.size()));
  for (int i = 0; i < lines; ++i) {
    std::string buffer = pictorField(TEXTS[static_cast<std::size_t>(i)], kTextLine);
    // The escape is added before the blank test, so a blank line between others still moves down
    // one line; only a blank last line is skipped.
    if (i + 1 < lines) buffer += escape + "N";
    if (STRLNB(buffer) > 0) DW2TXT(buffer);
  }
}

void DWDFRM() {
  if (DWWCHK("Drawing", false, true, "DWDFRM")) return;
  const PICTORSTATE& p = pictorState();
  DWWSCO(PICTOR_OBJ_NONE, p.colours.FGCOL);
  const std::array<float, 6>& w = p.geometry.CURWIN;
  const float z = (w[4] + w[5]) * 0.5F;
  // A move to the first corner, then four strokes, the last of which returns to it and closes the
  // rectangle.
  LINE3(w[0], w[2], z, 0);
  LINE3(w[1], w[2], z, 1);
  LINE3(w[1], w[3], z, 1);
  LINE3(w[0], w[3], z, 1);
  LINE3(w[0], w[2], z, 1);
}

void DWDQVX(std::string_view CORNER, float X, float Y, std::string_view SIZEOPT, float SIZE, float& X1,
            float& X2, float& Y1, float& Y2, int& STATUS) {
  STATUS = -1;
  if (DWWCHK("Drawing DIS", false, true, "DWDQVX")) return;
  const PICTORSTATE& p = pictorState();
  QVXSIZ(CORNER, X, Y, SIZEOPT, SIZE, X1, X2, Y1, Y2);
  const PictorColours& c = p.colours;
  std::array<int, 3> colours{c.FGCOL, c.FGCOL, c.BGCOL};
  if (p.devices.COLOUR) colours = {c.LOGCOL[0], c.LOGCOL[1], p.devices.FILDEV ? c.BGCOL : c.FGCOL};
  // DWBDIS has left a picture open. It is ended around the logo and a new one begun, so that later
  // drawing and the ENDPIC of DWEDIS still find one open.
  ENDPIC();
  QVXLOG(X1, X2, Y1, Y2, colours[0], colours[1], colours[2]);
  BGNPIC(1);
  STATUS = 0;
}

void DWDLIN(int /*IGN*/, std::span<const float, 2> X, std::span<const float, 2> Y,
            std::span<const float, 2> Z, int LTYPE, int& STATUS) {
  PICTORSTATE& p = pictorState();
  // DRWTYP is 0 between displays and -1 when no drawing is open, so this refuses both.
  if (p.words.DRWTYP <= 0) {
    MSGPUT("Programming error using Pictor routine DWDLIN");
    MSGPUT("A display is not being drawn");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const int colour = DWWGCO(PICTOR_OBJ_LINE, primitiveColour(kPrimitiveLine));
  const int lineType = LTYPE == -1 ? p.display(p.words.SELSLT, p.words.SELTYP).DISLTY : LTYPE;
  std::array<float, 2> x{X[0], X[1]};
  std::array<float, 2> y{Y[0], Y[1]};
  std::array<float, 2> z{Z[0], Z[1]};
  int two = 2;
  // Recorded before the window test, so that even a segment left undrawn counts in the centre and
  // frame that DWEDIS reads from the tracker.
  DWWCTR("ADD", two, x, y, z);
  if (DWWOUT(1, 2, X, Y, Z)) return;
  STATUS = 0;
  DWDSEG(X, Y, Z, colour, lineType);
}

void DWDTRI(int TYPE, float X, float Y, float SIZE) {
  const std::array<float, 3> p0 = userPointOfNdc(X, Y);
  const std::array<float, 3> p1 = userPointOfNdc(X + SIZE, Y);
  // The normalised length is measured in user units, then used along each axis: p0 = (0, 0, 0) and
  // p1 = (3, 4, 0) give 5, so the x axis ends at (5, 0, 0) and the y axis at (0, 5, 0).
  const float length = std::hypot(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]);
  constexpr std::array<const char*, 3> kAxisNames{"X", "Y", "Z"};
  const int axes = TYPE == 3 ? 3 : 2;
  for (int axis = 0; axis < axes; ++axis) {
    std::array<float, 3> end = p0;
    end[static_cast<std::size_t>(axis)] += length;
    LINE3(p0[0], p0[1], p0[2], 0);
    LINE3(end[0], end[1], end[2], 1);
    // The label starts where the stroke ended. DW2TXT refuses it unless a display is being drawn,
    // so DWEDIS draws the cross before it resets DRWTYP.
    DW2TXT(kAxisNames[static_cast<std::size_t>(axis)]);
  }
}

void DWDSEG(std::span<const float, 2> X, std::span<const float, 2> Y, std::span<const float, 2> Z, int COLOUR,
            int LTYPE) {
  COTIND(COLOUR);
  LINE3(X[0], Y[0], Z[0], 0);
  LINE3(X[1], Y[1], Z[1], LTYPE);
}

bool DWWOUT(int TRANSFORM, int N, std::span<const float> X, std::span<const float> Y,
            std::span<const float> Z) {
  if (N <= 0) return true;
  const std::array<float, 6>& w = pictorState().geometry.CURWIN;
  // Each flag holds while every point so far is strictly beyond that edge; a point on the edge
  // clears it. The test is cautious: with a window of 0 to 10 both ways, the segment (-3, 8) to
  // (3, 14) misses the corner, yet the first point clears "above" and the second "left", so the
  // answer is false and it is drawn.
  bool right = true;
  bool above = true;
  bool below = true;
  bool left = true;
  for (std::size_t i = 0; i < static_cast<std::size_t>(N); ++i) {
    float x = X[i];
    float y = Y[i];
    if (TRANSFORM != 0) {
      float z = 0.0F;
      USRWIN(X[i], Y[i], Z[i], x, y, z);
    }
    right = right && x > w[1];
    above = above && y > w[3];
    below = below && y < w[2];
    left = left && x < w[0];
    if (!right && !above && !below && !left) return false;
  }
  return true;
}

}  // namespace kestra
