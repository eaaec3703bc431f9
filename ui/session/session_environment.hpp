// The services of other parts of the environment that the frame (start-up,
// main loops, the journal and database dialog) calls but does not own: the
// application's built-in menu description, the line-mode command loop and
// walker, the help module, the calculator and the windowed presentation.
//
// The program installs one SessionEnvironment before TsInit. An empty member
// keeps the answer noted beside it, so the frame runs (and is tested) without
// the services above it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/menu/menu_item.hpp"
#include "ui/menu/menu_reader.hpp"

namespace kestra {

struct SessionEnvironment {
  // The application's built-in menu description, read when no MENUFILE is
  // given. Empty: no built-in text (the reader stops the program unless a
  // MENUFILE is read).
  MenuCharReader menuSource;

  // ---- Line mode (command loop and walker) ----------------------------------------
  // The line-mode branch of TsStart (TsLineModeStart): runs the command loop
  // and does not return in the program. Empty: TsStart reports that the
  // event handler did not get control.
  std::function<void()> lineModeStart;
  // Makes the item the walker's top level and current item. Empty: nothing.
  std::function<void(MenuItem* item)> walkerReset;
  // Processes one input line (TsProcessLine) and gives the new prompt.
  // Empty: the line is not processed and the prompt is "".
  std::function<std::string(std::string_view line)> processLine;
  // The walker's current item. Empty: nullptr.
  std::function<MenuItem*()> walkerCurrentItem;
  // The last token processed was ".." (the command-abort flag). Empty: false.
  std::function<bool()> commandAborted;
  // Enters (true) or leaves (false) the restricted stage, in which "#" and
  // "@" are refused. Empty: nothing.
  std::function<void(bool restricted)> setRestrictedStage;

  // ---- Help, Debug menu and calculator -----------------------------------------------
  // Opens the help text file (the help module opens one only while none is
  // open); true when a file is open afterwards. Empty: false.
  std::function<bool(const std::string& name)> openHelpFile;
  // Adds the Help entries to the main window's menus. Empty: nothing.
  std::function<void(MenuItem* mainWindow)> addHelpEntries;
  // Finds the Debug pull-down of the main window's menus. Empty: nothing.
  std::function<void(MenuItem* mainWindow)> locateDebugMenu;
  // Registers the Debug menu's callbacks (TsDebugVisCbk, TsDebugCbkCbk).
  // Empty: nothing.
  std::function<void()> registerDebugCallbacks;
  // Initialises the calculator. Empty: nothing.
  std::function<void()> calculatorInit;

  // ---- Windowed interface -------------------------------------------------------------
  // Creates the main window (WiStart). Empty: nothing.
  std::function<void(int argc, char** argv)> windowedStart;
  // Runs the windowed message loop (WiMainLoop); returns when the main
  // window is gone. Empty: the windowed interface is not available, and
  // TsStart says so and ends the process with code 1.
  std::function<void()> windowedMainLoop;
  // Opens a dialog named by the OpenDialog answer of the start callback
  // (windowed only). Empty: nothing.
  std::function<void(MenuItem* dialog)> openDialog;
  // Opens the printer selection dialog for the main window. Empty: nothing.
  std::function<void(MenuItem* mainWindow)> selectPrinter;
};

void TsSetSessionEnvironment(SessionEnvironment environment);
const SessionEnvironment& TsSessionEnvironment();

}  // namespace kestra
