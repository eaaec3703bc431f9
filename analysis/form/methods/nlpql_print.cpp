// The NLPQL progress print.
#include "analysis/form/methods/nlpql_print.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/debug/debug_output.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

namespace {
namespace nlpprint {

// One digit before the point and four after, in 13 columns.
std::string sci(double v) { return fortranE(v, 13, 4, 0, 1); }

std::string summaryLine(const char* label, const std::string& field) {
  return std::string(5, ' ') + label + field;
}

std::vector<std::string> printLines(int level, bool& header, int iter, double beta, double kto, double cnsv,
                                    int m, std::span<const bool> active, int nfunc, int ngrad) {
  using namespace nlpprint;
  std::vector<std::string> lines;
  const auto count = static_cast<std::size_t>(std::clamp<int>(m, 0, static_cast<int>(active.size())));
  const int nact =
      static_cast<int>(std::count(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(count), true));
  if (level == 2 || level == 3 || level == 6) {
    if (header) {
      lines.emplace_back("   ITER       NACT      BETDSP       KTO           CNSV");
      header = false;
    }
    lines.push_back(std::string(3, ' ') + fortranI(iter, 3) + std::string(7, ' ') + fortranI(nact, 3) +
                    std::string(4, ' ') + fortranF(beta, 10, 4) + sci(kto) + " " + sci(cnsv));
  } else if (level == 1) {
    lines.emplace_back("     Final convergence analyis");
    lines.push_back(summaryLine("Number of iterations            : ", fortranI(iter, 13)));
    lines.push_back(summaryLine("Number of active constraints    : ", fortranI(nact, 13)));
    lines.push_back(summaryLine("Kuhn Tucker at optimal point    : ", sci(kto)));
    lines.push_back(summaryLine("Sum of constraint violations    : ", sci(cnsv)));
    lines.push_back(summaryLine("Number of function calls        : ", fortranI(nfunc, 13)));
    lines.push_back(summaryLine("Number of gradient calls        : ", fortranI(ngrad, 13)));
  }
  return lines;
}

}  // namespace nlpprint
}  // namespace

void NLPPRT(int level, bool& header, int iter, double beta, double kto, double cnsv, int m,
            std::span<const bool> active, int nfunc, int ngrad) {
  for (std::string& line :
       nlpprint::printLines(level, header, iter, beta, kto, cnsv, m, active, nfunc, ngrad)) {
    DBGLIN(line);
  }
}

}  // namespace kestra
