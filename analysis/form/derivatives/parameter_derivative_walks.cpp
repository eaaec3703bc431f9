// Derivatives of a context's Z point with respect to one input value of one variable (a
// distribution parameter as the model states it, an argument of a function variable, the value of a
// constant), with the V point held fixed.
#include "analysis/form/derivatives/parameter_derivative_walks.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/derivatives/design_point_derivatives.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/evaluation/first_passage_probability.hpp"
#include "analysis/form/derivatives/derivative_support.hpp"
#include "analysis/form/derivatives/generated_transforms.hpp"
#include "analysis/form/derivatives/joint_variable_derivatives.hpp"
#include "analysis/form/search/search_arithmetic.hpp"
#include "analysis/evaluation/generated_values.hpp"
#include "analysis/derivatives/parameter_derivatives.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/evaluation/system_probability.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "analysis/evaluation/variable_transforms.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

namespace {
namespace pdwalks {

// The chain walk of GBDZPA (GD 0) and of GDDZPA inside generated
// distribution GD: the block of the variable itself, then its dependants.
void parameterWalk(int gd, std::span<const int> list, int q, std::span<const double> v,
                   std::span<const double> z, std::span<double> dz, int& status) {
  const std::string name = gd == 0 ? "GBDZPA" : "GDDZPA";
  DependantWalk w;
  // The walk calls this routine for the block of a variable's derivatives by its own input values.
  // GBDZPO follows the single-event rules and GDDZPO those inside a generated distribution, so it
  // has to match the level set next.
  w.derivative = gd == 0 ? &GBDZPO : &GDDZPO;
  w.level = gd == 0 ? 0 : VARLEVEL::GENERATED_BASE + gd;
  // A value of 1 lets the single-event walk read and fill the derivative store. The walk inside a
  // generated distribution passes 0 and leaves the store alone.
  w.lp = gd == 0 ? 1 : 0;
  w.cut = 0;
  const std::string label6 = name + " 6", label7 = name + " 7";
  w.labelIndex = label6;
  w.labelBlock = label7;
  w.releaseIndex = gd == 0 ? "DZDVAS 8" : "GDDZPA 8";
  w.releaseBlock = gd == 0 ? "DZDVAS 9" : "GDDZPA 9";
  status = 0;
  ScopedAreaMarks marks(gd == 0 ? "DZDVAS END" : "GDDZVA END");
  // Elements of DZ beyond the size of Z stay as the caller left them; the first nz are zeroed, so
  // a coordinate that nothing reaches reports 0.
  const std::size_t nz = std::min(z.size(), dz.size());
  std::fill_n(dz.begin(), nz, 0.0);
  const int nzi = static_cast<int>(nz);
  auto finish = [&](int st) { status = st; };
  // An empty list is a success with a zero DZ, and it is tested before the vector size, so it
  // succeeds even when Z is empty.
  if (list.empty()) return finish(0);
  int pflags = 0;
  if (nzi < 1) return finish(1);
  // The flags are taken before the marks of the inner block, so they survive the release of the
  // first variable's scratch and can still be handed to propagateDependants.
  if (!IVEC(nzi, pflags, name + " 1")) return finish(2);
  std::span<int> flags = IWS(pflags, nzi);
  std::fill(flags.begin(), flags.end(), 0);
  const int first = list[0];
  const int n = GTVDIM(first);
  if (n < 1) return finish(1);
  {
    // The first variable's scratch goes back at the block's end; on a
    // failure the walk's own marks below it take it back as well.
    ScopedIntegerMark blockInts(gd == 0 ? "DZDVAS 4" : "GDDZPA 4");
    ScopedRealMark blockReals(gd == 0 ? "DZDVAS 5" : "GDDZPA 5");
    int pi = 0, pr = 0;
    if (!IVEC(n, pi, name + " 2") || !RVEC(n, pr, name + " 3")) return finish(2);
    std::span<double> block = RWS(pr, n);
    const int st = storedInputBlock(w, first, q, n, v, z, IWS(pi, n), block);
    if (st != 0) return finish(st);
    for (int c = 1; c <= n; ++c) {
      const int k = GTVZIX(first, c);
      // A coordinate without a place in this Z vector is skipped and the others are still seeded,
      // so DZ is not written outside its first nz elements.
      if (k < 1 || k > nzi) continue;
      dz[formIx(k - 1)] = block[formIx(c - 1)];
      // The flag marks a coordinate that has received a derivative. It is set even when the value
      // stored is 0, because the two are separate: DZ holds the amount, the flags hold where the
      // walk has been.
      flags[formIx(k - 1)] = 1;
    }
  }
  finish(propagateDependants(w, list, v, z, dz.first(nz), flags));
}

// The per-variable derivatives: SINGLE the single-event context's rules.
void oneVariable(bool single, int var, std::span<const int> qlist, int& nc, std::span<const double> v,
                 std::span<const double> z, std::span<double> block, int& status) {
  status = 0;
  const char* routine = single ? "GBDZPO" : "GDDZPO";
  const std::string end = std::string(routine) + " END";
  ScopedAreaMarks marks(end);
  const int kind = GTVTYP(var);
  const int d = GTVDIM(var);
  const bool distributionKind = kind == VARKIND::DISTRIBUTION || (single && kind == VARKIND::STD_NORMAL);
  // The dimension in the descriptor replaces whatever the caller passed in NC. This comes before
  // the return for an empty QLIST, so the caller gets NC even when it asks for no derivatives.
  if (distributionKind) nc = d;
  const std::size_t np = qlist.size();
  if (np == 0) return;
  // The block needs one column of nc doubles per input value: with nc = 2 and three input values
  // it takes 6 doubles, and the third column starts at offset 4.
  if (nc < 1 || block.size() < formIx(nc) * np) {
    status = 1;
    return;
  }
  std::span<double> out = block.first(formIx(nc) * np);
  std::fill(out.begin(), out.end(), 0.0);
  // An empty span stands for coordinates that could not be located. The joint and generated
  // branches below turn that into status 1 before they index the span.
  const std::span<const double> vn = variableCoordinates(v, GTVVIX(var, 1), d);
  const std::span<const double> zn = variableCoordinates(z, GTVZIX(var, 1), d);
  int st = 0;
  // The value of such a variable is its own input value, so the derivative is 1. Any further
  // elements keep the zero from the fill above.
  if (kind == VARKIND::CONSTANT || (!single && kind == VARKIND::GD_PROBABILITY)) {
    out[0] = 1.0;
  } else if (single && kind == VARKIND::WEN_CHEN) {
    TMSETONE(nc, static_cast<int>(np), out);
  } else if (distributionKind) {
    const int dist = GTVREF(var);
    // Positive numbers belong to the distribution library. Of the others just the joint
    // distribution is handled; a different number falls through with st = 0 and leaves the block
    // at zero.
    if (dist > 0) {
      st = distributionDerivatives(var, false, qlist, vn, zn, {}, out, single ? "GBDZPO 3" : "GDDZPO 2",
                                   single ? "GBDZPO 5" : "GDDZPO 3");
    } else if (dist == kJointDistribution) {
      const int ncp = GTVNCP(var);
      const std::span<const double> cpar =
          ncp > 0 ? std::span<const double>(RWS(GTVCPP(var), ncp)) : std::span<const double>{};
      if (vn.empty() || zn.empty()) {
        st = 1;
      } else if (single) {
        // A generated coordinate's search in between must not leave the
        // generated distributions' iteration flag changed.
        const bool gditpt = GTCXFL("GDITPT");
        NTFZVP(var, d, false, qlist, cpar, vn, zn, {}, out, st);
        // The flag is put back whether or not NTFZVP succeeded, because st is examined only after
        // this branch.
        STCXFL("GDITPT", gditpt ? 1 : 0);
      } else {
        GNFZVP(var, d, false, qlist, cpar, vn, zn, {}, out, st);
      }
    }
  } else if (single && kind == VARKIND::GENERATED) {
    if (vn.empty() || zn.empty()) {
      st = 1;
    } else {
      const int nin = GTVNIN(var);
      const std::span<const double> inputs =
          nin > 0 ? std::span<const double>(RWS(GTVPUP(var), nin)) : std::span<const double>{};
      // GDVALZ gets local copies of V and Z, so whatever it does with these arguments cannot reach
      // the caller's vectors.
      double vv = vn[0], zz = zn[0], dzdv = 0.0;
      const bool gditpt = GTCXFL("GDITPT");
      // The descriptor refers to a generated distribution by its negated number: a reference of -3
      // is passed on as distribution 3.
      GDVALZ(-GTVREF(var), false, false, false, true, inputs, static_cast<int>(np), qlist, vv, zz, dzdv, out,
             st);
      if (st == 0) STCXFL("GDITPT", gditpt ? 1 : 0);
    }
  } else if (kind == VARKIND::FUNCTION) {
    ScopedIntegerMark listMark("GBDZPO 2");
    int pc = 0;
    if (!IVEC(nc, pc, single ? "GBDZPO 1" : "GDDZPO 1")) {
      st = 2;
    } else {
      std::span<int> lc = IWS(pc, nc);
      // The derivatives of the whole function variable are wanted, so the coordinate list is
      // simply 1 to nc, in the order in which the block stores them.
      std::iota(lc.begin(), lc.end(), 1);
      if (single) {
        DZDPFU(ANCTX::GLOBAL, &GBVZVA, &FNARIN, &VAREFU, var, qlist, lc, {}, v, z, out, st);
      } else {
        DZDPFU(ANCTX::GENERATED, &GVZVAO, &GDPINC, &VAREFU, var, qlist, lc, {}, v, z, out, st);
      }
    }
  } else if (single &&
             (kind == VARKIND::PROBABILITY || kind == VARKIND::RELIND || kind == VARKIND::CROSSING_RELIND)) {
    // The probability routines can run searches of their own, which may change these iteration
    // flags. They are read beforehand and written back after a success, so that the calculation
    // that asked for the derivative carries on in the state it was in.
    const bool syitpt = GTCXFL("SYITPT");
    const bool gditpt = GTCXFL("GDITPT");
    if (kind == VARKIND::CROSSING_RELIND) {
      CRPROB(3, 0, true, qlist, out, st);
    } else {
      FSSYPR(GTVSUB(var), 0, true, qlist, out, st);
    }
    if (st == 0) {
      STCXFL("SYITPT", syitpt ? 1 : 0);
      STCXFL("GDITPT", gditpt ? 1 : 0);
    }
  } else {
    // A block left unset would be used, and stored, by the walks.
    reportIllegalVariableKind(routine, kind);
    st = 1;
  }
  status = derivativeStatus(st);
}

// The increment of GDPINC for an input value referring to one-dimensional
// distribution variable W: the change of W's Z when its V moves by h.
int distributionStep(int w, double& incr) {
  const int level = GTVLEV(w);
  // Levels from 4 upwards share the generated-distribution context and differ in the distribution
  // number: level 5 gives context 4 and sub = 2. Lower levels are contexts themselves, with sub =
  // 0.
  const int ctx = std::min(level, ANCTX::GENERATED);
  const int sub = level >= 4 ? level - VARLEVEL::GENERATED_BASE : 0;
  const double h = GTCXIN(ctx, "UINC1");
  const int vix = GTVVIX(w, 1);
  const int zix = GTVZIX(w, 1);
  const int nv = GTCXNV(ctx, sub);
  const int nzc = GTCXNZ(ctx, sub);
  // The indices are checked against the context's vector lengths before they are used as offsets
  // into the real work area, which would otherwise be read at an unrelated position.
  if (vix < 1 || vix > nv || zix < 1 || zix > nzc) return 1;
  // GTCXVO is the position before the first V value.
  const double vw = RW(GTCXVO(ctx, sub) + vix);
  // Unlike the V position, GTCXZO is the position of the first Z value itself, hence the -1 here
  // and not above.
  const double zw = RW(GTCXZO(ctx, sub) + zix - 1);
  VariableDistribution dd = variableDistribution(w);
  double z1 = 0.0;
  int ierr = 0;
  DISVTZ(dd.dist, dd.cpar, dd.iatr, dd.ratr, vw + h, z1, ierr);
  if (ierr > 0) return 1;
  double step = z1 - zw;
  // Far out in a tail, or where the transformation is flat, Z may not change at all, and a zero
  // increment is useless as a difference step. The change near v = 1 or v = -1 is used then: with
  // vw = -9 and h = 0.1 the step is Z(-0.9) - Z(-1).
  if (step == 0.0) {
    const double s = vw < 0.0 ? -1.0 : 1.0;
    double za = 0.0, zb = 0.0;
    int e1 = 0, e2 = 0;
    DISVTZ(dd.dist, dd.cpar, dd.iatr, dd.ratr, s + h, za, e1);
    DISVTZ(dd.dist, dd.cpar, dd.iatr, dd.ratr, s, zb, e2);
    if (e1 > 0 || e2 > 0) return 1;
    step = za - zb;
  }
  incr = step;
  return 0;
}

// The (variable, input value) pairs that model parameter I stands for in
// generated distribution N: COUNT pairs from integer position P. The
// parameter table holds per context a list of entries, each a count followed
// by its pairs.
void parameterPairs(int n, int i, int& count, int& p) {
  count = 0;
  p = 0;
  const int entries = GTPGRN(ANCTX::GENERATED, n);
  const int table = Anptrb().PARASS;
  // An entry outside the table leaves the count at 0, which GDSPAR turns into a sensitivity of 0
  // and not into a failure.
  if (i < 1 || i > entries || table <= 0) return;
  // The table has one slot per context level, and distribution n uses slot GENERATED_BASE + n. The
  // slot leads to a list of positions, one per parameter, and a position that is not positive
  // means there are no pairs.
  const int occurrences = IW(table + VARLEVEL::GENERATED_BASE + n - 1);
  if (occurrences <= 0) return;
  const int uses = IW(occurrences + i - 1);
  if (uses <= 0) return;
  count = std::max(IW(uses), 0);
  // The pairs start right after their count: the integers 2, 5, 1, 7, 3 stand for two pairs, input
  // value 1 of variable 5 and input value 3 of variable 7.
  p = uses + 1;
}

}  // namespace pdwalks
}  // namespace

