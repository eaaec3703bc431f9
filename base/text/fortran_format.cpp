// Fortran edit descriptors written the way gfortran writes them.
//
// The digits come from the C library's correctly rounded conversions (%e and %f round the exact
// binary value to nearest, ties to even), which is also where gfortran takes them from, so both
// agree digit for digit. What gfortran adds on top, and what is reproduced here step by step:
// - the field layout: the optional 0 before the point (dropped when the field is one short), the
//   sign of a negative value that rounds to zero, stars when the field overflows, and the rule
//   that a field of width 1 (or 2 with a sign) is always too narrow;
// - the exponent: "E+dd", or "+ddd" without the letter past 99, or "E+" with exactly e digits;
// - G editing: the choice between F and E is made by comparing the magnitude with the bounds
//   (10^k)(1 - 0.5/10^d) in the value's own floating-point arithmetic, not on the rounded digits,
//   so values just at a bound follow the comparison (0.95 under G10.1 gives "1." in double);
// - EN editing: the count of digits before the point is guessed from a one-digit conversion and
//   the digits are then cut (not rounded again) to that layout.
#include "base/text/fortran_format.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace kestra {

namespace {

enum class Edit { I, F, E, D, G, ES, EN };

// The digits of a non-negative finite m rounded to prec + 1 significant digits, and the decimal
// exponent of the first one (m ~ d.ddd x 10^exponent; 0 for zero).
struct SigDigits {
  std::string digits;
  int exponent = 0;
};

SigDigits printE(double m, int prec) {
  std::string buf(static_cast<std::size_t>(prec) + 32, '\0');
  int n = std::snprintf(buf.data(), buf.size(), "%.*e", prec, m);
  buf.resize(static_cast<std::size_t>(n));
  SigDigits out;
  std::size_t epos = buf.find('e');
  for (std::size_t i = 0; i < epos; ++i)
    if (buf[i] != '.') out.digits.push_back(buf[i]);
  out.exponent = std::atoi(buf.c_str() + epos + 1);
  return out;
}

std::string stripLeadingZeros(std::string s) {
  std::size_t k = s.find_first_not_of('0');
  if (k == std::string::npos) return "0";
  return s.substr(k);
}

// round(m x 10^q) to the nearest integer, ties to even, as a decimal text without leading zeros.
std::string fixedInteger(double m, int q) {
  if (m == 0.0) return "0";
  if (q >= 0) {
    std::string buf(static_cast<std::size_t>(q) + 400, '\0');
    int n = std::snprintf(buf.data(), buf.size(), "%.*f", q, m);
    buf.resize(static_cast<std::size_t>(n));
    std::string digits;
    for (char c : buf)
      if (c != '.') digits.push_back(c);
    return stripLeadingZeros(digits);
  }
  // A negative scale factor can ask for rounding to the left of the units digit: round the exact
  // expansion (767 significant digits hold any double exactly).
  SigDigits exact = printE(m, 766);
  int keep = exact.exponent + q + 1;  // digits left of the point in m x 10^q
  if (keep < 0) return "0";
  std::string whole = exact.digits.substr(0, static_cast<std::size_t>(keep));
  std::string rest = exact.digits.substr(static_cast<std::size_t>(keep));
  bool up = false;
  if (!rest.empty() && rest[0] > '5') {
    up = true;
  } else if (!rest.empty() && rest[0] == '5') {
    bool beyond = rest.find_first_not_of('0', 1) != std::string::npos;
    bool odd = !whole.empty() && ((whole.back() - '0') % 2 == 1);
    up = beyond || odd;
  }
  if (whole.empty()) whole = "0";
  if (up) {
    int i = static_cast<int>(whole.size()) - 1;
    while (i >= 0 && whole[static_cast<std::size_t>(i)] == '9') whole[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
      whole.insert(whole.begin(), '1');
    else
      ++whole[static_cast<std::size_t>(i)];
  }
  return stripLeadingZeros(whole);
}

// One real field before layout: sign, digits around the point, exponent.
struct RealField {
  bool negative = false;
  std::string before;  // digits before the point
  int nzero = 0;       // zeros right after the point
  std::string after;   // digits after them
  char letter = 0;     // exponent letter, 0 for F editing
  int exponent = 0;
  int edigits = 0;  // requested exponent digits, 0 when not given
};

// The field of width w (w = 0: the minimal width of F0.d); stars when it does not fit.
std::string layout(const RealField& p, int w, int d) {
  std::string expo;
  bool expOverflow = false;
  if (p.letter) {
    int e = p.exponent;
    int ae = std::abs(e);
    char buf[32];
    if (p.edigits <= 0) {
      if (ae > 999) {
        expOverflow = true;
      } else if (ae > 99) {
        std::snprintf(buf, sizeof buf, "%+04d", e);
        expo = buf;
      } else {
        std::snprintf(buf, sizeof buf, "%c%+03d", p.letter, e);
        expo = buf;
      }
    } else {
      int nd = 1;
      for (int i = ae; i >= 10; i /= 10) ++nd;
      if (nd > p.edigits) {
        expOverflow = true;
      } else {
        std::snprintf(buf, sizeof buf, "%c%+0*d", p.letter, p.edigits + 1, e);
        expo = buf;
      }
    }
  }
  int expoWidth = expOverflow ? 0 : static_cast<int>(expo.size());
  bool zero = p.before.find_first_not_of('0') == std::string::npos &&
              p.after.find_first_not_of('0') == std::string::npos;
  int sign = p.negative ? 1 : 0;
  int nbefore = static_cast<int>(p.before.size());
  int body = nbefore + p.nzero + static_cast<int>(p.after.size()) + expoWidth + 1;
  if (w <= 0) {  // F0.d only
    if (zero)
      w = d + sign + 1 + (d == 0 ? 1 : 0);
    else
      w = std::max(2, nbefore + p.nzero + static_cast<int>(p.after.size()) + sign + 1);
  }
  int nblanks = w - body - sign;
  if (nblanks < 0 || expOverflow || w == 1 || (w == 2 && sign))
    return std::string(static_cast<std::size_t>(w), '*');
  bool leadZero = nbefore == 0 && nblanks > 0;
  if (leadZero) --nblanks;
  std::string out(static_cast<std::size_t>(nblanks), ' ');
  if (p.negative) out += '-';
  if (leadZero) out += '0';
  out += p.before;
  out += '.';
  out.append(static_cast<std::size_t>(p.nzero), '0');
  out += p.after;
  out += expo;
  return out;
}

bool badSize(int w, int d) { return w < 0 || d < 0 || w > kFortranMaxWidth || d > kFortranMaxWidth; }

std::string infNan(double value, int w) {
  bool nan = std::isnan(value);
  bool negative = std::signbit(value);
  int nb = w;
  if (nb == 0) nb = (nan || !negative) ? 3 : 4;
  if (nb < 3) return std::string(static_cast<std::size_t>(nb), '*');
  std::string out(static_cast<std::size_t>(nb), ' ');
  if (nan) {
    out.replace(static_cast<std::size_t>(nb - 3), 3, "NaN");
    return out;
  }
  if (negative && nb == 3) return std::string(3, '*');
  int mark = negative ? 8 : 7;
  if (nb > mark)
    out.replace(static_cast<std::size_t>(nb - 8), 8, "Infinity");
  else
    out.replace(static_cast<std::size_t>(nb - 3), 3, "Inf");
  if (negative) out[static_cast<std::size_t>(nb > 8 ? nb - 9 : nb - 4)] = '-';
  return out;
}

std::optional<std::string> editF(double value, int w, int d, int scale) {
  if (badSize(w, d)) return std::nullopt;
  if (!std::isfinite(value)) return infNan(value, w);
  RealField p;
  p.negative = std::signbit(value);
  std::string s = fixedInteger(std::fabs(value), d + scale);
  if (static_cast<int>(s.size()) <= d) {
    p.after = std::string(static_cast<std::size_t>(d) - s.size(), '0') + s;
  } else {
    p.before = s.substr(0, s.size() - static_cast<std::size_t>(d));
    p.after = s.substr(s.size() - static_cast<std::size_t>(d));
    if (p.before == "0") p.before.clear();
  }
  return layout(p, w, d);
}

std::optional<std::string> editE(double value, int w, int d, int e, int scale, char letter) {
  if (badSize(w, d) || w == 0 || e < 0 || e > kFortranMaxWidth) return std::nullopt;
  if (!std::isfinite(value)) return infNan(value, w);
  if (d == 0 && scale == 0) return std::nullopt;
  if (scale <= -d || scale >= d + 2) return std::nullopt;
  double m = std::fabs(value);
  int prec = d + (scale <= 0 ? scale - 1 : 0);
  SigDigits sd = printE(m, prec);
  RealField p;
  p.negative = std::signbit(value);
  p.letter = letter;
  p.edigits = e;
  p.exponent = m == 0.0 ? 0 : sd.exponent + 1 - scale;
  if (scale < 0) {
    p.nzero = -scale;
    p.after = sd.digits;
  } else if (scale > 0) {
    p.before = sd.digits.substr(0, static_cast<std::size_t>(scale));
    p.after = sd.digits.substr(static_cast<std::size_t>(scale));
  } else {
    p.after = sd.digits;
  }
  return layout(p, w, d);
}

std::optional<std::string> editES(double value, int w, int d, int e) {
  if (badSize(w, d) || w == 0 || e < 0 || e > kFortranMaxWidth) return std::nullopt;
  if (!std::isfinite(value)) return infNan(value, w);
  double m = std::fabs(value);
  SigDigits sd = printE(m, d);
  RealField p;
  p.negative = std::signbit(value);
  p.letter = 'E';
  p.edigits = e;
  p.exponent = m == 0.0 ? 0 : sd.exponent;
  p.before = sd.digits.substr(0, 1);
  p.after = sd.digits.substr(1);
  return layout(p, w, d);
}

// 10^n by repeated multiplication in T, as the bounds of G editing are computed.
// (The reciprocal and the 0.1 below are taken in double, then rounded to T, as the runtime does.)
template <typename T>
T powerOfTen(int n) {
  T r = 1;
  for (int i = 0; i < (n >= 0 ? n : -n); ++i) r *= 10;
  return n >= 0 ? r : static_cast<T>(1.0 / static_cast<double>(r));
}

template <typename T>
std::optional<std::string> editEN(T tvalue, int w, int d, int e) {
  double value = static_cast<double>(tvalue);
  if (badSize(w, d) || w == 0 || e < 0 || e > kFortranMaxWidth) return std::nullopt;
  if (!std::isfinite(value)) return infNan(value, w);
  double m = std::fabs(value);
  // Guess the digits before the point from a one-digit conversion; a value that this conversion
  // rounds up to a power of ten (0.96E6 -> 1E6) still belongs to the decade below.
  SigDigits guess = printE(m, 0);
  int ge = guess.exponent;
  if (guess.digits[0] == '1') {
    volatile T scaled = powerOfTen<T>(-ge) * static_cast<T>(std::fabs(tvalue));
    volatile T gap = T(1) - scaled;
    if (gap > 0) --ge;
  }
  int guessBefore = ((ge % 3) + 3) % 3;
  SigDigits sd = printE(m, d + guessBefore);
  int ex = m == 0.0 ? 0 : sd.exponent;
  int nbefore = ((ex % 3) + 3) % 3;
  ex -= nbefore;
  ++nbefore;
  // Lay the printed digits out without rounding again: missing ones are zeros, extra ones dropped.
  std::string digits = sd.digits;
  std::size_t need = static_cast<std::size_t>(nbefore + d);
  if (digits.size() < need) digits.append(need - digits.size(), '0');
  RealField p;
  p.negative = std::signbit(value);
  p.letter = 'E';
  p.edigits = e;
  p.exponent = ex;
  p.before = digits.substr(0, static_cast<std::size_t>(nbefore));
  p.after = digits.substr(static_cast<std::size_t>(nbefore), static_cast<std::size_t>(d));
  return layout(p, w, d);
}

template <typename T>
std::optional<std::string> editG(T tvalue, int w, int d, int e, int scale) {
  double value = static_cast<double>(tvalue);
  if (badSize(w, d) || w == 0 || e < 0 || e > kFortranMaxWidth) return std::nullopt;
  if (!std::isfinite(value)) return infNan(value, w);
  T m = tvalue < 0 || std::signbit(value) ? -tvalue : tvalue;
  const T r = T(0.5);
  T expD = powerOfTen<T>(d);
  T rsc = T(1) - r / expD;
  volatile T low = static_cast<T>(0.1 * static_cast<double>(rsc));
  volatile T gap = expD - m;
  if ((m > 0 && (m < low || r >= gap)) || d == 0) return editE(value, w, d, e, scale, 'E');

  // k digits before the point when 10^(k-1) rsc <= m < 10^k rsc; found by halving as gfortran does,
  // so that a magnitude equal to a bound goes to the decade above.
  int mid = 0, lo = 0, hi = d + 1, lbound = 0, ubound = d + 1;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    volatile T bound = powerOfTen<T>(mid - 1) * rsc;
    if (m < bound) {
      ubound = mid;
      if (ubound == lbound + 1) break;
      hi = mid - 1;
    } else if (m > bound) {
      lbound = mid;
      if (ubound == lbound + 1) {
        ++mid;
        break;
      }
      lo = mid + 1;
    } else {
      ++mid;
      break;
    }
  }
  int npad = e <= 0 ? 4 : e + 2;
  if (npad >= w) npad = w - 1;
  int fd = m == 0 ? d - 1 : d + 1 - mid;
  std::optional<std::string> f = editF(value, w - npad, fd, 0);
  if (!f) return std::nullopt;
  if (f->find('*') != std::string::npos) return std::string(static_cast<std::size_t>(w), '*');
  return *f + std::string(static_cast<std::size_t>(npad), ' ');
}

std::optional<std::string> editI(long long value, int w, int m) {
  if (w < 0 || w > kFortranMaxWidth || m > kFortranMaxWidth) return std::nullopt;
  if (value == 0 && m == 0) return std::string(static_cast<std::size_t>(w), ' ');
  unsigned long long mag =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(mag);
  if (m > static_cast<int>(digits.size())) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  if (value < 0) digits.insert(digits.begin(), '-');
  if (w == 0) return digits;
  if (static_cast<int>(digits.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - digits.size(), ' ') + digits;
}

// One parsed format: "(" [kP[,]] [r] descriptor ")" with blanks ignored.
struct Descriptor {
  Edit edit = Edit::F;
  int scale = 0;
  int w = 0;
  int d = -1;
  int e = 0;
};

class Parser {
 public:
  explicit Parser(std::string_view text) {
    for (char c : text)
      if (c != ' ' && c != '\t') s_.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }

  std::optional<Descriptor> parse() {
    Descriptor desc;
    if (!eat('(')) return std::nullopt;
    // A leading number is a scale factor when P follows, otherwise a repeat count.
    if (peekSigned()) {
      std::optional<int> n = number(true);
      if (!n) return std::nullopt;
      if (eat('P')) {
        desc.scale = *n;
        eat(',');
        if (std::isdigit(static_cast<unsigned char>(peek())) && !number(false))
          return std::nullopt;  // repeat count
      } else if (*n <= 0) {
        return std::nullopt;
      }
    }
    if (eat('I')) {
      desc.edit = Edit::I;
      if (desc.scale != 0) return std::nullopt;
    } else if (eat('F')) {
      desc.edit = Edit::F;
    } else if (eat('E')) {
      desc.edit = eat('S') ? Edit::ES : eat('N') ? Edit::EN : Edit::E;
    } else if (eat('D')) {
      desc.edit = Edit::D;
    } else if (eat('G')) {
      desc.edit = Edit::G;
    } else {
      return std::nullopt;
    }
    std::optional<int> w = number(false);
    if (!w) return std::nullopt;
    desc.w = *w;
    if (eat('.')) {
      std::optional<int> d = number(false);
      if (!d) return std::nullopt;
      desc.d = *d;
    }
    bool hasExp =
        desc.edit == Edit::E || desc.edit == Edit::G || desc.edit == Edit::ES || desc.edit == Edit::EN;
    if (hasExp && desc.d >= 0 && eat('E')) {
      std::optional<int> e = number(false);
      if (!e || *e == 0) return std::nullopt;
      desc.e = *e;
    }
    if (!eat(')') || pos_ != s_.size()) return std::nullopt;
    if (desc.edit != Edit::I && desc.d < 0) return std::nullopt;
    if (desc.w == 0 && desc.edit != Edit::I && desc.edit != Edit::F) return std::nullopt;
    if (desc.w > kFortranMaxWidth || desc.d > kFortranMaxWidth || desc.e > kFortranMaxWidth ||
        std::abs(desc.scale) > kFortranMaxWidth)
      return std::nullopt;
    return desc;
  }

 private:
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool peekSigned() const {
    char c = peek();
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+';
  }
  std::optional<int> number(bool allowSign) {
    int sign = 1;
    if (allowSign && (peek() == '-' || peek() == '+')) sign = s_[pos_++] == '-' ? -1 : 1;
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return std::nullopt;
    long long v = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      v = v * 10 + (s_[pos_++] - '0');
      if (v > 1000000) return std::nullopt;
    }
    return static_cast<int>(sign * v);
  }

  std::string s_;
  std::size_t pos_ = 0;
};

template <typename T>
bool formatWith(std::string_view format, T value, std::string& out) {
  out.clear();
  std::optional<Descriptor> desc = Parser(format).parse();
  if (!desc) return false;
  double v = static_cast<double>(value);
  std::optional<std::string> r;
  switch (desc->edit) {
    case Edit::I: {
      // gfortran refuses a real item under I editing; a whole value is written as the integer.
      if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) >= 9.2e18) return false;
      r = editI(static_cast<long long>(v), desc->w, desc->d);
      break;
    }
    case Edit::F:
      r = editF(v, desc->w, desc->d, desc->scale);
      break;
    case Edit::E:
      r = editE(v, desc->w, desc->d, desc->e, desc->scale, 'E');
      break;
    case Edit::D:
      r = editE(v, desc->w, desc->d, 0, desc->scale, 'D');
      break;
    case Edit::G:
      r = editG<T>(value, desc->w, desc->d, desc->e, desc->scale);
      break;
    case Edit::ES:
      r = editES(v, desc->w, desc->d, desc->e);
      break;
    case Edit::EN:
      r = editEN<T>(value, desc->w, desc->d, desc->e);
      break;
  }
  if (!r) return false;
  out = std::move(*r);
  return true;
}

}  // namespace

