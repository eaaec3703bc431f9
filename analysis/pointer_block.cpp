// The one pointer block of the program.
#include "analysis/pointer_block.hpp"

namespace kestra {
namespace {

ANPTRB block;

}  // namespace

ANPTRB& Anptrb() { return block; }

void AnptrbReset() { block = ANPTRB{}; }

}  // namespace kestra
