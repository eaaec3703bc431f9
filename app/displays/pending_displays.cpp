// The displays whose routines are still being written: each says so and
// fails, so that no display is taken as made. A routine leaves this file
// when it is written.
#include <span>
#include <string>
#include <string_view>

#include "app/displays/distributions/distribution_graphs.hpp"
#include "app/displays/events/event_display.hpp"
#include "app/displays/importance/importance_display.hpp"
#include "app/displays/simulations/simulation_graphs.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

void pendingDisplay(int& status) {
  MSGPUT("Displays are not available in this program");
  MSGUSE(102);
  status = 1;
}

}  // namespace

void DISPLIMP(std::span<const int>, int& STATUS) { pendingDisplay(STATUS); }

void DISPLDST(std::span<const std::string>, int, int, int& STATUS) { pendingDisplay(STATUS); }

void DISPLDCO(std::span<const std::string>, std::span<const std::string>, int, int, int& STATUS) {
  pendingDisplay(STATUS);
}

void DISPLSPL(std::string_view, int& STATUS) { pendingDisplay(STATUS); }

void DISPLFIT(std::string_view, int& STATUS) { pendingDisplay(STATUS); }

void OBSGET(std::string_view, int&, int&, int&, int&, std::span<double>, int&, std::span<double>,
            std::string&, int&, std::span<double>, std::span<double>, std::string&, std::span<double>,
            int& STATUS) {
  pendingDisplay(STATUS);
}

void OBSHIS(int, std::span<const double>, bool, std::span<const double>, int&, std::span<float>,
            std::span<float>, float&, float&, float&, float&, int& STATUS) {
  pendingDisplay(STATUS);
}

void SIMEMP(int, int, int&, std::span<float>, std::span<float>, float&, float&, float&, float&, int& STATUS) {
  pendingDisplay(STATUS);
}

void SIMEMC(int, int, int, int&, std::span<float>, std::span<float>, float&, float&, float&, float&,
            int& STATUS) {
  pendingDisplay(STATUS);
}

}  // namespace kestra
