// Set-up of generated distributions and of the conditioning of a nested
// analysis.
#include "analysis/setup/variables/generated_setup.hpp"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "model/variables/correlations.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {

namespace {

// Interim mark, distinct from the final 0 and 1; OuterLevelMarks replaces it before returning.
constexpr int kUndecided = 2;

// "Generated Distribution" R: "Variable" V. followed by TAIL lines' pieces.
void generatedMessage(int r, std::string_view variableText, std::initializer_list<std::string_view> tail) {
  MSGPUT("Generated Distribution");
  MSGADDTXT(1, storedRecordName(r));
  MSGADDTXT(0, ":");
  MSGADDTXT(1, "Variable");
  MSGADDTXT(1, variableText);
  MSGADDTXT(0, ".");
  for (std::string_view t : tail) MSGADDTXT(1, t);
  MSGUSE(1);
}

// The local table of DRREGD: descriptor j (1-based; 0 the reserved probability
// variable) at BASE + 39 j.
struct LocalTable {
  int base = 0;
  // Descriptor 0 is not counted, so the table takes kept + 1 blocks.
  int kept = 0;
  // J counts from 0 and W from 1: word 1 of descriptor 2 is at BASE + 78.
  int& word(int j, int w) const { return IW(base + VARDSC::WORDS * j + w - 1); }
  // The descriptor (1 .. kept) whose word 1 is RECORD, 0 when none.
  int find(int record) const {
    for (int j = 1; j <= kept; ++j)
      if (word(j, VARDSC::REC) == record) return j;
    return 0;
  }
};

}  // namespace

// REFS needs an entry for each function in KINDS, and its indices must lie inside the list, since
// they are used unchecked.
std::vector<int> OuterLevelMarks(std::span<const int> kinds, std::span<const std::vector<int>> refs) {
  std::vector<int> mark(kinds.size(), 0);
  int undecided = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 1) mark[i] = 1;
    if (kinds[i] == 4) {
      mark[i] = kUndecided;
      ++undecided;
    }
  }
  while (undecided > 0) {
    bool changed = false;
    // Marks set in a pass are seen by the entries still to come in it. When entry 0 refers to 1
    // and 1 to the constant 2, going downwards settles both functions in one pass; going upwards
    // would take two.
    for (std::size_t i = kinds.size(); i-- > 0;) {
      if (mark[i] != kUndecided) continue;
      // A function without references keeps this 1 and so counts as constant.
      int result = 1;
      for (int k : refs[i]) {
        const int m = mark[static_cast<std::size_t>(k)];
        if (m == 0) {
          result = 0;
          break;
        }
        // No break here: a later reference marked 0 can still settle the function, whatever the
        // undecided ones become.
        if (m == kUndecided) result = kUndecided;
      }
      if (result != kUndecided) {
        mark[i] = result;
        --undecided;
        changed = true;
      }
    }
    if (!changed) break;
  }
  for (int& m : mark)
    if (m == kUndecided) m = 0;
  return mark;
}

