// The result header: the RESULT record of a run, the part "COMMON" and the
// type texts of variables.
#include "analysis/storage/result_header.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/storage/continuation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/pointer_block_save.hpp"
#include "analysis/storage/result_identification.hpp"
#include "results/result_lists.hpp"
#include "results/result_values.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "model/settings_queries.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/dates.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_information.hpp"
#include "model/default_settings.hpp"
#include "model/deletion.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "results/results.hpp"

namespace kestra {
namespace {

// Reads the default setting "RESULT NAME" into a 12-character blank field and hands it on without
// its padding, so callers must widen it again where a fixed field is needed.
std::string defaultResultName() {
  std::string name(12, ' ');
  PDGEDT("RESULT NAME", name);
  return std::string(trimBlanks(name));
}

// The result of the default name becomes current, as at the end of a run.
void selectDefaultResult() {
  const std::string name = defaultResultName();
  int ierr = 0;
  // When the lookup answers -1 the selection is left as it was, so a default name without a record
  // does not disturb the current result.
  if (PDFIRE("RESULT", pdFixed(name, 12), ierr) == -1) return;
  PISLRS("CALCULATION", name, ierr);
}

// The text comes back at its full width of 80 with trailing blanks, so a caller testing for an
// empty setting has to trim it first, as the description lines and the object name do below.
std::string textSetting(std::string_view key) {
  std::string text(80, ' ');
  DAGETC(key, text);
  return text;
}

// Starts from blanks because RSCONA leaves its text untouched for kinds it has no name for; such a
// variable then gets a blank entry instead of shifting the list.
std::string typeText(int v, int q) {
  std::string text(12, ' ');
  RSCONA(v, q, text);
  return text;
}

// The variables 1 .. NVAR of the working model, one value each.
template <typename F>
auto perVariable(F f) {
  // Entry v - 1 belongs to variable v, which keeps all lists built this way parallel to each
  // other.
  std::vector<decltype(f(1))> values;
  for (int v = 1; v <= Anptrb().NVAR; ++v) values.push_back(f(v));
  return values;
}

// The used part of the character area as the record keeps it.
std::vector<std::string> characterPieces() {
  // IFCVEC is the first free position, so the used part ends one before it; an empty area gives no
  // pieces.
  const int used = WkCaps().IFCVEC - 1;
  std::vector<std::string> pieces;
  for (int p = 1; p <= used; p += RESULT_CVEC_WIDTH) {
    const int n = std::min(RESULT_CVEC_WIDTH, used - p + 1);
    const std::span<char> c = CWS(p, n);
    std::string piece(c.begin(), c.end());
    // Every piece must have the same width, so a short last piece is padded: with 3 characters
    // left over it holds those 3 and then blanks.
    piece.resize(RESULT_CVEC_WIDTH, ' ');
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The importance entries: per variable its group ("Importance Groups") and
// the names of the entries ("Importance").
struct ImportanceLists {
  // One entry per variable, whereas the names below have one entry per importance factor, so the
  // two lists generally differ in length.
  std::vector<int> groups;
  std::vector<std::string> names;
};

// Works in the main context: first the range of its variables, then the number of leading
// variables, then a group per variable and a name per factor. It needs the working model and the
// importance groups in place, since everything is read from them.
ImportanceLists importanceLists() {
  const ANPTRB& pb = Anptrb();
  const int a = mainContext();
  int first = 0;
  int last = 0;
  int count = 0;
  GTCXVR(a, 0, first, last, count);
  // The leading variables lie before the first variable of every context
  // that has variables.
  int leading = pb.NVAR;
  const auto lead = [&](int c, int n) {
    int f = 0;
    int l = 0;
    int k = 0;
    GTCXVR(c, n, f, l, k);
    // A context without variables has no usable first variable and must not lower the count.
    if (k > 0) leading = std::min(leading, f - 1);
  };
  for (int c = 1; c <= 3; ++c) lead(c, 0);
  for (int n = 1; n <= GTNGDS(); ++n) lead(ANCTX::GENERATED, n);
  const int nvc = GTCXNV(a, 0);
  const auto inside = [&](int v) { return count > 0 && v >= first && v <= last; };
  ImportanceLists lists;
  for (int v = 1; v <= pb.NVAR; ++v) {
    // The number of the variable's first V coordinate; a variable without one takes no part in the
    // importance factors and gets -1 below.
    const int j = GTVVIX(v, 1);
    bool part = false;
    if (j > 0) {
      if (v > leading) {
        // Past the leading variables, membership follows from lying in the main context's range. A
        // joint distribution is left out here because the split members hold its coordinates.
        part = inside(v) && GTVREF(v) != kJointDistribution;
      } else {
        int group = 0;
        int position = 0;
        // A leading variable lies in no context itself, so it is judged by the group number it
        // belongs to: it takes part when that number falls in the main context's range.
        GTVCRG(v, group, position);
        part = group > 0 && inside(group);
      }
    }
    // -1 marks a variable that takes no part, and every variable when there is no group table; 0
    // from GTIMPG means the coordinate stands alone, outside any group. The test j <= nvc keeps
    // the lookup within the context's coordinates.
    lists.groups.push_back(part && j <= nvc && pb.PIMPGR > 0 ? GTIMPG(j) : -1);
  }
  // The variable holding V coordinate J of the context, a split variable
  // replaced by the member that holds the coordinate.
  const std::vector<std::pair<int, int>> holders = vCoordinateHolders(a, 0, nvc);
  const auto holder = [&](int j) {
    auto [var, coord] = holders[static_cast<std::size_t>(j - 1)];
    if (var > 0 && GTVREF(var) == kJointDistribution) var = GTVLNK(var, coord);
    return var;
  };
  const auto nameOf = [](int var) { return var > 0 ? variableNameField(var, 12) : std::string(12, ' '); };
  // The names must follow the order in which DBTOIM forms the factors: ungrouped coordinates
  // first, then the groups. With groups 0, 1, 0, 1 for coordinates 1 to 4 the names are those of
  // coordinates 1 and 3, followed by one for group 1.
  if (pb.PIMPGR > 0) {
    for (int j = 1; j <= nvc; ++j)
      if (GTIMPG(j) == 0) lists.names.push_back(nameOf(holder(j)));
    for (int g = 1; g <= pb.NIMPGR; ++g) {
      for (int j = 1; j <= nvc; ++j) {
        if (GTIMPG(j) != g) continue;
        const int var = holder(j);
        // The first coordinate found in a group decides its name: a holder with more than one
        // dimension lends its own name, otherwise the entry is a numbered one such as
        // "ImpGroup-2".
        lists.names.push_back(var > 0 && GTVDIM(var) > 1 ? nameOf(var)
                                                         : pdFixed("ImpGroup-" + std::to_string(g), 12));
        break;
      }
    }
  } else {
    // Without groups each V coordinate has its own factor, so a variable with several coordinates
    // appears several times.
    for (int j = 1; j <= nvc; ++j) lists.names.push_back(nameOf(holder(j)));
  }
  return lists;
}

// The header's lists, in order. False after the first failed store.
bool writeHeader(ResultPartWriter& w, std::string_view type, float cpu, int nsens, bool importance,
                 std::span<const int> failedPoints) {
  const ANPTRB& pb = Anptrb();
  const auto texts = [&w](std::string_view name, const std::vector<std::string>& values, int width) {
    return w.putTexts(name, values, width);
  };
  const auto ints = [&w](std::string_view name, const std::vector<int>& values) {
    return w.putInts(name, values);
  };
  const auto dbls = [&w](std::string_view name, const std::vector<double>& values) {
    return w.putDoubles(name, values);
  };
  std::string time(8, ' ');
  UTTIME(time);
  std::string date(11, ' ');
  UTDATE(date);
  // The 8-character time is widened to 9 to leave a blank before the 11-character date, giving 20
  // characters.
  std::string when = pdFixed(time, 9) + date;
  std::vector<std::string> desc;
  for (const char* key : {"XCOMP DESC 1", "XCOMP DESC 2"}) {
    const std::string line = textSetting(key);
    // Blank lines are dropped, so the list has zero to two entries, and a second line given alone
    // becomes the first entry.
    if (!trimBlanks(line).empty()) desc.push_back(line);
  }
  // The || chain stops at the first store that fails, so later lists are not attempted. The CPU
  // time is rounded to the nearest integer, 2.5 becoming 3.
  if (!texts("Analysis Type", {pdFixed(type, 8)}, 8) ||
      !texts("Object Name", {textSetting("XCOMP NAME")}, 80) ||
      !texts("Time and Date", {pdFixed(when, 80)}, 80) ||
      (!desc.empty() && !texts("Object Desc", desc, 80)) ||
      !ints("CPU time used", {static_cast<int>(std::lround(static_cast<double>(cpu)))}))
    return false;
  // These six lists share the variable number as index and must be stored with the same length.
  // "KESTRA defined" is 1 for a variable whose record number is negative.
  if (!texts("Variable Name", perVariable([](int v) { return variableNameField(v, 12); }), 12) ||
      !texts("Variable Type", perVariable([](int v) { return typeText(v, 0); }), 12) ||
      !ints("Variable Dim", perVariable(GTVDIM)) ||
      !ints("V-space coord", perVariable([](int v) { return GTVVIX(v, 1); })) ||
      !ints("Z-space coord", perVariable([](int v) { return GTVZIX(v, 1); })) ||
      !ints("KESTRA defined", perVariable([](int v) { return GTVREC(v) < 0 ? 1 : 0; })))
    return false;
  // Built once and used twice: the groups are stored here, the names further down after the
  // function coordinates.
  const ImportanceLists imp = importance ? importanceLists() : ImportanceLists{};
  if (importance && !ints("Importance Groups", imp.groups)) return false;
  // The reference of a generated variable is stored with its sign turned, so -2 appears as 2, and
  // 0 marks every other kind.
  if (GTNGDS() > 0 && !ints("Generated Disno", perVariable([](int v) {
                              return GTVTYP(v) == VARKIND::GENERATED ? -GTVREF(v) : 0;
                            })))
    return false;
  for (int v = 1; v <= pb.NVAR; ++v) {
    // A function with one coordinate is fully described by its entry in "Variable Type"; the
    // others get a list of their own, named by "FunCoo" and the 12-character variable name.
    if (GTVTYP(v) != VARKIND::FUNCTION || GTVDIM(v) < 2) continue;
    std::vector<std::string> coords;
    for (int c = 1; c <= GTVDIM(v); ++c) coords.push_back(typeText(v, c));
    if (!texts("FunCoo" + variableNameField(v, 12), coords, 12)) return false;
  }
  if (importance && !texts("Importance", imp.names, 12)) return false;
  if (nsens >= 1) {
    // The sensitivity pairs (variable, input value) by their numbers.
    std::vector<int> var(static_cast<std::size_t>(nsens), 0);
    std::vector<int> par(static_cast<std::size_t>(nsens), 0);
    // GTVPAS leads from a variable and input to a sensitivity number; this loop inverts it. If
    // input 2 of variable 4 has number 3, var[2] becomes 4 and par[2] becomes 2. Numbers outside 1
    // .. nsens are passed over, which also keeps the indices in range.
    for (int v = 1; v <= pb.NVAR; ++v) {
      const int kind = GTVTYP(v);
      if (kind == VARKIND::GENERATED || kind == VARKIND::PROBABILITY || GTVREF(v) == kJointDistribution)
        continue;
      for (int q = 1; q <= GTVNIN(v); ++q) {
        const int s = GTVPAS(v, q);
        if (s >= 1 && s <= nsens) {
          var[static_cast<std::size_t>(s - 1)] = v;
          par[static_cast<std::size_t>(s - 1)] = q;
        }
      }
    }
    std::vector<std::string> names;
    std::vector<std::string> types;
    std::vector<std::string> params;
    std::vector<double> values;
    for (int s = 0; s < nsens; ++s) {
      const int v = var[static_cast<std::size_t>(s)];
      const int q = par[static_cast<std::size_t>(s)];
      std::string pname(12, ' ');
      // A number no input claimed still has variable 0; it gets blank texts and the value 0 so
      // that the five lists keep nsens entries.
      if (v > 0) PIGEPN(trimBlanks(variableNameField(v, 12)), q, pname);
      names.push_back(v > 0 ? variableNameField(v, 12) : std::string(12, ' '));
      types.push_back(v > 0 ? typeText(v, 0) : std::string(12, ' '));
      params.push_back(pname);
      values.push_back(v > 0 ? GTVINV(v, q) : 0.0);
    }
    if (!ints("Sensitivity", {1}) || !texts("Sens Var Name", names, 12) ||
        !texts("Sens Var Type", types, 12) || !texts("Sens Var Param", params, 12) ||
        !dbls("Sens Param Value", values))
      return false;
  }
  const int nse = pb.NSEVEN;
  if (nse > 0) {
    std::vector<std::string> names;
    std::vector<std::string> vars;
    std::vector<int> relations;
    std::vector<double> thresholds;
    for (int e = 1; e <= nse; ++e) {
      std::string name(12, ' ');
      GTEVNA(1, e, name);
      names.push_back(name);
      int v = 0;
      int c = 0;
      GTSEVC(e, v, c);
      std::string display(25, ' ');
      // Coordinate 0 is passed for a one-dimensional variable, so its coordinate number is not
      // handed on to the display text.
      PIVRCN(trimBlanks(variableNameField(v, 12)), GTVDIM(v) == 1 ? 0 : c, 0.0, display);
      vars.push_back(display);
      relations.push_back(GTSERL(e));
      thresholds.push_back(GTSETH(e));
    }
    if (!texts("Single Event Name", names, 12) || !texts("Single Event Var", vars, 25) ||
        !ints("Single Event Type", relations) || !dbls("Single Event Thres", thresholds))
      return false;
  }
  if (CXACTV(ANCTX::GLOBAL, 0) && GTPGD2() >= 1) {
    std::string name(12, ' ');
    // The event analysed is compound event 1, unless there is none or it is of type 1, "Single" in
    // the table below; then the name of single event 1 is used, or blanks when no single event
    // exists.
    if (pb.NCSEVT == 0 || GTCSTY(1) == 1) {
      if (nse > 0) GTEVNA(1, 1, name);
    } else {
      GTEVNA(2, 1, name);
    }
    if (!texts("ProbEvent Name", {name}, 12)) return false;
  }
  if (GTNGDS() > 0) {
    std::vector<int> gd;
    for (int n = 1; n <= GTNGDS(); ++n) gd.push_back(GTGDEV(n));
    if (!ints("GenDis Variables", gd)) return false;
  }
  const int method = GTIOPT("CALMTD");
  // The flag is stored for these four methods and left out for others; it is 1 from two cut sets
  // (MALL) upwards and 0 below.
  if ((method == kMethodForm || method == kMethodSorm || method == kMethodAxisOrthogonal ||
       method == kMethodDesignPointSimulation) &&
      !ints("FORM/SORM union", {pb.CUT.MALL >= 2 ? 1 : 0}))
    return false;
  // Compares the first three characters, so any type text beginning with "DET" takes this branch;
  // a shorter text simply does not match.
  const bool determ = trimBlanks(type).substr(0, 3) == "DET";
  if (determ) {
    std::vector<std::string> names;
    std::vector<std::string> kinds;
    static constexpr const char* kTypes[] = {"Single", "Union", "Intersection", "Conditioned"};
    for (int e = 1; e <= pb.NCSEVT; ++e) {
      std::string name(12, ' ');
      GTEVNA(2, e, name);
      names.push_back(name);
      const int t = GTCSTY(e);
      // A type outside 1 .. 4 gives a blank entry, which guards the table index and keeps the
      // types parallel to the names.
      kinds.push_back(pdFixed(t >= 1 && t <= 4 ? kTypes[t - 1] : "", 12));
    }
    if (pb.NCSEVT > 0 && (!texts("Compoun Event Name", names, 12) || !texts("Compoun Event Type", kinds, 12)))
      return false;
    if (!texts("EveVar", {pdFixed(nse == 0 ? "VARIABLE" : "EVENT", 12)}, 12)) return false;
    // A first compound event of type 1 stands for a single event, so the compound count is then
    // stored as 0 even though compound events exist.
    if (nse > 0 &&
        (!ints("NSEve", {nse}) || !ints("NCSEve", {pb.NCSEVT > 0 && GTCSTY(1) != 1 ? pb.NCSEVT : 0})))
      return false;
  }
  if (pb.PSTVAR != 0) {
    const auto label = [](int p, int n) {
      // A length of 0 yields an empty text without touching the character area.
      return n > 0 ? std::string(CWS(p, n).begin(), CWS(p, n).end()) : std::string();
    };
    // Both labels go into one list and need a common width: lengths 8 and 11 give 11 for each. The
    // minimum of 1 keeps the width valid when both are empty.
    const int width = std::max({pb.PSTLDE, pb.PS2LDE, 1});
    std::vector<std::string> names = {pdFixed(label(pb.PSTPDE, pb.PSTLDE), width)};
    if (pb.PSTTYP >= 2) names.push_back(pdFixed(label(pb.PS2PDE, pb.PS2LDE), width));
    // An absent parameter counts as one value so that the product stays right: 5 and 3 values give
    // 15 points, 5 and none give 5.
    const int points = std::max(pb.PSTNVL, 1) * std::max(pb.PS2NVL, 1);
    const std::span<double> values = RWS(pb.PSTPVL, pb.PSTNVL);
    // "Param Study Sens" links the studied input to its sensitivity number and is 0 when no
    // sensitivities are stored.
    if (!texts("Param Study Name", names, width) || !ints("Param Study Type", {pb.PSTTYP}) ||
        !ints("Param Study Numb", {points}) ||
        !dbls("Param Study Value", std::vector<double>(values.begin(), values.end())) ||
        !ints("Param Study Sens", {nsens >= 1 ? GTVPAS(pb.PSTVAR, pb.PSTPAR) : 0}))
      return false;
    if (!failedPoints.empty() &&
        !ints(kFailedStudyPoints, std::vector<int>(failedPoints.begin(), failedPoints.end())))
      return false;
    if (pb.PS2VAR >= 1) {
      const std::span<double> v2 = RWS(pb.PS2PVL, pb.PS2NVL);
      if (!texts("Para2 Study Name", {pdFixed(label(pb.PS2PDE, pb.PS2LDE), width)}, width) ||
          !dbls("Para2 Study Value", std::vector<double>(v2.begin(), v2.end())))
        return false;
    }
  }
  if (determ && nse == 0) {
    int st = 0;
    // Index 0 asks for the number of main variables; the entries themselves are read from 1.
    const int nmain = GTDTCI("NMAIN", 0, st);
    std::vector<int> var;
    std::vector<int> coo;
    std::vector<int> zin;
    for (int k = 1; k <= nmain; ++k) {
      var.push_back(GTDTCI("PMVAR", k, st));
      coo.push_back(GTDTCI("PMCOO", k, st));
      zin.push_back(GTDTCI("PMZIN", k, st));
    }
    if (nmain > 0 && (!ints("Param Study Variab", var) || !ints("Param Study Coord", coo) ||
                      !ints("Param Study Zindex", zin)))
      return false;
  }
  return true;
}

// Runs its steps in a fixed order, each only if the one before succeeded: object name check,
// pointer block, work areas, header lists. Any failure meets in one place below, and the default
// result is selected only at the end of a complete store.
void storeHeader(std::string_view type, float cpu, int nsens, bool importance,
                 std::span<const int> failedPoints, int& status) {
  ResultPartWriter w("COMMON", 0, 0, 0);
  // A status of -1 sets this case apart from a failed store, which gives 1; no message is issued
  // here and the current result stays selected.
  if (!w.storing()) {
    status = -1;
    return;
  }
  // A blank object name counts as a failure before anything is written, so it ends in the same
  // message as a failed store.
  bool ok = !trimBlanks(textSetting("XCOMP NAME")).empty();
  if (ok) {
    int st = 0;
    DRPBLK("FROM COMP", st);
    ok = st == 0;
  }
  if (ok) {
    const ResultValueTables t = resultValueTables();
    const WKCAPS& caps = WkCaps();
    // IFIVEC and IFRVEC are first free positions, so the spans cover exactly the used parts, from
    // position 1.
    const std::span<int> iv = IWS(1, caps.IFIVEC - 1);
    const std::span<double> rv = RWS(1, caps.IFRVEC - 1);
    int ierr = 0;
    PDSTRS(RUNNING_RESULT, t.integerKeys, t.integers, t.doubleKeys, t.doubles, iv, rv, characterPieces(),
           ierr);
    ok = ierr == 0;
  }
  ok = ok && writeHeader(w, type, cpu, nsens, importance, failedPoints);
  if (!ok) {
    // Tells the part writer about the failure even when it happened before the first list was
    // written.
    w.fail();
    MSGPUT("Cannot store results from calculation in database");
    MSGUSE(2);
    status = 1;
    return;
  }
  status = 0;
  selectDefaultResult();
}

}  // namespace

void RSHEAD(std::string_view option, std::string_view type, float cpu, int nsens, bool importance,
            int& status, std::span<const int> failedPoints) {
  // An option that matches none of the three names below does nothing and leaves this 0.
  status = 0;
  const std::string_view op = trimBlanks(option);
  if (GTIOPT("STORES") == 0) {
    // Without storing, the result of the default name (an earlier run's)
    // stays the current one.
    if (op == "STORE") selectDefaultResult();
    return;
  }
  // Must come before the header and any result part is stored, because it creates the running
  // result they write into; the history is cleared first.
  if (op == "INITIALIZE") {
    std::string none;
    PIHIST("CLEAR", none);
    int ierr = 0;
    PDCRRS(RUNNING_RESULT, ierr);
    if (ierr != 0) status = 1;
    return;
  }
  if (op == "STORE") storeHeader(type, cpu, nsens, importance, failedPoints, status);
  if (op == "DISCARD") discardRunningResult();
}

// The caller's length of TEXT is the field width and is kept: texts are cut or padded to it. Q
// matters for functions alone, where 0 or less asks for the function's name and a positive Q for
// that coordinate's name.
void RSCONA(int N, int Q, std::string& TEXT) {
  const std::size_t width = TEXT.size();
  const auto put = [&TEXT, width](std::string_view text) { TEXT = pdFixed(text, static_cast<int>(width)); };
  switch (GTVTYP(N)) {
    case VARKIND::CONSTANT:
      return put("Constant");
    case VARKIND::DISTRIBUTION: {
      std::string name(12, ' ');
      int st = 0;
      DISNAM(GTVREF(N), name, st);
      // When the distribution name cannot be found TEXT keeps what the caller put in it.
      if (st == 0) put(trimBlanks(name));
      return;
    }
    case VARKIND::GENERATED:
      return put("GeneratedDis");
    case VARKIND::FUNCTION: {
      int sublib = 0;
      int func = 0;
      GTVFUN(N, sublib, func);
      std::string name(width, ' ');
      int st = 0;
      if (Q <= 0) {
        PIGECH("FUNCNAME", sublib, func, 0, 0, name, st);
      } else {
        PIGECH("COORDNAME", sublib, func, 0, Q, name, st);
      }
      return put(trimBlanks(name));
    }
    case VARKIND::PROBABILITY: {
      static constexpr const char* kSub[] = {"Probability", "Log-Probab", "Rel-Index"};
      const int s = GTVSUB(N);
      // Guards the table index; another subtype leaves TEXT as it came.
      if (s >= 1 && s <= 3) put(kSub[s - 1]);
      return;
    }
    case VARKIND::TIME:
      return put("Time");
    case VARKIND::ZDOT:
      return put("Z-dot");
    case VARKIND::GDOT:
      return put("G-dot");
    case VARKIND::COMBINED_DOT:
      return put("G-dot+Z-dot");
    case VARKIND::CROSSING_RELIND:
    case VARKIND::RELIND:
      return put("Rel-Index");
    case VARKIND::WEN_CHEN:
      return put("Auxil-FVarTm");
    case VARKIND::GZ_DOT:
      return put("(G+Z)-dot");
    case VARKIND::STD_NORMAL:
      return put("Auxil-UVarTm");
    case VARKIND::GD_PROBABILITY:
      return put("Auxil-FVarGD");
    // Kinds without a text leave TEXT unchanged, so callers should pass it filled with blanks.
    default:
      return;
  }
}

}  // namespace kestra
