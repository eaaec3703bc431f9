// The per-context run flags and the small set-up accessors.
#include "analysis/setup/events/context_flags.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/search_intervals.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "functions/function_identification.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {

namespace {

struct CtxflgWords {
  std::array<int, kContextFlagCount> pointer{};
};
CtxflgWords g_ctxflg;

// Run keyword, 8 characters blank-padded.
std::string g_ankwrd(8, ' ');

constexpr std::array<std::string_view, 3> kContexts = {"GB", "SY", "GD"};
constexpr std::array<std::string_view, 5> kFlags = {"PRRS", "STRS", "ITPT", "IMPF", "SENS"};

// Index 0 .. 14 of the flag NAME names, -1 when it names none. The name is
// exactly 6 characters; case matters.
int flagIndex(std::string_view name) {
  // Without this test a longer name would match on its first six characters, and a name shorter
  // than two would make substr throw.
  if (name.size() != 6) return -1;
  const auto c = std::find(kContexts.begin(), kContexts.end(), name.substr(0, 2));
  const auto f = std::find(kFlags.begin(), kFlags.end(), name.substr(2, 4));
  if (c == kContexts.end() || f == kFlags.end()) return -1;
  // Five flags per context: "SYIMPF" gives 1 * 5 + 3 = 8.
  return static_cast<int>(c - kContexts.begin()) * 5 + static_cast<int>(f - kFlags.begin());
}

constexpr int kSevdscWords = 14;
// Event and word numbers both count from 1 and are not checked: word 13 of event 2 lies at PSEVEN
// + 14 + 12. The reference lets callers read and store through the same function.
int& sevWord(int n, int w) { return IW(Anptrb().PSEVEN + kSevdscWords * (n - 1) + w - 1); }

}  // namespace

// The span refers to the live pointer words, so writing through it redirects the flags at once.
std::span<int, kContextFlagCount> CtxflgPointers() { return g_ctxflg.pointer; }

void CtxflgAllocate(int& status) {
  int p = 0;
  if (!IVEC(kContextFlagCount, p, "CTXFLG 1")) {
    status = 2;
    return;
  }
  for (int k = 0; k < kContextFlagCount; ++k) {
    IW(p + k) = 0;
    g_ctxflg.pointer[static_cast<std::size_t>(k)] = p + k;
  }
  status = 0;
}

// Only forgets the positions; the integers in the work area are neither cleared nor released.
void CtxflgReset() { g_ctxflg.pointer.fill(0); }

void STCXFL(std::string_view name, int value) {
  const int k = flagIndex(name);
  if (k < 0) return;
  const int p = g_ctxflg.pointer[static_cast<std::size_t>(k)];
  if (p > 0) IW(p) = value;
}

bool GTCXFL(std::string_view name) {
  const int k = flagIndex(name);
  if (k < 0) return false;
  const int p = g_ctxflg.pointer[static_cast<std::size_t>(k)];
  return p > 0 && IW(p) == 1;
}

void STANKW(std::string_view keyword) {
  g_ankwrd.assign(8, ' ');
  // Count and substring are cut to the same length, so the keyword overwrites blanks and the
  // string stays 8 characters long.
  g_ankwrd.replace(0, std::min<std::size_t>(keyword.size(), 8), keyword.substr(0, 8));
}

std::string GTRUNK() { return std::string(trimBlanks(g_ankwrd)); }

void GTRCNM(int r, std::string& name) {
  // The incoming size selects the output form, so it has to be read before NAME is overwritten.
  const bool padded = !name.empty();
  const std::size_t width = padded ? name.size() : 80;
  std::string text(80, ' ');
  if (r != 0) {
    std::string display(12, ' ');
    PDGERN(r, display);
    text.replace(0, display.size(), display);
    // Placeholder variables keep the name to show in a text setting keyed by
    // their record name.
    if (display.compare(0, 10, "DDUMMYNAME") == 0) {
      std::string shown(80, ' ');
      DAGETC(trimBlanks(display), shown);
      // Clears the placeholder name first, so that none of it remains behind the text from the
      // setting.
      text.assign(80, ' ');
      text.replace(0, shown.size(), shown);
    }
  }
  // Cuts the 80-character text to a narrower caller width or pads it with blanks to a wider one.
  text.resize(width, ' ');
  if (padded)
    name = text;
  else
    name = std::string(trimBlanks(text));
}

std::string displayRecordName(int r) {
  std::string name;
  GTRCNM(r, name);
  return name;
}

std::string storedRecordName(int rec) {
  std::string name(12, ' ');
  PDGERN(rec, name);
  return std::string(trimBlanks(name));
}

int GTLSTP(int x, int n, std::span<const int> list) {
  // A negative N survives the minimum and simply gives no loop pass, hence position 0.
  const int m = std::min<int>(n, static_cast<int>(list.size()));
  for (int i = 0; i < m; ++i)  // list index i is position i + 1
    if (list[static_cast<std::size_t>(i)] == x) return i + 1;
  return 0;
}

