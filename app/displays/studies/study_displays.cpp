// Graphs of a parameter study's results: curves over one study parameter, or a
// surface over two.
#include "app/displays/studies/study_displays.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "app/displays/frame/axis_scales.hpp"
#include "app/displays/frame/display_frame.hpp"
#include "app/displays/frame/graph_points.hpp"
#include "app/displays/frame/graph_setup.hpp"
#include "app/displays/studies/study_surface.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_titles.hpp"
#include "results/list_reading.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

constexpr int kStudyObjectWidth = 80;
constexpr int kStudyParameterWidth = 40;
constexpr int kStudyQuantityTextWidth = 64;
// The stored study values are read this many at a time.
constexpr int kStudyValueBlock = 50;

// Text POSITION of list NAME under KEY in WIDTH characters; false when it
// cannot be read.
bool studyText(std::string_view key, std::string_view name, int width, std::string& text) {
  std::array<std::string, 1> one = {std::string(static_cast<std::size_t>(std::max(width, 80)), ' ')};
  int n = 1, status = 0;
  DAGETA(resultListKey(key, name), 1, n, one, static_cast<int>(one[0].size()), status);
  if (status != 0 || n < 1) return false;
  text = one[0];
  text.resize(static_cast<std::size_t>(width), ' ');
  return true;
}

// The object's name or description; blank when absent.
std::string objectText(std::string_view key, std::string_view name) {
  std::string text(kStudyObjectWidth, ' ');
  if (!studyText(key, name, kStudyObjectWidth, text)) text.assign(kStudyObjectWidth, ' ');
  return text;
}

// All values of a double list; false when it cannot be read whole.
bool studyValues(std::string_view key, std::string_view name, std::vector<double>& values) {
  const std::string list = resultListKey(key, name);
  const int count = DANVDA(list);
  values.assign(static_cast<std::size_t>(std::max(count, 0)), 0.0);
  for (int first = 1; first <= count; first += kStudyValueBlock) {
    int n = std::min(kStudyValueBlock, count - first + 1), status = 0;
    DAGEDA(list, first, n, std::span(values).subspan(static_cast<std::size_t>(first - 1)), status);
    if (status != 0) return false;
  }
  return count > 0;
}

std::string_view legendTitle(std::string_view kind) {
  if (kind == "Main") return "Main result";
  if (kind == "Imp") return "Variable";
  return " ";
}

std::string_view resultsTitle(std::string_view kind) {
  if (kind == "Main") return "Main results";
  if (kind == "Imp") return "Importance factors";
  return " ";
}

// "Cannot display" and the quantity's text, with the reason.
void cannotDisplay(std::string_view kind, std::string_view name, int chosen) {
  std::string text(kStudyQuantityTextWidth, ' ');
  RPQTXT(kind, name, text);
  std::string line(79, ' ');
  line.replace(0, 14, "Cannot display");
  const std::string_view t = std::string_view(text).substr(0, kStudyQuantityTextWidth);
  line.replace(15, t.size(), t);
  MSGPUT(line);
  MSGPUT(chosen == 0 ? "because no results exist" : "because only one result exists");
  MSGUSE(101);
}

// Title lines 5 to LAST of a study graph: object name and description, the
// study parameters used, what is shown. False when a parameter's name cannot
// be read.
bool studyTitles(std::string_view key, std::string_view kind, int parameters) {
  putGraphTitle(5, objectText(key, "Object Name"));
  putGraphTitle(6, objectText(key, "Object Desc"));
  const std::string_view lists[] = {"Param Study Name", "Para2 Study Name"};
  for (int p = 0; p < parameters; ++p) {
    std::string name(kStudyParameterWidth, ' ');
    if (!studyText(key, lists[p], kStudyParameterWidth, name)) return false;
    putGraphTitle(7 + p, "Parameter study using: " + name);
  }
  putGraphTitle(7 + parameters, resultsTitle(kind));
  return true;
}

std::string parameterName(std::string_view key, std::string_view list) {
  std::string name(kStudyParameterWidth, ' ');
  studyText(key, list, kStudyParameterWidth, name);
  return name;
}

}  // namespace

