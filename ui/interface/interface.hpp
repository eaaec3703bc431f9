// The one place where the parts of the user-interface environment are wired
// to one another at start-up: the start-up frame's services of the line mode,
// help and calculator, the callback protocol's services of the walker, the
// journal, the graphics pick and the selection, and the item modules.
//
// The services are those of the line mode (child mode being line mode with a
// parent link); the windowed presentation (windows/) completes them where it
// is built.
#pragma once

#include "ui/menu/menu_reader.hpp"

namespace kestra {

// Installs every service; the program then calls TsInit and TsStart. The
// built-in menu description is read when no MENUFILE option names a file.
void TsInstallInterface(MenuCharReader builtinMenu);

}  // namespace kestra
