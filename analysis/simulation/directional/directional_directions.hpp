// The directions of one simulation of a directional simulation: a random
// direction and its opposite (scheme 0), or the vectors of a random
// orthonormal basis used one, two or three at a time, each followed by its
// opposite (schemes 1, 2, 3). Every direction is searched for the crossings
// of the limit state (directional_search.hpp), and the probabilities and
// derivative sums it returns are averaged over the set.
//
// The sums of one simulation (written here, averages on return): the
// probability of the event, or of the intersection I of a conditioned event
// (PI), its NPAR sensitivity sums (SENSI) and NV mean-derivative sums
// (MEANSI), and the same three for the condition C of a conditioned event
// (PC, SENSC, MEANSC). The sensitivity sums take part when NPAR > 0, the
// mean-derivative sums with IMPORTANCE.
//
// Random numbers come from the generator's seeds (Rndsed()) through RNDNVC
// only: scheme 0 draws NV deviates per simulation, the others NV², which a
// continued run skips.
#pragma once

#include <functional>
#include <span>

namespace kestra {

// Number of directions of one simulation of SCHEME with N coordinates:
// 2, 2n, 2n(n - 1) and 4n(n - 1)(n - 2)/3 for schemes 0 (and any value
// other than 1 to 3), 1, 2, 3; 0 where the scheme forms no direction
// (scheme 2 with n < 2, scheme 3 with n < 3).
long long directionalSetSize(int scheme, int n);

// The sums of one simulation set to zero before its directions add to them:
// the probabilities, and the means (with IMPORTANCE) and sensitivities (NPAR
// of them) of the event and, when CONDITIONED, of the condition.
void clearSimulationSums(int nv, int npar, bool importance, bool conditioned, double& pI,
                         std::span<double> sensI, std::span<double> meansI, double& pC,
                         std::span<double> sensC, std::span<double> meansC);

// One simulation of scheme 3 (every triple of basis vectors), 2 (every pair),
// 1 (every vector) and 0 (one random direction). DIRECTION (NV) is the work
// vector of the direction, BASIS (NV x NV, by columns) that of the basis.
// STATUS 0; 1 a failed evaluation; 2 work space exhausted, or a scheme that
// forms no direction with NV coordinates (nothing drawn); 11 interrupted.
// After a status above 0 the sums are incomplete and not to be used.
void DSDRSM(int nv, int npar, bool importance, std::span<double> direction, std::span<double> basis,
            double& pI, std::span<double> sensI, std::span<double> meansI, double& pC,
            std::span<double> sensC, std::span<double> meansC, int& status);
void DSDRS2(int nv, int npar, bool importance, std::span<double> direction, std::span<double> basis,
            double& pI, std::span<double> sensI, std::span<double> meansI, double& pC,
            std::span<double> sensC, std::span<double> meansC, int& status);
void DSDRS1(int nv, int npar, bool importance, std::span<double> direction, std::span<double> basis,
            double& pI, std::span<double> sensI, std::span<double> meansI, double& pC,
            std::span<double> sensC, std::span<double> meansC, int& status);
void DSDRS0(int nv, int npar, bool importance, std::span<double> direction, double& pI,
            std::span<double> sensI, std::span<double> meansI, double& pC, std::span<double> sensC,
            std::span<double> meansC, int& status);

// Fills BASIS (N x N, by columns) with a random orthonormal basis: column 1 a
// random unit direction, every further column N normal deviates made
// orthogonal to the columns before it by modified Gram-Schmidt and
// normalised. N² deviates.
void DSORTB(int n, std::span<double> basis, int& s1, int& s2, int& s3);

// Fills V (N) with a random unit direction: N normal deviates divided by the
// square root of the sum of their squares.
void DSRDIR(int n, std::span<double> v, int& s1, int& s2, int& s3);

// Adds the contribution of one direction to the sums. Unconditioned: the
// event's probability along the direction. Conditioned: the condition's
// (with its search words made active by DRSTPT "CONDIT", the event's by
// "ALL" afterwards), then the intersection's unless the condition cannot
// occur along the direction. STATUS as the search's, or that of DRSTPT.
void DSDCON(int nv, int npar, bool importance, std::span<double> direction, double& pI,
            std::span<double> sensI, std::span<double> meansI, double& pC, std::span<double> sensC,
            std::span<double> meansC, int& status);

// The search along one direction of the active part (the condition's when
// CONDITION, else the event's or the intersection's): its probability, STATUS
// as DSOBSV's.
using DirectionSearch = std::function<double(bool condition, int& status)>;

// The course of DSDCON with SEARCH for its searches, CONDITIONED telling
// whether the event is conditioned: the searches in DSDCON's order, the
// parts switched around them, the probabilities added to PI and PC.
void directionCourse(bool conditioned, const DirectionSearch& search, double& pI, double& pC, int& status);

// What one direction adds to the sums (DSDCON, or a stand-in of a test).
using DirectionContribution = std::function<void(
    int nv, int npar, bool importance, std::span<double> direction, double& pI, std::span<double> sensI,
    std::span<double> meansI, double& pC, std::span<double> sensC, std::span<double> meansC, int& status)>;

// One simulation of SCHEME (0 to 3 as above, any other value as 0) with
// CONTRIBUTE called for every direction: the course that the four scheme
// routines share. BASIS may be empty for scheme 0. CONDITIONED says whether
// the sums of C take part.
void directionalSimulationSet(int scheme, int nv, int npar, bool importance, bool conditioned,
                              std::span<double> direction, std::span<double> basis, double& pI,
                              std::span<double> sensI, std::span<double> meansI, double& pC,
                              std::span<double> sensC, std::span<double> meansC,
                              const DirectionContribution& contribute, int& status);

}  // namespace kestra
