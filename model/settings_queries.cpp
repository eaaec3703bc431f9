// Least form of the analysis settings queries used by the model store.
#include "model/settings_queries.hpp"

#include <algorithm>
#include <cctype>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "database/records/key_index.hpp"
#include "database/records/records.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_queries.hpp"
#include "functions/model_records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

// Looks a record up by its key field. The name is trimmed, cut to 12 characters, padded with
// blanks and put in upper case before the search, so " Load a" is sought as "LOAD A" and six
// blanks. A table whose CKEY field cannot be resolved gives -1, the same answer the callers take
// for a name not found.
int findByName(std::string_view table, std::string_view name) {
  int t = 0;
  int f = 0;
  if (!fnField(std::string(table) + ".CKEY", t, f)) return -1;
  std::string key(trimBlanks(name).substr(0, 12));
  key.resize(12, ' ');
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int ix = 0;
  int a = -1;
  DSFINDC(t, f, key, ix, a);
  return a;
}

// The current size of OUT is the field width and must be set by the caller: in a field of 4,
// "ABCDEF" becomes "ABCD" and "AB" gets two blanks. An empty OUT stays empty.
void put(std::string& out, std::string_view text) {
  const std::size_t w = out.size();
  out.assign(text.substr(0, std::min(w, text.size())));
  out.resize(w, ' ');
}

}  // namespace

void PIGEPN(std::string_view VARIABLE, int I, std::string& TEXT) {
  // Blanked first, so that each early return below leaves a blank answer and not the caller's old
  // text.
  put(TEXT, "");
  const int v = findByName("VARIABLE", VARIABLE);
  if (v == -1) return;
  const std::string type(trimBlanks(fnGetText("VARIABLE.TYPE", v, 12)));
  if (type == "FUNCTION") {
    // The number of elements stored in VARIABLE.VAL goes along with the function's name as a
    // count.
    std::string arg(80, ' ');
    int status = 0;
    PIGEAN(fnGetText("VARIABLE.REF", v, 12), static_cast<int>(fnGetInts("VARIABLE.VAL", v).size()), I, arg,
           status);
    put(TEXT, trimBlanks(arg));
    return;
  }
  // Only distribution variables have named parameters; a constant's one
  // value, a generated or a probability variable's have none.
  if (type != "DISTRIBUTION" && type != "SPLINE DIST" && type != "DISFIT") return;
  std::string name(12, ' ');
  DISENM(fnGetInt("VARIABLE.INSEQ", v), fnGetInt("VARIABLE.DIM", v), I, name);
  put(TEXT, trimBlanks(name));
}

// The event is checked before OPTION is looked at, so a removal also fails with -1 on an unknown
// event. VARIABLE and COORD are read for "ASSIGN" only.
void PIASMV(std::string_view OPTION, std::string_view EVENT, std::string_view VARIABLE, int COORD,
            int& STATUS) {
  STATUS = 0;
  int ierr = 0;
  const int e = PDFIRE("EVENT", EVENT, ierr);
  if (e == -1 || ierr != 0) {
    MSGPUT("Event");
    MSGADDTXT(1, trimBlanks(EVENT));
    MSGADDTXT(1, "does not exist");
    MSGUSE(-1);
    STATUS = -1;
    return;
  }
  if (!PDISSE(e)) {
    MSGPUT(trimBlanks(EVENT));
    MSGADDTXT(1, "is not a single event");
    MSGUSE(-1);
    STATUS = -1;
    return;
  }
  int msv = pdGetInt(g_eveMsv, e);
  // A stored number that is no VALUE record counts as no measured value, so the steps below
  // neither delete nor overwrite something else through it.
  if (msv != -1 && !pdIsRecordOf(g_value, msv)) msv = -1;
  if (trimBlanks(OPTION) != "ASSIGN") {
    if (msv == -1) return;
    pdDeleteValue(msv);
    // The reference is cleared along with the record; otherwise the event would go on naming a
    // deleted one.
    pdPutInt(g_eveMsv, e, -1);
    return;
  }
  const int v = PDFIRE("VARIABLE", VARIABLE, ierr);
  if (v == -1 || ierr != 0) {
    MSGPUT("Variable");
    MSGADDTXT(1, trimBlanks(VARIABLE));
    MSGADDTXT(1, "does not exist");
    MSGUSE(-1);
    STATUS = 1;
    return;
  }
  // Tested before anything is written, so a refused call leaves the old measured value in place.
  // With dimension 3, COORD 4 is refused, while 3, 0 and -1 pass.
  if (COORD > 0 && COORD > pdGetInt(g_varDim, v)) {
    MSGPUT("Variable");
    MSGADDTXT(1, trimBlanks(VARIABLE));
    MSGADDTXT(1, "is not of dimension");
    MSGADDINT(1, COORD);
    MSGUSE(-1);
    STATUS = 1;
    return;
  }
  // The existing record is rewritten under its own number, so EVENT.MSV needs no update.
  if (msv != -1) {
    PDWRVL(v, COORD, 0.0, msv);
    return;
  }
  int created = -1;
  PDCRVL(e, "EVENT.MSV", v, COORD, 0.0, created);
  if (created == -1) {
    STATUS = 1;
    return;
  }
  // Only a newly created record has to be linked to the event, and only once its creation has
  // succeeded.
  pdPutInt(g_eveMsv, e, created);
}

