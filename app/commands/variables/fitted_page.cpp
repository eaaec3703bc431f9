// The "Fitted Distribution" page: a one-dimensional variable whose chosen
// distribution has its free parameters fitted to cumulative points, to
// observations (by likelihood or by moments) or to an earlier result.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/variable_dialogs.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/fitted_observations.hpp"
#include "model/variables/fitted_variables.hpp"
#include "results/fitting_data.hpp"
#include "results/result_lookup.hpp"
#include "results/results.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

using namespace vardlg;

// Also serves as the width for result names in currentResult and gatherResult, not just for the
// fit type.
constexpr int kFitTypeWidth = 25;
constexpr int kWeightingWidth = 10;
// Observation data carries this many extra doubles in x behind its n points; cumulative data
// carries none. Code that walks x therefore has to count with n and not with x.size().
constexpr int kStatistics = 7;
// An earlier distribution result offers at most this many samples.
constexpr int kResultSamples = 200;

// The Idents of one dialog's fitted page.
struct FitIdents {
  // In the paired members the suffix U names the list used when the weighting is unweighted and W
  // the one used when it is weighted. The gather functions read one list of each pair, picked by
  // the weighting text.
  std::string_view cumWSpec, fracU, probU, fracW, probW, cumWeight;
  std::string_view obsWSpec, obsPointU, obsPointW, obsWeight;
  std::string_view momWSpec, momPointU, momPointW, momWeight;
  std::string_view resName, resNameMoment;
};
// The initialisers are positional, so they must follow the member order of FitIdents. Both kinds
// of result fit share one key here, while kChange has a separate one for the moment fit.
constexpr FitIdents kCreate = {"FCCrWSpec",   "FCrFracU",    "FCrProbU",   "FCrFracW",
                               "FCrProbW",    "FCCrWeight",  "FOCrWSpec",  "FOCrPointU",
                               "FOCrPointW",  "FOCrWeight",  "FOMCrWSpec", "FOMCrPointU",
                               "FOMCrPointW", "FOMCrWeight", "ResNam",     "ResNam"};
constexpr FitIdents kChange = {"FCChWSpec",   "FChFracU",    "FChProbU",   "FChFracW",
                               "FChProbW",    "FCChWeight",  "FOChWSpec",  "FOChPointU",
                               "FOChPointW",  "FOChWeight",  "FOMChWSpec", "FOMChPointU",
                               "FOMChPointW", "FOMChWeight", "ResNam",     "ResNamM"};

// The five types of data, their options' Idents, and which a distribution
// offers (-1 shown, 0 not shown) with the default type.
constexpr std::string_view kOptions[5] = {"Cumul", "ObsMLE", "ObsMom", "ResBas", "ResMom"};
// The entries of valid stand in the order of kOptions; putOffer pairs the two by index, so a
// reordering must be made in both.
struct FitOffer {
  int valid[5];
  std::string_view defaultType;
};
// Case and surrounding blanks are ignored. Each default type belongs to an option that the same
// row shows: UNIFORM, for instance, gives {-1, 0, 0, -1, 0}, which shows Cumul and ResBas, and
// starts with Cumulative. A distribution not named here gets all five options.
FitOffer offerFor(std::string_view distribution) {
  const std::string d = upper(trimmed(distribution));
  if (d == "HERMIT-SECON" || d == "HERMIT-TRANS" || d == "TRIANGLE")
    return {{0, 0, -1, 0, -1}, "Observation-MomentFit"};
  if (d == "LONG-HIGGINS" || d == "UNIFORM") return {{-1, 0, 0, -1, 0}, "Cumulative"};
  if (d == "POD-DISTRIB" || d == "GEN-PARETO" || d == "ONESI-NORMAL" || d == "TRUNC-NORMAL") {
    return {{-1, -1, 0, -1, 0}, "Cumulative"};
  }
  return {{-1, -1, -1, -1, -1}, "Cumulative"};
}

