#include "app/displays/frame/display_frame.hpp"

#include <string>

#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawing_options.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/settings/settings_reader.hpp"
#include "plots/state/options.hpp"

namespace kestra {
namespace {

// The device code of the screen window.
constexpr int kScreenWindow = 72;

// The screen window cannot be drawn on in this program: a user whose
// drawings go to the screen learns how to send them to a plot file instead.
void tellHowToDrawIntoFiles() {
  int destination = 1, device = 0;
  DAGEIC("DISP DESTINA", destination);
  DAGEIC("DISP DEVICE ", device);
  if (destination != 1 || device != kScreenWindow) return;
  MSGPUT("To draw displays into the plot file:");
  MSGPUT("  set display destination file");
  MSGPUT("  set plot format postscript   (or another plot format)");
  MSGUSE(102);
}

}  // namespace

void DISPOPEN(int& STATUS) {
  STATUS = 0;
  // Every drawing starts with empty tables: nothing of the last picture's
  // curves or values may leak into this one.
  DWKCUR(-1);
  DWKDAT(-1);
  std::string name(40, ' ');
  DAGETC("DISPLAY GRAPHNAM", name);
  int status = 0;
  DWIDIS("GRAPH", name, status);
  if (status != 0) return void(STATUS = 1);
  DWRSET(status);
  if (status != 0) return void(STATUS = 1);
  DWBDRW(status);
  if (status != 0) {
    tellHowToDrawIntoFiles();
    return void(STATUS = 1);
  }
  DWBDIS("GRAPH", name, status);
  if (status != 0) {
    // The drawing begun above would refuse every later one.
    int ended = 0;
    DWEDRW(ended);
    return void(STATUS = 1);
  }
  std::string adjust = "Adjust";
  DWOGAD("PUT", adjust);
}

void DISPCLOS() {
  int status = 0;
  DWEDIS(status);
  DWEDRW(status);
}

}  // namespace kestra
