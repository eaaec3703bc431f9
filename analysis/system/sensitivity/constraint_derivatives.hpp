// Finite-difference derivatives of a system component's limit state
// g = s·(z - t) (z one coordinate of the event's variable, t its threshold,
// s the sign factor): with respect to the standard normal coordinates U
// (value, gradient, values at the incremented points, Hessian) and with
// respect to a sensitivity parameter at a fixed point of U (value change and
// gradient change). One increment h serves every U coordinate.
//
// The U point is the system context's V vector layout (indexed by V index);
// the Z point is laid out as the context's Z values. Every routine saves the
// context's Z values, works on them and puts them back before it returns.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// --- Derivatives with respect to U.

// The increment record of PZINCR: for every U coordinate k whose variable is
// in LIST (N entries, calculation order) the Z values that change when u_k is
// raised by H, compacted to those that change (count, integer index of their
// Z indices, real index of their values, three words per coordinate). U is
// raised and put back per coordinate. The table and its lists stay taken
// until the caller releases to its marks. STATUS 0, 2 work space, or the
// status of the first failing evaluation (1, 11): the record ends there.
void YBINCR(int nu, std::span<double> u, int n, std::span<const int> list, double h, int& status);

// A point of YBINCR evaluated for another process: IN and OUT as
// PointKind::kIncrementedValues lays them out.
void incrementedPointValues(std::span<const double> in, std::span<double> out, int& status);

// The value of Z coordinate COORDINATE of VARIABLE when u_k is incremented,
// from the increment record; its current value when the record does not
// list it.
void YZINVL(int variable, int coordinate, int k, double& value);

// From the increment record and the context's current Z values, for single
// EVENT: G := its value; MODE 1: OUT_k := its value at u + h·e_k; MODE 2:
// OUT_k := the forward difference (g(u + h·e_k) - g)/h. Coordinates the
// event does not depend on give g (mode 1) or 0 (mode 2).
void DGDVFD(int mode, int event, double h, double& g, std::span<double> out);

// G, GRADIENT (NU) and GINC (NU, the values at u + h·e_k) of EVENT at the
// point (U, Z). STATUS 0; 2 work space; 3 the gradient is exactly 0 (no
// message: the caller decides); 1 or 11 from the increment record.
void DCDV(int event, int nu, int nz, std::span<double> u, std::span<const double> z, double h, double& g,
          std::span<double> gradient, std::span<double> ginc, int& status);

// HESSIAN (NU x NU, column-major) of EVENT at (U, Z) from G and GINC of
// DCDV. Option XFS2DI 1 takes the diagonal by central differences, any other
// value by forward differences through u + 2h·e_k. STATUS 0; 2 work space;
// 1 a failed evaluation (the entries computed so far are kept); 11
// interrupted.
void D2CDV(int event, int nu, int nz, std::span<double> u, std::span<const double> z, double h, double g,
           std::span<const double> ginc, std::span<double> hessian, int& status);

// --- Derivatives with respect to a sensitivity parameter.

// LIST := the variables that depend on (MODE "POST", any text but "PRE") or
// precede (MODE "PRE") the variables of the N (variable, parameter) PAIRS,
// the variables themselves included, merged in the order of SEQUENCE (the
// context's calculation sequence of NVAR variables); COUNT their number.
// LIST holds at least NVAR entries. STATUS 0 or 2 (work space).
void DRVPSQ(std::string_view mode, int n, std::span<const int> pairs, int nvar, std::span<const int> sequence,
            int& count, std::span<int> list, int& status);

// The value of EVENT at (U, Z) with every pair's input value set to that of
// the first pair plus DP: GPLUS, and DERIVATIVE = (GPLUS - G0)/DP. When the
// event depends on none of the pairs' variables GPLUS = G0 and nothing is
// evaluated. The parameters and the context's values are put back on every
// exit. STATUS 0, 1 a failed set or evaluation, 2 work space, 11.
void CINCP(int event, int n, std::span<const int> pairs, int nz, int nu, std::span<double> u,
           std::span<const double> z, double dp, double g0, double& gplus, double& derivative, int& status);

// DG (NU) := the change of EVENT's gradient in U per unit change of the
// pairs' value: ((g'(u+h·e_k) - g'(u)) - (GINC_k - G0))/(DP·H), g' at the
// changed parameters. GPLUS is the value CINCP gave (for the debug print).
// STATUS 0, 1 a failed set or evaluation (DG keeps what was computed), 2
// work space, 11; the parameters and the context's values are put back on
// every exit.
void D2DVDP(int event, int nu, int nz, int n, std::span<const int> pairs, std::span<double> u,
            std::span<const double> z, double g0, std::span<const double> ginc, double h, double gplus,
            double dp, std::span<double> dg, int& status);

// For every component with flag 1 in FLAGS (KCUT entries) of one
// linearisation point: DG_i := dg_i/dp of its linearised constraint i
// (LINIDX) and, unless METHOD is 2, DGRAD (NU per constraint) := the change
// of its gradient, both with the sign of its type code (3 reverses). GVAL
// and GUIC (NU per constraint) hold the constraints' values and incremented
// values with that sign; GUIC is put back as it was. DG and DGRAD are zeroed
// for every constraint first. STATUS the first status above 0, which ends
// the loop.
void DCDP(int method, int kcut, int kact, int n, std::span<const int> pairs, int nu, int nz,
          std::span<const int> flags, std::span<const int> components, std::span<const int> types,
          std::span<const int> linidx, std::span<double> u, std::span<const double> z,
          std::span<const double> gval, std::span<double> guic, double h, double dp, std::span<double> dg,
          std::span<double> dgrad, int& status);

}  // namespace kestra
