// Name lists: marking the lists of a variable or an event as changed.
#include "model/name_lists.hpp"

#include <array>
#include <functional>
#include <map>
#include <string>

#include "model/list_callback.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include <algorithm>
#include "model_store/field_handles.hpp"
#include "model_store/list_markers.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

void changed(const char* list) { pdListChanged(list); }

// The parameter lists of a variable with parameters.
void parameterLists(int npar, VariableListFacts& facts) {
  if (npar == 0) return;
  changed("VarPar");
  if (facts.numberValue()) changed("VarParNu");
}

// The facts of a variable as its record holds them.
class StoredVariable : public VariableListFacts {
 public:
  explicit StoredVariable(int iarec) : iarec_(iarec) {}
  bool fixedValues() override { return PDISFV(iarec_); }
  bool undefinedValue() override { return PDHSUV(iarec_); }
  bool numberValue() override { return PDHSNV(iarec_); }
  bool hasOptions() override { return pdGetInt(g_varFop, iarec_) != -1; }

 private:
  int iarec_;
};

}  // namespace

void pdMarkVariableLists(std::string_view type, int dim, int npar, VariableListFacts& facts) {
  changed("VarAll");
  changed("VarCha");
  // TYPE equals T blank-padded to 12 characters (as pdFixed(T, 12) makes it).
  auto is = [&](std::string_view t) {
    return type.size() == 12 && type.starts_with(t) && trimBlanks(type.substr(t.size())).empty();
  };
  if (is("DISTRIBUTION") || is("SPLINE DIST") || is("DISFIT")) {
    if (dim == 1) {
      changed("VarDis1D");
      if (facts.fixedValues()) changed("VarDisUni");
      if (facts.undefinedValue()) changed("VarDisUni");
      if (is("SPLINE DIST") || is("DISFIT")) changed("VarDisFit");
    } else {
      changed("VarDisMD");
      changed("VarDisCoo");
    }
    parameterLists(npar, facts);
  } else if (is("FUNCTION")) {
    if (dim == 1) {
      changed("VarFun1D");
    } else {
      changed("VarFunMD");
      changed("VarFunCoo");
    }
    parameterLists(npar, facts);
    if (facts.hasOptions()) changed("VarFunOpt");
  } else if (is("CONSTANT")) {
    changed("VarFix");
    changed("VarPar");
    changed("VarParNu");
  } else if (is("GENERATED")) {
    changed("VarGen");
  } else if (is("PROBABILITY")) {
    changed("VarPro");
  } else if (is("TIME")) {
    changed("VarTim");
  }
}

void PDINVL(int IAREC) {
  if (IAREC == -1 || !pdIsRecordOf(g_varType, IAREC)) return;
  const std::string type = pdGetText(g_varType, IAREC, 12);
  const int dim = pdGetInt(g_varDim, IAREC);
  const int npar = pdCount(g_varVal, IAREC);
  StoredVariable facts(IAREC);
  pdMarkVariableLists(type, dim, npar, facts);
}

void PDINEL(int IAREC) {
  if (IAREC == -1 || !pdIsRecordOf(g_eveStp, IAREC)) return;
  changed("EVENT");
  changed("EveCha");
  if (PDISSE(IAREC)) changed("EVENT-SINGLE");
  if (!PDISCE(IAREC)) changed("EVENT-NOCOND");
  if (pdGetInt(g_eveStp, IAREC) != -1) changed("EVENT-STARTP");
  pdSetListMarker("EVENT-NOCOEQ", 0);
}

}  // namespace kestra

// ---- Filling the lists ------------------------------------------------------

