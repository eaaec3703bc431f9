// The per-context run flags CTXFLG and the small accessors with which the
// set-up stores single words of the variable descriptors and the single-event
// table, reads the run keyword and a record's display name, and searches
// small integer lists.
//
// CTXFLG: 15 integers in the integer work area, one per pair of context and
// flag, in the order GB (global event), SY (system), GD (generated
// distributions, shared by all), each with PRRS (print progress and results),
// STRS (store results), ITPT (keep intermediate points), IMPF (importance
// factors), SENS (sensitivities). A flag is on only when it equals 1. Each
// flag is located through its own pointer word; the pointer words are 0 until
// the set-up allocates the flags, and while they are 0 every flag reads false
// and a store changes nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kestra {

inline constexpr int kContextFlagCount = 15;

// The 15 pointer words, in the order of the flags (GBPRRS, GBSTRS, ..., GDSENS):
// for the allocation and for saving and restoring them with a result.
std::span<int, kContextFlagCount> CtxflgPointers();
// Takes the 15 flags from the integer work area, zeroed, and points the 15
// words at them (label "CTXFLG 1"). STATUS 0, or 2 when the area is exhausted
// (nothing taken, the pointer words unchanged).
void CtxflgAllocate(int& status);
// Every pointer word 0 (no flags: start of a run).
void CtxflgReset();

// NAME: 2 characters of context ("GB", "SY", "GD") and 4 of flag ("PRRS",
// "STRS", "ITPT", "IMPF", "SENS"), compared exactly. A name outside these
// lists changes nothing / reads false.
void STCXFL(std::string_view name, int value);
bool GTCXFL(std::string_view name);

// The run keyword ("PROB", "DIST", "CPPROB", "CPCRORAT", "DPDIST", "DETERM"):
// STANKW stores it at the start of a run (8 characters: a longer text is cut,
// a shorter padded); GTRUNK gives it without trailing blanks.
void STANKW(std::string_view keyword);
std::string GTRUNK();

// The display name of model record R: blank for R = 0; a name whose first 10
// characters are "DDUMMYNAME" is replaced by the value of the text setting of
// that key. NAME keeps its size (the caller's width: 20 for the settings
// texts); a caller that passes an empty NAME gets the whole name (up to 80
// characters) without trailing blanks.
void GTRCNM(int r, std::string& name);
// The whole display name of record R (GTRCNM with an empty NAME).
std::string displayRecordName(int r);
// The model's name of record R (PDGERN, 12 characters) without trailing blanks.
std::string storedRecordName(int rec);

// Position (1-based) of the first of LIST(1 .. N) equal to X; 0 when none or
// N <= 0. N counts from the start of LIST and is bounded by its size.
int GTLSTP(int x, int n, std::span<const int> list);
// For each entry of A in order, one copy in C per equal entry of B; stops as
// soon as NC reaches NA or NB (the sizes of A and B); NC 0 when either is
// empty. C's size bounds the copies.
void LSTCMN(std::span<const int> a, std::span<const int> b, std::span<int> c, int& nc);

// LSTCMN against one long list B for many short lists A: B's entries
// counted once, so that each A costs its own length instead of B's.
class CommonWithList {
 public:
  explicit CommonWithList(std::span<const int> b);
  // C(1..NC) := the entries of A found in B, as LSTCMN(A, B, C, NC) gives
  // them (each as often as B holds it, up to C's room and the shorter
  // list's length).
  void common(std::span<const int> a, std::span<int> c, int& nc) const;

 private:
  int size_;
  std::unordered_map<int, int> times_;
};

// Single words of descriptor N.
int GTVRNK(int n);                       // word 2
void STVEVM(int n);                      // word 3 := 1
void STVSNM(int n, int p);               // word 16
void STVVIX(int n, int k);               // word 18
void STVZIX(int n, int k);               // word 19
void STVPRD(int n, int m, int p);        // words 20, 21
void STVDEP(int n, int m, int p);        // words 22, 23
void STVFOP(int n, char letter, int v);  // "I" word 27, "D" word 28, "N" word 29, else nothing
void STVSPT(int n, int p);               // word 36
void STVSIE(int n, int p);               // word 37

// The search interval of the variable with model record REC: SPACE (1 model
// space, 2 u-space), whether the lower (KIND1) and upper (KIND2) bound are on,
// and their values. STATUS 0; -1 when REC is no variable.
void GTVSRI(int rec, int& space, bool& kind1, double& value1, bool& kind2, double& value2, int& status);

// The function options of variable record REC through the model store:
// REQUEST "NOPT" (R the count), "OPTINF" (R the type of option I; a menu of
// several items is answered as 1), "OPTVAL" (R, X or T by the option's type).
void GTVFOP(int rec, std::string_view request, int i, int& r, double& x, std::string& t, int& status);

// Single-event table words (entries of 14 words at PSEVEN). KEY "LHS": words
// 2, 3 of event N := V, C; "MES": words 13, 14; any other key: nothing.
void STSEVC(std::string_view key, int n, int v, int c);
// Words 13 and 14 of single event N; true when V > 0.
bool GTSE13(int n, int& v, int& c);
// Words 2 and 3 of the global-event entry.
void GTGBLP(int& v, int& c);
void STGBLP(int v, int c);

}  // namespace kestra
