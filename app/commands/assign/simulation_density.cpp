// The simulation-density dialog (CBASSI): a one-dimensional random variable
// is sampled from another variable's distribution, or in strata given as
// probabilities or fractiles, weighted or not; the two choices exclude each
// other.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/assign/assign_studies.hpp"
#include "app/commands/assign/study_frame.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "model/assignments/sampling_assignments.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

using namespace studyframe;

// Shows and stores how one variable is sampled. An update gathers the density variable and the
// strata into a StoredSampling, and the show functions then put the whole dialog or one part of it
// from that copy. An accept writes either a density or strata and removes the other, so that one
// choice is in force. Two StrataItems tables let the same code serve probabilities and fractiles.
// The item last worked on travels in ident, so that CBASSI can name it in a failure report.
constexpr std::string_view kDensityRoutine = "CBASSI";
// Eleven characters long: "Ass+Sim+Den+PSt+Wgt+Upd" leaves "+PSt+Wgt+Upd" as the part to update.
constexpr std::string_view kDensityPrefix = "Ass+Sim+Den";

// The items of one kind of strata.
struct StrataItems {
  // Used both as the choice text of "SimSel" and as the kind stored by PISTRA, so the two must
  // stay the same.
  std::string_view kind;
  // The item that holds "Weighted" or "Unweighted".
  std::string_view spec;
  std::string_view plain;
  // Holds the strata values when weighted; the weights themselves are in the item of the next
  // field.
  std::string_view weighted;
  std::string_view weights;
  std::string_view tooFew;
};

constexpr StrataItems kProbStrataItems{"ProbStrata", "PSpec",   "StrPro",
                                       "StrProW",    "PWeight", "You need at least two probabilities"};
constexpr StrataItems kFractStrataItems{"FractStrata", "FSpec",   "StrFra",
                                        "StrFraW",     "FWeight", "You need at least two fractiles"};

// A variable's stored choices.
struct StoredSampling {
  // Empty when the variable is not sampled from another one; when filled, it takes precedence over
  // the strata kind.
  std::string density;
  std::string kind;
  std::string weighting;
  std::vector<double> values;
  // Kept at the same length as values, one weight for each.
  std::vector<double> weights;
};

// Sets failedIdent before the call, so after a failure it names the right item even when several
// are put in a row. An empty list makes the item undefined.
int putStrataValues(std::string_view ident, const std::vector<double>& values, std::string& failedIdent) {
  int status = 0;
  int stored = 0;
  failedIdent = ident;
  if (values.empty())
    XSPUND(ident, status);
  else
    XSPDVC(ident, values, stored, status);
  return status;
}

// The matrix of the stored weighting, or both undefined when the stored kind
// is another or holds nothing.
int showStrataMatrix(const StrataItems& items, const StoredSampling& s, bool weighted, std::string& ident) {
  // Strata of the other kind count as nothing, so stored fractiles do not appear under the
  // probability items.
  const bool mine = s.kind == items.kind && !s.values.empty();
  const std::vector<double> none;
  if (weighted) {
    int status = putStrataValues(items.weighted, mine ? s.values : none, ident);
    // The weights follow only if the values went in; otherwise ident still names the values item.
    if (status == 0) status = putStrataValues(items.weights, mine ? s.weights : none, ident);
    return status;
  }
  return putStrataValues(items.plain, mine ? s.values : none, ident);
}

int showStrataSpec(const StrataItems& items, const StoredSampling& s, std::string& ident) {
  int status = 0;
  ident = items.spec;
  const bool mine = s.kind == items.kind && !s.weighting.empty();
  XSPTX2(ident, mine ? s.weighting : "Unweighted", status);
  return status;
}