// Stops at the first put that fails. The result is 0 or 1 and not an XS status, so CBCRFT can hand
// it straight to STATUS.
int putOffer(std::string_view distribution) {
  const FitOffer offer = offerFor(distribution);
  int status = XS_OK;
  for (int k = 0; k < 5 && status == XS_OK; ++k) status = putValidation(kOptions[k], offer.valid[k]);
  if (status == XS_OK) status = putText("FType", offer.defaultType);
  return status == XS_OK ? 0 : 1;
}

// A blank setting comes back as an empty string, which the updates test to see whether there is a
// current result.
std::string currentResult() {
  std::string name(kFitTypeWidth, ' ');
  DAGETC("RESULT NAME ", name);
  return trimmed(name);
}

// The constant false lets a gather function report and refuse in one return statement.
bool missing(std::string_view what) {
  MSGPUT(what);
  MSGUSE(5);
  return false;
}

// The data of one accept, as the fitting front takes them.
struct FitData {
  std::string type;
  std::string weighting = "Unweighted";
  // Counts the points alone. With 3 observations n is 3 while x ends up with 10 entries, the
  // statistics in x[3] to x[9].
  int n = 0;
  std::vector<double> x;  // n points, then the statistics for observations
  std::vector<double> p;
  std::vector<double> w;
};

// Sorts the observations, computes their statistics and places them after
// the points.
bool observationStatistics(FitData& d) {
  // The sort comes first and is given x, p and w together, so that each point keeps its own
  // weight. The statistics are then computed from the sorted arrays.
  PISRTO("Observation", d.weighting, d.n, d.x, d.p, d.w);
  double stats[kStatistics] = {};
  int ierr = 0;
  PIOBST(d.n, d.x, d.w, stats[0], stats[1], stats[2], stats[3], stats[4], stats[5], stats[6], ierr);
  if (ierr == 1) return false;
  // Cutting x to exactly n entries guarantees that the statistics start at index n, where readers
  // of this layout look for them.
  d.x.resize(static_cast<std::size_t>(d.n));
  d.x.insert(d.x.end(), std::begin(stats), std::end(stats));
  return true;
}

// The number of fractiles decides n. Probabilities and weights are cut or filled up to that
// length, because the sort and the fitting front take the three arrays as parallel ones.
bool gatherCumulative(const FitIdents& id, FitData& d) {
  if (getText(id.cumWSpec, kWeightingWidth, d.weighting) != XS_OK) return false;
  const bool weighted = d.weighting == "Weighted";
  if (getDoubles(weighted ? id.fracW : id.fracU, d.x) != XS_OK) return missing("Enter fractiles");
  d.n = static_cast<int>(d.x.size());
  if (getDoubles(weighted ? id.probW : id.probU, d.p) != XS_OK) return missing("Enter probabilities");
  d.p.resize(d.x.size(), 0.0);
  // Unweighted data still needs a weight for each point, so all start as 1.0; a weighted
  // specification then replaces them with the entered list.
  d.w.assign(d.x.size(), 1.0);
  if (weighted) {
    if (getDoubles(id.cumWeight, d.w) != XS_OK) return missing("Enter weights");
    d.w.resize(d.x.size(), 1.0);
  }
  // Sorting has to wait until the three arrays have equal length. No statistics are appended for
  // this type, so x stays at n entries.
  PISRTO("Cumulative", d.weighting, d.n, d.x, d.p, d.w);
  return true;
}

// Reads the observations; the statistics are computed by the caller.
bool gatherObservations(const FitIdents& id, FitData& d) {
  // Two choices select the key: the type decides between the obs and mom groups, and the weighting
  // between the U and W lists within the group.
  const bool moment = d.type == "Observation-MomentFit";
  if (getText(moment ? id.momWSpec : id.obsWSpec, kWeightingWidth, d.weighting) != XS_OK) return false;
  const bool weighted = d.weighting == "Weighted";
  const std::string_view points =
      moment ? (weighted ? id.momPointW : id.momPointU) : (weighted ? id.obsPointW : id.obsPointU);
  if (getDoubles(points, d.x) != XS_OK) return missing("Enter points");
  d.n = static_cast<int>(d.x.size());
  // Observations have no probabilities; the zeros only give p the same length as x. The points
  // stay in the order entered, which the comparison in accept relies on.
  d.p.assign(d.x.size(), 0.0);
  d.w.assign(d.x.size(), 1.0);
  if (weighted) {
    if (getDoubles(moment ? id.momWeight : id.obsWeight, d.w) != XS_OK) return missing("Enter frequencies");
    d.w.resize(d.x.size(), 1.0);
  }
  return true;
}

