// The PostScript driver's speed: a picture of a polyline of 100000 segments,
// and one of 1000 filled hexagons in 15 colours, written through the package
// (PRMDAT items into device 58) to a file on disk. Reports bytes per second
// of the file and segments (or polygons) per second. postscript_matplotlib.py
// draws the same geometry with matplotlib's PostScript and PDF back ends.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/core/devices.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/drivers/device_services.hpp"

namespace {

using namespace kestra;

constexpr int kSegments = 100000;
constexpr int kPolygons = 1000;

std::string psBenchFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "grip-ps-bench-XXXXXX").string();
  const char* made = ::mkdtemp(pattern.data());
  return made == nullptr ? std::string("grip-ps-bench.eps") : std::string(made) + "/bench.eps";
}

void psPoint(int cls, float x, float y) {
  const std::array<float, 3> p = {x, y, 0.0F};
  PRMDAT(GRIP_ITEM_POINT, cls, p);
}

void psSegments() {
  psPoint(1, 0.05F, 0.5F);
  for (int k = 1; k <= kSegments; ++k) {
    const double x = 0.05 + 0.9 * k / kSegments;
    const double y = 0.5 + 0.4 * std::sin(0.01 * k);
    psPoint(3, static_cast<float>(x), static_cast<float>(y));
  }
}

void psPolygons() {
  for (int k = 0; k < kPolygons; ++k) {
    const double cx = 0.05 + 0.9 * (k % 40) / 39.0;
    const double cy = 0.05 + 0.9 * (k / 40) / 24.0;
    const std::array<int, 1> colour = {1 + k % 15};
    PRMDAT(GRIP_ITEM_COLOUR, 0, colour);
    PRMWRD(GRIP_ITEM_SETTING, 11, 1);
    for (int v = 0; v <= 6; ++v) {
      const double a = 3.14159265358979 / 3 * (v % 6);
      psPoint(v == 0 ? 1 : 3, static_cast<float>(cx + 0.01 * std::cos(a)),
              static_cast<float>(cy + 0.01 * std::sin(a)));
    }
    PRMWRD(GRIP_ITEM_SETTING, 11, 0);
  }
}

template <void (*Draw)(), int Count>
void BM_PostScript(benchmark::State& state) {
  const std::string file = psBenchFile();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    const int descriptor = GripFileOpen(file);
    const std::array<int, 3> options = {descriptor, 0, 1};
    DEVOPT(options, 3, {}, 0, {}, 0);
    NITDEV(90);
    BGNPIC(1);
    Draw();
    ENDPIC();
    RLSDEV(90);
    GripFileClose(descriptor);
    bytes += std::filesystem::file_size(file);
  }
  std::filesystem::remove_all(std::filesystem::path(file).parent_path());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetItemsProcessed(state.iterations() * Count);
}
BENCHMARK_TEMPLATE(BM_PostScript, psSegments, kSegments)
    ->Name("PostScriptSegments100000")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PostScript, psPolygons, kPolygons)
    ->Name("PostScriptPolygons1000")
    ->Unit(benchmark::kMillisecond);

}  // namespace
