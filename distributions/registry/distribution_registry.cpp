// The distribution registry DISREG and its start-up: the registration
// routines, the built-in distributions, input sequences, parameters and
// constraints that DISINI registers in a fixed order (the order fixes every
// number the rest of the system compares with), the library constants
// DISCONST, the initialised flag, the user-distribution exits and the
// library's version record.
#include "distributions/registry/distribution_registry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/registry_store.hpp"
#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

namespace {

// The registry module's state: the number variables and constants that the
// read-only structs DISDST, DISSEQ, DISPRM, DISCNS and DISCONST show, and the
// registry itself.
struct DisRegistryState {
  // These blocks, down to the constants, are published further down as const references, so they
  // stay members of one static object. DISINI fills them, and DisRegistryReset assigns new values
  // in place so the references stay valid.
  DisDistributionNumbers dst;
  DisSequenceNumbers seq;
  DisParameterNumbers prm;
  DisConstraintNumbers cns;
  DisConstants constants;
  disreg::DISREG reg;
  // Set through DISCHK("WRITE") as the last act of a successful DISINI and cleared by
  // DisRegistryReset. DISCHK("CHECK") tests it.
  bool initialised = false;
  // Raised by every change of the registry, so that what was derived from it
  // (the parameter sets already checked, the table's index) is derived again.
  int epoch = 0;
};

// The single registry of the process. No lock guards it, so registration must not run while
// another thread registers or reads.
DisRegistryState g_registry;

// A name or description as stored: cut to its width, without trailing blanks.
std::string stored(std::string_view text, int width) {
  // The cut comes before the trim, so blanks that end up last because of the cut are removed too.
  // The width is converted to an unsigned type and therefore must not be negative.
  std::string_view t = text.substr(0, std::min(text.size(), static_cast<std::size_t>(width)));
  return std::string(trimBlanks(t));
}

// ---- Built-in tables ---------------------------------------------------------

using PrmField = int DisParameterNumbers::*;
using SeqField = int DisSequenceNumbers::*;
using DstField = int DisDistributionNumbers::*;
using CnsField = int DisConstraintNumbers::*;

// One row per parameter. The field is a pointer to the member of DisParameterNumbers that receives
// the number given out by DISIPM, so a row ties a name to the constant that other code compares
// with. The operators are the DIS_OP_ codes; a bound that the kind does not use is written as
// zeros and is not stored.
struct BuiltinParam {
  PrmField field;
  const char* name;
  const char* description;
  int kind;
  double lower;
  int lowerOp;
  double upper;
  int upperOp;
};

using P = DisParameterNumbers;
// Row order is number order: the first row gets DIS_FIRST_PARAM, the next one more, and so on, so
// inserting or moving a row renumbers those after it. Number has lower bound 1 with operator 2, so
// 1 itself is allowed. Probability has 0 with operator 1 and 1 with operator 3, so both ends are
// excluded. KsiP uses operator 6 to exclude the single value 0.
const BuiltinParam kParams[] = {
    {&P::Argument, "Argument", "The argument", 0, 0, 0, 0, 0},
    {&P::LowerBound, "Lower-Bound", "Lower bound", 0, 0, 0, 0, 0},
    {&P::UpperBound, "Upper-Bound", "Upper bound", 0, 0, 0, 0, 0},
    {&P::Mean, "Mean", "Mean", 0, 0, 0, 0, 0},
    {&P::StandDev, "Stand-Dev", "Standard deviation", 1, 0, 1, 0, 0},
    {&P::CoefOfVar, "Coef-of-Var", "Coefficient of variation (Std.dev/Mean)", 1, 0, 1, 0, 0},
    {&P::R, "R", "R-1 is the power on (x-low)", 1, 0, 1, 0, 0},
    {&P::T, "T", "T-R-1 is the power on (up-x)", 1, 0, 2, 0, 0},
    {&P::S, "S", "S-1 is the power on (up-x)", 1, 0, 1, 0, 0},
    {&P::DegOfFreed, "Deg-of-Freed", "Degrees of freedom", 1, 0, 1, 0, 0},
    {&P::Rate, "Rate", "Rate (reciprocal of mean)", 1, 0, 1, 0, 0},
    {&P::K, "K", "K", 1, 0, 1, 0, 0},
    {&P::Lambda, "Lambda", "Lambda", 1, 0, 1, 0, 0},
    {&P::Alpha, "Alpha", "Alpha", 1, 0, 1, 0, 0},
    {&P::Beta, "Beta", "Beta", 1, 0, 1, 0, 0},
    {&P::B, "B", "B", 0, 0, 0, 0, 0},
    {&P::C, "C", "C", 1, 0, 1, 0, 0},
    {&P::Skewness, "Skewness", "Skewness  (Third central moment)/(Std.dev**3)", 0, 0, 0, 0, 0},
    {&P::Kurtosis, "Kurtosis", "Kurtosis  (Fourth central moment)/(Std.dev**4)", 1, 0, 1, 0, 0},
    {&P::Variance, "Variance", "Variance", 1, 0, 1, 0, 0},
    {&P::ThirdCMom, "Third-C-Mom", "Third central moment", 0, 0, 0, 0, 0},
    {&P::FourthCMom, "Fourth-C-Mom", "Fourth central moment", 1, 0, 2, 0, 0},
    {&P::Ksi, "Ksi", "Ksi", 1, 0, 1, 0, 0},
    {&P::KsiP, "KsiP", "KsiP", 4, 0, 6, 0, 0},
    {&P::Mu, "Mu", "Mean in corresponding normal dist.", 0, 0, 0, 0, 0},
    {&P::Sigma, "Sigma", "Standard deviation in corresponding normal dist.", 1, 0, 1, 0, 0},
    {&P::NCycles, "N-Cycles", "No. of cycles", 1, 0, 1, 0, 0},
    {&P::Theta, "Theta", "Theta", 1, 0, 1, 0, 0},
    {&P::Scale, "Scale", "Radius of oval along X-axis", 1, 0, 1, 0, 0},
    {&P::MostLikely, "Most-Likely", "Most likely value (modus)", 0, 0, 0, 0, 0},
    {&P::Delta, "Delta", "Delta", 1, 0, 1, 0, 0},
    {&P::Median, "Median", "Median  (50% fractile)", 0, 0, 0, 0, 0},
    {&P::Number, "Number", "Number of observations", 1, 1, 2, 0, 0},
    {&P::Probability, "Probability", "Probability of occurrence", 3, 0, 1, 1, 3},
    {&P::M, "M", "M", 1, 0, 1, 0, 0},
};

// The count must not exceed the number of parameters written in the row. The unused places are
// null member pointers, and DISINI dereferences the first count of them.
struct BuiltinSeq {
  SeqField field;
  const char* name;
  const char* description;
  int count;  // -1 variable length
  PrmField params[MDISPM];
};

using Q = DisSequenceNumbers;
// The order of the parameters within a row is the order in which a user supplies the values, and
// DISICO builds its position maps from it. In Low-Mean-Upp the lower bound is value 1, the mean
// value 2 and the upper bound value 3. Rows with count -1 list no parameters, because their length
// depends on the dimension.
const BuiltinSeq kSeqs[] = {
    {&Q::MeanStD, "Mean-StD", "Mean and Standard deviation", 2, {&P::Mean, &P::StandDev}},
    {&Q::MeanCoV, "Mean-CoV", "Mean and Coefficient of variation", 2, {&P::Mean, &P::CoefOfVar}},
    {&Q::MeanStDLow,
     "Mean-StD-Low",
     "Mean, Standard deviation and Lower bound",
     3,
     {&P::Mean, &P::StandDev, &P::LowerBound}},
    {&Q::MeanCoVLow,
     "Mean-CoV-Low",
     "Mean, Coefficient of variation and Lower bound",
     3,
     {&P::Mean, &P::CoefOfVar, &P::LowerBound}},
    {&Q::MeanStDLim,
     "Mean-StD-Lim",
     "Mean, Standard deviation, Lower bound and Upper bound",
     4,
     {&P::Mean, &P::StandDev, &P::LowerBound, &P::UpperBound}},
    {&Q::MeanCovLim,
     "Mean-Cov-Lim",
     "Mean, Coefficient of variation, Lower bound and Upper bound",
     4,
     {&P::Mean, &P::CoefOfVar, &P::LowerBound, &P::UpperBound}},
    {&Q::MeanLow, "Mean-Low", "Mean and Lower bound", 2, {&P::Mean, &P::LowerBound}},
    {&Q::LowMeanUpp,
     "Low-Mean-Upp",
     "Lower bound, Mean and Upper bound",
     3,
     {&P::LowerBound, &P::Mean, &P::UpperBound}},
    {&Q::LowMostLUp,
     "Low-MostL-Up",
     "Lower bound, Most likely value and Upper bound",
     3,
     {&P::LowerBound, &P::MostLikely, &P::UpperBound}},
    {&Q::RTLim,
     "R-T-Lim",
     "R, T, Lower bound and Upper bound",
     4,
     {&P::R, &P::T, &P::LowerBound, &P::UpperBound}},
    {&Q::RSLim,
     "R-S-Lim",
     "R, S, Lower bound and Upper bound",
     4,
     {&P::R, &P::S, &P::LowerBound, &P::UpperBound}},
    {&Q::DoFLow, "DoF-Low", "Degrees of freedom and Lower bound", 2, {&P::DegOfFreed, &P::LowerBound}},
    {&Q::RateLow, "Rate-Low", "Rate (Reciprocal of mean) and Lower bound", 2, {&P::Rate, &P::LowerBound}},
    {&Q::KLambdaLow, "K-Lambda-Low", "K, Lambda and lower bound", 3, {&P::K, &P::Lambda, &P::LowerBound}},
    {&Q::AlBCLow, "Al-B-C-Low", "Alpha, B, C and Lower bound", 4, {&P::Alpha, &P::B, &P::C, &P::LowerBound}},
    {&Q::CentralMom,
     "Central-Mom",
     "Mean, Variance, Third and fourth central moments",
     4,
     {&P::Mean, &P::Variance, &P::ThirdCMom, &P::FourthCMom}},
    {&Q::Moments,
     "Moments",
     "Mean, Standard deviation, Skewness and Kurtosis",
     4,
     {&P::Mean, &P::StandDev, &P::Skewness, &P::Kurtosis}},
    {&Q::AlphaB, "Alpha-B", "Alpha and B", 2, {&P::Alpha, &P::B}},
    {&Q::AlpBetaLow, "Alp-Beta-Low", "Alpha, Beta and Lower bound", 3, {&P::Alpha, &P::Beta, &P::LowerBound}},
    {&Q::DeltBetLow, "Delt-Bet-Low", "Delta, Beta and Lower bound", 3, {&P::Delta, &P::Beta, &P::LowerBound}},
    {&Q::SigKsiPLow,
     "Sig-KsiP-Low",
     "Sigma, Ksi-Pareto, Lower bound",
     3,
     {&P::Sigma, &P::KsiP, &P::LowerBound}},
    {&Q::SigmaMuLow,
     "Sigma-Mu-Low",
     "Standard deviation and Mean for Normal dist., Lower bound",
     3,
     {&P::Sigma, &P::Mu, &P::LowerBound}},
    {&Q::MuSigmaLim,
     "Mu-Sigma-Lim",
     "Mean and Stand. dev. for Normal dist., Lower and Upper bound",
     4,
     {&P::Mu, &P::Sigma, &P::LowerBound, &P::UpperBound}},
    {&Q::MuCoVLim,
     "Mu-CoV-Lim",
     "Mean and Coef-of-Var for Normal dist., Lower and Upper bound",
     4,
     {&P::Mu, &P::CoefOfVar, &P::LowerBound, &P::UpperBound}},
    {&Q::SigmaLow,
     "Sigma-Low",
     "Standard deviation for Normal dist., Lower bound",
     2,
     {&P::Sigma, &P::LowerBound}},
    {&Q::KsiLambLow, "Ksi-Lamb-Low", "Ksi Lambda and Lower bound", 3, {&P::Ksi, &P::Lambda, &P::LowerBound}},
    {&Q::NCycleDelta, "NCycle-Delta", "No. of cycles and Delta", 2, {&P::NCycles, &P::Delta}},
    {&Q::ThetaLow, "Theta-Low", "Theta and Lower bound", 2, {&P::Theta, &P::LowerBound}},
    {&Q::CorStDMean, "Cor-StD-Mean", "Correlations (upper triangle), Standard deviations and Means", -1, {}},
    {&Q::CovarMean, "Covar-Mean", "Covariances (upper triangle) and Means", -1, {}},
    {&Q::MeanScale, "Mean-Scale", "Mean and Radius in oval along x-axis", 2, {&P::Mean, &P::Scale}},
    {&Q::DoFMean, "DoF-Mean", "Degrees of freedom and mean", 2, {&P::DegOfFreed, &P::Mean}},
    {&Q::Limits, "Limits", "Lower bound and Upper bound", 2, {&P::LowerBound, &P::UpperBound}},
    {&Q::CholMean, "Chol-Mean", "Cholesky factorization (upper triangle) and Means", -1, {}},
    {&Q::Spline1D,
     "Spline-1D",
     "Input used to fit one dimensional spline",
     2,
     {&P::LowerBound, &P::UpperBound}},
    {&Q::SplineC1D, "Spline-C-1D", "Calculation parameters used for one dimensional spline", -1, {}},
    {&Q::MedBetaLow,
     "Med-Beta-Low",
     "Median, Beta and Lower bound",
     3,
     {&P::Median, &P::Beta, &P::LowerBound}},
    {&Q::NProbab, "N-Probab", "Number of obs and Probability", 2, {&P::Number, &P::Probability}},
    {&Q::Mean, "Mean", "Mean value", 1, {&P::Mean}},
    {&Q::MCKLow, "M-C-K-Low", "M, C, K and Lower bound", 4, {&P::M, &P::C, &P::K, &P::LowerBound}},
};

// Ties a distribution to the input sequences a user may choose from and to the one sequence, comp,
// that DISIDS stores as its computation sequence. Both are given as pointers to sequence numbers,
// so they can be resolved only after the sequences are registered.
struct BuiltinDist {
  DstField field;
  const char* name;
  const char* description;
  int dimension;
  int nseq;
  SeqField seqs[MDISIQ];
  SeqField comp;
};

using D = DisDistributionNumbers;
// The computation sequence need not be among the accepted ones: Multi-Normal takes correlations or
// covariances but computes from Chol-Mean, and Spline-1Dim takes Spline-1D but computes from
// Spline-C-1D. Multi-Normal has dimension 0 because its dimension is not fixed here.
const BuiltinDist kDists[] = {
    {&D::Beta,
     "Beta",
     "Beta distribution",
     1,
     5,
     {&Q::MeanStDLim, &Q::MeanCovLim, &Q::RTLim, &Q::RSLim, &Q::LowMostLUp},
     &Q::RTLim},
    {&D::Binomial, "Binomial", "Binomial distribution", 1, 1, {&Q::NProbab}, &Q::NProbab},
    {&D::Burr, "Burr", "Burr distribution", 1, 1, {&Q::MCKLow}, &Q::MCKLow},
    {&D::ChiSquare, "Chi-square", "Chi-square distribution", 1, 2, {&Q::MeanLow, &Q::DoFLow}, &Q::DoFLow},
    {&D::Exponential,
     "Exponential",
     "Exponential distribution",
     1,
     2,
     {&Q::MeanLow, &Q::RateLow},
     &Q::RateLow},
    {&D::Gamma,
     "Gamma",
     "Gamma distribution",
     1,
     3,
     {&Q::MeanStDLow, &Q::MeanCoVLow, &Q::KLambdaLow},
     &Q::KLambdaLow},
    {&D::GenGamma, "Gen-Gamma", "Generalized gamma distribution", 1, 1, {&Q::AlBCLow}, &Q::AlBCLow},
    {&D::Gumbel, "Gumbel", "Gumbel distribution", 1, 3, {&Q::MeanStD, &Q::MeanCoV, &Q::AlphaB}, &Q::AlphaB},
    {&D::HermitTrans,
     "Hermit-trans",
     "Hermite transformation distribution, defined by four moments",
     1,
     2,
     {&Q::Moments, &Q::CentralMom},
     &Q::Moments},
    {&D::HermitSecon,
     "Hermit-secon",
     "Second order Hermite transformation distribution",
     1,
     2,
     {&Q::Moments, &Q::CentralMom},
     &Q::Moments},
    {&D::InvGauss,
     "Inv-Gauss",
     "Inverse Gaussian distribution",
     1,
     3,
     {&Q::MeanStDLow, &Q::MeanCoVLow, &Q::KsiLambLow},
     &Q::KsiLambLow},
    {&D::Lognormal,
     "Lognormal",
     "Lognormal distribution",
     1,
     3,
     {&Q::MeanStDLow, &Q::MeanCoVLow, &Q::SigmaMuLow},
     &Q::SigmaMuLow},
    {&D::LongHiggins,
     "Long-Higgins",
     "Longuet-Higgins distribution",
     1,
     1,
     {&Q::NCycleDelta},
     &Q::NCycleDelta},
    {&D::Maxwell, "Maxwell", "Maxwell distribution", 1, 2, {&Q::MeanLow, &Q::ThetaLow}, &Q::ThetaLow},
    {&D::MultiNormal,
     "Multi-Normal",
     "Multidimensional normal distribution",
     0,
     2,
     {&Q::CorStDMean, &Q::CovarMean},
     &Q::CholMean},
    {&D::Normal, "Normal", "Normal distribution", 1, 2, {&Q::MeanStD, &Q::MeanCoV}, &Q::MeanStD},
    {&D::OnesiNormal,
     "Onesi-Normal",
     "Normal distribution, truncated at lower bound",
     1,
     2,
     {&Q::MeanLow, &Q::SigmaLow},
     &Q::SigmaLow},
    {&D::Oval, "Oval", "Oval distribution (density is a half oval)", 1, 1, {&Q::MeanScale}, &Q::MeanScale},
    {&D::GenPareto, "Gen-Pareto", "Generalized Pareto distribution", 1, 1, {&Q::SigKsiPLow}, &Q::SigKsiPLow},
    {&D::PODDistrib, "POD-Distrib", "POD curve formulation", 1, 1, {&Q::MedBetaLow}, &Q::MedBetaLow},
    {&D::Poisson, "Poisson", "Poisson distribution", 1, 1, {&Q::Mean}, &Q::Mean},
    {&D::Rayleigh, "Rayleigh", "Rayleigh distribution", 1, 2, {&Q::MeanLow, &Q::ThetaLow}, &Q::ThetaLow},
    {&D::Spline1Dim,
     "Spline-1Dim",
     "One dimensional splined distribution",
     1,
     1,
     {&Q::Spline1D},
     &Q::SplineC1D},
    {&D::StudentT, "Student-t", "Student (t) distribution", 1, 1, {&Q::DoFMean}, &Q::DoFMean},
    {&D::Triangle,
     "Triangle",
     "Triangular distribution (density is a triangle)",
     1,
     2,
     {&Q::LowMostLUp, &Q::LowMeanUpp},
     &Q::LowMostLUp},
    {&D::TruncNormal,
     "Trunc-Normal",
     "Normal distribution, truncated at lower and upper bound",
     1,
     2,
     {&Q::MuSigmaLim, &Q::MuCoVLim},
     &Q::MuSigmaLim},
    {&D::Uniform,
     "Uniform",
     "Uniform (Rectangular) distribution",
     1,
     4,
     {&Q::Limits, &Q::MeanLow, &Q::MeanStD, &Q::MeanCoV},
     &Q::Limits},
    {&D::Weibull,
     "Weibull",
     "Weibull distribution",
     1,
     4,
     {&Q::MeanStDLow, &Q::MeanCoVLow, &Q::DeltBetLow, &Q::AlpBetaLow},
     &Q::DeltBetLow},
};

// A rule of the form function(params) op 0, where function is a DISFU number and op a DIS_OP_
// code. The parameters are listed in the order of the function's arguments x1, x2 and so on, which
// is also the order in which they replace the $ signs of the message.
struct BuiltinCons {
  CnsField field;
  const char* messageTemplate;
  int count;
  PrmField params[MDISPM];
  int function;
  int op;
  int nres;
  DstField restrictions[2];
};

using C = DisConstraintNumbers;
// Shared by the rows that use function 1 with operator 1; the first $ is the larger quantity, so
// swapping the two parameters of a row would reverse its rule.
const char* const kGreater = "$ must be greater than $";
const char* const kGreaterEq = "$ must be greater than or equal to $";
// Has no $, so DISICO stores it as it stands, whatever parameters the row lists.
const char* const kBetaT = "Parameter T will be negative";
// DISICO attaches a constraint by its parameters alone, and one sequence can serve several
// distributions, so the restriction list is needed to tell them apart. BetaTFromMode fits
// Low-MostL-Up, which Triangle also accepts, and is therefore restricted to Beta. The triangle
// rows rest on mean = (low + mode + upp)/3: mode >= low becomes 3 mean - 2 low - upp >= 0, so
// limits 0 and 12 with mean 4 give exactly 0, a mode at the lower end.
const BuiltinCons kCons[] = {
    {&C::ArgAboveLow, kGreater, 2, {&P::Argument, &P::LowerBound}, 1, 1, 0, {}},
    {&C::UppAboveArg, kGreater, 2, {&P::UpperBound, &P::Argument}, 1, 1, 0, {}},
    {&C::UppAboveLow, kGreater, 2, {&P::UpperBound, &P::LowerBound}, 1, 1, 0, {}},
    {&C::MeanAboveLow, kGreater, 2, {&P::Mean, &P::LowerBound}, 1, 1, 0, {}},
    {&C::KsiAboveLow, kGreater, 2, {&P::Ksi, &P::LowerBound}, 1, 1, 0, {}},
    {&C::ModeNotBelowLow, kGreaterEq, 2, {&P::MostLikely, &P::LowerBound}, 1, 2, 0, {}},
    {&C::UppAboveMean, kGreater, 2, {&P::UpperBound, &P::Mean}, 1, 1, 0, {}},
    {&C::UppNotBelowMode, kGreaterEq, 2, {&P::UpperBound, &P::MostLikely}, 1, 2, 0, {}},
    {&C::TNotBelowR, kGreaterEq, 2, {&P::T, &P::R}, 1, 2, 0, {}},
    {&C::TriangleModeAboveLow,
     "3$ - 2$ - $ must be >= 0",
     3,
     {&P::Mean, &P::LowerBound, &P::UpperBound},
     4,
     2,
     1,
     {&D::Triangle}},
    {&C::TriangleModeBelowUpp,
     "$ + 2$ - 3$ must be >= 0",
     3,
     {&P::LowerBound, &P::UpperBound, &P::Mean},
     5,
     2,
     1,
     {&D::Triangle}},
    {&C::OvalLowerEnd, "$ - $ + $ must be >= 0", 3, {&P::Scale, &P::Mean, &P::Argument}, 2, 2, 0, {}},
    {&C::OvalUpperEnd, "$ + $ - $ must be >= 0", 3, {&P::Scale, &P::Mean, &P::Argument}, 3, 2, 0, {}},
    {&C::HermiteKurtosis,
     "8/9 $  - $**2 must be >= 1",
     2,
     {&P::Kurtosis, &P::Skewness},
     6,
     1,
     2,
     {&D::HermitTrans, &D::HermitSecon}},
    {&C::HermiteOneToOne,
     "Transformation V <--> Z is not one-to-one",
     2,
     {&P::Skewness, &P::Kurtosis},
     7,
     3,
     1,
     {&D::HermitTrans}},
    {&C::HermiteSeconOneToOne,
     "Transformation V <--> Z is not one-to-one",
     2,
     {&P::Skewness, &P::Kurtosis},
     8,
     3,
     1,
     {&D::HermitSecon}},
    {&C::BetaTFromMeanStD,
     kBetaT,
     4,
     {&P::Mean, &P::StandDev, &P::LowerBound, &P::UpperBound},
     10,
     1,
     1,
     {&D::Beta}},
    {&C::BetaTFromMeanCoV,
     kBetaT,
     4,
     {&P::Mean, &P::CoefOfVar, &P::LowerBound, &P::UpperBound},
     11,
     1,
     1,
     {&D::Beta}},
    {&C::BetaTFromMode, kBetaT, 3, {&P::LowerBound, &P::MostLikely, &P::UpperBound}, 12, 1, 1, {&D::Beta}},
    {&C::BetaStDBelowRange,
     "Parameter Sigma >= Upp-Low",
     3,
     {&P::StandDev, &P::LowerBound, &P::UpperBound},
     13,
     1,
     1,
     {&D::Beta}},
    {&C::BetaCoVStDBelowRange,
     "Parameter Sigma = Abs(Mean)*Cov >= Upp-Low",
     4,
     {&P::Mean, &P::CoefOfVar, &P::LowerBound, &P::UpperBound},
     14,
     1,
     1,
     {&D::Beta}},
    {&C::BetaTAboveR, "Parameter T <= R", 2, {&P::R, &P::T}, 15, 1, 1, {&D::Beta}},
    {&C::TruncNormalContent,
     "Cannot compute probability content in interval",
     4,
     {&P::Mu, &P::Sigma, &P::UpperBound, &P::LowerBound},
     16,
     1,
     1,
     {&D::TruncNormal}},
};

// ---- Failure reports of DISINI -----------------------------------------------

void reportParamFailure(int status, std::string_view name) {
  // The report is built line by line: a MSGFLD call supplies the value for the $ run in the line
  // just put, so it has to follow that line directly. MSGUSE then issues the whole report at
  // severity 5. A status without its own branch gives the general line alone.
  MSGPUT("Cannot install all parameters in distribution library");
  if (status == -1) {
    MSGPUT("PMMMMM must be increased in DISTRB");
  } else if (status == -3) {
    MSGPUT("Name of parameter: $$$$$$$$$$$$ is not unique.");
    MSGFLDTXT(name);
    MSGPUT("Please change the name");
  }
  MSGUSE(5);
}

// The cases are the statuses returned by DISIIS, so a new status there needs a case here. The
// count is passed in because two of the messages print it.
void reportSeqFailure(int status, std::string_view name, int count) {
  MSGPUT("Cannot install all input sequences in distribution library");
  switch (status) {
    case -1:
      MSGPUT("IQMMMM must be increased in DISTRB");
      break;
    case -2:
      MSGPUT("Illegal specification of number of parameters: $$$$$$$$$");
      MSGFLDINT(count);
      MSGPUT("This value must be -1, 0 or positive");
      break;
    case -3:
      MSGPUT("Name of input sequence: $$$$$$$$$$$$ is not unique.");
      MSGFLDTXT(name);
      MSGPUT("Please change the name");
      break;
    // DISIIS also returns 6 for a list shorter than its count. DISINI passes a list of MDISPM
    // places, so from there this status means that the count exceeds MDISPM.
    case 6:
      MSGPUT("Too many parameters: $$$$$$$$$$ in an input sequence");
      MSGFLDINT(count);
      MSGPUT("MDISPM must be increased in DISTMX");
      break;
    default:
      break;
  }
  MSGUSE(5);
}

// Mirrors the statuses of DISIDS. Statuses -2 and 6 concern different numbers, the dimension and
// the sequence count, which is why both are passed in.
void reportDistFailure(int status, std::string_view name, int dimension, int nseq) {
  MSGPUT("Cannot install all distributions in distribution library");
  switch (status) {
    case -1:
      MSGPUT("DIMMMM must be increased in DISTRB");
      break;
    case -2:
      MSGPUT("Illegal specification of dimension: $$$$$$$$$");
      MSGFLDINT(dimension);
      MSGPUT("This value must be 0 or positive");
      break;
    case -3:
      MSGPUT("Name of distribution: $$$$$$$$$$$$ is not unique.");
      MSGFLDTXT(name);
      MSGPUT("Please change the name");
      break;
    case 6:
      MSGPUT("Too many input sequences: $$$$$$$$$$$ in a distribution");
      MSGFLDINT(nseq);
      MSGPUT("MDISIQ must be increased in DISTMX");
      break;
    default:
      break;
  }
  MSGUSE(5);
}

void reportConsFailure(int status, int count, int nres) {
  // After -2 the phase line stands alone: DISICO has issued its own message.
  MSGPUT("Cannot install all constraints in distribution library");
  if (status == -1) {
    MSGPUT("COMMMM must be increased in DISTRB");
  } else if (status == 6) {
    MSGPUT("Too many parameters: $$$$$$$$$$ in a constraint");
    MSGFLDINT(count);
    MSGPUT("MDISPM must be increased in DISTMX");
  } else if (status == 7) {
    // Status 7 is specific to DISICO, whose restriction list has its own limit besides the one on
    // parameters.
    MSGPUT("Too many restrictions: $$$$$$$$$$ in a constraint");
    MSGFLDINT(nres);
    MSGPUT("MDISRS must be increased in DISTMX");
  }
  MSGUSE(5);
}

// The registry-name lookup of DISNUM within one kind: true when the name is
// taken.
// Gives out the next number of a kind and stores its name and description.
int enter(int& next, std::string_view name, std::string_view description) {
  // The number is used up at once and nothing is checked here, so callers must first test that the
  // kind's range has room and that the name is free. Names and descriptions of every kind share
  // two arrays indexed by number alone, so the number ranges of the kinds must not overlap, or one
  // entry would overwrite another's name.
  const int number = next++;
  g_registry.reg.name[static_cast<std::size_t>(number)] = stored(name, DIS_NAME_WIDTH);
  g_registry.reg.description[static_cast<std::size_t>(number)] = stored(description, DIS_DESC_WIDTH);
  return number;
}

// Uniqueness is tested per category because names do recur between kinds: Beta is both a parameter
// and a distribution, and Mean both a parameter and an input sequence. A lookup that fails or
// yields number 0 counts as a free name.
bool nameTaken(const char* category, std::string_view name) {
  int number = 0;
  int status = 0;
  DISNUM(category, name, number, status);
  return status == 0 && number != 0;
}

}  // namespace