// The data of an earlier result, which is made current for the time being.
bool gatherResult(const FitIdents& id, FitData& d) {
  // On success d.type no longer names a result: it has become an observation type or Cumulative,
  // so the fitting front sees the data as if it had been entered by hand.
  const bool moment = d.type == "Result-MomentFit";
  std::string result;
  if (getText(moment ? id.resNameMoment : id.resName, kFitTypeWidth, result) != XS_OK || result.empty()) {
    return missing("Select result");
  }
  // Must be read before the selection below replaces it. If the chosen result is already current,
  // ignoring case, nothing is switched and nothing needs restoring.
  const std::string previous = currentResult();
  const bool swap = upper(previous) != upper(result);
  int ierr = 0;
  if (swap) {
    PISLRS("TEMPORARY", result, ierr);
    if (ierr != 0) return false;
  }
  int type = 0, method = 0;
  // This call takes no result name, which is why the chosen result has to be the current one by
  // now.
  PIGEAT(type, method);
  bool ok = true;
  // Method 8 takes precedence over the type: a result of type 3 with method 8 goes to the fractile
  // branch below, and with another method its samples are used.
  if (type == 3 && method != 8) {
    // Room for 200 samples and the 7 statistics, 207 entries in all; the weights need no room for
    // statistics.
    d.x.assign(kResultSamples + kStatistics, 0.0);
    d.w.assign(kResultSamples, 0.0);
    PIRSSS(result, 0, d.n, d.x, d.w, ierr);
    ok = ierr == 0 && d.n > 0;
    if (ok) {
      // The samples' statistics follow the points directly.
      std::vector<double> stats(d.x.begin() + kResultSamples, d.x.end());
      // With 150 samples the statistics lie in x[150] to x[156], not at the end of the buffer.
      // They are copied out before x is cut to 150 entries, which would drop them, and then
      // appended again to give 157. With 200 samples the tail taken above is already right.
      if (d.n < kResultSamples) std::copy(d.x.begin() + d.n, d.x.begin() + d.n + kStatistics, stats.begin());
      d.x.resize(static_cast<std::size_t>(d.n));
      d.x.insert(d.x.end(), stats.begin(), stats.end());
      d.w.resize(static_cast<std::size_t>(d.n));
      d.p.assign(static_cast<std::size_t>(d.n), 0.0);
    }
    d.type = moment ? "Observation-MomentFit" : "Observation";
    d.weighting = "Weighted";
  } else if (type == 1 || type == 2 || type == 7 || method == 8) {
    int nfrac = 0;
    // The count is fetched first so that the arrays can be given their size before PIRSFP fills
    // them.
    PIRSNF("RESULT", result, 0, nfrac, ierr);
    ok = ierr == 0 && nfrac > 0;
    if (ok) {
      d.x.assign(static_cast<std::size_t>(nfrac), 0.0);
      d.p.assign(static_cast<std::size_t>(nfrac), 0.0);
      PIRSFP(result, 0, d.n, d.x, d.p, ierr);
      ok = ierr == 0 && d.n > 0;
      // This also runs when the fetch has failed, so a negative count is raised to 0 before it is
      // cast to an unsigned size. A count below nfrac drops the unused tail.
      d.x.resize(static_cast<std::size_t>(std::max(d.n, 0)));
      d.p.resize(d.x.size());
      d.w.assign(d.x.size(), 1.0);
    }
    d.type = "Cumulative";
    d.weighting = "Unweighted";
  } else {
    MSGPUT("Selected result:");
    MSGADDTXT(1, result);
    MSGADDTXT(1, "cannot be used for distribution");
    MSGPUT("fitting");
    MSGUSE(102);
    // Sets the flag instead of returning, so that control still reaches the restoring of the
    // user's result.
    ok = false;
  }
  if (swap) {
    // The user's current result is restored whatever happened above.
    int back = 0;
    PISLRS("TEMPORARY", previous, back);
    // A result that cannot be restored refuses the accept even when the data was gathered.
    if (back != 0) ok = false;
  }
  return ok;
}

