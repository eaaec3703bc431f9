// Second derivatives of a system component's limit-state function at a
// linearisation point, by finite differences of the component's value in
// standard normal space, along a tangent basis or in the U coordinates, and
// the Lagrange multipliers that weight several active components. The
// difference step is the system context's option "UINC2", read once per call.
// Matrices are column-major with their row count as leading dimension.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// RLAGRA := the multipliers of the K gradient columns of AMAT (NU by K) whose
// combination is the projection of U0 on their span; CMAT is the orthonormal
// basis of YORTHN for AMAT. The first NEQ columns are equalities (either sign);
// an inequality multiplier in (0, 0.001] becomes 0, one above 0.001 gives IER
// 9300 (all are still computed). IER 9200 + i: zero diagonal element i of the
// triangular factor; 1111 no work space.
void YGAKOF(int k, int neq, int nu, std::span<const double> amat, std::span<const double> cmat,
            std::span<const double> u0, std::span<double> rlagra, int& ier);

// FV := g(U); GRAD (NK) and HES (NK by NK): gradient and second derivatives
// of v -> g(U + T·v) at v = 0, T (NU by NK) a tangent basis, g the limit state
// of component ICUT, by central differences at the steps h and h/2 combined
// by Richardson extrapolation (exact to h^4). Evaluations: U; for each i the
// points +h, -h, +h/2, -h/2 along t_i; for each i and j < i the points
// (+,+), (+,-), (-,+), (-,-) along t_i and t_j at h, then at h/2: 1 + 4·NK²
// in all. YHERNR is YHERO1 when the system's components are its own events;
// otherwise it is a programming error that stops the program. IER 0; 9103
// the value at U failed; 9104 a point along one direction; 9105 a mixed
// point; 11 interrupted (returned at once); 1111 no work space. The points
// do not depend on each other: with a dealer installed (point_blocks.hpp)
// all but U are evaluated elsewhere, and the last of them again here, so that
// the working model is left as evaluating them in order leaves it.
void YHERNR(int icut, std::span<const double> u, int nu, int nk, std::span<const double> t, double& fv,
            std::span<double> grad, std::span<double> hes, int& ier);
void YHERO1(int icut, std::span<const double> u, int nu, int nk, std::span<const double> t, double& fv,
            std::span<double> grad, std::span<double> hes, int& ier);

// The same in the NU coordinates of U, which is moved in place for each
// evaluation and restored exactly. MODE 1 the full matrix; MODE 2 the diagonal
// only (off-diagonal elements 0, no mixed points: 1 + 4·NU evaluations).
void YHERO2(int mode, int icut, std::span<double> u, int nu, double& fv, std::span<double> grad,
            std::span<double> hes, int& ier);

// FV := g(U0 + T·V) of component ICUT. IST 0, 1 failed evaluation, 11
// interrupted, 2 no work space or any other evaluation status.
void YGRERO(int icut, std::span<const double> u0, int nu, std::span<const double> v, int nk,
            std::span<const double> t, double& fv, int& ist);

// FV := g(POINT) of component ICUT, POINT a point of U (NU coordinates): one
// point of the differences, by the installed component value routine. IST as
// YGRERO's.
void curvaturePointValue(int icut, std::span<const double> point, double& fv, int& ist);

// The value of one system component at a point of standard normal space
// (YCMPV1 of the component linearisation): ICUT, NU, the point, FV out,
// status out (0, 1 failed evaluation, 11 interrupted).
// installSystemReliability() installs YCMPV1; with none installed every
// evaluation fails with status 2.
using ComponentValue =
    std::function<void(int icut, int nu, std::span<const double> point, double& fv, int& ist)>;
void setComponentValue(ComponentValue routine);

// A/B, saturating at plus or minus the largest-value limit instead of
// overflowing (0 for A = 0, also when B = 0).
double YSFDIV(double a, double b);

}  // namespace kestra
