// Derivatives of a context's Z point with respect to one standard normal
// coordinate V_k: the column dZ/dV_k that the limit-state gradients in the
// search space are made of. The walk starts from the random variable that owns
// V_k (its own Jacobian column) and carries it through every dependant by the
// chain rule with the dependants' parameter derivatives. One walk per kind of
// search: the single event (GBDZVA), generated distribution N (GDDZVA) and a
// component of a system event (SYDZVA), each with its per-variable Jacobian
// column (GBDZVO, GDDZVO, SYDZVO).
//
// Vectors: V and Z are the context's whole vectors; DZ has the layout of Z.
// LIST is the dependants list of the variable that owns V(KV): the variable
// first, then the variables to recompute after it, in calculation order.
//
// The derivative store (analysis/derivatives/parameter_derivatives.hpp) holds the columns
// of one point: the single-event walk keeps them at state 1, cut set 0; the
// system walk at linearisation point STATE of the current cut set (GTCUTN);
// the generated-distribution walk computes every column afresh. A column
// whose computation failed is never stored.
//
// Status: 0 success; 1 a derivative failed (the walk ends at once); 2 work
// space exhausted. Work space taken is given back on every exit.
#pragma once

#include <span>

namespace kestra {

// DZ (the first Z.size() elements) := dZ/dV(KV) (KV 1-based) in the
// single-event context. An entry not reached through a reference to a touched
// coordinate with a derivative other than 0 (NaN counts as other than 0) is 0.
void GBDZVA(std::span<const int> list, int kv, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status);
// The same inside generated distribution N: only references to variables of
// level N + 3 are followed; dependants through GDDZPO.
void GDDZVA(int n, std::span<const int> list, int kv, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status);
// The same for a system component at linearisation point STATE of the
// current cut set: only references to variables of level 2 are followed;
// dependants through SYDZPO.
void SYDZVA(int state, std::span<const int> list, int kv, std::span<const double> v,
            std::span<const double> z, std::span<double> dz, int& status);

// The system walk for a caller that walks many coordinates of a long Z: DZ
// must be 0 on entry (all of its first Z.size() elements); the walk sets only
// the coordinates of LIST's variables, as the walk above, and
// clearWalkedColumn(LIST, DZ) puts them back to 0 after the column has been
// read (also after a failed walk), so that a column costs its dependants
// rather than the length of Z.
struct ZeroedColumn {};
void SYDZVA(int state, std::span<const int> list, int kv, std::span<const double> v,
            std::span<const double> z, std::span<double> dz, int& status, ZeroedColumn);
void clearWalkedColumn(std::span<const int> list, std::span<double> dz);

// DZV (D values) := dZ_i/dV_KC of the coordinates of random variable N (KC
// 1-based); VN and ZN its D V and Z coordinates. D: in, the dimension;
// distribution variables write it from the descriptor. Distribution kinds
// (single event: 2 and 15; the others: 2): the distribution library's
// Jacobian, a joint variable's through NTFZVP (GDDZVO: GNFZVP), zeros for
// another distribution number <= 0. Generated distribution (GBDZVO, SYDZVO):
// GDVALZ's dZ/dV at its last design point. Any other kind: the message "GBDZVO
// called with illegal variable type:" (GDDZVO, SYDZVO) with the kind, the
// walkback report, a zero column and status 0, so that the walk goes on.
void GBDZVO(int n, int kc, int& d, std::span<const double> vn, std::span<const double> zn,
            std::span<double> dzv, int& status);
void GDDZVO(int n, int kc, int& d, std::span<const double> vn, std::span<const double> zn,
            std::span<double> dzv, int& status);
void SYDZVO(int n, int kc, int& d, std::span<const double> vn, std::span<const double> zn,
            std::span<double> dzv, int& status);

}  // namespace kestra
