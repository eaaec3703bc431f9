// The application's list callback and name-list filler.
#include "app/lists/list_states.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/constants.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/default_settings.hpp"
#include "model/name_lists.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/menu/defined_lists.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// ---- The defined lists ------------------------------------------------------------------

struct ListRow {
  std::string_view ident;   // the dialog item's Ident; "*UNDEFINED*" when no list shows it
  std::string_view object;  // the category CBFILL and the model store understand
  bool marker;              // an integer setting of the object's name marks the list's copy
};

constexpr std::string_view kNoIdent = "*UNDEFINED*";

constexpr std::array<ListRow, 36> kListIdentTable = {{
    {"DisAll", "DISTRIBUTION", false},
    {"FunSel", "FUNCTION", false},
    {"FunLibSel", "SUBLIB", false},
    {"FunLibAll", "SUBLIB-ALL", false},
    {"FunOpt", "FUNC-WITH-OPTION", false},
    {"VarAll", "VarAll", true},
    {"VarCha", "VarCha", false},
    {"VarDis1D", "VarDis1D", true},
    {"VarDisMD", "VarDisMD", true},
    {"VarDisCoo", "VarDisCoo", true},
    {"VarDisUni", "VarDisUni", true},
    {"VarDisFit", "VarDisFit", true},
    {"VarFix", "VarFix", true},
    {"VarFun1D", "VarFun1D", true},
    {"VarFunMD", "VarFunMD", true},
    {"VarFunCoo", "VarFunCoo", true},
    {"VarFunOpt", "VarFunOpt", false},
    {"VarGen", "VarGen", true},
    {kNoIdent, "VarPar", true},
    {"VarPro", "VarPro", true},
    {"VarTim", "VarTim", true},
    {"VarParNu", "VarParNu", true},
    {"VarStp", "VAR-STARTP", true},
    {"EveAll", "EVENT", true},
    {"EveCha", "EveCha", false},
    {"EveSin", "EVENT-SINGLE", false},
    {"EveNoC", "EVENT-NOCOND", true},
    {"EveStp", "EVENT-STARTP", true},
    {"ResAll", "RESULT", false},
    {"ResDis", "RESULT-DIST", false},
    {"ResParStu", "RESULT-PARSTU", false},
    {"DisFit", "DisFit", false},
    {"FunSym", "FunSym", true},
    {"ResPa2Stu", "RESULT-PAR2STU", false},
    {"FunInt", "FunInt", true},
    {"FunRSu", "FunRSu", true},
}};

// No two rows name the same object, so that the search of an object name
// stops at the first row that has it: CBLIST is called by name for each list
// a model change marks, five for each variable created.
constexpr bool objectsDistinct() {
  for (std::size_t i = 0; i < kListIdentTable.size(); ++i)
    for (std::size_t j = i + 1; j < kListIdentTable.size(); ++j)
      if (kListIdentTable[i].object == kListIdentTable[j].object) return false;
  return true;
}
static_assert(objectsDistinct(), "each object names one list row");

// The flags and states one call of CBLIST hands back, in the order the
// environment receives them.
struct Answers {
  std::vector<std::string> clearFlags, setFlags, clearStates, setStates;
  void flag(std::string_view name, bool on) { (on ? setFlags : clearFlags).emplace_back(name); }
  void state(std::string_view name, bool on) { (on ? setStates : clearStates).emplace_back(name); }
};

// The object names as the search of an object compares them first: the
// length and the first eight characters in one word. A model change marks
// its lists by object name, several for each variable created, and a word
// compared stops at the first row that differs without a call of memcmp.
constexpr std::uint64_t headWord(std::string_view text) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < std::min<std::size_t>(text.size(), 8); ++i)
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
  return word;
}

struct ObjectHead {
  std::size_t size;
  std::uint64_t word;
};

