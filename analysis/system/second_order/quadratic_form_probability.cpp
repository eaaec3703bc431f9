// The probability P(Q <= 0), or the density of Q at 0, of a quadratic form Q in independent
// standard normal variables, without asymptotic approximation.
#include "analysis/system/second_order/quadratic_form_probability.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <string>

#include "analysis/debug/debug_output.hpp"
#include "analysis/form/search/brent_search.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/fortran_format.hpp"
#include "numerics/linear_algebra/eigen_symmetric.hpp"
#include "numerics/special_functions/gamma_functions.hpp"

namespace kestra {

namespace {

QDRSTA g_qdrsta;

}  // namespace

QDRSTA& Qdrsta() { return g_qdrsta; }

namespace {
namespace quadform {

using Complex = std::complex<double>;

constexpr int kMaxEvaluations = 1000;

// The parts of the form's block in the real work area.
double& B() { return RW(Qdrsta().posB); }
double& S0() { return RW(Qdrsta().posS0); }
double& Dre() { return RW(Qdrsta().posDre); }
double& Dim() { return RW(Qdrsta().posDim); }
double& Scaler() { return RW(Qdrsta().posA); }
double& C() { return RW(Qdrsta().posC); }
double& Lambda(int j) { return RW(Qdrsta().posLambda + j); }  // j from 0
double& Gamma(int j) { return RW(Qdrsta().posGamma + j); }

// K(s), less ln|s| for a probability (real s inside the convergence strip).
double QDRKFN(double s) {
  const QDRSTA& st = Qdrsta();
  double k = (B() + C()) * s;
  if (!st.density) k -= std::log(std::fabs(s));
  for (int j = 0; j < st.n; ++j) {
    const double u = 1.0 - 2.0 * s * Lambda(j);
    k += -0.5 * std::log(u) + 0.5 * s * s * Gamma(j) * Gamma(j) / u;
  }
  return k;
}

// Brent's minimisation without derivatives (FMIN), driven through the
// reverse-communication minimiser of the design-point search.
template <class F>
double QDRMIN(double ax, double bx, F f, double tol) {
  std::array<double, RCBRMIN_STATE_SIZE> state{};
  int status = 0;
  double x = 0.0;
  double fx = 0.0;
  for (int call = 0; call < 1000; ++call) {
    const double best = RCBRMIN(ax, bx, x, fx, tol, state, status);
    if (status == 0) return best;
    fx = f(x);
  }
  return x;
}

// The integrand at path parameter t.
Complex QDRFUN(double t) {
  const QDRSTA& st = Qdrsta();
  const Complex d(Dre(), Dim());
  Complex z;
  double lnJacobian = 0.0;
  if (st.pathKind == 1) {
    z = Complex(S0(), t);
  } else {
    const double emt = std::exp(-t);
    const double r = std::exp(t - emt);
    z = S0() + r * d;
    lnJacobian = t < 0.0 ? std::log1p(emt) + t - emt : std::log(std::exp(t) + 1.0) - emt;
  }
  Complex e = (B() + C()) * z;
  Complex w = st.density ? Complex(1.0, 0.0) : -z;
  for (int j = 0; j < st.n; ++j) {
    const Complex u = 1.0 - 2.0 * Lambda(j) * z;
    e += Gamma(j) * Gamma(j) * z * z / (2.0 * u);
    w *= std::sqrt(u);
  }
  e += lnJacobian;
  return d * std::exp(e) / (Complex(0.0, st.pi) * w);
}

void QDRSAD() {
  const QDRSTA& st = Qdrsta();
  bool haveMin = false;
  bool haveMax = false;
  double lmin = 0.0;
  double lmax = 0.0;
  for (int j = 0; j < st.n; ++j) {
    const double l = Lambda(j);
    if (l < -1e-5 && (!haveMin || l < lmin)) {
      lmin = l;
      haveMin = true;
    }
    if (l > 1e-5 && (!haveMax || l > lmax)) {
      lmax = l;
      haveMax = true;
    }
  }
  const double spread = 3.0 * (std::fabs(B()) + 1.0);
  const double lower = haveMin ? 0.99 * 0.5 / lmin : -spread;
  double upper = -1e-4;
  if (st.density) upper = haveMax ? 0.99 * 0.5 / lmax : spread;
  S0() = QDRMIN(lower, upper, QDRKFN, 1e-5);
}

double QDRSCL(double s0) {
  const QDRSTA& st = Qdrsta();
  double c = st.density ? 0.0 : 1.0 / (s0 * s0);
  for (int j = 0; j < st.n; ++j) {
    const double l = Lambda(j);
    const double g2 = Gamma(j) * Gamma(j);
    const double u = 1.0 - 2.0 * s0 * l;
    c += 4.0 * s0 * s0 * g2 * l * l / (u * u * u) + g2 / u + 2.0 * l * l / (u * u) +
         2.0 * s0 * g2 * l / (u * u);
  }
  return c > 0.0 ? std::sqrt(2.0 / c) : 1.0;
}

void QDRPTH() {
  QDRSTA& st = Qdrsta();
  st.pathKind = 1;
  Dre() = 0.0;
  Dim() = 1.0;
  bool anyZero = false;
  for (int j = 0; j < st.n; ++j) anyZero = anyZero || Lambda(j) == 0.0;
  if (st.n <= 0 || anyZero) return;
  double mstar = B() + C();
  for (int j = 0; j < st.n; ++j) mstar -= 0.25 * Gamma(j) * Gamma(j) / Lambda(j);
  if (mstar >= 0.0) {
    st.pathKind = 2;
    return;
  }
  const double xstar = QDRMIN(
      0.1, 100.0, [](double x) { return std::abs(QDRFUN(x)); }, 0.001);
  const double s0 = S0();
  const double norm = std::sqrt(s0 * s0 + xstar * xstar);
  st.pathKind = 2;
  Dre() = -s0 / norm;
  Dim() = xstar / norm;
}

// One trapezoid level with step halving; the running sums and the ends of
// the first level live between the calls of one integration.
struct Trapezoid {
  bool parabolic = false;
  double tolTail = 1e-6;
  double s1 = 1.0;
  double plus = 0.0;
  double minus = 0.0;
  double endPlus = 0.0;
  double endMinus = 0.0;

