// Save and restore of the options and the pointer block with a result, and
// the checks of a restored state.
#include "analysis/storage/pointer_block_save.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/storage/continuation.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/storage/result_identification.hpp"
#include "results/result_values.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// A word a continued run needs beyond the save list, with its key.
struct ExtraWord {
  // Both the save and the restore go through ref, so one table entry serves the two directions:
  // save() reads the int it points to and restoreWords() passes the same int to RSIVAL to be
  // filled.
  std::string_view key;
  int* (*ref)();
};

// The process words and run words of the option store are reached through
// their accessors, not by address.
struct OptionWord {
  // The key does double duty: it names the stored value and is also the argument handed to get and
  // set.
  std::string_view key;
  int (*get)(std::string_view);
  void (*set)(std::string_view, int);
};

// Each lambda calls Anptrb() at the time of use, so the table itself holds no address and can be
// constexpr.
constexpr std::array<ExtraWord, 2> kContextCounts = {{
    {"NCTXGB", [] { return &Anptrb().NCTXGB; }},
    {"NCTXSY", [] { return &Anptrb().NCTXSY; }},
}};

// The run flags' pointers, in the order of CtxflgPointers().
constexpr std::array<std::string_view, kContextFlagCount> kFlagKeys = {
    "GBPRRS", "GBSTRS", "GBITPT", "GBIMPF", "GBSENS", "SYPRRS", "SYSTRS", "SYITPT",
    "SYIMPF", "SYSENS", "GDPRRS", "GDSTRS", "GDITPT", "GDIMPF", "GDSENS"};

// A row pairs a key with the getter and setter that understand it. The first eight share one pair
// and the last two another, so a new word needs the right pair as well as a key.
constexpr std::array<OptionWord, 10> kOptionWords = {{
    {"NRSAMU", GTDPIF, STDPIF},
    {"PRSAMU", GTDPIF, STDPIF},
    {"NRRUTO", GTDPIF, STDPIF},
    {"PRRUTO", GTDPIF, STDPIF},
    {"PRECUR", GTDPIF, STDPIF},
    {"NZTORR", GTDPIF, STDPIF},
    {"PZTORR", GTDPIF, STDPIF},
    {"NTIME", GTDPIF, STDPIF},
    {"VA", GTKNDN, STKNDN},
    {"DS", GTKNDN, STKNDN},
}};

// The longest study label that checkRestored() accepts; a stored PSTLDE of 29 refuses the result.
constexpr int kLabelWidth = 28;

// The values a save computes instead of copying a word.
int computedWord(std::string_view key) {
  // Called for integer words of the save list whose accessor is null. The first two are looked up
  // at the SYSTEM entry of a per-context table, with 0 standing for a table that does not exist.
  // Any key not tested here falls through to GTNSEN(), so a further computed word needs its own
  // test before the last return.
  const ANPTRB& pb = Anptrb();
  if (key == "PVASEQ") return pb.PCSEQU > 0 ? IW(pb.PCSEQU + ANCTX::SYSTEM - 1) : 0;
  if (key == "VAMXLV") return pb.PMAXLE > 0 ? IW(pb.PMAXLE + ANCTX::SYSTEM - 1) : 0;
  return GTNSEN();  // NSENSI
}

bool putInt(std::string_view key, int value) { return RSIVAL("PUT", key, value); }
bool putFlag(std::string_view key, bool flag) {
  if (RSLVAL("PUT", key, flag)) return true;
  // RSLVAL is silent; a full table must still be reported.
  MSGPUT("RSLVAL: Cannot store value: $$$$$$$$");
  MSGFLDTXT(key);
  MSGPUT("REVMXI must be increased in RESVAL");
  MSGUSE(5);
  return false;
}
bool putDouble(std::string_view key, double value) { return RSDVAL("PUT", key, value); }

