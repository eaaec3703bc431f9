// Variables of TYPE "DISFIT".
#include "model/variables/fitted_variables.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "base/text/number_text.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/distribution_fit.hpp"
#include "model_store/field_handles.hpp"
#include "model/variables/fitted_observations.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"

namespace kestra {
namespace {

// Creates, changes and reads back variables whose distribution parameters are fitted to data.
// PICRFT and PICHFT share fitAndStore, which checks the input, reads the parameter texts, sorts
// the data, runs the fit and hands a complete definition to the model. The OPT array records how
// the fit was set up, and PIGEFT decodes it to rebuild the texts and the kind of data, so both
// sides must agree on its layout. The caller's arrays serve as work space and come back changed.
constexpr int kStatistics = 7;

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Issues one message: the first piece starts it and the others are appended.
void failed(std::initializer_list<std::string_view> pieces, int severity) {
  bool first = true;
  for (std::string_view p : pieces) {
    if (first) {
      MSGPUT(p);
    } else {
      MSGADDTXT(1, p);
    }
    first = false;
  }
  MSGUSE(severity);
}

// One parameter text read: fitted flag, the number and the bounds given.
struct ParameterText {
  bool fitted = false;
  bool hasValue = false, hasLower = false, hasUpper = false;
  // The numbers mean something just where the matching flag is set; 1.0 is a filler.
  double value = 1.0, lower = 1.0, upper = 1.0;
};

// The text without blanks at either end.
std::string_view stripped(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string_view{} : trimBlanks(text.substr(first));
}

// Converts one piece of a parameter text (blanks around it dropped: the
// number reader refuses a leading blank).
bool number(std::string_view piece, double& value) {
  int status = 0;
  PICVNM(stripped(piece), value, status);
  return status == 0;
}

// Splits a text into the FIT mark, a value and bounds after L and U, in either order. "FIT 2.5 L1
// U10" gives fitted, value 2.5, lower 1 and upper 10. An empty text succeeds with nothing set;
// after a failure p may be partly filled.
bool readParameterText(std::string_view text, ParameterText& p) {
  std::string rest = upper(stripped(text));
  if (rest.starts_with("FIT")) {
    p.fitted = true;
    rest = std::string(stripped(std::string_view(rest).substr(3)));
  }
  if (rest.empty()) return true;
  const auto l = rest.find('L');
  const auto u = rest.find('U');
  // A missing mark is npos, the largest value, so the minimum is the first mark present, or the
  // whole text when there is none.
  const auto firstMark = std::min(l, u);
  const std::string_view all(rest);
  const std::string_view valuePart = all.substr(0, firstMark);
  // A bound's text runs to the other mark if that one comes later, otherwise to the end.
  auto part = [&](std::size_t at, std::size_t other) {
    return all.substr(
        at + 1, other != std::string_view::npos && other > at ? other - at - 1 : std::string_view::npos);
  };
  if (!stripped(valuePart).empty()) {
    if (!number(valuePart, p.value)) return false;
    p.hasValue = true;
  }
  if (l != std::string_view::npos) {
    if (!number(part(l, u), p.lower)) return false;
    p.hasLower = true;
  }
  if (u != std::string_view::npos) {
    if (!number(part(u, l), p.upper)) return false;
    p.hasUpper = true;
  }
  return true;
}

// The fitting kind: fitting type (0 unknown) and whether it is a moment fit.
int fittingType(std::string_view kind) {
  if (kind == "Cumulative") return 1;
  // Just the exact moment-fit names give 3; other texts with the same beginning count as a plain
  // fit, 2.
  if (kind.starts_with("Observation")) return kind == "Observation-MomentFit" ? 3 : 2;
  if (kind.starts_with("Result")) return kind == "Result-MomentFit" ? 3 : 2;
  return 0;
}

bool isBound(int param) { return param == DISPRM.LowerBound || param == DISPRM.UpperBound; }

// Shared path of create and change. The fit is finished before the model is touched, so a refused
// input or a failed fit leaves the variable as it was.
void fitAndStore(bool create, std::string_view NAME, std::string_view DESC, std::string_view DISTNAME,
                 int DIM, std::string_view INSEQNAME, int NPAR, std::span<std::string> PARTXT,
                 std::string_view FITKIND, int NOBS, std::span<double> FRAC, std::span<double> CUMPRB,
                 std::string_view WTXT, std::span<double> WEIGHT, std::span<double> PARVAL, int& IERR) {
  // Failure is the preset result, so the early returns below need not set IERR; it becomes 0 on
  // the last line.
  IERR = 1;
  const std::string_view kind = stripped(FITKIND);
  const int type = fittingType(kind);
  if (type == 0) {
    failed({"Unknown kind of data for fitting:", FITKIND}, 102);
    return;
  }
  const auto npar = static_cast<std::size_t>(std::max(NPAR, 0));
  const auto nobs = static_cast<std::size_t>(std::max(NOBS, 0));
  // A moment fit needs seven more places in FRAC, behind the data, for its statistics: 20
  // observations need 27. CUMPRB and WEIGHT must have room even for kinds without probabilities or
  // weights, because both are filled below.
  if (NPAR < 1 || PARTXT.size() < npar || PARVAL.size() < npar || NOBS < 1 ||
      FRAC.size() < nobs + (type == 3 ? kStatistics : 0) || CUMPRB.size() < nobs || WEIGHT.size() < nobs) {
    failed({"Fitted variable:", NAME, "has more parameters or data than given room"}, 102);
    return;
  }
  int idist = 0;
  int inseq = 0;
  int status = 0;
  DISNUM("DISTRB", pdUpperKey(trimBlanks(DISTNAME), 12), idist, status);
  if (status != 0) {
    failed({"Illegal distribution name:", DISTNAME}, 102);
    return;
  }
  DISNUM("INPSEQ", pdUpperKey(trimBlanks(INSEQNAME), 12), inseq, status);
  if (status != 0) {
    failed({"Illegal input sequence name:", INSEQNAME}, 102);
    return;
  }
  // Room for at least 64 numbers, so that a sequence may list more parameters than NPAR and be
  // refused by the count check.
  std::vector<int> params(std::max<std::size_t>(npar, 64));
  int count = 0;
  DISPM(inseq, count, params, status);
  if (status != 0 || count != NPAR) {
    failed({"Wrong number of parameters for input sequence", INSEQNAME}, 102);
    return;
  }

  std::vector<ParameterText> read(npar);
  for (std::size_t i = 0; i < npar; ++i) {
    std::string name;
    DISENM(inseq, DIM, static_cast<int>(i) + 1, name);
    std::string& text = PARTXT[i];
    if (stripped(text).empty()) {
      failed({"Value text:", text, "for parameter:", name, "is empty"}, 102);
      return;
    }
    ParameterText& p = read[i];
    if (!readParameterText(text, p)) {
      MSGPUT("Value text:");
      MSGADDTXT(1, stripped(text));
      MSGADDTXT(0, ".");
      MSGADDTXT(1, "for parameter:");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "cannot be interpreted");
      MSGUSE(102);
      return;
    }
    // From here on p holds what the text said. The caller's string is blanked at its old length,
    // except for a bare FIT, which stays until the fit has succeeded.
    if (upper(stripped(text)) != "FIT") text.assign(text.size(), ' ');
    // A moment fit takes bounds as fixed numbers and the remaining parameters as a bare FIT,
    // without a start value or limits.
    if (type == 3) {
      if (isBound(params[i])) {
        if (p.fitted) {
          failed({"Parameter: ", name, "Moment fit requires fixed bounds"}, 102);
          return;
        }
      } else if (!p.fitted) {
        failed(
            {"Parameter: ", name, "Moment fit requires free (FIT) for", "for parameters that are not bounds"},
            2);
        return;
      } else if (p.hasValue || p.hasLower || p.hasUpper) {
        failed({"Parameter: ", name, "Moment fit does not take initial", "value or bounds on parameter"},
               102);
        return;
      }
    }
    // A parameter without a number, such as a bare FIT, starts at 1.
    PARVAL[i] = p.hasValue ? p.value : 1.0;
  }

