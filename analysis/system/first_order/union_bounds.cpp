// Bounds on the probability of a union of cut sets from their single probabilities P_i and pairwise
// intersection probabilities P_ij, held in the packed upper triangle of the union matrix (element
// (r, c), r <= c, 1-based, at position r + c(c - 1)/2), and the check of a pair of cut sets' joint
// constraints for parallel hyperplanes.
#include "analysis/system/first_order/union_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/storage/reliability_results.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/run_drivers.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

namespace {
namespace unionbounds {

// P_ij of 0-based events i and j from the packed upper triangle.
double p(std::span<const double> umat, int i, int j) {
  const int r = i < j ? i : j;
  const int c = i < j ? j : i;
  // Column c starts after the c(c + 1)/2 elements of the columns before it. Events 2 and 1 in
  // either order give r = 1, c = 2 and position 1 + 3 = 4.
  return umat[static_cast<std::size_t>(r + (c + 1) * c / 2)];
}

}  // namespace unionbounds
}  // namespace

void YDTBND(int option, int n, std::span<const double> umat, double& upper, double& lower,
            std::span<const int> order) {
  using unionbounds::p;
  if (n < 1) return;
  if (n <= 2) {
    const double v = n == 1 ? p(umat, 0, 0) : p(umat, 0, 0) + p(umat, 1, 1) - p(umat, 0, 1);
    upper = v;
    lower = v;
    return;
  }
  const int first = order[0];
  if (option == 1 || option == 3) {
    double u = p(umat, first, first);
    for (int i = 1; i < n; ++i) {
      const int oi = order[i];
      double largest = p(umat, oi, order[0]);
      for (int j = 1; j < i; ++j) largest = std::max(largest, p(umat, oi, order[j]));
      u += p(umat, oi, oi) - largest;
    }
    upper = u;
  }
  if (option == 2 || option == 3) {
    double l = p(umat, first, first);
    for (int i = 1; i < n; ++i) {
      const int oi = order[i];
      double s = 0.0;
      for (int j = 0; j < i; ++j) s += p(umat, oi, order[j]);
      // An event whose overlaps with the earlier ones exceed its own probability adds nothing
      // instead of pulling the bound down: 0.1 - (0.08 + 0.06) = -0.04 counts as 0.
      l += std::max(0.0, p(umat, oi, oi) - s);
    }
    lower = l;
  }
}

// Probabilities 0.1, 0.3, 0.2 give the order 1, 2, 0. Large events come first so that the smaller
// ones are reduced by their overlap with them.
void YDTBSO(int n, std::span<const double> umat, double& upper, double& lower, std::span<int> order) {
  using unionbounds::p;
  std::iota(order.begin(), order.begin() + n, 0);
  for (int i = 0; i < n; ++i) {
    int best = i;
    for (int j = i + 1; j < n; ++j) {
      if (p(umat, order[j], order[j]) > p(umat, order[best], order[best])) best = j;
    }
    // Selection from the front keeps equal values in their original order.
    const int chosen = order[best];
    // Shifting the skipped events back by one place, where a swap would throw the event at i
    // behind others equal to it, is what keeps ties in sequence.
    for (int j = best; j > i; --j) order[j] = order[j - 1];
    order[i] = chosen;
  }
  YDTBND(3, n, umat, upper, lower, order);
}

// Starts from the most probable event and adds the unplaced one that gains most after subtracting
// its intersections with all those placed. With P = 0.3, 0.2, 0.1 and P_12 = 0.1, P_13 = 0.05,
// P_23 = 0.04 the increments are 0.1, then 0.01, for a bound of 0.41.
void YDTBGL(int n, std::span<const double> umat, double& bound, std::span<int> order) {
  using unionbounds::p;
  std::iota(order.begin(), order.begin() + n, 0);
  int best = 0;
  for (int i = 1; i < n; ++i) {
    if (p(umat, i, i) > p(umat, best, best)) best = i;
  }
  std::swap(order[0], order[best]);
  bound = p(umat, order[0], order[0]);
  if (bound <= 0.0 || n < 2) return;
  for (int place = 1; place < n; ++place) {
    int bestPlace = place;
    double bestIncrement = 0.0;
    for (int x = place; x < n; ++x) {
      double increment = p(umat, order[x], order[x]);
      for (int y = 0; y < place; ++y) increment -= p(umat, order[x], order[y]);
      // The first candidate is taken whatever its sign, so bestIncrement becomes the true maximum
      // of the unplaced events even when that is negative.
      if (x == place || increment > bestIncrement) {
        bestIncrement = increment;
        bestPlace = x;
      }
    }
    std::swap(order[place], order[bestPlace]);
    // No unplaced event has a larger increment, and placing more events could only subtract
    // further intersections, so nothing later can raise the bound. The rest of the order then has
    // no meaning.
    if (bestIncrement <= 0.0) return;
    bound += bestIncrement;
  }
}