bool getFlag(std::string_view key, bool& flag) {
  if (RSLVAL("GET", key, flag)) return true;
  MSGPUT("RSLVAL: Cannot find logical value: $$$$$$$$");
  MSGFLDTXT(key);
  MSGUSE(5);
  return false;
}

// Clears both keyed tables first, so no value of an earlier save can survive under a key this one
// does not write. The first put that fails ends the save with false, and the tables then hold just
// the words written up to that point.
bool save() {
  int iv = 0;
  double dv = 0.0;
  RSIVAL("CLEAR", "", iv);
  RSDVAL("CLEAR", "", dv);
  const ANPTRB& pb = Anptrb();
  int parsns = 0;
  DAGEIC("CAL PAR SENS", parsns);
  // One test supplies two keys: GLOBEV and GLOBVA are both stored from it, so they agree in a
  // result written here.
  const bool global = pb.NCTXGB == 1;
  if (!putInt("PARSNS", parsns) || !putDouble("UNDEFI", UNDEFI) || !putFlag("CONDAN", ISTOPC()) ||
      !putFlag("GLOBEV", global) || !putFlag("GLOBVA", global) || !putInt("NGENDS", pb.NGENDS))
    return false;
  const std::span<const std::string_view> names = AnoptsNames();
  const std::span<int> ints = AnoptsIntegers();
  const std::span<double> dbls = AnoptsDoubles();
  // The names form one list with the integer options first, so double option i has the name at
  // ints.size() + i. With 111 integers, the first double is names[111]. restoreWords() relies on
  // the same layout.
  for (std::size_t i = 0; i < ints.size(); ++i)
    if (!putInt(names[i], ints[i])) return false;
  for (std::size_t i = 0; i < dbls.size(); ++i)
    if (!putDouble(names[ints.size() + i], dbls[i])) return false;
  for (const PointerWord& w : AnptrbSaveList()) {
    bool ok = true;
    // Kind 'L' is a logical and 'D' a double; any other kind is treated as an integer.
    if (w.kind == 'L') {
      ok = putFlag(w.key, *w.logical());
    } else if (w.kind == 'D') {
      ok = putDouble(w.key, *w.real());
    } else {
      // A null accessor marks a word that has no storage of its own in the pointer block, so its
      // value is worked out now.
      ok = putInt(w.key, w.integer != nullptr ? *w.integer() : computedWord(w.key));
    }
    if (!ok) return false;
  }
  for (const ExtraWord& w : kContextCounts)
    if (!putInt(w.key, *w.ref())) return false;
  // The flags are matched to their keys by position alone. Reordering either sequence would store
  // a pointer under another flag's name.
  const std::span<int, kContextFlagCount> flags = CtxflgPointers();
  for (std::size_t i = 0; i < kFlagKeys.size(); ++i)
    if (!putInt(kFlagKeys[i], flags[i])) return false;
  for (const OptionWord& w : kOptionWords)
    if (!putInt(w.key, w.get(w.key))) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Checks of a restored state. Each check names what is wrong in the message.

class RestoredState {
 public:
  // The used part of an area ends just before its first free position: with IFIVEC 501, integers 1
  // to 500 are in use. The three sizes are read once, here, so the object must be created after
  // the stored words are back; later changes to the capacities record do not reach it.
  RestoredState() {
    const WKCAPS& caps = WkCaps();
    usedI_ = caps.IFIVEC - 1;
    usedR_ = caps.IFRVEC - 1;
    usedC_ = caps.IFCVEC - 1;
  }

  bool damaged() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }

  // Keeps the first fault and ignores later ones, so the message names the earliest cause and not
  // something that follows from it. This also lets callers run several checks in a row and ask
  // damaged() once at the end.
  void fail(std::string_view what, long long value) {
    if (fault_.empty()) fault_ = std::string(what) + " " + std::to_string(value);
  }
  // 0 <= VALUE <= HIGH.
  bool count(std::string_view what, long long value, long long high) {
    // Both ends are included. To test for 1 to HIGH, callers pass VALUE - 1 and HIGH - 1: an entry
    // of 0 then arrives as -1 and fails.
    if (value >= 0 && value <= high) return true;
    fail(what, value);
    return false;
  }
  // N elements from P inside the used part of AREA ('I', 'R', 'C'); P 0 is
  // "no table" and passes unless REQUIRED and N > 0.
  bool block(std::string_view what, char area, long long p, long long n, bool required = false) {
    // A negative length is reported as the fault itself, before the pointer is looked at, because
    // it would make the end position below meaningless.
    if (n < 0) {
      fail(what, n);
      return false;
    }
    if (p == 0 && !(required && n > 0)) return true;
    const long long used = area == 'I' ? usedI_ : area == 'R' ? usedR_ : usedC_;
    // With 500 used, a block of 5 from 496 ends at 500 and passes, while one from 497 ends at 501
    // and fails. A length of 0 tests the position alone and lets it be one past the used part. The
    // arguments are long long so that a damaged int cannot overflow the sum.
    if (p >= 1 && p + n - 1 <= used) return true;
    fail(what, p);
    return false;
  }
  // A variable number 1 .. NVAR (0 allowed when ZERO).
  bool variable(std::string_view what, long long v, bool zero) {
    // The upper bound is the restored NVAR, so it has to be checked itself before this test means
    // anything.
    if ((zero && v == 0) || (v >= 1 && v <= Anptrb().NVAR)) return true;
    fail(what, v);
    return false;
  }

  int usedI() const { return usedI_; }

 private:
  int usedI_;
  int usedR_;
  int usedC_;
  std::string fault_;
};

