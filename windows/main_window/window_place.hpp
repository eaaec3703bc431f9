// The main window's size and place kept between sessions: a small settings
// file of the user's (window.conf in $XDG_CONFIG_HOME/kestra, else in
// ~/.config/kestra) written at the end of each windowed session and read at
// the next start. A missing or damaged file, or a place that no longer fits
// the screen, leaves the window where the start-up rule puts it or pulls it
// back onto the screen: the window never opens out of reach.
#pragma once

#include <QRect>
#include <QString>
#include <optional>

namespace kestra {

// The settings file's path; empty where neither XDG_CONFIG_HOME (an
// absolute path) nor HOME names a folder.
QString WiWindowPlaceFile();
// The place in the file: the frame's top-left corner and the inside's size.
// None for a missing or unreadable file, or one without a well-formed line.
std::optional<QRect> WiReadWindowPlace(const QString& file);
// Whether the window was maximised when the file was written (its place is
// then the one it returns to when made normal again).
bool WiReadWindowMaximised(const QString& file);
// Writes the place and whether the window is maximised (the folder made
// when missing); false on failure.
bool WiWriteWindowPlace(const QString& file, const QRect& place, bool maximised = false);
// The place to open at: the kept one, its size no larger than the area
// (less the room of the frame, `frame` the frame's extra width and height);
// the fallback without a kept place or with a kept place too small to be a
// window's. The corner is left as kept: the window's move (WiFrameMove)
// pulls the whole frame onto the screen.
QRect WiRestoredPlace(const std::optional<QRect>& kept, const QRect& area, const QSize& frame,
                      const QRect& fallback);

}  // namespace kestra
