// The walker's abort flag.
#include "ui/line_mode/walker_abort.hpp"

namespace kestra {

namespace {
bool g_walkerAborted = false;
}  // namespace

bool TsWalkerAborted() { return g_walkerAborted; }
void TsSetWalkerAborted(bool on) { g_walkerAborted = on; }

}  // namespace kestra
