// The discrete-process set-up.
#include "analysis/setup/methods/discrete_process_setup.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {

namespace {

struct DiscreteProcessFields {
  ModelField resampling{"VARIABLE.PRC"};
  ModelField dimension{"VARIABLE.DIM"};
  ModelField stepUpdates{"STEPUPD"};
  ModelField update{"STEPUPD.SUP"};
};
DiscreteProcessFields g_fields;

// Width of one name slot in the name lists of the check's messages.
constexpr int kNameSlot = 14;
constexpr int kNamesPerLine = 5;

bool separateCoordinates(int v) {
  return GTVTYP(v) == VARKIND::DISTRIBUTION && GTVREF(v) == kJointDistribution;
}

// The variables of the two anchors' predecessor lists (each list ends with
// the anchor itself), each once, in the order met.
std::vector<int> anchoredVariables() {
  const int nvar = Anptrb().NVAR;
  std::vector<char> seen(static_cast<std::size_t>(std::max(nvar, 0)) + 1, 0);
  std::vector<int> out;
  for (int anchor : {GTKNDN("VA"), GTPROC("STP")}) {
    if (anchor < 1 || anchor > nvar) continue;
    const int n = GTVNPD(anchor) + 1;
    const int p = GTVPDL(anchor);
    if (p <= 0) continue;
    for (int v : IWS(p, n)) {
      if (v < 1 || v > nvar || seen[static_cast<std::size_t>(v)] != 0) continue;
      seen[static_cast<std::size_t>(v)] = 1;
      out.push_back(v);
    }
  }
  return out;
}

// The V-index slots of variable V inside the resampling table, when the table
// and the slots exist.
bool resampledAt(int v, int k) {
  const int p = GTDPIF("PRSAMU");
  const int j = GTVVIX(v, k);
  return p > 0 && j >= 1 && j <= GTCXNV(2, 0) && IW(p + j - 1) != 0;
}

bool ruleAt(int v, int k) {
  const int p = GTDPIF("PRECUR");
  const int z = GTVZIX(v, k);
  return p > 0 && z >= 1 && z <= GTCXNZ(2, 0) && IW(p + 3 * (z - 1)) > 0;
}

// The coordinate variables of V: its members when its coordinates are
// separate variables, else V itself.
std::vector<int> coordinateVariables(int v) {
  if (!separateCoordinates(v)) return {v};
  int first = 0, last = 0, size = 0;
  GTVMRG(v, first, last, size);
  std::vector<int> out;
  for (int c = first; c <= last; ++c) out.push_back(c);
  return out;
}

// The variable of the system context and its coordinate that model record
// RECORD, coordinate C stands for: the variable itself, or the joint
// variable whose coordinates are separate variables, one of them RECORD.
// V 0 when the record is no variable of the system context.
void systemCoordinate(int record, int c, int& v, int& coordinate) {
  v = FNVREC(2, 0, record);
  coordinate = c;
  if (v > 0 || record <= 0) return;
  int first = 0, last = 0, count = 0;
  GTCXVR(2, 0, first, last, count);
  for (int j = first; j <= last; ++j) {
    if (!separateCoordinates(j)) continue;
    const std::vector<int> members = coordinateVariables(j);
    for (std::size_t k = 0; k < members.size(); ++k) {
      if (GTVREC(members[k]) != record) continue;
      v = j;
      coordinate = static_cast<int>(k) + 1;
      return;
    }
  }
}

// Issues the heading lines (already in the buffer, counted as three) and the
// names five to a line; every five lines make one message.
void issueWithNames(const std::vector<std::string>& names) {
  int lines = 3;
  std::string line;
  int inLine = 0;
  auto flushLine = [&] {
    MSGPUT(line);
    line.clear();
    inLine = 0;
  };
  for (const std::string& name : names) {
    std::string slot = name;
    if (static_cast<int>(slot.size()) < kNameSlot) slot.resize(kNameSlot, ' ');
    line += slot;
    if (++inLine == kNamesPerLine) {
      flushLine();
      if (++lines == 5) {
        MSGUSE(2);
        lines = 0;
      }
    }
  }
  if (inLine > 0) {
    flushLine();
    ++lines;
  }
  if (lines > 0) MSGUSE(2);
}

}  // namespace

void GTDPRU(std::string_view request, int r, int q, int& fromRecord, int& fromCoordinate, int& flag,
            int& status) {
  status = 0;
  flag = 0;
  const std::string_view what = trimBlanks(request);
  if (what != "RESAMP" && what != "RECRUL") {
    MSGPUT("GTDPRU called with illegal request:");
    MSGADDTXT(1, what);
    MSGUSE(5);
    status = 1;
    return;
  }
  if (r <= 0 || !pdIsRecordOf(g_fields.resampling, r)) {
    status = 1;
    return;
  }
  if (what == "RESAMP") {
    flag = pdGetInt(g_fields.resampling, r) == 1 ? 1 : 0;
    return;
  }
  // Rules of a one-dimensional variable are kept for the whole variable.
  const int coordinate = q > 0 && pdGetInt(g_fields.dimension, r) == 1 ? -1 : q;
  fromRecord = 0;
  fromCoordinate = 0;
  if (g_fields.stepUpdates.tab() == -1) return;
  int a = -1;
  for (DSADAD(g_fields.stepUpdates.tab(), JALLNX, a); a != -1;
       DSADAD(g_fields.stepUpdates.tab(), JALLNX, a)) {
    const std::vector<int> sup = pdGetInts(g_fields.update, a, 4);
    if (sup.size() < 4 || sup[0] != r || sup[1] != coordinate) continue;
    flag = 1;
    fromRecord = sup[2];
    fromCoordinate = std::max(sup[3], 1);
    return;
  }
}

