// The "Distribution" page: a variable given by a registered distribution, an
// input sequence and one value (number or reference) per parameter; the
// spline distribution's items are handed to the spline accept.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/variable_dialogs.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

using namespace vardlg;

constexpr std::string_view kSpline = "Spline-1Dim";

// Surrounding blanks and case do not count, so a name typed in another case still takes the spline
// path.
bool isSpline(std::string_view dist) { return sameUpper(trimmedView(dist), kSpline); }

// Shared by the create and the change accept; the action tells the service which of them is meant.
// Without a connected service the user gets a message and the accept fails, and any nonzero status
// of the service becomes 1.
int splineAccept(std::string_view action) {
  if (!services().splineAccept) {
    MSGPUT("A spline distribution cannot be accepted: no spline service is connected.");
    MSGUSE(5);
    return 1;
  }
  int status = 0;
  services().splineAccept(action, status);
  return status == 0 ? 0 : 1;
}

// State names count in their first 80 characters.
constexpr std::size_t kStateWidth = 80;

// Whether a state request would change nothing: the state to set is among
// those current before this callback (the callback keys' "CurAppState",
// compared as XSINQR("APPSTATE") compares), the one to clear is not, and no
// request of this callback is pending yet. Read afresh for each update, so it
// cannot go stale, and read where the buffer holds it: every update asks.
bool statesAlreadySo(std::string_view clear, std::string_view set) {
  // A pending request, whatever state it names, must be answered by a new one: skipping the put
  // would leave the older request standing.
  if (heldCount("ClrAppState") != 0 || heldCount("SetAppState") != 0) return false;
  bool setIsCurrent = false;
  for (const std::string& state : heldTexts("CurAppState")) {
    const std::string_view name =
        trimBlanks(std::string_view(state).substr(0, std::min(state.size(), kStateWidth)));
    // One match with the state to clear settles the answer, but a match with the one to set does
    // not, as the state to clear may still follow. With no current states held the answer is false
    // and the requests are put.
    if (sameUpper(name, clear)) return false;
    setIsCurrent = setIsCurrent || sameUpper(name, set);
  }
  return setIsCurrent;
}

// Swaps one page state for another and returns 0 or 1. For example, with "CreVarDisIns" current
// and "CreVarDisSpl" not, a call to clear the latter and set the former puts nothing. If the clear
// request fails, the set request is not made.
int setState(std::string_view clear, std::string_view set) {
  if (statesAlreadySo(clear, set)) return 0;
  int stored = 0, status = 0;
  // Each update puts one state of each: the one-entry lists are kept.
  static std::vector<std::string> one(1);
  one.front().assign(clear);
  XSPTVC("ClrAppState", one, stored, status);
  if (status != XS_OK) return 1;
  one.front().assign(set);
  XSPTVC("SetAppState", one, stored, status);
  return status == XS_OK ? 0 : 1;
}

// The first input sequence of a distribution, blank when it has none.
std::string firstInputSequence(int distribution) {
  // One name is enough here, so the overflow is not looked at: further input sequences are no
  // error.
  int overflow = 0;
  const std::vector<std::string> names = registryNames(distribution, 1, overflow);
  return names.empty() ? std::string() : names.front();
}

// The confirmation: "<verb> variable NAME <link> DIST( INSEQ: v1, v2 )".
void confirm(std::string_view verb, std::string_view name, std::string_view link, std::string_view dist,
             std::string_view inseq, const std::vector<std::string>& texts) {
  MSGPUT(verb);
  // The number is the count of blanks before the text, so 0 attaches "(" and ":" directly. A
  // typical result is "Created variable X1 as Normal( Mean-StD: 10, 2 )".
  MSGADDTXT(1, name);
  MSGADDTXT(1, link);
  MSGADDTXT(1, dist);
  MSGADDTXT(0, "(");
  MSGADDTXT(1, inseq);
  MSGADDTXT(0, ":");
  MSGADDTXT(1, joinedTexts(texts));
  MSGADDTXT(1, ")");
  MSGUSE(0);
}

