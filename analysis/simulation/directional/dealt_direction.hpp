// A direction of directional simulation and its opposite searched by another
// process from the search state they start from: what they add to the sums
// of their simulation (of the event, or of the intersection and the
// condition of a conditioned event), taken here in the order of one process. The pair goes as one
// point because the opposite is the direction as its search leaves it (the
// last bits of its coordinates may change), turned round.
//
// The input of a pair: the NV coordinates of the direction, the search state
// (LCOSYS and the BMAX, PMAX, F0, FSCAL of the active, event and condition
// words of the pointer block), NPAR and the importance flag. The answer: for
// the direction and then its opposite, what each adds to PI and to PC and
// the number of crossings of its condition's search and of its event's
// search; the search state the searches leave; then the terms of each
// crossing (NPAR sensitivity terms, then with importance NV mean terms), room
// for kDealtCrossings of each search. Each term is added here crossing by
// crossing, as the search adds it.
#pragma once

#include <cstddef>
#include <span>

namespace kestra {

// The crossings of one search whose terms an answer holds; a search with more
// is searched again by the program.
inline constexpr std::size_t kDealtCrossings = 4;

std::size_t dealtDirectionInWidth(int nv);
std::size_t dealtDirectionOutWidth(int nv, int npar, bool importance);

// The input of the pair of DIRECTION (NV) from the search state now into IN.
void putDealtDirection(std::span<const double> direction, int npar, bool importance, std::span<double> in);

// True when the search state now is the one the input IN starts from, so that
// its answer is the one the search here would give. The event's radius kept
// while the event's words are active is not compared: switching to the
// condition replaces it by the active radius.
bool dealtDirectionFits(std::span<const double> in);

// Adds the answer OUT of a pair to the sums of its simulation (as
// DSDCON adds to them) and puts the search state it left in place.
void takeDealtDirection(std::span<const double> in, std::span<const double> out, double& pI,
                        std::span<double> sensI, std::span<double> meansI, double& pC,
                        std::span<double> sensC, std::span<double> meansC);

// The searches of a pair from its input IN, in a process that evaluates
// points for another: the answer into OUT, STATUS 0 when it holds.
void searchDealtDirection(std::span<const double> in, std::span<double> out, int& status);

}  // namespace kestra
