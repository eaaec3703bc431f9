// The one instance of each of the graph and surface libraries' states.
#include "graphs/frame/graph_state.hpp"

namespace kestra {

GRAPHSTATE& graphState() {
  static GRAPHSTATE state;
  return state;
}

SURSTATE& surState() {
  static SURSTATE state;
  return state;
}

}  // namespace kestra
