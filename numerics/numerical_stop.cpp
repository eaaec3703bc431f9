// The numerical library's stop: the application's wind-up, then UTABORT.
#include "numerics/numerical_stop.hpp"

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"

namespace kestra {

void SVSTOP() {
  // A stop of the numerical library is a failure of the run: the application
  // saves what it can and the process ends with a non-zero exit code.
  WINDUP();
  int exitCode = 1;
  UTABORT(exitCode);
}

}  // namespace kestra
