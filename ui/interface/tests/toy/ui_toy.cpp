// A small program on the user-interface environment alone, for the tests
// that run it as a user does: a toy menu of two dialogs served by the
// environment's message callbacks, a journal dialog, and an Exit entry.
#include <string>
#include <vector>

#include "base/command_line.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/interface/interface.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/parent_link/parent_link.hpp"
#include "ui/session/tessel_frame.hpp"
#include "ui/interface/tests/toy/toy_menu.hpp"

namespace {

void toyVersion(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
                std::string& remark, std::string& date) {
  name = "TOY";
  description = "User-interface environment test program";
  version = "1.0";
  compilerTag = " ";
  remark = " ";
  date = "14-DEC-2026";
}

// The Exit entry ends the program the way an application's exit callback
// does: status -1.
void toyExit(const char*, int& status) { status = -1; }

}  // namespace

int main(int argc, char** argv) {
  kestra::installUiServices();
  int nstars = 5;
  int mstaru = 5;
  kestra::ALERTS(0, nstars, mstaru);
  kestra::MSGDSU(2);
  kestra::REGVRS(toyVersion);
  kestra::REGVRS(kestra::VRTESSELB);
  kestra::REGVRS(kestra::VRPEERLINK);
  kestra::IvkRegister(kestra::IvkRoutine(kestra::IvkTextRoutineC(toyExit)), "TOYEXIT", 2);
  std::vector<const char*> args(argv, argv + argc);
  kestra::CmdArgParse("TOY", args);
  kestra::TsInstallInterface(kestra::menuTextReader(kestra::kToyMenu));
  kestra::TsInit(argc, argv);
  kestra::TsStart(argc, argv);
  return 1;
}
