// The window system's side of the graphics package's screen and printer
// devices: graphics windows that keep their drawing in a back buffer
// (repainted from it when uncovered or resized), and the printed page written
// as a PDF file.
#pragma once

#include <QPoint>
#include <functional>
#include <string>

class QImage;
class QString;
class QWidget;

namespace kestra {

// Installs the screen window layer in the graphics package (the screen
// device draws nowhere until this has run); the windowed interface does when
// it starts.
void WiInstallScreenLayers();
// Installs the printer back end, which writes PDF files in every mode.
void WiInstallPrinterLayer();

// Told of every graphics window the screen device creates, before it is
// shown: the handle of the window it announces itself to (its parent; the
// main window recorded when the device opened for a top-level one) and the
// new window. The main window takes the one announced to it into its pane.
void WiSetGraphicsWindowHook(std::function<void(int receiver, QWidget* window)> hook);
// The text a graphics window gives its tooltip: while a dialog's item waits
// for a point picked in the graphics, what the click is for; else none.
QString WiGraphicsTip(const QWidget* window);

// A point of a graphics window (pixels from its top-left corner) in the
// drawing's own pixels, y counted from the bottom as the graphics package
// counts: the drawing of a window resized since is shown scaled.
QPoint WiGraphicsPickPoint(const QWidget* window, QPoint at);

// The graphics window of window number 1..30, or null.
QWidget* WiGraphicsWindow(int number);
// Its back buffer (what the window shows); null when there is no window.
const QImage* WiGraphicsBackBuffer(int number);

}  // namespace kestra
