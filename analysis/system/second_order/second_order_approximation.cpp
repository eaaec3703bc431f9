// The second-order correction at one linearisation point of a cut set.
#include "analysis/system/second_order/second_order_approximation.hpp"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/system/second_order/asymptotic_second_order.hpp"
#include "analysis/system/second_order/limit_state_curvatures.hpp"
#include "analysis/system/first_order/linearisation_correction.hpp"
#include "analysis/evaluation/normal_log_probability.hpp"
#include "analysis/derivatives/orthonormal_basis.hpp"
#include "analysis/system/second_order/quadratic_form_probability.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/messages.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

namespace {

// The system's own routines.
SecondOrderRoutes secondOrderDefaultRoutes() {
  // Built afresh on each call, so the start-up store and a later reset both get the full set, with
  // no member left empty.
  SecondOrderRoutes r;
  r.YGAKOF = YGAKOF;
  r.YHERNR = YHERNR;
  r.YHERO2 = YHERO2;
  r.YEIGWT = YEIGWT;
  r.YPARQU = YPARQU;
  r.QDRFRM = QDRFRM;
  return r;
}

SecondOrderRoutes g_secondOrderRoutes = secondOrderDefaultRoutes();

// One store serves the whole program: a routine replaced here stays in force for every later
// correction until it is replaced again or reset.
SecondOrderRoutes& routesStore() { return g_secondOrderRoutes; }

void reportInput(std::string_view routine, std::string head, int k, std::span<const int> numbers,
                 std::span<const double> u, int nu, double beta, std::span<const double> grad) {
  // K counts the component numbers and the gradient columns, so NUMBERS needs at least K entries
  // and GRAD at least NU by K.
  debugLine("     INPUT IN *" + std::string(routine) + "*: " + head + " NU=" + fortranI(nu, 3) +
            " BETA=" + fortranF(beta, 8, 3));
  std::string line = "     COMPONENTS:";
  for (int i = 0; i < k; ++i) line += fortranI(numbers[lengthOf(i)], 5);
  debugLine(line);
  DBGVEC(1, "U:", nu, u, 1, 79);
  MATPRT(1, "GRAD:", nu, nu, k, grad, 79);
}

// Puts the second-order method word back on every exit.
class MethodWordRestore {
 public:
  // The word is saved at construction, so the object must exist before the method word is changed;
  // a later one would save the substitute.
  MethodWordRestore() : saved_(Yoptns().sormVariant) {}
  ~MethodWordRestore() { Yoptns().sormVariant = saved_; }
  MethodWordRestore(const MethodWordRestore&) = delete;
  MethodWordRestore& operator=(const MethodWordRestore&) = delete;

 private:
  int saved_;
};

// A message of the second-order routines, each line also a debug line when
// the system's debug level is positive.
void secondOrderMessage(std::span<const std::string> lines) {
  for (const std::string& line : lines) {
    MSGPUT(line);
    if (Yoptns().debugLevel > 0) debugLine(line);
  }
  MSGUSE(-1);
}

// The fitted paraboloid's probability is defined wherever the search stops,
// but at a point that is no minimum of the distance (a saddle, or a point of
// a ring of nearest points) it is not the limit state's: the user is told.
// EIGVEC holds the M eigenvalues of the paraboloid's half curvatures.
void notMinimumWarning(int m, double beta, std::span<const double> eigvec) {
  // SIGMA times |BETA| is BETA itself, so the test is on 1 + BETA kappa with kappa twice the
  // stored half curvature. With BETA 3, a value of -0.1 gives 0.4, while -0.2 gives -0.2 and
  // warns, the floor being the limit between. A NaN fails the comparison and so warns too.
  const double sigma = beta >= 0.0 ? 1.0 : -1.0;
  bool minimum = true;
  for (int i = 0; i < m; ++i)
    minimum = minimum && 1.0 + 2.0 * std::fabs(beta) * sigma * eigvec[lengthOf(i)] > kSormFactorFloor;
  if (minimum) return;
  const std::string lines[] = {" Warning from second order reliability calculation:",
                               " The design point is not a minimum of the distance to the",
                               " origin (its nearest points may form a ring): the result is",
                               " the probability of the paraboloid fitted there."};
  secondOrderMessage(lines);
}

// QDRFRM's status 2: a half curvature below -1/(2 beta), so that 1 + beta
// kappa < 0 for a principal curvature: the search stopped where the distance
// is no minimum, and the paraboloid fitted there has no probability.
void notMinimumRefusal(int ier) {
  // Other statuses give no message here; the callers hand every nonzero status on in INFO after
  // this call.
  if (ier != 2) return;
  const std::string lines[] = {" Error in second order reliability calculation:",
                               " A principal curvature kappa gives 1 + beta kappa < 0 at the design",
                               " point: the distance to the origin has no minimum there (a saddle",
                               " or a maximum; a nearer point of the limit state exists). Assign",
                               " another starting point."};
  secondOrderMessage(lines);
}

}  // namespace

