// The table of the built-in one-dimensional distributions: one row per
// distribution holding its routines (parameter conversion, the two value
// transformations, density and distribution function, moments, fractile
// derivatives). Every operation that works per distribution (DISPAR, DISVTZ,
// DISZTV, DISDDI, DISPTZ, DISMOM, DISZVP) finds the routine in the row of the
// distribution's number, so that a distribution's routines are listed,
// changed and tested in one place; a new operation adds a column.
//
// Every routine takes the computation parameters as a span (a missing value
// reads as 0) and answers the status its own routine describes. An empty
// column means that the distribution has no such routine: the operation then
// does what it does for an unknown distribution (a general method or a status).
// The multidimensional normal has no row: its operations take the dimension.
#pragma once

#include <span>
#include <string_view>

#include "distributions/registry/distribution_registry.hpp"

namespace kestra {

// Input sequence -> computation parameters (as the BETPAR family).
using ParameterRoutine = void(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar,
                              int& ierr);
// V -> Z or Z -> V (as BETVTZ, BETZTV): x in, y out.
using ConversionRoutine = void(std::span<const double> cpar, double x, double& y, int& ierr);
// Density and distribution function for option opt (as BETDDI).
using DensityRoutine = void(int opt, std::span<const double> cpar, double x, double& dens, double& prob,
                            int& ierr);
// The value at which the distribution function reaches p, for the
// distributions with a direct inverse (as BETPTZ); the others invert DISVTZ.
using InverseRoutine = void(std::span<const double> cpar, double p, double& z, int& ierr);
// A moment by name (as BETMOM).
using MomentRoutine = void(std::string_view name, std::span<const double> cpar, double& value, int& ierr);
// Derivatives of the fractile (as BETZVP): v is V' and z the value there;
// dzdv written when the lowest bit of iopt is set; dzdp[k] for ipar[k].
using FractileDerivativeRoutine = void(int inseq, std::span<const double> par, std::span<const double> cpar,
                                       double v, double z, int iopt, double& dzdv, std::span<const int> ipar,
                                       std::span<double> dzdp, int& ierr);

struct DistributionRow {
  // The distribution's number variable in DISDST.
  int DisDistributionNumbers::*number;
  ParameterRoutine* parameters;  // none: the input must be the computation sequence
  ConversionRoutine* toZ;
  ConversionRoutine* toV;
  DensityRoutine* density;
  InverseRoutine* inverse;                 // none: through the standard normal value
  MomentRoutine* moment;                   // none: moments by numerical integration
  FractileDerivativeRoutine* derivatives;  // none: no derivatives
};

// Every row, in the order of the distributions' names. The rows are defined
// with the routines they name (distribution_rows.cpp), the one file that
// sees every operation's routines; the operations see only this table.
std::span<const DistributionRow> distributionRows();

// The row of distribution number id, or null (no such number, or the
// multidimensional normal). Follows the registry's numbering as it changes.
const DistributionRow* distributionRow(int id);

}  // namespace kestra
