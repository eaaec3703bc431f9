// Start values of a distribution's own parameters from the sample mean and
// standard deviation (CVSTAT = m, s) and the value of the Lower-Bound
// parameter (CVLOW; for the Triangle also the Upper-Bound, CVUPP), in the
// terms of the distribution's own input sequence. CVFREE(p) is 1 for each
// position p still without a value; a converter fills CVPVAL(p) and clears
// the flag for each position it can compute, never touches a position whose
// flag is 0, and reads the known values from CVPVAL. A sequence the converter
// does not serve changes nothing but the lower bound's position. ISTAT 0; 1
// where the rule gives no valid value (Student-t with s <= 1, Gen-Pareto
// with ((m - L)/s)^2 >= 1; the flag then stays 1); 2 for an unregistered
// input sequence. No converter issues a message.
#pragma once

#include <span>

namespace kestra {

using FitMomentPair = std::span<const double, 2>;

void CHICNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void EXPCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void MAXCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void ONSCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void RAYCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void PARCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void LGNCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void GAMCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
// The Weibull shape b solves Gamma(1 + 2/b) / Gamma(1 + 1/b)^2 = 1 + r^2,
// r = s/(m - L): bracketed by factors of 10 from b = 1, then refined by the
// zero finder; a ratio that no shape reaches leaves Beta unset.
void WBLCNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, std::span<int> CVFREE, std::span<double> CVPVAL,
            int& ISTAT);
void TRICNV(int INSEQ, FitMomentPair CVSTAT, double CVLOW, double CVUPP, std::span<int> CVFREE,
            std::span<double> CVPVAL, int& ISTAT);
void GUMCNV(int INSEQ, FitMomentPair CVSTAT, std::span<int> CVFREE, std::span<double> CVPVAL, int& ISTAT);
void OVACNV(int INSEQ, FitMomentPair CVSTAT, std::span<int> CVFREE, std::span<double> CVPVAL, int& ISTAT);
void STUCNV(int INSEQ, FitMomentPair CVSTAT, std::span<int> CVFREE, std::span<double> CVPVAL, int& ISTAT);

}  // namespace kestra
