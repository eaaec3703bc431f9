// DWWCTR, DWWSWI, DWWIND, DWWROT, DWSPOS, DWSCHS.
#include "plots/views/views.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "graphics/core/inquiries.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/text/text_output.hpp"
#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"

namespace kestra {

namespace {

// The view-extent tracker: what has been drawn since the last SET or RESET.
struct ViewTracker {
  // Number of points recorded. -1 means that neither SET nor RESET has been called, whereas 0
  // means reset with nothing added yet.
  int NTOT = -1;
  // Number of points counted as visible, with the same meaning of -1 and 0.
  int NVIS = -1;
  // TLO and THI bound all recorded points, VLO and VHI the visible ones; both boxes are in user
  // coordinates.
  std::array<float, 3> TLO{};
  std::array<float, 3> THI{};
  std::array<float, 3> VLO{};
  std::array<float, 3> VHI{};
};
// One tracker serves the whole process, so every DWWCTR call works on the same boxes whichever
// display is selected.
ViewTracker g_tracker;

constexpr float kDegreesPerRadian = 57.2957764F;

// Grows the box lo..hi just enough to hold the point.
void take(std::array<float, 3>& lo, std::array<float, 3>& hi, const std::array<float, 3>& point) {
  for (std::size_t k = 0; k < 3; ++k) {
    lo[k] = std::min(lo[k], point[k]);
    hi[k] = std::max(hi[k], point[k]);
  }
}

// X, Y and Z are parallel lists; i must lie within each of them, as no bounds are checked.
std::array<float, 3> pointAt(std::span<float> X, std::span<float> Y, std::span<float> Z, int i) {
  const auto k = static_cast<std::size_t>(i);
  return {X[k], Y[k], Z[k]};
}

// MSGSYSERR ends the program, which is why the callers carry on without a return.
[[noreturn]] void trackerMisuse(std::string_view before) {
  MSGPUT("DWWCTR must be called with the SET or RESET");
  MSGPUT(before);
  MSGSYSERR("DWWCTR");
}

void trackerAdd(int n, std::span<float> X, std::span<float> Y, std::span<float> Z) {
  ViewTracker& t = g_tracker;
  const std::array<float, 6>& win = pictorState().geometry.CURWIN;
  for (int i = 0; i < n; ++i) {
    const std::array<float, 3> point = pointAt(X, Y, Z, i);
    ++t.NTOT;
    // The total box takes the point before the visibility test, so points off the screen still
    // count towards FRAME.
    take(t.TLO, t.THI, point);
    std::array<float, 3> w{};
    // The limits in CURWIN are window coordinates, so the point is transformed for the test, while
    // the visible box stores it untransformed.
    USRWIN(point[0], point[1], point[2], w[0], w[1], w[2]);
    // Points on the edge count as visible, and depth is not tested. With an untransformed view and
    // a window of 0..4 by 0..2, (10, 10) raises NTOT but not NVIS.
    if (w[0] >= win[0] && w[0] <= win[1] && w[1] >= win[2] && w[1] <= win[3]) {
      take(t.VLO, t.VHI, point);
      ++t.NVIS;
    }
  }
}

void trackerFrame(int& N, std::span<float> X, std::span<float> Y, std::span<float> Z) {
  const ViewTracker& t = g_tracker;
  PICTORSTATE& p = pictorState();
  // With no display selected the viewport is taken as a unit square.
  std::array<float, 4> viewport{0, 1, 0, 1};
  if (p.words.SELTYP > 0) viewport = p.display(p.words.SELSLT, p.words.SELTYP).DISVPR;
  std::array<float, 6> frame = p.geometry.CURWIN;
  float squares = 0.0F;
  for (std::size_t k = 0; k < 3; ++k) squares += (t.THI[k] - t.TLO[k]) * (t.THI[k] - t.TLO[k]);
  // The diagonal of the total box. A cube of this side about the box's middle holds the box
  // however it is turned.
  const float e = std::sqrt(squares);
  // With two points or fewer, or with all points equal, the current window is returned. The count
  // also covers a tracker never set (-1) and the inverted box after RESET, and the test of e keeps
  // a cube of no size from stopping the program in DWWSWI.
  if (t.NTOT > 2 && e != 0.0F) {
    // Points spanning 0..3, 0..4 and 0..0 give e = sqrt(9 + 16) = 5, so the cube is -1..4,
    // -0.5..4.5 and -2.5..2.5.
    for (std::size_t k = 0; k < 3; ++k) {
      const float middle = (t.TLO[k] + t.THI[k]) * 0.5F;
      frame[2 * k] = middle - e * 0.5F;
      frame[2 * k + 1] = middle + e * 0.5F;
    }
    DWWSWI(viewport, frame);
  }
  X[0] = frame[0];
  X[1] = frame[1];
  Y[0] = frame[2];
  Y[1] = frame[3];
  Z[0] = frame[4];
  Z[1] = frame[5];
  N = 2;
}

// The selected display (the caller has checked there is one).
PictorDisplay& selectedDisplay() {
  PICTORSTATE& p = pictorState();
  return p.display(p.words.SELSLT, p.words.SELTYP);
}

// Sorts each pair so that the lower limit comes first: {1, 0, 3, 2, 5, 4} becomes {0, 1, 2, 3, 4,
// 5}.
void putInOrder(std::span<const float, 6> from, std::array<float, 6>& to) {
  for (std::size_t k = 0; k < 3; ++k) {
    to[2 * k] = std::min(from[2 * k], from[2 * k + 1]);
    to[2 * k + 1] = std::max(from[2 * k], from[2 * k + 1]);
  }
}

}  // namespace

void DWWCTR(std::string_view OPTION, int& N, std::span<float> X, std::span<float> Y, std::span<float> Z) {
  ViewTracker& t = g_tracker;
  // Trailing blanks are dropped, so "FRAME   " matches; otherwise the word must be complete and in
  // capitals.
  const std::string_view option = OPTION.substr(0, static_cast<std::size_t>(STRLNB(OPTION)));
  if (option == "SET") {
    // SET counts its points as visible without testing them against the window. With N = 0 both
    // boxes shrink to the origin.
    t.TLO = N > 0 ? pointAt(X, Y, Z, 0) : std::array<float, 3>{};
    t.THI = t.TLO;
    for (int i = 1; i < N; ++i) take(t.TLO, t.THI, pointAt(X, Y, Z, i));
    t.VLO = t.TLO;
    t.VHI = t.THI;
    t.NTOT = N;
    t.NVIS = N;
  } else if (option == "RESET") {
    const std::array<float, 6>& win = pictorState().geometry.CURWIN;
    // The box starts inside out, so the first point within the window becomes both its lower and
    // upper limit. Until then CENTER still yields the window's middle, for example (4 + 0) / 2 = 2
    // for 0..4.
    for (std::size_t k = 0; k < 3; ++k) {
      t.TLO[k] = win[2 * k + 1];
      t.THI[k] = win[2 * k];
    }
    t.VLO = t.TLO;
    t.VHI = t.THI;
    t.NTOT = 0;
    t.NVIS = 0;
  } else if (option == "ADD") {
    if (t.NTOT < 0) trackerMisuse("before ADD.");
    trackerAdd(N, X, Y, Z);
  } else if (option == "CENTER") {
    if (t.NVIS < 0) trackerMisuse("before CENTER.");
    X[0] = (t.VLO[0] + t.VHI[0]) * 0.5F;
    Y[0] = (t.VLO[1] + t.VHI[1]) * 0.5F;
    Z[0] = (t.VLO[2] + t.VHI[2]) * 0.5F;
    N = 1;
  } else if (option == "FRAME") {
    trackerFrame(N, X, Y, Z);
  } else {
    MSGPUT("DWWCTR called with illegal OPTION:");
    MSGADDTXT(1, OPTION);
    MSGSYSERR("DWWCTR");
  }
}

void DWWSWI(std::span<const float, 4> V, std::span<float, 6> W) {
  const float vw = V[1] - V[0];
  const float vh = V[3] - V[2];
  const float ww = W[1] - W[0];
  const float wh = W[3] - W[2];
  const float wd = W[5] - W[4];
  // The extents are divisors below, so zero or negative ones end the program here.
  if (vw <= 0.0F || vh <= 0.0F || ww <= 0.0F || wh <= 0.0F || wd <= 0.0F) {
    MSGPUT("DWWSWI called with illegal window or viewport");
    MSGPUT("         Window       Viewport");
    for (const char* row : {" Xlo", " Xup", " Ylo", " Yup"}) {
      MSGPUT(std::string(row) + "   $$$$$$G$$$$  $$$$$$G$$$$");
    }
    MSGPUT(" Zlo   $$$$$$G$$$$");
    MSGPUT(" Zup   $$$$$$G$$$$");
    // The fields are filled in the order of the placeholders above: window then viewport on each
    // row, then the two depth limits.
    for (std::size_t k = 0; k < 4; ++k) {
      MSGFLDREA(W[k]);
      MSGFLDREA(V[k]);
    }
    MSGFLDREA(W[4]);
    MSGFLDREA(W[5]);
    MSGSYSERR("DWWSWI");
  }
  // Viewport units per window unit. The smaller scale is kept and the other axis grows to match
  // it, so x and y are drawn alike and nothing in the window's x and y range is lost. A 2 x 1
  // window in a unit square has scales 0.5 and 1, so y grows to 1 / 0.5 = 2.
  const float sx = vw / ww;
  const float sy = vh / wh;
  // The axis AXIS (0 x, 1 y) grows to SIDE / S, and the depth to 1 / S.
  const auto widen = [&W](std::size_t axis, float side, float s) {
    const float u = (side / s - (W[2 * axis + 1] - W[2 * axis])) * 0.5F;
    // Half the change in depth, which is negative for a deep window: at s = 1 a depth of 0..3 has
    // t = -1 and becomes 1..2.
    const float t = (1.0F / s - (W[5] - W[4])) * 0.5F;
    W[2 * axis] -= u;
    W[2 * axis + 1] += u;
    W[4] -= t;
    W[5] += t;
  };
  if (sy >= sx) {
    // Scales within 0.001 of each other count as equal, and then the depth stays as it is too.
    if (sy > sx + 0.001F) widen(1, vh, sx);
  } else if (sx > sy + 0.001F) {
    widen(0, vw, sy);
  }
}

void DWWIND(std::string_view ACTION, std::span<float, 6> W) {
  static const std::array<std::string, 4> actions{"PUTframe", "GETframe", "PUTtemp", "GETtemp"};
  // Matches abbreviations in either case and counts from 1. "getf" is enough for GETframe, but
  // "PUT" fits two actions and ends in the default branch.
  const int action = STRKEYIDX(ACTION, actions);
  const bool put = action == 1 || action == 3;
  // Reading is allowed while the display is drawn; changing is not. Both need a selected display,
  // and the same message serves either refusal.
  if ((put && DWWCHK("Drawing DIS", true, true, "DWWIND")) || DWWCHK("Selected DIS", false, true, "DWWIND")) {
    MSGPUT("The window of a display cannot be changed while it");
    MSGPUT("is being drawn.");
    MSGUSE(2);
    return;
  }
  PictorDisplay& d = selectedDisplay();
  switch (action) {
    case 1:
      // A new frame also replaces the temporary window, whereas PUTtemp leaves the frame alone, so
      // GETframe still returns it afterwards.
      putInOrder(W, d.DISFRM);
      putInOrder(W, d.DISWIN);
      break;
    case 2:
      std::copy(d.DISFRM.begin(), d.DISFRM.end(), W.begin());
      break;
    case 3:
      putInOrder(W, d.DISWIN);
      break;
    case 4:
      std::copy(d.DISWIN.begin(), d.DISWIN.end(), W.begin());
      break;
    default:
      MSGPUT("Programming error detected in DWWIND.");
      MSGPUT("Action code unknown : $$$$$$$$$$$$$$");
      MSGFLDTXT(ACTION);
      MSGUSE(2);
      break;
  }
}

// MODE 1 turns the view by three angles in degrees on top of the present one; MODE 2 clears it and
// ignores the angles.
void DWWROT(int MODE, float A1, float A2, float A3) {
  if (DWWCHK("Drawing DIS", true, true, "DWWROT") || DWWCHK("Selected DIS", false, true, "DWWROT")) return;
  std::array<float, 6> window{};
  DWWIND("GETtemp", window);
  WINDW3(window);
  const std::array<float, 3> c = selectedDisplay().DISCEN;
  std::array<float, 3> cw{};
  // Where the view centre now appears, noted before the transformation changes so that it can be
  // put back there.
  USRWIN(c[0], c[1], c[2], cw[0], cw[1], cw[2]);
  if (MODE == 1) {
    std::array<float, 3> origin{};
    // Moves the view centre to the window's origin, so that the rotations turn the picture about
    // it.
    WINUSR(1, 0.0F, 0.0F, 0.0F, origin[0], origin[1], origin[2]);
    XLAT3(origin[0] - c[0], origin[1] - c[1], origin[2] - c[2]);
    MODTRN(1);
    // Rotations do not commute, so the order of axes 1, 2, 3 is part of what the angles mean.
    ROTAD(-A1, 1);
    ROTAD(-A2, 2);
    ROTAD(-A3, 3);
    MODTRN(0);
    std::array<float, 3> back{};
    // Finds the user point now lying where the centre was and shifts by the difference, which
    // brings the centre back to its old place on the screen.
    WINUSR(1, cw[0], cw[1], cw[2], back[0], back[1], back[2]);
    XLAT3(back[0] - c[0], back[1] - c[1], back[2] - c[2]);
  } else if (MODE == 2) {
    IDEN();
    MODTRN(0);
  }
  WINDW(std::span<const float, 4>(window.data(), 4));
}

void DWSPOS(int OPTION, std::span<const float, 3> P) {
  if (DWWCHK("Selected DIS", false, true, "DWSPOS")) return;
  if (OPTION == 1) {
    // Clearing first makes the result depend on P alone and not on earlier turns.
    DWWROT(2, 0.0F, 0.0F, 0.0F);
    DWWROT(1, P[0], P[1], P[2]);
  } else if (OPTION == 2) {
    const float x = P[0];
    const float y = P[1];
    const float z = P[2];
    // An eye straight above or below the centre has no direction in the x-y plane, so no turn is
    // made.
    float azimuth = 0.0F;
    if (x != 0.0F || y != 0.0F) {
      azimuth = std::atan2(y, x) * kDegreesPerRadian;
      if (azimuth < 0.0F) azimuth += 360.0F;
      // The tilt below already gives the view from -y. An eye at (0, -1, 0) has angle -90, moved
      // to 270 and then 360, which is a full turn and changes nothing.
      azimuth += 90.0F;
    }
    const float across = std::sqrt(x * x + y * y);
    // Lengthening P does not change the angles, so just its direction counts. An eye at (0, 0, 1)
    // gives -90, which cancels the first tilt and looks straight down z.
    const float elevation = z == 0.0F && across == 0.0F ? 0.0F : -std::atan2(z, across) * kDegreesPerRadian;
    DWWROT(2, 0.0F, 0.0F, 0.0F);
    // Each call adds to the one before: the tilt stands the z axis upright, the azimuth turns
    // about that upright axis, and the elevation tips the view last. Another order would let z
    // lean sideways.
    DWWROT(1, 90.0F, 0.0F, 0.0F);
    DWWROT(1, 0.0F, azimuth, 0.0F);
    DWWROT(1, elevation, 0.0F, 0.0F);
  } else {
    MSGPUT("Error detected in DWSPOS.");
    MSGPUT("Unrecognized position option : $$$ ");
    MSGFLDINT(OPTION);
    MSGUSE(2);
  }
}

void DWSCHS(std::string_view OPTION, float FACTOR) {
  if (DWWCHK("Drawing DIS", false, true, "DWSCHS")) return;
  PICTORSTATE& p = pictorState();
  PictorGeometry& g = p.geometry;
  const char option = pictorOptionLetter(OPTION);
  float c = 0.0F;
  float b = 0.0F;
  if (option == 'A') {
    // The absolute factor is kept with the display; a relative change is not recorded there.
    p.display(p.words.SELSLT, p.words.SELTYP).DISCHS = FACTOR;
    // The device viewport's corners in user units, without the view.
    std::array<std::array<float, 3>, 3> corner{};
    const std::array<std::array<float, 2>, 3> ndc{
        {{g.DEVVP[0], g.DEVVP[2]}, {g.DEVVP[1], g.DEVVP[2]}, {g.DEVVP[1], g.DEVVP[3]}}};
    // The identity holds just inside this pair, so the display's view is back in force after
    // ENDTRN.
    BGNTRN();
    IDEN();
    for (std::size_t i = 0; i < 3; ++i) {
      float xw = 0.0F;
      float yw = 0.0F;
      float zw = 0.0F;
      NDCWIN(ndc[i][0], ndc[i][1], 0.5F, xw, yw, zw);
      WINUSR(1, xw, yw, zw, corner[i][0], corner[i][1], corner[i][2]);
    }
    ENDTRN();
    const auto distance = [](const std::array<float, 3>& a, const std::array<float, 3>& e) {
      return std::hypot(e[0] - a[0], e[1] - a[1], e[2] - a[2]);
    };
    const PictorDrawing& s = p.drawing;
    if (s.FNTMOD == 1) {
      const float across = corner[1][0] - corner[0][0];
      if (p.devices.FILDEV) {
        // The character takes the same share of the window's width as FNTMM takes of the page
        // size.
        c = across * s.FNTMM /
            static_cast<float>(p.devices.PAGSIZ[static_cast<std::size_t>(p.devices.PLTSCL)][1]);
      } else {
        std::array<int, 1> none{};
        std::array<float, 4> data{};
        DATDEV(none, 0, data, 4);
        // 0.001 turns millimetres into metres. With a width of 1, 2 mm on a screen 0.2 m wide
        // gives 2 * 0.001 / 0.2 = 0.01.
        c = across * s.FNTMM * 0.001F / data[3];
      }
      b = 2.0F * c;
    } else {
      // At font factor 1.25 the product 0.8 * 1.25 is 1, so 80 characters fit across and 40 lines
      // down; at factor 1 it is 100 and 50.
      c = distance(corner[0], corner[1]) * 0.8F * s.FNTFAC / 80.0F;
      b = distance(corner[1], corner[2]) * 0.8F * s.FNTFAC / 40.0F;
    }
  } else if (option == 'R') {
    // Starts from the current size, so repeated calls multiply: two calls with factor 2 make the
    // characters four times as large.
    c = g.CHWID;
    b = g.CHHGT;
  } else {
    MSGPUT("DWSCHS called with illegal OPTION:");
    MSGADDTXT(1, OPTION);
    MSGADDTXT(1, "and factor:");
    MSGADDREA(1, FACTOR, "Pretty", 0);
    MSGUSE(5);
    // Leaves before the sizes are assigned, so a bad option changes nothing.
    return;
  }
  g.CHWID = c * FACTOR;
  g.CHHGT = b * FACTOR;
  CSIZES(g.CHWID, g.CHHGT);
}

// Sets the counts back to -1, so ADD and CENTER again require a SET or RESET first.
void pictorForgetTracker() { g_tracker = ViewTracker{}; }

}  // namespace kestra
