// The two maps between a variable's value Z and the standard normal variable
// V: DISVTZ gives Z = F^-1(PHI(V)) and DISZTV gives V = PHI^-1(F(Z)), for
// every distribution of the registry, with the variable's EXTREME attribute
// applied on the standard normal side. One V-to-Z and one Z-to-V routine per
// distribution does the work, in the tail where it is accurate and in
// logarithms where probabilities become small.
//
// Status: 0 success; -1 success with Z exactly on a bound of the distribution;
// 1 parameters that do not define the distribution, or a Z outside the
// support (reverse direction); 2 the result cannot be computed; 3 illegal
// distribution number; 4 (generic inverse only) not one-dimensional.
#pragma once

#include <span>

namespace kestra {

// |idist| selects the distribution, a negative idist makes the call silent.
// n is the dimension (the multidimensional normal; 1 otherwise); cpar.size() is
// NCPAR; v and z hold n values each. iatr, ratr: the variable's attribute
// arrays (only read).
void DISVTZ(int idist, int n, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr,
            std::span<const double> v, std::span<double> z, int& ierr);
// known: n flags read by the multidimensional normal only (0: z[i] is to be
// filled in, which is why z is written too).
void DISZTV(int idist, int n, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr,
            std::span<double> z, std::span<int> known, std::span<double> v, int& ierr);
// The same for a one-dimensional distribution.
void DISVTZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double v,
            double& z, int& ierr);
void DISZTV(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double z,
            double& v, int& ierr);

// Generic inverse of a one-dimensional distribution through its distribution
// function (DISDDI) and a bracketed root search.
void DISGVZ(int idist, std::span<const double> cpar, std::span<int> iatr, std::span<double> ratr, double v,
            double& z, int& ierr);

// Chi-square fractile with dof degrees of freedom shifted by low, and back.
void CHIVTZ(double dof, double low, double v, double& z, int& ierr);
void CHIZTV(double dof, double low, double z, double& v, int& ierr);
// Inverse Gaussian fractile at probability p (relative tolerance tol).
void IGAINV(double ksi, double lambda, double low, double p, double tol, double& z, int& ierr);
// ln(-ln PHI(x)).
double DISLML(double x);
// The real root of a3 x^3 + a2 x^2 + a1 x + a0 = 0; status 1 without a unique one.
void HERCUB(double a3, double a2, double a1, double a0, double& x, int& ierr);

// V-to-Z routines: (parameters in computation order, v, z, status).
void BETVTZ(double r, double t, double low, double upp, double v, double& z, int& ierr);
void BINVTZ(int n, double p, double v, double& z, int& ierr);
void BURVTZ(double m, double c, double k, double low, double v, double& z, int& ierr);
void EXPVTZ(double rate, double low, double v, double& z, int& ierr);
void GAMVTZ(double k, double lambda, double low, double v, double& z, int& ierr);
void GGAVTZ(double alpha, double b, double c, double low, double v, double& z, int& ierr);
void GUMVTZ(double alpha, double b, double v, double& z, int& ierr);
void HERVTZ(double mean, double sd, double skew, double kurt, int kind, double v, double& z, int& ierr);
void IGAVTZ(double ksi, double lambda, double low, double v, double& z, int& ierr);
void LGNVTZ(double sigma, double mu, double low, double v, double& z, int& ierr);
void LHIVTZ(double ncycles, double delta, double v, double& z, int& ierr);
void MAXVTZ(double theta, double low, double v, double& z, int& ierr);
// factor: the packed upper Cholesky factor (column j holds U(1..j, j)).
void MNOVTZ(int n, std::span<const double> factor, std::span<const double> means, std::span<const double> v,
            std::span<double> z, int& ierr);
void NORVTZ(double mean, double sd, double v, double& z, int& ierr);
void ONSVTZ(double sigma, double low, double v, double& z, int& ierr);
void OVAVTZ(double mean, double scale, double v, double& z, int& ierr);
void PARVTZ(double sigma, double ksip, double low, double v, double& z, int& ierr);
void PODVTZ(double median, double beta, double low, double v, double& z, int& ierr);
void POIVTZ(double mean, double v, double& z, int& ierr);
void RAYVTZ(double theta, double low, double v, double& z, int& ierr);
void STUVTZ(double dof, double mean, double v, double& z, int& ierr);
void TRIVTZ(double low, double mode, double upp, double v, double& z, int& ierr);
void TNOVTZ(double mu, double sigma, double low, double upp, double v, double& z, int& ierr);
void UNIVTZ(double low, double upp, double v, double& z, int& ierr);
void WBLVTZ(double delta, double beta, double low, double v, double& z, int& ierr);

// Z-to-V routines: (parameters in computation order, z, v, status).
void BETZTV(double r, double t, double low, double upp, double z, double& v, int& ierr);
void BINZTV(int n, double p, double z, double& v, int& ierr);
void BURZTV(double m, double c, double k, double low, double z, double& v, int& ierr);
void EXPZTV(double rate, double low, double z, double& v, int& ierr);
void GAMZTV(double k, double lambda, double low, double z, double& v, int& ierr);
void GGAZTV(double alpha, double b, double c, double low, double z, double& v, int& ierr);
void GUMZTV(double alpha, double b, double z, double& v, int& ierr);
void HERZTV(double mean, double sd, double skew, double kurt, int kind, double z, double& v, int& ierr);
void IGAZTV(double ksi, double lambda, double low, double z, double& v, int& ierr);
void LGNZTV(double sigma, double mu, double low, double z, double& v, int& ierr);
void LHIZTV(double ncycles, double delta, double z, double& v, int& ierr);
void MAXZTV(double theta, double low, double z, double& v, int& ierr);
void MNOZTV(int n, std::span<const double> factor, std::span<const double> means, std::span<double> z,
            std::span<const int> known, std::span<double> v, int& ierr);
void NORZTV(double mean, double sd, double z, double& v, int& ierr);
void ONSZTV(double sigma, double low, double z, double& v, int& ierr);
void OVAZTV(double mean, double scale, double z, double& v, int& ierr);
void PARZTV(double sigma, double ksip, double low, double z, double& v, int& ierr);
void PODZTV(double median, double beta, double low, double z, double& v, int& ierr);
void POIZTV(double mean, double z, double& v, int& ierr);
void RAYZTV(double theta, double low, double z, double& v, int& ierr);
void STUZTV(double dof, double mean, double z, double& v, int& ierr);
void TRIZTV(double low, double mode, double upp, double z, double& v, int& ierr);
void TNOZTV(double mu, double sigma, double low, double upp, double z, double& v, int& ierr);
void UNIZTV(double low, double upp, double z, double& v, int& ierr);
void WBLZTV(double delta, double beta, double low, double z, double& v, int& ierr);

}  // namespace kestra
