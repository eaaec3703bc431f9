// The first- and second-order analysis of a system event over its cut sets
// (FSGO): every cut set linearised with its probability
// (cut_set_linearisation_run.hpp), the negligible ones dropped, the union
// result or its bounds, the sensitivities and importance vectors of the
// selected log-probability, and the output of each cut set (FSCUT) and of the
// union. The last result is kept between calls, so that a call without
// re-initialisation redoes only the sensitivity and output stages on the
// tables kept from the last re-initialising call.
//
// Status codes: 0 success, 1 nothing to compute or a failed evaluation, 2
// exhausted work space, 11 interrupted.
#pragma once

#include <span>

namespace kestra {

// ZERO: the stored names carry the suffix 0. REINIT: linearise anew. PROBS
// false stops after the linearisation (every cut set retained). IMPORTANCE,
// NSENS parameters SENSLIST: the derivatives wanted. SELECTED: the kept
// selected log-probability, SENS and IMP its derivatives; FIRST and SECOND the
// union results (set only when re-initialising).
void FSGO(bool zero, bool reinit, bool probs, int mall, int kall, int idmkmd, std::span<const int> pkmd,
          std::span<const int> pkmdst, std::span<const int> plensb, std::span<const int> pkmdt,
          bool importance, int nsens, std::span<const int> senslist, double& selected, std::span<double> sens,
          std::span<double> imp, double& first, double& second, int& status);

// The FORM log-probability of cut set K (final less correction) and its
// second-order correction in log form.
void FSCTPR(int k, double& form, double& correction);

// RESULT (N values) := the derivative of the log of the sum of the retained
// cut sets' probabilities from the rows of the cut sets (row k at
// ROWS[(k - 1)·N]).
void FSSNCB(int mall, int retained, int n, std::span<const double> rows, std::span<double> result);

// Per retained cut set the derivatives of its log-probability: importance
// row k (NV values) and sensitivity row k (NSENS) of cut set k. A failing cut
// set leaves its rows and the loop goes on; the status of the last cut set
// decides what counts as computed. STATUS 0, 1, 11.
void FSCTSN(int mall, int idmkmd, std::span<const int> pkmd, std::span<const int> pkmdst,
            std::span<const int> plensb, std::span<const int> pkmdt, bool importance, int nsens,
            std::span<const int> senslist, std::span<double> improws, std::span<double> sensrows,
            bool& importanceComputed, bool& sensitivitiesComputed, int& status);

// Output and storing of cut set K of M components (EVENTS) of linearisation
// TYPE: the FORM/SORM lines, importance factors and sensitivities of the
// reliability index, the linearisation points with intermediate results.
void FSCUT(bool print, bool intermediate, bool importance, bool zero, int k, int m, int type, bool sorm,
           double final, double correction, std::span<const int> events, int nv,
           std::span<const double> improw, int nsens, std::span<const double> sensrow, int& status);

}  // namespace kestra