// Reads and checks the values of an accept; false after the messages.
bool readParameters(std::vector<std::string>& texts, ValueTriples& triples) {
  // Any status but XS_OK counts as a parameter left open and stops the accept before a value is
  // interpreted.
  if (getTexts("ParVal", texts) != XS_OK) {
    MSGPUT("All parameters must be specified");
    MSGUSE(2);
    return false;
  }
  // The triples go to the model, while the texts are kept as typed for the confirmation.
  return readValueTexts(texts, "is not a valid parameter value", triples);
}

}  // namespace

// Fills one of two lists. An action ending in "+Inp+Fil" lists the input sequences of the
// distribution in "Dist"; any other one names the parameters of the input sequence in "Inseq",
// which depend on the dimension too.
int vardlg::distributionPageFill(std::string_view action) {
  int status = 0;
  if (action.ends_with("+Inp+Fil")) {
    // The change dialog fills its lists when it opens, also for a variable
    // of another type: no distribution has no input sequences to list.
    std::string dist;
    if (getText("Dist", kNameWidth, dist) != XS_OK || dist.empty()) return 0;
    return fill("INPUT-SEQ", dist, "Inseq", action) == 0 ? 0 : 1;
  }
  std::string inseq;
  int result = 0;
  // When there is no choice to work from, the helper has already settled what to return, and that
  // is passed on.
  if (!choiceForFill("Inseq", "ParVal", inseq, result)) return result;
  int dimension = 1;
  XSGINT("Dimen", dimension, status);
  // A dimension that cannot be read is no failure here: the names are then those for dimension 1.
  return putParameterNames("ParVal", inseq, status == XS_OK ? dimension : 1);
}

// Callback of the page when a variable is created. Upd actions adjust the dimension, input
// sequence and page state to the chosen distribution, Fil actions fill the lists, and the accept
// reads the items and creates the variable. STATUS is 0 on success and 1 otherwise, also for an
// unknown action.
void CBCRDV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimmedView(ACTION);
  int status = 0;
  if (endsWith(action, "Upd")) {
    std::string dist;
    int number = 0, dimension = 0;
    if (getText("Dist", kNameWidth, dist) != XS_OK || !lookupDistribution(dist, number, dimension)) {
      STATUS = 1;
      return;
    }
    // A registered dimension of 0 means that the user gives it. The validation -1 put on "Dimen"
    // records this, and the accept reads it back to decide whether the item counts.
    if (dimension == 0) {
      status = putValidation("Dimen", -1);
      int dimen = 0;
      XSGINT("Dimen", dimen, status);
      // A missing dimension or one below 1 is replaced by 4, while a usable one stays: 0 becomes
      // 4, but 3 remains 3.
      if (status == XS_NO_KEY || (status == XS_OK && dimen < 1)) {
        XSPINT("Dimen", 4, status);
      }
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
    } else {
      status = putValidation("Dimen", 0);
    }
    // The spline distribution has its own page state and no input sequence, so the update ends
    // here.
    if (isSpline(dist)) {
      STATUS = setState("CreVarDisIns", "CreVarDisSpl");
      return;
    }
    // An action with "+Inp" comes from the input sequence itself. Putting the first one then would
    // overwrite what the user has just chosen.
    if (!contains(action, "+Inp")) {
      const std::string first = firstInputSequence(number);
      status = first.empty() ? markUndefined("Inseq") : putText("Inseq", first);
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
    }
    STATUS = setState("CreVarDisSpl", "CreVarDisIns");
    return;
  }
  if (action == "Cre+Var+Dis+Inp+Fil" || action == "Cre+Var+Dis+Par+Fil") {
    STATUS = distributionPageFill(action);
    return;
  }
  if (action == "Cre+Var+Dis+Acc") {
    std::string name, desc, dist, inseq;
    int number = 0, dimension = 0;
    if (getText("Name", kNameWidth, name) != XS_OK || getText("Descr", kDescWidth, desc) != XS_OK ||
        getText("Dist", kNameWidth, dist) != XS_OK || !lookupDistribution(dist, number, dimension)) {
      STATUS = 1;
      return;
    }
    // Must come before "Inseq" is read, since the update never fills that item for a spline.
    if (isSpline(dist)) {
      STATUS = splineAccept(action);
      return;
    }
    if (getText("Inseq", kNameWidth, inseq) != XS_OK) {
      STATUS = 1;
      return;
    }
    int validity = 0;
    XSGVLD("Dimen", validity, status);
    // Only a dimension the user gives is taken from the dialog; otherwise the one from the
    // registry lookup stands.
    if (validity == -1) {
      XSGINT("Dimen", dimension, status);
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
    }
    std::vector<std::string> texts;
    ValueTriples triples;
    if (!readParameters(texts, triples)) {
      STATUS = 1;
      return;
    }
    int ierr = 0;
    // An empty description is passed as one blank.
    PICRDV(name, desc.empty() ? " " : desc, dist, dimension, inseq, triples.names, triples.coords,
           triples.numbers, ierr);
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
    confirm("Created variable", name, "as", dist, inseq, texts);
    return;
  }
  illegalAction("CBCRDV", action);
  STATUS = 1;
}

