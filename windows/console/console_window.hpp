// The console of the windowed interface, inside the main window: an output
// pane that receives every message and every command typed, and, in command
// input mode, a prompt, an input line, the list of the current choices and
// eight buttons that type the line-mode command language for the user. Above
// the panes runs a toolbar of picture buttons: command input mode, the status
// list, reading and closing a command input file, cut, copy and paste.
//
// A line typed in the console goes through the same line processing as line
// mode (TsProcessLine), so that a command typed here does what it does there.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QPlainTextEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QAbstractButton;

namespace kestra {

// The toolbar buttons by their control identifiers.
inline constexpr int WI_TOOL_INPUT_MODE = 979;
inline constexpr int WI_TOOL_STATUS = 980;
inline constexpr int WI_TOOL_READ_FILE = 981;
inline constexpr int WI_TOOL_CLOSE_FILE = 982;
inline constexpr int WI_TOOL_CUT = 993;
inline constexpr int WI_TOOL_COPY = 994;
inline constexpr int WI_TOOL_PASTE = 995;
// The output pane's capacity in characters.
inline constexpr int WI_CONSOLE_CAPACITY = 10000;

// The console's windows (none before WiConsoleSetup).
struct WiConsoleWindows {
  QWidget* host = nullptr;
  QPlainTextEdit* output = nullptr;
  QLabel* prompt = nullptr;
  QLineEdit* input = nullptr;
  QListWidget* choices = nullptr;
  std::array<QAbstractButton*, 8> commands{};
  std::vector<QAbstractButton*> toolbar;  // in creation order
  QPointer<QWidget> graphics;             // none again once the window is gone
};

// What the console asks of the rest of the windowed interface; an empty
// member does nothing.
struct WiConsoleServices {
  // The push buttons of the main window's ToolBar items, in order, for the
  // toolbar row (each shown only while its item is shown and enabled).
  std::function<std::vector<QWidget*>()> toolbarItems;
};

// Builds the toolbar and the console windows as children of the host (the
// main window's client area) and lays them out; again on every size change
// of the host. programName: the status button's program ("STATUS": no status
// button).
void WiConsoleSetup(QWidget* host, std::string_view programName, WiConsoleServices services = {});
// Places every console window in the host's client area.
void WiConsoleLayout();
// Appends a text to the output pane (a line end added when it has none),
// keeping its newest 10000 characters.
void WiConsoleOutput(std::string_view text);
// Executes one line of the command language typed in the console; with
// refresh, shows the next prompt (switching command input mode on when the
// command is not complete).
void WiConsoleExecute(bool refresh, std::string_view text);
// Shows the prompt and refills the choice list with the current choices.
void WiConsolePrompt(std::string_view prompt);
// Command input mode, as button 979 switches it.
void WiConsoleToggleInputMode();
bool WiConsoleInputMode();
// The graphics window's pane (at most one: later ones are ignored while it
// exists).
void WiConsoleSetGraphicsPane(QWidget* pane);
// The folder the command-input-file dialog starts in.
void WiConsoleSetFileFolder(std::string_view folder);
const WiConsoleWindows& WiConsoleParts();
// The toolbar button with the identifier, none when it does not exist.
QAbstractButton* WiConsoleToolButton(int id);
// Forgets the console (its windows belong to the host).
void WiConsoleReset();

}  // namespace kestra