// The selected result's stored numbers of integers, doubles and characters.
struct StoredCounts {
  // All three stay 0 when the selected result has no record.
  long long ints = 0;
  long long reals = 0;
  long long chars = 0;
};

// Measures the result without loading it. restore() uses the counts to size the work areas, and
// checkAreas() uses them later as the limit of what was really filled.
StoredCounts storedCounts() {
  StoredCounts s;
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  int ierr = 0;
  const int r = PDFIRE("RESULT", pdFixed(trimBlanks(name), 12), ierr);
  if (r == -1) return s;
  ModelField ivec{"RESULT.IVEC"};
  ModelField rvec{"RESULT.RVEC"};
  ModelField cvec{"RESULT.CVEC"};
  s.ints = pdCount(ivec, r);
  s.reals = pdCount(rvec, r);
  // The record counts texts, the work area characters: 3 stored texts make 240 characters. The
  // cast comes before the product so that it is formed in 64 bits.
  s.chars = static_cast<long long>(pdCount(cvec, r)) * RESULT_CVEC_WIDTH;
  return s;
}

// Has to pass before any other check, since block() measures against the used sizes that come from
// these first free positions.
void checkAreas(RestoredState& st) {
  const WKCAPS& c = WkCaps();
  const StoredCounts stored = storedCounts();
  // The first free positions: inside the capacity and not beyond what was
  // loaded. The highest uses may lie beyond both (the run grew its areas for
  // blocks it gave back before it was stored); they only have to be positions.
  st.count("first free integer position", c.IFIVEC - 1LL, std::min<long long>(c.intCapacity, stored.ints));
  // Subtracting 1 turns the first free position into the number of elements in use, so an area
  // with nothing in it gives 0 and passes. The smaller of capacity and stored count is the limit,
  // because positions beyond the stored values were not filled by this restore.
  st.count("first free real position", c.IFRVEC - 1LL, std::min<long long>(c.realCapacity, stored.reals));
  st.count("first free character position", c.IFCVEC - 1LL,
           std::min<long long>(c.charCapacity, stored.chars));
  st.count("highest integer use", c.MXUSIV, WORK_AREA_LAST_POSITION);
  st.count("highest real use", c.MXUSRV, WORK_AREA_LAST_POSITION);
  st.count("highest character use", c.MXUSCV, WORK_AREA_LAST_POSITION);
}

