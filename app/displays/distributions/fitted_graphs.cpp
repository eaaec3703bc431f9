// Graphs of a variable whose distribution was defined from data: a spline
// distribution with its input points, and a fitted distribution with its
// data (the input points of a fit to cumulative probabilities, or a
// histogram and marks of the observations of a fit to observations).
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "app/dialogs/dialog_helpers.hpp"
#include "app/displays/distributions/distribution_graphs.hpp"
#include "app/displays/distributions/distribution_points.hpp"
#include "app/displays/frame/axis_scales.hpp"
#include "app/displays/frame/display_frame.hpp"
#include "app/displays/frame/graph_setup.hpp"
#include "app/displays/frame/graph_points.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/object_queries.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "plots/colours/colours.hpp"
#include "plots/graph_data/curves.hpp"
#include "plots/graph_data/graph_options.hpp"

namespace kestra {

namespace {

// The standard normal value below which the fitted density leaves a
// thousandth of its mass (and as much above its negative).
constexpr double kFittedMassQuantile = 3.090232306167813;

// The X range of a spline or fit: the fixed axis limits, or the range that
// holds both the DATA and the fitted distribution's values at standard
// normal -3.09 and 3.09, all but two thousandths of its mass. Wider (-5 and
// 5) a long tail stretches the axis over values no one looks at, the data
// a narrow band within it. On failure the message is given and the
// distribution library's status returned.
int plotRange(displays::VariableDistribution& d, std::span<const double> data, bool& fixed, double& lower,
              double& upper) {
  int flag = 0;
  DAGEIC("GRA X FIX/FR", flag);
  fixed = flag == 1;
  if (fixed) {
    DAGEDC("GRA X MIN   ", lower);
    DAGEDC("GRA X MAX   ", upper);
    return 0;
  }
  int status = d.valueAt(-kFittedMassQuantile, lower);
  if (status > 0) {
    MSGPUT("Cannot calculate lower plot limit");
    MSGUSE(102);
    return status;
  }
  status = d.valueAt(kFittedMassQuantile, upper);
  if (status > 0) {
    MSGPUT("Cannot calculate upper plot limit");
    MSGUSE(102);
    return status;
  }
  for (const double v : data) {
    if (!std::isfinite(v)) continue;
    lower = std::min(lower, v);
    upper = std::max(upper, v);
  }
  return 0;
}

// The points of a curve in double precision, before the graph chooses the
// factors of its axes.
struct CurvePoints {
  std::vector<double> x, y;
};

// The fitted curve (KIND 1 density, 2 distribution function) of 499 points
// over [LOWER, UPPER] into OUT. A point whose value the library cannot
// represent (status 2) is left out; any other failure is returned.
int fittedCurve(displays::VariableDistribution& d, int kind, double lower, double upper, CurvePoints& out) {
  out = CurvePoints{};
  for (int i = 0; i < GraphPointStore::kRoom; ++i) {
    const double x = lower + i * (upper - lower) / (GraphPointStore::kRoom - 1);
    double y = 0.0;
    const int status = d.function(kind, x, y);
    if (status == 2) continue;
    if (status > 0) {
      d.reportFailures(kind);
      return status;
    }
    out.x.push_back(x);
    out.y.push_back(kind == 1 ? std::max(y, 0.0) : std::clamp(y, 0.0, 1.0));
  }
  d.reportFailures(kind);
  return 0;
}

// The points of C at the factors XSCALE and YSCALE into the point store.
void storePoints(const CurvePoints& c, double xscale, double yscale) {
  GraphPointStore& p = graphPoints();
  p.count = 0;
  for (std::size_t i = 0; i < c.x.size() && p.count < GraphPointStore::kRoom; ++i) {
    p.x[static_cast<std::size_t>(p.count)] = displays::drawingValue(c.x[i] * xscale);
    p.y[static_cast<std::size_t>(p.count)] = displays::drawingValue(c.y[i] * yscale);
    ++p.count;
  }
}

void curveType(int curve, std::string_view object, std::string_view type) {
  std::string t(type);
  DWOTYP("PUT", object, curve, t);
}

// Every (k+1)-th of N data points from the first, k = N div 498, and always
// the last: at most 499 points.
CurvePoints inputPoints(std::span<const double> x, std::span<const double> f, int n) {
  CurvePoints out;
  if (n < 1) return out;
  const int k = n / (GraphPointStore::kRoom - 1);
  int last = 0;
  for (int i = 1; i <= n; i += k + 1) {
    out.x.push_back(x[static_cast<std::size_t>(i - 1)]);
    out.y.push_back(f[static_cast<std::size_t>(i - 1)]);
    last = i;
  }
  if (last < n) {
    out.x.push_back(x[static_cast<std::size_t>(n - 1)]);
    out.y.push_back(f[static_cast<std::size_t>(n - 1)]);
  }
  return out;
}

// The factor of the X axis of a spline or fit graph over [LOWER, UPPER]
// with its data X.
double xScale(double lower, double upper, std::span<const double> x) {
  return displays::axisScale("X", displays::largestMagnitude(x, std::max(std::abs(lower), std::abs(upper))));
}

// Title lines 5 and 6 and the axis titles of a spline or fit graph; the Y
// title names the function the curve draws.
void graphTitles(std::string_view line5, std::string_view name, std::string_view yTitle) {
  putGraphTitle(5, std::string(line5));
  std::string desc(60, ' ');
  PIGEDS("VARIABLE", name, desc);
  putGraphTitle(6, desc);
  putAxisTitle("X", std::string(name));
  putAxisTitle("Y", std::string(yTitle));
}

// Whether variable NAME is of one of TYPES; when not, the name and REFUSAL
// are said.
bool ofType(const std::string& name, std::initializer_list<std::string_view> types,
            std::string_view refusal) {
  std::string type(12, ' ');
  PIGETY("VARIABLE", name, type);
  if (std::find(types.begin(), types.end(), trimBlanks(type)) != types.end()) return true;
  MSGPUT(name);
  MSGADDTXT(1, refusal);
  MSGUSE(102);
  return false;
}

// The fit's data type and weighting by the stored option code.
void fitOption(int code, std::string& type, std::string& weighting) {
  static constexpr std::string_view kTypes[] = {"Cumulative", "Observation", "Observation-MomentFit"};
  if (code < 1 || code > 6) return;
  type = kTypes[(code - 1) / 2];
  weighting = code % 2 == 1 ? "Unweighted" : "Weighted";
}

}  // namespace

void OBSGET(std::string_view NAME, int& IDIST, int& DIM, int& INSEQ, int& NPAR, std::span<double> PAR,
            int& NCPAR, std::vector<double>& CPAR, std::string& DATATYPE, int& NDATA,
            std::vector<double>& DATA, std::vector<double>& CUMPRB, std::string& WEIGHTING,
            std::vector<double>& WEIGHTS, int& STATUS) {
  STATUS = 0;
  const std::string name(trimBlanks(NAME));
  int ierr = 0;
  const int rec = PDFIRE("VARIABLE", name, ierr);
  if (rec == -1) {
    MSGPUT(name);
    MSGADDTXT(1, "does not exist.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  if (!PDISDF(rec)) {
    MSGPUT(name);
    MSGADDTXT(1, "is not a Fitted Distribution.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  int status = 0;
  DISNUM("DISTRB", pdUpperKey(trimBlanks(pdGetText(g_varRef, rec, 12)), 12), IDIST, status);
  DIM = pdGetInt(g_varDim, rec);
  INSEQ = pdGetInt(g_varInseq, rec);
  PDGEVL(rec, NPAR, PAR, ierr);
  if (ierr != 0 && ierr != 1) {
    STATUS = ierr;
    return;
  }
  CPAR = pdGetDblArray(g_varCmp, rec);
  NCPAR = static_cast<int>(CPAR.size());
  DATA = pdGetDblArray(g_varFrac, rec);
  CUMPRB = pdGetDblArray(g_varCumprb, rec);
  WEIGHTS = pdGetDblArray(g_varWeight, rec);
  NDATA = static_cast<int>(std::min(CUMPRB.size(), DATA.size()));
  const std::vector<double> opt = pdGetDblArray(g_varOpt, rec);
  if (!opt.empty()) fitOption(static_cast<int>(std::lround(opt[0])), DATATYPE, WEIGHTING);
}

void OBSHIS(int N, std::span<const double> OBS, bool WEIGHTED, std::span<const double> WEIGHTS, int& NBAR,
            std::span<float> X, std::span<float> Y, float& XMIN, float& XMAX, float& YMIN, float& YMAX,
            int& STATUS) {
  STATUS = 0;
  YMAX = 0.0F;
  const int room = std::min({NBAR, static_cast<int>(X.size()), static_cast<int>(Y.size())});
  std::fill_n(X.begin(), std::max(room, 0), 0.0F);
  std::fill_n(Y.begin(), std::max(room, 0), 0.0F);
  int wanted = 0;
  DAGEIC("GRA HIS COLU", wanted);
  const int b = std::max(1, std::min(wanted, room));
  const int n = std::min(N, static_cast<int>(OBS.size()));
  if (n < 1) {
    MSGPUT("No observations. Cannot display.");
    MSGUSE(102);
    NBAR = 0;
    STATUS = 1;
    return;
  }
  auto obs = [&](int i) { return OBS[static_cast<std::size_t>(i)]; };
  if (obs(0) == obs(n - 1)) {
    MSGPUT("All observations are identical. Cannot");
    MSGADDTXT(1, " display.");
    MSGUSE(102);
    NBAR = 0;
    STATUS = 1;
    return;
  }
  // The groups of equal values: value and mass.
  std::vector<double> values;
  std::vector<double> mass;
  for (int i = 0; i < n; ++i) {
    const double w =
        WEIGHTED && i < static_cast<int>(WEIGHTS.size()) ? WEIGHTS[static_cast<std::size_t>(i)] : 1.0;
    if (values.empty() || obs(i) != values.back()) {
      values.push_back(obs(i));
      mass.push_back(0.0);
    }
    mass.back() += w;
  }
  double total = 0.0;
  for (double m : mass) total += m;
  const std::size_t groups = values.size();
  // Half the first and last gap beyond the extreme observations.
  const double lower = 1.5 * values.front() - 0.5 * values[1];
  const double upper = 1.5 * values.back() - 0.5 * values[groups - 2];
  const double w = (upper - lower) / b;
  std::vector<double> bars(static_cast<std::size_t>(b), 0.0);
  // The mass spread evenly over [a, c] added to the bars it covers.
  auto spread = [&](double a, double c, double m) {
    if (c <= a || m == 0.0) return;
    const double density = m / (c - a);
    const int first = std::max(0, static_cast<int>(std::floor((a - lower) / w)) - 1);
    for (int j = first; j < b; ++j) {
      const double lo = lower + j * w;
      if (lo >= c) break;
      const double overlap = std::min(c, lo + w) - std::max(a, lo);
      if (overlap > 0.0) bars[static_cast<std::size_t>(j)] += density * overlap / w;
    }
  };
  double from = lower;
  for (std::size_t g = 0; g < groups; ++g) {
    const double v = values[g];
    const double to = g + 1 < groups ? 0.5 * (v + values[g + 1]) : upper;
    const double m = mass[g] / total;
    spread(from, v, 0.5 * m);
    spread(v, to, 0.5 * m);
    from = to;
  }
  for (int j = 0; j < b; ++j) {
    X[static_cast<std::size_t>(j)] = static_cast<float>(lower + (j + 0.5) * w);
    Y[static_cast<std::size_t>(j)] = static_cast<float>(bars[static_cast<std::size_t>(j)]);
    YMAX = std::max(YMAX, Y[static_cast<std::size_t>(j)]);
  }
  NBAR = b;
  XMIN = X[0];
  XMAX = X[static_cast<std::size_t>(b - 1)];
  YMIN = 0.0F;
}

void DISPLSPL(std::string_view NAME, int& STATUS) {
  STATUS = 0;
  const std::string name(trimBlanks(NAME));
  if (!ofType(name, {"SPLINE DIST", "DISFIT"}, "is not a spline distribution")) {
    STATUS = -1;
    return;
  }
  displays::VariableDistribution d;
  const int status = d.update(name);
  if (status < 0) {
    STATUS = status == -5 ? -2 : -1;
    return;
  }
  DisplayScope display(STATUS);
  if (STATUS != 0) return;
  // The input parameters: two limits, n, n fractiles, n probabilities; n is
  // kept within what was delivered.
  const int delivered = std::max((d.npar - 3) / 2, 0);
  const int n = std::clamp(static_cast<int>(std::lround(d.par[2])), 0, delivered);
  bool fixed = false;
  double lower = 0.0;
  double upper = 0.0;
  const std::span<const double> par(d.par);
  STATUS = plotRange(d, par.subspan(3, static_cast<std::size_t>(n)), fixed, lower, upper);
  if (STATUS != 0) return display.close();
  CurvePoints curve;
  STATUS = fittedCurve(d, 2, lower, upper, curve);
  if (STATUS != 0) return display.close();
  graphTitles("Spline distribution of " + name, name, "Distribution function");
  const CurvePoints input =
      inputPoints(par.subspan(3, static_cast<std::size_t>(n)),
                  par.subspan(3 + static_cast<std::size_t>(n), static_cast<std::size_t>(n)), n);
  const double xscale = xScale(lower, upper, input.x);
  const double yscale = displays::axisScale("Y", displays::largestMagnitude(curve.y));
  displays::scaleAxis("X", xscale);
  displays::scaleAxis("Y", yscale);
  storePoints(curve, xscale, yscale);
  const int fitted = displays::storeCurve("Fitted curve", "Points");
  if (fitted > 0) curveType(fitted, "Curve-Marker", "None");
  storePoints(input, xscale, yscale);
  const int points = displays::storeCurve("Input points", "Points");
  if (points > 0) curveType(points, "Curve-Line", "Blank");
  // A graph that could not be drawn is a failure.
  STATUS = display.drawAndClose() == 0 ? 0 : 1;
}

void DISPLFIT(std::string_view NAME, int& STATUS) {
  STATUS = 0;
  const std::string name(trimBlanks(NAME));
  if (!ofType(name, {"DISFIT"}, "is not a fitted distribution")) {
    STATUS = -1;
    return;
  }
  // The data lists are sized from the variable's data, however many it holds.
  displays::VariableDistribution d;
  std::string dataType;
  std::string weighting;
  std::vector<double> data;
  std::vector<double> cumprb;
  std::vector<double> weights;
  std::vector<double> cpar;
  int ndata = 0;
  int status = 0;
  d.npar = static_cast<int>(d.par.size());
  OBSGET(name, d.idist, d.dim, d.inseq, d.npar, d.par, d.ncpar, cpar, dataType, ndata, data, cumprb,
         weighting, weights, status);
  if (status != 0) {
    STATUS = status == -5 ? -2 : -1;
    return;
  }
  if (cpar.size() > d.cpar.size()) d.cpar.resize(cpar.size());
  std::copy(cpar.begin(), cpar.end(), d.cpar.begin());
  d.ncpar = static_cast<int>(cpar.size());
  // A fitted variable has no extreme-value attribute.
  int ival = static_cast<int>(d.iatr.size());
  double rval = 0.0;
  DISATR("DISABLE", " ", ival, rval, d.iatr, d.ratr);

  DisplayScope display(STATUS);
  if (STATUS != 0) return;
  bool fixed = false;
  double lower = 0.0;
  double upper = 0.0;
  STATUS = plotRange(d, std::span<const double>(data.data(), static_cast<std::size_t>(std::max(ndata, 0))),
                     fixed, lower, upper);
  if (STATUS != 0) return display.close();

  const bool cumulative = dataType == "Cumulative";
  CurvePoints curve;
  STATUS = fittedCurve(d, cumulative ? 2 : 1, lower, upper, curve);
  if (STATUS != 0) return display.close();
  const std::span<const double> observed(data.data(), static_cast<std::size_t>(std::max(ndata, 0)));
  const double xscale = xScale(lower, upper, observed);
  double ymagnitude = displays::largestMagnitude(curve.y);

  GraphPointStore& p = graphPoints();
  const bool observations = dataType.substr(0, 11) == "Observation";
  int histogram = 0;
  if (observations) {
    int nbar = GraphPointStore::kRoom;
    float xmin = 0.0F;
    float xmax = 0.0F;
    float ymin = 0.0F;
    float ymax = 0.0F;
    int hstatus = 0;
    // The histogram of the observations at the X axis' factor: its bars are
    // the density over the scaled values, 1 / XSCALE times the density over
    // the values themselves.
    std::vector<double> scaled(observed.begin(), observed.end());
    for (double& v : scaled) v *= xscale;
    const double xlower = lower * xscale;
    const double xupper = upper * xscale;
    OBSHIS(ndata, scaled, weighting == "Weighted", cumprb, nbar, p.x, p.y, xmin, xmax, ymin, ymax, hstatus);
    if (hstatus == 0) {
      ymagnitude = std::max(ymagnitude, static_cast<double>(ymax) * xscale);
      int i0 = 1;
      int i1 = nbar;
      if (fixed) {
        // The bars cut to the X range, the outer neighbours moved inward.
        auto centre = [&](int j) -> float& { return p.x[static_cast<std::size_t>(j - 1)]; };
        int j0 = 0;
        for (int j = 1; j <= nbar && j0 == 0; ++j)
          if (centre(j) >= xlower) j0 = j;
        i0 = j0 == 0 ? 1 : std::max(j0 - 1, 1);
        if (j0 != 0 && i0 < j0) centre(i0) = static_cast<float>(xlower + (centre(j0) - xlower) / 3.0);
        int j1 = 0;
        for (int j = nbar; j >= 1 && j1 == 0; --j)
          if (centre(j) <= xupper) j1 = j;
        i1 = j1 == 0 ? nbar : std::min(j1 + 1, nbar);
        if (j1 != 0 && j1 < i1) centre(i1) = static_cast<float>(xupper - (xupper - centre(j1)) / 3.0);
      }
      const int count = std::max(i1 - i0 + 1, 0);
      std::copy_n(p.x.begin() + (i0 - 1), count, p.x.begin());
      std::copy_n(p.y.begin() + (i0 - 1), count, p.y.begin());
      p.count = count;
      histogram = count;
    }
  }
  const double yscale = displays::axisScale("Y", ymagnitude);
  if (histogram > 0) {
    for (int j = 0; j < p.count; ++j) {
      float& bar = p.y[static_cast<std::size_t>(j)];
      bar = displays::drawingValue(bar * xscale * yscale);
    }
    histogram = displays::storeCurve("Histogram", "Histogram");
    if (histogram == 0) {
      STATUS = 1;
      return display.close();
    }
    std::string red = "RED";
    DWOCOL("PUT", "Curve", histogram, red);
  }

  std::string distName;
  DISNAM(d.idist, distName, status);
  // A fit to observations draws the density, which a "Distribution function"
  // title would misname.
  graphTitles(std::string(trimBlanks(distName)) + " distribution fit of " + name, name,
              cumulative ? "Distribution function" : "Density");
  displays::scaleAxis("X", xscale);
  displays::scaleAxis("Y", yscale);
  graphPoints().textCount = 0;
  displays::addParameterTexts(
      d.inseq, std::span<const double>(d.par).first(static_cast<std::size_t>(std::max(d.npar, 0))));
  displays::putPlotTexts();
  storePoints(curve, xscale, yscale);
  const int fitted = displays::storeCurve("Fitted curve", "Points");
  if (fitted > 0) curveType(fitted, "Curve-Marker", "None");

  if (!cumulative) {
    std::vector<float> ox;
    for (const double v : observed) {
      if (!fixed || (v >= lower && v <= upper)) ox.push_back(displays::drawingValue(v * xscale));
    }
    const std::vector<float> oy(ox.size(), 0.0F);
    int xid = -1;
    int yid = -1;
    int marks = 0;
    DWNCUR(ox, oy, "Observations", "Points", xid, yid, marks, status);
    if (status != 0) {
      STATUS = 1;
      return display.close();
    }
    if (marks > 0) {
      curveType(marks, "Curve-Line", "Blank");
      curveType(marks, "Curve-Marker", "Plus");
    }
  } else {
    storePoints(inputPoints(data, cumprb, ndata), xscale, yscale);
    const int points = displays::storeCurve("Input points", "Points");
    if (points > 0) {
      curveType(points, "Curve-Line", "Blank");
      curveType(points, "Curve-Marker", "Cross");
    }
  }
  // A graph that could not be drawn is a failure.
  STATUS = display.drawAndClose() == 0 ? 0 : 1;
}

}  // namespace kestra
