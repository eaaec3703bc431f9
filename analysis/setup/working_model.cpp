// Accessors of the working model's tables.
#include "analysis/setup/working_model.hpp"

#include <algorithm>

#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

// Gives access to the packed tables of the working model, which lie in shared work areas and are
// found through the pointer block. A context pair (c, n) is first turned into one table entry: 1
// to 3 stand for themselves and c 4 becomes 3 + n, so (4, 2) is entry 5, while 0 means no entry.
// The entry leads to a range of variable numbers, and a variable's descriptor then holds values or
// further positions in the integer, real and character areas. The tables must have been built
// before these calls, since few pointers are tested for 0.
int contextTableEntry(int c, int n) {
  if (c >= 1 && c <= 3) return c;
  if (c == 4) return 3 + n;
  return 0;
}

// N and W count from 1, so entry 1, word 1 is the word at P itself. A reference is returned, so an
// assignment through it changes the table.
int& eventTableWord(int p, int n, int w) { return IW(p + EVENT_ENTRY_WORDS * (n - 1) + w - 1); }

namespace {

// Word W of pair j of a per-context pair table at P: (first variable, count)
// at POVARD, (count, first position) at PVSPAC and PZSPAC.
int pairWord(int p, int j, int w) { return IW(p + 2 * (j - 1) + w - 1); }

// Copies LENGTH characters from CWORK position POS into the fixed-width TEXT,
// blank-padded; the number copied.
int copyName(int length, int pos, std::string& text) {
  // The whole text is blanked first so that no rest of a longer, earlier name stays behind the new
  // one. The width of TEXT is never changed; a longer name is cut to it.
  std::fill(text.begin(), text.end(), ' ');
  const int count = std::clamp(length, 0, static_cast<int>(text.size()));
  for (int k = 0; k < count; ++k) text[static_cast<std::size_t>(k)] = CW(pos + k);
  return count;
}

}  // namespace

int GTCXNR(int c, int n) {
  // Context 0 stands for the whole table and has no entry in the pair tables, so its total comes
  // from the pointer block.
  if (c == 0) return Anptrb().NVAR;
  const int j = contextTableEntry(c, n);
  return j == 0 ? 0 : pairWord(Anptrb().POVARD, j, 2);
}

int GTCXNV(int c, int n) {
  if (c == 0) return Anptrb().NV;
  const int j = contextTableEntry(c, n);
  // The count is word 1 here but word 2 in POVARD; the two pair layouts must not be mixed up.
  return j == 0 ? 0 : pairWord(Anptrb().PVSPAC, j, 1);
}

int GTCXNZ(int c, int n) {
  if (c == 0) return Anptrb().NZ;
  const int j = contextTableEntry(c, n);
  return j == 0 ? 0 : pairWord(Anptrb().PZSPAC, j, 1);
}

int GTCXZO(int c, int n) {
  const ANPTRB& pb = Anptrb();
  const int j = contextTableEntry(c, n);
  const int first = j == 0 ? 0 : pairWord(pb.PZSPAC, j, 2);
  return pb.PZVECT + first - 1;
}

int GTCXSQ(int c, int n) {
  const int j = contextTableEntry(c, n);
  return j == 0 ? 0 : IW(Anptrb().PCSEQU + j - 1);
}

void GTCXVR(int c, int n, int& first, int& last, int& count) {
  const int j = contextTableEntry(c, n);
  if (j == 0) {
    first = 0;
    // With first 0 and last -1 a loop from first to last runs no pass, so callers need no test of
    // their own. An entry with count 0 behaves alike, as last is then first - 1.
    last = -1;
    count = 0;
    return;
  }
  first = pairWord(Anptrb().POVARD, j, 1);
  count = pairWord(Anptrb().POVARD, j, 2);
  last = first + count - 1;
}

bool CXACTV(int c, int n) {
  const ANPTRB& pb = Anptrb();
  switch (c) {
    case 1:
      return pb.NCTXGB == 1;
    case 2:
      return pb.NCTXSY == 1;
    case 4:
      return n > 0 && n <= pb.NGENDS;
    // Context 3 also ends here and is therefore never reported as active.
    default:
      return false;
  }
}

// The system context is the fallback and is returned without a test that it is active.
int mainContext() { return CXACTV(ANCTX::GLOBAL, 0) ? ANCTX::GLOBAL : ANCTX::SYSTEM; }

int GTNGDS() { return Anptrb().NGENDS; }

// X has two meanings: with context 0 it is a level to match, 0 accepting any level; otherwise it
// is the context's N. The first match in table order wins, and 0 means none, as variable numbers
// start at 1.
int FNVREC(int c, int x, int record) {
  if (c == 0) {
    for (int v = 1; v <= Anptrb().NVAR; ++v) {
      if (VDW(v, VARDSC::REC) == record && (x == 0 || VDW(v, VARDSC::LEVEL) == x)) return v;
    }
    return 0;
  }
  int first = 0, last = 0, count = 0;
  GTCXVR(c, x, first, last, count);
  for (int v = first; v <= last; ++v) {
    if (VDW(v, VARDSC::REC) == record) return v;
  }
  return 0;
}

