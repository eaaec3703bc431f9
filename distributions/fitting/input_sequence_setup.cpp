// The set-up of the input sequence before a fit.
#include "distributions/fitting/input_sequence_setup.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <numbers>
#include <string>

#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/fitting/least_squares/normal_least_squares_fit.hpp"
#include "distributions/fitting/moment_fits.hpp"
#include "distributions/fitting/start_value_converters.hpp"
#include "distributions/fitting/weighted_squares.hpp"
#include "numerics/polynomial_roots.hpp"

namespace kestra {
namespace {

// Finds a start value and a search interval for each fitted parameter. FITISQ condenses the data
// through fitSetupData, checks the user's values against each other and the theoretical bounds,
// and sets bounds, means and spreads from the data. Parameters still without a start go to
// OwnRules, which has rules by distribution and a general default. NaN marks a start not found,
// which checkFitStarts refuses at the end. Some arrays go by k, the place among the fitted
// parameters, others by the place in the input sequence, which LISTA gives for k.
constexpr int kSetupSeverity = 2;

std::size_t pos0(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

std::string parameterName(int param) {
  std::string name;
  int status = 0;
  DISNAM(param, name, status);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// "Error: Parameter <name>: <text> <relation-words> a <rel> b".
void refuseUserValue(const std::string& name, bool joined, std::string_view text, std::string_view second,
                     double first, std::string_view relation, double bound, int& ISTAT) {
  MSGPUT("Error: Parameter");
  MSGADDTXT(1, name);
  MSGADDTXT(joined ? 0 : 1, text);
  MSGADDTXT(1, second);
  MSGADDDBL(1, first, "Pretty", 4);
  MSGADDTXT(1, relation);
  MSGADDDBL(1, bound, "Pretty", 4);
  MSGUSE(kSetupSeverity);
  ISTAT = 1;
}

void refuseDataBound(std::string_view which, std::string_view text, double value, std::string_view relation,
                     double bound, int& ISTAT) {
  MSGPUT(which);
  MSGADDTXT(1, text);
  MSGADDDBL(1, value, "Pretty", 4);
  MSGADDTXT(1, relation);
  MSGADDDBL(1, bound, "Pretty", 4);
  MSGUSE(kSetupSeverity);
  ISTAT = 1;
}

void refuseText(std::string_view first, std::string_view second, int& ISTAT) {
  MSGPUT(first);
  MSGADDTXT(1, second);
  MSGUSE(kSetupSeverity);
  ISTAT = 1;
}

// The default start from the theoretical bounds alone.
double defaultStart(double L, double U) {
  // With L = 2 and U = 10 this is the least of 2.1, 6 and 9.9, a start just above L. An infinite U
  // leaves L + 0.1.
  if (L >= 1.0) return std::min({L + 0.1, (L + U) / 2.0, U - 0.1});
  // The mirror case: L = 0 and U = 1 give the greatest of 0.1, 0.5 and 0.9. When neither line
  // applies, 1 lies strictly between the bounds.
  if (U <= 1.0) return std::max({L + 0.1, (L + U) / 2.0, U - 0.1});
  return 1.0;
}

// Per fitted parameter, what the user gave.
struct UserFlags {
  // Indexed by k. The flags ini, ulo and uup tell of the user's start, lower and upper bound, tlo
  // and tup that a theoretical bound exists, and has that a start is settled. The values ul and uu
  // are 0 when no bound was given, so the flag must be read first.
  std::array<bool, kMaxFitParameters> ini{}, ulo{}, uup{}, tlo{}, tup{}, has{};
  std::array<double, kMaxFitParameters> ul{}, uu{};
};

// One converter case: the distribution, the input sequence it applies to, and the places of the
// lower and upper bound in that sequence, counted from 1.
struct ConversionRow {
  int dist;
  int seq;
  int lowPos;  // 0: none
  int uppPos;
};

// The start values of step 6: the distribution's own rule.
class OwnRules {
 public:
  // Spans and references are kept, not copies: starts and limits are written straight into the
  // arrays of FITISQ, so the object must not outlive that call. Whether a start is settled is
  // tracked in has_, not in f_.has, which stays as it was handed over.
  OwnRules(int IDIST, int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> A,
           std::span<const int> pnum, const UserFlags& flags, const FitSetupData& data, double eps,
           std::span<const int> FPBKND, std::span<const double> FPBTLO, std::span<const double> FPBTUP,
           std::span<const double> ALOW, std::span<const double> AUPP, std::span<double> FPSTRT,
           std::span<double> FPBLOW, std::span<double> FPBUPP, std::array<bool, kMaxFitParameters>& has)
      : idist_(IDIST),
        inseq_(INSEQ),
        nfit_(NFIT),
        lista_(LISTA),
        a_(A),
        pnum_(pnum),
        f_(flags),
        d_(data),
        eps_(eps),
        btlo_(FPBTLO),
        btup_(FPBTUP),
        strt_(FPSTRT),
        blow_(FPBLOW),
        bupp_(FPBUPP),
        has_(has) {
    (void)FPBKND;
    (void)ALOW;
    (void)AUPP;
  }

  void run(int& ISTAT) {
    const int npar = static_cast<int>(pnum_.size());
    const ConversionRow rows[] = {
        {DISDST.ChiSquare, DISSEQ.DoFLow, 2, 0},     {DISDST.Exponential, DISSEQ.RateLow, 2, 0},
        {DISDST.Maxwell, DISSEQ.ThetaLow, 2, 0},     {DISDST.OnesiNormal, DISSEQ.SigmaLow, 2, 0},
        {DISDST.Rayleigh, DISSEQ.ThetaLow, 2, 0},    {DISDST.Gamma, DISSEQ.KLambdaLow, 3, 0},
        {DISDST.Lognormal, DISSEQ.SigmaMuLow, 3, 0}, {DISDST.GenPareto, DISSEQ.SigKsiPLow, 3, 0},
        {DISDST.Weibull, DISSEQ.DeltBetLow, 3, 0},   {DISDST.Weibull, DISSEQ.AlpBetaLow, 3, 0},
        {DISDST.Gumbel, DISSEQ.AlphaB, 0, 0},        {DISDST.Oval, DISSEQ.MeanScale, 0, 0},
        {DISDST.StudentT, DISSEQ.DoFMean, 0, 0},     {DISDST.Triangle, DISSEQ.LowMostLUp, 1, 3},
    };
    bool tabled = false;
    // A distribution may have several rows, as Weibull has for two sequences, so the search goes
    // on after a row whose sequence differs.
    for (const ConversionRow& row : rows) {
      if (row.dist != idist_) continue;
      tabled = true;
      if (row.seq == inseq_ && row.lowPos <= npar && row.uppPos <= npar) return convert(row, ISTAT);
    }
    if (tabled) return;
    if (idist_ == DISDST.InvGauss && inseq_ == DISSEQ.KsiLambLow) return inverseGaussian();
    if (idist_ == DISDST.LongHiggins) return longHiggins();
    defaultRule();
  }

  // A parameter that no rule gave a start starts by the default rule, so no
  // fit starts from an unset value.
  void defaultRule() {
    for (int k = 1; k <= nfit_; ++k) {
      const std::size_t i = pos0(k);
      if (has_[i]) continue;
      strt_[i] = f_.ini[i] ? a_[pos0(lista_[i])] : defaultStart(btlo_[i], btup_[i]);
      has_[i] = true;
    }
  }

 private:
  // The fitted index of the parameter numbered param, 0 when none is fitted.
  int fittedIndex(int param) const {
    for (int k = 1; k <= nfit_; ++k) {
      if (pnum_[pos0(lista_[pos0(k)])] == param) return k;
    }
    return 0;
  }
  // The value of the parameter: its fixed value, or the start it has now.
  double valueOf(int param) const {
    const int npar = static_cast<int>(pnum_.size());
    for (int j = 1; j <= npar; ++j) {
      // LISTA is read over all parameters: the first NFIT entries are fitted, the rest are held at
      // their values in A.
      const int p = lista_[pos0(j)];
      if (pnum_[pos0(p)] != param) continue;
      if (j > nfit_) return a_[pos0(p)];
      // A start not yet set comes out as NaN, which spreads through the formulas built on it and
      // is caught by checkFitStarts. Parameters therefore have to be started in the order in which
      // they depend on each other.
      return has_[pos0(j)] ? strt_[pos0(j)] : std::numeric_limits<double>::quiet_NaN();
    }
    return std::numeric_limits<double>::quiet_NaN();
  }
  void limits(int k, bool raiseToZero) {
    const std::size_t i = pos0(k);
    // The user's bound is taken as given; a theoretical one is moved inwards by eps, so that the
    // search interval does not include it.
    blow_[i] = f_.ulo[i] ? f_.ul[i] : (f_.tlo[i] ? btlo_[i] + eps_ : btlo_[i]);
    if (raiseToZero && !(blow_[i] > 0.0)) blow_[i] = 0.0;
    bupp_[i] = f_.uup[i] ? f_.uu[i] : (f_.tup[i] ? btup_[i] - eps_ : btup_[i]);
  }
  void setStart(int k, double value) {
    strt_[pos0(k)] = value;
    has_[pos0(k)] = true;
  }

  void convert(const ConversionRow& row, int& ISTAT) {
    const int npar = static_cast<int>(pnum_.size());
    // Both arrays go by the place in the input sequence, as they are handed to the converters, not
    // by k. A flag of 1 means the value is still wanted.
    std::array<int, kMaxFitParameters> freeFlag{};
    std::array<double, kMaxFitParameters> val{};
    for (int k = 1; k <= nfit_; ++k) freeFlag[pos0(lista_[pos0(k)])] = 1;
    for (int p = 1; p <= npar; ++p) {
      if (freeFlag[pos0(p)] == 0) val[pos0(p)] = a_[pos0(p)];
    }
    double low = 0.0, upp = 0.0;
    if (row.lowPos > 0) {
      if (freeFlag[pos0(row.lowPos)] == 1) {
        low = valueOf(DISPRM.LowerBound);
        val[pos0(row.lowPos)] = low;
      }
      freeFlag[pos0(row.lowPos)] = 0;
    }
    if (row.uppPos > 0) {
      if (freeFlag[pos0(row.uppPos)] == 1) {
        upp = valueOf(DISPRM.UpperBound);
        val[pos0(row.uppPos)] = upp;
      }
      freeFlag[pos0(row.uppPos)] = 0;
    }
    for (int k = 1; k <= nfit_; ++k) {
      const std::size_t i = pos0(k);
      if (!f_.ini[i]) continue;
      const int p = lista_[i];
      val[pos0(p)] = a_[pos0(p)];
      setStart(k, a_[pos0(p)]);
      freeFlag[pos0(p)] = 0;
    }
    if (std::none_of(freeFlag.begin(), freeFlag.end(), [](int flag) { return flag == 1; })) return;
    // The converters with a lower bound scale by the data's excess over it:
    // a mean at or below the bound (data below a bound of a positive law)
    // gives no start value of the right sign.
    if (row.lowPos > 0 && row.dist != DISDST.Lognormal && row.dist != DISDST.Triangle &&
        !(d_.m > val[pos0(row.lowPos)])) {
      return refuseDataBound("Error: Parameter Lower-bound:", "Mean of the data <=", d_.m,
                             "<=", val[pos0(row.lowPos)], ISTAT);
    }
    const std::array<double, 2> stat{d_.m, d_.s};
    // The converter clears the flag of each parameter it finds; a flag still 1 afterwards means
    // the data gave no start, and the user is asked for one.
    std::array<int, kMaxFitParameters> copy = freeFlag;
    const std::span<int> cvFree(copy.data(), static_cast<std::size_t>(npar));
    const std::span<double> cvVal(val.data(), static_cast<std::size_t>(npar));
    int status = 0;
    if (row.dist == DISDST.ChiSquare) CHICNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.Exponential) EXPCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.Maxwell) MAXCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.OnesiNormal) ONSCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.Rayleigh) RAYCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.Gamma) GAMCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.Lognormal) LGNCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.GenPareto) PARCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.Weibull) WBLCNV(inseq_, stat, low, cvFree, cvVal, status);
    if (row.dist == DISDST.Gumbel) GUMCNV(inseq_, stat, cvFree, cvVal, status);
    if (row.dist == DISDST.Oval) OVACNV(inseq_, stat, cvFree, cvVal, status);
    if (row.dist == DISDST.StudentT) STUCNV(inseq_, stat, cvFree, cvVal, status);
    if (row.dist == DISDST.Triangle) TRICNV(inseq_, stat, low, upp, cvFree, cvVal, status);
    // The Gen-Pareto law has no start of KsiP for data that its moments
    // cannot match; the reason is its own.
    if (row.dist == DISDST.GenPareto && copy[1] == 1 && !(d_.s > d_.m - val[pos0(row.lowPos)])) {
      // The standard deviation has to exceed the mean's excess over the bound. A mean of 5, a
      // bound of 1 and a deviation of 3 fail, as 3 is not above 4.
      return refuseParetoSpread(d_.s, d_.m - val[pos0(row.lowPos)], ISTAT);
    }
    for (int p = 1; p <= npar; ++p) {
      if (copy[pos0(p)] != 1) continue;
      // No start from the data: the user is told which one to give.
      MSGPUT("Error: Parameter");
      MSGADDTXT(1, parameterName(pnum_[pos0(p)]));
      MSGADDTXT(0, ": No start value can be found from the data.");
      MSGADDTXT(1, "Please give an initial value");
      MSGUSE(kSetupSeverity);
      ISTAT = 1;
      return;
    }
    // Rewrites every fitted start. Bounds and user values come back unchanged, since val took them
    // over before the conversion.
    for (int k = 1; k <= nfit_; ++k) setStart(k, val[pos0(lista_[pos0(k)])]);
  }

  void inverseGaussian() {
    if (const int k = fittedIndex(DISPRM.Ksi); k > 0) {
      // Ksi is the mean's distance from the lower bound. It is set before Lambda, whose start is
      // computed from it.
      if (!f_.ini[pos0(k)]) setStart(k, d_.m - valueOf(DISPRM.LowerBound));
      limits(k, true);
    }
    if (const int k = fittedIndex(DISPRM.Lambda); k > 0) {
      const double K = valueOf(DISPRM.Ksi);
      // The variance of this law is K^3 / Lambda, solved here for Lambda: K = 4 and a deviation of
      // 2 give 2 · 2 · 4 = 16.
      if (!f_.ini[pos0(k)]) setStart(k, (K / d_.s) * (K / d_.s) * K);
      limits(k, true);
    }
    defaultRule();
  }

  void longHiggins() {
    constexpr double g = 0.5772156649015329;
    if (const int k = fittedIndex(DISPRM.NCycles); k > 0) {
      if (!f_.ini[pos0(k)]) {
        const double c = -std::numbers::pi * d_.m / (2.0 * std::sqrt(6.0) * d_.s);
        std::array<std::complex<double>, 4> z{};
        // The unknown r is the square root of ln NCycles; the smallest positive real root gives
        // the start exp(r^2).
        NPROOT4(0.0, 1.5 * g, c, 0.5 * g * g, z[0], z[1], z[2], z[3]);
        double r = std::numeric_limits<double>::max();
        for (const auto& root : z) {
          if (root.imag() == 0.0 && root.real() > 0.0) r = std::min(r, root.real());
        }
        // Without a positive real root the start is not finite and the
        // final check asks for an initial value.
        setStart(k, std::exp(r * r));
      }
      limits(k, true);
    }
    if (const int k = fittedIndex(DISPRM.Delta); k > 0) {
      if (!f_.ini[pos0(k)]) {
        // Reads NCycles as fixed or as started just above, so this block has to come second.
        const double t = std::sqrt(std::log(valueOf(DISPRM.NCycles)));
        setStart(k, d_.m / (t + g / t));
      }
      limits(k, false);
    }
    defaultRule();
  }

  int idist_, inseq_, nfit_;
  std::span<const int> lista_;
  std::span<const double> a_;
  std::span<const int> pnum_;
  const UserFlags& f_;
  const FitSetupData& d_;
  double eps_;
  std::span<const double> btlo_, btup_;
  std::span<double> strt_, blow_, bupp_;
  std::array<bool, kMaxFitParameters>& has_;
};

}  // namespace

