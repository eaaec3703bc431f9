// The variable descriptor VARDSC: one record of 39 integers in the integer
// work area per variable of the computational model of a run, whether it
// comes from a VARIABLE record of the model or is an auxiliary variable that
// the set-up creates. The descriptors form one contiguous table whose first
// word is at the pointer-block word PVARDE; NVAR holds their number. The
// position in that table (1 .. NVAR) is the variable number by which every
// other table of the run refers to the variable.
//
// Word w of descriptor n is the integer-area position
//   PVARDE + 39 * (n - 1) + (w - 1).
// Pointers held in a descriptor are positions of the first element of a block
// (element k at pointer + k - 1); 0 means "no block" where the word allows it.
// A new descriptor is zeroed before any word is set, so a word that its kind
// does not use is 0.
//
// The accessors here take the variable number as given: the caller passes
// 1 .. NVAR (and, for lists, an index inside the list). They have no failure
// path; the work-area element access stops the program on a position outside
// the area (a programming error).
#pragma once

#include <string_view>

namespace kestra {

// The words of a descriptor (1-based word numbers).
struct VARDSC {
  static constexpr int WORDS = 39;

  static constexpr int REC = 1;       // VARIABLE record (> 0); auxiliaries negative (see below)
  static constexpr int RANK = 2;      // evaluation rank; during variable set-up the number n of a
                                      // generated distribution (kind 3)
  static constexpr int COMPARED = 3;  // 1 when a single event compares the variable
  static constexpr int KIND = 4;      // kind (VARKIND)
  static constexpr int DIM = 5;       // number of coordinates
  static constexpr int REF = 6;       // kind 2 distribution number (joint variable of a correlation
                                      // group -1000001); kind 3 -n; kind 4 sublibrary code
  static constexpr int SUB = 7;       // kind 4 function number; kind 5 probability sub-kind
                                      // (1 probability, 2 its logarithm, 3 reliability index)
  static constexpr int NIN = 8;       // number of input values
  static constexpr int NCP = 9;       // kind 2 number of computation (distribution) parameters
  static constexpr int INSEQ = 10;    // kind 2 input sequence
  static constexpr int MAXDEP = 11;   // highest kind among referenced variables, 0 when none
  static constexpr int PREFS = 12;    // integer pointer: reference pairs (variable, coordinate)
                                      // per input value; variable 0 for a plain number
  static constexpr int PINV = 13;     // real pointer: input values
  static constexpr int PCPAR = 14;    // kind 2 real pointer: computation parameters (word NCP)
  static constexpr int PSENS = 15;    // integer pointer: sensitivity flag per input value (1 = on)
  static constexpr int PASSIGN = 16;  // integer pointer: assignment number per input value; 0 none
  static constexpr int UNUSED = 17;   // stays 0
  static constexpr int VIX = 18;      // V index of coordinate 1 (random kinds)
  static constexpr int ZIX = 19;      // Z index of coordinate 1
  static constexpr int NPRED = 20;    // number of predecessors
  static constexpr int PPRED = 21;    // integer pointer: NPRED + 1 variables, the variable last
  static constexpr int NDEP = 22;     // number of dependants
  static constexpr int PDEP = 23;     // integer pointer: NDEP + 1 variables, the variable first
  static constexpr int CORR = 24;     // during variable set-up 1 when correlated; afterwards the
                                      // integer pointer of the member record (joint variable,
                                      // position, group), 0 when uncorrelated
  static constexpr int NAMELEN = 25;  // name length
  static constexpr int NAMEPOS = 26;  // character-area position of the name's first character
  static constexpr int PIATTR = 27;   // kind 2 integer attributes; kind 3 one word holding the
                                      // number of extremes (0 when none); kind 4 integer options
  static constexpr int PRATTR = 28;   // kind 2 real attributes; kind 4 double function options
  static constexpr int NATTR = 29;    // kinds 2, 3 attribute slots; kind 4 number of options
  static constexpr int PIPASS = 30;   // integer pointer: input value -> position in a shared
                                      // parameter list; 0 when none
  static constexpr int NCOND = 31;    // kind 5 number of conditioning variables found
  static constexpr int LEVEL = 32;    // level (VARLEVEL)
  static constexpr int TIMDER = 33;   // variable number of this variable's time derivative
  static constexpr int TIMPRO = 34;   // variable number of the process whose derivative this is
  static constexpr int PGROUP = 35;   // joint variable: integer pointer of (member count, first
                                      // member, last member, group number)
  static constexpr int PSTART = 36;   // integer pointer: starting-point entry; 0 none
  static constexpr int PSEARCH = 37;  // integer pointer: search-interval entry; 0 none
  static constexpr int ADJUST = 38;   // adjustment (sampling) variable; see the level set-up
  static constexpr int PSTRATA = 39;  // integer pointer: strata definition; 0 none
};

// Kinds (word KIND). 1 to 6 come from the TYPE of the VARIABLE record; the
// others are auxiliaries made by the set-up. 7 and 8 are not used.
struct VARKIND {
  static constexpr int CONSTANT = 1;      // also PrbStartTime, PrbDuration, PrbTimeStep
  static constexpr int DISTRIBUTION = 2;  // "DISTRIBUTION", "SPLINE DIST", "DISFIT"; joint variable
  static constexpr int GENERATED = 3;
  static constexpr int FUNCTION = 4;
  static constexpr int PROBABILITY = 5;
  static constexpr int TIME = 6;
  static constexpr int ZDOT = 9;
  static constexpr int GDOT = 10;
  static constexpr int COMBINED_DOT = 11;
  static constexpr int CROSSING_RELIND = 12;  // "PrbCroRelInd"
  static constexpr int WEN_CHEN = 13;         // "PrbWenChen"
  static constexpr int GZ_DOT = 14;
  static constexpr int STD_NORMAL = 15;      // "PrbStdNrm"
  static constexpr int RELIND = 16;          // "PrbRelInd"
  static constexpr int GD_PROBABILITY = 17;  // "PrbGenDis"