// The bound is the sum of the retained P_i minus the sum of their pairwise intersections. Each
// pass drops the event with the most negative contribution, and the contributions are worked out
// afresh because a removal raises those of the events left.
void YDTBRM(int n, std::span<const double> umat, double& bound, std::span<int> order) {
  using unionbounds::p;
  std::iota(order.begin(), order.begin() + n, 0);
  int retained = n;
  for (int pass = 0; pass < n; ++pass) {
    int worst = -1;
    double worstContribution = 0.0;
    for (int d = 0; d < retained; ++d) {
      // Removing event d changes the final sum by exactly minus this contribution. For P = 0.3,
      // 0.2, 0.1 with P_12 = 0.1, P_13 = 0.08, P_23 = 0.06 the third event has 0.1 - 0.14 = -0.04,
      // and dropping it lifts the bound from 0.36 to 0.40.
      double contribution = p(umat, order[d], order[d]);
      for (int x = 0; x < retained; ++x) {
        if (x != d) contribution -= p(umat, order[d], order[x]);
      }
      if (contribution < worstContribution) {
        worstContribution = contribution;
        worst = d;
      }
    }
    if (worst < 0) break;
    // Removed events collect behind the retained ones, so the first RETAINED places of the order
    // remain the working set. A last remaining event has no partner to subtract and stays.
    std::swap(order[worst], order[retained - 1]);
    --retained;
  }
  bound = n > 0 ? p(umat, order[0], order[0]) : 0.0;
  for (int i = 1; i < retained; ++i) {
    double s = p(umat, order[i], order[i]);
    // Only earlier partners are subtracted here, so each pair is taken off once, whereas the
    // contribution test above counts all partners of an event.
    for (int j = 0; j < i; ++j) s -= p(umat, order[i], order[j]);
    bound += s;
  }
}

// Grows a maximum spanning tree with the events as nodes and P_ij as link weights, from the
// heaviest pair outwards, always attaching the waiting event with the strongest link to the tree.
// P = 0.3, 0.2, 0.1 with P_12 = 0.1, P_13 = 0.05, P_23 = 0.04 give 0.6 - (0.1 + 0.05) = 0.45.
void YDTBST(int n, std::span<const double> umat, double& bound, std::span<int> order) {
  using unionbounds::p;
  // YDTBND returns its exact value for one or two events without reading the order, which is
  // therefore left unset here.
  if (n <= 2) {
    double ignored = 0.0;
    YDTBND(3, n, umat, bound, ignored, order);
    return;
  }
  double total = 0.0;
  for (int i = 0; i < n; ++i) total += p(umat, i, i);
  int bi = 0;
  int bj = 1;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (p(umat, i, j) > p(umat, bi, bj)) {
        bi = i;
        bj = j;
      }
    }
  }
  // order[0 .. placed) are in the tree; the rest wait in their original order.
  std::iota(order.begin(), order.begin() + n, 0);
  std::swap(order[0], order[bi]);
  const int at = static_cast<int>(std::find(order.begin(), order.begin() + n, bj) - order.begin());
  std::swap(order[1], order[at]);
  // The two swaps displace events from their places, so the waiting ones are sorted back into
  // index order; ties between links then go to the lowest index.
  std::sort(order.begin() + 2, order.begin() + n);
  double tree = p(umat, bi, bj);
  for (int placed = 2; placed < n; ++placed) {
    int best = placed;
    // Starting below zero lets an event with no overlap at all still be attached, with a link of
    // 0.
    double bestLink = -1.0;
    for (int x = placed; x < n; ++x) {
      double link = p(umat, order[x], order[0]);
      for (int y = 1; y < placed; ++y) link = std::max(link, p(umat, order[x], order[y]));
      if (link > bestLink) {
        bestLink = link;
        best = x;
      }
    }
    const int chosen = order[best];
    for (int x = best; x > placed; --x) order[x] = order[x - 1];
    order[placed] = chosen;
    tree += bestLink;
  }
  bound = total - tree;
}

