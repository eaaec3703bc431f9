// Copies of variables and events, and the copy dialogs.
#include "app/commands/events/record_copy.hpp"

#include <string>
#include <vector>

#include "app/commands/events/command_support.hpp"
#include "app/commands/events/event_callbacks.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "functions/function_options.hpp"
#include "model/name_lists.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/variable_support.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Copies a variable or an event into a new record under another name. Both copies start with
// startCopy, which finds the source and makes the record, then fill the fields, copy the VALUEs
// with the new record as owner and finish with PDINVL or PDINEL. If a VALUE cannot be copied, the
// copies made so far are deleted first and the new record last. CBCOPY reads the two names from
// the dialog, chooses the kind of copy from the action text and turns each failure into STATUS 1.
constexpr int kCopyNameWidth = 12;

// Steps 1 to 3 of both copies: the new name free, the source there, the new
// record made. Answers the source's record, or -1 with STATUS set.
int startCopy(ModelField& table, std::string_view object, std::string_view FROM, std::string_view TO,
              int& record, int& STATUS) {
  STATUS = 0;
  record = -1;
  int ierr = 0;
  // Both lookups come before the record is made, so neither refusal has anything to undo. If TO
  // exists and FROM does not, the answer is -1.
  if (PDFIRE(table.name(), TO, ierr) != -1) {
    MSGPUT(trimBlanks(TO));
    MSGADDTXT(1, "already exists.");
    MSGUSE(2);
    STATUS = -1;
    return -1;
  }
  const int source = PDFIRE(table.name(), FROM, ierr);
  if (source == -1) {
    MSGPUT("There is no");
    MSGADDTXT(1, object);
    MSGADDTXT(1, "named");
    MSGADDTXT(1, trimBlanks(FROM));
    MSGUSE(2);
    STATUS = -3;
    return -1;
  }
  DSDYINIT(table.tab(), record, ierr);
  if (ierr != 0 || record == -1) {
    MSGPUT("Cannot create new");
    MSGADDTXT(1, object == "variable" ? "Variable" : "Event");
    MSGADDTXT(1, "record in database");
    MSGUSE(2);
    // The caller then never holds a record number together with a failed start.
    record = -1;
    STATUS = -2;
    return -1;
  }
  return source;
}

// Copies VALUEs for the new owner in order; on a failure deletes the copies
// made and answers false.
bool copyValues(const std::vector<int>& values, int owner, std::vector<int>& copies) {
  copies.clear();
  for (int value : values) {
    int copy = -1;
    PDCOVL(value, owner, copy);
    if (copy == -1) {
      // It is all or nothing: if the third VALUE fails, the first two are deleted and the list
      // comes back empty. The caller is left with just the record to remove.
      for (int c : copies) pdDeleteValue(c);
      copies.clear();
      return false;
    }
    copies.push_back(copy);
  }
  return true;
}

}  // namespace

void PICOVA(std::string_view FROM, std::string_view TO, int& STATUS) {
  int copy = -1;
  const int source = startCopy(g_variable, "variable", FROM, TO, copy, STATUS);
  if (source == -1) return;
  const std::string name = pdTrimmed(TO);
  VariableDefinition v;
  const std::string desc = pdGetText(g_varDesc, source, 80);
  const std::string type = pdGetText(g_varType, source, 12);
  const std::string ref = pdGetText(g_varRef, source, 12);
  // The definition takes the new name but the source's type, reference and dimension, so the names
  // derived from it below belong to the copy.
  v.NAME = name;
  v.TYPE = type;
  v.REF = ref;
  v.DIM = pdGetInt(g_varDim, source);
  v.INSEQ = pdGetInt(g_varInseq, source);
  // The key holds the upper-case form of the name, the name field the form as typed.
  pdPutText(g_varCkey, copy, pdUpperKey(name, kCopyNameWidth), kCopyNameWidth);
  pdPutText(g_varName, copy, name, kCopyNameWidth);
  pdPutText(g_varDesc, copy, desc, 80);
  pdPutText(g_varType, copy, type, 12);
  pdPutText(g_varRef, copy, ref, 12);
  pdPutInt(g_varDim, copy, v.DIM);
  pdPutInt(g_varInseq, copy, v.INSEQ);
  // The record stores its own number, so this must be copy and not the source's value.
  pdPutInt(g_varRec, copy, copy);
  // These two groups of fields are not taken from the source: the copy starts with 0 in the first
  // and -1 in the second.
  for (ModelField* f : {&g_varExt, &g_varIntlev, &g_varPrc}) pdPutInt(*f, copy, 0);
  for (ModelField* f : {&g_varLow, &g_varUpp, &g_varStp, &g_varSin, &g_varTimder, &g_varSimvar, &g_varFop})
    pdPutInt(*f, copy, -1);
  // The names a function variable's coordinates and arguments get depend on
  // the source's function options.
  const bool function = pdTypeIs(type, "FUNCTION");
  if (function) PDLDFO("VARIABLE", source);
  // From here on names exist for the new record, so a later failure has to delete them as well as
  // the record.
  pdCreateCoordinateNames(v, copy);
  // Every parameter VALUE is copied, as many as the source holds.
  const std::vector<int> parameters = pdGetIntArray(g_varVal, source);
  // One blank entry for each parameter, so the source's parameter names are not handed to
  // pdParameterName.
  const std::vector<std::string> blankNames(parameters.size(), std::string());
  v.PARNAM = blankNames;
  std::vector<int> copies;
  copies.reserve(parameters.size());
  for (std::size_t l = 0; l < parameters.size(); ++l) {
    int value = -1;
    PDCOVL(parameters[l], copy, value);
    if (value == -1) {
      // The record goes last because the VALUEs and names belong to it. At l = 2 two VALUEs and
      // two parameter names exist, which is why l itself is the count given to pdDeleteNames.
      for (int c : copies) pdDeleteValue(c);
      pdDeleteNames(copy, v.DIM, static_cast<int>(l));
      DSRECDD(g_variable.tab(), copy);
      STATUS = -2;
      return;
    }
    copies.push_back(value);
    // Parameters are numbered from 1, so the VALUE at l = 0 is parameter 1.
    const int k = static_cast<int>(l) + 1;
    // A constant's parameter carries the variable's own name instead of a derived one.
    const std::string text = pdTypeIs(type, "CONSTANT") ? name : pdParameterName(v, k);
    int status = 0;
    PDCRCN("VAR-PARAM", PDISNV(value) ? "NUMERICAL" : " ", text, copy, k, status);
  }
  // Written once after the loop has succeeded, so the record never lists a VALUE that the undo
  // above has deleted.
  pdPutIntArray(g_varVal, copy, copies);
  PDCPIA(g_variable.tab(), source, g_varFit.fld(), copy);
  for (ModelField* f : {&g_varFrac, &g_varCumprb, &g_varWeight, &g_varOpt, &g_varCmp, &g_varStrata})
    PDCPDA(g_variable.tab(), source, f->fld(), copy);
  int ierr = 0;
  // No return follows a failure here: STATUS becomes -2, but the variable is kept and PDINVL is
  // still called for it.
  PDCOFO("VARIABLE", source, copy, ierr);
  if (ierr != 0) {
    MSGPUT("Cannot create new function option record in");
    MSGPUT("database");
    MSGUSE(2);
    STATUS = -2;
  }
  PDINVL(copy);
}

