// Method allocation and run drivers.
#include "analysis/run/run_drivers.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/run_progress.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/run/method_drivers.hpp"
#include "analysis/setup/variables/nataf_correlation.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/analysis_types.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// "DRALLO  1" .. "DRALLO 24": the number right-aligned in three columns.
std::string alloLabel(int k) {
  // Six letters, three columns and the terminator take 10 of the 16 bytes; snprintf would cut a
  // longer text rather than overrun the buffer.
  char buf[16];
  std::snprintf(buf, sizeof buf, "DRALLO%3d", k);
  return buf;
}

void resetSeedsFromOptions() {
  // The seeds go back into the shared seed block, so the condition's simulation does not go on
  // from whatever the intersection's simulation left there.
  RNDSED& s = Rndsed();
  s.IRND1 = GTIOPT("SEED1 ");
  s.IRND2 = GTIOPT("SEED2 ");
  s.IRND3 = GTIOPT("SEED3 ");
  int a = 0, b = 0, c = 0;
  RNDNOR(a, b, c);
}

// The first result's arrays: sensitivity array 1 and importance array 4.
FormResult formResult(std::span<const int, 8> arrays) {
  FormResult r;
  r.sens = arrays[0];
  r.importanceArray = arrays[3];
  return r;
}

// Keeps the start point of this study point for the next one.
void keepStartPoint(int& status) {
  // Both marks are read at the moment of the call. DRPROB and DRCRRT come here only in a parameter
  // study and with status 0, so no start point is kept from a failed search.
  int imark = 0;
  int rmark = 0;
  GTFRIV(imark);
  GTFRRV(rmark);
  methodDrivers().STSTRP(imark, rmark, status);
}

}  // namespace

// The method picks the branch, and for some methods the analysis type too. Pointers that a branch
// does not name keep the value passed in, so they should come in as 1.
void DRALLO(std::span<int, 8> pointers, int& status) {
  status = 0;
  // The result arrays are the caller's; only a failure gives their space back.
  ScopedRealMark mark("DRALLO END");
  const int type = GTIOPT("ANATYP");
  const int m = GTIOPT("CALMTD");
  const int s = std::max(GTNSEN(), 1);
  const int v = CXACTV(1, 0) ? GTCXNV(1, 0) : GTCXNV(2, 0);
  // IMP is the full length V only with IMPFAC above 1; otherwise directional simulation still gets
  // real arrays, of one element. The FORM branches take V whatever the option says.
  const int imp = GTIOPT("IMPFAC") > 1 ? v : 1;
  // Allocates pointer k (1-based) with SIZE doubles under label LABEL; a
  // block of no doubles is no array (pointer 1).
  bool ok = true;
  auto take = [&](int k, int size, int label) {
    // After the first failure the remaining calls do nothing, so the branches can list their
    // arrays without checks and OK is tested once at the end.
    if (!ok) return;
    if (size <= 0) {
      pointers[static_cast<std::size_t>(k - 1)] = 1;
      return;
    }
    int p = 0;
    if (!RVEC(size, p, alloLabel(label))) {
      ok = false;
      return;
    }
    pointers[static_cast<std::size_t>(k - 1)] = p;
  };
  if (m == kMethodForm || m == kMethodSorm) {
    take(1, s, 1);
    take(4, v, 2);
  } else if (m == kMethodDirectional) {
    take(1, s, 3);
    take(2, s, 4);
    take(3, s, 5);
    take(4, imp, 6);
    take(5, imp, 7);
    take(6, imp, 8);
  } else if (m == kMethodAxisOrthogonal || m == kMethodDesignPointSimulation) {
    take(1, s, 9);
    take(4, v, 10);
  } else if (type == kAnalysisDistribution && (m == kMethodMonteCarlo || m == kMethodLatinHypercube)) {
    // Pointers 1 to 4 under labels 11 to 14. Monte Carlo for a probability does not meet this
    // condition and falls through to its own branch below.
    for (int k = 1; k <= 4; ++k) take(k, s, 10 + k);
  } else if (m == kMethodMeanValueForm) {
    // The arrays are as long as the number of points, not of sensitivities, and at least 1.
    const int n = std::max(GTIOPT("FDMNPT"), 1);
    take(1, n, 15);
    take(2, n, 16);
    pointers[2] = 1;
    pointers[3] = 1;
  } else if (type == kAnalysisProbability && m == kMethodMonteCarlo) {
    // This method returns neither sensitivities nor importance factors, so no space is taken.
    for (int k = 0; k < 4; ++k) pointers[static_cast<std::size_t>(k)] = 1;
  } else if (type == kAnalysisDiscreteProcess) {
    // D stays 0 when there is no such variable; all eight sizes are then 0 and take sets the
    // pointers to 1.
    int d = 0;
    const int va = GTKNDN("VA");
    if (va > 0) d = GTVDIM(va);
    const int t = GTDPIF("NTIME");
    for (int k = 1; k <= 4; ++k) take(k, d * t, 16 + k);
    // With D 2, T 50 and S 3, pointers 1 to 4 get 100 doubles each under labels 17 to 20, and
    // pointers 5 to 8 get 300 each under labels 21 to 24.
    for (int k = 5; k <= 8; ++k) take(k, d * t * s, 16 + k);
  } else {
    MSGPUT("DRALLO called with illegal method number:");
    MSGADDINT(1, m);
    MSGUSE(5);
    return;
  }
  if (!ok) {
    status = 2;
    // Arrays taken before the failure are given back by the mark on return, so their positions
    // must not reach the caller.
    std::ranges::fill(pointers, 1);
    return;
  }
  // Reached only when every array was taken; from here on the space outlives this call.
  mark.keep();
}

