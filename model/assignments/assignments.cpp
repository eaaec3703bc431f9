// The store routines of the Assign menu's record assignments.
#include "model/assignments/assignments.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model/deletion.hpp"
#include "model/object_queries.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/settings_queries.hpp"
#include "model/variables/correlations.hpp"

namespace kestra {
namespace {

// Turns names and values from the caller into changes of variable, correlation, value and search
// interval records, and reports through the message routines. Names are resolved to record
// numbers, where -1 means not found, and the object is checked before anything is written to it.
// Correlations need one step more: the pairs are written first, the matrix is judged from the
// stored records, and the remembered earlier state is put back if it fails. The database is the
// shared state; apart from the field handles nothing is kept between calls.
ModelField g_searVar{"SEARVAR.VAR"};
ModelField g_searSpa{"SEARVAR.SPA"};
// Four switches, 1 for a bound in force and 0 for one switched off, parallel to the four numbers
// in SEARVAR.DBL.
ModelField g_searSpec{"SEARVAR.SPEC"};
ModelField g_searDbl{"SEARVAR.DBL"};

// Severity of the record routines' refusals.
constexpr int kRefusal = 2;

// Folds any error status into -1, so callers test one value instead of a record number and a
// status.
int findVariable(std::string_view name) {
  int ierr = 0;
  const int v = PDFIRE("VARIABLE", name, ierr);
  return ierr == 0 ? v : -1;
}

// PIVRCN writes into a buffer of 25 blanks, which is trimmed afterwards. For a number the name is
// passed empty, so a leftover varName does not reach the text.
std::string valueText(bool isNumber, std::string_view varName, int coord, double value) {
  std::string text(25, ' ');
  PIVRCN(isNumber ? std::string_view{} : varName, coord, value, text);
  return std::string(trimBlanks(text));
}

// ---- correlations --------------------------------------------------------

// How a pair was before this call, so that a refused call can put it back.
struct PairBefore {
  int record = -1;  // the CORREL record
  // True for a pair that had no record before: undoing it means deleting the record, and the
  // fields below are not used.
  bool created = false;
  std::string type;
  bool isNumber = true;
  std::string varName;
  int coord = -1;
  double value = 0.0;
};

// The normalized correlation of record c, or false when it is not a number
// (a reference to a variable is known only when the analysis runs).
bool normalizedValue(int c, double& rho) {
  const CorrelationFields f = pdCorrelation("GET", c);
  // The matrix test skips such a pair, which then counts as uncorrelated.
  if (f.valvar != -1) return false;
  if (f.ierr == 0) {
    rho = f.normal;
    return true;
  }
  // The normalized value of a basic input could not be computed (a
  // generated variable): the input value stands for it.
  rho = f.type == "BASIC" ? f.basic : f.normal;
  // Status -2 is the one failure for which the substitute value is accepted. After any other
  // failure rho has been set but must not be used.
  return f.ierr == -2;
}

// Whether the correlation matrix of the variables joined to SEEDS through
// correlations is positive definite (references are not judged).
bool positiveDefinite(const std::vector<int>& seeds) {
  std::vector<int> vars;
  std::set<int> seen;
  std::vector<int> todo(seeds);
  std::map<std::pair<int, int>, double> rho;
  // Walks the graph of correlations from the seeds. New pairs can break definiteness together with
  // older correlations to variables that were not named, so the whole connected group is tested.
  while (!todo.empty()) {
    const int v = todo.back();
    todo.pop_back();
    // Stops repeats, both from a seed given twice and from cycles of correlations.
    if (!seen.insert(v).second) continue;
    vars.push_back(v);
    for (int c : pdCorrelationsOf(v)) {
      const int a = pdGetInt(g_corRv1, c);
      const int b = pdGetInt(g_corRv2, c);
      double r = 0.0;
      if (!normalizedValue(c, r)) continue;
      // The smaller record number goes first, so both directions of a pair share one key: records
      // 12 and 7 are stored and looked up as (7, 12).
      rho[{std::min(a, b), std::max(a, b)}] = r;
      todo.push_back(a == v ? b : a);
    }
  }
  const std::size_t n = vars.size();
  // Pairs without an entry stay 0.
  std::vector<double> m(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) {
        m[i * n + j] = 1.0;
        continue;
      }
      const auto it = rho.find({std::min(vars[i], vars[j]), std::max(vars[i], vars[j])});
      if (it != rho.end()) m[i * n + j] = it->second;
    }
  // Cholesky factorisation: a pivot that is not clearly positive means the
  // matrix is not positive definite (or so near singular that the
  // transformation to standard normal space breaks down).
  for (std::size_t j = 0; j < n; ++j) {
    // The lower triangle is overwritten column by column with the factor. For correlations 0.9
    // (1-2), 0.9 (1-3) and -0.9 (2-3) the second pivot is 1 - 0.81 = 0.19, the entry below it
    // becomes (-0.9 - 0.81) / 0.436 = -3.92, and the third pivot is 1 - 0.81 - 15.39 = -15.2, so
    // the matrix fails.
    double d = m[j * n + j];
    for (std::size_t k = 0; k < j; ++k) d -= m[j * n + k] * m[j * n + k];
    // Written as a negation so that a NaN pivot fails too.
    if (!(d > 1e-10)) return false;
    const double l = std::sqrt(d);
    m[j * n + j] = l;
    for (std::size_t i = j + 1; i < n; ++i) {
      double s = m[i * n + j];
      for (std::size_t k = 0; k < j; ++k) s -= m[i * n + k] * m[j * n + k];
      m[i * n + j] = s / l;
    }
  }
  return true;
}

// Undoes the changes newest first. The order matters when a name is given twice: for A, B, A the
// pair is created and then changed, so the later entry must be restored before the earlier one
// deletes the record.
void putBack(const std::vector<PairBefore>& before) {
  for (auto it = before.rbegin(); it != before.rend(); ++it) {
    if (it->created)
      PDDERE(g_correl.tab(), it->record);
    else
      PDCHCO(it->record, it->type, it->isNumber, it->varName, it->coord, it->value);
  }
}

// Must run before PDCHCO overwrites the record. The value is taken from the field that matches the
// type, because putBack hands type and value to PDCHCO together.
void rememberPair(int c, std::vector<PairBefore>& before) {
  PairBefore p;
  p.record = c;
  const CorrelationFields f = pdCorrelation("INPUT", c);
  p.type = f.type;
  p.isNumber = f.valvar == -1;
  if (!p.isNumber) p.varName = pdRecordName(f.valvar);
  p.coord = f.coord;
  p.value = p.type == "BASIC" ? f.basic : f.normal;
  before.push_back(p);
}

// Works in batches of up to 20. A batch is deleted before the next search, so the same query then
// yields what is left; status 1 asks for another round.
void removeAllOf(int v, std::string_view given) {
  std::array<int, 20> list{};
  for (;;) {
    int n = 0;
    int st = 0;
    PDFICO("ALL", v, -1, n, list, st);
    if (n <= 0 || st < 0) return;
    for (int k = 0; k < n; ++k) {
      const int c = list[static_cast<std::size_t>(k)];
      // Both ends are read before the record is deleted, because the message names the partner.
      const int a = pdGetInt(g_corRv1, c);
      const int b = pdGetInt(g_corRv2, c);
      MSGPUT("Removed correlation between");
      MSGADDTXT(1, given);
      MSGADDTXT(1, "and");
      MSGADDTXT(1, pdRecordName(a == v ? b : a));
      MSGUSE(0);
      PDDERE(g_correl.tab(), c);
    }
    if (st != 1) return;
  }
}

// ---- time assignments ----------------------------------------------------

int slotOf(std::string_view process, std::string_view quantity) {
  const std::string_view p = trimBlanks(process);
  const std::string_view q = trimBlanks(quantity);
  // Slots count from 1, and 0 means no such combination. D with T gives 5, but C has no slot for
  // T, so that pair gives 0 and PIASTM stops with STATUS 1.
  if (p == "C") return q == "S" ? 1 : q == "D" ? 2 : 0;
  if (p == "D") return q == "S" ? 3 : q == "D" ? 4 : q == "T" ? 5 : 0;
  return 0;
}

void noVariable(std::string_view name) {
  MSGPUT("Variable");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(1, "does not exist.");
  MSGUSE(kRefusal);
}

}  // namespace

