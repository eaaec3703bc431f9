// Moments of a distribution: DISMOM returns the mean, standard deviation,
// skewness, kurtosis (not reduced by 3) or median, from closed forms where a
// distribution has them and otherwise by numerical integration of the density
// (DISGMO) or, for the median, the value at V = 0. Moments of a
// one-dimensional variable are cached in its attribute arrays.
//
// Status: 0 success; 1 parameters rejected (the report is left in the message
// buffer for the caller's next message); 2 the characteristic does not exist
// or cannot be computed; 3 the name is not one of "MEAN", "STDV", "SKEW",
// "KURT", "MEDIAN"; 4 illegal distribution number. The per-distribution
// routines use 3 for "no closed form" (DISMOM then falls back).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// value receives ndim values for the multidimensional normal ("MEAN",
// "MEDIAN"), one otherwise. iatr, ratr: in and out (the cache).
void DISMOM(std::string_view name, int idis, int ndim, std::span<const double> param, std::span<int> iatr,
            std::span<double> ratr, std::span<double> value, int& ierr);
void DISMOM(std::string_view name, int idis, std::span<const double> param, std::span<int> iatr,
            std::span<double> ratr, double& value, int& ierr);
// Numerical moments of a one-dimensional distribution (with its EXTREME attribute).
void DISGMO(std::string_view name, int idis, std::span<const double> param, std::span<int> iatr,
            std::span<double> ratr, double& value, int& ierr);

// Per-distribution closed forms: (name, parameters in computation order, value, status).
void BETMOM(std::string_view name, double r, double t, double low, double upp, double& value, int& ierr);
void BINMOM(std::string_view name, int n, double p, double& value, int& ierr);
void BURMOM(std::string_view name, double m, double c, double k, double low, double& value, int& ierr);
void CHIMOM(std::string_view name, double dof, double low, double& value, int& ierr);
void EXPMOM(std::string_view name, double rate, double low, double& value, int& ierr);
void GAMMOM(std::string_view name, double k, double lambda, double low, double& value, int& ierr);
void GGAMOM(std::string_view name, double alpha, double b, double c, double low, double& value, int& ierr);
void GUMMOM(std::string_view name, double alpha, double b, double& value, int& ierr);
void HERMOM(std::string_view name, double mean, double sd, double skew, double kurt, double& value,
            int& ierr);
void IGAMOM(std::string_view name, double ksi, double lambda, double low, double& value, int& ierr);
void LGNMOM(std::string_view name, double sigma, double mu, double low, double& value, int& ierr);
void LHIMOM(std::string_view name, double ncycles, double delta, double& value, int& ierr);
void MAXMOM(std::string_view name, double theta, double low, double& value, int& ierr);
void MNOMOM(std::string_view name, int ndim, std::span<const double> means, std::span<double> value,
            int& ierr);
void NORMOM(std::string_view name, double mean, double sd, double& value, int& ierr);
void ONSMOM(std::string_view name, double sigma, double low, double& value, int& ierr);
void OVAMOM(std::string_view name, double mean, double scale, double& value, int& ierr);
void PARMOM(std::string_view name, double sigma, double ksip, double low, double& value, int& ierr);
void PODMOM(std::string_view name, double median, double beta, double low, double& value, int& ierr);
void POIMOM(std::string_view name, double mean, double& value, int& ierr);
void RAYMOM(std::string_view name, double theta, double low, double& value, int& ierr);
void STUMOM(std::string_view name, double dof, double mean, double& value, int& ierr);
void TRIMOM(std::string_view name, double low, double mode, double upp, double& value, int& ierr);
void TNOMOM(std::string_view name, double mu, double sigma, double low, double upp, double& value, int& ierr);
void UNIMOM(std::string_view name, double low, double upp, double& value, int& ierr);
void WBLMOM(std::string_view name, double delta, double beta, double low, double& value, int& ierr);

}  // namespace kestra