void DRRSMP(int& status) {
  status = 0;
  // The table is kept for the run; a failure gives it back.
  ScopedIntegerMark mark("DRRSMP END1");
  const int nvs = GTCXNV(2, 0);
  const int nvar = Anptrb().NVAR;
  int table = 0;
  int visits = 0;
  // No block of length 0 is asked for: a model without V coordinates keeps a
  // one-word table that nothing indexes.
  if (!IVEC(std::max(nvs, 1), table, "DRRSMP 1")) {
    status = 2;
    return;
  }
  // The visit flags are scratch above the table.
  const ScopedIntegerMark scratch("DRRSMP 3");
  if (!IVEC(std::max(nvar, 1), visits, "DRRSMP 2")) {
    status = 2;
    return;
  }
  std::ranges::fill(IWS(table, std::max(nvs, 1)), 0);
  std::ranges::fill(IWS(visits, std::max(nvar, 1)), 0);
  int count = 0;
  auto slot = [&](int j) -> int* { return j >= 1 && j <= nvs ? &IW(table + j - 1) : nullptr; };
  for (int v : anchoredVariables()) {
    IW(visits + v - 1) = 1;
    if (!isRandomVariable(v)) continue;
    int k = GTVVIX(v, 1);
    int from = 0, fromCoordinate = 0, flag = 0, st = 0;
    if (separateCoordinates(v)) {
      for (int c : coordinateVariables(v)) {
        GTDPRU("RESAMP", GTVREC(c), 0, from, fromCoordinate, flag, st);
        if (st > 0) {
          status = 1;
          return;
        }
        if (flag > 0 && slot(k) != nullptr) {
          ++count;
          *slot(k) = flag;
        }
        ++k;
      }
      continue;
    }
    GTDPRU("RESAMP", GTVREC(v), 0, from, fromCoordinate, flag, st);
    if (st > 0) {
      status = 1;
      return;
    }
    if (flag <= 0) continue;
    for (int c = 0; c < GTVDIM(v); ++c) {
      if (slot(k + c) == nullptr) continue;
      *slot(k + c) = flag;
      ++count;
    }
  }
  mark.keep();
  STDPIF("PRSAMU", table);
  STDPIF("NRSAMU", count);
}

