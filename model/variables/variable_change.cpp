// Change of variables, and the getters of their definitions.
#include "model/variables/variable_change.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/event_text.hpp"
#include "functions/function_identification.hpp"
#include "model/settings_queries.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_queries.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/correlations.hpp"
#include "model/deletion.hpp"
#include "model_store/field_handles.hpp"
#include "functions/function_options.hpp"
#include "model_store/model_fields.hpp"
#include "model/name_lists.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_support.hpp"

namespace kestra {
namespace {

// Adds its line to whatever message is already begun and sends the whole. PICHDV and PICHFV rely
// on this: they put the cause first without sending it, so cause and refusal reach the user as one
// message.
void cannotChange(std::string_view name, std::string_view text = "Cannot change variable") {
  MSGPUT(text);
  MSGADDTXT(1, name);
  MSGUSE(2);
}

// "The <parameter> in/of <owner>" for the messages of the repair.
std::string parameterOf(int owner, int k) {
  // k is the parameter's position counted from 1. A parameter of a function variable reads "in"
  // its owner, one of another variable "of" its owner.
  std::string p(25, ' ');
  PIGEPN(pdRecordName(owner), k, p);
  const bool function = trimBlanks(pdGetText(g_varType, owner, 12)) == "FUNCTION";
  return pdTrimmed(p) + (function ? " in " : " of ") + pdRecordName(owner);
}

// References of other records to coordinates beyond the new dimension:
// a dimension of 1 makes them references to the whole variable; otherwise
// each is repaired or removed so that no coordinate beyond the dimension
// stays in the model.
void repairReferences(int variable, int newDim) {
  // Expects the new dimension and coordinate names to be stored already, because the event texts
  // shown to the user are built from the current model.
  const std::string name = pdRecordName(variable);
  for (int v : pdValuesReferring(variable)) {
    // The list was taken before the loop, and the loop itself deletes events, correlations and
    // values. An entry may therefore be gone, or refer to something else, by the time its turn
    // comes.
    if (!DSRECOK(v, g_value.tab()) || pdGetInt(g_valRecord, v) != variable) continue;
    if (pdGetInt(g_valItype, v) != 3) continue;  // whole variable or coordinate 0
    const int coord = pdGetInt(g_valCoord, v);
    const int owner = pdGetInt(g_valFromRec, v);
    const std::string field = pdTrimmed(pdGetText(g_valFromFld, v, 16));
    if (newDim == 1) {
      // Coordinate -1 stands for the whole variable. This applies to coordinate 1 as well: when
      // the dimension falls from 3 to 1, references to coordinates 1 and 3 both become references
      // to the variable itself.
      pdPutInt(g_valCoord, v, -1);
      if (field == "EVENT.LHS" || field == "EVENT.RHS") {
        std::string text(79, ' ');
        int status = 0;
        // The text is fetched after the coordinate was overwritten, so it shows the event as it
        // now reads.
        PIEVTX(pdRecordName(owner), text, status);
        MSGPUT("The Single event:");
        MSGADDTXT(1, pdRecordName(owner));
        MSGADDTXT(1, "has been changed to:");
        MSGADDTXT(1, text);
        MSGUSE(0);
      } else if (field == "VARIABLE.VAL") {
        const std::vector<int> p = pdGetIntArray(g_varVal, owner);
        // The owner's value array holds record numbers, so the position of v in it, counted from
        // 1, is the parameter's number.
        const int k = static_cast<int>(std::find(p.begin(), p.end(), v) - p.begin()) + 1;
        MSGPUT("The");
        MSGADDTXT(1, parameterOf(owner, k));
        MSGADDTXT(1, "has been changed to:");
        MSGADDTXT(1, name);
        MSGUSE(0);
      }
      continue;
    }
    // With a new dimension of 2, a reference to coordinate 2 stays as it is and one to coordinate
    // 3 goes on to the repair below.
    if (coord <= newDim) continue;
    if (field == "EVENT.LHS" || field == "EVENT.RHS") {
      std::string text(79, ' ');
      int status = 0;
      // Name and text have to be fetched before PDDEEV, which removes the record they are read
      // from.
      PIEVTX(pdRecordName(owner), text, status);
      MSGPUT("The Single event:");
      MSGADDTXT(1, pdRecordName(owner));
      MSGADDTXT(1, ":");
      MSGADDTXT(1, text);
      MSGPUT("has been deleted");
      MSGUSE(0);
      PDDEEV(owner);
    } else if (field == "VARIABLE.VAL") {
      std::vector<int> p = pdGetIntArray(g_varVal, owner);
      const auto it = std::find(p.begin(), p.end(), v);
      const int k = static_cast<int>(it - p.begin()) + 1;
      MSGPUT("WARNING: The");
      MSGADDTXT(1, parameterOf(owner, k));
      MSGADDTXT(1, "is now undefined");
      MSGUSE(1);
      // The slot is set to -1 rather than taken out, so that the remaining parameters keep their
      // positions. The array is written back before the record goes, so the owner is not left
      // pointing at a deleted value.
      if (it != p.end()) *it = -1;
      pdPutIntArray(g_varVal, owner, p);
      DSRECDD(g_value.tab(), v);
    } else if (field == "CORREL.BASIC" || field == "CORREL.NORMAL") {
      MSGPUT("WARNING: The correlation between");
      MSGADDTXT(1, pdRecordName(pdGetInt(g_corRv1, owner)));
      MSGADDTXT(1, "and");
      MSGADDTXT(1, pdRecordName(pdGetInt(g_corRv2, owner)));
      MSGADDTXT(1, "is now undefined and has been deleted");
      MSGUSE(1);
      // A correlation without one of its two sides has no meaning, so the whole record goes and
      // not just the value.
      PDDERE(g_correl.tab(), owner);
    } else if (field == "EVENT.MSV") {
      int status = 0;
      PIASMV("DEASSIGN", pdRecordName(owner), " ", 0, status);
      MSGPUT("WARNING: The measured value of event");
      MSGADDTXT(1, pdRecordName(owner));
      MSGADDTXT(1, "is now undefined");
      MSGUSE(1);
    } else {
      // Truncation bounds and any other single reference: the field becomes
      // undefined and the VALUE goes.
      ModelField f{field};
      // The stored field name selects the field at run time. It is cleared only if the owner
      // really has that field and it still holds this value; a field that has since been given
      // another value is left alone.
      if (pdIsRecordOf(f, owner) && pdGetInt(f, owner) == v) pdPutInt(f, owner, -1);
      MSGPUT("WARNING: The value of");
      MSGADDTXT(1, field);
      MSGADDTXT(1, "of");
      MSGADDTXT(1, pdRecordName(owner));
      MSGADDTXT(1, "is now undefined");
      MSGUSE(1);
      DSRECDD(g_value.tab(), v);
    }
  }
  pdWorkOffDeleteQueue();
}

// The function's option count, -1 without options; false when the function
// does not exist or its options cannot be copied.
bool functionOptions(std::string_view ref, int& nopt) {
  int sublib = 0;
  int funcno = 0;
  int narg = 0;
  int dim = 0;
  int count = 0;
  int ierr = 0;
  // Only the status matters here; the identification numbers and counts returned with it are not
  // used.
  PIFUID(ref, "FUNCTION", 0, dim, sublib, funcno, narg, count, ierr);
  if (ierr != 0) return false;
  // A record without option types is told apart from no record at all.
  const int funrec = PDFIRE("FUNCTION", ref, ierr);
  const int optrec = funrec != -1 ? pdGetInt(g_funFop, funrec) : -1;
  // Three results are possible: -1 when there is no option record, 0 when there is one without
  // option types, otherwise the number of types. PDCHVA accepts -1 but refuses 0 for a newly
  // chosen function.
  nopt = optrec == -1 ? -1 : (pdIsRecordOf(g_optTyp, optrec) ? pdCount(g_optTyp, optrec) : 0);
  return true;
}

}  // namespace

// Redefines a variable in its existing record, so the record number other records refer to stays
// valid. Checks come first and store nothing of the new definition; after them the fields, names,
// values, options and arrays are rewritten, and references to lost coordinates are repaired last.
// IERR is -1 for no such variable, -2 for function options, -3 for an unusable function, or the
// code of pdCheckDefinition.
void PDCHVA(const VariableDefinition& v, int& IERR) {
  IERR = 0;
  const int x = pdFindVariable(v.NAME);
  if (x == -1) {
    MSGPUT("Cannot change");
    MSGADDTXT(1, v.NAME);
    MSGADDTXT(0, ". It does not exist.");
    MSGUSE(2);
    IERR = -1;
    return;
  }
  PDINVL(x);
  const std::string oldType = pdTrimmed(pdGetText(g_varType, x, 12));
  const std::string oldRef = pdTrimmed(pdGetText(g_varRef, x, 12));
  // A time variable that stays one can differ only in its description, so its names and its values
  // are left untouched.
  if (oldType == "TIME" && pdTypeIs(v.TYPE, "TIME")) {
    pdPutText(g_varDesc, x, v.DESC, 80);
    PDINVL(x);
    return;
  }
  // Read before anything is overwritten: the old dimension is needed later to delete the old
  // names, to compare parameter names and to see whether the variable shrank.
  const int oldDim = pdGetInt(g_varDim, x);
  const int oldInseq = pdGetInt(g_varInseq, x);
  std::vector<int> refs;
  std::vector<double> cmp;
  bool converted = false;
  // Also fills refs with the record each parameter refers to, -1 for a plain number, and cmp with
  // the values stored at the end if converted is set.
  IERR = pdCheckDefinition(v, "PDCHVA", "allowed.", refs, cmp, converted);
  if (IERR != 0) return;
  const int npar = static_cast<int>(v.PARNAM.size());
  const int nfrac = static_cast<int>(v.FRAC.size());
  const int nopt = static_cast<int>(v.OPT.size());
  const bool function = pdTypeIs(v.TYPE, "FUNCTION");
  // The same function, compared by its 12-character upper-case key, lets the variable keep its own
  // option record with the settings made in it.
  const bool sameFunction =
      function && oldType == "FUNCTION" && pdUpperKey(oldRef, 12) == pdUpperKey(v.REF, 12);
  int functionNopt = -1;
  if (function && !functionOptions(v.REF, functionNopt)) {
    IERR = -3;
    return;
  }
  // A new option record that could not be made must not stop the change
  // half done: its count is checked before anything is written.
  if (function && !sameFunction && functionNopt != -1 &&
      (functionNopt < 1 || functionNopt > kMaxFunctionOptions)) {
    MSGPUT("Cannot create the function options of");
    MSGADDTXT(1, v.NAME);
    MSGPUT("Number of options for function");
    MSGADDTXT(1, v.REF);
    MSGADDTXT(1, "is");
    MSGADDINT(1, functionNopt);
    MSGUSE(2);
    IERR = -2;
    return;
  }
  // From here on the change runs to its end.
  const std::string storedName = pdTrimmed(pdGetText(g_varName, x, 12));
  VariableDefinition w = v;
  w.NAME = storedName;
  std::vector<int> oldValues = pdGetIntArray(g_varVal, x);
  // Has to run while the record still holds the old definition, and with the old dimension and
  // parameter count, or names of the old definition could be left behind.
  pdDeleteNames(x, oldDim, static_cast<int>(oldValues.size()));
  pdPutText(g_varDesc, x, v.DESC, 80);
  pdPutText(g_varType, x, v.TYPE, 12);
  const bool blankRef = pdTypeIs(v.TYPE, "CONSTANT") || pdTypeIs(v.TYPE, "TIME");
  pdPutText(g_varRef, x, blankRef ? std::string_view(" ") : v.REF, 12);
  pdPutInt(g_varDim, x, v.DIM);
  pdPutInt(g_varInseq, x, v.INSEQ);
  if (function) {
    // If the function stays, the variable's own options apply. For a new function the variable has
    // no options yet, as they are created further down, so the function's own record is used.
    if (sameFunction) {
      PDLDFO("VARIABLE", x);
    } else {
      const int f = PDFIRE("FUNCTION", v.REF, IERR);
      // The function was already found by functionOptions, so the status of this second lookup
      // must not end up in the result.
      IERR = 0;
      if (f != -1) PDLDFO("FUNCTION", f);
    }
  }
  pdCreateCoordinateNames(w, x);
  std::vector<int> values;
  if (pdTypeIs(v.TYPE, "TIME")) {
    // The old parameters go with their records; nothing is left orphaned.
    for (int a : oldValues)
      if (a != -1 && pdIsRecordOf(g_value, a)) DSRECDD(g_value.tab(), a);
    // A time variable keeps five value slots, each undefined.
    values.assign(5, -1);
  } else {
    const bool probability = pdTypeIs(v.TYPE, "PROBABILITY");
    // A probability variable has a single parameter, its event; further ones are ignored.
    const int n = probability ? std::min(npar, 1) : npar;
    const bool refChanged = pdUpperKey(oldRef, 12) != pdUpperKey(v.REF, 12);
    for (int k = 1; k <= n; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      const int record = refs[i];
      // An event is referred to with coordinate 0 and a plain number with -1. For a reference to
      // coordinate 2 of a variable the pair becomes that variable's record and 2; for the number
      // 3.5 it is -1 and -1, with 3.5 passed as the value.
      const int coord = probability ? 0 : (record == -1 ? -1 : v.PARCOORD[i]);
      const int old = i < oldValues.size() ? oldValues[i] : -1;
      // Existing value records are reused in place, which keeps their other settings. A new one is
      // made only where the old array was shorter, the slot was undefined or its record is gone.
      if (old == -1 || !pdIsRecordOf(g_value, old)) {
        int a = -1;
        PDCRVL(x, "VARIABLE.VAL", record, coord, v.PARDBL[i], a);
        values.push_back(a);
        continue;
      }
      PDWRVL(record, coord, v.PARDBL[i], old);
      // The g_valSens setting belongs to what the parameter means, not to its position. It is
      // cleared when the reference changed, or when a new input sequence puts a different
      // parameter name at position k. If the sequence changes but only the second name differs,
      // the first parameter keeps its setting.
      bool reset = refChanged;
      if (!refChanged && pdConvertedType(v.TYPE) && oldInseq != v.INSEQ) {
        std::string before(12, ' ');
        std::string after(12, ' ');
        DISENM(oldInseq, oldDim, k, before);
        DISENM(v.INSEQ, v.DIM, k, after);
        reset = before != after;
      }
      if (reset) pdPutInt(g_valSens, old, 0);
      values.push_back(old);
    }
    // Surplus records go with the old definition: from four parameters to two, the third and
    // fourth are deleted.
    for (std::size_t i = static_cast<std::size_t>(n); i < oldValues.size(); ++i)
      if (oldValues[i] != -1 && pdIsRecordOf(g_value, oldValues[i])) DSRECDD(g_value.tab(), oldValues[i]);
  }
  pdPutIntArray(g_varVal, x, values);
  // The old function's options have to go before those of the new one are created on the same
  // variable. A failure here is reported as -2 but does not stop the rest, since the definition is
  // already rewritten.
  if (!sameFunction) {
    if (oldType == "FUNCTION") PDDEFO(x);
    if (function && functionNopt != -1) {
      int status = 0;
      PDCRFUOPT("VARIABLE", storedName, v.REF, x, functionNopt, status);
      if (status != 0) IERR = -2;
    }
  }
  if (!pdTypeIs(v.TYPE, "TIME") && !pdTypeIs(v.TYPE, "PROBABILITY")) {
    for (int k = 1; k <= static_cast<int>(values.size()); ++k) {
      int status = 0;
      const int a = values[static_cast<std::size_t>(k - 1)];
      // A parameter counts as numerical when it has no value record or its record refers to
      // nothing.
      const bool number = a == -1 || pdGetInt(g_valRecord, a) == -1;
      PDCRCN("VAR-PARAM", number ? "NUMERICAL" : " ", pdParameterName(w, k), x, k, status);
    }
  }
  const int status = IERR;
  // Arrays of the old definition are freed first, because the new one writes only those it has. A
  // spline variable turned into a constant would otherwise keep its fractiles and weights.
  for (ModelField* f : {&g_varFit, &g_varFrac, &g_varCumprb, &g_varWeight, &g_varOpt, &g_varCmp})
    if (pdCount(*f, x) > 0) DSDYFREE(f->tab(), x, f->fld());
  if (v.FITGIVEN == 1) pdPutIntArray(g_varFit, x, v.FIT);
  if (nfrac > 0) {
    pdPutDblArray(g_varFrac, x, v.FRAC);
    // Cut to the number of fractiles, so that no probability is stored without its fractile.
    pdPutDblArray(g_varCumprb, x, v.CUMPRB.subspan(0, std::min(v.CUMPRB.size(), v.FRAC.size())));
  }
  if (!v.WEIGHT.empty()) pdPutDblArray(g_varWeight, x, v.WEIGHT);
  if (nopt > 0) pdPutDblArray(g_varOpt, x, v.OPT);
  if (converted) pdPutDblArray(g_varCmp, x, cmp);
  // Needed only when the variable shrinks: from 3 to 2 references to coordinate 3 lose their
  // target, from 2 to 3 none does.
  if (v.DIM < oldDim) repairReferences(x, v.DIM);
  PDINVL(x);
  IERR = status;
}

namespace {

// The definition a change front passes: no fit, no spline data.
VariableDefinition definition(std::string_view TYPE, std::string_view NAME, std::string_view DESC,
                              std::string_view REF, int DIM, int INSEQ, std::span<const std::string> PARNAM,
                              std::span<const int> PARCOORD, std::span<const double> PARDBL) {
  // The spans are not copied, so the arrays passed in must live until the definition has been
  // used.
  VariableDefinition v;
  v.TYPE = TYPE;
  v.NAME = NAME;
  v.DESC = DESC;
  v.REF = REF;
  v.DIM = DIM;
  v.INSEQ = INSEQ;
  v.PARNAM = PARNAM;
  v.PARCOORD = PARCOORD;
  v.PARDBL = PARDBL;
  return v;
}

// Only a negative IERR counts as a refusal and gets the closing message.
void change(const VariableDefinition& v, int& IERR) {
  PDCHVA(v, IERR);
  if (IERR < 0) cannotChange(v.NAME);
}

// Leaves the message to the caller, since the getters word it differently and use different
// severities.
int lookupVariable(std::string_view NAME, int& IERR) {
  IERR = 0;
  const int x = pdFindVariable(NAME);
  if (x == -1) IERR = -1;
  return x;
}

// With first empty the line begins with the name, as in "X1 is not a variable."; otherwise the
// name follows first.
void report(std::string_view first, std::string_view NAME, std::string_view last, int severity) {
  if (first.empty()) {
    MSGPUT(trimBlanks(NAME));
  } else {
    MSGPUT(first);
    MSGADDTXT(1, NAME);
  }
  MSGADDTXT(1, last);
  MSGUSE(severity);
}

}  // namespace

// Both names are turned into registry numbers before the variable is touched. The input sequence
// is looked up only if the distribution is known, so IERR is -3 or -4 for the first name that
// fails.
void PICHDV(std::string_view NAME, std::string_view DESC, std::string_view DISTRIBUTION, int DIM,
            std::string_view INSEQNAME, std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR) {
  IERR = 0;
  int idist = 0;
  int inseq = 0;
  int status = 0;
  DISNUM("DISTRB", pdUpperKey(trimBlanks(DISTRIBUTION), 12), idist, status);
  if (status != 0) {
    MSGPUT("Illegal distribution name:");
    MSGADDTXT(1, DISTRIBUTION);
    IERR = -3;
  } else {
    DISNUM("INPSEQ", pdUpperKey(trimBlanks(INSEQNAME), 12), inseq, status);
    if (status != 0) {
      MSGPUT("Illegal input sequence name:");
      MSGADDTXT(1, INSEQNAME);
      IERR = -4;
    }
  }
  if (IERR != 0) {
    cannotChange(NAME);
    return;
  }
  // The one-dimensional spline is stored under a type of its own, which PDISSP and the getters
  // tell apart.
  const bool spline = idist == DISDST.Spline1Dim;
  change(definition(spline ? "SPLINE DIST" : "DISTRIBUTION", NAME, DESC, DISTRIBUTION, DIM, inseq, PARNAM,
                    PARCOORD, PARDBL),
         IERR);
}

void PICHSV(std::string_view NAME, std::string_view DESC, std::span<const std::string> PARNAM,
            std::span<const int> PARCOORD, std::span<const double> PARDBL, std::span<const double> FRAC,
            std::span<const double> CUMPRB, std::span<const double> WEIGHT, int ACCURACY, int SHAPE, int TAIL,
            int& IERR) {
  std::array<double, 11> opt{};
  int nopt = 0;
  PDSPLS(static_cast<int>(FRAC.size()), static_cast<int>(WEIGHT.size()), ACCURACY, SHAPE, TAIL, nopt, opt,
         IERR);
  std::string ref(12, ' ');
  int status = 0;
  DISNAM(DISDST.Spline1Dim, ref, status);
  VariableDefinition v =
      definition("SPLINE DIST", NAME, DESC, ref, 1, DISSEQ.Spline1D,
                 PARNAM.subspan(0, std::min<std::size_t>(2, PARNAM.size())), PARCOORD, PARDBL);
  v.FRAC = FRAC;
  v.CUMPRB = CUMPRB;
  v.WEIGHT = WEIGHT;
  // Points into the local array; this holds because change finishes before the function returns.
  v.OPT = std::span<const double>(opt.data(), static_cast<std::size_t>(nopt));
  change(v, IERR);
}

void PICHFV(std::string_view NAME, std::string_view DESC, std::string_view FUNCTION, int DIM,
            std::span<const std::string> PARNAM, std::span<const int> PARCOORD,
            std::span<const double> PARDBL, int& IERR) {
  int ierr = 0;
  // Checked ahead of PDCHVA so that the user is told which function is missing.
  if (PDFIRE("FUNCTION", FUNCTION, ierr) == -1) {
    MSGPUT("There is no function named:");
    MSGADDTXT(1, FUNCTION);
    IERR = -3;
    cannotChange(NAME);
    return;
  }
  change(definition("FUNCTION", NAME, DESC, FUNCTION, DIM, 0, PARNAM, PARCOORD, PARDBL), IERR);
}

void PICHCV(std::string_view NAME, std::string_view DESC, double VALUE, int& IERR) {
  // A blank parameter name makes the parameter a plain number, taken from dbl.
  const std::array<std::string, 1> parnam = {std::string()};
  const std::array<int, 1> coord = {-1};
  const std::array<double, 1> dbl = {VALUE};
  PDCHVA(definition("CONSTANT", NAME, DESC, " ", 1, 0, parnam, coord, dbl), IERR);
  if (IERR < 0) cannotChange(NAME, "Cannot change variable:");
}

void PICHPV(std::string_view NAME, std::string_view DESC, std::string_view EVENT, std::string_view KIND,
            int& IERR) {
  const std::array<std::string, 1> parnam = {std::string(EVENT)};
  const std::array<int, 1> coord = {0};
  const std::array<double, 1> dbl = {0.0};
  std::string k(trimBlanks(KIND));
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Translates the dialog's wording into the stored key, so "log probability" becomes LOGPRB.
  // Other text goes on in upper case, which lets a stored key such as RELIND be given directly.
  const std::string ref = k == "PROBABILITY"         ? "PROBAB"
                          : k == "LOG PROBABILITY"   ? "LOGPRB"
                          : k == "RELIABILITY INDEX" ? "RELIND"
                                                     : k;
  change(definition("PROBABILITY", NAME, DESC, ref, 1, 0, parnam, coord, dbl), IERR);
}

void PICHGV(std::string_view NAME, std::string_view DESC, std::string_view VARIABLE, int& IERR) {
  const std::array<std::string, 1> parnam = {std::string(VARIABLE)};
  // The new variable refers to coordinate 1 of the given variable.
  const std::array<int, 1> coord = {1};
  const std::array<double, 1> dbl = {0.0};
  change(definition("GENERATED", NAME, DESC, " ", 1, 0, parnam, coord, dbl), IERR);
}

void PICHTV(std::string_view NAME, std::string_view DESC, int& IERR) {
  change(definition("TIME", NAME, DESC, " ", 1, 0, {}, {}, {}), IERR);
}

// REF is filled to the size it has on entry, so the caller must size it first. IERR is -1 both for
// an unknown variable and for one of another type, and the outputs are then left unchanged.
void PIGEDV(std::string_view NAME, std::string& REF, int& DIM, int& INSEQ, int& IERR) {
  const int x = lookupVariable(NAME, IERR);
  if (x == -1) {
    report("Variable", NAME, "does not exist.", -1);
    return;
  }
  if (!PDISDS(x) && !PDISSP(x) && !PDISDF(x)) {
    report("", NAME, "is not a distribution variable.", -1);
    IERR = -1;
    return;
  }
  REF = pdFixed(pdGetText(g_varRef, x, 12), static_cast<int>(REF.size()));
  DIM = pdGetInt(g_varDim, x);
  // A spline distribution reports input sequence 0 instead of its stored one.
  INSEQ = PDISSP(x) ? 0 : pdGetInt(g_varInseq, x);
}

void PIGEFV(std::string_view NAME, int& DIM, std::string& REF, int& NARG, int& IERR) {
  const int x = lookupVariable(NAME, IERR);
  if (x == -1) {
    report("", NAME, "is not a variable.", 2);
    return;
  }
  if (!PDISFN(x)) {
    report("", NAME, "is not a function variable", 2);
    IERR = -2;
    return;
  }
  REF = pdFixed(pdGetText(g_varRef, x, 12), static_cast<int>(REF.size()));
  DIM = pdGetInt(g_varDim, x);
  // The argument count is the number of stored value slots, undefined ones included.
  NARG = pdCount(g_varVal, x);
}

void PIGECV(std::string_view NAME, double& VALUE, int& IERR) {
  const int x = lookupVariable(NAME, IERR);
  if (x == -1) {
    report("Variable", NAME, "does not exist.", -1);
    return;
  }
  if (!PDISCN(x)) {
    report("", NAME, "is not a constant variable", -1);
    IERR = -2;
    return;
  }
  std::array<double, 1> v{};
  int n = 1;
  int ierr = 0;
  PDGEVL(x, n, v, ierr);
  VALUE = v[0];
}

void PIGEPV(std::string_view NAME, std::string& KIND, std::string& EVENT, int& IERR) {
  const int x = lookupVariable(NAME, IERR);
  if (x == -1) {
    report("", NAME, "is not a variable.", 2);
    return;
  }
  if (!PDISPB(x)) {
    report("", NAME, "is not a probability function variable", 2);
    IERR = -2;
    return;
  }
  const std::string ref = pdTrimmed(pdGetText(g_varRef, x, 12));
  // The reverse of the translation in PICHPV. A reference that is none of the three leaves KIND as
  // the caller passed it.
  if (ref == "PROBAB")
    KIND = pdFixed("PROBABILITY", static_cast<int>(KIND.size()));
  else if (ref == "LOGPRB")
    KIND = pdFixed("LOG PROBABILITY", static_cast<int>(KIND.size()));
  else if (ref == "RELIND")
    KIND = pdFixed("RELIABILITY INDEX", static_cast<int>(KIND.size()));
  const std::vector<int> p = pdGetIntArray(g_varVal, x);
  const int a = p.empty() ? -1 : p[0];
  EVENT = pdFixed(a == -1 ? std::string("[Undefined]") : pdRecordName(pdGetInt(g_valRecord, a)),
                  static_cast<int>(EVENT.size()));
}

void PIGEGV(std::string_view NAME, std::string& REFNAME, int& IERR) {
  const int x = lookupVariable(NAME, IERR);
  if (x == -1) {
    report("", NAME, "is not a variable.", 2);
    return;
  }
  if (!PDISGN(x)) {
    report("", NAME, "is not a generated distribution variable.", 2);
    IERR = -2;
    return;
  }
  const std::vector<int> p = pdGetIntArray(g_varVal, x);
  const int a = p.empty() ? -1 : p[0];
  // Without a value the name comes back blank, unlike PIGEPV, which returns "[Undefined]".
  REFNAME = pdFixed(a == -1 ? std::string() : pdRecordName(pdGetInt(g_valRecord, a)),
                    static_cast<int>(REFNAME.size()));
}

// Packs the spline into VALUES as fractiles, cumulative probabilities, weights and options, in
// that order. N is the capacity on entry and the used length on return. With 4 fractiles and 11
// options 23 places are needed, and the options start at index 12.
void PIGESV(std::string_view NAME, int& NFRAC, int& N, bool& WEIGHTED, std::span<double> VALUES,
            int& ACCURACY, int& SHAPE, int& TAIL, int& IERR) {
  const int x = lookupVariable(NAME, IERR);
  if (x == -1) {
    report("Variable", NAME, "does not exist.", 2);
    return;
  }
  if (!PDISSP(x)) {
    report("", NAME, "is not a spline distribution variable.", 2);
    IERR = -1;
    return;
  }
  const std::vector<double> frac = pdGetDblArray(g_varFrac, x);
  const std::vector<double> cum = pdGetDblArray(g_varCumprb, x);
  const std::vector<double> weight = pdGetDblArray(g_varWeight, x);
  const std::vector<double> opt = pdGetDblArray(g_varOpt, x);
  NFRAC = static_cast<int>(frac.size());
  const int need = 3 * NFRAC + static_cast<int>(opt.size());
  // The smaller of the stated and the real size counts, so a too large N cannot lead to writing
  // past the span.
  const int room = std::min(N, static_cast<int>(VALUES.size()));
  if (room < need) {
    MSGPUT("Input array to PIGESV not long enough to");
    MSGPUT("contain spline specification");
    MSGPUT("Input length:");
    MSGADDINT(1, N);
    MSGADDTXT(1, "Required length:");
    MSGADDINT(1, need);
    MSGUSE(2);
    IERR = -2;
    return;
  }
  // The size test comes first so that opt[10] is read only if it exists. A weight array of a
  // different length than the fractiles counts as unweighted.
  WEIGHTED = opt.size() >= 11 && opt[10] != 0.0 && weight.size() == frac.size();
  std::size_t at = 0;
  for (double f : frac) VALUES[at++] = f;
  // Each block is filled to NFRAC entries, with 0.0 for a missing probability and 1.0 for missing
  // weights, so the offsets stay fixed.
  for (std::size_t k = 0; k < frac.size(); ++k) VALUES[at++] = k < cum.size() ? cum[k] : 0.0;
  for (std::size_t k = 0; k < frac.size(); ++k) VALUES[at++] = WEIGHTED ? weight[k] : 1.0;
  for (double o : opt) VALUES[at++] = o;
  N = need;
  // Options are stored as doubles, so they are rounded to the nearest integer; one beyond the
  // stored count reads as 0.
  auto setting = [&](std::size_t k) { return k < opt.size() ? static_cast<int>(std::lround(opt[k])) : 0; };
  ACCURACY = setting(9);
  SHAPE = setting(1);
  TAIL = setting(8);
}

// Returns as many parameter texts as fit. With 5 parameters and 3 texts N is 3 and IERR is 2, the
// number skipped; a positive IERR thus still comes with valid texts.
void PIFLVL(std::string_view NAME, int& N, std::span<std::string> TEXTS, int& IERR) {
  const int x = lookupVariable(NAME, IERR);
  N = 0;
  if (x == -1) {
    MSGPUT("There is no variable named:");
    MSGADDTXT(1, NAME);
    MSGUSE(2);
    return;
  }
  const std::vector<int> p = pdGetIntArray(g_varVal, x);
  const int room = static_cast<int>(TEXTS.size());
  N = std::min(room, static_cast<int>(p.size()));
  for (int k = 0; k < N; ++k) {
    std::string& t = TEXTS[static_cast<std::size_t>(k)];
    const int a = p[static_cast<std::size_t>(k)];
    if (a == -1 || !pdIsRecordOf(g_value, a)) {
      // An undefined parameter gives blanks at the text's existing length, so the positions of the
      // others do not shift.
      t.assign(t.size(), ' ');
      continue;
    }
    int record = -1;
    int coord = -1;
    double dbl = 0.0;
    PDRDVL(a, record, coord, dbl);
    PIVRCN(record == -1 ? std::string() : pdRecordName(record), coord, dbl, t);
  }
  if (static_cast<int>(p.size()) > room) {
    IERR = static_cast<int>(p.size()) - room;
    MSGPUT("PIFLVL: Not enough room for all values");
    MSGPUT("        $$$$$$$ values skipped");
    MSGFLDINT(IERR);
    MSGUSE(2);
  }
}

}  // namespace kestra
