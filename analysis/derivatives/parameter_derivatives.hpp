// Derivatives dZ/dP of variables' values with respect to their input values P
// (distribution parameters, function arguments, the value of a constant):
// for one variable by its kind (TMDZPO; SYDZPO in the system linearisation),
// for function variables by forward differences (DZDPFU), and along a
// calculation sequence by the chain rule (TMDZPA). Also the term tables of a
// time-derivative variable (TMDZTD, TMPRCO) and the store of derivative
// blocks per cut set and linearisation point (ZINCPS, ZPINGT, ZPINST), so that
// a system linearisation does not compute the same derivative twice.
//
// Vectors: X, V and Z are the context's vectors (V by V index, Z by Z index,
// GTVVIX/GTVZIX); a derivative vector DZ has the layout of Z. The result of
// a one-variable derivative holds NC x NQ doubles, the coordinate fastest:
// element (c, j) (1-based) at c + NC·(j - 1).
//
// The derivative store (pointer-block word PZPDST, three words per variable:
// real position of its value blocks, number K of slots, integer position of
// its flag blocks). With d the variable's dimension and m its parameter slots
// (its input values, plus d for kinds 2 and 3, whose first d blocks are the
// derivatives by its own V coordinates), slot k holds m blocks of d values and
// m blocks of d flags (1 marks a stored value); block j of slot k starts d·((k
// - 1)·m + j - 1) after the variable's base. A variable of the system context
// has its slot at (position of the cut set's first member, PKMDST) - 1 + the
// linearisation point; every other variable has slot 1.
//
// Status: 0 success, 1 failure (reported), 2 work space exhausted (the
// allocator reports). A failure never passes as success: the first positive
// status of a walk is the one returned, and a block whose computation failed
// is neither stored nor used.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "analysis/derivatives/finite_difference_increments.hpp"

