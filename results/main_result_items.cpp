// The main result items of the current result and their values.
#include "results/main_result_items.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/distribution_attributes.hpp"
#include "results/list_reading.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "results/study_values.hpp"

namespace kestra {
namespace {

// Analysis types and methods as the result lookup numbers them.
constexpr int kTypeProbability = 1;
constexpr int kTypeCrossingRate = 2;
constexpr int kTypeDistribution = 3;
constexpr int kTypeDeterministic = 6;
constexpr int kTypeConditionalProbability = 7;
constexpr int kMethodSorm = 2;
constexpr int kMethodAxisOrthogonal = 4;
constexpr int kMethodDesignPoint = 5;

// Bounds beyond which DISTRA marks a confidence bound as not existing.
constexpr double kNoBound = 1.0e10;

// collectMainValues reads an item with a list name from the stored part; an item without one goes
// to derivedValue, which works from the spelling of key. Renaming the key of a derived item
// therefore changes or loses its value.
struct Item {
  const char* key;
  const char* list;  // "" for a derived item
};

// Whether the integer list "Single Event Type" holds the derivative flag 2,
// read in blocks of 10; false in OK when it cannot be read.
bool holdsDerivativeEvent(std::string_view key, bool& ok) {
  const std::string list = resultListKey(key, "Single Event Type");
  ok = DAEXIST("IA", list);
  if (!ok) return false;
  const int total = DANVIA(list);
  // Element positions count from 1: a list of 23 is read at 1, 11 and 21, the last block with n =
  // 3 so that it does not run past the end.
  for (int first = 1; first <= total; first += 10) {
    std::array<int, 10> block{};
    int n = std::min(10, total - first + 1);
    int status = 0;
    DAGEIA(list, first, n, block, status);
    if (status != 0) {
      ok = false;
      return false;
    }
    for (int i = 0; i < n; ++i)
      if (block[static_cast<std::size_t>(i)] == 2) return true;
  }
  return false;
}

// The fixed item set of TYPE and METHOD; SETOK false when a list needed for
// the choice cannot be read.
std::vector<Item> fixedSet(int type, int method, std::string_view key, bool conditional, bool& setOk) {
  // A combination without a branch returns an empty set with setOk still true, so RSMITM reports
  // COUNT 0 and STATUS 0 for it. That holds for types 2 and 7 with methods 3 to 6.
  setOk = true;
  std::vector<Item> items;
  const bool sorm = method == kMethodSorm;
  if ((type == kTypeProbability || type == kTypeCrossingRate || type == kTypeConditionalProbability) &&
      (method == 1 || method == 2)) {
    bool derivative = false;
    if (!conditional) {
      derivative = holdsDerivativeEvent(key, setOk);
      if (!setOk) return items;
    }
    // The flag must be readable for types 2 and 7 too, although only type 1 acts on it.
    int unionFlag = 0;
    if (!resultlists::readInt(key, "FORM/SORM union", 1, unionFlag)) {
      setOk = false;
      return items;
    }
    // The order of the tests decides: a type 1 union gets the bounds even when it also holds a
    // derivative event, and type 7 reaches the last branch whatever the flags say.
    if (type == kTypeCrossingRate) {
      items.push_back({"CroRat-FORM", "Crossing Rate FORM"});
      if (sorm) items.push_back({"CroRat-SORM", "Crossing Rate SORM"});
    } else if (type == kTypeProbability && unionFlag == 1) {
      items = {{"Beta-Lower", "Beta lower bound"},
               {"Beta-Upper", "Beta upper bound"},
               {"Prob-Lower", "Prob lower bound"},
               {"Prob-Upper", "Prob upper bound"},
               {"Log10P-Lower", ""},
               {"Log10P-Upper", ""}};
    } else if (type == kTypeProbability && derivative) {
      items.push_back({"dProb-FORM", "Deriv Prob FORM"});
      if (sorm) items.push_back({"dProb-SORM", "Deriv Prob SORM"});
    } else {
      items.push_back({"Beta-FORM", "Beta FORM"});
      if (sorm) items.push_back({"Beta-SORM", "Beta SORM"});
      items.push_back({"Prob-FORM", "Prob FORM"});
      if (sorm) items.push_back({"Prob-SORM", "Prob SORM"});
      items.push_back({"Log10P-FORM", ""});
      if (sorm) items.push_back({"Log10P-SORM", ""});
    }
  } else if (type == kTypeProbability && method >= 3 && method <= 6) {
    if ((method == kMethodAxisOrthogonal || method == kMethodDesignPoint) && !conditional) {
      // These 17 items carry no Stdv(Prob): the spread comes from the correction, and derivedValue
      // builds the probability bounds from Correction, Stdv(Corr) and Prob FORM.
      items = {{"Probability", "Probability"},
               {"Conf-Prob-Lo", ""},
               {"Conf-Prob-Up", ""},
               {"Beta", ""},
               {"Conf-Beta-Lo", ""},
               {"Conf-Beta-Up", ""},
               {"Log10P", ""},
               {"Conf-LogP-Lo", ""},
               {"Conf-LogP-Up", ""},
               {"Correction", "Correction"},
               {"Stdv-Corr", "Stdv(Corr)"},
               {"CoV-Corr", ""},
               {"Conf-Corr-Lo", ""},
               {"Conf-Corr-Up", ""},
               {"Prob-FORM", "Prob FORM"},
               {"Beta-FORM", ""},
               {"Log10P-FORM", ""}};
    } else {
      items = {{"Probability", "Probability"}, {"Stdv-Prob", "Stdv(Prob)"}, {"CoV-Prob", ""},
               {"Conf-Prob-Lo", ""},           {"Conf-Prob-Up", ""},        {"Beta", ""},
               {"Conf-Beta-Lo", ""},           {"Conf-Beta-Up", ""},        {"Log10P", ""},
               {"Conf-LogP-Lo", ""},           {"Conf-LogP-Up", ""}};
    }
  } else if (type == kTypeDistribution && (method == 6 || method == 7)) {
    items = {{"Mean", "Mean"},         {"Conf-Mean-Lo", ""},
             {"Conf-Mean-Up", ""},     {"Standard-Dev", "Standard Dev"},
             {"Skewness", "Skewness"}, {"Kurtosis", "Kurtosis"}};
  }
  return items;
}

// "%3d" "Z index" " " "%4d": the list name of a study variable's item.
std::string studyListName(int k, int z) {
  // The number z lands in columns 12 to 15, where listIndex looks for it: k = 3 and z = 12 give "
  // 3Z index   12". A k above 999 would widen the first field and shift z; the cap in
  // deterministicItems prevents that.
  char text[32];
  std::snprintf(text, sizeof text, "%3dZ index %4d", k, z);
  return text;
}

std::string eventListName(int k) {
  char text[32];
  std::snprintf(text, sizeof text, "Value index%4d", k);
  return text;
}

// The integer in columns 12 to 15 of a deterministic item's list name.
bool listIndex(std::string_view list, int& index) {
  // The number is right-justified, so trimming trailing blanks from the name does not cut it, and
  // strtol skips the blanks in front. A field without digits gives false, which collectMainValues
  // treats as an item without a value.
  if (list.size() < 12) return false;
  const std::string field(trimBlanks(list.substr(11, 4)));
  if (field.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(field.c_str(), &end, 10);
  if (end == field.c_str()) return false;
  index = static_cast<int>(v);
  return true;
}

// count moves up after each finished item, so on status 1 the items before the failing one are
// still counted. Items beyond the capacity or 999 are left out without a status.
void deterministicItems(std::string_view key, int capacity, int& count, std::span<std::string> keys,
                        std::span<std::string> lists, int& status) {
  std::string eveVar;
  // A failed read leaves eveVar empty, which selects the event branch.
  resultlists::readText(key, "EveVar", 1, eveVar);
  if (eveVar == "VARIABLE") {
    const int n = std::min({capacity, 999, DANVIA(resultListKey(key, "Param Study Variab"))});
    for (int k = 1; k <= n; ++k) {
      int v = 0, c = 0, z = 0, dim = 0;
      std::string name;
      if (!resultlists::readInt(key, "Param Study Variab", k, v) ||
          !resultlists::readInt(key, "Param Study Coord", k, c) ||
          !resultlists::readInt(key, "Param Study Zindex", k, z) ||
          !resultlists::readText(key, "Variable Name", v, name) ||
          !resultlists::readInt(key, "Variable Dim", v, dim)) {
        status = 1;
        return;
      }
      std::string item = name;
      // Only variables with several coordinates get a suffix: the stored coordinate name if there
      // is one, else the number. Coordinate 2 of a variable "Load" with dim 3 and no coordinate
      // names becomes "Load-2".
      if (dim > 1) {
        std::string coordinate;
        const std::string funCoo = "FunCoo" + name;
        if (DAEXIST("TA", resultListKey(key, funCoo)) && resultlists::readText(key, funCoo, c, coordinate))
          item += "-" + coordinate;
        else
          item += "-" + std::to_string(c);
      }
      resultlists::putField(keys[static_cast<std::size_t>(k - 1)], item);
      resultlists::putField(lists[static_cast<std::size_t>(k - 1)], studyListName(k, z));
      count = k;
    }
    return;
  }
  int singles = 0;
  int compounds = 0;
  if (!resultlists::readInt(key, "NSEve", 1, singles) || !resultlists::readInt(key, "NCSEve", 1, compounds)) {
    status = 1;
    return;
  }
  const int n = std::min({capacity, 999, singles + compounds});
  for (int k = 1; k <= n; ++k) {
    std::string name;
    // Events are numbered with the single ones first: with 3 singles and 2 compounds, k = 4 reads
    // compound event 1. The same k goes into the list name and later indexes "EveVal".
    const bool ok = k <= singles ? resultlists::readText(key, "Single Event Name", k, name)
                                 : resultlists::readText(key, "Compoun Event Name", k - singles, name);
    if (!ok) {
      status = 1;
      return;
    }
    resultlists::putField(keys[static_cast<std::size_t>(k - 1)], name);
    resultlists::putField(lists[static_cast<std::size_t>(k - 1)], eventListName(k));
    count = k;
  }
}

// The values of one study point that the derived items share; read once.
struct PointValues {
  // A view of the caller's key, which must outlive this object. One object serves one study point,
  // since its remembered values belong to that part.
  std::string_view partKey;
  // The element of each list: the chosen coordinate of the object (1 for
  // the first, or only, coordinate).
  int position = 1;
  // tried is kept apart from have so that a list found missing is not read again. The size 8 must
  // cover the slot constants below, 0 to 7.
  std::array<bool, 8> tried{};
  std::array<bool, 8> have{};
  std::array<double, 8> value{};
  // Slots of the lists that the derived items read.
  bool get(int slot, std::string_view list, double& v);
  // A value read from the stored list LIST, remembered for the derived
  // items that read it again.
  void remember(std::string_view list, double v);
};
constexpr int kProbability = 0;
constexpr int kStdvProb = 1;
constexpr int kCorrection = 2;
constexpr int kStdvCorr = 3;
constexpr int kMean = 4;
constexpr int kStandardDev = 5;
constexpr int kProbForm = 6;
constexpr int kSimulations = 7;

// The first call for a slot does the reading and later calls ignore the list name, so a slot must
// be passed with its own list. On failure v becomes 0 and the result is false.
bool PointValues::get(int slot, std::string_view list, double& v) {
  const std::size_t s = static_cast<std::size_t>(slot);
  if (!tried[s]) {
    tried[s] = true;
    // The number of simulations is one value for all coordinates.
    have[s] = resultlists::readDouble(partKey, list, slot == kSimulations ? 1 : position, value[s]);
  }
  v = value[s];
  return have[s];
}

void PointValues::remember(std::string_view list, double v) {
  // kSimulations has no entry: it belongs to element 1, while the lists remembered here were read
  // at the chosen coordinate. Lists that are not in the table are ignored.
  constexpr std::array<std::pair<const char*, int>, 7> kSlots = {{{"Probability", kProbability},
                                                                  {"Stdv(Prob)", kStdvProb},
                                                                  {"Correction", kCorrection},
                                                                  {"Stdv(Corr)", kStdvCorr},
                                                                  {"Mean", kMean},
                                                                  {"Standard Dev", kStandardDev},
                                                                  {"Prob FORM", kProbForm}}};
  for (const auto& [name, slot] : kSlots) {
    if (list != name) continue;
    const std::size_t s = static_cast<std::size_t>(slot);
    tried[s] = true;
    have[s] = true;
    value[s] = v;
  }
}

struct Context {
  int type = 0;
  int method = 0;
  double confidence = 0.0;
  // 1 adds the correction to the FORM probability; another value multiplies by it.
  int probSimAod = 0;
  // 1 takes the option "Conf" for the bounds of the correction; another value takes "Conf Pos".
  int calMetDp = 0;
  bool correctionMethod() const {
    return type == kTypeProbability && (method == kMethodAxisOrthogonal || method == kMethodDesignPoint);
  }
};

// The value of a derived item KEY; false when it has none.
bool derivedValue(std::string_view key, const Context& cx, PointValues& pv, double& out) {
  double unused = 0.0;
  if (key.substr(0, 6) == "Log10P") {
    double v = 0.0;
    if (key.size() > 6) {
      // "Log10P-FORM" reads "Prob FORM", "Log10P-Lower" "Prob Lower bound".
      const std::string_view rest = key.size() > 7 ? key.substr(7) : std::string_view{};
      std::string list = "Prob " + std::string(rest);
      if (rest.substr(0, 5) == "Lower" || rest.substr(0, 5) == "Upper") list += " bound";
      if (!resultlists::readDouble(pv.partKey, list, pv.position, v)) return false;
    } else if (!pv.get(kProbability, "Probability", v)) {
      return false;
    }
    // The negated comparison refuses a NaN along with zero and negative values. A probability of
    // 0.001 gives -3.
    if (!(v > 0.0)) return false;
    out = std::log10(v);
    return true;
  }
  if (key == "CoV-Prob" || key == "CoV-Corr") {
    const bool prob = key == "CoV-Prob";
    double base = 0.0, stdv = 0.0;
    if (!pv.get(prob ? kProbability : kCorrection, prob ? "Probability" : "Correction", base) ||
        !pv.get(prob ? kStdvProb : kStdvCorr, prob ? "Stdv(Prob)" : "Stdv(Corr)", stdv) || base == 0.0)
      return false;
    return DISTRA(base, stdv, 0.0, prob ? "CoV Prob" : "COV", out, unused);
  }
  if (key == "Beta") {
    double p = 0.0;
    return pv.get(kProbability, "Probability", p) && DISTRA(p, 0.0, 0.0, "Beta", out, unused);
  }
  if (key == "Beta-FORM") {
    double p = 0.0;
    return pv.get(kProbForm, "Prob FORM", p) && DISTRA(p, 0.0, 0.0, "Beta", out, unused);
  }
  if (key.substr(0, 4) != "Conf") return false;
  // "Conf-<quantity>-Lo" or "-Up".
  const std::string_view quantity = key.size() >= 9 ? key.substr(5, 4) : std::string_view{};
  double base = 0.0;
  double stdv = 0.0;
  bool ok = false;
  // Estimate and spread follow the analysis, not the quantity; the quantity then selects the
  // DISTRA option and may rescale them.
  if (cx.correctionMethod()) {
    ok = pv.get(kCorrection, "Correction", base) && pv.get(kStdvCorr, "Stdv(Corr)", stdv);
  } else if (cx.type == kTypeDistribution) {
    ok = pv.get(kMean, "Mean", base) && pv.get(kStandardDev, "Standard Dev", stdv);
  } else {
    ok = pv.get(kProbability, "Probability", base) && pv.get(kStdvProb, "Stdv(Prob)", stdv);
  }
  if (!ok || !(stdv > 0.0)) return false;
  std::string option = "Conf";
  if (quantity == "Corr") {
    option = cx.calMetDp == 1 ? "Conf" : "Conf Pos";
  } else if (quantity == "Beta") {
    option = "Conf Beta";
  } else if (quantity == "Mean") {
    // The interval is for the mean, so the standard deviation of the samples becomes that of their
    // mean: 2 with 400 simulations gives 2 / 20 = 0.1.
    double n = 0.0;
    if (!pv.get(kSimulations, "Number of Sim", n) || n < 1.0) return false;
    stdv /= std::sqrt(n);
  } else if (quantity == "Prob") {
    option = "Conf Prob";
  } else if (quantity == "LogP") {
    option = "Conf Log10(P)";
  }
  // The correction methods estimate the probability as the FORM probability
  // corrected (added to or multiplied by the correction), so every bound of a
  // probability-like quantity is taken around that probability, never around
  // the correction alone.
  if (cx.correctionMethod() && (quantity == "Prob" || quantity == "Beta" || quantity == "LogP")) {
    double p = 0.0;
    if (!pv.get(kProbForm, "Prob FORM", p)) return false;
    // Adding a fixed value shifts the estimate and leaves the spread; multiplying scales both.
    // With p = 0.01, a correction of 1.2 and a spread of 0.1, the product form gives 0.012 and
    // 0.001.
    if (cx.probSimAod == 1) {
      base += p;
    } else {
      base *= p;
      stdv *= p;
    }
  }
  double lower = 0.0;
  double upper = 0.0;
  if (!DISTRA(base, stdv, cx.confidence, option, lower, upper)) return false;
  // Anything but "Lo" counts as the upper bound. Each call computes both bounds and returns one.
  const bool lowerBound = key.size() >= 12 && key.substr(10, 2) == "Lo";
  if (lowerBound) {
    // A bound past kNoBound gives no value; log10 P is tested on the lower side only.
    if ((option == "Conf Beta" || option == "Conf Log10(P)") && lower < -kNoBound) return false;
    out = lower;
    return true;
  }
  if (option == "Conf Beta" && upper > kNoBound) return false;
  out = upper;
  return true;
}

}  // namespace

void RSMITM(int& COUNT, std::span<std::string> KEYS, std::span<std::string> LISTS, int& STATUS) {
  STATUS = 0;
  COUNT = 0;
  const int capacity = static_cast<int>(std::min(KEYS.size(), LISTS.size()));
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  const std::string name = resultlists::currentName();
  if (trimBlanks(name).empty()) {
    STATUS = 1;
    return;
  }
  const std::string key = resultlists::commonKey(name);
  if (type == kTypeDeterministic) {
    deterministicItems(key, capacity, COUNT, KEYS, LISTS, STATUS);
    return;
  }
  int conditional = 0;
  PIGEIR("CONDITIONAL", conditional);
  bool setOk = true;
  const std::vector<Item> items = fixedSet(type, method, key, conditional != 0, setOk);
  // The fixed set is all or nothing: short arrays give STATUS 1 with COUNT 0 and nothing written,
  // unlike the deterministic items, which are cut to fit.
  if (!setOk || static_cast<int>(items.size()) > capacity) {
    STATUS = 1;
    return;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    resultlists::putField(KEYS[i], items[i].key);
    resultlists::putField(LISTS[i], items[i].list);
  }
  COUNT = static_cast<int>(items.size());
}

namespace {

// The values of the items KEYS with LISTS at every study point of RESNAME,
// for the element COORDINATE of each list (0: the first element, chosen
// without a coordinate name). STORED the status of a stored list that could
// not be read (0 when all could).
void collectMainValues(std::string_view RESNAME, std::string_view COORDINATE,
                       std::span<const std::string> KEYS, std::span<const std::string> LISTS, int& S,
                       std::span<double> VALUES, std::span<int> FLAGS, int& STATUS, bool byCoordinate) {
  STATUS = 0;
  S = 0;
  // The analysis comes from the current result and the lists from RESNAME, so both must denote the
  // same result.
  Context cx;
  PIGEAT(cx.type, cx.method);
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  const int context = cx.type == kTypeDeterministic ? 0 : global != 0 ? 1 : 2;
  if (trimBlanks(RESNAME).empty()) return;
  const int n = static_cast<int>(std::min(KEYS.size(), LISTS.size()));
  const long capacity = static_cast<long>(std::min(VALUES.size(), FLAGS.size()));
  const std::string common = resultlists::commonKey(RESNAME);
  int points = PIRSNP(common);
  const bool study = points >= 1;
  // Without a parameter study the result counts as one point, but its part is looked up with case
  // number 0 instead of 1.
  if (!study) points = 1;
  // Set before the room check, so that the caller still learns the number of points on overflow.
  S = points;
  if (static_cast<long>(points) * n > capacity) {
    issueStudyOverflow(capacity, points);
    STATUS = 1;
    return;
  }
  std::string id(15, ' ');
  PIGEMT("ID", cx.type, cx.method, id);
  DAGEDC("RES CONF VAL", cx.confidence);
  // Both settings are fetched for either correction method, so that neither
  // choice depends on a value that was never read.
  if (cx.correctionMethod()) {
    PIGEIR("PROB SIM AOD", cx.probSimAod);
    PIGEIR("CAL MET DP", cx.calMetDp);
  }
  // Only the flags are cleared: VALUES keeps its old content wherever a flag stays 0, so callers
  // must test FLAGS first.
  std::fill_n(FLAGS.begin(), points * n, 0);
  std::string eveVar;
  if (cx.type == kTypeDeterministic) resultlists::readText(common, "EveVar", 1, eveVar);
  int position = 1;
  if (byCoordinate) {
    // The coordinates of the object of the first case; a name that matches
    // none reads the first element.
    const int object = study ? 1 : 0;
    // At least 1, so that numbers[0] exists and the clamp below has a valid range.
    const int coordinates = std::max(PIRSNC(object), 1);
    std::vector<int> numbers(static_cast<std::size_t>(coordinates), 0);
    const std::string names[] = {std::string(COORDINATE)};
    int status = 0;
    PIRSCS(object, names, coordinates, numbers, status);
    if (status != 0) {
      STATUS = 1;
      return;
    }
    position = std::clamp(numbers[0], 1, coordinates);
  }
  int readStatus = 0;
  for (int s = 1; s <= points; ++s) {
    std::string part(6, ' ');
    // A point without a part is passed over: its flags stay 0 and readStatus is unchanged.
    if (PIFIRI(RESNAME, id, context, "", 0, 0, study ? s : 0, part) == -1) continue;
    // New for each point, else remembered values of the previous point would be reused.
    PointValues pv;
    pv.partKey = part;
    pv.position = position;
    for (int i = 1; i <= n; ++i) {
      // Rows are points and columns are items: with 3 items, item 1 of point 2 is at index 3.
      const std::size_t at = static_cast<std::size_t>((s - 1) * n + i - 1);
      const std::string_view itemKey = trimBlanks(KEYS[static_cast<std::size_t>(i - 1)]);
      const std::string_view list = trimBlanks(LISTS[static_cast<std::size_t>(i - 1)]);
      double v = 0.0;
      bool ok = false;
      if (cx.type == kTypeDeterministic) {
        int index = 0;
        // The number in the list name picks the element and eveVar decides the list; the chosen
        // coordinate has no effect here.
        if (listIndex(list, index)) {
          ok = eveVar == "EVENT" ? resultlists::readDouble(part, "EveVal", index, v)
                                 : resultlists::readDouble(part, "Z-space point", index, v);
          if (!ok) readStatus = -1;
        }
      } else if (!list.empty()) {
        // The value is remembered so that a derived item later in KEYS, such as the CoV, does not
        // read it again; one placed earlier reads it itself.
        ok = resultlists::readDouble(part, list, position, v);
        if (ok)
          pv.remember(list, v);
        else
          readStatus = -1;
      } else {
        // A missing derived value only leaves its flag 0; it does not count as a failed read.
        ok = derivedValue(itemKey, cx, pv, v);
      }
      if (ok) {
        VALUES[at] = v;
        FLAGS[at] = 1;
      }
    }
  }
  // Callers of RSMVAL see failed list reads through FLAGS alone; only the coordinate form returns
  // -1.
  if (byCoordinate) STATUS = readStatus;
}

}  // namespace

void RSMVAL(std::string_view RESNAME, std::span<const std::string> KEYS, std::span<const std::string> LISTS,
            int& S, std::span<double> VALUES, std::span<int> FLAGS, int& STATUS) {
  collectMainValues(RESNAME, "", KEYS, LISTS, S, VALUES, FLAGS, STATUS, false);
}

void PIRSCV(std::string_view RESULT, std::string_view COORDINATE, std::span<const std::string> DISPLAYNAMES,
            std::span<const std::string> LISTNAMES, int& CASES, std::span<double> VALUES,
            std::span<int> FLAGS, int& STATUS) {
  collectMainValues(RESULT, COORDINATE, DISPLAYNAMES, LISTNAMES, CASES, VALUES, FLAGS, STATUS, true);
}

}  // namespace kestra
