// The arguments that creating and changing a variable share (VariableDefinition),
// below both the variables and the steps they share.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The arguments shared by creation and change: PARNAM names the variable (or
// for a PROBABILITY variable the event) each parameter refers to, blank for a
// number; PARCOORD the coordinate referred to; PARDBL the numbers. The number
// of parameters is PARNAM's size (PARCOORD and PARDBL hold at least as many).
// FIT, FRAC, CUMPRB, WEIGHT and OPT carry their counts as their sizes. IDIST
// is REF's distribution number when the caller has looked it up already (0
// when not).
struct VariableDefinition {
  std::string_view TYPE;
  std::string_view NAME;
  std::string_view DESC;
  std::string_view REF;
  int DIM = 1;
  int INSEQ = 0;
  std::span<const std::string> PARNAM;
  std::span<const int> PARCOORD;
  std::span<const double> PARDBL;
  int FITGIVEN = 0;
  std::span<const int> FIT;
  std::span<const double> FRAC;
  std::span<const double> CUMPRB;
  std::span<const double> WEIGHT;
  std::span<const double> OPT;
  int IDIST = 0;
};

}  // namespace kestra
