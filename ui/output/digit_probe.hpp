// The digit probe: how many decimal digits of a number survive a round trip
// through the key/value buffer, which fixes the formats in which numbers are
// shown as text (the text kit's single- and double-precision formats).
//
// Single precision: from x = 1, x = x * 0.1 (in single precision) step by
// step until 1 + x, put as a real and read back, equals 1; c = the number of
// steps before that, bounded by the same count made in the widest arithmetic.
// Double precision likewise gives e. Then e is reduced by 1 when above 1, and
// c becomes min(c, e) - 1. The formats are "%.<c>g" and "%.<e>g"; IEEE
// arithmetic gives %.6g and %.14g.
#pragma once

#include <functional>
#include <string>

namespace kestra {

struct DigitProbeResult {
  int singleDigits = 0;  // c
  int doubleDigits = 0;  // e
  std::string singleFormat;
  std::string doubleFormat;
};

// The probe's measurement with the given round trips (what a value comes back
// as after a put and a get); sets no format. The single-precision trip runs
// to its end before the double-precision trip starts.
DigitProbeResult TsMeasureDigits(const std::function<float(float)>& realTrip,
                                 const std::function<double(double)>& doubleTrip);

// Runs the probe through the buffer "Tessel" (cleared before each of the two
// measurements; the key "Dummy" stays behind) and sets the text kit's
// single- and double-precision formats from it. Returns the measurement.
DigitProbeResult TsDigitProbe();

}  // namespace kestra
