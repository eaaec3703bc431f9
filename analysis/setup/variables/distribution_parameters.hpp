// Distribution parameters that change during a run: an input value that
// refers to another variable, a sensitivity or study value set and later put
// back, the input values a generated distribution hands down. After each
// change the library's computation parameters are recomputed, and for a
// correlation group (joint variable, distribution -1000001) also R0 of its
// standard normal coordinates, its lower Cholesky factor L and L⁻¹ (kept as
// the group's 3m² computation parameters, built by NTFNCO).
//
// A joint variable with m coordinates holds e = m(m-1)/2 coefficients first
// among its input values, in the pair order (2,1), (3,1), ..., (m,1), (3,2),
// ..., then the coordinates' input values; its reference block (word 12)
// holds a reference pair per input value, then a (coordinate variable,
// parameter number) pair per coordinate input value, then one kind flag per
// coefficient (1 a correlation of the values, 2 of the normal images).
//
// Status everywhere: 0 success, 1 failed computation, 2 work space exhausted.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The distribution data of a distribution variable as the library reads them,
// straight in the work areas (empty spans where there is no block).
struct VariableDistribution {
  int dist = 0;
  int dim = 0;
  int inseq = 0;
  std::span<double> inputs;
  std::span<double> cpar;
  std::span<int> iatr;
  std::span<double> ratr;
};
VariableDistribution variableDistribution(int n);
// DISPAR for distribution variable N: its computation parameters from its
// input values. The library's status.
int recomputeDistribution(int n);

// Recomputes the coordinates of joint variable N that OPTION selects ("ONE":
// the coordinate owning input value Q, none when Q is a coefficient; "DEP":
// those with references; anything else: all), each after copying its input
// values from INPUTS, then the normal-space correlation. NIN is not read.
void VAPARU(int n, std::string_view option, int q, int nin, std::span<const double> inputs, int& status);
// The same; the entry of the generated distributions and the design-point search.
void VAPRU2(int n, std::string_view option, int q, int nin, std::span<const double> inputs, int& status);
// R0, L and L⁻¹ of joint variable N from its current coefficients.
void NTFCOR(int n, int& status);
// The coordinate variable, coordinate number and parameter number that own
// input value Q (after the coefficients) of joint variable N.
void ZDTPAR(int n, int q, int& variable, int& coordinate, int& parameter);
// Coefficient of coordinates I and J (I ≠ J, either order) of joint variable N
// and its kind flag.
void NTFCEN(int n, int i, int j, double& coefficient, int& flag);

// OPTION beginning with "S": saves, for each (variable, parameter) pair of
// PAIRS (n of them), the variable's input values and computation parameters
// into blocks taken from the double work area, starting at POSITION (out);
// COUNT receives the number of doubles saved. The caller releases the double
// area to POSITION after the restore. Any other OPTION restores them from
// POSITION and recomputes what the saved values leave stale.
void PARSTO(std::string_view option, int n, std::span<const int> pairs, int& count, int& position,
            int& status);
// Input value (parameter) of every pair's variable := X, then every distinct
// distribution variable and joint variable of the list recomputed. STATUS the
// library's positive status, or that of VAPARU.
void PARSET(int n, std::span<const int> pairs, double x, int& status);

}  // namespace kestra
