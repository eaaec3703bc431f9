// Linearisation of the cut sets of a system run (FSCTLI): per cut set the
// large/small classification (YLSISC), the linearisation by the matching
// method (YEQUCU, YEQUG1; intersection_linearisation.hpp), the copy into the
// cut set's tables (YSTOCT), the multinormal probability (YMNORE) and the
// negligibility test (FSCTNG). Around them: the description of a cut set
// (FSCTPN), the value of one component (YCMPV1), the debug print of an
// integer vector (DBGIVC) and the components linearised one by one for
// calculation method 12 (YLCMPS).
//
// Status codes: 0 success, 1 a failed evaluation or allocation, 2 exhausted
// work space or a failed transformation, 11 interrupted (passed straight up).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The system linearisation area: the linearisation of the cut set being
// worked on, M components, NV U and NZ Z coordinates. Real-work-area
// positions of the first elements: per component one real each (reliability
// index at its point, FORM and SORM index, constraint value, gradient length,
// equality measure, multiplier), rows of NV reals (unit normal, design point,
// its copy, curvature vector), rows of NZ reals (Z point); integer-work-area
// positions of the M linearisation codes and the M x M point table (row j:
// 1 where a component is active at point j).
struct SYSLINAREA {
  int m = 0, nv = 0, nz = 0;
  int beta = 0, form = 0, sorm = 0, value = 0, length = 0, measure = 0, multiplier = 0;
  int alpha = 0, u = 0, ucopy = 0, curvature = 0, z = 0;
  int codes = 0, points = 0;
};
SYSLINAREA& Syslinarea();

// The component linearisation table of calculation method 12: per component
// its reliability index, constraint value, gradient length, and rows of NV
// reals for the unit normal and the design point (real-work-area positions).
struct COMPONENTTABLE {
  int count = 0, nv = 0;
  int beta = 0, value = 0, length = 0, alpha = 0, u = 0;
};
COMPONENTTABLE& Componenttable();

void FSCTLI(bool probs, int mall, int kall, int idmkmd, std::span<const int> pkmd,
            std::span<const int> pkmdst, std::span<const int> plensb, std::span<const int> pkmdt, int nv,
            int& retained, int& status);

void YEQUCU(int m, int nv, std::span<const int> events, std::span<const int> types, int& kact, int& kea,
            double& beta, double& correction, int& large, int& status);
void YEQUG1(int m, int nv, std::span<const int> events, std::span<const int> types, int& large, double& beta,
            double& correction, int& status);
void YLSISC(int nv, int m, std::span<const int> events, std::span<const int> types, int& large,
            std::span<double> scales, int& status);
// Copies the system linearisation area of cut set K into its tables: the
// codes and linearisation indices of its members, its point table and
// counts, and its real blocks from the fill position on.
void YSTOCT(int k, int m, int kact, int kea, int nv, double beta, double correction,
            std::span<const int> types, int& status);

void FSCTNG(double lp, double& maximum, bool& first, bool& started, bool accumulate, double& logsum,
            bool& negligible);
void FSCTPN(int k, int m, std::span<const int> events, int severity);
void YLCMPS(int kall, int nv, int& status);
void YCMPV1(int event, int nv, std::span<const double> u, double& value, int& status);
void DBGIVC(int kind, std::string_view title, int n, std::span<const int> values, int stride, int width);

}  // namespace kestra