// The definition's variables are collected in a local table that grows while it is walked. Levels
// are settled next, because a function can be judged constant only once its references are known.
// The outer variables are then listed, and the results are moved down to the entry mark over the
// work blocks taken on the way.
void DRREGD(std::string_view mode, int r, int n, int l0, GeneratedSetup& out, int& status) {
  status = 0;
  int mark = 0;
  // The work blocks below are taken from this position on, and the results end up here.
  GTFRIV(mark);
  out = GeneratedSetup{};
  out.list = mark;
  const int level = VARLEVEL::GENERATED_BASE + n;

  // Conditioning records and their used flags.
  const int ncond = std::max(DBVARI("NCNDVA", r, 0), 0);
  int pcond = 0;
  int pused = 0;
  if (ncond > 0) {
    if (!IVEC(ncond, pcond, "DRREGD 1") || !IVEC(ncond, pused, "DRREGD 2")) {
      status = 2;
      return;
    }
    for (int i = 1; i <= ncond; ++i) {
      IW(pcond + i - 1) = DBVARI("CNDVAR", r, i);
      IW(pused + i - 1) = 0;
    }
    for (int i = 1; i <= ncond; ++i) {
      // Checked before the table is built, so this failure returns without looking at the
      // definition.
      if (IW(pcond + i - 1) != r) continue;
      generatedMessage(r, storedRecordName(r), {"A variable cannot be conditioned on itself."});
      status = 1;
      return;
    }
  }
  // The first match is returned, so a record named twice as conditioning variable gets one used
  // flag and is listed once.
  auto conditioningIndex = [&](int rec) {
    for (int i = 1; i <= ncond; ++i)
      if (IW(pcond + i - 1) == rec) return i;
    return 0;
  };

  // Room for two descriptors: the probability variable and the definition.
  LocalTable t;
  if (!IVEC(2 * VARDSC::WORDS, t.base, "DRREGD 3")) {
    status = 2;
    return;
  }
  for (int k = 0; k < 2 * VARDSC::WORDS; ++k) IW(t.base + k) = 0;
  t.word(1, VARDSC::REC) = DBVARI("PARVAR", r, 1);
  t.kept = 1;
  // The new block must lie directly behind the last one, because word() finds descriptor j at BASE
  // + 39 j. Until the walk is over no other integer block may be taken, or the table would have a
  // gap.
  auto newDescriptor = [&](int record, std::string_view label) {
    int p = 0;
    if (!IVEC(VARDSC::WORDS, p, label)) return false;
    for (int k = 0; k < VARDSC::WORDS; ++k) IW(p + k) = 0;
    ++t.kept;
    t.word(t.kept, VARDSC::REC) = record;
    t.word(t.kept, VARDSC::LEVEL) = level;
    return true;
  };

  // Referenced kept descriptors of each kept descriptor, for the outer level.
  std::vector<std::vector<int>> refRecords(2);
  int timeRecord = 0;
  // The bound grows inside the loop. If the definition (1) refers to A and B, they become 2 and 3;
  // a new variable C that A refers to becomes 4 and is visited in its turn. A record already in
  // the table is not added again, so references in a circle end too.
  for (int j = 1; j <= t.kept; ++j) {
    const int v = t.word(j, VARDSC::REC);
    const int kind = DBVARI("TYPE", v, 0);
    t.word(j, VARDSC::DIM) = DBVARI("DIMENSION", v, 0);
    t.word(j, VARDSC::KIND) = kind;
    // The kind is restricted for the definition variable alone; the two tests after this one hold
    // for the variables it depends on as well.
    if (j == 1 && kind != VARKIND::FUNCTION && kind != VARKIND::DISTRIBUTION) {
      generatedMessage(r, storedRecordName(v),
                       {"The definition variable of a Generated", "Distribution must be type FUNCTION or",
                        "type DISTRIBUTION."});
      status = 1;
      return;
    }
    if (kind == VARKIND::PROBABILITY) {
      generatedMessage(r, storedRecordName(v),
                       {"Variables of type PROBABILITY are not", "permitted within the definition of a",
                        "Generated Distribution."});
      status = 1;
      return;
    }
    if (kind == VARKIND::GENERATED) {
      generatedMessage(r, storedRecordName(v),
                       {"Variables of type GENERATED", "are not permitted within the definition",
                        "of a Generated Distribution."});
      status = 1;
      return;
    }
    t.word(j, VARDSC::LEVEL) = level;
    const int nin = DBVARI("NINPAR", v, 0);
    t.word(j, VARDSC::NIN) = nin;
    refRecords.resize(static_cast<std::size_t>(t.kept) + 1);
    for (int q = 1; q <= nin; ++q) {
      const int ref = DBVARI("PARVAR", v, q);
      // An input value that refers to no variable still counts in NIN but adds nothing to the
      // table.
      if (ref <= 0) continue;
      refRecords[static_cast<std::size_t>(j)].push_back(ref);
      // A conditioning variable is flagged as used and not added here, so the walk does not go on
      // to what it depends on.
      if (const int c = conditioningIndex(ref); c > 0) {
        IW(pused + c - 1) = 1;
      } else if (t.find(ref) == 0) {
        if (!newDescriptor(ref, "DRREGD 4")) {
          status = 2;
          return;
        }
        refRecords.resize(static_cast<std::size_t>(t.kept) + 1);
      }
    }
    switch (kind) {
      case VARKIND::DISTRIBUTION: {
        t.word(j, VARDSC::NCP) = DBVARI("NDSPAR", v, 0);
        t.word(j, VARDSC::INSEQ) = DBVARI("INSEQU", v, 0);
        t.word(j, VARDSC::REF) = DBVARI("DISLIB", v, 0);
        t.word(j, VARDSC::NATTR) = DBVARI("MAXATR", v, 0);
        // Correlations are looked up for one-dimensional distributions only; this break leaves the
        // switch.
        if (t.word(j, VARDSC::DIM) >= 2) break;
        int ncorr = 0, partner = 0, valvar = 0, coord = 0, kindc = 0, ierr = 0;
        double value = 0.0;
        DBCORR(v, 0, ncorr, partner, valvar, coord, value, kindc, ierr);
        if (ierr != 0) {
          status = 1;
          break;
        }
        // DBCORR answers 0 in its count for an index above 0.
        for (int k = 1, count = ncorr; k <= count; ++k) {
          DBCORR(v, k, ncorr, partner, valvar, coord, value, kindc, ierr);
          if (ierr != 0) {
            status = 1;
            continue;
          }
          const int jp = t.find(partner);
          // A partner not in the table at this moment is passed over. When it is found, both
          // descriptors are marked, whichever of the two is being visited.
          if (jp == 0) continue;
          t.word(j, VARDSC::CORR) = 1;
          t.word(jp, VARDSC::CORR) = 1;
          // The variable that holds the correlation's value is needed in the table too; appended
          // here, it is visited later by the same loop.
          if (valvar > 0 && t.find(valvar) == 0) {
            if (!newDescriptor(valvar, "DRREGD 5")) {
              status = 2;
              return;
            }
            refRecords.resize(static_cast<std::size_t>(t.kept) + 1);
          }
        }
        break;
      }
      case VARKIND::FUNCTION:
        t.word(j, VARDSC::REF) = DBVARI("SUBLIB", v, 0);
        t.word(j, VARDSC::SUB) = DBVARI("FUNCTI", v, 0);
        break;
      case VARKIND::CONSTANT:
        t.word(j, VARDSC::LEVEL) = l0;
        break;
      case VARKIND::TIME:
        // The first TIME variable is handed back to the caller through OUT; one with another
        // record ends the set-up.
        if (timeRecord == 0) {
          timeRecord = v;
          out.timeFlag = 1;
          out.timeRecord = v;
        } else if (v != timeRecord) {
          MSGPUT("Generated Distribution");
          MSGADDTXT(1, storedRecordName(r));
          MSGADDTXT(0, ":");
          MSGADDTXT(1, "Variable");
          MSGADDTXT(1, storedRecordName(timeRecord));
          MSGADDTXT(1, "and variable");
          MSGADDTXT(1, storedRecordName(v));
          MSGADDTXT(0, ".");
          MSGADDTXT(1, "At most one variable of type TIME");
          MSGADDTXT(1, "be active in a model.");
          MSGUSE(1);
          status = 1;
          return;
        }
        break;
      default:
        break;
    }
  }

  // Outer level: constants and functions of constants only (references to
  // variables outside the kept descriptors, such as conditioning variables,
  // are passed over).
  {
    std::vector<int> kinds(static_cast<std::size_t>(t.kept));
    std::vector<std::vector<int>> refs(static_cast<std::size_t>(t.kept));
    for (int j = 1; j <= t.kept; ++j) {
      kinds[static_cast<std::size_t>(j - 1)] = t.word(j, VARDSC::KIND);
      // Records become 0-based entries for OuterLevelMarks: if descriptor 1 refers to the record
      // held by descriptor 3, refs[0] receives 2.
      for (int rec : refRecords[static_cast<std::size_t>(j)])
        if (const int k = t.find(rec); k > 0) refs[static_cast<std::size_t>(j - 1)].push_back(k - 1);
    }
    const std::vector<int> marks = OuterLevelMarks(kinds, refs);
    for (int j = 1; j <= t.kept; ++j)
      if (marks[static_cast<std::size_t>(j - 1)] == 1) t.word(j, VARDSC::LEVEL) = l0;
  }

  // The list of outer variables: the conditioning variables used, then the
  // descriptors that ended at the outer level.
  int plist = 0;
  // The length is an upper bound: a conditioning variable or a kept descriptor enters the list at
  // most once.
  if (!IVEC(t.kept + ncond, plist, "DRREGD 6")) {
    status = 2;
    return;
  }
  int nlist = 0;
  for (int i = 1; i <= ncond; ++i)
    if (IW(pused + i - 1) == 1) IW(plist + nlist++) = IW(pcond + i - 1);
  for (int j = 1; j <= t.kept; ++j)
    if (t.word(j, VARDSC::LEVEL) == l0) IW(plist + nlist++) = t.word(j, VARDSC::REC);

  // Compaction to the mark: every block moves down or stays, so copying in
  // ascending order never overwrites what is still to be copied.
  int at = mark;
  int copied = 0;
  if (trimBlanks(mode) == "STORE") {
    // Descriptor 0 has been kept free for this moment; the probability variable takes it and so
    // comes first among the stored descriptors.
    for (int k = 0; k < VARDSC::WORDS; ++k) IW(t.base + k) = 0;
    t.word(0, VARDSC::KIND) = VARKIND::GD_PROBABILITY;
    // The record word is negative and differs from one generated distribution to the next, as N is
    // part of it.
    t.word(0, VARDSC::REC) = -(kGdProbabilityRecordBase + n);
    t.word(0, VARDSC::DIM) = 1;
    t.word(0, VARDSC::NIN) = 1;
    t.word(0, VARDSC::LEVEL) = level;
    for (int j = 0; j <= t.kept; ++j) {
      // Descriptors at the outer level are handed back through the list only. If descriptor 2 of 0
      // to 3 is a constant, 0 and 1 go to the mark and mark + 39, 3 moves from BASE + 117 to mark
      // + 78, and the list starts at mark + 117.
      if (t.word(j, VARDSC::LEVEL) == l0) continue;
      const int from = t.base + VARDSC::WORDS * j;
      for (int k = 0; k < VARDSC::WORDS; ++k) IW(at + k) = IW(from + k);
      at += VARDSC::WORDS;
      ++copied;
    }
  }
  // The count includes the probability variable. In other modes it is 0 and the list starts at the
  // mark itself.
  out.kept = copied;
  out.list = at;
  // The list's work copy lies behind the whole table, so its target is never above it and
  // ascending order is right here too. The free position is set last, once nothing behind the list
  // is needed.
  for (int k = 0; k < nlist; ++k) IW(at + k) = IW(plist + k);
  out.listCount = nlist;
  STFRIV(at + nlist, "DRREGD 7");
}

