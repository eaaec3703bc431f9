// GRIPROUTAB: the routine numbers of the graphics package (1..412), the graph
// library (600..699) and the surface library (700..790) with the names the
// error messages give them. Names of fewer than six letters are
// right-justified. The table names routines only; it does not say which of
// them this program has. It holds the routines whose numbers the program
// knows; a number it does not hold makes a text message fall back to the
// numeric block, which gives the number itself.
#include <array>
#include <string_view>

#include "graphics/core/grip_tables.hpp"

namespace kestra {
namespace {

constexpr GripRoutineName kGripRoutines[] = {
    {1, "NITDEV"},   {2, "RLSDEV"},   {3, "SELDEV"},   {4, "CLRDEV"},   {5, "INQDRV"},   {7, "RLSBUF"},
    {14, "NITOPT"},  {17, "  GRIP"},  {19, "DEVOPT"},  {20, " WINDW"},  {21, "WINDW3"},  {22, "CLICTL"},
    {23, "MODTRN"},  {24, "  TRAN"},  {25, "  COMP"},  {26, "  IDEN"},  {28, " XLAT3"},  {30, "  SCAL"},
    {33, " ROTAD"},  {34, "SAVTRN"},  {35, "BGNTRN"},  {36, "ENDTRN"},  {37, "  PERS"},  {38, "  AXON"},
    {40, " VPORT"},  {50, "MSGLEV"},  {60, "BGNPIC"},  {61, "ENDPIC"},  {90, "SOFCHA"},  {91, "CESCAP"},
    {104, " LINE3"}, {106, "  LINE"}, {107, " LINER"}, {132, " POLY3"}, {134, "  POLY"}, {145, " CHARC"},
    {146, "MARKER"}, {166, "RETAIN"}, {190, "CSIZES"}, {193, " CROTA"}, {194, "CROTAD"}, {195, " CJUST"},
    {196, " CFONT"}, {198, " MSIZE"}, {199, "LWIDTH"}, {200, "COTIND"}, {201, "COTRGB"}, {202, "COTHLS"},
    {247, "NDCWIN"}, {248, "WINNDC"}, {249, "WINUSR"}, {250, "USRWIN"}, {271, "LPGRIP"}, {300, "DATDEV"},
    {306, "DATWIN"}, {310, "DATATR"}, {311, "DATCIR"}, {313, "DATCHR"}, {316, "DATCXC"}, {318, "DATMAR"},
    {320, "DATUSR"}, {403, "SELDWI"}, {600, "DEFPAG"}, {601, " DEFAX"}, {603, " SELAX"}, {605, "AXANOT"},
    {610, "  AXIS"}, {611, " AXLAB"}, {613, "AXGLAB"}, {614, " AXTIT"}, {617, " AXGRD"}, {618, "AXGGRD"},
    {621, "PLOTAB"}, {624, "PLOMAR"}, {626, "PLOBAR"}, {627, "HACBAR"}, {631, "TABLEG"}, {632, "BARLEG"},
    {635, "FILLEG"}, {640, "MIMATB"}, {642, "NICLAB"}, {643, "NIGLAB"}, {644, "NICFMT"}, {645, "NIGFMT"},
    {646, " UNDEF"}, {650, "PLOPAG"}, {651, "PAGPLO"}, {660, "DEFPIE"}, {665, "PIEDEF"}, {666, "PIESET"},
    {667, "HACSEG"}, {668, "FILSEG"}, {670, "DEFAXA"}, {671, "DEFAXX"}, {672, "AXALAB"}, {673, "AXXLAB"},
    {676, "PLOREC"}, {682, "FILBAR"}, {687, "HIGDAT"}, {689, "HACREP"}, {694, "PLARRW"}, {699, "MMLENG"},
    {700, "PLOMA3"}, {706, " M3TRN"}, {708, " M3LIN"}, {710, " AXIS3"}, {713, "M3GRID"}, {723, " VUANG"},
    {724, " VUAND"}, {725, " VUSCA"}, {730, "PTSMAT"}, {731, "IRRMAT"}, {740, "PLOCON"}, {790, "P3TEXT"},
};

}  // namespace

std::span<const GripRoutineName> gripRoutineTable() { return kGripRoutines; }

std::optional<std::string_view> gripRoutineName(int number) {
  for (const GripRoutineName& routine : kGripRoutines) {
    if (routine.number == number) return routine.name;
  }
  return std::nullopt;
}

}  // namespace kestra
