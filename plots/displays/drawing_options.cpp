// DWWNOP, DWOGAD.
#include "plots/displays/drawing_options.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/messages/messages.hpp"
#include "graphics/core/device_table.hpp"
#include "graphics/core/inquiries.hpp"
#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"

namespace kestra {

void DWWNOP(int CODE, int MAXOPT, std::span<int> OPTIONS, int& N) {
  const PICTORSTATE& p = pictorState();
  const PictorDevices& d = p.devices;
  const int fd = d.PLTFD;
  // Only the table index is capped at 4; the PageSizeCode option below passes PLTSCL on as it is.
  const std::array<int, 2>& page = d.PAGSIZ[static_cast<std::size_t>(std::min(d.PLTSCL, 4))];
  const int longSide = page[0];
  const int shortSide = page[1];
  const int colour = p.drawing.PLTCOL;
  std::vector<int> options;
  // The device table decides which options are sent and in what order; the switch only supplies
  // the values.
  for (const GripOpenOption& option : gripOpenOptions(CODE % 100)) {
    switch (option.source) {
      case GripOptionSource::Constant:
        options.push_back(option.value);
        break;
      case GripOptionSource::PlotFile:
        options.push_back(fd);
        break;
      case GripOptionSource::PlotColour:
        options.push_back(colour);
        break;
      case GripOptionSource::PageSizeCode:
        options.push_back(d.PLTSCL);
        break;
      case GripOptionSource::LongSide:
        options.push_back(longSide);
        break;
      case GripOptionSource::ShortSide:
        options.push_back(shortSide);
        break;
      case GripOptionSource::LongSideCm:
        // Page sizes are in millimetres and the integer division drops the rest: 297 becomes 29.
        options.push_back(longSide / 10);
        break;
      case GripOptionSource::ShortSideCm:
        options.push_back(shortSide / 10);
        break;
      case GripOptionSource::Variant:
        // The hundreds of the code give the variant, with 2 as the least: 313 gives 3, while 113
        // and 13 both give 2.
        options.push_back(std::max(CODE / 100, 2));
        break;
      case GripOptionSource::ScreenWindow:
        // Here option.value is an index into WSWIN, not the value to send as it is for Constant.
        options.push_back(d.WSWIN[static_cast<std::size_t>(option.value)]);
        break;
    }
  }
  // Options beyond the room are dropped without a message, and N counts those copied. A negative
  // MAXOPT is raised to 0 first, as the cast would turn it into a huge size.
  const auto room = std::min({options.size(), OPTIONS.size(), static_cast<std::size_t>(std::max(MAXOPT, 0))});
  std::copy_n(options.begin(), room, OPTIONS.begin());
  N = static_cast<int>(room);
}

void DWWDVP(int CODE, std::span<float, 4> VP) {
  const GripPageLayout layout = gripPageLayout(CODE % 100);
  if (layout.whole) {
    VP[0] = 0.0F;
    VP[1] = 1.0F;
    VP[2] = 0.0F;
    VP[3] = 1.0F;
    return;
  }
  std::array<int, 1> none{};
  std::array<float, 4> data{};
  DATDEV(none, 0, data, 4);
  float a = data[0];
  const float b = data[1];
  const float metres = data[3];
  // Limits the width to a multiple of the height: with widest 1.5 and b 1, a is at most 1.5. A
  // widest of 0 sets no limit.
  if (layout.widest > 0.0F) a = std::min(a, layout.widest * b);
  const PictorDevices& d = pictorState().devices;
  if (d.FILDEV) {
    const float top = layout.top;
    const float bottom = layout.bottom;
    const float h = static_cast<float>(d.PAGSIZ[static_cast<std::size_t>(d.PLTSCL)][1]) / 1000.0F;
    // Half the side of a square centred on a / 2. With a 1.4, top 1, bottom 0 and both h and
    // metres 0.21, w is 0.5 and the viewport 0.2..1.2 by 0..1.
    const float w = (top - bottom) * 0.5F;
    VP[0] = (a * 0.5F - w) * h / metres;
    VP[1] = (a * 0.5F + w) * h / metres;
    VP[2] = bottom * h / metres;
    VP[3] = top * h / metres;
    return;
  }
  // A unit square against the upper right corner: a 1.25 and b 1 give 0.25..1.25 by 0..1.
  VP[0] = a - 1.0F;
  VP[1] = a;
  VP[2] = b - 1.0F;
  VP[3] = b;
}

void DWOGAD(std::string_view OPTION, std::string& CADJ) {
  if (DWWCHK("Selected GRA", false, true, "DWOGAD")) return;
  PICTORSTATE& p = pictorState();
  int& mode = p.graph(p.words.SELSLT).GADJST;
  const char option = pictorOptionLetter(OPTION);
  if (option == 'G') {
    CADJ = mode == 1 ? "Adjust" : "Fixed";
  } else if (option == 'P') {
    // Only the option letter of CADJ counts, and an illegal word leaves the mode unchanged.
    const char adjust = pictorOptionLetter(CADJ);
    if (adjust == 'A') {
      mode = 1;
    } else if (adjust == 'F') {
      mode = 0;
    } else {
      MSGPUT("DWOGAD called with illegal CADJ:");
      MSGADDTXT(1, CADJ);
      MSGUSE(5);
    }
  } else {
    pictorUnimplementedOption("DWOGAD", OPTION, 5);
  }
}

}  // namespace kestra