// Read-only views of the registry's own numbers, not copies, so they follow each registration and
// reset. Until DISINI has run they show the default member values, so nothing should compare with
// them earlier.
const DisDistributionNumbers& DISDST = g_registry.dst;
const DisSequenceNumbers& DISSEQ = g_registry.seq;
const DisParameterNumbers& DISPRM = g_registry.prm;
const DisConstraintNumbers& DISCNS = g_registry.cns;
const DisConstants& DISCONST = g_registry.constants;

namespace disreg {
// Gives write access to the tables. A change made through this reference does not raise the epoch
// by itself, unlike one made by the registration routines.
DISREG& registry() { return g_registry.reg; }
}  // namespace disreg

// ---- Registration routines ---------------------------------------------------

void DISIPM(int& number, std::string_view name, std::string_view description, int boundKind, double lower,
            int lowerOp, double upper, int upperOp, int& status) {
  // Raised before the checks, so a refused registration counts as a change as well. That costs at
  // most a needless re-derivation, while a missed change would leave stale results in use.
  ++g_registry.epoch;
  // The next number may equal the last one of the range, which is still free; only beyond it is
  // the table full. On this and the other refusals below, the caller's number is left untouched.
  if (g_registry.reg.nextParam > DIS_LAST_PARAM) {
    status = -1;
    return;
  }
  if (nameTaken("PARAM", name)) {
    status = -3;
    return;
  }
  number = enter(g_registry.reg.nextParam, name, description);
  disreg::ParamEntry& e = disreg::param(number);
  // The slot is cleared first because DISINI restarts the numbering without emptying the tables,
  // so it may still hold an earlier entry.
  e = disreg::ParamEntry{};
  e.kind = boundKind;
  // Only the bounds that the kind uses are copied; the others keep their defaults. An excluded
  // value has no field of its own and travels in the lower bound: KsiP stores 0 there with
  // operator 6, d not 0.
  if (boundKind == DIS_BOUND_LOWER || boundKind == DIS_BOUND_BOTH || boundKind == DIS_BOUND_EXCLUDED) {
    e.lower = lower;
    e.lowerOp = lowerOp;
  }
  if (boundKind == DIS_BOUND_UPPER || boundKind == DIS_BOUND_BOTH) {
    e.upper = upper;
    e.upperOp = upperOp;
  }
  status = 0;
}