// YDTBSO has to run first because it sets both bounds; the other three only tighten one of them.
// All four share one order vector, which each fills for itself when it needs it. With no events
// the bounds are left as they were.
void YDTBOU(int n, std::span<const double> umat, double& upper, double& lower, int& status) {
  status = 0;
  ScopedIntegerMark mark("YDTBOU");
  int po = 0;
  if (n < 1 || !IVEC(n, po, "YDTBOU")) {
    status = n < 1 ? 0 : 2;
    return;
  }
  std::span<int> order = IWS(po, n);
  YDTBSO(n, umat, upper, lower, order);
  double b = 0.0;
  YDTBGL(n, umat, b, order);
  if (b > lower) lower = b;
  YDTBRM(n, umat, b, order);
  if (b > lower) lower = b;
  YDTBST(n, umat, b, order);
  if (b < upper) upper = b;
}

// At |rho| near 1 two constraints restrict the same variable, up to sign: an equality fixes it at
// its limit, an inequality keeps it at or below. The pair rules below compare the limits with a
// tolerance of 0.0001 and depend on the equalities standing first, so that an inequality never
// precedes an equality.
void YCHKCO(int neq, int n, std::span<const double> matrix, std::span<const double> values,
            std::span<int> drop, bool& disjoint, int& status) {
  status = 0;
  disjoint = false;
  for (int i = 0; i < n; ++i) drop[i] = 0;
  const auto rho = [&](int i, int j) { return matrix[static_cast<std::size_t>(j) * n + i]; };
  for (int d = 0; d < n; ++d) {
    for (int e = d + 1; e < n && drop[d] == 0; ++e) {
      if (drop[e] != 0) continue;
      const double g = rho(d, e);
      if (std::abs(g) < 0.9999) continue;
      const double cd = values[d];
      const double ce = values[e];
      if (d < neq && e >= neq) {
        // The equality fixes the other variable at about g * cd, which must not exceed ce. With g
        // = 1 and cd = -2, ce = -3 gives 1 and contradicts, while ce = -1 is met anyway and the
        // inequality is dropped.
        if (cd * g - ce >= 0.0001) {
          disjoint = true;
          return;
        }
        drop[e] = 1;
      } else if (d < neq && e < neq) {
        // Two parallel equalities agree only if their limits are equal, or opposite when the
        // normals point opposite ways; the second is then a repeat.
        if ((g > 0.0 && std::abs(cd - ce) > 0.0001) || (g < 0.0 && std::abs(cd + ce) > 0.0001)) {
          disjoint = true;
          return;
        }
        drop[e] = 1;
      } else if (d >= neq && e >= neq) {
        // For g near 1 this means e has the looser or an equal limit and is redundant. For g near
        // -1, Y_e <= ce reads Y_d >= -ce, so cd = -2 and ce = -3 ask for Y_d <= -2 and Y_d >= 3,
        // which is empty. Opposite inequalities that leave a strip between them are both kept.
        if (g * ce - cd >= -0.0001) {
          if (g < 0.0) {
            disjoint = true;
            return;
          }
          drop[e] = 1;
        } else if (cd * g - ce >= -0.0001 && g > 0.0) {
          // Here d is the looser one, as with g = 1, cd = -2, ce = -3. Dropping it also ends the
          // inner loop, whose condition tests drop[d].
          drop[d] = 1;
        }
      }
    }
  }
  int kept = 0;
  for (int i = 0; i < neq; ++i) kept += drop[i] == 0 ? 1 : 0;
  if (kept <= 1) return;
  ScopedRealMark rmark("YCHKCO");
  int pa = 0;
  int pz = 0;
  if (!RVEC(kept * kept, pa, "YCHKCO") || !RVEC(kept, pz, "YCHKCO")) {
    status = 1;
    return;
  }
  std::span<double> block = RWS(pa, kept * kept);
  int cj = 0;
  for (int j = 0; j < neq; ++j) {
    if (drop[j] != 0) continue;
    int ci = 0;
    for (int i = 0; i < neq; ++i) {
      if (drop[i] != 0) continue;
      // The kept equalities are packed without gaps, column by column: with the second of three
      // dropped, rho(2, 0) goes to position 1 of a 2 by 2 block.
      block[static_cast<std::size_t>(cj) * kept + ci] = rho(i, j);
      ++ci;
    }
    ++cj;
  }
  double rcond = 0.0;
  int info = 0;
  SVCHOLCO(block, kept, kept, rcond, RWS(pz, kept), info);
  if (info != 0) disjoint = true;
}