void PIASEV(std::string_view NAME, int IEXT, int& STATUS) {
  STATUS = 0;
  const int v = findVariable(NAME);
  if (v == -1) {
    MSGPUT("Variable");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGADDTXT(1, "does not exist");
    MSGUSE(-1);
    STATUS = -1;
    return;
  }
  // IEXT is stored as given, sign included, and success gives no message.
  pdPutInt(g_varExt, v, IEXT);
}

// Filters the names, then treats every pair of the accepted variables, then judges the result.
// Messages about rejected names appear at once, while confirmations wait for the verdict on the
// matrix.
void PIASCO(std::span<const std::string> NAMES, std::string_view KIND, bool ISNUMBER,
            std::string_view VARNAME, int COORD, double VALUE, int& STATUS) {
  STATUS = 0;
  const std::string kind(trimBlanks(KIND));
  const bool none = kind == "NONE";
  const std::string lower = kind == "BASIC" ? "basic" : "normalized";
  const std::string shown = valueText(ISNUMBER, VARNAME, COORD, VALUE);
  // A correlation coefficient lies strictly between -1 and 1; at the ends
  // the transformation to standard normal space is singular.
  if (!none && ISNUMBER && !(VALUE > -1.0 && VALUE < 1.0)) {
    // The negated range test also brings NaN here. No record has been written yet, so returning
    // leaves the correlations as they were.
    MSGPUT("The correlation value");
    MSGADDDBL(1, VALUE, "Pretty", 0);
    MSGADDTXT(1, "is not between -1 and 1.");
    MSGPUT("No correlation has been changed.");
    MSGUSE(kRefusal);
    STATUS = 4;
    return;
  }
  // May hold the same variable twice; the pair loop skips a variable paired with itself.
  std::vector<int> accepted;
  for (const std::string& given : NAMES) {
    const std::string name(trimBlanks(given));
    const int v = findVariable(name);
    std::string reason;
    // Existence is tested first because the later tests need a valid record number.
    if (v == -1) {
      reason = name + " does not exist.";
    } else if (!PDISR1(v)) {
      reason = name + " is not a 1-dim distribution.";
    } else if (kind == "BASIC" && PDISGN(v)) {
      reason = name + ": Correlation type BASIC is not permitted with generated distributions.";
    }
    if (!reason.empty()) {
      MSGPUT(reason);
      MSGPUT(name + " has not been assigned the correlation: " + shown);
      MSGUSE(1);
      if (STATUS == 0) STATUS = 1;
      continue;
    }
    accepted.push_back(v);
  }
  if (accepted.size() == 1) {
    if (!none) {
      // Nothing was correlated: the caller must not confirm the command.
      MSGPUT("Cannot correlate only one variable.");
      MSGUSE(1);
      if (STATUS == 0) STATUS = 1;
    } else if (NAMES.size() == 1) {
      // Reached when a single name was given. If two names were given and one was rejected, the
      // other keeps its correlations, since the request concerned a pair.
      removeAllOf(accepted[0], trimBlanks(NAMES[0]));
    }
    return;
  }
  std::vector<PairBefore> before;
  // Holds the confirmations back, so a refused call does not announce changes that are then
  // undone.
  std::vector<std::string> said;
  // Comparing i + 1 with the size handles an empty list, where size - 1 would wrap round in the
  // unsigned type. Four different names give six pairs.
  for (std::size_t i = 0; i + 1 < accepted.size(); ++i)
    for (std::size_t j = i + 1; j < accepted.size(); ++j) {
      const int a = accepted[i];
      const int b = accepted[j];
      if (a == b) continue;
      std::array<int, 1> found{-1};
      int n = 0;
      int st = 0;
      PDFICO("ALL", a, b, n, found, st);
      const int c = n > 0 ? found[0] : -1;
      const std::string pair = pdRecordName(a) + " and " + pdRecordName(b);
      if (none) {
        if (c == -1) continue;
        PDDERE(g_correl.tab(), c);
        said.push_back("Removed correlation between " + pair);
      } else if (c == -1) {
        int ierr = 0;
        PDCRCO(a, b, kind, ISNUMBER, VARNAME, COORD, VALUE, ierr);
        if (ierr != 0) continue;
        // The pair is searched again to learn the number of the new record, which putBack needs to
        // delete it.
        PDFICO("ALL", a, b, n, found, st);
        before.push_back(PairBefore{found[0], true, "", true, "", -1, 0.0});
        said.push_back("Created " + lower + " correlation between " + pair + " with value " + shown);
      } else {
        rememberPair(c, before);
        PDCHCO(c, kind, ISNUMBER, VARNAME, COORD, VALUE);
        said.push_back("Changed correlation between " + pair + " to " + lower + " correlation value " +
                       shown);
      }
    }
  // Judged after the writes because positiveDefinite reads the stored records.
  if (!none && !before.empty() && !positiveDefinite(accepted)) {
    putBack(before);
    MSGPUT("The correlation matrix would not be positive definite.");
    MSGPUT("No correlation has been changed.");
    MSGUSE(kRefusal);
    // Replaces a 1 that a rejected name may have left.
    STATUS = 4;
    return;
  }
  for (const std::string& line : said) {
    MSGPUT(line);
    MSGUSE(0);
  }
}

