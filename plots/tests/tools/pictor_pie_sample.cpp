// The drawing library's pie sample program: draws the pies of one case onto a
// PostScript plot file as a display does it: the library initialised, the
// PostScript device (code 90) made current with colour on, one GRAPH display created and
// drawn, its pies defined (DWDPIE) with the options of the case and each drawn
// (DWWPIE) over the display's window less a margin of 0.05, the display and
// the drawing ended and the library closed (which closes the plot file).
//
//   kestra-pictor-pies --case NAME [--device N] FILE
//   kestra-pictor-pies --list
//
// FILE is the PostScript file to write. The program writes "DWWPIE status N"
// for each pie and, at the very end, "Plot file closed"; the messages go to
// standard output. The checks in check_pictor_pies.py know the cases from
// their descriptions here.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/displays/displays.hpp"
#include "plots/displays/drawings.hpp"
#include "plots/graph_data/graph_options.hpp"
#include "plots/pies/pies.hpp"
#include "plots/state/life_cycle.hpp"
#include "plots/state/pictor_state.hpp"

namespace {

using namespace kestra;

struct PieSampleCase {
  const char* description;
  std::vector<std::vector<float>> pies;
  std::map<std::string, std::string> options;  // DWOPIE keyword -> value
};

const std::map<std::string, PieSampleCase>& pieSampleCases() {
  static const std::map<std::string, PieSampleCase> cases{
      {"pie_one",
       {"one pie of the values 1, 2, 3, 4 (solid colours of curves 1..4), labels off: the segments' areas "
        "are "
        "in the proportions of the values",
        {{1, 2, 3, 4}},
        {{"LABEL", "OFF"}}}},
      {"pie_three",
       {"three pies (1, 1, 2), (1, 3, 4) and (2, 2, 4), labels off: two side by side above, the third "
        "centred "
        "below them, each with its segments' areas in the proportions of its values",
        {{1, 1, 2}, {1, 3, 4}, {2, 2, 4}},
        {{"LABEL", "OFF"}}}},
      {"pie_labels",
       {"one pie of the values 1, 2, 1 labelled Alpha, Beta, Gamma with values and percentages, Beta "
        "exploded",
        {{1, 2, 1}},
        {{"DATA", "ON"}, {"PERCENT", "ON"}, {"EXPLODE", "Be"}}}},
  };
  return cases;
}

int pieSampleUsage() {
  std::fputs("usage: kestra-pictor-pies --case NAME [--device N] FILE\n       kestra-pictor-pies --list\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--list") {
    for (const auto& [caseName, entry] : pieSampleCases())
      std::printf("%-12s %s\n", caseName.c_str(), entry.description);
    return 0;
  }
  // The file comes last; a --device option is accepted and ignored.
  const auto named = std::find(args.begin(), args.end(), "--case");
  if (named == args.end() || named + 1 == args.end() || args.back().starts_with("--"))
    return pieSampleUsage();
  const std::string name = *(named + 1);
  const std::string file = args.back();
  const auto found = pieSampleCases().find(name);
  if (found == pieSampleCases().end()) return pieSampleUsage();
  const std::filesystem::path path(file);
  int nstars = 10;
  int mstaru = 10;
  ALERTS(0, nstars, mstaru);
  int status = 0;
  DWINIT("KESTRA", "1.0", "KORVA PROG VERS TIME", 18, status);
  DWSDEV(90, status);
  PICTORSTATE& p = pictorState();
  p.devices.PLTPFX = path.parent_path().string() + "/";
  p.devices.PLTNAM = name;
  p.drawing.PLTCOL = 1;  // colour on the plot file, so that the segments are filled
  DWNDIS("GRAPH", "PIES", status);
  DWSDIS("GRAPH", "PIES", status);
  const std::vector<std::string> labels{"Alpha", "Beta", "Gamma", "Delta"};
  std::vector<int> curves;
  for (const std::vector<float>& values : found->second.pies) {
    int idv = 0;
    int idl = 0;
    int curve = 0;
    DWDPIE(values, std::span<const std::string>(labels).first(values.size()), "", idv, idl, curve, status);
    curves.push_back(curve);
  }
  DWBDRW(status);
  if (status != 0) return 1;
  DWBDIS("GRAPH", "PIES", status);
  for (const auto& [keyword, value] : found->second.options) {
    std::string v = value;
    DWOPIE("PUT", keyword, v);
  }
  const std::array<float, 6>& w = p.geometry.CURWIN;
  for (int curve : curves) {
    DWWPIE(curve, w[0] + 0.05F, w[1] - 0.05F, w[3] - 0.05F, w[2] + 0.05F, status);
    std::printf("DWWPIE status %d\n", status);
  }
  int ignored = 0;
  DWEDIS(ignored);
  DWEDRW(ignored);
  DWEXIT();
  std::error_code error;
  std::filesystem::rename(path.parent_path() / (name + ".PS"), path, error);
  if (error) return 1;
  std::puts("Plot file closed");
  return 0;
}
