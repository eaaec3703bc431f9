// KestraUI: the program's entry.
//
// Until the application shell and its main loop take over, a run does what
// the shell does at start-up and exit: it initialises the base services
// (output hooks, message module, version records) and the distribution
// registry, reads its command line and argument file, starts the utility
// module (configuration file, message log, run banner), reports what it was
// given, and stops with its units closed.
#include "analysis/workspace/interrupt_poll.hpp"
#include "app/app_output.hpp"
#include "functions/function_option_reader.hpp"
#include "base/program_version.hpp"
#include "base/messages/abort.hpp"
#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/page_writer.hpp"
#include "base/program_start.hpp"
#include "base/registry.hpp"
#include "base/version_records.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/line_mode_services.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

struct VersionFields {
  // The widths in which the shell holds the program's own record.
  std::string name = std::string(11, ' ');
  std::string description = std::string(255, ' ');
  std::string version = std::string(11, ' ');
  std::string compilerTag = std::string(11, ' ');
  std::string remark = std::string(100, ' ');
  std::string date = std::string(11, ' ');
};

void initialiseBaseServices() {
  kestra::installAppOutput();
  kestra::installUiServices();
  // Long computations stop when the user asks for an interrupt.
  kestra::setInterruptPoll([] { return kestra::TsInterrupted() != 0; });
  // Log unit 6 (the output unit of the machine constants), margin of five
  // stars, highest severity 5; messages without a severity are warnings.
  int nstars = 5;
  int mstaru = 5;
  kestra::ALERTS(6, nstars, mstaru);
  kestra::MSGDSU(2);
  // The program's record first, so that it is "VERSION_0"; then the
  // libraries in the order that fixes their registry numbers.
  for (auto* routine :
       {kestra::PRGVER, kestra::VRRANVARS, kestra::VRDBAUX, kestra::VRTABLOX, kestra::VRTABLOS, kestra::VRDS,
        kestra::VRFEBASE, kestra::VRSTAGEIO, kestra::VRALERTS, kestra::VRHEAPKT, kestra::VRUTILKT,
        kestra::VRNUMPAK, kestra::VRSOLVA, kestra::VRSTRKIT, kestra::VRINVOKR})
    kestra::REGVRS(routine);
  // Every analysis and every model check needs the distribution registry; a
  // registry that cannot be built has been reported and ends the run.
  int status = 0;
  kestra::DISINI(status);
  if (status != 0) kestra::UTABORT(1);
}

std::string describe(const kestra::GivenArg& arg) {
  static const char* const kTypes[] = {"", "flag", "keyword", "file", "text", "integer", "real"};
  std::string line = arg.name + " (" + (arg.type >= 1 && arg.type <= 6 ? kTypes[arg.type] : "?") + ")";
  if (arg.text) line += " = " + *arg.text;
  return line;
}

// The banner style from the HEADER option, upper case; "SHORT" when blank.
std::string headerStyle() {
  std::string style(10, ' ');
  int status = 0;
  kestra::UTARGTXT("HEADER", style, status);
  style = std::string(kestra::trimBlanks(style));
  std::transform(style.begin(), style.end(), style.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return style.empty() ? "SHORT" : style;
}

}  // namespace

int main(int argc, char** argv) {
  initialiseBaseServices();

  VersionFields v;
  kestra::PRGVER(v.name, v.description, v.version, v.compilerTag, v.remark, v.date);
  const std::string program(kestra::trimBlanks(v.name));

  // The program's name stands in for the executable's path, so that the
  // argument file's section is found by name.
  std::vector<const char*> args(argv, argv + argc);
  if (args.empty())
    args.push_back(program.c_str());
  else
    args[0] = program.c_str();
  const int errors = kestra::CmdArgParse(program, args);

  kestra::PGOPTINI();
  bool started = false;
  kestra::UTSTART(v.name, v.description, v.version, v.compilerTag, v.remark, v.date, headerStyle(), started);
  // The plug-in function library lies beside the program.
  kestra::FUNLIBLOADATSTART();
  // Formula, integration and response-surface functions are read from the
  // model open at the time of each use.
  kestra::installModelFunctionLookups();
  kestra::installFunctionOptionReader();

  kestra::MSGPUT("KESTRA: command line:");
  kestra::MSGADDTXT(1, kestra::CmdArgGetLine());
  for (const kestra::GivenArg& arg : kestra::CmdArgGivenArgs()) kestra::MSGPUT("  " + describe(arg));
  kestra::MSGUSE(0);

  kestra::UTSTOP(v.name);
  kestra::UTABORT(errors > 0 ? 1 : 0);
}