// What the stored variable holds, for the change page.
struct StoredFit {
  // While this is false the variable counts as having no usable definition, and changeUpdate falls
  // back to defaults.
  bool present = false;
  std::string desc, dist, inseq, type, weighting;
  int dim = 0, npar = 0, n = 0;
  std::vector<std::string> partxt;
  std::vector<double> x, p, w;
};

// Clearing first means that a plain distribution variable leaves with n at 0, an empty type and
// empty arrays. Callers can take that as a definition without points.
bool readStored(std::string_view name, StoredFit& s) {
  s = {};
  if (storedType(name) != "DISFIT") {
    // A plain distribution variable: its distribution, sequence and values,
    // and no points.
    std::string ref(kNameWidth, ' ');
    int inseq = 0, ierr = 0;
    PIGEDV(name, ref, s.dim, inseq, ierr);
    if (ierr != 0) return false;
    std::string seq(kNameWidth, ' ');
    DISNAM(inseq, seq, ierr);
    int available = 0;
    if (!parameterTexts(name, s.partxt, available)) return false;
    s.present = true;
    s.dist = trimmed(ref);
    s.inseq = trimmed(seq);
    s.npar = static_cast<int>(s.partxt.size());
    return true;
  }
  int nfrac = 0, ierr = 0;
  PIRSNF("VARIABLE", name, 0, nfrac, ierr);
  // A failed count is not an error yet: the arrays get room for one point and PIGEFT below decides
  // whether the variable can be read.
  if (ierr != 0) nfrac = 0;
  std::vector<std::string> params;
  int available = 0;
  parameterTexts(name, params, available);
  const std::size_t room = static_cast<std::size_t>(std::max(nfrac, 1));
  // The texts read above only help to size this buffer. PIGEFT gets blank texts of full width,
  // with spare entries, and the list is cut to npar afterwards.
  s.partxt.assign(std::max<std::size_t>(params.size(), 1) + 6, std::string(kValueWidth, ' '));
  // x is longer than p and w because the statistics of stored observations follow the points;
  // accept copies them from there.
  s.x.assign(room + kStatistics, 0.0);
  s.p.assign(room, 0.0);
  s.w.assign(room, 0.0);
  s.desc.assign(kDescWidth, ' ');
  s.dist.assign(kNameWidth, ' ');
  s.inseq.assign(kNameWidth, ' ');
  s.type.assign(kFitTypeWidth, ' ');
  s.weighting.assign(kWeightingWidth, ' ');
  PIGEFT(name, s.desc, s.dist, s.dim, s.inseq, s.npar, s.partxt, s.type, s.n, s.x, s.p, s.weighting, s.w,
         ierr);
  if (ierr != 0) return false;
  s.present = true;
  s.dist = trimmed(s.dist);
  s.inseq = trimmed(s.inseq);
  s.type = trimmed(s.type);
  s.weighting = trimmed(s.weighting);
  // Drops the spare entries, so that the size of partxt equals the stored number of parameters.
  s.partxt.resize(static_cast<std::size_t>(std::max(s.npar, 0)));
  for (std::string& t : s.partxt) t = trimmed(t);
  return true;
}

