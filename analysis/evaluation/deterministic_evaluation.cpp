// The deterministic evaluation ("DETERM").
#include "analysis/evaluation/deterministic_evaluation.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/event_values.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/evaluation/sequence_values.hpp"
#include "analysis/run/start_point_entries.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// Evaluates the model at one point, reports the values as messages and hands them to DTSTOR.
// ZDTEVE and ZDTVAR follow the same course: build a point in V, walk a calculation sequence to
// turn it into Z values, read the results off Z, then list the model records that took part.
// ZDTEVE works directly on the system context's Z values, because SEVALU reads them there, while
// ZDTVAR works on a copy. Work blocks are taken under scoped area marks, so each return releases
// them.
constexpr int kMeanCode = 333;
constexpr int kLinesPerMessage = 5;

// The model records of the sequence's variables in order, a correlated group
// replaced by its coordinates' records, into the integer block at P (room
// for every coordinate); KINDS (one per sequence position, or empty) give
// each listed record its kind at Q when Q is not 0. The number listed.
int recordList(std::span<const int> sequence, int p, std::span<const int> kinds, int q) {
  // A sequence of a plain variable and a group of three coordinates, with kinds 0 and 2, lists
  // four records with kinds 0, 2, 2, 2. The caller must size both blocks with listRoom, since no
  // bound is checked here.
  int n = 0;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const int x = sequence[i];
    const bool joint = GTVREF(x) == kJointDistribution;
    const int parts = joint ? GTVDIM(x) : 1;
    for (int k = 1; k <= parts; ++k) {
      IW(p + n) = GTVREC(joint ? GTVLNK(x, k) : x);
      if (q > 0) IW(q + n) = i < kinds.size() ? kinds[i] : 0;
      ++n;
    }
  }
  return n;
}

// Room for the record list of SEQUENCE.
int listRoom(std::span<const int> sequence) {
  // Must count exactly as recordList writes. The result is at least 1, so an empty sequence still
  // asks for a real block.
  int n = 0;
  for (int x : sequence) n += GTVREF(x) == kJointDistribution ? GTVDIM(x) : 1;
  return std::max(n, 1);
}

std::span<const int> systemSequence() {
  const int count = GTCXNR(2, 0);
  const int seq = GTCXSQ(2, 0);
  return count > 0 && seq > 0 ? IWS(seq, count) : std::span<const int>{};
}

}  // namespace

