// Directional simulation of the probability of the analysed event (a single
// event, a union or intersection, or a conditioned event) in the standard
// normal space. One simulation is one set of directions through the origin
// (directional_directions.hpp); its observation is the probability content,
// averaged over the set, of the parts of the directions beyond the limit
// state. The estimate is the mean of the observations, its standard
// deviation that of a mean. Alongside, the derivatives of the probability
// with respect to the sensitivity parameters and (for importance factors)
// to the means of the coordinates are simulated.
//
// When the origin lies in the failure domain (the scaled value at the origin
// F0T, or F0C of the condition, is negative) the searches give the content
// of the safe domain: the run accumulates that complement and turns it round
// at the end; the stored observations are the turned ones, and a continued
// run turns them back before it goes on.
//
// A conditioned event is simulated along the same directions for the
// condition C and the intersection I; its result is P(I)/P(C), and I, C and
// the ratio are stored as three results.
#pragma once

#include <span>

#include "analysis/run/simulation_drivers.hpp"

namespace kestra {

// The run. METHOD the direction scheme (3, 2, 1, any other value 0); TOTAL the
// number of simulations to stop at; DONE those stored on entry (0 fresh),
// all made on return; NV the coordinates; NPAR (in, out) the sensitivity
// parameters, 0 on return when none were formed; IMPORTANCE (out) whether
// importance factors were formed. P and BETA (out): the final probability
// and its reliability index (UNDEFI when not defined). ARRAYS: real-work-area
// positions of the final sensitivity mean, standard deviation and covariance
// with P (NPAR each) and of the same three for the mean derivatives (NV
// each) — the event's, or the ratio's for a conditioned event (1: no array).
// EVENT (the event, or I) and CONDITION (C): the observations (room TOTAL)
// and the accumulators of the sensitivities and mean derivatives; on return
// they hold the observations, the means, the standard deviations of the
// means and the covariances of the means, as stored.
// STATUS 0 success (a failed evaluation after some simulations is reported
// and the completed ones stored); 1 a failed evaluation before any
// simulation; 2 work space or memory exhausted, a scheme that forms no
// direction with NV coordinates, or a failed store; 11 interrupted by the
// user (at once, without a message). After a status above 0 NPAR is 0 and
// IMPORTANCE false.
void DSGO(int method, int total, int& done, int nv, int& npar, bool& importance, double& p, double& beta,
          std::span<const int, 6> arrays, DirectionalPart& event, DirectionalPart& condition, int& status);

// Running mean and unbiased variance with the N-th value X.
void DSUMVA(int n, double x, double& mean, double& variance);
// Running covariance of X and Y with their N-th values, from the means
// before their own update (callers update the covariance first).
void DSUCOV(int n, double x, double y, double meanX, double meanY, double& covariance);

// The derivative R' of the ratio R = PI/PC with respect to one parameter from
// the derivatives SI and SC, its standard deviation SR and its covariance CR
// with R, by the delta method over (PI, PC, SI, SC): standard deviations SPI,
// SPC, SSI, SSC, covariances CI = cov(PI, SI), CC = cov(PC, SC), CIC =
// cov(PI, PC); the three covariances the run does not estimate are bounded
// by full correlation with the sign that makes their terms add. STATUS 0, or
// 1 unless 0 < PC <= 1 and 0 <= PI <= PC.
void DSCDSN(double pI, double spI, double sI, double ssI, double cI, double pC, double spC, double sC,
            double ssC, double cC, double cIC, double& deriv, double& sd, double& cov, int& status);

}  // namespace kestra
