// The pointer block ANPTRB: the named words that say where each table of the
// working model lies in the work areas (work_areas/work_areas.hpp) and how large
// it is.
//
// A word whose name begins with P is a pointer: the 1-based position of the
// first element of a table in the integer work area, or, where the comment
// says "real" or "char", in the real or character work area; 0 means "no
// table". A word whose name begins with N or M is a count. Word w of entry n of
// a table of L-word entries at pointer P lies at P + L*(n-1) + w - 1.
//
// Together with the option tables the block is the whole state of a run, so it
// holds plain values only (no addresses): a result stores it and a continued
// run reads it back. Words that the result does not keep are marked "not
// saved"; the first-free positions and highest uses of the work areas live in
// WKCAPS, the generator seeds in RNDSED (work_areas/random_numbers.hpp).
//
// The set-up routines write the words once per run; every other routine reads
// them, the working-model tables through the accessors of
// analysis/setup/working_model.hpp.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kestra {

// The cut-set tables of an event: the analysed event as a union of MALL cut
// sets, each an intersection of single events.
struct CUTTAB {
  int MALL = 0;         // number of cut sets
  int KALL = 0;         // 1 single event; members of an intersection; NSEVEN for a union
  int PKMDST = 0;       // MALL words: position in the member list of cut set k's first member
  int PLENSB = 0;       // MALL words: number of members of cut set k
  int PKMD = 0;         // IDMKMD words: the members (single-event numbers), cut set after cut set
  int PKMDT = 0;        // IDMKMD words: member type (1; 2 equality event; 3 member of a converted union)
  int IDMKMD = 0;       // length of the member list
  int PFVASQ = 0;       // first element of the block of the cut sets' variable sequences
  int PSVASQ = 0;       // MALL words: start of cut set k's sequence, counted from PFVASQ (1 = first)
  int PLVASQ = 0;       // MALL words: length of cut set k's sequence
  bool CONVPA = false;  // the tables were made by turning a union into one intersection
};

// The state of the directional simulation (doubles).
struct DSWORDS {
  double BMAX = 0.0;
  double PMAX = 0.0;
  double F0 = 0.0;
  double FSCAL = 0.0;
};

// The tables of the start-point and cut-set selection.
struct STPWORDS {
  int PRKMAC = 0;
  int PRKMSQ = 0;
  int PRCTYP = 0;
  int PRPUPT = 0;
};

// The integer tables of the cut sets' linearisations (CUTLIN), taken by
// YLCTLI when a system run is set up and filled by the system linearisation;
// the cut-set accessors (analysis/setup/events/cut_set_accessors.hpp) read them.
struct CTLNWD {
  int PLNCOD = 0;  // IDMKMD words, indexed like PKMD: linearisation code of the component
                   // (0 not linearised, 1 at the first point, k at point k, negative: failed)
  int PLNIDX = 0;  // IDMKMD words, indexed like PKMD: linearisation index of the component
                   // (its slot in the cut set's blocks; 0 not linearised)
  int PCTLIN = 0;  // 15 words per cut set: real-work-area pointers of the cut set's blocks
  int PCTTYP = 0;  // MALL words: cut-set type (0 small, 1 large intersection)
  int PCTNEQ = 0;  // MALL words: number of equality components
  int PCTKAC = 0;  // MALL words: number of components of linearisation code 1
  int PCTKEA = 0;  // MALL words: number of linearised components
  int PCTNLP = 0;  // MALL words: number of linearisation points
  int PCTRET = 0;  // MALL words: 1 the cut set is retained, 0 dropped or not computed
  int PCTPTB = 0;  // MALL words: pointer of the cut set's point table, d x d flags (row j:
                   // the components active at linearisation point j)
};

// One key set of the linearisation store LINSTORE: per item a table of MALL
// pairs (real-work-area position of cut set k's values, number stored), then
// the "STRD" list of MALL integers, all in one integer block; the items'
// values in one real block. Not saved.
struct LINSTORE {
  std::array<int, 9> ITEM{};  // pointer of each item's pair table in the set's key order, then
                              // of the "STRD" list (component set: 8 + 1; crossing rate: 4 + 1)
  int STAC = 0;               // 1 once the set exists
  int LIBLK = 0;              // size and pointer of the integer block
  int PIBLK = 0;
  int LRBLK = 0;  // size and pointer of the real block
  int PRBLK = 0;
};

