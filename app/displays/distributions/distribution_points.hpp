// The points of a variable's distribution curve, shared by the distribution
// graphs of variables and of result coordinates: the variable's distribution
// as the distribution library takes it, its plotting range and the density,
// distribution or complementary distribution values over that range.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "distributions/distribution_attributes.hpp"

namespace kestra::displays {

// Room of the input and computation parameters as the model store fills them.
inline constexpr int kDistributionParameters = 1000;

// A variable's distribution data (the distribution data area of one variable).
struct VariableDistribution {
  int idist = 0;
  int dim = 0;
  int inseq = 0;
  int npar = 0;
  std::vector<double> par = std::vector<double>(kDistributionParameters, 0.0);
  int ncpar = 0;
  std::vector<double> cpar = std::vector<double>(kDistributionParameters, 0.0);
  std::vector<int> iatr = std::vector<int>(DIS_ATR_LENGTH, 0);
  std::vector<double> ratr = std::vector<double>(DIS_ATR_LENGTH, 0.0);

  // Fills the data of variable NAME (PIGECP "UPDATE") with rooms sized from
  // the variable's stored values; its status.
  int update(std::string_view name);
  // The computation parameters in use.
  std::span<const double> computation() const;
  // Z at the standard normal value V; the library's status.
  int valueAt(double v, double& z);
  // V at the value Z; the library's status.
  int standardAt(double z, double& v);
  // The density (KIND 1), distribution (2) or complementary distribution
  // value (3) at X; the library's status. The library says why for the
  // first point of a curve it cannot calculate; the others are counted for
  // reportFailures.
  int function(int kind, double x, double& y);
  // One line for the points of the curve just drawn that function could not
  // calculate after the first (how many, from where to where), then the count
  // starts again.
  void reportFailures(int kind);

  int failures = 0;
  double firstFailure = 0.0;
  double lastFailure = 0.0;
};

// The X limits that bound a curve, and the fixed Y limits (YFIXED) that its
// drawing scale is chosen from. Points beyond the Y limits are kept: the
// drawing cuts the curve where it crosses the frame.
struct CurveLimits {
  bool xfixed = false;
  double xmin = 0.0;
  double xmax = 0.0;
  bool yfixed = false;
  double ymin = 0.0;
  double ymax = 0.0;
  // The factors (powers of ten) the points are drawn at
  // (frame/axis_scales.hpp).
  double xscale = 1.0;
  double yscale = 1.0;
};

// The points of distribution D for function KIND into X and Y (room 499 or
// more): 199 evenly spaced standard normal values (x evenly spaced for a Beta
// distribution, BETA its registry number), or up to 499 x values that hit the
// whole numbers for a discrete distribution. A point whose value cannot be
// computed, or whose y lies outside the Y limits when they filter, is left
// out. Returns the number of points; -1 when the plotting range cannot be
// found (the variable is left out).
int distributionPoints(VariableDistribution& d, int beta, int kind, const CurveLimits& limits,
                       std::span<float> x, std::span<float> y);

// Adds to the point store's plot texts the names of the parameters of
// input sequence INSEQ with their values PAR (at most four); none when more
// than one name would be left out.
void addParameterTexts(int inseq, std::span<const double> par);

// Puts the point store's plot texts into the graph (none: nothing is put).
void putPlotTexts();

// Defines a curve of the graph point store's points with LEGEND and curve
// KIND; its curve number, or 0 when it could not be defined.
int storeCurve(std::string_view legend, std::string_view kind);

}  // namespace kestra::displays
