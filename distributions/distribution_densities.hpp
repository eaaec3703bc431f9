// Densities and distribution functions of the distribution library: DISDDI
// evaluates, for one distribution with given computation parameters, the
// density, the distribution function, its complement or the logarithm of the
// density at a value, with the variable's EXTREME attribute applied (EXTDDI);
// one routine per distribution does the work; CHILPR gives the logarithm of
// the chi-square distribution function or its complement, which the gamma
// family and the chi-square fractiles share.
//
// Options (IOPT; the routines work on |IOPT|, and IOPT <= 0 makes DISDDI
// silent): 1 density; 2 F(x); 3 1 - F(x); 4 density and F; 5 density and
// 1 - F; 6 ln density; 7 density and ln F; 8 density and ln(1 - F) (7 and 8
// for the gamma and chi-square only).
// Status: 0 success; 1 parameters that do not define the distribution (or the
// multidimensional normal); 2 a value that cannot be represented (log density
// outside the exponent limits, ln of a zero density, a failed inner step);
// 3 illegal distribution number.
#pragma once

#include <span>

namespace kestra {

// param.size() is NPAR; x holds the NDIM argument values (x[0] for the
// one-dimensional distributions). iatr and ratr are the variable's attribute
// arrays; only read.
void DISDDI(int idis, int iopt, std::span<const double> param, std::span<int> iatr, std::span<double> ratr,
            std::span<const double> x, double& dens, double& prob, int& ierr);

// The extreme-value transformation of a density/distribution pair (n = |N| >= 2
// copies, largest for N > 0, smallest for N < 0). For option 6, `prob` must
// hold F(x) and `dens` the log density.
void EXTDDI(int iopt, int n, double& dens, double& prob, int& ierr);

// ln of the chi-square distribution function (sel 1) or its complement (sel 2)
// with `dof` degrees of freedom at x - shift. Status 1 when x - shift <= 0
// (result -DISBIG for sel 1, 0 for sel 2).
void CHILPR(int sel, double dof, double shift, double x, double& result, int& ierr);
// Both logarithms from one evaluation (the one not computed directly is
// ln(1 - e^other)); status 1 as above with lnF = -DISBIG, lnQ = 0.
void chiLogTails(double dof, double shift, double x, double& lnF, double& lnQ, int& ierr);
// ln of the one tail that its series or fraction gives directly: the lower
// (lower true) or the upper; status 1 as above with lnTail = -DISBIG, lower
// true. A caller that can take either tail saves forming the other one.
void chiLogOneTail(double dof, double shift, double x, double& lnTail, bool& lower, int& ierr);

// One routine per distribution: (option, parameters in computation order, x,
// density, probability, status).
void BETDDI(int opt, double r, double t, double low, double upp, double x, double& dens, double& prob,
            int& ierr);
void BINDDI(int opt, int n, double p, double x, double& dens, double& prob, int& ierr);
void BURDDI(int opt, double m, double c, double k, double low, double x, double& dens, double& prob,
            int& ierr);
void CHIDDI(int opt, double dof, double low, double x, double& dens, double& prob, int& ierr);
void EXPDDI(int opt, double rate, double low, double x, double& dens, double& prob, int& ierr);
void GAMDDI(int opt, double k, double lambda, double low, double x, double& dens, double& prob, int& ierr);
void GGADDI(int opt, double alpha, double b, double c, double low, double x, double& dens, double& prob,
            int& ierr);
void GUMDDI(int opt, double alpha, double b, double x, double& dens, double& prob, int& ierr);
// kind 1 Hermit-trans, 2 Hermit-secon.
void HERDDI(int opt, double mean, double sd, double skew, double kurt, int kind, double x, double& dens,
            double& prob, int& ierr);
void IGADDI(int opt, double ksi, double lambda, double low, double x, double& dens, double& prob, int& ierr);
void LGNDDI(int opt, double sigma, double mu, double low, double x, double& dens, double& prob, int& ierr);
void LHIDDI(int opt, double ncycles, double delta, double x, double& dens, double& prob, int& ierr);
void MAXDDI(int opt, double theta, double low, double x, double& dens, double& prob, int& ierr);
void NORDDI(int opt, double mean, double sd, double x, double& dens, double& prob, int& ierr);
void ONSDDI(int opt, double sigma, double low, double x, double& dens, double& prob, int& ierr);
void OVADDI(int opt, double mean, double scale, double x, double& dens, double& prob, int& ierr);
void PARDDI(int opt, double sigma, double ksip, double low, double x, double& dens, double& prob, int& ierr);
void PODDDI(int opt, double median, double beta, double low, double x, double& dens, double& prob, int& ierr);
void POIDDI(int opt, double mean, double x, double& dens, double& prob, int& ierr);
void RAYDDI(int opt, double theta, double low, double x, double& dens, double& prob, int& ierr);
void STUDDI(int opt, double dof, double mean, double x, double& dens, double& prob, int& ierr);
void TRIDDI(int opt, double low, double mode, double upp, double x, double& dens, double& prob, int& ierr);
void TNODDI(int opt, double mu, double sigma, double low, double upp, double x, double& dens, double& prob,
            int& ierr);
void UNIDDI(int opt, double low, double upp, double x, double& dens, double& prob, int& ierr);
void WBLDDI(int opt, double delta, double beta, double low, double x, double& dens, double& prob, int& ierr);

// F of the standard oval at -1 + u (u in [0, 2]), exact to rounding for
// small u, where the closed form loses the precision of its leading terms.
double ovalLowerTail(double u);
// Logarithms of the binomial and Poisson tails at k (whole number), each
// computed from the side where it is small so that neither underflows for a
// large number of trials or a large mean: lnF = ln P(X <= k), lnG =
// ln P(X > k), lnPk = ln P(X = k). Arguments must define the distribution.
void binomialLogTails(int n, double p, double k, double& lnF, double& lnG, double& lnPk);
void poissonLogTails(double mean, double k, double& lnF, double& lnG, double& lnPk);

}  // namespace kestra
