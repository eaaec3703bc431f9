// The distribution graphs: densities, distribution functions or their
// complements of variables, of the simulated distribution of the current
// result ("EMPIRICAL"), of mean-value FORM fractiles ("MEAN-V-FORM") and,
// for one coordinate of a vector-valued result, of distributions fitted to
// its simulated moments ("NORMAL_FIT", "HERMITE_FIT"), in one graph.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs/dialog_helpers.hpp"
#include "app/displays/distributions/distribution_graphs.hpp"

#include <limits>

#include <cstdio>
#include "app/displays/distributions/distribution_points.hpp"
#include "distributions/distribution_densities.hpp"
#include "app/displays/frame/axis_scales.hpp"
#include "app/displays/frame/display_frame.hpp"
#include "app/displays/frame/graph_setup.hpp"
#include "app/displays/frame/graph_points.hpp"
#include "app/displays/simulations/simulation_graphs.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "model/settings_queries.hpp"
#include "results/list_reading.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "plots/graph_data/graph_options.hpp"

namespace kestra {

namespace {

constexpr int kExtremeTextLimit = 11;  // the extreme-value text joins fewer texts than this

enum class Entry { Blank, Empirical, MeanValueForm, NormalFit, HermiteFit, Variable };

Entry entryKind(std::string_view text, bool fits) {
  std::string word(text.substr(0, std::min<std::size_t>(text.size(), 12)));
  word.resize(12, ' ');
  STRADJUST(word, "Upper");
  const std::string_view w = trimBlanks(word);
  if (w.empty()) return Entry::Blank;
  if (w == "EMPIRICAL") return Entry::Empirical;
  if (w == "MEAN-V-FORM") return Entry::MeanValueForm;
  if (fits && w == "NORMAL_FIT") return Entry::NormalFit;
  if (fits && w == "HERMITE_FIT") return Entry::HermiteFit;
  return Entry::Variable;
}

bool resultEntry(Entry e) { return e == Entry::Empirical || e == Entry::MeanValueForm; }
bool fitEntry(Entry e) { return e == Entry::NormalFit || e == Entry::HermiteFit; }

// What both drawing routines share of one call.
struct DistributionGraph {
  bool coordinates = false;  // the routine of one result coordinate
  int kind = 1;
  int step = 0;
  int coordinate = 1;
  std::string coordinateName;
  std::string result;
  std::string resultId;
  std::string stepKey;  // the current result's part for the step
  std::vector<std::string> entries;
  std::vector<Entry> kinds;
  int empiricalRoom = GraphPointStore::kRoom;
  int formPoints = 0;
  std::array<double, 4> moments{};  // of the coordinate, for the fits
  int momentsRead = 0;
};

std::string trimmed(std::string_view text) { return std::string(trimBlanks(text)); }

// The last "EMPIRICAL" entry goes first, the ones ahead of it one place back.
void reorder(DistributionGraph& g) {
  if (g.entries.size() < 2) return;
  for (std::size_t i = g.entries.size(); i-- > 0;) {
    if (entryKind(g.entries[i], g.coordinates) != Entry::Empirical) continue;
    std::rotate(g.entries.begin(), g.entries.begin() + static_cast<std::ptrdiff_t>(i),
                g.entries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return;
  }
}

bool simulationResult(const DistributionGraph& g) {
  const std::string_view id = trimBlanks(g.resultId);
  return id == "MCS DIST" || id == "LHS DIST";
}

// The moments at POSITION of the step's lists, in order, up to the first
// list that is missing, as the point store's plot texts.
void momentTexts(DistributionGraph& g, int position) {
  static constexpr std::array<std::string_view, 4> kLists = {"Mean", "Standard Dev", "Skewness", "Kurtosis"};
  static constexpr std::array<std::string_view, 4> kLabels = {"Mean", "Standard Dev", "Skewness",
                                                              "Kurtosis:"};
  graphPoints().textCount = 0;
  g.momentsRead = 0;
  for (std::size_t i = 0; i < kLists.size(); ++i) {
    double v = 0.0;
    if (!resultlists::readDouble(g.stepKey, kLists[i], position, v)) break;
    g.moments[i] = v;
    ++g.momentsRead;
    graphPoints().addText(kLabels[i], v);
  }
}

// The selection pass: refused entries are set blank, with a message.
bool select(DistributionGraph& g, bool& anyResult, bool& empirical, bool& simulated) {
  bool accepted = false;
  anyResult = false;
  empirical = false;
  simulated = false;
  g.kinds.assign(g.entries.size(), Entry::Blank);
  for (std::size_t i = 0; i < g.entries.size(); ++i) {
    std::string& entry = g.entries[i];
    const Entry e = entryKind(entry, g.coordinates);
    bool ok = true;
    if (e == Entry::Blank) continue;
    if (e == Entry::Empirical) {
      if (g.kind == 1) {
        std::array<int, 1> bars{0};
        std::array<float, 1> none{};
        HIGDAT("MXGBAR", bars, 1, none, 0);
        const int n = std::min(bars[0], GraphPointStore::kRoom);
        int wanted = 0;
        DAGEIC("GRA HIS COLU", wanted);
        if (wanted > n) {
          MSGPUT("Too many bars requested in");
          MSGADDTXT(1, "histogram. Max");
          MSGADDINT(1, n);
          MSGADDTXT(1, "bars allowed(and used).");
          MSGUSE(1);
        }
        g.empiricalRoom = n;
      } else {
        g.empiricalRoom = GraphPointStore::kRoom;
      }
    } else if (e == Entry::MeanValueForm) {
      if (g.kind == 1) {
        MSGPUT("Cannot display density for Mean Value FORM");
        MSGUSE(1);
        ok = false;
      } else if (trimBlanks(g.stepKey).empty()) {
        MSGPUT("Mean Value FORM result has not been calculated");
        MSGUSE(1);
        ok = false;
      } else {
        g.formPoints = std::min({PIGEAL("DBL", g.stepKey, "Fractiles"),
                                 PIGEAL("DBL", g.stepKey, "Probabilities"), GraphPointStore::kRoom});
      }
    } else if (fitEntry(e)) {
      // The fits need the simulated moments of the coordinate: a result
      // without them has nothing to fit.
      const int needed = e == Entry::NormalFit ? 2 : 4;
      if (g.momentsRead < needed) {
        MSGPUT(trimBlanks(entry));
        MSGADDTXT(1, "cannot be plotted: the result holds no simulated moments");
        MSGUSE(1);
        ok = false;
      }
    } else {
      displays::VariableDistribution d;
      const std::string name = trimmed(entry);
      if (d.update(name) < 0) {
        MSGPUT("It is not possible to plot variable $$$$$$$$$$$$");
        MSGFLDTXT(name);
        MSGUSE(1);
        ok = false;
      } else if (d.dim != 1) {
        if (g.coordinates) {
          MSGPUT("Variable");
          MSGADDTXT(1, name);
          MSGADDTXT(1, "is not univariate and it will");
          MSGADDTXT(1, "not be plotted");
        } else {
          MSGPUT("Variable $$$$$$$$$$$$ is not");
          MSGFLDTXT(name);
          MSGPUT("univariate and it will not be plotted");
        }
        MSGUSE(1);
        ok = false;
      }
    }
    if (!ok) {
      entry.assign(entry.size(), ' ');
      continue;
    }
    g.kinds[i] = e;
    accepted = true;
    if (resultEntry(e) || (g.coordinates && fitEntry(e))) anyResult = true;
    if (e == Entry::Empirical) empirical = true;
    if (e == Entry::Empirical || fitEntry(e)) simulated = true;
  }
  return accepted;
}

std::string titleText(int kind, bool oneEntry, bool empirical, bool anyResult, std::string_view entry) {
  if (oneEntry && empirical) {
    if (kind == 1) return "Histogram";
    if (kind == 2) return "Empirical distribution function";
    if (kind == 3) return "Complementary empirical distribution fct";
  }
  if (oneEntry && !anyResult) {
    if (kind == 1) return "Density function for " + std::string(entry);
    if (kind == 2) return "Distribution function for " + std::string(entry);
    if (kind == 3) return "Complem. distrib. fct. for " + std::string(entry);
  }
  if (kind == 1) return "Density function";
  if (kind == 2) return "Distribution function";
  return "Complementary distribution function";
}

std::string_view yTitle(int kind) {
  if (kind == 1) return "Density";
  if (kind == 2) return "Distribution";
  return "1 - Distribution";
}

// The curve of a distribution D into the point store; whether any point was made.
bool distributionCurve(displays::VariableDistribution& d, int beta, int kind,
                       const displays::CurveLimits& limits) {
  GraphPointStore& p = graphPoints();
  p.count = std::max(displays::distributionPoints(d, beta, kind, limits, p.x, p.y), 0);
  return p.count > 0;
}

// Why the density of variable NAME cannot be drawn when its peak exceeds
// the largest double (its logarithm at the median tells); empty when it
// does not.
std::string densityBeyondDouble(displays::VariableDistribution& d, const std::string& name) {
  double median = 0.0;
  double lnDensity = 0.0;
  double prob = 0.0;
  int status = 0;
  if (d.valueAt(0.0, median) > 0) return {};
  // Option 6: the logarithm of the density.
  DISDDI(d.idist, 6, d.computation(), d.iatr, d.ratr, std::span<const double>(&median, 1), lnDensity, prob,
         status);
  if (status != 0 || !(lnDensity > std::log(std::numeric_limits<double>::max()))) return {};
  std::array<char, 200> text{};
  std::snprintf(text.data(), text.size(),
                "The density of %s exceeds the largest double (about 1E+%.0f at its median).", name.c_str(),
                std::floor(lnDensity / std::log(10.0)));
  return text.data();
}

// Why no point of the curve (KIND 1 density, 2 distribution function, 3 its
// complement) of variable NAME could be calculated.
std::string whyNoCurve(int kind, const std::string& name) {
  const char* what = kind == 1   ? "density"
                     : kind == 2 ? "distribution function"
                                 : "1 - distribution function";
  return "The " + std::string(what) + " of " + name +
         " cannot be drawn: none of its points could be calculated.";
}

// The distribution fitted to the coordinate's moments.
bool fitDistribution(const DistributionGraph& g, Entry e, displays::VariableDistribution& d) {
  const bool normal = e == Entry::NormalFit;
  int status = 0;
  DISNUM("DISTRB", normal ? "Normal" : "Hermit-trans", d.idist, status);
  if (status != 0) return false;
  DISNUM("INPSEQ", normal ? "Mean-StD" : "Moments", d.inseq, status);
  if (status != 0) return false;
  d.dim = 1;
  d.npar = normal ? 2 : 4;
  std::copy_n(g.moments.begin(), d.npar, d.par.begin());
  int ival = static_cast<int>(d.iatr.size());
  double rval = 0.0;
  DISATR("DISABLE", " ", ival, rval, d.iatr, d.ratr);
  int ierr = 0;
  d.ncpar = 0;
  DISPAR(d.idist, 1, d.inseq, std::span<const double>(d.par).first(static_cast<std::size_t>(d.npar)), d.ncpar,
         d.cpar, d.iatr, d.ratr, ierr);
  return ierr == 0;
}

// The texts of a single variable: its parameters and its extreme-value
// assignment.
void variableTexts(std::string_view name, displays::VariableDistribution& d) {
  GraphPointStore& p = graphPoints();
  p.textCount = 0;
  displays::addParameterTexts(d.inseq, std::span<const double>(d.par).first(static_cast<std::size_t>(
                                           std::clamp(d.npar, 0, static_cast<int>(d.par.size())))));
  int e = 0;
  int status = 0;
  PIGEEV(name, e, status);
  if (status == 0 && std::abs(e) > 1 && p.textCount < kExtremeTextLimit) {
    std::string text = "Extreme type:";
    text += e < 0 ? " Min of" : " Max of";
    text += " " + std::to_string(std::abs(e));
    text.resize(GraphPointStore::kTextWidth, ' ');
    p.texts[static_cast<std::size_t>(p.textCount++)] = text;
  }
  displays::putPlotTexts();
}

// The drawing scales of a graph of variables alone (the other entries come
// as single-precision points already): from the values at 5 standard
// deviations and, for a density, the density at the median of each variable,
// or from the fixed limits. Fixed limits go to the drawing library at the
// same scale, and an axis title says its factor.
void chooseScales(const DistributionGraph& g, displays::CurveLimits& limits) {
  double xmagnitude = 0.0;
  double ymagnitude = 0.0;
  for (std::size_t i = 0; i < g.entries.size(); ++i) {
    if (g.kinds[i] == Entry::Blank) continue;
    if (g.kinds[i] != Entry::Variable) return;
    displays::VariableDistribution d;
    if (d.update(trimmed(g.entries[i])) < 0) continue;
    double x = 0.0;
    for (const double u : {-5.0, 5.0}) {
      if (d.valueAt(u, x) <= 0) xmagnitude = std::max(xmagnitude, std::abs(x));
    }
    double y = 0.0;
    // A value the library cannot give only leaves the scale as it is.
    d.failures = 1;
    if (g.kind == 1 && d.valueAt(0.0, x) <= 0 && d.function(1, x, y) == 0) {
      ymagnitude = std::max(ymagnitude, std::abs(y));
    }
  }
  if (limits.xfixed) xmagnitude = std::max(std::abs(limits.xmin), std::abs(limits.xmax));
  if (limits.yfixed) ymagnitude = std::max(std::abs(limits.ymin), std::abs(limits.ymax));
  limits.xscale = displays::drawingScale(xmagnitude);
  limits.yscale = displays::drawingScale(ymagnitude);
  displays::scaleAxis("X", limits.xscale);
  displays::scaleAxis("Y", limits.yscale);
}

// The drawing of both routines after the entries were read.
void drawDistributions(DistributionGraph& g, int& status) {
  status = 0;
  g.result = resultlists::currentName();
  int beta = 0;
  int ierr = 0;
  DISNUM("DISTRB", "Beta", beta, ierr);
  // Only a result entry (and every coordinate) asks for the current
  // result, which a graph of variables alone does without.
  g.stepKey = std::string(6, ' ');
  const bool needsResult =
      g.coordinates || std::any_of(g.entries.begin(), g.entries.end(), [&](const std::string& e) {
        return resultEntry(entryKind(e, g.coordinates));
      });
  if (needsResult && !trimBlanks(g.result).empty()) {
    std::string id(20, ' ');
    PIGEMT("ID", 0, 0, id);
    g.resultId = id;
    PIFIRI(g.result, id, 0, "", 0, 0, g.step, g.stepKey);
  }
  reorder(g);
  graphPoints().clear();
  if (g.coordinates && simulationResult(g)) momentTexts(g, g.coordinate);

  bool anyResult = false;
  bool empirical = false;
  bool simulated = false;  // a simulated distribution or a fit to its moments
  if (!select(g, anyResult, empirical, simulated)) {
    status = -1;
    return;
  }
  DisplayScope display(status);
  if (status != 0) return;

  const bool oneEntry = g.entries.size() == 1;
  const std::string first = trimmed(g.entries.front());
  const std::string title = titleText(g.kind, oneEntry, empirical, anyResult, first);
  std::string objectName;
  if (anyResult) {
    const std::string common = resultlists::commonKey(g.result);
    std::string desc;
    if (g.coordinates) {
      objectName = trimmed(g.coordinateName);
    } else if (!resultlists::readText(common, "Object Name", 1, objectName)) {
      objectName.clear();
    }
    if (!resultlists::readText(common, "Object Desc", 1, desc)) desc.clear();
    putGraphTitle(5, (simulated ? "Simulation of " : "Mean-Value FORM calc. for ") + objectName);
    putGraphTitle(6, desc);
    putGraphTitle(7, title);
    std::string study;
    double value = 0.0;
    if (g.step > 0 && resultlists::readText(common, "Param Study Name", 1, study) &&
        resultlists::readDouble(common, "Param Study Value", g.step, value)) {
      std::string line(study.substr(0, std::min<std::size_t>(study.size(), 60)));
      line.resize(79, ' ');
      STRAPPTXT(line, 1, "=");
      RPAPNR(line, 1, value);
      putGraphTitle(8, line);
    }
  } else {
    putGraphTitle(5, title);
    if (oneEntry) {
      std::string desc(60, ' ');
      PIGEDS("VARIABLE", first, desc);
      putGraphTitle(6, desc);
    }
  }

  putAxisTitle("X", " ");
  putAxisTitle("Y", std::string(yTitle(g.kind)));
  displays::CurveLimits limits;
  {
    bool fixed = false;
    float lo = 0.0F;
    float hi = 0.0F;
    float step = 0.0F;
    DWOALM("GET", "X", fixed, lo, hi, step);
    limits.xfixed = fixed;
    limits.xmin = lo;
    limits.xmax = hi;
    if (!g.coordinates) {
      fixed = false;
      DWOALM("GET", "Y", fixed, lo, hi, step);
      limits.yfixed = fixed;
      limits.ymin = lo;
      limits.ymax = hi;
    }
  }
  chooseScales(g, limits);
  if (g.kind == 1 && empirical) {
    std::string spacing(10, ' ');
    DWOASP("GET", "X", spacing);
    if (spacing.substr(0, 3) == "LOG") {
      MSGPUT("Cannot display a histogram with a");
      MSGADDTXT(1,
                g.coordinates ? "logarithmic axis. Uses linear axes" : "logarithmic axis. Using linear axes");
      MSGADDTXT(1, "instead.");
      MSGUSE(1);
      std::string linear = "LINEAR";
      DWOASP("PUT", "X", linear);
    }
  }

  MSGLVL("OFF", 4);
  displays::putPlotTexts();
  GraphPointStore& p = graphPoints();
  // Why each variable asked for has no curve, said once the points'
  // notices are on again.
  std::vector<std::string> withoutCurve;
  int variables = 0;
  int discreteVariables = 0;
  for (std::size_t i = 0; i < g.entries.size(); ++i) {
    const Entry e = g.kinds[i];
    const std::string entry = trimmed(g.entries[i]);
    if (e == Entry::Blank) continue;
    if (e == Entry::Empirical) {
      p.count = g.empiricalRoom;
      float xmin = 0.0F;
      float xmax = 0.0F;
      float ymin = 0.0F;
      float ymax = 0.0F;
      int sstatus = 0;
      if (g.coordinates) {
        SIMEMC(g.coordinate, g.kind, g.step, p.count, p.x, p.y, xmin, xmax, ymin, ymax, sstatus);
      } else {
        SIMEMP(g.kind, g.step, p.count, p.x, p.y, xmin, xmax, ymin, ymax, sstatus);
      }
      if (sstatus != 0) continue;
      if (!g.coordinates) {
        graphPoints().textCount = 0;
        if (oneEntry && simulationResult(g)) momentTexts(g, 1);
        displays::putPlotTexts();
      }
      displays::storeCurve(g.coordinates ? "Empirical" : "Simulation of " + objectName,
                           g.kind == 1 ? "Histogram" : "Points");
    } else if (e == Entry::MeanValueForm) {
      std::vector<double> x(static_cast<std::size_t>(std::max(g.formPoints, 1)));
      std::vector<double> f(x.size());
      int n = g.formPoints;
      int s1 = 0;
      DAGEDA(resultListKey(g.stepKey, "Fractiles"), 1, n, x, s1);
      int m = g.formPoints;
      int s2 = 0;
      DAGEDA(resultListKey(g.stepKey, "Probabilities"), 1, m, f, s2);
      p.count = std::min({n, m, g.formPoints});
      for (int k = 0; k < p.count; ++k) {
        const double pr = f[static_cast<std::size_t>(k)];
        p.x[static_cast<std::size_t>(k)] = static_cast<float>(x[static_cast<std::size_t>(k)]);
        p.y[static_cast<std::size_t>(k)] = static_cast<float>(g.kind == 3 ? 1.0 - pr : pr);
      }
      displays::storeCurve(g.coordinates ? "Mean Value Form" : "M-V-FORM result for " + objectName, "Points");
    } else if (fitEntry(e)) {
      displays::VariableDistribution d;
      if (!fitDistribution(g, e, d)) continue;
      if (!distributionCurve(d, beta, g.kind, limits)) continue;
      displays::storeCurve(entry, "Points");
    } else {
      displays::VariableDistribution d;
      if (d.update(entry) < 0) continue;
      const bool discrete = DISCLS(d.idist, "DISCRETE");
      ++variables;
      if (discrete) ++discreteVariables;
      if (g.kind == 1) {
        std::string why = densityBeyondDouble(d, entry);
        if (!why.empty()) {
          withoutCurve.push_back(std::move(why));
          continue;
        }
      }
      if (!distributionCurve(d, beta, g.kind, limits)) {
        withoutCurve.push_back(whyNoCurve(g.kind, entry));
        continue;
      }
      if (displays::storeCurve(entry, "Points") == 0) continue;
      if (!g.coordinates) {
        putLegendTitle("Variable");
      }
      if (!oneEntry) continue;
      if (g.kind == 1 && discrete && !anyResult) {
        putGraphTitle(5, "Probability function for " + entry);
        putAxisTitle("Y", "Probability");
      }
      variableTexts(entry, d);
    }
  }

  if (g.entries.size() > 1 && g.kind == 1 && !anyResult && discreteVariables > 0) {
    if (discreteVariables == variables) {
      putGraphTitle(5, "Probability function");
      putAxisTitle("Y", "Probability");
    } else {
      putGraphTitle(5, "Probability function or Density function");
      putAxisTitle("Y", "Probability or Density");
    }
  }
  // The points' notices stay quiet, but why the graph itself cannot be
  // drawn (an axis refused, no curve drawn) reaches the user.
  MSGLVL("ON", 4);
  for (const std::string& why : withoutCurve) {
    MSGPUT(why);
    MSGUSE(2);
    status = 1;
  }
  MSGLVL("OFF", 1);
  const int drawn = display.drawAndClose();
  MSGLVL("ON", 1);
  // A graph that could not be drawn is a failure, so that nothing is said
  // to have been written.
  if (drawn != 0) status = 1;
}

}  // namespace

void DISPLDST(std::span<const std::string> ENTRIES, int KIND, int STEP, int& STATUS) {
  DistributionGraph g;
  g.kind = KIND;
  g.step = STEP;
  g.entries.assign(ENTRIES.begin(), ENTRIES.end());
  if (g.entries.empty()) {
    STATUS = -1;
  } else {
    drawDistributions(g, STATUS);
  }
  blankProgramTitles();
}

void DISPLDCO(std::span<const std::string> ENTRIES, std::span<const std::string> COORDS, int KIND, int STEP,
              int& STATUS) {
  STATUS = 0;
  DistributionGraph g;
  g.coordinates = true;
  g.kind = KIND;
  g.step = STEP;
  if (COORDS.empty()) {
    STATUS = 1;
    return;
  }
  const int nc = std::max(PIRSNC(STEP), 1);
  std::vector<int> numbers(static_cast<std::size_t>(nc) + 1, 0);
  int status = 0;
  PIRSCS(STEP, COORDS.first(1), nc, numbers, status);
  if (status != 0 || numbers[0] < 1) {
    STATUS = 1;
    return;
  }
  g.coordinate = numbers[0];
  g.coordinateName = trimmed(COORDS[0]);
  // The entries are 12 characters wide.
  for (const std::string& e : ENTRIES) g.entries.push_back(e.substr(0, std::min<std::size_t>(e.size(), 12)));
  if (g.entries.empty()) {
    STATUS = -1;
  } else {
    drawDistributions(g, STATUS);
  }
  blankProgramTitles();
}

}  // namespace kestra