void DISIIS(int& number, std::string_view name, std::string_view description, int count,
            std::span<const int> params, int& status) {
  ++g_registry.epoch;
  if (g_registry.reg.nextSeq > DIS_LAST_INSEQ) {
    status = -1;
    return;
  }
  // A list shorter than its count would be read beyond its end: refused as too long.
  if (count > MDISPM || (count > 0 && static_cast<std::size_t>(count) > params.size())) {
    status = 6;
    return;
  }
  // Here -1 passes as the mark of variable length and 0 as an empty list; -2 and below have no
  // meaning.
  if (count < -1) {
    status = -2;
    return;
  }
  if (nameTaken("INPSEQ", name)) {
    status = -3;
    return;
  }
  number = enter(g_registry.reg.nextSeq, name, description);
  // The fresh entry has no constraints attached. DISICO attaches a new constraint to the sequences
  // that exist at that moment, so a sequence must be registered before the constraints that are to
  // apply to it.
  disreg::SeqEntry& e = disreg::seq(number);
  e = disreg::SeqEntry{};
  e.count = count;
  // Does nothing for counts -1 and 0. The numbers are copied without a look at the parameter
  // table, so the caller has to pass registered parameters.
  for (int i = 0; i < count; ++i) e.params[static_cast<std::size_t>(i)] = params[static_cast<std::size_t>(i)];
  status = 0;
}

