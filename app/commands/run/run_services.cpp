#include "app/commands/run/run_services.hpp"

#include <utility>

#include "app/commands/run/run_dialogs.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "database/records.hpp"
#include "model/records/field_handles.hpp"
#include "model/records/model_fields.hpp"
#include "model/records/record_lookup.hpp"
#include "model/variables/coordinate_names.hpp"

namespace kestra {
namespace {

// A number first; only a text that is not one is looked up as a coordinate
// name of the kind.
void standInReference(std::string_view kind, std::string_view text, std::string& name, int& coordinate,
                      double& value, int& status) {
  name.clear();
  coordinate = -1;
  value = 0.0;
  const std::size_t first = text.find_first_not_of(std::string_view(" \0", 2));
  const std::string_view rest = first == std::string_view::npos ? std::string_view() : text.substr(first);
  PICVNM(rest, value, status);
  if (status == 0 || status == -1) return;
  value = 0.0;
  int record = -1, number = 0;
  PDGECN(kind, trimBlanks(rest), record, number, status);
  if (status != 0) {
    status = -1;
    return;
  }
  name = pdRecordName(record);
  coordinate = number;
  status = name.empty() ? -1 : 0;
}

bool anyRecord(std::string_view table) {
  int idtab = -1;
  PDTABH(table, idtab);
  if (idtab < 0) return false;
  int n = 0;
  DSNREC(idtab, n);
  return n > 0;
}

bool standInExists(std::string_view category, std::string_view name) {
  const std::string_view what = trimBlanks(category);
  const std::string_view key = trimBlanks(name);
  if (what == "INTERM RES") return anyRecord("HIS");
  if (key.empty()) return anyRecord(what);
  int ierr = 0;
  return PDFIRE(what, key, ierr) != -1;
}

void standInType(std::string_view category, std::string_view name, std::string& type) {
  type.clear();
  const std::string_view what = trimBlanks(category);
  int ierr = 0;
  const int record = PDFIRE(what, trimBlanks(name), ierr);
  if (record == -1) return;
  if (what == "VARIABLE") type = pdTrimmed(pdGetText(g_varType, record, 19));
  if (what == "EVENT") type = pdTrimmed(pdGetText(g_eveType, record, 19));
}

std::string standInNumber(double value) {
  std::string text(16, ' ');
  int width = 16, length = 0;
  STRDBLTXT(value, "Left", "Pretty", 9, text, width, length);
  return std::string(trimBlanks(text));
}

RunServices g_services;

}  // namespace

const RunServices& runServices() { return g_services; }

void setRunServices(RunServices services) {
  if (!services.PIVAPR) services.PIVAPR = standInReference;
  if (!services.PIEXST) services.PIEXST = standInExists;
  if (!services.PIGETY) services.PIGETY = standInType;
  if (!services.RPPTNR) services.RPPTNR = standInNumber;
  if (!services.RPANSE) services.RPANSE = [](int, int& status) { status = 0; };
  if (!services.CBFILL) services.CBFILL = [](std::string_view, std::string_view, int& status) { status = 1; };
  g_services = std::move(services);
}

void runServicesReset() { setRunServices({}); }

namespace {
// The stand-ins are in place before the first call.
const bool g_installed = (runServicesReset(), true);
}  // namespace

}  // namespace kestra
