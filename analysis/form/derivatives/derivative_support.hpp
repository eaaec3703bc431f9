// Pieces that the derivative routines of the design-point search share: the
// status they pass on, a variable's own coordinates inside a context vector,
// the distribution library's derivatives of one distribution variable, and
// the report of a variable kind a routine does not handle.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// A callee's status as these routines pass it on: 2 stays 2, any other
// positive status becomes 1, 0 and below give 0.
int derivativeStatus(int st);

// The D values of a variable inside context vector VEC from its first index
// FIRST (1-based); empty when they do not lie inside it.
std::span<const double> variableCoordinates(std::span<const double> vec, int first, int d);

// Distribution variable N of distribution number > 0 and dimension D (VN and
// ZN its D V and Z coordinates): JAC (D x D by columns) := dZ/dV when WANTV
// (else a scratch block is taken), DP (D x LIST.size()) := dZ/dP by the input
// values LIST. The library's work space is taken with the labels LABEL1 (the
// Jacobian scratch) and LABEL2 (D + max(D, parameters) doubles) and given
// back. Returns 0, 1 (the library failed) or 2 (work space exhausted).
int distributionDerivatives(int n, bool wantV, std::span<const int> list, std::span<const double> vn,
                            std::span<const double> zn, std::span<double> jac, std::span<double> dp,
                            std::string_view label1, std::string_view label2);

// "ROUTINE called with illegal variable type:" with KIND after one blank, at
// severity -1, then the walkback report.
void reportIllegalVariableKind(std::string_view routine, int kind);

}  // namespace kestra

namespace kestra {

// A per-variable derivative by input values (GBDZPO, GDDZPO, and SYDZPO
// through a wrapper): BLOCK (NC x QLIST.size()) := dZ/dP of VAR's coordinates.
using InputDerivative = void (*)(int var, std::span<const int> qlist, int& nc, std::span<const double> v,
                                 std::span<const double> z, std::span<double> block, int& status);

// How a chain walk of the Z point's derivatives goes through the dependants of
// a variable: the per-variable derivative, the level whose references carry a
// derivative (0: every level), the store's linearisation point LP and cut set
// CUT (LP 0: the store is neither read nor filled), and the labels of the
// index list and block taken per dependant and of their release.
struct DependantWalk {
  InputDerivative derivative = nullptr;
  int level = 0;
  int lp = 0;
  int cut = 0;
  std::string_view labelIndex;
  std::string_view labelBlock;
  std::string_view releaseIndex;
  std::string_view releaseBlock;
};

// BLOCK (D values) := dZ/dP of the D coordinates of VAR by its input value
// Q: from the store when it holds the block, else computed and stored (IDX,
// D integers, work). A failed block is not stored. Status 0, 1 or 2.
int storedInputBlock(const DependantWalk& w, int var, int q, int d, std::span<const double> v,
                     std::span<const double> z, std::span<int> idx, std::span<double> block);

// The chain rule over LIST(2 ..): each dependant M adds, for every input value
// q referring to a coordinate r that is flagged in FLAGS with DZ(r) not 0 (NaN
// counts as not 0), DZ(r) times dZ_M/dP_q to its coordinates, which are then
// flagged. DZ and FLAGS have the layout of Z (FLAGS bounds the indices).
// Empty FLAGS: DZ was 0 on entry outside what the walk set, so an entry not
// 0 is one the walk set, and DZ bounds the indices.
// Status 0, or the first failure (1 or 2), which ends the walk.
int propagateDependants(const DependantWalk& w, std::span<const int> list, std::span<const double> v,
                        std::span<const double> z, std::span<double> dz, std::span<int> flags);

}  // namespace kestra
