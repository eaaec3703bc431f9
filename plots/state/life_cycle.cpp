// DWINIT, DWEXIT.
#include "plots/state/life_cycle.hpp"

#include <string>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "graphics/core/devices.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/geometry/lines.hpp"
#include "plots/colours/colours.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/displays/displays.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"

namespace kestra {

namespace {

// Whether DWINIT has restarted the graphics package in this run.
struct PictorLifeCycle {
  // This flag lives outside PICTORSTATE, so neither a second DWINIT nor pictorReset clears it.
  bool packageRestarted = false;
};
PictorLifeCycle g_lifeCycle;

}  // namespace

// The escape character, plot-file name and label texts are already replaced when UNIT is checked.
// A bad UNIT returns before DWWINI, so that call does not set the initialised flag, and an earlier
// set flag stays set.
void DWINIT(std::string_view PROG, std::string_view VERS, std::string_view LABFMT, int UNIT, int& STATUS) {
  DWWCDF("Default");
  if (!g_lifeCycle.packageRestarted) {
    GRIPRST();
    g_lifeCycle.packageRestarted = true;
  }
  std::string escape = "@";
  DWOESC("PUT", escape);

  PICTORSTATE& p = pictorState();
  // Trailing blanks go first, so that only a blank inside the name leads to PICTOR: "PLOT  " gives
  // PLOT, "MY PLOT" gives PICTOR.
  const std::string_view program = PROG.substr(0, static_cast<std::size_t>(STRLNB(PROG)));
  p.devices.PLTPFX.clear();
  // A program name with a blank would give a plot-file name with a blank.
  p.devices.PLTNAM = program.find(' ') == std::string_view::npos ? std::string(program) : "PICTOR";
  p.label.LABCMP.clear();
  for (std::string& title : p.label.GRTITL) title.clear();
  p.label.LABPRG = pictorField(PROG, PICTOR_LABEL_WIDTH);
  p.label.LABVER = pictorField(VERS, PICTOR_LABEL_WIDTH);
  p.label.LABFMT = pictorField(LABFMT, PICTOR_TEXT_WIDTH);

  if (UNIT < 1 || UNIT > 99) {
    MSGPUT("Error in DWINIT: ");
    MSGPUT("Illegal plot file unit specified : $$$");
    MSGFLDINT(UNIT);
    MSGPUT("Unit should be in range [1,99].");
    MSGUSE(0);
    STATUS = -1;
    return;
  }

  p.words.DRWTYP = -1;
  p.devices.PLTUNI = UNIT;
  p.words.SELTYP = 0;
  p.words.SELSLT = 0;
  // Lookups stop below the next free slot, so 1 makes each type's registry count as empty though
  // old entries keep their contents.
  p.words.NXTSLT = {1, 1, 1};
  DWKCUR(-1);
  DWKDAT(-1);
  p.devices.WSWIN = {50, 120, 30, 100};
  for (auto& type : p.displays) {
    for (PictorDisplay& d : type) {
      d.DISEYE = {0.6F, -1.0F, 0.5F};
      d.NEWVIW = true;
    }
  }
  // Code 0 is stored as 4, the default page-size code.
  int pageCode = 0;
  DWOPSC("PUT", pageCode);
  p.devices.PAGSIZ = PictorDevices{}.PAGSIZ;
  p.drawing.DSPCOL = 1;
  p.drawing.PLTCOL = 0;
  p.devices.DEVCOD = 21;
  p.devices.DEVCDS[0] = 21;
  p.devices.NDEV = 1;
  p.devices.FILDEV = false;
  p.devices.COLOUR = true;
  p.drawing.CHRTYP = 1;
  p.drawing.FNTMOD = 2;
  p.drawing.FNTFAC = 1.0F;
  p.drawing.FNTMM = 2.0F;
  p.drawing.HISFIL = -1;
  p.drawing.BARFIL = -1;
  p.drawing.PIEFIL = -1;
  CLICTL(1);
  // Uses the same STATUS as DWNDIS below, so the status of creating the reserved display is the
  // one the caller finally sees.
  DWWINI(1, STATUS);
  p.geometry.FRACW = 1.0F;
  p.geometry.FRACH = 0.97F;
  DWNDIS("GRAPH", "PICTOR RESERVED", STATUS);
  p.words.RESSLT = 1;
  // The selection is cleared again after the display is created, so a "Selected DIS" check finds
  // nothing selected when DWINIT returns.
  p.words.SELSLT = 0;
  p.words.SELTYP = 0;
}

void DWEXIT() {
  if (DWWCHK("Initialized", false, true, "DWEXIT")) return;
  PictorDevices& d = pictorState().devices;
  const int count = d.NDEV;
  for (int i = 1; i <= count; ++i) {
    // DWWDEV and DWOFIL are given no device number, so each list entry is made the current device
    // first. DEVCOD stays at the last entry afterwards.
    d.DEVCOD = d.DEVCDS[static_cast<std::size_t>(i - 1)];
    bool initialised = false;
    DWWDEV("GETini", initialised);
    if (!initialised) continue;
    int result = 0;
    DWOFIL("CLOSE", result);
    if (result == 1) {
      // The last two digits of the code are the device type: 21 gives 21, and 321 would also give
      // 21.
      const int type = d.DEVCOD % 100;
      SELDEV(type);
      CLRDEV(type, 0);
      RLSDEV(type);
      bool off = false;
      DWWDEV("PUTini", off);
    }
  }
}

}  // namespace kestra
