// DWNDIS, DWIDIS, DWSDIS.
#include "plots/displays/displays.hpp"

#include <array>
#include <span>
#include <string>

#include "base/messages/messages.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/geometry/windows.hpp"
#include "plots/colours/colours.hpp"
#include "plots/displays/display_lookup.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"
#include "plots/views/views.hpp"

namespace kestra {

namespace {

constexpr std::array<const char*, 3> kTypeWords{"GRAPH", "2D   ", "3D   "};

// The tracker starts from the display's centre.
void trackCentre(PictorDisplay& d) {
  int one = 1;
  std::array<float, 3> c = d.DISCEN;
  DWWCTR("SET", one, std::span<float>(&c[0], 1), std::span<float>(&c[1], 1), std::span<float>(&c[2], 1));
}

// Slots are numbered separately for each type, so slot 1 of GRAPH and slot 1 of 2D are different
// displays and both numbers must match.
bool isSelected(int type, int slot) {
  const PictorWords& w = pictorState().words;
  return w.SELTYP == type && w.SELSLT == slot;
}

// Object colours and primitive assignment to their defaults.
void defaultColours(int type) {
  std::string deflt = "Default";
  for (const char* object : {"TEXT", "POINT", "LINE", "POLYGON-SURFACE"}) DWOCOL("PUT", object, 0, deflt);
  DWOCOL("PUT", "POLYGON-EDGE", 0, deflt);
  for (const char* primitive : {"TEXT", "POINT", "LINE", "POLYGON-SURFACE", "POLYGON-EDGE"})
    DWWCIN(primitive, "Default");
  if (type != PICTOR_GRAPH) {
    for (const char* object : {"ELEMENT-CENTROID", "ELEMENT-NODE", "ELEMENT-EDGE"})
      DWOCOL("PUT", object, 0, deflt);
  }
}

}  // namespace

bool pictorFindDisplay(std::string_view ROUTINE, std::string_view TYPE, std::string_view NAME, int& ITYPE,
                       int& ISLOT, int& STATUS) {
  STATUS = 0;
  DWWFND(TYPE, NAME, ITYPE, ISLOT, STATUS);
  if (STATUS == 0) return true;
  if (STATUS == 4) {
    MSGPUT("ERROR:");
    MSGADDTXT(1, ROUTINE);
    MSGADDTXT(1, "called with illegal display type:");
    MSGADDTXT(1, TYPE);
  } else {
    MSGPUT("There is no");
    MSGADDTXT(1, TYPE);
    MSGADDTXT(1, "display with name:");
    MSGADDTXT(1, NAME);
    MSGPUT("Please call DWNDIS before");
    MSGADDTXT(1, ROUTINE);
    MSGADDTXT(0, ".");
  }
  MSGUSE(2);
  return false;
}

// A type outside 1..3 throws std::out_of_range; 0 does too, as 0 - 1 becomes a huge unsigned
// index.
std::string_view pictorTypeWord(int type) { return kTypeWords.at(static_cast<std::size_t>(type - 1)); }

PictorSelection pictorSaveSelection() {
  PICTORSTATE& p = pictorState();
  if (p.words.SELTYP <= 0) return {std::string(5, ' '), std::string(PICTOR_NAME_WIDTH, ' ')};
  // The selection is kept as words and not as a slot number, so restoring it goes through the full
  // lookup and setup of DWSDIS.
  return {std::string(pictorTypeWord(p.words.SELTYP)), p.display(p.words.SELSLT, p.words.SELTYP).DSPNAM};
}

void pictorRestoreSelection(const PictorSelection& saved, int& STATUS) {
  // With nothing saved, STATUS keeps the value the caller gave it.
  if (!saved.empty()) DWSDIS(saved.type, saved.name, STATUS);
}

void DWNDIS(std::string_view TYPE, std::string_view NAME, int& STATUS) {
  int type = 0;
  int slot = 0;
  // DWWFND is called directly because a name that is not found is the wanted result here, and
  // pictorFindDisplay would report it as an error.
  DWWFND(TYPE, NAME, type, slot, STATUS);
  if (STATUS == 4) {
    MSGPUT("ERROR: DWNDIS called with illegal display type:");
    MSGADDTXT(1, TYPE);
    MSGUSE(2);
    return;
  }
  if (slot > 0) {
    MSGPUT("Cannot initialize new");
    MSGADDTXT(1, TYPE);
    MSGADDTXT(1, "display with name:");
    MSGADDTXT(1, NAME);
    MSGPUT("There is another display with the same name.");
    MSGUSE(2);
    STATUS = 6;
    return;
  }
  STATUS = 0;
  PICTORSTATE& p = pictorState();
  // A reference into the state, so the increment below advances the stored counter. The counter
  // ends one past the limit when a type is full: with a limit of 5, the value 6 is refused.
  int& next = p.words.NXTSLT[static_cast<std::size_t>(type - 1)];
  if (next > pictorSlotLimit(type)) {
    MSGPUT("No more");
    MSGADDTXT(1, TYPE);
    MSGADDTXT(1, "displays available.");
    MSGADDTXT(1, "Cannot initialize new display.");
    MSGUSE(2);
    STATUS = 1;
    return;
  }
  const int s = next++;
  PictorDisplay& d = p.display(s, type);
  // The name has to be stored before DWIDIS runs, since DWIDIS finds the display by it. The matrix
  // is set too, because DWIDIS may select the display and load DISMAT before computing a new one.
  d.DSPNAM = pictorName(NAME);
  d.DISMAT = GRIP_IDENTITY;
  DWIDIS(TYPE, NAME, STATUS);
}

void DWIDIS(std::string_view TYPE, std::string_view NAME, int& STATUS) {
  int type = 0;
  int slot = 0;
  if (!pictorFindDisplay("DWIDIS", TYPE, NAME, type, slot, STATUS)) return;
  PICTORSTATE& p = pictorState();
  const bool wasSelected = isSelected(type, slot);
  if (p.words.DRWTYP > 0 && !wasSelected) {
    MSGPUT("Programming error using Pictor routine DWIDIS");
    MSGPUT("Cannot initialize a display while it is being");
    MSGADDTXT(1, "drawn");
    MSGUSE(2);
    return;
  }
  PictorDisplay& d = p.display(slot, type);
  d.DISVPR = {0, 1, 0, 1};
  const std::array<float, 6> box = type == PICTOR_GRAPH ? std::array<float, 6>{0, 1, 0, 1, 0, 1}
                                                        : std::array<float, 6>{-1, 1, -1, 1, -1, 1};
  d.DISFRM = box;
  d.DISWIN = box;
  // Each centre is the middle of a low/high pair: 0.5 on the axes of a GRAPH display (0..1), 0 for
  // 2D and 3D (-1..1).
  for (std::size_t i = 0; i < 3; ++i) d.DISCEN[i] = (box[2 * i] + box[2 * i + 1]) * 0.5F;
  trackCentre(d);

  // The display is made the selected one while it is set up.
  std::string savedType;
  std::string savedName;
  // If nothing or this very display is selected, writing the two words is enough. Otherwise DWSDIS
  // does the switch, so that the other display's current transformation is saved before IDEN below
  // wipes it; its type and name are kept for the way back.
  if (p.words.SELTYP == 0 || wasSelected) {
    p.words.SELTYP = type;
    p.words.SELSLT = slot;
  } else {
    savedType = kTypeWords[static_cast<std::size_t>(p.words.SELTYP - 1)];
    savedName = p.display(p.words.SELSLT, p.words.SELTYP).DSPNAM;
    DWSDIS(TYPE, NAME, STATUS);
  }
  IDEN();
  if (type == PICTOR_GRAPH) {
    constexpr std::array<float, 3> kFromAbove{0.0F, 0.0F, 1.0F};
    DWSPOS(2, kFromAbove);
  }
  // Stores the transformation just built, before the selection moves on; selecting this display
  // later loads it from DISMAT.
  SAVTRN(d.DISMAT);
  d.DISCHS = 1.0F;
  d.DISFNT = 0;
  d.DISLTY = 1;
  defaultColours(type);
  if (type == PICTOR_GRAPH) p.graph(slot) = PictorGraphData{};

  // A non-empty savedType means another display was selected, and it is selected again. If it is
  // empty and this display was not selected either, nothing was, so the selection goes back to
  // none.
  if (!savedType.empty()) {
    DWSDIS(savedType, savedName, STATUS);
  } else if (!wasSelected) {
    p.words.SELTYP = 0;
    p.words.SELSLT = 0;
  }
}

void DWSDIS(std::string_view TYPE, std::string_view NAME, int& STATUS) {
  int type = 0;
  int slot = 0;
  if (!pictorFindDisplay("DWSDIS", TYPE, NAME, type, slot, STATUS)) return;
  PICTORSTATE& p = pictorState();
  if (p.words.DRWTYP > 0 && !isSelected(type, slot)) {
    MSGPUT("Another display is currently being drawn.");
    MSGPUT("Cannot select");
    MSGADDTXT(1, TYPE);
    MSGADDTXT(1, "display with name:");
    MSGADDTXT(1, NAME);
    MSGUSE(2);
    STATUS = 3;
    return;
  }
  STATUS = 0;
  // The display being drawn is selected and set up already; setting it up
  // again would end its picture and restart what it has drawn.
  if (p.words.DRWTYP > 0) return;
  // The current transformation still belongs to the old selection, so it must be saved before
  // SELTYP and SELSLT change and before TRAN replaces it. Selecting the same display again just
  // saves and reloads its matrix.
  if (p.words.SELTYP > 0) SAVTRN(p.display(p.words.SELSLT, p.words.SELTYP).DISMAT);
  p.words.SELTYP = type;
  p.words.SELSLT = slot;
  PictorDisplay& d = p.display(slot, type);
  TRAN(d.DISMAT);

  const bool reserved = type == PICTOR_GRAPH && slot == p.words.RESSLT;
  // DISVPR holds fractions of the drawing area and stays unscaled. With FRACH 0.9, a viewport of
  // height 0..1 becomes 0..0.9 of the device; the reserved display gets the full 0..1.
  const float f = reserved ? 1.0F : p.geometry.FRACW;
  const float g = reserved ? 1.0F : p.geometry.FRACH;
  const std::array<float, 4> viewport{d.DISVPR[0] * f, d.DISVPR[1] * f, d.DISVPR[2] * g, d.DISVPR[3] * g};
  // Comes before the window is copied to CURWIN and passed on, so that all of them get the widened
  // DISWIN.
  DWWSWI(viewport, d.DISWIN);
  p.geometry.CURWIN = d.DISWIN;
  WINDW3(d.DISWIN);
  // The window is stored as low/high pairs for x, y and z, so its first four values are the flat
  // window.
  WINDW(std::span<const float, 4>(d.DISWIN.data(), 4));
  VPORT(viewport);
  trackCentre(d);
  // The eye point is applied once per change of view. Clearing the flag lets later selections keep
  // the matrix loaded by TRAN, with whatever was done to the view since.
  if (type != PICTOR_GRAPH && d.NEWVIW) {
    DWSPOS(2, d.DISEYE);
    d.NEWVIW = false;
  }
}

}  // namespace kestra
