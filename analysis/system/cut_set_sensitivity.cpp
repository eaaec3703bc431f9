/*
 * Computes what a sensitivity analysis needs at the design points of one cut set: constraint
 * values, gradients, Hessians and Lagrange multipliers. XFSINI loads the linearizations and flags
 * an active constraint 1 where it first appears and 2 where it returns. XFSBAS expects flags in
 * that form, because it evaluates a constraint only at a 1 and reuses its gradient at a 2. The
 * active gradients of a linearization then go through XFSLAG, and XFSGAK if there are several, to
 * give the multipliers. A store keyed by cut set can spare the evaluations on a later request.
 * Matrices lie column by column.
 */
#include "analysis/system/cut_set_sensitivity.hpp"
#include "analysis/system/sensitivity_messages.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/cut_set_accessors.hpp"
#include "analysis/debug_output.hpp"
#include "analysis/event_variables.hpp"
#include "analysis/finite_difference_increments.hpp"
#include "analysis/sequence_values.hpp"
#include "analysis/system/constraint_derivatives.hpp"
#include "analysis/system/cut_set_store.hpp"
#include "analysis/system/orthonormal_basis.hpp"
#include "analysis/form/scoped_marks.hpp"
#include "analysis/work_areas.hpp"
#include "analysis/working_model.hpp"
#include "base/fortran_format.hpp"

