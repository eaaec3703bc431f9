// Derivatives of a context's Z point with respect to one standard normal coordinate V_k.
#include "analysis/form/derivatives/coordinate_jacobian_walks.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>

#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/form/derivatives/derivative_support.hpp"
#include "analysis/form/derivatives/joint_variable_derivatives.hpp"
#include "analysis/form/derivatives/parameter_derivative_walks.hpp"
#include "analysis/evaluation/generated_values.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

namespace {
namespace jacwalk {

// The three kinds of search: 0 single event, 1 generated distribution, 2
// system component.
enum class WalkKind { Single, Generated, System };

// SYDZPO in the form of the walks' per-variable derivative.
void systemInputDerivative(int var, std::span<const int> qlist, int& nc, std::span<const double> v,
                           std::span<const double> z, std::span<double> block, int& status) {
  SYDZPO(var, qlist, nc, {}, v, z, block, status);
}

// Fills dzv with the derivatives of one variable's own Z components with respect to its kc-th V
// coordinate. For a distribution d is an output, overwritten with the variable's dimension; for
// other kinds the caller's d is used as given. Status 1 means unusable arguments, 2 that no work
// space was left.
void column(WalkKind kind, int n, int kc, int& d, std::span<const double> vn, std::span<const double> zn,
            std::span<double> dzv, int& status) {
  status = 0;
  const std::string routine =
      kind == WalkKind::Single ? "GBDZVO" : (kind == WalkKind::Generated ? "GDDZVO" : "SYDZVO");
  const std::string end = routine + " END";
  ScopedAreaMarks marks(end);
  // A standard normal variable passes as a distribution only in the single-event search; in the
  // other two kinds it ends in the illegal-kind report below.
  const int type = GTVTYP(n);
  const bool distribution =
      type == VARKIND::DISTRIBUTION || (kind == WalkKind::Single && type == VARKIND::STD_NORMAL);
  if (distribution) d = GTVDIM(n);
  // A negative d would turn into a huge unsigned size, so it is raised to 0 before the spans are
  // measured; the d < 1 test then rejects it.
  const std::size_t nd = static_cast<std::size_t>(std::max(d, 0));
  std::fill_n(dzv.begin(), std::min(nd, dzv.size()), 0.0);
  auto finish = [&](int st) { status = st; };
  if (d < 1 || dzv.size() < nd || vn.size() < nd || zn.size() < nd || kc < 1 || kc > d) return finish(1);
  int st = 0;
  if (distribution) {
    const int dist = GTVREF(n);
    // A reference that is neither a positive distribution number nor the joint marker leaves the
    // column at zero and still reports success.
    if (dist <= 0 && dist != kJointDistribution) return finish(0);
    int pj = 0;
    // The derivative routines deliver the whole d by d matrix, although only one column of it is
    // kept.
    if (!RVEC(d * d, pj, routine + " 1")) return finish(2);
    std::span<double> jac = RWS(pj, d * d);
    if (dist > 0) {
      st = distributionDerivatives(n, true, {}, vn, zn, jac, {}, routine + " 3", routine + " 4");
    } else {
      const int ncp = GTVNCP(n);
      const std::span<const double> cpar =
          ncp > 0 ? std::span<const double>(RWS(GTVCPP(n), ncp)) : std::span<const double>{};
      if (kind == WalkKind::Generated) {
        GNFZVP(n, d, true, {}, cpar, vn, zn, jac, {}, st);
      } else {
        NTFZVP(n, d, true, {}, cpar, vn, zn, jac, {}, st);
      }
    }
    // The matrix is stored column by column, so column kc starts at d * (kc - 1): for d = 3 and kc
    // = 2 entries 3 to 5 are copied. After a failure dzv keeps its zeros.
    if (st == 0)
      std::copy_n(jac.begin() + static_cast<std::ptrdiff_t>(nd * static_cast<std::size_t>(kc - 1)), nd,
                  dzv.begin());
  } else if (type == VARKIND::GENERATED && kind != WalkKind::Generated) {
    // A generated variable has one component here: only vn[0] and zn[0] go in and only dzv[0] is
    // written. Inside the generated-distribution search this kind is not accepted and falls
    // through to the report.
    const int nin = GTVNIN(n);
    const std::span<const double> inputs =
        nin > 0 ? std::span<const double>(RWS(GTVPUP(n), nin)) : std::span<const double>{};
    // Local copies, so that the caller's const v and z stay untouched whatever the call does with
    // its arguments.
    double vv = vn[0], zz = zn[0], spare = 0.0;
    GDVALZ(-GTVREF(n), false, false, true, false, inputs, 0, {}, vv, zz, dzv[0], std::span<double>(&spare, 1),
           st);
  } else {
    // A zero column lets the walk go on without this variable's share.
    reportIllegalVariableKind(routine, type);
  }
  finish(derivativeStatus(st));
}

// ZEROED: DZ is 0 on entry, so that the walk neither clears it nor keeps
// flags (an entry the walk has not set stays 0, which no reference follows).
void jacobianWalk(WalkKind kind, int sub, std::span<const int> list, int kv, std::span<const double> v,
                  std::span<const double> z, std::span<double> dz, int& status, bool zeroed = false) {
  // Gets the column dZ/dV_kv in two stages: first the entries of the variable that owns the
  // coordinate, list[0], then through propagateDependants those of the variables depending on it.
  // The owner has to come first in the list, since the dependants' derivatives build on its
  // entries.
  status = 0;
  const std::string name =
      kind == WalkKind::Single ? "GBDZVA" : (kind == WalkKind::Generated ? "GDDZVA" : "SYDZVA");
  DependantWalk w;
  w.derivative =
      kind == WalkKind::Single ? &GBDZPO : (kind == WalkKind::Generated ? &GDDZPO : &systemInputDerivative);
  w.level = kind == WalkKind::Single
                ? 0
                : (kind == WalkKind::Generated ? VARLEVEL::GENERATED_BASE + sub : VARLEVEL::MAIN);
  // An lp of 0 switches the stored columns off: ZPINGT and ZPINST below run only for lp > 0, so a
  // generated distribution computes its owner's column on every call.
  w.lp = kind == WalkKind::Single ? 1 : (kind == WalkKind::Generated ? 0 : sub);
  w.cut = kind == WalkKind::System ? GTCUTN() : 0;
  const std::string l6 = name + " 6", l7 = name + " 7", l8 = name + " 8", l9 = name + " 9";
  w.labelIndex = l6;
  w.labelBlock = l7;
  w.releaseIndex = l8;
  w.releaseBlock = l9;
  const std::string end = name + " END";
  ScopedAreaMarks marks(end);
  const std::size_t nz = std::min(z.size(), dz.size());
  if (!zeroed) std::fill_n(dz.begin(), nz, 0.0);
  const int nzi = static_cast<int>(nz);
  auto finish = [&](int st) { status = st; };
  if (list.empty() || nzi < 1) return finish(1);
  std::span<int> flags;
  // The flags mark which entries of dz this walk has set. With a zeroed dz they are not needed,
  // and the empty span tells the later steps so.
  if (!zeroed) {
    int pflags = 0;
    if (!IVEC(nzi, pflags, name + " 1")) return finish(2);
    flags = IWS(pflags, nzi);
    std::fill(flags.begin(), flags.end(), 0);
  }
  const int owner = list[0];
  // Indices into V and Z count from 1. With the owner's first V index i0 = 4, kv = 5 gives kc = 2,
  // its second coordinate.
  const int i0 = GTVVIX(owner, 1);
  const int j0 = GTVZIX(owner, 1);
  int d = GTVDIM(owner);
  const int kc = kv - i0 + 1;
  // Rejects a coordinate that does not belong to the owner, and an owner whose components would
  // run past the end of v or of the shorter of z and dz, before subspans are formed from these
  // indices.
  if (d < 1 || kc < 1 || kc > d || i0 < 1 || static_cast<std::size_t>(i0 - 1 + d) > v.size() || j0 < 1 ||
      j0 - 1 + d > nzi)
    return finish(1);
  {
    // The column's scratch goes back at the block's end; on a failure the
    // routine's own marks below it take it back as well.
    const std::string l4 = name + " 4", l5 = name + " 5";
    ScopedIntegerMark columnInts(l4);
    ScopedRealMark columnReals(l5);
    int pi = 0, pr = 0;
    if (!IVEC(d, pi, name + " 2") || !RVEC(d, pr, name + " 3")) return finish(2);
    std::span<int> idx = IWS(pi, d);
    std::span<double> col = RWS(pr, d);
    // Asks for a column stored earlier for this owner, coordinate, cut and lp. An idx[0] of 0
    // afterwards means there is none, and the column is computed below and stored under the same
    // keys.
    if (w.lp > 0) ZPINGT(owner, d, kc, 0, w.cut, w.lp, col, idx, {}, {});
    if (w.lp == 0 || idx[0] == 0) {
      int st = 0;
      const std::span<const double> vn =
          v.subspan(static_cast<std::size_t>(i0 - 1), static_cast<std::size_t>(d));
      const std::span<const double> zn =
          z.subspan(static_cast<std::size_t>(j0 - 1), static_cast<std::size_t>(d));
      column(kind, owner, kc, d, vn, zn, col, st);
      if (st > 0) return finish(st);
      // A computed column is full, so its row numbers are simply 1 to d.
      std::iota(idx.begin(), idx.end(), 1);
      if (w.lp > 0) ZPINST(owner, d, idx, true, kc, {}, col, {}, w.cut, w.lp);
    }
    // Both j0 and c count from 1, hence the -2: j0 = 5 and c = 1 land in dz[4]. The owner's Z
    // components are taken as consecutive.
    for (int c = 1; c <= d; ++c) {
      dz[static_cast<std::size_t>(j0 + c - 2)] = col[static_cast<std::size_t>(c - 1)];
      if (!flags.empty()) flags[static_cast<std::size_t>(j0 + c - 2)] = 1;
    }
  }
  finish(propagateDependants(w, list, v, z, dz.first(nz), flags));
}

}  // namespace jacwalk
}  // namespace

