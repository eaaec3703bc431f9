// The main window of the windowed interface and the program's one message
// loop: the window and its metrics (the character width and line height from
// which every control position is computed), the message boxes that show the
// pending output, the main title, the cursors and the services that the
// console, the text windows, the dialogs and the screen hang on it.
//
// Start: TsInit calls WiStart (the window exists, hidden), TsStart calls
// WiMainLoop (menu bar, console, start-up dialog, start-up actions, then the
// loop). Closing the main window asks the question of File > Exit, whose
// OK runs the exit item and ends the program with the model saved (without
// such a question it is a forced exit at once); while a callback runs (an
// analysis), the interrupt box asks instead.
#pragma once

#include <QRect>

#include <functional>
#include <string>
#include <string_view>

#include "windows/main_window/graphics_pane.hpp"

class QMainWindow;
class QWidget;

namespace kestra {

struct MenuItem;

// Screen metrics (pixels), set once by WiStart.
struct WiMetrics {
  int charWidth = 7;
  int lineHeight = 21;
  double rowFactor = 0.6;
  int controlMargin = 3;
  int buttonExtraWidth = 10;
  int spareWidth = 7 + 3;
  int spareHeight = 21 + 3;
};
const WiMetrics& WiScreenMetrics();

// The services the other rooms of the windowed interface give the main
// window; an empty member does nothing (noted where it does something else).
struct WiMainWindowServices {
  // Creates the toolbar and console in the main window (the menu bar is made
  // before).
  std::function<void()> createConsole;
  // Lays the console out again after the main window was restored or
  // maximised.
  std::function<void()> layoutConsole;
  // Creates the print text window with the identification text.
  std::function<void(const std::string& identification)> createPrintWindow;
  // Places the text windows beside the main window, whose frame will stand
  // at the rectangle given.
  std::function<void(const QRect& mainFrame)> placeTextWindows;
  // Runs the journal and database dialog (TsCreateJnlDbs): 1 accepted, 0 the
  // program is to end. Empty: the dialog runs in line mode, fed by the
  // options PREFIX, NAME and STATUS.
  std::function<int()> startupDialog;
  // Executes a command line as typed into the console (the "@file" of the
  // option COMMAND-FILE). Empty: the line is processed as in line mode.
  std::function<void(const std::string& line)> executeCommand;
  // Offers the interrupt box with the text (an analysis is running and the
  // user asked to close the main window). Empty: the interrupt request is
  // set, so that the analysis stops at its next poll.
  std::function<void(const std::string& text)> offerInterrupt;
  // Gives the graphics window its square pane in the console and lays the
  // console out.
  std::function<void(QWidget* window)> graphicsPane;
};
WiMainWindowServices& WiMainWindowHooks();
// What the graphics pane needs of the main window (its console's line height
// and the console's pane service), handed to it when a window announces
// itself.
WiPaneHost WiMainPaneHost();

// Makes the main window (hidden) with its title and place on the screen and
// makes it the main window of the root and main-window items; the step of
// WiStart that a measurement repeats.
QMainWindow* WiNewMainWindow();
// Creates the QApplication and the main window (hidden), probes the metrics,
// enables the message boxes and creates the print window. Nothing where no
// display is available.
void WiStart(int argc, char** argv);
// The windowed part of TsStart: shows the main window, runs the start-up
// dialog and actions, then the message loop; returns when the loop ends.
// Where no display is available, says how to start the program and ends it
// with code 1.
void WiMainLoop();
// Sets the character width, line height and row factor from the fonts.
void WiProbeMetrics();

// Shows a written text (pending output): 0 before the boxes are enabled (the
// caller writes it on its stream); else the text goes to the output hook and,
// for the box classes with an owner, into a message box; 1.
int WiShowMsg(int severity, int owner, std::string_view text);
// The routine that receives the text of every message shown (the console's
// output pane).
void WiSetOutputHook(std::function<void(std::string_view text)> hook);
// The identification text, or it, two blanks and the text.
void WiSetMainTitle(std::string_view text);
// Shows the main window normally when it exists.
void TsMainWinShow();
// The busy (hourglass) and the normal cursor.
void WiWaitCursor();
void WiArrowCursor();
// The close-down hook of TsTerminate: nothing to do.
void WiCloseDown();
// The tooltip of a main-window toolbar button.
void WiAddTip(QWidget* button, std::string_view text);

// The clipboard target: the text control that cut, copy and paste act on,
// with its item (none for the console's panes). A console pane becomes the
// target when clicked, a dialog's input field, text edit or matrix field when
// it gains the focus.
void WiSetClipTarget(QWidget* control, MenuItem* item);
QWidget* WiClipTarget();
// Cut (1), copy (2) or paste (3) on the clipboard target, when it is visible
// and enabled; paste only when the clipboard holds text.
void WiClipCommand(int kind);

// The message that a program started without a display gives before it ends.
std::string_view WiNoDisplayText();

}  // namespace kestra
