// The distribution registry DISREG: every distribution, input sequence
// (a named set of parameters in which a distribution may be given), parameter
// and constraint that the distribution library knows, in one number space,
// with the library constants DISCONST, the start-up routine DISINI and the
// registry queries.
//
// Numbers are handed out in registration order: distributions from 1 (at most
// 49), input sequences from 51 (at most 99), parameters from 101 (at most 150)
// and constraints from 151 (at most 199). No code compares an item with a
// literal number: every built-in item has a number variable, set when DISINI
// registers it and 0 before, and every dispatcher compares with those
// (DISDST.Normal, DISSEQ.MeanStD, DISPRM.Argument, DISCNS.ArgAboveLow ...).
//
// DISINI must run once at program start-up, right after the model database is
// opened and before any other routine of the library; the computing entries
// stop the program (DISCHK "CHECK") when it has not run, and the queries find
// nothing registered.
//
// Texts: names are at most 12 characters and descriptions at most 60; they
// come out without trailing blanks. Lists out are spans whose size bounds
// every write; callers pass at least the registry's maxima (MDISPM, MDISIQ,
// MDISCO, MDISRS) and a shorter span is filled only as far as it reaches.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "distributions/registry/registry_capacities.hpp"

namespace kestra {

// Bound kinds of a parameter (DISBPM).
inline constexpr int DIS_BOUND_NONE = 0;
inline constexpr int DIS_BOUND_LOWER = 1;
inline constexpr int DIS_BOUND_UPPER = 2;
inline constexpr int DIS_BOUND_BOTH = 3;
inline constexpr int DIS_BOUND_EXCLUDED = 4;  // one excluded value, kept as the lower bound

// ---- Number variables of the built-in items --------------------------------
// Each field holds the number its item received from DISINI, 0 before.

struct DisDistributionNumbers {
  int Beta = 0;
  int Binomial = 0;
  int Burr = 0;
  int ChiSquare = 0;
  int Exponential = 0;
  int Gamma = 0;
  int GenGamma = 0;
  int Gumbel = 0;
  int HermitTrans = 0;
  int HermitSecon = 0;
  int InvGauss = 0;
  int Lognormal = 0;
  int LongHiggins = 0;
  int Maxwell = 0;
  int MultiNormal = 0;
  int Normal = 0;
  int OnesiNormal = 0;
  int Oval = 0;
  int GenPareto = 0;
  int PODDistrib = 0;
  int Poisson = 0;
  int Rayleigh = 0;
  int Spline1Dim = 0;
  int StudentT = 0;
  int Triangle = 0;
  int TruncNormal = 0;
  int Uniform = 0;
  int Weibull = 0;
};

struct DisSequenceNumbers {
  int MeanStD = 0;      // "Mean-StD"
  int MeanCoV = 0;      // "Mean-CoV"
  int MeanStDLow = 0;   // "Mean-StD-Low"
  int MeanCoVLow = 0;   // "Mean-CoV-Low"
  int MeanStDLim = 0;   // "Mean-StD-Lim"
  int MeanCovLim = 0;   // "Mean-Cov-Lim"
  int MeanLow = 0;      // "Mean-Low"
  int LowMeanUpp = 0;   // "Low-Mean-Upp"
  int LowMostLUp = 0;   // "Low-MostL-Up"
  int RTLim = 0;        // "R-T-Lim"
  int RSLim = 0;        // "R-S-Lim"
  int DoFLow = 0;       // "DoF-Low"
  int RateLow = 0;      // "Rate-Low"
  int KLambdaLow = 0;   // "K-Lambda-Low"
  int AlBCLow = 0;      // "Al-B-C-Low"
  int CentralMom = 0;   // "Central-Mom"
  int Moments = 0;      // "Moments"
  int AlphaB = 0;       // "Alpha-B"
  int AlpBetaLow = 0;   // "Alp-Beta-Low"
  int DeltBetLow = 0;   // "Delt-Bet-Low"
  int SigKsiPLow = 0;   // "Sig-KsiP-Low"
  int SigmaMuLow = 0;   // "Sigma-Mu-Low"
  int MuSigmaLim = 0;   // "Mu-Sigma-Lim"
  int MuCoVLim = 0;     // "Mu-CoV-Lim"
  int SigmaLow = 0;     // "Sigma-Low"
  int KsiLambLow = 0;   // "Ksi-Lamb-Low"
  int NCycleDelta = 0;  // "NCycle-Delta"
  int ThetaLow = 0;     // "Theta-Low"
  int CorStDMean = 0;   // "Cor-StD-Mean" (variable length)
  int CovarMean = 0;    // "Covar-Mean" (variable length)
  int MeanScale = 0;    // "Mean-Scale"
  int DoFMean = 0;      // "DoF-Mean"
  int Limits = 0;       // "Limits"
  int CholMean = 0;     // "Chol-Mean" (variable length)
  int Spline1D = 0;     // "Spline-1D"
  int SplineC1D = 0;    // "Spline-C-1D" (variable length)
  int MedBetaLow = 0;   // "Med-Beta-Low"
  int NProbab = 0;      // "N-Probab"
  int Mean = 0;         // "Mean"
  int MCKLow = 0;       // "M-C-K-Low"
};

struct DisParameterNumbers {
  int Argument = 0;    // pseudo-parameter: the value at which a distribution is evaluated
  int LowerBound = 0;  // "Lower-Bound"
  int UpperBound = 0;  // "Upper-Bound"
  int Mean = 0;
  int StandDev = 0;   // "Stand-Dev"
  int CoefOfVar = 0;  // "Coef-of-Var"
  int R = 0;
  int T = 0;
  int S = 0;
  int DegOfFreed = 0;  // "Deg-of-Freed"
  int Rate = 0;
  int K = 0;
  int Lambda = 0;
  int Alpha = 0;
  int Beta = 0;
  int B = 0;
  int C = 0;
  int Skewness = 0;
  int Kurtosis = 0;
  int Variance = 0;
  int ThirdCMom = 0;   // "Third-C-Mom"
  int FourthCMom = 0;  // "Fourth-C-Mom"
  int Ksi = 0;
  int KsiP = 0;
  int Mu = 0;
  int Sigma = 0;
  int NCycles = 0;  // "N-Cycles"
  int Theta = 0;
  int Scale = 0;
  int MostLikely = 0;  // "Most-Likely"
  int Delta = 0;
  int Median = 0;
  int Number = 0;
  int Probability = 0;
  int M = 0;
};

struct DisConstraintNumbers {
  int ArgAboveLow = 0;           // Argument > Lower-Bound
  int UppAboveArg = 0;           // Upper-Bound > Argument
  int UppAboveLow = 0;           // Upper-Bound > Lower-Bound
  int MeanAboveLow = 0;          // Mean > Lower-Bound
  int KsiAboveLow = 0;           // Ksi > Lower-Bound
  int ModeNotBelowLow = 0;       // Most-Likely >= Lower-Bound
  int UppAboveMean = 0;          // Upper-Bound > Mean
  int UppNotBelowMode = 0;       // Upper-Bound >= Most-Likely
  int TNotBelowR = 0;            // T >= R
  int TriangleModeAboveLow = 0;  // 3 Mean - 2 Low - Upp >= 0 (Triangle)
  int TriangleModeBelowUpp = 0;  // Low + 2 Upp - 3 Mean >= 0 (Triangle)
  int OvalLowerEnd = 0;          // Scale - Mean + Argument >= 0
  int OvalUpperEnd = 0;          // Scale + Mean - Argument >= 0
  int HermiteKurtosis = 0;       // 8/9 Kurtosis - 1 - Skewness^2 > 0 (both Hermite)
  int HermiteOneToOne = 0;       // Hermit-trans one-to-one
  int HermiteSeconOneToOne = 0;  // Hermit-secon one-to-one
  int BetaTFromMeanStD = 0;      // T positive from Mean-StD-Lim (Beta)
  int BetaTFromMeanCoV = 0;      // T positive from Mean-Cov-Lim (Beta)
  int BetaTFromMode = 0;         // T positive from Low-MostL-Up (Beta)
  int BetaStDBelowRange = 0;     // Stand-Dev < Upp - Low (Beta)
  int BetaCoVStDBelowRange = 0;  // |Mean| CoV < Upp - Low (Beta)
  int BetaTAboveR = 0;           // T > R (Beta)
  int TruncNormalContent = 0;    // probability content of the interval (Trunc-Normal)
};

extern const DisDistributionNumbers& DISDST;
extern const DisSequenceNumbers& DISSEQ;
extern const DisParameterNumbers& DISPRM;
extern const DisConstraintNumbers& DISCNS;

// ---- Library constants DISCONST, set by DISINI ------------------------------

struct DisConstants {
  double DISGAMXMIN = 0.0;  // Gamma(x) neither underflows nor overflows in [XMIN, XMAX]
  double DISGAMXMAX = 0.0;
  double DISPI = 0.0;        // pi
  double DISSQPI = 0.0;      // sqrt(pi)
  double DISRSQ2PI = 0.0;    // 1/sqrt(2 pi)
  double DISPISQ6 = 0.0;     // pi/sqrt(6)
  double DISSQPIH = 0.0;     // sqrt(pi/2)
  double DISEULER = 0.0;     // Euler's constant
  double DISSQ2 = 0.0;       // sqrt(2)
  double DISTINY = 0.0;      // smallest double ^ 0.95
  double DISLNTINY = 0.0;    // ln DISTINY
  double DISBIG = 0.0;       // largest double ^ 0.95 (0.95 held in single precision)
  double DISLNBIG = 0.0;     // ln DISBIG
  double DISSQBIG = 0.0;     // sqrt(DISBIG)
  double DISEPS = 0.0;       // half the unit roundoff (SVMACHD(3))
  double DISCBEPS = 0.0;     // DISEPS^(1/3)
  double DISEPS08 = 0.0;     // DISEPS^0.8
  double DISLNRSQ2PI = 0.0;  // ln(1/sqrt(2 pi))
};

extern const DisConstants& DISCONST;

// ---- Start-up and registration ----------------------------------------------

// Builds the whole registry and the constants and marks the library
// initialised. Status 0; 1 when a registration failed (reported at severity
// 5); a nonzero status of DISUSI is passed back unchanged. Calling it again
// rebuilds the same registry with the same numbers.
void DISINI(int& status);

// Registers a parameter. Status 0 (number set), -1 capacity exhausted, -3 the
// name is already a parameter.
void DISIPM(int& number, std::string_view name, std::string_view description, int boundKind, double lower,
            int lowerOp, double upper, int upperOp, int& status);
// Registers an input sequence of `count` parameters (-1: variable length).
// Status 0, -1 capacity, 6 count above MDISPM or beyond the given list, -2
// count below -1, -3 name taken.
void DISIIS(int& number, std::string_view name, std::string_view description, int count,
            std::span<const int> params, int& status);
// Registers a distribution. Status 0, -1 capacity, 6 more than MDISIQ
// sequences (or beyond the given list), -2 negative dimension, -3 name taken.
void DISIDS(int& number, std::string_view name, std::string_view description, int dimension, int nseq,
            std::span<const int> seqs, int compSeq, int& status);
// Registers a constraint from its message template ("$" = next parameter's
// name) and attaches it to every registered input sequence that holds all
// its parameters. Status 0, -1 capacity, 6 more than MDISPM parameters (or
// beyond the given list), 7 more than MDISRS restrictions (or beyond the
// given list), -2 a "$" without a registered parameter name, a sequence that
// cannot be read or one whose MDISCO attachments are taken (reported here).
void DISICO(int& number, std::string_view messageTemplate, int count, std::span<const int> params,
            int function, int op, int nres, std::span<const int> restrictions, int& status);

// "WRITE" marks the library initialised; "CHECK" returns when it is and
// otherwise stops the program; any other text stops the program.
void DISCHK(std::string_view text);

// Exits for user-defined distributions; as delivered they set status 0.
void DISUSI(int& status);
void DISUSD(int idist, int option, std::span<const double> params, double argument, double& density,
            double& probability, int& status);

// For tests: the registry, number variables, constants and the initialised
// flag as at program start (nothing registered, all numbers 0).
void DisRegistryReset();

// A count raised by every registration, DISINI and DisRegistryReset: equal
// counts mean an unchanged registry.
int DisRegistryEpoch();

// The version record of the library ("RANVARS").
void VRRANVARS(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

// ---- Registry queries (status 1 for an illegal number, reported by key
// at severity 5 unless stated otherwise) ---------------------------------------

// The number of the item named `name` in category "DISTRB", "INPSEQ" or
// "PARAM" (upper case, 12 characters); 0 and status 1 when none (no message).
void DISNUM(std::string_view category, std::string_view name, int& number, int& status);
// Name of a distribution, input sequence or parameter; blank and status 1
// otherwise (no message).
void DISNAM(int number, std::string& name, int& status);
// Description of any registered item (a constraint's is its message).
void DISDES(int number, std::string& description, int& status);
void DISDIM(int idist, int& dimension, int& status);
void DISIQ(int idist, int& count, std::span<int> seqs, int& status);
void DISIQC(int idist, int& compSeq, int& status);
// Parameter count (-1 for a variable-length sequence, then no list) and list.
void DISPM(int inseq, int& count, std::span<int> params, int& status);
// Number of values of a sequence: n + n(n+1)/2 for Cor-StD-Mean, Covar-Mean
// and Chol-Mean of dimension n; 4 count + 9 for Spline-C-1D with count in =
// number of spline coefficients; otherwise the parameter count.
void DISNPM(int inseq, int dimension, int& count, int& status);
// 1-based position of the parameter in the sequence's list, 0 when absent.
int DISPPS(int inseq, int param, int& status);
void DISCPM(int icon, int& count, std::span<int> params, int& status);
void DISCIQ(int inseq, int& count, std::span<int> cons, int& status);
void DISCDI(int icon, int& count, std::span<int> dists, int& status);
// Position map of the k-th (1-based) constraint attached to the sequence.
// Status 1 illegal sequence, 2 k outside 1..attachments (reported).
void DISCOP(int inseq, int k, int& count, std::span<int> positions, int& status);
// Bounds of params.size() parameters; the output spans must be at least as long.
void DISBPM(std::span<const int> params, std::span<int> kinds, std::span<double> lower,
            std::span<int> lowerOps, std::span<double> upper, std::span<int> upperOps, int& status);
// Function number, operator and argument flag of cons.size() constraints.
void DISFOX(std::span<const int> cons, std::span<int> functions, std::span<int> ops, std::span<int> argFlags,
            int& status);
// Class membership: "STD KNOWN", "LOWER", "UPPER", "DISCRETE".
bool DISCLS(int idist, std::string_view className);
// Name of the k-th (1-based) value of a sequence of the given dimension.
void DISENM(int inseq, int dimension, int k, std::string& name);
// Lists of names (-2 all distributions, -1 one-dimensional ones, a
// distribution, an input sequence or a constraint): names.size() is the
// capacity; each name is cut or blank-padded to `width` (0: as registered).
// overflow counts the names that did not fit, -1 for an illegal selection.
void DISLST(int selection, int width, std::span<std::string> names, int& count, int& overflow);

}  // namespace kestra
