// The distribution display dialogs: their choosers kept consistent, their
// lists filled, and on accept the graph drawn and the display remembered.
#include "app/displays/dialog/distribution_dialog.hpp"

#include <algorithm>
#include <cctype>
#include <array>
#include <string>
#include <unordered_set>
#include <string_view>
#include <vector>

#include "app/commands/events/command_support.hpp"
#include "app/displays/commands/display_commands.hpp"
#include "app/displays/distributions/distribution_graphs.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/string_kit.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/name_lists.hpp"
#include "model/object_queries.hpp"
#include "results/list_reading.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

constexpr std::string_view kDialogRoutine = "CBPLDI";
constexpr int kDialogNameWidth = 25;
constexpr int kDialogFitWidth = 12;
constexpr int kDialogTypeWidth = 50;

bool has(std::string_view text, std::string_view fragment) {
  return text.find(fragment) != std::string_view::npos;
}

// One call: the action text and the status every failure sets.
struct DialogCall {
  std::string_view action;
  int& status;
  // Ends the call after a buffer failure of IDENT with STATUS.
  void fail(std::string_view ident, int bufferStatus) {
    unknownDisplayItem(kDialogRoutine, ident, action, bufferStatus);
    status = 1;
  }
};

// The names of a text array of the settings, 12 characters of each entry
// taken, as the dialog lists hold them.
std::vector<std::string> rememberedNames(std::string_view key) {
  std::vector<std::string> names = storedTexts(key, kDialogNameWidth);
  for (std::string& name : names) name.resize(12, ' ');
  return names;
}

// Puts the texts under IDENT; a report that not all were taken counts as
// done.
bool putList(DialogCall& call, std::string_view ident, std::span<const std::string> texts) {
  int stored = 0, status = 0;
  XSPTVC(ident, texts, stored, status);
  if (status != 0 && status != XS_BAD_INDEX) {
    call.fail(ident, status);
    return false;
  }
  return true;
}

bool setValidity(DialogCall& call, std::initializer_list<std::pair<std::string_view, int>> items) {
  for (const auto& [ident, validity] : items) {
    int status = 0;
    XSPVLD(ident, validity, status);
    if (status != 0) {
      call.fail(ident, status);
      return false;
    }
  }
  return true;
}

void update(DialogCall& call, int step) {
  const bool result = has(call.action, "+Res");
  if (!result) {
    if (!setValidity(call, {{"Name", -1}, {"NameC", 0}, {"DisFit", 0}})) return;
    const std::vector<std::string> names = rememberedNames("DEF DisDisNam");
    if (names.empty()) {
      int status = 0;
      XSPUND("Name", status);
      if (status != 0) return call.fail("Name", status);
    } else if (!putList(call, "Name", names)) {
      return;
    }
  } else {
    const bool several = PIRSNC(step) > 1;
    if (!setValidity(call,
                     {{"Name", several ? 0 : -1}, {"NameC", several ? -1 : 0}, {"DisFit", several ? -1 : 0}}))
      return;
  }
  if (!setValidity(call, {{"OptHist", result ? -1 : 0}})) return;
  if (call.action != "Dis+Res+Dis+Val+Upd") return;
  std::string first(kDialogNameWidth, ' '), second(kDialogNameWidth, ' ');
  PIRSPN(first, second);
  int status = 0;
  XSPTXT("LabPar1", first, status);
  if (status != 0) return call.fail("LabPar1", status);
  if (PIRSPD() == 2) {
    XSPTXT("LabPar2", second, status);
    if (status != 0) return call.fail("LabPar2", status);
  }
}

// The result dialogs' "Name" choices: the names of the last result
// distribution display first, then the univariate variables, then the
// distributions the current result holds ("Empirical" of a simulation,
// "Mean-V-FORM" of a mean-value FORM analysis); each name once.
void fillNames(DialogCall& call) {
  std::vector<std::string> names = rememberedNames("DEF DisResDisNam");
  // The names given so far, in capitals: a model of thousands of variables
  // is listed in one pass, however long the list grows.
  const auto key = [](std::string_view name) {
    std::string k(trimBlanks(name));
    for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
  };
  std::unordered_set<std::string> given;
  for (const std::string& n : names) given.insert(key(n));
  const auto add = [&names, &given, &key](std::string_view name) {
    std::string entry(name.substr(0, std::min<std::size_t>(name.size(), 12)));
    entry.resize(12, ' ');
    if (trimBlanks(entry).empty()) return;
    if (given.insert(key(entry)).second) names.push_back(entry);
  };
  PIFLNA(" ", "VarDisUni");
  const LISTAREA& variables = pdListArea();
  for (int i = 0; i < variables.count && i < static_cast<int>(variables.entries.size()); ++i)
    add(variables.entries[static_cast<std::size_t>(i)]);
  std::string id(20, ' ');
  if (!trimBlanks(resultlists::currentName()).empty()) PIGEMT("ID", 0, 0, id);
  const std::string_view analysis = trimBlanks(id);
  if (analysis == "MCS DIST" || analysis == "LHS DIST") add("Empirical");
  if (analysis == "MV FORM") add("Mean-V-FORM");
  putList(call, "Name", names);
}

void fillCoordinates(DialogCall& call, int step) {
  const int count = std::max(PIRSNC(step), 1);
  std::vector<std::string> names(static_cast<std::size_t>(count), std::string(kDialogNameWidth, ' '));
  std::string object(12, ' ');
  int status = 0;
  PIRSCN(0, object, names, status);
  if (status != 0) return void(call.status = 1);
  putList(call, "NameC", names);
}

