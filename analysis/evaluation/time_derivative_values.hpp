// Values of the time-derivative variables of a continuous process, which the
// calculation-sequence walkers reach like any other variable: the rate of a
// variable's value (kind 9, Z-dot), the rate of a limit-state function through
// its explicit dependence on the time variable (kind 10, G-dot) and their
// combination (kind 11).
//
// Z-dot and G-dot come by the chain rule from the parameter derivatives dZ/dP
// along the variable's own calculation sequence (analysis/
// parameter_derivatives.hpp); the combination adds input values that the
// refresh step has already brought up to date.
//
// V and Z are the context's vectors (Z indexed by Z index, NZ = Z's size). X
// is handed unchanged to the parameter derivatives. Status: 0 success,
// 1 failure, 2 work space exhausted.
#pragma once

#include <span>

namespace kestra {

// Z of kind-9 variable N := the sum over its time terms i of rate r(i) times
// the sum over the term's (variable, input value) pairs of dZ/dP of the last
// variable of N's dZ/dt sequence. No term with a non-zero rate gives 0.
void TMZDOT(int n, int x, std::span<double> v, std::span<double> z, int& status);
// Z of kind-10 variable N := dZ/dP of the last variable of N's dG/dt sequence
// with respect to the first input value of the sequence's first variable that
// refers to the time variable. No such input value: a programming-error
// message (severity 5) and status 1.
void TYGDOT(int n, int x, std::span<double> v, std::span<double> z, int& status);
// Z of kind-11 variable N (dimension d, m input values): input value i when
// m = d, else input value i + input value d + i, for i = 1 .. d.
void TMGZDT(int n, std::span<double> z);
// The linearisation point the system linearisation works on (0 none).
int GTPBW1();

}  // namespace kestra