constexpr std::array<ObjectHead, kListIdentTable.size()> kObjectHeads = [] {
  std::array<ObjectHead, kListIdentTable.size()> heads{};
  for (std::size_t i = 0; i < kListIdentTable.size(); ++i)
    heads[i] = {kListIdentTable[i].object.size(), headWord(kListIdentTable[i].object)};
  return heads;
}();

// The row that names the object; none for a name no row has.
const ListRow* objectRow(std::string_view object) {
  const std::uint64_t word = headWord(object);
  for (std::size_t i = 0; i < kObjectHeads.size(); ++i) {
    if (kObjectHeads[i].size != object.size() || kObjectHeads[i].word != word) continue;
    if (object.size() <= 8 || kListIdentTable[i].object.substr(8) == object.substr(8))
      return &kListIdentTable[i];
  }
  return nullptr;
}

void resetMarker(const ListRow& row) {
  if (row.marker) pdSetListMarker(row.object, 0);
}

// ---- Model queries the menu states need -------------------------------------------------

int recordCount(ModelField& table) {
  if (table.tab() == -1) return 0;
  int n = 0;
  DSNREC(table.tab(), n);
  return n;
}

bool resultExists(std::string_view name) {
  if (trimBlanks(name).empty()) return false;
  int ierr = 0;
  return PDFIRE("RESULT", name, ierr) != -1 && ierr == 0;
}

// A result is stored under the default name of the current result: the
// result of the last run that was not given a name of its own.
bool defaultResultExists() {
  std::string name(12, ' ');
  PDGEDT("RESULT NAME", name);
  return resultExists(name);
}

// At least two one-dimensional distribution variables (whatever their
// parameters): what a correlation needs. The type and the dimension come in
// one access; the dimension counts as a read of its own for a distribution,
// the only type whose dimension matters.
bool twoOneDimensionalDistributions() {
  const int tab = g_varType.tab();
  if (tab == -1) return false;
  int found = 0;
  int a = -1;
  std::string type;
  for (DSADAD(tab, JALLNX, a); a != -1; DSADAD(tab, JALLNX, a)) {
    int dim = 0;
    pdGetTypeAndDim(a, type, dim);
    const std::string_view t = trimBlanks(type);
    if (t != "DISTRIBUTION" && t != "SPLINE DIST" && t != "GENERATED" && t != "DISFIT") continue;
    dsCountAccesses(g_varDim.tab(), 1);
    if (dim == 1 && ++found >= 2) return true;
  }
  return false;
}

std::string currentResult() { return std::string(trimBlanks(daTextValue("RESULT NAME "))); }

std::string partKey(std::string_view result, std::string_view part, int context) {
  std::string key(6, ' ');
  PIFIRI(result, part, context, "", 0, 0, 0, key);
  return key;
}

// The result part that holds the main values of the current result's
// analysis.
std::string analysisPartKey(std::string_view result) {
  std::string id(15, ' ');
  PIGEMT("ID", 0, 0, id);
  return partKey(result, trimBlanks(id), 2);
}

std::vector<double> studyValues(std::string_view result, std::string_view listName) {
  std::vector<double> values;
  if (!resultExists(result)) return values;
  const std::string key = resultListKey(partKey(result, "COMMON", 0), listName);
  const int n = DANVDA(key);
  if (n <= 0) return values;
  values.assign(static_cast<std::size_t>(n), 0.0);
  int got = 0, status = 0;
  DAGEDA(key, 1, got, values, status);
  values.resize(status == 0 ? static_cast<std::size_t>(std::max(got, 0)) : 0);
  return values;
}

// ---- Result flags ------------------------------------------------------------------------

struct Candidates {
  bool summary = false, importance = false, sensitivity = false, samples = false, ufpc = false, fcg = false;
};

