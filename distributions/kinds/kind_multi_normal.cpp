// The multidimensional normal distribution (its routines take the dimension).
// Its routines: parameter conversion, value transformations, density and
// distribution function, moments, fractile derivatives and direct inverse,
// where it has them.
// Declared in the operations' headers; dispatched through distribution_table.cpp.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/messages/messages.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/value_transformations.hpp"
#include "numerics/linear_algebra/linear_equations.hpp"

namespace kestra {

using namespace kinds;

// ---- Input values -> computation values -------------------------------------

void MNOPAR(int inseq, std::span<const double> par, int n, int& ncpar, std::span<double> cpar, int& ierr) {
  begin(ierr);
  const bool byCorr = inseq == DISSEQ.CorStDMean;
  const bool byCovar = inseq == DISSEQ.CovarMean;
  if (!byCorr && !byCovar && inseq != DISSEQ.CholMean) {
    ierr = 2;
    return;
  }
  // The work matrix has DIS_MNO_MAXDIM places per side: larger sets are
  // refused, never written beyond.
  if (n < 1 || n > DIS_MNO_MAXDIM) {
    MSGPUT("Dimension of multidimensional normal distribution: $$$$$$$$$$");
    MSGFLDINT(n);
    MSGPUT("must lie between 1 and $$$$$$$$$$");
    MSGFLDINT(DIS_MNO_MAXDIM);
    MSGUSE(1);
    ierr = 1;
    return;
  }
  const int total = n * (n + 3) / 2;
  if (!enough(par, idx(total), ierr)) return;
  if (!roomFor(cpar, idx(total), ierr)) return;
  if (!byCorr && !byCovar) {
    std::copy_n(par.begin(), total, cpar.begin());
    ncpar = total;
    return;
  }

  constexpr int lda = DIS_MNO_MAXDIM;
  // Scratch of the factorisation, the caller's own (the routine keeps no state).
  std::vector<double> work(idx(lda * lda));
  std::vector<double> z(idx(lda));
  std::array<double, idx(lda)> sd{};
  auto a = [&](int i, int j) -> double& { return work[idx((j - 1) * lda + (i - 1))]; };
  const int ntri = byCorr ? n * (n - 1) / 2 : n * (n + 1) / 2;
  const double* means = par.data() + (byCorr ? ntri + n : ntri);

  if (byCorr) {
    for (int i = 1; i <= n; ++i) {
      sd[idx(i - 1)] = par[idx(ntri + i - 1)];
      if (!(sd[idx(i - 1)] > 0.0)) return reject(ierr);
    }
    int k = 0;
    for (int i = 1; i <= n; ++i) {
      a(i, i) = 1.0;
      for (int j = i + 1; j <= n; ++j) {
        a(i, j) = par[idx(k++)];
        a(j, i) = a(i, j);
      }
    }
  } else {
    int k = 0;
    for (int i = 1; i <= n; ++i) {
      for (int j = i; j <= n; ++j) {
        a(i, j) = par[idx(k++)];
      }
      if (!(a(i, i) > 0.0)) return reject(ierr);
      sd[idx(i - 1)] = std::sqrt(a(i, i));
    }
    for (int i = 1; i <= n; ++i) {
      for (int j = i + 1; j <= n; ++j) {
        const double r = a(i, j) / (sd[idx(i - 1)] * sd[idx(j - 1)]);
        if (!(r > -1.0 && r < 1.0)) return reject(ierr);
        a(i, j) = r;
        a(j, i) = r;
      }
      a(i, i) = 1.0;
    }
  }

  double rcond = 0.0;
  int info = 0;
  SVCHOLCO(work, lda, n, rcond, z, info);
  if (info != 0) {
    MSGPUT("The correlation matrix stops being positive definite at row $$$");
    MSGFLDINT(info);
    MSGUSE(2);
    ierr = 1;
    return;
  }
  // The upper Cholesky factor of the covariance matrix, R D, packed column
  // by column, then the means.
  int k = 0;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= j; ++i) cpar[idx(k++)] = a(i, j) * sd[idx(j - 1)];
  }
  for (int i = 0; i < n; ++i) cpar[idx(k++)] = means[i];
  ncpar = total;
}

// ---- V -> Z and Z -> V ------------------------------------------------------

void MNOVTZ(int n, std::span<const double> factor, std::span<const double> means, std::span<const double> v,
            std::span<double> z, int& ierr) {
  ierr = 0;
  // Column i of the packed factor starts at i(i-1)/2 (counted from 0 here).
  for (int i = 1; i <= n; ++i) {
    const std::size_t col = static_cast<std::size_t>(i) * (i - 1) / 2;
    double s = means[static_cast<std::size_t>(i - 1)];
    for (int j = 1; j <= i; ++j) {
      s += factor[col + static_cast<std::size_t>(j - 1)] * v[static_cast<std::size_t>(j - 1)];
    }
    z[static_cast<std::size_t>(i - 1)] = s;
  }
}

void MNOZTV(int n, std::span<const double> factor, std::span<const double> means, std::span<double> z,
            std::span<const int> known, std::span<double> v, int& ierr) {
  ierr = 0;
  for (int i = 1; i <= n; ++i) {
    const std::size_t col = static_cast<std::size_t>(i) * (i - 1) / 2;
    const std::size_t ii = static_cast<std::size_t>(i - 1);
    double s = 0.0;
    for (int j = 1; j < i; ++j) {
      s += factor[col + static_cast<std::size_t>(j - 1)] * v[static_cast<std::size_t>(j - 1)];
    }
    if (known[ii] != 0) {
      v[ii] = (z[ii] - means[ii] - s) / factor[col + ii];
    } else {
      v[ii] = 0.0;
      z[ii] = means[ii] + s;
    }
  }
}

// ---- Moments ----------------------------------------------------------------

void MNOMOM(std::string_view name, int ndim, std::span<const double> means, std::span<double> value,
            int& ierr) {
  ierr = 0;
  const Moment mm = which(name);
  if (mm != Moment::Mean && mm != Moment::Median) {
    ierr = 3;
    return;
  }
  for (int i = 0;
       i < ndim && static_cast<std::size_t>(i) < value.size() && static_cast<std::size_t>(i) < means.size();
       ++i) {
    value[static_cast<std::size_t>(i)] = means[static_cast<std::size_t>(i)];
  }
}

}  // namespace kestra
