#include "distributions/fitting/distribution_fit.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "base/messages.hpp"
#include "distributions/distribution_registry.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {
namespace {

bool refuse(std::string_view text, int field = 0, bool withField = false) {
  MSGPUT(text);
  if (withField) MSGFLDINT(field);
  MSGUSE(5);
  return false;
}

// The validation of a request, in the order its messages are given.
bool validRequest(int IFTYPE, int IDIST, int INSEQ, std::span<const double> X, std::span<const double> PW,
                  std::span<const double> W, int N, std::span<const int> LISTA, int NFIT, int NPAR) {
  if (IFTYPE < 1 || IFTYPE > 3) return refuse("Illegal type of fitting:$$$$$$$$$$$", IFTYPE, true);
  int status = 0;
  std::string name;
  DISNAM(IDIST, name, status);
  int dimension = 0;
  if (status == 0) DISDIM(IDIST, dimension, status);
  if (status != 0 || IDIST < 1) return refuse("Illegal distribution number: $$$$$$$$$$ in FITINI", IDIST, true);
  int count = 0;
  std::vector<int> params(64);
  DISPM(INSEQ, count, params, status);
  if (status != 0 || INSEQ < 1) {
    return refuse("Illegal input sequence number: $$$$$$$$$$ in FITINI", INSEQ, true);
  }
  if (NFIT < 1 || NFIT > NPAR) return refuse("Illegal number of parameters to be fitted:$$$$$$$", NFIT, true);
  if (N < NFIT) return refuse("To few data sets, must be at least:$$$$$$$$$$", NFIT, true);
  if (NPAR < 1 || static_cast<int>(LISTA.size()) < NPAR) return refuse("Not correct permutation of A in LISTA");
  for (int j = 1; j <= NPAR; ++j) {
    bool found = false;
    for (int k = 0; k < NPAR; ++k) found = found || LISTA[static_cast<std::size_t>(k)] == j;
    if (!found) return refuse("Not correct permutation of A in LISTA");
  }
  const auto n = static_cast<std::size_t>(N);
  if (IFTYPE == 1) {
    for (std::size_t i = 0; i < n; ++i) {
      if (PW[i] < 0.0 || PW[i] > 1.0) return refuse("Cumulative must be within [0,1]");
      if (W[i] <= 0.0) return refuse("Weights must be positive");
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
      if (X[i] >= X[i + 1]) return refuse("X must be given in increasing order");
      if (PW[i] >= PW[i + 1]) return refuse("Cumulative prob. must be given in increasing order");
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      if (PW[i] <= 0.0) return refuse("Weights (or count of observations) must be > 0");
    }
  }
  return true;
}

bool fails(std::string_view text) {
  MSGPUT(text);
  MSGUSE(2);
  return false;
}

// Normal, Mean-StD: closed forms. fitMean/fitSd say which are free; mean and
// sd hold the fixed values on entry.
bool fitNormal(int IFTYPE, std::span<const double> X, std::span<const double> PW, std::span<const double> W,
               std::size_t n, bool fitMean, bool fitSd, double& mean, double& sd) {
  if (IFTYPE == 3) {
    if (fitMean) mean = X[n];
    if (fitSd) sd = X[n + 1];
  } else if (IFTYPE == 2) {
    double s0 = 0.0, s1 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      s0 += PW[i];
      s1 += PW[i] * X[i];
    }
    if (fitMean) mean = s1 / s0;
    if (fitSd) {
      double s2 = 0.0;
      for (std::size_t i = 0; i < n; ++i) s2 += PW[i] * (X[i] - mean) * (X[i] - mean);
      sd = std::sqrt(s2 / s0);
    }
  } else {
    // Minimise sum w (z - (x - mean) / sd)^2, z the standard normal value of
    // each cumulative probability.
    std::vector<double> z(n);
    for (std::size_t i = 0; i < n; ++i) {
      int status = 0;
      if (PW[i] <= 0.0 || PW[i] >= 1.0) return fails("Cumulative probability 0 or 1 cannot be fitted");
      DISPTV(PW[i], z[i], status);
      if (status != 0) return fails("Cumulative probability cannot be fitted");
    }
    double s0 = 0.0, sx = 0.0, sz = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      s0 += W[i];
      sx += W[i] * X[i];
      sz += W[i] * z[i];
    }
    if (fitMean && fitSd) {
      const double xbar = sx / s0, zbar = sz / s0;
      double sxx = 0.0, sxz = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        sxx += W[i] * (X[i] - xbar) * (X[i] - xbar);
        sxz += W[i] * (X[i] - xbar) * (z[i] - zbar);
      }
      if (!(sxx > 0.0) || !(sxz > 0.0)) return fails("Normal fit: the data give no positive standard deviation");
      const double slope = sxz / sxx;
      sd = 1.0 / slope;
      mean = xbar - zbar * sd;
    } else if (fitSd) {
      double sxx = 0.0, sxz = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        sxx += W[i] * (X[i] - mean) * (X[i] - mean);
        sxz += W[i] * (X[i] - mean) * z[i];
      }
      if (!(sxx > 0.0) || !(sxz > 0.0)) return fails("Normal fit: the data give no positive standard deviation");
      sd = sxx / sxz;
    } else {
      mean = (sx - sd * sz) / s0;
    }
  }
  if (!(sd > 0.0) || !std::isfinite(sd) || !std::isfinite(mean)) {
    return fails("Normal fit: the data give no positive standard deviation");
  }
  return true;
}

}  // namespace

void DISFTD(int IDIST, int INSEQ, int IFTYPE, std::span<const double> X, std::span<const double> PW,
            std::span<const double> W, int N, std::span<const int> LISTA, int NFIT, std::span<const int> IFLAG,
            int NPAR, std::span<double> A, std::span<const double> ALOW, std::span<const double> AUPP,
            int& ISTAT) {
  ISTAT = 0;
  if (!validRequest(IFTYPE, IDIST, INSEQ, X, PW, W, N, LISTA, NFIT, NPAR)) {
    ISTAT = -1;
    return;
  }
  if (IDIST != DISDST.Normal || INSEQ != DISSEQ.MeanStD || NPAR != 2) {
    std::string name;
    int status = 0;
    DISNAM(IDIST, name, status);
    MSGPUT("Fitting is not available for the distribution");
    MSGADDTXT(1, name);
    MSGUSE(2);
    ISTAT = 1;
    return;
  }
  std::vector<double> fitted(A.begin(), A.begin() + NPAR);
  bool free[2] = {false, false};
  for (int k = 0; k < NFIT; ++k) free[LISTA[static_cast<std::size_t>(k)] - 1] = true;
  if (!fitNormal(IFTYPE, X, PW, W, static_cast<std::size_t>(N), free[0], free[1], fitted[0], fitted[1])) {
    ISTAT = 1;
    return;
  }
  for (int k = 0; k < NFIT; ++k) {
    const auto p = static_cast<std::size_t>(LISTA[static_cast<std::size_t>(k)] - 1);
    const int flag = IFLAG[static_cast<std::size_t>(k)];
    if (((flag & 2) != 0 && fitted[p] < ALOW[p]) || ((flag & 4) != 0 && fitted[p] > AUPP[p])) {
      std::string name;
      DISENM(INSEQ, 1, static_cast<int>(p) + 1, name);
      MSGPUT("The fitted value of parameter");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "lies outside its given bounds");
      MSGUSE(2);
      ISTAT = 1;
      return;
    }
  }
  for (int k = 0; k < NPAR; ++k) A[static_cast<std::size_t>(k)] = fitted[static_cast<std::size_t>(k)];
}

}  // namespace kestra