// The accept of either dialog; the name is the dialog's in both. STORED is
// the stored type of a changed variable.
int accept(const FitIdents& id, bool change, std::string_view stored) {
  // The work runs in stages: names, parameter texts, data by type, then one call that creates or
  // changes the variable. A refusal in an earlier stage returns 1 before that call is reached.
  std::string name, desc, dist, inseq;
  int number = 0, dimension = 0;
  if (getText("Name", kNameWidth, name) != XS_OK || getText("Descr", kDescWidth, desc) != XS_OK ||
      getText("FDist", kNameWidth, dist) != XS_OK || !lookupDistribution(dist, number, dimension) ||
      getText("FInseq", kNameWidth, inseq) != XS_OK) {
    return 1;
  }
  std::vector<std::string> partxt;
  if (getTexts("FParVal", partxt) != XS_OK) {
    MSGPUT("All parameters must be specified");
    MSGUSE(2);
    return 1;
  }
  FitData d;
  if (getText("FType", kFitTypeWidth, d.type) != XS_OK) return 1;
  bool ok = false;
  if (d.type == "Cumulative") {
    ok = gatherCumulative(id, d);
  } else if (d.type.compare(0, 11, "Observation") == 0) {
    ok = gatherObservations(id, d);
    if (ok) {
      // A change that keeps the stored observations keeps their statistics.
      StoredFit s;
      // The order of the tests matters. The stored variable is read only for a moment fit of a
      // variable already stored as fitted, and the counts are compared before the arrays so that
      // std::equal stays within the stored points. Values must agree exactly and in the same
      // order; otherwise the statistics are computed anew.
      const bool same = change && d.type == "Observation-MomentFit" && trimmed(stored) == "DISFIT" &&
                        readStored(name, s) && s.type == d.type && s.n == d.n && s.weighting == d.weighting &&
                        std::equal(d.x.begin(), d.x.begin() + d.n, s.x.begin()) &&
                        std::equal(d.w.begin(), d.w.begin() + d.n, s.w.begin());
      if (same) {
        // Gives x the same layout as observationStatistics does: with 3 points, s.x[3] to s.x[9]
        // are appended and x has 10 entries.
        d.x.insert(d.x.end(), s.x.begin() + d.n, s.x.begin() + d.n + kStatistics);
      } else {
        ok = observationStatistics(d);
      }
    }
  } else if (d.type.compare(0, 6, "Result") == 0) {
    // No call of observationStatistics follows here, since samples of a result arrive with their
    // statistics and fractiles need none.
    ok = gatherResult(id, d);
  } else {
    ok = missing("Enter points");
  }
  if (!ok) return 1;
  std::vector<double> parval(partxt.size(), 0.0);
  std::vector<std::string> texts = partxt;
  int ierr = 0;
  const int npar = static_cast<int>(texts.size());
  if (d.p.size() < static_cast<std::size_t>(d.n)) d.p.resize(static_cast<std::size_t>(d.n), 0.0);
  // Both calls take dimension 1, as this page handles one-dimensional variables, and a single
  // blank stands in for an empty description.
  if (change) {
    PICHFT(name, desc.empty() ? " " : desc, dist, 1, inseq, npar, texts, d.type, d.n, d.x, d.p, d.weighting,
           d.w, parval, ierr);
  } else {
    PICRFT(name, desc.empty() ? " " : desc, dist, 1, inseq, npar, texts, d.type, d.n, d.x, d.p, d.weighting,
           d.w, parval, ierr);
  }
  if (ierr != 0) return 1;
  MSGPUT(change ? "Changed variable" : "Created variable");
  MSGADDTXT(1, name);
  MSGADDTXT(1, change ? "to" : "as");
  MSGADDTXT(1, dist);
  MSGADDTXT(0, "(");
  MSGADDTXT(1, inseq);
  MSGADDTXT(0, ":");
  // The message lists parval as it stands after the call, not the texts the user entered.
  for (std::size_t k = 0; k < parval.size(); ++k) {
    if (k > 0) MSGADDTXT(0, ",");
    MSGADDDBL(1, parval[k], "Pretty", 4);
  }
  MSGADDTXT(1, ")");
  MSGUSE(0);
  return 0;
}

// Returns the XS status itself, unlike putOffer. After a failure the remaining keys are left
// untouched.
int putUndefined(std::initializer_list<std::string_view> keys) {
  int status = 0;
  for (std::string_view key : keys) {
    if (status == XS_OK) XSPUND(key, status);
  }
  return status;
}

