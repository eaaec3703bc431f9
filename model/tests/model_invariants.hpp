// The model's invariants, checked over the whole database after every step of
// the scenario and the randomized tests: every VALUE's owner exists and holds
// it; every reference field is undefined or names a live record of the right
// table (and a coordinate the variable has); each variable has one coordinate
// name per coordinate and one parameter name per parameter; no event contains
// itself. Returns the violations found, empty when there are none.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model/name_lists.hpp"

namespace kestra::modeltest {

// Reads the model's records back field by field and collects every mismatch as text, leaving it to
// the calling test to judge the list. checkModel counts the names per variable first, because the
// variable checks need these counts, then takes variables, events and the subevent graph, and
// after that goes from each value back to its owner. Record number -1 stands for an undefined
// reference and also ends a table walk. checkLists works on the shared list area instead and
// leaves it holding the last list it rebuilt.
inline std::vector<int> allRecords(ModelField& t) {
  std::vector<int> out;
  // A table the open database does not know gives an empty list, the same as a table without
  // records.
  if (t.tab() == -1) return out;
  int a = -1;
  // DSADAD advances from the record in a, with -1 as the start, and hands back -1 after the last
  // one.
  for (DSADAD(t.tab(), JALLNX, a); a != -1; DSADAD(t.tab(), JALLNX, a)) out.push_back(a);
  return out;
}

inline std::vector<int> allRecords(std::string_view table) {
  ModelField t{table};
  return allRecords(t);
}

inline std::vector<std::string> checkModel() {
  std::vector<std::string> bad;
  auto fail = [&](const std::string& what, int a, int v) {
    bad.push_back(what + " of record " + std::to_string(a) + " holds " + std::to_string(v));
  };
  // Static handles save a lookup on every call. They may outlive a database because a new handle
  // generation makes ModelField find its numbers again.
  static ModelField value{"VALUE"}, variable{"VARIABLE"}, event{"EVENT"}, correl{"CORREL"},
      startpnt{"STARTPNT"}, stpntvar{"STPNTVAR"}, searvar{"SEARVAR"}, funcopt{"FUNCOPT"};
  auto live = [](ModelField& t, int a) { return a != -1 && pdIsRecordOf(t, a); };
  // An undefined reference passes here. Where one is mandatory, as for CORREL.RV1 or STARTPNT.EVE,
  // the code calls live directly, which rejects -1.
  auto refTo = [&](ModelField& t, int a, int v, const std::string& what) {
    if (v != -1 && !live(t, v)) fail(what, a, v);
  };
  static ModelField vType{"VALUE.ITYPE"}, vRecord{"VALUE.RECORD"}, vCoord{"VALUE.COORD"},
      vFromRec{"VALUE.FROM.REC"}, vFromFld{"VALUE.FROM.FLD"};
  static ModelField varVal{"VARIABLE.VAL"}, varDim{"VARIABLE.DIM"}, varType{"VARIABLE.TYPE"},
      varLow{"VARIABLE.LOW"}, varUpp{"VARIABLE.UPP"}, varStp{"VARIABLE.STP"}, varSin{"VARIABLE.SIN"},
      varFop{"VARIABLE.FOP"}, varRec{"VARIABLE.REC"};
  static ModelField eLhs{"EVENT.LHS"}, eRhs{"EVENT.RHS"}, eMsv{"EVENT.MSV"}, eSub{"EVENT.SUB"},
      eStp{"EVENT.STP"};
  static ModelField cRv1{"CORREL.RV1"}, cRv2{"CORREL.RV2"}, cBasic{"CORREL.BASIC"}, cNormal{"CORREL.NORMAL"};
  static ModelField sEve{"STARTPNT.EVE"}, sRv{"STARTPNT.RV"}, svVar{"STPNTVAR.VAR"};
  static ModelField cnKeys{"COORDNAM.IKEYS"};

  // Names per variable: (kind, variable) -> count.
  std::map<std::pair<int, int>, int> names;
  static ModelField coordnam{"COORDNAM"};
  for (int a : allRecords(coordnam)) {
    const std::vector<int> k = pdGetInts(cnKeys, a, 4);
    if (!live(variable, k[2])) fail("COORDNAM.IKEYS(3)", a, k[2]);
    // The first key is the kind of name, 1 for coordinates and 2 for parameters, and the third is
    // the variable's record. Two coordinate names of variable 7 thus make names[{1, 7}] equal to
    // 2.
    ++names[{k[0], k[2]}];
  }

  // The arrays of the owners, read once for the walk over the VALUEs.
  std::map<int, std::vector<int>> valArrays;
  std::map<int, std::vector<int>> subArrays;
  for (int a : allRecords(variable)) {
    // A variable's REC field must hold the variable's own record number.
    if (pdGetInt(varRec, a) != a) fail("VARIABLE.REC", a, pdGetInt(varRec, a));
    const std::vector<int> vals = pdGetIntArray(varVal, a);
    valArrays[a] = vals;
    for (int v : vals) refTo(value, a, v, "VARIABLE.VAL");
    refTo(value, a, pdGetInt(varLow, a), "VARIABLE.LOW");
    refTo(value, a, pdGetInt(varUpp, a), "VARIABLE.UPP");
    refTo(stpntvar, a, pdGetInt(varStp, a), "VARIABLE.STP");
    refTo(searvar, a, pdGetInt(varSin, a), "VARIABLE.SIN");
    refTo(funcopt, a, pdGetInt(varFop, a), "VARIABLE.FOP");
    const std::string type = pdGetText(varType, a, 12);
    const int dim = pdGetInt(varDim, a);
    // Indexing the map yields 0 for a variable without names, so missing names count as a mismatch
    // unless the dimension is 0 too.
    if (names[{1, a}] != dim)
      fail("coordinate names (dimension " + std::to_string(dim) + ")", a, names[{1, a}]);
    // Comparing at position 0 is a prefix test, so trailing blanks in the type do not matter. A
    // variable with three values needs three parameter names, but none if its type begins with
    // PROBABILITY or TIME.
    const bool noParamNames = type.rfind("PROBABILITY", 0) == 0 || type.rfind("TIME", 0) == 0;
    const int npar = noParamNames ? 0 : static_cast<int>(vals.size());
    if (names[{2, a}] != npar)
      fail("parameter names (" + std::to_string(npar) + " parameters)", a, names[{2, a}]);
  }

  std::map<int, std::vector<int>> subevents;
  for (int a : allRecords(event)) {
    refTo(value, a, pdGetInt(eLhs, a), "EVENT.LHS");
    refTo(value, a, pdGetInt(eRhs, a), "EVENT.RHS");
    refTo(value, a, pdGetInt(eMsv, a), "EVENT.MSV");
    refTo(startpnt, a, pdGetInt(eStp, a), "EVENT.STP");
    subArrays[a] = pdGetIntArray(eSub, a);
    for (int v : subArrays[a]) {
      refTo(value, a, v, "EVENT.SUB");
      // The graph links event to event, so the record the value refers to is stored, not the value
      // itself. A reference that is no event with subevents has no entry in the map and ends that
      // path.
      if (live(value, v)) subevents[a].push_back(pdGetInt(vRecord, v));
    }
  }
  // No event reaches itself through its subevents.
  for (const auto& [e, subs] : subevents) {
    // The seen set stops the walk on loops that do not pass through e. With 5 holding 6 and 6
    // holding 5, the walk from 5 takes 6, then meets 5 and reports it; the walk from 6 reports 6
    // likewise.
    std::set<int> seen;
    std::vector<int> todo = subs;
    while (!todo.empty()) {
      const int s = todo.back();
      todo.pop_back();
      if (s == e) {
        fail("EVENT contains itself", e, e);
        break;
      }
      if (!seen.insert(s).second) continue;
      auto it = subevents.find(s);
      if (it != subevents.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
  }

  // Values: owner exists and holds the value; the reference is live.
  for (int a : allRecords(value)) {
    const int owner = pdGetInt(vFromRec, a);
    const std::string fld = std::string(pdGetText(vFromFld, a, 16));
    const int rec = pdGetInt(vRecord, a);
    const int itype = pdGetInt(vType, a);
    if (rec != -1) {
      if (live(variable, rec)) {
        // The coordinate counts only for type 3; otherwise -1 stays below any dimension. For a
        // variable of dimension 2, coordinate 2 passes and 3 is reported.
        const int coord = itype == 3 ? pdGetInt(vCoord, a) : -1;
        if (coord > pdGetInt(varDim, rec)) fail("VALUE.COORD beyond the dimension", a, coord);
      } else if (!live(event, rec)) {
        fail("VALUE.RECORD", a, rec);
      }
    }
    // This is the reverse of the reference checks above: the owner's field must point back to this
    // value. A value its owner has dropped, or one whose field name matches no branch, stays false
    // and is reported. live comes first in each branch, so fields of a missing owner are not read.
    bool holds = false;
    auto in = [&](const std::vector<int>& v) { return std::find(v.begin(), v.end(), a) != v.end(); };
    if (fld.rfind("VARIABLE.VAL", 0) == 0)
      holds = live(variable, owner) && in(pdGetIntArray(varVal, owner));
    else if (fld.rfind("VARIABLE.LOW", 0) == 0)
      holds = live(variable, owner) && pdGetInt(varLow, owner) == a;
    else if (fld.rfind("VARIABLE.UPP", 0) == 0)
      holds = live(variable, owner) && pdGetInt(varUpp, owner) == a;
    else if (fld.rfind("EVENT.LHS", 0) == 0)
      holds = live(event, owner) && pdGetInt(eLhs, owner) == a;
    else if (fld.rfind("EVENT.RHS", 0) == 0)
      holds = live(event, owner) && pdGetInt(eRhs, owner) == a;
    else if (fld.rfind("EVENT.MSV", 0) == 0)
      holds = live(event, owner) && pdGetInt(eMsv, owner) == a;
    else if (fld.rfind("EVENT.SUB", 0) == 0)
      holds = live(event, owner) && in(pdGetIntArray(eSub, owner));
    else if (fld.rfind("CORREL.BASIC", 0) == 0)
      holds = live(correl, owner) && pdGetInt(cBasic, owner) == a;
    else if (fld.rfind("CORREL.NORMAL", 0) == 0)
      holds = live(correl, owner) && pdGetInt(cNormal, owner) == a;
    if (!holds)
      bad.push_back("VALUE " + std::to_string(a) + " is not held by its owner " + std::to_string(owner) +
                    " in " + fld);
  }

  for (int a : allRecords(correl)) {
    // Both variables of a correlation are mandatory, while its two values may be undefined.
    if (!live(variable, pdGetInt(cRv1, a))) fail("CORREL.RV1", a, pdGetInt(cRv1, a));
    if (!live(variable, pdGetInt(cRv2, a))) fail("CORREL.RV2", a, pdGetInt(cRv2, a));
    refTo(value, a, pdGetInt(cBasic, a), "CORREL.BASIC");
    refTo(value, a, pdGetInt(cNormal, a), "CORREL.NORMAL");
  }
  for (int a : allRecords(startpnt)) {
    if (!live(event, pdGetInt(sEve, a))) fail("STARTPNT.EVE", a, pdGetInt(sEve, a));
    // Entries of the variable list may be -1, unlike the event the starting point belongs to.
    for (int v : pdGetIntArray(sRv, a)) refTo(variable, a, v, "STARTPNT.RV");
  }
  for (int a : allRecords(stpntvar))
    if (!live(variable, pdGetInt(svVar, a))) fail("STPNTVAR.VAR", a, pdGetInt(svVar, a));
  return bad;
}

// Every kept list equals the list rebuilt by walking its table.
inline std::vector<std::string> checkLists() {
  std::vector<std::string> bad;
  for (const char* id : {"VarAll", "VarPar", "VarDisUni", "EVENT", "EVENT-NOCOND", "EVENT-NOCOEQ"}) {
    PIFLNA(" ", id);
    // The entries are copied because the second PIFLNA fills the same area again. A negative count
    // is taken as 0 and gives an empty list.
    const std::vector<std::string> cached(pdListArea().entries.begin(),
                                          pdListArea().entries.begin() + std::max(pdListArea().count, 0));
    // Marker 0 makes the next PIFLNA rebuild the list; otherwise the kept list would be compared
    // with itself.
    pdSetListMarker(id, 0);
    PIFLNA(" ", id);
    const std::vector<std::string> rebuilt(pdListArea().entries.begin(),
                                           pdListArea().entries.begin() + std::max(pdListArea().count, 0));
    if (cached != rebuilt) bad.push_back(std::string("cached list ") + id + " differs from the rebuilt one");
  }
  return bad;
}

// For tests: an empty list prints nothing; otherwise every violation.
inline std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

}  // namespace kestra::modeltest