// Works outwards. X goes first into the variables that share the record of VARIABLE, then into the
// correlation groups they feed, then into the generated variables of each range D, and in a nested
// model from each of these into the outer variable M. Values stored before a failure are not put
// back.
void DRCHPS(int variable, int parameter, double x, int& status) {
  const ANPTRB& pb = Anptrb();
  status = 0;
  const ScopedAreaMarks marks("DRCHPS END");
  const bool nested = GTCXNR(1, 0) > 0;
  int M = 0;
  // The range 0 to -1 is empty, so inSystem is false for every variable when the model is not
  // nested.
  int sysFirst = 0, sysLast = -1, sysCount = 0;
  if (nested) {
    M = GTPGD2();
    GTCXVR(2, 0, sysFirst, sysLast, sysCount);
  }
  const int Q = parameter;
  auto inSystem = [&](int o) { return o >= sysFirst && o <= sysLast; };
  // The position of input value Q of O in the variable it feeds; 0 when O
  // feeds no variable.
  auto feeds = [](int o, int q) { return VDW(o, VARDSC::PIPASS) > 0 ? GTVPSN(o, q) : 0; };
  auto intoOuter = [&](int o, int q) {
    if (!nested || M <= 0 || !inSystem(o)) return;
    const int u = feeds(o, q);
    if (u > 0) STVINV(M, u, x);
  };
  int plist = 0;
  // A model without variables also ends here with status 2, before anything has been stored.
  if (pb.NVAR <= 0 || !IVEC(pb.NVAR, plist, "DRCHPS 1")) {
    status = 2;
    return;
  }
  int n = 0;
  const int record = GTVREC(variable);
  for (int o = 1; o <= pb.NVAR; ++o) {
    // Several variables can stand for one record, and each must get X. At most NVAR of them are
    // listed, which is the size of the list.
    if (GTVREC(o) != record) continue;
    STVINV(o, Q, x);
    IW(plist + n++) = o;
    intoOuter(o, Q);
  }
  int w = 0;
  // Has to follow the sweep above, which has put X in place. A result of 0 or less counts as
  // success.
  if (GTVTYP(variable) == VARKIND::DISTRIBUTION && !GTVHCN(variable, w) &&
      recomputeDistribution(variable) > 0) {
    status = 1;
    return;
  }
  int ppairs = 0;
  // Two integers per pair, and each listed variable adds at most one pair, so 2 * NVAR is enough.
  if (!IVEC(2 * pb.NVAR, ppairs, "DRCHPS 2")) {
    status = 2;
    return;
  }
  int npairs = 0;
  // Marks the listed variables whose value went on through a group, so that the loop over the
  // generated variables follows the pair and not the variable itself.
  std::vector<char> done(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const int o = IW(plist + i);
    const int kind = GTVTYP(o);
    if (kind != VARKIND::DISTRIBUTION && kind != VARKIND::GENERATED) continue;
    int g = 0;
    int pos = 0;
    GTVCRG(o, g, pos);
    // Without a group the variable stays unmarked and is carried on directly further down. The
    // same holds for the two skips below.
    if (g <= 0) continue;
    int first = 0, last = 0, size = 0;
    GTVMRG(g, first, last, size);
    bool generatedMember = false;
    for (int mbr = first; mbr <= last && mbr >= 1; ++mbr)
      generatedMember = generatedMember || GTVTYP(mbr) == VARKIND::GENERATED;
    if (generatedMember) continue;
    const int t = feeds(o, Q);
    if (t <= 0) continue;
    STVINV(g, t, x);
    // The group and the position written are kept because the generated variables are fed from the
    // group, not from the member.
    IW(ppairs + 2 * npairs) = g;
    IW(ppairs + 2 * npairs + 1) = t;
    ++npairs;
    done[static_cast<std::size_t>(i)] = 1;
    intoOuter(g, t);
    if (!GTVHCN(o, w)) {
      const int nin = GTVNIN(g);
      // M is the number of member pairs: 3 for a group of 3. The flags start at 4 * NIN less twice
      // that number, so with NIN 9 the offset is 36 + 3 - 9 = 30, and the 3 integers from there
      // are passed.
      const int m = size * (size - 1) / 2;
      const int prp = GTVPRP(g);
      const int pflags = prp + 4 * nin + size - size * size;
      int st = 0;
      // Runs after X is in the group, since it works from the group's inputs. With several listed
      // members in one group it is repeated after each of them.
      NTFNCO(first, size, RWS(GTVPUP(g), nin), IWS(prp, 2 * nin), IWS(pflags, m),
             RWS(GTVCPP(g), 3 * size * size), st);
      if (st > 0) {
        status = 1;
        return;
      }
    }
  }
  const int ngd = GTNGDS();
  for (int d = 1; d <= ngd; ++d) {
    int first = 0, last = 0, count = 0;
    GTCXVR(4, d, first, last, count);
    const int E = GTPGD1(d);
    auto intoGenerated = [&](int u) {
      if (u <= 0 || E <= 0) return;
      STVINV(E, u, x);
      // Follows the value to the last place it was stored: E itself, or the group of E when E
      // feeds one. The outer variable is fed from that place, so the write has to come before
      // intoOuter.
      int lastWritten = E;
      int lastIndex = u;
      int g2 = 0;
      int pos2 = 0;
      GTVCRG(E, g2, pos2);
      if (g2 > 0) {
        const int t2 = feeds(E, u);
        if (t2 > 0) {
          STVINV(g2, t2, x);
          lastWritten = g2;
          lastIndex = t2;
        }
      }
      intoOuter(lastWritten, lastIndex);
    };
    for (int i = 0; i < n; ++i) {
      const int o = IW(plist + i);
      // Marked variables are left out here; their pairs are handled in the next loop.
      if (done[static_cast<std::size_t>(i)] || o < first || o > last) continue;
      intoGenerated(feeds(o, Q));
    }
    for (int k = 0; k < npairs; ++k) {
      const int g = IW(ppairs + 2 * k);
      const int t = IW(ppairs + 2 * k + 1);
      if (g < first || g > last) continue;
      intoGenerated(feeds(g, t));
    }
  }
}

