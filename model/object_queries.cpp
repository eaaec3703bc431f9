// Object queries of the analysis settings commands: value references,
// object types, counts and existence.
#include "model/object_queries.hpp"

#include <cstdlib>
#include <string>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model/default_settings.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/coordinate_names.hpp"

namespace kestra {
namespace {

// The text into a fixed-width field of its own size.
void putFixedField(std::string& out, std::string_view text) {
  out = pdFixed(text, static_cast<int>(out.size()));
}

// True when the whole text reads as one number (a Fortran "D" exponent too).
bool readsAsNumber(std::string_view text, double& value) {
  if (text.empty() || std::string_view("1234567890.+-").find(text.front()) == std::string_view::npos)
    return false;
  std::string t(text);
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'E';
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0') return false;
  value = v;
  return true;
}

// The table of a category, resolved quietly; -1 when the model has none.
int categoryTable(std::string_view category) {
  const std::string name = pdTrimmed(category);
  if (name == "VARIABLE") return g_variable.tab();
  if (name == "EVENT") return g_event.tab();
  if (name == "FUNCTION") return g_function.tab();
  if (name == "RESULT") return g_result.tab();
  int tab = -1;
  // Intermediate results exist when the results-history table holds a record.
  if (name == "INTERM RES") {
    PDTABH("HIS", tab);
    return tab;
  }
  PDTABH(name.substr(0, 8), tab);
  return tab;
}

// Counts the variables for which TEST holds, walking the VARIABLE records
// in storage order and stopping once LIMIT are found (0: no limit).
int countVariables(bool (*test)(int), int limit = 0) {
  const int tab = g_variable.tab();
  if (tab == -1) return 0;
  int n = 0;
  int a = -1;
  for (DSADAD(tab, JALLNX, a); a != -1; DSADAD(tab, JALLNX, a)) {
    if (test(a) && ++n == limit) break;
  }
  return n;
}

// Whether a record of TABLE has FIELD set to something other than -1.
bool anyRecordWith(ModelField& table, ModelField& field) {
  const int tab = table.tab();
  if (tab == -1) return false;
  int a = -1;
  for (DSADAD(tab, JALLNX, a); a != -1; DSADAD(tab, JALLNX, a))
    if (pdGetInt(field, a) != -1) return true;
  return false;
}

// A one-dimensional variable of a type that takes a distribution, whatever
// its parameters.
bool distributionOfOneDimension(int a) {
  return (PDISDS(a) || PDISSP(a) || PDISGN(a) || PDISDF(a)) && pdGetInt(g_varDim, a) == 1;
}

bool fittedUnivariate(int a) { return (PDISSP(a) || PDISDF(a)) && PDISDU(a); }

}  // namespace

void PIVAPR(std::string_view KIND, std::string_view TEXT, std::string& NAME, int& COORD, double& VALUE,
            int& STATUS) {
  putFixedField(NAME, "");
  COORD = -1;
  VALUE = 0.0;
  std::string_view rest = TEXT;
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\0')) rest.remove_prefix(1);
  rest = trimBlanks(rest);
  if (rest.empty()) {
    STATUS = -1;
    return;
  }
  if (readsAsNumber(rest, VALUE)) {
    STATUS = 0;
    return;
  }
  VALUE = 0.0;
  int record = -1;
  int number = -1;
  STATUS = -1;
  PDGECN(KIND, rest, record, number, STATUS);
  if (STATUS != 0 || record == -1) {
    STATUS = -1;
    return;
  }
  PDGERN(record, NAME);
  if (trimBlanks(NAME).empty()) {
    STATUS = -1;
    return;
  }
  COORD = number;
  STATUS = 0;
}

void PIGETY(std::string_view CATEGORY, std::string_view NAME, std::string& TYPE) {
  putFixedField(TYPE, "");
  int ierr = 0;
  const int record = PDFIRE(CATEGORY, NAME, ierr);
  if (ierr != 0 || record == -1) return;
  const std::string category = pdTrimmed(CATEGORY);
  std::string type;
  if (category == "VARIABLE") {
    type = pdGetText(g_varType, record, 12);
  } else if (category == "EVENT") {
    type = pdGetText(g_eveType, record, 12);
  } else {
    const std::string path = (category + ".TYPE").substr(0, 16);
    int tab = -1;
    int fld = -1;
    PDFLDH(path, tab, fld);
    if (fld == -1) return;
    ModelField field(path);
    type = pdGetText(field, record, 12);
  }
  putFixedField(TYPE, type);
}

int PIGENO(std::string_view CATEGORY) {
  const std::string category = pdTrimmed(CATEGORY);
  if (category == "UNIVARIATE") return countVariables(PDISDU);
  if (category == "DISTRIBUTION") return countVariables(PDISDS);
  int tab = -1;
  if (category == "VARIABLE" || category == "EVENT" || category == "FUNCTION" || category == "RESULT") {
    tab = categoryTable(category);
  } else if (category == "RES-ID") {
    tab = g_residTable.tab();
  } else {
    MSGPUT("PIGENO called with illegal type:");
    MSGADDTXT(1, CATEGORY);
    MSGUSE(5);
    return 0;
  }
  if (tab == -1) return 0;
  int n = 0;
  DSNREC(tab, n);
  return n;
}

bool PIEXST(std::string_view CATEGORY, std::string_view NAME) {
  const std::string category = pdTrimmed(CATEGORY);
  if (category == "UNIVARIATE") return countVariables(PDISDU, 1) >= 1;
  if (category == "2UNIVARIATE") return countVariables(PDISDU, 2) >= 2;
  if (category == "2DIS1D") return countVariables(distributionOfOneDimension, 2) >= 2;
  if (category == "UNIV FITDIS") return countVariables(fittedUnivariate, 1) >= 1;
  if (category == "EVENT-STARTP") return anyRecordWith(g_event, g_eveStp);
  if (category == "VAR-STARTP") return anyRecordWith(g_variable, g_varStp);
  if (category == "RESULT DEF") {
    // The default name, not the result currently chosen.
    std::string name(12, ' ');
    PDGEDT("RESULT NAME", name);
    int ierr = 0;
    return !trimBlanks(name).empty() && PDFIRE("RESULT", name, ierr) != -1 && ierr == 0;
  }
  if (category == "CORREL" || category == "INTERM RES") {
    const int tab = category == "CORREL" ? g_correl.tab() : categoryTable(category);
    if (tab == -1) return false;
    int n = 0;
    DSNREC(tab, n);
    return n > 0;
  }
  if (trimBlanks(NAME).empty()) {
    const int tab = categoryTable(CATEGORY);
    if (tab == -1) return false;
    int n = 0;
    DSNREC(tab, n);
    return n > 0;
  }
  int ierr = 0;
  return PDFIRE(pdTrimmed(CATEGORY), NAME, ierr) != -1 && ierr == 0;
}

}  // namespace kestra
