// Reference values of the library sublibraries from mpmath (and SciPy), as
// library_reference.py writes them into data/library_reference.inc.
#pragma once

#include <array>

namespace kestra::libtest {

struct SpecialReference {
  int f;
  double x;
  double value;
  double d1;
};

struct GateReference {
  int f;
  int narg;
  std::array<double, 3> x;
  double value;
};

struct CorrelatedReference {
  double n;
  double b;
  double rho;
  double index;
};

struct DistributionReference {
  int f;
  int narg;
  std::array<double, 5> x;
  double value;
};

#include "functions/tests/data/library_reference.inc"

}  // namespace kestra::libtest
