// DWWCHK, DWWFND.
#include "plots/state/state_check.hpp"

#include <array>
#include <string>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {

namespace {

// Answers whether the library is in a state that a routine needs, and finds displays by name.
// DWWCHK turns a state word into its number in a fixed table, has the value worked out from
// PICTORSTATE, the initialised flag or the current device, and compares it with the value the
// caller forbids. The same table supplies the message text for either value. DWWFND searches the
// registry separately and reports nothing itself, only codes.
struct StateWord {
  const char* word;
  const char* whenFalse;
  const char* whenTrue;
};

// The position in this table is the case number in stateValue, so a new or moved row needs the
// matching change there, and the array size 12 here and in stateKeywords.
const std::array<StateWord, 12> kStateWords{{
    {"Initialized", "Pictor has not been initialized", "Pictor has already been initialized"},
    {"Drawing", "DWBDRW has not been called", "DWBDRW has already been called"},
    {"Drawing DIS", "A display is not being drawn", "A display is currently being drawn"},
    {"Drawing 2D", "Not drawing in a 2D display", "A 2D display is currently being drawn"},
    {"Drawing 3D", "Not drawing in a 3D display", "A 3D display is currently being drawn"},
    {"Drawing GRA", "Not drawing in a graph display", "A graph display is currently being drawn"},
    {"Selected DIS", "No display is currently selected", "A display is currently selected"},
    {"Selected 2D", "No 2D display is selected", "A 2D display is currently selected"},
    {"Selected 3D", "No 3D display is selected", "A 3D display is currently selected"},
    {"Selected GRA", "No graph display is selected", "A graph display is currently selected"},
    {"Device Init", "No display device has been initialized", "A display device has been initialized"},
    {"Colour Init", "The colour table has not been initialized", "The colour table has been initialized"},
}};

const std::array<std::string, 12>& stateKeywords() {
  // Built once, on the first call, because STRKEYIDX is given std::string keys while the table
  // holds char pointers.
  static const std::array<std::string, 12> words = [] {
    std::array<std::string, 12> w;
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = kStateWords[i].word;
    return w;
  }();
  return words;
}

// The value of state word N (1-based).
bool stateValue(int n) {
  const PICTORSTATE& p = pictorState();
  const int drawing = p.words.DRWTYP;
  const int selected = p.words.SELTYP;
  switch (n) {
    case 1: {
      int result = 0;
      DWWINI(0, result);
      return result == 0;
    }
    case 2:
      // DRWTYP 0 means a drawing is open with no display being drawn, so it counts here but not
      // for word 3.
      return drawing >= 0;
    case 3:
      return drawing > 0;
    case 4:
      return drawing == 2;
    case 5:
      return drawing == 3;
    case 6:
      return drawing == 1;
    case 7:
      return selected > 0;
    case 8:
      return selected == 2;
    case 9:
      return selected == 3;
    case 10:
      return selected == 1;
    case 11: {
      bool flag = false;
      DWWDEV("GETini", flag);
      return flag;
    }
    // Word 12, the colour table; DWWCHK has already turned away numbers below 1.
    default:
      return p.colours.NCOL > 0;
  }
}

}  // namespace

bool DWWCHK(std::string_view WORD, bool FORBID, bool REPORT, std::string_view ROUTINE) {
  const auto& keys = stateKeywords();
  const int n = STRKEYIDX(WORD, std::span<const std::string>(keys.data(), keys.size()));
  if (n < 1) {
    MSGPUT("Illegal OPTION used in call to DWWCHK:");
    MSGADDTXT(1, WORD);
    MSGUSE(2);
    // An unknown word answers true, so the caller stops as if the state were wrong. This is
    // reported even when REPORT is false.
    return true;
  }
  const bool value = stateValue(n);
  // True means refuse. DWEXIT forbids false for "Initialized": before DWINIT the value is false,
  // equals FORBID, and DWEXIT returns at once.
  if (value != FORBID) return false;
  if (REPORT) {
    MSGPUT("Programming error using Pictor");
    if (STRLNB(ROUTINE) > 0) {
      MSGADDTXT(1, "routine:");
      MSGADDTXT(1, ROUTINE);
    }
    const StateWord& w = kStateWords[static_cast<std::size_t>(n - 1)];
    // The message describes the state found, which at this point is the forbidden one.
    MSGPUT(value ? w.whenTrue : w.whenFalse);
    MSGUSE(2);
  }
  return true;
}

// STATUS is written only on failure, 4 for an unknown type and 2 for an unknown name, so the
// caller must set it beforehand. ITYPE is already set when the name is not found, while ISLOT is
// left alone.
void DWWFND(std::string_view TYPE, std::string_view NAME, int& ITYPE, int& ISLOT, int& STATUS) {
  const std::string_view type = TYPE.substr(0, static_cast<std::size_t>(STRLNB(TYPE)));
  int t = 0;
  if (type == "GRAPH") {
    t = PICTOR_GRAPH;
  } else if (type == "2D") {
    t = PICTOR_2D;
  } else if (type == "3D") {
    t = PICTOR_3D;
  } else {
    STATUS = 4;
    return;
  }
  ITYPE = t;
  // Padded like the stored names; names that differ only after 40 characters are therefore the
  // same display.
  const std::string name = pictorName(NAME);
  PICTORSTATE& p = pictorState();
  // NXTSLT is the next free slot: at 1 the loop does not run, at 3 it tries slots 1 and 2.
  for (int s = 1; s < p.words.NXTSLT[static_cast<std::size_t>(t - 1)]; ++s) {
    if (p.display(s, t).DSPNAM == name) {
      ISLOT = s;
      return;
    }
  }
  STATUS = 2;
}

}  // namespace kestra