Candidates candidatesFor(int type, int method, bool conditional) {
  const bool any = true;
  switch (type) {
    case 1:
      if (method == 1 || method == 2) return {any, any, any, false, false, false};
      if (method == 3) return {any, any, any, !conditional, false, false};
      if (method == 4 || method == 5) return {!conditional, any, false, !conditional, false, false};
      if (method == 6) return {any, false, false, false, false, false};
      break;
    case 2:
    case 7:
      if (method == 1 || method == 2) return {any, any, any, false, false, false};
      break;
    case 3:
      if (method == 8) return {};
      return {any, false, any, any, false, false};
    case 5:
      if (method == 9) return {false, false, false, false, true, false};
      if (method == 10) return {false, false, false, false, false, true};
      return {false, false, false, false, true, true};
    case 6:
      return {any, false, false, false, false, false};
    default:
      break;
  }
  return {any, any, any, any, false, false};
}

void resultFlags(Answers& answers, bool hasStudyValues) {
  const std::string result = currentResult();
  Candidates c;
  if (resultExists(result)) {
    int type = 0, method = 0, conditional = 0;
    PIGEAT(type, method);
    PIGEIR("CONDITIONAL", conditional);
    c = candidatesFor(type, method, conditional == 1);
    const std::string common = partKey(result, "COMMON", 0);
    c.importance = c.importance && PIGEAL("TXT", common, "Importance") > 0;
    c.sensitivity = c.sensitivity && PIGEAL("TXT", common, "Sens Var Name") > 0;
    if (!hasStudyValues) c.samples = c.samples && PIGEAL("DBL", analysisPartKey(result), "Simulations") > 0;
  }
  answers.flag("ResPriAll", c.summary);
  answers.flag("ResSum", c.summary);
  answers.flag("ResImp", c.importance);
  answers.flag("ResSen", c.sensitivity);
  answers.flag("ResSam", c.samples);
  answers.flag("ResUFPC", c.ufpc);
  answers.flag("ResFCG", c.fcg);
}

// The values of a parameter study of the current result under the Ident,
// and the states that say whether there are any.
void studyList(std::string_view ident, std::string_view listName, std::string_view onState,
               std::string_view offState, Answers& answers, int& STATUS, bool& hasValues) {
  const std::vector<double> values = studyValues(currentResult(), listName);
  int stored = 0, status = 0;
  XSPDVC(ident, values, stored, status);
  if (status != 0 && status != -3) STATUS = 1;
  hasValues = !values.empty();
  answers.state(onState, hasValues);
  answers.state(offState, !hasValues);
}

void handBack(const Answers& answers, int& STATUS) {
  const std::pair<const char*, const std::vector<std::string>*> keys[] = {
      {"ClrAppFlag", &answers.clearFlags},
      {"SetAppFlag", &answers.setFlags},
      {"ClrAppState", &answers.clearStates},
      {"SetAppState", &answers.setStates}};
  for (const auto& [key, names] : keys) {
    if (names->empty()) continue;
    int stored = 0, status = 0;
    XSPTVC(key, *names, stored, status);
    if (status != 0) STATUS = 1;
  }
}

// ---- CBFILL ------------------------------------------------------------------------------

std::map<std::string, NameListSource, std::less<>>& sources() {
  static std::map<std::string, NameListSource, std::less<>> table;
  return table;
}

void message(std::string_view line1, std::string_view line2, int severity) {
  MSGPUT(line1);
  if (!line2.empty()) MSGPUT(line2);
  MSGUSE(severity);
}

// A notice that a list has nothing to offer, given only when a user asked:
// lists refilled in the background after the model changed serve no open
// dialog, and without this every variable created in a model without events
// said "No event exists" once per list that offers events.
void emptyNotice(std::string_view line1, std::string_view line2) {
  if (!TsListRefresh()) message(line1, line2, 2);
}

bool isOneOf(std::string_view object, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (object == n) return true;
  return false;
}

static_assert(kNameListWidth == kListWidth, "the store's list area holds its names at the list's width");

