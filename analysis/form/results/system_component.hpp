// The system-component search: the design point of several components of a
// cut set at once (YBETCU), its start points (YSTRTP, ZSTRCT, YSTNOR, YCMPLN,
// YCMPVG), the constraints the optimiser sees (SYCNST, SYCNSTW, MCNSTR,
// QCONF2 and the dispatcher SYOPSL, the callback SYFUGRCB, the method choice
// SYOPTI) and the value of a component in both component modes (YLINCMPV,
// YLINVAL, YLINGR).
//
// Component modes (CMPMOD, Yoptns().componentSource): 1 the components are
// single events of the model, evaluated on the system context (context 2);
// 0 they are rows of the linearisation table Ylintab() of the multinormal
// stage. LARGIN (Yoptns().largeIntersection) fixes the sign of the
// constraints handed to the optimiser: 0 every component enters negated (the
// feasible side is where the component is not positive); 1 the components
// enter as they are, except that with equalities present the inequalities
// enter negated.
//
// Status codes: 0 success, 1 a failed evaluation or search, 2 work space
// exhausted, 11 interrupted by the user; MCNSTR answers 9003 for a failed
// evaluation and 9111 for exhausted work space (codes that end the optimiser
// at once).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "analysis/form/search/design_point_step.hpp"

namespace kestra {

// The component tables of the running search, copies of the caller's arrays
// made by YBETCU for the duration of one search: the optimiser's constraint i
// is component order[i] (1-based; the equality components, role 2, first).
struct SYCMPT {
  std::vector<int> order, events, roles, kinds, aux;
  std::vector<double> scales;
  int count() const { return static_cast<int>(order.size()); }
  bool operator==(const SYCMPT&) const = default;
};
SYCMPT& Sycmpt();

// The method of the system search: "SYOPMT" when a single-event context
// exists, else "OPTMTD".
int systemSearchMethod();

// --- Component values (both modes).

// The value of component K: model mode SESIGN(K)·(Z - threshold) of single
// event K on the Z values of context 2 (U is not used); otherwise row K of
// the linearisation table at U. STATUS 0.
void YLINCMPV(int k, int n, std::span<const double> u, double& value, int& status);
// Row K of the linearisation table at U; writes the shifted first coordinate
// and the chain factor into the table. STATUS 0.
void YLINVAL(int k, int n, double& value, std::span<const double> u, int& status);
// The same with the gradient in U (coordinates beyond K get 0).
void YLINGR(int k, int n, double& value, std::span<const double> u, std::span<double> gradient, int& status);

// --- Constraints of the optimiser.

// Values (VALWANTED and VALFLAGS(i)) and gradients (GRADWANTED and
// GRADFLAGS(i)) of the NCOMP constraints at U; DG(i, k) at i + k·ncomp
// (0-based).
void SYCNST(bool valwanted, bool gradwanted, int ncomp, std::span<const bool> valflags,
            std::span<const bool> gradflags, int me, int n, std::span<const double> u, std::span<double> g,
            std::span<double> dg, int& status);
// The same with gradients by differences of "UINC1" of the system context:
// GRADOPT 2 forward from the values of G (computed here when VALWANTED),
// otherwise central.
void SYCNSTW(int gradopt, bool valwanted, bool gradwanted, bool unused, int me, int ncomp,
             std::span<const double> u, int n, std::span<const bool> valflags,
             std::span<const bool> gradflags, std::span<double> g, std::span<double> dg, int& status);
// A perturbed point of SYCNSTW evaluated by a process that evaluates points
// for another (PointKind::kSystemComponentValues): the constraint values
// that SYCNST gives there, into OUT.
void systemComponentValuesAt(std::span<const double> in, std::span<double> out, int& status);
// A point of model components evaluated by another process opens with a
// head that carries the search's component table (ME, NCOMP, the NCOMP
// flags of the constraints wanted, the table): its number of words, and the
// head written into IN. The points may be dealt when the wanted constraints
// are single events of the model that the working model evaluates by itself
// and no debug lines come from inside their evaluations.
std::size_t componentPointHeadWords(int ncomp);
void writeComponentPointHead(int me, int ncomp, std::span<const bool> flags, std::span<double> in);
bool componentPointsDealable(int ncomp, std::span<const bool> flags);
// A probe of a single event's design point evaluated for another process
// (PointKind::kDesignPointProbe): input the head of one constraint, then the
// point U; the value QCONF2 gives there, into OUT (one value).
void designPointProbeAt(std::span<const double> in, std::span<double> out, int& status);
// SYCNST when the method is 1 to 3 and the gradient option is 1, else SYCNSTW.
void SYOPSL(bool valwanted, bool gradwanted, int ncomp, std::span<const bool> valflags,
            std::span<const bool> gradflags, int me, int n, std::span<const double> u, std::span<double> g,
            std::span<double> dg, int& status);
// Objective and constraints in the linearised mode: MODE 0 values, otherwise
// values and gradients; DG(i, k) at i + k·mmax.
void MCNSTR(int mode, int ncomp, int me, int mmax, int n, std::span<const double> u, double& f,
            std::span<double> g, std::span<double> df, std::span<double> dg, int& status);
// The component values at X + T·S in optimiser order, with no LARGIN sign.
void QCONF2(int ncomp, int n, std::span<const double> x, std::span<const double> s, double t,
            std::span<double> values, int& status);
// Value and gradient of row R of the linear components (YCMPL1, Cmplst()) or
// of the system linearisation (YCMPL2, Sylntb()); STATUS 1 while no table is
// published.
void YCMPL1(int r, int n, std::span<const double> u, double& value, std::span<double> gradient, int& status);
void YCMPL2(int r, int n, std::span<const double> u, double& value, std::span<double> gradient, int& status);
// Value and gradient (YRSMCG) or value (YRSMCV) of component R's published
// response surface: block R of the system kind's surface (Rsmsurf(2)).
void YRSMCG(int r, std::span<const double> u, int n, double& value, std::span<double> gradient);
void YRSMCV(int r, std::span<const double> u, int n, double& value);
// The optimiser callback of the system kind (the printing optimiser's
// protocol).
void SYFUGRCB(int mode, int& ncall, int m, int me, int mmax, int n, double& f, std::span<double> g,
              std::span<double> df, std::span<double> dg, std::span<const double> x,
              std::span<const bool> valueFlags, std::span<const bool> gradientFlags, int& status);
// The system method by option: 2 NLPQL, 3 RFCRC, 4 response surface, 1 and
// others SQP; SQP at once while CMPMOD is 0. RFCRC and the response surface
// take one component only (an intersection is refused by them).
void SYOPTI(int n, int ncomp, int me, std::span<const double> start, std::span<const double> lo,
            std::span<const double> up, std::span<double> ustar, double& distance, std::span<double> values,
            std::span<double> gradients, std::span<int> actflags, std::span<double> multipliers, int& status);

// What the model-mode evaluations of the running search left behind: the
// point whose values the Z vector of context 2 holds (empty when unknown) and
// the latest points (at most kSystemTrailPoints, the latest last) at which a
// single component's value and gradient were evaluated; of a search of
// several components, the same per component in the optimiser's order; and
// the first component (in the caller's order, -1 none) whose value or
// gradient overflowed a double, the gradient counted as overflowing when its
// squared length does. YBETCU clears it before each search.
inline constexpr std::size_t kSystemTrailPoints = 12;
struct SystemSearchTrail {
  std::vector<double> valuesAt;
  std::vector<LimitStatePoint> points;
  std::vector<std::vector<LimitStatePoint>> components;
  int overflowComponent = -1;
  bool overflowGradient = false;
};
SystemSearchTrail& systemSearchTrail();

// --- Start points.

// By "FSSTRT": 0 the origin (U kept when KEEP is non-zero), 1 the mean of the
// components' own start points for slot K = 1 (else as 0); 2 the point of
// the previous solution of the current cut set (its first linearised member's
// with LARGIN 0 and K = 1, else the member that point P belongs to, when that
// is K), when the cut set was linearised by the same intersection method;
// otherwise 2 acts as 0 and 3 as 1.
void YSTRTP(int keep, int ncomp, std::span<const int> events, int largin, int k, int p, int n,
            std::span<double> u, int& status);
// The mean over the components with a non-zero event of the V coordinates of
// their events' own start points.
void ZSTRCT(int ncomp, std::span<const int> events, int n, std::span<double> u, int& status);
// U := the point nearest to the origin of row K's linearisation at U; U is
// kept when the linearisation fails (vanishing gradient).
void YSTNOR(int n, int k, std::span<double> u, std::span<double> gradient, std::span<double> newton,
            std::span<double> nearest);
// The linearisation of row K at U: value G, GRADIENT, GG = |gradient|^2, the
// Newton point and the nearest point of its hyperplane. STATUS 2302 for a
// vanishing gradient, an evaluation status s as s - 6700.
void YCMPLN(int n, int k, std::span<const double> u, double& g, std::span<double> newton,
            std::span<double> nearest, std::span<double> gradient, double& gg, int& status);
// Value and gradient of row K (linearised mode).
void YCMPVG(int k, int n, std::span<const double> u, double& g, std::span<double> gradient, int& status);

// --- The search.

// The design point of the NCOMP components (EVENTS, ROLES, KINDS, AUX,
// SCALES) from the start strategy (P the linearisation point, K the
// component slot, KEEP); on return BETA (negative with LARGIN 1), U the
// design point, per component in the caller's order and scaling ACTFLAGS,
// VALUES, GRADIENTS (component j's in elements j·n .. j·n + n - 1) and
// MULTIPLIERS. STATUS 1 also for work space exhausted in its own
// allocations.
void YBETCU(int n, int ncomp, std::span<const int> events, std::span<const int> roles,
            std::span<const int> kinds, std::span<const int> aux, int p, int k, int keep,
            std::span<const double> scales, double& beta, std::span<double> u, std::span<int> actflags,
            std::span<double> values, std::span<double> gradients, std::span<double> multipliers,
            int& status);

}  // namespace kestra
