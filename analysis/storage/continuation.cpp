// Continuing a stored result: work areas, linearisation pointers, simulation
// state.
#include "analysis/storage/continuation.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/run/method_drivers.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "analysis/run/dispatcher.hpp"
#include "analysis/run/run_drivers.hpp"
#include "analysis/run/simulation_drivers.hpp"
#include "analysis/storage/simulation_results.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// Handles to the three array fields of a RESULT record. RSGTWK reads through them, and ivec also
// serves to check that the record it found really is a RESULT.
struct ContinuationState {
  ModelField ivec{"RESULT.IVEC"};
  ModelField rvec{"RESULT.RVEC"};
  ModelField cvec{"RESULT.CVEC"};
};
ContinuationState g_continuation;

void message(std::string_view text, int severity) {
  MSGPUT(text);
  MSGUSE(severity);
}

// The buffer is 12 blanks wide to take the fixed-width setting. The trimmed name is empty when
// nothing is selected, and callers that need the fixed width must pad it again.
std::string selectedResultName() {
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  return std::string(trimBlanks(name));
}

// The linearisation pointer words in their saved order.
std::array<int*, LINEARISATION_POINTER_COUNT> linearisationWords() {
  ANPTRB& pb = Anptrb();
  CTLNWD& t = pb.CTLN;
  LINSTORE& s = pb.LINCMP;
  // This order is the storage format, since RSLNPT writes and reads the words by position.
  // linearisationWordsFit also depends on it: ten integer table pointers come first, then a length
  // and pointer pair for an integer block and another pair for a real block. Reordering would make
  // stored results unreadable.
  return {&t.PLNCOD, &t.PLNIDX, &t.PCTLIN, &t.PCTTYP, &t.PCTNEQ, &t.PCTKAC, &t.PCTKEA,
          &t.PCTNLP, &t.PCTRET, &t.PCTPTB, &s.LIBLK,  &s.PIBLK,  &s.LRBLK,  &s.PRBLK};
}

// True when the words W (in the saved order) locate tables inside the work
// areas for the current cut-set counts: every word 0 (no table) or a table
// that fits its area.
bool linearisationWordsFit(std::span<const int, LINEARISATION_POINTER_COUNT> w) {
  const CUTTAB& cut = Anptrb().CUT;
  if (std::any_of(w.begin(), w.end(), [](int v) { return v < 0; })) return false;
  if (cut.MALL < 0 || cut.IDMKMD < 0) return false;
  // Lengths arrive as long long because a product can exceed an int: 15 words for each of
  // 200000000 entries is 3000000000. Such a length is refused before the narrowing cast.
  const auto table = [](int p, long long n, bool real) {
    if (p == 0) return true;
    if (n > std::numeric_limits<int>::max()) return false;
    const int count = static_cast<int>(n);
    return real ? RwInside(p, count) : IwInside(p, count);
  };
  const long long mall = cut.MALL;
  // Lengths of the ten integer tables in saved order. The first two follow IDMKMD and the rest
  // MALL, with 15 words per entry in the third, so MALL = 4 needs 60 words there and 4 in each
  // later table.
  const std::array<long long, 10> lengths = {cut.IDMKMD, cut.IDMKMD, 15 * mall, mall, mall,
                                             mall,       mall,       mall,      mall, mall};
  for (std::size_t k = 0; k < lengths.size(); ++k)
    if (!table(w[k], lengths[k], false)) return false;
  // Here the length is itself a stored word placed just before its pointer: w[10] sizes the
  // integer block at w[11], and w[12] sizes the real block at w[13].
  return table(w[11], w[10], false) && table(w[13], w[12], true);
}

void cannotAccess(const std::string& result) {
  MSGPUT("Cannot access selected results:");
  MSGADDTXT(1, result);
  MSGUSE(2);
}

void mismatch(int stored, int done) {
  MSGPUT("Mismatch between number of simulations done and number stored");
  MSGPUT("Stored:");
  MSGADDINT(1, stored);
  MSGPUT("Done:");
  MSGADDINT(1, done);
  MSGUSE(2);
}

