// Sensitivities of a directional simulation, formed at every crossing of the limit state that the
// search along a direction finds.
#include "analysis/simulation/directional/directional_sensitivity.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/setup/events/context_flags.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/variables/distribution_parameters.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/system/first_order/cut_set_linearisation_run.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/fortran_format.hpp"
#include "distributions/distribution_densities.hpp"

namespace kestra {

namespace {

constexpr int kDsContext = 2;
// Every random variable of a walk takes its Z from V.
constexpr int kDsZFromV[1] = {1};

std::size_t dsAt(int i) { return static_cast<std::size_t>(i); }

void dsDebug(std::string text) { DBGLIN(text); }

bool dsSameWord(std::string_view operation, std::string_view word) {
  if (operation.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(operation[i])) != word[i]) return false;
  return true;
}

// The context's Z values (NZ of them) in the real area.
std::span<double> dsSystemZ(int nz) { return nz > 0 ? RWS(GTCXZO(kDsContext, 0), nz) : std::span<double>{}; }

// A block of N doubles of the real area holding a copy of VALUES; false when
// the area cannot hold it.
bool dsKeep(std::span<const double> values, int& p, std::string_view label) {
  const int n = static_cast<int>(values.size());
  if (n < 1) return true;
  if (!RVEC(n, p, label)) return false;
  std::ranges::copy(values, RWS(p, n).begin());
  return true;
}

void dsPutBack(int p, std::span<double> target) {
  if (!target.empty()) std::ranges::copy(RWS(p, static_cast<int>(target.size())), target.begin());
}

// What DZDPAR changes in one variable, kept in the work areas: the input
// values and computation parameters of a library distribution with its
// attributes, a joint variable's blocks (NTFSCP), or the input values of any
// other kind.
class DsKeptVariable {
 public:
  DsKeptVariable(int variable, int& status) : variable_(variable) {
    status = 0;
    const int kind = GTVTYP(variable);
    if (kind == VARKIND::DISTRIBUTION && GTVREF(variable) == kJointDistribution) {
      joint_ = true;
      int size = 0;
      NTFSCP("KEEP", variable, jointArea_, size, status);
      ok_ = status == 0;
      return;
    }
    if (kind == VARKIND::DISTRIBUTION && GTVREF(variable) > 0) {
      library_ = true;
      const VariableDistribution d = variableDistribution(variable);
      ok_ = dsKeep(d.inputs, inputs_, "DZDPAR 1") && dsKeep(d.cpar, cpar_, "DZDPAR 2") &&
            dsKeep(d.ratr, ratr_, "DZDPAR 3");
      if (ok_ && !d.iatr.empty()) {
        ok_ = IVEC(static_cast<int>(d.iatr.size()), iatr_, "DZDPAR 4");
        if (ok_) std::ranges::copy(d.iatr, IWS(iatr_, static_cast<int>(d.iatr.size())).begin());
      }
    } else {
      const int nin = GTVNIN(variable);
      ok_ = nin < 1 || dsKeep(RWS(GTVPUP(variable), nin), inputs_, "DZDPAR 5");
    }
    if (!ok_) status = 2;
  }

  bool ok() const { return ok_; }

  void restore() const {
    if (!ok_) return;
    if (joint_) {
      int area = jointArea_;
      int size = 0;
      int st = 0;
      NTFSCP("REST", variable_, area, size, st);
      return;
    }
    if (library_) {
      const VariableDistribution d = variableDistribution(variable_);
      if (inputs_ > 0) dsPutBack(inputs_, d.inputs);
      if (cpar_ > 0) dsPutBack(cpar_, d.cpar);
      if (ratr_ > 0) dsPutBack(ratr_, d.ratr);
      if (iatr_ > 0) std::ranges::copy(IWS(iatr_, static_cast<int>(d.iatr.size())), d.iatr.begin());
      return;
    }
    const int nin = GTVNIN(variable_);
    if (nin > 0 && inputs_ > 0) dsPutBack(inputs_, RWS(GTVPUP(variable_), nin));
  }

 private:
  int variable_;
  bool ok_ = true;
  bool joint_ = false;
  bool library_ = false;
  int jointArea_ = 0;
  int inputs_ = 0;
  int cpar_ = 0;
  int ratr_ = 0;
  int iatr_ = 0;
};

// The positive status of a step that ends DZDPAR: 2 and 11 as they are,
// anything else a failed recomputation.
int dsEndingStatus(int st) { return st == RUN_NO_SPACE || st == RUN_INTERRUPTED ? st : 1; }

}  // namespace

void DSSNPT(int nv, std::span<double> direction, double r, int active, double value, int s, int npar,
            std::span<double> sens, bool important, std::span<double> means, int& status) {
  status = 0;
  if ((!important && npar <= 0) || r == 0.0) return;
  const std::span<double> d = direction.subspan(0, dsAt(nv));
  for (double& x : d) x *= r;
  DSSENS(important, active, nv, d, npar, r, value, s, sens, means, status);
  const double back = 1.0 / r;
  for (double& x : d) x *= back;
}