namespace kestra {
namespace {

LISTAREA g_area;
// How many list walks have started, for those who cache what a walk made.
struct NameListWalks {
  long long count = 0;
};
NameListWalks g_nameListWalks;

enum class Copy { Kept, WrittenOnly, None };

struct ListRule {
  std::string_view id;
  std::string_view table;
  std::string_view nameField;
  Copy copy;
};

constexpr ListRule kRules[] = {
    {"VarAll", "VARIABLE", "VARIABLE.NAME", Copy::Kept},
    {"VarDisUni", "VARIABLE", "VARIABLE.NAME", Copy::Kept},
    {"VarDisFit", "VARIABLE", "VARIABLE.NAME", Copy::Kept},
    {"VarCha", "VARIABLE", "VARIABLE.NAME", Copy::None},
    {"VarDis1D", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarDisMD", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarFix", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarFun1D", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarFunMD", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarFunOpt", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarGen", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarPro", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarTim", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VAR-STARTP", "VARIABLE", "VARIABLE.NAME", Copy::WrittenOnly},
    {"VarDisCoo", "COORDNAM", "COORDNAM.TEXT", Copy::Kept},
    {"VarFunCoo", "COORDNAM", "COORDNAM.TEXT", Copy::Kept},
    {"VarPar", "COORDNAM", "COORDNAM.TEXT", Copy::Kept},
    {"VarParNu", "COORDNAM", "COORDNAM.TEXT", Copy::Kept},
    {"EVENT", "EVENT", "EVENT.NAME", Copy::Kept},
    {"EveCha", "EVENT", "EVENT.NAME", Copy::None},
    {"EVENT-SINGLE", "EVENT", "EVENT.NAME", Copy::None},
    {"EVENT-NOCOND", "EVENT", "EVENT.NAME", Copy::Kept},
    {"EVENT-NOCOEQ", "EVENT", "EVENT.NAME", Copy::Kept},
    {"EVENT-STARTP", "EVENT", "EVENT.NAME", Copy::Kept},
    {"SUBLIB", "SUBLIB", "SUBLIB.NAME", Copy::None},
    {"SUBLIB-ALL", "SUBLIB", "SUBLIB.NAME", Copy::None},
    {"FUNCTION", "SUBLIB", "SUBLIB.NAME", Copy::Kept},
    {"FUNCTION-ALL", "FUNCTION", "FUNCTION.NAME", Copy::Kept},
    {"Fun1d", "FUNCTION", "FUNCTION.NAME", Copy::Kept},
    {"FunInt", "FUNCTION", "FUNCTION.NAME", Copy::Kept},
    {"FunRSu", "FUNCTION", "FUNCTION.NAME", Copy::Kept},
    {"FunSym", "FUNCTION", "FUNCTION.NAME", Copy::Kept},
    {"RESULT", "RESULT", "RESULT.NAME", Copy::None},
};

const ListRule* ruleOf(std::string_view id) {
  for (const ListRule& r : kRules)
    if (r.id == id) return &r;
  return nullptr;
}

// The rule chosen at the start of a walk, for the records that follow.
const ListRule* g_rule = nullptr;

bool writeProtected(int a) { return pdWriteProtected(a); }

// Whether type is text at its width of 12, compared in place: asked for each
// record of a walk, so the padded text is not built each time.
bool is(std::string_view type, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), 12));
  return type.size() == 12 && type.substr(0, text.size()) == text &&
         type.find_first_not_of(' ', text.size()) == std::string_view::npos;
}

// Which records of its table a list keeps. A walk asks for each of thousands
// of records: the list's name is looked at once, when the walk starts.
enum class Filter {
  // VARIABLE: those that need neither the type nor the dimension...
  VarAll,
  VarDisUni,
  VarCha,
  VarStartp,
  // ... and those that do.
  VarDisFit,
  VarDis1D,
  VarDisMD,
  VarFix,
  VarFun1D,
  VarFunMD,
  VarFunOpt,
  VarGen,
  VarPro,
  VarTim,
  VarOther,
  // COORDNAM
  CoordPar,
  CoordParNu,
  CoordDis,
  CoordFun,
  // EVENT
  EveCha,
  EveSingle,
  EveNoCond,
  EveNoCoEq,
  EveStartp,
  // SUBLIB
  SublibAll,
  SublibSelected,
  // Every record (FUNCTION and RESULT lists post-filter their own)
  Every,
};

