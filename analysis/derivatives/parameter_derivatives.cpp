// Derivatives dZ/dP of variables' values with respect to their input values P (distribution
// parameters, function arguments, the value of a constant).
#include "analysis/derivatives/parameter_derivatives.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/derivatives/design_point_derivatives.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/derivatives/function_gradients.hpp"
#include "analysis/evaluation/generated_values.hpp"
#include "analysis/evaluation/point_blocks.hpp"
#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/methods/time_derivatives.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/abort.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "functions/function_query.hpp"

namespace kestra {

namespace {

// Status of a called routine as this module passes it on: 2 stays, any other
// positive one becomes 1.
int passed(int st) { return st == RUN_NO_SPACE ? st : (st > 0 ? 1 : 0); }

// The D values of variable N in a context vector VEC from its first index
// FIRST (1-based); empty when they do not lie inside it.
std::span<const double> ownValues(std::span<const double> vec, int first, int d) {
  // The tests on first and d come before the conversion to an unsigned size. With first 4 and d 3
  // the last element needed is 4 - 1 + 3 = 6, so a vector of 6 is just long enough.
  if (first < 1 || d < 1 || asSize(first - 1 + d) > vec.size()) return {};
  return vec.subspan(asSize(first - 1), asSize(d));
}

// dZ/dP of a distribution variable through the distribution library, with
// its scratch arrays labelled LABEL1 and LABEL2.
int libraryDerivatives(int n, std::span<const int> list, std::span<const double> v, std::span<const double> z,
                       std::span<double> result, const char* label1, const char* label2) {
  VariableDistribution dd = variableDistribution(n);
  const int d = dd.dim;
  const std::span<const double> vn = ownValues(v, GTVVIX(n, 1), d);
  const std::span<const double> zn = ownValues(z, GTVZIX(n, 1), d);
  if (vn.empty() || zn.empty()) return 1;
  int p1 = 0, p2 = 0;
  const int nin = static_cast<int>(dd.inputs.size());
  // The second array must hold d values plus the larger of the input count and d: with d 2 and 5
  // inputs that is 7. Nothing is released here on failure, as the caller's area marks cover both
  // arrays.
  if (!RVEC(d, p1, label1) || !RVEC(d + std::max(nin, d), p2, label2)) return 2;
  int ierr = 0;
  DISZVP(dd.dist, d, dd.inseq, dd.inputs, dd.cpar, dd.iatr, dd.ratr, vn, zn, 0, RWS(p1, d), list, result,
         ierr, RWS(p2, d + std::max(nin, d)));
  // A negative code from the library counts as success; a positive one of whatever size becomes 1.
  return ierr > 0 ? 1 : 0;
}

// TMDZPO and SYDZPO: SYSTEM selects the system linearisation's rules.
void oneVariable(bool system, int n, std::span<const int> list, int& nc, std::span<const double> x,
                 std::span<const double> v, std::span<const double> z, std::span<double> result,
                 int& status) {
  status = 0;
  const std::string_view routine = system ? "SYDZPO" : "TMDZPO";
  const int kind = GTVTYP(n);
  const int d = GTVDIM(n);
  // For the random kinds the caller's nc is overwritten with the dimension, and this happens
  // before the empty-list return, so an empty list can still be used to learn nc. For the other
  // kinds nc must be set on entry.
  if (VARKIND::isRandom(kind)) nc = d;
  const int nq = static_cast<int>(list.size());
  if (nq == 0) return;
  if (nc < 1 || result.size() < asSize(nc) * asSize(nq)) {
    status = 1;
    return;
  }
  // Cut to exactly nc by nq, so the routines below cannot write past the requested block even when
  // the caller's array is larger.
  std::span<double> out = result.first(asSize(nc) * asSize(nq));
  const ScopedAreaMarks marks(system ? "SYDZPO END" : "TMDZPO END");
  if (kind == VARKIND::CONSTANT || (system && kind == VARKIND::TIME) ||
      (system && kind == VARKIND::COMBINED_DOT)) {
    TMSETONE(nc, nq, out);
  } else if (kind == VARKIND::DISTRIBUTION) {
    const int dist = GTVREF(n);
    if (system && dist == kJointDistribution) {
      int pj = 0;
      // NTFZVP takes a d by d matrix for dZ/dV even though the flag passed below is false, hence
      // this scratch block.
      if (!RVEC(d * d, pj, "SYDZPO 2")) {
        status = 2;
      } else {
        const int ncp = GTVNCP(n);
        std::span<const double> cpar =
            ncp > 0 ? std::span<const double>(RWS(GTVCPP(n), ncp)) : std::span<const double>{};
        int st = 0;
        methodDrivers().NTFZVP(n, d, false, list, cpar, ownValues(v, GTVVIX(n, 1), d),
                               ownValues(z, GTVZIX(n, 1), d), RWS(pj, d * d), out, st);
        status = passed(st);
      }
    } else if (!system || dist > 0) {
      status = libraryDerivatives(n, list, v, z, out, system ? "SYDZPO 3" : "TMDZPO 2",
                                  system ? "SYDZPO 4" : "TMDZPO 3");
    }
  } else if (kind == VARKIND::GENERATED) {
    const std::span<const double> vn = ownValues(v, GTVVIX(n, 1), 1);
    const std::span<const double> zn = ownValues(z, GTVZIX(n, 1), 1);
    if (vn.empty() || zn.empty()) {
      status = 1;
    } else {
      const int nin = GTVNIN(n);
      std::span<const double> inputs =
          nin > 0 ? std::span<const double>(RWS(GTVPUP(n), nin)) : std::span<const double>{};
      // The values go in through locals, so nothing GDVALZ does to its arguments can reach the
      // caller's read-only vectors.
      double vv = vn[0], zz = zn[0], dzdv = 0.0;
      int st = 0;
      GDVALZ(-GTVREF(n), false, false, false, true, inputs, nq, list, vv, zz, dzdv, out, st);
      status = passed(st);
    }
  } else if (kind == VARKIND::FUNCTION) {
    int pc = 0;
    if (!IVEC(nc, pc, system ? "SYDZPO 1" : "TMDZPO 1")) {
      status = 2;
    } else {
      // All coordinates 1..nc are asked for, which also satisfies DZDPFU's rule that no coordinate
      // may exceed the number requested.
      std::span<int> lc = IWS(pc, nc);
      std::iota(lc.begin(), lc.end(), 1);
      DZDPFU(ANCTX::SYSTEM, &VZVAON, &FNARIN, &VAREFU, n, list, lc, x, v, z, out, status);
    }
  } else if (system && kind == VARKIND::ZDOT) {
    methodDrivers().TMZDTP(n, nc, list, x, v, z, out, status);
  } else if (system && kind == VARKIND::GDOT) {
    methodDrivers().TMGDTP(n, nc, list, x, v, z, out, status);
  } else {
    MSGPUT(std::string(routine) + " called with illegal variable type:");
    MSGADDINT(1, kind);
    MSGUSE(-1);
    UTWALKBK();
    status = 1;
  }
}

// Z index of coordinate c of variable n. A reference may carry coordinate 0, which is read as
// coordinate 1.
int zIndex(int n, int c) { return GTVZIX(n, std::max(c, 1)); }

// The walks ask for a library function's derivative by one argument at a
// time; with a point dealer the forward-difference points of every argument
// that refers to a variable are dealt out together at the first request, and
// the later requests find theirs made.
void dealEveryArgument(int context, VzRoutine vz, IncrementRoutine increment, int n,
                       std::span<const double> inputs, std::span<const int> lc, std::span<const double> x,
                       std::span<const double> v, std::span<const double> z) {
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  // These three kinds of function are left out of the joint dealing.
  if (sublib == SUBL_FORMULA || sublib == SUBL_INTEGRAL || sublib == SUBL_RESPONSE) return;
  std::vector<int> arguments;
  std::vector<double> increments;
  for (int q = 1; q <= static_cast<int>(inputs.size()); ++q) {
    int r = 0, rc = 0;
    // Arguments that refer to no variable are passed over, since the walks never ask for a
    // derivative through them.
    if (!GTVPRF(n, q, r, rc) || r <= 0) continue;
    const int one[1] = {q};
    double h = 0.0;
    int st = 0;
    // The increment is fetched for one argument at a time, so a failure drops just that argument
    // from the dealing. It is not reported here; DZDPFU fetches the increments it needs itself and
    // returns their failure.
    increment(context, vz, n, std::span<const int>(one), z, x, v, std::span<double>(&h, 1), st);
    if (st != 0) continue;
    arguments.push_back(q);
    increments.push_back(h);
  }
  dealLibraryDifferences(n, inputs, lc, arguments, increments);
}

}  // namespace

// Has the signature of OneVariableDerivatives, so TMDZPA can hand it to ZCHAIN as the derivative
// routine.
void TMDZPO(int n, std::span<const int> list, int& nc, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> result, int& status) {
  oneVariable(false, n, list, nc, x, v, z, result, status);
}

void SYDZPO(int n, std::span<const int> list, int& nc, std::span<const double> x, std::span<const double> v,
            std::span<const double> z, std::span<double> result, int& status) {
  oneVariable(true, n, list, nc, x, v, z, result, status);
}

void DZDPFU(int context, VzRoutine vz, IncrementRoutine increment, RefreshRoutine refresh, int n,
            std::span<const int> args, std::span<const int> lc, std::span<const double> x,
            std::span<const double> v, std::span<const double> z, std::span<double> result, int& status) {
  status = 0;
  const int nq = static_cast<int>(args.size());
  const int nc = static_cast<int>(lc.size());
  const ScopedRealMark rmark("DZDPFU END");
  auto finish = [&](int st) { status = st; };
  int st = 0;
  // The refresh has to come first: the increments and FNGRAD work from the stored input values,
  // which must agree with z. It also runs for an empty request, so its failure is reported even
  // then.
  refresh(n, z, st);
  if (st != 0) return finish(passed(st));
  if (nq == 0 || nc == 0) return finish(0);
  // Each coordinate is also a row of the nc-row result, so it may not exceed nc. The list {1, 3}
  // is refused: with two rows per column, row 3 would land in the next column.
  for (int c : lc) {
    const int k = zIndex(n, c);
    if (c < 1 || c > nc || k < 1 || asSize(k) > z.size()) return finish(1);
  }
  if (result.size() < asSize(nc) * asSize(nq)) return finish(1);
  int pdx = 0, pf0 = 0, pg = 0;
  if (!RVEC(nq, pdx, "DZDPFU 1")) return finish(2);
  std::span<double> dx = RWS(pdx, nq);
  increment(context, vz, n, args, z, x, v, dx, st);
  if (st != 0) return finish(passed(st));
  if (!RVEC(nc, pf0, "DZDPFU 2")) return finish(2);
  std::span<double> f0 = RWS(pf0, nc);
  // The unperturbed values are taken from z instead of evaluating the function again, so z must
  // already hold the function's result at this point.
  for (int i = 0; i < nc; ++i) f0[asSize(i)] = z[asSize(zIndex(n, lc[asSize(i)]) - 1)];
  if (!RVEC(nq * nc, pg, "DZDPFU 3")) return finish(2);
  std::span<double> g = RWS(pg, nq * nc);
  const int nin = GTVNIN(n);
  std::span<const double> inputs =
      nin > 0 ? std::span<const double>(RWS(GTVPUP(n), nin)) : std::span<const double>{};
  // Must precede FNGRAD, which is to find the dealt points already made.
  if (pointDealerInstalled()) dealEveryArgument(context, vz, increment, n, inputs, lc, x, v, z);
  FNGRAD(n, inputs, lc, args, dx, f0, g, st);
  if (st != 0) return finish(passed(st));
  // The result is first touched here, after the last step that can fail, so a failed call leaves
  // the caller's array as it was.
  std::fill_n(result.begin(), asSize(nc) * asSize(nq), 0.0);
  // The columns of g follow the order of lc, those of the result the coordinate numbers. With lc =
  // {2, 1} and the second argument (i = 1), g[2] goes to result[2 - 1 + 2] = result[3].
  for (int i = 0; i < nq; ++i)
    for (int j = 0; j < nc; ++j) result[asSize(lc[asSize(j)] - 1 + nc * i)] = g[asSize(j + nc * i)];
  finish(0);
}

// One forward pass that accumulates into dz in place. The sequence must therefore list a variable
// after those its inputs refer to: dz of a referenced coordinate is read once per use and later
// additions to it would be missed.
void ZCHAIN(int lp, std::span<const int> seq, std::size_t start, OneVariableDerivatives derivative,
            std::span<const double> x, std::span<const double> v, std::span<const double> z,
            std::span<double> dz, int& status) {
  status = 0;
  const ScopedAreaMarks marks("ZCHAIN END");
  const std::size_t nz = std::min(z.size(), dz.size());
  const int cut = GTCUTN();
  auto inside = [&](int k) { return k >= 1 && asSize(k) <= nz; };
  // Keeps the first positive status; later failures do not replace it.
  auto keep = [&](int st) {
    if (status == 0 && st > 0) status = st;
  };
  for (std::size_t t = start; t < seq.size(); ++t) {
    const int tv = seq[t];
    const int nin = GTVNIN(tv);
    if (nin < 1) continue;
    const int d = GTVDIM(tv);
    // Each variable's blocks are given back before the next one's.
    const ScopedIntegerMark im("ZCHAIN 3");
    const ScopedRealMark rm("ZCHAIN 4");
    int pi = 0, pr = 0;
    // Running out of space ends the walk, whereas a failed derivative further down skips one input
    // and the walk goes on.
    if (!IVEC(d, pi, "ZCHAIN 1") || !RVEC(d, pr, "ZCHAIN 2")) {
      keep(2);
      break;
    }
    std::span<int> ints = IWS(pi, d);
    std::span<double> block = RWS(pr, d);
    for (int q = 1; q <= nin; ++q) {
      int wv = 0, c = 0;
      if (!GTVPRF(tv, q, wv, c) || wv <= 0 || GTVLEV(wv) != VARLEVEL::MAIN) continue;
      const int kw = zIndex(wv, c);
      // A zero factor contributes nothing, so the derivative, often a costly function evaluation,
      // is not computed at all.
      if (!inside(kw) || dz[asSize(kw - 1)] == 0.0) continue;
      bool stored = false;
      if (lp > 0) {
        ZPINGT(tv, d, 0, q, cut, lp, {}, {}, block, ints);
        // One flag speaks for the whole block, because the ZPINST call below stores all d
        // coordinates together.
        stored = ints[0] == 1;
      }
      if (!stored) {
        int nc = d;
        int st = 0;
        const int list[1] = {q};
        derivative(tv, std::span<const int>(list), nc, x, v, z, block, st);
        if (st > 0) {
          keep(st);
          continue;
        }
        if (lp > 0) {
          // The flag array is reused as the selection 1..d for the store.
          std::iota(ints.begin(), ints.end(), 1);
          ZPINST(tv, d, ints, false, 0, list, {}, block, cut, lp);
        }
      }
      // The chain rule's sum: with dz 2.0 at the referenced coordinate and a block value of 3.0,
      // 6.0 is added. Two inputs that lead back to the same parameter both add their share.
      for (int k = 1; k <= d; ++k)
        if (inside(GTVZIX(tv, k))) dz[asSize(GTVZIX(tv, k) - 1)] += dz[asSize(kw - 1)] * block[asSize(k - 1)];
    }
  }
}

void TMDZPA(int lp, std::span<const int> seq, int r, int s, std::span<const double> x,
            std::span<const double> v, std::span<const double> z, std::span<double> dz, int& status) {
  status = 0;
  const ScopedAreaMarks marks("TMDZPA END");
  const std::size_t nz = std::min(z.size(), dz.size());
  std::fill(dz.begin(), dz.end(), 0.0);
  auto inside = [&](int k) { return k >= 1 && asSize(k) <= nz; };
  auto keep = [&](int st) {
    if (status == 0 && st > 0) status = st;
  };
  std::size_t start = 0;
  int w = 0, wc = 0;
  // The input value is itself a coordinate of W, so the derivative by it starts as 1.0 there, and
  // R picks it up in the walk like any other user of W.
  if (GTVPRF(r, s, w, wc) && w > 0) {
    if (inside(zIndex(w, wc))) dz[asSize(zIndex(w, wc) - 1)] = 1.0;
  } else {
    // The walk's own variable: its derivative by its own input value (1.0
    // for a constant; V for the standard deviation of a normal variable).
    const int d = GTVDIM(r);
    int pr = 0;
    if (!RVEC(d, pr, "TMDZPA 1")) {
      keep(2);
    } else {
      int nc = d;
      int st = 0;
      const int list[1] = {s};
      TMDZPO(r, list, nc, x, v, z, RWS(pr, d), st);
      keep(st);
      // After a failure dz stays all zero, so the walk below finds no non-zero factor and adds
      // nothing.
      for (int c = 1; c <= d && st == 0; ++c)
        if (inside(GTVZIX(r, c))) dz[asSize(GTVZIX(r, c) - 1)] = RW(pr + c - 1);
    }
    // Starting at R itself adds nothing extra, as dz is still zero at the coordinates R's inputs
    // refer to; entries before R are skipped.
    const auto at = std::ranges::find(seq, r);
    start = at == seq.end() ? 0 : asSize(static_cast<int>(at - seq.begin()));
  }
  int st = 0;
  ZCHAIN(lp, seq, start, TMDZPO, x, v, z, dz, st);
  // A failure in the starting derivative was kept first and takes precedence over one from the
  // walk.
  keep(st);
}

void TMPRCO(std::string_view, int v, int c, int& pv, int& pc) {
  int var = v;
  int coord = c;
  // Coordinate 2 of a joint variable is replaced by its second member's coordinate 1. If that
  // member's process is variable 30, the answer is (30, 1), or (40, 3) when 30 sits at position 3
  // of group 40.
  if (GTVTYP(v) == VARKIND::DISTRIBUTION && GTVREF(v) == kJointDistribution) {
    var = GTVLNK(v, c);
    coord = 1;
  }
  pv = 0;
  pc = 0;
  const int p = GTVW33("TIMPRO", var);
  if (p <= 0) return;
  int group = 0, position = 0;
  GTVCRG(p, group, position);
  if (group > 0) {
    pv = group;
    pc = position;
  } else {
    pv = p;
    pc = coord;
  }
}

void TMDZTD(std::string_view option, int n, int& k, std::span<int> rv, std::span<int> rc,
            std::span<double> rate, std::span<int> pv, std::span<int> pc, std::span<int> zix, int& npairs,
            std::span<int> pairVar, std::span<int> pairInput, std::span<int> counts, int& status) {
  status = 0;
  k = 0;
  npairs = 0;
  const bool nonzero = trimBlanks(option) == "NONZERO";
  const int nsq = GTVZDT("NSQZDT", n);
  const int psq = GTVZDT("PSQZDT", n);
  const int nterms = GTVZDT("NZTZDT", n);
  const int offset = GTVZDT("NNZZDT", n);
  // On overflow k does not count the term in hand, although npairs may already include some of its
  // pairs; the lists are to be used only with status 0.
  auto noRoom = [&] {
    MSGPUT("TMDZTD: more time terms or pairs than the lists can hold");
    MSGUSE(2);
    status = 1;
  };
  for (int t = 1; t <= nterms; ++t) {
    int r = 0, c = 0;
    // The time terms follow the first offset inputs: with offset 4 and two terms, inputs 5 and 6
    // are read.
    if (!GTVPRF(n, offset + t, r, c) || r <= 0) continue;
    c = std::max(c, 1);
    double value = 0.0;
    GTVPCT(ANCTX::SYSTEM, 0, r, c, std::span<double>(&value, 1));
    if (nonzero && value == 0.0) continue;
    const std::size_t i = asSize(k);
    // All seven lists are checked before any is written, so a term is never entered in some of
    // them and missing from others.
    if (i >= rv.size() || i >= rc.size() || i >= rate.size() || i >= pv.size() || i >= pc.size() ||
        i >= zix.size() || i >= counts.size())
      return noRoom();
    int p = 0, pcoord = 0;
    TMPRCO("TIMPRO", r, c, p, pcoord);
    rv[i] = r;
    rc[i] = c;
    rate[i] = value;
    pv[i] = p;
    pc[i] = pcoord;
    zix[i] = p > 0 ? GTVZIX(p, pcoord) : 0;
    counts[i] = 0;
    // A term with no process behind it (p = 0) is still kept, with Z index 0 and no pairs.
    for (int e = 1; e <= nsq && p > 0; ++e) {
      const int var = IW(psq + e - 1);
      for (int s = 1; s <= GTVNIN(var); ++s) {
        int rr = 0, cc = 0;
        // Coordinate 0 is read as 1 on this side too, otherwise such references would never match
        // pcoord.
        if (!GTVPRF(var, s, rr, cc) || rr != p || std::max(cc, 1) != pcoord) continue;
        if (asSize(npairs) >= pairVar.size() || asSize(npairs) >= pairInput.size()) return noRoom();
        pairVar[asSize(npairs)] = var;
        pairInput[asSize(npairs)] = s;
        ++npairs;
        // The pairs of all terms lie back to back, so counts is the key to them: with counts {2,
        // 1} the second term's single pair is at index 2 (0-based).
        ++counts[i];
      }
    }
    ++k;
  }
}

void ZINCPS(int n, bool vblock, int c, int q, int cut, int lp, int& dpos, int& fpos) {
  dpos = 0;
  fpos = 0;
  const ANPTRB& pb = Anptrb();
  if (pb.PZPDST <= 0 || n < 1 || n > pb.NVAR) return;
  // Three words per variable: those of variable 4 begin 9 words after the start of the table.
  const int p = pb.PZPDST + 3 * (n - 1);
  const int baseR = IW(p);
  const int slots = IW(p + 1);
  const int baseI = IW(p + 2);
  if (baseR <= 0 || baseI <= 0 || slots < 1) return;
  const int d = GTVDIM(n);
  const bool random = VARKIND::isRandom(GTVTYP(n));
  const int nin = GTVNIN(n);
  const int m = nin + (random ? d : 0);
  int slot = 1;
  int first = 0, last = 0, count = 0;
  GTCXVR(ANCTX::SYSTEM, 0, first, last, count);
  if (count > 0 && n >= first && n <= last) {
    if (cut < 1 || cut > pb.CUT.MALL || pb.CUT.PKMDST <= 0) return;
    // Each cut set has its own run of slots: if its entry is 5, linearisation point 2 uses slot 5
    // - 1 + 2 = 6.
    slot = IW(pb.CUT.PKMDST + cut - 1) - 1 + lp;
  }
  // An out-of-range slot would address another variable's blocks, so the positions stay 0 and
  // callers treat the block as absent.
  if (slot < 1 || slot > slots) return;
  int j = 0;
  if (vblock) {
    if (!random || c < 1 || c > d) return;
    j = c;
  } else {
    if (q < 1 || q > nin) return;
    // For random kinds the d blocks by V come first, so input q is block d + q.
    j = random ? d + q : q;
  }
  // With d 2, 3 inputs and a random kind, m is 5; input 1 in slot 2 is block 3, at offset 2 * (1 *
  // 5 + 3 - 1) = 14. Values and flags share the offset, as there is one flag per value.
  const int offset = d * ((slot - 1) * m + j - 1);
  dpos = baseR + offset;
  fpos = baseI + offset;
}

void ZPINGT(int n, int d, int c, int q, int cut, int lp, std::span<double> vvals, std::span<int> vflags,
            std::span<double> pvals, std::span<int> pflags) {
  const int dim = std::min(d, GTVDIM(n));
  auto copyOut = [&](bool vblock, int cc, int qq, std::span<double> vals, std::span<int> flags) {
    const std::size_t nv = std::min(asSize(std::max(d, 0)), vals.size());
    const std::size_t nf = std::min(asSize(std::max(d, 0)), flags.size());
    // Cleared first, so every early return below reads as "not stored". Asking for 3 values of a
    // 2-dimensional variable likewise leaves the third value and flag at 0.
    std::fill_n(vals.begin(), nv, 0.0);
    std::fill_n(flags.begin(), nf, 0);
    if (lp == 0) return;
    int dp = 0, fp = 0;
    ZINCPS(n, vblock, cc, qq, cut, lp, dp, fp);
    if (dp <= 0) return;
    for (std::size_t i = 0; i < nv && i < asSize(dim); ++i) vals[i] = RW(dp + static_cast<int>(i));
    for (std::size_t i = 0; i < nf && i < asSize(dim); ++i) flags[i] = IW(fp + static_cast<int>(i));
  };
  if (c > 0) copyOut(true, c, 0, vvals, vflags);
  if (q > 0) copyOut(false, 0, q, pvals, pflags);
}

void ZPINST(int n, int d, std::span<const int> sel, bool vblock, int c, std::span<const int> qlist,
            std::span<const double> vvals, std::span<const double> pvals, int cut, int lp) {
  if (lp == 0) return;
  const int dim = std::min(d, GTVDIM(n));
  const std::size_t ns = sel.size();
  // Block (VB, CC, QQ) from VALS, column COLUMN (0-based) of NS rows.
  auto store = [&](bool vb, int cc, int qq, std::span<const double> vals, std::size_t column) {
    int dp = 0, fp = 0;
    ZINCPS(n, vb, cc, qq, cut, lp, dp, fp);
    // With no place for the block the values are dropped without a status; a later ZPINGT reports
    // it as not stored and it is computed again.
    if (dp <= 0) return;
    for (std::size_t i = 0; i < ns; ++i) {
      const int u = sel[i];
      const std::size_t at = i + ns * column;
      // A skipped coordinate also keeps its flag as it was, so a value that was not supplied is
      // never marked as present.
      if (u < 1 || u > dim || at >= vals.size()) continue;
      RW(dp + u - 1) = vals[at];
      IW(fp + u - 1) = 1;
    }
  };
  if (vblock) {
    if (c == 0) {
      for (int u = 1; u <= dim; ++u) store(true, u, 0, vvals, asSize(u - 1));
    } else if (c > 0) {
      // The column is chosen by c even for a single block, so vvals must include the columns
      // before it: with ns 2 and c 3 the values start at index 4.
      store(true, c, 0, vvals, asSize(c - 1));
    }
  }
  // Columns of pvals go by place in qlist, not by input number: for {5, 2} the first column is
  // stored as input 5's block.
  for (std::size_t j = 0; j < qlist.size(); ++j) store(false, 0, qlist[j], pvals, j);
}

int GTCUTN() { return Anptrb().CUTNO; }

}  // namespace kestra