// The model store's name scan; false after its own message. The names are
// those of the store's list area, which holds them at the list's width
// already: a copy of a large model's list made two heap blocks a name, only
// to be copied again into the buffer. HELD says that the names are LISTED; a
// name of another width (none is) has them copied to NAMES, to be put at the
// width as before.
bool scanModel(std::string_view object, std::vector<std::string>& names, std::span<const std::string>& listed,
               bool& held) {
  PIFLNA(" ", object);
  const LISTAREA& area = pdListArea();
  if (area.count < 0) return false;
  listed = std::span<const std::string>(area.entries)
               .first(std::min<std::size_t>(area.entries.size(), static_cast<std::size_t>(area.count)));
  const auto atWidth = [](const std::string& n) {
    return n.size() == static_cast<std::size_t>(kNameListWidth);
  };
  held = std::all_of(listed.begin(), listed.end(), atWidth);
  if (!held) names.assign(listed.begin(), listed.end());
  return true;
}

// Distributions of a DISLST selection (-2 all, -1 one-dimensional, or a
// distribution's number for its input sequences).
std::vector<std::string> distributionNames(int selection) {
  // The list writes each name it gives at its width; the room is only room
  // (a distribution has at most MDISIQ input sequences, and its list is
  // filled on every opening of the variable dialogs).
  std::vector<std::string> names(selection > 0 ? MDISIQ : 200);
  int count = 0, overflow = 0;
  DISLST(selection, kNameListWidth, names, count, overflow);
  names.resize(static_cast<std::size_t>(std::max(count, 0)));
  return names;
}

// The input sequences of a distribution as the list puts them (at the list's
// width), by its name. The variable dialogs fill the list on each update of
// their distribution pages, three times a command, for the same distribution.
// The answer depends on the registry alone, which changes only by
// registration, DISINI and reset: each raises its epoch, and a new epoch
// forgets every answer. None for a name that gives no sequence.
const std::vector<std::string>* inputSequences(const std::string& distribution) {
  struct Answers {
    int epoch = 0;
    std::map<std::string, std::vector<std::string>, std::less<>> names;
  };
  static Answers answers{DisRegistryEpoch() - 1, {}};
  if (answers.epoch != DisRegistryEpoch()) answers = Answers{DisRegistryEpoch(), {}};
  if (const auto found = answers.names.find(distribution); found != answers.names.end())
    return &found->second;
  int number = 0, status = 0;
  DISNUM("DISTRB", distribution, number, status);
  if (status != 0) return nullptr;
  std::vector<std::string> names = distributionNames(number);
  if (names.empty()) return nullptr;
  for (std::string& n : names) n = pdFixed(n, kNameListWidth);
  return &answers.names.emplace(distribution, std::move(names)).first->second;
}

void resultDistributions(std::vector<std::string>& names) {
  const std::string result = currentResult();
  if (!resultExists(result)) return;
  int type = 0, method = 0, study = 0;
  PIGEAT(type, method);
  PIGEIR("CAL PAR STUD", study);
  const std::string key = analysisPartKey(result);
  if (method >= 3 && method <= 7 && (study == 1 || PIGEAL("DBL", key, "Sorted Simulations") >= 3))
    names.emplace_back("Empirical");
  if (method == 8 && (study == 1 || PIGEAL("DBL", key, "Fractiles") >= 3)) names.emplace_back("Mean-V-FORM");
}

// The list row of a dialog item's Ident; none for an empty or unknown one.
const ListRow* rowOf(std::string_view ident) {
  if (ident.empty()) return nullptr;
  for (const ListRow& r : kListIdentTable)
    if (r.ident == ident) return &r;
  return nullptr;
}

// The flags a list's fill gives beside its own, through flag(name, on).
template <class Flag>
void sideFlags(const ListRow& row, Flag&& flag) {
  if (isOneOf(row.ident, {"VarDis1D", "VarGen", "VarDisFit"}))
    flag("Var2Un", twoOneDimensionalDistributions());
  if (row.ident == "EveAll") flag("Eve2NC", recordCount(g_event) > 1);
  if (row.ident == "ResAll") flag("DefResult", defaultResultExists());
}