constexpr Filter filterOf(const ListRule& rule, std::string_view id) {
  if (rule.table == "VARIABLE") {
    constexpr std::pair<std::string_view, Filter> kVariable[] = {
        {"VarAll", Filter::VarAll},        {"VarDisUni", Filter::VarDisUni}, {"VarCha", Filter::VarCha},
        {"VAR-STARTP", Filter::VarStartp}, {"VarDisFit", Filter::VarDisFit}, {"VarDis1D", Filter::VarDis1D},
        {"VarDisMD", Filter::VarDisMD},    {"VarFix", Filter::VarFix},       {"VarFun1D", Filter::VarFun1D},
        {"VarFunMD", Filter::VarFunMD},    {"VarFunOpt", Filter::VarFunOpt}, {"VarGen", Filter::VarGen},
        {"VarPro", Filter::VarPro},        {"VarTim", Filter::VarTim}};
    for (const auto& [name, filter] : kVariable)
      if (id == name) return filter;
    return Filter::VarOther;
  }
  if (rule.table == "COORDNAM") {
    if (id == "VarPar") return Filter::CoordPar;
    if (id == "VarParNu") return Filter::CoordParNu;
    return id == "VarDisCoo" ? Filter::CoordDis : Filter::CoordFun;
  }
  if (rule.table == "EVENT") {
    constexpr std::pair<std::string_view, Filter> kEvent[] = {{"EveCha", Filter::EveCha},
                                                              {"EVENT-SINGLE", Filter::EveSingle},
                                                              {"EVENT-NOCOND", Filter::EveNoCond},
                                                              {"EVENT-NOCOEQ", Filter::EveNoCoEq},
                                                              {"EVENT-STARTP", Filter::EveStartp}};
    for (const auto& [name, filter] : kEvent)
      if (id == name) return filter;
    return Filter::Every;
  }
  if (rule.table == "SUBLIB") return id == "SUBLIB-ALL" ? Filter::SublibAll : Filter::SublibSelected;
  return Filter::Every;
}

// The filter of each rule's own list, chosen once: the lists asked after
// every creation are asked by the rule's name.
constexpr std::array<Filter, std::size(kRules)> kRuleFilters = [] {
  std::array<Filter, std::size(kRules)> filters{};
  for (std::size_t k = 0; k < filters.size(); ++k) filters[k] = filterOf(kRules[k], kRules[k].id);
  return filters;
}();

