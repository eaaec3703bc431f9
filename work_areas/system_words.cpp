// Words of the system routines that the design-point search reads.
#include "work_areas/system_words.hpp"

namespace kestra {

namespace {

SYSWORDS g_syswords;

}  // namespace

SYSWORDS& Syswords() { return g_syswords; }

}  // namespace kestra
