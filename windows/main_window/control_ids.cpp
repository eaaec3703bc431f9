// The control identifier counter.
#include "windows/main_window/control_ids.hpp"

namespace kestra {

namespace {
int g_lastControlId = 10000;
}  // namespace

int WiNextControlId() { return ++g_lastControlId; }

}  // namespace kestra