// The dialog's own update: the choice in force and its items.
int showSampling(const std::string& name, const StoredSampling& s, std::string& ident) {
  // A stored density wins: with density Y and kind "ProbStrata" the choice is "Select". Without a
  // density the stored kind is itself the choice text.
  const std::string choice = name.empty() ? "None" : !s.density.empty() ? "Select" : s.kind;
  int status = 0;
  ident = "SimSel";
  XSPTX2(ident, choice, status);
  if (status != 0) return status;
  if (choice == "Select") {
    ident = "SimVar";
    XSPTXT(ident, s.density, status);
  }
  // Every strata matrix shows the variable's own strata or nothing, so that
  // strata typed for another variable are not offered again for this one.
  const StoredSampling none;
  for (const StrataItems* items : {&kProbStrataItems, &kFractStrataItems}) {
    const bool chosen = choice == items->kind;
    if (status == 0 && chosen) status = showStrataSpec(*items, s, ident);
    for (const bool weighted : {false, true}) {
      // At most one of the four matrices is filled. For weighted "ProbStrata" that is "StrProW"
      // with its weights; "StrPro" and both fractile matrices receive the empty record and become
      // undefined.
      const bool shown = chosen && weighted == (s.weighting == "Weighted");
      if (status == 0) status = showStrataMatrix(*items, shown ? s : none, weighted, ident);
    }
  }
  return status;
}

// The update of one part of the dialog, by the action's characters from the
// 12th on.
int showSamplingPart(std::string_view part, const StoredSampling& s, std::string& ident) {
  if (part == "+SVa+Upd") {
    int status = 0;
    ident = "SimVar";
    if (s.density.empty())
      XSPUND(ident, status);
    else
      XSPTXT(ident, s.density, status);
    return status;
  }
  for (const StrataItems* items : {&kProbStrataItems, &kFractStrataItems}) {
    const std::string head = items == &kProbStrataItems ? "+PSt" : "+FSt";
    if (part == head + "+Upd") return showStrataSpec(*items, s, ident);
    if (part == head + "+Unw+Upd") return showStrataMatrix(*items, s, false, ident);
    if (part == head + "+Wgt+Upd") return showStrataMatrix(*items, s, true, ident);
  }
  // A part that is not known here changes nothing and counts as success.
  return 0;
}

// Reads the chosen strata and stores them. 0 done; else the status to leave.
int acceptStrataItems(const std::string& name, const StrataItems& items, std::string_view action,
                      std::string& ident) {
  std::string spec;
  ident = items.spec;
  int status = readText(ident, 12, spec);
  if (status != 0) {
    failed(kDensityRoutine, ident, action, status);
    return status;
  }
  const bool weighted = spec == "Weighted";
  ident = weighted ? items.weighted : items.plain;
  int count = 0;
  int longest = 0;
  XSGNVL(ident, count, longest, status);
  // Strata need at least two values: a count of 2 passes, while 1 or an empty item is refused
  // before anything is stored.
  if (status == 1 || (status == 0 && count < 2)) {
    MSGPUT(items.tooFew);
    MSGUSE(102);
    return 1;
  }
  if (status != 0) {
    failed(kDensityRoutine, ident, action, status);
    return status;
  }
  std::vector<double> values(static_cast<std::size_t>(count), 0.0);
  // Unweighted strata are stored with a weight of 1.0 each, since this vector is filled from the
  // dialog only when weighted.
  std::vector<double> weights(static_cast<std::size_t>(count), 1.0);
  int fetched = 0;
  XSGDVC(ident, values, fetched, status);
  if (status == 0 && weighted) {
    ident = items.weights;
    int got = 0;
    XSGDVC(ident, weights, got, status);
  }
  if (status != 0) {
    failed(kDensityRoutine, ident, action, status);
    return status;
  }
  int rec = -1;
  // A modifiable copy, because PISTRA hands kind and weighting back through the same arguments
  // when it is asked to "GET".
  std::string kind(items.kind);
  std::string weighting = weighted ? "Weighted" : "Unweighted";
  int n = fetched;
  PISTRA("PUT", rec, name, kind, weighting, n, n, values, weights, status);
  // The density is removed only after the strata are stored, so a failed store leaves the old
  // density in place.
  if (status == 0) PIASSD("DEASSNOP", name, "", status);
  return status != 0 ? 1 : 0;
}

}  // namespace

