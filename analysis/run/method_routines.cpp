// The entries of the method-driver table that the engine's own drivers call.
#include "analysis/run/method_routines.hpp"

#include "analysis/run/event_parts.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// Gives an entry that has no routine an ordinary failure: the caller gets a message and status 1
// instead of the exception that calling an empty std::function throws.
void notAvailable(std::string_view name, int& status) {
  MSGPUT("The method routine");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "is not available in this version.");
  MSGUSE(2);
  status = 1;
}

// The routines in use, made on first use so that the table may install its
// own at any time.
MethodRoutines& installedRoutines() {
  // The static is initialised once, on the first call. Later installs assign into this same
  // object, so references handed out by methodRoutines stay valid and see the new entries.
  static MethodRoutines installed = defaultMethodRoutines();
  return installed;
}

}  // namespace

MethodRoutines defaultMethodRoutines() {
  MethodRoutines d;
  d.DRSTPT = DRSTPT;
  d.MCPRGO = [](int, int&, std::span<int>, std::span<double>, double&, double&, int& st) {
    notAvailable("MCPRGO", st);
  };
  d.DSGO = [](int, int, int&, int, int&, bool&, double&, double&, std::span<const int, 6>, DirectionalPart&,
              DirectionalPart&, int& st) { notAvailable("DSGO", st); };
  d.AOSGO = [](int, int, int&, double&, double&, std::span<double>, int& st) { notAvailable("AOSGO", st); };
  d.DPSGO = [](int, int, int&, std::span<int>, std::span<double>, double&, double&, int& st) {
    notAvailable("DPSGO", st);
  };
  d.MCDGO = [](int, int&, DistributionStores&, std::span<double, 4>, std::span<const int, 4>, int& st) {
    notAvailable("MCDGO", st);
  };
  d.LHSGO = [](int, int, int&, DistributionStores&, std::span<double, 4>, std::span<const int, 4>, int& st) {
    notAvailable("LHSGO", st);
  };
  d.FDMGO = [](int, double, double, int&, int, int, int, std::array<std::span<double>, 4>, int& st) {
    notAvailable("FDMGO", st);
  };
  d.DPCGO = [](int, int&, int&, int, int, DiscreteProcessStores&, std::span<const int, 8>, int& st) {
    notAvailable("DPCGO", st);
  };
  d.DPCRRD = [](int, int, int&, DiscreteProcessStores&, int& st) { notAvailable("DPCRRD", st); };
  d.FSPRGO = [](double&, double&, int, int& nsens, int, bool& computed, bool&, int& st) {
    // Set before the failure is reported, so that a caller reading them afterwards finds no
    // sensitivities. FIRST and SECOND are left as they came in.
    nsens = 0;
    computed = false;
    notAvailable("FSPRGO", st);
  };
  d.CRRTGO = [](double&, double&, int, int& nsens, int, bool& computed, bool&, int& st) {
    nsens = 0;
    computed = false;
    notAvailable("CRRTGO", st);
  };
  // No start points are kept: the work areas end at the marks.
  d.STPRUL = [](int, int, int imark, int rmark, int& iend, int& rend, STPWORDS& words, int& st) {
    // With IMARK 120 and RMARK 300 the ends come back as 120 and 300, so both areas have length
    // zero and status 0 lets the search go on.
    words = STPWORDS{};
    iend = imark;
    rend = rmark;
    st = 0;
  };
  return d;
}

const MethodRoutines& methodRoutines() { return installedRoutines(); }

// Must not run from inside a routine of the table: the assignment replaces the callable that would
// still be executing.
void installMethodRoutines(const MethodRoutines& r) { installedRoutines() = r; }

}  // namespace kestra
