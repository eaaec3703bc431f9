// Accessors of the working model: one word of the analysis contexts, the
// variable descriptors VARDSC, the event tables SEVDSC and CSEVDS and the other
// lists that the set-up builds in the work areas (located by the pointer block,
// work_areas/pointer_block.hpp).
//
// The methods call these in their innermost loops, so they check nothing: a
// variable, event or entry number must lie within its table, as the callers take
// such numbers from the tables themselves. (The work-area element access still
// stops the program on a position outside an area.)
//
// Analysis contexts (ANCTX): c = 0 all variables; 1 the global event of a nested
// analysis; 2 the system (the analysed event); 3 set-up only; 4 generated
// distribution n. Context tables are indexed by j = c for c = 1, 2, 3 and
// j = 3 + n for c = 4.
//
// Positions handed out are those of a vector's first element: Z value k of a
// context is at GTCXZO(c, n) + k - 1 in the real work area.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestra {

// Word w of the descriptor of variable N (1 .. NVAR) is at
// PVARDE + VARDSC::WORDS (N-1) + w - 1 (work_areas/variable_descriptor.hpp).
// Entries of the event tables SEVDSC and CSEVDS.
inline constexpr int EVENT_ENTRY_WORDS = 14;
// The kinds of an event: a compound event's type (CSEVDS word 3), a member's
// kind and the kind of an analysed object; the start-point entries take 5
// for the global event.
enum EventKind : int {
  kEventSingle = 1,
  kEventUnion = 2,
  kEventIntersection = 3,
  kEventConditioned = 4,
  kEventGlobal = 5,
  kEventVector = 6,
};

// --- Contexts.
// Number of variables / V coordinates / Z coordinates: c = 0 the whole model,
// c = 1..4 the count of context j; 0 for any other c.
int GTCXNR(int c, int n);
int GTCXNV(int c, int n);
int GTCXNZ(int c, int n);
// PZVECT + (first position of context j's Z coordinates) - 1: the position of
// the context's first Z value. For any other c the first position counts as 0.
int GTCXZO(int c, int n);
// The context of the analysed event: the global event's (1) in a nested
// analysis, else the system's (2).
int mainContext();
// Pointer of context j's calculation sequence; 0 for any other c.
int GTCXSQ(int c, int n);
// First variable, last = first + count - 1 and count of context j; for any
// other c: 0, -1, 0.
void GTCXVR(int c, int n, int& first, int& last, int& count);
// c = 1, 2: the context count is exactly 1; c = 4: 0 < n <= number of
// generated distributions; false otherwise.
bool CXACTV(int c, int n);
// The number of generated distributions (count of context 4).
int GTNGDS();
// The first variable, in ascending order, whose descriptor word 1 equals
// RECORD: among the variables of context c (x is then the sub-index n of
// context 4) or, for c = 0, among all variables, where a non-zero x must also
// equal word 32 (the level). 0 when none.
int FNVREC(int c, int x, int record);
// The variable of context c (kinds 2, 3 and 15) whose V coordinates cover V
// index J, and J's coordinate within it; outputs unchanged when none covers J.
void GTVVCO(int c, int n, int j, int& variable, int& coordinate);
// GTVVCO for every V index J = 1 .. COUNT at once (entry J - 1; variable 0
// where none covers J), in one pass over the context's variables.
std::vector<std::pair<int, int>> vCoordinateHolders(int c, int n, int count);

