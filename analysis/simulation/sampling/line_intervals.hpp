// The intervals of a line x + t a of standard normal space that lie inside
// one cut set: inside its linearisation (YLINIS), and inside its true failure
// set, where every component's limit-state function is not positive
// (YINSML). The axis-orthogonal simulation values each sample line by them.
//
// The true intervals are found within a search range, component by
// component: the component's safe segments (function positive) are located
// by a sign search along the range, their bracketed ends refined as roots
// along the line, and the segments removed from the list of failure
// intervals.
//
// The interval list is the caller's: COUNT intervals of at most CAPACITY,
// interval i (0-based) from intervals[2i] to intervals[2i + 1] in the line
// parameter, its two end flags at flags[2i] and flags[2i + 1]: -1 an end of
// the search range, p > 0 the position in the cut set of the component whose
// root bounds it there (0 only while the list is being updated). Intervals
// are kept in ascending order and do not overlap. Both spans hold at least
// 2 CAPACITY elements.
//
// Components are numbered by their position b = 1 .. m in the cut set; the
// component selection lists hold the single-event number of each selected
// position (0 not selected, negated once searched).
//
// Statuses: 0 success; 1 an evaluation failed; 2 work space missing; 3 a
// list ran full (a message says which); 11 interruption by the user during an
// evaluation; -1 (sign search and root refinement only) a range whose end
// values are both exactly 0 and cannot be decided, or a root that did not
// converge within AOMAXF evaluations.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// The line through which YCNDIR evaluates: the single-event number of the
// component, the number of coordinates, the point x and the unit axis a, and
// the sign of the component's function (-1 for a member of a union rewritten
// as the intersection of the complements, whose failure is the event's
// safe side). Set by YCTNIS for each component it searches.
struct AOLINE {
  int component = 0;
  double sign = 1.0;
  int n = 0;
  std::span<const double> x;
  std::span<const double> a;
};
AOLINE& Aoline();

// A function along the line: its value at the line parameter t; a positive
// status means no value.
using LineFunction = std::function<double(double t, int& status)>;

// A safe segment of one component: its two ends; an end is fixed (an end of
// the searched range, or a point where the sign was seen) or bracketed (a root
// lies strictly between the two recorded parameters, whose function values
// have opposite signs; refined by YSECRT before use).
struct SafeEnd {
  double t = 0.0;
  bool bracketed = false;
  double from = 0.0, to = 0.0;    // the bracket
  double fFrom = 0.0, fTo = 0.0;  // the function values at its ends
};
struct SafeSegment {
  SafeEnd lower, upper;
};

// The interval of the line inside the linearised cut set K (N coordinates;
// hyperplanes alpha_i . u + beta_i = 0 of its linearisation entries, failure
// where alpha_i . u + beta_i <= 0). MODE 1 uses the entries of linearisation
// code 1 (the first GTKACT(K)); MODE 2 all linearised entries. LO and HI the
// line parameters where the line enters and leaves the set, LOWER and UPPER
// the positions of the components that bound it there, -1 for an end that no
// entry bounds (LO or HI then 0). A line parallel to a hyperplane on its safe
// side misses the set: LOWER = UPPER = 0, LO = HI = 0. LO >= HI (an empty
// interval) is not tested here. An accessor error ends the routine with what
// it found so far.
void YLINIS(int mode, int k, int n, std::span<const double> x, std::span<const double> a, int& lower,
            double& lo, int& upper, double& hi);

// Reduces the interval list (on entry the search range as one interval with
// flags -1) to the failure intervals of the line inside cut set K: components
// linearised at the first point (starting with LOWER, the component that
// bounds the linearised interval from below, and from the linear crossings),
// then those linearised at further points, then those not linearised.
// METHOD is the search method AOSMTD (1 to 4); Y the sample's basis
// coordinates, of which only y[0], the axis coordinate of X, is used.
// STATUS 0, 1, 2, 3, 11 as above; a root that did not converge gives 3 with
// a message (a partly reduced list is never passed off as the answer).
void YINSML(int method, int k, std::span<const double> y, std::span<const double> x,
            std::span<const double> a, int lower, int& count, int capacity, std::span<double> intervals,
            std::span<int> flags, int& status);

