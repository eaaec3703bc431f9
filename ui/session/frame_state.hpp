// The frame's kernel state: the interface mode, the program's names and
// identification, the item tree's root, main window and menu bar, and the
// module information. The frame (ui/session/tessel_frame.hpp) fills it; the
// journal and database dialog reads it too.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/menu/menu_item.hpp"

namespace kestra {

struct TsModuleTexts {
  std::optional<std::string> module;
  std::optional<std::string> subtitle;
  std::optional<std::string> version;
  std::optional<std::string> versionDate;
  std::optional<std::string> update;
  std::optional<std::string> accessTime;
  std::optional<std::string> computer;
  std::optional<std::string> system;
  std::optional<std::string> installation;
  std::optional<std::string> user;
  int processor = 0;
};
const TsModuleTexts& TsModuleInfoTexts();

bool TsLineMode();
bool TsParentLinkConfigured();
bool TsInitialised();
const std::string& TsProgramName();
const std::string& TsApplicationName();
// The module name, two blanks and the version text; the program name when no
// module name is known.
const std::string& TsIdentification();
MenuItem* TsRootItem();
MenuItem* TsMainWindowItem();
MenuItem* TsMenuBarItem();

// The kernel state itself, for the frame that fills it.
struct TesselKernel {
  bool lineMode = false;
  bool initialised = false;
  bool parentLink = false;
  std::string programName;
  std::string applicationName;  // argv[0] points here after TsInit
  std::string identification;
  std::unique_ptr<MenuItem> root;
  MenuItem* mainWindow = nullptr;
  MenuItem* menuBar = nullptr;
  TsModuleTexts info;
};

TesselKernel& TsFrameKernel();

}  // namespace kestra
