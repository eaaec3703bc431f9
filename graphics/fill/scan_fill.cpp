// Scan-line filling: hatch lines and pattern rows across a closed boundary.
#include "graphics/fill/scan_fill.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/fill/fill_tables.hpp"

namespace kestra {

namespace {

struct ScanCrossing {
  double x;
  double z;
};

struct ScanCrossings {
  std::array<ScanCrossing, kMaxScanCrossings> at{};
  int count = 0;
};

// The crossings of scan line T with the closed boundary (U, V, Z), sorted by
// u. An edge crosses when exactly one of its ends lies strictly below the
// line, so a line through a vertex where the boundary passes on crosses
// once, through a local minimum not at all, through a local maximum twice.
int scanLineCrossings(double t, std::span<const double> u, std::span<const double> v,
                      std::span<const float> z, ScanCrossings& found) {
  found.count = 0;
  const size_t n = u.size();
  for (size_t j = 0; j < n; ++j) {
    const size_t i = j == 0 ? n - 1 : j - 1;
    if ((v[i] < t) == (v[j] < t)) continue;
    if (found.count == kMaxScanCrossings) return kScanTooComplex;
    const double f = (t - v[i]) / (v[j] - v[i]);
    const double zi = z.empty() ? 0.0 : z[i];
    const double zj = z.empty() ? 0.0 : z[j];
    found.at[static_cast<size_t>(found.count++)] = {(1.0 - f) * u[i] + f * u[j], (1.0 - f) * zi + f * zj};
  }
  if (found.count % 2 != 0) return kScanOddCrossings;
  // A stable exchange sort: equal crossings keep the order of their edges.
  for (int pass = found.count - 1; pass > 0; --pass) {
    for (int k = 0; k < pass; ++k) {
      auto& a = found.at[static_cast<size_t>(k)];
      auto& b = found.at[static_cast<size_t>(k + 1)];
      if (b.x < a.x) std::swap(a, b);
    }
  }
  return 0;
}

// A boundary with a coordinate that is not a finite number has no scan
// lines to count down to: it cannot be scan-converted.
bool scanAllFinite(std::span<const double> values) {
  return std::all_of(values.begin(), values.end(), [](double a) { return std::isfinite(a); });
}

int scanPositiveModulo(int value, int divisor) {
  const int r = value % divisor;
  return r < 0 ? r + divisor : r;
}

}  // namespace

int hatchScan(float angle, std::span<const float> x, std::span<const float> y, std::span<const float> z,
              float spacing, float x0, float y0, const HatchStroke& stroke) {
  const size_t n = std::min(x.size(), y.size());
  if (n == 0) return 0;
  const double c = std::cos(static_cast<double>(angle));
  const double s = std::sin(static_cast<double>(angle));
  // Turn the boundary so that the hatch lines are horizontal.
  std::vector<double> u(n), v(n);
  double vmin = 0.0, vmax = 0.0;
  for (size_t i = 0; i < n; ++i) {
    u[i] = c * x[i] + s * y[i];
    v[i] = c * y[i] - s * x[i];
    vmin = i == 0 ? v[i] : std::min(vmin, v[i]);
    vmax = i == 0 ? v[i] : std::max(vmax, v[i]);
  }
  if (!scanAllFinite(u) || !scanAllFinite(v)) return kScanOddCrossings;
  const std::span<const float> zs = z.size() >= n ? z.first(n) : std::span<const float>();
  const double d = c * y0 - s * x0;
  const double step = spacing;
  // The highest line d + k step not above the top of the boundary, settled
  // in the same arithmetic that places the lines.
  double k = std::floor((vmax - d) / step);
  while (d + (k + 1.0) * step <= vmax) k += 1.0;
  while (d + k * step > vmax) k -= 1.0;
  ScanCrossings found;
  for (long line = 1;; ++line, k -= 1.0) {
    const double t = d + k * step;
    if (t < vmin) break;
    if (const int status = scanLineCrossings(t, u, v, zs, found); status != 0) return status;
    const auto point = [&](int index, int action) {
      const ScanCrossing& p = found.at[static_cast<size_t>(index)];
      stroke(action, static_cast<float>(c * p.x - s * t), static_cast<float>(s * p.x + c * t),
             static_cast<float>(p.z));
    };
    for (int pair = 0; pair < found.count; pair += 2) {
      if (line % 2 == 1) {
        point(pair, 1);
        point(pair + 1, 3);
      } else {
        point(found.count - 1 - pair, 1);
        point(found.count - 2 - pair, 3);
      }
    }
  }
  return 0;
}

int patternScan(std::span<const float> x, std::span<const float> y, const PatternSpan& span) {
  const size_t n = std::min(x.size(), y.size());
  if (n == 0) return 0;
  std::vector<double> u(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
  std::vector<double> v(y.begin(), y.begin() + static_cast<std::ptrdiff_t>(n));
  if (!scanAllFinite(u) || !scanAllFinite(v)) return kScanOddCrossings;
  const double vmin = *std::min_element(v.begin(), v.end());
  const double vmax = *std::max_element(v.begin(), v.end());
  ScanCrossings found;
  for (double t = vmax; t >= vmin - 0.1; t -= 1.0) {
    if (const int status = scanLineCrossings(t, u, v, {}, found); status != 0) return status;
    for (int pair = 0; pair < found.count; pair += 2) {
      span(static_cast<float>(found.at[static_cast<size_t>(pair)].x),
           static_cast<float>(found.at[static_cast<size_t>(pair + 1)].x), static_cast<float>(t));
    }
  }
  return 0;
}

void patternSpanRuns(int fillIndex, float x1, float x2, float t, const PatternRun& run) {
  const int first = static_cast<int>(x1 + 0.5f);
  const int last = static_cast<int>(x2 - 0.5f);
  const int row = static_cast<int>(t + 0.5f);
  const int count = static_cast<int>(static_cast<float>(last - first) + 0.1f) + 1;
  if (count <= 0) return;
  const FillPattern& pattern = fillPattern(fillIndex);
  // Pattern rows count from the top, device rows upwards; pixels left of or
  // below the origin continue the pattern rather than leave it.
  const int patternRow = pattern.height - scanPositiveModulo(row, pattern.height);
  int patternColumn = scanPositiveModulo(first, pattern.width) + 1;
  std::array<int, kPatternRunCells> cells{};
  int column = first;
  for (int done = 0; done < count;) {
    const int length = std::min(kPatternRunCells, count - done);
    for (int i = 0; i < length; ++i) {
      cells[static_cast<size_t>(i)] =
          pattern.cells[static_cast<size_t>((patternRow - 1) * pattern.width + (patternColumn - 1))];
      patternColumn = patternColumn == pattern.width ? 1 : patternColumn + 1;
    }
    run(column, row, std::span<const int>(cells.data(), static_cast<size_t>(length)));
    done += length;
    column += length;
  }
}

std::array<float, 16> pixelMatrix(float px, float py, const WindowViewportXY& area) {
  std::array<float, 16> m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                          0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  m[0] = area.viewportWidthX * px / area.windowWidthX;
  m[5] = area.viewportWidthY * py / area.windowWidthY;
  m[12] = (area.viewportCentreX - area.viewportWidthX / 2.0f) * px -
          (area.windowCentreX - area.windowWidthX / 2.0f) * m[0];
  m[13] = (area.viewportCentreY - area.viewportWidthY / 2.0f) * py -
          (area.windowCentreY - area.windowWidthY / 2.0f) * m[5];
  return m;
}

}  // namespace kestra