void YDCMUL(int a, int b, int nv, int neqa, int neqb, int codeOneA, int codeOneB, int linearisedA,
            int linearisedB, bool& disjoint, int& neq, int& n, int& matrixIndex, int& valueIndex,
            int& status) {
  status = 0;
  disjoint = false;
  n = linearisedA + linearisedB;
  neq = neqa + neqb;
  int pm = 0;
  int pv = 0;
  int pd = 0;
  ScopedIntegerMark imark("YDCMUL");
  if (n < 1 || !RVEC(n * n, pm, "YDCMUL") || !RVEC(n, pv, "YDCMUL") || !IVEC(n, pd, "YDCMUL")) {
    status = 1;
    return;
  }
  matrixIndex = pm;
  valueIndex = pv;
  // (cut set, slot) of each joint constraint, in the joint order.
  std::vector<std::pair<int, int>> joint;
  joint.reserve(static_cast<std::size_t>(n));
  const auto add = [&](int k, int from, int to) {
    for (int slot = from; slot < to; ++slot) joint.emplace_back(k, slot);
  };
  // The slot counts are cumulative and must not decrease from equalities to code-1 to all
  // linearised components, or the list would not have N entries. With counts 1, 3, 4 for A and 0,
  // 2, 2 for B the order is A0, A1, A2, B0, B1, A3.
  add(a, 0, neqa);
  add(b, 0, neqb);
  add(a, neqa, codeOneA);
  add(b, neqb, codeOneB);
  add(a, codeOneA, linearisedA);
  add(b, codeOneB, linearisedB);
  const int betasA = GPCNBL(a, 0);
  const int betasB = GPCNBL(b, 0);
  const int normalsA = GPCNAL(a, 0);
  const int normalsB = GPCNAL(b, 0);
  std::span<double> m = RWS(pm, n * n);
  std::span<double> values = RWS(pv, n);
  for (int p = 0; p < n; ++p) {
    const auto [kp, sp] = joint[static_cast<std::size_t>(p)];
    // The limits, not the indices: the parallel-plane rules and the
    // multinormal probability both read c = -beta.
    values[p] = -RW((kp == a ? betasA : betasB) + sp);
    m[static_cast<std::size_t>(p) * n + p] = 1.0;
    for (int q = 0; q < p; ++q) {
      const auto [kq, sq] = joint[static_cast<std::size_t>(q)];
      double d = 0.0;
      for (int i = 0; i < nv; ++i) {
        // The correlation of two linearised constraints is the scalar product of their unit
        // normals, stored as rows of NV reals.
        d += RW((kp == a ? normalsA : normalsB) + nv * sp + i) *
             RW((kq == a ? normalsA : normalsB) + nv * sq + i);
      }
      m[static_cast<std::size_t>(p) * n + q] = d;
      m[static_cast<std::size_t>(q) * n + p] = d;
    }
  }
  std::span<int> drop = IWS(pd, n);
  int st = 0;
  YCHKCO(neq, n, m, values, drop, disjoint, st);
  if (st > 0) {
    status = 1;
    return;
  }
  // A disjoint pair returns before the compaction, so N, NEQ and the matrix still describe the
  // full joint set; YCTMAT does not read them then.
  if (disjoint) return;
  int kept = 0;
  int keptEq = 0;
  for (int p = 0; p < n; ++p) {
    if (drop[p] != 0) continue;
    values[kept] = values[p];
    // Order is preserved, so the surviving equalities still lead and only their number has to be
    // counted again.
    keptEq += p < neq ? 1 : 0;
    ++kept;
  }
  // Column-major compaction in place: every element moves to a position
  // not after its own.
  int to = 0;
  for (int q = 0; q < n; ++q) {
    if (drop[q] != 0) continue;
    for (int p = 0; p < n; ++p) {
      if (drop[p] != 0) continue;
      m[static_cast<std::size_t>(to)] = m[static_cast<std::size_t>(q) * n + p];
      ++to;
    }
  }
  // The limits move directly behind the smaller matrix so that one release covers everything
  // above. With two of three constraints kept, the matrix fills offsets 0 to 3, the limits 4 and
  // 5, and the space from offset 6 is returned.
  std::copy(values.begin(), values.begin() + kept, m.begin() + static_cast<std::ptrdiff_t>(kept) * kept);
  valueIndex = pm + kept * kept;
  // The compacted matrix and limits stay for the caller; the space above
  // them is given back.
  STFRRV(pm + kept * kept + kept, "YDCMUL");
  n = kept;
  neq = keptEq;
}

