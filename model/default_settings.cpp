// The program's own settings and the print set-up.
#include "model/default_settings.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "base/tables/table_printer.hpp"
#include "base/util_helpers.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/presentation_settings.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {
namespace {

// Builds the program's default settings as one ordered list of typed keys, and sets up printing to
// screen or file. The list serves two readers: PIDFST defines the keys in the settings store, and
// programSettingDefault answers questions about numeric defaults without touching the store. Both
// pick the edition from the registered program name. Printing has its own order: PIPRIN defines
// the devices and selects the screen, after which PIPRDS switches between screen and file, using
// the settings store to remember whether a file is in use.
struct Key {
  std::string key;
  char type;  // 'I', 'D', 'T'
  // Holds integers as well as doubles. A double represents every 32-bit int exactly, so casting
  // back, as for the seed 699570728, loses nothing.
  double number;
  std::string text;
  // With 1 the key is defined with the option "RESET", otherwise with a blank one.
  int reset;
};

// Builds the keys in the order of their definition; TORVANE selects the
// edition's defaults.
class KeyList {
 public:
  void i(std::string_view k, int v, int reset = 0) {
    keys_.push_back({std::string(k), 'I', double(v), "", reset});
  }
  void d(std::string_view k, double v) { keys_.push_back({std::string(k), 'D', v, "", 0}); }
  void t(std::string_view k, std::string_view v = "", int reset = 0) {
    keys_.push_back({std::string(k), 'T', 0.0, std::string(v), reset});
  }
  std::vector<Key> keys_;
};

// One level of the design-point search's optimiser settings.
struct Level {
  // Becomes part of the key names, so a changed code gives different keys.
  std::string_view code;  // "", "GLB", "SYS", "GDS"
  int method;
  double bound;
  double sqpCc;
  double nlpCc;
  int nlpSo;
  double rfcCc;
  // When false, rsmMt and rsmZl are not read and no RSM keys are made, so their values do not
  // matter.
  bool rsm;
  int rsmMt;
  double rsmZl;
};

// Appends one level's keys. The values that differ between levels or editions come from the Level,
// the rest are the same for each level.
void optimiserKeys(KeyList& k, const Level& l) {
  const std::string c(l.code);
  const bool plain = c.empty();
  // The empty level spells this key differently: "FOSO OPT MET" there, but "FOSO GLBOPT MT" for
  // GLB.
  k.i(plain ? "FOSO OPT MET" : "FOSO " + c + "OPT MT", l.method);
  k.i(c + "GRADIENT CAL", 1);
  k.d(plain ? "FOSO OPT BND" : "FOSO " + c + "OPT BND", l.bound);
  // The empty level gets an extra O, so "SQP MI" becomes "FOSO OSQP MI", while GLB gives "FOSO
  // GLBSQP MI".
  const std::string p = plain ? "FOSO O" : "FOSO " + c;
  k.i(p + "SQP MI", 40);
  k.i(p + "SQP MS", 10);
  k.d(p + "SQP CC", l.sqpCc);
  k.i(p + "NLP MT", 1);
  k.i(p + "NLP MI", 40);
  k.i(p + "NLP MF", 10);
  k.d(p + "NLP CC", l.nlpCc);
  k.i(p + "NLP CV", 1);
  k.d(p + "NLP CT", 0.0001);
  k.i(p + "NLP BP", 2);
  k.i(p + "NLP SO", l.nlpSo);
  k.d(p + "NLP MS", 5.0);
  k.i(p + "RFC MT", 2);
  k.i(p + "RFC MI", 40);
  k.d(p + "RFC CC", l.rfcCc);
  k.d(p + "RFC CT", 4.0);
  if (!l.rsm) return;
  k.i(p + "RSM MT", l.rsmMt);
  k.i(p + "RSM PI", 2);
  k.i(p + "RSM MI", 40);
  k.d(p + "RSM CC", 0.01);
  k.d(p + "RSM RC", 0.5);
  k.i(p + "RSM OT", 2);
  k.d(p + "RSM IX", 1.0);
  k.d(p + "RSM RF", 3.0);
  k.d(p + "RSM MX", 0.1);
  k.d(p + "RSM ZL", l.rsmZl);
}

// The edition changes only the values of some optimiser settings, never which keys exist or their
// order. A numeric key added here is also found by programSettingDefault.
std::vector<Key> programKeys(bool torvane) {
  KeyList k;
  k.i("DIS FUN NPOINT", 101);
  k.i("DIS FUN 2D NX", 21);
  k.i("DIS FUN 2D NY", 21);
  for (std::string_view s : {"Nested", "CProcess", "TProcess", "DProcess", "Unofficial"})
    k.i("AppState " + std::string(s), 1, 1);
  for (std::string_view s :
       {"DDUMMYNAME_1", "DDUMMYNAME_2", "DDUMMYNAME_3", "XCOMP NAME", "XCOMP DESC 1", "XCOMP DESC 2"})
    k.t(s, "", 1);
  k.t("RESULT NAME", "LastAnalysis");
  k.i("RESULT NUMBR", -9999);
  k.i("PST TYP ACT", 1);
  for (std::string_view s : {"PST VAR NAME", "PST PAR NAME", "PST VAR-PAR"}) k.t(s);
  k.i("PST NUM VAL", 0);
  for (std::string_view s : {"PS2 VAR NAME", "PS2 PAR NAME", "PS2 VAR-PAR"}) k.t(s);
  k.i("PS2 NUM VAL", 0);
  k.t("CB DISP MODE");
  k.i("CB PARAM IVA", 0);
  k.d("CB PARAM VAL", 0.0);
  k.d("CB PARAM VAL2", 0.0);
  k.i("GRA PLO EVEN", 2);
  k.i("PST PAR NUM", 0);
  k.i("PS2 PAR NUM", 0);
  // These keys carry the reset mark, unlike the similar group that follows.
  for (std::string_view s : {"FUNCTION", "FUNCTION-ALL", "FunInt", "FunRSu", "FunSym", "Fun1d"}) k.i(s, 0, 1);
  for (std::string_view s :
       {"VarAll",    "VarDis1D",  "VarDisMD", "VarDisCoo",    "VarFun1D",     "VarFunMD",    "VarFunCoo",
        "VarFix",    "VarGen",    "VarPro",   "VarTim",       "VAR-STARTP",   "VarPar",      "VarParNu",
        "VarDisUni", "VarDisFit", "EVENT",    "EVENT-NOCOND", "EVENT-NOCOEQ", "EVENT-STARTP"})
    k.i(s, 0);
  k.i("ANALYSIS TYPE", 1);
  for (std::string_view s : {"PROB", "CPRB", "CRAT", "PRSO", "CPSO", "CRSO", "MC"})
    k.i("CAL MET " + std::string(s), 1);
  k.i("CAL MET DIST", 6);
  k.i("CAL MET DPCD", 6);
  k.i("CAL IMP FACT", 1);
  k.i("CAL PAR SENS", 2);
  k.i("CAL PAR STUD", 1);
  k.i("CAL SEEDS OP", 1);
  // The seeds are fixed numbers, not drawn from a clock, so the defaults are the same at each
  // start.
  k.i("CAL SEED 1", 699570728);
  k.i("CAL SEED 2", 398267609);
  k.i("CAL SEED 3", 1044576128);
  k.i("CAL INTM RES", 1);
  k.i("SHO INTM PNT", 0);
  k.i("SHO INTM GRD", 0);
  k.i("CAL GLBINTM RS", 1);
  k.i("CAL SYSINTM RS", 1);
  k.i("CAL GDSINTM RS", 1);
  k.i("SHO INTM RES", 0);
  struct Diff {
    std::string_view level;
    double us1, us2, pir, pia, pil;
  };
  // The square root of 1e-9, used for three of the SYS steps.
  const double rootNano = 3.1622776601683795e-05;
  for (const Diff& d :
       {Diff{"", 0.001, 0.1, 0.001, 0.001, 1e-10}, Diff{"GLB", 0.001, 0.1, 0.001, 0.001, 1e-10},
        Diff{"SYS", rootNano, 0.01, rootNano, rootNano, 1e-10},
        Diff{"GDS", 1e-06, 0.001, 1e-06, 1e-06, 1e-10}}) {
    // The level code sits between the prefix and the last part: "CAL DIFF US1" for the empty
    // level, "CAL DIFF SYSUS1" for SYS.
    const std::string p = "CAL DIFF " + std::string(d.level);
    k.d(p + "US1", d.us1);
    k.d(p + "US2", d.us2);
    k.d(p + "PIR", d.pir);
    k.d(p + "PIA", d.pia);
    k.d(p + "PIL", d.pil);
  }
  k.i("FOSO CONSTR", 1);
  k.i("FOSO BOUNDS", 0);
  k.i("FOSO MULTI N", 0);
  k.i("FOSO SENS", 1);
  k.i("FOSO SENS FO", 1);
  k.i("FOSO STAR PT", 2);
  k.i("FOSO PST STP", 1);
  k.i("TIME QUADR", 6);
  k.i("TIME INT LIM", 2);
  k.i("POISSON NT", 1);
  k.i("POISSON MIEX", 1);
  // Only this level and GDS depend on the edition: here the method, the bound, two CC values and
  // NLP SO, in GDS the method alone.
  optimiserKeys(k, Level{"", torvane ? 2 : 1, torvane ? 25.0 : 50.0, torvane ? 0.0025 : 0.0001726335,
                         torvane ? 0.0025 : 0.0001726335, torvane ? 2 : 1, 0.001, true, 2, 0.01});
  k.i("FOSO NESLEV LV", 1);
  optimiserKeys(k, Level{"GLB", 1, 50.0, 0.00172633, 0.001726335, 1, 0.00172633, true, 2, 0.01});
  // The CC values tighten by a factor of about 100 per step from GLB (0.0017) through SYS
  // (1.7e-05) to GDS (1.7e-07).
  optimiserKeys(k, Level{"SYS", 1, 50.0, 1.72633e-05, 1.726335e-05, 1, 1.72633e-05, true, 1, 0.1});
  optimiserKeys(
      k, Level{"GDS", torvane ? 2 : 1, 50.0, 1.72633e-07, 1.726335e-07, 1, 1.72633e-07, false, 0, 0.0});
  k.i("GDS XFPOPT MT", 1);
  k.i("GDS XFPUNM MI", 40);
  k.i("GDS XFPUNM MS", 10);
  k.d("GDS XFPUNM CC", 1.726335e-07);
  k.i("PROB SIM DIM", 1);
  k.i("PROB SIM DIS", 2);
  k.i("PROB SIM DLI", 2);
  k.d("PROB SIM DNLV", 8.0);
  k.d("PROB SIM DPLV", 1e-12);
  k.d("PROB SIM DSTP", 0.5);
  k.i("PROB SIM DIN", 50);
  k.d("PROB SIM DIT", 60.0);
  k.d("PROB SIM DIC", 0.0);
  k.i("PROB SIM AOD", 1);
  k.i("PROB SIM AOS", 2);
  k.i("PROB SIM AON", 50);
  k.d("PROB SIM AOT", 60.0);
  k.d("PROB SIM AOC", 0.0);
  k.i("PROB SIM MCA", 1000);
  k.d("PROB SIM MCT", 60.0);
  k.d("PROB SIM MCC", 0.0);
  k.i("CAL MET DP", 1);
  k.i("PROB SIM DPSN", 1000);
  k.d("PROB SIM DPST", 60.0);
  k.d("PROB SIM DPSC", 0.0);
  k.i("DIST SIM MCA", 1000);
  k.i("DIST SIM LHS", 100);
  k.i("MV FORM NPT", 19);
  k.d("MV FORM LOW", 0.01);
  k.d("MV FORM UPP", 0.99);
  k.i("MV FORM GRAD", 1);
  k.i("RES INTM SIM", 10);
  k.i("RES PRI VSPACE", 0);
  k.i("RES PRI AUXVAR", 0);
  k.d("RES SEN INCR", 0.1);
  k.d("RES SEN LIMI", 0.0001);
  k.d("RES IMP CUT", 0.0);
  k.d("RES IMP LIM", 5.0);
  k.d("RES CONF VAL", 90.0);
  k.d("TIME LOW END", 0.0);
  k.d("TIME UPP END", 0.0);
  return k.keys_;
}

// The texts start as blanks of the registry's field widths, so they already have their full size
// when GETVRSALL receives them.
struct VersionFields {
  std::string p = std::string(VRS_NAME_WIDTH, ' ');
  std::string s = std::string(VRS_DESCRIPTION_WIDTH, ' ');
  std::string v = std::string(VRS_VERSION_WIDTH, ' ');
  std::string i = std::string(VRS_COMPILER_WIDTH, ' ');
  std::string r = std::string(VRS_REMARK_WIDTH, ' ');
  std::string d = std::string(VRS_DATE_WIDTH, ' ');
};

VersionFields programVersion() {
  VersionFields f;
  GETVRSALL("VERSION_0", f.p, f.s, f.v, f.i, f.r, f.d);
  return f;
}

// The TORVANE edition has defaults of its own.
bool torvaneEdition(const VersionFields& v) { return std::string_view(v.p).substr(0, 11) == "TORVANE    "; }

// Reports a table printer status at severity 3 and passes it on.
int printFailure(int status) {
  if (status == 0) return 0;
  std::string text(80, ' ');
  PTMSGTXT(status, text);
  MSGPUT(trimBlanks(text));
  MSGUSE(3);
  return status;
}

// The print file of the settings on device "FILE"; refuses a name that would
// choose another folder than the one the user gave as prefix.
int setPrintFile() {
  // Folder and name are read whole: a cut folder would send the file elsewhere.
  const std::string prefix = daTextValue("FIL PRT PRFX");
  const std::string name = daTextValue("FIL PRT NAME");
  const std::string_view plain = name;
  // Both kinds of slash and any two dots in a row are refused, so "run.txt" passes while
  // "../run.txt" and "a..b" do not. The folder therefore comes from the prefix alone.
  if (plain.find('/') != std::string_view::npos || plain.find('\\') != std::string_view::npos ||
      plain.find("..") != std::string_view::npos) {
    MSGPUT("Print file name refused:");
    MSGADDTXT(1, plain);
    MSGPUT("The name of a print file may not contain a folder.");
    MSGUSE(2);
    // PIPRDS takes 1 as a refusal already reported and leaves without a second message.
    return 1;
  }
  int status = 0;
  PTSETFIL("FILE", prefix, plain, status);
  return status;
}

int selectFile() {
  int device = 0;
  int status = 0;
  PTSELDEV("FILE", device, status);
  if (status != 0) return status;
  // The device number doubles as the sign that a file is in use: PIPRDS reads 0 as no file yet,
  // and hands any other number to PTCLOSEF. It is stored only once the selection has worked.
  DACHIC("FIL PRT STAT", device);
  DACHIC("PRINT DESTIN", 2);
  return 0;
}

}  // namespace

