// The points of an "EMPIRICAL" curve: the stored sorted simulations of the
// current result turned into a unit-area histogram or into the (thinned)
// empirical distribution function or its complement.
//
// The stored values can be far more than fit in memory, so they are read
// forward in blocks of whole simulations through one work buffer; the
// histogram is one forward sweep whose bar only moves up.
#include "app/displays/simulations/simulation_graphs.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <vector>

#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/list_reading.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {

namespace {

constexpr int kSimBlock = 100000;  // simulations held by the work buffer at a time

// Reads the value of one coordinate of simulation i (1-based) from the
// sorted simulations, whole simulations a block at a time; a value outside
// the block held reads the block that begins with its simulation.
class SortedSimulations {
 public:
  SortedSimulations(std::string key, int simulations, int coordinates, int coordinate)
      : key_(std::move(key)), n_(simulations), nc_(coordinates), c_(coordinate) {}

  // Takes the work buffer, sized from the data: never more simulations than
  // are stored. False when it cannot be had.
  bool take() {
    try {
      const std::size_t sims = static_cast<std::size_t>(std::min(n_, kSimBlock));
      buffer_.assign(sims * static_cast<std::size_t>(nc_), 0.0);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // The value of simulation I; false when its block cannot be read.
  bool value(int i, double& v) {
    if (i < first_ || i >= first_ + held_) {
      if (!read(i)) return false;
    }
    const std::size_t at = static_cast<std::size_t>(i - first_) * static_cast<std::size_t>(nc_) +
                           static_cast<std::size_t>(c_ - 1);
    v = buffer_[at];
    return true;
  }

 private:
  // The block that begins with simulation S.
  bool read(int s) {
    const int sims = std::min(static_cast<int>(buffer_.size()) / nc_, n_ - s + 1);
    int count = sims * nc_;
    int status = 0;
    DAGEDA(resultListKey(key_, "Sorted Simulations"), (s - 1) * nc_ + 1, count,
           std::span<double>(buffer_).first(static_cast<std::size_t>(sims * nc_)), status);
    if (status < 0 || count < c_) return false;
    first_ = s;
    held_ = count / nc_ + (count % nc_ >= c_ ? 1 : 0);
    return held_ > 0;
  }

  std::string key_;
  int n_;
  int nc_;
  int c_;
  std::vector<double> buffer_;
  int first_ = 0;
  int held_ = 0;
};

// The key of the current result's part for STEP; blank when there is none.
std::string simulationKey(int step) {
  std::string id(20, ' ');
  PIGEMT("ID", 0, 0, id);
  std::string key(6, ' ');
  PIFIRI(resultlists::currentName(), id, 0, "", 0, 0, step, key);
  return key;
}

// The empirical (complementary) distribution function: every (k+1)-th value
// from the first, at most ROOM points, and the largest value as the last.
void empiricalPoints(SortedSimulations& sims, int kind, int n, int& room, std::span<float> x,
                     std::span<float> y, float& xmin, float& xmax, float& ymin, float& ymax, int& status) {
  const int r = room;
  const int k = (n - 1) / r;
  const double scale = 1.0 / (static_cast<double>(n) + 1.0);
  auto plotting = [&](int i) {
    return static_cast<float>(kind == 2 ? i * scale : (static_cast<double>(n) + 1.0 - i) * scale);
  };
  int points = 0;
  int last = 0;
  for (int i = 1; i <= n && points < r; i += k + 1) {
    double v = 0.0;
    if (!sims.value(i, v)) {
      if (points == 0) {
        room = 0;
        status = 1;
        return;
      }
      break;
    }
    x[static_cast<std::size_t>(points)] = static_cast<float>(v);
    y[static_cast<std::size_t>(points)] = plotting(i);
    ++points;
    last = i;
  }
  // The thinning may have passed over the largest value; it ends the curve.
  double v = 0.0;
  if (last < n && sims.value(n, v)) {
    if (points == r) --points;
    x[static_cast<std::size_t>(points)] = static_cast<float>(v);
    y[static_cast<std::size_t>(points)] = plotting(n);
    ++points;
  }
  room = points;
  xmin = x[0];
  xmax = x[static_cast<std::size_t>(points - 1)];
  const float first = y[0];
  const float end = y[static_cast<std::size_t>(points - 1)];
  ymin = kind == 2 ? first : end;
  ymax = kind == 2 ? end : first;
}

// The unit-area histogram of LO..HI (the first and last value) in one sweep.
void histogramPoints(SortedSimulations& sims, int n, double lo, double hi, int& room, std::span<float> x,
                     std::span<float> y, float& xmin, float& xmax, float& ymin, float& ymax, int& status) {
  int wanted = 0;
  DAGEIC("GRA HIS COLU", wanted);
  const int b = std::max(1, std::min(wanted, room));
  if (lo == hi) {
    if (lo == 0.0) {
      hi = 1.0;
    } else if (lo > 0.0) {
      hi = 2.0 * lo;
    } else {
      lo = 2.0 * hi;
    }
  }
  const float w = static_cast<float>((hi - lo) / b);
  for (int j = 1; j <= b; ++j)
    x[static_cast<std::size_t>(j - 1)] = static_cast<float>(lo + (j - 0.5) * (hi - lo) / b);
  const double height = 1.0 / (static_cast<double>(n) * w);
  std::vector<double> bars(static_cast<std::size_t>(b), 0.0);
  int bar = 1;
  double edge = lo + w;
  for (int i = 1; i <= n; ++i) {
    double v = 0.0;
    if (!sims.value(i, v)) {
      status = 1;
      room = 0;
      return;
    }
    while (v > edge && bar < b) {
      edge += w;
      ++bar;
    }
    bars[static_cast<std::size_t>(bar - 1)] += height;
  }
  ymax = 0.0F;
  for (int j = 0; j < b; ++j) {
    y[static_cast<std::size_t>(j)] = static_cast<float>(bars[static_cast<std::size_t>(j)]);
    ymax = std::max(ymax, y[static_cast<std::size_t>(j)]);
  }
  room = b;
  xmin = x[0];
  xmax = x[static_cast<std::size_t>(b - 1)];
  ymin = 0.0F;
}

// Both generators: N simulations of NC coordinates, coordinate C.
void simulationPoints(const std::string& key, int n, int nc, int c, int kind, int& count, std::span<float> x,
                      std::span<float> y, float& xmin, float& xmax, float& ymin, float& ymax, int& status) {
  const int room = std::min({count, static_cast<int>(x.size()), static_cast<int>(y.size())});
  std::fill_n(x.begin(), std::max(room, 0), 0.0F);
  std::fill_n(y.begin(), std::max(room, 0), 0.0F);
  if (room < 1) {
    count = 0;
    status = 1;
    return;
  }
  count = room;
  SortedSimulations sims(key, n, nc, c);
  if (!sims.take()) {
    count = 0;
    status = 1;
    return;
  }
  if (kind != 1) {
    empiricalPoints(sims, kind, n, count, x, y, xmin, xmax, ymin, ymax, status);
    return;
  }
  double lo = 0.0;
  double hi = 0.0;
  if (!sims.value(1, lo) || !sims.value(n, hi)) {
    count = 0;
    status = 1;
    return;
  }
  histogramPoints(sims, n, lo, hi, count, x, y, xmin, xmax, ymin, ymax, status);
}

}  // namespace

void SIMEMP(int KIND, int STEP, int& N, std::span<float> X, std::span<float> Y, float& XMIN, float& XMAX,
            float& YMIN, float& YMAX, int& STATUS) {
  STATUS = 0;
  YMAX = 0.0F;
  const std::string key = simulationKey(STEP);
  const int n = trimBlanks(key).empty() ? 0 : PIGEAL("DBL", key, "Sorted Simulations");
  if (n < 1) {
    STATUS = 1;
    N = 0;
    return;
  }
  simulationPoints(key, n, 1, 1, KIND, N, X, Y, XMIN, XMAX, YMIN, YMAX, STATUS);
}

void SIMEMC(int C, int KIND, int STEP, int& N, std::span<float> X, std::span<float> Y, float& XMIN,
            float& XMAX, float& YMIN, float& YMAX, int& STATUS) {
  STATUS = 0;
  YMAX = 0.0F;
  const std::string key = simulationKey(STEP);
  int n = 0;
  if (trimBlanks(key).empty() || !resultlists::readInt(key, "Number of Cond Sim", 1, n) || n < 1) {
    STATUS = 1;
    N = 0;
    return;
  }
  const int nc = std::max(PIRSNC(STEP), 1);
  if (C < 1 || C > nc) {
    STATUS = 1;
    N = 0;
    return;
  }
  simulationPoints(key, n, nc, C, KIND, N, X, Y, XMIN, XMAX, YMIN, YMAX, STATUS);
}

}  // namespace kestra
