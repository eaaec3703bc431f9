// Random and mutated formulas through the parser, the call check, the encoder
// and the evaluator. Every formula is either refused with a message, or
// accepted with the value that an independent reading of the same text gives
// (a recursive-descent reader with the language's precedence: "**" from the
// right, then the unary signs, "/", "*", "+" and "-").
#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "functions/formulas/formula_evaluation.hpp"
#include "testsupport/functions/formula_support.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra {
namespace {

// ---- The independent reader ------------------------------------------------

// A number as digits with at most one point (at least one digit), then an
// optional exponent "E" with an optional sign and digits; with SIGNED a
// leading sign, with BARE an exponent written as a sign and digits alone.
bool plainNumber(const std::string& t, bool isSigned, bool bare) {
  std::size_t i = 0;
  if (isSigned && i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < t.size(); ++i) {
    if (std::isdigit(static_cast<unsigned char>(t[i]))) {
      ++digits;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A point alone is no number, while "5." and ".5" both are.
  if (digits == 0) return false;
  if (i == t.size()) return true;
  if (t[i] == 'E') {
    ++i;
  } else if (!(bare && (t[i] == '+' || t[i] == '-'))) {
    return false;
  }
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t start = i;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
  // An exponent needs at least one digit and nothing may follow it, so "1E", "1E+" and "1E5X" are
  // all refused.
  return i > start && i == t.size();
}

// Computes the value while it reads, with one method for each level of precedence and no tree in
// between. A text that breaks the grammar throws Refused; an operation without a value only sets
// failed_ and goes on with 0, so the rest of the text is still checked.
class Reader {
 public:
  Reader(std::string_view s, const std::vector<double>& x) : s_(s), x_(x) {}

  // The value, a failure of the value (nullopt with failed set), or a
  // refusal of the text (nullopt).
  std::optional<double> read(bool& failed) {
    failed = false;
    pos_ = 0;
    try {
      const double v = expr();
      skip();
      // Text left over is a refusal, and it is tested before failed_: a malformed formula counts
      // as refused even when an operation in it has failed.
      if (pos_ != s_.size()) return std::nullopt;
      if (failed_) {
        failed = true;
        return std::nullopt;
      }
      return v;
    } catch (const Refused&) {
      return std::nullopt;
    }
  }

 private:
  struct Refused {};
  std::string_view s_;
  const std::vector<double>& x_;
  std::size_t pos_ = 0;
  // Set by a failing operation and never cleared, so a Reader serves one text; the test makes a
  // new one for each formula.
  bool failed_ = false;

  static char up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
  void skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  char peek() {
    skip();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }
  double fail() {
    failed_ = true;
    return 0;
  }

  // Only the first term may carry a sign; later ones go through term(), so "x+-y" is refused.
  // Terms are combined from the left: 10-3-2 is 5.
  double expr() {
    double v = sterm();
    for (;;) {
      const char c = peek();
      if (c != '+' && c != '-') return v;
      ++pos_;
      const double r = term();
      v = c == '+' ? v + r : v - r;
    }
  }
  // The sign belongs to the first power only, and "/" binds more tightly than "*": 2*7/2 is read
  // as 2*(7/2). This order matters for the last bits, since the test compares values exactly.
  double sterm() {
    double v = squot();
    while (peek() == '*' && !isPower()) {
      ++pos_;
      v = v * quot();
    }
    return v;
  }
  double term() {
    double v = quot();
    while (peek() == '*' && !isPower()) {
      ++pos_;
      v = v * quot();
    }
    return v;
  }
  // A zero divisor of either sign is a failure of the value, not an infinity.
  double divide(double a, double b) { return b == 0 ? fail() : a / b; }
  double squot() {
    double v = spow();
    while (peek() == '/') {
      ++pos_;
      v = divide(v, pow());
    }
    return v;
  }
  double quot() {
    double v = pow();
    while (peek() == '/') {
      ++pos_;
      v = divide(v, pow());
    }
    return v;
  }
  // The sign is applied after the power, so -3**2 is -9. Subtracting from 0 gives +0 for a zero
  // value, where plain negation would give -0.
  double spow() {
    const char c = peek();
    if (c == '+' || c == '-') {
      ++pos_;
      const double v = pow();
      return c == '-' ? 0 - v : v;
    }
    return pow();
  }
  // Expects pos_ to stand on an asterisk and looks for a second one without moving. Blanks between
  // the two are allowed, so "* *" is also a power.
  bool isPower() {
    std::size_t p = pos_ + 1;
    while (p < s_.size() && s_[p] == ' ') ++p;
    return p < s_.size() && s_[p] == '*';
  }
  // The exponent is read by pow() itself, which groups from the right: 2**3**2 is 2**9 = 512. As
  // pow() takes no sign, "2**-1" is refused and needs parentheses.
  double pow() {
    const double a = primary();
    if (peek() == '*' && isPower()) {
      ++pos_;
      skip();
      ++pos_;
      const double b = pow();
      return power(a, b);
    }
    return a;
  }
  // The formula power.
  double power(double x, double y) {
    if (x > 0 || std::isnan(x)) return std::pow(x, y);
    // 0**0 is 1 and a positive exponent gives 0; a negative or NaN exponent fails.
    if (x == 0) return y == 0 ? 1 : (y > 0 ? 0 : fail());
    // A negative base with exponent 0 fails here, whereas the function Power gives 1 for the same
    // arguments.
    if (y == 0) return fail();
    // Rounds half away from zero to find the nearest integer; a negative base needs an exponent
    // equal to it. For 2.5 the result is 3, so the power fails.
    const double n = std::trunc(y >= 0 ? y + 0.5 : y - 0.5);
    if (y != n) return fail();
    const double r = std::pow(-x, y);
    // The power was taken of the positive base, so an odd exponent must put the sign back: (-2)**3
    // is -(2**3) = -8.
    return std::fmod(std::fabs(n), 2.0) == 1.0 ? -r : r;
  }
  // Collects the characters of a number across blanks, so "1 000" is 1000, and turns the exponent
  // letter D into E. A sign is taken only right after the exponent letter, which leaves the plus
  // of "1+5" to expr(). Whether the result is well formed is left to plainNumber.
  std::string number() {
    std::string t;
    bool exp = false;
    char prev = 0;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == ' ') {
        ++pos_;
        continue;
      }
      const char u = up(c);
      const bool ok = t.empty() || std::isdigit(static_cast<unsigned char>(c)) ||
                      (c == '.' && t.find('.') == std::string::npos && !exp) ||
                      ((u == 'E' || u == 'D') && !exp) ||
                      ((c == '+' || c == '-') && (prev == 'E' || prev == 'D'));
      if (!ok) break;
      if (u == 'E' || u == 'D') exp = true;
      prev = u;
      t += u == 'D' ? 'E' : u;
      ++pos_;
    }
    return t;
  }
  // Blanks inside and after a name are skipped too, so "x y" is the single name XY, and on return
  // pos_ is at the end or on a character that is not blank.
  std::string name() {
    std::string t;
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == ' ') {
        ++pos_;
        continue;
      }
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) break;
      t += up(c);
      ++pos_;
    }
    return t;
  }
  double primary() {
    const char c = peek();
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const std::string t = number();
      // The length limit of 16 counts the characters without blanks.
      if (t.size() > 16 || !plainNumber(t, false, false)) throw Refused{};
      const double v = std::strtod(t.c_str(), nullptr);
      // A literal beyond the double range, such as 1e309, is a refusal of the text and not a
      // failure of the value.
      if (!std::isfinite(v)) throw Refused{};
      return v;
    }
    if (std::isalpha(static_cast<unsigned char>(c))) {
      const std::string n = name();
      // Needs no skip(), because name() has already passed the blanks before the parenthesis.
      if (pos_ < s_.size() && s_[pos_] == '(') return call(n);
      if (n == "X") return x_[0];
      if (n == "Y") return x_[1];
      if (n == "Z") return x_[2];
      throw Refused{};
    }
    if (c == '(') {
      ++pos_;
      const double v = expr();
      if (peek() != ')') throw Refused{};
      ++pos_;
      return v;
    }
    throw Refused{};
  }
  // The defaults hold for each option that a call of OptFun leaves out; mode 1 is linear and 2 is
  // square.
  struct Options {
    int mode = 1;
    double scale = 1;
    int count = 0;
    std::string label;
  };
  static std::optional<double> real(std::string v) {
    std::string t;
    for (const char c : v) {
      if (c != ' ') t += up(c) == 'D' ? 'E' : up(c);
    }
    if (t.empty()) return std::nullopt;
    if (!plainNumber(t, true, false)) return std::nullopt;
    const std::size_t e = t.find_first_of("+-", 1);
    if (e != std::string::npos && t[e - 1] != 'E') t.insert(e, "E");
    const double d = std::strtod(t.c_str(), nullptr);
    if (!std::isfinite(d)) return std::nullopt;
    return d;
  }
  // An option setting NAME=value of OptFun.
  void option(const std::string& n, Options& o) {
    ++pos_;  // "="
    std::size_t p = pos_;
    while (p < s_.size() && s_[p] == ' ') ++p;
    std::string v;
    if (p < s_.size() && s_[p] == '\'') {
      ++p;
      for (;;) {
        if (p >= s_.size()) throw Refused{};
        if (s_[p] == '\'') {
          // A doubled quote stands for one quote and does not end the value: 'it''s' gives it's,
          // four characters.
          if (p + 1 < s_.size() && s_[p + 1] == '\'') {
            v += '\'';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        v += s_[p++];
      }
    } else {
      // Without quotes the value runs to the next comma or closing parenthesis and loses its
      // blanks; a value containing one of these has to be quoted.
      while (p < s_.size() && s_[p] != ',' && s_[p] != ')') {
        if (s_[p] != ' ') v += s_[p];
        ++p;
      }
      if (p >= s_.size()) throw Refused{};
    }
    if (v.empty() || v.size() > 80) throw Refused{};
    pos_ = p;
    if (n == "MODE") {
      std::string u;
      for (const char c : v) u += up(c);
      if (u == "LINEAR") {
        o.mode = 1;
      } else if (u == "SQUARE") {
        o.mode = 2;
      } else {
        throw Refused{};
      }
    } else if (n == "SCALE" || n == "COUNT") {
      const std::optional<double> d = real(v);
      if (!d) throw Refused{};
      if (n == "SCALE") {
        o.scale = *d;
      } else {
        // The range test comes before the cast, which would be undefined for a value that does not
        // fit an int.
        if (*d != std::trunc(*d) || std::fabs(*d) > 2147483647.0) throw Refused{};
        o.count = static_cast<int>(*d);
      }
    } else if (n == "LABEL") {
      // Trailing blanks are dropped because the length of the label enters the value of OptFun.
      o.label = v;
      while (!o.label.empty() && o.label.back() == ' ') o.label.pop_back();
    } else {
      throw Refused{};
    }
  }
  double call(const std::string& n) {
    ++pos_;  // "("
    Options o;
    std::vector<double> args;
    for (;;) {
      // Options, then an argument.
      for (;;) {
        // A name may begin an option or an argument, and only the "=" after it tells. Without one,
        // or in another function than OptFun, the position goes back so that expr() reads the name
        // again.
        const std::size_t save = pos_;
        if (!std::isalpha(static_cast<unsigned char>(peek()))) break;
        const std::string on = name();
        if (peek() != '=' || n != "OPTFUN") {
          pos_ = save;
          break;
        }
        option(on, o);
        if (peek() == ',') ++pos_;
      }
      // Reached for an empty list, after options alone and after a trailing comma. The number of
      // arguments is judged only below, where a wrong count ends in the final refusal.
      if (peek() == ')') break;
      args.push_back(expr());
      while (std::isalpha(static_cast<unsigned char>(peek())) && n == "OPTFUN") {
        const std::size_t save = pos_;
        const std::string on = name();
        if (peek() != '=') {
          pos_ = save;
          break;
        }
        option(on, o);
      }
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() != ')') throw Refused{};
      break;
    }
    ++pos_;
    // About 702.87, the largest y * ln|x| that Power accepts: Power(10, 305) gives 702.29 and
    // passes, Power(10, 306) gives 704.59 and fails. The operator "**" has no such limit.
    const double T = std::log(0.001 * DBL_MAX);
    if (n == "LOG" && args.size() == 1) return args[0] > 0 ? std::log(args[0]) : fail();
    if (n == "SQRT" && args.size() == 1) return args[0] >= 0 ? std::sqrt(args[0]) : fail();
    if (n == "SIN_RADIANS" && args.size() == 1) return std::sin(args[0]);
    if (n == "POWER" && args.size() == 2) {
      const double x = args[0];
      const double y = args[1];
      if (x == 0) return y < 0 || std::isnan(y) ? fail() : (y == 0 ? 1.0 : 0.0);
      // A negative base needs a finite integer exponent, as its power would otherwise not be real.
      if (x < 0 && !(std::isfinite(y) && y - std::round(y) == 0.0)) return fail();
      if (y * std::log(std::fabs(x)) > T) return fail();
      const double v = std::pow(std::fabs(x), y);
      return x < 0 && std::fmod(std::fabs(y), 2.0) == 1.0 ? -v : v;
    }
    if (n == "OPTFUN" && args.size() == 1) {
      const double x = args[0];
      // Every option changes the result, so one that is lost or misread shows up in the value.
      // With x = 3, mode square, scale 2, count -1 and label abc it is 2*9 - 1 + 3000 = 3017.
      return (o.mode == 1 ? o.scale * x : o.scale * x * x) + o.count +
             1000.0 * static_cast<double>(o.label.size());
    }
    throw Refused{};
  }
};