void PIASCN(std::string_view NAME, int& COUNT, std::span<std::string> NAMES, int& STATUS) {
  STATUS = 0;
  const int v = findVariable(NAME);
  if (v == -1 || !PDISPG(v)) {
    if (v == -1) {
      MSGPUT("Variable:");
      MSGADDTXT(1, trimBlanks(NAME));
      MSGADDTXT(1, "does not exist");
    } else {
      MSGPUT(trimBlanks(NAME));
      MSGADDTXT(1, "cannot be assigned conditioning variables");
    }
    MSGUSE(kRefusal);
    STATUS = -1;
    COUNT = 0;
    return;
  }
  // COUNT is limited to the size of the span, and a negative one counts as 0.
  const int given = std::clamp(COUNT, 0, static_cast<int>(NAMES.size()));
  std::vector<int> list;
  int stored = 0;
  for (int k = 0; k < given; ++k) {
    const std::string name(trimBlanks(NAMES[static_cast<std::size_t>(k)]));
    const int c = findVariable(name);
    if (c == -1) {
      MSGPUT("Variable");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "does not exist. Assignment ignored.");
      MSGUSE(kRefusal);
      if (STATUS == 0) STATUS = 1;
      continue;
    }
    if (std::find(list.begin(), list.end(), c) != list.end()) continue;
    list.push_back(c);
    // The index stored is at most k, so compacting in place does not overwrite a name still to be
    // read. With COUNT 3 and the names A, A, B the result is A, B and COUNT 2, while the third
    // entry stays as it was.
    std::string& place = NAMES[static_cast<std::size_t>(stored++)];
    const std::size_t width = place.size();
    place = name;
    // Pads with blanks to the former width of the entry; a longer name is kept whole.
    place.resize(std::max(width, name.size()), ' ');
  }
  pdPutIntArray(g_varCondit, v, list);
  COUNT = stored;
}

