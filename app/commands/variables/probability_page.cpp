// The "Probability" page: a variable whose value is the probability, the log
// probability or the reliability index of an event (nested analysis).
#include <string>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/variable_dialogs.hpp"
#include "base/messages/messages.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

using namespace vardlg;

// Serves the create and change dialogs of such a variable: each callback compares its action text
// with those it knows, does that one job and reports through STATUS, 0 meaning success. On an
// update both mark the option by the model's event count. On an accept they read the fields, hand
// them to the model call and write a confirmation only once that call has succeeded. An action the
// callback does not know is reported and ends with status 1. The width of 17 is the length of
// "Reliability Index", the longest of the three button texts.
constexpr int kKindWidth = 17;

// The option is offered while the model holds an event, greyed otherwise.
int markOption(bool& any) {
  any = eventCount() > 0;
  return putValidation("EvePrb", any ? -1 : 1) == XS_OK ? 0 : 1;
}

// The kind in the words of the creation's confirmation.
std::string_view kindWords(std::string_view stored) {
  // Takes the short and the long spelling in any case, so a button text works too: "Log
  // Probability" becomes "LOG PROBABILITY" and gives "log probability". Whatever matches neither
  // pair counts as the reliability index.
  const std::string kind = upper(trimmed(stored));
  if (kind == "PROBAB" || kind == "PROBABILITY") return "probability";
  if (kind == "LOGPRB" || kind == "LOG PROBABILITY") return "log probability";
  return "reliability index";
}

// The radio button's text for a kind as the model store gives it back.
std::string kindButton(std::string_view kind) {
  const std::string k = upper(trimmed(kind));
  if (k == "PROBABILITY" || k == "PROBAB") return "Probability";
  if (k == "LOG PROBABILITY" || k == "LOGPRB") return "Log Probability";
  return "Reliability Index";
}

}  // namespace

void CBCRPV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimmedView(ACTION);
  if (action == "Cre+Var+Evp+PEv+Fil") {
    const int status = fill("EVENT-NOCOEQ", " ", "PEve", action);
    // Only a negative status is passed on; a positive one from the fill ends as 0.
    STATUS = status < 0 ? status : 0;
    return;
  }
  if (action == "Cre+Var+Evp+Upd") {
    bool any = false;
    STATUS = markOption(any);
    return;
  }
  if (action == "Cre+Var+Evp+Acc") {
    std::string name, desc, kind, event;
    // The reads stop at the first one that fails, before anything reaches the model.
    if (getText("Name", kNameWidth, name) != XS_OK || getText("Descr", kDescWidth, desc) != XS_OK ||
        getText("PFunc", kKindWidth, kind) != XS_OK || getText("PEve", kNameWidth, event) != XS_OK) {
      STATUS = 1;
      return;
    }
    int ierr = 0;
    PICRPV(name, desc.empty() ? " " : desc, event, kind, ierr);
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
    MSGPUT("Created variable");
    MSGADDTXT(1, name);
    MSGADDTXT(1, "as");
    MSGADDTXT(1, kindWords(kind));
    MSGADDTXT(1, "of event");
    MSGADDTXT(1, event);
    MSGADDTXT(0, ".");
    MSGUSE(0);
    return;
  }
  illegalAction("CBCRPV", action);
  STATUS = 1;
}

void CBCHPV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  int status = 0;
  if (action == "Cha+Var+Upd" || action == "Cha+Var+Nam+Upd") {
    bool any = false;
    if (markOption(any) != 0) {
      STATUS = 1;
      return;
    }
    // Without an event the kind and event fields are left untouched, and the update still
    // succeeds.
    if (!any) return;
    // The stored kind and event are shown only if the variable already has this type and the
    // dialog still has it chosen. Otherwise the page starts from its default kind with the event
    // undefined.
    if (trimmed(CHOSEN) == "PROBABILITY" && trimmed(STORED) == "PROBABILITY") {
      std::string kind(kKindWidth, ' '), event(kNameWidth, ' ');
      int ierr = 0;
      PIGEPV(NAME, kind, event, ierr);
      if (ierr != 0) {
        STATUS = 1;
        return;
      }
      XSPTXT("PFunc", kindButton(kind), status);
      if (status == XS_OK) XSPTXT("PEvent", event, status);
    } else {
      XSPTXT("PFunc", "Reliability Index", status);
      if (status == XS_OK) XSPUND("PEvent", status);
    }
    STATUS = status == XS_OK ? 0 : 1;
    return;
  }
  if (action == "Cha+Var+Evp+Acc") {
    std::string desc, kind, event;
    if (getText("Descr", kDescWidth, desc) != XS_OK || getText("PFunc", kKindWidth, kind) != XS_OK ||
        getText("PEvent", kNameWidth, event) != XS_OK) {
      STATUS = 1;
      return;
    }
    int ierr = 0;
    // The call gets a copy, so the confirmation below names the kind as it was read from the
    // dialog.
    std::string stored = kind;
    PICHPV(NAME, desc.empty() ? " " : desc, event, stored, ierr);
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
    MSGPUT("Changed variable");
    MSGADDTXT(1, trimmed(NAME));
    MSGADDTXT(1, "to");
    MSGADDTXT(1, kind);
    MSGADDTXT(1, "of event");
    MSGADDTXT(1, event);
    MSGADDTXT(0, ".");
    MSGUSE(0);
    return;
  }
  illegalAction("CBCHPV", action);
  STATUS = 1;
}

}  // namespace kestra
