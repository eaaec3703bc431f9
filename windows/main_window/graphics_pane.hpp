// The graphics pane of the main window: the first graphics window announced
// to the main window is drawn in a square pane beside the console, and its
// clicks become picked points.
#pragma once

class QWidget;

namespace kestra {

// A graphics window announces itself to the main window: the first one is
// recorded (later ones change nothing while it exists), the main window is
// sized to make room for a square pane beside the console, the window gets
// the graphics hook and its pane.
void WiGraphicsAnnounced(QWidget* window);
// The graphics hook: picked points (a left click, the pointer moved less
// than 3 pixels between press and release, the same keys held) go to the
// armed item; the window's tooltip tells what a click is for.
void WiHookGraphics(QWidget* window);

}  // namespace kestra