  double QDRTRP(int level, int& evaluations) {
    const bool ray = Qdrsta().pathKind == 2;
    evaluations = 0;
    if (level == 1) {
      const double h = s1;
      const double f0 = QDRFUN(0.0).real();
      ++evaluations;
      plus = 0.5 * h * f0;
      double t = 0.0;
      double last = 0.0;
      for (int k = 1;; ++k) {
        t = k * h;
        const Complex f = QDRFUN(t);
        ++evaluations;
        last = h * f.real();
        plus += last;
        const double m = parabolic ? (t >= 1.0 ? t : 0.5) : 1.0;
        if (std::abs(f) <= tolTail * std::fabs(plus) * m || (ray && t > 5.0) || evaluations > kMaxEvaluations)
          break;
      }
      plus -= 0.5 * last;
      endPlus = t;
      minus = 0.0;
      endMinus = 0.0;
      if (ray) {
        minus = 0.5 * h * f0;
        for (int k = 1;; ++k) {
          t = -k * h;
          const Complex f = QDRFUN(t);
          ++evaluations;
          last = h * f.real();
          minus += last;
          if (std::abs(f) <= tolTail * std::fabs(minus + plus) || evaluations > 2 * kMaxEvaluations) break;
        }
        minus -= 0.5 * last;
        endMinus = t;
      }
      return plus + minus;
    }
    const double c = s1 * std::pow(0.5, level - 2);
    const long long nodesPlus = std::llround(endPlus / c);
    double sum = 0.0;
    for (long long k = 0; k < nodesPlus; ++k) {
      sum += QDRFUN(0.5 * c + static_cast<double>(k) * c).real();
      ++evaluations;
    }
    plus = 0.5 * plus + 0.5 * c * sum;
    if (ray) {
      const long long nodesMinus = std::llround(-endMinus / c);
      sum = 0.0;
      for (long long k = 0; k < nodesMinus; ++k) {
        sum += QDRFUN(-0.5 * c - static_cast<double>(k) * c).real();
        ++evaluations;
      }
      minus = 0.5 * minus + 0.5 * c * sum;
    }
    return plus + minus;
  }
};

void QDRINT(bool parabolic, bool complement, double tolRel, double tolTail, double& p, int& ier) {
  Trapezoid rule;
  rule.parabolic = parabolic;
  rule.tolTail = tolTail;
  const double a = Scaler();
  rule.s1 = a * std::max(a, 1.0 / a);
  double previous = 0.0;
  int count = 0;
  for (int level = 1;; ++level) {
    int evaluations = 0;
    const double pb = rule.QDRTRP(level, evaluations);
    count += evaluations;
    double change = 1.0 - previous / pb;
    if (complement) change /= std::fabs(1.0 - pb);
    previous = pb;
    if (count > 100) {
      if (change < 0.01 && pb < 1.0) {
        p = pb;
        return;
      }
      if (count > kMaxEvaluations) {
        ier = 3;
        return;
      }
    }
    if (std::fabs(change) <= tolRel) {
      p = pb;
      return;
    }
  }
}

// The eigenvalues (and for FORM 1 the eigenvectors in V) of A, or the
// diagonal for FORM 3; lambda, gamma and C of the form.
bool QDRPRE(int form, int n, std::span<const double> u, std::span<const double> alpha, int m,
            std::span<const double> a, std::span<double> eig, std::span<double> work, std::span<double> v,
            std::span<double> copy) {
  int ierr = 0;
  const std::span<double> fv1 = work.subspan(0, static_cast<std::size_t>(m));
  const std::span<double> fv2 = work.subspan(static_cast<std::size_t>(m), static_cast<std::size_t>(m));
  if (form == 1) {  // QDRTAY
    std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(m) * m, copy.begin());
    SVSYMEIG(m, m, copy, eig, 1, v, fv1, fv2, ierr);
    if (ierr != 0) return false;
    double c = 0.0;
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < m; ++j)
        c += u[static_cast<std::size_t>(i)] * a[colMajor(m, i, j)] * u[static_cast<std::size_t>(j)];
    C() = c;
    // w = -2·U'A - alpha, then gamma_j = w·v_j.
    for (int j = 0; j < m; ++j) {
      double s = 0.0;
      for (int i = 0; i < m; ++i) s += u[static_cast<std::size_t>(i)] * a[colMajor(m, i, j)];
      fv1[static_cast<std::size_t>(j)] = -2.0 * s - alpha[static_cast<std::size_t>(j)];
    }
    for (int j = 0; j < m; ++j) {
      double s = 0.0;
      for (int i = 0; i < m; ++i) s += fv1[static_cast<std::size_t>(i)] * v[colMajor(m, i, j)];
      Gamma(j) = s;
    }
  } else if (form == 2) {  // QDREIG
    if (m > 0) {
      std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(m) * m, v.begin());
      SVSYMEIG(m, m, v, eig, 0, v, fv1, fv2, ierr);
      if (ierr != 0) return false;
    }
    for (int j = 0; j < n; ++j) Gamma(j) = 0.0;
    Gamma(n - 1) = -1.0;
    eig[static_cast<std::size_t>(n - 1)] = 0.0;
    C() = 0.0;
  } else {  // QDRDIA
    double c = 0.0;
    for (int j = 0; j < m; ++j) {
      const double ajj = a[colMajor(m, j, j)];
      const double uj = u[static_cast<std::size_t>(j)];
      eig[static_cast<std::size_t>(j)] = ajj;
      Gamma(j) = -alpha[static_cast<std::size_t>(j)] - 2.0 * uj * ajj;
      c += ajj * uj * uj;
    }
    C() = c;
  }
  for (int j = 0; j < n; ++j) Lambda(j) = j < m ? eig[static_cast<std::size_t>(j)] : 0.0;
  return true;
}

