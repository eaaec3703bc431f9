// The frame's kernel state and its accessors.
#include "ui/session/frame_state.hpp"

namespace kestra {

// Holds the single kernel state of the process in a function-local static, built at first use, and
// lends out its parts. The accessors below copy nothing but flags and pointers: their references
// follow later changes, and the item pointers stay null until the state is filled.
TesselKernel& TsFrameKernel() {
  static TesselKernel state;
  return state;
}

const TsModuleTexts& TsModuleInfoTexts() { return TsFrameKernel().info; }
bool TsLineMode() { return TsFrameKernel().lineMode; }
bool TsParentLinkConfigured() { return TsFrameKernel().parentLink; }
bool TsInitialised() { return TsFrameKernel().initialised; }
const std::string& TsProgramName() { return TsFrameKernel().programName; }
const std::string& TsApplicationName() { return TsFrameKernel().applicationName; }
const std::string& TsIdentification() { return TsFrameKernel().identification; }
MenuItem* TsRootItem() { return TsFrameKernel().root.get(); }
MenuItem* TsMainWindowItem() { return TsFrameKernel().mainWindow; }
MenuItem* TsMenuBarItem() { return TsFrameKernel().menuBar; }

}  // namespace kestra
