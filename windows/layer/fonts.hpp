// The two fonts shared by the windowed interface and the measuring of
// characters. The proportional font (labels, buttons, dialog boxes, the
// console's command buttons) and the fixed-pitch font (input fields, list
// boxes, the console's panes, the text windows) are made once, on first use.
#pragma once

#include <QFont>
#include <string_view>

class QWidget;

namespace kestra {

// The shared proportional font: 9 points on a desktop more than 1024 pixels
// high, else 8.
const QFont& WiSharedPropFont();
// The shared fixed-pitch font: 8 points, 7 on a desktop at least 1025 pixels
// high with 120 dots per inch both ways.
const QFont& WiSharedFixedFont();

// Gives the widget a font by code: 'V' (or 'C' for the fixed one) the shared
// font, 'S' the system font, 'A' the standard one of that pitch.
void WiSetPropFont(QWidget* widget, char code);
void WiSetFixedFont(QWidget* widget, char code);

// The width of a character (the extent of "abcdefghIJKLMNOP" over 16) and
// the line height of the widget's font.
struct WiCharExtent {
  int width = 0;
  int height = 0;
};
WiCharExtent WiCharSize(const QWidget* widget);
WiCharExtent WiCharSize(const QFont& font);
// The width in pixels of a text in the widget's font (0 for none).
int WiTextWidth(const QWidget* widget, std::string_view text);
// True when the screen has 120 dots per inch both ways.
bool WiIsLargeFonts();

}  // namespace kestra
