// The value transformations inside the design-point search of a generated distribution (context 4,
// sub-index n).
#include "analysis/form/derivatives/generated_transforms.hpp"

#include <cstddef>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/form/search/search_bounds.hpp"
#include "work_areas/interrupt_poll.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/run_drivers.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

namespace {

// The distribution library marks a coordinate whose Z is given with a
// non-zero flag; the search's direction flags say 2 for "Z given".
void gvLibraryFlags(std::span<int> flags) {
  // The test is on 2 alone, so a flag of 1 (from V to Z) becomes 0 and is not taken for a given Z:
  // {2, 1, 2} turns into {1, 0, 1}.
  for (int& f : flags) f = f == 2 ? 1 : 0;
}

// One variable of the walk. STATUS 0, 1 failed, 2 work space exhausted.
void gvStep(int mode, int position, int w, std::span<const int> flags, std::span<double> v,
            std::span<double> z, int& status) {
  status = 0;
  const int zi = GTVZIX(w, 1);
  const int dim = GTVDIM(w);
  switch (GTVTYP(w)) {
    case VARKIND::CONSTANT:
      z[formIx(zi - 1)] = GTVINV(w, 1);
      break;
    case VARKIND::DISTRIBUTION: {
      if (mode >= 30) break;
      const int vi = GTVVIX(w, 1);
      std::span<double> vn = v.subspan(formIx(vi - 1), formIx(dim));
      std::span<double> zn = z.subspan(formIx(zi - 1), formIx(dim));
      // Modes up to 19 use one flag for the whole variable, which DIR 1 tells GVZVAO; from 20 on
      // the variable gets its own d flags, starting at its first Z index. With zi = 4 and dim = 2,
      // mode 21 passes elements 3 and 4 of FLAGS.
      if (mode < 10) {
        GVZVAO(1, flags.subspan(0, 1), w, vn, zn, status);
      } else if (mode < 20) {
        GVZVAO(1, flags.subspan(formIx(position - 1), 1), w, vn, zn, status);
      } else {
        GVZVAO(2, flags.subspan(formIx(zi - 1), formIx(dim)), w, vn, zn, status);
      }
      break;
    }
    case VARKIND::FUNCTION: {
      // The mark gives the coordinate list back at the end of this case, so a sequence with many
      // function variables does not pile up integer work space.
      ScopedIntegerMark listMark("GVAVZS 2");
      int plist = 0;
      if (!IVEC(dim, plist, "GVAVZSQ 1")) {
        status = 2;
        break;
      }
      for (int c = 1; c <= dim; ++c) IW(plist + c - 1) = c;
      FUVAEV(w, zi, IWS(plist, dim), z, status);
      if (status != 0 && status != RUN_NO_SPACE) status = 1;
      break;
    }
    case VARKIND::GD_PROBABILITY:
      GVAUXZ(w, z[formIx(zi - 1)]);
      break;
    default:
      break;
  }
}

}  // namespace

void GVAVZS(int n, int mode, int nseq, std::span<const int> seq, std::span<const int> flags,
            std::span<double> v, std::span<double> z, int& status) {
  status = 0;
  ScopedIntegerMark marks("GVAVZS END");
  const std::span<const int> sequence = seq.first(formIx(nseq));
  const bool even = mode % 2 == 0;
  int last = 0;  // entries of seq(1)'s dependants list (itself first)
  int list = 0;
  if (nseq > 0) {
    last = GTVNSC(sequence[0]) + 1;
    list = GTVSCP(sequence[0]);
  }
  // P is the first place of the dependants list not yet matched. The search only moves forward, so
  // the list must be in sequence order. With list 7, 9, 12 and sequence 7, 8, 9, 12: 7 matches
  // place 1, 8 is skipped, 9 matches place 2, 12 matches place 3, and a further variable would end
  // the walk because P = 4 is past LAST.
  int p = 1;
  for (int i = 1; i <= nseq; ++i) {
    if (XSINTR()) {
      status = 11;
      return;
    }
    const int w = sequence[formIx(i - 1)];
    if (even) {
      if (p > last || list <= 0) break;
      int found = 0;
      for (int k = p; k <= last && found == 0; ++k)
        if (IW(list + k - 1) == w) found = k;
      if (found == 0) continue;
      p = found + 1;
    }
    // Parameters that could not be recomputed from the referenced values
    // would leave the variable transformed with stale ones: the variable
    // fails instead.
    int st = 0;
    VREFPA(w, z, st);
    // A negative refresh status does not stop the variable, and gvStep resets ST first, so it is
    // not carried further.
    if (st <= 0) gvStep(mode, i, w, flags, v, z, st);
    if (st == RUN_NO_SPACE) {
      status = 2;
      break;
    }
    if (st > 0) {
      status = 1;
      PTVPRT(4, n, i, sequence);
      break;
    }
  }
  if (status == 0) {
    // Polled once more after the loop, so that an interrupt raised during the last variable gives
    // 11 and not success.
    if (XSINTR()) {
      status = 11;
      return;
    }
    if (GTIOPT("DBGPNT") == -1) PTVPRT(4, n, 0, sequence);
  }
}

