// Parametric sensitivity and importance factors of one cut set of the system context.
#include "analysis/system/sensitivity/cut_set_sensitivity.hpp"
#include "analysis/debug/routine_helpers.hpp"
#include "analysis/system/sensitivity/sensitivity_messages.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/setup/events/cut_set_accessors.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/events/event_variables.hpp"
#include "analysis/derivatives/finite_difference_increments.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/system/sensitivity/constraint_derivatives.hpp"
#include "analysis/system/first_order/cut_set_store.hpp"
#include "analysis/derivatives/orthonormal_basis.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {
namespace {

constexpr int kLineWidth = 79;
// A row label is a number in five characters and one blank. The heading line starts with as many
// blanks, so column numbers stand over their entries.
constexpr int kRowLabel = 6;

// Width of one column: the number's field plus the blank that realEntry puts in front, 22 + 1 = 23
// for code 2, 8 + 1 = 9 for code 3, else 10 + 1 = 11. Change both functions together, or headings
// and entries drift apart.
int realWidth(int code) { return code == 2 ? 23 : code == 3 ? 9 : 11; }
std::string realEntry(int code, double x) {
  if (code == 2) return " " + fortranG(x, 22, 15, 0, 1);
  if (code == 3) return " " + fortranF(x, 8, 4);
  return " " + fortranG(x, 10, 3, 0, 1);
}
// These widths already include the leading blank, which is why intEntry formats the number in one
// character less.
int intWidth(int code) { return code == 2 ? 16 : code == 3 ? 4 : 8; }
std::string intEntry(int code, int x) { return " " + fortranI(x, intWidth(code) - 1); }

// Blocks of columns that fit the line, each headed by its column numbers;
// ENTRY(i, j) gives the text of row i, column j (0-based).
template <class Entry>
void printBlocks(std::string_view title, int m, int n, int width, Entry entry) {
  debugLine(" ");
  debugLine(std::string(title));
  // With 11-wide reals (79 - 6) / 11 gives 6 columns, so a matrix of 8 columns prints as 1 to 6,
  // then 7 and 8. The lower bound of 1 keeps the loop step positive.
  const int perBlock = std::max(1, (kLineWidth - kRowLabel) / width);
  for (int first = 0; first < n; first += perBlock) {
    const int last = std::min(n, first + perBlock);
    std::string head(kRowLabel, ' ');
    for (int j = first; j < last; ++j) head += fortranI(j + 1, width);
    debugLine(head);
    for (int i = 0; i < m; ++i) {
      std::string line = fortranI(i + 1, kRowLabel - 1) + " ";
      for (int j = first; j < last; ++j) line += entry(i, j);
      debugLine(line);
    }
  }
}

}  // namespace

void XFSPMR(int code, std::string_view title, int m, int n, std::span<const double> a) {
  printBlocks(title, m, n, realWidth(code),
              [&](int i, int j) { return realEntry(code, a[pos(i) + pos(m) * pos(j)]); });
}

void XFSPIV(int code, std::string_view title, std::string_view rowHeading, int n,
            std::span<const int> values) {
  debugLine(" ");
  debugLine(std::string(title));
  const int width = intWidth(code);
  const int perBlock = std::max(1, (kLineWidth - kRowLabel) / width);
  for (int first = 0; first < n; first += perBlock) {
    const int last = std::min(n, first + perBlock);
    std::string head(kRowLabel, ' ');
    // The heading is cut to five characters and padded to six, so that the values start in the
    // same place as the column numbers above them.
    std::string line = std::string(rowHeading.substr(0, kRowLabel - 1));
    line.resize(kRowLabel, ' ');
    for (int j = first; j < last; ++j) {
      head += fortranI(j + 1, width);
      line += intEntry(code, values[pos(j)]);
    }
    debugLine(head);
    debugLine(line);
  }
}