// Defines the settings of a model, whether its store is new or already filled. The first failing
// call ends the work with its STATUS, and keys defined up to then stay.
void PIDFST(std::string_view prefix, std::string_view model, int /*OUTUNIT*/, int DBUNIT, int& STATUS) {
  STATUS = 0;
  // Has to be read before the loop below, which itself defines DDUMMYNAME_1; asked afterwards, no
  // store would look new. Either spelling of the key marks an existing one.
  const bool isNew = !DAEXIST("TC", "DDUMMYNAME 1") && !DAEXIST("TC", "DDUMMYNAME_1");
  const VersionFields v = programVersion();
  DADEFLT(prefix, model, trimBlanks(v.p), trimBlanks(v.v), trimBlanks(v.d), DBUNIT, STATUS);
  if (STATUS != 0) return;
  for (const Key& k : programKeys(torvaneEdition(v))) {
    switch (k.type) {
      case 'I':
        DADFIC(k.key, static_cast<int>(k.number), k.reset == 1 ? "RESET" : " ", STATUS);
        break;
      case 'D':
        DADFDC(k.key, k.number, k.reset == 1 ? "RESET" : " ", STATUS);
        break;
      default:
        DADFTC(k.key, k.text, k.reset == 1 ? "RESET" : " ", STATUS);
        break;
    }
    if (STATUS != 0) return;
  }
  // An existing store stops here, so its result name, study values and other arrays are not
  // overwritten with empty ones.
  if (!isNew) return;
  // Comes after the loop on purpose: the key is defined there with "LastAnalysis", and a new store
  // then starts with a blank current value.
  DACHTC("RESULT NAME", " ");
  const std::vector<std::string> noTexts;
  for (std::string_view key : {"DEF AssSenVarPar", "DEF AssSenIncPar", "Notification texts"}) {
    DAPUTA(key, noTexts, 80, 1, STATUS);
    if (STATUS != 0) return;
  }
  const std::vector<double> noNumbers;
  for (std::string_view key : {"PARAMETER STUDY", "PARAMETR2 STUDY"}) {
    DAPUDA(key, noNumbers, 1, STATUS);
    if (STATUS != 0) return;
  }
  // Unlike the arrays above, this one starts with five entries of -1 instead of none.
  const std::vector<int> time(5, -1);
  DAPUIA("GLOBAL TIME", time, 1, STATUS);
  if (STATUS != 0) return;
  const std::vector<int> none;
  DAPUIA("DELETE VARIABLES", none, 1, STATUS);
}