// Puts a stored array; a short room is reported with the pair of texts.
int putStoredArray(std::string_view key, std::span<const double> values, std::string_view available,
                   std::string_view transferred) {
  int put = 0, status = 0;
  XSPDVC(key, values, put, status);
  // A list too short for all values is reported but counts as success, so the update carries on
  // with the part that fitted.
  if (status == XS_BAD_INDEX) {
    reportCut(available, transferred, static_cast<int>(values.size()), put);
    return XS_OK;
  }
  return status;
}

// The change page's update: the variable's own definition when its
// distribution is on show, else the defaults.
int changeUpdate(std::string_view action, std::string_view name, std::string_view stored,
                 std::string_view chosen) {
  // The action tells how far the user has got: +Fit, +Inp and +FTy mean that distribution,
  // sequence or type is read from the dialog. A choice not named in the action is put from the
  // stored definition or from a default. The later steps depend on the earlier ones, so the order
  // must stay.
  int status = 0;
  const std::string storedType = trimmed(stored);
  // Another kind of variable is on show, so clearing the distribution is enough and the rest of
  // the page is left alone.
  if (trimmed(chosen) != "DISFIT" && trimmed(chosen) != "DISTRIBUTION") {
    XSPUND("FDist", status);
    return status == XS_OK ? 0 : 1;
  }
  StoredFit own;
  if (storedType == "DISFIT" || storedType == "DISTRIBUTION") {
    if (!readStored(name, own)) return 1;
    // These distributions do not belong on a one-dimensional page. Resetting the definition makes
    // the variable look as if it had none, and the defaults apply.
    if (upper(own.dist) == "MULTI-NORMAL" || upper(own.dist) == "SPLINE-1DIM" || own.dim > 1) own = {};
    if (own.present && inputSequenceNumber(own.inseq) == 0) return 1;
  }
  std::string dist;
  if (contains(action, "+Fit") || !own.present) {
    if (getText("FDist", kNameWidth, dist) != XS_OK) return 1;
  } else {
    dist = own.dist;
    XSPTXT("FDist", dist, status);
    if (status != XS_OK) return 1;
  }
  int number = 0, dimension = 0;
  if (!lookupDistribution(dist, number, dimension)) return 1;
  // Two levels of match steer what is kept. With the same distribution but another sequence, the
  // stored type and weighting still serve as defaults, while parameter values and points are
  // cleared; those need ownSequence as well.
  const bool itsOwn = own.present && upper(own.dist) == upper(dist);
  std::string inseq;
  if (!contains(action, "+Inp")) {
    if (itsOwn) {
      inseq = own.inseq;
    } else {
      int overflow = 0;
      // Asks for one name only, since just the first sequence is needed as the default.
      const std::vector<std::string> first = registryNames(number, 1, overflow);
      inseq = first.empty() ? std::string() : first.front();
    }
    XSPTXT("FInseq", inseq.empty() ? " " : inseq, status);
    if (status != XS_OK) return 1;
  } else if (getText("FInseq", kNameWidth, inseq) != XS_OK) {
    return 1;
  }
  const bool ownSequence = itsOwn && upper(inseq) == upper(own.inseq);
  // Parameter values belong to one input sequence, so stored texts are shown only under the
  // sequence they were stored with.
  if (ownSequence) {
    int put = 0;
    XSPTVC("FParVal", own.partxt, put, status);
    if (status == XS_BAD_INDEX) {
      reportCut("No. of parameter values available is  : $$$$$",
                "No. of parameter values transferred is: $$$$$", static_cast<int>(own.partxt.size()), put);
      status = XS_OK;
    }
  } else {
    XSPUND("FParVal", status);
  }
  if (status != XS_OK || putOffer(dist) != 0) return 1;
  std::string type;
  if (contains(action, "+FTy")) {
    if (getText("FType", kFitTypeWidth, type) != XS_OK) return 1;
  } else {
    // The stored type needs stored points behind it. A plain distribution variable has n at 0 and
    // so gets the default of its distribution, such as Cumulative for UNIFORM.
    type = itsOwn && own.n > 0 && !own.type.empty() ? own.type : std::string(offerFor(dist).defaultType);
    XSPTXT("FType", type, status);
    if (status != XS_OK) return 1;
  }
  const bool cumulative = type == "Cumulative";
  const bool observation = type.compare(0, 11, "Observation") == 0;
  // Only the first ten characters are compared. Observation and Observation-MomentFit agree there,
  // so moving between likelihood and moments keeps the stored weighting, while moving to
  // Cumulative falls back to Unweighted.
  const std::string weighting =
      itsOwn && type.substr(0, 10) == own.type.substr(0, std::min<std::size_t>(10, own.type.size()))
          ? (own.weighting.empty() ? std::string("Unweighted") : own.weighting)
          : std::string("Unweighted");
  if (cumulative) {
    XSPTXT("FCChWSpec", weighting, status);
    if (status == XS_OK) status = putUndefined({"FOChWSpec", "FOMChWSpec"});
  } else if (observation) {
    XSPTXT("FOChWSpec", weighting, status);
    if (status == XS_OK) XSPTXT("FOMChWSpec", weighting, status);
    if (status == XS_OK) status = putUndefined({"FCChWSpec"});
  } else {
    status = putUndefined({"FCChWSpec", "FOChWSpec", "FOMChWSpec"});
  }
  if (status != XS_OK) return 1;
  // The result on offer is the current one, not one remembered with the variable.
  if (type.compare(0, 6, "Result") == 0) {
    const std::string current = currentResult();
    if (current.empty()) {
      XSPUND("ResNam", status);
    } else {
      XSPTXT("ResNam", current, status);
    }
  } else {
    XSPUND("ResNam", status);
  }
  if (status != XS_OK) return 1;
  // The length is own.n, which keeps the statistics behind the points out of the dialog. Without a
  // stored fit the spans are empty.
  const std::span<const double> points(own.x.data(), static_cast<std::size_t>(std::max(own.n, 0)));
  const std::span<const double> probs(own.p.data(), points.size());
  const std::span<const double> weights(own.w.data(), points.size());
  if (cumulative) {
    if (ownSequence) {
      // The same points go to the unweighted and the weighted list; accept later reads just the
      // one that the weighting selects.
      for (std::string_view key : {"FChFracU", "FChFracW"}) {
        if (status == XS_OK) {
          status = putStoredArray(key, points, "No. of fractiles available is  : $$$$$",
                                  "No. of fractiles transferred is: $$$$$");
        }
      }
      for (std::string_view key : {"FChProbU", "FChProbW"}) {
        if (status == XS_OK) {
          status = putStoredArray(key, probs, "No. of cumulative probabilities available is  : $$$$$",
                                  "No. of cumulative probabilities transferred is: $$$$$");
        }
      }
      if (status == XS_OK) {
        status = putStoredArray("FCChWeight", weights, "No. of weights available is  : $$$$$",
                                "No. of weights transferred is: $$$$$");
      }
    } else {
      status = putUndefined({"FChFracU", "FChFracW", "FChProbU", "FChProbW", "FCChWeight"});
    }
    if (status == XS_OK) {
      status = putUndefined(
          {"FOChPointU", "FOChPointW", "FOMChPointU", "FOMChPointW", "FOChWeight", "FOMChWeight"});
    }
  } else if (observation) {
    if (ownSequence) {
      // All four point lists get the observations, so likelihood and moment fits, weighted or not,
      // start from the same data.
      for (std::string_view key : {"FOChPointU", "FOChPointW", "FOMChPointU", "FOMChPointW"}) {
        if (status == XS_OK) {
          status = putStoredArray(key, points, "No. of observations available is  : $$$$$",
                                  "No. of observations transferred is: $$$$$");
        }
      }
      for (std::string_view key : {"FOMChWeight", "FOChWeight"}) {
        if (status == XS_OK) {
          status = putStoredArray(key, weights, "No. of weights available is  : $$$$$",
                                  "No. of weights transferred is: $$$$$");
        }
      }
    } else {
      status = putUndefined(
          {"FOChPointU", "FOChPointW", "FOMChPointU", "FOMChPointW", "FOChWeight", "FOMChWeight"});
    }
    // The lists of the other type are cleared so that no points from an earlier display remain in
    // them.
    if (status == XS_OK)
      status = putUndefined({"FChFracU", "FChFracW", "FChProbU", "FChProbW", "FCChWeight"});
  } else {
    // A result fit takes its points from the result at accept, so every entry list is cleared.
    status = putUndefined({"FChFracU", "FChFracW", "FChProbU", "FChProbW", "FCChWeight", "FOChPointU",
                           "FOChPointW", "FOMChPointU", "FOMChPointW", "FOChWeight", "FOMChWeight"});
  }
  return status == XS_OK ? 0 : 1;
}

}  // namespace

