// The keyword lists and codes of the graph data.
#include "plots/graph_data/code_tables.hpp"

#include <array>

#include "base/text/fixed_text.hpp"

namespace kestra {

namespace {

template <std::size_t N>
struct CodeList {
  std::array<std::string, N> names;
  std::array<int, N> codes;
  int width;
  PictorCodeTable table() const { return {names, codes, width}; }
};

const CodeList<7> kCurveKinds{
    {"Points", "Histogram", "Bar2D", "Bar3D", "Pie2D", "Surface", "Contour"}, {1, 2, 3, 4, 5, 11, 12}, 12};
const CodeList<7> kLineTypes{
    {"DEFAULT", "BLANK", "SOLID", "END-POINTS", "DOTTED", "DASHED", "DASH-DOT"}, {-1, 0, 1, 2, 3, 4, 5}, 10};
const CodeList<9> kMarkerTypes{
    {"DEFAULT", "NONE", "DELTA", "NABLA", "PLUS", "CROSS", "SQUARE", "DIAMOND", "CIRCLE"},
    {-1, 0, 1, 2, 3, 4, 5, 6, 7},
    10};
const CodeList<4> kFillTypes{{"DEFAULT", "HOLLOW", "HATCHED", "SOLID"}, {-1, 0, 1, 2}, 10};
const CodeList<5> kFonts{
    {"STANDARD", "SIMPLEX-ROMAN", "COMPLEX-ROMAN", "COMPLEX-ITALIC", "DUPLEX-ITALIC"}, {1, 2, 3, 4, 5}, 20};
const CodeList<4> kTypeObjects{{"TEXT", "CURVE-LINE", "CURVE-MARKER", "CURVE-FILL"}, {1, 2, 3, 4}, 20};
const CodeList<7> kPieKeywords{
    {"EXPLODE", "LABEL", "DATA", "PERCENT", "PREFIX", "POSITION", "ROTATE"}, {1, 2, 3, 4, 5, 6, 7}, 10};
const CodeList<3> kPiePositions{{"OUTSIDE", "DEFAULT", "INSIDE"}, {0, 1, 2}, 10};
const CodeList<2> kOnOff{{"ON", "OFF"}, {1, 0}, 3};

}  // namespace

PictorCodeTable pictorCurveKinds() { return kCurveKinds.table(); }
PictorCodeTable pictorLineTypes() { return kLineTypes.table(); }
PictorCodeTable pictorMarkerTypes() { return kMarkerTypes.table(); }
PictorCodeTable pictorFillTypes() { return kFillTypes.table(); }
PictorCodeTable pictorFonts() { return kFonts.table(); }
PictorCodeTable pictorTypeObjects() { return kTypeObjects.table(); }
PictorCodeTable pictorPieKeywords() { return kPieKeywords.table(); }
PictorCodeTable pictorPiePositions() { return kPiePositions.table(); }
PictorCodeTable pictorOnOff() { return kOnOff.table(); }

std::optional<int> pictorCode(const PictorCodeTable& table, std::string_view text) {
  const int n = STRKEYIDX(text, table.names);
  if (n < 1) return std::nullopt;
  return table.codes[static_cast<std::size_t>(n - 1)];
}

std::optional<std::string_view> pictorCodeName(const PictorCodeTable& table, int code) {
  for (std::size_t i = 0; i < table.codes.size(); ++i) {
    if (table.codes[i] == code) return std::string_view(table.names[i]);
  }
  return std::nullopt;
}

}  // namespace kestra