// The same checks serve three cut-set tables; WHICH is put in front of each description so that
// the message tells them apart.
void checkCutTables(RestoredState& st, const CUTTAB& t, std::string_view which) {
  const std::string w(which);
  // The counts come first because they are the lengths of the blocks below. A table cannot have
  // more entries than there are integers in use, which gives each count an upper limit.
  if (!st.count(w + "number of cut sets", t.MALL, st.usedI()) ||
      !st.count(w + "cut-set members", t.IDMKMD, st.usedI()) ||
      !st.count(w + "members of a cut set", t.KALL, st.usedI()))
    return;
  st.block(w + "cut-set starts", 'I', t.PKMDST, t.MALL);
  st.block(w + "cut-set lengths", 'I', t.PLENSB, t.MALL);
  st.block(w + "cut-set member list", 'I', t.PKMD, t.IDMKMD);
  st.block(w + "cut-set member types", 'I', t.PKMDT, t.IDMKMD);
  st.block(w + "cut-set sequence starts", 'I', t.PSVASQ, t.MALL);
  st.block(w + "cut-set sequence lengths", 'I', t.PLVASQ, t.MALL);
  // A length of 0 checks just the position, as no count for this list is used here.
  st.block(w + "cut-set sequences", 'I', t.PFVASQ, 0);
  // The member list may be read only after its block has passed. A fault recorded by an earlier
  // table also stops here.
  if (st.damaged() || t.PKMD == 0) return;
  // Each member must lie between 0 and the number of single events. The loop ends at the first one
  // that does not.
  for (int k = 0; k < t.IDMKMD; ++k)
    if (!st.count(w + "cut-set member", IW(t.PKMD + k), Anptrb().NSEVEN)) return;
}

// Goes through the variables one by one: first the counts in a descriptor, then the blocks sized
// by those counts, and last the variable numbers inside the blocks. That order keeps a damaged
// count or pointer from being followed. The descriptor table must already have been checked as a
// block.
void checkDescriptors(RestoredState& st) {
  const ANPTRB& pb = Anptrb();
  for (int n = 1; n <= pb.NVAR && !st.damaged(); ++n) {
    const auto word = [n](int w) { return VDW(n, w); };
    const int nin = word(VARDSC::NIN);
    if (!st.count("variable dimension", word(VARDSC::DIM), pb.NZ) ||
        !st.count("number of input values", nin, st.usedI()) ||
        !st.count("number of predecessors", word(VARDSC::NPRED), pb.NVAR) ||
        !st.count("number of dependants", word(VARDSC::NDEP), pb.NVAR))
      return;
    const int dim = word(VARDSC::DIM);
    // Tests the last coordinate the variable takes: index 4 with dimension 3 ends at 6, which must
    // not exceed NV. An index of 0 or less is not tested.
    if (word(VARDSC::VIX) > 0) st.count("V index of a variable", word(VARDSC::VIX) + dim - 1LL, pb.NV);
    if (word(VARDSC::ZIX) > 0) st.count("Z index of a variable", word(VARDSC::ZIX) + dim - 1LL, pb.NZ);
    st.block("input references of a variable", 'I', word(VARDSC::PREFS), 2LL * nin);
    st.block("input values of a variable", 'R', word(VARDSC::PINV), nin);
    st.block("sensitivity flags of a variable", 'I', word(VARDSC::PSENS), nin);
    st.block("sensitivity numbers of a variable", 'I', word(VARDSC::PASSIGN), nin);
    st.block("parameter positions of a variable", 'I', word(VARDSC::PIPASS), nin);
    if (word(VARDSC::KIND) == VARKIND::DISTRIBUTION)
      st.block("distribution parameters of a variable", 'R', word(VARDSC::PCPAR), word(VARDSC::NCP));
    st.block("name of a variable", 'C', word(VARDSC::NAMEPOS), word(VARDSC::NAMELEN));
    st.variable("time derivative of a variable", word(VARDSC::TIMDER), true);
    st.variable("process of a time derivative", word(VARDSC::TIMPRO), true);
    const int npred = word(VARDSC::NPRED);
    const int ndep = word(VARDSC::NDEP);
    // Both lists are one entry longer than their count, which is why the loops below run up to and
    // including the count: with NPRED 2, three entries are read.
    if (!st.block("predecessors of a variable", 'I', word(VARDSC::PPRED), npred + 1LL) ||
        !st.block("dependants of a variable", 'I', word(VARDSC::PDEP), ndep + 1LL))
      return;
    // The plain block() calls above ignore their return value, so this is where their faults are
    // caught before a pointer is used.
    if (st.damaged()) return;
    if (word(VARDSC::PPRED) > 0)
      for (int k = 0; k <= npred; ++k)
        if (!st.variable("predecessor of a variable", IW(word(VARDSC::PPRED) + k), false)) return;
    if (word(VARDSC::PDEP) > 0)
      for (int k = 0; k <= ndep; ++k)
        if (!st.variable("dependant of a variable", IW(word(VARDSC::PDEP) + k), false)) return;
    // References are stored as pairs, hence the step of 2 and the block of 2 * nin words. The
    // first word of a pair is the variable number, and 0 is allowed there.
    if (nin > 0 && word(VARDSC::PREFS) > 0)
      for (int q = 0; q < nin; ++q)
        if (!st.variable("input reference of a variable", IW(word(VARDSC::PREFS) + 2 * q), true)) return;
  }
}

