/*
 * Bounds the probability of a union of events from their single and pairwise joint probabilities,
 * and screens a set of correlated linear constraints for redundant or contradictory members. The
 * joint probabilities come as one packed triangle whose diagonal holds the single ones. YDTBOU
 * runs the ordered, greedy, removal and spanning-tree bounds in turn on one shared index array and
 * keeps the tightest pair. YCHKCO stands apart: it marks near-parallel constraints to drop, then
 * tests the remaining equalities together by a factorisation.
 */
#include "analysis/system/union_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/work_areas.hpp"
#include "numerics/linear_equations.hpp"

namespace kestra {

namespace {
namespace unionbounds {

// P_ij of 0-based events i and j from the packed upper triangle.
double p(std::span<const double> umat, int i, int j) {
  const int r = i < j ? i : j;
  const int c = i < j ? j : i;
  // Columns are stored one after another, each down to its diagonal: events 1 and 2 give 1 + 3 * 2
  // / 2 = 4.
  return umat[static_cast<std::size_t>(r + (c + 1) * c / 2)];
}

}  // namespace unionbounds
}  // namespace

// Option 1 sets the upper bound, 2 the lower and 3 both, and the result depends on the order of
// the events. With singles 0.3, 0.2, 0.1 and joints P01 = 0.1, P02 = 0.05, P12 = 0.04, the upper
// bound is 0.3 + 0.1 + 0.05 = 0.45 and the lower 0.3 + 0.1 + 0.01 = 0.41.
void YDTBND(int option, int n, std::span<const double> umat, double& upper, double& lower,
            std::span<const int> order) {
  using unionbounds::p;
  if (n < 1) return;
  // One or two events have an exact union probability, so both bounds are set whatever the option,
  // and order is not read.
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
      // instead of lowering the bound.
      l += std::max(0.0, p(umat, oi, oi) - s);
    }
    lower = l;
  }
}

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
    for (int j = best; j > i; --j) order[j] = order[j - 1];
    order[i] = chosen;
  }
  YDTBND(3, n, umat, upper, lower, order);
}

// Greedy lower bound: starts from the most probable event and repeatedly adds the one with the
// largest gain, its probability less its joints with those already placed.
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
      if (x == place || increment > bestIncrement) {
        bestIncrement = increment;
        bestPlace = x;
      }
    }
    std::swap(order[place], order[bestPlace]);
    // Further placements only subtract more joint probabilities, so once the best gain is not
    // positive no later one can be.
    if (bestIncrement <= 0.0) return;
    bound += bestIncrement;
  }
}