void PIASOB(std::string_view NAME, int SPACE, bool LOWERON, double LOWER, bool UPPERON, double UPPER,
            int& STATUS) {
  STATUS = 0;
  const int v = findVariable(NAME);
  if (v == -1) {
    MSGPUT("There is no variable named");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGPUT("Cannot assign this search interval to:");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGUSE(kRefusal);
    STATUS = -1;
    return;
  }
  // A space outside the range is pulled to the nearer end, 0 to 1 and 7 to 2, which keeps the
  // indexes below within the four elements.
  const int s0 = std::clamp(SPACE, 1, 2);
  std::vector<int> spec(4, 0);
  std::vector<double> dbl(4, 0.0);
  int s = pdGetInt(g_varSin, v);
  // A link to a record that is gone is treated like no link, and a new record replaces it.
  if (s == -1 || !pdIsRecordOf(g_searSpa, s)) {
    int ierr = 0;
    s = -1;
    DSRECN(g_searSpa.tab(), s, ierr);
    if (s == -1 || ierr != 0) {
      MSGPUT("Cannot create new search interval record in database");
      MSGUSE(-1);
      STATUS = -2;
      return;
    }
    pdPutInt(g_searVar, s, v);
    pdPutInt(g_varSin, v, s);
  } else {
    // Loaded first because all four elements are written back, and the other space must keep its
    // bounds.
    spec = pdGetInts(g_searSpec, s, 4);
    int nd = 4;
    DSXDA1(JGET, g_searDbl.tab(), s, g_searDbl.fld(), dbl, nd);
  }
  // Lower bounds sit at 0 and 1, upper bounds at 2 and 3: model space uses 0 and 2, u-space 1 and
  // 3.
  const auto lo = static_cast<std::size_t>(s0 - 1);
  const auto up = static_cast<std::size_t>(s0 + 1);
  spec[lo] = LOWERON ? 1 : 0;
  if (LOWERON) dbl[lo] = LOWER;
  spec[up] = UPPERON ? 1 : 0;
  if (UPPERON) dbl[up] = UPPER;
  pdPutInt(g_searSpa, s, s0);
  pdPutInts(g_searSpec, s, spec);
  int nd = 4;
  DSXDA1(JPUT, g_searDbl.tab(), s, g_searDbl.fld(), dbl, nd);
}