// Checks the event tables from the outside in: the tables as blocks, then the pointers kept in
// their entries, then the numbers those pointers lead to.
void checkEvents(RestoredState& st) {
  const ANPTRB& pb = Anptrb();
  // These blocks are required, so a pointer of 0 together with a positive count is refused here.
  // The loops below use both pointers without testing for 0 again.
  if (!st.block("single events", 'I', pb.PSEVEN, static_cast<long long>(EVENT_ENTRY_WORDS) * pb.NSEVEN,
                true) ||
      !st.block("compound events", 'I', pb.PCSEVD, static_cast<long long>(EVENT_ENTRY_WORDS) * pb.NCSEVT,
                true))
    return;
  st.block("compound-event order", 'I', pb.PCSSEQ, pb.NCSEVT);
  // The event value vectors are scratch that every evaluation takes afresh and
  // its caller gives back, so the stored words name released space: they are
  // dropped, never followed.
  Anptrb().PSEVAL = 0;
  Anptrb().PCSVAL = 0;
  if (st.damaged()) return;
  // The threshold pointer is the fifth word of an entry, at offset 4. It is required with length
  // 1, so an event without a threshold is refused.
  for (int e = 1; e <= pb.NSEVEN; ++e) {
    int variable = 0;
    int coordinate = 0;
    GTSEVC(e, variable, coordinate);
    if (!st.variable("variable of a single event", variable, false) ||
        !st.block("threshold of a single event", 'R', IW(pb.PSEVEN + EVENT_ENTRY_WORDS * (e - 1) + 4), 1,
                  true))
      return;
  }
  // Entries run from 1 to NCSEVT; both sides are reduced by 1 to fit the zero-based range of
  // count().
  if (pb.PCSSEQ > 0)
    for (int k = 0; k < pb.NCSEVT; ++k)
      if (!st.count("compound-event order entry", IW(pb.PCSSEQ + k) - 1LL, pb.NCSEVT - 1LL)) return;
  // Compound-event entries: word 4 the member count, word 5 the members,
  // word 6 their kinds (1 a single event, else a compound-event entry).
  for (int e = 1; e <= pb.NCSEVT; ++e) {
    // W counts the words of an entry from 1, and both subtractions turn one-based numbers into
    // offsets: word 4 of entry 2 lies EVENT_ENTRY_WORDS + 3 after the table's start.
    const auto cs = [&pb, e](int w) { return IW(pb.PCSEVD + EVENT_ENTRY_WORDS * (e - 1) + w - 1); };
    const int n = cs(4);
    if (!st.count("members of a compound event", n, pb.NSEVEN + pb.NCSEVT) ||
        !st.block("member list of a compound event", 'I', cs(5), n, true) ||
        !st.block("member kinds of a compound event", 'I', cs(6), n, true))
      return;
    // The kind decides which table a member indexes and so which count limits it. With 5 single
    // and 2 compound events, member 4 is good as a single event and refused as a compound one.
    for (int k = 0; k < n; ++k) {
      const bool single = IW(cs(6) + k) == 1;
      if (!st.count(single ? "single-event member" : "compound-event member", IW(cs(5) + k) - 1LL,
                    (single ? pb.NSEVEN : pb.NCSEVT) - 1LL))
        return;
    }
  }
}

