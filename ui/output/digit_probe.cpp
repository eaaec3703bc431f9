// The digit probe's measurement.
#include "ui/output/digit_probe.hpp"

#include <algorithm>
#include <string>

#include "base/text/string_kit.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/value_transfer.hpp"

namespace kestra {
namespace {

// The steps x = x * 0.1 from x = 1 before 1 + x equals 1 by the test; a
// value that never drops out (the product reaches 0 at the latest) ends it.
template <typename T, typename Same>
int stepsBeforeOne(Same&& sameAsOne) {
  T x = 1;
  int steps = 0;
  for (;;) {
    x = static_cast<T>(x * static_cast<T>(0.1));
    if (sameAsOne(x)) return steps;
    ++steps;
  }
}

std::string digitFormat(int digits) { return "%." + std::to_string(digits) + "g"; }

}  // namespace

DigitProbeResult TsMeasureDigits(const std::function<float(float)>& realTrip,
                                 const std::function<double(double)>& doubleTrip) {
  using Widest = long double;
  int c = stepsBeforeOne<float>([&realTrip](float x) { return realTrip(1.0f + x) == 1.0f; });
  c = std::min(c, stepsBeforeOne<float>([](float x) { return Widest{1} + Widest{x} == Widest{1}; }));
  int e = stepsBeforeOne<double>([&doubleTrip](double x) { return doubleTrip(1.0 + x) == 1.0; });
  e = std::min(e, stepsBeforeOne<double>([](double x) { return Widest{1} + Widest{x} == Widest{1}; }));
  if (e > 1) --e;
  c = std::min(c, e) - 1;
  DigitProbeResult result;
  result.singleDigits = c;
  result.doubleDigits = e;
  result.singleFormat = digitFormat(c);
  result.doubleFormat = digitFormat(e);
  return result;
}

DigitProbeResult TsDigitProbe() {
  bool doubleStarted = false;
  const auto realTrip = [](float v) {
    float back = 0;
    BfPutRea("Dummy", v);
    BfGetRea("Dummy", back);
    return back;
  };
  const auto doubleTrip = [&doubleStarted](double v) {
    if (!doubleStarted) {
      // "Dummy" holds a real now: the buffer starts empty again.
      BfBufClear();
      doubleStarted = true;
    }
    double back = 0;
    BfPutDbl("Dummy", v);
    BfGetDbl("Dummy", back);
    return back;
  };
  TsSelectTessel();
  BfBufClear();
  const DigitProbeResult result = TsMeasureDigits(realTrip, doubleTrip);
  SkSetFloatFormat(result.singleFormat);
  SkSetDoubleFormat(result.doubleFormat);
  return result;
}

}  // namespace kestra