void XFSPIM(int code, std::string_view title, int m, int n, std::span<const int> a) {
  printBlocks(title, m, n, intWidth(code),
              [&](int i, int j) { return intEntry(code, a[pos(i) + pos(m) * pos(j)]); });
}

void XFSINI(int k, int kcut, int kact, int nu, int nlin, std::span<int> active, std::span<int> flags,
            std::span<double> designPoints, std::span<double> linPoints, int& status,
            std::span<int> columns) {
  status = 0;
  const std::size_t block = pos(nu) * pos(kact);
  // The linearisation points are copied as one block of NU·KACT values, in the column order of the
  // source.
  if (block > 0) std::ranges::copy(RWS(GPCNUL(k, 0), static_cast<int>(block)), linPoints.begin());
  for (int j = 1; j <= nlin; ++j) {
    columns[pos(j - 1)] = j;
    // Without a newly flagged component the design point column is left untouched, so the caller
    // must hand over DESIGNPOINTS with defined values; XFSENS zeroes it.
    const int first = GTFLCN(k, j);
    if (first > 0 && nu > 0)
      std::ranges::copy(RWS(GPCNUL(k, first), nu),
                        designPoints.begin() + static_cast<std::ptrdiff_t>(pos(j - 1) * pos(nu)));
    const std::span<int> column = flags.subspan(pos(j - 1) * pos(kcut), pos(kcut));
    std::ranges::copy(IWS(GPCTAL(k, j), kcut), column.begin());
    int count = 0;
    for (int c = 0; c < kcut; ++c) {
      if (column[pos(c)] <= 0) continue;
      bool earlier = false;
      // Looks at the columns before j, which this loop has already rewritten, so the points must
      // be taken in increasing order. A component with table flags 1, 0, 1 at three points ends
      // with 1, 0, 2.
      for (int p = 1; p < j && !earlier; ++p) earlier = flags[pos(p - 1) * pos(kcut) + pos(c)] != 0;
      // A component gets flag 1 at one point at most. XFSBAS relies on this to evaluate its
      // function and gradient there and to reuse them where the flag is 2.
      column[pos(c)] = earlier ? 2 : 1;
      ++count;
    }
    active[pos(j - 1)] = count;
  }
  if (GTCXDB(ANCTX::SYSTEM) >= 5) {
    debugLine("OUTPUT FROM *XFSINI*");
    XFSPMR(1, "DESIGN POINTS (VERTICALLY):", nu, nlin, designPoints);
    XFSPIV(2, "NUMBER OF ACTIVE CONSTRAINTS AT EACH LINEARIZATION:", "CNSTR", nlin, active);
    XFSPIM(2, "ACTIVE CONSTRAINTS (VERTICALLY):", kcut, nlin, flags);
    debugLine(" ");
  }
}

// Projecting A·x = u on the first M columns of C turns the least-squares problem into a triangular
// system. The sign is that of A·x = u, so the caller negates X to get the multipliers of u +
// A·lambda = 0.
void XFSGAK(int nu, std::span<const double> a, int m, std::span<const double> c, std::span<const double> u,
            std::span<double> x, int& status) {
  status = 0;
  const int level = GTCXDB(ANCTX::SYSTEM);
  if (level >= 6) {
    debugLine("    Input in *XFSGAK* : NU=" + fortranI(nu, 4) + " K=" + fortranI(m, 3));
    DBGVEC(1, "U0:", nu, u, 1, 72);
    MATPRT(1, "AMAT:", nu, nu, m, a, 72);
    MATPRT(1, "CMAT:", nu, nu, nu, c, 72);
  }
  ScopedAreaMarks marks("XFSGAK END");
  int pb = 0;
  int pr = 0;
  if (!RVEC(m, pb, "XFSGAK 1") || !RVEC(m * m, pr, "XFSGAK 2")) {
    status = kSystemNoSpace;
    return;
  }
  const std::span<double> b = RWS(pb, m);
  const std::span<double> r = RWS(pr, m * m);
  for (int i = 0; i < m; ++i) {
    const std::span<const double> ci = c.subspan(pos(i) * pos(nu), pos(nu));
    b[pos(i)] = innerProduct(ci, u, nu);
    for (int j = 0; j < m; ++j) {
      // R is stored by columns, with row j and column i at j + m·i. The part below the diagonal is
      // set to zero without being computed, so c_j must be orthogonal to a_i for j > i.
      r[pos(j) + pos(m) * pos(i)] = j <= i ? innerProduct(c.subspan(pos(j) * pos(nu), pos(nu)),
                                                          a.subspan(pos(i) * pos(nu), pos(nu)), nu)
                                           : 0.0;
    }
  }
  YGLOES(m, r, x, b, status);
  if (level >= 7) DBGVEC(1, "*XFSGAK* Lagrange multipliers:", m, x, 1, 72);
}