// Every count and pointer of the restored pointer block against the room it
// indexes; a variable or event number held in a table against its count.
void checkRestored(RestoredState& st) {
  // Nothing below has a meaning until the used sizes are known to be within the areas.
  checkAreas(st);
  if (st.damaged()) return;
  const ANPTRB& pb = Anptrb();
  // Serves as the ceiling for counts that have no tighter limit of their own.
  const int used = st.usedI();
  // The order matters because later limits use earlier counts: NVAR bounds the sequence lengths,
  // NZ bounds NV, and NV bounds the importance groups. The chain stops at the first failure, so a
  // damaged count does not become the limit of another.
  if (!st.count("number of variables", pb.NVAR, used) || !st.count("number of Z coordinates", pb.NZ, used) ||
      !st.count("number of V coordinates", pb.NV, pb.NZ) ||
      !st.count("number of generated distributions", pb.NGENDS, used) ||
      !st.count("global-event contexts", pb.NCTXGB, 1) || !st.count("system contexts", pb.NCTXSY, 1) ||
      !st.count("number of single events", pb.NSEVEN, used) ||
      !st.count("number of compound events", pb.NCSEVT, used) ||
      !st.count("number of correlations", pb.NCORRE, used) ||
      !st.count("number of correlation groups", pb.NCRGRO, used) ||
      !st.count("number of importance groups", pb.NIMPGR, pb.NV) ||
      !st.count("system sequence length", pb.NVASQT, pb.NVAR) ||
      !st.count("conditioning sequence length", pb.NVASQC, pb.NVAR) ||
      !st.count("number of study values", pb.PSTNVL, used) ||
      !st.count("length of the study label", pb.PSTLDE, kLabelWidth) ||
      !st.count("current cut set", pb.CUTNO, std::max({pb.CUT.MALL, pb.TCUT.MALL, pb.CCUT.MALL, 1})))
    return;
  // Every per-context table has three entries plus one for each generated distribution. With
  // NGENDS 2 that is 5 contexts, and a table of pairs such as POVARD takes 10 words.
  const long long contexts = 3LL + pb.NGENDS;
  // The context variables and sequences must exist once there are variables; in a state without
  // variables their pointers may be 0.
  const bool model = pb.NVAR > 0;
  st.block("variable descriptors", 'I', pb.PVARDE, static_cast<long long>(VARDSC::WORDS) * pb.NVAR, true);
  st.block("evaluation counters", 'I', pb.PVAFCN, 3LL * pb.NVAR);
  st.block("increment table", 'I', pb.PZINCR, 3LL * pb.NVAR);
  st.block("context variables", 'I', pb.POVARD, 2 * contexts, model);
  st.block("context sequences", 'I', pb.PCSEQU, contexts, model);
  st.block("context levels", 'I', pb.PMAXLE, contexts);
  st.block("context V coordinates", 'I', pb.PVSPAC, 2 * contexts);
  st.block("context Z coordinates", 'I', pb.PZSPAC, 2 * contexts);
  st.block("context parameter counts", 'I', pb.PGRNIN, contexts);
  st.block("parameter table", 'I', pb.PARASS, 0);
  st.block("sensitivity parameters", 'I', pb.PARNSN, 2);
  st.block("generated-distribution variables", 'I', pb.PGDSVA, pb.NGENDS, pb.NGENDS > 0);
  st.block("probability variable of a nested analysis", 'I', pb.PGDSV2, 1);
  st.block("system sequence", 'I', pb.PVASQT, pb.NVASQT, true);
  st.block("conditioning sequence", 'I', pb.PVASQC, pb.NVASQC, true);
  st.block("correlations", 'I', pb.PCORVA, 0, pb.NCORRE > 0);
  st.block("correlation values", 'I', pb.PCORRE, 0, pb.NCORRE > 0);
  st.block("correlation groups", 'I', pb.PCRGRV, 0, pb.NCRGRO > 0);
  st.block("importance groups", 'I', pb.PIMPGR, pb.NV);
  st.block("study values", 'R', pb.PSTPVL, pb.PSTNVL, pb.PSTVAR != 0);
  st.block("study label", 'C', pb.PSTPDE, pb.PSTLDE, pb.PSTVAR != 0);
  st.variable("studied variable", pb.PSTVAR, true);
  // Only the positions of these tables are tested, with 0 accepted as no table.
  for (int p : {pb.STP.PRKMAC, pb.STP.PRKMSQ, pb.STP.PRCTYP, pb.STP.PRPUPT, pb.PPERMU, pb.PCTCOM, pb.PCTSCS,
                pb.PCTCTP, pb.PCTSEQ})
    st.block("start-point or system table", 'I', p, 0);
  st.block("system search table", 'R', pb.PSCAOP, 0);
  for (int p : CtxflgPointers()) st.block("run flag", 'I', p, 1);
  // Up to here pointers were compared but not followed. The loops below read through them, so any
  // fault must end the check first.
  if (st.damaged()) return;
  if (pb.PGDSVA > 0)
    for (int n = 0; n < pb.NGENDS; ++n)
      if (!st.variable("variable of a generated distribution", IW(pb.PGDSVA + n), false)) return;
  for (int p : {pb.PVASQT, pb.PVASQC}) {
    const int n = p == pb.PVASQT ? pb.NVASQT : pb.NVASQC;
    if (p > 0)
      for (int k = 0; k < n; ++k)
        if (!st.variable("variable of a sequence", IW(p + k), false)) return;
  }
  // An entry is a first variable and a number of variables, so the last one is first + n - 1: 3
  // variables from 4 end at 6. A context with no variables skips that test, since its first
  // variable is not used.
  if (pb.POVARD > 0)
    for (long long j = 0; j < contexts; ++j) {
      const int first = IW(pb.POVARD + static_cast<int>(2 * j));
      const int n = IW(pb.POVARD + static_cast<int>(2 * j) + 1);
      if (!st.count("variables of a context", n, pb.NVAR) ||
          (n > 0 && !st.count("last variable of a context", first + n - 1LL, pb.NVAR)))
        return;
    }
  checkCutTables(st, pb.CUT, "");
  checkCutTables(st, pb.TCUT, "analysed event's ");
  checkCutTables(st, pb.CCUT, "condition's ");
  if (st.damaged()) return;
  // The threshold and member tests read through the event tables, so they wait until the cut sets
  // have passed as well.
  checkEvents(st);
  if (st.damaged()) return;
  checkDescriptors(st);
}

