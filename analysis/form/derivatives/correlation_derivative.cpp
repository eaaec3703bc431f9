// The derivative of the correlation transformation of two one-dimensional distributions.
#include "analysis/form/derivatives/correlation_derivative.hpp"

#include <cmath>

#include "base/messages/messages.hpp"
#include "distributions/correlation_transform.hpp"
#include "distributions/distribution_moments.hpp"

namespace kestra {

void CORDRV(std::string_view option, int dist1, std::span<const double> cpar1, std::span<int> iatt1,
            std::span<double> ratt1, int dist2, std::span<const double> cpar2, std::span<int> iatt2,
            std::span<double> ratt2, double rho, double& result, int& status) {
  status = 0;
  constexpr int kTerms = 10;
  double a[kTerms] = {};
  double b[kTerms] = {};
  int nterm = kTerms;
  DISHEX(dist1, cpar1, iatt1, ratt1, nterm, a, status);
  if (status > 0) return;
  nterm = kTerms;
  DISHEX(dist2, cpar2, iatt2, ratt2, nterm, b, status);
  if (status > 0) return;
  double s1 = 0.0, s2 = 0.0;
  DISMOM("STDV", dist1, cpar1, iatt1, ratt1, s1, status);
  if (status > 0) return;
  DISMOM("STDV", dist2, cpar2, iatt2, ratt2, s2, status);
  if (status > 0) return;
  // r_Z(rho) = sum c_i rho^i; a_i and b_i are at [i - 1].
  double factorial = 1.0;
  double deriv = 0.0;
  double power = 1.0;
  for (int i = 1; i < kTerms; ++i) {
    factorial *= i;
    const double c = a[i - 1] * b[i - 1] / (s1 * s2 * factorial);
    deriv += i * c * power;
    power *= rho;
  }
  if (option == "DRZDRV") {
    result = deriv;
  } else if (option == "DRVDRZ") {
    // The conversion is monotone where it is defined; a flat or undefined
    // slope would give an infinite derivative.
    if (!(std::isfinite(deriv) && deriv != 0.0)) {
      MSGPUT("CORDRV: the correlation transformation has no finite inverse derivative");
      MSGUSE(2);
      status = 1;
      return;
    }
    result = 1.0 / deriv;
  }
}

}  // namespace kestra
