// The analysis settings of the model copied into the option tables of a run
// (DROPTS), and the option words of the system and second-order routines
// (YOPTNS, which those routines call FSOPTW).
//
// The user's choices live in the model's settings store under keys such as
// "CAL MET PROB"; the methods read them from the option tables by names such
// as CALMTD. DROPTS reads every analysis setting, converts the values where the
// two codings differ, derives some options from others, sets a group of fixed
// options and the generator's seeds, and fills YOPTNS. A key that the store
// does not hold is reported by the store and counts as holding the default
// that the program defines for it in a new model, so that no option is ever
// left to chance. On a continued run only the settings that may change
// between the two parts are refreshed: the stopping criteria of the
// simulations, the debug printing and YOPTNS; everything else keeps the
// value restored from the interrupted run.
#pragma once

#include <string_view>

namespace kestra {

// The second-order methods (option SORMMT, YOPTNS::sormVariant; 0 first order
// only): the asymptotic formula with psi = beta or with psi =
// phi(beta)/PHI(-beta), the full second-order expansion, the parabolic form,
// and the U-space second derivatives without mixed terms.
enum SormVariant : int {
  kSormAsymptoticBeta = 1,
  kSormAsymptotic = 2,
  kSormFullExpansion = 3,
  kSormParabolic = 4,
  kSormDiagonal = 5,
};

// The option words of the system and second-order routines. The routines that
// change a word for the duration of a call put it back before they return.
struct YOPTNS {
  int debugLevel = 0;           // debug level of the system context (GTCXDB(2))
  int sormVariant = 0;          // SORMMT
  int inactiveOption = 0;       // FSINAC - 1
  int sormAsymptotic = 0;       // SORMAS - 1
  int calculationFlag = 0;      // the linearisation flag: 1, or 0 when CALMTD is 12
  int normalLogSelector = 0;    // 2: the accurate normal distribution in the log routines
  int linearisationMethod = 1;  // 1 (0: the multinormal passes linearise component by component)
  int componentSource = 0;      // 1: the system's own events
  int largeIntersection = 0;    // set by the component linearisation per cut set (1 large)
};
using FSOPTW = YOPTNS;
YOPTNS& Yoptns();

// Copies the settings into the options. CONTINUING is true for the keyword
// "CONTINUE"; KEYWORD is the analysis keyword ("PROB", "CPPROB", "CPCRORAT",
// "DIST", "DPDIST", "DETERM", "DET UFPC", "DET FCG", "DET COMB" or
// "CONTINUE"). Always completes.
void DROPTS(bool continuing, std::string_view keyword);

}  // namespace kestra
