// The crossing rate of a parallel system.
#include "analysis/simulation/processes/parallel_crossing_rate.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/form/derivatives/coordinate_jacobian_walks.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/system/first_order/multinormal.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"
#include "numerics/linear_algebra/vector_ops.hpp"

namespace kestra {

namespace {
namespace parallelrate {

// Sums, over the constraints of a cut set, the rate at which the state enters through each face
// while inside the others. CDTLNA builds, through CDTLIN and DZVDV, a linear form of each
// constraint's time derivative: norm, index and unit vector. PSMCRA places one such form at a time
// behind the constraints as event m + 1, and PSMRAT turns that extended problem into the rate of
// one face. Its probabilities come from mixedTerm, which lets PSMCOR reorder the events before
// YNORE evaluates them. A norm of exactly 0 marks a constant derivative, and both CDTLIN and
// PSMRAT keep to that convention.
constexpr int kRateFromV[1] = {1};
// The multinormal routine answers 1 for an intersection that cannot occur:
// a term of the rate that is exactly zero, not a failure.
constexpr int kEmptyIntersection = 1;

// Column J (1-based) of a block of N-vectors.
std::span<const double> column(std::span<const double> block, int n, int j) {
  return block.subspan(pos((j - 1) * n), pos(n));
}

bool randomVariable(int variable) {
  const int kind = GTVTYP(variable);
  return kind == VARKIND::DISTRIBUTION || kind == VARKIND::GENERATED;
}

// exp(lambda) of the K events of INDICES/NORMALS with FIRST (and SECOND)
// leading as equalities. TERM receives the value; the status of YNORE with an
// empty intersection counted as a zero term.
void mixedTerm(int k, int nv, int first, int second, std::span<const double> indices,
               std::span<const double> normals, double& term, int& status) {
  status = 0;
  term = 0.0;
  ScopedAreaMarks marks("PSMRAT END");
  int pc = 0, pr = 0, pp = 0;
  if (!RVEC(k, pc, "PSMRAT 1") || !RVEC(k * k, pr, "PSMRAT 2") || !IVEC(k, pp, "PSMRAT 3")) {
    status = 2;
    return;
  }
  const std::span<double> c = RWS(pc, k);
  const std::span<double> r = RWS(pr, k * k);
  PSMCOR(k, nv, first, second, indices, normals, c, r, IWS(pp, k));
  double lambda = 0.0;
  int info = 0;
  // PSMCOR has put the equalities in front, so YNORE needs only their number, 1 or 2.
  YNORE(k, second > 0 ? 2 : 1, r, c, lambda, info);
  // This test must precede the general one: the code is positive too and would otherwise end the
  // whole sum, while here term and status both stay 0.
  if (info == kEmptyIntersection) return;
  if (info > 0) {
    status = info;
    return;
  }
  term = std::exp(lambda);
}

}  // namespace parallelrate
}  // namespace

void PSMCRA(int m, int nv, std::span<const double> d, std::span<const double> beta,
            std::span<const double> alpha, std::span<const double> dd, std::span<const double> dbeta,
            std::span<const double> dalpha, double& rate, int& status) {
  rate = 0.0;
  status = 0;
  if (m < 1) return;
  ScopedAreaMarks marks("PSMCRA END");
  const int k = m + 1;
  int pn = 0, pb = 0, pa = 0;
  if (!RVEC(k, pn, "PSMCRA 1") || !RVEC(k, pb, "PSMCRA 2") || !RVEC(std::max(nv * k, 1), pa, "PSMCRA 3")) {
    status = 2;
    return;
  }
  const std::span<double> norms = RWS(pn, k);
  const std::span<double> indices = RWS(pb, k);
  const std::span<double> normals = RWS(pa, std::max(nv * k, 1));
  std::copy_n(d.begin(), pos(m), norms.begin());
  std::copy_n(beta.begin(), pos(m), indices.begin());
  std::copy_n(alpha.begin(), pos(nv * m), normals.begin());
  for (int i = 1; i <= m; ++i) {
    // The last slot is overwritten in each pass and the first m stay as copied, so one work copy
    // serves all faces. With m = 3 and nv = 2 the derivative's vector goes to elements 6 and 7.
    norms[pos(m)] = dd[pos(i - 1)];
    indices[pos(m)] = dbeta[pos(i - 1)];
    const std::span<const double> v = parallelrate::column(dalpha, nv, i);
    std::copy(v.begin(), v.end(), normals.begin() + static_cast<std::ptrdiff_t>(nv * m));
    double face = 0.0;
    PSMRAT(i, k, nv, norms, indices, normals, face, status);
    if (status > 0) return;
    rate += face;
  }
}

void PSMRAT(int face, int k, int nv, std::span<const double> norms, std::span<const double> indices,
            std::span<const double> normals, double& rate, int& status) {
  using parallelrate::column;
  rate = 0.0;
  status = 0;
  const int i = face;
  const double di = norms[pos(i - 1)];
  const double dk = norms[pos(k - 1)];
  const std::span<const double> ai = column(normals, nv, i);
  if (dk == 0.0) {
    // A time derivative that does not depend on the point (its norm 0 and
    // its index the signed derivative itself): the state crosses face i at
    // the speed -index / d_i where that is positive, the other faces only
    // as probability conditions.
    const double speed = -indices[pos(k - 1)] / di;
    // A constant derivative has the same sign everywhere on the face. Index -0.6 with di = 2 gives
    // speed 0.3; index 0.6 gives -0.3, an exit, and the rate stays 0.
    if (speed <= 0.0 || k < 2) return;
    double term = 0.0;
    // Passing k - 1 drops the derivative event, which has no direction here and would not fit a
    // correlation matrix with unit diagonal.
    parallelrate::mixedTerm(k - 1, nv, i, 0, indices, normals, term, status);
    if (status == 0) rate = speed * term;
    return;
  }
  const std::span<const double> ak = column(normals, nv, k);
  const double rho = SVDOTD(nv, ai, 1, ak, 1);
  const double g = dk / di;
  // On face i the product ai . u equals -indices(i), so ak . u has mean -rho * indices(i) there; h
  // is the mean inward speed before the other events restrict the point. With index k = -1, index
  // i = 2, rho = 0.5 and g = 1.5, h = -(-1 - 1) * 1.5 = 3.
  const double h = -(indices[pos(k - 1)] - rho * indices[pos(i - 1)]) * g;
  if (h != 0.0) {
    double term = 0.0;
    parallelrate::mixedTerm(k, nv, i, 0, indices, normals, term, status);
    if (status > 0) return;
    rate = h * term;
  }
  // Cutting a normal distribution at a bound shifts its mean in proportion to the density at that
  // bound. So each other event adds a term with itself as second equality, weighted by its
  // covariance with the derivative given face i. Event k takes part because only inward motion
  // counts.
  for (int m = 1; m <= k; ++m) {
    if (m == i) continue;
    double t = 0.0;
    if (m == k) {
      // This is the general factor with am = ak, a unit vector: rho = 0.5 and g = 1.5 give 0.75 *
      // 1.5 = 1.125.
      t = (1.0 - rho * rho) * g;
    } else {
      const std::span<const double> am = column(normals, nv, m);
      t = (SVDOTD(nv, ak, 1, am, 1) - SVDOTD(nv, ai, 1, am, 1) * rho) * g;
    }
    if (t == 0.0) continue;
    double term = 0.0;
    parallelrate::mixedTerm(k, nv, i, m, indices, normals, term, status);
    if (status > 0) return;
    rate += t * term;
  }
}

void PSMCOR(int k, int nv, int first, int second, std::span<const double> indices,
            std::span<const double> normals, std::span<double> c, std::span<double> r, std::span<int> perm) {
  // PERM holds 1-based event numbers, as the callers index the events.
  if (first < 1) {
    for (int j = 1; j <= k; ++j) perm[pos(j - 1)] = j;
  } else {
    // FIRST and SECOND must differ, or PERM would receive more than k entries; PSMRAT ensures this
    // by skipping m == i. For k = 4, first = 3, second = 1 the order is 3, 1, 2, 4.
    int next = 0;
    perm[pos(next++)] = first;
    if (second > 0) perm[pos(next++)] = second;
    for (int j = 1; j <= k; ++j)
      if (j != first && j != second) perm[pos(next++)] = j;
  }
  for (int a = 1; a <= k; ++a) {
    // The event beta + a . u <= 0 reads a . u <= -beta, hence the changed sign of the bound.
    c[pos(a - 1)] = -indices[pos(perm[pos(a - 1)] - 1)];
    r[pos((a - 1) * k + a - 1)] = 1.0;
    const std::span<const double> va = parallelrate::column(normals, nv, perm[pos(a - 1)]);
    for (int b = 1; b < a; ++b) {
      const double v = SVDOTD(nv, va, 1, parallelrate::column(normals, nv, perm[pos(b - 1)]), 1);
      r[pos((b - 1) * k + a - 1)] = v;
      r[pos((a - 1) * k + b - 1)] = v;
    }
  }
}

void CDTLNA(int cut, int m, int nv, std::span<const double> points, std::span<double> dnorms,
            std::span<double> dindices, std::span<double> dvectors, int& status) {
  status = 0;
  for (int l = 1; l <= m; ++l) {
    CDTLIN(cut, l, nv, parallelrate::column(points, nv, l), dnorms[pos(l - 1)], dindices[pos(l - 1)],
           dvectors.subspan(pos((l - 1) * nv), pos(nv)), status);
    if (status > 0) return;
  }
}

void CDTLIN(int cut, int l, int nv, std::span<const double> point, double& dnorm, double& dindex,
            std::span<double> dvector, int& status) {
  status = 0;
  const int event = GTEVCN(cut, l);
  int v = 0;
  int coordinate = 0;
  GTSEVC(event, v, coordinate);
  // A missing compared variable and one without a time derivative both end in w <= 0 and share the
  // message below.
  const int w = v > 0 ? GTVW33("TIMDER", v) : 0;
  if (w <= 0) {
    MSGPUT("The compared variable of a single event has no time derivative; no crossing rate.");
    MSGUSE(2);
    status = 1;
    return;
  }
  ScopedAreaMarks marks("CDTLIN END");
  const int g = GTVDIM(w);
  int pu = 0, pv = 0, pg = 0;
  if (!RVEC(std::max(nv, 1), pu, "CDTLIN 1") || !RVEC(g, pv, "CDTLIN 2") ||
      !RVEC(g * std::max(nv, 1), pg, "CDTLIN 3")) {
    status = 2;
    return;
  }
  const std::span<double> u = RWS(pu, std::max(nv, 1));
  std::copy_n(point.begin(), pos(nv), u.begin());
  const std::span<const int> sequence = IWS(GTVPDL(w), GTVNPD(w) + 1);
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  const std::span<double> z = nz > 0 ? RWS(GTCXZO(ANCTX::SYSTEM, 0), nz) : std::span<double>{};
  // This fills the context's Z values at the point. It must run before DZVDV, which reads them
  // both for the derivatives and for the target's values.
  VAVZSQ(1, sequence, parallelrate::kRateFromV, u.subspan(0, pos(nv)), z, status);
  if (status > 0) return;
  const std::span<double> values = RWS(pv, g);
  const std::span<double> gradients = RWS(pg, g * std::max(nv, 1));
  DZVDV(0, sequence, g, nv, u.subspan(0, pos(nv)), values, gradients, status);
  if (status > 0) return;
  const std::span<const double> grad =
      std::span<const double>(gradients).subspan(pos((coordinate - 1) * nv), pos(nv));
  const double zdot = values[pos(coordinate - 1)];
  // The sign enters the index and the vector but not dnorm, so dvector has unit length only when s
  // is 1 or -1.
  const double s = SESIGN(event) * GTSESC(cut, l);
  dnorm = SVNORM2D(nv, grad, 1);
  if (dnorm == 0.0) {
    // The derivative is the same everywhere: kept as its signed value.
    dindex = s * zdot;
    std::fill_n(dvector.begin(), pos(nv), 0.0);
    return;
  }
  // The index is chosen so that dnorm * (index + vector . point) gives back s * zdot. With zdot =
  // 5, grad = (3, 4), point = (1, 0) and s = 1: norm 5, index (5 - 3) / 5 = 0.4, vector (0.6,
  // 0.8), and 5 * (0.4 + 0.6) = 5.
  dindex = (zdot - SVDOTD(nv, grad, 1, point, 1)) / dnorm * s;
  for (int t = 0; t < nv; ++t) dvector[pos(t)] = grad[pos(t)] * (s / dnorm);
}

void DZVDV(int mode, std::span<const int> sequence, int g, int nv, std::span<const double> point,
           std::span<double> values, std::span<double> gradients, int& status) {
  status = 0;
  // Clearing first matters: coordinates that the walk below passes over keep a derivative of 0.
  std::fill_n(values.begin(), pos(g), 0.0);
  std::fill_n(gradients.begin(), pos(g * nv), 0.0);
  if (sequence.empty()) return;
  const int nz = GTCXNZ(ANCTX::SYSTEM, 0);
  const std::span<double> z = nz > 0 ? RWS(GTCXZO(ANCTX::SYSTEM, 0), nz) : std::span<double>{};
  const int target = sequence.back();
  // A 1-based position in Z, so component c sits at element tz + c - 2: tz = 5 and c = 2 give
  // z[5].
  const int tz = GTVZIX(target, 1);
  ScopedAreaMarks marks("DZVDV END");
  int pd = 0;
  if (!RVEC(std::max(nz, 1), pd, "DZVDV 1")) {
    status = 2;
    return;
  }
  const std::span<double> dz = RWS(pd, std::max(nz, 1)).subspan(0, pos(nz));
  for (const int f : sequence) {
    const int k0 = GTVVIX(f, 1);
    if (k0 == 0 || !parallelrate::randomVariable(f)) continue;
    // The dependants that lie in the sequence, in its order.
    const std::span<const int> dependants = IWS(GTVSCP(f), GTVNSC(f) + 1);
    // Set inside the loop so that each variable's list room is released before the next one asks
    // for its own.
    ScopedIntegerMark imark("DZVDV 3");
    int pl = 0;
    const int size = static_cast<int>(std::min(sequence.size(), dependants.size()));
    if (!IVEC(std::max(size, 1), pl, "DZVDV 2")) {
      status = 2;
      return;
    }
    int count = 0;
    LSTCMN(sequence, dependants, IWS(pl, std::max(size, 1)), count);
    const std::span<const int> list = IWS(pl, std::max(size, 1)).subspan(0, pos(count));
    for (int t = k0; t < k0 + GTVDIM(f) && status == 0; ++t) {
      if (t < 1 || t > nv) continue;
      SYDZVA(mode, list, t, point, z, dz, status);
      if (status > 0) break;
      // One walk yields a whole column of derivatives by coordinate t, while GRADIENTS keeps each
      // component's nv derivatives together; hence the stride of nv.
      for (int c = 1; c <= g; ++c) gradients[pos((c - 1) * nv + t - 1)] = dz[pos(tz + c - 2)];
    }
    if (status > 0) return;
  }
  for (int c = 1; c <= g; ++c) values[pos(c - 1)] = z[pos(tz + c - 2)];
}

}  // namespace kestra
