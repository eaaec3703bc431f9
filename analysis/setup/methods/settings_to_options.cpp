// Analysis settings to options.
#include "analysis/setup/methods/settings_to_options.hpp"

#include <array>
#include <span>
#include <string>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/default_settings.hpp"

namespace kestra {
namespace {

// Turns stored analysis settings into the options of a run, mostly by walking constant tables
// whose rows pair a setting with an option. numericSetting reads a value, convert recodes it where
// needed and storeOption writes it; plain code handles choices that depend on the keyword, the
// method or a parameter study. DROPTS runs the steps in a fixed order because later ones read back
// earlier options: the SORM variant and the Monte Carlo method need CALMTD, and YOPTNS is filled
// last from the option tables. A continued run skips the guarded blocks and leaves their options
// as they stand.
YOPTNS g_yoptns;

// How a setting's value becomes the option's.
enum class Conv {
  AsIs,
  PlusOne,
  MinusOne,
  MinusTwo,
  TwoMinus,         // 2 - value
  ZeroToTwo,        // 0 becomes 2
  OneToThree,       // 1 becomes 3
  TwoToZero,        // 2 becomes 0
  ThreeToFour,      // 3 becomes 4
  ZeroOrFourToTwo,  // 0 and 4 become 2
  LevelMap,         // debug levels: 1 -> 0, 2 -> 3, 3 -> 4, 4 -> 6
  Logical,          // 1 becomes true (-1)
  Importance,       // 1 -> 3, 0 -> 1
};

// One setting copied into one option; kind 'I' integer, 'D' double.
struct Row {
  std::string_view key;
  std::string_view option;
  // Picks both the typed read in numericSetting and the typed store in storeOption, so it has to
  // suit the setting and the option alike; any character other than 'I' is handled as 'D'.
  char kind;
  Conv conv = Conv::AsIs;
};

// A fixed option value.
struct Fixed {
  std::string_view option;
  char kind;
  // Held as a double for both kinds; storeOption casts it for 'I', so the 100 of AONSBD is stored
  // as the integer 100.
  double value;
};

// The value of a setting; a key the store does not hold keeps the default
// the program defines for it (the store reports the missing key).
double numericSetting(std::string_view key, char kind) {
  double value = 0.0;
  programSettingDefault(key, value);
  if (kind == 'I') {
    // The default goes in as the starting value of the variable that the store then fills; the
    // integer branch needs its own int for that.
    int v = static_cast<int>(value);
    DAGEIC(key, v);
    // An int passes through double without loss, so one return type serves both kinds and the cast
    // in intSetting gives the same integer back.
    return v;
  }
  DAGEDC(key, value);
  return value;
}

int intSetting(std::string_view key) { return static_cast<int>(numericSetting(key, 'I')); }

// Works on doubles for integer settings too; the equality tests are exact there because whole
// numbers are carried unrounded. A value that a mapping does not list passes through unchanged.
double convert(Conv conv, double v) {
  switch (conv) {
    case Conv::AsIs:
      return v;
    case Conv::PlusOne:
      return v + 1;
    case Conv::MinusOne:
      return v - 1;
    case Conv::MinusTwo:
      return v - 2;
    case Conv::TwoMinus:
      return 2 - v;
    case Conv::ZeroToTwo:
      return v == 0 ? 2 : v;
    case Conv::OneToThree:
      return v == 1 ? 3 : v;
    case Conv::TwoToZero:
      return v == 2 ? 0 : v;
    case Conv::ThreeToFour:
      return v == 3 ? 4 : v;
    case Conv::ZeroOrFourToTwo:
      return v == 0 || v == 4 ? 2 : v;
    case Conv::LevelMap:
      // Every test looks at the original value, so the steps do not chain: 2 gives 3 and is not
      // then taken on to 4.
      return v == 1 ? 0 : v == 2 ? 3 : v == 3 ? 4 : v == 4 ? 6 : v;
    case Conv::Logical:
      return v == 1 ? -1 : v;
    case Conv::Importance:
      // Tests the original value as well: 0 ends as 1 and is not raised again to 3.
      return v == 1 ? 3 : v == 0 ? 1 : v;
  }
  return v;
}

// The cast drops any fraction, which loses nothing for whole values; a real quantity must
// therefore be marked 'D' in its table.
void storeOption(std::string_view option, char kind, double value) {
  if (kind == 'I') {
    STIOPT(option, static_cast<int>(value));
  } else {
    STDOPT(option, value);
  }
}

// Rows are independent of one another, so one setting may feed several options: "FOSO SENS" is
// read twice, for FSSESM and for FSSELG.
void copy(std::span<const Row> rows) {
  for (const Row& r : rows) storeOption(r.option, r.kind, convert(r.conv, numericSetting(r.key, r.kind)));
}

// Writes the table's constants without reading the settings store, so a user's setting has no
// influence on these options.
void fix(std::span<const Fixed> values) {
  for (const Fixed& f : values) storeOption(f.option, f.kind, f.value);
}

// --- Step 1: method and analysis type by keyword (the key empty: fixed).
struct KeywordMethod {
  std::string_view keyword;
  std::string_view key;
  int method;  // when there is no key
  int analysisType;
};
// With a key, the method number comes from that setting and the 0 in the method column is not
// used. "PROB" reads "CAL MET PROB" and sets type 1; "DET COMB" reads nothing and sets method 11,
// type 5.
constexpr std::array<KeywordMethod, 9> kKeywordMethods = {{
    {"PROB", "CAL MET PROB", 0, 1},
    {"CPCRORAT", "CAL MET CRAT", 0, 2},
    {"DIST", "CAL MET DIST", 0, 3},
    {"DPDIST", "CAL MET DPCD", 0, 4},
    {"DET UFPC", "", 9, 5},
    {"DET FCG", "", 10, 5},
    {"DET COMB", "", 11, 5},
    {"DETERM", "", 1, 6},
    {"CPPROB", "CAL MET CPRB", 0, 7},
}};

// --- Steps 2 and 3: time integration and Poisson options.
constexpr std::array<Row, 4> kTimeIntegration = {{
    {"TIME QUADR", "TMDNIP", 'I'},
    {"TIME INT LIM", "TINTLM", 'I', Conv::TwoToZero},
    {"TIME LOW END", "TMILOW", 'D'},
    {"TIME UPP END", "TMIUPP", 'D'},
}};
constexpr std::array<Row, 2> kPoisson = {{{"POISSON NT", "POISNT", 'I'}, {"POISSON MIEX", "POIMIE", 'I'}}};

// --- Step 4: the SORM method setting of each keyword.
struct SormKey {
  std::string_view keyword;
  std::string_view key;
};
// A keyword that is not listed here, such as "DIST", has no setting of its own and gets the
// asymptotic variant when its method is SORM.
constexpr std::array<SormKey, 3> kSormKeys = {
    {{"PROB", "CAL MET PRSO"}, {"CPPROB", "CAL MET CPSO"}, {"CPCRORAT", "CAL MET CRSO"}}};

// --- Step 5: first- and second-order options ("FOSO STAR PT" apart).
constexpr std::array<Row, 6> kFirstOrder = {{
    {"FOSO CONSTR", "FSINAC", 'I', Conv::PlusOne},
    {"FOSO BOUNDS", "FSSERI", 'I', Conv::ZeroToTwo},
    {"FOSO SENS", "FSSESM", 'I', Conv::OneToThree},
    {"FOSO SENS", "FSSELG", 'I', Conv::OneToThree},
    {"FOSO MULTI N", "MULPRB", 'I', Conv::ZeroToTwo},
    {"FOSO OPT MET", "OPTMTD", 'I'},
}};

// --- Step 6: the optimiser settings of the four design-point searches.
struct Member {
  std::string_view keySuffix;
  std::string_view levelOption;   // option of the analysis-level search
  std::string_view optionSuffix;  // behind the option prefix of the other searches
  char kind;
};
constexpr std::array<Member, 3> kSqp = {
    {{"MI", "SQPMIT", "MI", 'I'}, {"MS", "SQPMFU", "MF", 'I'}, {"CC", "SQPEPS", "EP", 'D'}}};
// Key and option suffixes may differ (CT is stored under CL), and a suffix has its kind per group:
// MS is an integer in the SQP group and a real here.
constexpr std::array<Member, 9> kNlpql = {{{"MT", "NLPMET", "MT", 'I'},
                                           {"MI", "NLPMIT", "MI", 'I'},
                                           {"MF", "NLPMFU", "MF", 'I'},
                                           {"CC", "NLPEPS", "EP", 'D'},
                                           {"CV", "NLPCVI", "CV", 'I'},
                                           {"CT", "NLPCVL", "CL", 'D'},
                                           {"BP", "NLPBPT", "BP", 'I'},
                                           {"SO", "NLPMSO", "SO", 'I'},
                                           {"MS", "NLPMSP", "MS", 'D'}}};
constexpr std::array<Member, 4> kRfcrc = {{{"MT", "RFCMET", "MT", 'I'},
                                           {"MI", "RFCMIT", "MI", 'I'},
                                           {"CC", "RFCEPS", "EP", 'D'},
                                           {"CT", "RFCRTE", "CT", 'D'}}};
constexpr std::array<Member, 10> kResponseSurface = {{{"MT", "RSMMET", "MT", 'I'},
                                                      {"PI", "RSMPTI", "PI", 'I'},
                                                      {"MI", "RSMMIT", "MI", 'I'},
                                                      {"CC", "RSMEPS", "EP", 'D'},
                                                      {"RC", "RSMRCO", "RC", 'D'},
                                                      {"OT", "RSMOTW", "OT", 'I'},
                                                      {"IX", "RSMIDX", "IX", 'D'},
                                                      {"RF", "RSMRFC", "RF", 'D'},
                                                      {"MX", "RSMMDX", "MX", 'D'},
                                                      {"ZL", "RSMZLI", "ZL", 'D'}}};
// The groups by method value 1 SQP, 2 NLPQL, 3 RFCRC, 4 response surface.
constexpr std::array<std::span<const Member>, 4> kGroups = {kSqp, kNlpql, kRfcrc, kResponseSurface};

// Both prefix arrays are indexed by method value minus 1, in the same order as kGroups; a change
// to that order has to be made in all of them together.
struct Search {
  std::string_view methodKey;
  std::string_view methodOption;
  std::array<std::string_view, 4> keyPrefix;     // per group; empty: the search has no such group
  std::array<std::string_view, 4> optionPrefix;  // per group; empty: the analysis-level names
};
// The first search has empty option prefixes and so writes the analysis-level names; the last has
// an empty key prefix for the response surface and so copies nothing for method 4.
constexpr std::array<Search, 4> kSearches = {{
    {"FOSO OPT MET", "OPTMTD", {"FOSO OSQP", "FOSO ONLP", "FOSO ORFC", "FOSO ORSM"}, {"", "", "", ""}},
    {"FOSO GLBOPT MT",
     "GBOPMT",
     {"FOSO GLBSQP", "FOSO GLBNLP", "FOSO GLBRFC", "FOSO GLBRSM"},
     {"GBSQ", "GBNL", "GBRF", "GBRS"}},
    {"FOSO SYSOPT MT",
     "SYOPMT",
     {"FOSO SYSSQP", "FOSO SYSNLP", "FOSO SYSRFC", "FOSO SYSRSM"},
     {"SYSQ", "SYNL", "SYRF", "SYRS"}},
    {"FOSO GDSOPT MT",
     "GDOPMT",
     {"FOSO GDSSQP", "FOSO GDSNLP", "FOSO GDSRFC", ""},
     {"GDSQ", "GDNL", "GDRF", ""}},
}};

// For each search, copies the settings of the chosen method's group only; the options of the
// groups not chosen are not written here.
void copyOptimiserSettings() {
  for (const Search& s : kSearches) {
    const int method = intSetting(s.methodKey);
    // Stores the value as read, even when the group below falls back to SQP: a method of 0 stays 0
    // in the option while the SQP limits are copied.
    STIOPT(s.methodOption, method);
    // The searches run the SQP method for a method value outside 1 .. 4, so
    // that value takes the SQP group: without it the search would run with
    // an iteration limit of 0 and answer its start point as the design point.
    const int group = method >= 1 && method <= 4 ? method : 1;
    const std::size_t g = static_cast<std::size_t>(group - 1);
    if (s.keyPrefix[g].empty()) continue;
    for (const Member& m : kGroups[g]) {
      // Joins prefix and suffix with a blank for the key but without one for the option: for the
      // second search with method 2, suffix MI reads "FOSO GLBNLP MI" and stores GBNLMI.
      const std::string key = std::string(s.keyPrefix[g]) + " " + std::string(m.keySuffix);
      const std::string option = s.optionPrefix[g].empty()
                                     ? std::string(m.levelOption)
                                     : std::string(s.optionPrefix[g]) + std::string(m.optionSuffix);
      storeOption(option, m.kind, numericSetting(key, m.kind));
    }
  }
}

// --- Step 7: fractile search of the generated distributions and fixed bounds.
constexpr std::array<Row, 3> kFractileSearch = {{
    {"GDS XFPUNM MI", "GDXUMI", 'I'},
    {"GDS XFPUNM MS", "GDXUMS", 'I'},
    {"GDS XFPUNM CC", "GDXUEP", 'D'},
}};
constexpr std::array<Fixed, 2> kBounds = {{{"BOUREL", 'D', 1.0E-4}, {"BOUABS", 'D', 0.0}}};

// --- Step 8: debug printing (always).
constexpr std::array<Row, 7> kDebugPrinting = {{
    {"CAL INTM RES", "DEBUGP", 'I', Conv::LevelMap},
    {"SHO INTM RES", "DBGSCR", 'I'},
    {"SHO INTM PNT", "DBGPNT", 'I', Conv::Logical},
    {"SHO INTM GRD", "DBGGRD", 'I', Conv::Logical},
    {"CAL GLBINTM RS", "GBDBGP", 'I', Conv::LevelMap},
    {"CAL SYSINTM RS", "SYDBGP", 'I', Conv::LevelMap},
    {"CAL GDSINTM RS", "GDDBGP", 'I', Conv::LevelMap},
}};

// --- Step 9: gradients and differentiation increments.
constexpr std::array<Row, 28> kGradients = {{
    {"GRADIENT CAL", "IGRAD", 'I', Conv::ZeroOrFourToTwo},
    {"FOSO OPT BND", "USPBND", 'D'},
    {"CAL DIFF US1", "UINC1", 'D'},
    {"CAL DIFF US2", "UINC2", 'D'},
    {"CAL DIFF PIA", "PINCAB", 'D'},
    {"CAL DIFF PIR", "PINCRL", 'D'},
    {"CAL DIFF PIL", "PINCLM", 'D'},
    {"GLBGRADIENT CAL", "GBGRAD", 'I'},
    {"FOSO GLBOPT BND", "GBUBND", 'D'},
    {"CAL DIFF GLBUS1", "GBUIC1", 'D'},
    {"CAL DIFF GLBUS2", "GBUIC2", 'D'},
    {"CAL DIFF GLBPIA", "GBPCAB", 'D'},
    {"CAL DIFF GLBPIR", "GBPCRL", 'D'},
    {"CAL DIFF GLBPIL", "GBPCLM", 'D'},
    {"SYSGRADIENT CAL", "SYGRAD", 'I'},
    {"FOSO SYSOPT BND", "SYUBND", 'D'},
    {"CAL DIFF SYSUS1", "SYUIC1", 'D'},
    {"CAL DIFF SYSUS2", "SYUIC2", 'D'},
    {"CAL DIFF SYSPIA", "SYPCAB", 'D'},
    {"CAL DIFF SYSPIR", "SYPCRL", 'D'},
    {"CAL DIFF SYSPIL", "SYPCLM", 'D'},
    {"GDSGRADIENT CAL", "GDGRAD", 'I'},
    {"FOSO GDSOPT BND", "GDUBND", 'D'},
    {"CAL DIFF GDSUS1", "GDUIC1", 'D'},
    {"CAL DIFF GDSUS2", "GDUIC2", 'D'},
    {"CAL DIFF GDSPIA", "GDPCAB", 'D'},
    {"CAL DIFF GDSPIR", "GDPCRL", 'D'},
    {"CAL DIFF GDSPIL", "GDPCLM", 'D'},
}};

// --- Step 10: directional simulation (after the seeds).
constexpr std::array<Row, 6> kDirectional = {{
    {"PROB SIM DIM", "DSMETD", 'I', Conv::MinusTwo},
    {"PROB SIM DIS", "DSSTPM", 'I'},
    {"PROB SIM DSTP", "DSSTEP", 'D'},
    {"PROB SIM DLI", "DSLITY", 'I'},
    {"PROB SIM DNLV", "DSNLIV", 'D'},
    {"PROB SIM DPLV", "DSPLIV", 'D'},
}};
constexpr std::array<Fixed, 1> kDirectionalFixed = {{{"DSEXCL", 'D', 1.0E-7}}};

// --- Step 11: simulation stopping criteria and sampling, in four stretches
// around the rows that a continued run keeps.
constexpr std::array<Row, 3> kDirectionalStop = {{
    {"PROB SIM DIN", "DSNSIM", 'I'},
    {"PROB SIM DIT", "DSTIME", 'D'},
    {"PROB SIM DIC", "DSCOV", 'D'},
}};
// Copied on a new run only, whereas the stopping criteria before and after it are refreshed on a
// continued run too; a row moved between these tables changes what such a run keeps.
constexpr std::array<Row, 2> kAxisOrthogonalKept = {{
    {"PROB SIM AOD", "AOSDNS", 'I'},
    {"PROB SIM AOS", "AOSMTD", 'I', Conv::ThreeToFour},
}};
constexpr std::array<Fixed, 7> kAxisOrthogonalFixed = {{{"AONSBD", 'I', 100},
                                                        {"AOMAXF", 'I', 100},
                                                        {"AOXINC", 'D', 0.5},
                                                        {"AOXMIN", 'D', 0.5},
                                                        {"AOTOLX", 'D', 1.0E-4},
                                                        {"AOTOLF", 'D', 1.0E-10},
                                                        {"AOFACT", 'D', 1.0E-3}}};
constexpr std::array<Row, 11> kSimulationStop = {{
    {"PROB SIM AON", "AONSIM", 'I'},
    {"PROB SIM AOT", "AOSTIM", 'D'},
    {"PROB SIM AOC", "AOCOV", 'D'},
    {"MV FORM NPT", "FDMNPT", 'I'},
    {"MV FORM GRAD", "FDMMTD", 'I'},
    {"MV FORM LOW", "FDMFRM", 'D'},
    {"MV FORM UPP", "FDMTO", 'D'},
    {"DIST SIM MCA", "MCNSIM", 'I'},
    {"PROB SIM MCA", "MCNSPR", 'I'},
    {"PROB SIM MCC", "MCSCOV", 'D'},
    {"PROB SIM MCT", "MCTIME", 'D'},
}};
constexpr std::array<Row, 5> kDesignPointSampling = {{
    {"PROB SIM DPSN", "DPNSIM", 'I'},
    {"PROB SIM DPSC", "DPCOV", 'D'},
    {"PROB SIM DPST", "DPTIME", 'D'},
    {"CAL MET DP", "DPMETH", 'I'},
    {"DIST SIM LHS", "LHNDIV", 'I'},
}};
constexpr std::array<Fixed, 1> kLatinHypercube = {{{"LHNLHS", 'I', 1}}};

// Needs both the switch at 1 and a count of at least 1 for the study data; the count is not asked
// for when the switch is off.
bool parameterStudyDefined() { return intSetting("CAL PAR STUD") == 1 && DANVDA("PARAMETER STUDY") >= 1; }

// Takes the first row whose keyword matches exactly. An unknown keyword leaves CALMTD and ANATYP
// as they were.
void setMethodAndType(std::string_view keyword) {
  for (const KeywordMethod& k : kKeywordMethods) {
    if (k.keyword != keyword) continue;
    STIOPT("CALMTD", k.key.empty() ? k.method : intSetting(k.key));
    STIOPT("ANATYP", k.analysisType);
    return;
  }
}

// Reads CALMTD back from the options, so setMethodAndType must have run before. The setting is
// numbered differently from SormVariant: 1 to 4 become 4, 5, 3 and 1, and any other value becomes
// 2. A method other than SORM gives 0.
int sormVariant(std::string_view keyword) {
  if (GTIOPT("CALMTD") != kMethodSorm) return 0;
  for (const SormKey& s : kSormKeys) {
    if (s.keyword != keyword) continue;
    switch (intSetting(s.key)) {
      case 1:
        return kSormParabolic;
      case 2:
        return kSormDiagonal;
      case 3:
        return kSormFullExpansion;
      case 4:
        return kSormAsymptoticBeta;
      default:
        return kSormAsymptotic;
    }
  }
  return kSormAsymptotic;
}

// Fills the generator's shared seed words, from CLKSED for option 1 and from the three settings
// otherwise.
void setSeeds() {
  const int option = intSetting("CAL SEEDS OP");
  STIOPT("SEEDOP", option);
  RNDSED& s = Rndsed();
  if (option == 1) {
    CLKSED(s.IRND1, s.IRND2, s.IRND3);
  } else {
    s.IRND1 = intSetting("CAL SEED 1");
    s.IRND2 = intSetting("CAL SEED 2");
    s.IRND3 = intSetting("CAL SEED 3");
  }
  // Records the seeds in the options right after they are set, so SEED1 to SEED3 show the starting
  // values even when CLKSED supplied them.
  STIOPT("SEED1", s.IRND1);
  STIOPT("SEED2", s.IRND2);
  STIOPT("SEED3", s.IRND3);
  // The next normal deviate starts a new pair from these seeds.
  int zero1 = 0, zero2 = 0, zero3 = 0;
  RNDNOR(zero1, zero2, zero3);
}

// Derives the words from options already stored, so it has to follow every step that writes one of
// them; DROPTS calls it last, on new and continued runs alike.
void setOptionWords() {
  YOPTNS& y = g_yoptns;
  y.debugLevel = GTCXDB(2);
  y.sormVariant = GTIOPT("SORMMT");
  // Undoes the shift made by the first-order table: a "FOSO CONSTR" setting of 0 is stored as
  // FSINAC 1 and comes back here as 0.
  y.inactiveOption = GTIOPT("FSINAC") - 1;
  y.sormAsymptotic = GTIOPT("SORMAS") - 1;
  y.calculationFlag = GTIOPT("CALMTD") == 12 ? 0 : 1;
  y.normalLogSelector = 2;
  y.linearisationMethod = 1;
  y.componentSource = 1;
  y.largeIntersection = 0;
}

}  // namespace

// Hands out the one shared object by reference, so a change made by one caller is seen by the
// others until DROPTS fills the words again.
YOPTNS& Yoptns() { return g_yoptns; }

// The flag alone decides which blocks run; the keyword is consulted only on a new run, after its
// surrounding blanks are removed.
void DROPTS(bool continuing, std::string_view keyword) {
  const std::string_view kw = trimBlanks(keyword);
  bool study = false;
  if (!continuing) {
    // 1. Parameter study, method and analysis type.
    study = parameterStudyDefined();
    // Must come before the SORM and Monte Carlo steps, which read CALMTD.
    setMethodAndType(kw);
    STIOPT("STORES", 1);
    // 2, 3. Time integration; Poisson options.
    if (kw == "CPPROB" || kw == "CPCRORAT") copy(kTimeIntegration);
    // "CPPROB" gets the time integration and the Poisson options, "CPCRORAT" only the former.
    if (kw == "CPPROB") copy(kPoisson);
    // 4. SORM variant.
    STIOPT("SORMMT", sormVariant(kw));
    STIOPT("SORMAS", 1);
    // 5. First- and second-order options.
    copy(kFirstOrder);
    const int start = intSetting("FOSO STAR PT");
    // Normally the setting less one. In a parameter study with "FOSO PST STP" at 1 it is the
    // setting plus one, so a setting of 1 gives 2 instead of 0, and 2 gives 3 instead of 1.
    STIOPT("FSSTRT", study && intSetting("FOSO PST STP") == 1 ? start + 1 : start - 1);
    // 6. The design-point searches.
    copyOptimiserSettings();
    // 7. Fractile search, bounds, importance factors.
    const int fractile = intSetting("GDS XFPOPT MT");
    STIOPT("GDXOMT", fractile);
    // The search limits are copied for method 1 only; another method leaves these three options
    // unwritten.
    if (fractile == 1) copy(kFractileSearch);
    fix(kBounds);
    STIOPT("IMPFAC", static_cast<int>(convert(Conv::Importance, intSetting("CAL IMP FACT"))));
    STDOPT("IMPCUT", 100.0);
  }
  // 8. Debug printing.
  copy(kDebugPrinting);
  // The new-run work is split in two because the debug printing between the blocks is refreshed on
  // a continued run as well.
  if (!continuing) {
    // 9. Gradients and increments.
    copy(kGradients);
    // 10. Sensitivity form, seeds, directional simulation.
    STIOPT("XFS2DI", 2 - intSetting("FOSO SENS FO"));
    setSeeds();
    copy(kDirectional);
    fix(kDirectionalFixed);
  }
  // 11. Simulation stopping criteria and sampling.
  copy(kDirectionalStop);
  if (!continuing) {
    copy(kAxisOrthogonalKept);
    fix(kAxisOrthogonalFixed);
  }
  copy(kSimulationStop);
  // "CAL MET MC" is read only when CALMTD names the Monte Carlo method; for other methods the
  // option is set to 0, so no earlier choice lingers.
  if (!continuing) STIOPT("MCMETH", GTIOPT("CALMTD") == kMethodMonteCarlo ? intSetting("CAL MET MC") : 0);
  copy(kDesignPointSampling);
  fix(kLatinHypercube);
  // 12. The option words of the system and second-order routines.
  setOptionWords();
}

}  // namespace kestra
