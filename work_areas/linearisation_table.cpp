// The current linearisation table of the multinormal stage (YLINTAB).
#include "work_areas/linearisation_table.hpp"

namespace kestra {

namespace {

YLINTABWORDS g_ylintab;
LINEARTABLE g_cmplst;
LINEARTABLE g_sylntb;

}  // namespace

YLINTABWORDS& Ylintab() { return g_ylintab; }

LINEARTABLE& Cmplst() { return g_cmplst; }

LINEARTABLE& Sylntb() { return g_sylntb; }

}  // namespace kestra