void DISIDS(int& number, std::string_view name, std::string_view description, int dimension, int nseq,
            std::span<const int> seqs, int compSeq, int& status) {
  ++g_registry.epoch;
  if (g_registry.reg.nextDist > DIS_LAST_DIST) {
    status = -1;
    return;
  }
  if (nseq > MDISIQ || (nseq > 0 && static_cast<std::size_t>(nseq) > seqs.size())) {
    status = 6;
    return;
  }
  // Dimension 0 is accepted and used by Multi-Normal, so the test is for negative values and not
  // for values below 1.
  if (dimension < 0) {
    status = -2;
    return;
  }
  if (nameTaken("DISTRB", name)) {
    status = -3;
    return;
  }
  number = enter(g_registry.reg.nextDist, name, description);
  disreg::DistEntry& e = disreg::dist(number);
  e = disreg::DistEntry{};
  e.dimension = dimension;
  // A negative sequence count is stored as none, which keeps later loops over the sequences within
  // range. The size test above likewise ignores counts that are not positive.
  e.nseq = nseq < 0 ? 0 : nseq;
  for (int i = 0; i < e.nseq; ++i) e.seqs[static_cast<std::size_t>(i)] = seqs[static_cast<std::size_t>(i)];
  e.compSeq = compSeq;
  status = 0;
}