void GBDZPA(std::span<const int> list, int q, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status) {
  pdwalks::parameterWalk(0, list, q, v, z, dz, status);
}

void GDDZPA(int n, std::span<const int> list, int q, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status) {
  pdwalks::parameterWalk(n, list, q, v, z, dz, status);
}

void GBDZPO(int var, std::span<const int> qlist, int& nc, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status) {
  pdwalks::oneVariable(true, var, qlist, nc, v, z, block, status);
}

void GDDZPO(int var, std::span<const int> qlist, int& nc, std::span<const double> v,
            std::span<const double> z, std::span<double> block, int& status) {
  pdwalks::oneVariable(false, var, qlist, nc, v, z, block, status);
}

void GDPINC(int, VzRoutine vz, int var, std::span<const int> lreq, std::span<const double>,
            std::span<const double>, std::span<const double>, std::span<double> incr, int& status) {
  status = 0;
  for (std::size_t i = 0; i < lreq.size() && i < incr.size(); ++i) {
    const int j = lreq[i];
    int w = 0, c = 0;
    const bool referred = GTVPRF(var, j, w, c) && w > 0;
    const int kind = referred ? GTVTYP(w) : 0;
    double value = 0.0;
    int st = 0;
    // An input value without a usable reference is stepped as a value of VAR itself; so is one
    // that refers to a constant or a function.
    if (!referred || kind == VARKIND::CONSTANT || kind == VARKIND::FUNCTION) {
      GTPINC(vz, var, j, value, incr[i], st);
    } else if (kind == VARKIND::DISTRIBUTION && GTVDIM(w) == 1) {
      st = pdwalks::distributionStep(w, incr[i]);
    } else if (kind == VARKIND::DISTRIBUTION) {
      GTPINC(vz, w, j, value, incr[i], st);
    } else if (kind == VARKIND::GENERATED) {
      incr[i] = 0.001;
    }
    if (st != 0) {
      // The first failure ends the loop, so the increments after it keep what the caller had in
      // them.
      status = derivativeStatus(st);
      return;
    }
  }
}

