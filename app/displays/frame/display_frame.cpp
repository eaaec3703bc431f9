// The graph display that frames every graph of the application: opened for a
// new drawing and closed after it, by hand or by the scope of one graph.
#include "app/displays/frame/display_frame.hpp"

#include <exception>
#include <string>

#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "graphics/core/devices.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawing_options.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/graphs/graph_drawing.hpp"
#include "plots/settings/settings_reader.hpp"
#include "plots/state/options.hpp"

namespace kestra {
namespace {

// A device without a driver in this program (the screen window, the
// Windows printer) cannot be drawn on: the user learns how to send the
// drawings to a plot file that can.
void tellHowToDrawIntoFiles() {
  int destination = 1, device = 0;
  DAGEIC("DISP DESTINA", destination);
  DAGEIC(destination == 2 ? "PLOT DEVICE " : "DISP DEVICE ", device);
  int driver = 0;
  INQDRV(device % 100, driver);
  if (driver == 1) return;
  MSGPUT("To draw displays into the plot file:");
  if (destination != 2) MSGPUT("  set display destination file");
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

DisplayScope::DisplayScope(int& STATUS) : exceptionsAtOpen_(std::uncaught_exceptions()) {
  const std::string before = pictorOpenPlotFile();
  DISPOPEN(STATUS);
  open_ = STATUS == 0;
  fileOpened_ = open_ && !pictorOpenPlotFile().empty() && pictorOpenPlotFile() != before;
}

DisplayScope::~DisplayScope() {
  if (!open_ || std::uncaught_exceptions() > exceptionsAtOpen_) return;
  try {
    close();
  } catch (...) {
    // The quiet close of a way out that did not close: its failure has
    // nowhere to go from a destructor.
  }
}

int DisplayScope::drawAndClose() {
  int status = 0;
  DWDGRA(status);
  const bool wasOpen = open_;
  close();
  if (status != 0 && fileOpened_) {
    pictorRemoveRefusedPlotFile();
  } else if (status != 0 && wasOpen && !pictorOpenPlotFile().empty()) {
    // A file of earlier pictures keeps them, but not this display's frame.
    pictorDiscardRefusedPage();
  }
  return status == 0 ? 0 : -1;
}

void DisplayScope::close() {
  if (!open_) return;
  open_ = false;
  DISPCLOS();
}

}  // namespace kestra