void ZDTEVE(int& status) {
  const ANPTRB& pb = Anptrb();
  status = 0;
  const ScopedAreaMarks marks("ZDTEVE END");
  // With 0 here the compound events are neither evaluated nor stored, and the first single event
  // is the one reported.
  const int ncomp = GTCSTY(1) == 1 ? 0 : pb.NCSEVT;
  const int nsev = pb.NSEVEN;
  const int nz = GTCXNZ(2, 0);
  const int nv = GTCXNV(2, 0);
  int pzc = 0, pfl = 0, pvw = 0, pvs = 0;
  if (!RVEC(std::max(nz, 1), pzc, "ZDTEVE 1") || !IVEC(std::max(nz, 1), pfl, "ZDTEVE 2") ||
      !RVEC(std::max(nv, 1), pvw, "ZDTEVE 3") || !RVEC(std::max(nv, 1), pvs, "ZDTEVE 4")) {
    status = 2;
    return;
  }
  // This is a view of the context's own Z values, not a copy: what the walks write here is what
  // SEVALU reads later.
  std::span<double> z = nz > 0 ? RWS(GTCXZO(2, 0), nz) : std::span<double>{};
  std::span<double> zcopy = RWS(pzc, nz);
  std::span<int> flags = IWS(pfl, nz);
  std::span<double> vwork = RWS(pvw, nv);
  std::span<double> vsum = RWS(pvs, nv);
  std::ranges::fill(vsum, 0.0);
  auto fail = [&](int st) { status = st; };
  // For point type 2 the loop is skipped and vsum stays zero, which is the origin of V.
  if (pb.PNTTYP != 2) {
    for (int n = 1; n <= nsev; ++n) {
      // Each starting point overwrites the shared Z values, so they are saved here and put back at
      // the end of the round; every event then starts from the same state.
      std::ranges::copy(z, zcopy.begin());
      int st = 0;
      ZSTRCM(2, n, z, flags, st);
      if (st != 0) return fail(st);
      int e = 0, coordinate = 0;
      GTSEVC(n, e, coordinate);
      // The walk covers only the sequence of this event's variable, so components outside it must
      // be zero and not left over from the previous event. With two events giving 1.2 and nothing
      // for a component, the mean is 0.6.
      std::ranges::fill(vwork, 0.0);
      VAVZSQ(21, IWS(GTVPDL(e), GTVNPD(e) + 1), flags, vwork, z, st);
      if (st != 0) return fail(st);
      for (std::size_t k = 0; k < vsum.size(); ++k) vsum[k] += vwork[k];
      std::ranges::copy(zcopy, z.begin());
    }
    for (double& x : vsum) x /= nsev;
  }
  static constexpr int kFromV[1] = {kPointFlagFromV};
  int st = 0;
  // Carries the V point into the context's Z values. It has to precede SEVALU, which takes each
  // variable's value from there.
  VAVZSQ(1, systemSequence(), kFromV, vsum, z, st);
  if (st != 0) return fail(st);
  // The single events come first because CSVALU builds the compound values from the vector at
  // PSEVAL.
  SEVALU(st);
  if (st != 0) return fail(st);
  double compound = 0.0;
  if (ncomp > 0) {
    CSVALU(compound, st);
    if (st != 0) return fail(st);
  }
  const double value = ncomp > 0 ? RW(pb.PCSVAL) : RW(pb.PSEVAL);
  // A negative value lies inside the event, except for a lone single event of relation code 2,
  // which holds only where the value is exactly 0. A value of -0.3 is therefore True for an
  // inequality and False for that relation.
  const bool occurs = ncomp == 0 && GTSERL(1) == 2 ? value == 0.0 : value < 0.0;
  std::string name(80, ' ');
  GTEVNA(ncomp > 0 ? 2 : 1, 1, name);
  MSGPUT(" ");
  MSGPUT("Value of event");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(0, ":");
  MSGADDDBL(1, value, "Pretty", 0);
  MSGADDTXT(1, occurs ? "(True)" : "(False)");
  MSGUSE(0);
  const std::span<const int> seq = systemSequence();
  const int room = listRoom(seq);
  int pev = 0, plist = 0, pkinds = 0;
  if (!RVEC(nsev + ncomp, pev, "ZDTEVE 5") || !IVEC(room, plist, "ZDTEVE 6") ||
      !IVEC(room, pkinds, "ZDTEVE 7"))
    return fail(2);
  // DTSTOR takes one contiguous vector: single events first, compound events behind them. With
  // three single and two compound events, the compound values sit at offsets 3 and 4.
  for (int n = 0; n < nsev; ++n) RW(pev + n) = RW(pb.PSEVAL + n);
  for (int n = 0; n < ncomp; ++n) RW(pev + nsev + n) = RW(pb.PCSVAL + n);
  const int listed = recordList(seq, plist, {}, pkinds);
  DTSTOR("EVENT", pb.PNTTYP, GTCSRC(1), RWS(pev, nsev + ncomp), 0, {}, IWS(plist, listed),
         IWS(pkinds, listed), vsum, z, st);
  if (st != 0) return fail(1);
}