void DISICO(int& number, std::string_view messageTemplate, int count, std::span<const int> params,
            int function, int op, int nres, std::span<const int> restrictions, int& status) {
  ++g_registry.epoch;
  if (g_registry.reg.nextCons > DIS_LAST_CONS) {
    status = -1;
    return;
  }
  // Unlike an input sequence, a constraint has no variable length, so every negative count is
  // refused. The sign is tested before the conversion to an unsigned type.
  if (count > MDISPM || count < 0 || static_cast<std::size_t>(count) > params.size()) {
    status = 6;
    return;
  }
  // The restriction list has a fixed number of slots as well.
  if (nres > MDISRS || (nres > 0 && static_cast<std::size_t>(nres) > restrictions.size())) {
    status = 7;
    return;
  }
  // Constraints have no name, so neither nameTaken nor enter is used. The number is taken before
  // the message and the attachments are made, so when a later step returns -2 the caller's number
  // is already set and the slot is used.
  const int icon = g_registry.reg.nextCons++;
  number = icon;

  // The message: each "$" takes the name of the next parameter, cut at 60.
  std::string message;
  // Counts the $ signs met so far. With parameters Upper-Bound and Argument, the template "$ must
  // be greater than $" becomes "Upper-Bound must be greater than Argument".
  int next = 0;
  for (char ch : messageTemplate) {
    // Ends the work once the text is full. A name may still run over: 55 characters plus
    // Lower-Bound make 66, and stored cuts them back to the width. Any $ after this point is
    // neither replaced nor checked.
    if (static_cast<int>(message.size()) >= DIS_DESC_WIDTH) break;
    if (ch == '$') {
      // A $ beyond the listed parameters gets number 0, the value that stands for no entry, and so
      // ends in the error below.
      const int pnum = next < count ? params[static_cast<std::size_t>(next)] : 0;
      ++next;
      std::string pname;
      int st = 0;
      DISNAM(pnum, pname, st);
      // A name alone is not enough, as sequences and distributions have names in the same array;
      // isParam makes sure that the number belongs to a parameter.
      if (st != 0 || !disreg::isParam(pnum)) {
        reportIllegalNumber("IllParamNum", pnum, "DISICO");
        status = -2;
        return;
      }
      message += pname;
    } else {
      message += ch;
    }
  }
  // Cleared rather than left alone, since the slot may hold text from before the numbering was
  // restarted.
  g_registry.reg.name[static_cast<std::size_t>(icon)].clear();
  g_registry.reg.description[static_cast<std::size_t>(icon)] = stored(message, DIS_DESC_WIDTH);

  disreg::ConsEntry& e = disreg::cons(icon);
  e = disreg::ConsEntry{};
  e.count = count;
  for (int i = 0; i < count; ++i) {
    e.params[static_cast<std::size_t>(i)] = params[static_cast<std::size_t>(i)];
    // Marks constraints that need the evaluation argument, which lets a check take them separately
    // from those that depend on parameter values alone. It relies on the number of Argument being
    // stored already, so the parameters must be registered before any constraint.
    if (params[static_cast<std::size_t>(i)] == g_registry.prm.Argument) e.argFlag = 1;
  }
  e.function = function;
  e.op = op;
  e.nres = nres < 0 ? 0 : nres;
  for (int i = 0; i < e.nres; ++i) {
    e.restrictions[static_cast<std::size_t>(i)] = restrictions[static_cast<std::size_t>(i)];
  }

  // Attach to every registered input sequence that holds all its parameters.
  for (int iq = DIS_FIRST_INSEQ; iq < g_registry.reg.nextSeq; ++iq) {
    int np = 0;
    int list[MDISPM] = {};
    int st = 0;
    DISPM(iq, np, list, st);
    if (st != 0) {
      reportIllegalNumber("IllInpSeqNum", iq, "DISICO");
      status = -2;
      return;
    }
    // Entry i tells where the constraint's parameter i stands in the sequence, counted from 1; -1
    // means the argument and 0 not found. Upper-Bound and Lower-Bound in Mean-StD-Lim give
    // positions 4 and 3. In Mean-StD-Low the upper bound is not found, so the constraint is not
    // attached there.
    std::array<int, MDISCP> positions{};
    bool all = true;
    for (int i = 0; i < count && all; ++i) {
      const int p = params[static_cast<std::size_t>(i)];
      // The argument is supplied apart from the sequence's values, so it never rules a sequence
      // out. ArgAboveLow therefore fits each sequence with a lower bound; for Mean-Low its
      // positions are -1 and 2.
      if (p == g_registry.prm.Argument) {
        positions[static_cast<std::size_t>(i)] = -1;
        continue;
      }
      int found = 0;
      for (int k = 0; k < np; ++k) {
        if (list[k] == p) {
          found = k + 1;
          break;
        }
      }
      if (found == 0) all = false;
      positions[static_cast<std::size_t>(i)] = found;
    }
    if (!all) continue;
    disreg::SeqEntry& s = disreg::seq(iq);
    if (s.ncons >= MDISCO) {
      // The attachment table of a sequence has a fixed number of slots.
      MSGPUT("Too many constraints attached to input sequence $$$$$$$$$$$$");
      MSGFLDTXT(g_registry.reg.name[static_cast<std::size_t>(iq)]);
      MSGPUT("MDISCO must be increased in DISTMX");
      MSGUSE(5);
      // Attachments already made to earlier sequences stay in place when this returns.
      status = -2;
      return;
    }
    // The constraint number and its position map share one index in two parallel arrays, so both
    // are written before the count is raised.
    s.cons[static_cast<std::size_t>(s.ncons)] = icon;
    s.positions[static_cast<std::size_t>(s.ncons)] = positions;
    ++s.ncons;
  }
  status = 0;
}

