// The fitting state: what one fit knows from its preparation to its result.
// Each fit owns one FITCOM of its own (no fit shares state with another), so
// a fit may run inside another's objective without disturbing it.
//
// The data blocks are work blocks of 8-byte words taken relative to FCWORK
// (MEMALD8) and given back by releaseBlocks (MEMFRD8), which the entry calls
// on every exit and the destructor calls again for any exit that skipped it;
// a position of 0 means no block.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "distributions/fitting/fitting_entry.hpp"

namespace kestra {

// Constraints attached to one input sequence, at most.
inline constexpr int kMaxFitConstraints = 10;

struct FITCOM {
  int FCTYPE = 0;             // fitting type 1, 2 or 3
  int FCDIST = 0;             // distribution number
  int FCINSQ = 0;             // input-sequence number
  int FCNDAT = 0;             // points held in the data blocks
  std::ptrdiff_t FCIXDT = 0;  // block of the values x
  std::ptrdiff_t FCIVDT = 0;  // type 1: standard normal fractiles v; types 2, 3: weights
  std::ptrdiff_t FCIWDT = 0;  // type 1: weights normalised to sum 1
  std::ptrdiff_t FCICPY = 0;  // the entry's copy of the caller's probabilities or weights
  int FCNPAR = 0;
  int FCNFIT = 0;
  std::array<int, kMaxFitParameters> FCLIST{};      // 1-based positions, fitted first
  int FCNCON = 0;                                   // constraints handed to the generic fit
  int FCNCEQ = 0;                                   // equalities among them (listed first)
  std::array<int, kMaxFitConstraints> FCCNUM{};     // registry number of the j-th attached constraint
  std::array<int, kMaxFitConstraints> FCCORD{};     // 1-based indexes into FCCNUM
  std::array<double, kMaxFitParameters> FCPARM{};   // parameters by position
  std::array<double, kMaxFitParameters> FCBLOW{};   // bounds in FCLIST order (-1e20: none)
  std::array<double, kMaxFitParameters> FCBUPP{};   // (+1e20: none)
  std::array<double, kMaxFitConstraints> FCCDRV{};  // derivative by the argument at the start
  double FCWORK = 0.0;                              // base of the block positions

  FITCOM() = default;
  FITCOM(const FITCOM&) = delete;
  FITCOM& operator=(const FITCOM&) = delete;
  ~FITCOM() { releaseBlocks(); }

  // Takes a block of n words into position (0 when none is given).
  void takeBlock(int n, std::ptrdiff_t& position) const;
  // Gives back FCICPY, FCIXDT, FCIVDT and FCIWDT, in this order, where taken.
  void releaseBlocks();
  // The n words of the block at position (empty for position 0).
  std::span<double> words(std::ptrdiff_t position, int n) const;
  std::span<const double> x() const { return FCIXDT != 0 ? words(FCIXDT, FCNDAT) : held(FCXHLD); }
  std::span<const double> v() const { return FCIVDT != 0 ? words(FCIVDT, FCNDAT) : held(FCVHLD); }
  std::span<const double> w() const { return words(FCIWDT, FCNDAT); }
  // Types 2 and 3 keep every point as given: the values and weights are
  // read where the caller holds them, for the length of the fit, instead of
  // copies in blocks (a copy of a million points costs as much as a fit).
  std::span<const double> FCXHLD, FCVHLD;

 private:
  std::span<const double> held(std::span<const double> data) const {
    return data.first(std::min(data.size(), static_cast<std::size_t>(std::max(FCNDAT, 0))));
  }
};

}  // namespace kestra
