/*
 * Walks a variable sequence in order and fills each variable's part of the Z vector, choosing the
 * evaluation by the variable's type. The mode selects both which variables are visited and how the
 * transformation flags are indexed. Every exit releases the integer work area back to the mark
 * taken on entry. Status 11 reports an interrupt, 2 exhausted work space and 1 a variable that
 * could not be evaluated.
 */
#include "analysis/sequence_values.hpp"

#include "analysis/analysis_options.hpp"
#include "analysis/interrupt_poll.hpp"
#include "analysis/variable_descriptor.hpp"
#include "analysis/variable_steps.hpp"
#include "analysis/work_areas.hpp"
#include "analysis/working_model.hpp"

namespace kestra {

namespace {

// Mode ranges: below 10 one flag for all, 10-19 one flag per sequence
// position, 20-29 one flag per Z coordinate, 30 and above no transformation.
int modeRange(int mode) { return mode < 10 ? 0 : mode < 20 ? 1 : mode < 30 ? 2 : 3; }

// Gives an empty span past the end instead of reading outside the flags, so the callee must accept
// having no flag.
std::span<const int> flagAt(std::span<const int> flags, std::size_t i) {
  return i < flags.size() ? flags.subspan(i, 1) : std::span<const int>{};
}

}  // namespace

void VAVZSQ(int mode, std::span<const int> sequence, std::span<const int> flags, std::span<double> v,
            std::span<double> z, int& status) {
  status = 0;
  int mark = 0;
  GTFRIV(mark);
  // An even mode visits only the variables found in the list of the first sequence entry; an odd
  // mode visits them all.
  const bool even = mode % 2 == 0;
  const int n = static_cast<int>(sequence.size());
  int d = 0;
  int pd = 0;
  if (n > 0) {
    d = GTVNSC(sequence[0]) + 1;
    pd = GTVSCP(sequence[0]);
  }
  int p = 1;
  bool failed = false;
  for (int k = 1; k <= n; ++k) {
    if (XSINTR()) {
      status = 11;
      STFRIV(mark, "VAVZSQ END");
      return;
    }
    const int x = sequence[static_cast<std::size_t>(k - 1)];
    if (even) {
      if (p > d || pd <= 0) break;
      int q = 0;
      for (int i = p; i <= d && q == 0; ++i)
        if (IW(pd + i - 1) == x) q = i;
      if (q == 0) continue;
      // The search resumes behind the last match, so both lists must share one order. With the
      // list 3, 5, 8, the sequence 3, 8, 5 matches 3 and 8, then p = 4 exceeds d = 3 and the loop
      // ends before 5.
      p = q + 1;
    }
    VAREFU(x, z, status);
    if (status != 0) {
      status = 1;
      failed = true;
    }
    const int zi = GTVZIX(x, 1);
    const int vi = GTVVIX(x, 1);
    const int dim = GTVDIM(x);
    const std::size_t zpos = zi >= 1 ? static_cast<std::size_t>(zi - 1) : 0;
    const std::size_t vpos = vi >= 1 ? static_cast<std::size_t>(vi - 1) : 0;
    // A variable without a place in the context's Z vector cannot be
    // evaluated into it.
    if (zi < 1 || zpos >= z.size()) failed = true;
    if (!failed) {
      switch (GTVTYP(x)) {
        case 1:
        case 6:
          GTVIN1(x, z[zpos]);
          break;
        case 2:
        case 3: {
          const int range = modeRange(mode);
          // Leaves only the switch: Z keeps its values for this variable and the walk goes on.
          if (range == 3) break;
          std::span<double> vv = vpos < v.size() ? v.subspan(vpos) : std::span<double>{};
          std::span<double> zz = z.subspan(zpos);
          if (range == 0) VZVAON(1, flagAt(flags, 0), x, vv, zz, status);
          // In mode 12 the third variable of the sequence takes flags[2], even if earlier ones
          // were skipped.
          if (range == 1) VZVAON(1, flagAt(flags, static_cast<std::size_t>(k - 1)), x, vv, zz, status);
          if (range == 2)
            VZVAON(2, zpos < flags.size() ? flags.subspan(zpos) : std::span<const int>{}, x, vv, zz, status);
          break;
        }
        case 4: {
          int plist = 0;
          if (!IVEC(dim, plist, "VAVZSQ 1")) {
            status = 2;
            STFRIV(mark, "VAVZSQ END");
            return;
          }
          for (int c = 1; c <= dim; ++c) IW(plist + c - 1) = c;
          FUVAEV(x, zi, IWS(plist, dim), z, status);
          STFRIV(plist, "VAVZSQ 2");
          break;
        }
        case 9:
          TMZDOT(x, v, z, status);
          break;
        case 10:
          TYGDOT(x, v, z, status);
          break;
        case 11:
          TMGZDT(x, z, status);
          break;
        default:
          break;
      }
      // Work space exhaustion keeps its own status and prints nothing; other non-zero codes go on
      // to be reported as 1.
      if (status == 2) {
        STFRIV(mark, "VAVZSQ END");
        return;
      }
      failed = status != 0;
    }
    if (failed) {
      status = 1;
      // Passes the failing position k, whereas the debug print after a complete walk passes 0.
      PTVPRT(v, z, k, sequence);
      STFRIV(mark, "VAVZSQ END");
      return;
    }
  }
  if (XSINTR()) {
    status = 11;
    STFRIV(mark, "VAVZSQ END");
    return;
  }
  if (GTIOPT("DBGPNT") == -1) PTVPRT(v, z, 0, sequence);
  STFRIV(mark, "VAVZSQ END");
}

}  // namespace kestra