void XFSLAG(int nu, std::span<const double> a, std::span<const double> u, int m, std::span<double> lambda,
            int& status) {
  status = 0;
  // Zeroed before the checks, so that a rejected call leaves zeros in LAMBDA and not old values.
  if (m > 0) std::fill_n(lambda.begin(), pos(m), 0.0);
  if (m < 1) {
    issueSensitivityMessage({"No active components"});
    status = 1;
    return;
  }
  // More than NU gradients in NU dimensions are linearly dependent, and the multipliers would not
  // be unique.
  if (nu < m) {
    issueSensitivityMessage({"Number of active components > U-space dimension."});
    status = 1;
    return;
  }
  if (m == 1) {
    // A zero gradient keeps the multiplier 0: the sensitivity reports the
    // zero norm itself with its own message.
    const double aa = innerProduct(a, a, nu);
    // Minimises |u + a·lambda|² directly, without a basis. For a = (3, 4) and u = (-6, -8), a·u =
    // -50 and a·a = 25, so lambda = 2 and u + 2a = 0.
    lambda[0] = aa > 0.0 ? -innerProduct(a, u, nu) / aa : 0.0;
  } else {
    ScopedAreaMarks marks("XFSLAG END");
    int pa = 0;
    int pc = 0;
    if (!RVEC(nu * m, pa, "XFSLAG 1") || !RVEC(nu * nu, pc, "XFSLAG 2")) {
      status = 2;
      return;
    }
    // YORTHN is given a writable matrix, so it works on a copy and the caller's gradients stay as
    // they are.
    std::copy_n(a.begin(), pos(nu) * pos(m), RWS(pa, nu * m).begin());
    int ier = 0;
    YORTHN(nu, RWS(pa, nu * m), m, RWS(pc, nu * nu), ier);
    if (ier >= kSystemNoSpace) {
      issueSensitivityMessage({"No unique solution to Lagrange multipliers"});
      status = 1;
      return;
    }
    XFSGAK(nu, RWS(pa, nu * m), m, RWS(pc, nu * nu), u, lambda, ier);
    // Lack of work space inside XFSGAK arrives as kSystemNoSpace and so leaves here as status 1
    // with the message, not as status 2.
    if (ier >= kSystemNoSpace) {
      issueSensitivityMessage({"Cannot calculate Lagrange multipliers"});
      status = 1;
      return;
    }
    // For a_1 = (2, 0), a_2 = (1, 1), C the unit matrix and u = (-4, -3), XFSGAK solves 2·x1 + x2
    // = -4 and x2 = -3. That gives x = (-0.5, -3), hence lambda = (0.5, 3).
    for (int i = 0; i < m; ++i) lambda[pos(i)] = -lambda[pos(i)];
  }
  if (GTCXDB(ANCTX::SYSTEM) >= 5) DBGVEC(1, "Lagrange multipliers", m, lambda, 1, 72);
}

