// Whether the model holds any record of a kind.
#include "model_store/record_presence.hpp"

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/constants.hpp"
#include "database/records/record_blocks.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

// Walks the variables and stops at the first one that passes the test. DSADAD starts from -1,
// steps on from the record in a, and gives -1 again at the end.
bool anyVariable(bool (*test)(int)) {
  int a = -1;
  const int tab = g_variable.tab();
  if (tab == -1) return false;
  DSADAD(tab, JALLNX, a);
  for (; a != -1; DSADAD(tab, JALLNX, a))
    if (test(a)) return true;
  return false;
}

bool hasRecords(ModelField& table) {
  const int tab = table.tab();
  // A handle without a table counts as no records, so DSNREC is not asked about table -1.
  if (tab == -1) return false;
  int n = 0;
  DSNREC(tab, n);
  return n > 0;
}

}  // namespace

bool PIISTP(std::string_view KIND) {
  const std::string_view kind = trimBlanksNul(KIND);
  if (kind == "VARIABLE") return hasRecords(g_variable);
  if (kind == "EVENT") return hasRecords(g_event);
  if (kind == "FUNCTION") return hasRecords(g_function);
  if (kind == "RESULT") return hasRecords(g_result);
  if (kind == "RES-ID") return hasRecords(g_residTable);
  if (kind == "CORREL") return hasRecords(g_correl);
  // The kinds above need only a table's record count; these three depend on each variable's
  // contents, so they can cost a full walk when none matches.
  if (kind == "UNIVARIATE") return anyVariable(PDISDU);
  if (kind == "VAR-DISTRIB") return anyVariable(PDISDS);
  if (kind == "VAR-FUNCTION") return anyVariable(PDISFN);
  // An unknown kind also answers false, so only the message separates it from an empty one.
  MSGPUT("PIISTP called with illegal type:");
  MSGADDTXT(1, KIND);
  MSGUSE(5);
  return false;
}

}  // namespace kestra