// ---- The generator -----------------------------------------------------------

class Generator {
 public:
  explicit Generator(std::mt19937_64& g) : g_(g) {}

  std::string formula(int depth) { return expr(depth, true); }

  // Makes one to three random edits, each on the result of the one before. An edit can empty the
  // string, hence the tests for empty and the position 0 in that case.
  std::string mutate(std::string s) {
    static const std::string alphabet = "xyz0123456789.+-*/()=, 'eEdD_#LogPwrOptFun";
    const int n = 1 + pick(3);
    for (int k = 0; k < n; ++k) {
      const std::size_t at = s.empty() ? 0 : static_cast<std::size_t>(pick(static_cast<int>(s.size())));
      switch (pick(7)) {
        case 0:
          if (!s.empty()) s.erase(at, 1);
          break;
        case 1:
          s.insert(at, 1, alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))]);
          break;
        case 2:
          if (!s.empty()) s[at] = alphabet[static_cast<std::size_t>(pick(static_cast<int>(alphabet.size())))];
          break;
        case 3:
          s = s.substr(0, at);
          break;
        case 4:
          // Repeats up to seven characters from this position, which doubles operators, names or
          // parts of numbers.
          s.insert(at, s.substr(at, static_cast<std::size_t>(pick(8))));
          break;
        case 5:
          if (at + 1 < s.size()) std::swap(s[at], s[at + 1]);
          break;
        default:
          s.insert(at, std::string(static_cast<std::size_t>(1 + pick(4)), pick(2) ? '(' : ')'));
          break;
      }
    }
    return s;
  }

  // A long sum, or a deeply nested expression.
  std::string big() {
    std::string s;
    if (pick(2) == 0) {
      // Gives a sum of 51 to 200 terms; the other branch nests x in 20 to 199 pairs of
      // parentheses.
      s = "x";
      const int n = 50 + pick(150);
      for (int i = 0; i < n; ++i) s += std::string(pick(2) ? "+" : "-") + atom();
    } else {
      const int n = 20 + pick(180);
      s = std::string(static_cast<std::size_t>(n), '(') + "x" + std::string(static_cast<std::size_t>(n), ')');
      if (pick(2) == 0) s += "*2";
    }
    return s;
  }

 private:
  // Held by reference, so that the test's own draws and those made here advance one common
  // sequence.
  std::mt19937_64& g_;
  // Gives 0 to n - 1; n must be positive, since the remainder by 0 is undefined.
  int pick(int n) { return static_cast<int>(g_() % static_cast<unsigned>(n)); }
  std::string blanks() { return pick(4) == 0 ? std::string(static_cast<std::size_t>(1 + pick(2)), ' ') : ""; }

  std::string numberText() {
    switch (pick(8)) {
      case 0:
        return std::to_string(pick(10));
      case 1:
        return std::to_string(pick(1000)) + "." + std::to_string(pick(100));
      case 2:
        return "." + std::to_string(1 + pick(99));
      case 3:
        return std::to_string(1 + pick(9)) + (pick(2) ? "e" : "D") + (pick(2) ? "-" : "+") +
               std::to_string(pick(30));
      case 4:
        return "1e" + std::to_string(250 + pick(60));  // near and beyond the double range
      case 5:
        return "1 000";
      case 6:
        return "0.5";
      default:
        return std::to_string(pick(100));
    }
  }
  std::string atom() {
    if (pick(3) == 0) return numberText();
    static const char* names[] = {"x", "y", "z", "X"};
    return names[pick(4)];
  }
  std::string optionSetting() {
    switch (pick(5)) {
      case 0:
        return pick(2) ? "mode=square" : "Mode = Linear";
      case 1:
        return "scale=" + std::to_string(pick(5)) + (pick(2) ? ".5" : "");
      case 2:
        return "count=" + std::to_string(pick(7) - 3);
      case 3:
        return "label='" + std::string(pick(2) ? "a, b" : "it''s") + "'";
      default:
        return "label=abc";
    }
  }
  std::string primary(int depth) {
    // Ends the recursion: nested expressions are built with depth - 1, and at 0 only a number or a
    // variable is left.
    if (depth <= 0) return atom();
    switch (pick(8)) {
      case 0:
        return "(" + blanks() + expr(depth - 1, true) + blanks() + ")";
      case 1:
        return "Log(" + expr(depth - 1, true) + ")";
      case 2:
        return "sqrt (" + expr(depth - 1, true) + ")";
      case 3:
        return "Power(" + expr(depth - 1, true) + "," + blanks() + expr(depth - 1, true) + ")";
      case 4:
        return "sin_radians(" + expr(depth - 1, true) + ")";
      case 5: {
        std::string s = "OptFun(";
        if (pick(2)) s += optionSetting() + ", ";
        s += expr(depth - 1, true);
        if (pick(2)) s += " " + optionSetting();
        return s + ")";
      }
      default:
        return atom();
    }
  }
  std::string power(int depth) {
    std::string s = primary(depth);
    // The chain of powers is not bounded by depth, which may go below 0 here; it ends because each
    // further link has a chance of only one in six.
    if (pick(6) == 0) s += blanks() + (pick(4) ? "**" : "* *") + blanks() + power(depth - 1);
    return s;
  }
  std::string expr(int depth, bool sign) {
    std::string s;
    // A sign is put only at the start of an expression, the one place where the language allows
    // it.
    if (sign && pick(5) == 0) s += pick(2) ? "-" : "+";
    s += power(depth);
    const int n = pick(4);
    static const char* ops[] = {"+", "-", "*", "/"};
    // Adds up to three operators, whose right operands are built one level shallower than the
    // first operand.
    for (int i = 0; i < n; ++i) s += blanks() + ops[pick(4)] + blanks() + power(depth - 1);
    return s;
  }
};