bool passes(Filter filter, int a) {
  switch (filter) {
    case Filter::VarAll:
    case Filter::VarDisUni:
    case Filter::VarCha:
    case Filter::VarStartp:
      // These lists do not look at the type and the dimension: they skip
      // their reads but count them, as the model file keeps each table's
      // number of record accesses.
      dsCountAccesses(g_varType.tab(), 1);
      dsCountAccesses(g_varDim.tab(), 1);
      if (filter == Filter::VarAll) return true;
      if (filter == Filter::VarDisUni) return PDISDU(a);
      if (filter == Filter::VarCha) return !writeProtected(a);
      return pdGetInt(g_varStp, a) != -1;
    case Filter::VarDisFit:
    case Filter::VarDis1D:
    case Filter::VarDisMD:
    case Filter::VarFix:
    case Filter::VarFun1D:
    case Filter::VarFunMD:
    case Filter::VarFunOpt:
    case Filter::VarGen:
    case Filter::VarPro:
    case Filter::VarTim:
    case Filter::VarOther: {
      std::string type;
      int dim = 0;
      pdGetTypeAndDim(a, type, dim);
      dsCountAccesses(g_varDim.tab(), 1);
      const bool dist = is(type, "DISTRIBUTION") || is(type, "SPLINE DIST") || is(type, "DISFIT");
      switch (filter) {
        case Filter::VarDisFit:
          return (is(type, "SPLINE DIST") || is(type, "DISFIT")) && PDISDU(a);
        case Filter::VarDis1D:
          return dist && dim == 1;
        case Filter::VarDisMD:
          return dist && dim > 1;
        case Filter::VarFix:
          return is(type, "CONSTANT");
        case Filter::VarFun1D:
          return is(type, "FUNCTION") && dim == 1;
        case Filter::VarFunMD:
          return is(type, "FUNCTION") && dim > 1;
        case Filter::VarFunOpt:
          return is(type, "FUNCTION") && pdGetInt(g_varFop, a) != -1;
        case Filter::VarGen:
          return is(type, "GENERATED");
        case Filter::VarPro:
          return is(type, "PROBABILITY");
        case Filter::VarTim:
          return is(type, "TIME");
        default:
          return true;
      }
    }
    case Filter::CoordPar:
    case Filter::CoordParNu:
    case Filter::CoordDis:
    case Filter::CoordFun: {
      const std::vector<int> k = pdGetInts(g_cnIkeys, a, 4);
      if (filter == Filter::CoordPar) return k[0] == 2;
      if (filter == Filter::CoordParNu) return k[0] == 2 && k[1] == 2;
      const char* type = filter == Filter::CoordDis ? "DISTRIBUTION" : "FUNCTION";
      return k[0] == 1 && k[3] >= 1 && pdIsRecordOf(g_varType, k[2]) &&
             is(pdGetText(g_varType, k[2], 12), type);
    }
    case Filter::EveCha:
      return !writeProtected(a);
    case Filter::EveSingle:
      return PDISSE(a);
    case Filter::EveNoCond:
      return !PDISCE(a);
    case Filter::EveNoCoEq:
      return !PDISCE(a) && !(PDISSE(a) && pdGetText(g_eveEve, a, 2).substr(0, 1) == "=");
    case Filter::EveStartp:
      return pdGetInt(g_eveStp, a) != -1;
    case Filter::SublibAll:
      return true;
    case Filter::SublibSelected:
      return pdGetInt(g_subSelect, a) == 1;
    case Filter::Every:
      return true;
  }
  return true;
}

// What the walk under way keeps and where it reads the names: chosen when it
// starts.
struct NameWalk {
  Filter filter = Filter::Every;
  bool functionNames = false;  // FUNCTION: the function names of each library
  ModelField* name = nullptr;
};
NameWalk g_walk;

void append(std::string_view text) {
  g_area.entries.push_back(pdFixed(text, kListWidth));
  ++g_area.count;
}

void writeCopy(std::string_view id) {
  pdKeepListCopy(id, g_area.entries);
  if (id != "VarDis1D") pdSetListMarker(id, 1);
}

// The function library that function record f belongs to.
int functionSublib(int f) { return pdGetInt(g_funSublib, f); }

// The function lists PIFLNA keeps only some records of: 0 the
// one-dimensional functions, a negative number the functions of that
// library; 1 every record.
int functionFilter(std::string_view id) {
  return id == "Fun1d" ? 0 : id == "FunSym" ? -999 : id == "FunInt" ? -998 : id == "FunRSu" ? -997 : 1;
}

// Whether function record f passes the filter.
bool keptFunction(int wanted, int f) {
  if (wanted == 1) return true;
  return wanted == 0 ? pdGetInt(g_funDim, f) == 1 : functionSublib(f) == wanted;
}

// Whether record a of the rule's table gives the list an entry, FILTER being
// filterOf(rule, id): a walk asks for record after record, and the filter is
// chosen once.
bool givesEntry(const ListRule& rule, std::string_view id, Filter filter, int a) {
  if (!passes(filter, a)) return false;
  if (id == "FUNCTION") return !pdGetTextArray(g_subFunnam, a, kListWidth).empty();
  return rule.table != "FUNCTION" || keptFunction(functionFilter(id), a);
}