// Directional simulation and Monte Carlo go straight to their drivers. The other methods search
// for the design point first, and methods 4 and 5 then simulate from it. A conditioned event goes
// through this twice, for the intersection and for the condition, before the two are combined.
void DRPROB(bool continuing, double& p, double& beta, int& nsens, std::span<const int, 8> arrays,
            bool& importance, int& status) {
  const MethodDrivers& d = methodDrivers();
  status = 0;
  nsens = 0;
  importance = false;
  const int m = GTIOPT("CALMTD");
  const bool study = Anptrb().PSTVAR > 0;
  auto keepStart = [&] { keepStartPoint(status); };
  // The steps sit in a lambda so that each early return still reaches the DRSTPT call at the end.
  auto body = [&] {
    if (m < 1 || m > 6) {
      MSGPUT("DRPROB used with illegal analysis method number: $$$$$$$$$$$");
      MSGFLDINT(m);
      MSGUSE(5);
      status = 1;
      return;
    }
    // Comes before the test for a conditioned event because the directional driver deals with both
    // parts itself.
    if (m == kMethodDirectional) {
      bool imp = false;
      d.DSPRDR(continuing, p, beta, nsens, arrays.subspan<0, 6>(), imp, status);
      importance = imp;
      return;
    }
    if (m == kMethodMonteCarlo) {
      d.MCPRDR(continuing, p, beta, status);
      nsens = 0;
      importance = false;
      return;
    }
    // The search's steps have no known number: the interrupt box counts its
    // evaluations under this name.
    startRunProgress("Design point search", 0, 0);
    d.STCXSL(0);
    if (!ISTOPC()) {
      FormResult r = formResult(arrays);
      d.FSPRDR(r, status);
      // P and BETA are copied out below even when a step has failed, so the caller must look at
      // STATUS before using them.
      if (status == 0) d.FSBETA(r, status);
      p = r.p;
      beta = r.beta;
      nsens = r.nsens;
      importance = r.importance;
      if (status != 0) return;
      if (m == kMethodAxisOrthogonal || m == kMethodDesignPointSimulation) {
        (m == kMethodAxisOrthogonal ? d.AOPRDR : d.DPPRDR)(continuing, p, beta, status);
        // The simulation has replaced P and BETA, so the sensitivities of the search no longer go
        // with them. IMPORTANCE keeps the value from the search.
        nsens = 0;
        if (status != 0) return;
      }
      if (study) keepStart();
      return;
    }
    // A conditioned event: P(A | C) from the intersection and the condition.
    const int s = GTNSEN();
    const bool flag = GTIOPT("IMPFAC") > 1;
    // Without importance factors V is 0, and take then sets the pointer to 1 and uses no space;
    // the same happens to the sensitivity arrays when S is 0.
    const int v = flag ? GTCXNV(2, 0) : 0;
    FormResult t;
    FormResult c;
    auto take = [&](int size, int& pos, std::string_view label) {
      if (size <= 0) {
        pos = 1;
        return true;
      }
      return RVEC(size, pos, label);
    };
    // Each part needs arrays of its own, as FSCON reads both results while it fills the caller's
    // arrays.
    if (!take(s, t.sens, "DRPROB 1") || !take(s, c.sens, "DRPROB 2") ||
        !take(v, t.importanceArray, "DRPROB 3") || !take(v, c.importanceArray, "DRPROB 4")) {
      status = 2;
      return;
    }
    MSGPUT(" ");
    MSGPUT("Analysing intersection event in conditional calculation");
    MSGUSE(0);
    d.FSPRDR(t, status);
    if (status != 0) return;
    if (m == kMethodAxisOrthogonal || m == kMethodDesignPointSimulation) {
      (m == kMethodAxisOrthogonal ? d.AOPRDR : d.DPPRDR)(continuing, t.p, t.beta, status);
      if (status != 0) return;
    }
    if (study) {
      keepStart();
      if (status != 0) return;
    }
    MSGPUT(" ");
    MSGPUT("Analysing conditioning event in conditional calculation");
    MSGUSE(0);
    // From here on the cut-set tables describe the condition alone, so the intersection must be
    // finished, its start point included.
    d.DRSTPT("CONDIT", m, status);
    if (status != 0) return;
    // Set again as before the first search, since the tables have changed.
    d.STCXSL(0);
    d.FSPRDR(c, status);
    if (status != 0) return;
    if (m == kMethodAxisOrthogonal || m == kMethodDesignPointSimulation) {
      // Both simulations start from the same seeds.
      resetSeedsFromOptions();
      (m == kMethodAxisOrthogonal ? d.AOPRDR : d.DPPRDR)(continuing, c.p, c.beta, status);
      if (status != 0) return;
    }
    if (study) {
      keepStart();
      if (status != 0) return;
    }
    // The tables are switched back before the parts are combined. The call after body covers the
    // returns that leave earlier.
    d.DRSTPT("ALL", m, status);
    if (status != 0) return;
    // The simulated parts are combined from P and BETA alone; NSENS and IMPORTANCE stay 0 and
    // false on this path.
    if (m == kMethodAxisOrthogonal || m == kMethodDesignPointSimulation) {
      (m == kMethodAxisOrthogonal ? d.AOSCON : d.DPSCON)(t.p, t.beta, c.p, c.beta, p, beta, status);
      return;
    }
    // Only this result points to the caller's arrays.
    FormResult out = formResult(arrays);
    d.FSCON(t, c, out, status);
    p = out.p;
    beta = out.beta;
    importance = out.importance;
    nsens = out.nsens;
  };
  body();
  // The closing switch reports into its own variable, so it cannot overwrite the status of the
  // analysis.
  int ignored = 0;
  d.DRSTPT("ALL", m, ignored);
}

