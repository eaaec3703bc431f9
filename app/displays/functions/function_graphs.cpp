// Graphs of one coordinate of a model function: a curve over one argument, a
// surface or contour graph over two.
#include "app/displays/functions/function_graphs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_helpers.hpp"
#include "app/displays/frame/axis_scales.hpp"
#include "app/displays/frame/display_frame.hpp"
#include "app/displays/frame/graph_points.hpp"
#include "app/displays/functions/function_sampling.hpp"
#include "app/displays/frame/graph_setup.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/formulas/function_value.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_information.hpp"
#include "functions/function_options.hpp"
#include "model_store/record_lookup.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {
namespace {

constexpr int kTitleWidth = 79;
constexpr int kFunctionDescWidth = 80;

// The function as its graphs evaluate it.
struct GraphFunction {
  std::string name;
  int sublib = 0;
  int funcno = 0;
};

// Identifies the function and loads its options for the evaluator; false
// when it cannot be found (said by the identification).
bool prepare(std::string_view name, GraphFunction& f) {
  f.name = std::string(trimBlanks(name));
  int dim = 0, narg = 0, nopt = 0, status = 0;
  PIFUID(f.name, "FUNCTION", 0, dim, f.sublib, f.funcno, narg, nopt, status);
  if (status != 0) return false;
  int ierr = 0;
  const int record = PDFIRE("FUNCTION", f.name, ierr);
  if (record != -1) PDLDFO("FUNCTION", record);
  return true;
}

// Coordinate ICOORD of the function; a function of one coordinate is asked
// for its only one, whatever the dialog last chose.
FunctionValue evaluator(const GraphFunction& f, int dim, int icoord) {
  const int coord = dim > 1 ? icoord : 1;
  return [f, coord](std::span<const double> args, bool first, double& value) {
    const int coords[] = {coord};
    double values[] = {0.0};
    int flags[] = {1};
    FUNEVAL(f.sublib, f.funcno, coords, args, first ? "FIRST CALL" : " ", values, flags);
    value = values[0];
    return flags[0] == 0;
  };
}

int setting(std::string_view key) {
  int v = 0;
  DAGEIC(key, v);
  return v;
}

// Title line 5: the function, its coordinate and what it is shown over.
std::string graphTitle(std::string_view function, int dim, std::string_view coord, std::string_view over) {
  std::string title(kTitleWidth, ' ');
  STRAPPTXT(title, 0, trimBlanks(function));
  if (dim > 1) {
    STRAPPTXT(title, 0, "-");
    STRAPPTXT(title, 0, trimBlanks(coord));
  }
  if (!over.empty()) {
    STRAPPTXT(title, 1, "as function of:");
    STRAPPTXT(title, 1, over);
  }
  return title;
}

void putDescription(std::string_view function) {
  std::string desc(kFunctionDescWidth, ' ');
  PIGEDS("FUNCTION", trimBlanks(function), desc);
  putGraphTitle(6, desc);
}

// The sampled points at the factors of their axes (SCALE per coordinate), in
// the drawing library's single precision; a point with a coordinate it
// cannot draw at its axis' factor (beyond fixed limits far from the data) is
// left out.
std::array<std::vector<float>, 3> scaledPoints(const FunctionSamples& s, std::array<double, 3> scale) {
  const std::array<const std::vector<double>*, 3> in = {&s.x, &s.y, &s.z};
  std::array<std::vector<float>, 3> out;
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    std::array<float, 3> p{};
    bool kept = true;
    for (std::size_t c = 0; c < 3 && kept; ++c) {
      if (in[c]->empty()) continue;
      // A value at the library's missing-data marker, after the axis'
      // factor, is no point of the graph.
      p[c] = displays::drawingValue((*in[c])[i] * scale[c]);
      kept = std::fabs(p[c]) < displays::kMissingData;
    }
    if (!kept) continue;
    for (std::size_t c = 0; c < 3; ++c) {
      if (!in[c]->empty()) out[c].push_back(p[c]);
    }
  }
  return out;
}

// The factor of each axis from its data (X, Y and, over two arguments, Z),
// given to the axes; their titles must be put before.
std::array<double, 3> chooseScales(const FunctionSamples& s) {
  const std::array<std::pair<const char*, const std::vector<double>*>, 3> axes = {
      {{"X", &s.x}, {"Y", &s.y}, {"Z", &s.z}}};
  std::array<double, 3> scale = {1.0, 1.0, 1.0};
  for (std::size_t c = 0; c < 3; ++c) {
    if (axes[c].second->empty()) continue;
    scale[c] = displays::axisScale(axes[c].first, displays::largestMagnitude(*axes[c].second));
    displays::scaleAxis(axes[c].first, scale[c]);
  }
  return scale;
}

void noValues(int& status) {
  MSGPUT("No function values calculated");
  MSGUSE(102);
  status = -1;
}

}  // namespace