void DSSENS(bool important, int active, int nv, std::span<double> ustar, int npar, double r, double value,
            int s, std::span<double> sens, std::span<double> means, int& status) {
  status = 0;
  const int level = GTCXDB(kDsContext);
  const ScopedAreaMarks marks("DSSENS END");
  const std::span<double> u = ustar.subspan(0, dsAt(nv));
  if (level >= 7) {
    dsDebug("START OF *DSSENS*");
    DBGVEC(1, "U*", nv, u, 1, 79);
    dsDebug("BETA" + fortranG(r, 14, 6, 0, 1) + "  GV" + fortranG(value, 14, 6, 0, 1));
    dsDebug("ACTIVE COMPONENT:" + fortranI(active, 6));
  }
  double g0 = 0.0;
  YCMPV1(active, nv, u, g0, status);
  if (status > 0) return;

  // The evaluations below write the context's Z values; the copy taken now
  // holds them at u* and is put back afterwards.
  const int nz = GTCXNZ(kDsContext, 0);
  const std::span<double> contextZ = dsSystemZ(nz);
  int pz = 0;
  int pgrad = 0;
  if (!RVEC(std::max(nz, 1), pz, "DSSENS 1") || !RVEC(std::max(nv, 1), pgrad, "DSSENS 2")) {
    status = 2;
    return;
  }
  std::ranges::copy(contextZ, RWS(pz, std::max(nz, 1)).begin());
  const std::span<double> gradient = RWS(pgrad, std::max(nv, 1)).subspan(0, dsAt(nv));
  const double delta = GTCXIN(kDsContext, "UINC1");
  double d = 0.0;
  for (int i = 0; i < nv; ++i) {
    const double saved = u[dsAt(i)];
    u[dsAt(i)] = saved + delta;
    double gi = 0.0;
    YCMPV1(active, nv, u, gi, status);
    u[dsAt(i)] = saved;
    if (status > 0) {
      // An interruption ends the gradient too: a value the evaluation did
      // not give is never used.
      dsPutBack(pz, contextZ);
      return;
    }
    gradient[dsAt(i)] = (gi - g0) / delta;
    d += u[dsAt(i)] * gradient[dsAt(i)];
  }
  dsPutBack(pz, contextZ);
  if (level >= 7) DBGVEC(1, "dG/dU", nv, gradient, 1, 79);

  if (d == 0.0) return;
  const double r2 = r * r;
  double density = 0.0;
  double tail = 0.0;
  int ierr = 0;
  CHIDDI(1, static_cast<double>(nv), 0.0, r2, density, tail, ierr);
  if (ierr != 0) return;
  const double factor = 2.0 * r2 * density * static_cast<double>(s) / d;
  if (level >= 7) {
    dsDebug("CHSQDENS" + fortranG(density, 14, 6, 0, 1) + "  AT" + fortranG(r2, 14, 6, 0, 1));
    dsDebug("FACTOR:" + fortranG(factor, 14, 6, 0, 1));
  }
  if (important) {
    // A mean m of the coordinates puts the limit state at G(u + m) in the
    // coordinates the directions are drawn in: its change is +dG/du_i.
    for (int i = 0; i < nv; ++i) means[dsAt(i)] += factor * gradient[dsAt(i)];
  }
  if (npar >= 1) {
    int pu = 0;
    int pd = 0;
    if (!dsKeep(u, pu, "DSSENS 3") || !RVEC(npar, pd, "DSSENS 4")) {
      status = 2;
      return;
    }
    const std::span<double> dgdp = RWS(pd, npar);
    DCOADP(active, npar, nv, RWS(pu, std::max(nv, 1)), nz, RWS(pz, std::max(nz, 1)), dgdp, status);
    dsPutBack(pz, contextZ);
    if (status > 0) return;
    for (int j = 0; j < npar; ++j) sens[dsAt(j)] += factor * dgdp[dsAt(j)];
  }
  if (level >= 7) dsDebug("EXITING *DSSENS* WITH INFO =" + fortranI(status, 3));
}