void DRCOND(int& status) {
  status = 0;
  const int nvar = Anptrb().NVAR;
  int prob = 0;
  // The condition on prob ends the search at the first match; without a PROBABILITY variable the
  // routine returns with nothing changed.
  for (int v = 1; v <= nvar && prob == 0; ++v)
    if (VDW(v, VARDSC::KIND) == VARKIND::PROBABILITY) prob = v;
  if (prob == 0) return;
  const int rec = VDW(prob, VARDSC::REC);
  const int ncond = DBVARI("NCNDVA", rec, 0);
  int found = 0;
  for (int i = 1; i <= ncond; ++i) {
    const int c = DBVARI("CNDVAR", rec, i);
    // Level OUTER is searched before MAIN, so a variable that is already outer is found as well,
    // keeps its level and still counts.
    int v = FNVREC(0, VARLEVEL::OUTER, c);
    if (v == 0) v = FNVREC(0, VARLEVEL::MAIN, c);
    if (v > 0) {
      VDW(v, VARDSC::LEVEL) = VARLEVEL::OUTER;
      ++found;
      continue;
    }
    MSGPUT("WARNING: Conditioning variable");
    MSGADDTXT(1, storedRecordName(c));
    MSGADDTXT(1, "assigned to variable");
    MSGADDTXT(1, storedRecordName(rec));
    MSGADDTXT(1, "is not a part of the model. Ignored.");
    MSGUSE(-1);
  }
  // Ignored variables are left out of the count: with three conditioning variables, one of them
  // not in the model, the word becomes 2.
  VDW(prob, VARDSC::NCOND) = found;
}

}  // namespace kestra