void setSecondOrderRoutes(SecondOrderRoutes routes) {
  SecondOrderRoutes& s = routesStore();
  // An empty std::function tests false and would throw if called, so it is skipped and never
  // stored.
  if (routes.YGAKOF) s.YGAKOF = std::move(routes.YGAKOF);
  if (routes.YHERNR) s.YHERNR = std::move(routes.YHERNR);
  if (routes.YHERO2) s.YHERO2 = std::move(routes.YHERO2);
  if (routes.YEIGWT) s.YEIGWT = std::move(routes.YEIGWT);
  if (routes.YPARQU) s.YPARQU = std::move(routes.YPARQU);
  if (routes.QDRFRM) s.QDRFRM = std::move(routes.QDRFRM);
}

void SecondOrderRoutesReset() { routesStore() = secondOrderDefaultRoutes(); }

const SecondOrderRoutes& secondOrderRoutes() { return routesStore(); }

void YAPPRX(int k, int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info) {
  // Only K = 1 takes the single-constraint path, which leaves EIGVEC as the caller filled it when
  // no method writes to it; the other path clears it first.
  if (k == 1)
    YAPPCX(neq, icutac, kind, u, nu, beta, grad, alogcf, eigvec, info);
  else
    YAPPDX(k, neq, icutac, kind, u, nu, beta, grad, alogcf, eigvec, info);
}

void YAPPDX(int k, int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info) {
  // These zeros are what the caller sees when YAPPD1 finds no tangent direction, or when the
  // component source is neither 1 nor 0. YAPPD1 also counts on the zero ALOGCF in its early
  // work-space returns.
  alogcf = 0.0;
  info = 0;
  for (int i = 0; i < nu; ++i) eigvec[lengthOf(i)] = 0.0;
  const int source = Yoptns().componentSource;
  if (source == 1)
    YAPPD1(k, neq, icutac, kind, u, nu, beta, grad, alogcf, eigvec, info);
  else if (source == 0)
    YAPPD2(k, icutac, u, nu, beta, grad, alogcf, eigvec, info);
}

void YAPPCX(int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info) {
  info = 0;
  // A source other than 1 or 0 runs neither routine: INFO is 0 and ALOGCF keeps the value it came
  // with.
  const int source = Yoptns().componentSource;
  if (source == 1)
    YAPPC1(neq, icutac[0], kind, u, nu, beta, grad, alogcf, eigvec, info);
  else if (source == 0)
    YAPPC2(icutac[0], u, nu, beta, grad, alogcf, eigvec, info);
}

