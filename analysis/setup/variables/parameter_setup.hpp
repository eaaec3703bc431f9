// The readers with which the set-up takes a variable's input parameters, the
// user's sensitivity and parameter-study choices, the parameter increments and
// the simulation strata from the model and its settings, and the small readers
// of the per-context tables around them.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The input parameters of variable record REC, one entry per parameter E:
// REFS(2E-1), REFS(2E) the referenced record and coordinate (0 and 0 for a
// number; a coordinate below 1 given as 1), VALUES(E) the number (0.0 for a
// reference), SENS(E) 1 when the parameter is chosen for sensitivity by the
// setting "CAL PAR SENS" (1 none; 2 the parameters the model marks; otherwise
// every parameter given as a number). A "SPLINE DIST" variable has, after its
// two bounds, the number of fractiles and then the data that define the
// spline, all as numbers without sensitivity. The number of parameters is NINPAR (the
// count of the variable's definition); the spans must hold that many (REFS
// twice as many). STATUS 0; 1 a parameter is undefined (every such parameter
// reported) or the spans are too short; -S for a model-store status S.
void GTVPIN(int rec, std::span<int> refs, std::span<double> values, std::span<int> sens, int& status);

// The next at most MAXN (bounded by the sizes of KEY1, KEY2, INC) parameter
// increments of KIND "SENSITIVITY" (code 1) or "DIFFERENTIATION" (code 2) from
// the PARINC records, in storage order. RESTART true starts again at the
// first record and is set false. N the number delivered. STATUS 0 when the
// batch is full (more may follow), -1 when the table is exhausted. The reader
// keeps its position between calls: one iteration at a time.
void RDPINC(std::string_view kind, bool& restart, int maxn, std::span<int> key1, std::span<int> key2,
            std::span<double> inc, int& n, int& status);

// The parameter-study settings. REQUEST "TYPE": TYPE the study type.
// "PARAMETER" / "PARAMETR2": the first or second study parameter: variable
// name, its record (0 when unknown), parameter number, parameter name and
// number of values (all 0 or blank without a study). "VALUES" / "VALUES2": up
// to N values (in: wanted, bounded by VALUES' size; out: delivered); values
// left over are reported. STATUS 0.
struct ParameterStudy {
  int TYPE = 0;
  std::string VARNAME;
  int REC = 0;
  int PARNUM = 0;
  std::string PARNAME;
  int NVAL = 0;
};
void GTPSTD(std::string_view request, ParameterStudy& study, int& n, std::span<double> values, int& status);

// The strata of variable record REC. REQUEST "STRATA" or "NSTRATA" also sets
// KIND (1 "ProbStrata", 2 "FractStrata", 0 otherwise); "STRATA" with the
// weighting "Unweighted" gives weight 0 to stratum 1 and 1 to the others. The
// capacity is the size of BOUNDS and WEIGHTS. N the number of strata.
void GTSTRA(std::string_view request, int rec, int& kind, int& n, std::span<double> bounds,
            std::span<double> weights, int& status);

// Gives each coordinate variable of the multi-dimensional variable V (the
// members of its correlation group) its share of the assignment numbers at
// P: the first D(D-1)/2 numbers belong to the correlations; the member
// variables with M > 0 input values take the next M each, copied into blocks
// of their own (word 16). STATUS 0, or 2 when the integer area is exhausted
// (everything taken given back).
void DRNFSN(int v, int p, int& status);

// Value of coordinate Q of variable V at the current Z point of context C
// (generated distribution N for C = 4); for Q < 1 all its coordinates into X
// (X's size must hold the dimension).
void GTVPCT(int c, int n, int v, int q, std::span<double> x);

// Through the context's word L of the table at R (a per-context table): the
// count IW(L) and the pointer L + 1 of the list that follows it.
void GTSNPV(int c, int n, int r, int& count, int& p);
// The context's word of the table at PGRNIN (-1 for another context code) and
// at PMAXLE (0 for another context code).
int GTPGRN(int c, int n);
int GTPMXL(int c, int n);
// Option tests: DPMETH 2 (user-defined design-point simulation sampling) and
// MCMETH 2.
inline constexpr int kUserDefinedSampling = 2;  // DPMETH, MCMETH
bool GTDMCD();
bool GTMCMT();

}  // namespace kestra
