// The random numbers of the sampling methods and the CPU clock of a run.
//
// Every sampling method draws from one uniform generator with three 32-bit
// seeds (an add-with-carry sequence modulo 2^32 - 99 XORed with a linear
// congruential sequence) and from a Box-Muller normal generator on top of it.
// The seeds are part of a run's state: the set-up sets them from the settings
// or the clock, they are saved with a result and read back to continue a
// simulation, so equal seeds must give equal sequences bit for bit.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The generator's own seeds. Callers may also pass three words of their own.
struct RNDSED {
  int IRND1 = 0;
  int IRND2 = 0;
  int IRND3 = 0;
};
RNDSED& Rndsed();

// A uniform deviate in [0, 1); advances the three seeds in place (read as
// unsigned 32-bit values). 0 only when the new second and third seeds are
// equal.
double RNDUNI(int& s1, int& s2, int& s3);

// A standard normal deviate: the two of a Box-Muller pair on alternate calls.
// With s1 = s2 = s3 = 0 it only starts a new pair (the next call draws afresh)
// and returns 0.0, leaving the seeds alone. A first uniform of exactly 0 is
// drawn again, since its logarithm is taken.
double RNDNOR(int& s1, int& s2, int& s3);

// VALUES.size() standard normal deviates, the values and the generator's
// state exactly those of as many calls of RNDNOR, made without a call per value.
void RNDNORS(std::span<double> values, int& seed1, int& seed2, int& seed3);

// The normal generator's own state beside the seeds: whether the next call
// draws a new pair, and the deviate kept for it otherwise. A caller that
// draws ahead of its use saves it with the seeds, to draw again only what it
// used.
struct RNDPAIR {
  bool newPair = true;
  double kept = 0.0;
};
RNDPAIR RndPairState();
void RndSetPairState(const RNDPAIR& state);

// The CPU seconds used by the process since the first call; the first call
// gives 0.0.
void RUNCPUSEC(float& t);

// Three seeds from today's date and the time of day (YYYYMMDD and hh:mm:ss):
// each non-blank character adds an entry of three fixed tables, chosen by its
// character code modulo 10, with 32-bit wrap-around; the seeds may be
// negative.
void CLKSED(int& s1, int& s2, int& s3);
// The same from a given date-and-time text (blanks skipped).
void clockSeedsFromText(std::string_view dateTime, int& s1, int& s2, int& s3);

// The start state: seeds 0, a new normal pair due, no CPU start taken (for
// tests; a program sets the seeds at every run).
void RndReset();

}  // namespace kestra