void YCTMAT(int mall, int nv, std::span<const int> retained, std::span<double> umat, int& status) {
  status = 0;
  int row = 0;
  for (int a = 1; a <= mall; ++a) {
    if (retained[a - 1] == 0) continue;
    // ROW and COL count retained cut sets only, not cut-set numbers. With flags 1, 0, 1, 1 the
    // pair of cut sets 1 and 4 has row 0 and column 2, hence position 3.
    umat[static_cast<std::size_t>(row + (row + 1) * row / 2)] = std::exp(GTCTLP(a));
    int col = row;
    for (int b = a + 1; b <= mall; ++b) {
      if (retained[b - 1] == 0) continue;
      ++col;
      // The marks are set anew for each pair, because YDCMUL leaves its matrix and limits taken.
      ScopedAreaMarks marks("YCTMAT");
      bool disjoint = false;
      int neq = 0;
      int n = 0;
      int pm = 0;
      int pv = 0;
      int st = 0;
      YDCMUL(a, b, nv, GTEQUA(a), GTEQUA(b), GTKACT(a), GTKACT(b), GTKEAC(a), GTKEAC(b), disjoint, neq, n, pm,
             pv, st);
      double element = 0.0;
      if (st != 0) {
        status = 1;
      } else if (!disjoint) {
        double lnp = 0.0;
        int info = 0;
        YNORE(n, neq, RWS(pm, n * n), RWS(pv, n), lnp, info);
        if (info == 11) {
          // The pair's space stays taken: the caller's release takes it back.
          marks.keep();
          status = 11;
          return;
        }
        // An empty intersection (info 1) is a probability of 0, not a failure.
        if (info == 0) element = std::exp(lnp);
        if (info > 1) status = 1;
      }
      if (status != 0) return;
      umat[static_cast<std::size_t>(row + (col + 1) * col / 2)] = element;
    }
    ++row;
  }
}

void FSUNBD(int mall, int retainedCount, double& first, double& second, std::span<double> umat, int& status) {
  status = 0;
  if (retainedCount == 0) {
    first = UNDEFI;
    second = UNDEFI;
    return;
  }
  if (retainedCount == 1) {
    int k = 0;
    for (int j = 1; j <= mall && k == 0; ++j) {
      if (!GTCMPI(j)) k = j;
    }
    if (k == 0) return;
    const int type = GTCTTP(k);
    if (mall > 1) {
      // A single contributory cut set among several is the whole union, so both bounds coincide.
      // With one cut set in all, the two values carry its first-order and second-order results
      // instead, as the method provides them.
      first = GTCTLP(k);
      second = first;
      umat[0] = std::exp(first);
      return;
    }
    switch (GTIOPT("CALMTD")) {
      case kMethodForm:
      case kMethodAxisOrthogonal:
      case kMethodDesignPointSimulation:
        first = GTLCTP(k);
        second = UNDEFI;
        break;
      case kMethodSorm:
        if (type == 0) {
          first = GTLCTP(k);
          second = GTCTLP(k);
        } else {
          first = UNDEFI;
          second = GTLCTP(k);
        }
        break;
      default:
        break;
    }
    return;
  }
  {
    // The retained flags are given back before the bounds take their own space.
    ScopedIntegerMark mark("FSUNBD");
    int pr = 0;
    if (!IVEC(mall, pr, "FSUNBD")) {
      status = 1;
      return;
    }
    std::span<int> retained = IWS(pr, mall);
    for (int j = 1; j <= mall; ++j) retained[j - 1] = GTCMPI(j) ? 0 : 1;
    YCTMAT(mall, GTCXNV(2, 0), retained, umat, status);
  }
  if (status > 0) return;
  double upper = 0.0;
  double lower = 0.0;
  YDTBOU(retainedCount, umat, upper, lower, status);
  if (status > 0) return;
  // A lower bound of 0.41 becomes -0.892, a sum of 1.2 is capped to a logarithm of 0, and a bound
  // of 0 has no logarithm and is undefined.
  const auto logOf = [](double bound) {
    return bound <= 0.0 ? UNDEFI : (bound >= 1.0 ? 0.0 : std::log(bound));
  };
  second = logOf(lower);
  first = logOf(upper);
}

