// The helpers shared by the graph-data routines.
#include "plots/graph_data/graph_support.hpp"

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"

namespace kestra {

// Callers put the reason first with their own MSGPUT; this adds the closing lines, and MSGUSE
// issues the report.
void pictorReportNotDrawn(std::string_view WHAT, int NUMBER, std::string_view LEGEND) {
  MSGPUT(WHAT);
  MSGADDINT(1, NUMBER);
  if (!LEGEND.empty()) {
    MSGADDTXT(1, "with legend:");
    MSGADDTXT(1, LEGEND);
  }
  MSGADDTXT(1, "will not be drawn.");
  MSGUSE(2);
}

int pictorAxisIndex(std::string_view AXIS) {
  // Cutting at STRLNB makes "Y  " match "Y", while "y" or a blank text falls through to 2.
  const std::string_view axis = AXIS.substr(0, static_cast<std::size_t>(STRLNB(AXIS)));
  if (axis == "X") return 0;
  if (axis == "Y") return 1;
  return 2;
}

PictorGraphData* pictorSelectedGraphData() {
  PICTORSTATE& p = pictorState();
  // SELSLT counts from 1, so 0 is refused before graph() is asked for a slot.
  if (p.words.SELTYP != PICTOR_GRAPH || p.words.SELSLT < 1 || p.words.SELSLT > PICTOR_GRAPH_SLOTS)
    return nullptr;
  return &p.graph(p.words.SELSLT);
}

int pictorFirstCurveSlot(const PictorGraphData& GRAPH, int CURVE) {
  for (int i = 0; i < GRAPH.GNCRV; ++i) {
    if (GRAPH.GCID[static_cast<std::size_t>(i)] == CURVE) return i;
  }
  return -1;
}

}  // namespace kestra
