// Vector kernels of the numerical library (see the header for the conventions).
#include "numerics/linear_algebra/vector_ops.hpp"

#include <cmath>
#include <cstddef>

#include "numerics/linear_algebra/array_checks.hpp"

namespace kestra {

namespace {

using numerics_detail::requireVector;

// 0-based position of element 1 of a strided vector: a negative increment
// starts at the far end, x(1 + (1 - n)·inc).
std::ptrdiff_t firstIndex(int n, int inc) { return inc < 0 ? static_cast<std::ptrdiff_t>(1 - n) * inc : 0; }

// The unit-increment loops carry no index arithmetic (the compiler unrolls
// and vectorises them); the strided ones walk both vectors in step.
template <class Word>
void copyWords(int n, std::span<const Word> x, int incx, std::span<Word> y, int incy, const char* routine) {
  // An empty request ends before the length checks, so the spans may then be empty too.
  if (n <= 0) {
    return;
  }
  requireVector(x.size(), n, incx, routine);
  requireVector(y.size(), n, incy, routine);
  const Word* xp = x.data();
  Word* yp = y.data();
  // An increment of 0 fails this test and takes the strided loop, which zeroWords depends on.
  if (incx == 1 && incy == 1) {
    for (int k = 0; k < n; ++k) {
      yp[k] = xp[k];
    }
    return;
  }
  // With n = 4 and an increment of -2 the walk starts at word (1 - 4)·(-2) = 6 and visits 6, 4, 2,
  // 0; opposite signs on the two vectors therefore reverse the copy.
  std::ptrdiff_t ix = firstIndex(n, incx);
  std::ptrdiff_t iy = firstIndex(n, incy);
  for (int k = 0; k < n; ++k) {
    yp[iy] = xp[ix];
    ix += incx;
    iy += incy;
  }
}

template <class Word>
void zeroWords(int n, std::span<Word> y, const char* routine) {
  const Word zero{};
  // An increment of 0 keeps the source index at 0, so the single zero word is read n times and a
  // span of one element is enough.
  copyWords<Word>(n, std::span<const Word>(&zero, 1), 0, y, 1, routine);
}

template <class Word>
void fillWords(int n, Word value, std::span<Word> array) {
  if (n <= 0) {
    return;
  }
  // Both NPFILL overloads come through here, hence the fixed routine name.
  requireVector(array.size(), n, 1, "NPFILL");
  for (int k = 0; k < n; ++k) {
    array[static_cast<std::size_t>(k)] = value;
  }
}

// Smallest picks minimum or maximum. Comparisons with NaN are false, so a NaN after the first
// element is passed over, while one in x[0] remains the result.
template <bool Smallest>
float extreme(int n, std::span<const float> x, int incx, const char* routine) {
  if (n <= 0) {
    return 0.0F;
  }
  // Only the first element is checked at this point, because a zero or negative increment returns
  // it without looking at the rest.
  requireVector(x.size(), 1, 1, routine);
  float result = x[0];
  if (incx <= 0) {
    return result;
  }
  requireVector(x.size(), n, incx, routine);
  std::size_t ix = 0;
  for (int k = 2; k <= n; ++k) {
    ix += static_cast<std::size_t>(incx);
    const float v = x[ix];
    if (Smallest ? v < result : v > result) {
      result = v;
    }
  }
  return result;
}

}  // namespace

void SVCOPYD(int n, std::span<const double> x, int incx, std::span<double> y, int incy) {
  copyWords<double>(n, x, incx, y, incy, "SVCOPYD");
}

void SVCOPYR(int n, std::span<const float> x, int incx, std::span<float> y, int incy) {
  copyWords<float>(n, x, incx, y, incy, "SVCOPYR");
}

void SVCOPYR(int n, std::span<const int> x, int incx, std::span<int> y, int incy) {
  copyWords<int>(n, x, incx, y, incy, "SVCOPYR");
}

void SVZEROD(int n, std::span<double> y) { zeroWords<double>(n, y, "SVZEROD"); }
void SVZEROR(int n, std::span<float> y) { zeroWords<float>(n, y, "SVZEROR"); }
void SVZEROR(int n, std::span<int> y) { zeroWords<int>(n, y, "SVZEROR"); }

void NPFILL(int n, float value, std::span<float> array) { fillWords<float>(n, value, array); }
void NPFILL(int n, int value, std::span<int> array) { fillWords<int>(n, value, array); }

void SVSCALD(int n, double a, std::span<double> x, int incx) {
  // A factor of 1 leaves before the length check, as do an empty vector and a non-positive
  // increment; negative increments do not walk backwards here.
  if (n <= 0 || incx <= 0 || a == 1.0) {
    return;
  }
  requireVector(x.size(), n, incx, "SVSCALD");
  double* xp = x.data();
  const std::size_t step = static_cast<std::size_t>(incx);
  // The bound lies a whole step past the last element: n = 3 with step 2 gives 6 and visits words
  // 0, 2, 4, so a span of 5 words suffices.
  const std::size_t end = static_cast<std::size_t>(n) * step;
  // The special factors are tested exactly and avoid the multiplication; a
  // factor of 0 stores itself, so that an infinity or NaN becomes zero too.
  if (a == 0.0) {
    for (std::size_t i = 0; i < end; i += step) xp[i] = a;
  } else if (a == -1.0) {
    // Subtracting from 0.0 turns +0 into +0, where multiplying by -1 would store -0.
    for (std::size_t i = 0; i < end; i += step) xp[i] = 0.0 - xp[i];
  } else {
    for (std::size_t i = 0; i < end; i += step) xp[i] = a * xp[i];
  }
}

void SVADDSCD(int n, double a, std::span<const double> x, int incx, std::span<double> y, int incy) {
  // A zero factor returns before x is read, so an infinity or NaN in x does not reach y. The n <=
  // 0 exit lets the triangular solvers pass k - 1 = 0 at their first row.
  if (n <= 0 || a == 0.0) {
    return;
  }
  requireVector(x.size(), n, incx, "SVADDSCD");
  requireVector(y.size(), n, incy, "SVADDSCD");
  const double* xp = x.data();
  double* yp = y.data();
  if (incx == 1 && incy == 1) {
    // Factors of 1 and -1 save the multiplication; here the choice is made once, outside the loop,
    // whereas the strided loop repeats it for each element.
    if (a == 1.0) {
      for (int k = 0; k < n; ++k) yp[k] = yp[k] + xp[k];
    } else if (a == -1.0) {
      for (int k = 0; k < n; ++k) yp[k] = yp[k] - xp[k];
    } else {
      for (int k = 0; k < n; ++k) yp[k] = a * xp[k] + yp[k];
    }
    return;
  }
  std::ptrdiff_t ix = firstIndex(n, incx);
  std::ptrdiff_t iy = firstIndex(n, incy);
  for (int k = 0; k < n; ++k) {
    if (a == 1.0) {
      yp[iy] = yp[iy] + xp[ix];
    } else if (a == -1.0) {
      yp[iy] = yp[iy] - xp[ix];
    } else {
      yp[iy] = a * xp[ix] + yp[iy];
    }
    ix += incx;
    iy += incy;
  }
}

void SVSWAPD(int n, std::span<double> x, int incx, std::span<double> y, int incy) {
  if (n < 1) {
    return;
  }
  requireVector(x.size(), n, incx, "SVSWAPD");
  requireVector(y.size(), n, incy, "SVSWAPD");
  double* xp = x.data();
  double* yp = y.data();
  std::ptrdiff_t ix = firstIndex(n, incx);
  std::ptrdiff_t iy = firstIndex(n, incy);
  // With n = 3, incx = 1 and incy = -1, words 0, 1, 2 of x trade places with words 2, 1, 0 of y.
  for (int k = 0; k < n; ++k) {
    const double t = xp[ix];
    xp[ix] = yp[iy];
    yp[iy] = t;
    ix += incx;
    iy += incy;
  }
}

double SVDOTD(int n, std::span<const double> x, int incx, std::span<const double> y, int incy) {
  // The empty sum is 0, which the forward substitutions use at k = 1, where no earlier unknowns
  // exist.
  if (n <= 0) {
    return 0.0;
  }
  requireVector(x.size(), n, incx, "SVDOTD");
  requireVector(y.size(), n, incy, "SVDOTD");
  const double* xp = x.data();
  const double* yp = y.data();
  // Products are added in walking order without scaling or compensation; another order could
  // change the last bits of the results built on it.
  double sum = 0.0;
  if (incx == 1 && incy == 1) {
    for (int k = 0; k < n; ++k) sum += xp[k] * yp[k];
    return sum;
  }
  std::ptrdiff_t ix = firstIndex(n, incx);
  std::ptrdiff_t iy = firstIndex(n, incy);
  for (int k = 0; k < n; ++k) {
    sum += xp[ix] * yp[iy];
    ix += incx;
    iy += incy;
  }
  return sum;
}

double SVASUMD(int n, std::span<const double> x, int incx) {
  // A non-positive increment yields 0 rather than a walk from the far end, unlike SVDOTD.
  if (n <= 0 || incx <= 0) {
    return 0.0;
  }
  requireVector(x.size(), n, incx, "SVASUMD");
  const double* xp = x.data();
  const std::size_t step = static_cast<std::size_t>(incx);
  const std::size_t end = static_cast<std::size_t>(n) * step;
  double sum = 0.0;
  for (std::size_t i = 0; i < end; i += step) sum += std::fabs(xp[i]);
  return sum;
}

double SVNORM2D(int n, std::span<const double> x, int incx) {
  if (n <= 0 || incx <= 0) {
    return 0.0;
  }
  requireVector(x.size(), n, incx, "SVNORM2D");
  const double* xp = x.data();
  const std::size_t step = static_cast<std::size_t>(incx);
  const std::size_t end = static_cast<std::size_t>(n) * step;
  // Leading zeros are passed over; the scale starts at the first non-zero
  // element, and from there every element (zeros included) enters the sum of
  // squares relative to the largest magnitude seen so far.
  std::size_t i = 0;
  while (i < end && xp[i] == 0.0) i += step;
  // Past this point the first element is non-zero, so the loop below never divides 0 by a scale of
  // 0.
  if (i >= end) {
    return 0.0;
  }
  // After each element the norm so far is scale·sqrt(ssq). Only ratios of at most 1 are squared,
  // so large elements do not overflow on squaring. For 3, 4: the first gives scale 3, ssq 1; the
  // second has r = 0.75, ssq = 0.5625 + 1 = 1.5625, scale 4, and the result is 4·1.25 = 5.
  double scale = 0.0;
  double ssq = 0.0;
  for (; i < end; i += step) {
    const double a = std::fabs(xp[i]);
    if (scale >= a) {
      const double r = a / scale;
      ssq += r * r;
    } else {
      const double r = scale / a;
      ssq = ssq * (r * r) + 1.0;
      scale = a;
    }
  }
  return scale * std::sqrt(ssq);
}

// The result counts elements from 1, not words, and 0 means none. SVLUFA adds k - 1 to get a row:
// at k = 2, a result of 2 means row 3.
int SVIMAXA(int n, std::span<const double> x, int incx) {
  if (n < 1) {
    return 0;
  }
  // A single element is the answer whatever the increment, and x is not read.
  if (n == 1) {
    return 1;
  }
  if (incx <= 0) {
    return 0;
  }
  requireVector(x.size(), n, incx, "SVIMAXA");
  const double* xp = x.data();
  int best = 1;
  double bestMagnitude = std::fabs(xp[0]);
  std::size_t ix = 0;
  for (int k = 2; k <= n; ++k) {
    ix += static_cast<std::size_t>(incx);
    const double magnitude = std::fabs(xp[ix]);
    // A NaN never wins this comparison, but one in the first element is never displaced, and the
    // result stays 1.
    if (magnitude > bestMagnitude) {  // strictly greater: the first of equals wins
      best = k;
      bestMagnitude = magnitude;
    }
  }
  return best;
}

float NPVMIN(int n, std::span<const float> x, int incx) { return extreme<true>(n, x, incx, "NPVMIN"); }
float NPVMAX(int n, std::span<const float> x, int incx) { return extreme<false>(n, x, incx, "NPVMAX"); }

}  // namespace kestra