// The single-event search: the walk runs at level 0 and uses stored columns under lp 1.
void GBDZVA(std::span<const int> list, int kv, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status) {
  jacwalk::jacobianWalk(jacwalk::WalkKind::Single, 0, list, kv, v, z, dz, status);
}

// n selects the generated distribution whose variable level the walk runs at.
void GDDZVA(int n, std::span<const int> list, int kv, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status) {
  jacwalk::jacobianWalk(jacwalk::WalkKind::Generated, n, list, kv, v, z, dz, status);
}

// state is the key under which a component's columns are stored, so different states do not share
// them.
void SYDZVA(int state, std::span<const int> list, int kv, std::span<const double> v,
            std::span<const double> z, std::span<double> dz, int& status) {
  jacwalk::jacobianWalk(jacwalk::WalkKind::System, state, list, kv, v, z, dz, status);
}

// The caller promises that dz is all zero on entry; a leftover value would be taken for a
// derivative of this walk. Clearing with clearWalkedColumn and the same list between walks keeps
// that promise without refilling the whole column.
void SYDZVA(int state, std::span<const int> list, int kv, std::span<const double> v,
            std::span<const double> z, std::span<double> dz, int& status, ZeroedColumn) {
  jacwalk::jacobianWalk(jacwalk::WalkKind::System, state, list, kv, v, z, dz, status, true);
}

