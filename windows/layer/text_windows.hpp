// The scrolling text windows of the windowed interface: top-level windows
// with a read-only text area and an optional row of buttons. Two of them
// serve the program: the print window ("Print", with Clear, Stop, Print All
// and Print Selected), which receives the print module's screen lines, and
// the message window ("Message"), which logs the lines typed in the console.
//
// Text appended to a window keeps its newest part when the character limit is
// reached: with the trim flag set (and keep-all clear), the old text up to the
// first line end at or after its middle goes at once, so that trimming is
// rare during a long listing. Without trimming the text area holds at most
// its limit and what does not fit is not added; keep-all lifts the limit.
//
// A long listing runs without the message loop. Its Stop button is found by
// looking at the events waiting for the windows: a left press on Stop sets
// the stop request; every other input event waiting is handed back to the
// loop afterwards, so that nothing the user did is lost.
//
// Closing a text window destroys only its window: the record stays and the
// next text shown creates the window again where it was.
#pragma once

#include <QPointer>
#include <QString>
#include <QRect>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QPlainTextEdit;
class QPushButton;

namespace kestra {

struct WiTextWindow;
using WiTextWinAction = std::function<void(WiTextWindow& window)>;

// The identifier of a text window's text area; its buttons take 1000, 1001, ...
inline constexpr int WI_TEXT_AREA_ID = 900;
inline constexpr int WI_TEXT_BUTTON_ID = 1000;
inline constexpr int WI_TEXT_WINDOWS_MAX = 10;
inline constexpr int WI_TEXT_BUTTONS_MAX = 10;

struct WiTextWinButtonRecord {
  std::string label;
  std::string tooltip;  // "" for none
  int id = 0;
  WiTextWinAction action;
  QPointer<QPushButton> widget;
};

struct WiTextWindow {
  std::string name;   // also the document name of a hardcopy
  std::string title;  // the caption
  std::string icon;
  int owner = 0;  // stored only
  QPointer<QWidget> window;
  QPointer<QPlainTextEdit> textArea;
  std::vector<WiTextWinButtonRecord> buttons;
  int limit = 10000;
  int rows = 24;
  int columns = 80;
  bool keepAll = false;
  bool trim = false;
  bool shown = false;
  QRect rect{QPoint(10, 10), QPoint(10, 10)};  // saved when the window is destroyed
  std::string content;                         // the text area's text, line ends "\n"
};

// ---- Appending: the text kept (Qt-free) ---------------------------------------------------

// What an append does to a text area holding `old`: the characters cut from
// its start, whether the whole content is replaced, and the text added (cut
// to what fits when the limit holds without trimming). limit 0: none.
struct WiTextAppendPlan {
  bool replaceAll = false;
  std::size_t cut = 0;
  std::string added;
};
WiTextAppendPlan WiTextWinPlan(std::string_view old, std::string_view text, int limit, bool trim);
// Line ends as the text area keeps them: "\r\n" and a lone "\r" before "\n"
// become "\n".
std::string WiTextWinLineEnds(std::string_view text);

// ---- Text windows -------------------------------------------------------------------------

// Adds a button for the next text window; ignored without a label or an
// action, or when 10 are pending.
void WiTextWinButton(std::string_view label, std::string_view tooltip, WiTextWinAction action);
// Creates a record (taking over the pending buttons) and its window, not
// shown; none when 10 text windows exist.
WiTextWindow* WiTextWinNew(int owner, std::string_view name, std::string_view title, std::string_view icon,
                           int columns, int rows, int flag, int limit);
// Replaces the name and/or the title (a missing one is left).
void WiTextWinSetTitle(WiTextWindow* record, std::optional<std::string_view> name,
                       std::optional<std::string_view> title);
void WiTextWinSetKeepAll(WiTextWindow* record, bool value);
// Sets the trim flag when the record has a text area.
void WiTextWinSetTrim(WiTextWindow* record);
// Creates the window when needed and shows it.
void WiTextWinShow(WiTextWindow* record);
// Shows the window and appends the text.
void WiTextWinAdd(WiTextWindow* record, std::string_view text);
// Appends a text to a text area whose text is `content` by the rules above
// (limit 0: none) and scrolls to its end; without an area only the content.
void WiTextAreaAppend(QPlainTextEdit* area, std::string& content, std::string_view text, int limit,
                      bool trim);
// Restores a minimised window.
void WiTextWinRestore(WiTextWindow* record);
// Where text windows of the framed sizes stand beside the main window's
// frame so that none covers its console: each in the free band of the area
// (right of, left of, below or above the frame) where most of it shows, at
// the band's end nearest the frame and under the ones placed there before,
// cut to the band where larger but never below `least`; where no band has
// that room (a maximised main window), at the area's top right corner, over
// the picture rather than the console's newest lines. Frame rectangles.
std::vector<QRect> WiTextWindowPlaces(const QRect& mainFrame, const QRect& area,
                                      const std::vector<QSize>& sizes, const QSize& least);
// Sizes and places every existing text window beside the main window's
// frame (the rule above).
void WiTextWinPlaceAll(const QRect& mainFrame);

// ---- The print window -------------------------------------------------------------------------

// Gives an existing print window the title followed by "    Print"; without
// one, creates it when asked (buttons Clear, Stop, Print All, Print
// Selected; 80 columns, 24 rows, limit 30000).
void WiPrintWinOpen(std::string_view title, bool create);
// At each activation of the page-end hook: trim from now on, no stop
// request, restore the window with the next line.
void WiPrintWinReset();
// One line of the print module: 1 for a missing line; 2 while stopped (a
// waiting press on Stop sets the stop request); 0 without a print window;
// else the line is appended (line end added) and 1.
int WiTextWinAppend(std::optional<std::string_view> line);
// The page-end check: 2 while stopped (as above), 1 with a print window, 0
// without.
int WiTextWinPoll();
WiTextWindow* WiPrintWindow();
bool WiPrintWinStopped();

// ---- The message window -----------------------------------------------------------------------

// Creates the message window when there is none ("Message", 80 columns, 8
// rows, limit 30000, trimmed, no buttons, title followed by "    Message").
void WiMsgWinOpen(std::string_view title);
// Appends a line (line end added) to the message window: 0 without one, else 1.
int WiMsgWinAppend(std::string_view line);
WiTextWindow* WiMsgWindow();

// ---- Hardcopy --------------------------------------------------------------------------------

// Prints the text as the document named by the record's name ("Hardcopy"
// without one) into the PDF file of the printer setting (file_dialogs.hpp):
// one line per text line in the fixed font, new pages as they fill. False
// when nothing was printed (no text, or a file that cannot be written).
bool WiHardcopy(const WiTextWindow* record, std::string_view text);

// The selected text of a record's text area ("" when nothing is selected).
std::string WiTextWinSelection(const WiTextWindow* record);

// A text of the program (Latin-1, one byte a character) as Qt's text.
QString WiLatin1(std::string_view text);

// Destroys every text window and record and forgets the pending buttons and
// the stop request (the end of the interface, and the tests).
void WiTextWinResetAll();

}  // namespace kestra