void PICOEV(std::string_view FROM, std::string_view TO, int& STATUS) {
  int copy = -1;
  const int source = startCopy(g_event, "event", FROM, TO, copy, STATUS);
  if (source == -1) return;
  const std::string name = pdTrimmed(TO);
  const std::string type = pdGetText(g_eveType, source, 12);
  pdPutInt(g_eveRec, copy, copy);
  pdPutInt(g_eveStp, copy, -1);
  pdPutInt(g_eveMsv, copy, -1);
  pdPutText(g_eveCkey, copy, pdUpperKey(name, kCopyNameWidth), kCopyNameWidth);
  pdPutText(g_eveName, copy, name, kCopyNameWidth);
  pdPutText(g_eveDesc, copy, pdGetText(g_eveDesc, source, 80), 80);
  pdPutText(g_eveType, copy, type, 12);
  if (pdTypeIs(type, "SINGLE")) {
    std::vector<int> sides;
    // The left side is passed first and copies keep their order, so sides[0] is the left one and
    // sides[1] the right one. A true answer guarantees that both exist.
    if (!copyValues({pdGetInt(g_eveLhs, source), pdGetInt(g_eveRhs, source)}, copy, sides)) {
      // copyValues has already deleted its copies, so just the record is left to remove.
      DSRECDD(g_event.tab(), copy);
      STATUS = -2;
      return;
    }
    pdPutInt(g_eveLhs, copy, sides[0]);
    pdPutInt(g_eveRhs, copy, sides[1]);
    pdPutText(g_eveEve, copy, pdGetText(g_eveEve, source, 2), 2);
  } else {
    // Every subevent VALUE is copied, as many as the source holds.
    std::vector<int> subs;
    if (!copyValues(pdGetIntArray(g_eveSub, source), copy, subs)) {
      DSRECDD(g_event.tab(), copy);
      STATUS = -2;
      return;
    }
    pdPutIntArray(g_eveSub, copy, subs);
    // A compound event keeps its VALUEs in the subevent array, so both sides are set to -1.
    pdPutInt(g_eveLhs, copy, -1);
    pdPutInt(g_eveRhs, copy, -1);
  }
  PDINEL(copy);
}

void CBCOPY(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimBlanks(ACTION);
  if (!cmdActionEndsWith(action, "Acc")) {
    cmdIllegalAction("CBCOPY", ACTION);
    STATUS = 1;
    return;
  }
  if (action.starts_with("Cop+Fun")) {
    // A function is no event: its copy would look for an event of its name.
    MSGPUT("Functions cannot be copied. Create the new function");
    MSGPUT("with the definition of the old one instead.");
    MSGUSE(102);
    STATUS = 1;
    return;
  }
  // An action with "+Var", such as "Cop+Var+Acc", copies a variable; each other action that gets
  // this far copies an event.
  const bool variable = action.find("+Var") != std::string_view::npos;
  std::string from(kCopyNameWidth, ' ');
  std::string to(kCopyNameWidth, ' ');
  int status = 0;
  XSGTXT("Name", from, status);
  // The second field is read only if the first could be; a failure of either ends the command
  // without a message from here.
  if (status == 0) XSGTXT("To", to, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  if (variable) {
    PICOVA(from, to, status);
  } else {
    PICOEV(from, to, status);
  }
  if (status == 0) {
    MSGPUT("Copied");
    MSGADDTXT(1, variable ? "variable" : "event");
    MSGADDTXT(1, trimBlanks(from));
    MSGADDTXT(1, "to");
    MSGADDTXT(1, trimBlanks(to));
    MSGUSE(0);
    return;
  }
  // Only a taken target name leads to XSNTRY. The reason for a failure has already been reported
  // further down, so the caller just gets 1.
  if (status == -1) XSNTRY(1);
  STATUS = 1;
}

}  // namespace kestra
