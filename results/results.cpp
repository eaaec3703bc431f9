// Results, history, result-part keys and sensitivity flags.
#include "results/results.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "results/result_values.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/default_settings.hpp"
#include "model/deletion.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {

int findResult(std::string_view name) {
  int ierr = 0;
  return PDFIRE("RESULT", pdFixed(name, 12), ierr);
}

std::string defaultName() {
  std::string name(12, ' ');
  PDGEDT("RESULT NAME", name);
  return std::string(trimBlanks(name));
}

void rename(int r, std::string_view name) {
  pdPutText(g_resCkey, r, pdUpperKey(trimBlanks(name), 12), 12);
  pdPutText(g_resName, r, name, 12);
}

}  // namespace

bool discardRunningResult() {
  int ierr = 0;
  const int record = PDFIRE("RESULT", pdFixed(RUNNING_RESULT, 12), ierr);
  if (ierr != 0 || record == -1) return false;
  PDDERS(record);
  return true;
}

void PDCRRS(std::string_view NAME, int& IERR) {
  IERR = 0;
  const int old = findResult(NAME);
  if (old != -1) PDDERS(old);
  int r = -1;
  int ierr = 0;
  DSDYINIT(g_result.tab(), r, ierr);
  if (ierr != 0 || r == -1) {
    MSGPUT("Cannot create new Result record in database");
    MSGUSE(2);
    IERR = -1;
    return;
  }
  rename(r, NAME);
  pdPutText(g_resDesc, r, " ", 80);
}

void PDSTRS(std::string_view NAME, std::span<const std::string> IKEYS, std::span<const int> IVALS,
            std::span<const std::string> DKEYS, std::span<const double> DVALS, std::span<const int> IVEC,
            std::span<const double> RVEC, std::span<const std::string> CVEC, int& IERR) {
  const int r = findResult(NAME);
  if (r == -1) {
    IERR = 1;
    return;
  }
  const std::string def = defaultName();
  const int previous = findResult(def);
  if (previous != -1 && previous != r) PDDERS(previous);
  IERR = 0;
  rename(r, def);
  const std::size_t ni = std::min(IKEYS.size(), IVALS.size());
  if (ni > 0) {
    pdPutTextArray(g_resIvlKey, r, IKEYS.subspan(0, ni), 6);
    pdPutIntArray(g_resIvlVal, r, IVALS.subspan(0, ni));
  }
  const std::size_t nd = std::min(DKEYS.size(), DVALS.size());
  if (nd > 0) {
    pdPutTextArray(g_resDvlKey, r, DKEYS.subspan(0, nd), 6);
    pdPutDblArray(g_resDvlVal, r, DVALS.subspan(0, nd));
  }
  if (!IVEC.empty()) pdPutIntArray(g_resIvec, r, IVEC);
  if (!RVEC.empty()) pdPutDblArray(g_resRvec, r, RVEC);
  if (!CVEC.empty()) pdPutTextArray(g_resCvec, r, CVEC, 80);
}

void PISARS(std::string_view NEWNAME, std::string_view DESC, int& IERR) {
  const std::string def = defaultName();
  const int r = findResult(def);
  if (r == -1) {
    MSGPUT("There is no result that can be saved");
    MSGUSE(2);
    IERR = 1;
    return;
  }
  // Saving under the default name would delete the very result to be saved.
  if (pdUpperKey(trimBlanks(NEWNAME), 12) == pdUpperKey(def, 12)) {
    MSGPUT("A result cannot be saved under the name");
    MSGADDTXT(1, def);
    MSGPUT("which every new analysis gives its result.");
    MSGUSE(2);
    IERR = 2;
    return;
  }
  const int existing = findResult(NEWNAME);
  if (existing != -1) {
    MSGPUT("The existing result named:");
    MSGADDTXT(1, NEWNAME);
    MSGADDTXT(1, "has been overwritten");
    MSGUSE(0);
    PDDERS(existing);
  }
  rename(r, NEWNAME);
  pdPutText(g_resDesc, r, DESC, 80);
  std::string current(80, ' ');
  DAGETC("RESULT NAME", current);
  if (trimBlanks(current) == def) {
    DACHTC("RESULT NAME", trimBlanks(NEWNAME));
    MSGPUT(trimBlanks(NEWNAME));
    MSGADDTXT(1, "is now the selected result");
    MSGUSE(0);
  }
  IERR = 0;
}