void CBCRFT(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimmedView(ACTION);
  int status = 0;
  if (endsWith(action, "Upd")) {
    std::string dist;
    int number = 0, dimension = 0;
    if (getText("FDist", kNameWidth, dist) != XS_OK || !lookupDistribution(dist, number, dimension)) {
      STATUS = 1;
      return;
    }
    // With +Inp the user has just chosen the sequence, and putting the first one would overwrite
    // that choice.
    if (!contains(action, "+Inp")) {
      int overflow = 0;
      const std::vector<std::string> names = registryNames(number, kListRoom, overflow);
      status = names.empty() ? markUndefined("FInseq") : putText("FInseq", names.front());
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
    }
    const std::string current = currentResult();
    // Without a current result the name in the dialog is left as it is, unlike the change page,
    // which marks it undefined.
    if (!current.empty()) {
      status = putText("ResNam", current);
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
    }
    STATUS = putOffer(dist);
    return;
  }
  if (action == "Cre+Var+Fit+Inp+Fil") {
    std::string dist;
    if (getText("FDist", kNameWidth, dist) != XS_OK) {
      STATUS = 1;
      return;
    }
    STATUS = fill("INPUT-SEQ", dist, "FInseq", action) == 0 ? 0 : 1;
    return;
  }
  if (action == "Cre+Var+Fit+Par+Fil") {
    std::string inseq;
    // A false return ends the action with whatever STATUS choiceForFill has set.
    if (!choiceForFill("FInseq", "FParVal", inseq, STATUS)) return;
    STATUS = putParameterNames("FParVal", inseq, 1);
    return;
  }
  if (action == "Cre+Var+Fit+Acc") {
    // The empty stored type goes unused, because accept looks at it only for a change.
    STATUS = accept(kCreate, false, "");
    return;
  }
  illegalAction("CBCRFT", action);
  STATUS = 1;
}

