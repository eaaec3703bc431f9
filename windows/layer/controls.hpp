// The thin layer between the dialogs' own logic and Qt's widgets: the
// measures of the dialog fonts, the conversion of menu positions (character
// columns and lines) to pixels, the dialog frame, the controls a dialog is
// made of (label, input field, text edit, check box, radio button, combo
// box, push button, list box), the extent record that sizes a dialog to its
// shown controls, and the watch of the keys that reach the item handlers.
//
// A control is created hidden, as a child of its dialog's frame, and is then
// only shown, hidden, enabled and disabled: a dialog keeps its controls for
// the whole run.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "ui/menu/menu_item.hpp"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QComboBox;
class QListWidget;

namespace kestra {

// The measures that every control is placed with. Character width and line
// height are pixels; the row factor is the height of an edit or list row in
// lines; the control margin is the border allowance added twice to a field.
struct WiControlMeasures {
  int charWidth = 7;
  int lineHeight = 21;
  double rowFactor = 0.6;
  int margin = 3;
  int spareWidth() const { return charWidth + margin; }
  int spareHeight() const { return lineHeight + margin; }
};
// Measures the shared proportional and fixed fonts once (the item model is told
// the character width and line height) and answers the measures.
const WiControlMeasures& WiControlMetrics();
// Pixels of a column and of a row in character units (truncated, at least 1).
int WiColumnPixels(double column);
int WiRowPixels(double row);
// The text's width in the proportional font.
int WiTextExtent(const QString& text);
// The width of a vertical scroll bar.
int WiScrollBarWidth();

// ---- The dialog frame ----------------------------------------------------------

// The frame of a modeless dialog: a top-level window owned by the owner
// (none in tests) whose caption's close box and Return key go to the
// handlers given: close runs instead of closing, and Return presses the
// dialog's default button.
struct WiFrameHandlers {
  std::function<void()> close;
  std::function<void()> returnKey;
};
QWidget* WiFrameNew(QWidget* owner, const QString& caption, WiFrameHandlers handlers);
// Moves the frame's top-left corner to the point and pulls it back into the
// screen (a frame larger than the screen goes to its left or top edge).
void WiFrameMove(QWidget* frame, QPoint topLeft);
// The window's size with its window manager's frame (known once it is
// framed; until then the frame of a framed window, or a title bar's, stands
// in).
QSize framedSize(const QWidget* window);
// Moves the top-level window as little as needed for its frame (title bar
// and borders) to lie wholly on the screen's available area.
void WiKeepOnScreen(QWidget* window);
// The part of the window's screen that windows may cover.
QRect WiAvailableArea(const QWidget* window);
// Where a window of the framed size opens for the parent's frame, wholly in
// the area: beside the parent (on the side where it covers least of it,
// the right one at a tie) and level with its middle, so that what the
// parent shows stays in view; or, not beside, centred on the parent.
QPoint WiPlaceNear(const QRect& parent, const QSize& size, const QRect& area, bool beside);
// Sets the frame's client size, keeping its position, pulled back into the
// screen.
void WiFrameResize(QWidget* frame, QSize size);
// The text field (an input field or text edit, placed at its described
// width) stretches with its dialog: whenever the frame is resized it takes
// the width the dialog leaves it to the right, if no control stands beside
// it, and never less than its described width.
void WiLetStretch(QWidget* field);
// Stretches the frame's stretching fields to its present width (after its
// controls were placed anew).
void WiStretchFields(QWidget* frame);

// ---- The extent record --------------------------------------------------------

void WiResetExtent();
// Shows the control (nothing for none), enables or disables it and records
// its right and bottom edges, relative to its frame.
void WiShowControl(QWidget* control, bool enabled);
void WiHideControl(QWidget* control);
// The largest right and bottom edge recorded since the last reset.
QPoint WiExtent();

// ---- Controls ----------------------------------------------------------------------

// The pixel rectangle of a control at the position, with the size in pixels.
QRect WiControlRect(const MenuPos& position, int width, int height);
QLabel* WiLabelNew(QWidget* frame, const QString& text, const MenuPos& position);
// Moves the label to the position with the width of the new text.
void WiLabelSetText(QLabel* label, const QString& text, const MenuPos& position);
QLineEdit* WiEditNew(QWidget* frame, const QRect& rect, bool upperCase);
QPlainTextEdit* WiTextEditNew(QWidget* frame, const QRect& rect);
QPushButton* WiButtonNew(QWidget* frame, const QString& text, const QRect& rect);
QCheckBox* WiCheckBoxNew(QWidget* frame, const QString& text, const QRect& rect);
QRadioButton* WiRadioNew(QWidget* frame, const QString& text, const QRect& rect);
QComboBox* WiComboNew(QWidget* frame, const QRect& rect);
// Widens the drop-down, when needed, so that a text of that width shows whole
// beside its arrow in the current style.
void WiComboFitText(QComboBox* combo, int textWidth);
// extended: several rows may be selected (with Ctrl and Shift).
QListWidget* WiListNew(QWidget* frame, const QRect& rect, bool extended);
// A tooltip on the control.
void WiControlTip(QWidget* control, const QString& text);

// ---- Keys ----------------------------------------------------------------------------

// The keys watched on a control: F1 and, for input fields, Return (also the
// keypad's Enter). The handler gets the key (Qt::Key_F1 or Qt::Key_Return)
// before the control and the dialog see it; Return then goes on to the
// dialog (its default button), F1 goes no further.
void WiWatchControlKeys(QWidget* control, bool watchReturn, std::function<void(int key)> handler);

// Focus changes of the control: the handler gets true when the control
// gains the focus, false when it loses it.
void WiWatchFocus(QWidget* control, std::function<void(bool in)> handler);

// Texts between the item model (UTF-8 std::string) and Qt.
inline QString WiQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}
inline std::string WiS(const QString& text) { return text.toStdString(); }

// The widget kept in an item's control slot or label slot.
inline QWidget* WiItemControl(const MenuItem* item) { return static_cast<QWidget*>(item->control); }
inline QWidget* WiItemLabel(const MenuItem* item) { return static_cast<QWidget*>(item->control2); }

}  // namespace kestra
