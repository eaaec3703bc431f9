// The points of a variable's distribution curve.
#include "app/displays/distributions/distribution_points.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "distributions/distribution_densities.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/value_transformations.hpp"
#include "app/displays/frame/graph_points.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "model/variables/distribution_data.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "plots/graph_data/curves.hpp"
#include "plots/graph_data/graph_options.hpp"

namespace kestra::displays {

namespace {

constexpr int kContinuousPoints = 199;

// Whether the input sequence holds the parameter named NAME.
bool holdsParameter(int inseq, std::string_view name) {
  int number = 0;
  int status = 0;
  DISNUM("PARAM", name, number, status);
  if (status != 0 || number < 1) return false;
  return DISPPS(inseq, number, status) > 0;
}

// The number of points that hit the whole numbers of a discrete range.
int discretePointCount(double lower, double upper) {
  const long n = std::lround(upper) - static_cast<long>(std::trunc(lower));
  // A range of 500 or more whole numbers cannot hit them all in the room:
  // the room is spread evenly over it instead.
  if (n < 1 || n >= GraphPointStore::kRoom + 1) return GraphPointStore::kRoom;
  return static_cast<int>(std::min<long>(n * (GraphPointStore::kRoom / n) + 1, GraphPointStore::kRoom));
}

}  // namespace

int VariableDistribution::update(std::string_view name) {
  // A spline's points and coefficients grow with its data: the rooms are
  // sized from the stored values rather than cut at a fixed size.
  int ierr = 0;
  const int rec = PDFIRE("VARIABLE", name, ierr);
  const int stored = rec > 0 ? std::max(pdCount(g_varVal, rec), pdCount(g_varCmp, rec)) : 0;
  const std::size_t room = static_cast<std::size_t>(std::max(kDistributionParameters, 4 * stored + 16));
  if (par.size() < room) par.assign(room, 0.0);
  if (cpar.size() < room) cpar.assign(room, 0.0);
  int status = 0;
  npar = static_cast<int>(par.size());
  ncpar = static_cast<int>(cpar.size());
  PIGECP("UPDATE", name, idist, dim, inseq, npar, par, ncpar, cpar, iatr, ratr, status);
  return status;
}

std::span<const double> VariableDistribution::computation() const {
  return {cpar.data(), static_cast<std::size_t>(std::clamp(ncpar, 0, static_cast<int>(cpar.size())))};
}

int VariableDistribution::valueAt(double v, double& z) {
  int status = 0;
  z = 0.0;
  DISVTZ(idist, computation(), iatr, ratr, v, z, status);
  return status;
}

int VariableDistribution::standardAt(double z, double& v) {
  int status = 0;
  v = 0.0;
  DISZTV(idist, computation(), iatr, ratr, z, v, status);
  return status;
}

int VariableDistribution::function(int kind, double x, double& y) {
  double dens = 0.0;
  double prob = 0.0;
  int status = 0;
  // A curve over a range where the value underflows would repeat the
  // library's report at every point: it is said for the first one only.
  DISDDI(idist, failures == 0 ? kind : -kind, computation(), iatr, ratr, std::span<const double>(&x, 1), dens,
         prob, status);
  y = kind == 1 ? dens : prob;
  if (status != 0) {
    if (failures == 0) firstFailure = x;
    lastFailure = x;
    ++failures;
  }
  return status;
}

void VariableDistribution::reportFailures(int kind) {
  if (failures > 1) {
    std::string name;
    int status = 0;
    DISNAM(idist, name, status);
    const char* what = kind == 1   ? "density"
                       : kind == 2 ? "distribution function"
                                   : "1 - distribution function";
    std::array<char, 64> range{};
    std::snprintf(range.data(), range.size(), "from %.6g to %.6g;", firstFailure, lastFailure);
    MSGPUT("The " + std::string(trimBlanks(name)) + " " + what + " could not be calculated at " +
           std::to_string(failures) + " points,");
    MSGPUT(std::string(range.data()) + " they are left out of the curve.");
    MSGUSE(1);
  }
  failures = 0;
}

int distributionPoints(VariableDistribution& d, int beta, int kind, const CurveLimits& limits,
                       std::span<float> x, std::span<float> y) {
  const bool discrete = DISCLS(d.idist, "DISCRETE");
  const bool isBeta = d.idist == beta;
  double ulo = -3.0;
  double uhi = 3.0;
  if (holdsParameter(d.inseq, "Lower-Bound")) ulo = -5.0;
  if (holdsParameter(d.inseq, "Upper-Bound")) uhi = 5.0;
  if (discrete) {
    ulo = -5.0;
    uhi = 5.0;
  }
  double xlo = 0.0;
  double xhi = 0.0;
  if (!limits.xfixed) {
    if (discrete || isBeta) {
      if (d.valueAt(ulo, xlo) > 0 || d.valueAt(uhi, xhi) > 0) return -1;
    }
  } else {
    xlo = limits.xmin;
    xhi = limits.xmax;
    if (!discrete) {
      if (d.standardAt(xlo, ulo) > 0) ulo = -5.0;
      if (d.standardAt(xhi, uhi) > 0) uhi = 5.0;
    }
  }

  // The abscissae: continuous ones in 198 steps of u (of x for Beta),
  // discrete ones so that the whole numbers are hit.
  std::vector<double> xs;
  if (discrete) {
    const int count = discretePointCount(xlo, xhi);
    for (int i = 0; i < count; ++i) xs.push_back(xlo + i * (xhi - xlo) / (count - 1));
  } else if (isBeta) {
    for (int i = 0; i < kContinuousPoints; ++i) xs.push_back(xlo + i * (xhi - xlo) / (kContinuousPoints - 1));
  } else {
    for (int i = 0; i < kContinuousPoints; ++i) {
      double z = 0.0;
      if (d.valueAt(ulo + i * (uhi - ulo) / (kContinuousPoints - 1), z) <= 0) xs.push_back(z);
    }
  }

  const std::size_t room = std::min(x.size(), y.size());
  std::size_t n = 0;
  for (double at : xs) {
    if (n == room) break;
    double value = 0.0;
    if (d.function(kind, at, value) > 1) continue;
    // A density beyond the largest double is no point of the curve.
    if (!std::isfinite(value)) continue;
    x[n] = static_cast<float>(at * limits.xscale);
    y[n] = static_cast<float>(value * limits.yscale);
    ++n;
  }
  d.reportFailures(kind);
  return static_cast<int>(n);
}

void addParameterTexts(int inseq, std::span<const double> par) {
  std::vector<std::string> names(4, std::string(12, ' '));
  int count = 0;
  int overflow = 0;
  DISLST(inseq, 12, names, count, overflow);
  if (overflow < 0 || overflow > 1) return;
  for (int i = 0; i < std::min({count, 4, static_cast<int>(par.size())}); ++i)
    graphPoints().addText(trimBlanks(names[static_cast<std::size_t>(i)]), par[static_cast<std::size_t>(i)]);
}

void putPlotTexts() {
  GraphPointStore& p = graphPoints();
  if (p.textCount > 0)
    DWOPTX("PUT", std::span<std::string>(p.texts).first(static_cast<std::size_t>(p.textCount)));
}

int storeCurve(std::string_view legend, std::string_view kind) {
  GraphPointStore& p = graphPoints();
  int xid = -1;
  int yid = -1;
  int curve = 0;
  int status = 0;
  const auto n = static_cast<std::size_t>(std::clamp(p.count, 0, GraphPointStore::kRoom));
  DWNCUR(std::span<const float>(p.x).first(n), std::span<const float>(p.y).first(n), legend, kind, xid, yid,
         curve, status);
  return status == 0 ? std::max(curve, 0) : 0;
}

}  // namespace kestra::displays
