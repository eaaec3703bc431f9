// The services of other subsystems that the Run dialogs and the analysis start call.
#include "app/commands/run/run_services.hpp"

#include <utility>

#include "base/text/blank_text.hpp"
#include "base/text/number_text.hpp"
#include "database/records/records.hpp"
#include "model/object_queries.hpp"
#include "reports/report_text.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/coordinate_names.hpp"

namespace kestra {
namespace {

RunServices g_services;

}  // namespace

const RunServices& runServices() { return g_services; }

void setRunServices(RunServices services) {
  if (!services.PIVAPR) {
    // The dialogs take the name trimmed; the query fills a field of its width.
    services.PIVAPR = [](std::string_view kind, std::string_view text, std::string& name, int& coordinate,
                         double& value, int& status) {
      std::string field(40, ' ');
      kestra::PIVAPR(kind, text, field, coordinate, value, status);
      name = std::string(trimBlanks(field));
    };
  }
  if (!services.PIEXST) services.PIEXST = kestra::PIEXST;
  if (!services.PIGETY) {
    // The dialogs take the type trimmed; the query fills a field of its width.
    services.PIGETY = [](std::string_view category, std::string_view name, std::string& type) {
      std::string field(20, ' ');
      kestra::PIGETY(category, name, field);
      type = std::string(trimBlanks(field));
    };
  }
  if (!services.RPPTNR) {
    // The reports' number form, left adjusted in its 16 columns.
    services.RPPTNR = [](double value) {
      std::string text(16, ' ');
      kestra::RPPTNR(text, 1, 16, "Left", value);
      return std::string(trimBlanks(text));
    };
  }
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
