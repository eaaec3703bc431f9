// Cautious adaptive Romberg quadrature.
//
// Work storage. The value store ts holds the function values of the current
// subinterval at its top, in abscissa order and equally spaced, and below them the
// values of the right parts set aside for later, so that no value is ever
// computed twice. A value at an end of the current subinterval is stored halved (the
// trapezoid weight). The Romberg table t holds in row L, column 1 the trapezoid
// average with 2^(L-1) panels and in column I + 1 its I-th extrapolation; above
// the diagonal, column L holds the differences of rows L and L-1, which become
// ratios of successive differences once row L + 1 is built. The stage stack
// keeps, per level, the start of the left part and the store position of its
// first value, the end of a set-aside right part, its regular flag and its
// provisional estimate.
//
// Positions in the store, rows and columns of the table and stack levels are
// numbered from 1 below, as the method is published; the accessors map them
// onto the 0-based arrays.
#include "numerics/quadrature.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace kestra {
namespace {

constexpr int kMaxValues = 2049;
constexpr int kMaxRows = 10;
constexpr int kMaxStages = 30;

// Sample offsets (fractions of the subinterval) of the straight-line and noise test.
constexpr std::array<double, 4> kSampleOffsets = {0.7142005, 0.3466282, 0.8437510, 0.1263305};
constexpr double kH2Tol = 0.15;          // ratio agreement with 4 (h^2 convergence)
constexpr double kJumpTol = 0.01;        // ratio agreement with 2 (jump)
constexpr double kAitTol = 0.1;          // agreement of successive ratios (singularity)
constexpr double kAitLow = 1.1;          // smallest ratio taken for a singularity
constexpr double kSingHigh = 4.5;        // largest singular ratio
constexpr double kSingularCheck = 0.1;   // gross disagreement with the Gauss check of a singular value
constexpr double kGoalInflation = 10.0;  // largest ratio of a goal used to the goal of the result

// Five-point Gauss-Legendre nodes on [0, 1] (as fractions of the subinterval)
// and weights: a check of an h^2-extrapolated value at abscissae that are not
// binary fractions (see the H2 acceptance).
constexpr std::array<double, 5> kGaussNodes = {0.046910077030668004, 0.23076534494715845, 0.5,
                                               0.76923465505284155, 0.95308992296933200};
constexpr std::array<double, 5> kGaussWeights = {
    0.11846344252809454, 0.23931433524968324, 0.28444444444444444, 0.23931433524968324, 0.11846344252809454};

// The five-point Gauss rule on each of max(1, panels/8) equal parts of
// [beg, beg + step].
double gaussCheck(const std::function<double(double)>& F, double beg, double step, int panels) {
  const int parts = std::max(1, panels / 8);
  const double width = step / parts;
  double sum = 0.0;
  for (int part = 0; part < parts; ++part) {
    const double start = beg + part * width;
    double partSum = 0.0;
    for (std::size_t k = 0; k < kGaussNodes.size(); ++k)
      partSum += kGaussWeights[k] * F(start + kGaussNodes[k] * width);
    sum += partSum;
  }
  return sum * width;
}

struct QuadratureWork {
  std::array<double, kMaxValues> ts{};
  std::array<std::array<double, kMaxRows>, kMaxRows> t{};
  std::array<double, kMaxRows> ait{};
  std::array<double, kMaxRows> dif{};
  std::array<double, kMaxRows> ratio{};
  std::array<double, kMaxStages> begin{};
  std::array<double, kMaxStages> finis{};
  std::array<double, kMaxStages> est{};
  std::array<int, kMaxStages> ibegs{};
  std::array<bool, kMaxStages> reglsv{};