namespace {

// Calls F(v, start, dim) for each variable of context c, n in order that
// holds V coordinates (kinds 2, 3 and 15): its first V index and their count;
// F answers true to stop.
template <typename F>
void forVHolders(int c, int n, F&& f) {
  int first = 0, last = 0, count = 0;
  GTCXVR(c, n, first, last, count);
  for (int v = first; v <= last; ++v) {
    const int kind = VDW(v, VARDSC::KIND);
    if (kind != VARKIND::DISTRIBUTION && kind != VARKIND::GENERATED && kind != VARKIND::STD_NORMAL) continue;
    if (f(v, GTVVIX(v, 1), VDW(v, VARDSC::DIM))) return;
  }
}

}  // namespace

// VARIABLE and COORDINATE keep their old contents when no variable covers index J, so the caller
// must preset them. A variable with start 5 and dimension 3 covers 5 to 7; J 6 is its coordinate
// 2.
void GTVVCO(int c, int n, int j, int& variable, int& coordinate) {
  forVHolders(c, n, [&](int v, int start, int dim) {
    if (j < start || j >= start + dim) return false;
    variable = v;
    coordinate = j - start + 1;
    return true;
  });
}

// Answers GTVVCO for the indices 1 to COUNT in one pass over the variables instead of one search
// per index. Indices that nobody covers stay {0, 0}.
std::vector<std::pair<int, int>> vCoordinateHolders(int c, int n, int count) {
  std::vector<std::pair<int, int>> holders(static_cast<std::size_t>(std::max(count, 0)), {0, 0});
  // The first variable in order that covers an index holds it, as GTVVCO
  // finds it.
  forVHolders(c, n, [&](int v, int start, int dim) {
    // Both bounds are needed because J - 1 indexes the vector: a range may begin below 1 or run
    // past COUNT.
    for (int j = std::max(start, 1); j < start + dim && j <= count; ++j) {
      std::pair<int, int>& h = holders[static_cast<std::size_t>(j - 1)];
      if (h.first == 0) h = {v, j - start + 1};
    }
    return false;
  });
  return holders;
}

int GTVREC(int n) { return VDW(n, VARDSC::REC); }
int GTVTYP(int n) { return VDW(n, VARDSC::KIND); }
int GTVDIM(int n) { return VDW(n, VARDSC::DIM); }
int GTVREF(int n) { return VDW(n, VARDSC::REF); }
int GTVNIN(int n) { return VDW(n, VARDSC::NIN); }

bool GTVHCN(int n, int& w) {
  w = VDW(n, VARDSC::MAXDEP);
  return w != 0;
}

int GTVPRP(int n) { return VDW(n, VARDSC::PREFS); }
int GTVPUP(int n) { return VDW(n, VARDSC::PINV); }
int GTVCPP(int n) { return VDW(n, VARDSC::PCPAR); }
double GTVINV(int n, int q) { return RW(VDW(n, VARDSC::PINV) + q - 1); }
// Only the input value itself is written; parameters derived from it, such as those behind GTVCPP,
// are not recomputed here.
void STVINV(int n, int q, double x) { RW(VDW(n, VARDSC::PINV) + q - 1) = x; }

// A variable without an assignment table answers 0 for each Q.
int GTVPAS(int n, int q) {
  const int p = VDW(n, VARDSC::PASSIGN);
  return p == 0 ? 0 : IW(p + q - 1);
}

// Coordinates are consecutive from the stored first index: VIX 7 and C 3 give 9. C is not checked
// against the dimension.
int GTVVIX(int n, int c) { return VDW(n, VARDSC::VIX) + c - 1; }
int GTVZIX(int n, int c) { return VDW(n, VARDSC::ZIX) + c - 1; }

void GTVCRG(int n, int& group, int& position) {
  const int p = VDW(n, VARDSC::CORR);
  group = p == 0 ? 0 : IW(p);
  position = p == 0 ? 0 : IW(p + 1);
}

// The stored order is size, first, last, unlike the order of the arguments. The pointer is not
// tested, so N must have a group table.
void GTVMRG(int n, int& first, int& last, int& size) {
  const int p = VDW(n, VARDSC::PGROUP);
  size = IW(p);
  first = IW(p + 1);
  last = IW(p + 2);
}

// Members of a group have consecutive variable numbers, so member Q is found by counting from the
// first; Q beyond the size is not caught.
int GTVLNK(int n, int q) {
  int first = 0, last = 0, size = 0;
  GTVMRG(n, first, last, size);
  return first + q - 1;
}

int GTVPSN(int n, int q) { return IW(VDW(n, VARDSC::PIPASS) + q - 1); }
int GTVPSI(int n, int q) { return GTVPSN(n, q); }

void GTVNAM(int n, std::string& text, int& count) {
  count = copyName(VDW(n, VARDSC::NAMELEN), VDW(n, VARDSC::NAMEPOS), text);
}

