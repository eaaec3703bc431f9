// The result writers' tables stored as rows through the store protocol.
#include "analysis/storage/result_part_writer.hpp"

#include <algorithm>
#include <utility>

#include "work_areas/analysis_options.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_arrays.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {
namespace {

struct ResultStoreState {
  std::function<bool(std::string_view)> faultCheck;
};
ResultStoreState g_resultStore;

bool storeFails(std::string_view key) { return g_resultStore.faultCheck && g_resultStore.faultCheck(key); }

// A row whose failure deletes less than the whole part: stored here, with the
// deletion its row asks for.
int putSparing(const ResultPartWriter& writer, const ResultRow& row) {
  const std::string key = writer.key(row.name);
  int status = storeFails(key) ? 1 : 0;
  if (status == 0) {
    if (row.integer)
      DAPUIA(key, row.ints, 1, status);
    else
      DAPUDA(key, row.dbls, 1, status);
  }
  if (status == 0) return 0;
  if (row.onFailure == ResultDelete::Doubles) DADELDA(writer.key("*"));
  return 1;
}

}  // namespace

bool resultStoring() { return GTIOPT("STORES") != 0; }

int storeResultRows(ResultPartWriter& writer, std::span<const ResultRow> rows) {
  if (!writer.storing()) return writer.status();
  for (const ResultRow& row : rows) {
    if (!row.when) continue;
    if (row.onFailure != ResultDelete::Both) {
      if (putSparing(writer, row) != 0) return 1;
      continue;
    }
    if (storeFails(writer.key(row.name))) {
      writer.fail();
      return 1;
    }
    if (!(row.integer ? writer.putInts(row.name, row.ints) : writer.putDoubles(row.name, row.dbls))) return 1;
  }
  return 0;
}

int writeResultPart(std::string_view part, int cut, int sub, int extra, std::span<const ResultRow> rows) {
  ResultPartWriter writer(part, cut, sub, extra);
  return storeResultRows(writer, rows);
}

bool simulatedPartWanted(int nsim, int& status) {
  status = 0;
  if (!resultStoring()) return false;
  if (nsim > 0) return true;
  status = 1;
  return false;
}

bool probabilitySensitivities(std::span<const double> sensBeta, double b, double p, std::vector<double>& prob,
                              std::vector<double>& lg10, bool& hasLg10) {
  hasLg10 = false;
  prob.clear();
  lg10.clear();
  double density = 0.0;
  double unused = 0.0;
  int status = 0;
  DISSND(DISSND_DENSITY, b, density, unused, status);
  if (status != 0) return false;
  prob.resize(sensBeta.size());
  for (std::size_t i = 0; i < sensBeta.size(); ++i) prob[i] = -density * sensBeta[i];
  if (p > 0.0) {
    hasLg10 = true;
    lg10.resize(prob.size());
    for (std::size_t i = 0; i < prob.size(); ++i) lg10[i] = prob[i] / (p * math::kLn10);
  }
  return true;
}

void requireResultValues(std::string_view routine, std::string_view what, std::size_t have, long long n) {
  if (n <= 0 || static_cast<long long>(have) >= n) return;
  MSGPUT(std::string("Too few values in ") + std::string(what));
  MSGMISUSE(routine, "array shorter than its count", static_cast<int>(std::min<long long>(n, 2147483647LL)));
}

void setResultStoreFaultCheck(std::function<bool(std::string_view key)> check) {
  g_resultStore.faultCheck = std::move(check);
}

}  // namespace kestra
