// The statistics of a discrete-process simulation from its power sums.
#include "analysis/simulation/processes/discrete_process_statistics.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "work_areas/analysis_options.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/storage/result_identification.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// Numbers in the debug lines and the estimates: scientific form.

// One field of an estimate: UNDEFI as "Undefined" at the start of the field.
std::string estimateField(double value, bool fixed) {
  // Nine letters and three blanks make the 12 characters of a numeric field, so the columns stay
  // aligned.
  if (ISUNDF(value)) return std::string("Undefined").append(3, ' ');
  return fixed ? fortranF(value, 12, 3) : fortranES(value, 12, 5);
}

// The estimates of one statistic: for every time point a heading (which
// ends the message it is added to), then the NDIM values three to a line,
// each line its own message, fields at columns 33, 47 and 61.
void printStatistic(std::string_view title, std::span<const double> values, bool fixed, int ndim, int ntime,
                    std::span<const double> times) {
  for (int t = 0; t < ntime; ++t) {
    MSGPUT(title);
    MSGADDDBL(1, times[pos(t)], "Pretty", 0);
    MSGADDTXT(0, ":");
    MSGUSE(0);
    // The last line may be shorter: five coordinates print as three and two.
    for (int j = 0; j < ndim; j += 3) {
      std::string line(32, ' ');
      for (int c = j; c < std::min(j + 3, ndim); ++c) {
        if (c > j) line.append(2, ' ');
        line += estimateField(values[pos(static_cast<long long>(t) * ndim + c)], fixed);
      }
      MSGPUT(line);
      MSGUSE(0);
    }
  }
}

}  // namespace

// Turns power sums taken about 0 into sums of (x - shift) / scale, with the mean as shift and the
// standard deviation as scale, by expanding the powers, so the values need not be kept. SHIFT must
// be 0 on entry and N positive. A second run on converted sums would give wrong results.
void DPCSHS(int debugLevel, int n, int ndim, int ntime, int nsens, DiscreteProcessStores& stores) {
  const long long g = static_cast<long long>(ndim) * ntime;
  const double count = n;
  auto& [x1, x2, x3, x4] = stores.sums;
  for (long long e = 0; e < g; ++e) {
    const std::size_t i = pos(e);
    stores.shift[i] += x1[i] / count;
    const double m = stores.shift[i];
    // Rounding can push the difference slightly below 0 when the values hardly vary; the bound
    // keeps the root defined.
    const double s = std::sqrt(std::max(0.0, (x2[i] - count * m * m) / count));
    stores.scale[i] = s == 0.0 ? UNDEFI : s;
  }
  if (debugLevel >= 2) {
    for (int j = 0; j < ndim; ++j) {
      for (int t = 0; t < ntime; ++t) {
        const std::size_t i = pos(static_cast<long long>(t) * ndim + j);
        std::string line = " SHIFT = " + fortranES(stores.shift[i], 15, 9) + "    SCALE";
        line +=
            ISUNDF(stores.scale[i]) ? std::string(" = Undefined") : " = " + fortranES(stores.scale[i], 15, 9);
        DBGLIN(line);
      }
    }
  }
  for (long long e = 0; e < g; ++e) {
    const std::size_t i = pos(e);
    const double m = stores.shift[i];
    const double s = stores.scale[i];
    x1[i] = 0.0;
    // A coordinate without spread keeps scale 1 in the later sums (UNDEFI
    // marks it): its power sums about the mean are 0, and its sensitivity sums
    // still move to the new shift, or later series would be summed about
    // another centre than the earlier ones.
    const bool spread = !ISUNDF(s);
    if (spread) {
      // Example: the values 1 and 3 have sums 4, 10, 28 and 82, so m = 2, s = 1 and d = 2. The
      // third sum becomes 28 - 2 * 2 * 7 = 0 and the fourth 82 - 0 - 2 * 4 * 10 = 2, as for the
      // deviations -1 and 1.
      const double d = m / s;
      x2[i] = count;
      x3[i] = x3[i] / (s * s * s) - count * d * (3.0 + d * d);
      // Uses the third sum already converted on the line before; swapping the two lines would
      // break the formula.
      x4[i] = x4[i] / (s * s * s * s) - 4.0 * d * x3[i] - count * d * d * (6.0 + d * d);
    } else {
      x2[i] = 0.0;
      x3[i] = 0.0;
      x4[i] = 0.0;
    }
    auto& [s0, s1, s2, s3] = stores.sensitivities;
    for (int k = 0; k < nsens; ++k) {
      const std::size_t q = pos(k * g + e);
      const double t0 = s0[q], t1 = s1[q], t2 = s2[q], t3 = s3[q];
      // The sums hold the derivative times powers 0 to 3 of the value. The derivative is itself
      // divided by the scale, hence one more factor of C than the power. The old sums were read
      // into T0 to T3 first because each new one needs the lower ones.
      const double c = spread ? s : 1.0;
      s0[q] = t0 / c;
      s1[q] = (t1 - m * t0) / (c * c);
      s2[q] = (t2 - 2.0 * m * t1 + m * m * t0) / (c * c * c);
      s3[q] = (t3 - 3.0 * m * t2 + 3.0 * m * m * t1 - m * m * m * t0) / (c * c * c * c);
    }
  }
}

