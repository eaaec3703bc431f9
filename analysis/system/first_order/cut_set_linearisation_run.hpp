// Linearisation of the cut sets of a system run (FSCTLI): per cut set the
// large/small classification and linearisation by the matching method
// (YLSISC, YEQUCU, YEQUG1; cut_set_linearisation.hpp), the copy into the cut
// set's tables (YSTOCT), the multinormal probability (YMNORE) and the
// negligibility test (FSCTNG). Around them: the description of a cut set
// (FSCTPN), the value of one component (YCMPV1) and the debug print of an
// integer vector (DBGIVC).
//
// Status codes: 0 success, 1 a failed evaluation or allocation, 2 exhausted
// work space or a failed transformation, 11 interrupted (passed straight up).
#pragma once

#include <span>
#include <string_view>

namespace kestra {

void FSCTLI(bool probs, int mall, int kall, int idmkmd, std::span<const int> pkmd,
            std::span<const int> pkmdst, std::span<const int> plensb, std::span<const int> pkmdt, int nv,
            int& retained, int& status);

// Copies the system linearisation area of cut set K into its tables: the
// codes and linearisation indices of its members, its point table and
// counts, and its real blocks from the fill position on.
void YSTOCT(int k, int m, int kact, int kea, int nv, double beta, double correction,
            std::span<const int> types, int& status);

void FSCTNG(double lp, double& maximum, bool& first, bool& started, bool accumulate, double& logsum,
            bool& negligible);
void FSCTPN(int k, int m, std::span<const int> events, int severity);
void YCMPV1(int event, int nv, std::span<const double> u, double& value, int& status);
void DBGIVC(int kind, std::string_view title, int n, std::span<const int> values, int stride, int width);

}  // namespace kestra
