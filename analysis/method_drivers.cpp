/*
 * Holds the one table of drivers through which an analysis calls its calculation methods. At start
 * and after a reset, most slots report that their routine is not available and answer status 1,
 * and three do nothing. Installing a set first goes back to these defaults and then moves in the
 * drivers that are not empty, so the slots filled here can be called without a test.
 */
#include "analysis/method_drivers.hpp"

#include <utility>

#include "analysis/pointer_block.hpp"
#include "analysis/working_model.hpp"
#include "base/messages.hpp"

namespace kestra {

namespace {

void notAvailable(std::string_view name, int& status) {
  MSGPUT("The method routine");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "is not available in this version.");
  MSGUSE(2);
  status = 1;
}

MethodDrivers defaults() {
  MethodDrivers d;
  d.FSPRDR = [](FormResult&, int& st) { notAvailable("FSPRDR", st); };
  d.FSBETA = [](FormResult&, int& st) { notAvailable("FSBETA", st); };
  d.CRRTDR = [](FormResult&, int& st) { notAvailable("CRRTDR", st); };
  d.AOPRDR = [](bool, double&, double&, int& st) { notAvailable("AOPRDR", st); };
  d.DPPRDR = [](bool, double&, double&, int& st) { notAvailable("DPPRDR", st); };
  d.MCPRDR = [](bool, double&, double&, int& st) { notAvailable("MCPRDR", st); };
  d.DSPRDR = [](bool, double&, double&, int&, std::span<const int, 6>, bool&, int& st) {
    notAvailable("DSPRDR", st);
  };
  d.MCDSDR = [](bool, std::span<double, 4>, int&, std::span<const int, 4>, int& st) {
    notAvailable("MCDSDR", st);
  };
  d.LHDSDR = [](bool, std::span<double, 4>, int&, std::span<const int, 4>, int& st) {
    notAvailable("LHDSDR", st);
  };
  d.FDMDRV = [](int&, int, int, int& st) { notAvailable("FDMDRV", st); };
  d.DPCDRV = [](bool, int, int, std::span<const int, 8>, int&, int& st) { notAvailable("DPCDRV", st); };
  d.ZDTVAR = [](int& st) { notAvailable("ZDTVAR", st); };
  d.ZDTEVE = [](int& st) { notAvailable("ZDTEVE", st); };
  d.FSCON = [](const FormResult&, const FormResult&, FormResult&, int& st) { notAvailable("FSCON", st); };
  d.AOSCON = [](double, double, double, double, double&, double&, int& st) { notAvailable("AOSCON", st); };
  d.DPSCON = [](double, double, double, double, double&, double&, int& st) { notAvailable("DPSCON", st); };
  // These three do nothing and report no failure, so a run whose method does not supply them goes
  // on.
  d.STSTRP = [](int, int, int& st) { st = 0; };
  d.DRSTPT = [](std::string_view, int, int& st) { st = 0; };
  d.STCXSL = [](int) {};
  return d;
}

MethodDrivers g_drivers = defaults();

template <typename F>
void take(F& into, F& from) {
  // An empty driver moved in would overwrite the default and leave the slot with nothing to call.
  if (from) into = std::move(from);
}

}  // namespace

void setMethodDrivers(MethodDrivers d) {
  // Without this, drivers of an earlier call would stay in the slots that the new set leaves
  // empty.
  g_drivers = defaults();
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
  take(g_drivers.DRSTPT, d.DRSTPT);
  take(g_drivers.STCXSL, d.STCXSL);
}

void resetMethodDrivers() { g_drivers = defaults(); }

// The reference is to the live table, so a later install or reset shows through it.
const MethodDrivers& methodDrivers() { return g_drivers; }

// The count is tested first, so GTCSTY is not asked when NCSEVT is 0.
bool ISTOPC() { return Anptrb().NCSEVT > 0 && GTCSTY(1) == 4; }

}  // namespace kestra
