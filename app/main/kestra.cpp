// KESTRA: the program's entry. It initialises the program (message module,
// version records, the dialog callbacks), the output hooks and the libraries
// that every model needs, reads its command line and hands control to the
// user-interface environment, which reads the menu description, runs the
// start-up database file dialog (the model is opened or created from there)
// and then the command loop: in line mode (/INTERFACE=LINE), as a child
// (/PARENT-NETADDR), or in the windowed interface where it is built. The
// conventional --help and --version are answered first.
#include <cstdio>
#include <span>

#include "app/shell/program_start.hpp"
#include "app/shell/usage.hpp"
#include "parallel/processes.hpp"
#include "ui/session/tessel_frame.hpp"
#ifdef KESTRA_WINDOWED
#include "windows/windowed_interface.hpp"
#endif

int main(int argc, char** argv) {
  // --help and --version answer before anything starts or any model opens.
  if (const auto code = kestra::KestraConventionalFlags(
          std::span<char* const>(argv + 1, argc > 0 ? argc - 1 : 0), stdout, stderr))
    return *code;
  // Under mpirun every process starts here; all but the first evaluate
  // points for it once the libraries and the plug-in library are ready.
  kestra::ParallelInit(argc, argv);
  kestra::KestraPrepareRun(argc, argv);
  if (const auto code = kestra::ParallelServe()) return *code;
#ifdef KESTRA_WINDOWED
  kestra::WiInstall();
#endif
  kestra::TsInit(argc, argv);
  kestra::TsStart(argc, argv);
  std::fputs("Illegal exit from TESSEL main program.\n", stdout);
  return 1;
}
