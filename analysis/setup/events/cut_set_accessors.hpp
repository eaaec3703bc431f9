// Accessors of the cut-set tables (CUTTAB, the active words of the pointer
// block) and of the cut sets' linearisation tables (CUTLIN and its side
// tables, located by the words CTLN of the pointer block).
//
// The system and second-order routines, the design-point search of system
// components and the axis-orthogonal simulation never index these tables
// themselves: they ask these accessors, which check the numbers they are given
// and report a misuse through the error tracer (work_areas/error_tracer.hpp):
// the check prints its message and marks an error as pending, the accessor
// then prints " Error tracer called from: <its name>" and returns its default,
// and every caller on the way out does the same. Cut-set numbers K and
// constraint numbers L are tested for positivity only; K is not compared with
// MALL nor L with the cut set's length (the work-area access still stops the
// program on a position outside an area).
//
// A constraint is a member of a cut set, numbered L = 1 .. GTKCUT(K) in the
// order of the member list. Its linearisation index A(K, L) is the entry of
// the list at CTLN.PLNIDX at the member's position PKMDST(K) + L - 1; it is
// positive once the member has been linearised and selects the member's slot
// in the cut set's blocks.
//
// The 15 words of cut set K's CUTLIN entry (IW(CTLN.PCTLIN + 15(K-1) + w - 1))
// are real-work-area positions of first elements; element A of a block belongs
// to linearisation index A:
//   1 reliability index, 2 first-order index, 3 second-order index, 5 gradient
//   norm, 15 equality measure: one value per linearised member;
//   6 unit normals, 7 linearisation points in standard normal space: NVS values
//   per linearised member; 14 linearisation points in Z space: NZS values;
//   11 two values for the whole cut set (final log-probability, second-order
//   correction in log form).
// NVS and NZS are the numbers of V and Z coordinates of the system context.
//
// Every accessor is a few index operations: no allocation and no message on
// the good path.
#pragma once

namespace kestra {

// --- Counts and words of a cut set. Check: CHKCUT(K); on failure the trace
// line of the accessor and the default (in brackets).

// Number of members of cut set K (entry K of PLENSB) [0].
int GTKCUT(int k);
// The type word of cut set K written by the linearisation (0 small, 1 large
// intersection) [-1].
int GTCTTP(int k);
// Number of equality members of cut set K [0].
int GTEQUA(int k);
// Number of members of cut set K linearised at its first point (code 1) [0].
int GTKACT(int k);
// Number of members of cut set K of code 1 or higher: the linearised members [0].
int GTKEAC(int k);
// Number of linearisation points of cut set K [0].
int GTCTNL(int k);
// First value of cut set K's two-value block (word 11): its final
// log-probability [0.0].
double GTCTLP(int k);
// First minus second value of that block: the first-order log-probability [0.0].
double GTLCTP(int k);
// True when cut set K's retained word is 0 (dropped from the system or not
// computed). No check: K must be a cut set.
bool GTCMPI(int k);
// The variable sequence of the current cut set CUTNO: NVAR = its length
// (PLVASQ(CUTNO)) and P = PFVASQ + PSVASQ(CUTNO) - 1, the integer-area
// position of its first variable. No check: CUTNO must be a cut set.
void GTCTSQ(int& nvar, int& p);

// --- Member flags per linearisation point.

// Integer-area position of the flags of cut set K's members at linearisation
// point LINPNT: the cut set's point-table pointer + (LINPNT - 1) * GTKCUT(K);
// flag J is IW(result + J - 1). Checks CHKCUT(K), then CHKPOS(LINPNT,
// "LINPNT") [0].
int GPCTAL(int k, int linpnt);
// The first member J (1 .. GTKCUT(K)) whose flag at point N is non-zero and
// whose flag is 1 at none of the points 1 .. N - 1 (a non-zero flag other than
// 1 at an earlier point does not disqualify it); 0 when there is none. Checks
// CHKCUT(K), then CHKPOS(N, "N") (a point number that is not positive would
// read before the table); GPCTAL(K, 1) and GTKCUT(K) each followed by the
// trace [0].
int GTFLCN(int k, int n);

// --- Constraints by linearisation index (linear search over the members of
// cut set K, the first match wins).

// The constraint number L whose linearisation index is A; 0 when none. Calls
// GTKCUT(K) and then the trace: 0 when an error is pending (also one from an
// earlier call of the same analysis).
int CATOCN(int k, int a);
// The single-event number (PKMD) of the constraint of cut set K whose
// linearisation index is A. An empty cut set (K not positive included, which
// GTKCUT reports) or an index the cut set does not hold is a programming
// error: "FATAL ERROR: Wrong use of routine GTEVCN" with the default severity
// and the walkback report; the program goes on and the result is 0.
int GTEVCN(int k, int a);
// +1.0 when the type (PKMDT) of that constraint is 1, otherwise -1.0. Misuse as
// GTEVCN with "... routine GTSESC"; the result is then +1.0.
double GTSESC(int k, int a);

// --- Positions in the per-member blocks of cut set K. L = 0 asks for the
// block itself (the word, no member looked at, even before the cut set is
// linearised); L > 0 for constraint L's element, with A = A(K, L). Checks
// CHKCUT(K), and for L other than 0 CHKCON(L) (a negative L is refused) and
// CHCNLI(K, L) [0].

int GPCNBL(int k, int l);  // word 1 (+ A - 1): reliability index
int GPCNGN(int k, int l);  // word 5 (+ A - 1): gradient norm
int GPCNAL(int k, int l);  // word 6 (+ NVS (A - 1)): unit normal
int GPCNUL(int k, int l);  // word 7 (+ NVS (A - 1)): point in standard normal space
int GPCNZL(int k, int l);  // word 14 (+ NZS (A - 1)): point in Z space
int GPCNMS(int k, int l);  // word 15 (+ A - 1): equality measure

// --- Values per constraint. Checks CHKCUT(K), CHKCON(L), CHCNLI(K, L) [0.0].

// RW(word 2 + A(K, L) - 1): the first-order reliability index of constraint L.
double GTCNBF(int k, int l);
// RW(word 3 + A(K, L) - 1): the second-order reliability index of constraint L.
double GTCNBS(int k, int l);

// True when K > 0, L > 0 and A(K, L) > 0. K not positive: CHKCUT reports, then
// the trace of CHCNLI, false. L not positive: CHKCON reports, the trace,
// false. A(K, L) <= 0: the three lines " FATAL ERROR: CONSTRAINT NO. <L>",
// "              IN CUT SET NO. <K>" and "              IS NOT LINEARIZED"
// (numbers in fields of 8) with the default severity, ERRSET, the trace,
// false.
bool CHCNLI(int k, int l);

}  // namespace kestra
