// The program's start-up before the user-interface environment takes over:
// the message module, the version records, the dialog callbacks, the output
// hooks, the command line, the libraries every model needs, the interface's
// services and the close-down steps. The program's entry runs it and then
// TsInit and TsStart; a test that drives the windowed program in its own
// process runs the same sequence.
#pragma once

namespace kestra {

// Everything the program does before TsInit, in its order; the windowed
// presentation, where it is built, is installed after it (WiInstall). A
// distribution registry that cannot be built has been reported and ends the
// run (UTABORT).
void KestraPrepareRun(int argc, char** argv);

}  // namespace kestra
