// DWBDRW, DWBDIS, DWEDIS, DWEDRW.
#include "plots/displays/drawings.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "base/command_line.hpp"
#include "base/messages/messages.hpp"
#include "base/text/dates.hpp"
#include "base/text/fixed_text.hpp"
#include "graphics/core/devices.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/transformations.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/text/text_output.hpp"
#include "plots/colours/colours.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/displays/display_lookup.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawing_options.hpp"
#include "plots/displays/primitives.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"
#include "plots/views/views.hpp"

namespace kestra {

namespace {

constexpr std::string_view kReservedName = "PICTOR RESERVED";
constexpr int kScreenWindow = 72;
constexpr int kMaxDeviceOptions = 50;
constexpr std::size_t kLabelWidth = 80;
constexpr std::size_t kDateWidth = 40;

std::string_view trimmed(std::string_view text) {
  return text.substr(0, static_cast<std::size_t>(STRLNB(text)));
}

// The options that only the screen window takes: its title and the window
// handles of the command line. A handle not given stays 0; the window then
// makes its own.
void screenWindowOptions() {
  const PictorLabel& label = pictorState().label;
  std::string title = std::string(trimmed(label.LABPRG)) + " " + std::string(trimmed(label.LABVER));
  title.resize(20, ' ');
  const std::array<std::string, 1> titles{title};
  DEVOPT({}, 0, {}, 0, titles, -2);
  for (const auto& [option, name] : {std::pair{-14, "HWND"}, std::pair{-15, "HINST"}}) {
    int handle = 0;
    int status = 0;
    UTARGINT(name, handle, status);
    if (status != 0) handle = 0;
    const std::array<int, 1> value{handle};
    DEVOPT(value, option, {}, 0, {}, 0);
  }
  const std::array<int, 1> one{1};
  DEVOPT(one, -16, {}, 0, {}, 0);
}

// Whether this program has a driver for the current device; reported when
// not: the dummy that stands for it would end the program when opened.
bool deviceHasDriver() {
  const int code = pictorState().devices.DEVCOD;
  int driver = 0;
  INQDRV(code % 100, driver);
  if (driver == 1) return true;
  MSGPUT("Pictor error: This program cannot draw on device");
  MSGADDINT(1, code);
  MSGPUT("Choose a plot-file device for the display.");
  MSGUSE(2);
  return false;
}

// Opens the current device in the graphics package with its options.
void openDevice() {
  PICTORSTATE& p = pictorState();
  const int code = p.devices.DEVCOD;
  std::array<int, kMaxDeviceOptions> options{};
  int count = 0;
  DWWNOP(code, kMaxDeviceOptions, options, count);
  if (count > 0) NITOPT(options, count);
  if (code % 100 == kScreenWindow) screenWindowOptions();
  NITDEV(code);
  SELDEV(code);
  DWWCTB();
  bool on = true;
  DWWDEV("PUTini", on);
}

// The label line: the family word, the program name and its version as the
// label format asks.
std::string labelLine(const PictorLabel& label) {
  std::string line(kLabelWidth, ' ');
  const std::string_view format = label.LABFMT;
  std::size_t column = 0;
  const auto place = [&line](std::size_t at, std::string_view text) {
    if (at >= line.size()) return;
    line.replace(at, std::min(text.size(), line.size() - at), text.substr(0, line.size() - at));
  };
  if (format.find("KORVA") != std::string_view::npos) {
    place(0, "KORVA");
    column = 6;
  }
  if (format.find("PROG") != std::string_view::npos) {
    place(column, label.LABPRG);
    column = static_cast<std::size_t>(STRLNB(line)) + 1;
  }
  if (format.find("VERS") != std::string_view::npos) place(column, label.LABVER);
  return line;
}

// The date line: the date with blanks for hyphens, and the time of day in
// hours and minutes, as the label format asks.
std::string dateLine(std::string_view format) {
  std::string line(kDateWidth, ' ');
  const bool time = format.find("TIME") != std::string_view::npos;
  if (!time && format.find("DATE") == std::string_view::npos) return line;
  UTDATE(line);
  std::replace(line.begin(), line.end(), '-', ' ');
  if (time) {
    std::string clock(kDateWidth, ' ');
    UTTIME(clock);
    const std::size_t first = clock.find(':');
    const std::size_t second = first == std::string::npos ? first : clock.find(':', first + 1);
    if (second != std::string::npos) clock.replace(second, clock.size() - second, clock.size() - second, ' ');
    const auto at = static_cast<std::size_t>(STRLNB(line)) + 1;
    line.replace(at, line.size() - at, clock.substr(0, line.size() - at));
  }
  return line;
}

void drawText(float x, float y, const std::string& text) {
  const std::array<float, 3> position{x, y, 0.0F};
  int status = 0;
  DWDTXL(0, position, std::span<const std::string>(&text, 1), 1, status);
}

// The label band of the reserved display, whose window runs from 0 to 1.
void drawLabelBand() {
  const PICTORSTATE& p = pictorState();
  const PictorLabel& label = p.label;
  const float w = p.geometry.CHWID;
  const float h = p.geometry.CHHGT;
  const std::string line = labelLine(label);
  const std::string date = dateLine(label.LABFMT);
  float x = w;
  const float y = 1.0F - 1.1F * h;
  if (label.LABFMT.find("QVX") != std::string::npos) {
    float x1 = 0.0F;
    float x2 = 0.0F;
    float y1 = 0.0F;
    float y2 = 0.0F;
    int status = 0;
    DWDQVX("UL", w, 1.0F - 0.1F * h, "H", 1.3F * h, x1, x2, y1, y2, status);
    x = x2 + w;
  }
  if (STRLNB(line) > 0) drawText(x, y, line);
  if (STRLNB(date) > 0) drawText(1.0F - static_cast<float>(STRLNB(date) + 1) * w, y, date);
  if (STRLNB(label.LABCMP) > 0) {
    drawText((1.0F - static_cast<float>(STRLNB(label.LABCMP)) * w) * 0.5F, y, label.LABCMP);
  }
  if (STRLNB(label.LABFMT) > 0 || STRLNB(label.LABCMP) > 0) {
    const float y2 = 1.0F - 1.5F * h;
    const std::array<float, 2> xs{0.0F, 1.0F};
    const std::array<float, 2> ys{y2, y2};
    const std::array<float, 2> zs{0.0F, 0.0F};
    int status = 0;
    DWDLIN(0, xs, ys, zs, 1, status);
  }
}

}  // namespace

void DWBDRW(int& STATUS) {
  STATUS = 0;
  if (DWWCHK("Initialized", false, true, "DWBDRW") || DWWCHK("Drawing", true, true, "DWBDRW")) {
    STATUS = -2;
    return;
  }
  bool initialised = false;
  DWWDEV("GETini", initialised);
  if (!initialised && !deviceHasDriver()) {
    STATUS = -2;
    return;
  }
  int result = 0;
  DWOFIL("OPEN", result);
  if (result < 0) {
    STATUS = -2;
    return;
  }
  // A new plot file name closes the old file, and with it the device that
  // drew into it: it must be opened again, not selected.
  DWWDEV("GETini", initialised);
  PICTORSTATE& p = pictorState();
  const int code = p.devices.DEVCOD;
  if (initialised) {
    SELDEV(code);
    CLRDEV(code, 0);
  } else {
    openDevice();
  }
  p.devices.COLOUR = p.devices.FILDEV ? p.drawing.PLTCOL == 1 : p.drawing.DSPCOL == 1;
  DWWDVP(code, p.geometry.DEVVP);
  VPORT(p.geometry.DEVVP);
  p.words.DRWTYP = 0;
  SOFCHA(p.drawing.CHRTYP);
  if (STRLNB(p.label.LABCMP) > 0 || STRLNB(p.label.LABFMT) > 0) {
    const PictorSelection saved = pictorSaveSelection();
    int status = 0;
    DWBDIS("GRAPH", kReservedName, status);
    const std::array<float, 6>& w = p.geometry.CURWIN;
    const float below = 1.0F - 1.5F * p.geometry.CHHGT / (w[3] - w[2]);
    DWEDIS(status);
    pictorRestoreSelection(saved, status);
    // Characters so large that the band takes the whole page would leave
    // the displays a viewport of no height, which ends the program when a
    // display is selected.
    if (below <= 0.0F) {
      MSGPUT("Pictor error: The plot label's characters are too large for the page.");
      MSGPUT("Choose a smaller font size for the drawings.");
      MSGUSE(2);
      p.words.DRWTYP = -1;
      STATUS = -2;
      return;
    }
    p.geometry.FRACH = below;
  } else {
    p.geometry.FRACH = 1.0F;
  }
}

void DWBDIS(std::string_view TYPE, std::string_view NAME, int& STATUS) {
  STATUS = 3;
  if (DWWCHK("Drawing", false, true, "DWBDIS") || DWWCHK("Drawing DIS", true, true, "DWBDIS")) return;
  int type = 0;
  int slot = 0;
  if (!pictorFindDisplay("DWBDIS", TYPE, NAME, type, slot, STATUS)) return;
  DWSDIS(TYPE, NAME, STATUS);
  if (STATUS != 0) return;
  PICTORSTATE& p = pictorState();
  p.words.DRWTYP = type;
  if (trimmed(TYPE) != "GRAPH" || trimmed(NAME) != kReservedName) {
    DWWCDF("Default");
    DWWCTB();
  }
  const bool reserved = type == PICTOR_GRAPH && slot == p.words.RESSLT;
  PictorGeometry& g = p.geometry;
  const float width = (g.DEVVP[1] - g.DEVVP[0]) * (reserved ? 1.0F : g.FRACW);
  const float height = (g.DEVVP[3] - g.DEVVP[2]) * (reserved ? 1.0F : g.FRACH);
  const PictorDisplay& d = p.display(slot, type);
  g.CURVP = {g.DEVVP[0] + d.DISVPR[0] * width, g.DEVVP[0] + d.DISVPR[1] * width,
             g.DEVVP[2] + d.DISVPR[2] * height, g.DEVVP[2] + d.DISVPR[3] * height};
  VPORT(g.CURVP);
  BGNPIC(1);
  LWIDTH(PICTOR_PEN_FRAME);
  int none = 0;
  DWWCTR("RESET", none, {}, {}, {});
  DWWSCO(PICTOR_OBJ_NONE, p.colours.FGCOL);
  DWSCHS("ABSOLUTE", d.DISCHS);
}

void DWEDIS(int& STATUS) {
  STATUS = 1;
  if (DWWCHK("Drawing DIS", false, true, "DWEDIS")) return;
  STATUS = 0;
  PICTORSTATE& p = pictorState();
  PictorGeometry& g = p.geometry;
  if (p.words.SELTYP != PICTOR_GRAPH) {
    DWDTRI(p.words.SELTYP, g.CURVP[0] + 0.05F * (g.CURVP[1] - g.CURVP[0]),
           g.CURVP[2] + 0.05F * (g.CURVP[3] - g.CURVP[2]), 0.03F * (g.CURVP[1] - g.CURVP[0]));
  }
  PictorDisplay& d = p.display(p.words.SELSLT, p.words.SELTYP);
  int n = 0;
  DWWCTR("CENTER", n, std::span<float>(&d.DISCEN[0], 1), std::span<float>(&d.DISCEN[1], 1),
         std::span<float>(&d.DISCEN[2], 1));
  std::array<float, 2> x{};
  std::array<float, 2> y{};
  std::array<float, 2> z{};
  DWWCTR("FRAME", n, x, y, z);
  d.DISFRM = {x[0], x[1], y[0], y[1], z[0], z[1]};
  SAVTRN(d.DISMAT);
  ENDPIC();
  g.CURVP = g.DEVVP;
  p.words.DRWTYP = 0;
  VPORT(g.CURVP);
}

void DWEDRW(int& STATUS) {
  STATUS = -2;
  if (DWWCHK("Drawing DIS", true, true, "DWEDRW")) return;
  STATUS = -1;
  if (DWWCHK("Drawing", false, true, "DWEDRW")) return;
  STATUS = 0;
  PICTORSTATE& p = pictorState();
  const PictorSelection saved = pictorSaveSelection();
  int status = 0;
  DWBDIS("GRAPH", kReservedName, status);
  if (status == 0) {
    DWDFRM();
    drawLabelBand();
  }
  DWEDIS(STATUS);
  pictorRestoreSelection(saved, STATUS);
  p.words.DRWTYP = -1;
  // A drawing on the printer is a print job of its own: its page is done.
  pictorFinishPrintJob();
}

}  // namespace kestra
