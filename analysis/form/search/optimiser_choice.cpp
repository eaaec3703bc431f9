// The method of a single-event or generated-distribution search, chosen by
// option, run inside the search's box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/methods/nlpql_drivers.hpp"
#include "analysis/form/methods/response_surface_search.hpp"
#include "analysis/form/methods/rfcrc_search.hpp"
#include "analysis/form/search/search_box.hpp"
#include "analysis/form/search/search_words.hpp"
#include "analysis/form/methods/sqp_drivers.hpp"
#include "analysis/form/search/target_sphere.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/dispatcher.hpp"

namespace kestra {

namespace {

// 11 and 2 pass unchanged, any other positive status becomes 1.
int methodStatus(int status) {
  if (status == RUN_INTERRUPTED || status == RUN_NO_SPACE) return status;
  return status > 0 ? 1 : status;
}

}  // namespace

void GBOPTI(int n, std::span<double> start, std::span<double> ustar, double& distance, double& value,
            std::span<double> gradient, double& multiplier, int& status) {
  status = 0;
  ScopedRealMark marks("GBOPTI END");
  const int size = std::max(n, 1);
  int plo = 0;
  int pup = 0;
  if (!RVEC(size, plo, "GBOPTI 1") || !RVEC(size, pup, "GBOPTI 2")) {
    status = 2;
    return;
  }
  const std::span<double> lo = RWS(plo, n);
  const std::span<double> up = RWS(pup, n);
  GBOPBN(n, start, lo, up, status);
  if (status == 2) return;
  // A variable whose bounds could not be converted keeps the box.
  status = 0;
  const int method = GTIOPT("GBOPMT");
  // Any value but the four methods runs SQP; the callbacks, which serve the
  // search by its method, see it as SQP while it runs.
  const bool other = method < kOptimiserSqp || method > kOptimiserResponseSurface;
  if (other) STIOPT("GBOPMT", 1);
  switch (method) {
    case kOptimiserNlpql:
      GBNLOP(n, start, lo, up, ustar, distance, value, gradient, multiplier, status);
      break;
    case kOptimiserRfcrc:
      GBCRCO(n, start, lo, up, ustar, distance, value, gradient, multiplier, status);
      break;
    case kOptimiserResponseSurface:
      GBRSOP(n, start, lo, up, ustar, distance, value, gradient, multiplier, status);
      break;
    default:
      GBSQOP(n, start, lo, up, ustar, distance, value, gradient, multiplier, status);
      break;
  }
  if (other) STIOPT("GBOPMT", method);
  status = methodStatus(status);
}

void GDOPTI(int mode, int n, std::span<double> start, std::span<double> ustar, double& distance,
            double& value, std::span<double> gradient, double& multiplier, int& status) {
  status = 0;
  ScopedRealMark marks("GDOPTI END");
  GDSRCH& words = Gdsrch();
  const int gd = words.number;
  const int size = std::max(n, 1);
  int plo = 0;
  int pup = 0;
  if (!RVEC(size, plo, "GDOPTI 1") || !RVEC(size, pup, "GDOPTI 2")) {
    status = 2;
    return;
  }
  const std::span<double> lo = RWS(plo, n);
  const std::span<double> up = RWS(pup, n);
  GDOPBN(gd, n, start, lo, up, status);
  if (status == 2) return;
  status = 0;
  if (mode == kSeekScore) {
    const int method = GTIOPT("GDOPMT");
    const bool other = method != kOptimiserNlpql && method != kOptimiserRfcrc && method != kOptimiserSqp;
    if (other) STIOPT("GDOPMT", 1);
    switch (method) {
      case kOptimiserNlpql:
        GDNLOP(n, start, lo, up, ustar, distance, value, gradient, multiplier, status);
        break;
      case kOptimiserRfcrc:
        GDCRCO(gd, n, start, lo, up, ustar, distance, value, gradient, multiplier, status);
        break;
      default:
        GDSQOP(n, start, lo, up, ustar, distance, value, gradient, multiplier, status);
        break;
    }
    if (other) STIOPT("GDOPMT", method);
  } else if (mode == kSeekValue) {
    double found = 0.0;
    GDTRGT(gd, words.score, GTDOPT("GDXUEP"), GTIOPT("GDXUMI"), n, start, lo, up, ustar, found, gradient,
           status);
    if (status == 0) {
      words.value = found;
      words.scale = 1.0;
      value = found;
      double d = 0.0;
      for (int i = 0; i < n; ++i)
        d += ustar[static_cast<std::size_t>(i)] * ustar[static_cast<std::size_t>(i)];
      distance = std::sqrt(d);
    }
  }
  status = methodStatus(status);
}

}  // namespace kestra
