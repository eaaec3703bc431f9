// The window system's side of the screen and printer devices. The screen
// driver (DRVWIN) and the printer driver (DRVPRT) are the package's own
// logic; what they draw on, the graphics windows with their back buffers and
// the printed page, belongs to the window system, which installs its layer
// here when it starts (the windowed interface). Without an installed layer
// the two devices answer as devices this program cannot draw on.
//
// Coordinates crossing the layers are integer pixels with the origin in the
// lower left corner and y growing upwards. Handles of windows are the window
// system's own integers (0: none).
#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The limits the screen driver and the window layer share: windows are
// numbered 1..kGripWindows, of which the driver creates 1..kGripCreatableWindows;
// a polyline, polygon or pixel row crossing the layer holds at most
// kGripPointRoom points.
inline constexpr int kGripWindows = 30;
inline constexpr int kGripCreatableWindows = 10;
inline constexpr int kGripPointRoom = 200;

// The pen of a polyline: colour index, line type (0 invisible, 2 the last
// point only, 3 dotted, 4 dashed, 5 dash-dot, else solid), width (pixels,
// at least 1 drawn).
struct GripPen {
  int colour = 1;
  int lineType = 1;
  int width = 0;
};

// A text's placing: baseline start (x, y), colour index, font index 0..15,
// size (half the cell height), style key (1 slanted), horizontal
// justification in thousandths of the text width.
struct GripTextRecord {
  int x = 0;
  int y = 0;
  int colour = 1;
  int font = 0;
  int size = 0;
  int style = 0;
  int justification = 0;
};

// The screen window layer.
struct GripWindowLayer {
  // Records the main window's handle and the program's instance.
  std::function<void(int mainWindow, int instance)> init;
  // Reads the screen; answers resolution x, resolution y, width in mm,
  // colours - 1, 235.
  std::function<std::array<int, 5>(int paletteSwitch, int polarityMode)> open;
  // Creates window w (1..kGripCreatableWindows): mode 1 top-level, 3 child of the window with
  // handle `parent`; d = the 11 description words (d[0] hidden, d[1]
  // background, d[2] x, d[3] y from the top, d[4] width, d[5] height, d[7]
  // back buffer, d[10] border).
  std::function<void(int w, int mode, int parent, const std::array<int, 11>& d, std::string_view title)>
      create;
  std::function<void(int w)> select;
  // Request 1 releases window w (destroy != 0 also closes it).
  std::function<void(int request, int w, int destroy)> operate;
  // The largest x and y of the client area of window w (byHandle: w is a
  // handle); store records them for the window.
  std::function<std::array<int, 2>(bool byHandle, int w, bool store)> extent;
  std::function<void(int w)> clear;
  // Mode 2: every following drawing in colour index `colour`; else none.
  std::function<void(int mode, int colour)> forceColour;
  std::function<void(std::span<const int> x, std::span<const int> y, const GripPen& pen)> polyline;
  std::function<void(std::span<const int> x, std::span<const int> y, int colour, int outline)> polygon;
  std::function<void(int x, int y, std::span<const int> values)> pixelRow;
  // Defines colour indices first.. from RGB triples (0..255).
  std::function<void(int first, std::span<const int> rgb)> setColours;
  // Draws (draw) or measures a text at `angle` tenths of a degree; the width
  // in pixels.
  std::function<int(std::string_view text, const GripTextRecord& record, int angle, bool draw)> text;
  std::function<void()> defaultFont;
  std::function<void()> freeFont;
};

// The printer's back end.
struct GripPrinterLayer {
  std::function<void()> reset;
  // Opens the printer and starts the first page; answers usable width and
  // height in pixels, width in mm along x, colours - 1 (twice). status 0,
  // or -1 when no printer can be opened.
  std::function<std::array<int, 5>(int colourRequest, int orientation, int& status)> open;
  std::function<void()> font;
  std::function<void()> close;
  std::function<void()> newPage;
  // Ends the print job: the file of its page is complete when this returns.
  // file names it ("" when the job drew nothing); false, with the reason in
  // problem, when it could not be written whole (no file is left then).
  std::function<bool(std::string& file, std::string& problem)> finish;
  // Names the files of the print jobs that follow after the plot file
  // (prefix and name, without the job's number and extension); "" gives
  // back the printer's own name.
  std::function<void(std::string_view stem)> fileStem;
  std::function<void(std::span<const int> x, std::span<const int> y, const GripPen& pen)> polyline;
  // Fill style 1: outlined in the fill colour, else in the background.
  std::function<void(std::span<const int> x, std::span<const int> y, int colour, int fillStyle)> polygon;
  std::function<void(int x, int y, std::span<const int> values)> pixelRow;
  std::function<void(int first, std::span<const int> rgb)> colours;
  // Draws or measures; answers the width and the height in pixels.
  std::function<std::array<int, 2>(std::string_view text, const GripTextRecord& record, int angle, bool draw)>
      text;
};

// Installs (or, with empty layers, removes) the layers; the drivers answer
// as dummies while none is installed.
void gripSetWindowLayer(GripWindowLayer layer);
void gripSetPrinterLayer(GripPrinterLayer layer);
bool gripWindowLayerInstalled();
bool gripPrinterLayerInstalled();
const GripWindowLayer& gripWindowLayer();
const GripPrinterLayer& gripPrinterLayer();

// The screen driver (device number 57) and the printer driver (device
// number 7).
void DRVWIN(int operation);
void DRVPRT(int operation);

}  // namespace kestra
