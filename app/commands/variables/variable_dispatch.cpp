// The two registered callbacks of the variable dialogs and the fixed-value
// page, which is small enough to live beside them.
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/variable_dialogs.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variables.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

using namespace vardlg;

// The change dialog's last update: the variable on show, its stored type and
// the type chosen for it, for the fitted page's fills and accept.
struct LastUpdate {
  std::string name;
  std::string stored;
  std::string chosen;
};
LastUpdate& lastUpdate() {
  static LastUpdate last;
  return last;
}

// The reserved-word check after a creation: a warning only.
void warnReservedName() {
  std::string name;
  if (getText("Name", kNameWidth, name) != XS_OK) return;
  int collides = 0;
  PICHRW(name, 1, collides);
}

// The option text of the "Type of Variable" menu for a stored type.
std::string optionText(const std::string& stored) {
  if (stored == "SPLINE DIST") return "Distribution";
  if (stored == "CONSTANT") return "Fixed";
  if (stored == "DISFIT") return "Fitted Distribution";
  std::string out = stored;
  for (std::size_t k = 1; k < out.size(); ++k) {
    if (out[k - 1] != ' ') out[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[k])));
  }
  return out;
}

// The option text read from the dialog in the stored vocabulary.
std::string storedVocabulary(const std::string& option) {
  if (option == "Fixed") return "CONSTANT";
  if (option == "Fitted Distribution") return "DISFIT";
  return upper(option);
}

void cannotChange(std::string_view name, std::string_view why) {
  MSGPUT("Cannot change");
  MSGADDTXT(1, name);
  MSGADDTXT(0, why);
}

// The accept's variable exists and is not protected (else said).
bool mayChange() {
  std::string name;
  if (getText("Name", kNameWidth, name) != XS_OK) return false;
  if (storedType(name).empty()) {
    cannotChange(name, ". It does not exist.");
    MSGUSE(102);
    return false;
  }
  if (PIISPR("VARIABLE", name)) {
    cannotChange(name, ". It is protected.");
    MSGUSE(102);
    return false;
  }
  return true;
}

using ChangePage = void (*)(std::string_view, std::string_view, std::string_view, std::string_view, int&);

int createFixed() {
  std::string name, desc;
  if (getText("Name", kNameWidth, name) != XS_OK) return 1;
  if (getText("Descr", kDescWidth, desc) != XS_OK) return 1;
  double value = 0.0;
  int status = 0;
  XSGDBL("Value", value, status);
  if (status == XS_NO_KEY) {
    MSGPUT("Constant value not specified");
    askAgain();
    return 1;
  }
  if (status != XS_OK) return 1;
  int ierr = 0;
  PICRCV(name, desc.empty() ? " " : desc, value, ierr);
  if (ierr != 0) return 1;
  MSGPUT("Created variable");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "as fixed with value");
  MSGADDDBL(1, value, "Pretty", 0);
  MSGUSE(0);
  warnReservedName();
  return 0;
}

}  // namespace

void PICRCV(std::string_view NAME, std::string_view DESC, double VALUE, int& STATUS) {
  const std::vector<std::string> names = {""};
  const std::vector<int> coords = {-1};
  const std::vector<double> numbers = {VALUE};
  VariableDefinition v;
  v.TYPE = "CONSTANT";
  v.NAME = NAME;
  v.DESC = DESC;
  v.REF = " ";
  v.DIM = 1;
  v.PARNAM = names;
  v.PARCOORD = coords;
  v.PARDBL = numbers;
  STATUS = 0;
  PDCRVA(v, STATUS);
  if (STATUS < 0) {
    MSGPUT("Cannot create variable");
    MSGADDTXT(1, NAME);
    MSGUSE(2);
  }
}

