// Walkback, abort and the unit pair of the utility module.
#include "base/messages/abort.hpp"

#include <array>
#include <cstdlib>
#include <string_view>

#include "platform/units.hpp"

namespace kestra {
namespace {

struct UnitPair {
  int input = 5;
  int output = 6;
};

UnitPair& unitPair() {
  static UnitPair pair;
  return pair;
}

// Records 3 and 4 are the same length so that the rule underlines the title.
constexpr std::array<std::string_view, 6> kWalkback = {
    "        ",
    "        ",
    " %PROGRAM WALKBACK BY UTILKT:WALK:",
    " _________________________________",
    "        ",
    " %NOT IMPLEMENTED",
};

}  // namespace

void UTIOUNITS(int operation, int& inputUnit, int& outputUnit) {
  UnitPair& pair = unitPair();
  if (operation == 1) {
    pair.input = inputUnit;
    pair.output = outputUnit;
  } else if (operation == 2) {
    inputUnit = pair.input;
    outputUnit = pair.output;
  }
}

void UTWALKBK() {
  const int unit = unitPair().output;
  for (std::string_view line : kWalkback) platform::unitWriteLine(unit, line);
}

void UTABORT(int exitCode) {
  platform::unitsCloseAll();
  std::exit(exitCode);
}

}  // namespace kestra
