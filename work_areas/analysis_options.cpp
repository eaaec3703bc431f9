// The option store of an analysis run.
#include "work_areas/analysis_options.hpp"

#include <array>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

// One table: the integer names first, then the double names. The integer and
// double accessors search their own half.
constexpr std::array<std::string_view, ANOPTS_INTEGER_COUNT + ANOPTS_DOUBLE_COUNT> kNames = {
    "CALMTD", "SORMMT", "SORMAS", "FSINAC", "FSSERI", "FSSESM", "FSSELG", "MULPRB", "IMPFAC", "DEBUGP",
    "DBGSCR", "AOSDNS", "AOSMTD", "AONSBD", "AOMAXF", "FDMNPT", "FDMMTD", "XFS2DI", "MCNSIM", "MCNSPR",
    "SEEDOP", "SEED1 ", "SEED2 ", "SEED3 ", "LHNLHS", "LHNDIV", "DSMETD", "DSSTPM", "DSLITY", "DSNSIM",
    "FSSTRT", "AONSIM", "ANATYP", "STORES", "OPTMTD", "GBOPMT", "SYOPMT", "GDOPMT", "IGRAD ", "GBGRAD",
    "SYGRAD", "GDGRAD", "SQPMIT", "SQPMFU", "NLPMET", "NLPMIT", "NLPMFU", "NLPMSO", "NLPCVI", "NLPBPT",
    "RFCMET", "RFCMIT", "RSMMET", "RSMPTI", "RSMMIT", "RSMOTW", "GBSQMI", "GBSQMF", "GBNLMT", "GBNLSO",
    "GBNLMI", "GBNLMF", "GBNLCV", "GBNLBP", "GBRFMT", "GBRFMI", "GBRSMT", "GBRSPI", "GBRSMI", "GBRSOT",
    "SYSQMI", "SYSQMF", "SYNLMT", "SYNLMI", "SYNLMF", "SYNLSO", "SYNLCV", "SYNLBP", "SYRFMT", "SYRFMI",
    "SYRSMT", "SYRSPI", "SYRSMI", "SYRSOT", "GDSQMI", "GDSQMF", "GDNLMT", "GDNLMI", "GDNLMF", "GDNLSO",
    "GDNLCV", "GDNLBP", "GDRFMT", "GDRFMI", "GDXOMT", "GDXUMI", "GDXUMS", "GBDBGP", "SYDBGP", "GDDBGP",
    "DBGPNT", "DBGGRD", "TMDNIP", "POISNT", "POIMIE", "TINTLM", "MCMETH", "DPNSIM", "DPMETH", "AMCNSI",
    "DSPSEA", "UINC1 ", "UINC2 ", "PINCAB", "PINCRL", "PINCLM", "BOUREL", "BOUABS", "IMPCUT", "AOXINC",
    "AOXMIN", "AOTOLX", "AOTOLF", "AOFACT", "AOSTIM", "AOCOV ", "FDMFRM", "FDMTO ", "MCSCOV", "DSNLIV",
    "DSPLIV", "DSSTEP", "DSEXCL", "DSTIME", "DSCOV ", "MCTIME", "SQPEPS", "NLPEPS", "NLPCVL", "NLPMSP",
    "RFCEPS", "RFCRTE", "RSMEPS", "RSMRCO", "RSMIDX", "RSMRFC", "RSMMDX", "RSMZLI", "GBSQEP", "GBNLEP",
    "GBNLCL", "GBNLMS", "GBRFEP", "GBRFCT", "GBRSEP", "GBRSRC", "GBRSIX", "GBRSRF", "GBRSMX", "GBRSZL",
    "SYSQEP", "SYNLEP", "SYNLCL", "SYNLMS", "SYRFEP", "SYRFCT", "SYRSEP", "SYRSRC", "SYRSIX", "SYRSRF",
    "SYRSMX", "SYRSZL", "GDSQEP", "GDNLEP", "GDNLCL", "GDNLMS", "GDRFEP", "GDRFCT", "GDXUEP", "GBUIC1",
    "GBUIC2", "GBPCAB", "GBPCRL", "GBPCLM", "SYUIC1", "SYUIC2", "SYPCAB", "SYPCRL", "SYPCLM", "GDUIC1",
    "GDUIC2", "GDPCAB", "GDPCRL", "GDPCLM", "TMILOW", "TMIUPP", "DPTIME", "DPCOV ", "USPBND", "GBUBND",
    "SYUBND", "GDUBND", "AMCCOV", "AMCTIM"};