void CBCHFT(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  // This action also ends in Upd, so it has to be caught before the general update below, which
  // would rebuild the page.
  if (action == "Cha+Var+Fit+RNa+Upd") return;
  if (endsWith(action, "Upd")) {
    STATUS = changeUpdate(action, NAME, STORED, CHOSEN);
    return;
  }
  if (action == "Cha+Var+Fit+Inp+Fil") {
    std::string dist;
    const int status = getText("FDist", kNameWidth, dist);
    // Nothing chosen yet is no error: the list stays unfilled and STATUS remains 0. The test must
    // precede the general status check, which would turn a missing key into a failure.
    if (status == XS_NO_KEY || dist.empty()) return;
    if (status != XS_OK) {
      STATUS = 1;
      return;
    }
    STATUS = fill("INPUT-SEQ", dist, "FInseq", action) == 0 ? 0 : 1;
    return;
  }
  if (action == "Cha+Var+Fit+Par+Fil") {
    std::string inseq;
    const int status = getText("FInseq", kNameWidth, inseq);
    // As with the sequence list, a missing or empty choice ends quietly with STATUS 0.
    if (status == XS_NO_KEY || inseq.empty()) return;
    if (status != XS_OK) {
      STATUS = 1;
      return;
    }
    STATUS = putParameterNames("FParVal", inseq, 1);
    return;
  }
  if (action == "Cha+Var+Fit+Acc") {
    // STORED lets accept recognise an already fitted variable, whose statistics can be kept when
    // its observations are unchanged.
    STATUS = accept(kChange, true, STORED);
    return;
  }
  illegalAction("CBCHFT", action);
  STATUS = 1;
}

}  // namespace kestra