  // The data ascending, each value keeping its probability and weight.
  // Result data always carry their weights.
  const bool weighted = stripped(WTXT) == "Weighted";
  // Sorting has to come before the arrays are refilled below, while CUMPRB and WEIGHT still hold
  // the caller's data.
  PISRTO(kind, weighted || kind.starts_with("Result") ? "Weighted" : "Unweighted", NOBS, FRAC, CUMPRB,
         WEIGHT);
  double code = 0.0;
  // The code is 1 for cumulative data, 3 for observations and 5 for moment fits, plus 1 when
  // weighted, so even codes mean weights. Weighted observations for a moment fit give 5 + 1 = 6.
  if (type == 1) {
    if (!weighted) std::fill_n(WEIGHT.begin(), nobs, 1.0);
    code = weighted ? 2.0 : 1.0;
  } else {
    const bool result = kind.starts_with("Result");
    if (result || weighted) {
      // For data other than cumulative the weights travel in CUMPRB, and WEIGHT is set to ones
      // afterwards; the reverse order would lose them.
      std::copy_n(WEIGHT.begin(), nobs, CUMPRB.begin());
    } else {
      std::fill_n(CUMPRB.begin(), nobs, 1.0);
    }
    std::fill_n(WEIGHT.begin(), nobs, 1.0);
    code = (type == 3 ? 5.0 : 3.0) + ((result || weighted) ? 1.0 : 0.0);
  }

