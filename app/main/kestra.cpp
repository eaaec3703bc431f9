// KESTRA: the program's entry. It initialises the program (message module,
// version records, the dialog callbacks), the output hooks and the libraries
// that every model needs, reads its command line and hands control to the
// user-interface environment, which reads the menu description, runs the
// start-up database file dialog (the model is opened or created from there)
// and then the command loop: in line mode (/INTERFACE=LINE), as a child
// (/PARENT-NETADDR), or in the windowed interface where it is built.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "work_areas/interrupt_poll.hpp"
#include "app/menu/builtin_menu.hpp"
#include "app/shell/model_opening.hpp"
#include "app/shell/program_frame.hpp"
#include "base/command_line.hpp"
#include "base/messages/abort.hpp"
#include "base/registry.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "model/list_callback.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/interface/interface.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode_services.hpp"
#include "ui/session/tessel_frame.hpp"
#ifdef KESTRA_WINDOWED
#include "windows/windowed_interface.hpp"
#endif

int main(int argc, char** argv) {
  kestra::installShellOutput();
  kestra::installUiServices();
  // Long computations stop when the user asks for an interrupt.
  kestra::setInterruptPoll([] { return kestra::TsInterrupted() != 0; });
  kestra::PRGINI();

  // The program's name from its own version record stands in for the
  // executable's path, so that the argument file's section is found by name.
  const std::string program = kestra::IvkVersionField("VERSION_0", "P").value_or("KESTRA");
  std::vector<const char*> args(argv, argv + argc);
  if (args.empty())
    args.push_back(program.c_str());
  else
    args[0] = program.c_str();
  kestra::CmdArgParse(program, args);

  // Every analysis and every model check needs the distribution registry; a
  // registry that cannot be built has been reported and ends the run.
  int status = 0;
  kestra::DISINI(status);
  if (status != 0) kestra::UTABORT(1);
  // The plug-in function library lies beside the program.
  kestra::FUNLIBLOADATSTART();
  // Formula, integration and response-surface functions are read from the
  // model open at the time of each use.
  kestra::installModelFunctionLookups();
  kestra::installFunctionOptionReader();

  kestra::TsInstallInterface(kestra::AppMenuReader());
#ifdef KESTRA_WINDOWED
  kestra::WiInstall();
#endif
  // However the session ends (end of input, a refused command, a parent's
  // request), the model database is closed with its work saved; a run that
  // never opened its model has failed.
  kestra::TsAddCloseDownStep([] {
    if (!kestra::modelOpenedInRun()) kestra::TsSetExitCode(1);
    kestra::PRGEXI();
  });
  // A start-up dialog ended before a model was opened (the end of the input
  // after a refused model) is a failed run.
  kestra::LineModeEnvironment lineMode = kestra::TsLineModeEnvironment();
  lineMode.endProcess = [](int code) { kestra::TsExit(code == 0 && !kestra::modelOpenedInRun() ? 1 : code); };
  kestra::TsSetLineModeEnvironment(std::move(lineMode));
  kestra::TsInit(argc, argv);
  kestra::TsStart(argc, argv);
  std::fputs("Illegal exit from TESSEL main program.\n", stdout);
  return 1;
}