namespace kestra {

// The refresh routine of a walk (VAREFU): input values of N that refer to
// other variables := their values in Z.
using RefreshRoutine = void (*)(int n, std::span<const double> z, int& status);

// DZ (at least Z's size) := dZ/dP of every Z coordinate with respect to
// input value S of variable R, propagated along the sequence SEQ. When input
// S refers to coordinate c of a variable W, DZ(W, c) = 1 starts the walk at
// SEQ's first entry; otherwise DZ at R's coordinates := dZ_R/dP_S (TMDZPO)
// and the walk starts at R's position in SEQ (its first entry when R is not
// in it). Each later variable T adds DZ(W, c)·dZ_T/dP_q for every input q
// referring to a main-analysis coordinate (W, c) with DZ(W, c) ≠ 0. With LP >
// 0 the blocks dZ_T/dP_q come from the store when there, and are stored when
// computed (for the current cut set, GTCUTN, and linearisation point LP).
void TMDZPA(int lp, std::span<const int> seq, int r, int s, std::span<const double> x,
            std::span<const double> v, std::span<const double> z, std::span<double> dz, int& status);

// A one-variable derivative routine (TMDZPO, SYDZPO).
using OneVariableDerivatives = void (*)(int n, std::span<const int> list, int& nc, std::span<const double> x,
                                        std::span<const double> v, std::span<const double> z,
                                        std::span<double> result, int& status);

// The chain-rule walk of TMDZPA with DZ as the caller started it: each
// variable T of SEQ from place START (0-based) on adds DZ(W, c)·dZ_T/dP_q
// for every input q referring to a main-analysis coordinate (W, c) with
// DZ(W, c) ≠ 0, dZ_T/dP_q from DERIVATIVE (or from the store with LP > 0,
// and stored when computed). STATUS the first positive status met; a block
// whose computation failed is not used.
void ZCHAIN(int lp, std::span<const int> seq, std::size_t start, OneVariableDerivatives derivative,
            std::span<const double> x, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status);

// RESULT (NC x NQ, NQ = LIST's size) := dZ/dP of variable N by its input
// values LIST: constants 1.0; distributions through the distribution
// library; generated distributions through GDVALZ; functions through DZDPFU
// with FNARIN, VZVAON and VAREFU. NC is the variable's dimension (kinds 2 and
// 3 write it from the descriptor). Any other kind: the message "TMDZPO called
// with illegal variable type:" with the kind, the walkback report, status 1.
void TMDZPO(int n, std::span<const int> list, int& nc, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> result, int& status);
// TMDZPO of the system linearisation: kind 6 (time) also gives 1.0; a joint
// variable goes to NTFZVP, another distribution number of 0 or less computes
// nothing (status 0); kinds 9 and 10 go to TMZDTP and TMGDTP, kind 11 gives
// 1.0; the message names SYDZPO.
void SYDZPO(int n, std::span<const int> list, int& nc, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> result, int& status);

// RESULT := dZ/dP of function variable N by its arguments ARGS for the
// coordinates LC (NC = LC's size): N's input values refreshed from Z,
// increments from INCREMENT, F0 the Z values of N's coordinates LC, FNGRAD;
// element (LC(j), i) at LC(j) + NC·(i - 1), the rest 0. A failure of the
// refresh, the increments or FNGRAD ends it (status 2 passed on, others 1)
// with RESULT not written.
void DZDPFU(int context, VzRoutine vz, IncrementRoutine increment, RefreshRoutine refresh, int n,
            std::span<const int> args, std::span<const int> lc, std::span<const double> x,
            std::span<const double> v, std::span<const double> z, std::span<double> result, int& status);

// The term tables of time-derivative variable N: for each time term kept
// (OPTION "NONZERO" drops those whose rate is exactly 0) the referenced
// coordinate (R, C), its rate (its value in the system context), the process
// coordinate behind it (PV, PC, TMPRCO) and that coordinate's Z index, and
// COUNTS the number of (variable, input value) pairs of the dZ/dt sequence
// whose input refers to (PV, PC), listed in PAIRVAR / PAIRINPUT term after
// term. K the number of terms kept, NPAIRS the number of pairs. STATUS 0; 1
// when the caller's lists have no room for them (message).
void TMDZTD(std::string_view option, int n, int& k, std::span<int> rv, std::span<int> rc,
            std::span<double> rate, std::span<int> pv, std::span<int> pc, std::span<int> zix, int& npairs,
            std::span<int> pairVar, std::span<int> pairInput, std::span<int> counts, int& status);

// The process coordinate (PV, PC) whose time derivative coordinate C of
// variable V is (KEY "TIMPRO"): a coordinate of a joint variable stands for
// its member variable's coordinate 1; (0, 0) when the variable is no time
// derivative; a process variable in a correlation group is given as (its
// group's joint variable, its position).
void TMPRCO(std::string_view key, int v, int c, int& pv, int& pc);

// Positions (real DPOS, integer FPOS) of one block in the store: the V block
// of coordinate C (VBLOCK true, kinds 2 and 3) or the block of input value Q,
// of the slot of CUT and LP. Both 0 when the store, the slot or the block is
// not there.
void ZINCPS(int n, bool vblock, int c, int q, int cut, int lp, int& dpos, int& fpos);
// Copies out the V block of coordinate C (C > 0) and the block of input value
// Q (Q > 0), D values and D flags each; a block that is not there, or LP = 0,
// gives zeros.
void ZPINGT(int n, int d, int c, int q, int cut, int lp, std::span<double> vvals, std::span<int> vflags,
            std::span<double> pvals, std::span<int> pflags);
// Stores values of the selected coordinates SEL and sets their flags: with
// VBLOCK the V blocks (C = 0 all D of them, value of SEL(i) for V coordinate u
// at VVALS(i + ns·(u - 1)); C > 0 block C alone, at i + ns·(C - 1)), then the
// blocks of the input values QLIST (the j-th at PVALS(i + ns·(j - 1))).
// Nothing with LP = 0.
void ZPINST(int n, int d, std::span<const int> sel, bool vblock, int c, std::span<const int> qlist,
            std::span<const double> vvals, std::span<const double> pvals, int cut, int lp);

// The current cut-set number (pointer-block word CUTNO).
int GTCUTN();

}  // namespace kestra