  double& TS(int i) { return ts[static_cast<std::size_t>(i - 1)]; }
  double& T(int i, int j) { return t[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; }
  double& AIT(int i) { return ait[static_cast<std::size_t>(i - 1)]; }
  double& DIF(int i) { return dif[static_cast<std::size_t>(i - 1)]; }
  double& R(int i) { return ratio[static_cast<std::size_t>(i - 1)]; }
  double& BEGIN(int i) { return begin[static_cast<std::size_t>(i - 1)]; }
  double& FINIS(int i) { return finis[static_cast<std::size_t>(i - 1)]; }
  double& EST(int i) { return est[static_cast<std::size_t>(i - 1)]; }
  int& IBEGS(int i) { return ibegs[static_cast<std::size_t>(i - 1)]; }
  bool& REGLSV(int i) { return reglsv[static_cast<std::size_t>(i - 1)]; }
};

QuadratureWork& work() {
  static QuadratureWork w;
  return w;
}

// The steps of the method, named after what they do.
enum class Step {
  NewSubinterval,  // a subinterval that is not a right half
  Subinterval,     // start of a subinterval
  NextRow,         // next trapezoid row and extrapolations
  H2,              // h^2 extrapolation, factor 4
  H2Next,          // next column of the h^2 extrapolation
  Singular,        // x^alpha singularity suspected
  SingularAccept,  // test the singular extrapolant
  SingularNext,    // next singular extrapolation
  Prospects,       // decide between another row and subdivision
  ErrorTest,       // plain error test, then the noise test
  Jump,            // jump in the subinterval
  Line,            // straight line suspected
  NoiseFrom,       // one sample point of the noise test evaluated
  NoiseEval,       // evaluate the next sample point
  Accept,
  SubdivideRegular,
  Subdivide,
  Split,     // right half of the subinterval first
  SetAside,  // a right half that fails is kept for later
};

// One adaptive run to the goal max(erra, errr |running estimate|);
// largestBase is the largest |running estimate| a goal was taken from.
double cadre(const std::function<double(double)>& F, double A, double B, double erra, double errr,
             double& ERROR, int& IER, double& largestBase) {
  QuadratureWork& w = work();
  IER = 0;
  ERROR = 0.0;
  double result = 0.0;
  double curest = 0.0;  // accepted subintervals plus provisional estimates of set-aside parts
  double vint = 0.0;    // estimate of the subinterval at hand
  const double length = std::fabs(B - A);
  const double stepmn = length / std::ldexp(1.0, kMaxStages);
  const double stepnm = std::max({length, std::fabs(A), std::fabs(B)}) * 10.0;
  double stage = 0.5;  // share of the error goal
  int istage = 1;
  double fnsize = 0.0;
  double prever = 0.0;
  bool reglar = false;

  double beg = A;
  double fbeg = F(beg) * 0.5;
  w.TS(1) = fbeg;
  int ibeg = 1;
  double end = B;
  double fend = F(end) * 0.5;
  w.TS(2) = fend;
  int iend = 2;

  bool right = false;
  double step = 0.0;
  double astep = 0.0;
  int l = 1;
  int lm1 = 1;
  int n = 1;
  int it = 1;
  double tabs = 0.0;
  double tabtlm = 0.0;
  double ergl = 0.0;
  double ergoal = 0.0;
  double errer = 0.0;
  double fextrp = 1.0;
  double sing = 0.0;
  double singnx = 0.0;
  double h2next = 4.0;
  double diff = 0.0;
  int sample = 1;
  bool confirmH2 = true;  // an h^2 value must agree with the Gauss rule

  // "negligible against X": adding it to X leaves X unchanged.
  // A NaN error fails every goal.
  auto failsGoal = [&](double e) { return !(e <= ergoal) && ergl + e != ergl; };

  Step next = Step::NewSubinterval;
  for (;;) {
    switch (next) {
      case Step::NewSubinterval:
        right = false;
        next = Step::Subinterval;
        break;

      case Step::Subinterval:
        step = end - beg;
        astep = std::fabs(step);
        if (astep < stepmn || stepnm + astep == stepnm) {
          IER = 132;
          return curest + vint;
        }
        w.T(1, 1) = fbeg + fend;
        tabs = std::fabs(fbeg) + std::fabs(fend);
        l = 1;
        n = 1;
        next = Step::NextRow;
        break;

      case Step::NextRow: {
        lm1 = l;
        ++l;
        const int n2 = n + n;
        const double fn = n2;
        int istep = (iend - ibeg) / n;
        if (istep <= 1) {
          // The store holds no finer grid yet: compute the n midpoints from
          // the end backwards and interleave them with the values there.
          int ii = iend;
          iend += n;
          if (iend > kMaxValues) {
            IER = 131;
            return curest + vint;
          }
          const double hovn = step / fn;
          int iii = iend;
          for (int k = 1; k <= n2; k += 2) {
            w.TS(iii) = w.TS(ii);
            w.TS(iii - 1) = F(end - k * hovn);
            iii -= 2;
            --ii;
          }
          istep = 2;
        }
        double sum = 0.0;
        double sumabs = 0.0;
        for (int i = ibeg + istep / 2; i <= iend; i += istep) {
          sum += w.TS(i);
          sumabs += std::fabs(w.TS(i));
        }
        w.T(l, 1) = w.T(l - 1, 1) * 0.5 + sum / fn;
        tabs = tabs * 0.5 + sumabs / fn;
        n = n2;

        it = 1;
        vint = step * w.T(l, 1);
        tabtlm = tabs * 10.0;
        fnsize = std::max(fnsize, std::fabs(w.T(l, 1)));
        ergl = astep * fnsize * 10.0;
        ergoal = stage * std::max(erra, errr * std::fabs(curest + vint));
        largestBase = std::max(largestBase, std::fabs(curest + vint));
        double factor = 1.0;
        for (int i = 1; i <= lm1; ++i) {
          factor *= 4.0;
          w.T(i, l) = w.T(l, i) - w.T(l - 1, i);
          w.T(l, i + 1) = w.T(l, i) + w.T(i, l) / (factor - 1.0);
        }
        errer = astep * std::fabs(w.T(1, l));

        if (l == 2) {
          // Two trapezoid sums that agree: perhaps a straight line.
          next = tabs + 0.1 * std::fabs(w.T(1, 2)) == tabs ? Step::Line : Step::NextRow;
          break;
        }
        // Ratios of successive differences, 0 where the difference is noise.
        for (int i = 2; i <= lm1; ++i) {
          double r = 0.0;
          if (tabtlm + std::fabs(w.T(i - 1, l)) != tabtlm) r = w.T(i - 1, lm1) / w.T(i - 1, l);
          w.T(i - 1, lm1) = r;
        }
        const double r1 = w.T(1, lm1);
        confirmH2 = true;
        if (std::fabs(4.0 - r1) <= kH2Tol) {
          next = Step::H2;
        } else if (r1 == 0.0) {
          next = Step::ErrorTest;
        } else if (std::fabs(2.0 - std::fabs(r1)) < kJumpTol) {
          next = Step::Jump;
        } else if (l == 3) {
          next = Step::NextRow;
        } else if (std::fabs((r1 - w.T(1, l - 2)) / r1) <= kAitTol) {
          next = Step::Singular;
        } else if (!reglar && l == 4) {
          next = Step::NextRow;
        } else {
          next = Step::ErrorTest;
        }
        break;
      }

      case Step::H2:
        fextrp = 4.0;
        next = Step::H2Next;
        break;

      case Step::H2Next:
        ++it;
        vint = step * w.T(l, it);
        errer = std::fabs(step / (fextrp - 1.0) * w.T(it - 1, l));
        if (!failsGoal(errer) && !confirmH2) {
          next = Step::Accept;
        } else if (!failsGoal(errer)) {
          // The Romberg rows sample the subinterval at binary fractions only,
          // and an integrand that oscillates in step with them (cos 100x on
          // 8 panels looks like cos 0.53x, cos 1000x on 2 to 32 panels like
          // cos 5.3x) seems to converge there to a wrong value, on every row
          // alike. Accept what the table gives only when Gauss rules at other
          // abscissae, one to every eight panels, confirm it.
          next = failsGoal(std::fabs(gaussCheck(F, beg, step, n) - vint)) ? Step::SubdivideRegular
                                                                          : Step::Accept;
        } else if (it == lm1) {
          next = Step::Prospects;
        } else if (w.T(it, lm1) == 0.0) {
          next = Step::H2Next;
        } else if (w.T(it, lm1) <= fextrp) {
          next = Step::Prospects;
        } else {
          if (std::fabs(w.T(it, lm1) / 4.0 - fextrp) / fextrp < kAitTol) fextrp *= 4.0;
          next = Step::H2Next;
        }
        break;

      case Step::Singular: {
        // A ratio near 2^(alpha + 1) in every column: an x^alpha singularity.
        const double r1 = w.T(1, lm1);
        if (r1 < kAitLow) {
          next = Step::Subdivide;
          break;
        }
        fextrp = w.T(l - 2, lm1);
        if (fextrp > kSingHigh) {
          // Reached from a suspected singularity, where a Gauss rule is no
          // judge.
          confirmH2 = false;
          next = Step::H2;
          break;
        }
        if (fextrp < kAitLow || std::fabs(fextrp - w.T(l - 3, lm1)) / r1 > kH2Tol) {
          next = Step::Subdivide;
          break;
        }
        sing = fextrp;
        w.AIT(1) = 0.0;
        for (int i = 2; i <= l; ++i) {
          w.AIT(i) = w.T(i, 1) + (w.T(i, 1) - w.T(i - 1, 1)) / (fextrp - 1.0);
          w.DIF(i) = w.AIT(i) - w.AIT(i - 1);
        }
        it = 2;
        next = Step::SingularAccept;
        break;
      }

      case Step::SingularAccept:
        vint = step * w.AIT(l);
        errer /= fextrp - 1.0;
        if (failsGoal(errer)) {
          next = Step::SingularNext;
        } else if (const double gauss = gaussCheck(F, beg, step, n);
                   failsGoal(std::fabs(gauss - vint)) &&
                   std::fabs(gauss - vint) > kSingularCheck * (std::fabs(gauss) + std::fabs(vint))) {
          // The rows can mistake an integrand that vanishes at every binary
          // fraction they see (sin^2 2^8 pi x on a subinterval of 1/32 with
          // 8 panels) for a singularity. Gauss rules at other abscissae are
          // only a rough judge of a true singularity (they miss a part of
          // the integral next to it), so only a gross disagreement counts.
          next = Step::Subdivide;
        } else {
          IER = std::max(IER, 65);
          next = Step::Accept;
        }
        break;

      case Step::SingularNext: {
        ++it;
        if (it == lm1) {
          next = Step::Prospects;
          break;
        }
        if (it <= 3) {
          h2next = 4.0;
          singnx = sing + sing;
        }
        // The next factor: the next power of 4 or the next doubling of the
        // singular factor, whichever is smaller.
        if (h2next < singnx) {
          fextrp = h2next;
          h2next *= 4.0;
        } else {
          fextrp = singnx;
          singnx += singnx;
        }
        for (int i = it; i <= lm1; ++i) {
          w.R(i + 1) = 0.0;
          if (tabtlm + std::fabs(w.DIF(i + 1)) != tabtlm) w.R(i + 1) = w.DIF(i) / w.DIF(i + 1);
        }
        const double h2tfex = -kH2Tol * fextrp;
        if (w.R(l) - fextrp < h2tfex || w.R(l - 1) - fextrp < h2tfex) {
          next = Step::Prospects;
          break;
        }
        errer = astep * std::fabs(w.DIF(l));
        for (int i = it; i <= l; ++i) {
          w.AIT(i) += w.DIF(i) / (fextrp - 1.0);
          w.DIF(i) = w.AIT(i) - w.AIT(i - 1);
        }
        next = Step::SingularAccept;
        break;
      }

      case Step::Prospects: {
        // Would more rows help? The error has shrunk by about fextrp per row.
        fextrp = std::max(prever / errer, kAitLow);
        prever = errer;
        if (l < 5) {
          next = Step::NextRow;
        } else if (l - it > 2 && istage < kMaxStages) {
          next = Step::SubdivideRegular;
        } else if (l >= kMaxRows) {
          // The table is full (the test below says the same, except for
          // values that are not numbers).
          next = Step::SubdivideRegular;
        } else {
          const double erret = errer / std::pow(fextrp, kMaxRows - l);
          next = failsGoal(erret) ? Step::SubdivideRegular : Step::NextRow;
        }
        break;
      }

      case Step::ErrorTest:
        if (failsGoal(errer)) {
          next = Step::Subdivide;
        } else {
          sample = 1;
          next = Step::NoiseEval;
        }
        break;

      case Step::Jump:
        next = failsGoal(errer) ? Step::SubdivideRegular : Step::Accept;
        break;

      case Step::Line: {
        // The integrand against the straight line through its end values.
        const double slope = (fend - fbeg) * 2.0;
        const double fbeg2 = fbeg * 2.0;
        next = Step::Accept;
        for (int i = 1; i <= 4; ++i) {
          const double offset = kSampleOffsets[static_cast<std::size_t>(i - 1)];
          diff = std::fabs(F(beg + offset * step) - fbeg2 - offset * slope);
          if (tabtlm + diff != tabtlm) {
            sample = i;
            next = Step::NoiseFrom;
            break;
          }
        }
        break;
      }

      case Step::NoiseEval: {
        const double offset = kSampleOffsets[static_cast<std::size_t>(sample - 1)];
        diff = std::fabs(F(beg + offset * step) - fbeg * 2.0 - offset * (fend - fbeg) * 2.0);
        next = Step::NoiseFrom;
        break;
      }

      case Step::NoiseFrom:
        errer = std::max(errer, astep * diff);
        if (failsGoal(errer)) {
          next = Step::Subdivide;
        } else if (++sample <= 4) {
          next = Step::NoiseEval;
        } else {
          IER = 66;
          next = Step::Accept;
        }
        break;

      case Step::Accept:
        result += vint;
        ERROR += errer;
        if (right) {
          // Right half done: its left half is next, with the store's top now
          // at the midpoint.
          curest += vint;
          stage += stage;
          iend = ibeg;
          ibeg = w.IBEGS(istage);
          end = beg;
          beg = w.BEGIN(istage);
          fend = fbeg;
          fbeg = w.TS(ibeg);
          next = Step::NewSubinterval;
          break;
        }
        --istage;
        if (istage == 0) return result;
        // Take up the right part set aside at this level and split it.
        reglar = w.REGLSV(istage);
        beg = w.BEGIN(istage);
        end = w.FINIS(istage);
        curest = curest - w.EST(istage + 1) + vint;
        iend = ibeg - 1;
        fend = w.TS(iend);
        ibeg = w.IBEGS(istage);
        next = Step::Split;
        break;

      case Step::SubdivideRegular:
        reglar = true;
        next = Step::Subdivide;
        break;

      case Step::Subdivide:
        if (istage == kMaxStages) {
          IER = 132;
          return curest + vint;
        }
        if (right) {
          next = Step::SetAside;
          break;
        }
        w.REGLSV(istage + 1) = reglar;
        w.BEGIN(istage) = beg;
        w.IBEGS(istage) = ibeg;
        stage *= 0.5;
        next = Step::Split;
        break;

      case Step::Split:
        right = true;
        beg = (beg + end) * 0.5;
        ibeg = (ibeg + iend) / 2;
        w.TS(ibeg) *= 0.5;
        fbeg = w.TS(ibeg);
        next = Step::Subinterval;
        break;

      case Step::SetAside: {
        // Move the right half's values below the left part's, so that the left
        // part is at the top of the store and is processed next.
        const int nnleft = ibeg - w.IBEGS(istage);
        if (iend + nnleft >= kMaxValues) {
          IER = 131;
          return curest + vint;
        }
        int iii = w.IBEGS(istage);
        int ii = iend;
        for (int i = iii; i <= ibeg; ++i) {
          ++ii;
          w.TS(ii) = w.TS(i);
        }
        for (int i = ibeg; i <= ii; ++i) {
          w.TS(iii) = w.TS(i);
          ++iii;
        }
        ++iend;
        ibeg = iend - nnleft;
        fend = fbeg;
        fbeg = w.TS(ibeg);
        w.FINIS(istage) = end;
        end = beg;
        beg = w.BEGIN(istage);
        w.BEGIN(istage) = end;
        w.REGLSV(istage) = reglar;
        ++istage;
        reglar = w.REGLSV(istage);
        w.EST(istage) = vint;
        curest += w.EST(istage);
        next = Step::NewSubinterval;
        break;
      }
    }
  }
}

}  // namespace

double SVQADROM(const std::function<double(double)>& F, double A, double B, double AERR, double RERR,
                double& ERROR, int& IER) {
  IER = 0;
  ERROR = 0.0;
  const double length = std::fabs(B - A);
  if (length == 0.0) return 0.0;
  if (RERR > 0.1 || RERR < 0.0) {
    IER = 133;
    return 0.0;
  }
  if (AERR == 0.0 && RERR + 100.0 <= 100.0) {
    IER = 133;
    return 0.0;
  }
  const double erra = std::fabs(AERR);
  // The relative goal of each subinterval is taken from the running
  // estimate, which holds the provisional values of the parts still set
  // aside; where these cancel (cos kx over many periods, sin kx + 1e-6 over
  // whole periods) the integral ends far smaller than the estimates the
  // goals were taken from, and the result misses the tolerance asked. The
  // run is then repeated with an absolute goal at the tolerance of the
  // integral found, until the integral stays within that goal's reach; a
  // result that does not settle so, or is not a number, is reported as not
  // converged (132).
  double aerr = erra;
  double rerr = RERR;
  double result = 0.0;
  for (int pass = 1;; ++pass) {
    double largestBase = 0.0;
    result = cadre(F, A, B, aerr, rerr, ERROR, IER, largestBase);
    if (IER > 128) return result;
    if (!std::isfinite(result) || !std::isfinite(ERROR)) {
      IER = 132;
      return result;
    }
    const double asked = std::max(erra, RERR * std::fabs(result));
    // The loosest goal of this run against the one asked of its result.
    if (std::max(aerr, rerr * largestBase) <= kGoalInflation * asked) return result;
    if (pass == 4) {
      IER = 132;
      return result;
    }
    aerr = asked;
    rerr = 0.0;
  }
}

}  // namespace kestra
