// One fitting request from start to end.
#include "distributions/fitting/fit_request.hpp"

#include <algorithm>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "distributions/fitting/fit_preparation.hpp"
#include "distributions/fitting/fitting_entry.hpp"
#include "distributions/fitting/likelihood/likelihood_search.hpp"

namespace kestra {

void FITOUT(const FITCOM& state, std::span<double> A) {
  const auto n = std::min(static_cast<std::size_t>(std::max(state.FCNPAR, 0)), A.size());
  std::copy_n(state.FCPARM.begin(), n, A.begin());
}

void fitRequest(const FitOfType& fitOfType, int IDIST, int INSEQ, int IFTYPE, std::span<const double> X,
                std::span<const double> PW, std::span<const double> W, int N, std::span<const int> LISTA,
                int NFIT, std::span<const int> IFLAG, int NPAR, std::span<double> A,
                std::span<const double> ALOW, std::span<const double> AUPP, int& ISTAT) {
  ISTAT = 0;
  FITCOM state;
  int valid = 0;
  FITINI(IFTYPE, IDIST, INSEQ, X, PW, W, N, LISTA, NFIT, NPAR, valid);
  if (valid == 0 && (static_cast<int>(A.size()) < NPAR || static_cast<int>(ALOW.size()) < NPAR ||
                     static_cast<int>(AUPP.size()) < NPAR || static_cast<int>(IFLAG.size()) < NFIT)) {
    // The parameter arrays are read by position and the flags by fitted
    // parameter; shorter ones would be read past their ends.
    MSGPUT("Fewer parameter values given than the counts say");
    MSGUSE(5);
    valid = 1;
  }
  if (valid != 0) {
    ISTAT = -1;
    return;
  }
  const auto n = static_cast<std::size_t>(N);
  // Cumulative probabilities are worked on in a copy; weights of
  // observations are read as given.
  std::span<const double> probabilities = PW.first(n);
  if (IFTYPE == 1) {
    state.takeBlock(N, state.FCICPY);
    if (state.FCICPY == 0) {
      MSGPUT("Not enough memory: Reduce the number of points");
      MSGUSE(2);
      ISTAT = 1;
      return;
    }
    const std::span<double> copy = state.words(state.FCICPY, N);
    std::copy_n(PW.begin(), n, copy.begin());
    probabilities = copy;
  }
  FITPRE(state, IFTYPE, IDIST, INSEQ, X, probabilities, W, N, LISTA, NFIT, IFLAG, NPAR, A, ALOW, AUPP, ISTAT);
  if (ISTAT == 0) {
    const std::span<const double> statistics = IFTYPE == 3 ? X.subspan(n, 7) : std::span<const double>{};
    // FITINI has found the observations of types 2 and 3 finite and their
    // weights positive, as a likelihood fit's own test would.
    if (IFTYPE != 1) {
      const CheckedObservations checked;
      fitOfType(state, statistics, ISTAT);
    } else {
      fitOfType(state, statistics, ISTAT);
    }
  }
  if (ISTAT == 0) FITOUT(state, A);
  state.releaseBlocks();
}

}  // namespace kestra
