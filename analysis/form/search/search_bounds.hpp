// Search bounds of one random variable: the bounds the user gave it (in the
// search space or in its own units) converted into the search-space
// coordinates of the box of a design-point search. One design for the three
// kinds of search: single event (GBOBVO, context 1), generated distribution
// (GDOBVO, context 4) and system component (SYOBVO, context 2).
//
// START is the search's start point (N values) and LO, UP the elements of the
// box from the variable's first V coordinate on (DIM of them); the start point
// and the context's Z vector are borrowed and come back unchanged.
// Status: 0 success, 1 a failed one-dimensional conversion (the bounds given
// before it are in), 2 work space exhausted. A failed solution for a joint
// variable leaves its box as it was and is not reported.
#pragma once

#include <span>

namespace kestra {

void GBOBVO(int var, int dim, int n, std::span<double> start, std::span<double> lo, std::span<double> up,
            int& status);
void GDOBVO(int gd, int var, int dim, int n, std::span<double> start, std::span<double> lo,
            std::span<double> up, int& status);
void SYOBVO(int var, int dim, int n, std::span<double> start, std::span<double> lo, std::span<double> up,
            int& status);

// The bound entry of variable VAR (descriptor word 37): SPACE 1 the bounds are
// in the variable's own units, any other value search-space values (1 when
// the variable has no entry); LOWER and UPPER written only when given.
void GTVSRB(int var, int& space, bool& lowerGiven, double& lower, bool& upperGiven, double& upper);

// The input values of VAR that refer to other variables (and are not under
// sensitivity variation) := their values in Z (the context's Z vector), then
// its computation parameters again. STATUS 0, or 1 when they cannot be
// computed.
void VREFPA(int var, std::span<const double> z, int& status);

// Mixed bounds of joint variable VAR (DIM coordinates, factor L and its
// inverse in its computation parameters): for k = 1..DIM in order, KIND(k) 1
// takes B(k) as given and writes Z of v = sum_{j<=k} L(k,j) B(j) into ZC(k);
// KIND(k) 2 takes ZC(k) as given and solves B(k) = (v - sum_{j<k} L(k,j) B(j))
// / L(k,k) with v the V value of ZC(k). B of coordinates of neither kind is
// read as given (the caller fills it). STATUS 0, or 1 when a transformation
// fails or L(k,k) is 0.
void VMDBND(int var, int dim, std::span<const int> kind, std::span<double> b, std::span<double> zc,
            int& status);

}  // namespace kestra

#include <functional>

namespace kestra {

// The design shared by the three kinds: CONTEXT, SUB name the Z vector;
// TOSEARCH(var, start, z, status) carries the one variable VAR's Z value into
// its search coordinate of START.
using BoundConversion =
    std::function<void(int var, std::span<double> start, std::span<double> z, int& status)>;
void variableBounds(int context, int sub, int var, int dim, std::span<double> start, std::span<double> lo,
                    std::span<double> up, const BoundConversion& toSearch, int& status);

// The bounds of the bounded variables of SEQUENCE (one-dimensional
// distributions, generated distributions, joint variables of separate model
// records) put into LO and UP by BOUNDS (GBOBVO, SYOBVO); the first positive
// status ends it. START holds the whole start point.
using VariableBoundsRoutine = void (*)(int var, int dim, int n, std::span<double> start, std::span<double> lo,
                                       std::span<double> up, int& status);
void boxOfSequence(std::span<const int> sequence, std::span<double> start, std::span<double> lo,
                   std::span<double> up, int& status, VariableBoundsRoutine bounds);

}  // namespace kestra