// --- Variable descriptors.
int GTVREC(int n);  // word 1: model record (negative for created variables)
int GTVTYP(int n);  // word 4: kind
int GTVDIM(int n);  // word 5: dimension
int GTVREF(int n);  // word 6: distribution number / sublibrary / -1000001
int GTVNIN(int n);  // word 8: number of input values
// W = word 11; true when it is non-zero (some input value refers to a variable).
bool GTVHCN(int n, int& w);
int GTVPRP(int n);                    // word 12: pointer of the reference pairs
int GTVPUP(int n);                    // word 13: real pointer of the input values
int GTVCPP(int n);                    // word 14: real pointer of the computation parameters
double GTVINV(int n, int q);          // input value Q
void STVINV(int n, int q, double x);  // stores input value Q
// Entry Q of the sensitivity-assignment list at word 16; 0 when word 16 is 0.
int GTVPAS(int n, int q);
int GTVVIX(int n, int c);  // word 18 + C - 1: V index of coordinate C
int GTVZIX(int n, int c);  // word 19 + C - 1: Z index of coordinate C
// The two words at word 24 (correlation-group variable, position); 0, 0 when
// word 24 is 0.
void GTVCRG(int n, int& group, int& position);
// The three words at word 35, stored as (size, first, last).
void GTVMRG(int n, int& first, int& last, int& size);
// First member + Q - 1: the variable holding coordinate Q of a split variable.
int GTVLNK(int n, int q);
// Entry Q of the parameter-position list at word 30 (GTVPSI is the same).
int GTVPSN(int n, int q);
int GTVPSI(int n, int q);
// The name (word 25 characters from CWORK position word 26) into TEXT, whose
// size on entry is the field width: blank-padded, at most that many characters
// copied; COUNT receives the number copied.
void GTVNAM(int n, std::string& text, int& count);
// Variable N's name (GTVNAM) in a field of WIDTH characters, blank-padded.
std::string variableNameField(int n, int width);
// The same without trailing blanks.
std::string variableNameTrimmed(int n, int width);
// Variable N's name as far as GTVNAM copied it into a field of 80 characters.
std::string variableNameCopied(int n);
// True when variable N is a random variable (VARKIND::isRandom of its kind).
bool isRandomVariable(int n);
// Words 6, 5, 10, 8, 13, 9, 14, 27, 28 in this order.
void GTVDST(int n, int& distribution, int& dimension, int& inputSequence, int& inputCount, int& inputPointer,
            int& parameterCount, int& parameterPointer, int& integerAttributes, int& realAttributes);

// --- Events.
int GTNSEV();  // NSEVEN
int GTNCSE();  // NCSEVT
// KIND 1: name of single event N (SEVDSC words 10, 11: length, CWORK
// position); otherwise compound event N (CSEVDS words 12, 13). TEXT is a
// fixed-width field (size on entry), blank-padded.
void GTEVNA(int kind, int n, std::string& text);
// SEVDSC words 2 and 3 of single event N; the result is word 3.
int GTSEVC(int n, int& variable, int& coordinate);
int GTSERL(int n);     // SEVDSC word 4: relation code
double GTSETH(int n);  // threshold: real work area at SEVDSC word 5
int GTCSTY(int n);     // CSEVDS word 3: type; 0 when PCSEVD is 0
int GTGDEV(int n);     // word 2 of generated-distribution event entry N

// --- Other lists.
int GTIMPG(int j);  // importance group of V coordinate J (0 ungrouped)
int GTNIMP();       // NIMPGR
int GTNSEN();       // first word at PARNSN: number of sensitivity parameters
int GTPGD1(int n);  // variable of generated distribution N
int GTPGD2();       // the word at PGDSV2; 0 when there is none
// Deterministic-point words by key, status 0: "TOPTYP", "PNTTYP", "NVAR" (the
// number of fixed variables), "NMAIN"; and entry INDEX of a list: "VARIND" and
// "VARTYP" (the fixed variables and their kinds of value), "PMVAR", "PMCOO",
// "PMZIN" (variable, coordinate number and Z index of main coordinate INDEX);
// a list that is not there gives 0. Any other key: message at severity 5,
// status 1, result 0.
int GTDTCI(std::string_view key, int index, int& status);

// --- Shared by the sources' table walks.
// Entry j of the per-context tables for context C (sub-index N of context 4);
// 0 for a code that has no entry.
int contextTableEntry(int c, int n);
// Word W of entry N of a table of 14-word event entries at P.
int& eventTableWord(int p, int n, int w);
// A non-negative int index or count as a std::size_t.
inline std::size_t asSize(int k) { return static_cast<std::size_t>(k); }

}  // namespace kestra