// The ends of the data are x1 and xn, the nearest values that differ from them x2 and xm, and m
// and s are a mean and a deviation. X must be in ascending order with N >= 1. X = {1, 1, 3, 7}
// gives x1 = 1, x2 = 3, xm = 3 and xn = 7.
FitSetupData fitSetupData(const FITCOM& state, int IFTYPE, std::span<const double> X,
                          std::span<const double> PWC, int N) {
  FitSetupData d;
  const auto n = static_cast<std::size_t>(N);
  d.x1 = X[0];
  d.xn = X[n - 1];
  // Stands in for the gap when all values are tied; it is then 0, so x2 = x1 and xm = xn.
  const double even = (d.xn - d.x1) / N;
  d.x2 = d.x1 + even;
  d.xm = d.xn - even;
  for (std::size_t i = 1; i < n; ++i) {
    if (X[i] > d.x1) {
      d.x2 = X[i];
      break;
    }
  }
  for (std::size_t i = n - 1; i-- > 0;) {
    if (X[i] < d.xn) {
      d.xm = X[i];
      break;
    }
  }
  // Here PWC holds weights, whose sum must not be 0; for type 1 it holds probabilities, read below
  // by their differences.
  if (IFTYPE != 1) {
    double W = 0.0, Sx = 0.0, ss = 0.0;
    weightedSquares(
        X, PWC, n, [](double value) { return value; }, W, Sx, ss);
    d.m = Sx / W;
    d.s = std::sqrt(ss / W);
    return d;
  }
  const double dP = PWC[n - 1] - PWC[0];
  // Averages over the intervals are used only when at least five points cover 0.66 or more of the
  // probability; otherwise a normal line is fitted and its mean and deviation are taken.
  if (dP >= 0.66 && N >= 5) {
    // The midpoint rule over the intervals between the given points.
    double sum = 0.0;
    // The rule on three points: probabilities 0.1, 0.5, 0.9 at X = 1, 2, 4 give 0.4 · 1.5 + 0.4 ·
    // 3 = 1.8, and divided by 0.8 a mean of 2.25.
    for (std::size_t i = 0; i + 1 < n; ++i) sum += (PWC[i + 1] - PWC[i]) * (X[i] + X[i + 1]) / 2.0;
    d.m = sum / dP;
    double ss = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const double c = (X[i] + X[i + 1]) / 2.0 - d.m;
      ss += (PWC[i + 1] - PWC[i]) * c * c;
    }
    d.s = std::sqrt(ss / dP);
  } else {
    const std::span<const double> x = state.x();
    std::array<double, 2> par{x.empty() ? d.x1 : x[0], 0.0};
    if (state.FCNDAT >= 2) {
      // The weighted least-squares line of the values on the fractiles.
      const std::array<int, 2> list{1, 2};
      int status = 0;
      NORFT1(DISSEQ.MeanStD, 2, list, x, state.v(), state.w(), state.FCNDAT, par, status);
    }
    d.m = par[0];
    d.s = par[1];
  }
  // Later rules divide by s. A third of the range takes its place, which is still 0 when all data
  // are tied.
  if (d.s == 0.0) d.s = (d.xn - d.x1) / 3.0;
  return d;
}