// The values of the chooser IDENT (WIDTH characters each): empty with the
// status set when there are none or they cannot be had. NONE is the message
// of a chooser that has no value after all.
std::vector<std::string> chosen(DialogCall& call, std::string_view ident, int width, std::string_view none) {
  int count = 0, longest = 0, status = 0;
  XSGNVL(ident, count, longest, status);
  if (status != 0 || count < 1) {
    call.status = 1;
    return {};
  }
  std::vector<std::string> texts(static_cast<std::size_t>(count),
                                 std::string(static_cast<std::size_t>(width), ' '));
  int fetched = 0;
  XSGTVC(ident, texts, fetched, status);
  if (status == XS_NO_KEY || (status == 0 && fetched < 1)) {
    MSGPUT(none);
    MSGUSE(102);
    XSNTRY(1);
    call.status = 1;
    return {};
  }
  if (status != 0 && status != XS_TEXTS_CUT && status != XS_BAD_INDEX) {
    call.fail(ident, status);
    return {};
  }
  texts.resize(static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(texts.size()))));
  return texts;
}

bool readDouble(DialogCall& call, std::string_view ident, double& value) {
  int status = 0;
  XSGDBL(ident, value, status);
  if (status != 0) call.fail(ident, status);
  return status == 0;
}

void acceptDistribution(DialogCall& call) {
  const bool result = has(call.action, "+Res");
  const bool study = has(call.action, "+Val+");
  int step = 0;
  double first = 0.0, second = 0.0;
  if (study) {
    if (!readDouble(call, "Value", first)) return;
    if (PIRSPD() == 2) {
      int validation = 0, status = 0;
      XSGVLD("Value2", validation, status);
      if (validation == -1 && !readDouble(call, "Value2", second)) return;
    }
    step = PIRSPV(resultlists::commonKey(resultlists::currentName()), first, second);
  }
  int validation = 0, status = 0;
  XSGVLD("Name", validation, status);
  std::vector<std::string> names, fits;
  if (validation == -1) {
    names = chosen(call, "Name", kDialogNameWidth, "No variables are selected");
    if (call.status != 0) return;
  } else {
    XSGVLD("NameC", validation, status);
    if (validation == 0) return void(call.status = 1);
    names = chosen(call, "NameC", kDialogNameWidth, "No variables are selected");
    if (call.status != 0) return;
    fits = chosen(call, "DisFit", kDialogFitWidth, "No distribution fits are selected");
    if (call.status != 0) return;
  }
  std::string type(kDialogTypeWidth, ' ');
  XSGTXT("Type", type, status);
  if (status != 0 && status != XS_TEXT_CUT) return call.fail("Type", status);
  static const std::array<std::string, 3> kinds = {"Density", "Distribution", "Complementary Distribution"};
  const int kind = STRKEYIDX(type, kinds);
  if (kind < 1) return void(call.status = 1);
  if (fits.empty())
    DISPLDST(names, kind, step, status);
  else
    DISPLDCO(fits, names, kind, step, status);
  if (status != 0) return void(call.status = 1);
  // The coordinate path shows one coordinate.
  if (!fits.empty()) names.resize(1);
  const std::string_view memory = result ? "DEF DisResDisNam" : "DEF DisDisNam";
  DADELTA(memory);
  DAPUTA(memory, names, kDialogNameWidth, 1, status);
  rememberDisplay(call.action, names, fits);
  if (study) {
    DACHDC("CB PARAM VAL", first);
    DACHDC("CB PARAM VAL2", second);
  }
  DACHTC("CB DISP MODE", type);
}

void acceptFitted(DialogCall& call) {
  std::string variable(12, ' ');
  int status = 0;
  XSGTXT("SplVar", variable, status);
  if (status != 0 && status != XS_TEXT_CUT) return call.fail("SplVar", status);
  std::string type(12, ' ');
  PIGETY("VARIABLE", variable, type);
  if (trimBlanks(type) == "DISFIT")
    DISPLFIT(variable, status);
  else
    DISPLSPL(variable, status);
  if (status != 0) return void(call.status = 1);
  const std::string names[] = {variable};
  rememberDisplay(call.action, names);
}

}  // namespace

void DISPLDIS(std::string_view ACTION, int STEP, int& STATUS) {
  STATUS = 0;
  DialogCall call{trimBlanks(ACTION), STATUS};
  const std::string_view act = call.action;
  if (act == "Dis+Dis+Upd" || act == "Dis+Res+Dis+Upd" || act == "Dis+Res+Dis+Val+Upd")
    return update(call, STEP);
  if (act == "Dis+Res+Dis+Nam+Fil" || act == "Dis+Res+Dis+Val+Nam+Fil") return fillNames(call);
  if (act == "Dis+Res+Dis+NaC+Fil" || act == "Dis+Res+Dis+Val+NaC+Fil") return fillCoordinates(call, STEP);
  if (act == "Dis+Res+Dis+DFt+Fil" || act == "Dis+Res+Dis+Val+DFt+Fil") {
    static const std::array<std::string, 3> fits = {"Empirical   ", "Normal_Fit  ", "Hermite_Fit "};
    putList(call, "DisFit", fits);
    return;
  }
  // The fitted-distribution dialog has one chooser and nothing to keep
  // consistent.
  if (act == "Dis+Fit+Upd") return;
  if (act == "Dis+Fit+Acc") return acceptFitted(call);
  if (act == "Dis+Dis+Acc" || act == "Dis+Res+Dis+Acc" || act == "Dis+Res+Dis+Val+Acc")
    return acceptDistribution(call);
  cmdIllegalAction(kDialogRoutine, ACTION);
  STATUS = 1;
}

}  // namespace kestra