  // The kinds of a random variable: a distribution or a generated distribution.
  static constexpr bool isRandom(int kind) { return kind == DISTRIBUTION || kind == GENERATED; }
};

// Levels (word LEVEL): 1 the outer analysis of a nested analysis, 2 the main
// analysis, n + 3 inside the definition of generated distribution n.
struct VARLEVEL {
  static constexpr int OUTER = 1;
  static constexpr int MAIN = 2;
  static constexpr int GENERATED_BASE = 3;  // level of generated distribution n: BASE + n
};

// Records (word REC) of auxiliary variables.
inline constexpr int kGdProbabilityRecordBase = 100000;  // -(100000 + n): probability of GD n
inline constexpr int kJointRecordBase = 10000;           // -(10000 + g): joint variable of group g
inline constexpr int kJointDistribution = -1000001;      // word REF of a joint variable

// Analysis contexts (ANCTX). Per-context tables hold one entry per context in
// the order 1, 2, 3, then generated distributions 1 .. NGD: context c < 4 is
// entry c, generated distribution n is entry 3 + n.
struct ANCTX {
  static constexpr int ALL = 0;
  static constexpr int GLOBAL = 1;     // GB: outer analysis of a nested analysis
  static constexpr int SYSTEM = 2;     // SY: the main analysis
  static constexpr int SETUP = 3;      // never holds variables
  static constexpr int GENERATED = 4;  // GD, with the generated-distribution number
};

// Word W of descriptor N (integer-area element).
int& VDW(int n, int w);
// Integer-area position of word 1 of descriptor N.
int VDPOS(int n);

// The accessors of the descriptor.
bool GTVPRM(int n, int q);  // true when sensitivity flag Q (list at word 15) is 1
// When word 11 is 0: false, VAR and COORD untouched. Otherwise reference pair Q
// (list at word 12); true when its variable is not 0.
bool GTVPRF(int n, int q, int& var, int& coord);
int GTVNPD(int n);                           // word 20
int GTVPDL(int n);                           // word 21
void GTVPRE(int n, int q, int& value);       // entry Q of the predecessor list
int GTVNSC(int n);                           // word 22
int GTVSCP(int n);                           // word 23
int GTVSUB(int n);                           // word 7
void GTVFUN(int n, int& sublib, int& func);  // words 6 and 7
int GTVNCP(int n);                           // word 9
int GTVNOP(int n);                           // word 29
int GTVLEV(int n);                           // word 32
void STVLEV(int n, int level);               // stores word 32
int GTVW33(std::string_view key, int n);     // "TIMDER" word 33, "TIMPRO" word 34, else 0
int GTVSPT(int n);                           // word 36
int GTVW38(int n);                           // word 38

// Stores the count word of context code 1, 2 or 4; any other code is ignored.
void STCXCN(int code, int count);
// The pointer-block flag word LCOSYS.
bool GTLCOSYS();

// Searches of the set-up over descriptors 1 .. NSEARCH of the table: the first
// whose word 1 is RECORD and whose word 32 is LEVEL1 or LEVEL2 (FNDVRL), or is
// LEVEL (FNDVRX); 0 when none.
int FNDVRL(int record, int level1, int level2, int nsearch);
int FNDVRX(int record, int level, int nsearch);

}  // namespace kestra