// Returns 1 at the first fitted parameter whose start is NaN or infinite, after a message of the
// given severity, else 0. A parameter that cannot be looked up is named by a question mark.
int checkFitStarts(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> FPSTRT,
                   int severity) {
  std::array<int, MDISPM> pnum{};
  int count = 0, status = 0;
  DISPM(INSEQ, count, pnum, status);
  for (int k = 1; k <= NFIT; ++k) {
    if (std::isfinite(FPSTRT[pos0(k)])) continue;
    const int p = LISTA[pos0(k)];
    MSGPUT("Error: Parameter");
    MSGADDTXT(1, status == 0 && p >= 1 && p <= count ? parameterName(pnum[pos0(p)]) : std::string("?"));
    MSGADDTXT(0, ": No start value can be found from the data.");
    MSGADDTXT(1, "Please give an initial value");
    MSGUSE(severity);
    return 1;
  }
  return 0;
}

void FITISQ(const FITCOM& state, int IFTYPE, int IDIST, int INSEQ, std::span<const double> X,
            std::span<const double> PWC, int N, int NFIT, std::span<const int> LISTA,
            std::span<const int> IFLAG, std::span<const double> ALOW, std::span<const double> AUPP,
            std::span<const int> FPBKND, std::span<const double> FPBTLO, std::span<const double> FPBTUP,
            int NPAR, std::span<const double> A, std::span<double> FPSTRT, std::span<double> FPBLOW,
            std::span<double> FPBUPP, int& ISTAT) {
  ISTAT = 0;
  if (IDIST == DISDST.Beta) {
    return BETISQ(state, IFTYPE, INSEQ, X, PWC, N, NFIT, LISTA, IFLAG, ALOW, AUPP, FPBKND, FPBTLO, FPBTUP,
                  NPAR, A, FPSTRT, FPBLOW, FPBUPP, ISTAT);
  }
  const FitSetupData d = fitSetupData(state, IFTYPE, X, PWC, N);
  const double eps = (d.xn - d.x1) * 1e-5;
  // Margins that keep a fitted bound off the outermost data, in proportion to the gap next to
  // them, not to the whole range.
  const double d1 = (d.x2 - d.x1) * 0.001;
  const double d2 = (d.xn - d.xm) * 1e-5;

  std::array<int, MDISPM> pnumAll{};
  int count = 0, status = 0;
  DISPM(INSEQ, count, pnumAll, status);
  if (status != 0 || count != NPAR) {
    ISTAT = 1;
    return;
  }
  const std::span<const int> pnum(pnumAll.data(), static_cast<std::size_t>(NPAR));

  UserFlags f;
  for (int k = 1; k <= NFIT; ++k) {
    const std::size_t i = pos0(k);
    const int p = LISTA[i];
    // IFLAG adds 1 for a start, 2 for a lower and 4 for an upper bound: 5 means a start and an
    // upper bound. FPBKND adds 1 and 2 for the theoretical bounds.
    f.ini[i] = IFLAG[i] % 2 == 1;
    f.ulo[i] = (IFLAG[i] % 4) / 2 == 1;
    f.uup[i] = IFLAG[i] / 4 == 1;
    f.tlo[i] = FPBKND[i] % 2 == 1;
    f.tup[i] = FPBKND[i] / 2 == 1;
    // ALOW, AUPP and A go by the parameter's place p, IFLAG and the FPB arrays by k.
    f.ul[i] = f.ulo[i] ? ALOW[pos0(p)] : 0.0;
    f.uu[i] = f.uup[i] ? AUPP[pos0(p)] : 0.0;
    FPSTRT[i] = std::numeric_limits<double>::quiet_NaN();
    if (f.ini[i]) {
      FPSTRT[i] = A[pos0(p)];
      f.has[i] = true;
    }
    FPBLOW[i] = f.ulo[i] ? f.ul[i] : (f.tlo[i] ? FPBTLO[i] + eps : FPBTLO[i]);
    FPBUPP[i] = f.uup[i] ? f.uu[i] : (f.tup[i] ? FPBTUP[i] - eps : FPBTUP[i]);
  }

  for (int k = 1; k <= NFIT; ++k) {
    const std::size_t i = pos0(k);
    const std::string name = parameterName(pnum[pos0(LISTA[i])]);
    const double a = f.ini[i] ? A[pos0(LISTA[i])] : 0.0;
    // A value that is not a number passes every comparison below.
    if ((f.ini[i] && !std::isfinite(a)) || (f.ulo[i] && !std::isfinite(f.ul[i])) ||
        (f.uup[i] && !std::isfinite(f.uu[i]))) {
      return refuseText("Error: Parameter " + name + ":", "User defined value is not a finite number", ISTAT);
    }
    // Equal bounds are refused too, as they leave nothing to search; a start equal to a bound
    // passes the tests below.
    if (f.ulo[i] && f.uup[i] && f.ul[i] >= f.uu[i])
      return refuseUserValue(name, false, ": User defined lower bound >=", "user defined upper bound",
                             f.ul[i], ">=", f.uu[i], ISTAT);
    if (f.ini[i] && f.ulo[i] && a < f.ul[i])
      return refuseUserValue(name, true, ": User defined initial value <", "user defined lower bound", a, "<",
                             f.ul[i], ISTAT);
    if (f.ini[i] && f.uup[i] && a > f.uu[i])
      return refuseUserValue(name, true, ": User defined initial value >", "user defined upper bound", a, ">",
                             f.uu[i], ISTAT);
    if (f.ini[i] && f.tlo[i] && a < FPBTLO[i])
      return refuseUserValue(name, false, ": User defined initial value <", "theoretical lower bound", a, "<",
                             FPBTLO[i], ISTAT);
    if (f.ini[i] && f.tup[i] && a > FPBTUP[i])
      return refuseUserValue(name, false, ": User defined initial value >", "theoretical upper bound", a, ">",
                             FPBTUP[i], ISTAT);
    // The user's interval has to lie within the theoretical one, so each of its ends is tested
    // against both limits.
    if (f.ulo[i] && f.tlo[i] && f.ul[i] < FPBTLO[i])
      return refuseUserValue(name, false, ": User defined lower bound <", "theoretical lower bound", f.ul[i],
                             "<", FPBTLO[i], ISTAT);
    if (f.ulo[i] && f.tup[i] && f.ul[i] > FPBTUP[i])
      return refuseUserValue(name, false, ": User defined lower bound >", "theoretical upper bound", f.ul[i],
                             ">", FPBTUP[i], ISTAT);
    if (f.uup[i] && f.tlo[i] && f.uu[i] < FPBTLO[i])
      return refuseUserValue(name, false, ": User defined upper bound <", "theoretical lower bound", f.uu[i],
                             "<", FPBTLO[i], ISTAT);
    if (f.uup[i] && f.tup[i] && f.uu[i] > FPBTUP[i])
      return refuseUserValue(name, false, ": User defined upper bound >", "theoretical upper bound", f.uu[i],
                             ">", FPBTUP[i], ISTAT);
  }

  int done = 0;
  for (int k = 1; k <= NFIT; ++k) {
    const std::size_t i = pos0(k);
    const int param = pnum[pos0(LISTA[i])];
    if (param == DISPRM.LowerBound) {
      constexpr std::string_view kWhich = "Error: Parameter Lower-bound:";
      if (f.tlo[i] && FPBTLO[i] > d.x1)
        return refuseDataBound(kWhich, "Data < theoretical lower bound", d.x1, "<", FPBTLO[i], ISTAT);
      if (f.ulo[i] && f.ul[i] > d.x1)
        return refuseDataBound(kWhich, "Data < user defined lower bound", d.x1, "<", f.ul[i], ISTAT);
      // A lower bound must lie at or below the smallest observation, so a user's upper limit above
      // that value is refused, not cut.
      if (f.uup[i] && f.uu[i] > d.x1)
        return refuseDataBound(kWhich, "Data < user defined upper bound", d.x1, "<", f.uu[i], ISTAT);
      // Every value tied (one observation among them): nothing tells how
      // far below the data the bound lies.
      if (!(d.xn > d.x1)) return refuseText(kWhich, "Data without spread cannot place the bound", ISTAT);
      // With data from 10 to 20 and 12 as second value, the limit is 10 - 0.002 = 9.998, the low
      // end 0 and the start 10 - 2 = 8. The bound stays strictly below the smallest value.
      double upper = d.x1 - d1;
      if (f.uup[i]) upper = std::min(upper, f.uu[i]);
      if (f.tup[i]) upper = std::min(upper, FPBTUP[i]);
      FPBUPP[i] = upper;
      FPBLOW[i] = f.ulo[i] ? f.ul[i] : d.x1 - (d.xn - d.x1);
      if (!f.ini[i]) {
        const double t = d.x1 - (d.x2 - d.x1);
        FPSTRT[i] = FPBLOW[i] > t ? FPBLOW[i] : std::min(FPBUPP[i], t);
      }
    } else if (param == DISPRM.UpperBound) {
      constexpr std::string_view kWhich = "Error: Parameter Upper-bound:";
      if (f.tup[i] && d.xn > FPBTUP[i])
        return refuseDataBound(kWhich, "Data > theoretical upper bound", d.xn, ">", FPBTUP[i], ISTAT);
      if (f.ulo[i] && d.xn > f.ul[i])
        return refuseDataBound(kWhich, "Data > user defined lower bound", d.xn, ">", f.ul[i], ISTAT);
      if (f.uup[i] && d.xn > f.uu[i])
        return refuseDataBound(kWhich, "Data > user defined upper bound", d.xn, ">", f.uu[i], ISTAT);
      if (!(d.xn > d.x1)) return refuseText(kWhich, "Data without spread cannot place the bound", ISTAT);
      // The mirror image of the lower bound, with a smaller margin: data up to 20 after 18 give a
      // limit of 20.00002 and a start of 22.
      double lower = d.xn + d2;
      if (f.ulo[i]) lower = std::max(lower, f.ul[i]);
      if (f.tlo[i]) lower = std::max(lower, FPBTLO[i]);
      FPBLOW[i] = lower;
      FPBUPP[i] = f.uup[i] ? f.uu[i] : d.xn + (d.xn - d.x1);
      if (!f.ini[i]) {
        const double t = d.xn + (d.xn - d.xm);
        FPSTRT[i] = FPBLOW[i] > t ? FPBLOW[i] : std::min(FPBUPP[i], t);
      }
    } else if (param == DISPRM.Mean || param == DISPRM.Median) {
      if (!f.ini[i]) FPSTRT[i] = d.m;
    } else if (param == DISPRM.StandDev) {
      if (!f.ini[i]) FPSTRT[i] = d.s;
    } else if (param == DISPRM.CoefOfVar) {
      if (!f.ini[i]) {
        if (d.m == 0.0) {
          return refuseText("Error: Coefficient of variation",
                            "is undefined when Mean=0: the data's mean is 0", ISTAT);
        }
        FPSTRT[i] = d.s / std::abs(d.m);
      }
    } else {
      // Skips the count below, so that done < NFIT sends the parameter to OwnRules.
      continue;
    }
    f.has[i] = true;
    ++done;
  }
  if (done < NFIT) {
    std::array<bool, kMaxFitParameters> has = f.has;
    OwnRules rules(IDIST, INSEQ, NFIT, LISTA, A, pnum, f, d, eps, FPBKND, FPBTLO, FPBTUP, ALOW, AUPP, FPSTRT,
                   FPBLOW, FPBUPP, has);
    rules.run(ISTAT);
    if (ISTAT != 0) return;
    // Fills what run left open: the conversion may return early or have no row for the sequence.
    // Settled starts are skipped.
    rules.defaultRule();
  }
  ISTAT = checkFitStarts(INSEQ, NFIT, LISTA, FPSTRT, kSetupSeverity);
}

}  // namespace kestra
