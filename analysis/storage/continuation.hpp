// Continuing a stored result: the readers that bring back what a continued
// run needs from the result the user selected (the text setting "RESULT
// NAME"): the work areas saved with it (RSGTWK), the pointers of the system
// linearisation tables (RSLNPT), and for a simulation the number of
// simulations done, the position of the random-number generator, the
// simulated values, running sums, sensitivities, shift and scale (RSCONT,
// RSGTNS).
//
// Everything read back is checked before it is used: a count against the room
// it fills, a pointer against the work area it indexes. A damaged or foreign
// result gives a message and a failure status, never an access out of bounds.
//
// A continued simulation equals one long run with the same seeds: the
// generator is re-seeded from the options "SEED1 " to "SEED3 " and the normal
// deviates the stored run used are drawn and discarded; their number is
// counted in 64 bits (continuationSkipCount).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kestra {

// Characters per element of the character work area as the result record
// keeps it (field "RESULT.CVEC": texts of this many characters, the area cut
// into consecutive pieces).
inline constexpr int RESULT_CVEC_WIDTH = 80;

// Loads the work areas saved with the selected result: the integers of
// "RESULT.IVEC" into IWORK, the doubles of "RESULT.RVEC" into RWORK and the
// characters of "RESULT.CVEC" into CWORK, each from its first element; the
// span sizes are the capacities. STATUS 0; -1 "There is no selected result";
// -2 "Not enough integer workspace available" (or double precision, or
// character) when a stored count exceeds its capacity (areas loaded before
// stay loaded). Messages have severity 2.
void RSGTWK(std::span<int> IWORK, std::span<double> RWORK, std::span<char> CWORK, int& STATUS);

// The pointer words of the system linearisation tables that a result keeps
// under "Pointers", in this order: the ten words of the cut sets'
// linearisation tables (CTLNWD: PLNCOD, PLNIDX, PCTLIN, PCTTYP, PCTNEQ,
// PCTKAC, PCTKEA, PCTNLP, PCTRET, PCTPTB), then the size and pointer of the
// integer block and of the real block of the component set of the
// linearisation store (LIBLK, PIBLK, LRBLK, PRBLK).
inline constexpr int LINEARISATION_POINTER_COUNT = 14;

// OPERATION "PUT" stores the 14 words under ID followed by "Pointers" (nothing
// at all when the option "STORES" is 0); any other operation ("GET") reads
// them back. STATUS 0; 1 for a blank ID, a failed store or read, or (on
// "GET") stored words that do not locate tables inside the work areas: not
// exactly 14 of them, a negative word, or a table of the current cut-set
// counts (MALL, IDMKMD) or block size that would reach beyond its area
// ("Damaged linearisation pointers in the selected result", severity 2). The
// words are left unchanged on every failure.
void RSLNPT(std::string_view OPERATION, std::string_view ID, int& STATUS);

// The number of standard normal deviates a continued simulation skips: NCOORD
// x NSIM x H for directional simulation (METHOD 3), NCOORD x NSIM for the
// others, with H by the option value DSMETD: -1 gives NCOORD when NCOORD <=
// 20 and 1 otherwise; 1, 2 and 3 NCOORD (each simulation draws one
// orthonormal basis, NCOORD² deviates, whichever combinations of its vectors
// the scheme searches); any other value 1. Exact in 64 bits (a count beyond
// 2^63 - 1, which no run reaches, answers 2^63 - 1); negative inputs count
// as 0.
std::int64_t continuationSkipCount(int METHOD, int NCOORD, int NSIM, int DSMETD);

// Restores what a continued method needs from its part of the selected result
// (by analysis KIND 1 probability or 3 distribution and METHOD, the option
// "CALMTD"). Methods 1 and 2: the linearisation pointers (RSLNPT "GET").
// Methods 3 to 7: NSIM := the stored "Number of Sim", the generator re-seeded
// and advanced past the deviates the stored run drew; then
//   3 (directional): "Simulations" into SIMS (room NSIM + "DSNSIM"); with
//     sensitivities "Sens Prob", "Stdv(Sens Prob)", "Covar(P,dP/dParam)" into
//     A6, A7, A8; with "IMPFAC" >= 2 "d(Prob)/d(Mu)", "Stdv(dP/dMu)",
//     "Covar(P,dP/dMu)" into A9, A10, A11;
//   4 (axis-orthogonal): "Simulations" into SIMS (room NSIM + "AONSIM");
//   5, 6 with KIND 1: the integer state "Simulations" into ISTATE and the
//     sums "SimulationSums" into SIMS (exactly 3 and 2, or 305 and 204
//     values);
//   6, 7 with KIND 3: "Simulations" into SIMS (room the entry value of NSIM;
//     NSIM becomes the number read), the sums "DistSim S0" to "S3" into A6
//     to A9, the shift into A10 and the scale into A11, and every whole group
//     of NC simulated values de-normalised to (v - shift) / scale.
// The room of every read is also bounded by the span it fills. STATUS 0; 1
// after "Cannot access selected results:" with the result name (no part, a
// missing or over-long value, a stored count outside its range, a scale of
// 0) or after the mismatch messages ("Mismatch between number of
// simulations done and number stored", "Stored:", "Done:"); messages have
// severity 2. What was read before a failure stays read.
void RSCONT(int KIND, int METHOD, int& NSIM, std::span<double> SIMS, std::span<int> ISTATE,
            std::span<double> A6, std::span<double> A7, std::span<double> A8, std::span<double> A9,
            std::span<double> A10, std::span<double> A11, int& STATUS);

// NSIM := the stored "Number of Sim" of the method's part of the selected
// result (methods 3 to 7; other methods read nothing). STATUS 0, or 1 after
// "Cannot access selected results:" with the result name.
void RSGTNS(int KIND, int METHOD, int& NSIM, int& STATUS);

}  // namespace kestra
