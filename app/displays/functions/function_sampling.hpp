// Sampling a function for its graphs: the plotted arguments stepped evenly
// from their "from" to their "to" values, the others kept, and only the
// values that came out, finite, kept. A function that keeps failing is quietened
// after its third failure, so that one graph does not flood the messages.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace kestra {

// One evaluation at ARGS: true with VALUE when it succeeded. FIRST marks the
// first evaluation of a graph.
using FunctionValue = std::function<bool(std::span<const double> ARGS, bool FIRST, double& VALUE)>;

struct FunctionSamples {
  // The kept points: the plotted arguments (X, and Y over two arguments)
  // and the function's value (Y over one argument, Z over two), in double
  // precision: the graph chooses the scale it hands them to the drawing
  // library at.
  std::vector<double> x, y, z;
  int failures = 0;
};

// N values of argument IARG (0-based) of ARGS from its value to TO; ARGS is
// given back unchanged. Points go into X and Y.
FunctionSamples sampleCurve(std::vector<double>& ARGS, int IARG, double TO, int N,
                            const FunctionValue& value);

// NX x NY values: argument IX (0-based) from its value to TOX (outer),
// argument IY from its value to TOY (inner). Points go into X, Y and Z.
FunctionSamples sampleGrid(std::vector<double>& ARGS, int IX, double TOX, int NX, int IY, double TOY, int NY,
                           const FunctionValue& value);

// The plot texts of a graph over argument IARG (0-based) of the arguments
// NAMES with their FROM values: "Argument values", then each other argument
// with its value, at most 11 of them; when more are left, a last line
// "... (k arguments)" counts them.
std::vector<std::string> argumentTexts(std::span<const std::string> NAMES, std::span<const double> FROM,
                                       int IARG);

}  // namespace kestra