// Lower bound by elimination: each pass removes the event with the most negative contribution
// against all others retained. A single of 0.1 with two joints of 0.08 contributes -0.06 and is a
// candidate.
void YDTBRM(int n, std::span<const double> umat, double& bound, std::span<int> order) {
  using unionbounds::p;
  std::iota(order.begin(), order.begin() + n, 0);
  int retained = n;
  for (int pass = 0; pass < n; ++pass) {
    int worst = -1;
    double worstContribution = 0.0;
    for (int d = 0; d < retained; ++d) {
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
    // The retained events stay in front, so the final sum runs over order[0 .. retained).
    std::swap(order[worst], order[retained - 1]);
    --retained;
  }
  bound = n > 0 ? p(umat, order[0], order[0]) : 0.0;
  for (int i = 1; i < retained; ++i) {
    double s = p(umat, order[i], order[i]);
    for (int j = 0; j < i; ++j) s -= p(umat, order[i], order[j]);
    bound += s;
  }
}

// Upper bound: the sum of the single probabilities less the heaviest spanning tree of joint
// probabilities, grown from the largest joint by the strongest link to the tree.
void YDTBST(int n, std::span<const double> umat, double& bound, std::span<int> order) {
  using unionbounds::p;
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
  // The two swaps disturb the waiting indices; sorting restores their order, which decides between
  // equal links.
  std::sort(order.begin() + 2, order.begin() + n);
  double tree = p(umat, bi, bj);
  for (int placed = 2; placed < n; ++placed) {
    int best = placed;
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

// For n < 1 the status is 0 and the bounds stay untouched; status 2 means the index array could
// not be allocated.
void YDTBOU(int n, std::span<const double> umat, double& upper, double& lower, int& status) {
  status = 0;
  int mark = 0;
  GTFRIV(mark);
  int po = 0;
  if (n < 1 || !IVEC(n, po, "YDTBOU")) {
    status = n < 1 ? 0 : 2;
    return;
  }
  std::span<int> order = IWS(po, n);
  // Must come first, since it sets both bounds that the later results are compared with. Each
  // method that uses order refills it.
  YDTBSO(n, umat, upper, lower, order);
  double b = 0.0;
  YDTBGL(n, umat, b, order);
  if (b > lower) lower = b;
  YDTBRM(n, umat, b, order);
  if (b > lower) lower = b;
  YDTBST(n, umat, b, order);
  if (b < upper) upper = b;
  STFRIV(mark, "YDTBOU");
}

// The first neq constraints are equalities, the rest upper limits on their variables. When
// disjoint is returned from the pairwise loop, drop is only partly filled.
void YCHKCO(int neq, int n, std::span<const double> matrix, std::span<const double> values, std::span<int> drop,
            bool& disjoint, int& status) {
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
        // The equality fixes the other variable at about cd * g: above its limit ce the set is
        // empty, otherwise the inequality holds anyway and is dropped.
        if (cd * g - ce >= 0.0001) {
          disjoint = true;
          return;
        }
        drop[e] = 1;
      } else if (d < neq && e < neq) {
        // Parallel equalities must agree in value, opposed ones in value with the sign reversed;
        // then one of them suffices.
        if ((g > 0.0 && std::abs(cd - ce) > 0.0001) || (g < 0.0 && std::abs(cd + ce) > 0.0001)) {
          disjoint = true;
          return;
        }
        drop[e] = 1;
      } else if (d >= neq && e >= neq) {
        // With g near 1 this means ce is not below cd, so e is implied by d. With g near -1 the
        // limits leave at most a sliver between -ce and cd, taken as empty.
        if (g * ce - cd >= -0.0001) {
          if (g < 0.0) {
            disjoint = true;
            return;
          }
          drop[e] = 1;
        } else if (cd * g - ce >= -0.0001 && g > 0.0) {
          drop[d] = 1;
        }
      }
    }
  }
  int kept = 0;
  for (int i = 0; i < neq; ++i) kept += drop[i] == 0 ? 1 : 0;
  // Dependence among three or more equalities escapes the pairwise test, hence the factorisation;
  // a single one needs none.
  if (kept <= 1) return;
  int imark = 0;
  int rmark = 0;
  GTFRIV(imark);
  GTFRRV(rmark);
  int pa = 0;
  int pz = 0;
  if (!RVEC(kept * kept, pa, "YCHKCO") || !RVEC(kept, pz, "YCHKCO")) {
    status = 1;
    STFRRV(rmark, "YCHKCO");
    return;
  }
  std::span<double> block = RWS(pa, kept * kept);
  int cj = 0;
  for (int j = 0; j < neq; ++j) {
    if (drop[j] != 0) continue;
    int ci = 0;
    for (int i = 0; i < neq; ++i) {
      if (drop[i] != 0) continue;
      block[static_cast<std::size_t>(cj) * kept + ci] = rho(i, j);
      ++ci;
    }
    ++cj;
  }
  double rcond = 0.0;
  int info = 0;
  SVCHOLCO(block, kept, kept, rcond, RWS(pz, kept), info);
  // A failed factorisation is reported through disjoint; status 1 is kept for lack of work space.
  if (info != 0) disjoint = true;
  STFRRV(rmark, "YCHKCO");
}

}  // namespace kestra