// Resolves slot, reference and owner first, then creates, overwrites or deletes the value record,
// and rewrites the slot last. A return while names are being resolved leaves the database
// untouched.
void PIASTM(std::string_view PROCESS, bool GLOBAL, std::string_view QUANTITY, std::string_view NAME,
            bool ASSIGNED, bool NUMERICAL, std::string_view TEXT, double VALUE, int& STATUS) {
  STATUS = 0;
  const int slot = slotOf(PROCESS, QUANTITY);
  if (slot == 0) {
    STATUS = 1;
    return;
  }
  int ref = -1;
  int coord = -1;
  if (ASSIGNED && !NUMERICAL) {
    std::string refName(12, ' ');
    double dummy = 0.0;
    int st = 0;
    // Splits TEXT into a name and a coordinate. For a number or a removal this is skipped, and ref
    // and coord stay -1.
    PIVAPR("VAR-COORD", TEXT, refName, coord, dummy, st);
    if (st != 0) {
      STATUS = 1;
      return;
    }
    ref = findVariable(refName);
    if (ref == -1) {
      noVariable(refName);
      STATUS = 1;
      return;
    }
  }
  int current = -1;
  int variable = -1;
  std::vector<int> own;
  if (GLOBAL) {
    std::array<int, 1> v{-1};
    int n = 1;
    int st = 0;
    DAGEIA("GLOBAL TIME", slot, n, v, st);
    if (st != 0 || n < 1) {
      STATUS = 1;
      return;
    }
    current = v[0];
  } else {
    variable = findVariable(NAME);
    if (variable == -1) {
      noVariable(NAME);
      STATUS = 1;
      return;
    }
    // Only a TIME variable's VAL slots hold time assignments; those of any
    // other variable hold its parameters.
    if (!PDISTM(variable)) {
      MSGPUT("Variable");
      MSGADDTXT(1, trimBlanks(NAME));
      MSGADDTXT(1, "is not a time variable.");
      MSGUSE(kRefusal);
      STATUS = 1;
      return;
    }
    own = pdGetIntArray(g_varVal, variable);
    // Extends a short array with -1, the mark of an empty slot, so that slot 5 can be addressed.
    if (own.size() < 5) own.resize(5, -1);
    current = own[static_cast<std::size_t>(slot - 1)];
  }
  // A number that no longer names a value record counts as empty, so an assignment creates a new
  // record.
  if (current != -1 && !pdIsRecordOf(g_value, current)) current = -1;
  bool deleted = false;
  int stored = current;
  if (ASSIGNED) {
    const double number = NUMERICAL ? VALUE : 0.0;
    if (current == -1) {
      // A global value has no owning variable, hence the -1.
      PDCRVL(GLOBAL ? -1 : variable, GLOBAL ? "GLOBAL TIME" : "VARIABLE.VAL", ref, coord, number, stored);
      if (stored == -1) {
        STATUS = 1;
        return;
      }
    } else {
      // Overwriting keeps the record number, so stored equals current and the slot need not be
      // rewritten.
      PDWRVL(ref, coord, number, current);
    }
  } else if (current != -1) {
    pdDeleteValue(current);
    // Differs from current, which makes the block below clear the slot that pointed to the deleted
    // record.
    stored = -1;
    deleted = true;
  }
  if (stored != current) {
    if (GLOBAL) {
      const std::array<int, 1> v{stored};
      int st = 0;
      DAPUIA("GLOBAL TIME", v, slot, st);
      if (st != 0) {
        STATUS = 1;
        return;
      }
    } else {
      own[static_cast<std::size_t>(slot - 1)] = stored;
      pdPutIntArray(g_varVal, variable, own);
    }
  }
  if (ASSIGNED && NUMERICAL) {
    MSGPUT("Assigned");
    MSGADDDBL(1, VALUE, "Pretty", 0);
    MSGADDTXT(1, "as");
  } else if (ASSIGNED) {
    MSGPUT(coord > 0 ? "Assigned variable-coordinate" : "Assigned variable");
    MSGADDTXT(1, trimBlanks(TEXT));
    MSGADDTXT(1, "as");
  } else {
    MSGPUT(deleted ? "Deleted" : "No assignment of");
  }
  if (ASSIGNED && GLOBAL) MSGADDTXT(1, "global");
  const std::string_view q = trimBlanks(QUANTITY);
  // slotOf has let through S, D and T alone, so the last case is T.
  MSGADDTXT(1, q == "S" ? "starting time" : q == "D" ? "duration" : "time step");
  if (!GLOBAL) {
    MSGADDTXT(1, "for variable");
    MSGADDTXT(1, trimBlanks(NAME));
  }
  MSGADDTXT(0, ".");
  MSGUSE(0);
}

}  // namespace kestra