namespace {

// The first value of double list NAME under the part key KEY.
std::optional<double> firstValue(std::string_view key, std::string_view name) {
  int n = 1;
  std::array<double, 1> v = {0.0};
  int status = 0;
  DAGEDA(resultListKey(key, name), 1, n, v, status);
  if (status != 0 || n < 1) return std::nullopt;
  return v[0];
}

// Creates or changes the variable NAME to distribution DIST given by the
// input sequence INSEQ and PARAMETERS, with messages below severity 5
// switched off; true when that worked.
bool fitVariable(std::string_view name, std::string_view desc, std::string_view dist, std::string_view inseq,
                 std::span<const double> parameters) {
  const std::vector<std::string> parnam(parameters.size());
  const std::vector<int> coords(parameters.size(), -1);
  int ierr = 0;
  MSGLVL("OFF", 4);
  if (pdFindVariable(name) != -1) {
    PICHDV(name, desc, dist, 1, inseq, parnam, coords, parameters, ierr);
  } else {
    PICRDV(name, desc, dist, 1, inseq, parnam, coords, parameters, ierr);
  }
  MSGLVL("ON", 4);
  return ierr == 0;
}

void reportFit(std::string_view desc, std::string_view name) {
  MSGPUT(desc);
  MSGPUT("in: " + std::string(name));
  MSGUSE(0);
}

// A fit that failed leaves no variable of that name behind.
void dropFit(std::string_view message, std::string_view name) {
  MSGPUT(message);
  MSGUSE(0);
  const int v = pdFindVariable(name);
  if (v != -1) PDDERE(g_varVal.tab(), v);
}

// The variables fitted to the moments of a distribution simulation: a Normal
// to its mean and standard deviation, and a Hermite distribution to its four
// moments when skewness and kurtosis were computed.
void refitSimulationVariables(std::string_view result) {
  int study = 0;
  int method = 0;
  PIGEIR("CAL PAR STUD", study);
  PIGEIR("CAL MET DIST", method);
  if (study >= 1 || (method != 6 && method != 7)) return;
  std::string id(15, ' ');
  PIGEMT("ID", 0, 0, id);
  std::string key(6, ' ');
  PIFIRI(result, id, 2, "", 0, 0, 0, key);
  std::string common(6, ' ');
  PIFIRI(result, "COMMON", 0, "", 0, 0, 0, common);
  const std::optional<double> mean = firstValue(key, "Mean");
  const std::optional<double> sd = firstValue(key, "Standard Dev");
  std::string object(80, ' ');
  std::array<std::string, 1> objects = {object};
  int n = 1;
  int status = 0;
  DAGETA(resultListKey(common, "Object Name"), 1, n, objects, 80, status);
  if (!mean || !sd || status != 0 || n < 1) return;
  const std::string of(trimBlanks(objects[0]));
  const auto cut = [](std::string text) { return text.substr(0, std::min<std::size_t>(text.size(), 80)); };
  const std::string normal = cut("Normal distribution fitted to simulation of: " + of);
  const std::array<double, 2> ms = {*mean, *sd};
  if (fitVariable("Normal-Fit", normal, "Normal", "Mean-StD", ms)) {
    reportFit(normal, "Normal-Fit");
  } else {
    dropFit("Cannot fit Normal distribution", "Normal-Fit");
  }
  const std::optional<double> skew = firstValue(key, "Skewness");
  const std::optional<double> kurt = firstValue(key, "Kurtosis");
  if (!skew || !kurt) return;
  const std::array<double, 4> moments = {*mean, *sd, *skew, *kurt};
  for (const char* dist : {"Hermit-secon", "Hermit-trans"}) {
    const std::string desc = cut(std::string(dist) + " distribution fitted to simulation of: " + of);
    if (fitVariable("Hermite-Fit", desc, dist, "Moments", moments)) {
      reportFit(desc, "Hermite-Fit");
      return;
    }
  }
  dropFit("Cannot fit Hermite transformation distribution", "Hermite-Fit");
}

}  // namespace