// Repeated entries use up the limit: A = 5, 7 and B = 5, 5, 7 give C = 5, 5, because NC reaches NA
// = 2 before 7 is looked at.
void LSTCMN(std::span<const int> a, std::span<const int> b, std::span<int> c, int& nc) {
  nc = 0;
  const int na = static_cast<int>(a.size());
  const int nb = static_cast<int>(b.size());
  if (na <= 0 || nb <= 0) return;
  for (int x : a) {
    for (int y : b) {
      if (x != y) continue;
      // A full C ends the search silently, and NC then equals the room in C.
      if (nc >= static_cast<int>(c.size())) return;
      c[static_cast<std::size_t>(nc)] = x;
      ++nc;
      if (nc >= na || nc >= nb) return;
    }
  }
}

// The full length of B is kept apart from the map, which holds distinct values only; the limit in
// common() counts repeated entries too.
CommonWithList::CommonWithList(std::span<const int> b) : size_(static_cast<int>(b.size())) {
  for (const int y : b) ++times_[y];
}

void CommonWithList::common(std::span<const int> a, std::span<int> c, int& nc) const {
  nc = 0;
  const int na = static_cast<int>(a.size());
  if (na <= 0 || size_ <= 0) return;
  for (const int x : a) {
    const auto it = times_.find(x);
    // Writes one copy per occurrence in B. The end test comes first because an absent entry has no
    // count to read.
    for (int r = 0; it != times_.end() && r < it->second; ++r) {
      if (nc >= static_cast<int>(c.size())) return;
      c[static_cast<std::size_t>(nc)] = x;
      ++nc;
      if (nc >= na || nc >= size_) return;
    }
  }
}

int GTVRNK(int n) { return VDW(n, VARDSC::RANK); }
void STVEVM(int n) { VDW(n, VARDSC::COMPARED) = 1; }
void STVSNM(int n, int p) { VDW(n, VARDSC::PASSIGN) = p; }
void STVVIX(int n, int k) { VDW(n, VARDSC::VIX) = k; }
void STVZIX(int n, int k) { VDW(n, VARDSC::ZIX) = k; }
// Count and list position are stored together so that the descriptor's pair stays consistent;
// STVDEP does the same for its own pair.
void STVPRD(int n, int m, int p) {
  VDW(n, VARDSC::NPRED) = m;
  VDW(n, VARDSC::PPRED) = p;
}
void STVDEP(int n, int m, int p) {
  VDW(n, VARDSC::NDEP) = m;
  VDW(n, VARDSC::PDEP) = p;
}
// The letter is matched in upper case only, and no other letter changes the descriptor.
void STVFOP(int n, char letter, int v) {
  switch (letter) {
    case 'I':
      VDW(n, VARDSC::PIATTR) = v;
      break;
    case 'D':
      VDW(n, VARDSC::PRATTR) = v;
      break;
    case 'N':
      VDW(n, VARDSC::NATTR) = v;
      break;
    default:
      break;
  }
}
void STVSPT(int n, int p) { VDW(n, VARDSC::PSTART) = p; }
void STVSIE(int n, int p) { VDW(n, VARDSC::PSEARCH) = p; }

void GTVSRI(int rec, int& space, bool& kind1, double& value1, bool& kind2, double& value2, int& status) {
  PIGEOB(rec, " ", space, kind1, value1, kind2, value2, status);
}

void GTVFOP(int rec, std::string_view request, int i, int& r, double& x, std::string& t, int& status) {
  // The result kind is fixed to "VARIABLE"; failures come back unchanged in STATUS, and the
  // adjustment below applies only to a successful "OPTINF" request.
  PIGEFO(request, "VARIABLE", rec, i, r, x, t, status);
  // A menu of several items counts as one kind for the set-up.
  if (trimBlanks(request) == "OPTINF" && status == 0 && r > 0) r = 1;
}

void STSEVC(std::string_view key, int n, int v, int c) {
  const std::string_view k = trimBlanks(key);
  // W is the first word of a pair: V goes into word W and C into the one after it.
  int w = 0;
  if (k == "LHS")
    w = 2;
  else if (k == "MES")
    w = 13;
  else
    return;
  sevWord(n, w) = v;
  sevWord(n, w + 1) = c;
}

// V and C are filled in even when the result is false, so callers must go by the return value and
// not by whether they changed.
bool GTSE13(int n, int& v, int& c) {
  v = sevWord(n, 13);
  c = sevWord(n, 14);
  return v > 0;
}

void GTGBLP(int& v, int& c) {
  // PGLOBE is the position of word 1, so offsets 1 and 2 reach words 2 and 3. Neither this
  // function nor STGBLP tests it, so the entry must exist before either is called.
  const int p = Anptrb().PGLOBE;
  v = IW(p + 1);
  c = IW(p + 2);
}

void STGBLP(int v, int c) {
  const int p = Anptrb().PGLOBE;
  IW(p + 1) = v;
  IW(p + 2) = c;
}

}  // namespace kestra
