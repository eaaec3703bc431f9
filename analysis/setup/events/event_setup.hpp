// The event set-up of the first- and second-order methods: the analysed event
// as a union (series system) of cut sets, each an intersection (parallel
// system) of single events, with the variables each cut set depends on; and
// the small event accessors used around those tables.
//
// The tables lie in the integer work area, taken in stack order and kept for
// the whole analysis (work_areas/pointer_block.hpp, CUTTAB, gives their layout).
// Element J of a list with pointer P is at IW(P + J - 1). Compound-event
// members are (number, kind) pairs: kind 1 a single event (its number in the
// single-event table), kind 2 a union, 3 an intersection (their numbers in
// the compound-event table).
//
// Statuses: 0 success, 1 the event cannot be set up (reported), 2 the integer
// work area is exhausted (everything taken since entry given back).
#pragma once

#include <span>

namespace kestra {

// The cut-set tables of compound event N: PKMDST, PLENSB (start and length of
// each cut set in the component list), PKMD (the components: single-event
// numbers), PKMDT (per component 1 ordinary, 2 equality, 3 complemented), MALL
// cut sets, KALL (1 for a single event, the number of distinct components of
// an intersection, the number of single events of the run for a union),
// IDMKMD components in all; CONVPA true when a union of single events was
// rewritten as one complemented intersection (option "FSSERI" 2). An event
// that is not a single event, a union or intersection of single events, or a
// union of intersections of single events is reported ("Cannot do FORM/SORM
// calculation on:") with status 1; a union of several cut sets in a nested
// analysis likewise, with the nested-reliability message.
void DRFMSM(int n, int& pkmdst, int& plensb, int& pkmd, int& pkmdt, int& mall, int& kall, int& idmkmd,
            bool& convpa, int& status);

// The cut sets of union N, nested unions flattened where they stand (their
// members go to the end of the list), in member order; equal cut sets are not
// merged. Status 1 (not reported here) when an intersection holds a union.
void DRSESY(int n, int& pkmdst, int& plensb, int& pkmd, int& mall, int& kall, int& idmkmd, int& status);

// The sorted distinct single events of intersection (or conditioned event) N,
// nested intersections expanded: COUNT of them in a list at P, which stays
// taken. Status 1 (not reported here) when a union lies inside.
void DRPASY(int n, int& p, int& count, int& status);

// The variable sequence of each of the MALL cut sets (DRPAVA over its
// components): PLVASQ(K) variables for cut set K, from position PSVASQ(K)
// (1 = first) of the block at PFVASQ. Status 0 or 2.
void DRFMVA(int pkmdst, int plensb, int pkmd, int mall, int& pfvasq, int& psvasq, int& plvasq, int& status);

// Member I (1-based) of compound event N: its number and kind.
void GTCSMB(int n, int i, int& number, int& kind);
// The number of members of compound event N.
int GTCSNM(int n);
// Sorts the integers ascending in place.
void ISORTB(std::span<int> v);
// The number of output quantities of a simulated distribution analysis: the
// member count of the analysed event (compound event 1) when it is a vector
// event, otherwise 1.
int SMNOUT();
// -1.0 when single event N has the relation ">" (code 3), otherwise +1.0.
double SESIGN(int n);
// True when single event N belongs to part C (1 the event, 2 the conditioning
// event) of a conditioned analysis: its membership word 12 is C or 3.
bool SEINCX(int n, int c);
// True when an equality single event (relation code 2) takes part in:
// K > 0 cut set K of the active tables; K = 0 the model (in a conditioned
// analysis of the conditioning part alone, only the conditioning event's
// single events count); K = -1 the event, K = -2 the conditioning event of a
// conditioned analysis. False for any other K.
bool HASEQC(int k);

}  // namespace kestra
