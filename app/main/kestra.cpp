// KestraUI: the program's entry.
//
// Until the application shell takes over, a run initialises the base services
// the way the shell will (output hooks, message module, version records),
// reads its command line and argument file, and reports what it was given.
#include "app/app_output.hpp"
#include "base/command_line.hpp"
#include "base/messages.hpp"
#include "base/registry.hpp"
#include "base/version_records.hpp"

#include <string>
#include <vector>

namespace {

void initialiseBaseServices() {
  kestra::installAppOutput();
  // Log unit 6 (the output unit of the machine constants), margin of five
  // stars, highest severity 5; messages without a severity are warnings.
  int nstars = 5;
  int mstaru = 5;
  kestra::ALERTS(6, nstars, mstaru);
  kestra::MSGDSU(2);
  for (auto* routine : {kestra::VRDBAUX, kestra::VRTABLOX, kestra::VRTABLOS, kestra::VRDS,
                        kestra::VRFEBASE, kestra::VRALERTS, kestra::VRHEAPKT, kestra::VRUTILKT,
                        kestra::VRNUMPAK, kestra::VRSOLVA, kestra::VRSTRKIT, kestra::VRINVOKR})
    kestra::REGVRS(routine);
}

std::string describe(const kestra::GivenArg& arg) {
  static const char* const kTypes[] = {"", "flag", "keyword", "file", "text", "integer", "real"};
  std::string line = arg.name + " (" + (arg.type >= 1 && arg.type <= 6 ? kTypes[arg.type] : "?") + ")";
  if (arg.text) line += " = " + *arg.text;
  else if (arg.type == kestra::ARG_FLAG || arg.type == kestra::ARG_KEYWORD)
    line += arg.intValue == 0 && arg.type == kestra::ARG_FLAG ? " = OFF" : "";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  initialiseBaseServices();
  std::vector<const char*> args(argv, argv + argc);
  int errors = kestra::CmdArgParse("KESTRA", args);

  kestra::MSGPUT("KESTRA: command line:");
  kestra::MSGADDTXT(1, kestra::CmdArgGetLine());
  for (const kestra::GivenArg& arg : kestra::CmdArgGivenArgs()) kestra::MSGPUT("  " + describe(arg));
  kestra::MSGUSE(0);
  return errors > 0 ? 1 : 0;
}