// ---- Start-up ----------------------------------------------------------------

void DISINI(int& status) {
  ++g_registry.epoch;
  status = 0;

  // The four phases must keep this order, because each turns its member pointers into numbers that
  // an earlier phase has stored: sequences need parameters, distributions need sequences, and
  // constraints need parameters, distributions and the finished sequences to attach to. Only the
  // counters are set back here; DisRegistryReset is what empties the tables.
  g_registry.reg.nextParam = DIS_FIRST_PARAM;
  for (const BuiltinParam& p : kParams) {
    int number = 0;
    int st = 0;
    DISIPM(number, p.name, p.description, p.kind, p.lower, p.lowerOp, p.upper, p.upperOp, st);
    if (st != 0) {
      reportParamFailure(st, p.name);
      status = 1;
      return;
    }
    // Stored at once, since the next phases read it through the same member pointer. The first
    // failure ends DISINI with status 1, leaving what was registered before it.
    g_registry.prm.*(p.field) = number;
  }

  g_registry.reg.nextSeq = DIS_FIRST_INSEQ;
  for (const BuiltinSeq& q : kSeqs) {
    int list[MDISPM] = {};
    // For a variable-length sequence the count is -1, so the loop does not run and the list of
    // zeros is passed but not copied.
    for (int i = 0; i < q.count; ++i) list[i] = g_registry.prm.*(q.params[i]);
    int number = 0;
    int st = 0;
    DISIIS(number, q.name, q.description, q.count, list, st);
    if (st != 0) {
      reportSeqFailure(st, q.name, q.count);
      status = 1;
      return;
    }
    g_registry.seq.*(q.field) = number;
  }

  g_registry.reg.nextDist = DIS_FIRST_DIST;
  for (const BuiltinDist& d : kDists) {
    int list[MDISIQ] = {};
    for (int i = 0; i < d.nseq; ++i) list[i] = g_registry.seq.*(d.seqs[i]);
    int number = 0;
    int st = 0;
    // The computation sequence is looked up separately from the list because it may be one that
    // the user cannot choose.
    DISIDS(number, d.name, d.description, d.dimension, d.nseq, list, g_registry.seq.*(d.comp), st);
    if (st != 0) {
      reportDistFailure(st, d.name, d.dimension, d.nseq);
      status = 1;
      return;
    }
    g_registry.dst.*(d.field) = number;
  }

  g_registry.reg.nextCons = DIS_FIRST_CONS;
  for (const BuiltinCons& c : kCons) {
    int list[MDISPM] = {};
    for (int i = 0; i < c.count; ++i) list[i] = g_registry.prm.*(c.params[i]);
    // Sized like the restrictions array of BuiltinCons; the two must grow together if a constraint
    // is ever to name more than two distributions.
    int res[2] = {};
    for (int i = 0; i < c.nres; ++i) res[i] = g_registry.dst.*(c.restrictions[i]);
    int number = 0;
    int st = 0;
    DISICO(number, c.messageTemplate, c.count, list, c.function, c.op, c.nres, res, st);
    if (st != 0) {
      reportConsFailure(st, c.count, c.nres);
      status = 1;
      return;
    }
    g_registry.cns.*(c.field) = number;
  }

  int st = 0;
  // The user exit runs after the built-in tables, so its entries are numbered behind them and
  // leave the built-in numbers unchanged. A nonzero status is passed on as it is, and the
  // constants and the initialised flag are then not set.
  DISUSI(st);
  if (st != 0) {
    status = st;
    return;
  }

  // Supplies the smallest and largest argument for which the gamma function can be evaluated
  // without underflow or overflow.
  D9GAML(g_registry.constants.DISGAMXMIN, g_registry.constants.DISGAMXMAX);
  g_registry.constants.DISPI = math::kPi;
  g_registry.constants.DISSQPI = math::kSqrtPi;
  g_registry.constants.DISRSQ2PI = math::kInvSqrt2Pi;
  g_registry.constants.DISPISQ6 = math::kPiOverSqrt6;
  g_registry.constants.DISSQPIH = math::kSqrtPiOver2;
  g_registry.constants.DISEULER = math::kEuler;
  g_registry.constants.DISSQ2 = math::kSqrt2;
  // The logarithm of DISRSQ2PI: ln(1/sqrt(2 pi)) = -ln(sqrt(2 pi)), about -0.919, hence the minus
  // sign.
  g_registry.constants.DISLNRSQ2PI = -math::kLnSqrt2Pi;
  // A power of 0.95 moves a positive value towards 1, which leaves a margin to the end of the
  // number range: 1e-300 would become 1e-285. The logarithm on the next line comes from this
  // reduced value, so the two must be changed together.
  g_registry.constants.DISTINY = std::pow(SVMACHD(1), 0.95);
  g_registry.constants.DISLNTINY = std::log(g_registry.constants.DISTINY);
  // The exponent was held in single precision: 0.95f, not 0.95.
  g_registry.constants.DISBIG = std::pow(SVMACHD(2), static_cast<double>(0.95f));
  g_registry.constants.DISLNBIG = std::log(g_registry.constants.DISBIG);
  // The largest magnitude whose square stays within DISBIG, apart from rounding.
  g_registry.constants.DISSQBIG = std::sqrt(g_registry.constants.DISBIG);
  g_registry.constants.DISEPS = SVMACHD(3);
  // Coarser tolerances derived from DISEPS: if that were 1e-15, the cube root would give 1e-5 and
  // the power 0.8 would give 1e-12.
  g_registry.constants.DISCBEPS = std::cbrt(g_registry.constants.DISEPS);
  g_registry.constants.DISEPS08 = std::pow(g_registry.constants.DISEPS, 0.8);

  // Comes last, so that the flag is raised only after the tables and constants are complete.
  DISCHK("WRITE");
  status = 0;
}