  // Fitted positions first, then the fixed ones; OPT triples follow the
  // fitted ones in that order.
  std::vector<int> list;
  std::vector<int> flags;
  // Starts with the data code and a place for the number of fitted parameters, which is filled in
  // after the fit.
  std::vector<double> opt{code, 0.0};
  std::vector<double> low(npar, 1.0), upp(npar, 1.0);
  for (std::size_t i = 0; i < npar; ++i) {
    const ParameterText& p = read[i];
    if (!p.fitted) continue;
    list.push_back(static_cast<int>(i) + 1);
    // Bits tell what was given: 1 a value, 2 a lower bound, 4 an upper bound. "FIT 2 U9" gives 5.
    flags.push_back((p.hasValue ? 1 : 0) + (p.hasLower ? 2 : 0) + (p.hasUpper ? 4 : 0));
    // Gaps are stored as the undefined value, so that PIGEFT can tell a missing start value from a
    // real number.
    opt.push_back(p.hasValue ? p.value : kUndefinedValue);
    opt.push_back(p.hasLower ? p.lower : kUndefinedValue);
    opt.push_back(p.hasUpper ? p.upper : kUndefinedValue);
    if (p.hasLower) low[i] = p.lower;
    if (p.hasUpper) upp[i] = p.upper;
  }
  const int nfit = static_cast<int>(list.size());
  for (std::size_t i = 0; i < npar; ++i) {
    if (read[i].fitted) continue;
    list.push_back(static_cast<int>(i) + 1);
    // A fixed parameter is flagged as having a value. It adds no triple to OPT, so the triples
    // match the first nfit entries of the list.
    flags.push_back(1);
  }
  // The fit works on a copy; PARVAL keeps the starting values if it fails.
  std::vector<double> values(PARVAL.begin(), PARVAL.begin() + NPAR);
  int istat = 0;
  DISFTD(idist, inseq, type, FRAC, CUMPRB, WEIGHT, NOBS, list, nfit, flags, NPAR, values, low, upp, istat);
  if (istat != 0) return;
  std::copy(values.begin(), values.end(), PARVAL.begin());
  opt[1] = nfit;
  // The moment statistics are read from behind the observations in FRAC and become the last seven
  // entries of OPT, where PIGEFT looks for them.
  if (type == 3) opt.insert(opt.end(), FRAC.begin() + NOBS, FRAC.begin() + NOBS + kStatistics);
  for (std::size_t i = 0; i < npar; ++i) PARTXT[i].assign(PARTXT[i].size(), ' ');