// Callback of the page when variable NAME is changed. STORED is its type in the model and CHOSEN
// the type selected in the dialog, and the two may differ. An update shows the variable's own
// values where they still fit the selection and defaults or undefined items where they do not; the
// accept checks the input and changes the model.
void CBCHDV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  const std::string stored = trimmed(STORED);
  const std::string chosen = trimmed(CHOSEN);
  int status = 0;
  // These three types all have a distribution behind them and share this page.
  const auto distributionType = [](const std::string& t) {
    return t == "DISTRIBUTION" || t == "DISFIT" || t == "SPLINE DIST";
  };
  if (endsWith(action, "Upd")) {
    if (!distributionType(chosen)) {
      XSPUND("Dist", status);
      int stored2 = 0;
      // Either page state may be on when the type changes to another kind, so both are cleared. No
      // state is set in their place, hence no setState.
      const std::vector<std::string> both = {"ChaVarDisIns", "ChaVarDisSpl"};
      if (status == XS_OK) XSPTVC("ClrAppState", both, stored2, status);
      STATUS = status == XS_OK ? 0 : 1;
      return;
    }
    std::string own;
    int ownDim = 0, ownInseq = 0;
    // For a variable of another kind, own stays empty and ownDim 0, which selects the defaults
    // further down.
    if (distributionType(stored)) {
      std::string ref(kNameWidth, ' ');
      int ierr = 0;
      PIGEDV(NAME, ref, ownDim, ownInseq, ierr);
      if (ierr != 0) {
        STATUS = 1;
        return;
      }
      own = trimmed(ref);
    }
    std::string dist;
    // An action without "+Dis" does not come from this page, so the stored distribution is shown
    // and written to "Dist". One with it keeps the distribution selected in the dialog.
    if (!contains(action, "+Dis") && !own.empty()) {
      dist = own;
      XSPTXT("Dist", dist, status);
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
    } else if (getText("Dist", kNameWidth, dist) != XS_OK) {
      // A variable of another kind shown on this page has no distribution
      // of its own: the one chosen in the list is shown.
      STATUS = 1;
      return;
    }
    int number = 0, dimension = 0;
    if (!lookupDistribution(dist, number, dimension)) {
      STATUS = 1;
      return;
    }
    // Decides whether stored values may be shown: an input sequence, parameters or spline points
    // belong to one distribution and mean nothing for another.
    const bool itsOwn = !own.empty() && upper(own) == upper(dist);
    if (dimension == 0) {
      XSPVLD("Dimen", -1, status);
      // The stored dimension is offered whenever there is one, also for another distribution of
      // free dimension: 3 gives 3, while 0, from a variable without a distribution, gives 4.
      if (status == XS_OK) XSPINT("Dimen", ownDim >= 1 ? ownDim : 4, status);
    } else {
      XSPVLD("Dimen", 0, status);
    }
    if (status != XS_OK) {
      STATUS = 1;
      return;
    }
    if (isSpline(dist)) {
      if (setState("ChaVarDisIns", "ChaVarDisSpl") != 0) {
        STATUS = 1;
        return;
      }
      if (itsOwn) {
        // Room for the stored points (three values each) and settings, as
        // many as the variable holds.
        const int record = pdFindVariable(NAME);
        const int room = 3 * PDARRL(g_varFrac.tab(), record, g_varFrac.fld()) +
                         PDARRL(g_varOpt.tab(), record, g_varOpt.fld());
        // At least one element, so the buffer is not empty even when the variable holds neither
        // points nor options.
        std::vector<double> values(static_cast<std::size_t>(std::max(room, 1)));
        int nfrac = 0, n = room, accuracy = 2, shape = 1, tail = 1, ierr = 0;
        bool weighted = false;
        PIGESV(NAME, nfrac, n, weighted, values, accuracy, shape, tail, ierr);
        if (ierr != 0) {
          STATUS = 1;
          return;
        }
        std::vector<std::string> texts;
        int available = 0;
        if (!parameterTexts(NAME, texts, available)) {
          STATUS = 1;
          return;
        }
        if (texts.size() >= 1) XSPTXT("Lower", texts[0], status);
        if (status == XS_OK && texts.size() >= 2) XSPTXT("Upper", texts[1], status);
        // The values lie in three blocks of nfrac each. With nfrac = 4, fractiles are at 0 to 3,
        // probabilities at 4 to 7 and weights at 8 to 11.
        const std::span<const double> all(values);
        const std::span<const double> frac = all.subspan(0, static_cast<std::size_t>(nfrac));
        const std::span<const double> prob =
            all.subspan(static_cast<std::size_t>(nfrac), static_cast<std::size_t>(nfrac));
        const std::span<const double> weight =
            all.subspan(2 * static_cast<std::size_t>(nfrac), static_cast<std::size_t>(nfrac));
        // The same points go to the unweighted items (FracU, ProbU) and to the weighted ones
        // (FracW, ProbW, Weight), whichever "WSpec" is put below, so both sets show the stored
        // points.
        const std::pair<std::string_view, std::span<const double>> puts[] = {
            {"FracU", frac}, {"ProbU", prob}, {"FracW", frac}, {"ProbW", prob}, {"Weight", weight}};
        for (const auto& [key, data] : puts) {
          if (status != XS_OK) break;
          int put = 0;
          XSPDVC(key, data, put, status);
          // The dialog's list is shorter than the data. The update fails at the first list that
          // does not fit, as a spline with some of its points missing would be a different one.
          if (status == XS_BAD_INDEX) {
            const std::string_view what =
                key == "Weight" ? "weights" : (key[0] == 'F' ? "fractiles" : "probabilities");
            MSGPUT("Cannot transfer all " + std::string(what) + " - not enough space");
            MSGUSE(102);
            STATUS = 1;
            return;
          }
        }
        const char* accuracyText[] = {"Low", "Medium", "High"};
        if (status == XS_OK) XSPTXT("WSpec", weighted ? "Weighted" : "Unweighted", status);
        // The stored accuracy runs from 1, the array from 0: 2 gives index 1, "Medium". Clamping
        // keeps other numbers inside the array, so 0 gives "Low" and 7 gives "High".
        if (status == XS_OK) XSPTXT("Accur", accuracyText[std::clamp(accuracy, 1, 3) - 1], status);
        if (status == XS_OK) XSPTXT("Shape", shape == 0 ? "Free" : "Unimodal", status);
        if (status == XS_OK)
          XSPTXT("DensTail", tail == 0 ? "Free" : (tail == 1 ? "Vanish" : "Equal"), status);
      } else {
        // A spline newly chosen for this variable has no points yet. Its items are made undefined,
        // and the settings get the same defaults that the variables above start from before
        // PIGESV.
        for (std::string_view key : {"Lower", "Upper", "FracU", "ProbU", "FracW", "ProbW", "Weight"}) {
          if (status == XS_OK) XSPUND(key, status);
        }
        if (status == XS_OK) XSPTXT("WSpec", "Unweighted", status);
        if (status == XS_OK) XSPTXT("Accur", "Medium", status);
        if (status == XS_OK) XSPTXT("Shape", "Unimodal", status);
        if (status == XS_OK) XSPTXT("DensTail", "Vanish", status);
      }
      STATUS = status == XS_OK ? 0 : 1;
      return;
    }
    if (setState("ChaVarDisSpl", "ChaVarDisIns") != 0) {
      STATUS = 1;
      return;
    }
    std::string ownInseqName;
    // The model gives the input sequence as a number, the dialog needs its name. If the lookup
    // fails the name stays empty, and the parameters are then left undefined below.
    if (itsOwn && ownInseq > 0) {
      std::string n(kNameWidth, ' ');
      int s = 0;
      DISNAM(ownInseq, n, s);
      if (s == 0) ownInseqName = trimmed(n);
    }
    std::string inseq;
    if (!contains(action, "+Inp")) {
      // The variable's own distribution comes back with its stored input sequence, another one
      // with the first registered.
      inseq = itsOwn ? ownInseqName : firstInputSequence(number);
      XSPTXT("Inseq", inseq.empty() ? " " : inseq, status);
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
    } else if (getText("Inseq", kNameWidth, inseq) != XS_OK) {
      STATUS = 1;
      return;
    }
    // Stored parameters fit only the input sequence they were given for. Going from "Mean-StD" to
    // another one leaves "ParVal" undefined, and going back shows the stored values again.
    if (itsOwn && !inseq.empty() && upper(inseq) == upper(ownInseqName)) {
      std::vector<std::string> texts;
      int available = 0;
      if (!parameterTexts(NAME, texts, available)) {
        STATUS = 1;
        return;
      }
      int put = 0;
      XSPTVC("ParVal", texts, put, status);
      if (status == XS_BAD_INDEX) {
        // Parameters that do not fit the list are reported with both counts, and the update still
        // ends with STATUS 0, unlike the spline points above.
        reportCut("No. of parameter values available is  : $$$$$",
                  "No. of parameter values transferred is: $$$$$", static_cast<int>(texts.size()), put);
        return;
      }
    } else {
      XSPUND("ParVal", status);
    }
    STATUS = status == XS_OK ? 0 : 1;
    return;
  }
  if (action == "Cha+Var+Dis+Acc") {
    std::string desc, dist, inseq;
    int number = 0, dimension = 0;
    if (getText("Descr", kDescWidth, desc) != XS_OK || getText("Dist", kNameWidth, dist) != XS_OK ||
        !lookupDistribution(dist, number, dimension)) {
      STATUS = 1;
      return;
    }
    if (isSpline(dist)) {
      STATUS = splineAccept(action);
      return;
    }
    if (getText("Inseq", kNameWidth, inseq) != XS_OK) {
      STATUS = 1;
      return;
    }
    int validity = 0;
    XSGVLD("Dimen", validity, status);
    // As on the create page, the validation set by the update tells whether "Dimen" counts; here a
    // missing dimension is also explained to the user.
    if (validity == -1) {
      XSGINT("Dimen", dimension, status);
      if (status != XS_OK) {
        MSGPUT("Please specify a dimension for the");
        MSGADDTXT(1, dist);
        MSGADDTXT(0, " distribution.");
        MSGUSE(102);
        STATUS = 1;
        return;
      }
    }
    std::vector<std::string> texts;
    ValueTriples triples;
    if (!readParameters(texts, triples)) {
      STATUS = 1;
      return;
    }
    // A parameter may refer to another variable. If Y already depends on X, giving X a parameter
    // that refers to Y would close a circle, so this is checked before the model is touched.
    const std::string via = dependencyCycle(NAME, triples.names);
    if (!via.empty()) {
      reportCycle(NAME, via);
      STATUS = 1;
      return;
    }
    int ierr = 0;
    PICHDV(NAME, desc.empty() ? " " : desc, dist, dimension, inseq, triples.names, triples.coords,
           triples.numbers, ierr);
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
    // Reached only once the model has taken the change, so the confirmation never announces a
    // refused one.
    confirm("Changed variable", trimmed(NAME), "to", dist, inseq, texts);
    return;
  }
  illegalAction("CBCHDV", action);
  STATUS = 1;
}

}  // namespace kestra