void CBCRRV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimmedView(ACTION);
  const bool accept = contains(action, "Acc");
  if (action == "Cre+Var+Upd") {
    // A new variable starts from no spline points, no observations to fit
    // and no free argument list: the dialog keeps its items between
    // openings, and the points or arguments of the variable created before
    // would otherwise join this one's.
    for (const char* key : {"ArgVec", "FracU", "ProbU", "FracW", "ProbW", "Weight", "FCrFracU", "FCrProbU",
                            "FCrFracW", "FCrProbW", "FCCrWeight", "FOCrPointU", "FOCrPointW", "FOCrWeight",
                            "FOMCrPointU", "FOMCrPointW", "FOMCrWeight"}) {
      if (markUndefined(key) != XS_OK) {
        STATUS = 1;
        return;
      }
    }
    const std::pair<void (*)(std::string_view, int&), std::string_view> fan[] = {{CBCRDV, "Cre+Var+Dis+Upd"},
                                                                                 {CBCRFV, "Cre+Var+Fun+Upd"},
                                                                                 {CBCRPV, "Cre+Var+Evp+Upd"},
                                                                                 {CBCRFT, "Cre+Var+Fit+Upd"}};
    for (const auto& [page, text] : fan) {
      int status = 0;
      page(text, status);
      if (status != 0) {
        STATUS = 1;
        return;
      }
    }
    return;
  }
  const std::string_view head = action.substr(0, 11);
  const std::pair<std::string_view, void (*)(std::string_view, int&)> pages[] = {
      {"Cre+Var+Dis", CBCRDV}, {"Cre+Var+Fun", CBCRFV}, {"Cre+Var+Fit", CBCRFT},
      {"Cre+Var+Evp", CBCRPV}, {"Cre+Var+Gds", CBCRGV}, {"Cre+Var+Tim", CBCRTV}};
  for (const auto& [prefix, page] : pages) {
    if (head != prefix) continue;
    page(action, STATUS);
    if (accept && STATUS == 0) warnReservedName();
    return;
  }
  if (action == "Cre+Var+Fix+Acc") {
    STATUS = createFixed();
    return;
  }
  illegalAction("CBCRRV", action);
  STATUS = 1;
}

