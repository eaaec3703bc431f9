// Error function and complementary error function, computed in
// special_function_core.hpp; DERFC gives its underflow the SETERR report.
#include "numerics/special_functions/error_functions.hpp"

#include <optional>

#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"
#include "numerics/special_functions/special_function_core.hpp"

namespace kestra {
namespace {

using special_detail::ReportingFamily;
using special_detail::SpecialEvent;

}  // namespace

double DERFC(double x) {
  return special_detail::erfcCore<ReportingFamily>(x, [](SpecialEvent e, int) -> std::optional<double> {
    if (e != SpecialEvent::underflow) return std::nullopt;  // DCSEVL reports its own errors
    // The smallest positive double rather than 0, so that callers taking its
    // logarithm stay finite.
    SETERR("DERFC   X SO BIG ERFC UNDERFLOWS", 32, 1, 1);
    return SVMACHD(1);
  });
}

// erf reports nothing: no event can reach the handler.
double SVERFD(double x) {
  return special_detail::erfCore<ReportingFamily>(
      x, [](SpecialEvent, int) -> std::optional<double> { return std::nullopt; });
}

}  // namespace kestra
