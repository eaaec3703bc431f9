// Curves stored for the tests and sample pictures of the graph drawing, the
// way DWNCUR and DWNCU3 define them, but also with empty vectors.
#include "plots/tests/graph_curves_support.hpp"

#include <string>

#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/curves.hpp"
#include "plots/graph_data/value_store.hpp"

namespace kestra::plotstest {

int storeReals(std::span<const float> values) {
  int id = -1;
  int status = 0;
  DWWVPR(id, values, status);
  return status == 0 ? id : -1;
}

int addCurve3(std::span<const float> x, std::span<const float> y, std::span<const float> z,
              std::string_view legend, int kind) {
  const int idx = storeReals(x);
  const int idy = storeReals(y);
  const int idz = z.empty() ? -1 : storeReals(z);
  int curve = -1;
  int status = 0;
  DWWCRV(idx, idy, idz, -1, legend, curve, status);
  if (status != 0 || curve < 1) return -1;
  const std::string name(pictorCodeName(pictorCurveKinds(), kind).value_or("Points"));
  DWOCUR("ADD", curve, name, status);
  return status == 0 ? curve : -1;
}

int addCurve(std::span<const float> x, std::span<const float> y, std::string_view legend, int kind) {
  return addCurve3(x, y, {}, legend, kind);
}

}  // namespace kestra::plotstest