void PISLRS(std::string_view OPTION, std::string_view NAME, int& IERR) {
  IERR = 0;
  const int r = findResult(NAME);
  if (r == -1) {
    MSGPUT("Result " + std::string(trimBlanks(NAME)) + " does not exist.");
    MSGUSE(2);
    IERR = -1;
    DACHTC("RESULT NAME", " ");
    MSGPUT("There is no current result.");
    MSGUSE(1);
    return;
  }
  const std::string_view option = trimBlanks(OPTION);
  if (option != "CALCULATION") {
    // The stored values replace those of the previous current result; a
    // damaged record with fewer values than keys loads the pairs it has.
    int v = 0;
    double d = 0.0;
    RSIVAL("CLEAR", "", v);
    RSDVAL("CLEAR", "", d);
    const std::vector<std::string> ikeys = pdGetTextArray(g_resIvlKey, r, 6);
    const std::vector<int> ivals = pdGetIntArray(g_resIvlVal, r);
    for (std::size_t i = 0; i < std::min(ikeys.size(), ivals.size()); ++i) {
      v = ivals[i];
      RSIVAL("PUT", ikeys[i], v);
    }
    const std::vector<std::string> dkeys = pdGetTextArray(g_resDvlKey, r, 6);
    const std::vector<double> dvals = pdGetDblArray(g_resDvlVal, r);
    for (std::size_t i = 0; i < std::min(dkeys.size(), dvals.size()); ++i) {
      d = dvals[i];
      RSDVAL("PUT", dkeys[i], d);
    }
  }
  if (option != "INITIALIZE" && option != "TEMPORARY") refitSimulationVariables(NAME);
  DACHTC("RESULT NAME", NAME);
}

void PDRIDK(std::string_view RESNAME, std::string_view PARTNAME, int PARTNO, std::string_view EVKIND, int CUT,
            int PARSTUDY, int LEVEL, int& N, std::span<int> KEYS) {
  N = 7;
  const std::array<int, 7> k =
      pdResultPartKeys(findResult(RESNAME), PARTNAME, PARTNO, EVKIND, CUT, PARSTUDY, LEVEL);
  std::copy_n(k.begin(), std::min<std::size_t>(7, KEYS.size()), KEYS.begin());
}

void PIFLSN(std::string_view OPTION, std::string_view NAME, int& N, std::span<int> SENS, int& IERR) {
  IERR = 0;
  int ierr = 0;
  const int v = PDFIRE("VARIABLE", pdFixed(NAME, 12), ierr);
  if (v == -1) {
    MSGPUT("$$$$$$$$$$$$ does not exist.");
    MSGFLDTXT(NAME);
    MSGUSE(2);
    IERR = -1;
    return;
  }
  const std::vector<int> vals = pdGetIntArray(g_varVal, v);
  N = static_cast<int>(vals.size());
  const int room = static_cast<int>(SENS.size());
  if (N > room) {
    IERR = N - room;
    MSGPUT("PIFLSN: Not enough room for all sensitivity");
    MSGPUT("values");
    MSGPUT("        $$$$$$$ values skipped");
    MSGFLDINT(IERR);
    MSGUSE(2);
    N = room;
  }
  for (int k = 0; k < N; ++k) {
    const int a = vals[static_cast<std::size_t>(k)];
    int flag = 0;
    if (a != -1) DBVSEN(OPTION, a, flag);
    SENS[static_cast<std::size_t>(k)] = flag;
  }
}

}  // namespace kestra