void DISPLPS1(std::string_view KIND, int NSTEPS, std::span<const std::string> NAMES,
              std::span<const double> VALUES, std::span<const int> FLAGS, int& STATUS) {
  STATUS = 0;
  const ProgramTitlesBlanker blanker;
  const int nq = static_cast<int>(NAMES.size());
  if (NSTEPS <= 0 || nq <= 0) return;
  const auto entries = static_cast<std::size_t>(NSTEPS) * static_cast<std::size_t>(nq);
  if (VALUES.size() < entries || FLAGS.size() < entries) return void(STATUS = -1);
  const std::string key = resultlists::commonKey(resultlists::currentName());
  std::vector<double> study;
  if (PIGEAL("DBL", key, "Param Study Value") != NSTEPS || !studyValues(key, "Param Study Value", study))
    return void(STATUS = -1);
  const std::string_view kind = trimBlanks(KIND);
  std::vector<int> drawable;
  for (int i = 0; i < nq; ++i) {
    int chosen = 0;
    for (int k = 0; k < NSTEPS; ++k) chosen += FLAGS[static_cast<std::size_t>(k * nq + i)] == 1 ? 1 : 0;
    if (chosen < 2)
      cannotDisplay(kind, NAMES[static_cast<std::size_t>(i)], chosen);
    else
      drawable.push_back(i);
  }
  // Nothing to draw is a refused display.
  if (drawable.empty()) return void(STATUS = 1);
  int status = 0;
  DisplayScope display(status);
  if (status != 0) return void(STATUS = status);
  putLegendTitle(legendTitle(kind));
  if (!studyTitles(key, kind, 1)) {
    display.close();
    return void(STATUS = -1);
  }
  putAxisTitle("X", parameterName(key, "Param Study Name"));
  putAxisTitle("Y", kind == "Imp" ? "Importance" : " ");
  // One factor per axis for all curves, from every value they show.
  std::vector<double> shown;
  for (const int i : drawable) {
    for (int k = 0; k < NSTEPS; ++k) {
      const auto at = static_cast<std::size_t>(k * nq + i);
      if (FLAGS[at] == 1) shown.push_back(VALUES[at]);
    }
  }
  const double xscale = displays::axisScale("X", displays::largestMagnitude(study));
  const double yscale = displays::axisScale("Y", displays::largestMagnitude(shown));
  displays::scaleAxis("X", xscale);
  displays::scaleAxis("Y", yscale);
  GraphPointStore& store = graphPoints();
  store.clear();
  bool capped = false;
  for (const int i : drawable) {
    store.clearPoints();
    for (int k = 0; k < NSTEPS; ++k) {
      const auto at = static_cast<std::size_t>(k * nq + i);
      if (FLAGS[at] != 1) continue;
      capped = !store.addPoint(displays::drawingValue(study[static_cast<std::size_t>(k)] * xscale),
                               displays::drawingValue(VALUES[at] * yscale)) ||
               capped;
    }
    store.setLegend(NAMES[static_cast<std::size_t>(i)]);
    const auto n = static_cast<std::size_t>(store.count);
    if (defineCurve(std::span(store.x).first(n), std::span(store.y).first(n), store.legend, "Points") != 0)
      break;
  }
  if (capped) {
    MSGPUT("A curve is drawn through its first $$$ study steps, the most it holds.");
    MSGFLDINT(GraphPointStore::kRoom);
    MSGUSE(1);
  }
  STATUS = display.drawAndClose();
  // A display that left some of the chosen quantities out is not the one
  // asked for: said (each one above, the count here) and failed.
  const int left = nq - static_cast<int>(drawable.size());
  if (STATUS == 0 && left > 0) {
    MSGPUT("The display shows " + std::to_string(drawable.size()) + " of the " + std::to_string(nq) +
           " chosen quantities; the others were not drawn.");
    MSGUSE(2);
    STATUS = 1;
  }
}

void DISPLPS2(std::string_view KIND, std::string_view NAME, int, std::span<const double> VALUES,
              std::span<const int> FLAGS, int& STATUS) {
  STATUS = 0;
  const ProgramTitlesBlanker blanker;
  const std::string key = resultlists::commonKey(resultlists::currentName());
  std::vector<double> a, b;
  if (!studyValues(key, "Param Study Value", a) || !studyValues(key, "Para2 Study Value", b))
    return void(STATUS = -1);
  const std::string_view kind = trimBlanks(KIND);
  // A surface needs a range along both parameters.
  if (a.size() < 2 || b.size() < 2) {
    MSGPUT("A surface needs at least two values of each study parameter.");
    MSGUSE(101);
    return void(STATUS = -1);
  }
  const std::size_t p = a.size(), q = b.size();
  std::vector<double> r(p * q, 0.0);
  std::vector<int> present(p * q, 0);
  // The steps of the combinations from the lists read above: PIRSPV would
  // read both lists again for each of the p·q combinations.
  const int parameters = PIRSPD();
  for (std::size_t j = 0; j < q; ++j) {
    for (std::size_t i = 0; i < p; ++i) {
      const int step = studyStep(parameters, a, b, a[i], b[j]);
      if (step < 1 || step > static_cast<int>(std::min(VALUES.size(), FLAGS.size()))) continue;
      if (FLAGS[static_cast<std::size_t>(step - 1)] == 0) continue;
      r[i + j * p] = VALUES[static_cast<std::size_t>(step - 1)];
      present[i + j * p] = 1;
    }
  }
  // Nothing to draw opens no display.
  if (resampleStudy(a, b, r, present).z.empty()) {
    cannotDisplay(kind, NAME, 0);
    return void(STATUS = 1);
  }
  std::vector<double> shown;
  for (std::size_t k = 0; k < r.size(); ++k) {
    if (present[k] != 0) shown.push_back(r[k]);
  }
  int status = 0;
  DisplayScope display(status);
  if (status != 0) return void(STATUS = status);
  // The parameters and results at the factors of their axes, resampled in
  // double precision: the surface's single precision comes after them.
  const std::array<double, 3> scale = {displays::axisScale("X", displays::largestMagnitude(a)),
                                       displays::axisScale("Y", displays::largestMagnitude(b)),
                                       displays::axisScale("Z", displays::largestMagnitude(shown))};
  for (double& v : a) v *= scale[0];
  for (double& v : b) v *= scale[1];
  for (double& v : r) v *= scale[2];
  const StudySurface surface = resampleStudy(a, b, r, present);
  putLegendTitle(legendTitle(kind));
  if (!studyTitles(key, kind, 2)) {
    display.close();
    return void(STATUS = -1);
  }
  putAxisTitle("X", parameterName(key, "Param Study Name"));
  putAxisTitle("Y", parameterName(key, "Para2 Study Name"));
  putAxisTitle("Z", trimBlanks(NAME));
  displays::scaleAxis("X", scale[0]);
  displays::scaleAxis("Y", scale[1]);
  displays::scaleAxis("Z", scale[2]);
  if (defineSurface(surface.x, surface.y, surface.z, " ", "Surface") != 0) {
    display.close();
    return void(STATUS = -1);
  }
  STATUS = display.drawAndClose();
}

}  // namespace kestra