// The part a continued method reads, by analysis kind and method; empty when
// the combination has none.
std::string_view continuationPart(int kind, int method) {
  // Tested before the analysis kind, so these two methods read the same part whatever KIND is.
  if (method == kMethodForm || method == kMethodSorm) return "FORM/SORM CUT";
  if (kind == kAnalysisProbability) {
    switch (method) {
      case kMethodDirectional:
        return "DIR SIM";
      case kMethodAxisOrthogonal:
        return "AXO SIM";
      case kMethodDesignPointSimulation:
        return "DPS SIM";
      case kMethodMonteCarlo:
        return "MCS PROB";
      default:
        return {};
    }
  }
  if (kind == kAnalysisDistribution && method == kMethodMonteCarlo) return "MCS DIST";
  if (kind == kAnalysisDistribution && method == kMethodLatinHypercube) return "LHS DIST";
  return {};
}

// The ID of the method's part of the selected result, blank when there is
// none (after "Cannot access selected results:").
struct SelectedPart {
  std::string result;
  std::string id;
};
SelectedPart selectedPart(int kind, int method) {
  SelectedPart s;
  s.result = selectedResultName();
  s.id.assign(6, ' ');
  const std::string_view part = continuationPart(kind, method);
  std::string_view evkind;
  // The event kind narrows the lookup only when ISTOPC() holds. GTLCOSYS() is asked first and
  // therefore wins over the intersection case, which applies to methods 3 to 5 of kind 1 alone.
  if (ISTOPC()) {
    if (GTLCOSYS())
      evkind = "CONDITION";
    else if (kind == 1 && method >= 3 && method <= 5)
      evkind = "INTERSECTION";
  }
  // Without a part name the lookup is skipped and the ID stays blank, so an unsupported
  // combination and a failed lookup end alike: message given, blank ID returned. Callers test the
  // ID and need not report again.
  if (!part.empty()) PIFIRI(s.result, part, 0, evkind, 0, 0, Anptrb().PSTCUR, s.id);
  if (trimBlanks(s.id).empty()) cannotAccess(s.result);
  return s;
}

// Reads the values of NAME of the part ID into the first CAPACITY elements of
// INTO (bounded by its size); N the number delivered. Answers 0, -1 when the
// key is missing, or the number of stored values that did not fit.
template <typename T>
int readStored(const std::string& id, std::string_view name, long long capacity, std::span<T> into, int& n) {
  // The smaller of CAPACITY and the size of INTO counts, and a negative capacity becomes 0: a
  // capacity of 10 over 6 elements gives room for 6.
  const auto room =
      static_cast<std::size_t>(std::clamp<long long>(capacity, 0, static_cast<long long>(into.size())));
  n = 0;
  int status = 0;
  if constexpr (std::is_same_v<T, int>)
    DAGEIA(resultListKey(id, name), 1, n, into.first(room), status);
  else
    DAGEDA(resultListKey(id, name), 1, n, into.first(room), status);
  return status;
}

// The same, true when everything stored was read.
template <typename T>
bool readValues(const std::string& id, std::string_view name, long long capacity, std::span<T> into, int& n) {
  return readStored(id, name, capacity, into, n) == 0;
}

// The stored "Number of Sim" of the part; false when it cannot be read or is
// no count of simulations.
bool readSimulationCount(const std::string& id, int& nsim) {
  std::array<int, 1> v{};
  int n = 0;
  // NSIM is assigned only after every check has passed, so a failed read leaves the caller's value
  // alone.
  if (!readValues(id, "Number of Sim", 1, std::span<int>(v), n) || n != 1 || v[0] < 0) return false;
  nsim = v[0];
  return true;
}

}  // namespace

