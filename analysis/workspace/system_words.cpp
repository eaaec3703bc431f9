/*
 * Hands every caller the same SYSWORDS object, so changes persist between calls.
 */
#include "analysis/workspace/system_words.hpp"

namespace kestra {

namespace {

SYSWORDS g_syswords;

}  // namespace

SYSWORDS& Syswords() { return g_syswords; }

}  // namespace kestra