void GVZVAO(int dir, std::span<const int> flag, int var, std::span<double> vn, std::span<double> zn,
            int& status) {
  status = 0;
  ScopedIntegerMark marks("GVZVAO END");
  VariableDistribution dd = variableDistribution(var);
  const int d = dd.dim;
  const std::size_t ud = formIx(d);
  int st = 0;
  // With DIR 2 a variable of several dimensions takes the other branch even when its first flag is
  // 1, because its coordinates may go in different directions.
  if (flag[0] == 1 && (d == 1 || dir == 1)) {
    if (dd.dist > 0) {
      DISVTZ(dd.dist, d, dd.cpar, dd.iatr, dd.ratr, vn.first(ud), zn.first(ud), st);
    } else if (dd.dist == kJointDistribution) {
      GNFVTZ(var, d, vn, zn, st);
    }
  } else {
    int pflags = 0;
    if (!IVEC(d, pflags, "GVZVAO 1")) {
      status = 2;
      return;
    }
    std::span<int> flags = IWS(pflags, d);
    // The flags are copied to work space because gvLibraryFlags rewrites them in place and the
    // caller's are read-only. Only the library branch converts them; VMDBND receives the 1 and 2
    // of the search.
    for (int k = 0; k < d; ++k) flags[formIx(k)] = dir == 1 ? 2 : flag[formIx(k)];
    if (dd.dist > 0) {
      gvLibraryFlags(flags);
      DISZTV(dd.dist, d, dd.cpar, dd.iatr, dd.ratr, zn.first(ud), flags, vn.first(ud), st);
    } else if (dd.dist == kJointDistribution) {
      VMDBND(var, d, flags, vn, zn, st);
    }
  }
  status = st > 0 ? 1 : 0;
}

void GVAUXZ(int var, double& z) { z = GTVINV(var, 1); }

void GNFVTZ(int var, int d, std::span<const double> vn, std::span<double> zn, int& status) {
  ScopedRealMark marks("GNFVTZ END");
  int py = 0;
  if (!RVEC(d, py, "GNFVTZ 1")) {
    status = 2;
    return;
  }
  // L, the lower factor of the normal-space correlation matrix, by columns.
  const int pl = GTVCPP(var);
  // L(i, j) stands at pl + (j - 1) d + i - 1, and the sum stops at the diagonal, so the upper
  // triangle is not read. For d = 2, y_2 = L(2,1) v_1 + L(2,2) v_2 comes from offsets 1 and 3.
  for (int i = 1; i <= d; ++i) {
    double y = 0.0;
    for (int j = 1; j <= i; ++j) y += RW(pl + (j - 1) * d + i - 1) * vn[formIx(j - 1)];
    RW(py + i - 1) = y;
  }
  static constexpr int kFromV[1] = {1};
  for (int c = 1; c <= d; ++c) {
    int s = 0;
    // Each coordinate is a one-dimensional transformation of its y_c. The first failure ends the
    // loop with the Z of earlier coordinates already written.
    GDVZNF(1, kFromV, GTVLNK(var, c), RWS(py + c - 1, 1), zn.subspan(formIx(c - 1), 1), s);
    if (s > 0) {
      status = 1;
      return;
    }
  }
  status = 0;
}

void GDVZNF(int dir, std::span<const int> flag, int rec, std::span<double> vn, std::span<double> zn,
            int& status) {
  ScopedAreaMarks marks("GDVZNF END");
  VariableDistribution dd = variableDistribution(rec);
  const int d = dd.dim;
  const std::size_t ud = formIx(d);
  int s = 0;
  if (flag[0] == 1 && (d == 1 || dir == 1)) {
    DISVTZ(dd.dist, d, dd.cpar, dd.iatr, dd.ratr, vn.first(ud), zn.first(ud), s);
  } else {
    int pflags = 0;
    if (!IVEC(d, pflags, "GDVZNF 1")) {
      status = 2;
      return;
    }
    std::span<int> flags = IWS(pflags, d);
    for (int k = 0; k < d; ++k) flags[formIx(k)] = dir == 1 ? 2 : flag[formIx(k)];
    gvLibraryFlags(flags);
    DISZTV(dd.dist, d, dd.cpar, dd.iatr, dd.ratr, zn.first(ud), flags, vn.first(ud), s);
  }
  const int method = GTIOPT("CALMTD");
  // GVZVAO lets a negative library status pass for a variable of its own; here the same status
  // fails under the two methods named, and through GNFVTZ it then fails the whole joint variable.
  status = s > 0 || (s < 0 && (method == kMethodForm || method == kMethodSorm)) ? 1 : 0;
}

}  // namespace kestra