void FSBOUN(bool print, bool importanceOut, bool zeroSuffix, int mall, int kind, double first, double second,
            std::span<const double> umat, int retainedCount, std::span<const int> retainedList, int nv,
            std::span<const double> importance, std::span<const double> sensitivities, int& status) {
  status = 0;
  if (retainedCount == 0) {
    if (print) MSGPUT("");
    MSGPUT("Cannot evaluate bounds since no subsystem is contributory");
    MSGPUT("The bounds are calculated from the cutoff limits");
    MSGUSE(-1);
  }
  // A bound of probability 1 or more (log 0) has no reliability index.
  const auto indexOf = [](double lnp) { return lnp == UNDEFI || lnp >= 0.0 ? UNDEFI : -DISLPV(lnp); };
  const auto probabilityOf = [](double lnp) {
    if (lnp == UNDEFI) return UNDEFI;
    const double p = std::exp(lnp);
    // The exponential of a very small log-probability can underflow to 0, and is then reported as
    // undefined although the index, taken from the logarithm, still exists.
    return p <= 0.0 || p >= 1.0 ? UNDEFI : p;
  };
  // The index falls as the probability rises, so the upper probability bound gives the lower index
  // bound and the other way round.
  const double beta1 = indexOf(first);
  const double beta2 = indexOf(second);
  const double lowerP = probabilityOf(second);
  const double upperP = probabilityOf(first);
  if (print) {
    const auto fixed = [](double v) {
      return v == UNDEFI ? std::string("   Undefined") : fortranF(v, 12, 4);
    };
    const auto scientific = [](double v) {
      return v == UNDEFI ? std::string("   Undefined") : fortranE(v, 12, 5, 0, 1);
    };
    MSGPUT("Lower bound on Reliability index: " + fixed(beta1));
    MSGPUT("Upper bound on Reliability index: " + fixed(beta2));
    MSGPUT("Lower bound on Probability:       " + scientific(lowerP));
    MSGPUT("Upper bound on Probability:       " + scientific(upperP));
    MSGUSE(0);
  }
  const int nsens = static_cast<int>(sensitivities.size());
  double g = 0.0;
  // Chain-rule factor d beta / d ln P = -P / phi(beta) at the lower index bound, which turns
  // derivatives of the log upper bound into derivatives of the index. An undefined index gives 0,
  // so all converted values become 0.
  if (importanceOut || nsens > 0) g = beta1 == UNDEFI ? 0.0 : -1.0 / DISMLR(-beta1);
  ScopedRealMark mark("FSBOUN");
  std::span<double> factors;
  if (importanceOut && nv > 0) {
    int pi = 0;
    if (!RVEC(2 * nv, pi, "FSBOUN")) {
      status = 2;
      return;
    }
    std::vector<double> scaled(static_cast<std::size_t>(nv));
    for (int i = 0; i < nv; ++i) scaled[static_cast<std::size_t>(i)] = importance[i] * g;
    std::vector<double> room(static_cast<std::size_t>(2 * nv + GTNIMP()));
    int nimp = 0;
    std::vector<double> unusedSd;
    DBTOIM(0, scaled, {}, nimp, room, unusedSd, status);
    if (status > 0) return;
    std::span<double> out = RWS(pi, 2 * nv);
    // The copy is limited to the 2 * NV reals taken from the work area, whatever count DBTOIM
    // returns.
    const int count = std::min(nimp, 2 * nv);
    std::copy(room.begin(), room.begin() + count, out.begin());
    factors = out.subspan(0, static_cast<std::size_t>(count));
  }
  std::span<double> sens;
  if (nsens > 0) {
    int ps = 0;
    if (!RVEC(nsens, ps, "FSBOUN")) {
      status = 2;
      return;
    }
    sens = RWS(ps, nsens);
    for (int i = 0; i < nsens; ++i) sens[i] = sensitivities[i] * g;
  }
  const int count = std::max(retainedCount, 0);
  // Each upper bound is passed before its lower one, hence beta2 ahead of beta1. Only the
  // count(count + 1)/2 elements of the packed triangle go along, 6 for three cut sets, and the
  // minimum keeps the subspan inside a shorter matrix.
  RSFSUN(zeroSuffix, mall, kind, upperP, beta2, lowerP, beta1,
         umat.subspan(0, std::min(umat.size(), static_cast<std::size_t>(count * (count + 1) / 2))),
         retainedList.subspan(0, std::min(retainedList.size(), static_cast<std::size_t>(count))), factors,
         sens, status);
}

}  // namespace kestra