// Copies the selected record's integer, real and character arrays in that order, checking each
// stored count against its area before copying. STATUS is -1 when no result is selected and -2
// when an area is too small; areas handled before the failing one have already been overwritten by
// then.
void RSGTWK(std::span<int> IWORK, std::span<double> RWORK, std::span<char> CWORK, int& STATUS) {
  STATUS = 0;
  ContinuationState& c = g_continuation;
  int ierr = 0;
  const int r = PDFIRE("RESULT", pdFixed(selectedResultName(), 12), ierr);
  if (r == -1 || !pdIsRecordOf(c.ivec, r)) {
    message("There is no selected result", 2);
    STATUS = -1;
    return;
  }
  const auto tooLarge = [&](std::string_view what) {
    message(std::string("Not enough ") + std::string(what) + " workspace available", 2);
    STATUS = -2;
  };
  if (static_cast<std::size_t>(pdCount(c.ivec, r)) > IWORK.size()) return tooLarge("integer");
  const std::vector<int> ints = pdGetIntArray(c.ivec, r);
  std::copy_n(ints.begin(), std::min(ints.size(), IWORK.size()), IWORK.begin());
  if (static_cast<std::size_t>(pdCount(c.rvec, r)) > RWORK.size()) return tooLarge("double precision");
  const std::vector<double> reals = pdGetDblArray(c.rvec, r);
  std::copy_n(reals.begin(), std::min(reals.size(), RWORK.size()), RWORK.begin());
  const long long pieces = pdCount(c.cvec, r);
  if (pieces * RESULT_CVEC_WIDTH > static_cast<long long>(CWORK.size())) return tooLarge("character");
  std::size_t at = 0;
  // The pieces are laid end to end, with the next position advanced by the length actually copied;
  // the limit on n keeps the copy inside CWORK.
  for (const std::string& piece : pdGetTextArray(c.cvec, r, RESULT_CVEC_WIDTH)) {
    const std::size_t n = std::min(piece.size(), CWORK.size() - at);
    std::copy_n(piece.begin(), n, CWORK.begin() + static_cast<std::ptrdiff_t>(at));
    at += n;
  }
}

// PUT saves the current pointer words and any other operation restores them. STATUS is 0 or 1.
void RSLNPT(std::string_view OPERATION, std::string_view ID, int& STATUS) {
  STATUS = 0;
  const bool put = trimBlanks(OPERATION) == "PUT";
  // With storing switched off a PUT counts as successful, even for a blank ID, because this test
  // comes before the ID check.
  if (put && GTIOPT("STORES") == 0) return;
  if (trimBlanks(ID).empty()) {
    STATUS = 1;
    return;
  }
  const std::string key = resultListKey(ID, "Pointers");
  const std::array<int*, LINEARISATION_POINTER_COUNT> words = linearisationWords();
  std::array<int, LINEARISATION_POINTER_COUNT> values{};
  if (put) {
    for (std::size_t k = 0; k < words.size(); ++k) values[k] = *words[k];
    DAPUIA(key, values, 1, STATUS);
    if (STATUS != 0) STATUS = 1;
    return;
  }
  int n = 0;
  int status = 0;
  DAGEIA(key, 1, n, values, status);
  // A missing key sets STATUS without a message, unlike stored words that are present but
  // unusable.
  if (status == -1) {
    STATUS = 1;
    return;
  }
  // The words are read into a local array and checked as a set first, so a rejected result leaves
  // the pointers in force unchanged.
  if (status != 0 || n != LINEARISATION_POINTER_COUNT || !linearisationWordsFit(values)) {
    message("Damaged linearisation pointers in the selected result", 2);
    STATUS = 1;
    return;
  }
  for (std::size_t k = 0; k < words.size(); ++k) *words[k] = values[k];
}

// Number of normal deviates to draw again to get past NSIM stored simulations. With 3 coordinates
// and 100 simulations, directional scheme 0 gives 3 * 100 = 300, and scheme 2 gives 3 * 100 * 3 =
// 900. A negative count is taken as 0, which makes the product 0.
std::int64_t continuationSkipCount(int METHOD, int NCOORD, int NSIM, int DSMETD) {
  const std::int64_t n = std::max(NCOORD, 0);
  // K as a product of factors: NCOORD, NSIM and those of H.
  std::array<std::int64_t, 6> factor = {n, std::max(NSIM, 0), 1, 1, 1, 1};
  if (METHOD == kMethodDirectional) {
    // Scheme 0 draws one direction of NCOORD deviates per simulation, the
    // orthonormal schemes 1 to 3 one basis of NCOORD² deviates, whichever
    // combinations of its vectors they search.
    switch (DSMETD) {
      // Scheme -1 counts a full basis up to 20 coordinates and a single direction above that: for
      // 100 simulations, 20 coordinates give 20 * 100 * 20 = 40000, but 21 give only 2100.
      case -1:
        factor[2] = n <= 20 ? n : 1;
        break;
      case 1:
      case 2:
      case 3:
        factor[2] = n;
        break;
      default:
        break;
    }
  }
  std::int64_t k = 1;
  // A product too large for 64 bits is reported as the largest value instead of wrapping round.
  for (const std::int64_t f : factor)
    if (__builtin_mul_overflow(k, f, &k)) return std::numeric_limits<std::int64_t>::max();
  return std::max<std::int64_t>(k, 0);
}