// Reads into the live option tables and pointer block in the order save() wrote them. It checks
// only that each key is found; whether the values make sense is left to checkRestored().
bool restoreWords() {
  const std::span<const std::string_view> names = AnoptsNames();
  const std::span<int> ints = AnoptsIntegers();
  const std::span<double> dbls = AnoptsDoubles();
  for (std::size_t i = 0; i < ints.size(); ++i)
    if (!RSIVAL("GET", names[i], ints[i])) return false;
  for (std::size_t i = 0; i < dbls.size(); ++i)
    if (!RSDVAL("GET", names[ints.size() + i], dbls[i])) return false;
  for (const PointerWord& w : AnptrbSaveList()) {
    int scratch = 0;
    bool ok = true;
    if (w.kind == 'L') {
      ok = getFlag(w.key, *w.logical());
    } else if (w.kind == 'D') {
      ok = RSDVAL("GET", w.key, *w.real());
    } else {
      // A word that save() computed has no place to go back to. It is still read, into scratch, so
      // that a result lacking the key is refused.
      ok = RSIVAL("GET", w.key, w.integer != nullptr ? *w.integer() : scratch);
    }
    if (!ok) return false;
  }
  ANPTRB& pb = Anptrb();
  // NGENDS has its own key, written by save() ahead of the options. checkRestored() needs it to
  // size the per-context tables.
  if (!RSIVAL("GET", "NGENDS", pb.NGENDS)) return false;
  for (const ExtraWord& w : kContextCounts)
    if (!RSIVAL("GET", w.key, *w.ref())) return false;
  const std::span<int, kContextFlagCount> flags = CtxflgPointers();
  for (std::size_t i = 0; i < kFlagKeys.size(); ++i)
    if (!RSIVAL("GET", kFlagKeys[i], flags[i])) return false;
  // There is no address to read into, so the value passes through a local and then the setter.
  for (const OptionWord& w : kOptionWords) {
    int v = 0;
    if (!RSIVAL("GET", w.key, v)) return false;
    w.set(w.key, v);
  }
  return true;
}