  const std::vector<std::string> parnam(npar, std::string(" "));
  const std::vector<int> coord(npar, -1);
  VariableDefinition v;
  v.TYPE = "DISFIT";
  v.NAME = NAME;
  v.DESC = DESC;
  v.REF = DISTNAME;
  v.DIM = DIM;
  v.INSEQ = inseq;
  v.PARNAM = parnam;
  v.PARCOORD = coord;
  v.PARDBL = values;
  v.FITGIVEN = 1;
  v.FIT = list;
  // Cut to the observations, so that the statistics behind them are not stored as data.
  v.FRAC = FRAC.first(nobs);
  v.CUMPRB = CUMPRB.first(nobs);
  v.WEIGHT = WEIGHT.first(nobs);
  v.OPT = opt;
  int ierr = 0;
  if (create) {
    PDCRVA(v, ierr);
  } else {
    PDCHVA(v, ierr);
  }
  if (ierr != 0) {
    failed({create ? "Cannot create variable" : "Cannot change variable", NAME}, 2);
    return;
  }
  IERR = 0;
}

// Indexed by the data code less 1, in pairs of unweighted and weighted. Result data share the
// codes of weighted observations and therefore read back as an Observation kind.
constexpr const char* kKinds[] = {
    "Cumulative",           "Cumulative", "Observation", "Observation", "Observation-MomentFit",
    "Observation-MomentFit"};

}  // namespace

// Creates the variable. PARTXT is blanked on success, and the data arrays come back sorted and
// partly refilled.
void PICRFT(std::string_view NAME, std::string_view DESC, std::string_view DISTNAME, int DIM,
            std::string_view INSEQNAME, int NPAR, std::span<std::string> PARTXT, std::string_view FITKIND,
            int NOBS, std::span<double> FRAC, std::span<double> CUMPRB, std::string_view WTXT,
            std::span<double> WEIGHT, std::span<double> PARVAL, int& IERR) {
  fitAndStore(true, NAME, DESC, DISTNAME, DIM, INSEQNAME, NPAR, PARTXT, FITKIND, NOBS, FRAC, CUMPRB, WTXT,
              WEIGHT, PARVAL, IERR);
}

// Takes the same steps as PICRFT, but the finished definition goes to PDCHVA to change the
// variable.
void PICHFT(std::string_view NAME, std::string_view DESC, std::string_view DISTNAME, int DIM,
            std::string_view INSEQNAME, int NPAR, std::span<std::string> PARTXT, std::string_view FITKIND,
            int NOBS, std::span<double> FRAC, std::span<double> CUMPRB, std::string_view WTXT,
            std::span<double> WEIGHT, std::span<double> PARVAL, int& IERR) {
  fitAndStore(false, NAME, DESC, DISTNAME, DIM, INSEQNAME, NPAR, PARTXT, FITKIND, NOBS, FRAC, CUMPRB, WTXT,
              WEIGHT, PARVAL, IERR);
}

