// Conversion of a distribution's input values (in any input sequence the
// registry accepts for it) into its computation values (its computation
// sequence), on which every computing routine of the library works; and the
// refresh of the variable's cached attributes that follows.
//
// Status IERR: 0 success; 1 the values do not define a valid distribution (or
// an iteration failed); 2 the input sequence is not accepted; 3 an illegal
// distribution number or no conversion routine. A negative or zero IDIST
// asks DISPAR for silence (2 then comes back as 1).
//
// Spans: par.size() is the number of input values NPAR; cpar.size() is the
// room for the computation values, never written beyond (a conversion that
// would need more room fails with IERR 1 and a message).
#pragma once

#include <span>

namespace kestra {

// Largest dimension of a multidimensional normal (size of MNOPAR's work matrix).
inline constexpr int DIS_MNO_MAXDIM = 40;

void DISPAR(int idist, int n, int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar,
            std::span<int> iatr, std::span<double> ratr, int& ierr);
// Attribute step after a successful conversion: F(LOWER) and F(UPPER) of the
// untruncated, non-extreme distribution; cached moments dropped.
void DISPAT(int idist, int n, int ncpar, std::span<const double> cpar, std::span<int> iatr,
            std::span<double> ratr, int& ierr);
// Gamma(1 + 2/beta) / Gamma(1 + 1/beta)^2 = 1 + CoV^2 of a Weibull of shape beta.
double WBLRAT(double beta, int& ierr);

// One conversion routine per distribution (Binomial and Poisson have none).
void BETPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void BURPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void CHIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void EXPPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void GAMPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void GGAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void GUMPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void HERPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void IGAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void LGNPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void LHIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void MAXPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void MNOPAR(int inseq, std::span<const double> par, int n, int& ncpar, std::span<double> cpar, int& ierr);
void NORPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void ONSPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void OVAPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void PARPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void PODPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void RAYPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void STUPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void TRIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void TNOPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void UNIPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);
void WBLPAR(int inseq, std::span<const double> par, int& ncpar, std::span<double> cpar, int& ierr);

}  // namespace kestra
