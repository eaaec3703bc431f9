// Fitting of a distribution's parameters to data, for the variables defined by fitting: the one
// entry of the fitting library.
#include "distributions/fitting/distribution_fit.hpp"

#include <cstddef>
#include <string>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_dispatch.hpp"
#include "distributions/fitting/fit_request.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace kestra {
namespace {

// The distributions' own routines take the user's bounds as the limits of
// their searches, but a closed form does not look at them: a fitted value
// outside the bounds the user gave is refused, not handed back as a fit.
void checkGivenBounds(const FITCOM& state, std::span<const int> IFLAG, std::span<const double> ALOW,
                      std::span<const double> AUPP, int& ISTAT) {
  for (int k = 0; k < state.FCNFIT; ++k) {
    const auto p = static_cast<std::size_t>(state.FCLIST[static_cast<std::size_t>(k)] - 1);
    const int flag = IFLAG[static_cast<std::size_t>(k)];
    const double value = state.FCPARM[p];
    if (((flag & 2) != 0 && value < ALOW[p]) || ((flag & 4) != 0 && value > AUPP[p])) {
      std::string name;
      DISENM(state.FCINSQ, 1, static_cast<int>(p) + 1, name);
      MSGPUT("The fitted value of parameter");
      MSGADDTXT(1, name);
      MSGADDDBL(1, value, "Pretty", 8);
      MSGADDTXT(1, "lies outside its given bounds");
      MSGUSE(2);
      ISTAT = 1;
      return;
    }
  }
}

}  // namespace

void DISFTD(int IDIST, int INSEQ, int IFTYPE, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT,
            std::span<const int> IFLAG, int NPAR, std::span<double> A, std::span<const double> ALOW,
            std::span<const double> AUPP, int& ISTAT) {
  const FitOfType fit = [&](FITCOM& state, std::span<const double> statistics, int& status) {
    fitOfType(state, statistics, status);
    if (status == 0) checkGivenBounds(state, IFLAG, ALOW, AUPP, status);
  };
  fitRequest(fit, IDIST, INSEQ, IFTYPE, X, PW, W, N, LISTA, NFIT, IFLAG, NPAR, A, ALOW, AUPP, ISTAT);
}

}  // namespace kestra