// Moves the shifted and scaled sums to the final mean by binomial expansion and reads the moments
// from them. STORES is not changed.
void DPCSTA(int n, int nsens, int ndim, int ntime, const DiscreteProcessStores& stores,
            DiscreteProcessMoments& results, int& status) {
  status = 0;
  const long long g = static_cast<long long>(ndim) * ntime;
  auto& [mean, sd, skew, kurt] = results.values;
  auto& [dmean, dsd, dskew, dkurt] = results.derivatives;
  // Whatever is not computed below stays undefined. With no simulations this is the whole result:
  // nothing is printed or passed to RSDPCD.
  for (auto& v : results.values) std::fill_n(v.begin(), g, UNDEFI);
  if (nsens > 0)
    for (auto& v : results.derivatives) std::fill_n(v.begin(), g * nsens, UNDEFI);
  if (n == 0) return;
  const double count = n;
  const auto& [x1, x2, x3, x4] = stores.sums;
  const auto& [s0, s1, s2, s3] = stores.sensitivities;
  for (long long e = 0; e < g; ++e) {
    const std::size_t i = pos(e);
    const double m = stores.shift[i];
    const double s = ISUNDF(stores.scale[i]) ? 1.0 : stores.scale[i];
    const double S1 = x1[i], S2 = x2[i], S3 = x3[i], S4 = x4[i];
    mean[i] = m + s * S1 / count;
    // The distance from the final mean to the shift in units of the scale; adding it to a scaled
    // value measures that value from the mean. It is 0 when the shift is the mean.
    const double ee = (m - mean[i]) / s;
    const double v = S2 + 2.0 * ee * S1 + count * ee * ee;
    // The divisor is N, not N - 1. A sum that is not positive gives deviation 0, and skewness and
    // kurtosis then stay undefined, as they divide by it.
    const double sigma = v > 0.0 ? s * std::sqrt(v / count) : 0.0;
    sd[i] = sigma;
    double gamma = 0.0;
    const double r = sigma > 0.0 ? s / sigma : 0.0;
    if (sigma > 0.0) {
      gamma = r * r * r * (S3 + 3.0 * ee * S2 + 3.0 * ee * ee * S1 + count * ee * ee * ee) / count;
      skew[i] = gamma;
      // The plain fourth moment ratio, without 3 subtracted, so a normal distribution tends to 3.
      kurt[i] =
          r * r * r * r *
          (S4 + 4.0 * ee * S3 + 6.0 * ee * ee * S2 + 4.0 * ee * ee * ee * S1 + count * ee * ee * ee * ee) /
          count;
    }
    for (int k = 0; k < nsens; ++k) {
      const std::size_t q = pos(k * g + e);
      const double T0 = s0[q], T1 = s1[q], T2 = s2[q], T3 = s3[q];
      const double dm = s * T0 / count;
      dmean[q] = dm;
      // Without spread only the mean has a derivative; the others would divide by 0.
      if (!(sigma > 0.0)) continue;
      // The mean's own movement drops out here because the deviations from the mean sum to 0.
      const double ds = s * s * (T1 + ee * T0) / (sigma * count);
      dsd[q] = ds;
      // The three terms come from the change of the deviation, of the values and of the mean. In
      // the kurtosis below, the mean's term carries the skewness, so GAMMA must be known by then.
      dskew[q] = -3.0 * gamma / sigma * ds + 3.0 * r * r * r / count * (T2 + 2.0 * ee * T1 + ee * ee * T0) -
                 3.0 / sigma * dm;
      dkurt[q] = -4.0 * kurt[i] / sigma * ds +
                 4.0 * r * r * r * r / count * (T3 + 3.0 * ee * T2 + 3.0 * ee * ee * T1 + ee * ee * ee * T0) -
                 4.0 * gamma / sigma * dm;
    }
  }
  MSGPUT(" ");
  MSGPUT("Number of simulations:         " + fortranI(n, 12));
  const std::span<const double> times = stores.times;
  printStatistic("Estimated Means at time", mean, false, ndim, ntime, times);
  printStatistic("Estimated Standard Deviations at time", sd, false, ndim, ntime, times);
  printStatistic("Estimated Skewnesses at time", skew, true, ndim, ntime, times);
  printStatistic("Estimated Kurtoses at time", kurt, true, ndim, ntime, times);
  RSDPCD(n, nsens, ndim, ntime, mean, sd, skew, kurt, x1, x2, x3, x4, s0, s1, s2, s3, dmean, dsd, dskew,
         dkurt, stores.shift, stores.scale, stores.times, GTKNDN("VA"), status);
}

}  // namespace kestra
