// The validation of a fitting request, the first thing a fit does.
#include "distributions/fitting/fitting_entry.hpp"

#include <algorithm>
#include <cmath>
#include <array>

#include "base/messages/messages.hpp"
#include "distributions/distribution_errors.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/registry/registry_store.hpp"
#include "distributions/fitting/weighted_squares.hpp"

namespace kestra {
namespace {

void refuse(std::string_view text, int& ISTAT) {
  MSGPUT(text);
  MSGUSE(5);
  ISTAT = 1;
}

void refuse(std::string_view text, int field, int& ISTAT) {
  MSGPUT(text);
  MSGFLDINT(field);
  MSGUSE(5);
  ISTAT = 1;
}

void refuseKey(std::string_view key, int number, int& ISTAT) {
  DISMSG(key, number);
  MSGFLDTXT("FITINI");
  MSGUSE(5);
  ISTAT = 1;
}

bool allFinite(std::span<const double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

}  // namespace

void FITINI(int IFTYPE, int IDIST, int INSEQ, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT, int NPAR, int& ISTAT) {
  ISTAT = 0;
  if (IFTYPE < 1 || IFTYPE > 3) return refuse("Illegal type of fitting:$$$$$$$$$$$", IFTYPE, ISTAT);
  int status = 0;
  // Registered numbers are checked against the registry's next-free counters,
  // so that only this routine's message is given.
  if (!disreg::isDist(IDIST)) return refuseKey("IllDistNum", IDIST, ISTAT);
  if (!disreg::isSeq(INSEQ)) return refuseKey("IllInpSeqNum", INSEQ, ISTAT);
  int count = 0;
  std::array<int, MDISPM> params{};
  DISPM(INSEQ, count, params, status);
  if (status != 0) {
    ISTAT = 1;
    return;
  }
  if (NFIT < 1 || NFIT > NPAR)
    return refuse("Illegal number of parameters to be fitted:$$$$$$$", NFIT, ISTAT);
  // The fitting state holds six parameters; a longer list would be written
  // past its end. A sequence of fixed length must be given whole, as every
  // position is read by its parameter's name.
  if (NPAR > kMaxFitParameters) {
    return refuse("Too many parameters for fitting, at most:$$$$$$$", kMaxFitParameters, ISTAT);
  }
  if (count >= 0 && NPAR != count) {
    return refuse("Number of parameters differs from the input sequence's:$$$$$$$", count, ISTAT);
  }
  if (N < NFIT) return refuse("To few data sets, must be at least:$$$$$$$$$$", NFIT, ISTAT);
  const auto n = static_cast<std::size_t>(N);
  const std::size_t nStatistics = IFTYPE == 3 ? 7 : 0;
  if (static_cast<int>(LISTA.size()) < NPAR || X.size() < n + nStatistics || PW.size() < n ||
      (IFTYPE == 1 && W.size() < n)) {
    return refuse("Fewer values given than the counts say", ISTAT);
  }
  for (int j = 1; j <= NPAR; ++j) {
    bool found = false;
    for (int k = 0; k < NPAR; ++k) found = found || LISTA[static_cast<std::size_t>(k)] == j;
    if (!found) return refuse("Not correct permutation of A in LISTA", ISTAT);
  }
  // A NaN passes every comparison below and every bound test after it, and
  // an infinite value makes every sum infinite: neither can be fitted.
  if (IFTYPE != 1) {
    // Observations: finite values of positive weight, tested in one pass
    // (a million of them are read once), the refusals in the same order.
    const ObservationScan scan = scanObservations(X, PW, n);
    const bool finite = allFinite(X.subspan(n, nStatistics)) && scan.finite;
    if (!finite) return refuse("Data must be finite numbers", ISTAT);
    if (!(scan.leastWeight > 0.0)) return refuse("Weights (or count of observations) must be > 0", ISTAT);
    return;
  }
  if (!allFinite(X.first(n + nStatistics)) || !allFinite(PW.first(n)) || !allFinite(W.first(n))) {
    return refuse("Data must be finite numbers", ISTAT);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (PW[i] < 0.0 || PW[i] > 1.0) return refuse("Cumulative must be within [0,1]", ISTAT);
    if (W[i] <= 0.0) return refuse("Weights must be positive", ISTAT);
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (X[i] >= X[i + 1]) return refuse("X must be given in increasing order", ISTAT);
    if (PW[i] >= PW[i + 1]) return refuse("Cumulative prob. must be given in increasing order", ISTAT);
  }
}

}  // namespace kestra