void CBCHRV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  int status = 0;
  if (endsWith(action, "Upd")) {
    std::string name;
    if (getText("Name", kNameWidth, name) != XS_OK) {
      STATUS = 1;
      return;
    }
    const std::string stored = storedType(name);
    if (stored.empty()) {
      cannotChange(name, ". It does not exist.");
      askAgain();
      STATUS = 1;
      return;
    }
    std::string chosen;
    if (action == "Cha+Var+Upd" || action == "Cha+Var+Nam+Upd") {
      std::string desc(kDescWidth, ' ');
      PIGEDS("VARIABLE", name, desc);
      XSPTXT("Descr", desc, status);
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
      XSPTXT("Type", optionText(stored), status);
      if (status != XS_OK) {
        STATUS = 1;
        return;
      }
      chosen = stored;
    } else {
      std::string option;
      if (getText("Type", kTypeWidth, option) != XS_OK) {
        STATUS = 1;
        return;
      }
      chosen = storedVocabulary(option);
    }
    lastUpdate() = {name, stored, chosen};
    const std::pair<std::string_view, ChangePage> pages[] = {{"+Dis", CBCHDV}, {"+Fit", CBCHFT},
                                                             {"+Fun", CBCHFV}, {"+Evp", CBCHPV},
                                                             {"+Gds", CBCHGV}, {"+Gtm", CBCHTV}};
    for (const auto& [fragment, page] : pages) {
      if (!contains(action, fragment)) continue;
      page(action, name, stored, chosen, STATUS);
      if (STATUS != 0) STATUS = 1;
      return;
    }
    const ChangePage all[] = {CBCHCV, CBCHFV, CBCHDV, CBCHPV, CBCHGV, CBCHTV, CBCHFT};
    for (ChangePage page : all) {
      page(action, name, stored, chosen, STATUS);
      if (STATUS != 0) {
        STATUS = 1;
        return;
      }
    }
    return;
  }
  if (action == "Cha+Var+Dis+Inp+Fil" || action == "Cha+Var+Dis+Par+Fil") {
    STATUS = distributionPageFill(action);
    return;
  }
  if (action == "Cha+Var+Fun+Arg+Fil") {
    std::string name, function;
    if (getText("Name", kNameWidth, name) != XS_OK) {
      STATUS = 1;
      return;
    }
    if (!choiceForFill("Func", "ArgVal", function, STATUS)) return;
    if (!services().functionArguments) {
      MSGPUT("The arguments of");
      MSGADDTXT(1, function);
      MSGADDTXT(1, "cannot be listed: no function service is connected.");
      MSGUSE(5);
      STATUS = 1;
      return;
    }
    std::vector<std::string> names;
    services().functionArguments(name, function, names, status);
    if (status != 0 || putTexts("ArgVal", names) != XS_OK) STATUS = 1;
    return;
  }
  if (action == "Cha+Var+Evp+Nam+Fil") {
    // As in the create dialog: a model without events leaves the list empty
    // (the list filler says so) and the dialog still opens.
    const int status = fill("EVENT-NOCOEQ", " ", "PEvent", action);
    STATUS = status < 0 ? status : 0;
    return;
  }
  if (action.compare(0, 11, "Cha+Var+Fit") == 0) {
    // The fitted page's accept comes this way too; it may no more change a
    // protected or vanished variable than the other pages' accepts.
    if (endsWith(action, "Acc") && !mayChange()) {
      STATUS = 1;
      return;
    }
    const LastUpdate& last = lastUpdate();
    CBCHFT(action, last.name, last.stored, last.chosen, STATUS);
    if (STATUS != 0) STATUS = 1;
    return;
  }
  if (!endsWith(action, "Acc")) {
    illegalAction("CBCHRV", action);
    STATUS = 1;
    return;
  }
  std::string name, option;
  if (getText("Name", kNameWidth, name) != XS_OK || getText("Type", kTypeWidth, option) != XS_OK) {
    STATUS = 1;
    return;
  }
  std::string chosen = upper(option);
  if (chosen == "FIXED") chosen = "CONSTANT";
  if (chosen == "FITTED DISTRIBUTION") chosen = "DISFIT";
  if (!mayChange()) {
    STATUS = 1;
    return;
  }
  const std::string stored = storedType(name);
  const std::pair<std::string_view, ChangePage> pages[] = {
      {"CONSTANT", CBCHCV},  {"DISTRIBUTION", CBCHDV}, {"FUNCTION", CBCHFV}, {"PROBABILITY", CBCHPV},
      {"GENERATED", CBCHGV}, {"TIME", CBCHTV},         {"DISFIT", CBCHFT}};
  for (const auto& [type, page] : pages) {
    if (chosen != type) continue;
    page(action, name, stored, chosen, STATUS);
    return;
  }
  illegalAction("CBCHRV", action);
  STATUS = 1;
}

void CBCHCV(std::string_view ACTION, std::string_view NAME, std::string_view STORED, std::string_view CHOSEN,
            int& STATUS) {
  STATUS = 0;
  const std::string action = trimmed(ACTION);
  int status = 0;
  if (endsWith(action, "Upd")) {
    if (trimmed(CHOSEN) == "CONSTANT" && trimmed(STORED) == "CONSTANT") {
      double value = 0.0;
      int ierr = 0;
      PIGECV(NAME, value, ierr);
      if (ierr != 0) {
        STATUS = 1;
        return;
      }
      XSPDBL("Value", value, status);
    } else {
      XSPUND("Value", status);
    }
    STATUS = status == XS_OK ? 0 : 1;
    return;
  }
  if (action == "Cha+Var+Fix+Acc") {
    std::string desc;
    double value = 0.0;
    if (getText("Descr", kDescWidth, desc) != XS_OK) {
      STATUS = 1;
      return;
    }
    XSGDBL("Value", value, status);
    if (status != XS_OK) {
      STATUS = 1;
      return;
    }
    int ierr = 0;
    PICHCV(NAME, desc.empty() ? " " : desc, value, ierr);
    if (ierr != 0) {
      STATUS = 1;
      return;
    }
    MSGPUT("Changed variable");
    MSGADDTXT(1, trimmed(NAME));
    MSGADDTXT(1, "to fixed with value");
    MSGADDDBL(1, value, "Pretty", 0);
    MSGUSE(0);
    return;
  }
  illegalAction("CBCHCV", action);
  STATUS = 1;
}

}  // namespace kestra