// The component selection of cut set K (M components) for the axis A of N
// coordinates: LIST[b - 1] = the single-event number of position b when
// selected, else 0; COUNT the number selected. With L_b the linearisation
// code of position b: MODE 1 selects L_b = 1, or L_b > 1 with alpha_b . a < 0;
// MODE 2 L_b > 1 with alpha_b . a >= 0; MODE 3 L_b <= 0.
void YCMPSL(int mode, int k, int n, std::span<const double> a, int& count, int m, std::span<int> list);

// Removes from the interval list the safe segments of every selected
// component of LIST (M entries; each entry is negated once searched),
// beginning with position START when it is selected, else with the first
// selected one. With LINEARSTART each component's root search starts from
// the crossing of the line with its linearisation hyperplane. Returns early
// once the list is empty. STATUS as YINTR1 gives it (the first non-zero one
// ends the search), 2 when work space is missing.
void YCTNIS(int method, std::span<const double> y, int k, int m, bool linearStart, std::span<int> list,
            std::span<const double> x, std::span<const double> a, int start, int& count, int capacity,
            std::span<double> intervals, std::span<int> flags, int& status);

// The crossing of the line with the linearisation hyperplane of the component
// at POSITION of cut set K: HIT true and T its line parameter; HIT false and
// T = 0 for position 0 or a line parallel to the hyperplane.
void YLCINT(int k, int position, int n, std::span<const double> x, std::span<const double> a, bool& hit,
            double& t);

// The value of the limit-state function of the component of AOLINE at
// x + t a, times its sign. STATUS as YCMPV1 gives it (0, 1, 2, 11), 1 when no work space
// is left for the point.
double YCNDIR(double t, int& status);

// The safe segments of function F within the current intervals: methods 1 to
// 3 search one range, from the lower end of the first interval to the upper
// end of the last; method 4 each interval separately. T0 is the line
// parameter of the axis coordinate 0, START the point from which each root
// refinement starts when it lies inside the bracket. NSEG segments (at most
// SEGMENTS.size()) come back with every bracketed end refined to a root.
// STATUS 0; 1 a failed evaluation; 2 work space; 3 more segments than
// SEGMENTS holds; 11 interruption; -1 an undecidable range or a root that
// did not converge.
void YINTR1(int method, const LineFunction& f, double t0, double start, int count,
            std::span<const double> intervals, int& nseg, std::span<SafeSegment> segments, int& status);

// The safe segments of F on the range [TLO, THI] by METHOD, appended to
// SEGMENTS from NSEG on (NSEG grows). Adjacent segments of method 4 that meet
// at a fixed end are joined. STATUS as YINTR1.
void YBRKSG(int method, const LineFunction& f, double t0, double tlo, double thi, int& nseg,
            std::span<SafeSegment> segments, int& status);

// The root of F in the bracket [BLO, BHI] (values FLO, FHI of opposite
// signs) by safeguarded secant steps, from START (when HASSTART and it lies
// strictly inside the bracket) and a second point one UINC1 further, else
// from the bracket's ends. STATUS 0, a positive evaluation status, or -1 when
// AOMAXF evaluations did not converge (ROOT then the last point).
void YSECRT(const LineFunction& f, double blo, double bhi, double flo, double fhi, bool hasStart,
            double start, double& root, int& status);

// Searches the range [P, Q], whose end values FP and FQ have one sign and
// are not 0 (else STATUS -1), for a point of the other sign on successively
// finer levels (down to a spacing of AOXMIN); appends the safe segments.
void YSGNSR(const LineFunction& f, double p, double q, double fp, double fq, int& nseg,
            std::span<SafeSegment> segments, int& status);

// Classifies the range [P, Q] by its end values (0 counts as positive) and
// appends its safe segment, if any. Both ends exactly 0: the midpoint
// decides, and STATUS -1 when it is 0 as well.
void YSGNCL(const LineFunction& f, double p, double q, double fp, double fq, int& nseg,
            std::span<SafeSegment> segments, int& status);

// Removes the safe segment [A, B] of the component at position C from the
// interval list; a segment strictly inside an interval splits it (both new
// ends flagged C). A segment with A >= B removes nothing. STATUS 0, or 3
// with a message when a split would exceed CAPACITY (the list unchanged).
void YINTUP(double a, double b, int c, int& count, int capacity, std::span<double> intervals,
            std::span<int> flags, int& status);

// The position (1-based) of the first positive entry of LIST; 0 when none.
int YFPOSC(std::span<const int> list);

}  // namespace kestra