namespace {

// The base quantities of a cut set, in the caller's vectors.
struct BaseItems {
  std::span<double> gval, dgdu, guic, d2gu, dgnm, lagr, mscf, zpnt;
};

bool storeActive(int k) {
  int length = 0;
  return FSKEYGT("STAC", k, length) == 1;
}

// The keys of the store in the order of BaseItems.
constexpr std::array<std::string_view, 8> kBaseKeys = {"GVAL", "DGDU", "GUIC", "D2GU",
                                                       "DGNM", "LAGR", "MSCF", "ZPNT"};

// The order must match kBaseKeys and the counts in store, since the three are paired by position
// alone.
std::array<std::span<double>, 8> itemSpans(const BaseItems& b) {
  return {b.gval, b.dgdu, b.guic, b.d2gu, b.dgnm, b.lagr, b.mscf, b.zpnt};
}

bool readStored(int method, int k, int nu, int kact, const BaseItems& b) {
  int length = 0;
  if (FSKEYGT("STRD", k, length) != 1) return false;
  // Values stored without the Hessians do not serve a call that needs them.
  FSKEYGT("D2GU", k, length);
  // A Hessian length of zero marks values kept by a run without Hessians. Returning false makes
  // XFSBAS compute everything again and store it with them.
  if (method == kSensitivityWithHessians && nu * nu * kact > 0 && length == 0) return false;
  const std::array<std::span<double>, 8> spans = itemSpans(b);
  for (std::size_t i = 0; i < kBaseKeys.size(); ++i) {
    const int p = FSKEYGT(kBaseKeys[i], k, length);
    // The shorter of the stored length and the caller's room is copied. Stored Hessians are thus
    // skipped when the caller passes an empty D2GU.
    const int n = std::min(length, static_cast<int>(spans[i].size()));
    if (n > 0) std::ranges::copy(RWS(p, n), spans[i].begin());
  }
  return true;
}

// Stores the cut set's items; a cut set whose items do not all fit its room
// stays unstored, so that a later call computes them again.
void store(int method, int k, int nu, int nz, int kact, int neq, int nlin, const BaseItems& b) {
  FSKEYST("STRD", k, {}, 1);
  // Expected lengths in key order. Under the method without Hessians D2GU is stored with length 0,
  // which is what readStored tests.
  const std::array<int, 8> counts = {
      kact, nu * kact,   nu * kact,        method == kSensitivityWithHessians ? nu * nu * kact : 0,
      kact, kact * nlin, std::max(neq, 0), nz * nlin};
  const std::array<std::span<double>, 8> spans = itemSpans(b);
  bool complete = true;
  for (std::size_t i = 0; i < kBaseKeys.size(); ++i) {
    FSKEYST(kBaseKeys[i], k, spans[i], counts[i]);
    int length = 0;
    FSKEYGT(kBaseKeys[i], k, length);
    // The length is read back after storing, because an item that found too little room shows up
    // as a length different from its count.
    complete = complete && length == counts[i];
  }
  if (!complete) FSKEYST("STRD", k, {}, 0);
}

// Takes the linearisation points in order. At each one it sets the variable values, evaluates the
// constraints first active there, then solves for the multipliers of the whole active set, which
// may use gradients from earlier points.
void computeBase(int method, int k, int kcut, int kact, std::span<const int> components,
                 std::span<const int> types, std::span<const int> linidx, int nlin,
                 std::span<const int> flags, int nu, int nz, std::span<const double> designPoints,
                 std::span<double> designCopy, const BaseItems& b, int& status) {
  status = 0;
  const int neq = GTEQUA(k);
  const std::span<double> gval = b.gval, dgdu = b.dgdu, guic = b.guic, d2gu = b.d2gu, dgnm = b.dgnm,
                          lagr = b.lagr, mscf = b.mscf, zpnt = b.zpnt;
  {
    ScopedAreaMarks marks("XFSBAS END");
    if (neq > 0) std::copy_n(RWS(GPCNMS(k, 0), neq).begin(), pos(neq), mscf.begin());
    const double h = GTCXIN(ANCTX::SYSTEM, "UINC1");
    // A view of the system context's own variable values, not a copy; hence the save and restore
    // around the evaluations at every point.
    const std::span<double> context = nz > 0 ? RWS(GTCXZO(ANCTX::SYSTEM, 0), nz) : std::span<double>{};
    int psaved = 0;
    int pev = 0;
    int pa = 0;
    int plam = 0;
    if (!RVEC(std::max(nz, 1), psaved, "XFSBAS 1") || !IVEC(std::max(kcut, 1), pev, "XFSBAS 2") ||
        !RVEC(std::max(nu * kcut, 1), pa, "XFSBAS 3") || !RVEC(std::max(kcut, 1), plam, "XFSBAS 4")) {
      status = 2;
    }
    for (int j = 1; j <= nlin && status == 0; ++j) {
      const std::span<const int> column = flags.subspan(pos(j - 1) * pos(kcut), pos(kcut));
      const std::span<double> u = designCopy.subspan(pos(j - 1) * pos(nu), pos(nu));
      const std::span<double> z = zpnt.subspan(pos(j - 1) * pos(nz), pos(nz));
      std::copy_n(designPoints.begin() + static_cast<std::ptrdiff_t>(pos(j - 1) * pos(nu)), pos(nu),
                  u.begin());
      int ne = 0;
      // Lists the components first active at this point, so that the variable values are worked
      // out just for what is evaluated here.
      for (int c = 0; c < kcut; ++c)
        if (column[pos(c)] == 1) IW(pev + ne++) = components[pos(c)];
      {
        // The list of variables is given back before the derivatives take space.
        ScopedIntegerMark imark("XFSBAS 5");
        int count = 0;
        int plist = 0;
        DRPAVA(IWS(pev, std::max(ne, 1)).subspan(0, pos(ne)), count, plist, status);
        // Leaves the loop before this point's values are saved. Going on to the restore would copy
        // back a save area not yet filled for this point.
        if (status != 0) break;
        std::ranges::copy(context, RWS(psaved, std::max(nz, 1)).begin());
        // Z starts from the context's values, so with an empty variable list it holds exactly
        // those.
        std::ranges::copy(context, z.begin());
        static constexpr int kFromV[1] = {1};
        if (count > 0) VAVZSQ(1, IWS(plist, count), kFromV, u, z, status);
      }
      for (int c = 0; c < kcut && status == 0; ++c) {
        // Flag 2 means that value and gradient were stored at an earlier point, and evaluating
        // here would overwrite them with those of another point.
        if (column[pos(c)] != 1) continue;
        const int i = linidx[pos(c)];
        const std::span<double> grad = dgdu.subspan(pos(i - 1) * pos(nu), pos(nu));
        const std::span<double> inc = guic.subspan(pos(i - 1) * pos(nu), pos(nu));
        // No room for the Hessians where they are not computed.
        const std::span<double> hess =
            d2gu.empty() ? d2gu : d2gu.subspan(pos(i - 1) * pos(nu) * pos(nu), pos(nu) * pos(nu));
        double g = 0.0;
        DCDV(components[pos(c)], nu, nz, u, z, h, g, grad, inc, status);
        if (status == 3) status = 0;  // a zero gradient is reported by the sensitivity itself
        if (status != 0) break;
        gval[pos(i - 1)] = g;
        // The norm is the same for both signs, so it can be taken before the reversal below.
        dgnm[pos(i - 1)] = YVNORM(nu, grad, 1);
        if (method == kSensitivityWithHessians)
          D2CDV(components[pos(c)], nu, nz, u, z, h, g, inc, hess, status);
        if (status != 0) break;
        // Value, gradient, increments and Hessian change sign together, so differences such as
        // GUIC - GVAL stay consistent. This has to follow D2CDV, which takes g and the increments
        // as DCDV returned them.
        if (types[pos(c)] == 3) {
          gval[pos(i - 1)] = -gval[pos(i - 1)];
          for (double& x : grad) x = -x;
          for (double& x : inc) x = -x;
          for (double& x : hess) x = -x;
        }
      }
      // Restored before the status is tested, so a failed evaluation also leaves the context with
      // its former values.
      std::ranges::copy(RWS(psaved, std::max(nz, 1)).subspan(0, pos(nz)), context.begin());
      if (status != 0) break;
      int m = 0;
      // Packs the gradients of the active components side by side in component order, for flags 1
      // and 2 alike; XFSLAG expects M columns without gaps.
      for (int c = 0; c < kcut; ++c) {
        if (column[pos(c)] <= 0) continue;
        const int i = linidx[pos(c)];
        std::copy_n(dgdu.begin() + static_cast<std::ptrdiff_t>(pos(i - 1) * pos(nu)), pos(nu),
                    RWS(pa, std::max(nu * kcut, 1)).begin() + static_cast<std::ptrdiff_t>(pos(m) * pos(nu)));
        ++m;
      }
      XFSLAG(nu, RWS(pa, std::max(nu * kcut, 1)), u, m, RWS(plam, std::max(kcut, 1)), status);
      if (status != 0) break;
      m = 0;
      // Walks the components in the same order as the packing, so that entry m belongs to column
      // m. With KACT = 2, the multiplier of constraint 2 at point 2 goes to (2 - 1) + 2·(2 - 1) =
      // 3. Constraints inactive at the point keep the zero set by XFSBAS.
      for (int c = 0; c < kcut; ++c) {
        if (column[pos(c)] <= 0) continue;
        lagr[pos(linidx[pos(c)] - 1) + pos(kact) * pos(j - 1)] = RW(plam + m);
        ++m;
      }
    }
  }
}

}  // namespace