// Resets just the entries belonging to the listed variables, which is cheaper than a full fill
// when the list is short against dz. It must get the list the walk had, or entries stay behind.
void clearWalkedColumn(std::span<const int> list, std::span<double> dz) {
  auto clear = [&](int k) {
    if (k >= 1 && static_cast<std::size_t>(k) <= dz.size()) dz[static_cast<std::size_t>(k - 1)] = 0.0;
  };
  if (list.empty()) return;
  // The owner's column goes from its first Z index on, as the walk puts it.
  const int j0 = GTVZIX(list[0], 1);
  // The owner's indices are counted on from the first, while each dependant's component is looked
  // up by itself, so those need not be consecutive. Indices outside dz are skipped.
  for (int c = 0; c < GTVDIM(list[0]); ++c) clear(j0 + c);
  for (const int m : list.subspan(1))
    for (int c = 1; c <= GTVDIM(m); ++c) clear(GTVZIX(m, c));
}

void GBDZVO(int n, int kc, int& d, std::span<const double> vn, std::span<const double> zn,
            std::span<double> dzv, int& status) {
  jacwalk::column(jacwalk::WalkKind::Single, n, kc, d, vn, zn, dzv, status);
}

void GDDZVO(int n, int kc, int& d, std::span<const double> vn, std::span<const double> zn,
            std::span<double> dzv, int& status) {
  jacwalk::column(jacwalk::WalkKind::Generated, n, kc, d, vn, zn, dzv, status);
}

void SYDZVO(int n, int kc, int& d, std::span<const double> vn, std::span<const double> zn,
            std::span<double> dzv, int& status) {
  jacwalk::column(jacwalk::WalkKind::System, n, kc, d, vn, zn, dzv, status);
}

}  // namespace kestra