namespace kestra {
namespace {

// A negative argument would wrap to a huge position, so callers must pass 0 or more.
std::size_t at(int i) { return static_cast<std::size_t>(i); }
constexpr int kSystem = 2;
constexpr int kLineWidth = 79;
constexpr int kRowLabel = 6;

void debugLine(std::string text) { DBGLIN(text); }

// Must equal the length of the text from realEntry, leading blank included, or headings and
// columns drift apart: 1 + 22 for code 2, 1 + 8 for code 3, 1 + 10 otherwise.
int realWidth(int code) { return code == 2 ? 23 : code == 3 ? 9 : 11; }
std::string realEntry(int code, double x) {
  if (code == 2) return " " + fortranG(x, 22, 15, 0, 1);
  if (code == 3) return " " + fortranF(x, 8, 4);
  return " " + fortranG(x, 10, 3, 0, 1);
}
// The width includes the leading blank, so intEntry has one place less for the number: code 3
// leaves three, enough for 999 but not for 1000.
int intWidth(int code) { return code == 2 ? 16 : code == 3 ? 4 : 8; }
std::string intEntry(int code, int x) { return " " + fortranI(x, intWidth(code) - 1); }

// Blocks of columns that fit the line, each headed by its column numbers;
// ENTRY(i, j) gives the text of row i, column j (0-based).
template <class Entry>
void printBlocks(std::string_view title, int m, int n, int width, Entry entry) {
  debugLine(" ");
  debugLine(std::string(title));
  // The label takes 6 of the 79 places, so reals of width 11 give 73 / 11 = 6 columns a block and
  // those of width 23 give 3. The lower limit of 1 keeps the loop advancing for wide entries.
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

double dot(std::span<const double> a, std::span<const double> b, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[at(i)] * b[at(i)];
  return s;
}

}  // namespace

void XFSPMR(int code, std::string_view title, int m, int n, std::span<const double> a) {
  printBlocks(title, m, n, realWidth(code),
              [&](int i, int j) { return realEntry(code, a[at(i) + at(m) * at(j)]); });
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
    // Cutting the heading to five characters and padding it to six keeps the values under their
    // column numbers.
    std::string line = std::string(rowHeading.substr(0, kRowLabel - 1));
    line.resize(kRowLabel, ' ');
    for (int j = first; j < last; ++j) {
      head += fortranI(j + 1, width);
      line += intEntry(code, values[at(j)]);
    }
    debugLine(head);
    debugLine(line);
  }
}

void XFSPIM(int code, std::string_view title, int m, int n, std::span<const int> a) {
  printBlocks(title, m, n, intWidth(code),
              [&](int i, int j) { return intEntry(code, a[at(i) + at(m) * at(j)]); });
}

// LINPOINTS takes the whole nu x kact block, DESIGNPOINTS one column per linearization from the
// position GTFLCN gives. Where that position is not positive, the column stays as the caller
// passed it.
void XFSINI(int k, int kcut, int kact, int nu, int nlin, std::span<int> active, std::span<int> flags,
            std::span<double> designPoints, std::span<double> linPoints, int& status,
            std::span<int> columns) {
  status = 0;
  const std::size_t block = at(nu) * at(kact);
  if (block > 0) std::ranges::copy(RWS(GPCNUL(k, 0), static_cast<int>(block)), linPoints.begin());
  for (int j = 1; j <= nlin; ++j) {
    columns[at(j - 1)] = j;
    const int first = GTFLCN(k, j);
    if (first > 0 && nu > 0)
      std::ranges::copy(RWS(GPCNUL(k, first), nu),
                        designPoints.begin() + static_cast<std::ptrdiff_t>(at(j - 1) * at(nu)));
    const std::span<int> column = flags.subspan(at(j - 1) * at(kcut), at(kcut));
    std::ranges::copy(IWS(GPCTAL(k, j), kcut), column.begin());
    int count = 0;
    for (int c = 0; c < kcut; ++c) {
      if (column[at(c)] <= 0) continue;
      bool earlier = false;
      // A constraint active in linearizations 1 and 3 gets 1 in the first column and 2 in the
      // third. The search reads columns already rewritten, so they must be handled in ascending
      // order; rewriting a positive entry leaves it nonzero.
      for (int p = 1; p < j && !earlier; ++p) earlier = flags[at(p - 1) * at(kcut) + at(c)] != 0;
      column[at(c)] = earlier ? 2 : 1;
      ++count;
    }
    active[at(j - 1)] = count;
  }
  if (GTCXDB(kSystem) >= 5) {
    debugLine("OUTPUT FROM *XFSINI*");
    XFSPMR(1, "DESIGN POINTS (VERTICALLY):", nu, nlin, designPoints);
    XFSPIV(2, "NUMBER OF ACTIVE CONSTRAINTS AT EACH LINEARIZATION:", "CNSTR", nlin, active);
    XFSPIM(2, "ACTIVE CONSTRAINTS (VERTICALLY):", kcut, nlin, flags);
    debugLine(" ");
  }
}

// Finds x such that A x is the projection of U on the span of the M gradients in A, given an
// orthonormal basis C of that span. Multiplying by the transpose of C leaves M equations R x = b,
// with R(j, i) = c_j . a_i and b(i) = c_i . u.
void XFSGAK(int nu, std::span<const double> a, int m, std::span<const double> c, std::span<const double> u,
            std::span<double> x, int& status) {
  status = 0;
  const int level = GTCXDB(kSystem);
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
    // XFSLAG treats 1111 and above as failure; smaller codes let its calculation go on.
    status = 1111;
    return;
  }
  const std::span<double> b = RWS(pb, m);
  const std::span<double> r = RWS(pr, m * m);
  for (int i = 0; i < m; ++i) {
    const std::span<const double> ci = c.subspan(at(i) * at(nu), at(nu));
    b[at(i)] = dot(ci, u, nu);
    for (int j = 0; j < m; ++j) {
      // Relies on gradient i lying in the span of the first i basis vectors, which makes R upper
      // triangular. With a1 = (2, 0), a2 = (1, 1), u = (3, 1) and the unit axes as C, R has rows
      // (2, 1) and (0, 1), b = (3, 1) and x = (1, 1).
      r[at(j) + at(m) * at(i)] =
          j <= i ? dot(c.subspan(at(j) * at(nu), at(nu)), a.subspan(at(i) * at(nu), at(nu)), nu) : 0.0;
    }
  }
  YGLOES(m, r, x, b, status);
  if (level >= 7) DBGVEC(1, "*XFSGAK* Lagrange multipliers:", m, x, 1, 72);
}

