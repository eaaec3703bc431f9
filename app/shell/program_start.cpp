// The program's start-up before the user-interface environment takes over.
#include "app/shell/program_start.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/menu/builtin_menu.hpp"
#include "app/shell/model_opening.hpp"
#include "app/shell/program_frame.hpp"
#include "app/shell/usage.hpp"
#include "base/command_line.hpp"
#include "base/messages/abort.hpp"
#include "base/registry.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "model/list_callback.hpp"
#include "platform/end_signals.hpp"
#include "platform/standard_output.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/help/help_text.hpp"
#include "ui/interface/interface.hpp"
#include "ui/line_mode/line_mode.hpp"
#include "ui/line_mode_services.hpp"
#include "work_areas/interrupt_poll.hpp"

namespace kestra {

void KestraPrepareRun(int argc, char** argv) {
  // A signal that asks the program to end, or a reader of its output that
  // goes away, ends the session in order with its work saved.
  platform::installEndSignals();
  installShellOutput();
  installUiServices();
  // Long computations stop when the user asks for an interrupt; from their
  // first poll on, held output is passed on while they compute.
  setInterruptPoll([] {
    platform::passHeldOutputDuringComputation();
    return TsInterrupted() != 0;
  });
  PRGINI();

  // The program's name from its own version record stands in for the
  // executable's path, so that the argument file's section is found by name.
  const std::string program = IvkVersionField("VERSION_0", "P").value_or("KESTRA");
  std::vector<const char*> args(argv, argv + argc);
  if (args.empty())
    args.push_back(program.c_str());
  else
    args[0] = program.c_str();
  // The command line first, its words checked before the argument file
  // (whose sections may hold other programs' options) is read.
  CmdArgParse(std::nullopt, args);
  if (const auto code = KestraRefusedWords(stderr)) std::exit(*code);
  CmdArgReadFile(program);

  // Every analysis and every model check needs the distribution registry; a
  // registry that cannot be built has been reported and ends the run.
  int status = 0;
  DISINI(status);
  if (status != 0) UTABORT(1);
  // The plug-in function library lies beside the program.
  FUNLIBLOADATSTART();
  // Formula, integration and response-surface functions are read from the
  // model open at the time of each use.
  installModelFunctionLookups();
  installFunctionOptionReader();

  TsInstallInterface(AppMenuReader());
  // The help texts of the commands travel with the program, as its menu
  // description does; a help file (HELPFILE, Kestra.hlp) still comes first.
  TsHelpSetBuiltin(AppHelpText());
  // However the session ends (end of input, a refused command, a parent's
  // request, the main window closed), the model database is closed with its
  // work saved; a run that never opened its model has failed.
  TsAddCloseDownStep([] {
    if (!modelOpenedInRun()) TsSetExitCode(1);
    PRGEXI();
  });
  // A start-up dialog ended before a model was opened (the end of the input
  // after a refused model) is a failed run.
  LineModeEnvironment lineMode = TsLineModeEnvironment();
  lineMode.endProcess = [](int code) { TsExit(code == 0 && !modelOpenedInRun() ? 1 : code); };
  TsSetLineModeEnvironment(std::move(lineMode));
}

}  // namespace kestra