std::string fortranI(long long value, int w, int m) { return editI(value, w, m).value_or(std::string()); }

std::string fortranF(double value, int w, int d, int scale) {
  return editF(value, w, d, scale).value_or(std::string());
}

std::string fortranE(double value, int w, int d, int e, int scale) {
  return editE(value, w, d, e, scale, 'E').value_or(std::string());
}

std::string fortranD(double value, int w, int d, int scale) {
  return editE(value, w, d, 0, scale, 'D').value_or(std::string());
}

std::string fortranG(double value, int w, int d, int e, int scale) {
  return editG<double>(value, w, d, e, scale).value_or(std::string());
}

std::string fortranGReal(float value, int w, int d, int e, int scale) {
  return editG<float>(value, w, d, e, scale).value_or(std::string());
}

std::string fortranES(double value, int w, int d, int e) {
  return editES(value, w, d, e).value_or(std::string());
}

std::string fortranEN(double value, int w, int d, int e) {
  return editEN<double>(value, w, d, e).value_or(std::string());
}

std::string exponentThatFits(double value, int w, int d) {
  if (w < 1) return {};
  if (!std::isfinite(value)) return fortranE(value, w, std::max(d, 1), 0, 1);
  for (int k = std::max(d, 1); k >= 1; --k) {
    for (const int e : {2, 3}) {
      std::string text = fortranE(value, w, k, e, 1);
      if (!text.empty() && text.find('*') == std::string::npos) return text;
    }
  }
  return std::string(static_cast<std::size_t>(w), '*');
}

bool hasLetterlessExponent(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i)
    if ((text[i] == '+' || text[i] == '-') && text[i - 1] >= '0' && text[i - 1] <= '9') return true;
  return false;
}

bool fortranFormat(std::string_view format, double value, std::string& out) {
  return formatWith<double>(format, value, out);
}

bool fortranFormatReal(std::string_view format, float value, std::string& out) {
  return formatWith<float>(format, value, out);
}

}  // namespace kestra