void DRRCRU(int& status) {
  status = 0;
  // The tables are kept for the run; a failure gives them back.
  ScopedIntegerMark mark("DRRCRU END1");
  const int nzs = GTCXNZ(2, 0);
  const int nvar = Anptrb().NVAR;
  auto fail = [&](int s) {
    STDPIF("PRECUR", 0);
    status = s;
  };
  int precur = 0;
  int prruto = 0;
  int visits = 0;
  if (!IVEC(std::max(3 * nzs, 1), precur, "DRRCRU 1") || !IVEC(std::max(nvar, 1), prruto, "DRRCRU 2") ||
      !IVEC(std::max(nvar, 1), visits, "DRRCRU 3")) {
    fail(2);
    return;
  }
  std::ranges::fill(IWS(precur, std::max(3 * nzs, 1)), 0);
  std::ranges::fill(IWS(prruto, std::max(nvar, 1)), 0);
  std::ranges::fill(IWS(visits, std::max(nvar, 1)), 0);
  // The check below reads the table through its word while it is built.
  STDPIF("PRECUR", precur);
  int nrruto = 0;
  for (int v : anchoredVariables()) {
    IW(visits + v - 1) = 1;
    const bool resampled = isRandomVariable(v) && resampledAt(v, 1);
    const int d = GTVDIM(v);
    int rules = 0;
    const std::vector<int> coordinates = coordinateVariables(v);
    const bool separate = separateCoordinates(v);
    for (int f = 1; f <= d; ++f) {
      int from = 0, fromCoordinate = 0, flag = 0, st = 0;
      // The rule of a coordinate that is a variable of its own is kept under
      // that variable; a variable the set-up made has no record and so no
      // rule.
      const int r = separate ? (f <= static_cast<int>(coordinates.size())
                                    ? GTVREC(coordinates[static_cast<std::size_t>(f - 1)])
                                    : 0)
                             : GTVREC(v);
      if (r > 0) GTDPRU("RECRUL", r, separate ? 1 : f, from, fromCoordinate, flag, st);
      if (st > 0) {
        fail(1);
        return;
      }
      if (flag != 1) continue;
      int fv = 0;
      systemCoordinate(from, fromCoordinate, fv, fromCoordinate);
      if (fv <= 0) continue;
      if (resampled) {
        MSGPUT("Recursion rule on resampling variable");
        MSGADDTXT(1, variableNameCopied(v));
        MSGADDTXT(1, "is not permitted.");
        MSGUSE(2);
        fail(1);
        return;
      }
      const int z = GTVZIX(v, f);
      if (z >= 1 && z <= nzs) {
        IW(precur + 3 * (z - 1)) = fv;
        IW(precur + 3 * (z - 1) + 1) = fromCoordinate;
        IW(precur + 3 * (z - 1) + 2) = GTVZIX(fv, fromCoordinate);
      }
      ++rules;
    }
    if (rules == 0) continue;
    if (rules == d) {
      IW(prruto + nrruto) = v;
      ++nrruto;
      continue;
    }
    MSGPUT("Recursive updating must be applied to each");
    MSGADDTXT(1, "or no coordinate of variable");
    MSGADDTXT(1, variableNameCopied(v));
    MSGADDTXT(1, ". Updating of a subset of coordinates is");
    MSGADDTXT(1, "not permitted.");
    MSGUSE(2);
    fail(1);
    return;
  }
  STFRIV(prruto + std::max(nrruto, 1), "DRRCRU 4");
  int pztorr = 0;
  if (!IVEC(std::max(nvar, 1), pztorr, "DRRCRU 4")) {
    fail(2);
    return;
  }
  std::ranges::fill(IWS(pztorr, std::max(nvar, 1)), 0);
  const int anchor = GTKNDN("VA");
  int position = (anchor >= 1 && anchor <= nvar ? GTVDIM(anchor) : 0) + 1;
  for (int i = 0; i < nrruto; ++i) {
    const int v = IW(prruto + i);
    IW(pztorr + v - 1) = position;
    position += GTVDIM(v);
  }
  STDPIF("PRRUTO", prruto);
  STDPIF("NRRUTO", nrruto);
  STDPIF("PZTORR", pztorr);
  STDPIF("NZTORR", position - 1);
  mark.keep();
}

void DRDPCK(int& status) {
  status = 0;
  int first = 0, last = 0, count = 0;
  GTCXVR(2, 0, first, last, count);
  bool found = false;
  for (int v = first; v <= last; ++v) {
    const int d = GTVDIM(v);
    const bool multi = separateCoordinates(v);
    const std::vector<int> coordinates = coordinateVariables(v);
    auto namesWhere = [&](auto&& keep) {
      std::vector<std::string> out;
      if (!multi) return out;
      for (int k = 1; k <= static_cast<int>(coordinates.size()); ++k)
        if (keep(k)) out.push_back(variableNameCopied(coordinates[static_cast<std::size_t>(k - 1)]));
      return out;
    };
    int nres = 0;
    if (isRandomVariable(v)) {
      for (int k = 1; k <= d; ++k) nres += resampledAt(v, k) ? 1 : 0;
      if (nres > 0 && nres < d) {
        found = true;
        MSGPUT("Discrete Processes: Error in resampling");
        MSGADDTXT(1, "definition.");
        MSGPUT("All mutually correlated variables must");
        MSGADDTXT(1, "be resampled if anyone is.");
        MSGPUT("The variables in question are:");
        issueWithNames(namesWhere([&](int k) { return !resampledAt(v, k); }));
      }
    }
    int nrec = 0;
    for (int k = 1; k <= d; ++k) nrec += ruleAt(v, k) ? 1 : 0;
    if (nrec == 0) continue;
    if (nrec < d) {
      found = true;
      MSGPUT("Discrete Processes: Error in recursion");
      MSGADDTXT(1, "rule.");
      if (multi) {
        MSGPUT("All mutually correlated");
        MSGADDTXT(1, "variables must");
        MSGADDTXT(1, "have a recursion rule if anyone has.");
        MSGPUT("The variables in question are:");
        issueWithNames(namesWhere([&](int k) { return !ruleAt(v, k); }));
      } else {
        MSGPUT("All coordinates of variable ");
        MSGADDTXT(1, variableNameCopied(v));
        MSGADDTXT(1, "must have a recursion rule.");
        MSGUSE(2);
      }
    }
    if (nres == 0) continue;
    found = true;
    MSGPUT("Discrete Processes: Error in recursion");
    MSGADDTXT(1, "rule.");
    if (multi) {
      MSGPUT("Mutually correlated variables must");
      MSGADDTXT(1, "all be resampled or all have recursion");
      MSGADDTXT(1, "rules assigned to them.");
      MSGPUT("The variables in question are:");
      issueWithNames(namesWhere([](int) { return true; }));
    } else {
      MSGPUT("Variable");
      MSGADDTXT(1, variableNameCopied(v));
      MSGADDTXT(1, "cannot be both resampled and");
      MSGADDTXT(1, "have recursion rules.");
      MSGUSE(2);
    }
  }
  if (found) status = 1;
}

}  // namespace kestra