void DRCRRT(double& p, double& beta, int& nsens, std::span<const int, 8> arrays, bool& importance,
            int& status) {
  const MethodDrivers& d = methodDrivers();
  status = 0;
  nsens = 0;
  importance = false;
  const int m = GTIOPT("CALMTD");
  if (m == kMethodForm || m == kMethodSorm) {
    d.STCXSL(0);
    FormResult r = formResult(arrays);
    d.CRRTDR(r, status);
    p = r.p;
    beta = r.beta;
    nsens = r.nsens;
    importance = r.importance;
    // A status other than 0 here can also come from keeping the start point, with P and BETA
    // already set.
    if (status == 0 && Anptrb().PSTVAR > 0) keepStartPoint(status);
  } else {
    MSGPUT("DRCRRT used with illegal analysis method number:");
    MSGADDINT(1, m);
    MSGUSE(5);
    status = 1;
  }
  // Runs on the error path too, and its status is dropped so that the one above reaches the
  // caller.
  int ignored = 0;
  d.DRSTPT("ALL", m, ignored);
}

void DRDIST(bool continuing, std::span<double, 4> dstwds, int& nsens, std::span<const int, 8> arrays,
            int& status) {
  const MethodDrivers& d = methodDrivers();
  status = 0;
  const int m = GTIOPT("CALMTD");
  if (m == kMethodMonteCarlo || m == kMethodLatinHypercube) {
    (m == kMethodMonteCarlo ? d.MCDSDR : d.LHDSDR)(continuing, dstwds, nsens, arrays.subspan<0, 4>(), status);
  } else if (m == kMethodMeanValueForm) {
    // This method has no stored simulations to add to, so a continued run is refused before its
    // driver is called.
    if (continuing) {
      MSGPUT("Cannot continue Mean-value FORM calculation");
      MSGUSE(2);
      status = 1;
      return;
    }
    // Only the first two arrays are used, and NSENS brings back the number of points rather than
    // of sensitivities.
    d.FDMDRV(nsens, arrays[0], arrays[1], status);
  } else {
    MSGPUT("Cannot do distribution calculation with method number: $$$$$$$");
    MSGFLDINT(m);
    MSGUSE(5);
    status = 1;
  }
}

void DRDPDI(bool continuing, int dimension, int ntime, std::span<const int, 8> arrays, int& nsens,
            int& status) {
  methodDrivers().DPCDRV(continuing, dimension, ntime, arrays, nsens, status);
}

void DRDETM(int& status) {
  status = 0;
  if (GTNSEV() <= 0) {
    methodDrivers().ZDTVAR(status);
  } else {
    methodDrivers().ZDTEVE(status);
  }
}

}  // namespace kestra