void CBASSI(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  std::string ident = "Name";
  std::string name;
  if (isUpdate(ACTION)) {
    STATUS = readText(ident, 12, name);
    if (STATUS == 1) return nothingChosenYet(STATUS);
    if (STATUS != 0) return failed(kDensityRoutine, ident, ACTION, STATUS);
    StoredSampling s;
    std::string density(12, ' ');
    PIGESD(name, density, STATUS);
    // Status -1 ends the update quietly, with the dialog left as it is.
    if (STATUS == -1) {
      STATUS = 0;
      return;
    }
    s.density = std::string(trimBlanks(density));
    // The room follows the stored count, so that any number of strata the
    // accept stored can be shown again.
    int rec = -1;
    std::string kind(12, ' ');
    std::string weighting(12, ' ');
    int n = 0;
    // The first call has no room and asks only for the count and the texts. With a count of 3,
    // both vectors are made 3 long before "GET" fills them.
    PISTRA("NSTRATA", rec, name, kind, weighting, 0, n, {}, {}, STATUS);
    if (STATUS == 0) {
      s.values.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
      s.weights.assign(s.values.size(), 0.0);
      PISTRA("GET", rec, name, kind, weighting, n, n, s.values, s.weights, STATUS);
    }
    if (STATUS != 0) {
      STATUS = 1;
      return;
    }
    s.kind = std::string(trimBlanks(kind));
    s.weighting = std::string(trimBlanks(weighting));
    // The count may have been changed by "GET", so both lists are cut to it and stay equally long.
    s.values.resize(static_cast<std::size_t>(std::max(n, 0)));
    s.weights.resize(s.values.size());
    // substr throws when its start lies past the end, so an action shorter than the prefix gets an
    // empty rest instead.
    const std::string_view rest =
        ACTION.size() > kDensityPrefix.size() ? ACTION.substr(kDensityPrefix.size()) : "";
    // Only a bare "+Upd" after the prefix refreshes the whole dialog; a longer rest names one
    // part.
    if (ACTION.substr(0, std::min(ACTION.size(), kDensityPrefix.size())) == kDensityPrefix &&
        trimBlanks(rest) == "+Upd")
      STATUS = showSampling(name, s, ident);
    else
      STATUS = showSamplingPart(trimBlanks(rest), s, ident);
    if (STATUS != 0) failed(kDensityRoutine, ident, ACTION, STATUS);
    return;
  }
  if (!isAction(ACTION, "Ass+Sim+Den+Acc")) return illegalAction(kDensityRoutine, ACTION, STATUS);
  std::string choice;
  STATUS = readText(ident, 12, name);
  if (STATUS == 0) {
    ident = "SimSel";
    STATUS = readText(ident, 12, choice);
  }
  if (STATUS != 0) return failed(kDensityRoutine, ident, ACTION, STATUS);
  int rec = -1;
  std::string none = "None";
  std::string weighting;
  int n = 0;
  if (choice == "Select") {
    std::string density;
    ident = "SimVar";
    STATUS = readText(ident, 12, density);
    if (STATUS != 0) return failed(kDensityRoutine, ident, ACTION, STATUS);
    PIASSD("ASSIGN", name, density, STATUS);
    // Storing kind "None" with no values clears earlier strata, once the density has been
    // assigned.
    if (STATUS == 0) PISTRA("PUT", rec, name, none, weighting, 0, n, {}, {}, STATUS);
  } else if (choice == "ProbStrata" || choice == "FractStrata") {
    STATUS =
        acceptStrataItems(name, choice == "ProbStrata" ? kProbStrataItems : kFractStrataItems, ACTION, ident);
  } else if (choice == "None") {
    // "None" removes both the density and the strata, the latter only if the first step succeeded.
    PIASSD("DEASSNOP", name, "", STATUS);
    if (STATUS == 0) PISTRA("PUT", rec, name, none, weighting, 0, n, {}, {}, STATUS);
  }
  // The steps above can leave different nonzero codes; the caller gets 1 for all of them.
  if (STATUS != 0) STATUS = 1;
}

}  // namespace kestra