void negateForm() {
  const QDRSTA& st = Qdrsta();
  for (int j = 0; j < st.n; ++j) Lambda(j) = -Lambda(j);
  B() = -B();
  C() = -C();
}

void debugForm(int mode, int form, double beta, int n, std::span<const double> u,
               std::span<const double> alpha, int m, std::span<const double> a) {
  std::string line = "     INPUT IN *QDRFRM*: MODE=" + fortranI(mode, 2) + " FORM=" + fortranI(form, 2) +
                     " BETA=" + fortranE(beta, 12, 4, 0, 1) + " N=" + fortranI(n, 4) + " M=" + fortranI(m, 4);
  DBGLIN(line);
  if (n > 0) {
    DBGVEC(1, "     VECTOR  U(N):", n, u, 1, 79);
    DBGVEC(1, "     VECTOR  ALPHA(N):", n, alpha, 1, 79);
  }
  if (m > 0) MATPRT(1, "     MATRIX A(M,M):", m, m, m, a, 79);
}

void debugPrepared(int m, std::span<const double> v) {
  const QDRSTA& st = Qdrsta();
  std::string line =
      "     CHARACTERISTIC FUNCTION: B=" + fortranE(B(), 12, 4, 0, 1) + " C=" + fortranE(C(), 12, 4, 0, 1);
  DBGLIN(line);
  if (st.n > 0) {
    DBGVEC(1, "     EIGENVALUES:", st.n, RWS(st.posLambda, st.n), 1, 79);
    DBGVEC(1, "     GAMMA:", st.n, RWS(st.posGamma, st.n), 1, 79);
  }
  if (m > 0) MATPRT(1, "     EIGENVECTORS:", m, m, m, v, 79);
}

