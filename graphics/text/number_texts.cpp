// The number texts keep the digit loop of single-precision arithmetic: the
// value is normalised with the single-precision tenth, rounded by adding
// 0.5000001 (single precision) in the last place, and the digits are taken
// one by one as integer parts, so labels come out as they always have.
#include "graphics/text/number_texts.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestra {
namespace {

constexpr double kTenth = static_cast<double>(0.1f);
constexpr double kHalf = static_cast<double>(0.5000001f);

void fillField(std::span<char> text, char c) { std::fill(text.begin(), text.end(), c); }

// Writes the next digit of v at text[pos] and moves v on to the next one.
void putDigit(std::span<char> text, int& pos, double& v) {
  const int digit = std::clamp(static_cast<int>(v), 0, 9);
  v = (v - static_cast<double>(static_cast<float>(digit))) * 10.0;
  text[static_cast<std::size_t>(pos++)] = static_cast<char>('0' + digit);
}

void putChar(std::span<char> text, int& pos, char c) { text[static_cast<std::size_t>(pos++)] = c; }

}  // namespace

int RFMTXT(float X, char STYLE, int NDEC, std::span<char> TEXT) {
  if (!std::isfinite(X)) {
    // Not a number to write: the field says so, as for one that does not fit.
    fillField(TEXT, '*');
    return -1;
  }
  fillField(TEXT, ' ');
  const bool expo = STYLE == 'E' || STYLE == 'e';
  const int length = static_cast<int>(TEXT.size());
  const int ndec = std::max(NDEC, 0);
  double v = std::fabs(static_cast<double>(X));
  const bool negative = X < 0.0f;
  const int s = negative ? 1 : 0;
  int e = 0;
  if (v > 1e-30) {
    while (v >= 10.0) {
      v *= kTenth;
      ++e;
    }
    while (v < 1.0) {
      v *= 10.0;
      --e;
    }
    const int k = expo ? ndec : ndec + e;
    v += kHalf * std::pow(10.0, -k);
    if (v >= 10.0) {
      v *= kTenth;
      ++e;
    }
  } else {
    v = 0.0;
    e = expo ? 0 : -1;
  }

  int start = 0;
  bool shortMantissa = false;  // E form without its leading digit: ".dd" and e + 1
  bool leadingZero = true;
  if (expo) {
    if (length - ndec - 6 < 0)
      start = -1;
    else if (length - s - ndec - 6 == -1)
      shortMantissa = true;
    else
      start = length - s - ndec - 6;
  } else if (e >= 0) {
    start = length - s - e - ndec - 2;
  } else if (length - s - ndec == 1) {
    leadingZero = false;
  } else {
    start = length - s - ndec - 2;
  }
  if (start < 0) {
    fillField(TEXT, '*');
    return -1;
  }

  int pos = start;
  if (negative) putChar(TEXT, pos, '-');
  if (expo) {
    if (shortMantissa) {
      putChar(TEXT, pos, '.');
      for (int i = 0; i < ndec; ++i) putDigit(TEXT, pos, v);
      ++e;
    } else {
      putDigit(TEXT, pos, v);
      putChar(TEXT, pos, '.');
      for (int i = 0; i < ndec; ++i) putDigit(TEXT, pos, v);
    }
    putChar(TEXT, pos, STYLE);
    putChar(TEXT, pos, e < 0 ? '-' : '+');
    const int a = std::abs(e);
    putChar(TEXT, pos, static_cast<char>('0' + a / 10 % 10));
    putChar(TEXT, pos, static_cast<char>('0' + a % 10));
  } else if (e >= 0) {
    for (int i = 0; i <= e; ++i) putDigit(TEXT, pos, v);
    putChar(TEXT, pos, '.');
    for (int i = 0; i < ndec; ++i) putDigit(TEXT, pos, v);
  } else {
    if (leadingZero) putChar(TEXT, pos, '0');
    putChar(TEXT, pos, '.');
    const int zeros = std::min(ndec, -e - 1);
    for (int i = 0; i < zeros; ++i) putChar(TEXT, pos, '0');
    for (int i = zeros; i < ndec; ++i) putDigit(TEXT, pos, v);
  }
  return start;
}

int IFMTXT(int N, int BASE, std::span<char> TEXT) {
  if (BASE < 2 || BASE > 16) return -2;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  fillField(TEXT, ' ');
  int pos = static_cast<int>(TEXT.size());
  int n = N;
  do {
    if (pos == 0) {
      fillField(TEXT, '*');
      return -1;
    }
    TEXT[static_cast<std::size_t>(--pos)] = kDigits[std::abs(n % BASE)];
    n /= BASE;
  } while (n != 0);
  if (N < 0) {
    if (pos == 0) {
      fillField(TEXT, '*');
      return -1;
    }
    TEXT[static_cast<std::size_t>(--pos)] = '-';
  }
  return pos;
}

}  // namespace kestra