// Needs the settings to be defined already, because the units and the system name come from them.
// It stops at the first printer failure, which printFailure has reported by then.
void PIPRIN(int& STATUS) {
  int printUnit = 0;
  int dumpUnit = 0;
  std::string system(11, ' ');
  DAGEIC("FIL PRT UNIT", printUnit);
  DAGEIC("FIL DMP UNIT", dumpUnit);
  DAGETC("SYSTEM NAME", system);
  const int screenUnit = NPMACHI(2);
  PTINIT(dumpUnit, STATUS);
  if (printFailure(STATUS) != 0) return;
  const VersionFields v = programVersion();
  PTPRGHDR(system, v.p, v.s, v.v, v.i, v.r, v.d, std::span<const std::string>(), STATUS);
  if (printFailure(STATUS) != 0) return;
  int device = 0;
  // Only defines the device; the file gets its name in setPrintFile, when PIPRDS is first asked
  // for file output.
  PTDEFDEV("FILE", printUnit, 0, device, STATUS);
  if (printFailure(STATUS) != 0) return;
  PTDEFDEV("SCREEN", screenUnit, 1, device, STATUS);
  if (printFailure(STATUS) != 0) return;
  // Both devices exist by now, and printing begins on the screen.
  PTSELDEV("SCREEN", device, STATUS);
  printFailure(STATUS);
}

