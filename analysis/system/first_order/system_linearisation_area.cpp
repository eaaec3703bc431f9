// The system linearisation area and the component linearisation table.
#include "analysis/system/first_order/system_linearisation_area.hpp"

namespace kestra {

namespace {

SYSLINAREA g_syslinarea;
COMPONENTTABLE g_componenttable;

}  // namespace

SYSLINAREA& Syslinarea() { return g_syslinarea; }

COMPONENTTABLE& Componenttable() { return g_componenttable; }

}  // namespace kestra
