// Drawing through the package's entry routines into a device, the way a
// program draws: a million line segments clipped at the window (LINE), ten
// thousand hexagons hatched by the package (POLY with fill indexes 3-10), and
// stroke text (CHARC) in fonts 0 and 1. The device is the command-file
// device writing its records to /dev/null, so the driver's packing and record
// writes are part of the cost; the items drawn are counted on the way so that
// the run can be set beside Shapely's (shapely_page_speed.py draws the same
// geometry, made by the same generator, and prints the same counts):
//
//   build/release/graphics/kestra_graphics_bench_page_bench
//   /usr/bin/python3 graphics/bench/shapely_page_speed.py
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/fill/polygons.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphics/text/text_output.hpp"

namespace {

using namespace kestra;

constexpr int kCommandFileDevice = 9;
constexpr int kCommandFileCode = 8;
constexpr int kSegments = 1000000;
constexpr int kPolygons = 10000;
constexpr int kTextCharacters = 100000;

// The generator the Python side repeats (NumPy's MT19937 seeded the same
// way): 24 bits a number, so that every number is a float exactly.
class Numbers {
 public:
  explicit Numbers(std::uint32_t seed) : engine_(seed) {}
  double next() { return static_cast<double>(engine_() >> 8U) / 16777216.0; }

 private:
  std::mt19937 engine_;
};

// Draws (type 5, class 3) that reached the device.
std::int64_t g_draws = 0;

void countingCommandFile(int operation) {
  if (operation == GRIP_OUTPUT) {
    const int word = gripState().item.word(1);
    if ((word & 15) == GRIP_ITEM_POINT && ((word >> 4) & 15) == 3) ++g_draws;
  }
  DRVCMD(operation);
}

// The command-file device on /dev/null, a picture open, window (0, 1) x
// (0, 1) on the whole surface, clipping on.
void openPage() {
  gripSetDriver(kCommandFileDevice, countingCommandFile);
  NITTTY(kCommandFileCode, "/dev/null");
  NITDEV(kCommandFileCode);
  const std::array<float, 4> unit = {0.0F, 1.0F, 0.0F, 1.0F};
  VPORT(unit);
  WINDW(unit);
  BGNPIC(1);
  CLICTL(1);
  g_draws = 0;
}

void closePage() {
  ENDPIC();
  RLSDEV(kCommandFileCode);
  gripSetDriver(kCommandFileDevice, nullptr);
}

void BM_ClippedSegments(benchmark::State& state) {
  // Ends in (-0.5, 1.5)^2: about half the segments cross the window's edge.
  Numbers numbers(1);
  std::vector<float> ends(4 * static_cast<std::size_t>(kSegments));
  for (float& v : ends) v = static_cast<float>(-0.5 + 2.0 * numbers.next());
  openPage();
  for (auto _ : state) {
    for (std::size_t k = 0; k < ends.size(); k += 4) {
      LINE(ends[k], ends[k + 1], 0);
      LINE(ends[k + 2], ends[k + 3], 1);
    }
  }
  state.counters["segments/s"] = benchmark::Counter(
      static_cast<double>(kSegments) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["visible"] = static_cast<double>(g_draws / state.iterations());
  closePage();
}
BENCHMARK(BM_ClippedSegments)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HatchedPolygons(benchmark::State& state) {
  // Hexagons of radius 0.02-0.06 centred in (-0.1, 1.1)^2, fill index
  // 3 + k mod 8: every hatch angle, some cut by the window's edge.
  Numbers numbers(2);
  std::vector<std::array<float, 6>> xs(kPolygons);
  std::vector<std::array<float, 6>> ys(kPolygons);
  for (int k = 0; k < kPolygons; ++k) {
    const double cx = -0.1 + 1.2 * numbers.next();
    const double cy = -0.1 + 1.2 * numbers.next();
    const double r = 0.02 + 0.04 * numbers.next();
    const double phase = numbers.next() * std::numbers::pi / 3.0;
    for (int j = 0; j < 6; ++j) {
      const double a = phase + j * std::numbers::pi / 3.0;
      xs[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = static_cast<float>(cx + r * std::cos(a));
      ys[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = static_cast<float>(cy + r * std::sin(a));
    }
  }
  openPage();
  for (auto _ : state) {
    for (int k = 0; k < kPolygons; ++k)
      POLY(xs[static_cast<std::size_t>(k)], ys[static_cast<std::size_t>(k)], 6, 3 + k % 8);
  }
  state.counters["polygons/s"] = benchmark::Counter(
      static_cast<double>(kPolygons) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hatch lines"] = static_cast<double>(g_draws / state.iterations());
  closePage();
}
BENCHMARK(BM_HatchedPolygons)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StrokeText(benchmark::State& state) {
  const std::string line = "The quick brown fox jumps over the lazy dog 0123456";  // 50 characters
  openPage();
  CFONT(static_cast<int>(state.range(0)));
  CSIZES(0.01F, 0.014F);
  for (auto _ : state) {
    for (int k = 0; k < kTextCharacters / static_cast<int>(line.size()); ++k) {
      LINE(0.05F, 0.02F + 0.00048F * static_cast<float>(k % 2000), 0);
      CHARC(line);
    }
  }
  state.counters["characters/s"] =
      benchmark::Counter(static_cast<double>(kTextCharacters) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["strokes"] = static_cast<double>(g_draws / state.iterations());
  closePage();
}
BENCHMARK(BM_StrokeText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
