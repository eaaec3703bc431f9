// The graphics package's static area.
#include "graphics/core/grip_state.hpp"

namespace kestra {

GRIPSTATE& gripState() {
  static GRIPSTATE state;
  return state;
}

}  // namespace kestra
