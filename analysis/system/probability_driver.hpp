// The entry of the first- and second-order reliability methods: FSPRGO
// chooses the single-event route of the design-point search (a nested
// analysis), the first-passage route of a continuous process or the system
// route (FSSYPR) and switches on the result flags of the context it runs.
// Around the system route: the one-shot re-initialisation flag (FSSTNW,
// FSGTNW), the conversion of a log-probability and its derivatives
// (FSRSCV), the linked values copied into a context's variables (FSPSUP) and
// the list of sensitivity parameters (GTPSEN).
//
// Every probability here is a natural logarithm; the undefined-value marker
// stands for a probability not computed. Status: 0 success, 1 a failed
// evaluation, 2 work space exhausted, 11 interrupted.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// The system FORM/SORM run over the cut sets and the first-passage
// probability, which are installed by their subsystems. Until one is
// installed, a call reports that the method is not available in this
// version (severity 2) and answers status 1.
struct SystemRoutes {
  // FSGO: ZERO the zero-suffix flag, REINIT re-initialise, PROBS
  // probabilities wanted, then the importance flag, the NSENS parameters
  // SENSLIST, SELECTED (in/out), the sensitivity and importance vectors and
  // the first and second results. The cut-set tables are the active ones of
  // the pointer block.
  std::function<void(bool zero, bool reinit, bool probs, bool importance, int nsens,
                     std::span<const int> senslist, double& selected, std::span<double> sens,
                     std::span<double> importanceVector, double& first, double& second, int& status)>
      FSGO;
  // CRPROB with the arguments of FSSYPR.
  std::function<void(int form, int mode, bool importance, int nsens, std::span<const int> senslist,
                     double& value, double& first, double& second, std::span<double> sens,
                     std::span<double> importanceVector, int& status)>
      CRPROB;
};
// Installs the routes; an empty member keeps what was installed.
void setSystemRoutes(SystemRoutes routes);
// Both routes back to "not available".
void SystemRoutesReset();
const SystemRoutes& systemRoutes();

// The method-driver entry: FIRST, SECOND the two log-probability results
// (UNDEFI where not computed), the importance vector at real position
// IMPORTANCEARRAY and the NSENS sensitivities at SENSARRAY, COMPUTED true when
// sensitivities were computed, IMPORTANCE true when "IMPFAC" > 1.
void FSPRGO(double& first, double& second, int importanceArray, int& nsens, int sensArray, bool& computed,
            bool& importance, int& status);

// The system event's probability by FSGO, converted to result FORM (1
// probability, 2 log-probability, 3 reliability index) with its derivatives.
// MODE 2 top level (always re-initialise), 1 the value of a probability
// variable (linked values copied first, re-initialised when one changed or
// the one-shot flag is set), 0 a derivative request.
void FSSYPR(int form, int mode, bool importance, int nsens, std::span<const int> senslist, double& value,
            double& first, double& second, std::span<double> sens, std::span<double> importanceVector,
            int& status);

void FSSTNW(bool value);
bool FSGTNW();

// VALUE (a log-probability) and its derivatives SENS (NSENS) and, with
// IMPORTANCE, IMP (N) converted in place to FORM 1 (probability) or 3
// (reliability index); any other FORM leaves them.
void FSRSCV(int form, double& value, int nsens, std::span<double> sens, bool importance, int n,
            std::span<double> imp);

// The linked VALUES into the input values of the variables of context C
// (generated distribution N for C = 4); CHANGED true when one differed; the
// parameters of the changed random variables recomputed. STATUS 0, 1, 2.
void FSPSUP(int c, int n, std::span<const double> values, bool& changed, int& status);

// The integer-work-area position of the list of sensitivity parameters.
int GTPSEN();

}  // namespace kestra