// Works in a fixed order: grow the areas, load them, read the words, then check. Growing has to
// come first because RSGTWK refuses a stored count larger than the span it is given.
int restore() {
  // The areas grow to what the stored run used, so that its tables come back
  // to the positions they were taken from.
  const StoredCounts stored = storedCounts();
  if (!WkGrowTo(WorkArea::Integer, stored.ints, "DRPBLK 1") ||
      !WkGrowTo(WorkArea::Real, stored.reals, "DRPBLK 2") ||
      !WkGrowTo(WorkArea::Character, stored.chars, "DRPBLK 3"))
    return -2;
  const WKCAPS& c = WkCaps();
  int status = 0;
  // The whole capacity of each area is offered, starting at position 1, so the stored pointers
  // index the same elements as when they were saved.
  RSGTWK(IWS(1, c.intCapacity), RWS(1, c.realCapacity), CWS(1, c.charCapacity), status);
  if (status != 0) return status;
  if (!restoreWords()) return -1;
  // Created only now, as its constructor reads the first free positions that the checks measure
  // against.
  RestoredState st;
  checkRestored(st);
  if (!st.damaged()) return 0;
  MSGPUT("The selected result cannot be continued:");
  MSGPUT("its stored");
  // The fault text completes the sentence, for example "its stored number of variables -3 is out
  // of range."
  MSGADDTXT(1, st.fault());
  MSGADDTXT(1, "is out of range.");
  MSGUSE(2);
  // Nothing may go on with the damaged words.
  AnptrbReset();
  CtxflgReset();
  WkResetUse();
  return -1;
}

}  // namespace

void DRPBLK(std::string_view operation, int& status) {
  // Trimming lets a blank-padded operation match. The message for an unknown one shows the text as
  // it was given.
  const std::string_view op = trimBlanks(operation);
  if (op == "FROM COMP") {
    status = save() ? 0 : -1;
  } else if (op == "TO COMP") {
    status = restore();
  } else {
    MSGPUT("DRPBLK called with illegal operation: $$$$$$$$$$");
    MSGFLDTXT(operation);
    MSGUSE(5);
    status = -1;
  }
}

}  // namespace kestra