void YAPPD1(int k, int neq, std::span<const int> icutac, std::span<const int> kind, std::span<const double> u,
            int nu, double beta, std::span<const double> grad, double& alogcf, std::span<double> eigvec,
            int& info) {
  const int level = Yoptns().debugLevel;
  info = 0;
  if (level >= 5) reportInput("YAPPD1", "K=" + fortranI(k, 3), k, icutac, u, nu, beta, grad);
  // Sets the status, clears the correction and logs the error; it returns nothing, so callers can
  // leave with "return fail(...)". Work-space shortage and interruption do not pass through it and
  // give no error line.
  const auto fail = [&](int status) {
    info = status;
    alogcf = 0.0;
    debugLine("     ERROR IN *YAPPD1*: INFO=" + fortranI(info, 4));
  };
  // With K independent gradients in NU dimensions the common tangent space has NU - K directions.
  // None is left here, so nothing can curve and the factor is 1, its logarithm 0.
  if (k >= nu) {
    alogcf = 0.0;
    return;
  }
  MethodWordRestore restore;
  // The full expansion of several constraints is done in the parabolic form.
  if (Yoptns().sormVariant == 3) Yoptns().sormVariant = 4;
  // Read after the substitution above, so the branches below see 4 where the option said 3.
  const int method = Yoptns().sormVariant;
  // Order of the curvature matrix: NU = 5 and K = 2 give 3 tangent directions and a 3 by 3 matrix
  // G.
  const int nk = nu - k;
  ScopedRealMark mark("YAPPD1 END");

  int pc = 0;
  if (!RVEC(nu * nu, pc, "YAPPD1  1")) {
    info = kSystemNoSpace;
    return;
  }
  int ier = 0;
  // The square block takes the whole basis, column by column: the first K columns go with the
  // gradients, the remaining NK span the tangent space.
  YORTHN(nu, grad, k, RWS(pc, nu * nu), ier);
  // Only statuses above 1110 stop the work; smaller nonzero ones are accepted and the computation
  // goes on.
  if (ier > 1110) return fail(7004);
  int pl = 0;
  if (!RVEC(k, pl, "YAPPD1  2")) {
    info = kSystemNoSpace;
    return;
  }
  secondOrderRoutes().YGAKOF(k, neq, nu, grad, RWS(pc, nu * nu), u, RWS(pl, k), ier);
  if (ier > 1110) return fail(7005);
  // The tangent basis and the multipliers to the start of the block, the
  // space behind them given back.
  const int pt = pc;
  // The ranges can overlap, and the ascending loop is what makes this work: the target lies below
  // the source, so each word is read before it is overwritten. With NU = 4 and K = 1, word 4 moves
  // to 0 first and is itself replaced only at step 4.
  for (int i = 0; i < nu * nk; ++i) RW(pt + i) = RW(pc + nu * k + i);
  const int plam = pt + nu * nk;
  // This must follow the move of the basis, because the multipliers land where its last columns
  // stood. The NU*K words freed there are enough for K multipliers.
  for (int i = 0; i < k; ++i) RW(plam + i) = RW(pl + i);
  // From here on only PT and PLAM are valid; the positions PC + NU*K and PL refer to space that
  // later requests may reuse.
  STFRRV(plam + k, "YAPPD1  3");

  int pg = 0;
  if (!RVEC(nk * nk, pg, "YAPPD1  4")) {
    info = kSystemNoSpace;
    return;
  }
  const std::span<double> g = RWS(pg, nk * nk);
  // G is a running sum over the constraints, so it has to start at zero.
  for (double& x : g) x = 0.0;
  for (int i = 0; i < k; ++i) {
    int pv = 0, ph = 0;
    if (!RVEC(nk, pv, "YAPPD1  5") || !RVEC(nk * nk, ph, "YAPPD1  6")) {
      info = kSystemNoSpace;
      return;
    }
    double fv = 0.0;
    const std::span<double> h = RWS(ph, nk * nk);
    // The second derivatives come already expressed in the tangent basis, NK by NK, so no
    // projection is needed. The value and gradient returned with them are not used.
    secondOrderRoutes().YHERNR(icutac[lengthOf(i)], u, nu, nk, RWS(pt, nu * nk), fv, RWS(pv, nk), h, ier);
    // An interruption is told apart from a failed evaluation and ends with 11, without an error
    // line.
    if (ier == RUN_INTERRUPTED) {
      info = 11;
      alogcf = 0.0;
      return;
    }
    if (ier > 1110) return fail(7006);
    // YHERNR works on the component's own function, so for relation code 3 its curvature is turned
    // round before it is weighted. A multiplier of 0.5 and an entry of 2 then add -1 to G.
    const double sign = kind[lengthOf(i)] == 3 ? -1.0 : 1.0;
    const double lambda = RW(plam + i);
    for (int e = 0; e < nk * nk; ++e) g[lengthOf(e)] += sign * lambda * h[lengthOf(e)];
    // Gives back the vector and the matrix behind it, so only one constraint's second derivatives
    // take up space at a time, whatever K is.
    STFRRV(pv, "YAPPD1  7");
  }
  // At the origin the multipliers are 0 and so is the Lagrangian's
  // curvature; the scale would turn that into 0/0.
  if (beta != 0.0)
    for (double& x : g) x *= -1.0 / beta;

  const int selector = Yoptns().normalLogSelector;
  if (method == kSormAsymptoticBeta || method == kSormAsymptotic) {
    double scratch = 0.0;
    bool eigen = Yoptns().sormAsymptotic == 1;
    if (eigen) {
      secondOrderRoutes().YEIGWT(nk, g, eigvec, ier);
      if (ier == kSystemNoSpace) {
        info = kSystemNoSpace;
        alogcf = 0.0;
        return;
      }
      // Failed eigenvalues are no error: the determinant form of the same formula is used instead.
      // Only lack of space ends the routine.
      if (ier != 0) eigen = false;
    }
    if (eigen) {
      if (level >= 5) {
        debugLine("NK=" + fortranI(nk, 3) + "  VECTOR  EIGVEC(NK):");
        DBGVEC(1, "EIGVEC:", nk, eigvec, 1, 79);
      }
      secondOrderRoutes().YPARQU(nk, beta, g, eigvec, scratch, alogcf, 1, ier);
      if (ier >= kSystemNoSpace) return fail(7007);
    } else {
      secondOrderRoutes().YPARQU(nk, beta, g, eigvec, scratch, alogcf, 0, ier);
      if (ier >= kSystemNoSpace) return fail(7008);
    }
  } else if (method == kSormParabolic) {
    // The quadratic form takes half curvatures, the coefficients of the squared terms: a curvature
    // of 0.4 enters as 0.2.
    for (double& x : g) x *= 0.5;
    double lnp2 = 0.0;
    // Form 2 needs one dimension more than the matrix has: the NK curved directions and the one
    // normal to them.
    secondOrderRoutes().QDRFRM(1, 2, beta, nk + 1, u, grad, nk, g, eigvec, lnp2, ier);
    notMinimumRefusal(ier);
    if (ier != 0) {
      info = ier;
      alogcf = 0.0;
      return;
    }
    // The logarithm of a ratio: a second-order probability of 0.002 against a first-order 0.001
    // gives ln 2, about 0.693. Working with logarithms keeps this usable where the probabilities
    // themselves would underflow.
    alogcf = lnp2 - YLNPHI(-beta, selector);
    // The direction along the normal has no curvature. The index is within EIGVEC because K is at
    // least 1 and so NK is below NU.
    eigvec[lengthOf(nk)] = 0.0;
  }
  if (level >= 2) debugLine("     OUTPUT FROM *YAPPD1*: ALOGCF=" + fortranE(alogcf, 12, 4));
}

