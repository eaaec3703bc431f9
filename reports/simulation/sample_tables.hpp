// The sample tables of a distribution simulation: the empirical distribution
// of the stored sorted simulations as fractiles at chosen probabilities, or
// probabilities at chosen values, with the complementary probability and,
// for an object of one coordinate, an estimate of the density.
//
// The sample kind T: 0 the 19 probabilities 0.001 ... 0.999 ("LOW
// RESOLUTION"); 1 the standard normal value 0; T >= 2 T standard normal
// values from -4 to 4 ("HIGH RESOLUTION"); -1 fractiles at the given
// probabilities ("CALCULATED FRACTILES"); -2 probabilities at the given values
// ("CALCULATED PROBABILITIES"); -3 every sorted simulation at its plotting
// position k/(n + 1) ("ALL SAMPLES"). Any other T prints no rows.
#pragma once

#include <span>
#include <string>

namespace kestra {

// The table of an object of one coordinate, for study case CASE (0 without
// a study). STATUS 0 done or stopped by the user; 1 a list is missing; 2 no
// work room; -10 a print failure (its text at severity 3).
void RPSAM1(int CASE, int T, std::span<const double> POINTS, int& STATUS);

// The table of the coordinates NAMES (25 characters, "object-coordinate")
// of an object of several; for T = -2 the probabilities of the first chosen
// coordinate. STATUS as RPSAM1.
void RPSAMN(int CASE, std::span<const std::string> NAMES, int T, std::span<const double> POINTS, int& STATUS);

// Defines, activates and heads the table "SAMPLE" of kind T: the layout of
// one coordinate when COORDS begins with 0, else of the M coordinates
// COORDS. K out: coordinates per record line; TABLE out. STATUS 0 or the
// table printer's status (reported at severity 3).
void RPSAMD(int FIRST, int T, int COUNT, std::span<const int> COORDS, int M, int& K, int CASE, int& TABLE,
            int& STATUS);

}  // namespace kestra