// The lists whose fill is the model store's name walk, which pdListHasEntries
// and pdListHolds answer for (they answer -1 for the others: distributions,
// parameter-study values); the option lists come from sources of their own.
const ListRow* walkedRow(std::string_view ident) {
  const ListRow* row = rowOf(ident);
  return row == nullptr || row->object == "VarFunOpt" ? nullptr : row;
}

bool probeList(std::string_view ident, ListProbeAnswer& answer) {
  const ListRow* row = walkedRow(ident);
  if (row == nullptr) return false;
  const int entries = pdListHasEntries(row->object);
  if (entries < 0) return false;
  answer.hasValues = entries == 1;
  sideFlags(*row, [&answer](std::string_view name, bool on) {
    (on ? answer.setFlags : answer.clearFlags).emplace_back(name);
  });
  return true;
}

}  // namespace

void installListWaiting() {
  ListWaitServices services;
  services.probe = probeList;
  services.holds = [](std::string_view ident, std::string_view name) {
    const ListRow* row = walkedRow(ident);
    return row == nullptr ? -1 : pdListHolds(row->object, name);
  };
  TsSetListWaitServices(std::move(services));
}

void setNameListSource(std::string_view object, NameListSource source) {
  if (source)
    sources()[std::string(object)] = std::move(source);
  else
    sources().erase(std::string(object));
}

void CBFILL(std::string_view OBJECT, std::string_view NAME, std::string_view IDENT,
            std::string_view /*ACTION*/, int& STATUS) {
  STATUS = 0;
  const std::string object(trimBlanks(OBJECT));
  const std::string name(trimBlanks(NAME));
  std::vector<std::string> names;
  // The names put: NAMES at the list's width, or else a list held so (an
  // input sequence's kept, or the model store's list area).
  std::span<const std::string> listed;
  bool held = false;
  const auto scan = [&](std::string_view scanned) { return scanModel(scanned, names, listed, held); };
  std::string noun;
  bool filled = true;
  if (object == "INPUT-SEQ") {
    noun = "input sequence";
    held = true;
    const std::vector<std::string>* kept = inputSequences(name);
    if (kept != nullptr) {
      listed = *kept;
    } else {
      message("No input sequence exists for distribution: " + name, "", 2);
      filled = false;
    }
  } else if (isOneOf(object, {"VarAll", "VarCha", "VarDis1D", "VarDisMD", "VarDisCoo", "VarDisFit", "VarFix",
                              "VarFun1D", "VarFunMD", "VarFunCoo", "VarGen", "VarPro", "VarTim"})) {
    noun = "variable";
    filled = scan(object);
  } else if (object == "VarDisUni") {
    noun = "univariate fitted variable";
    filled = scan(object);
  } else if (object == "VarPar" || object == "VarParNu") {
    noun = "parameter";
    filled = scan(object);
  } else if (object == "VAR-STARTP") {
    noun = "variable start point";
    filled = scan(object);
  } else if (isOneOf(object, {"EVENT", "EveCha", "EVENT-NOCOND", "EVENT-STARTP"})) {
    noun = "event";
    filled = scan(object);
  } else if (object == "EVENT-SINGLE") {
    noun = "single event";
    filled = scan(object);
  } else if (object == "EVENT-NOCOEQ") {
    noun = "event";
    filled = scan(object);
    if (filled && (held ? listed.empty() : names.empty())) {
      emptyNotice("No event exists.", "Please use CREATE EVENT.");
      filled = false;
    }
  } else if (isOneOf(object, {"FUNCTION", "FUNCTION-ALL", "Fun1d"})) {
    noun = "function";
    filled = scan(object);
  } else if (object == "FunInt") {
    noun = "integration function";
    filled = scan(object);
  } else if (object == "FunRSu") {
    noun = "response surface function";
    filled = scan(object);
  } else if (object == "FunSym") {
    noun = "symbolic function";
    filled = scan(object);
  } else if (object.substr(0, 6) == "SUBLIB") {
    noun = "library";
    filled = scan(object);
  } else if (object == "RESULT") {
    noun = "result";
    filled = scan(object);
  } else if (object == "RESULT-DIST") {
    noun = "result distribution";
    resultDistributions(names);
  } else if (object == "DISTRIBUTION") {
    noun = "distribution";
    names = distributionNames(-2);
    if (names.empty()) {
      message("No distribution exists.", "", 2);
      filled = false;
    }
  } else if (object == "DisFit") {
    noun = "distribution";
    for (const std::string& d : distributionNames(-1)) {
      if (!isOneOf(trimBlanks(d), {"Spline-1Dim", "Burr", "Gen-Gamma", "Long-Higgins", "Triangle", "Uniform",
                                   "Binomial", "Poisson"}))
        names.push_back(d);
    }
    if (names.empty()) {
      message("No distribution that can be fitted exists.", "", 2);
      filled = false;
    }
  } else if (isOneOf(object,
                     {"SUBEVENTS", "FUNCTION-ARG", "FunArgRSuApp", "VarFunOpt", "FUNC-WITH-OPTION"})) {
    noun = object == "SUBEVENTS"          ? "subevent"
           : object == "VarFunOpt"        ? "variable function option"
           : object == "FUNC-WITH-OPTION" ? "function with option"
                                          : "argument";
    const auto found = sources().find(object);
    if (found == sources().end()) {
      emptyNotice("Cannot list the " + noun + "s: their commands are not part of this program yet.", "");
      filled = false;
    } else {
      filled = found->second(object, name, names) == 0;
    }
    if (filled && noun == "argument" && names.empty()) {
      message("No arguments exist to function:", name, 2);
      filled = false;
    }
  } else {
    message("CBFILL called with illegal OBJECT:", object, 5);
    filled = false;
  }
  if (!filled) {
    STATUS = 1;
    return;
  }
  for (std::string& n : names) n = pdFixed(n, kNameListWidth);
  const std::span<const std::string> put = held ? listed : std::span<const std::string>(names);
  int stored = 0, status = 0;
  XSPTVC(IDENT, put, stored, status);
  if (status == -3) {
    int count = 0, longest = 0, inquiry = 0;
    XSGNVL(IDENT, count, longest, inquiry);
    MSGPUT("Number of " + noun + "s available is  : " + std::to_string(put.size()));
    MSGPUT("Number of " + noun + "s transferred is: " + std::to_string(count));
    MSGUSE(2);
  } else if (status != 0) {
    STATUS = 1;
  }
}

