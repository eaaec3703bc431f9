// The numerical library's one way to end the program (SVSTOP), kept below the
// machine constants and the error handling, which both stop through it.
#pragma once

namespace kestra {

// Ends the program: the application's wind-up, then UTABORT with exit code 1.
[[noreturn]] void SVSTOP();

}  // namespace kestra
