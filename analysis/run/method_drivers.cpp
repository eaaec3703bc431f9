// The method drivers that the run drivers call, as the analysis engine sees them, and the main
// routines (GO routines) of the methods that the engine's own drivers call.
#include "analysis/run/method_drivers.hpp"

#include <string>
#include <utility>

#include "analysis/evaluation/conditional_probability.hpp"
#include "analysis/evaluation/deterministic_evaluation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/run/event_parts.hpp"
#include "analysis/run/simulation_drivers.hpp"
#include "analysis/run/start_points.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// Fails without touching the caller's outputs: status 1 and the severity 2 message are the only
// result, so F, Z or the sensitivities must not be read afterwards.
void generatedNotAvailable(int n, int& status) {
  MSGPUT("Generated distribution");
  MSGADDTXT(1, std::to_string(n));
  MSGADDTXT(0, ": the design-point search in its model is not available in this version.");
  MSGUSE(2);
  status = 1;
}

// GTVNAM fills the 80-character buffer and gives the name's length in count; the substr keeps the
// trailing blanks out of the message.
void derivativeNotAvailable(std::string_view what, int n, int& status) {
  std::string name(80, ' ');
  int count = 0;
  GTVNAM(n, name, count);
  MSGPUT(what);
  MSGADDTXT(1, "are not available in this version. Variable:");
  MSGADDTXT(1, name.substr(0, static_cast<std::size_t>(count)));
  MSGUSE(2);
  status = 1;
}

// Builds a table in which every member declared in MethodDrivers itself is callable, so callers
// need no test for an empty entry. A member added there needs a default here, because calling an
// empty std::function throws.
MethodDrivers defaults() {
  MethodDrivers d;
  // Assigns only the inherited MethodRoutines part; the members that MethodDrivers adds are still
  // empty after it and are filled below.
  static_cast<MethodRoutines&>(d) = defaultMethodRoutines();
  d.FSPRDR = FSPRDR;
  d.FSBETA = FSBETA;
  d.CRRTDR = CRRTDR;
  d.AOPRDR = AOPRDR;
  d.DPPRDR = DPPRDR;
  d.MCPRDR = MCPRDR;
  d.DSPRDR = DSPRDR;
  d.MCDSDR = MCDSDR;
  d.LHDSDR = LHDSDR;
  d.FDMDRV = FDMDRV;
  d.DPCDRV = DPCDRV;
  d.ZDTVAR = ZDTVAR;
  d.ZDTEVE = ZDTEVE;
  d.FSCON = FSCON;
  d.AOSCON = AOSCON;
  d.DPSCON = DPSCON;
  d.STSTRP = STSTRP;
  d.STCXSL = STCXSL;
  // The result span stays as the caller passed it; only st tells that no probability was computed.
  d.FSSYPR = [](int, int, bool, std::span<const int>, std::span<double>, int& st) {
    MSGPUT("The system probability of a nested analysis (FSSYPR) is not available in this version.");
    MSGUSE(2);
    st = 1;
  };
  d.CRPROB = [](int, int, bool, std::span<const int>, std::span<double>, int& st) {
    MSGPUT("The first-passage probability of a nested analysis (CRPROB) is not available in this version.");
    MSGUSE(2);
    st = 1;
  };
  d.GDSVZV = [](int n, bool, bool, double&, double&, int& st) { generatedNotAvailable(n, st); };
  d.GDSENS = [](int n, bool, int, std::span<const int>, std::span<double>, int& st) {
    generatedNotAvailable(n, st);
  };
  // Only the variable number n is used, to name the variable in the message; jac and dp are left
  // unwritten.
  d.NTFZVP = [](int n, int, bool, std::span<const int>, std::span<const double>, std::span<const double>,
                std::span<const double>, std::span<double>, std::span<double>,
                int& st) { derivativeNotAvailable("Derivatives of a correlated group", n, st); };
  d.TMZDTP = [](int n, int, std::span<const int>, std::span<const double>, std::span<const double>,
                std::span<const double>, std::span<double>,
                int& st) { derivativeNotAvailable("Parameter derivatives of a time derivative", n, st); };
  d.TMGDTP = [](int n, int, std::span<const int>, std::span<const double>, std::span<const double>,
                std::span<const double>, std::span<double>,
                int& st) { derivativeNotAvailable("Parameter derivatives of a time derivative", n, st); };
  return d;
}