void DISPLFU1(std::string_view FUNCTION, int DIM, std::string_view COORD, int ICOORD, int NARGS,
              std::span<const double> FROM, std::string_view ARG, int IARG, double TO, int& STATUS) {
  STATUS = 0;
  const ProgramTitlesBlanker blanker;
  GraphFunction f;
  if (!prepare(FUNCTION, f)) return void(STATUS = -1);
  int n = setting("DIS FUN NPOINT");
  // The curve's store is fixed: more points than it holds are not asked for.
  if (n > GraphPointStore::kRoom) {
    MSGPUT("The curve is drawn through $$$$ points, the most it holds.");
    MSGFLDINT(GraphPointStore::kRoom);
    MSGUSE(1);
    n = GraphPointStore::kRoom;
  }
  n = std::max(n, 2);
  const int nargs = std::min<int>(NARGS, static_cast<int>(FROM.size()));
  if (IARG < 1 || IARG > nargs) return void(STATUS = -1);
  std::vector<double> args(FROM.begin(), FROM.begin() + nargs);
  const FunctionSamples samples = sampleCurve(args, IARG - 1, TO, n, evaluator(f, DIM, ICOORD));
  if (samples.x.empty()) return noValues(STATUS);
  int status = 0;
  DisplayScope display(status);
  if (status != 0) return void(STATUS = -1);
  putGraphTitle(5, graphTitle(f.name, DIM, COORD, nargs > 1 ? trimBlanks(ARG) : ""));
  putDescription(f.name);
  putAxisTitle("X", trimBlanks(ARG));
  putAxisTitle("Y", f.name);
  if (nargs > 1) {
    std::vector<std::string> names(static_cast<std::size_t>(nargs), std::string(12, ' '));
    for (int k = 1; k <= nargs; ++k) PIGEAN(f.name, nargs, k, names[static_cast<std::size_t>(k - 1)], status);
    putPlotTexts(argumentTexts(names, args, IARG - 1));
  }
  const auto points = scaledPoints(samples, chooseScales(samples));
  if (defineCurve(points[0], points[1], " ", "Points") != 0) {
    display.close();
    return void(STATUS = -1);
  }
  STATUS = display.drawAndClose();
}

void DISPLFU2(std::string_view FUNCTION, int DIM, std::string_view COORD, int ICOORD, int NARGS,
              std::span<const double> FROM, std::string_view ARGX, int IARGX, double TOX,
              std::string_view ARGY, int IARGY, double TOY, std::string_view TYPE2D, double CLOW,
              double CHIGH, double CSTEP, int& STATUS) {
  STATUS = 0;
  const ProgramTitlesBlanker blanker;
  GraphFunction f;
  if (!prepare(FUNCTION, f)) return void(STATUS = -1);
  const int nx = std::max(setting("DIS FUN 2D NX"), 2), ny = std::max(setting("DIS FUN 2D NY"), 2);
  // The three coordinates of every point go into the drawing library's
  // value store: a grid it cannot hold is refused before it is evaluated.
  if (static_cast<long long>(nx) * ny * 3 > PICTOR_REAL_POOL) {
    MSGPUT("A grid of $$$$$ by $$$$$ points is more than a graph holds.");
    MSGFLDINT(nx);
    MSGFLDINT(ny);
    MSGPUT("At most $$$$ points can be drawn.");
    MSGFLDINT(PICTOR_REAL_POOL / 3);
    MSGUSE(102);
    return void(STATUS = -1);
  }
  const int nargs = std::min<int>(NARGS, static_cast<int>(FROM.size()));
  if (IARGX < 1 || IARGX > nargs || IARGY < 1 || IARGY > nargs) return void(STATUS = -1);
  std::vector<double> args(FROM.begin(), FROM.begin() + nargs);
  const FunctionSamples s =
      sampleGrid(args, IARGX - 1, TOX, nx, IARGY - 1, TOY, ny, evaluator(f, DIM, ICOORD));
  if (s.z.empty()) return noValues(STATUS);
  int status = 0;
  DisplayScope display(status);
  if (status != 0) return void(STATUS = -1);
  std::string over;
  if (nargs > 2) over = std::string(trimBlanks(ARGX)) + " and " + std::string(trimBlanks(ARGY));
  std::string title = graphTitle(f.name, DIM, COORD, over);
  putDescription(f.name);
  putAxisTitle("X", trimBlanks(ARGX));
  putAxisTitle("Y", trimBlanks(ARGY));
  putAxisTitle("Z", f.name);
  const bool contour = !TYPE2D.empty() && (TYPE2D[0] == 'C' || TYPE2D[0] == 'c');
  const std::array<double, 3> scale = chooseScales(s);
  // A contour graph shows no Z axis: the title names the factor of the
  // levels' labels.
  if (contour && scale[2] != 1.0) STRAPPTXT(title, 1, displays::scaledTitle("levels", scale[2]));
  putGraphTitle(5, title);
  const auto points = scaledPoints(s, scale);
  if (defineSurface(points[0], points[1], points[2], " ", contour ? "Contour" : "Surface") != 0) {
    display.close();
    return void(STATUS = -1);
  }
  // The levels are values of the function: at the factor of its axis.
  if (contour)
    putContourLevels(displays::drawingValue(CLOW * scale[2]), displays::drawingValue(CHIGH * scale[2]),
                     displays::drawingValue(CSTEP * scale[2]));
  STATUS = display.drawAndClose();
}

}  // namespace kestra