// "NEW FILE" starts a fresh file, "OLD FILE" goes on with the current one, and any other option,
// blank included, selects the screen.
void PIPRDS(std::string_view OPTION, int& STATUS) {
  STATUS = 0;
  int fileStat = 0;
  DAGEIC("FIL PRT STAT", fileStat);
  const std::string_view option = trimBlanks(OPTION);
  if (option == "OLD FILE" || option == "NEW FILE") {
    // The current file is closed before another name is set on the same device. With status 0
    // there is nothing to close.
    if (option == "NEW FILE" && fileStat != 0) {
      PTCLOSEF(false, fileStat, STATUS);
      if (printFailure(STATUS) != 0) return;
    }
    // "OLD FILE" with no file in use is handled like "NEW FILE": a status of 0 leads to naming and
    // selecting one, while a non-zero status only selects the device again.
    if (option == "NEW FILE" || fileStat == 0) {
      STATUS = setPrintFile();
      if (STATUS == 1) return;
      if (printFailure(STATUS) != 0) return;
      STATUS = selectFile();
    } else {
      int device = 0;
      PTSELDEV("FILE", device, STATUS);
    }
    printFailure(STATUS);
    return;
  }
  int device = 0;
  PTSELDEV("SCREEN", device, STATUS);
  if (printFailure(STATUS) != 0) return;
  DACHIC("PRINT DESTIN", 1);
}

