// The crossing rate of a parallel system: the rate at which the state enters
// the intersection of M linearised constraints (the cut set of a system
// event). Constraint i is the half-space beta_i + alpha_i . u <= 0 of the
// standard normal space (unit normal alpha_i, reliability index beta_i,
// gradient norm d_i); its time derivative, linearised at the same point, is
// d'_i (beta'_i + alpha'_i . u). The rate is the sum over the faces of the
// rate at which the state crosses face i while inside all other faces, each a
// mixed multinormal problem of M + 1 events (YNORE) in which the last event is
// the time derivative of face i.
//
// Arrays of vectors are by columns: vector j of n_v values from element
// (j - 1)·n_v. Work space is taken from the work areas under marks released on
// every exit. Status: 0 success, 2 work space exhausted, 11 interrupted, 1111
// and above a failed multinormal probability (passed up unchanged), and the
// statuses of the evaluation walks (1 a failed evaluation).
#pragma once

#include <span>

namespace kestra {

// RATE := the crossing rate of the cut set of M constraints (norms D, indices
// BETA, normals ALPHA of n_v by M) with the time-derivative forms (norms DD,
// indices DBETA, vectors DALPHA). The first failure stops the sum (RATE keeps
// what was summed).
void PSMCRA(int m, int nv, std::span<const double> d, std::span<const double> beta,
            std::span<const double> alpha, std::span<const double> dd, std::span<const double> dbeta,
            std::span<const double> dalpha, double& rate, int& status);

// RATE := the rate of face FACE (1 .. K - 1) of an extended problem of K
// events (NORMS, INDICES, NORMALS n_v by K), event K the time derivative of
// the face. Terms whose factor is exactly 0 cost no multinormal evaluation; a
// term whose events cannot occur together (an empty intersection) adds 0.
void PSMRAT(int face, int k, int nv, std::span<const double> norms, std::span<const double> indices,
            std::span<const double> normals, double& rate, int& status);

// The multinormal problem of the K events permuted so that FIRST (when >= 1)
// comes first and SECOND (when > 0) second, the others in increasing order:
// PERM (K), C(k) = -INDICES(PERM(k)), R (K by K by columns, unit diagonal)
// the scalar products of the permuted normals. FIRST < 1: the identity.
void PSMCOR(int k, int nv, int first, int second, std::span<const double> indices,
            std::span<const double> normals, std::span<double> c, std::span<double> r, std::span<int> perm);

// The time-derivative forms of the M linearised constraints of cut set CUT at
// their linearisation POINTS (n_v by M): CDTLIN for l = 1 .. M.
void CDTLNA(int cut, int m, int nv, std::span<const double> points, std::span<double> dnorms,
            std::span<double> dindices, std::span<double> dvectors, int& status);

// The time-derivative form of the constraint with linearisation index L of
// cut set CUT at POINT (n_v values): the time-derivative variable of the
// compared variable evaluated at the point, its gradient in the standard
// normal space, signed by the event's relation and the constraint's type.
// A variable without time derivative, or a derivative whose gradient
// vanishes, gives status 1 with a message: such a face is never crossed at a
// finite rate that this linearisation could tell.
void CDTLIN(int cut, int l, int nv, std::span<const double> point, double& dnorm, double& dindex,
            std::span<double> dvector, int& status);

// The G values of the last variable of SEQUENCE (the target) at POINT (n_v
// standard normal coordinates of the system context, whose Z values the
// sequence has just been evaluated at) into VALUES, and their derivatives by
// the coordinates into GRADIENTS (derivative of target coordinate k by
// coordinate t at (k - 1)·n_v + t, 1-based). MODE is the derivative store's
// linearisation point of the walk (0: every column computed afresh).
void DZVDV(int mode, std::span<const int> sequence, int g, int nv, std::span<const double> point,
           std::span<double> values, std::span<double> gradients, int& status);

}  // namespace kestra
