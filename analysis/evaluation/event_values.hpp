// The value of the analysed event at a point: every single event's signed
// distance from its threshold, every compound event's value from its members,
// and the system functions that run the whole chain from a V point.
//
// Convention: a value is negative exactly when the point lies inside the
// event. Single event N compares coordinate Z of a variable with threshold t:
// its value is s * (Z - t), s = -1 for ">" (relation code 3) and +1 otherwise;
// for "=" the event is the surface where the value is 0. A union takes the
// least of its members' values, an intersection (and a conditioned event) the
// largest.
//
// The value vectors lie in the real work area: PSEVAL (one value per single
// event) and PCSVAL (one value per compound event, in the vector form followed
// by the members of the vector event). Each evaluation takes fresh blocks and
// points the pointer-block words at them; the caller's release of the real
// work area gives them back (the system functions release them themselves).
//
// While the conditioning part of a conditioned analysis is analysed on its own
// (LCOSYS), only the single and compound events of the conditioning event are
// evaluated; the others keep the value 0.
//
// Statuses: 0 success, 1 a failed evaluation of a variable (the point
// printed), 2 work space exhausted, 11 interrupted by the user. The evaluators
// set the status only on failure; the caller passes 0.
#pragma once

#include <span>

namespace kestra {

// The value of single event N at the system context's current Z point.
double SEGVAL(int n);
// A new single-event value vector at PSEVAL.
void SEVALU(int& status);
// Entry E (1-based) of the compound-event evaluation order.
int CSSEQV(int e);
// The value of compound event N from its members' current values.
double CSEVAL(int n);
// True when compound event N belongs to part C (1 the event, 2 the
// conditioning event) of a conditioned analysis: its word 14 is C or 3.
bool CSMEMB(int n, int c);
// A new compound-event value vector at PCSVAL; VALUE is the analysed event's
// value (the conditioning event's while LCOSYS is set). A run without events
// analyses a variable: VALUE is then the selected variable's ("VA") value.
void CSVALU(double& value, int& status);
// The vector form of CSVALU: the NOUT (SMNOUT) member values of the analysed
// vector event into VALUES (at most its size are written); while LCOSYS is
// set the first element is the conditioning event's value.
void CSVVEC(int nout, std::span<double> values, int& status);

// The system function at the V point V: the Z values of the system context
// along SEQUENCE (X is passed on to the walk, SYVZEV), then the event values.
// With NEARESTWANTED 1, NEAREST is the single event of least absolute value
// (the first of equal ones; 0 when none); in the conditioning part only the
// conditioning event's single events take part. VALUE is the analysed event's
// value; in a conditioned analysis of the whole event, VALUE2 and VALUE3 are
// the values of the event and of the conditioning event (compound events 2
// and 3), otherwise 0. On a failed evaluation the outputs keep what they
// held. Both work areas are given back.
void SYFCTU(int nearestWanted, int x, std::span<double> v, std::span<const int> sequence, int& nearest,
            double& value, double& value2, double& value3, int& status);
// As SYFCTU with the NOUT values of a vector event into VALUES.
void SYVECU(int nearestWanted, int x, std::span<double> v, std::span<const int> sequence, int& nearest,
            int nout, std::span<double> values, double& value2, double& value3, int& status);

}  // namespace kestra