void ZDTVAR(int& status) {
  const ANPTRB& pb = Anptrb();
  status = 0;
  const ScopedAreaMarks marks("ZDTVAR END");
  const int nz = GTCXNZ(2, 0);
  const int nv = GTCXNV(2, 0);
  auto fail = [&](int st) { status = st; };
  int pv = 0, pz = 0;
  if (!RVEC(std::max(nv, 1), pv, "ZDTVAR 1") || !RVEC(std::max(nz, 1), pz, "ZDTVAR 2")) return fail(2);
  std::span<double> v = RWS(pv, nv);
  std::span<double> z = RWS(pz, nz);
  // A V value of 0 is the median, so variables without a given value need no further setting at
  // the median-based point.
  std::ranges::fill(v, 0.0);
  if (nz > 0) std::ranges::copy(RWS(GTCXZO(2, 0), nz), z.begin());
  const int va = GTKNDN("VA");
  if (va <= 0 || va > pb.NVAR) {
    MSGPUT("The deterministic analysis has no variable to evaluate.");
    MSGUSE(2);
    return fail(1);
  }
  const int m = GTVNPD(va) + 1;
  const std::span<const int> seq = IWS(GTVPDL(va), m);
  int pflags = 0, pkinds = 0;
  if (!IVEC(m, pflags, "ZDTVAR 3") || !IVEC(m, pkinds, "ZDTVAR 4")) return fail(2);
  std::span<int> flags = IWS(pflags, m);
  std::span<int> kinds = IWS(pkinds, m);
  // The default for the whole sequence; the loop below overrides it for listed variables.
  std::ranges::fill(flags, pb.PNTTYP == 1 ? kMeanCode : kPointFlagFromV);
  std::ranges::fill(kinds, 0);
  int st = 0;
  const int given = GTDTCI("NVAR", 0, st);
  for (int i = 1; i <= given && st == 0; ++i) {
    const int x = GTDTCI("VARIND", i, st);
    const int kind = st == 0 ? GTDTCI("VARTYP", i, st) : 0;
    const double value = st == 0 ? GTDTCD("VARVAL", i, st) : 0.0;
    if (st != 0) break;
    const int pos = GTLSTP(x, m, seq);
    // A variable outside the sequence plays no part in the value of VA, so its entry is passed
    // over without a message.
    if (pos == 0) continue;
    const std::size_t at = static_cast<std::size_t>(pos - 1);
    // If a variable is listed twice, the later entry sets its kind and flag.
    kinds[at] = kind;
    if (kind == 1) {
      const int zi = GTVZIX(x, 1);
      if (zi >= 1 && zi <= nz) z[static_cast<std::size_t>(zi - 1)] = value;
      flags[at] = kPointFlagGiven;
    } else {
      // A probability outside (0, 1) has no fractile.
      if (!(value > 0.0 && value < 1.0)) {
        MSGPUT("The probability given for");
        MSGADDTXT(1, variableNameTrimmed(x, 12));
        MSGADDTXT(1, "is not between 0 and 1.");
        MSGUSE(2);
        return fail(1);
      }
      const int vi = GTVVIX(x, 1);
      // DISLPV takes the logarithm of a probability: 0.5 gives v = 0 and 0.975 gives about 1.96.
      // The flag must change as well, or at the mean-based point the variable would keep the mean
      // code.
      if (vi >= 1 && vi <= nv) v[static_cast<std::size_t>(vi - 1)] = DISLPV(std::log(value));
      flags[at] = kPointFlagFromV;
    }
  }
  if (st != 0) return fail(1);
  DTVZSQ(11, seq, flags, 0, v, z, st, kMeanCode);
  if (st != 0) return fail(st);
  const int dim = GTVDIM(va);
  const int z0 = GTVZIX(va, 1);
  const std::string name = variableNameTrimmed(va, 12);
  MSGPUT(" ");
  int lines = 0;
  for (int c = 1; c <= dim; ++c) {
    // Both z0 and c count from 1, hence the two subtractions: z0 = 5 and c = 2 read index 5.
    const double value = z[static_cast<std::size_t>(z0 - 1 + c - 1)];
    if (dim == 1) {
      MSGPUT("Value of");
    } else {
      MSGPUT("Value of coordinate");
      MSGADDINT(1, c);
      MSGADDTXT(1, "of");
    }
    MSGADDTXT(1, name);
    MSGADDTXT(0, ":");
    MSGADDDBL(1, value, "Pretty", 0);
    // Sends a full message only while coordinates remain, since the call after the loop sends the
    // rest. Twelve coordinates go out as 5, 5 and 2; ten as 5 and 5.
    if (++lines % kLinesPerMessage == 0 && c < dim) MSGUSE(0);
  }
  MSGUSE(0);
  const int room = listRoom(seq);
  int plist = 0, plk = 0;
  if (!IVEC(room, plist, "ZDTVAR 5") || !IVEC(room, plk, "ZDTVAR 6")) return fail(2);
  const int listed = recordList(seq, plist, kinds, plk);
  DTSTOR("VARIABLE", pb.PNTTYP, 0, {}, GTVREC(va), z.subspan(static_cast<std::size_t>(z0 - 1), dim),
         IWS(plist, listed), IWS(plk, listed), v, z, st);
  if (st != 0) return fail(1);
}

}  // namespace kestra