constexpr std::array<std::string_view, 8> kProcessWordNames = {"NRSAMU", "PRSAMU", "NRRUTO", "PRRUTO",
                                                               "PRECUR", "NZTORR", "PZTORR", "NTIME"};

struct ANOPTS {
  std::array<int, ANOPTS_INTEGER_COUNT> integers{};
  std::array<double, ANOPTS_DOUBLE_COUNT> doubles{};
  int VA = 0;
  int DS = 0;
  std::array<int, kProcessWordNames.size()> processWords{};
};

ANOPTS g_anopts;

// The names without their padding, cut once when the program is built: the
// lookups run in the methods' inner loops.
constexpr auto kBareNames = [] {
  std::array<std::string_view, kNames.size()> bare{};
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    std::string_view n = kNames[i];
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    bare[i] = n;
  }
  return bare;
}();

// 0-based index of NAME among the names first .. first+count-1, or -1.
int find(std::string_view name, std::size_t first, std::size_t count) {
  const std::string_view n = trimBlanks(name);
  for (std::size_t i = 0; i < count; ++i)
    if (kBareNames[first + i] == n) return static_cast<int>(i);
  return -1;
}

void reportIllegal(std::string_view routine, std::string_view name) {
  MSGPUT(std::string(routine) + " Called with illegal option: $$$$$$$$$$$$$");
  MSGFLDTXT(name);
  MSGUSE(5);
}

int findProcessWord(std::string_view routine, std::string_view name) {
  const std::string_view n = trimBlanks(name);
  for (std::size_t i = 0; i < kProcessWordNames.size(); ++i)
    if (kProcessWordNames[i] == n) return static_cast<int>(i);
  MSGPUT("Error from " + std::string(routine) + ": Option");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "is not recognized.");
  MSGUSE(2);
  return -1;
}

}  // namespace

int GTIOPT(std::string_view name) {
  const int i = find(name, 0, ANOPTS_INTEGER_COUNT);
  if (i < 0) {
    reportIllegal("GTIOPT", name);
    return 0;
  }
  return g_anopts.integers[i];
}

int integerOptionIndex(std::string_view name) { return find(name, 0, ANOPTS_INTEGER_COUNT); }

void STIOPT(std::string_view name, int value) {
  const int i = find(name, 0, ANOPTS_INTEGER_COUNT);
  if (i < 0) {
    reportIllegal("STIOPT", name);
    return;
  }
  g_anopts.integers[i] = value;
}

double GTDOPT(std::string_view name) {
  const int i = find(name, ANOPTS_INTEGER_COUNT, ANOPTS_DOUBLE_COUNT);
  if (i < 0) {
    reportIllegal("GTDOPT", name);
    return 0.0;
  }
  return g_anopts.doubles[i];
}

void STDOPT(std::string_view name, double value) {
  const int i = find(name, ANOPTS_INTEGER_COUNT, ANOPTS_DOUBLE_COUNT);
  if (i < 0) {
    reportIllegal("STDOPT", name);
    return;
  }
  g_anopts.doubles[i] = value;
}

int GTKNDN(std::string_view key) {
  if (key == "VA") return g_anopts.VA;
  if (key == "DS") return g_anopts.DS;
  return -1;
}

void STKNDN(std::string_view key, int value) {
  if (key == "VA") g_anopts.VA = value;
  if (key == "DS") g_anopts.DS = value;
}

int GTDPIF(std::string_view name) {
  const int i = findProcessWord("GTDPIF", name);
  return i < 0 ? 0 : g_anopts.processWords[i];
}

void STDPIF(std::string_view name, int value) {
  const int i = findProcessWord("STDPIF", name);
  if (i >= 0) g_anopts.processWords[i] = value;
}

std::span<int> AnoptsIntegers() { return g_anopts.integers; }
std::span<double> AnoptsDoubles() { return g_anopts.doubles; }
std::span<const std::string_view> AnoptsNames() { return kNames; }

}  // namespace kestra
