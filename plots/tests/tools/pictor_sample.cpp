// The drawing library's sample program: draws one named graph onto a plot
// file as the application's display frame does it.
//
//   kestra-pictor-sample --case NAME FOLDER
//   kestra-pictor-sample --list
//
// The library is initialised, the PostScript device (code 90) made current,
// plot files named FOLDER/NAME, one GRAPH display created, the drawing begun,
// the case's curves and options set on the display, DWDGRA called, the
// display and the drawing ended and the library closed (which closes the
// plot file). The program writes "DWDGRA status N" and, at the very end,
// "Plot file closed"; the messages go to standard output. The checks in
// check_pictor_graphs.py know the cases from their descriptions here.
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "graphics/geometry/windows.hpp"
#include "graphs/frame/graph_state.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/graph_support.hpp"
#include "plots/graphs/curve_access.hpp"
#include "plots/graphs/graph_drawing.hpp"
#include "plots/pies/pies.hpp"
#include "plots/state/life_cycle.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/tests/graph_curves_support.hpp"

namespace {

using namespace kestra;

// Pairs the text that --list prints with the function that fills the display. main runs setUp
// between DWBDIS and DWDGRA, so a setUp function can count on a selected display that has been
// begun.
struct SampleCase {
  const char* description;
  std::function<void()> setUp;
};

// Fixed limits and step of axis k (0 X, 1 Y, 2 Z) of the selected display.
void fixAxis(int k, float lo, float hi, float step) {
  // The pointer is dereferenced at once, so a graph display has to be selected before this is
  // called; main does that with DWSDIS ahead of setUp.
  PictorGraphData& g = *pictorSelectedGraphData();
  const auto a = static_cast<std::size_t>(k);
  g.GAXFIX[a] = true;
  g.GAXLIM[a] = {lo, hi, step};
}

const std::map<std::string, SampleCase>& sampleCases() {
  // Built on the first call and kept until the program ends, so the iterator main holds stays
  // valid. The map is sorted by name, which gives --list its alphabetical order.
  static const std::map<std::string, SampleCase> cases{
      {"points_line",
       {"a parabola y = x^2 on x = 0..4 (41 points, solid line, 5 markers) and the points (1, 12), (2, 8), "
        "(3, 4) with markers only; fixed axes X 0..4 step 1, Y 0..16 step 4, no grid; two legends below",
        [] {
          std::vector<float> x;
          std::vector<float> y;
          // Each x comes from the integer counter rather than from adding 0.1 repeatedly, so
          // rounding errors do not build up, and y squares the very value stored in x.
          for (int i = 0; i <= 40; ++i) {
            x.push_back(0.1F * static_cast<float>(i));
            y.push_back(x.back() * x.back());
          }
          plotstest::addCurve(x, y, "Parabola", PICTOR_POINTS);
          const std::array<float, 3> px{1, 2, 3};
          const std::array<float, 3> py{12, 8, 4};
          const int c = plotstest::addCurve(px, py, "Points", PICTOR_POINTS);
          (void)c;
          PictorGraphData& g = *pictorSelectedGraphData();
          // Index 1 is the second curve added, the three points. Line type 0 leaves it with
          // markers alone while the parabola at index 0 keeps its line, so the order of the two
          // addCurve calls matters.
          g.GCLTY[1] = 0;
          g.GGRID = 0;
          fixAxis(0, 0, 4, 1);
          fixAxis(1, 0, 16, 4);
          pictorState().label.GRTITL[0] = "A parabola and three points";
        }}},
      {"histogram",
       {"a histogram of 2, 5, 3 at x = 1, 2, 4 (hollow bars, no widths: centred at 1, 2.25 and 4, 1, 1.5 "
        "and 2 wide); fixed axes X 0..6 step 1, Y 0..6 step 1, no grid",
        [] {
          // With no widths given, neighbouring bars meet halfway between their x values: (1 + 2) /
          // 2 = 1.5 and (2 + 4) / 2 = 3. The bars therefore cover 0.5..1.5, 1.5..3 and 3..5, all
          // inside the fixed X range 0..6.
          const std::array<float, 3> x{1, 2, 4};
          const std::array<float, 3> y{2, 5, 3};
          plotstest::addCurve(x, y, "Counts", PICTOR_HISTOGRAM);
          PictorGraphData& g = *pictorSelectedGraphData();
          g.GCFIL[0] = 0;
          g.GGRID = 0;
          fixAxis(0, 0, 6, 1);
          fixAxis(1, 0, 6, 1);
        }}},
      {"equal_limits",
       {"the points (3, 1) and (3, 2) with the X axis from the data, 3..3, which is widened to 1.5..4.5 "
        "(fixed limits at one point are refused instead); Y fixed 0..3; no grid",
        [] {
          const std::array<float, 2> x{3, 3};
          const std::array<float, 2> y{1, 2};
          plotstest::addCurve(x, y, "", PICTOR_POINTS);
          pictorSelectedGraphData()->GGRID = 0;
          // Y alone is fixed. X must stay free here, because the case exists to show limits taken
          // from equal data being widened.
          fixAxis(1, 0, 3, 1);
        }}},
      {"log_axis",
       {"y = 10^x on x = 0..3 (31 points, line, no markers) on a logarithmic Y axis from the data (decades "
        "0..3), "
        "X fixed 0..3; no grid",
        [] {
          std::vector<float> x;
          std::vector<float> y;
          for (int i = 0; i <= 30; ++i) {
            x.push_back(0.1F * static_cast<float>(i));
            // y runs from 10^0 = 1 to 10^3 = 1000, which puts the ends of the data exactly on
            // decades 0 and 3 of the logarithmic axis.
            y.push_back(std::pow(10.0F, x.back()));
          }
          plotstest::addCurve(x, y, "", PICTOR_POINTS);
          PictorGraphData& g = *pictorSelectedGraphData();
          g.GMKON = false;
          g.GGRID = 0;
          g.GAXLOG[1] = true;
          fixAxis(0, 0, 3, 1);
        }}},
      {"pie",
       {"a pie of 1, 3 (labels A, B) with the title \"Shares\": one pie, its two segments a quarter and "
        "three quarters",
        [] {
          // The segments are shares of the sum 1 + 3 = 4, hence 1/4 and 3/4 of the circle.
          const std::array<float, 2> values{1, 3};
          const std::array<std::string, 2> labels{"A", "B"};
          int idv = -1;
          int idl = -1;
          int curve = -1;
          int status = 0;
          DWDPIE(values, labels, "Shares", idv, idl, curve, status);
          pictorState().label.GRTITL[0] = "Shares";
        }}},
      {"surface",
       {"the surface z = exp(-(x^2 + y^2)) on a 9 x 9 grid over -2..2 by -2..2",
        [] {
          std::vector<float> x;
          std::vector<float> z;
          // Nine values from -2 to -2 + 8 * 0.5 = 2; the same vector serves as both the x and the
          // y grid.
          for (int i = 0; i < 9; ++i) x.push_back(-2.0F + 0.5F * static_cast<float>(i));
          // z is stored row by row with x running fastest, so the first nine values all belong to
          // y = -2. The function is symmetric in x and y, so exchanging the two loops would give
          // the same numbers.
          for (float yv : x) {
            for (float xv : x) z.push_back(std::exp(-(xv * xv + yv * yv)));
          }
          plotstest::addCurve3(x, x, z, "Bell", PICTOR_SURFACE);
        }}},
      {"contour",
       {"contours 0.2, 0.4, 0.6, 0.8 of z = x^2 + y^2 on a 9 x 9 grid over -1..1 by -1..1; fixed axes X, Y "
        "-1..1 step 0.5, no grid",
        [] {
          std::vector<float> x;
          std::vector<float> z;
          for (int i = 0; i < 9; ++i) x.push_back(-1.0F + 0.25F * static_cast<float>(i));
          for (float yv : x) {
            for (float xv : x) z.push_back(xv * xv + yv * yv);
          }
          plotstest::addCurve3(x, x, z, "Circles", PICTOR_CONTOUR);
          PictorGraphData& g = *pictorSelectedGraphData();
          // From 0.2 to 0.8 in steps of 0.2 gives the four contours of the description.
          g.GCCON[0] = {0.2F, 0.8F, 0.2F};
          g.GGRID = 0;
          fixAxis(0, -1, 1, 0.5F);
          fixAxis(1, -1, 1, 0.5F);
        }}},
  };
  return cases;
}

int usage() {
  // The help goes to standard error, which keeps standard output for the results that the checks
  // read.
  std::fputs("usage: kestra-pictor-sample --case NAME FOLDER\n       kestra-pictor-sample --list\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name;
  std::string folder;
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    // Acts as soon as it is met, whatever arguments follow.
    if (arg == "--list") {
      for (const auto& [caseName, entry] : sampleCases())
        std::printf("%-16s %s\n", caseName.c_str(), entry.description);
      return 0;
    }
    // A --case with nothing after it fails this test and falls into the next branch, which prints
    // the usage.
    if (arg == "--case" && k + 1 < argc) {
      name = argv[++k];
    } else if (arg.starts_with("--")) {
      return usage();
    } else {
      // When several plain words are given, the last one becomes the folder.
      folder = arg;
    }
  }
  // Without --case the name is empty, which is not a key of the map, so that call also ends in the
  // usage text.
  const auto found = sampleCases().find(name);
  if (found == sampleCases().end() || folder.empty()) return usage();
  int nstars = 10;
  int mstaru = 10;
  ALERTS(0, nstars, mstaru);
  int status = 0;
  DWINIT("KESTRA", "1.0", "KORVA PROG VERS TIME", 18, status);
  DWSDEV(90, status);
  PICTORSTATE& p = pictorState();
  // Prefix and name together make FOLDER/NAME; both are set before DWBDRW begins the drawing.
  p.devices.PLTPFX = folder + "/";
  p.devices.PLTNAM = name;
  DWNDIS("GRAPH", "SAMPLE", status);
  DWSDIS("GRAPH", "SAMPLE", status);
  DWBDRW(status);
  if (status != 0) return 1;
  DWBDIS("GRAPH", "SAMPLE", status);
  // The curves go in after the display is selected and begun, and before DWDGRA, which draws them.
  found->second.setUp();
  DWDGRA(status);
  // A failing graph shows up in this line and not in the exit code, which stays 0, so a caller has
  // to read the output.
  std::printf("DWDGRA status %d\n", status);
  // Where the graph library put the axes, in normalised device coordinates:
  // the lower and upper page limits of the x and y axes, through the display's
  // window and viewport.
  const GRAPHSTATE& graphs = graphState();
  const PictorGeometry& geo = p.geometry;
  std::array<float, 3> lo{};
  std::array<float, 3> hi{};
  // Done before DWEDIS, while the display's window and viewport are still the current ones. The
  // third results, lo[2] and hi[2], are not printed.
  WINNDC(graphs.page.lower[0], graphs.page.lower[1], 0, lo[0], lo[1], lo[2]);
  WINNDC(graphs.page.upper[0], graphs.page.upper[1], 0, hi[0], hi[1], hi[2]);
  std::printf("PAGE %.6f %.6f %.6f %.6f\n", lo[0], hi[0], lo[1], hi[1]);
  std::printf("DEVICE %.6f %.6f %.6f %.6f\n", geo.DEVVP[0], geo.DEVVP[1], geo.DEVVP[2], geo.DEVVP[3]);
  std::printf("AXES %.6g %.6g %.6g %.6g\n", graphs.axes.lower[0], graphs.axes.upper[0], graphs.axes.lower[1],
              graphs.axes.upper[1]);
  int ignored = 0;
  // Ended in the reverse order of the start: the display, then the drawing, then the library.
  DWEDIS(ignored);
  DWEDRW(ignored);
  DWEXIT();
  // Printed after DWEXIT has returned, so a run that stops earlier lacks this line.
  std::puts("Plot file closed");
  return 0;
}