void DCOADP(int active, int npar, int nv, std::span<const double> ustar, int nz, std::span<const double> z,
            std::span<double> dgdp, int& status) {
  status = 0;
  const ScopedAreaMarks marks("DCOADP END");
  std::fill_n(dgdp.begin(), npar, 0.0);
  int variable = 0;
  int coordinate = 0;
  GTSEVC(active, variable, coordinate);
  coordinate = std::max(coordinate, 1);
  const std::span<const int> calculation = IWS(GTVPDL(variable), GTVNPD(variable) + 1);
  const int k = GTVZIX(variable, coordinate);
  const double sign = SESIGN(active);
  int pz = 0;
  int pu = 0;
  int plist = 0;
  const int size = static_cast<int>(calculation.size());
  if (!RVEC(std::max(nz, 1), pz, "DCOADP 1") || !RVEC(std::max(nv, 1), pu, "DCOADP 2") ||
      !IVEC(size, plist, "DCOADP 3")) {
    status = 2;
    return;
  }
  const std::span<double> work = RWS(pz, std::max(nz, 1)).subspan(0, dsAt(nz));
  const std::span<double> u = RWS(pu, std::max(nv, 1)).subspan(0, dsAt(nv));
  std::copy_n(ustar.begin(), nv, u.begin());
  const std::span<int> list = IWS(plist, size);
  // The calculation list is copied: the walks below may take integer space.
  const std::vector<int> variables(calculation.begin(), calculation.end());
  for (const int w : variables) {
    int count = 0;
    LSTCMN(variables, IWS(GTVSCP(w), GTVNSC(w) + 1), list, count);
    const int nin = GTVNIN(w);
    for (int q = 1; q <= nin; ++q) {
      if (!GTVPRM(w, q)) continue;
      const int j = GTVPAS(w, q);
      std::copy_n(z.begin(), nz, work.begin());
      double current = 0.0;
      double delta = 0.0;
      GTPINC(VZVAON, w, q, current, delta, status);
      if (status > 0) return;
      DZDPAR(2, w, q, delta, list.subspan(0, dsAt(count)), u, z.subspan(0, dsAt(nz)), work, status);
      if (status > 0) return;
      // Input values that stand for one parameter are all moved when the
      // parameter moves: their derivatives add up.
      if (j >= 1 && j <= npar && k >= 1 && k <= nz) dgdp[dsAt(j - 1)] += work[dsAt(k - 1)] * sign;
    }
  }
}

void DZDPAR(int mode, int variable, int q, double delta, std::span<const int> list, std::span<double> u,
            std::span<const double> zbase, std::span<double> zresult, int& status) {
  status = 0;
  const ScopedAreaMarks marks("DZDPAR END");
  const std::size_t nz = zbase.size();
  std::copy_n(zbase.begin(), nz, zresult.begin());
  const DsKeptVariable kept(variable, status);
  if (!kept.ok()) return;
  STVINV(variable, q, GTVINV(variable, q) + delta);
  int st = 0;
  if (GTVTYP(variable) == VARKIND::DISTRIBUTION) {
    if (GTVREF(variable) == kJointDistribution) {
      VAPARU(variable, "ONE", q, GTVNIN(variable), RWS(GTVPUP(variable), GTVNIN(variable)), st);
    } else if (GTVREF(variable) > 0) {
      st = recomputeDistribution(variable);
    }
  }
  if (st > 0) {
    status = dsEndingStatus(st);
  } else if (!list.empty()) {
    VAVZSQ(1, list, kDsZFromV, u, zresult.subspan(0, nz), st);
    if (st > 0) status = dsEndingStatus(st);
  }
  if (status == 0 && mode == 2) {
    for (std::size_t i = 0; i < nz; ++i) zresult[i] = (zresult[i] - zbase[i]) / delta;
  }
  // Put back after a failure too: the working model stays as it was.
  kept.restore();
}

void NTFSCP(std::string_view operation, int variable, int& area, int& size, int& status) {
  status = 0;
  const bool keep = dsSameWord(operation, "KEEP");
  if (!keep && !dsSameWord(operation, "REST")) return;
  int first = 0;
  int last = 0;
  int coordinates = 0;
  GTVMRG(variable, first, last, coordinates);
  // The joint variable first, then each coordinate variable with input
  // values: input values, then computation parameters.
  std::vector<int> owners{variable};
  for (int c = first; c < first + coordinates; ++c)
    if (GTVNIN(c) > 0) owners.push_back(c);
  // Kept copies are given back when one cannot be made; otherwise they are
  // handed to the caller, who restores from them and releases them.
  ScopedRealMark mark("NTFSCP END");
  if (keep) {
    area = mark.mark();
    size = 0;
  }
  int p = area;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    const int v = owners[i];
    const int nin = GTVNIN(v);
    const int ncp = GTVNCP(v);
    const int n = std::max(nin, 0) + std::max(ncp, 0);
    if (n < 1) continue;
    if (keep) {
      int block = 0;
      if (!RVEC(n, block, "NTFSCP 1")) {
        status = 2;
        return;
      }
      if (nin > 0) std::ranges::copy(RWS(GTVPUP(v), nin), RWS(block, nin).begin());
      if (ncp > 0) std::ranges::copy(RWS(GTVCPP(v), ncp), RWS(block + nin, ncp).begin());
      if (i == 0) size = n;
    } else {
      if (nin > 0) std::ranges::copy(RWS(p, nin), RWS(GTVPUP(v), nin).begin());
      if (ncp > 0) std::ranges::copy(RWS(p + nin, ncp), RWS(GTVCPP(v), ncp).begin());
    }
    p += n;
  }
  mark.keep();
}

}  // namespace kestra