// The key field of each table a list walks, resolved once per opening of a
// model as the store's other handles are (a handle that found no table
// looks again at its next use).
ModelField& keyField(std::string_view table) {
  static ModelField variable{"VARIABLE.CKEY"}, coordnam{"COORDNAM.CKEY"}, event{"EVENT.CKEY"},
      sublib{"SUBLIB.CKEY"}, function{"FUNCTION.CKEY"}, result{"RESULT.CKEY"};
  if (table == "VARIABLE") return variable;
  if (table == "COORDNAM") return coordnam;
  if (table == "EVENT") return event;
  if (table == "SUBLIB") return sublib;
  if (table == "FUNCTION") return function;
  return result;
}

const ListRule* ruleFor(std::string_view id) {
  if (const ListRule* rule = ruleOf(id)) return rule;
  return id.substr(0, 6) == "SUBLIB" ? ruleOf("SUBLIB") : nullptr;
}

}  // namespace

namespace {

// The record that last gave each list an entry, for the opening of the model
// it was found in. Asked again, a list whose entries come late in its table
// (the function variables after thousands of distributions, asked after
// each creation) is answered by that record while it still gives the entry,
// and the table is walked only when it does not. The lists of the rules are
// kept by the rule's place (five are asked after every creation); a library
// list of another name by its name.
struct ListEntryFinds {
  long long generation = -1;
  std::array<int, std::size(kRules)> byRule{};
  std::map<std::string, int, std::less<>> byName;
  void clear() {
    byRule.fill(-1);
    byName.clear();
  }
};
ListEntryFinds g_listEntryFinds;

}  // namespace

int pdListHasEntries(std::string_view LISTID) {
  const std::string_view id = trimBlanks(LISTID).substr(0, 12);
  const ListRule* rule = ruleFor(id);
  if (rule == nullptr) return -1;
  ModelField& key = keyField(rule->table);
  if (key.tab() == -1) return 0;
  ListEntryFinds& finds = g_listEntryFinds;
  if (finds.generation != pdHandleGeneration()) {
    finds.clear();
    finds.generation = pdHandleGeneration();
  }
  int* kept = nullptr;
  Filter filter = Filter::Every;
  if (rule->id == id) {
    const auto place = static_cast<std::size_t>(rule - std::begin(kRules));
    kept = &finds.byRule[place];
    filter = kRuleFilters[place];
  } else {
    const auto found = finds.byName.find(id);
    kept = found != finds.byName.end() ? &found->second : &finds.byName.emplace(id, -1).first->second;
    filter = filterOf(*rule, id);
  }
  if (*kept != -1) {
    if (pdIsRecordOf(key, *kept) && givesEntry(*rule, id, filter, *kept)) return 1;
    *kept = -1;
  }
  int a = -1;
  for (DSADAD(key.tab(), JALLNX, a); a != -1; DSADAD(key.tab(), JALLNX, a)) {
    if (givesEntry(*rule, id, filter, a)) {
      *kept = a;
      return 1;
    }
  }
  return 0;
}

int pdListHolds(std::string_view LISTID, std::string_view NAME) {
  const std::string id(trimBlanks(LISTID).substr(0, 12));
  const std::string_view name = trimBlanks(NAME);
  const ListRule* rule = ruleFor(id);
  if (rule == nullptr || name.empty() || name.size() > 24 || id == "FUNCTION" || rule->table == "COORDNAM" ||
      rule->table == "SUBLIB")
    return -1;
  if (keyField(rule->table).tab() == -1) return 0;
  int ierr = 0;
  const int a = PDFIRE(rule->table, name, ierr);
  if (a == -1) return 0;
  return givesEntry(*rule, id, filterOf(*rule, id), a) ? 1 : 0;
}

