// The importance-factor display (DISPLIMP): the importance factors of the
// current result as pie charts, one pie per chosen study step.
#include "app/displays/importance/importance_display.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "app/displays/frame/display_frame.hpp"
#include "app/displays/frame/graph_setup.hpp"
#include "app/displays/importance/importance_pies.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "plots/graph_data/graph_options.hpp"
#include "plots/graphs/graph_drawing.hpp"
#include "plots/pies/pies.hpp"
#include "plots/state/options.hpp"

namespace kestra {
namespace {

void sayNoFactors(std::string_view legend) {
  MSGPUT("No data available.");
  MSGPUT("Cannot display importance factors");
  if (!trimBlanks(legend).empty()) {
    MSGADDTXT(1, "for");
    MSGADDTXT(1, trimBlanks(legend));
  }
  MSGUSE(102);
}

}  // namespace

void DISPLIMP(std::span<const int> STEPS, int& STATUS) {
  STATUS = 0;
  const ImportancePies data = readImportancePies(STEPS);
  DisplayScope display(STATUS);
  if (STATUS != 0) return;
  putGraphTitle(5, "Importance Factors");
  putGraphTitle(6, data.objectName);
  putGraphTitle(7, data.objectDesc);
  std::string on = "ON";
  DWOPIE("PUT", "PERCENT", on);
  std::string escape(1, ' ');
  DWOESC("GET", escape);
  std::string prefix = escape.substr(0, 1) + "N";
  DWOPIE("PUT", "PREFIX", prefix);
  int pies = 0;
  for (const ImportancePie& pie : data.pies) {
    if (pie.slices.empty()) {
      sayNoFactors(pie.legend);
      continue;
    }
    std::vector<float> values;
    std::vector<std::string> labels;
    for (const ImportanceSlice& s : pie.slices) {
      values.push_back(s.value);
      labels.push_back(s.label);
    }
    int valueId = -1;
    int labelId = -1;
    int curve = -1;
    int status = 0;
    DWDPIE(values, labels, pie.legend, valueId, labelId, curve, status);
    if (status == 0) ++pies;
  }
  // A display that shows no pie, or whose graph failed, was not made: a
  // replay into the plot file must not report it written.
  if (pies > 0)
    DWDGRA(STATUS);
  else
    STATUS = 1;
  display.close();
}

}  // namespace kestra