std::string variableNameField(int n, int width) {
  std::string name(static_cast<std::size_t>(width), ' ');
  int count = 0;
  GTVNAM(n, name, count);
  return name;
}

std::string variableNameTrimmed(int n, int width) {
  return std::string(trimBlanks(variableNameField(n, width)));
}

// Cuts at the copied length instead of trimming, so blanks that belong to the stored name survive,
// unlike in variableNameTrimmed. At most 80 characters are kept.
std::string variableNameCopied(int n) {
  std::string text(80, ' ');
  int count = 0;
  GTVNAM(n, text, count);
  text.resize(static_cast<std::size_t>(std::clamp(count, 0, 80)));
  return text;
}

bool isRandomVariable(int n) { return VARKIND::isRandom(GTVTYP(n)); }

void GTVDST(int n, int& distribution, int& dimension, int& inputSequence, int& inputCount, int& inputPointer,
            int& parameterCount, int& parameterPointer, int& integerAttributes, int& realAttributes) {
  // This is the same descriptor word that GTVREF returns; what it refers to depends on the kind of
  // the variable.
  distribution = VDW(n, VARDSC::REF);
  dimension = VDW(n, VARDSC::DIM);
  inputSequence = VDW(n, VARDSC::INSEQ);
  inputCount = VDW(n, VARDSC::NIN);
  inputPointer = VDW(n, VARDSC::PINV);
  parameterCount = VDW(n, VARDSC::NCP);
  parameterPointer = VDW(n, VARDSC::PCPAR);
  integerAttributes = VDW(n, VARDSC::PIATTR);
  realAttributes = VDW(n, VARDSC::PRATTR);
}

int GTNSEV() { return Anptrb().NSEVEN; }
int GTNCSE() { return Anptrb().NCSEVT; }

// Any kind other than 1 reads the second table, whose name length and position sit in words 12 and
// 13 instead of 10 and 11.
void GTEVNA(int kind, int n, std::string& text) {
  const ANPTRB& pb = Anptrb();
  if (kind == 1) {
    copyName(eventTableWord(pb.PSEVEN, n, 10), eventTableWord(pb.PSEVEN, n, 11), text);
  } else {
    copyName(eventTableWord(pb.PCSEVD, n, 12), eventTableWord(pb.PCSEVD, n, 13), text);
  }
}

int GTSEVC(int n, int& variable, int& coordinate) {
  const int p = Anptrb().PSEVEN;
  variable = eventTableWord(p, n, 2);
  coordinate = eventTableWord(p, n, 3);
  return coordinate;
}

int GTSERL(int n) { return eventTableWord(Anptrb().PSEVEN, n, 4); }
// Word 5 holds a position in the real area, not the number itself, because the event table
// consists of integers.
double GTSETH(int n) { return RW(eventTableWord(Anptrb().PSEVEN, n, 5)); }

int GTCSTY(int n) {
  const int p = Anptrb().PCSEVD;
  return p == 0 ? 0 : eventTableWord(p, n, 3);
}

int GTGDEV(int n) { return eventTableWord(Anptrb().PGDEVE, n, 2); }

int GTIMPG(int j) { return IW(Anptrb().PIMPGR + j - 1); }
int GTNIMP() { return Anptrb().NIMPGR; }

int GTNSEN() {
  // Asked for by the reports also when no sensitivity table was built.
  const int p = Anptrb().PARNSN;
  return p == 0 ? 0 : IW(p);
}

int GTPGD1(int n) { return IW(Anptrb().PGDSVA + n - 1); }

int GTPGD2() {
  const int p = Anptrb().PGDSV2;
  return p == 0 ? 0 : IW(p);
}

// INDEX counts from 1 and matters only for the keys that read a table. Since 0 is also the answer
// for an absent table, only STATUS 1 tells an unknown key apart.
int GTDTCI(std::string_view key, int index, int& status) {
  const ANPTRB& pb = Anptrb();
  const std::string_view k = trimBlanks(key);
  status = 0;
  const auto entry = [index](int p) { return p == 0 ? 0 : IW(p + index - 1); };
  if (k == "TOPTYP") return pb.TOPTYP;
  if (k == "PNTTYP") return pb.PNTTYP;
  if (k == "NVAR") return pb.NDTVAR;
  if (k == "VARIND") return entry(pb.PDTVIN);
  if (k == "VARTYP") return entry(pb.PDTVTY);
  if (k == "NMAIN") return pb.NMAIN;
  if (k == "PMVAR") return entry(pb.PMVAR);
  if (k == "PMCOO") return entry(pb.PMCOO);
  if (k == "PMZIN") return entry(pb.PMZIN);
  MSGPUT("PROGRAMMING ERROR: GTDTCI called with illegal");
  MSGADDTXT(1, "option:");
  MSGADDTXT(1, k);
  MSGUSE(5);
  status = 1;
  return 0;
}

}  // namespace kestra