void CBLIST(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimBlanks(ACTION);
  const std::size_t plus = action.find('+');
  const std::string_view ident = plus == std::string_view::npos || plus == 0
                                     ? std::string_view()
                                     : action.substr(0, std::min<std::size_t>(plus, 12));
  const ListRow* row = rowOf(ident);
  if (row == nullptr) {
    // An object name (or an action naming no list): the list is only marked.
    row = objectRow(action);
    if (row == nullptr) {
      MSGPUT("PROGRAMMING ERROR: CBLIST cannot use ACTION:");
      MSGADDTXT(1, action);
      MSGUSE(5);
      return;
    }
    resetMarker(*row);
    if (row->ident != kNoIdent) {
      int status = 0;
      XSPINT(row->ident, 1, status);
    }
    return;
  }
  Answers answers;
  resetMarker(*row);
  if (row->ident == "ResParStu") {
    bool hasValues = false;
    studyList("ResParStu", "Param Study Value", "ResParStu", "ResNotParStu", answers, STATUS, hasValues);
    resultFlags(answers, hasValues);
  } else if (row->ident == "ResPa2Stu") {
    bool hasValues = false;
    studyList("ResPa2Stu", "Para2 Study Value", "ResPa2Stu", "ResNotPa2Stu", answers, STATUS, hasValues);
  } else {
    CBFILL(row->object, " ", row->ident, ACTION, STATUS);
    if (STATUS != 0) return;
  }
  sideFlags(*row, [&answers](std::string_view name, bool on) { answers.flag(name, on); });
  if (STATUS == 0) handBack(answers, STATUS);
}

}  // namespace kestra
