// String kit: conversions between texts and numbers, and the two output
// formats (single and double precision) that numbers are printed with.
#include "base/text/string_kit.hpp"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace kestra {

namespace {

bool numIsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool numIsDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number at the start of s: [sign] digits [. digits] [exponent],
// with at least one mantissa digit. Reads it as the C library's strtod reads
// a decimal number, but independent of the locale's decimal point; returns
// the count of characters used, 0 when no number starts there.
std::size_t readDecimal(std::string_view s, double& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const std::size_t mantissaStart = i;
  // Power of ten of the first significant digit, to tell an overflow from
  // an underflow when the value does not fit.
  long leadPower = 0;
  bool significant = false;
  long integerDigits = 0;
  while (i < s.size() && numIsDigit(s[i])) {
    if (!significant && s[i] != '0') significant = true;
    if (significant) ++integerDigits;
    ++i;
  }
  std::size_t digits = i - mantissaStart;
  if (significant) leadPower = integerDigits - 1;
  if (i < s.size() && s[i] == '.') {
    ++i;
    long place = 0;
    while (i < s.size() && numIsDigit(s[i])) {
      --place;
      if (!significant && s[i] != '0') {
        significant = true;
        leadPower = place;
      }
      ++digits;
      ++i;
    }
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    if (j < s.size() && numIsDigit(s[j])) {
      long exponent = 0;
      while (j < s.size() && numIsDigit(s[j])) {
        if (exponent < 1000000) exponent = exponent * 10 + (s[j] - '0');
        ++j;
      }
      leadPower += expNegative ? -exponent : exponent;
      i = j;
    }
  }
  // from_chars takes no plus sign; the minus is put back by hand.
  double magnitude = 0.0;
  const auto [end, ec] = std::from_chars(s.data() + mantissaStart, s.data() + i, magnitude);
  if (ec == std::errc::result_out_of_range) {
    magnitude = (significant && leadPower > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  (void)end;
  value = negative ? -magnitude : magnitude;
  return i;
}

// ---- Output formats ------------------------------------------------------

// The default digit count: the powers of ten that still change 1.0 when added
// to it, less two.
int defaultDigits() {
  int count = 0;
  volatile double power = 1.0;
  for (;;) {
    volatile double sum = 1.0 + power;
    if (sum == 1.0) break;
    ++count;
    power = power / 10.0;
  }
  return count > 2 ? count - 2 : count - 1;
}

std::string defaultFormat() {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%%.%dg", defaultDigits());
  return buffer;
}

struct SkNumberFormats {
  std::optional<std::string> floatFormat;
  std::optional<std::string> doubleFormat;
};
SkNumberFormats g_numberFormats;

// A format is used as a printf format with one double argument, so it may
// hold exactly one floating-point conversion and nothing that would read
// another argument; widths and precisions are bounded so that the printed
// text stays small.
bool validFormat(std::string_view f) {
  int conversions = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    ++i;
    if (i < f.size() && f[i] == '%') continue;
    while (i < f.size() && (f[i] == '-' || f[i] == '+' || f[i] == ' ' || f[i] == '#' || f[i] == '0')) ++i;
    int widthDigits = 0;
    while (i < f.size() && numIsDigit(f[i])) ++i, ++widthDigits;
    if (widthDigits > 3) return false;
    if (i < f.size() && f[i] == '.') {
      ++i;
      int precisionDigits = 0;
      while (i < f.size() && numIsDigit(f[i])) ++i, ++precisionDigits;
      if (precisionDigits > 3) return false;
    }
    if (i < f.size() && f[i] == 'l') ++i;
    if (i >= f.size() || std::string_view("eEfFgGaA").find(f[i]) == std::string_view::npos) return false;
    ++conversions;
  }
  return conversions == 1;
}

void setFormat(std::optional<std::string>& slot, SkText format) {
  if (format && validFormat(format.view()))
    slot = std::string(format.view());
  else
    slot = defaultFormat();
}

std::string printWith(std::optional<std::string>& slot, double value) {
  if (!slot) slot = defaultFormat();
  const int length = std::snprintf(nullptr, 0, slot->c_str(), value);
  if (length < 0) return std::string();
  std::string printed(static_cast<std::size_t>(length) + 1, '\0');
  std::snprintf(printed.data(), printed.size(), slot->c_str(), value);
  printed.resize(static_cast<std::size_t>(length));
  // Tidying is for digits; "inf" and "nan" would come out as "inf.0".
  if (!std::isfinite(value)) return printed;
  return SkTidyNumber(printed).value_or(std::string());
}

}  // namespace

int SkToDouble(SkText text, double& value) {
  if (!text || SkIsBlank(text)) return 0;
  const std::string_view v = text.view();
  if (std::string_view("0123456789.+-").find(v.front()) == std::string_view::npos) return 0;
  std::string copy(v);
  for (char& c : copy)
    if (c == 'd' || c == 'D') c = 'e';
  double read = 0.0;
  std::size_t used = readDecimal(copy, read);
  value = read;
  if (used == 0) return 0;
  while (used < copy.size() && numIsWhite(copy[used])) ++used;
  if (used != copy.size()) return 0;
  return (read > -DBL_MAX && read < DBL_MAX) ? 1 : 0;
}

int SkToInt(SkText text, int& value) {
  double read = 0.0;
  if (!SkToDouble(text, read)) return 0;
  if (!(read > -2147483647.0 && read < 2147483647.0) || read != std::trunc(read)) return 0;
  value = static_cast<int>(read);
  return 1;
}

int SkToFloat(SkText text, float& value) {
  double read = 0.0;
  if (!SkToDouble(text, read)) return 0;
  if (!(read > -3.4028235e38 && read < 3.4028235e38)) return 0;
  // Between the largest float and the limit the value rounds to the largest
  // float; clamping keeps the conversion defined.
  value = static_cast<float>(
      std::fmax(-static_cast<double>(FLT_MAX), std::fmin(read, static_cast<double>(FLT_MAX))));
  return 1;
}

std::string SkIntToText(int value) { return std::to_string(value); }

std::string SkFloatToText(float value) {
  return printWith(g_numberFormats.floatFormat, static_cast<double>(value));
}

std::string SkDoubleToText(double value) { return printWith(g_numberFormats.doubleFormat, value); }

void SkSetFloatFormat(SkText format) { setFormat(g_numberFormats.floatFormat, format); }

void SkSetDoubleFormat(SkText format) { setFormat(g_numberFormats.doubleFormat, format); }

std::optional<std::string> SkTidyNumber(SkText text) {
  if (!text) return std::nullopt;
  const std::string_view v = text.view();
  std::size_t split = v.find('e');
  if (split == std::string_view::npos) split = v.find('E');
  std::string mantissa(v.substr(0, split));
  const std::string_view exponent = split == std::string_view::npos ? std::string_view() : v.substr(split);
  if (v.find('.') != std::string_view::npos) {
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  }
  if (!mantissa.empty() && mantissa.back() == '.')
    mantissa += '0';
  else if (mantissa.find('.') == std::string::npos)
    mantissa += ".0";
  if (exponent.find_first_of("123456789") != std::string_view::npos) mantissa.append(exponent);
  return mantissa;
}

namespace {

// Flags the entries that read (with `read`, SkToFloat or SkToDouble) as the
// number the text reads as, compared in that reader's precision.
template <class T>
int flagEqualNumbers(SkText text, std::span<const std::string> array, std::vector<int>& flags,
                     int (*read)(SkText, T&)) {
  flags.assign(array.size(), 0);
  T wanted{};
  if (!read(text, wanted)) return 0;
  int count = 0;
  for (std::size_t i = 0; i < array.size(); ++i) {
    T entry{};
    if (read(array[i], entry) && entry == wanted) {
      flags[i] = 1;
      ++count;
    }
  }
  return count;
}

}  // namespace

int SkArrayRealFlags(SkText text, std::span<const std::string> array, std::vector<int>& flags) {
  return flagEqualNumbers(text, array, flags, SkToFloat);
}

int SkArrayDblFlags(SkText text, std::span<const std::string> array, std::vector<int>& flags) {
  return flagEqualNumbers(text, array, flags, SkToDouble);
}

}  // namespace kestra
