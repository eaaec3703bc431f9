// The option store of an analysis run.
//
// Every routine of an analysis reads its choices (method, limits, tolerances,
// debug switches, seeds) from here instead of from the model's settings: the
// initialisation copies the settings in at the start of each run, a few
// routines change an option for the rest of the run, and the store is saved
// with a result and restored to continue it. The values stay until the next
// run fills them, so the last run's options remain visible to later queries.
//
// Options are addressed by their names of up to six characters; trailing
// blanks never count ("SEED1" and "SEED1 " are one option) and case does.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

inline constexpr int ANOPTS_INTEGER_COUNT = 111;
inline constexpr int ANOPTS_DOUBLE_COUNT = 93;

// The integer option of that name. A name not in the table is reported
// ("GTIOPT Called with illegal option: ...", severity 5) and answers 0.
int GTIOPT(std::string_view name);
// The place of an integer option in AnoptsIntegers(), or -1 for a name not in
// the table (silently): for a routine that reads one option at every point
// and looks its name up once.
int integerOptionIndex(std::string_view name);
// Sets the integer option; a name not in the table is reported (severity 5)
// and nothing changes.
void STIOPT(std::string_view name, int value);
// The same for the double options (0.0 for a name not in the table).
double GTDOPT(std::string_view name);
void STDOPT(std::string_view name, double value);

// The run words "VA" (the variable of the discrete process under analysis)
// and "DS" (the variable record under analysis when no event is analysed,
// else 0). Any other key answers -1 / sets nothing, silently.
int GTKNDN(std::string_view key);
void STKNDN(std::string_view key, int value);

// The discrete-process words NRSAMU, PRSAMU, NRRUTO, PRRUTO, PRECUR, NZTORR,
// PZTORR and NTIME (counts, and integer-area positions of the tables they
// count). An unknown name is reported at severity 2 and answers 0 / sets
// nothing.
int GTDPIF(std::string_view name);
void STDPIF(std::string_view name, int value);

// The option values in table order, for saving and restoring a run.
std::span<int> AnoptsIntegers();
std::span<double> AnoptsDoubles();
// The 111 integer option names followed by the 93 double option names, each
// blank-padded to six characters.
std::span<const std::string_view> AnoptsNames();

}  // namespace kestra