LISTAREA& pdListArea() { return g_area; }
long long pdListWalks() { return g_nameListWalks.count; }

void PDLSFL(int MODE, int IDTAB, int IAREC, int& STATUS) {
  (void)IDTAB;
  STATUS = 0;
  if (MODE == 1) {
    const std::string_view id = trimBlanks(g_area.id);
    g_rule = ruleOf(id);
    if (g_rule == nullptr) {
      g_area.count = -1;
      STATUS = -1;
      return;
    }
    g_walk.filter = filterOf(*g_rule, id);
    g_walk.functionNames = id == "FUNCTION";
    g_walk.name = &g_varName;
    if (g_rule->table == "COORDNAM")
      g_walk.name = &g_cnText;
    else if (g_rule->table == "EVENT")
      g_walk.name = &g_eveName;
    else if (g_rule->table == "SUBLIB")
      g_walk.name = &g_subName;
    else if (g_rule->table == "FUNCTION")
      g_walk.name = &g_funName;
    else if (g_rule->table == "RESULT")
      g_walk.name = &g_resName;
    return;
  }
  if (MODE != 2 || g_rule == nullptr || !passes(g_walk.filter, IAREC)) return;
  if (g_walk.functionNames) {
    for (const std::string& f : pdGetTextArray(g_subFunnam, IAREC, kListWidth)) append(f);
    return;
  }
  append(pdGetText(*g_walk.name, IAREC, kListWidth));
}

void PIFLNA(std::string_view OPTION, std::string_view LISTID) {
  const std::string id(trimBlanks(LISTID).substr(0, 12));
  g_area.id = pdFixed(id, 12);
  const ListRule* rule = ruleOf(id);
  const bool sublibTable = id.substr(0, 6) == "SUBLIB";
  if (rule == nullptr && !sublibTable) {
    MSGPUT("PIFLNA: Illegal fill object:");
    MSGADDTXT(1, id);
    MSGUSE(2);
    g_area.count = -1;
    g_area.entries.clear();
    return;
  }
  if (rule != nullptr && rule->copy == Copy::Kept) {
    const int flag = pdListMarker(id);
    if (trimBlanks(OPTION) == "UPDATE" && flag == 1) return;
    const std::vector<std::string>* copy = pdListCopy(id);
    if (flag != 0 && copy != nullptr) {
      g_area.entries = *copy;
      g_area.count = static_cast<int>(g_area.entries.size());
      return;
    }
  }
  g_area.count = 0;
  g_area.entries.clear();
  ++g_nameListWalks.count;
  const std::string_view table = rule != nullptr ? rule->table : std::string_view("SUBLIB");
  ModelField& key = keyField(table);
  int status = 0;
  if (key.tab() != -1) DSITER(key.tab(), key.fld(), JNONE, JALLNX, PDLSFL, status);
  if (g_area.count < 0 || status == -1) {
    MSGPUT("PIFLNA: Illegal fill object:");
    MSGADDTXT(1, id);
    MSGUSE(2);
    g_area.count = -1;
    g_area.entries.clear();
    return;
  }
  const int wanted = functionFilter(id);
  if (wanted != 1) {
    std::vector<std::string> kept;
    for (const std::string& e : g_area.entries) {
      int ierr = 0;
      const int f = PDFIRE("FUNCTION", e, ierr);
      if (f != -1 && keptFunction(wanted, f)) kept.push_back(e);
    }
    g_area.entries = kept;
    g_area.count = static_cast<int>(kept.size());
  }
  if (id == "FUNCTION" || id == "FunInt" || id == "FunSym" || id == "Fun1d")
    std::stable_sort(g_area.entries.begin(), g_area.entries.end(),
                     [](const std::string& a, const std::string& b) {
                       return pdUpperKey(a, kListWidth) < pdUpperKey(b, kListWidth);
                     });
  if (rule != nullptr && rule->copy != Copy::None) writeCopy(id);
}

}  // namespace kestra
