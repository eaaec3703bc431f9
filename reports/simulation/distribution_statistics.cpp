// The statistics of the distribution simulation reports.
#include "reports/simulation/distribution_statistics.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "numerics/machine_constants.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "results/result_lists.hpp"

namespace kestra {
namespace {

// Simulations read at a time for one coordinate of several.
constexpr long long kSimulationsPerPortion = 10000;

// The probabilities of the empirical distribution.
constexpr std::array<double, 19> kProbabilities = {0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3,  0.4,  0.5,
                                                   0.6,   0.7,  0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 0.999};

// Running power sums of one coordinate from index 1 on.
struct MomentSums {
  int lastIndex = 0;
  long long read = 0;  // values of "Simulations" read so far
  int count = 0;       // of the coordinate's values, those not undefined
  double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0;
  double shift = 0.0, scale = 1.0;
};

// The sums of RPINTD and of RPINT1, each between its calls.
struct DistributionSums {
  MomentSums coordinate;
  MomentSums single;
};
DistributionSums g_distributionSums;

// Start of a call of RPINTD or RPINT1: the moments undefined; false when the
// call asks for no point or comes out of order (STATUS -2).
bool startPoint(MomentSums& s, int COUNT, int INDEX, double& MEAN, double& SD, double& SKEW, double& KURT,
                int& STATUS, std::string_view routine) {
  MEAN = SD = SKEW = KURT = RESULT_UNDEFINED;
  STATUS = 0;
  if (COUNT < 0 || COUNT < INDEX) return false;
  if (INDEX == 1) {
    s = MomentSums{};
  } else if (INDEX != s.lastIndex + 1) {
    MSGPUT("Illegal use of " + std::string(routine) + ". It must be called with INDEX = 1 first");
    MSGPUT("and then repeatedly with INDEX increased by 1.");
    MSGUSE(5);
    STATUS = -2;
    return false;
  }
  return true;
}

// The shift and scale read; a scale that cannot divide falls back to none.
void takeShiftScale(MomentSums& s, double shift, double scale) {
  if (std::isfinite(shift) && std::isfinite(scale) && scale > 0.0) {
    s.shift = shift;
    s.scale = scale;
  } else {
    s.shift = 0.0;
    s.scale = 1.0;
  }
}

// The simulations up to point INDEX of COUNT over TOTAL.
int simulationsUpTo(int COUNT, int INDEX, int TOTAL) {
  if (INDEX == COUNT) return TOTAL;
  const double share = static_cast<double>(INDEX) * static_cast<double>(TOTAL) / static_cast<double>(COUNT);
  return std::max(INDEX, static_cast<int>(std::lround(share)));
}

void addValue(MomentSums& s, double value) {
  if (RSISUN(value)) return;
  const double y = (value - s.shift) / s.scale;
  const double y2 = y * y;
  ++s.count;
  s.s1 += y;
  s.s2 += y2;
  s.s3 += y2 * y;
  s.s4 += y2 * y2;
}

// The moments of the sums, back in the values' units.
void finishMoments(const MomentSums& s, double& MEAN, double& SD, double& SKEW, double& KURT) {
  double mean = RESULT_UNDEFINED;
  double sd = RESULT_UNDEFINED;
  double skew = RESULT_UNDEFINED;
  double kurt = RESULT_UNDEFINED;
  int b = 0;
  RPMOMS("MSWP", s.count, s.s1, s.s2, s.s3, s.s4, mean, sd, skew, kurt, b);
  if (b == 1) return;
  MEAN = mean * s.scale + s.shift;
  if (b == 2) return;
  SD = sd * s.scale;
  if (b == 3 || b == -3) return;
  SKEW = skew;
  if (b == 4 || b == -4) return;
  KURT = kurt;
}

// Values POSITION and POSITION + STEP of the double list LIST under KEY.
bool twoValues(std::string_view key, long long position, long long step, double& a, double& b) {
  if (position < 1 || position + step > 2147483647LL) return false;
  const std::string k = resultListKey(key, "Sorted Simulations");
  std::array<double, 2> v{};
  int n = 1;
  int status = 0;
  DAGEDA(k, static_cast<int>(position), n, std::span<double>(v).first(1), status);
  if (status != 0 || n != 1) return false;
  a = v[0];
  n = 1;
  DAGEDA(k, static_cast<int>(position + step), n, std::span<double>(v).subspan(1, 1), status);
  if (status != 0 || n != 1) return false;
  b = v[1];
  return true;
}

// The fractile rule: interpolation between x(d) and x(d+1) around
// P * (N + 1), x(N) at P = N / (N + 1). READ gives x(k) and x(k+1) for k in
// 1 .. N - 1, or x(N) alone with NEXT false.
template <class Read>
bool sampleFractile(int N, double P, double& FRACTILE, Read read) {
  FRACTILE = 0.0;
  if (N < 1) return false;
  const double h = P * (static_cast<double>(N) + 1.0);
  if (!(h >= 0.0 && h < 2147483647.0)) return false;
  const int d = static_cast<int>(h);
  double a = 0.0;
  double b = 0.0;
  if (d > 0 && d < N) {
    if (!read(d, true, a, b)) return false;
    FRACTILE = a + (P - d / (static_cast<double>(N) + 1.0)) * (static_cast<double>(N) + 1.0) * (b - a);
    return true;
  }
  if (d == N && std::abs(P - N / (static_cast<double>(N) + 1.0)) <= SVMACHD(3)) {
    // Only x(N) is read: there is no x(N + 1) to weigh by 0.
    if (!read(d, false, a, b)) return false;
    FRACTILE = a;
    return true;
  }
  return false;
}

// The empirical distribution table of N sorted simulations; FRACTILE(p, x)
// gives one fractile. STATUS 0 or -10.
template <class Fractile>
void empiricalTable(int N, int& STATUS, Fractile fractile) {
  STATUS = 0;
  int w = 79;
  RPPRWD(w);
  ReportTable t("EMPDIS");
  bool exists = false;
  if (!t.defineOrKeep(1, exists)) {
    STATUS = -10;
    return;
  }
  if (!exists) {
    int status = 0;
    int scale = 1;
    const int e = std::max(1, (w - 23) / 2);
    PTTHEAD(t.table(), "DISTRIBUTION SIMULATION", status);
    if (status == 0) PTRECBEG(t.table(), status);
    if (status == 0) PTRFMT(t.table(), 16, 9, "E", scale, status);
    if (status == 0) PTDEFFLD(t.table(), 1, 1, "Fractile", "Calculated fractile", "DE", status);
    if (status == 0) PTFLDPOS(t.table(), 1, 1, e, status);
    if (status == 0) PTDEFFLD(t.table(), 1, 2, "Prob", "Probability", "DF", status);
    if (status == 0) PTFLDPOS(t.table(), 1, 2, e + 17, status);
    if (status == 0) PTFLDFMT(t.table(), 1, 2, 6, 3, status);
    if (!t.check(status) || !t.end()) {
      STATUS = -10;
      return;
    }
  }
  PTACTMOD(3);
  const auto failed = [&] {
    if (t.failed()) STATUS = -10;
  };
  if (!t.activate() || !t.need(25)) return failed();
  if (ReportTable::stopped()) return;
  if (!t.blank(2) || !t.centred("Empirical Distribution", w) || !t.blank() || !t.newPage()) return failed();
  for (const double p : kProbabilities) {
    double x = 0.0;
    if (!fractile(N, p, x)) continue;
    if (!t.putDouble(1, x) || !t.putDouble(2, p) || !t.write()) return failed();
    if (ReportTable::stopped()) return;
  }
  if (!t.blank()) failed();
}

}  // namespace

void RPMOMS(std::string_view LETTERS, int N, double S1, double S2, double S3, double S4, double& MEAN,
            double& SD, double& SKEW, double& KURT, int& STATUS) {
  STATUS = 0;
  const auto has = [&](char c) { return LETTERS.find(c) != std::string_view::npos; };
  const bool wantP = has('P');
  const bool wantE = has('E');
  if (!has('M') && !has('S') && !has('W') && !wantP && !wantE) {
    STATUS = 5;
    return;
  }
  if (has('M') && N < 1) {
    STATUS = 1;
    return;
  }
  const double n = N;
  const double m = N >= 1 ? S1 / n : 0.0;
  if (has('M')) MEAN = m;
  double s = 0.0;
  const bool needS = has('S') || has('W') || wantP || wantE;
  if (needS) {
    if (N < 2) {
      STATUS = 2;
      return;
    }
    const double radicand = (S2 / n - m * m) * n / (n - 1.0);
    s = radicand > 0.0 ? std::sqrt(radicand) : 0.0;
    if (has('S')) SD = s;
  }
  if (has('W')) {
    if (N < 3) {
      STATUS = 3;
      return;
    }
    if (!(s > 0.0)) {
      STATUS = -3;
      return;
    }
    SKEW = (S3 / n - 3.0 * m * S2 / n + 2.0 * m * m * m) / (s * s * s) * n / (n - 1.0) * n / (n - 2.0);
  }
  if (wantP || wantE) {
    if (N < 4) {
      STATUS = 4;
      return;
    }
    if (!(s > 0.0)) {
      STATUS = -4;
      return;
    }
    const double m4 = S4 / n - 4.0 * m * S3 / n + 6.0 * m * m * S2 / n - 3.0 * m * m * m * m;
    const double k = m4 / (s * s * s * s) * n / (n - 1.0) * n / (n - 2.0) * (n + 1.0) / (n - 3.0);
    KURT = wantP ? k - 3.0 * (3.0 * n - 5.0) / ((n - 2.0) * (n - 3.0))
                 : k - 3.0 * (n - 1.0) / (n - 2.0) * (n - 1.0) / (n - 3.0);
  }
}

void RPINTD(std::string_view KEY, int NCOORD, int COORD, int COUNT, int INDEX, int TOTAL, int& NSIM,
            double& MEAN, double& SD, double& SKEW, double& KURT, int& STATUS) {
  MomentSums& s = g_distributionSums.coordinate;
  if (!startPoint(s, COUNT, INDEX, MEAN, SD, SKEW, KURT, STATUS, "RPINTD")) return;
  const long long nc = std::max(NCOORD, 1);
  // A coordinate the object does not have has no values.
  if (COORD < 1 || COORD > nc) {
    STATUS = -1;
    return;
  }
  if (INDEX == 1) {
    // Shift at COORD, scale at NCOORD + COORD; either missing: neither.
    const std::string k = resultListKey(KEY, "DistSim ShiftScale");
    const int stored = DANVDA(k);
    double shift = 0.0;
    double scale = 1.0;
    if (COORD >= 1 && nc + COORD <= stored) {
      std::vector<double> v(static_cast<std::size_t>(nc + COORD), 0.0);
      int n = static_cast<int>(nc + COORD);
      int status = 0;
      DAGEDA(k, 1, n, v, status);
      if (status == 0 && n == nc + COORD) {
        shift = v[static_cast<std::size_t>(COORD - 1)];
        scale = v[static_cast<std::size_t>(nc + COORD - 1)];
      }
    }
    takeShiftScale(s, shift, scale);
  }
  s.lastIndex = INDEX;
  if (TOTAL < INDEX) {
    STATUS = 1;
    return;
  }
  const int m = simulationsUpTo(COUNT, INDEX, TOTAL);
  NSIM = m;
  const std::string k = resultListKey(KEY, "Simulations");
  if (DANVDA(k) == 0 && s.read == 0) {
    STATUS = -1;
    return;
  }
  // No more than the list holds is read, whatever the count says.
  const long long want = std::min(nc * m, static_cast<long long>(DANVDA(k)));
  std::vector<double> buffer;
  while (s.read < want) {
    const long long portion = std::min(nc * kSimulationsPerPortion, want - s.read);
    buffer.assign(static_cast<std::size_t>(portion), 0.0);
    int n = static_cast<int>(portion);
    int status = 0;
    DAGEDA(k, static_cast<int>(s.read + 1), n, buffer, status);
    if (status == -1) {
      STATUS = -1;
      return;
    }
    if (n <= 0) break;
    // Coordinate COORD of each simulation in the portion; portions start at
    // a simulation's first value.
    for (long long j = COORD - 1; j < n; j += nc) addValue(s, buffer[static_cast<std::size_t>(j)]);
    s.read += n;
  }
  finishMoments(s, MEAN, SD, SKEW, KURT);
}

void RPINT1(std::string_view KEY, int COUNT, int INDEX, int TOTAL, int& NSIM, double& MEAN, double& SD,
            double& SKEW, double& KURT, int& STATUS) {
  MomentSums& s = g_distributionSums.single;
  if (!startPoint(s, COUNT, INDEX, MEAN, SD, SKEW, KURT, STATUS, "RPINTD")) return;
  if (INDEX == 1) {
    std::array<double, 2> v = {0.0, 1.0};
    int n = 2;
    int status = 0;
    DAGEDA(resultListKey(KEY, "DistSim ShiftScale"), 1, n, v, status);
    if (status != 0 || n != 2) v = {0.0, 1.0};
    takeShiftScale(s, v[0], v[1]);
  }
  s.lastIndex = INDEX;
  if (TOTAL < INDEX) {
    STATUS = 1;
    return;
  }
  const int m = simulationsUpTo(COUNT, INDEX, TOTAL);
  NSIM = m;
  const std::string k = resultListKey(KEY, "Simulations");
  const int stored = DANVDA(k);
  if (stored == 0) {
    STATUS = -1;
    return;
  }
  // The work buffer holds what is still unread up to the point, and never
  // more than the list holds.
  const long long want = std::min<long long>(m, stored) - s.read;
  if (want > 0) {
    std::vector<double> buffer(static_cast<std::size_t>(want), 0.0);
    int n = static_cast<int>(want);
    int status = 0;
    DAGEDA(k, static_cast<int>(s.read + 1), n, buffer, status);
    if (status == -1) {
      STATUS = -1;
      return;
    }
    for (int j = 0; j < n; ++j) addValue(s, buffer[static_cast<std::size_t>(j)]);
    s.read += std::max(n, 0);
  }
  finishMoments(s, MEAN, SD, SKEW, KURT);
}

bool RPSFRC(std::string_view KEY, int NCOORD, int COORD, int N, double P, double& FRACTILE) {
  const long long nc = std::max(NCOORD, 1);
  return sampleFractile(N, P, FRACTILE, [&](int d, bool next, double& a, double& b) {
    const long long position = (static_cast<long long>(d) - 1) * nc + COORD;
    if (next) return twoValues(KEY, position, nc, a, b);
    return twoValues(KEY, position, 0, a, b);
  });
}

bool RPSFR1(std::string_view KEY, int N, double P, double& FRACTILE) {
  return sampleFractile(N, P, FRACTILE, [&](int d, bool next, double& a, double& b) {
    std::array<double, 2> v{};
    int n = next ? 2 : 1;
    int status = 0;
    DAGEDA(resultListKey(KEY, "Sorted Simulations"), d, n, std::span<double>(v).first(next ? 2 : 1), status);
    if (status != 0 || n != (next ? 2 : 1)) return false;
    a = v[0];
    b = v[1];
    return true;
  });
}

void RPEMPD(std::string_view KEY, int NCOORD, int COORD, int& STATUS) {
  STATUS = 0;
  const int stored = PIGEAL("DBL", KEY, "Sorted Simulations");
  int n = 0;
  if (NCOORD < 2) {
    n = stored;
  } else {
    const std::vector<int> count = resultInts(KEY, "Number of Cond Sim");
    if (count.empty()) {
      STATUS = 1;
      return;
    }
    // A count beyond the sorted values stored is a damaged result: only the
    // values stored are used.
    n = std::clamp(count[0], 0, stored / NCOORD);
  }
  empiricalTable(n, STATUS,
                 [&](int count, double p, double& x) { return RPSFRC(KEY, NCOORD, COORD, count, p, x); });
}

void RPEMP1(std::string_view KEY, int& STATUS) {
  const int n = PIGEAL("DBL", KEY, "Sorted Simulations");
  empiricalTable(n, STATUS, [&](int count, double p, double& x) { return RPSFR1(KEY, count, p, x); });
}

}  // namespace kestra