struct ANPTRB {
  // --- Sizes of the whole model and the variable descriptors.
  int NVAR = 0;    // number of variables (descriptors)
  int NV = 0;      // number of V coordinates (random variables only)
  int NZ = 0;      // number of Z coordinates (all variables)
  int PVARDE = 0;  // descriptors VARDSC, 39 words each
  int PVAFCN = 0;  // evaluation counters, 3 per variable

  // --- Analysis contexts. Per-context tables have one entry per context j:
  // j = 1 global event, 2 system, 3 set-up, 3 + n generated distribution n.
  int POVARD = 0;  // (first variable, number of variables) pair of context j at POVARD + 2(j-1)
  int PCSEQU = 0;  // pointer of context j's calculation sequence at PCSEQU + j - 1
  int PMAXLE = 0;  // number of calculation levels of context j
  int PVSPAC = 0;  // (count, first position) pair of the V coordinates of context j
  int PZSPAC = 0;  // (count, first position) pair of the Z coordinates of context j
  int PGRNIN = 0;  // number of PARASS entries of context j
  int PARASS = 0;  // parameter table of the sensitivity and parameter-study parameters
  // The context counts: global event (0 or 1), system (0 or 1), generated
  // distributions (count of context 4). Not saved except NGENDS, which the
  // result keeps for its reports.
  int NCTXGB = 0;
  int NCTXSY = 0;
  int NGENDS = 0;
  int PGDSVA = 0;  // the variable of generated distribution n at PGDSVA + n - 1
  // The second word of the generated distributions: a one-word list holding the
  // probability or reliability-index variable whose value a nested analysis
  // computes (0 none). Saved under a key of its own, "PGDSV2".
  int PGDSV2 = 0;

  // --- Calculation sequences of the working model.
  int NVASQT = 0;  // number of variables of the system context's sequence
  int PVASQT = 0;
  int NVASQC = 0;  // conditioning variables (0 unless the analysed event is conditioned)
  int PVASQC = 0;

  // --- V and Z spaces.
  int PZVECT = 0;  // real: the Z vector, NZ doubles (not saved)
  int PVVECT = 0;  // real: the V vector, NV doubles, 0 when NV is 0 (not saved)
  int PZPDST = 0;  // derivative store, 3 words per variable (not saved)
  int PZINCR = 0;  // finite-difference increment table, 3 words per variable; never the
                   // derivative store, which has PZPDST

  // --- Correlation tables.
  int NCORRE = 0;  // number of correlations
  int NCRGRO = 0;  // number of correlation groups
  int PCORVA = 0;
  int PCORRE = 0;
  int PCRGRV = 0;

  // --- Event tables.
  int NSEVEN = 0;  // single events, 14 words each (SEVDSC)
  int PSEVEN = 0;
  int NCSEVT = 0;  // compound events, 14 words each (CSEVDS)
  int PCSEVD = 0;
  int PCSSEQ = 0;  // evaluation order of the compound events
  int PCSVAL = 0;  // real: current values of the compound events
  int PSEVAL = 0;  // real: current values of the single events
  int PGLOBE = 0;  // the global-event entry (not saved)
  int PGDEVE = 0;  // event entries of the generated distributions, SEVDSC layout (not saved)

  // --- Cut sets: the active tables and the copies for the analysed event (T)
  // and for the condition of a conditioned event (C).
  CUTTAB CUT;
  CUTTAB TCUT;
  CUTTAB CCUT;
  int CUTNO = 0;        // current cut-set number
  bool LCOSYS = false;  // the conditioning part of a conditional analysis is being analysed
  STPWORDS STP;         // start-point and cut-set selection (the active words are saved)
  STPWORDS TSTP;        // not saved
  STPWORDS CSTP;        // not saved
  DSWORDS DS;           // directional simulation: BMAX, PMAX, F0, FSCAL
  DSWORDS TDS;          // BMAXT, PMAXT, F0T, FSCALT
  DSWORDS CDS;          // BMAXC, PMAXC, F0C, FSCALC

