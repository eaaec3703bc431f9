// The rows of the table of the built-in one-dimensional distributions
// (distribution_table.hpp): a row lists a distribution's routines; the
// adapters below unpack the span of computation parameters into the
// routines' own argument lists.
#include <cmath>
#include <cstddef>
#include <utility>

#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/distribution_table.hpp"
#include "distributions/fractile_derivatives.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/kinds/kind_support.hpp"
#include "distributions/splines/spline_distribution.hpp"
#include "distributions/value_transformations.hpp"

namespace kestra {

namespace {

using ParSpan = std::span<const double>;
using N = DisDistributionNumbers;

using kinds::at;

// The first n computation parameters as the leading arguments of F.
template <auto F, std::size_t n>
void conversion(ParSpan p, double x, double& y, int& ierr) {
  // The pack i runs from 0 to n-1 and spreads the span into separate arguments: conversion<BETVTZ,
  // 4> calls BETVTZ(at(p, 0), at(p, 1), at(p, 2), at(p, 3), x, y, ierr). The lambda is there to
  // deduce i and is called at once.
  [&]<std::size_t... i>(std::index_sequence<i...>) { F(at(p, i)..., x, y, ierr); }
  (std::make_index_sequence<n>{});
}

// Separate from conversion because the option precedes the parameters and two results come back. F
// is a template argument, so each instantiation is an ordinary function whose address fits the
// density column.
template <auto F, std::size_t n>
void density(int opt, ParSpan p, double x, double& dens, double& prob, int& ierr) {
  // n must equal the number of parameters F takes between opt and x, 3 for GAMDDI for example;
  // another count does not compile.
  [&]<std::size_t... i>(std::index_sequence<i...>) { F(opt, at(p, i)..., x, dens, prob, ierr); }
  (std::make_index_sequence<n>{});
}

// The moment's name leads the argument list. HERMOM comes through here without a kind, so both
// Hermite rows share one instantiation and get the same moments from the same four parameters.
template <auto F, std::size_t n>
void moment(std::string_view name, ParSpan p, double& value, int& ierr) {
  // The parameters are passed as doubles. A routine with an int parameter needs its own adapter,
  // as the binomial has: an implicit conversion would cut 9.9999999 to 9, where trials rounds it
  // to 10.
  [&]<std::size_t... i>(std::index_sequence<i...>) { F(name, at(p, i)..., value, ierr); }
  (std::make_index_sequence<n>{});
}

// The binomial's first parameter is its whole number of trials.
int trials(ParSpan p) { return static_cast<int>(std::lround(at(p, 0))); }

// The two Hermite distributions share their routines; kind 1 is the
// transformation, 2 the second-order one.
template <int kind>
void hermiteToZ(ParSpan p, double v, double& z, int& ierr) {
  // kind stands between the four parameters and the value, a place that conversion cannot fill.
  HERVTZ(at(p, 0), at(p, 1), at(p, 2), at(p, 3), kind, v, z, ierr);
}
// With kind as a template argument, hermiteToV<1> and hermiteToV<2> are two functions of the plain
// column type, so the row chosen fixes the kind and callers never pass it.
template <int kind>
void hermiteToV(ParSpan p, double z, double& v, int& ierr) {
  HERZTV(at(p, 0), at(p, 1), at(p, 2), at(p, 3), kind, z, v, ierr);
}
// Must be instantiated with the same kind as the two transformations of its row, or density and
// conversions would describe different distributions.
template <int kind>
void hermiteDensity(int opt, ParSpan p, double x, double& dens, double& prob, int& ierr) {
  HERDDI(opt, at(p, 0), at(p, 1), at(p, 2), at(p, 3), kind, x, dens, prob, ierr);
}

// The Beta's and the oval's inverses take a tolerance, which the library
// sets to 1e-6 (the Beta's is reached to rounding in any case).
void betaInverse(ParSpan p, double q, double& z, int& ierr) {
  // q is the probability to reach; the tolerance sits between it and the result, which keeps
  // BETPTZ out of the general adapter.
  BETPTZ(at(p, 0), at(p, 1), at(p, 2), at(p, 3), q, 1e-6, z, ierr);
}
// Same layout as the Beta's inverse, with two parameters instead of four.
void ovalInverse(ParSpan p, double q, double& z, int& ierr) { OVAPTZ(at(p, 0), at(p, 1), q, 1e-6, z, ierr); }

// SP1PAR takes no input sequence, so this adapter checks it first and gives the routine the
// signature of the parameters column.
void splineParameters(int inseq, ParSpan par, int& ncpar, std::span<double> cpar, int& ierr) {
  // The spline has one input sequence. Any other gives status 2 and leaves ncpar and cpar as they
  // were.
  if (inseq != DISSEQ.Spline1D) {
    ierr = 2;
    return;
  }
  // ncpar goes into SP1PAR holding the room in cpar, so it must be set before the call; whatever
  // the caller had in it is overwritten.
  ncpar = static_cast<int>(cpar.size());
  SP1PAR(par, ncpar, cpar, ierr);
}

// clang-format off
const DistributionRow kRows[] = {
    {&N::Beta, BETPAR, conversion<BETVTZ, 4>, conversion<BETZTV, 4>, density<BETDDI, 4>, betaInverse, moment<BETMOM, 4>, BETZVP},
    {&N::Binomial, nullptr,
     [](ParSpan p, double v, double& z, int& e) { BINVTZ(trials(p), at(p, 1), v, z, e); },
     [](ParSpan p, double z, double& v, int& e) { BINZTV(trials(p), at(p, 1), z, v, e); },
     [](int o, ParSpan p, double x, double& d, double& f, int& e) { BINDDI(o, trials(p), at(p, 1), x, d, f, e); },
     [](ParSpan p, double q, double& z, int& e) { BINPTZ(trials(p), at(p, 1), q, z, e); },
     [](std::string_view n, ParSpan p, double& m, int& e) { BINMOM(n, trials(p), at(p, 1), m, e); }, nullptr},
    {&N::Burr, BURPAR, conversion<BURVTZ, 4>, conversion<BURZTV, 4>, density<BURDDI, 4>, nullptr, moment<BURMOM, 4>, BURZVP},
    {&N::ChiSquare, CHIPAR, conversion<CHIVTZ, 2>, conversion<CHIZTV, 2>, density<CHIDDI, 2>, nullptr, moment<CHIMOM, 2>, CHIZVP},
    {&N::Exponential, EXPPAR, conversion<EXPVTZ, 2>, conversion<EXPZTV, 2>, density<EXPDDI, 2>, nullptr, moment<EXPMOM, 2>, EXPZVP},
    {&N::Gamma, GAMPAR, conversion<GAMVTZ, 3>, conversion<GAMZTV, 3>, density<GAMDDI, 3>, nullptr, moment<GAMMOM, 3>, GAMZVP},
    {&N::GenGamma, GGAPAR, conversion<GGAVTZ, 4>, conversion<GGAZTV, 4>, density<GGADDI, 4>, nullptr, moment<GGAMOM, 4>, GGAZVP},
    {&N::Gumbel, GUMPAR, conversion<GUMVTZ, 2>, conversion<GUMZTV, 2>, density<GUMDDI, 2>, nullptr, moment<GUMMOM, 2>, GUMZVP},
    {&N::HermitTrans, HERPAR, hermiteToZ<1>, hermiteToV<1>, hermiteDensity<1>, nullptr, moment<HERMOM, 4>, nullptr},
    {&N::HermitSecon, HERPAR, hermiteToZ<2>, hermiteToV<2>, hermiteDensity<2>, nullptr, moment<HERMOM, 4>, nullptr},
    {&N::InvGauss, IGAPAR, conversion<IGAVTZ, 3>, conversion<IGAZTV, 3>, density<IGADDI, 3>, nullptr, moment<IGAMOM, 3>, nullptr},
    {&N::Lognormal, LGNPAR, conversion<LGNVTZ, 3>, conversion<LGNZTV, 3>, density<LGNDDI, 3>, nullptr, moment<LGNMOM, 3>, LGNZVP},
    {&N::LongHiggins, LHIPAR, conversion<LHIVTZ, 2>, conversion<LHIZTV, 2>, density<LHIDDI, 2>, nullptr, moment<LHIMOM, 2>, LHIZVP},
    {&N::Maxwell, MAXPAR, conversion<MAXVTZ, 2>, conversion<MAXZTV, 2>, density<MAXDDI, 2>, nullptr, moment<MAXMOM, 2>, MAXZVP},
    {&N::Normal, NORPAR, conversion<NORVTZ, 2>, conversion<NORZTV, 2>, density<NORDDI, 2>, nullptr, moment<NORMOM, 2>, NORZVP},
    {&N::OnesiNormal, ONSPAR, conversion<ONSVTZ, 2>, conversion<ONSZTV, 2>, density<ONSDDI, 2>, nullptr, moment<ONSMOM, 2>, ONSZVP},
    {&N::Oval, OVAPAR, conversion<OVAVTZ, 2>, conversion<OVAZTV, 2>, density<OVADDI, 2>, ovalInverse, moment<OVAMOM, 2>, OVAZVP},
    {&N::GenPareto, PARPAR, conversion<PARVTZ, 3>, conversion<PARZTV, 3>, density<PARDDI, 3>, nullptr, moment<PARMOM, 3>, PARZVP},
    {&N::PODDistrib, PODPAR, conversion<PODVTZ, 3>, conversion<PODZTV, 3>, density<PODDDI, 3>, nullptr, moment<PODMOM, 3>, PODZVP},
    {&N::Poisson, nullptr, conversion<POIVTZ, 1>, conversion<POIZTV, 1>, density<POIDDI, 1>, conversion<POIPTZ, 1>, moment<POIMOM, 1>, nullptr},
    {&N::Rayleigh, RAYPAR, conversion<RAYVTZ, 2>, conversion<RAYZTV, 2>, density<RAYDDI, 2>, nullptr, moment<RAYMOM, 2>, RAYZVP},
    {&N::Spline1Dim, splineParameters, SP1VTZ, SP1ZTV, SP1DDI, nullptr, nullptr, nullptr},
    {&N::StudentT, STUPAR, conversion<STUVTZ, 2>, conversion<STUZTV, 2>, density<STUDDI, 2>, nullptr, moment<STUMOM, 2>, STUZVP},
    {&N::Triangle, TRIPAR, conversion<TRIVTZ, 3>, conversion<TRIZTV, 3>, density<TRIDDI, 3>, nullptr, moment<TRIMOM, 3>, TRIZVP},
    {&N::TruncNormal, TNOPAR, conversion<TNOVTZ, 4>, conversion<TNOZTV, 4>, density<TNODDI, 4>, nullptr, moment<TNOMOM, 4>, TNOZVP},
    {&N::Uniform, UNIPAR, conversion<UNIVTZ, 2>, conversion<UNIZTV, 2>, density<UNIDDI, 2>, nullptr, moment<UNIMOM, 2>, UNIZVP},
    {&N::Weibull, WBLPAR, conversion<WBLVTZ, 3>, conversion<WBLZTV, 3>, density<WBLDDI, 3>, nullptr, moment<WBLMOM, 3>, WBLZVP},
};
// clang-format on

}  // namespace

// kRows has static storage, so the span and pointers to its rows stay valid while the program
// runs; distributionRow keeps such pointers. It indexes them by number, so the order of the rows
// does not affect the lookup, but two rows with one number would leave only the later one
// reachable.
std::span<const DistributionRow> distributionRows() { return kRows; }

}  // namespace kestra