// Returns false and leaves VALUE alone for an unknown key. The settings store is not consulted, so
// a value the user has changed plays no part.
bool programSettingDefault(std::string_view KEY, double& VALUE) {
  // The key list of each edition is built once: an analysis asks for some
  // hundred and fifty defaults at the start of every run.
  static std::array<std::vector<Key>, 2> editions;
  const bool torvane = torvaneEdition(programVersion());
  std::vector<Key>& keys = editions[torvane ? 1 : 0];
  // An empty list means this edition has not been asked for yet; programKeys never returns an
  // empty one, so each list is filled once.
  if (keys.empty()) {
    keys = programKeys(torvane);
    // Stored keys and the question are both put in upper case, so "AppState Nested" is found
    // however it is typed.
    for (Key& k : keys) UTUPCASE(k.key);
  }
  std::string key(trimBlanks(KEY));
  UTUPCASE(key);
  for (const Key& k : keys) {
    // Text keys are passed over, so asking for one gives false although it is defined.
    if (k.type == 'T') continue;
    if (k.key == key) {
      // Integer settings come back as doubles too: "CAL MET DIST" gives 6.0.
      VALUE = k.number;
      return true;
    }
  }
  return false;
}

void PDGEDT(std::string_view KEY, std::string& TEXT) {
  // The current value is put back whole, however long.
  const std::string saved = daTextValue(KEY);
  // The default is read by resetting the key itself, so the current value must be saved before
  // this and written back after the read. Between these calls the store holds the default.
  DARSTC(KEY);
  DAGETC(KEY, TEXT);
  DACHTC(KEY, saved);
}

}  // namespace kestra