  // --- Importance groups and sensitivities.
  int NIMPGR = 0;  // number of importance groups
  int PIMPGR = 0;  // group of each V coordinate of the main context (0 ungrouped)
  int PARNSN = 0;  // (number of sensitivity parameters, pointer of their list)
  int PUIFLG = 0;  // per sensitivity parameter: 1 when the user gave its increment (not saved)
  int PUIVAL = 0;  // real: those increments (not saved)

  // --- Parameter study: first and second parameter. PSTCUR is the running
  // number of the current point, PS2CUR the value index of the second
  // parameter in the current pass; both 0 outside a study.
  int PSTTYP = 0;  // 1 one parameter, 2 two on a grid, 3 two in pairs
  int PSTVAR = 0;  // studied variable (working number), 0 when there is no study
  int PSTPAR = 0;  // its input-value number
  int PSTNVL = 0;  // number of values
  int PSTPVL = 0;  // real: the values
  int PSTPDE = 0;  // char: the label
  int PSTLDE = 0;  // length of the label
  int PS2VAR = 0;
  int PS2PAR = 0;
  int PS2NVL = 0;
  int PS2PVL = 0;
  int PS2PDE = 0;
  int PS2LDE = 0;
  int PSTCUR = 0;
  int PS2CUR = 0;

  // --- Deterministic point (read by GTDTCI under the keys in quotes).
  int TOPTYP = 0;  // "TOPTYP": 1 event, 2 variable
  int PNTTYP = 0;  // "PNTTYP": kind of point
  int NDTVAR = 0;  // "NVAR": number of fixed variables
  int PDTVIN = 0;  // "VARIND": their working numbers
  int PDTVTY = 0;  // "VARTYP": their kinds of value
  int PDTVAL = 0;  // real: their values (or fractiles as percentages)
  int NMAIN = 0;   // "NMAIN": number of main coordinates
  int PMVAR = 0;   // "PMVAR": variable of each main coordinate
  int PMCOO = 0;   // "PMCOO": coordinate number
  int PMZIN = 0;   // "PMZIN": Z index

  // --- Simulation set-ups.
  int NADJMC = 0;  // adjusted Monte Carlo: number and first of the adjustment descriptors
  int PADJMC = 0;
  int NADJDP = 0;  // design-point simulation
  int PADJDP = 0;

  // --- Design-point search of the global event: the state block GBSTAT (not
  // saved). Slots 1-4 are integer-area positions of one-integer lists, each
  // holding the real-area position of a vector (NV1, NV1, NZ1, NV1 doubles);
  // slots 5-10 real-area positions of one double each.
  std::array<int, 10> GBSTAT{};

  // --- System and second-order routines.
  int LSYSWK = 0;   // size in doubles of the system work block (not saved)
  int PSYSWK = 0;   // real: the system work block (not saved)
  CTLNWD CTLN;      // the cut sets' linearisation tables
  LINSTORE LINCMP;  // linearisation store: component set (not saved)
  LINSTORE LINCRR;  // linearisation store: crossing-rate set (not saved)
  int PPERMU = 0;
  int PCTCOM = 0;
  int PCTSCS = 0;
  int PCTCTP = 0;
  int PCTSEQ = 0;
  int PSCAOP = 0;  // real
  int LINPNT = 0;  // number of the linearisation point being worked on (not saved)
};

// The one pointer block of the program.
ANPTRB& Anptrb();

// Every word 0 (false, 0.0): the state before a run has built anything.
void AnptrbReset();

// One word of the state a result keeps, under its key: kind 'I' integer, 'L'
// logical, 'D' double, with the accessor of the word of that kind. The
// accessor is null for the words a save computes and a restore does not read
// back (PVASEQ, VAMXLV, NSENSI). Some words live outside the block: the
// first-free positions and highest uses of the work areas (WKCAPS) and the
// generator's seeds (RNDSED).
struct PointerWord {
  std::string_view key;
  char kind;
  int* (*integer)() = nullptr;
  bool* (*logical)() = nullptr;
  double* (*real)() = nullptr;
};

// The words a result keeps after the option tables, in the order in which
// they are saved and restored: 93 integer, 4 logical and 12 double words. The
// one-word list of the generated distributions has the key "PGDSV2".
std::span<const PointerWord> AnptrbSaveList();

}  // namespace kestra