// Initialising the table does not pass its routines on: installMethodRoutines is called only by
// the two functions below that change it.
MethodDrivers g_drivers = defaults();

// An empty std::function tests false, so an entry the caller left unset cannot erase one installed
// earlier.
template <typename F>
void take(F& into, F& from) {
  if (from) into = std::move(from);
}

}  // namespace

// Merges entry by entry: a table with only FSPRDR and MCPRGO set replaces those two and leaves the
// others as they were. A member added to the struct needs its own line here, otherwise an
// installed value is silently dropped.
void setMethodDrivers(MethodDrivers d) {
  take(g_drivers.FSPRDR, d.FSPRDR);
  take(g_drivers.FSBETA, d.FSBETA);
  take(g_drivers.CRRTDR, d.CRRTDR);
  take(g_drivers.AOPRDR, d.AOPRDR);
  take(g_drivers.DPPRDR, d.DPPRDR);
  take(g_drivers.MCPRDR, d.MCPRDR);
  take(g_drivers.DSPRDR, d.DSPRDR);
  take(g_drivers.MCDSDR, d.MCDSDR);
  take(g_drivers.LHDSDR, d.LHDSDR);
  take(g_drivers.FDMDRV, d.FDMDRV);
  take(g_drivers.DPCDRV, d.DPCDRV);
  take(g_drivers.ZDTVAR, d.ZDTVAR);
  take(g_drivers.ZDTEVE, d.ZDTEVE);
  take(g_drivers.FSCON, d.FSCON);
  take(g_drivers.AOSCON, d.AOSCON);
  take(g_drivers.DPSCON, d.DPSCON);
  take(g_drivers.STSTRP, d.STSTRP);
  // This entry and those from MCPRGO to STPRUL belong to the inherited MethodRoutines part.
  take(g_drivers.DRSTPT, d.DRSTPT);
  take(g_drivers.STCXSL, d.STCXSL);
  take(g_drivers.MCPRGO, d.MCPRGO);
  take(g_drivers.DSGO, d.DSGO);
  take(g_drivers.AOSGO, d.AOSGO);
  take(g_drivers.DPSGO, d.DPSGO);
  take(g_drivers.MCDGO, d.MCDGO);
  take(g_drivers.LHSGO, d.LHSGO);
  take(g_drivers.FDMGO, d.FDMGO);
  take(g_drivers.DPCGO, d.DPCGO);
  take(g_drivers.DPCRRD, d.DPCRRD);
  take(g_drivers.FSPRGO, d.FSPRGO);
  take(g_drivers.CRRTGO, d.CRRTGO);
  take(g_drivers.STPRUL, d.STPRUL);
  take(g_drivers.FSSYPR, d.FSSYPR);
  take(g_drivers.CRPROB, d.CRPROB);
  take(g_drivers.GDSVZV, d.GDSVZV);
  take(g_drivers.GDSENS, d.GDSENS);
  take(g_drivers.NTFZVP, d.NTFZVP);
  take(g_drivers.TMZDTP, d.TMZDTP);
  take(g_drivers.TMGDTP, d.TMGDTP);
  // Hands over the merged table, not d, whose entries may be empty or moved from. It must follow
  // the last take, or the engine's drivers would keep calling the previous routines.
  installMethodRoutines(g_drivers);
}

// Discards the entries of all subsystems at once; each has to install its own again afterwards.
void MethodDriversReset() {
  g_drivers = defaults();
  installMethodRoutines(g_drivers);
}

// Refers to the live table, so later installs and resets show through a reference already held.
const MethodDrivers& methodDrivers() { return g_drivers; }

}  // namespace kestra