// Gives the multipliers for which u + A lambda = 0, or the same for the projection of U if it lies
// outside the span of the gradients. LAMBDA is zeroed before the checks, so the early exits leave
// zeros. Status 1 means no usable solution, 2 no room in the work areas.
void XFSLAG(int nu, std::span<const double> a, std::span<const double> u, int m, std::span<double> lambda,
            int& status) {
  status = 0;
  if (m > 0) std::fill_n(lambda.begin(), at(m), 0.0);
  if (m < 1) {
    issueSensitivityMessage({"No active components"});
    status = 1;
    return;
  }
  // More than nu vectors in nu dimensions are linearly dependent, so the multipliers would not be
  // unique.
  if (nu < m) {
    issueSensitivityMessage({"Number of active components > U-space dimension."});
    status = 1;
    return;
  }
  if (m == 1) {
    // A zero gradient keeps the multiplier 0: the sensitivity reports the
    // zero norm itself with its own message.
    const double aa = dot(a, a, nu);
    // With a = (0, 2) and u = (0, -3) this is 6 / 4 = 1.5, and -1.5 a gives u back.
    lambda[0] = aa > 0.0 ? -dot(a, u, nu) / aa : 0.0;
  } else {
    ScopedAreaMarks marks("XFSLAG END");
    int pa = 0;
    int pc = 0;
    if (!RVEC(nu * m, pa, "XFSLAG 1") || !RVEC(nu * nu, pc, "XFSLAG 2")) {
      status = 2;
      return;
    }
    std::copy_n(a.begin(), at(nu) * at(m), RWS(pa, nu * m).begin());
    int ier = 0;
    YORTHN(nu, RWS(pa, nu * m), m, RWS(pc, nu * nu), ier);
    if (ier >= 1111) {
      issueSensitivityMessage({"No unique solution to Lagrange multipliers"});
      status = 1;
      return;
    }
    XFSGAK(nu, RWS(pa, nu * m), m, RWS(pc, nu * nu), u, lambda, ier);
    if (ier >= 1111) {
      issueSensitivityMessage({"Cannot calculate Lagrange multipliers"});
      status = 1;
      return;
    }
    // XFSGAK solves A x = u, so the sign is turned to agree with the single-gradient formula
    // above.
    for (int i = 0; i < m; ++i) lambda[at(i)] = -lambda[at(i)];
  }
  if (GTCXDB(kSystem) >= 5) DBGVEC(1, "Lagrange multipliers", m, lambda, 1, 72);
}