void GDSPAR(int n, std::span<const int> plist, std::span<const double> v, std::span<const double> z,
            double divisor, std::span<double> result, int& status) {
  status = 0;
  if (plist.empty()) return;
  const bool debug = GTCXDB(ANCTX::GENERATED) >= 5;
  if (debug) {
    std::string line = "START OF *GDSPAR*";
    DBGLIN(line);
  }
  ScopedAreaMarks marks("GDSPAR END");
  const int nz = static_cast<int>(z.size());
  int pdz = 0;
  if (nz < 1 || !RVEC(nz, pdz, "GDSPAR 1")) {
    status = nz < 1 ? 1 : 2;
  } else {
    // One derivative vector serves all the walks, since GDDZPA zeroes it at the start of each
    // call.
    std::span<double> dz = RWS(pdz, nz);
    for (std::size_t i = 0; i < plist.size() && i < result.size() && status == 0; ++i) {
      double sum = 0.0;
      int count = 0, p = 0;
      pdwalks::parameterPairs(n, plist[i], count, p);
      for (int k = 0; k < count && status == 0; ++k) {
        const int var = IW(p + 2 * k);
        const int q = IW(p + 2 * k + 1);
        const int ndep = GTVNSC(var);
        const int pdep = GTVSCP(var);
        int st = 0;
        // The stored list begins with the variable itself, so a variable with 3 dependants has a
        // list of 4 entries.
        GDDZPA(n, IWS(pdep, ndep + 1), q, v, z, dz, st);
        if (st > 0) {
          status = st;
        } else {
          // A model parameter can feed several input values, and by the chain rule their effects
          // on the last Z coordinate add up: contributions of 0.4 and 0.1 with a divisor of 2 give
          // 0.25.
          sum += dz[static_cast<std::size_t>(nz - 1)] / divisor;
        }
      }
      // A sum cut short by a failed walk is not stored, so the results before this parameter are
      // complete and this one stays as it was.
      if (status == 0) result[i] = sum;
    }
  }
  if (debug) {
    std::string line;
    DBGLIN(line);
    line = " EXITING *GDSPAR* WITH INFO= " + fortranI(status, 3);
    DBGLIN(line);
  }
}

}  // namespace kestra