// Finds the method's stored part, then either restores the linearisation pointers (methods 1 and
// 2) or reads the simulation count, winds the random generator forward and loads the arrays that
// method needs. Methods outside 1 to 7 return at once with STATUS 0. A failure after the count has
// been read leaves NSIM and the seeds already changed.
void RSCONT(int KIND, int METHOD, int& NSIM, std::span<double> SIMS, std::span<int> ISTATE,
            std::span<double> A6, std::span<double> A7, std::span<double> A8, std::span<double> A9,
            std::span<double> A10, std::span<double> A11, int& STATUS) {
  STATUS = 0;
  if (METHOD < 1 || METHOD > 7) return;
  const int ncoord = GTCXNV(2, 0);
  const int nsens = GTNSEN();
  // NSIM arrives as the room for stored values and is overwritten by the stored count below, so
  // the room has to be kept here for the distribution branch.
  const int capacity = NSIM;
  const SelectedPart part = selectedPart(KIND, METHOD);
  const std::string& id = part.id;
  if (trimBlanks(id).empty()) {
    STATUS = 1;
    return;
  }
  if (METHOD <= 2) {
    RSLNPT("GET", id, STATUS);
    return;
  }
  const auto fail = [&] {
    cannotAccess(part.result);
    STATUS = 1;
  };
  if (!readSimulationCount(id, NSIM)) return fail();
  // Where the stored run left the generator: the seeds of the run, a fresh
  // normal pair, and every deviate the stored simulations drew.
  int z1 = 0;
  int z2 = 0;
  int z3 = 0;
  // This call runs on throwaway seeds and must come before the seeding, so that it does not
  // advance the run's own seeds.
  RNDNOR(z1, z2, z3);
  RNDSED& seeds = Rndsed();
  seeds.IRND1 = GTIOPT("SEED1 ");
  seeds.IRND2 = GTIOPT("SEED2 ");
  seeds.IRND3 = GTIOPT("SEED3 ");
  // NSIM is by now the stored count, not the caller's, so the skip covers exactly the simulations
  // already done.
  const std::int64_t skip = continuationSkipCount(METHOD, ncoord, NSIM, GTIOPT("DSMETD"));
  for (std::int64_t k = 0; k < skip; ++k) RNDNOR(seeds.IRND1, seeds.IRND2, seeds.IRND3);

  int n = 0;
  if (METHOD == kMethodDirectional || METHOD == kMethodAxisOrthogonal) {
    const std::string key = resultListKey(id, "Simulations");
    // Room for the stored values plus the newly requested ones: 500 stored and 200 requested allow
    // 700, still bounded by the size of SIMS.
    const long long room = static_cast<long long>(NSIM) +
                           std::max(GTIOPT(METHOD == kMethodDirectional ? "DSNSIM" : "AONSIM"), 0);
    const int read = readStored(id, "Simulations", room, SIMS, n);
    if (read == -1) return fail();
    const int stored = DANVDA(key);
    // Compared before the leftover test below, so that a wrong number of values gets the message
    // with both counts rather than the general one.
    if (stored != NSIM) {
      mismatch(stored, NSIM);
      STATUS = 1;
      return;
    }
    if (read != 0) return fail();
    if (METHOD == kMethodAxisOrthogonal) return;
    if (nsens >= 1) {
      if (!readValues(id, "Sens Prob", nsens, A6, n) || !readValues(id, "Stdv(Sens Prob)", nsens, A7, n) ||
          !readValues(id, "Covar(P,dP/dParam)", nsens, A8, n))
        return fail();
    }
    if (GTIOPT("IMPFAC") >= 2) {
      if (!readValues(id, "d(Prob)/d(Mu)", ncoord, A9, n) ||
          !readValues(id, "Stdv(dP/dMu)", ncoord, A10, n) ||
          !readValues(id, "Covar(P,dP/dMu)", ncoord, A11, n))
        return fail();
    }
    return;
  }
  if (KIND == kAnalysisProbability &&
      (METHOD == kMethodDesignPointSimulation || METHOD == kMethodMonteCarlo)) {
    // These methods continue from a fixed set of counters and sums instead of single simulation
    // values: the integers go to ISTATE and the sums to SIMS. Both must have exactly the expected
    // length.
    const int ni = METHOD == kMethodDesignPointSimulation ? kDesignPointIntegers : MCS_STATE_INTEGERS;
    const int nd = METHOD == kMethodDesignPointSimulation ? kDesignPointDoubles : MCS_STATE_SUMS;
    int nsums = 0;
    if (!readValues(id, "Simulations", ni, ISTATE, n) || n != ni ||
        !readValues(id, "SimulationSums", nd, SIMS, nsums) || nsums != nd)
      fail();
    return;
  }
  if (KIND == kAnalysisDistribution && (METHOD == kMethodMonteCarlo || METHOD == kMethodLatinHypercube)) {
    const std::string key = resultListKey(id, "Simulations");
    const int read = readStored(id, "Simulations", capacity, SIMS, n);
    if (read == -1) return fail();
    if (read != 0) {
      mismatch(DANVDA(key), capacity);
      STATUS = 1;
      return;
    }
    // From here on NSIM is the number of values read, which replaces the stored simulation count.
    NSIM = n;
    // The list holds nc shifts followed by nc scales, so nc is half its length: 6 values mean 3
    // shifts and 3 scales.
    const int nc = DANVDA(resultListKey(id, "DistSim ShiftScale")) / 2;
    if (nsens >= 1) {
      const long long room = static_cast<long long>(nsens) * nc;
      if (!readValues(id, "DistSim S0", room, A6, n) || !readValues(id, "DistSim S1", room, A7, n) ||
          !readValues(id, "DistSim S2", room, A8, n) || !readValues(id, "DistSim S3", room, A9, n))
        return fail();
    }
    // Without shifts and scales the values stay as stored; leaving here also keeps nc = 0 out of
    // the division below.
    if (nc < 1) return;
    int status = 0;
    int got = nc;
    const auto room = static_cast<std::size_t>(nc);
    if (A10.size() < room || A11.size() < room) return fail();
    DAGEDA(resultListKey(id, "DistSim ShiftScale"), 1, got, A10.first(room), status);
    if (status != 0 || got != nc) return fail();
    got = nc;
    // Positions in the list start at 1, so the scales begin at nc + 1.
    DAGEDA(resultListKey(id, "DistSim ShiftScale"), nc + 1, got, A11.first(room), status);
    if (status != 0 || got != nc) return fail();
    // Every scale is a divisor in the loop below, so a single zero rejects the result before SIMS
    // is altered.
    if (std::any_of(A11.begin(), A11.begin() + nc, [](double s) { return s == 0.0; })) return fail();
    const int groups = NSIM / nc;
    for (int g = 0; g < groups; ++g)
      for (int k = 0; k < nc; ++k) {
        // Values lie in groups of nc, one per shift and scale pair. With nc = 3, group 2 and k = 1
        // address element 7; a stored 14 with shift 10 and scale 2 becomes 2.
        double& v = SIMS[static_cast<std::size_t>(g * nc + k)];
        v = (v - A10[static_cast<std::size_t>(k)]) / A11[static_cast<std::size_t>(k)];
      }
  }
}

// Fetches just the stored simulation count, leaving the generator and work arrays alone. For
// methods 1 and 2 it only confirms that the part exists, and NSIM keeps its value.
void RSGTNS(int KIND, int METHOD, int& NSIM, int& STATUS) {
  STATUS = 0;
  if (METHOD < 1 || METHOD > 7) return;
  const SelectedPart part = selectedPart(KIND, METHOD);
  if (trimBlanks(part.id).empty()) {
    STATUS = 1;
    return;
  }
  if (METHOD < 3) return;
  if (!readSimulationCount(part.id, NSIM)) {
    cannotAccess(part.result);
    STATUS = 1;
  }
}

}  // namespace kestra