class FormulaFuzzTest : public ::testing::Test {
 protected:
  void SetUp() override { formulatest::install(); }
};

TEST_F(FormulaFuzzTest, AcceptedWithTheIndependentValueOrRefusedWithAMessage) {
  // The fixed seed repeats the same random numbers on each run, so a failing formula can be
  // produced again.
  std::mt19937_64 gen(20261213);
  Generator g(gen);
  const std::vector<std::string> names = formulatest::functionNames();
  // The negative y makes Log, Sqrt and fractional powers fail, while z = 3 is an odd integer
  // exponent: y**z is -0.125.
  const std::vector<double> x = {1.75, -0.5, 3.0};
  int accepted = 0;
  int refused = 0;
  testsupport::MessageCapture messages;
  const int total = 100000;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < total; ++i) {
    std::string text;
    // Mostly short formulas, so that the sanitizer run stays within seconds;
    // one in fifty is long or deeply nested.
    const int kind = i % 50;
    // Of every 50 formulas 15 stay as generated, 34 are mutated and one is a mutated big one.
    if (kind < 15) {
      text = g.formula(1 + static_cast<int>(gen() % 3));
    } else if (kind < 49) {
      text = g.mutate(g.formula(1 + static_cast<int>(gen() % 2)));
    } else {
      text = g.mutate(g.big());
    }
    messages.clear();
    int error = 0;
    // All formulas are compiled into this one entry, so a compilation also has to replace what the
    // previous formula left there.
    SYMCODE& code = formulatest::formulaTable()[901];
    SYMFCOMPILE(text, {"x", "y", "z"}, names, code, error);
    if (error != 0) {
      ++refused;
      // For a refused formula only the message is checked; the independent reader is asked about
      // accepted ones alone.
      ASSERT_FALSE(messages.calls().empty()) << "refused without a message: " << text;
      continue;
    }
    ++accepted;
    double v = 0;
    int status = 0;
    // Cleared again, so that a message from compiling cannot pass for the one that a failed
    // evaluation must give.
    messages.clear();
    SYMINTEVAL(SUBL_FORMULA, 901, x, false, 0, 0, v, status);
    bool failed = false;
    const std::optional<double> want = Reader(text, x).read(failed);
    ASSERT_TRUE(want.has_value() || failed) << "accepted, but the independent reader refuses: " << text;
    if (failed) {
      ASSERT_EQ(status, 1) << "no failure for: " << text << " value " << v;
      ASSERT_FALSE(messages.calls().empty()) << text;
      continue;
    }
    ASSERT_EQ(status, 0) << text;
    // NaN is unequal to itself, so two NaN results are let through here. All other values must be
    // exactly equal, without a tolerance.
    if (!(std::isnan(*want) && std::isnan(v))) {
      ASSERT_EQ(v, *want) << text;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Both outcomes occur in numbers.
  EXPECT_GT(accepted, total / 5);
  // More than 20000 formulas on each side, so that the test cannot pass by refusing or accepting
  // nearly everything.
  EXPECT_GT(refused, total / 5);
  std::cout << accepted << " accepted, " << refused << " refused in " << seconds << " s\n";
}

}  // namespace
}  // namespace kestra