void YAPPC1(int neq, int icut, std::span<const int> kind, std::span<const double> u, int nu, double beta,
            std::span<const double> grad, double& alogcf, std::span<double> eigvec, int& info) {
  const int level = Yoptns().debugLevel;
  const int selector = Yoptns().normalLogSelector;
  info = 0;
  double lnpf = YLNPHI(-beta, selector);
  alogcf = 0.0;
  // A single equality constraint asks for a density at zero, not a probability; this choice also
  // decides the reference subtracted at the end.
  const int mode = neq == 1 ? 2 : 1;
  const int method = Yoptns().sormVariant;
  const int numbers[1] = {icut};
  if (level >= 5) reportInput("YAPPC1", "JGR=" + fortranI(icut, 4), 1, numbers, u, nu, beta, grad);
  const auto fail = [&](int status) {
    info = status;
    alogcf = 0.0;
    debugLine("     ERROR IN *YAPPC1* : INFO=" + fortranI(info, 4));
  };
  // One variable leaves no tangent direction, and an unknown method word selects nothing; both
  // return a correction of 0 with INFO 0.
  if (nu <= 1 || method <= 0 || method > kSormDiagonal) return;
  ScopedRealMark mark("YAPPC1 END");

  // The quadratic matrix A of order M.
  int pa = 0;
  int m = 0;
  int ier = 0;
  double fv = 0.0;
  if (method == kSormFullExpansion || method == kSormDiagonal) {
    int ps = 0, pgu = 0;
    if (!RVEC(nu * nu, ps, "YAPPC1  1") || !RVEC(nu, pgu, "YAPPC1  2")) {
      info = 1;
      return;
    }
    // YHERO2 takes the point as writable, while U is the caller's constant data, so it works on a
    // copy.
    std::vector<double> point(u.begin(), u.begin() + nu);
    const std::span<double> s = RWS(ps, nu * nu);
    // An entry that YHERO2 leaves unwritten then counts as 0.
    for (double& x : s) x = 0.0;
    secondOrderRoutes().YHERO2(method == kSormFullExpansion ? 1 : 2, icut, point, nu, fv, RWS(pgu, nu), s,
                               ier);
    if (ier == RUN_INTERRUPTED) {
      info = 11;
      return;
    }
    if (ier > 1110) return fail(7011);
    if (kind[0] == 3) {
      fv = -fv;
      for (double& x : RWS(pgu, nu)) x = -x;
      for (double& x : s) x = -x;
    }
    if (method == kSormDiagonal) {
      int pc = 0, pb = 0, pw = 0;
      if (!RVEC(nu * nu, pc, "YAPPC1  3")) {
        info = 1;
        return;
      }
      YORTHN(nu, grad, 1, RWS(pc, nu * nu), ier);
      if (ier > 1110) return fail(7010);
      if (!RVEC(nu * nu, pb, "YAPPC1  4") || !RVEC(nu * nu, pw, "YAPPC1  5")) {
        info = 1;
        return;
      }
      std::vector<double> gcopy(grad.begin(), grad.begin() + nu);
      const double gn = YVNORM(nu, gcopy, 1);
      // B: the tangent columns of C followed by alpha.
      for (int i = 0; i < nu * (nu - 1); ++i) RW(pb + i) = RW(pc + nu + i);
      // Alpha stands last so that the leading block of B'SB holds the tangent directions alone.
      for (int i = 0; i < nu; ++i) RW(pb + nu * (nu - 1) + i) = -grad[lengthOf(i)] / gn;
      // P = S·B, then the leading block of W = B'·P into S (S is not read again).
      for (int c = 0; c < nu; ++c)
        for (int r = 0; r < nu; ++r) {
          double sum = 0.0;
          for (int j = 0; j < nu; ++j) sum += s[lengthOf(r + nu * j)] * RW(pb + j + nu * c);
          RW(pw + r + nu * c) = sum;
        }
      m = nu - 1;
      for (int c = 0; c < m; ++c)
        for (int r = 0; r < m; ++r) {
          double sum = 0.0;
          for (int i = 0; i < nu; ++i) sum += RW(pb + i + nu * r) * RW(pw + i + nu * c);
          // Stored with M rows per column, not NU, because the matrix is later read as a packed M
          // by M block: for NU = 3, row 0 of column 1 goes to word 2, not 3.
          s[lengthOf(r + m * c)] = sum;
        }
    } else {
      m = nu;
    }
    pa = ps;
  } else {
    const int nk = nu - 1;
    int pc = 0, ph = 0, pv = 0;
    if (!RVEC(nu * nu, pc, "YAPPC1  6")) {
      info = 1;
      return;
    }
    YORTHN(nu, grad, 1, RWS(pc, nu * nu), ier);
    if (ier > 1110) return fail(7010);
    if (!RVEC(nk * nk, ph, "YAPPC1  7") || !RVEC(nk, pv, "YAPPC1  8")) {
      info = 1;
      return;
    }
    // The basis is passed from its second column on, since the first belongs to the gradient.
    secondOrderRoutes().YHERNR(icut, u, nu, nk, RWS(pc + nu, nu * nk), fv, RWS(pv, nk), RWS(ph, nk * nk),
                               ier);
    if (ier == RUN_INTERRUPTED) {
      info = 11;
      return;
    }
    if (ier > 1110) return fail(7011);
    // Only the second derivatives need the reversed sign; the value and the tangent gradient are
    // not read again.
    if (kind[0] == 3)
      for (double& x : RWS(ph, nk * nk)) x = -x;
    pa = ph;
    m = nk;
  }
  const std::span<double> a = RWS(pa, m * m);
  std::vector<double> gcopy(grad.begin(), grad.begin() + nu);
  const double gn = YVNORM(nu, gcopy, 1);
  std::vector<double> alpha(lengthOf(nu));
  // GRAD must not be zero, as its norm divides here and in the scaling below. A gradient (3, 4)
  // has norm 5 and gives alpha (-0.6, -0.8).
  for (int i = 0; i < nu; ++i) alpha[lengthOf(i)] = -grad[lengthOf(i)] / gn;

  if (method == kSormAsymptoticBeta || method == kSormAsymptotic) {
    // Second derivatives become curvatures by division by the gradient's length: 2 with a norm of
    // 5 gives 0.4.
    for (double& x : a) x /= gn;
    int lg = Yoptns().sormAsymptotic == 1 ? 1 : 0;
    if (lg == 1) {
      secondOrderRoutes().YEIGWT(m, a, eigvec, ier);
      if (ier == kSystemNoSpace) {
        info = kSystemNoSpace;
        return;
      }
      if (ier != 0) {
        debugLine("*YAPPC1* : ERROR IN EVALUATING THE EIGENVALUES");
        debugLine("FOR LEIG=1 - OPTION : LEIG=0 - OPTION SELECTED !");
        // The flag also picks the failure code below, so a failure after this switch is reported
        // as one of the determinant.
        lg = 0;
      } else if (level >= 5) {
        debugLine("     NK=" + fortranI(m, 3) + "  VECTOR  EIGVEC(NK) :");
        DBGVEC(1, "EIGVEC:", m, eigvec, 1, 79);
      }
    }
    double cf = 0.0;
    secondOrderRoutes().YPARQU(m, beta, a, eigvec, lnpf, cf, lg, ier);
    if (ier >= kSystemNoSpace) return fail(lg == 1 ? 7017 : 7018);
    alogcf = cf;
  } else {
    // Half of the curvature scaling, as the second-order Taylor term carries the factor 1/2: an
    // entry of 2 with norm 5 becomes 0.2.
    for (double& x : a) x *= 0.5 / gn;
    // The diagonal method also goes in as form 2: its matrix was rotated to the NU - 1 tangent
    // directions above, which fits N = M + 1.
    const int form = method == kSormFullExpansion ? 1 : 2;
    double r = 0.0;
    secondOrderRoutes().QDRFRM(mode, form, beta, nu, u, alpha, m, a, eigvec, r, ier);
    notMinimumRefusal(ier);
    if (ier != 0) {
      info = ier;
      alogcf = 0.0;
      return;
    }
    // Both cases subtract the logarithm of the first-order quantity. For the density this is ln
    // phi(BETA) = -(BETA^2 + ln 2 pi)/2, hence the plus sign: BETA = 2 adds about 2.919, so a
    // result of -3 leaves -0.081.
    if (mode == 1)
      alogcf = r - lnpf;
    else
      alogcf = r + 0.5 * (beta * beta + std::log(2.0 * std::numbers::pi));
    if (form == 2) {
      // Form 2 has only M = NU - 1 curvatures, which the check below reads. That check only
      // informs the user; ALOGCF and INFO stay as they are.
      eigvec[lengthOf(nu - 1)] = 0.0;
      notMinimumWarning(m, beta, eigvec);
    }
  }
  if (level >= 5)
    debugLine("     OUTPUT FROM *YAPPC1* : ALOGP=" + fortranE(lnpf, 12, 4) +
              "  ALOGCF=" + fortranE(alogcf, 12, 4));
}

}  // namespace kestra
