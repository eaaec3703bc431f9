// The displays whose routines are still being written: each says so and
// fails, so that no display is taken as made. A routine leaves this file
// when it is written.
#include <span>
#include <string>
#include <string_view>

#include "app/displays/events/event_display.hpp"
#include "app/displays/functions/function_graphs.hpp"
#include "app/displays/importance/importance_display.hpp"
#include "app/displays/studies/study_displays.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

void pendingDisplay(int& status) {
  MSGPUT("Displays are not available in this program");
  MSGUSE(102);
  status = 1;
}

}  // namespace

void CBPLFU(std::string_view, int& STATUS) { pendingDisplay(STATUS); }

void DISPLFU1(std::string_view, int, std::string_view, int, int, std::span<const double>, std::string_view,
              int, double, int& STATUS) {
  pendingDisplay(STATUS);
}

void DISPLFU2(std::string_view, int, std::string_view, int, int, std::span<const double>, std::string_view,
              int, double, std::string_view, int, double, std::string_view, double, double, double,
              int& STATUS) {
  pendingDisplay(STATUS);
}

void DISPLPS1(std::string_view, int, std::span<const std::string>, std::span<const double>,
              std::span<const int>, int& STATUS) {
  pendingDisplay(STATUS);
}

void DISPLPS2(std::string_view, std::string_view, int, std::span<const double>, std::span<const int>,
              int& STATUS) {
  pendingDisplay(STATUS);
}

}  // namespace kestra