namespace {

// The base quantities of a cut set, in the caller's vectors.
struct BaseItems {
  // The spans own nothing: writing through them fills the caller's arrays, even where the struct
  // is passed as const.
  std::span<double> gval, dgdu, guic, d2gu, dgnm, lagr, mscf, zpnt;
};

bool storeActive(int k) {
  int length = 0;
  return FSKEYGT("STAC", k, length) == 1;
}

// The keys of the store in the order of BaseItems.
constexpr std::array<std::string_view, 8> kBaseKeys = {"GVAL", "DGDU", "GUIC", "D2GU",
                                                       "DGNM", "LAGR", "MSCF", "ZPNT"};

// This order, that of kBaseKeys and that of the counts in store are paired by index. Swapping two
// items of equal size in one of them would go unnoticed.
std::array<std::span<double>, 8> itemSpans(const BaseItems& b) {
  return {b.gval, b.dgdu, b.guic, b.d2gu, b.dgnm, b.lagr, b.mscf, b.zpnt};
}

// False tells XFSBAS to compute the items. Both refusals come before the first copy, so the
// caller's arrays are still untouched then.
bool readStored(int method, int k, int nu, int kact, const BaseItems& b) {
  int length = 0;
  if (FSKEYGT("STRD", k, length) != 1) return false;
  // Values stored without the Hessians do not serve a call that needs them.
  FSKEYGT("D2GU", k, length);
  // A length of 0 means missing Hessians only if they would have elements at all.
  if (method == 1 && nu * nu * kact > 0 && length == 0) return false;
  const std::array<std::span<double>, 8> spans = itemSpans(b);
  for (std::size_t i = 0; i < kBaseKeys.size(); ++i) {
    const int p = FSKEYGT(kBaseKeys[i], k, length);
    const int n = std::min(length, static_cast<int>(spans[i].size()));
    if (n > 0) std::ranges::copy(RWS(p, n), spans[i].begin());
  }
  return true;
}

// Stores the cut set's items; a cut set whose items do not all fit its room
// stays unstored, so that a later call computes them again.
void store(int method, int k, int nu, int nz, int kact, int neq, int nlin, const BaseItems& b) {
  FSKEYST("STRD", k, {}, 1);
  // Without method 1 the Hessian count is 0, the length by which readStored later refuses a method
  // 1 call. For nu = 20, kact = 10 and nlin = 2 the gradients take 200 values, the Hessians 4000
  // and the multipliers 20.
  const std::array<int, 8> counts = {kact, nu * kact,   nu * kact,        method == 1 ? nu * nu * kact : 0,
                                     kact, kact * nlin, std::max(neq, 0), nz * nlin};
  const std::array<std::span<double>, 8> spans = itemSpans(b);
  bool complete = true;
  for (std::size_t i = 0; i < kBaseKeys.size(); ++i) {
    FSKEYST(kBaseKeys[i], k, spans[i], counts[i]);
    int length = 0;
    FSKEYGT(kBaseKeys[i], k, length);
    complete = complete && length == counts[i];
  }
  if (!complete) FSKEYST("STRD", k, {}, 0);
}

// The linearizations must run in order: a constraint flagged 2 uses the gradient an earlier one
// wrote to its 1-based slot LINIDX. Slots that are not evaluated are not written, so the arrays
// must arrive zeroed.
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
    if (neq > 0) std::copy_n(RWS(GPCNMS(k, 0), neq).begin(), at(neq), mscf.begin());
    const double h = GTCXIN(kSystem, "UINC1");
    const std::span<double> context = nz > 0 ? RWS(GTCXZO(kSystem, 0), nz) : std::span<double>{};
    int psaved = 0;
    int pev = 0;
    int pa = 0;
    int plam = 0;
    // The minimum of 1 keeps the requests positive when a dimension is 0. If one fails, status 2
    // keeps the loop from starting.
    if (!RVEC(std::max(nz, 1), psaved, "XFSBAS 1") || !IVEC(std::max(kcut, 1), pev, "XFSBAS 2") ||
        !RVEC(std::max(nu * kcut, 1), pa, "XFSBAS 3") || !RVEC(std::max(kcut, 1), plam, "XFSBAS 4")) {
      status = 2;
    }
    for (int j = 1; j <= nlin && status == 0; ++j) {
      const std::span<const int> column = flags.subspan(at(j - 1) * at(kcut), at(kcut));
      const std::span<double> u = designCopy.subspan(at(j - 1) * at(nu), at(nu));
      const std::span<double> z = zpnt.subspan(at(j - 1) * at(nz), at(nz));
      std::copy_n(designPoints.begin() + static_cast<std::ptrdiff_t>(at(j - 1) * at(nu)), at(nu), u.begin());
      int ne = 0;
      // Only components evaluated at this point are listed, so the transformation to z covers just
      // the variables DRPAVA finds for them.
      for (int c = 0; c < kcut; ++c)
        if (column[at(c)] == 1) IW(pev + ne++) = components[at(c)];
      int imark = 0;
      GTFRIV(imark);
      int count = 0;
      int plist = 0;
      DRPAVA(IWS(pev, std::max(ne, 1)).subspan(0, at(ne)), count, plist, status);
      if (status != 0) break;
      // CONTEXT views a shared work area, so its values are saved here and put back after the
      // evaluations, also when one of them fails. Z starts from the same values, which stand for
      // variables VAVZSQ does not set.
      std::ranges::copy(context, RWS(psaved, std::max(nz, 1)).begin());
      std::ranges::copy(context, z.begin());
      static constexpr int kFromV[1] = {1};
      if (count > 0) VAVZSQ(1, IWS(plist, count), kFromV, u, z, status);
      STFRIV(imark, "XFSBAS 5");
      for (int c = 0; c < kcut && status == 0; ++c) {
        if (column[at(c)] != 1) continue;
        const int i = linidx[at(c)];
        const std::span<double> grad = dgdu.subspan(at(i - 1) * at(nu), at(nu));
        const std::span<double> inc = guic.subspan(at(i - 1) * at(nu), at(nu));
        const std::span<double> hess = d2gu.subspan(at(i - 1) * at(nu) * at(nu), at(nu) * at(nu));
        double g = 0.0;
        // Must precede D2CDV, which takes the G and the increments passed through this call.
        DCDV(components[at(c)], nu, nz, u, z, h, g, grad, inc, status);
        if (status == 3) status = 0;  // a zero gradient is reported by the sensitivity itself
        if (status != 0) break;
        gval[at(i - 1)] = g;
        dgnm[at(i - 1)] = YVNORM(nu, grad, 1);
        if (method == 1) D2CDV(components[at(c)], nu, nz, u, z, h, g, inc, hess, status);
        if (status != 0) break;
        // For type 3 the value, gradient, increments and Hessian change sign together, and only
        // after D2CDV has used the unturned G and increments. The norm does not depend on the
        // sign.
        if (types[at(c)] == 3) {
          gval[at(i - 1)] = -gval[at(i - 1)];
          for (double& x : grad) x = -x;
          for (double& x : inc) x = -x;
          for (double& x : hess) x = -x;
        }
      }
      std::ranges::copy(RWS(psaved, std::max(nz, 1)).subspan(0, at(nz)), context.begin());
      if (status != 0) break;
      int m = 0;
      // Packs the active gradients without gaps. With flags 1, 0, 2 the first and third
      // constraints take packed columns 0 and 1; the loop after XFSLAG hands multipliers 0 and 1
      // back to them, so both loops need the same test and order.
      for (int c = 0; c < kcut; ++c) {
        if (column[at(c)] <= 0) continue;
        const int i = linidx[at(c)];
        std::copy_n(dgdu.begin() + static_cast<std::ptrdiff_t>(at(i - 1) * at(nu)), at(nu),
                    RWS(pa, std::max(nu * kcut, 1)).begin() + static_cast<std::ptrdiff_t>(at(m) * at(nu)));
        ++m;
      }
      // A linearization without active constraints has M = 0, for which XFSLAG returns status 1
      // and so ends the whole calculation.
      XFSLAG(nu, RWS(pa, std::max(nu * kcut, 1)), u, m, RWS(plam, std::max(kcut, 1)), status);
      if (status != 0) break;
      m = 0;
      for (int c = 0; c < kcut; ++c) {
        if (column[at(c)] <= 0) continue;
        // One row per constraint slot, one column per linearization; constraints inactive here
        // keep the 0 set in XFSBAS.
        lagr[at(linidx[at(c)] - 1) + at(kact) * at(j - 1)] = RW(plam + m);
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
  const int level = GTCXDB(kSystem);
  const int neq = GTEQUA(k);
  // Zeroing comes first because computeBase writes only evaluated slots, and Hessians only for
  // method 1.
  std::fill_n(dgdu.begin(), at(nu) * at(kact), 0.0);
  std::fill_n(guic.begin(), at(nu) * at(kact), 0.0);
  std::fill_n(d2gu.begin(), at(nu) * at(nu) * at(kact), 0.0);
  std::fill_n(lagr.begin(), at(kact) * at(nlin), 0.0);
  std::fill_n(gval.begin(), at(kact), 0.0);
  std::fill_n(mscf.begin(), at(std::max(neq, 0)), 0.0);
  if (level >= 5) DBGVEC(1, "Start of *XFSBAS*  U:", nu, designPoints, 1, 72);
  const BaseItems items{gval, dgdu, guic, d2gu, dgnm, lagr, mscf, zpnt};
  // A cut set's items are kept in the store until a re-initialised run
  // clears its stored flag; a second request reads them back instead of
  // evaluating the functions again.
  const bool stored = storeActive(k);
  if (stored && readStored(method, k, nu, kact, items)) {
    // The store does not hold the design points, so this path copies them itself; computeBase does
    // it one linearization at a time.
    std::copy_n(designPoints.begin(), at(nu) * at(nlin), designCopy.begin());
  } else {
    computeBase(method, k, kcut, kact, components, types, linidx, nlin, flags, nu, nz, designPoints,
                designCopy, items, status);
    // Items of a failed calculation are not stored, or a later call would read partial results
    // back as complete.
    if (status == 0 && stored) store(method, k, nu, nz, kact, neq, nlin, items);
  }
  if (level >= 5) debugLine("Exiting *XFSBAS* with INFO =" + fortranI(status, 6));
}

}  // namespace kestra