void DISCHK(std::string_view text) {
  // Trimming lets callers pass text padded with blanks. The comparison is exact, so lower-case
  // words are rejected as illegal input.
  const std::string_view t = trimBlanks(text);
  if (t == "WRITE") {
    g_registry.initialised = true;
    return;
  }
  if (t == "CHECK") {
    // The normal path of a check: it returns without a message and changes nothing.
    if (g_registry.initialised) return;
    MSGPUT("Distribution library has not been initialized");
    MSGSYSERR("DISCHK");
  }
  MSGPUT("Illegal input to routine DISCHK");
  MSGPUT("TEXT = $$$$$$$$$ not allowed");
  MSGFLDTXT(t);
  MSGSYSERR("DISCHK");
}

// The default exit adds nothing and reports success. One that registers its own distributions has
// to do so through the routines above, parameters before sequences and sequences before
// distributions, and return a nonzero status to make DISINI stop.
void DISUSI(int& status) { status = 0; }

void DISUSD(int /*idist*/, int /*option*/, std::span<const double> /*params*/, double /*argument*/,
            double& /*density*/, double& /*probability*/, int& status) {
  // The density and probability are left as the caller passed them, so status 0 from this default
  // does not mean that they were computed.
  status = 0;
}

void DisRegistryReset() {
  // The epoch is raised and not set back to 0 with the rest. Starting again could reach a value
  // that a cache still remembers, and old results would then pass as current.
  ++g_registry.epoch;
  // Each part is assigned over, never replaced by another object, so DISDST and the other
  // references go on showing the live state. DISINI must run again before the library is used.
  g_registry.reg = disreg::DISREG{};
  g_registry.dst = DisDistributionNumbers{};
  g_registry.seq = DisSequenceNumbers{};
  g_registry.prm = DisParameterNumbers{};
  g_registry.cns = DisConstraintNumbers{};
  g_registry.constants = DisConstants{};
  g_registry.initialised = false;
}

// Meant to be compared for equality with a value remembered earlier; the size of the difference
// has no use, as one DISINI raises it many times.
int DisRegistryEpoch() { return g_registry.epoch; }

void VRRANVARS(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  // Works before DISINI as well, since it reads nothing from the registry. VrsWrite hands the
  // record's six texts to the six output strings, in the same order.
  VrsWrite(VRSREC{"RANVARS", "Distribution library", "4.2-02", "", "", " 8-NOV-2010"}, name, description,
           version, compilerTag, remark, date);
}

}  // namespace kestra
