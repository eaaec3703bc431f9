// The time to open the main window with its menu bar, and to open a
// pull-down menu (its entries made from the item tree), with the program's
// own start-up and menu description, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/program_start.hpp"
#include "ui/session/tessel_frame.hpp"
#include "ui/menu/structural_items.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/main_window/main_window.hpp"
#include "windows/main_window/menus.hpp"
#include "windows/windowed_interface.hpp"

namespace kestra {
namespace {

// The program up to the main window (TsInit with WiStart), once.
void startProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static std::string name = "kestra";
  static char* argv[] = {name.data(), nullptr};
  KestraPrepareRun(1, argv);
  WiInstall();
  TsInit(1, argv);
}

// Takes the menus off the items and deletes the window.
void closeMainWindow() {
  QMainWindow* window = WiMainWidget();
  if (window == nullptr) return;
  for (MenuItem* child = TsMenuBarItem()->firstChild; child != nullptr; child = child->next)
    if (child->winHide != nullptr) child->winHide(child);
  delete window;
  WiSetMainWidget(nullptr);
  QApplication::processEvents();
}

void BM_OpenMainWindow(benchmark::State& state) {
  startProgram();
  for (auto _ : state) {
    closeMainWindow();
    QMainWindow* window = WiNewMainWindow();
    WiCreateMenuBar();
    window->show();
    // Painted once, as on the screen.
    benchmark::DoNotOptimize(window->grab());
  }
}
BENCHMARK(BM_OpenMainWindow)->Unit(benchmark::kMillisecond);

void BM_OpenPullDown(benchmark::State& state) {
  startProgram();
  if (WiMainWidget() == nullptr) {
    WiNewMainWindow();
    WiCreateMenuBar();
  }
  MenuItem* pullDown = nullptr;
  for (MenuItem* child = TsMenuBarItem()->firstChild; child != nullptr; child = child->next)
    if (child->type == ITEM_PULLDOWN && TsItemLabel(child) == "Function") pullDown = child;
  for (auto _ : state) {
    // Its entries are made afresh each time: the first opening's work.
    TsMenuItemRemoveChildren(pullDown);
    WiPullDownOpen(pullDown);
  }
}
BENCHMARK(BM_OpenPullDown)->Unit(benchmark::kMicrosecond);

// A dialog of the menu description opened and closed: the first opening
// builds its window and controls, later ones show it again.
void BM_OpenDialog(benchmark::State& state) {
  startProgram();
  if (WiMainWidget() == nullptr) {
    WiNewMainWindow();
    WiCreateMenuBar();
  }
  MenuItem* dialog = TsDialogFind("FileExit");
  if (dialog == nullptr) {
    state.SkipWithError("no dialog FileExit");
    return;
  }
  for (auto _ : state) {
    WiDialogOpen(dialog);
    QApplication::processEvents();
    WiDialogClose(dialog);
  }
}
BENCHMARK(BM_OpenDialog)->Name("BM_OpenDialogFirstTime")->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestra
