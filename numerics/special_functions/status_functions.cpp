// Special functions with status codes: each gives the events of its computation
// (special_function_core.hpp, shared with the SETERR family) its status codes.
#include "numerics/special_functions/status_functions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "numerics/special_functions/gamma_functions.hpp"
#include "numerics/special_functions/incomplete_beta.hpp"
#include "numerics/special_functions/special_function_core.hpp"

namespace kestra {
namespace {

using special_detail::SpecialEvent;
using special_detail::StatusFamily;

}  // namespace

double SVLGMCST(double x, int& status) {
  status = 0;
  return special_detail::stirlingCore<StatusFamily>(
      x, [&status](SpecialEvent e, int seriesStatus) -> std::optional<double> {
        if (e == SpecialEvent::belowTen) status = 1;
        if (e == SpecialEvent::seriesFailed) status = 1 + seriesStatus;
        return 0.0;  // an underflow, too, is 0 with status 0
      });
}

double SVGAMMST(double x, int& status) {
  status = 0;
  return special_detail::gammaCore<StatusFamily>(x, [&status](SpecialEvent e, int) -> std::optional<double> {
    switch (e) {
      case SpecialEvent::overflow:
        status = 1;
        break;
      case SpecialEvent::zero:
      case SpecialEvent::negativeInteger:
      case SpecialEvent::nearPoleReflected:
        status = 2;
        break;
      case SpecialEvent::seriesFailed:
        status = 3;
        break;
      case SpecialEvent::nearPole:
        status = 4;
        return std::nullopt;  // the value is still computed and returned
      default:                // an underflow is 0 with status 0
        break;
    }
    return 0.0;
  });
}

double SVLGAMST(double x, int& status) {
  status = 0;
  return special_detail::lnGammaCore(
      x, [&status](double v) { return SVGAMMST(v, status); },
      [&status](SpecialEvent e, int) -> std::optional<double> {
        switch (e) {
          case SpecialEvent::overflow:
            status = 1;
            break;
          case SpecialEvent::negativeInteger:
            status = 2;
            break;
          case SpecialEvent::nearPole:
            status = 3;
            break;
          default:
            break;
        }
        return 0.0;
      });
}

double SVPSIST(double x, int& status) {
  status = 0;
  return special_detail::psiCore<StatusFamily>(
      x, [&status](SpecialEvent e, int seriesStatus) -> std::optional<double> {
        switch (e) {
          case SpecialEvent::seriesFailed:
            status = seriesStatus;
            break;
          case SpecialEvent::zero:
          case SpecialEvent::negativeInteger:
            status = 2;
            break;
          case SpecialEvent::nearPole:
            status = 3;
            break;
          default:
            break;
        }
        return 0.0;
      });
}

double SVERFCST(double x, int& status) {
  status = 0;
  return special_detail::erfcCore<StatusFamily>(x, [&status](SpecialEvent e, int) -> std::optional<double> {
    if (e == SpecialEvent::seriesFailed) status = 2;
    return 0.0;  // where erfc underflows: 0 with status 0, no substitute value
  });
}

double SVERFST(double x, int& status) {
  status = 0;
  if (x == 0.0) return 0.0;
  return special_detail::erfCore<StatusFamily>(x, [&status](SpecialEvent, int) -> std::optional<double> {
    status = 2;  // a series or erfc evaluation failed
    return 0.0;
  });
}

double SVIBETAQ(double x, double p, double q) {
  int status = 0;
  return SVIBETAQ(x, p, q, status);
}

double SVIBETAQ(double x, double p, double q, int& status) {
  // The flag value 1 stands for "probability 0" to the callers, and they
  // cannot tell it from a bad argument; the status can.
  status = 0;
  if (!(x >= 0.0 && x <= 1.0 && p > 0.0 && q > 0.0)) {
    status = 1;
    return 1.0;
  }
  // With a shape below 1 the tail sums may run to hundreds of terms where
  // the continued fraction takes a dozen steps (it declines elsewhere).
  double lower = 0.0;
  if (detail::logBetaLowerByFraction(x, p, q, lower)) {
    return lower == -std::numeric_limits<double>::infinity() ? 1.0 : std::min(lower, 0.0);
  }
  const detail::BetaTail tail = detail::betaTail(x, p, q);
  if (detail::betaTailServes(tail)) {
    // ln(1 - v) as log1p(-v): no routine here may stop the program.
    if (tail.small) {
      if (!tail.swapped) return tail.logSmall;
      if (!tail.smallHasValue) return 0.0;
      return std::log1p(-std::exp(tail.logSmall));
    }
    const double s = tail.sum;
    if (s == 0.0) return tail.swapped ? 0.0 : 1.0;
    return tail.swapped ? std::log1p(-s) : std::log(s);
  }
  // The tail in logarithms: ln I stays exact far below the double range, and
  // the flag 1 is left for a probability that is truly 0 (x = 0).
  const double v = detail::logBetaTails(x, p, q).lower;
  return v == -std::numeric_limits<double>::infinity() ? 1.0 : std::min(v, 0.0);
}

}  // namespace kestra
