// A direction of directional simulation and its opposite searched by another process from the
// search state they start from.
#include "analysis/simulation/directional/dealt_direction.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/setup/working_model.hpp"
#include "analysis/simulation/directional/directional_directions.hpp"
#include "analysis/simulation/directional/directional_search.hpp"
#include "analysis/simulation/directional/directional_sensitivity.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"
#include "work_areas/pointer_block.hpp"

namespace kestra {
namespace {

// The search state: LCOSYS, then DS, TDS, CDS (BMAX, PMAX, F0, FSCAL each).
constexpr std::size_t kState = 13;
// Past the coordinates: the state, NPAR, the importance flag.
constexpr std::size_t kInTail = kState + 2;
// Per direction of the pair: PI, PC, crossings of the condition, of the event.
constexpr std::size_t kPerDirection = 4;
constexpr std::size_t kOutHead = 2 * kPerDirection + kState;

std::size_t termWidth(std::size_t nv, int npar, bool importance) {
  return static_cast<std::size_t>(std::max(npar, 0)) + (importance ? nv : 0);
}

void putState(std::span<double> to) {
  const ANPTRB& pb = Anptrb();
  to[0] = pb.LCOSYS ? 1.0 : 0.0;
  std::size_t i = 1;
  for (const DSWORDS* w : {&pb.DS, &pb.TDS, &pb.CDS}) {
    to[i++] = w->BMAX;
    to[i++] = w->PMAX;
    to[i++] = w->F0;
    to[i++] = w->FSCAL;
  }
}

void takeState(std::span<const double> from) {
  ANPTRB& pb = Anptrb();
  pb.LCOSYS = from[0] != 0.0;
  std::size_t i = 1;
  for (DSWORDS* w : {&pb.DS, &pb.TDS, &pb.CDS}) {
    w->BMAX = from[i++];
    w->PMAX = from[i++];
    w->F0 = from[i++];
    w->FSCAL = from[i++];
  }
}

// The terms of crossing C of search PART (0 the condition's, 1 the event's)
// of direction H of the pair.
std::size_t termsAt(std::size_t h, std::size_t part, std::size_t c, std::size_t width) {
  return kOutHead + ((2 * h + part) * kDealtCrossings + c) * width;
}

}  // namespace

std::size_t dealtDirectionInWidth(int nv) { return static_cast<std::size_t>(std::max(nv, 0)) + kInTail; }

std::size_t dealtDirectionOutWidth(int nv, int npar, bool importance) {
  return kOutHead +
         4 * kDealtCrossings * termWidth(static_cast<std::size_t>(std::max(nv, 0)), npar, importance);
}

void putDealtDirection(std::span<const double> direction, int npar, bool importance, std::span<double> in) {
  const std::size_t nv = in.size() - kInTail;
  std::copy_n(direction.begin(), nv, in.begin());
  putState(in.subspan(nv, kState));
  in[nv + kState] = npar;
  in[nv + kState + 1] = importance ? 1.0 : 0.0;
}

bool dealtDirectionFits(std::span<const double> in) {
  std::array<double, kState> now{};
  putState(now);
  const std::span<const double> then = in.subspan(in.size() - kInTail, kState);
  const bool eventActive = now[0] == 0.0;
  for (std::size_t i = 0; i < kState; ++i) {
    // TDS.BMAX, TDS.PMAX
    if (eventActive && (i == 5 || i == 6)) continue;
    if (now[i] != then[i]) return false;
  }
  return true;
}

void takeDealtDirection(std::span<const double> in, std::span<const double> out, double& pI,
                        std::span<double> sensI, std::span<double> meansI, double& pC,
                        std::span<double> sensC, std::span<double> meansC) {
  const std::size_t nv = in.size() - kInTail;
  const int npar = static_cast<int>(in[nv + kState]);
  const bool importance = in[nv + kState + 1] != 0.0;
  const std::size_t np = static_cast<std::size_t>(std::max(npar, 0));
  const std::size_t width = termWidth(nv, npar, importance);
  auto add = [&](std::size_t h, std::size_t part, std::span<double> sens, std::span<double> means) {
    const std::size_t crossings = static_cast<std::size_t>(out[h * kPerDirection + 2 + part]);
    for (std::size_t c = 0; c < crossings; ++c) {
      const std::span<const double> t = out.subspan(termsAt(h, part, c, width), width);
      if (importance)
        for (std::size_t i = 0; i < nv; ++i) means[i] += t[np + i];
      for (std::size_t j = 0; j < np; ++j) sens[j] += t[j];
    }
  };
  for (std::size_t h = 0; h < 2; ++h) {
    pC += out[h * kPerDirection + 1];
    add(h, 0, sensC, meansC);
    pI += out[h * kPerDirection];
    add(h, 1, sensI, meansI);
  }
  takeState(out.subspan(2 * kPerDirection, kState));
}

void searchDealtDirection(std::span<const double> in, std::span<double> out, int& status) {
  status = 1;
  if (in.size() <= kInTail) return;
  const std::size_t nv = in.size() - kInTail;
  const int npar = static_cast<int>(in[nv + kState]);
  const bool importance = in[nv + kState + 1] != 0.0;
  const int n = static_cast<int>(nv);
  if (npar < 0 || out.size() != dealtDirectionOutWidth(n, npar, importance)) return;
  // The program's process searches pairs too while it waits for the others'
  // answers, in the middle of its own simulation: its own search state is
  // put back afterwards.
  struct KeptState {
    std::array<double, kState> words{};
    KeptState() { putState(words); }
    ~KeptState() { takeState(words); }
  } kept;
  takeState(in.subspan(nv, kState));
  const std::size_t width = termWidth(nv, npar, importance);
  std::vector<double> d(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(nv));
  std::vector<double> sens(std::max<std::size_t>(static_cast<std::size_t>(npar), 1));
  std::vector<double> means(nv);
  std::size_t h = 0;
  std::size_t part = 1;
  std::array<std::size_t, 4> crossings{};
  bool overflow = false;
  const DirectionalRayFunction ray = [](double x, int k, std::span<double> v, int& active, double& condition,
                                        int& st) { return DSRAYF(x, k, v, active, condition, st); };
  // Each crossing's terms from zero sums: 0 + t is t, so the program adds
  // exactly what the search would have added.
  const DirectionalCrossingHook crossing = [&](std::span<double> v, double r, int active, double value, int s,
                                               int& st) {
    if (width == 0) return;
    std::ranges::fill(sens, 0.0);
    std::ranges::fill(means, 0.0);
    DSSNPT(n, v, r, active, value, s, npar, sens, importance, means, st);
    std::size_t& c = crossings[2 * h + part];
    if (c < kDealtCrossings) {
      const std::span<double> t = out.subspan(termsAt(h, part, c, width), width);
      std::copy_n(sens.begin(), npar, t.begin());
      if (importance) std::ranges::copy(means, t.begin() + npar);
    } else {
      overflow = true;
    }
    ++c;
  };
  const DirectionSearch search = [&](bool condition, int& st) {
    part = condition ? 0 : 1;
    return directionalObservation(n, d, ray, crossing, st);
  };
  std::ranges::fill(out, 0.0);
  const bool conditioned = ISTOPC();
  for (h = 0; h < 2; ++h) {
    if (h == 1) SVSCALD(n, -1.0, d, 1);
    double pI = 0.0;
    double pC = 0.0;
    directionCourse(conditioned, search, pI, pC, status);
    if (status != 0) {
      status = 1;
      return;
    }
    out[h * kPerDirection] = pI;
    out[h * kPerDirection + 1] = pC;
    out[h * kPerDirection + 2] = static_cast<double>(crossings[2 * h]);
    out[h * kPerDirection + 3] = static_cast<double>(crossings[2 * h + 1]);
  }
  putState(out.subspan(2 * kPerDirection, kState));
  // More crossings than the answer holds: searched by the program.
  status = overflow ? 1 : 0;
}

}  // namespace kestra
