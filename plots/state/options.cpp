// DWOWWS, DWOPSC, DWOESC, DWKCUR, DWKDAT.
#include "plots/state/options.hpp"

#include <algorithm>
#include <cctype>

#include "base/messages/messages.hpp"
#include "graphics/text/text_output.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {

namespace {

// Gets and puts small settings held in PICTORSTATE, and empties or shrinks its curve list and
// value store. The setting routines share one pattern: the option's first letter picks get or put,
// a put checks its input before storing, and an unknown letter is reported through a common
// message. The value store is a table of items pointing into two packed pools, one of reals and
// one of texts, so removing an item means moving pool contents, correcting start positions and
// closing the table. DWINIT calls several of these routines to restore defaults.
bool outside(int value, int low, int high) { return value < low || value > high; }

}  // namespace

char pictorOptionLetter(std::string_view OPTION) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values
  // other than EOF.
  return OPTION.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(OPTION.front())));
}

void pictorUnimplementedOption(std::string_view ROUTINE, std::string_view OPTION, int SEVERITY) {
  MSGPUT(ROUTINE);
  MSGADDTXT(1, "called with unimplemented option:");
  MSGADDTXT(1, OPTION);
  MSGUSE(SEVERITY);
}

void DWOWWS(std::string_view OPTION, std::span<int, 4> WIN, int& STATUS) {
  std::array<int, 4>& placement = pictorState().devices.WSWIN;
  const char letter = pictorOptionLetter(OPTION);
  STATUS = 0;
  if (letter == 'G') {
    std::copy(placement.begin(), placement.end(), WIN.begin());
  } else if (letter == 'P') {
    const int left = WIN[0];
    const int right = WIN[1];
    const int bottom = WIN[2];
    const int top = WIN[3];
    // Later failures replace earlier ones: a put of 130, 20, 0, 50 sets -1 for the left edge, then
    // -5 because 20 - 130 is negative, and -5 is returned.
    if (outside(left, 0, 120)) STATUS = -1;
    if (outside(right, 0, 120)) STATUS = -2;
    if (outside(bottom, 0, 100)) STATUS = -3;
    if (outside(top, 0, 100)) STATUS = -4;
    if (right - left <= 0) STATUS = -5;
    if (top - bottom <= 0) {
      STATUS = -6;
      return;
    }
    if (STATUS == 0) std::copy(WIN.begin(), WIN.end(), placement.begin());
  } else {
    pictorUnimplementedOption("DWOWWS", OPTION, 2);
  }
}

void DWOPSC(std::string_view OPTION, int& CODE) {
  int& stored = pictorState().devices.PLTSCL;
  const char letter = pictorOptionLetter(OPTION);
  if (letter == 'G') {
    CODE = stored;
  } else if (letter == 'P') {
    if (CODE == 0) {
      stored = 4;
    } else if (CODE >= 1 && CODE <= 5) {
      stored = CODE;
    } else {
      MSGPUT("DWOPSC called with illegal plot scale:");
      MSGADDINT(1, CODE);
      MSGUSE(2);
    }
  } else {
    pictorUnimplementedOption("DWOPSC", OPTION, 2);
  }
}

void DWOESC(std::string_view OPTION, std::string& CH) {
  char& stored = pictorState().devices.ESCCHR;
  const char letter = pictorOptionLetter(OPTION);
  if (letter == 'G') {
    CH.assign(1, stored);
  } else if (letter == 'P') {
    stored = CH.empty() ? ' ' : CH.front();
    // The view has an explicit length of 1 because the stored char has no terminating null.
    CESCAP(std::string_view(&stored, 1));
  } else {
    pictorUnimplementedOption("DWOESC", OPTION, 2);
  }
}

void DWKCUR(int ID) {
  if (ID >= 0) {
    MSGPUT("DWKCUR currently only supports an ID input value");
    MSGADDTXT(1, "less than 0");
    MSGUSE(2);
    return;
  }
  PictorCurveList& c = pictorState().curves;
  // Only the counters go back; the vectors and legends of old curves stay in their arrays.
  c.CRVCUR = 0;
  c.CRVNXT = 1;
}

void DWKDAT(int ID) {
  PictorValueStore& v = pictorState().values;
  if (ID < 0) {
    // Identifiers start again from 1, so one kept from before may later name a different item.
    // Pools and table keep their contents, which the zero counts put out of use.
    v.VSNEXT = 1;
    v.VSCNT = 0;
    v.VSRUSE = 0;
    v.VSTUSE = 0;
    return;
  }
  const int found = pictorFindValueItem(v, ID);
  if (found < 0) return;
  const auto f = static_cast<std::size_t>(found);
  const int kind = v.VSKIND[f];
  const int begin = v.VSBEG[f];
  // Size in pool units: 3 texts of width 10 take 30 characters, 3 reals take 3 words.
  const int size = kind == PICTOR_VALUE_TEXTS ? v.VSLEN[f] * v.VSWID[f] : v.VSLEN[f];
  // Close the pool up behind the item: its later elements move down by SIZE.
  const auto from = static_cast<std::size_t>(begin - 1);
  const auto count = static_cast<std::size_t>(size);
  if (kind == PICTOR_VALUE_TEXTS) {
    const auto used = static_cast<std::size_t>(v.VSTUSE);
    // Copying forward is correct for this overlap because the target lies before the source. With
    // begin 11, size 30 and 60 characters used, offsets 40 to 59 move to 10 to 29 and 30 stay
    // used.
    std::copy(v.VSTEXT.begin() + static_cast<std::ptrdiff_t>(from + count),
              v.VSTEXT.begin() + static_cast<std::ptrdiff_t>(used),
              v.VSTEXT.begin() + static_cast<std::ptrdiff_t>(from));
    v.VSTUSE -= size;
  } else {
    const auto used = static_cast<std::size_t>(v.VSRUSE);
    std::copy(v.VSREAL.begin() + static_cast<std::ptrdiff_t>(from + count),
              v.VSREAL.begin() + static_cast<std::ptrdiff_t>(used),
              v.VSREAL.begin() + static_cast<std::ptrdiff_t>(from));
    v.VSRUSE -= size;
  }
  // This must run before the table is closed up, while found still marks the removed item. Items
  // of the other kind live in the other pool and keep their positions.
  for (int i = 0; i < v.VSCNT; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (i != found && v.VSKIND[k] == kind && v.VSBEG[k] > begin) v.VSBEG[k] -= size;
  }
  // Moving entries down one by one keeps the table without gaps, as the search up to VSCNT
  // requires.
  for (int i = found; i + 1 < v.VSCNT; ++i) {
    const auto k = static_cast<std::size_t>(i);
    v.VSID[k] = v.VSID[k + 1];
    v.VSBEG[k] = v.VSBEG[k + 1];
    v.VSLEN[k] = v.VSLEN[k + 1];
    v.VSKIND[k] = v.VSKIND[k + 1];
    v.VSWID[k] = v.VSWID[k + 1];
  }
  --v.VSCNT;
}

}  // namespace kestra
