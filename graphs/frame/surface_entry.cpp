// Entry and first-use set-up of the surface library.
#include "graphs/frame/surface_entry.hpp"

#include "graphics/core/grip_errors.hpp"
#include "graphs/frame/graph_frame.hpp"

namespace kestra {

void SURENT(int number) {
  GRIPSTATE& grip = gripState();
  if (grip.firstUse[SURFACE_FIRST_USE_FLAG] != 1) {
    SURINI(0);
    // A diagnostic entry: the package's start-up words as an error block.
    if (number == -10000) ERRBLK(grip.errorBlock);
    grip.firstUse[SURFACE_FIRST_USE_FLAG] = 1;
  }
  graphEnterStack(number);
}

void SURINI(int /*mode*/) {
  GRIPSTATE& grip = gripState();
  if (grip.firstUse[GRAPH_FIRST_USE_FLAG] == 0) {
    GRAINI();
    grip.firstUse[GRAPH_FIRST_USE_FLAG] = 1;
  }
  surState() = SURSTATE{};
}

}  // namespace kestra
