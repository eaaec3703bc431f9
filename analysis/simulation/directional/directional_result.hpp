// The stored result of a directional simulation ("DIR SIM", and for a
// conditioned event also "DIR SIM INTERS" and "DIR SIM COND"): the
// observations and their sorted copy, the probability with its standard
// deviation, the simulated derivatives of the probability with respect to the
// sensitivity parameters turned into derivatives of the reliability index
// and of log10 of the probability, and importance factors from the
// derivatives with respect to the means of the standard normal coordinates.
//
// Every derived quantity carries a standard deviation by the delta method
// from the standard deviations of the simulated means and their covariances
// with the probability.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Stores one result through RSDIRS. VARIANT "CONDITION", "INTERSECTION" or
// " " (trailing blanks do not count) chooses the table; N observations SIMS;
// P and its standard deviation SP (P may be UNDEFI, SP negative when
// undefined); NPAR sensitivities S with the standard deviations SIGMA of
// their means and their covariances C with P; with IMPORTANCE the NV mean
// derivatives D with standard deviations DSD and covariances DCOV.
// "Sens Beta" needs 0 < P < 1 and a positive density at the index, "Sens
// Lg10(P)" 0 < P <= 1, importance factors 0 < P < 1. IMPORTANCE is cleared
// when no importance factor is formed. STATUS 0 (also when storing is off),
// 1 a failed write, 2 work space exhausted.
void DSEND(std::string_view variant, int n, std::span<const double> sims, double p, double sp, int npar,
           std::span<const double> s, std::span<const double> sigma, std::span<const double> c,
           bool& importance, int nv, std::span<const double> d, std::span<const double> dsd,
           std::span<const double> dcov, int& status);

// Importance factors in per cent (IMP, with standard deviations IMPSD; room
// for NV + the number of importance groups each) from the NV derivatives D
// of P with respect to the means of the coordinates (standard deviations
// DSD, covariances DCOV with P): the derivatives of the reliability index by
// DSBSEN, then DBTOIM; NIMP the number of factors. STATUS 0; 1 when the
// index or its density cannot be formed (0 < P < 1 needed); 2 work space.
void DPTOIM(int nv, double p, double sp, std::span<const double> d, std::span<const double> dsd,
            std::span<const double> dcov, int& nimp, std::span<double> imp, std::span<double> impsd,
            int& status);

// The derivative of the reliability index beta = -PHI^-1(P) from the
// derivative S of P (PHI the density at beta; P, its standard deviation SP,
// SIGMA that of S, C their covariance): DERIV = -S/PHI and its standard
// deviation by the delta method, d(beta')/dP = S·beta/PHI², so
//   var = SIGMA²/PHI² + SP²·(d·beta/PHI)² - 2·(C/PHI)·(d·beta/PHI), d = S/PHI
// (0 when that is not positive).
void DSBSEN(double phi, double p, double sp, double s, double sigma, double c, double& deriv, double& sd);

// The derivative of log10 P from the derivative S of P: DERIV = S/(P ln 10),
// and its standard deviation by the delta method,
//   var = (SIGMA²/P² + SP²·S²/P⁴ - 2·C·S/P³)/(ln 10)²
// (0 when that is not positive).
void DSLSEN(double p, double sp, double s, double sigma, double c, double& deriv, double& sd);

}  // namespace kestra
