// The standard normal functions of the distribution library: density and
// distribution with explicit range control, ln PHI, its inverse from the
// logarithm of a probability and from a probability, the ratio phi/PHI, and
// the logarithm of a signed sum of numbers held as logarithms. Every
// transformation of the library passes through them, and they stay accurate
// far into both tails.
//
// This unit depends on the numerical library and the base services only, so
// that the plug-in function library can use it without the registry: the
// machine-dependent bounds it needs are derived here from the machine
// constants by the same rules the registry uses for its library constants.
#pragma once

namespace kestra {

// Options of DISSND (the density options of the library use the same numbers).
inline constexpr int DISSND_DENSITY = 1;
inline constexpr int DISSND_DISTRIBUTION = 2;
inline constexpr int DISSND_COMPLEMENT = 3;
inline constexpr int DISSND_DENSITY_DISTRIBUTION = 4;
inline constexpr int DISSND_DENSITY_COMPLEMENT = 5;
inline constexpr int DISSND_LOG_DENSITY = 6;

// Standard normal functions by option (1 phi, 2 PHI, 3 1 - PHI, 4 phi and PHI,
// 5 phi and 1 - PHI, 6 ln phi into `density`). Status 0, or 2 when the result
// lies outside the representable range: a saturated tail (density 0 and the
// probability 0 or 1) or a density whose logarithm is outside the exponent
// limits (density 0, probability not written). An output the option does not
// name is written only when the result is saturated. Any other option
// computes the density only.
void DISSND(int option, double v, double& density, double& probability, int& status);

// ln PHI(v), by the Mills-ratio continued fraction beyond |v| = 5. A NaN gives NaN.
double DISVLP(double v);

// v with ln PHI(v) = lp, for lp <= 0: Wichura's rational fractile (AS 241) of the smaller
// tail down to 1e-300, Halley steps on ln PHI below.
double DISLPV(double lp);

// v with ln(-ln PHI(v)) = y (the reverse of DISLML), for y >= ln(1e-300): the
// upper tail 1 - PHI(v) = 1 - exp(-e^y) has its logarithm y + ln((1 -
// e^-w)/w), w = e^y, by its series where the tail is below 0.075, so that
// neither expm1 nor log is taken there; elsewhere as DISLPV(-e^y).
double normalOfLogLog(double y);

// v with PHI(v) = p. Status 0, or 1 when p is not strictly between 0 and 1 (v = 0).
void DISPTV(double p, double& v, int& status);

// phi(v)/PHI(v), finite where PHI(v) underflows.
double DISMLR(double v);

// ln|sa e^la + sb e^lb| for signs sa, sb of +1 or -1; the sign of the sum goes
// to `sign` (0 when the sum vanishes, and the result is then 0).
double DISLSE(double la, double lb, double sa, double sb, double& sign);

// The Mills ratio Q(a)/phi(a) for a >= 5 (Q the upper tail), by its continued
// fraction. A NaN gives NaN.
double normalMillsRatio(double a);

// The bound beyond which the normal tail underflows: -1 until the first call
// of DISSND, then fixed.
double DISXLIM();

}  // namespace kestra
