// The Get menu: single values of the current result, or a point transformed
// between the physical and the standard normal space, handed to a parent
// process through the buffer "Parent".
//
// The answer of an accept goes into "Parent" (selected by name, created when
// missing and cleared first); the command loop of child mode sends it with
// the prompt. Without a parent process the answer is written to standard
// output in the dump form and "Parent" is cleared again. The dialog buffer
// "Tessel" is never touched by that, so the dialog keeps its items.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/commands/results/point_transformation.hpp"
#include "app/commands/results/result_callbacks.hpp"
#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_support.hpp"
#include "results/design_point_readers.hpp"
#include "results/list_reading.hpp"
#include "results/main_result_items.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "ui/buffer/fixed_width_buffer.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"
#include "ui/parent_link/parent_link.hpp"

namespace kestra {
namespace {

// Room of the lists the dialogs offer and of the points transformed.
constexpr int kMainResults = 20;
constexpr int kListRoom = 5000;
constexpr int kValueRoom = 5000;

struct GetState {
  // Whether the Design Point dialog's last update found a union result.
  bool unionResult = false;
};
GetState g_get;

bool contains(std::string_view action, std::string_view part) {
  return action.find(part) != std::string_view::npos;
}

bool sameText(std::string_view a, std::string_view b) {
  a = trimBlanks(a);
  b = trimBlanks(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

void issue(std::string_view line, int severity) {
  MSGPUT(line);
  MSGUSE(severity);
}

// The texts without trailing blanks, as the lists are put.
std::vector<std::string> trimmedTexts(std::span<const std::string> texts) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.emplace_back(trimBlanks(t));
  return out;
}

// Puts a list of a dialog; a list cut short by the dialog's room is said
// with the two counts and is no failure.
void putList(std::string_view key, std::span<const std::string> texts, std::string_view available,
             std::string_view transferred, int& status) {
  int stored = 0;
  int st = 0;
  XSPTVC(key, trimmedTexts(texts), stored, st);
  if (st == XS_BAD_INDEX) {
    MSGPUT(available);
    MSGADDINT(1, static_cast<int>(texts.size()));
    MSGPUT(transferred);
    MSGADDINT(1, stored);
    MSGUSE(102);
    return;
  }
  if (st != XS_OK) status = 1;
}

// The buffer "Parent" selected and emptied for one answer.
void startAnswer() {
  BFSBUF("PARENT");
  BFCBUF();
}

// Back to the dialog buffer once the answer is in place.
void endAnswer() { BFSBUF("Tessel"); }

// A text got from the dialog buffer into a field of WIDTH; false with the
// message MISSING when nothing is selected, or quietly on another failure.
bool getText(std::string_view key, int width, std::string_view missing, std::string_view action,
             std::string& text, int& status) {
  text.assign(static_cast<std::size_t>(width), ' ');
  int st = 0;
  XSGTXT(key, text, st);
  if (st == XS_OK || st == XS_TEXT_CUT) return true;
  if (st == XS_NO_KEY) {
    issue(missing, 102);
  } else if (st == XS_TYPE_CLASH) {
    MSGPUT("CBGET: Unknown identifier:");
    MSGADDTXT(1, key);
    MSGADDTXT(1, "ACTION:");
    MSGADDTXT(1, action);
    MSGUSE(5);
  }
  status = 1;
  return false;
}

void noResultValue(std::string_view key, int& status) {
  MSGPUT("No");
  MSGADDTXT(1, trimBlanks(key));
  MSGADDTXT(1, "result available");
  MSGUSE(102);
  status = 1;
}

// ---- Main result ----------------------------------------------------------------

void mainResult(std::string_view action, std::string_view resultName, bool accept, bool fill, int& status,
                bool& answered) {
  std::vector<std::string> keys(kMainResults, std::string(12, ' '));
  std::vector<std::string> lists(kMainResults, std::string(18, ' '));
  int count = 0;
  int st = 0;
  if (fill && contains(action, "+Tar")) {
    RSMITM(count, keys, lists, st);
    putList("Tar", std::span(keys).first(static_cast<std::size_t>(count)),
            "Number of main results available is  :", "Number of main results transferred is:", status);
    return;
  }
  if (!accept) return;
  std::string chosen;
  if (!getText("Tar", 12, "No main result is selected", action, chosen, status)) return;
  RSMITM(count, keys, lists, st);
  const auto end = keys.begin() + count;
  const auto it = std::find_if(keys.begin(), end, [&](const std::string& k) { return sameText(k, chosen); });
  if (it == end) return noResultValue(chosen, status);
  const std::size_t i = static_cast<std::size_t>(it - keys.begin());
  std::vector<double> values(kValueRoom, 0.0);
  std::vector<int> flags(kValueRoom, 0);
  int points = 0;
  RSMVAL(resultName, std::span(keys).subspan(i, 1), std::span(lists).subspan(i, 1), points, values, flags,
         st);
  // A value that the result does not hold is reported, never handed over.
  if (st != 0 || flags[0] != 1) return noResultValue(chosen, status);
  startAnswer();
  BFPTXT("ResultName", trimBlanks(keys[i]));
  BfPutDbl("ResultValue", values[0]);
  endAnswer();
  answered = true;
}

// ---- Sensitivity -----------------------------------------------------------------

// The list text of a sensitivity target.
std::string targetList(std::string_view target) {
  target = trimBlanks(target);
  if (target == "Probability") return "Prob";
  if (target == "Log10-Prob") return "Lg10(P)";
  if (target == "Standard-Dev") return "Standard Dev";
  return std::string(target);
}

void sensitivity(std::string_view action, int type, bool accept, bool fill, int& status, bool& answered) {
  if (fill && contains(action, "+Tar")) {
    std::vector<std::string> targets;
    if (type == 1) {
      targets = {"Beta", "Probability", "Log10-Prob"};
    } else if (type == 3) {
      targets = {"Mean", "Standard-Dev", "Skewness", "Kurtosis"};
    } else {
      issue("Result data not available for this command", 102);
      status = 1;
      return;
    }
    putList("Tar", targets,
            "Number of main results available is  :", "Number of maun results transferred is:", status);
    return;
  }
  std::vector<std::string> names(kListRoom, std::string(25, ' '));
  std::vector<int> positions(kListRoom, 0);
  int count = 0;
  int st = 0;
  // Every parameter of the result: a room too small is made again from the
  // number RSSNSN could not deliver.
  RSSNSN(count, names, positions, st);
  if (st > 0) {
    names.assign(static_cast<std::size_t>(count + st), std::string(25, ' '));
    positions.assign(names.size(), 0);
    RSSNSN(count, names, positions, st);
  }
  if (fill) {
    putList("Par", std::span(names).first(static_cast<std::size_t>(count)),
            "Number of parameters available is  :", "Number of parameters transferred is:", status);
    return;
  }
  if (!accept) return;
  std::string target;
  std::string chosen;
  if (!getText("Tar", 12, "No target is selected", action, target, status) ||
      !getText("Par", 25, "No parameter is selected", action, chosen, status))
    return;
  const auto end = names.begin() + count;
  const auto it = std::find_if(names.begin(), end, [&](const std::string& n) { return sameText(n, chosen); });
  if (it == end) {
    MSGPUT("Parameter");
    MSGADDTXT(1, trimBlanks(chosen));
    MSGADDTXT(1, "has no sensitivity in the current result");
    MSGUSE(102);
    status = 1;
    return;
  }
  const std::string& name = *it;
  const int p = positions[static_cast<std::size_t>(it - names.begin())];
  // "X-Mean": the variable before "-", the parameter behind it.
  const std::string variable = p > 2 ? name.substr(0, static_cast<std::size_t>(p - 2)) : name;
  const std::string parameter = p > 2 ? name.substr(static_cast<std::size_t>(p - 1)) : std::string();
  std::vector<std::string> variables = {std::string(trimBlanks(variable))};
  std::vector<std::string> parameters = {std::string(trimBlanks(parameter))};
  std::vector<int> active(1, 0);
  std::vector<double> value(1, 0.0);
  std::vector<double> sens(1, 0.0);
  RSSNSV(0, targetList(target), variables, parameters, active, value, sens, st);
  if (st != 0) return noResultValue(target, status);
  startAnswer();
  BFPTXT("ParamName", trimBlanks(name));
  BfPutDbl("ParamValue", value[0]);
  if (active[0] != 0) BfPutDbl("ParamSens", sens[0]);
  endAnswer();
  answered = true;
}

// ---- Importance factors ------------------------------------------------------------

// The names of the importance entries: a variable, or a group of variables
// whose shares are reported together ("ImpGroup-1", or the name of a variable
// with several coordinates).
std::vector<std::string> importanceNames() {
  return resultTexts(resultlists::commonKey(resultlists::currentName()), "Importance", 25);
}

void importance(std::string_view action, bool accept, bool fill, int& status, bool& answered) {
  const std::vector<std::string> names = importanceNames();
  if (fill) {
    if (contains(action, "+Var"))
      putList("Var", names, "Number of importance factors available is  :",
              "Number of importance factors transferred is:", status);
    return;
  }
  if (!accept) return;
  std::string chosen;
  if (!getText("Var", 25, "No variable is selected", action, chosen, status)) return;
  const auto it =
      std::find_if(names.begin(), names.end(), [&](const std::string& n) { return sameText(n, chosen); });
  const ImportancePart where = importancePart(0);
  const int stored = trimBlanks(where.key).empty() ? 0 : PIGEAL("DBL", where.key, where.list);
  const int position = static_cast<int>(it - names.begin()) + 1;
  if (it == names.end() || position > stored) {
    MSGPUT(trimBlanks(chosen));
    MSGADDTXT(1, "has no importance factor in the current result");
    MSGUSE(102);
    status = 1;
    return;
  }
  double factor = 0.0;
  if (!resultlists::readDouble(where.key, where.list, position, factor))
    return noResultValue("importance factor", status);
  startAnswer();
  BFPTXT("ImportanceName", trimBlanks(*it));
  BfPutDbl("ImportancePercent", factor);
  endAnswer();
  answered = true;
}

// ---- Design point ------------------------------------------------------------------

void designPoint(std::string_view action, std::string_view resultName, bool accept, bool fill, bool update,
                 int& status, bool& answered) {
  std::string id(15, ' ');
  const std::string common = resultlists::commonKey(resultName);
  if (update && !fill && !accept) {
    PIGEMT("ID", 0, 0, id);
    g_get.unionResult = trimBlanks(id) == "FORM/SORM UNION";
    int st = 0;
    XSPVLD("Int", g_get.unionResult ? -1 : 0, st);
    return;
  }
  if (fill) {
    if (contains(action, "+Eve")) {
      putList("Eve", resultTexts(common, "Single Event Name", 80),
              "Number of single events available is  :", "Number of single events transferred is:", status);
    } else if (contains(action, "+Var")) {
      putList("Var", resultTexts(common, "Variable Name", 80),
              "Number of variables available is  :", "Number of variables transferred is:", status);
    } else if (g_get.unionResult) {
      std::string part(6, ' ');
      PIFIRI(resultName, "FORM/SORM UNION", 2, "", 0, 0, 0, part);
      const std::vector<int> cuts = resultInts(part, "Cut numbers");
      int stored = 0;
      int st = 0;
      if (!cuts.empty()) XSPIVC("Int", cuts, stored, st);
    }
    return;
  }
  if (!accept) return;
  int intersection = 1;
  if (g_get.unionResult) {
    int st = 0;
    XSGINT("Int", intersection, st);
    if (st != XS_OK) {
      issue("No intersection number is selected", 102);
      status = 1;
      return;
    }
  }
  std::string event;
  std::string variable;
  std::string space;
  if (!getText("Eve", 12, "No event name is selected", action, event, status) ||
      !getText("Var", 25, "No variable name is selected", action, variable, status))
    return;
  space.assign(24, ' ');
  int st = 0;
  XSGTXT("Space", space, st);
  std::vector<double> values(kValueRoom, 0.0);
  int count = 0;
  RSDSPT(trimBlanks(space), 0, intersection, event, variable, count, values, st);
  if (st == 2) {
    MSGPUT(trimBlanks(variable));
    MSGADDTXT(1, "is not in the requested design point");
    MSGUSE(102);
    status = 1;
    return;
  }
  if (st == 1) {
    MSGPUT(trimBlanks(event));
    MSGADDTXT(1, "is not in the requested intesection");
    MSGUSE(102);
    status = 1;
    return;
  }
  if (st != 0) {
    // A failure is never silent: the point is not stored in that space.
    MSGPUT("No design point of");
    MSGADDTXT(1, trimBlanks(variable));
    MSGADDTXT(1, "is stored in the requested space");
    MSGUSE(102);
    status = 1;
    return;
  }
  startAnswer();
  BFPTXT("Event", trimBlanks(event));
  BFPTXT("Variable", trimBlanks(variable));
  if (g_get.unionResult) BfPutInt("Intersection", intersection);
  BfPutDvc("DesignPoint",
           std::span<const double>(values).first(static_cast<std::size_t>(std::min(count, kValueRoom))));
  endAnswer();
  answered = true;
}

// ---- U Space and X Space -----------------------------------------------------------

void transformation(std::string_view action, bool toU, bool accept, bool update, int& status,
                    bool& answered) {
  int st = 0;
  if (update && !accept) {
    // The columns lose their values before they are marked undefined, so
    // that the matrix shows no rows of the last point.
    int stored = 0;
    XSPTVC("Nam", {}, stored, st);
    XSPDVC("Val", {}, stored, st);
    XSPUND("Nam", st);
    XSPUND("Val", st);
    return;
  }
  if (!accept) return;
  std::string event;
  if (!getText("Eve", 12, "No event is selected", action, event, status)) return;
  int names = 0;
  int longest = 0;
  XSGNVL("Nam", names, longest, st);
  if (st != XS_OK) names = 0;
  int values = 0;
  XSGNVL("Val", values, longest, st);
  if (st != XS_OK) values = 0;
  if (names == 0) {
    issue("No coordinates are specified", 2);
    status = 1;
    return;
  }
  // A name without its value (or a value without its name) would transform
  // a value nobody gave.
  if (names != values) {
    MSGPUT("The number of coordinate names");
    MSGADDTXT(1, "(");
    MSGADDINT(0, names);
    MSGADDTXT(0, ")");
    MSGADDTXT(1, "differs from the number of values");
    MSGADDTXT(1, "(");
    MSGADDINT(0, values);
    MSGADDTXT(0, ").");
    MSGUSE(2);
    status = 1;
    return;
  }
  const std::size_t n = static_cast<std::size_t>(names);
  std::vector<std::string> coordinates;
  std::vector<double> given;
  std::vector<double> computed;
  try {
    coordinates.assign(n, std::string(25, ' '));
    given.assign(n, 0.0);
    computed.assign(n, 0.0);
  } catch (const std::bad_alloc&) {
    issue(" Out of memory", 102);
    status = 1;
    return;
  }
  int fetched = 0;
  XSGTVC("Nam", coordinates, fetched, st);
  XSGDVC("Val", given, fetched, st);
  std::span<double> x = toU ? std::span<double>(given) : std::span<double>(computed);
  std::span<double> u = toU ? std::span<double>(computed) : std::span<double>(given);
  RSXTOU(toU ? "XTOU" : "UTOX", event, coordinates, x, u, st);
  if (st != 0) {
    status = 1;
    return;
  }
  startAnswer();
  BFPTXT("Event", trimBlanks(event));
  BfPutTvc("Coordinate", trimmedTexts(coordinates));
  BfPutDvc("X", x);
  BfPutDvc("U", u);
  endAnswer();
  answered = true;
}

}  // namespace

void CBGET(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  MSGSTSCLR();
  const std::string_view action = trimBlanks(ACTION);
  std::string resultName(12, ' ');
  DAGETC("RESULT NAME", resultName);
  const bool forResult = contains(action, "+Mai") || contains(action, "+Sen") || contains(action, "+DsP") ||
                         contains(action, "+Imp");
  bool answered = false;
  if (forResult && trimBlanks(resultName).empty()) {
    issue("No result data available", 102);
    STATUS = 1;
  } else {
    int type = 0;
    int method = 0;
    if (forResult) PIGEAT(type, method);
    const bool accept = XSINQR("ACC", action) != 0;
    const bool fill = XSINQR("FIL", action) != 0;
    const bool update = XSINQR("UPD", action) != 0;
    if (contains(action, "+Mai")) {
      mainResult(action, resultName, accept, fill, STATUS, answered);
    } else if (contains(action, "+Sen")) {
      sensitivity(action, type, accept, fill, STATUS, answered);
    } else if (contains(action, "+Imp")) {
      importance(action, accept, fill, STATUS, answered);
    } else if (contains(action, "+DsP")) {
      designPoint(action, resultName, accept, fill, update, STATUS, answered);
    } else if (contains(action, "+USp") || contains(action, "+XSp")) {
      transformation(action, contains(action, "+USp"), accept, update, STATUS, answered);
    } else {
      MSGPUT("Callback to CBGET is illegal. Action code:");
      MSGPUT(ACTION);
      MSGUSE(5);
      STATUS = 1;
    }
  }
  // Without a parent process the answer goes to standard output at once.
  if (STATUS == 0 && answered) {
    int address = 0;
    TKGINT("Net-Address", address);
    if (address == 0) {
      BFSBUF("PARENT");
      BFWBUF(1, "");
      BFCBUF();
      BFSBUF("Tessel");
    }
  }
  MSGSTSEMT(2);
}

}  // namespace kestra