// Checks the variable, the room and the input sequence before it sets anything but IERR, so a
// failed call leaves the caller's other values alone.
void PIGEFT(std::string_view NAME, std::string& DESC, std::string& REF, int& DIM, std::string& INSEQNAME,
            int& NPAR, std::span<std::string> PARTXT, std::string& FITKIND, int& NOBS, std::span<double> FRAC,
            std::span<double> CUMPRB, std::string& WTXT, std::span<double> WEIGHT, int& IERR) {
  IERR = 1;
  int status = 0;
  const int x = PDFIRE("VARIABLE", NAME, status);
  if (x == -1 || status != 0) {
    failed({"Variable", NAME, "does not exist."}, 2);
    return;
  }
  if (!PDISDF(x)) {
    failed({"Variable", NAME, "is not a fitted distribution variable."}, 2);
    return;
  }
  const std::vector<int> val = pdGetIntArray(g_varVal, x);
  const std::vector<int> fit = pdGetIntArray(g_varFit, x);
  const std::vector<double> frac = pdGetDblArray(g_varFrac, x);
  const std::vector<double> cum = pdGetDblArray(g_varCumprb, x);
  const std::vector<double> weight = pdGetDblArray(g_varWeight, x);
  const std::vector<double> opt = pdGetDblArray(g_varOpt, x);
  // The codes are stored as doubles, hence the rounding. An OPT with fewer than two entries reads
  // as unweighted cumulative data with nothing fitted.
  const int kindCode = opt.size() < 2 ? 1 : static_cast<int>(std::lround(opt[0]));
  const bool moments = kindCode == 5 || kindCode == 6;
  const std::size_t room = frac.size() + (moments ? kStatistics : 0);
  if (PARTXT.size() < val.size() || FRAC.size() < room || CUMPRB.size() < frac.size() ||
      WEIGHT.size() < frac.size()) {
    failed({"Fitted variable:", NAME, "has more parameters or data than given room"}, 102);
    return;
  }
  std::string inseqName;
  DISNAM(pdGetInt(g_varInseq, x), inseqName, status);
  if (status != 0) {
    failed({"Variable", NAME, "has no valid input sequence."}, 2);
    return;
  }
  DESC = pdGetText(g_varDesc, x, 80);
  REF = pdGetText(g_varRef, x, 12);
  DIM = pdGetInt(g_varDim, x);
  INSEQNAME = inseqName;
  NPAR = static_cast<int>(val.size());
  const int nfit = opt.size() < 2 ? 0 : static_cast<int>(std::lround(opt[1]));
  for (std::size_t i = 0; i < val.size(); ++i) {
    std::string text(40, ' ');
    int place = 0;
    // Looks for the parameter among the fitted positions, which lead the list; place is its rank
    // there, counted from 1, and 0 means it is fixed.
    for (int k = 1; k <= nfit && static_cast<std::size_t>(k) <= fit.size(); ++k) {
      if (fit[static_cast<std::size_t>(k) - 1] == static_cast<int>(i) + 1) place = k;
    }
    double value = kUndefinedValue;
    if (place > 0) {
      text.replace(0, 3, "FIT");
      // Two leading entries and three per fitted parameter put the start value of rank k at 2 + 3
      // * (k - 1) = 3k - 1, so rank 2 is at index 5.
      const auto at = static_cast<std::size_t>(3 * place - 1);
      if (at < opt.size()) value = opt[at];
    } else {
      // A fixed parameter takes its number from its value record.
      int record = -1, coord = -1;
      PDRDVL(val[i], record, coord, value);
    }
    // Without a start value the text remains a plain FIT.
    if (value != kUndefinedValue) RPAPNR(text, 0, value);
    // An empty caller string has no width to keep and gets 25 characters.
    const std::size_t width = PARTXT[i].empty() ? 25 : PARTXT[i].size();
    PARTXT[i] = pdFixed(text, static_cast<int>(width));
  }
  // A code outside 1 to 6 leaves FITKIND and WTXT as they came in.
  if (kindCode >= 1 && kindCode <= 6) {
    FITKIND = kKinds[kindCode - 1];
    WTXT = kindCode % 2 == 0 ? "Weighted" : "Unweighted";
  }
  NOBS = static_cast<int>(frac.size());
  std::copy(frac.begin(), frac.end(), FRAC.begin());
  // The copy is limited to the number of observations, which is what the room check covered. If
  // fewer values are stored, the caller's remaining entries stay unchanged.
  std::copy_n(cum.begin(), std::min(cum.size(), frac.size()), CUMPRB.begin());
  std::copy_n(weight.begin(), std::min(weight.size(), frac.size()), WEIGHT.begin());
  if (moments && opt.size() >= kStatistics) {
    // Puts the statistics back behind the data, the place fitAndStore takes them from: with 20
    // observations they fill entries 20 to 26.
    std::copy(opt.end() - kStatistics, opt.end(), FRAC.begin() + NOBS);
  }
  IERR = 0;
}

}  // namespace kestra