void debugSaddle(const char* when) {
  std::string line = std::string("     SADDLE POINT ") + when + ": S0=" + fortranE(S0(), 12, 4, 0, 1) +
                     " SCALER=" + fortranE(Scaler(), 12, 4, 0, 1);
  DBGLIN(line);
}

}  // namespace quadform
}  // namespace

void QDRFRM(int mode, int form, double beta, int n, std::span<const double> u, std::span<const double> alpha,
            int m, std::span<const double> a, std::span<double> eig, double& res, int& ier) {
  using namespace quadform;
  QDRSTA& st = Qdrsta();
  st.pi = math::kPi;
  st.density = mode == 2;
  st.n = n;
  ier = 0;
  const bool debug = GTCXDB(2) >= 6;
  if (debug) debugForm(mode, form, beta, n, u, alpha, m, a);
  ScopedRealMark mark("QDRFRM END");
  int pBlock = 0;
  int pWork = 0;
  int pVectors = 0;
  int pCopy = 0;
  const int mm = std::max(m, 1);
  if (!RVEC(2 * n + 6, pBlock, "QDRFRM") || !RVEC(2 * mm, pWork, "QDRFRM") ||
      !RVEC(mm * mm, pVectors, "QDRFRM") || (form == 1 && !RVEC(mm * mm, pCopy, "QDRFRM"))) {
    ier = 1;
    return;
  }
  st.posB = pBlock;
  st.posS0 = pBlock + 1;
  st.posDre = pBlock + 2;
  st.posDim = pBlock + 3;
  st.posA = pBlock + 4;
  st.posC = pBlock + 5;
  st.posLambda = pBlock + 6;
  st.posGamma = pBlock + 6 + n;
  B() = beta;
  const std::span<double> vectors = RWS(pVectors, mm * mm);
  const std::span<double> copy = form == 1 ? RWS(pCopy, mm * mm) : std::span<double>();
  if (!QDRPRE(form, n, u, alpha, m, a, eig, RWS(pWork, 2 * mm), vectors, copy)) {
    // The eigenvalues of A are needed by every form that asks for them; without
    // them there is no form to integrate.
    std::string line = "     ERROR IN *QDRFRM*: EIGENVALUES OF A NOT FOUND";
    DBGLIN(line);
    ier = 4;
    return;
  }
  if (debug) debugPrepared(form == 1 ? m : 0, vectors);
  if (beta > 0.0) {
    for (int i = 0; i < m && ier == 0; ++i)
      if (eig[static_cast<std::size_t>(i)] < -1.01 / beta) ier = 2;
  }
  if (ier == 0) {
    QDRSAD();
    Scaler() = QDRSCL(S0());
    if (debug) debugSaddle("BEFORE COMPLEMENT TRIAL");
    bool complement = false;
    if (Scaler() < 0.7) {
      const double oldS0 = S0();
      const double oldA = Scaler();
      negateForm();
      QDRSAD();
      Scaler() = QDRSCL(S0());
      if (Scaler() > oldA + 0.1) {
        complement = true;
      } else {
        negateForm();
        S0() = oldS0;
        Scaler() = oldA;
      }
      if (debug) debugSaddle("AFTER COMPLEMENT TRIAL");
    }
    QDRPTH();
    // The density of -Q at 0 is that of Q: only a probability is complemented.
    const bool complementResult = complement && !st.density;
    double p = 0.0;
    QDRINT(form == 2, complementResult, 1e-4, 1e-6, p, ier);
    if (ier == 0) {
      // A sum that left (0, 1) has not converged to a probability.
      const double value = complementResult ? 1.0 - p : p;
      if (!(value > 0.0) || (!st.density && !(value < 1.0 + 1e-12))) {
        ier = 3;
      } else {
        res = complementResult ? DLNREL(-p) : std::log(p);
      }
    }
  }
}

}  // namespace kestra