void PIVRCN(std::string_view NAME, int COORD, double DVAL, std::string& TEXT) {
  if (trimBlanks(NAME).empty()) {
    std::string t(30, ' ');
    STRAPPDBL(t, 0, DVAL);
    put(TEXT, trimBlanks(t));
    return;
  }
  std::string text(trimBlanks(NAME));
  if (COORD >= 1) {
    // The number is the fallback: coordinate 2 of X reads "X-2". It gives way to a coordinate name
    // only if the variable is found, is of type FUNCTION, its function exists and the name query
    // returns status 0.
    std::string coord = std::to_string(COORD);
    const int v = findByName("VARIABLE", NAME);
    if (v != -1 && trimBlanks(fnGetText("VARIABLE.TYPE", v, 12)) == "FUNCTION") {
      const int f = fnFindFunction(fnGetText("VARIABLE.REF", v, 12));
      if (f != -1) {
        std::string t(25, ' ');
        int status = 0;
        PIGECH("COORDNAME", fnGetInt("FUNCTION.SUBLIB", f), fnGetInt("FUNCTION.FUNCNO", f), 0, COORD, t,
               status);
        if (status == 0) coord = std::string(trimBlanks(t));
      }
    }
    text += "-" + coord;
  }
  put(TEXT, text);
}

void PIGEEV(std::string_view NAME, int& IEXT, int& STATUS) {
  IEXT = 0;
  int ierr = 0;
  const int record = PDFIRE("VARIABLE", NAME, ierr);
  if (ierr != 0 || record == -1) {
    MSGPUT("Variable");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGADDTXT(1, "does not exist");
    MSGUSE(2);
    STATUS = 1;
    return;
  }
  IEXT = pdGetInt(g_varExt, record);
  STATUS = 0;
}

void PIGECD(std::string_view NAME, int& COUNT, std::span<std::string> NAMES, int& STATUS) {
  COUNT = 0;
  int ierr = 0;
  const int record = PDFIRE("VARIABLE", NAME, ierr);
  if (ierr != 0 || record == -1) {
    MSGPUT(std::string(trimBlanks(NAME)) + " is not a variable.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  STATUS = 0;
  // Unusable entries are dropped before the room is tested, so they count neither in COUNT nor in
  // STATUS. Three good names with room for two give COUNT 2 and STATUS 1.
  for (int condition : pdGetIntArray(g_varCondit, record)) {
    std::string name(12, ' ');
    if (condition <= 0) continue;
    PDGERN(condition, name);
    if (trimBlanks(name).empty()) continue;
    if (COUNT == static_cast<int>(NAMES.size())) {
      ++STATUS;
      continue;
    }
    std::string& field = NAMES[static_cast<std::size_t>(COUNT++)];
    // Taken before the assignment, which changes the size of the caller's string.
    const std::size_t width = field.size();
    field = std::string(trimBlanks(name));
    field.resize(width, ' ');
  }
}

}  // namespace kestra
