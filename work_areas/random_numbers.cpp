// The uniform and normal generators, the clock seeds and the CPU clock.
#include "work_areas/random_numbers.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/text/dates.hpp"

namespace kestra {
namespace {

// The Box-Muller pair: true when the next call draws a new pair.
struct NormalPair {
  bool newPair = true;
  double kept = 0.0;
};

// The CPU clock's start in hundredths of a second. A separate flag says
// whether it was taken: a start of 0 hundredths is a real reading, not "none".
struct CpuStart {
  bool taken = false;
  int start = 0;
};

// The module's state: the seeds, the kept normal deviate and the clock start.
struct RandomNumbers {
  RNDSED seeds;
  NormalPair pair;
  CpuStart cpu;
};
RandomNumbers g_random;

constexpr std::uint64_t TWO32 = std::uint64_t{1} << 32;
// 2^-32, so that the scaling is a multiplication.
constexpr double INV_TWO32 = 1.0 / 4294967296.0;
// The generator's own literal for pi/2 (not the exact value): the sequences
// depend on it in their last digits.
constexpr double HALF_PI_LITERAL = 1.570796326794897;

constexpr std::array<int, 10> T1 = {-11789034, 55359803,  -24101235, 27077786, 95782105,
                                    -35676127, -14348297, 20102638,  49292092, -55588075};
constexpr std::array<int, 10> T2 = {19291816,  -69201312, -15428839, 29637318,  57249040,
                                    -79017620, -79754814, 29120635,  -61132249, 4663321};
constexpr std::array<int, 10> T3 = {75475802,  -64630348, 69877775,  42955920, 14145096,
                                    -31170925, -13986848, -42076472, 6893933,  54893438};

// Two's-complement wrap-around addition without signed overflow.
int wrapAdd(int a, int b) {
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

RNDSED& Rndsed() { return g_random.seeds; }

namespace {

// The generators' steps, inline in the routines and the batch below.
inline double uniformDeviate(int& s1, int& s2, int& s3) {
  const std::uint32_t a = static_cast<std::uint32_t>(s1);
  const std::uint32_t b = static_cast<std::uint32_t>(s2);
  const std::uint32_t c = static_cast<std::uint32_t>(s3);
  // The sum modulo 2^32 - 99, left unreduced between 2^32 - 99 and 2^32 - 1.
  std::uint64_t t = std::uint64_t{a} + b;
  // The first reduction folds the carry without a branch (the sum is at or
  // above 2^32 about every other draw, which no predictor guesses); a second
  // is due only when the folded sum is again at least 2^32, and then leaves
  // at most 196.
  t = (t & (TWO32 - 1)) + (t >> 32) * 99;
  if (t >= TWO32) t = t - TWO32 + 99;
  const std::uint32_t newB = static_cast<std::uint32_t>(t);
  const std::uint32_t newC = 129u * c + 907633385u;  // modulo 2^32 by unsigned wrap-around
  s1 = static_cast<int>(b);
  s2 = static_cast<int>(newB);
  s3 = static_cast<int>(newC);
  return static_cast<double>(newB ^ newC) * INV_TWO32;
}

bool zeroSeeds(int s1, int s2, int s3) { return (s1 | s2 | s3) == 0; }

// The two deviates of a new Box-Muller pair.
inline void drawPair(int& s1, int& s2, int& s3, double& first, double& second) {
  double u1 = uniformDeviate(s1, s2, s3);
  while (u1 == 0.0) u1 = uniformDeviate(s1, s2, s3);  // ln 0 is not a number
  const double u2 = uniformDeviate(s1, s2, s3);
  const double r = std::sqrt(-2.0 * std::log(u1));
  const double a = u2 * 4.0 * HALF_PI_LITERAL;
  first = r * std::cos(a);
  second = r * std::sin(a);
}

inline double normalDeviate(NormalPair& pair, int& s1, int& s2, int& s3) {
  if (zeroSeeds(s1, s2, s3)) {
    pair.newPair = true;
    return 0.0;
  }
  double result = pair.kept;
  if (pair.newPair) drawPair(s1, s2, s3, result, pair.kept);
  pair.newPair = !pair.newPair;
  return result;
}

}  // namespace

double RNDUNI(int& s1, int& s2, int& s3) { return uniformDeviate(s1, s2, s3); }

double RNDNOR(int& s1, int& s2, int& s3) { return normalDeviate(g_random.pair, s1, s2, s3); }

void RNDNORS(std::span<double> values, int& seed1, int& seed2, int& seed3) {
  // The seeds in registers across the calls of the mathematical library,
  // written back once.
  int s1 = seed1, s2 = seed2, s3 = seed3;
  NormalPair& pair = g_random.pair;
  const std::size_t n = values.size();
  std::size_t i = 0;
  // A kept deviate first; then whole pairs straight into the values, with
  // no pair state kept between their two halves; a last odd one (or zero
  // seeds) as single calls go.
  if (n > 0 && !pair.newPair) values[i++] = normalDeviate(pair, s1, s2, s3);
  if (i + 1 < n && !zeroSeeds(s1, s2, s3)) {
    double second = 0.0;
    while (i + 1 < n) {
      drawPair(s1, s2, s3, values[i], second);
      // The second half's call finds zero seeds: it starts a new pair and
      // gives 0, the drawn value kept as the single calls keep it.
      const bool zero = zeroSeeds(s1, s2, s3);
      values[i + 1] = zero ? 0.0 : second;
      i += 2;
      if (zero) break;
    }
    pair.kept = second;
  }
  for (; i < n; ++i) values[i] = normalDeviate(pair, s1, s2, s3);
  seed1 = s1;
  seed2 = s2;
  seed3 = s3;
}

RNDPAIR RndPairState() { return {g_random.pair.newPair, g_random.pair.kept}; }

void RndSetPairState(const RNDPAIR& state) {
  g_random.pair.newPair = state.newPair;
  g_random.pair.kept = state.kept;
}

void RUNCPUSEC(float& t) {
  int counter = g_random.cpu.taken ? g_random.cpu.start : 0;
  UTCPUTIM(counter);
  if (!g_random.cpu.taken) {
    g_random.cpu.taken = true;
    g_random.cpu.start = counter;
    t = 0.0f;
    return;
  }
  t = static_cast<float>(counter) * 0.01f;
}

void clockSeedsFromText(std::string_view dateTime, int& s1, int& s2, int& s3) {
  s1 = 0;
  s2 = 0;
  s3 = 0;
  for (char ch : dateTime) {
    if (ch == ' ') continue;
    // The character code, not the digit's value: "0" gives 8, ":" gives 8.
    const int d = static_cast<unsigned char>(ch) % 10;
    s1 = wrapAdd(s1, T1[static_cast<std::size_t>(d)]);
    s2 = wrapAdd(s2, T2[static_cast<std::size_t>(d)]);
    s3 = wrapAdd(s3, T3[static_cast<std::size_t>(d)]);
  }
}

void CLKSED(int& s1, int& s2, int& s3) {
  std::string date(8, ' ');
  std::string time(8, ' ');
  UTDATE8(date);
  UTTIME(time);
  clockSeedsFromText(date + time, s1, s2, s3);
}

void RndReset() { g_random = RandomNumbers{}; }

}  // namespace kestra
