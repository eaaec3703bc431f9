// The fixture of the graph-data and pie tests: PICTOR initialised with one
// GRAPH display "Graph" (slot 2) created and selected, and the severity of a
// message found in the collected lines.
#pragma once

#include <string>
#include <string_view>

#include "plots/displays/displays.hpp"
#include "plots/tests/plots_test_fixture.hpp"

namespace kestra::plotstest {

class GraphDataTest : public PlotsTest {
 protected:
  void SetUp() override {
    PlotsTest::SetUp();
    ASSERT_EQ(init(), 0);
    int status = -1;
    DWNDIS("GRAPH", "Graph", status);
    ASSERT_EQ(status, 0);
    DWSDIS("GRAPH", "Graph", status);
    ASSERT_EQ(status, 0);
    clearLines();
  }

  // The graph data of the display "Graph".
  PictorGraphData& graph() { return pictor().graph(2); }

  // Marks the selected display as the one being drawn, as beginning a
  // display does, without opening a device.
  void drawing() { pictor().words.DRWTYP = pictor().words.SELTYP; }

  // The severity of the message whose line holds TEXT: the count of the
  // stars in its margin (after the indentation); -1 when no line holds it.
  int severityOf(std::string_view text) const {
    for (const std::string& line : lines()) {
      if (line.find(text) == std::string::npos) continue;
      const std::size_t margin = line.find_first_not_of(' ');
      const std::size_t text = line.find_first_not_of('*', margin);
      return static_cast<int>(text - margin);
    }
    return -1;
  }
};

}  // namespace kestra::plotstest