void XFSBAS(int method, int k, int kcut, int kact, std::span<const int> components,
            std::span<const int> types, std::span<const int> linidx, int nlin, std::span<const int> flags,
            int nu, int nz, std::span<const double> designPoints, std::span<double> designCopy,
            std::span<double> zpnt, std::span<double> gval, std::span<double> dgdu, std::span<double> guic,
            std::span<double> dgnm, std::span<double> mscf, std::span<double> d2gu, std::span<double> lagr,
            int& status) {
  status = 0;
  const int level = GTCXDB(ANCTX::SYSTEM);
  const int neq = GTEQUA(k);
  std::fill_n(dgdu.begin(), pos(nu) * pos(kact), 0.0);
  std::fill_n(guic.begin(), pos(nu) * pos(kact), 0.0);
  // Filled over its own length and not by count, because the span is empty where Hessians are not
  // computed.
  std::ranges::fill(d2gu, 0.0);
  std::fill_n(lagr.begin(), pos(kact) * pos(nlin), 0.0);
  std::fill_n(gval.begin(), pos(kact), 0.0);
  std::fill_n(mscf.begin(), pos(std::max(neq, 0)), 0.0);
  if (level >= 5) DBGVEC(1, "Start of *XFSBAS*  U:", nu, designPoints, 1, 72);
  const BaseItems items{gval, dgdu, guic, d2gu, dgnm, lagr, mscf, zpnt};
  // A cut set's items are kept in the store until a re-initialised run
  // clears its stored flag; a second request reads them back instead of
  // evaluating the functions again.
  const bool stored = storeActive(k);
  if (stored && readStored(method, k, nu, kact, items)) {
    // The design points are not among the stored items, so the working copy is filled from the
    // caller's; computeBase does this itself point by point.
    std::copy_n(designPoints.begin(), pos(nu) * pos(nlin), designCopy.begin());
  } else {
    computeBase(method, k, kcut, kact, components, types, linidx, nlin, flags, nu, nz, designPoints,
                designCopy, items, status);
    // Values of a failed or interrupted computation are not stored, so a later call cannot read
    // back a partly filled set.
    if (status == 0 && stored) store(method, k, nu, nz, kact, neq, nlin, items);
  }
  if (level >= 5) debugLine("Exiting *XFSBAS* with INFO =" + fortranI(status, 6));
}

}  // namespace kestra
