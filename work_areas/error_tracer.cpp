// The error tracer and the positivity checks that feed it.
#include "work_areas/error_tracer.hpp"

#include "work_areas/pointer_block.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

ERRTRF g_errtrf;

// The message of a number that is not positive, with the default severity.
bool refuse(std::string_view what, int value) {
  MSGPUT("FATAL ERROR:");
  MSGADDTXT(1, what);
  MSGADDINT(1, value);
  MSGADDTXT(1, "is not positive.");
  MSGUSE(-1);
  ERRSET();
  return false;
}

}  // namespace

const ERRTRF& Errtrf() { return g_errtrf; }

void ERRINI() {
  g_errtrf.initialised = true;
  g_errtrf.pending = false;
}

void ERRSET() {
  if (!g_errtrf.initialised) MSGPUT(" ERROR IN ERRSET: Error tracer not initialized");
  g_errtrf.pending = true;
}

bool ERRTRC(std::string_view name) {
  const std::string_view routine = trimBlanks(name);
  if (!g_errtrf.initialised) {
    MSGPUT(" Error: ERRTRC not initialized");
    MSGPUT(" Called from:");
    MSGADDTXT(1, routine);
    MSGUSE(-1);
    return true;
  }
  if (!g_errtrf.pending) return false;
  MSGPUT(" Error tracer called from:");
  MSGADDTXT(1, routine);
  MSGUSE(-1);
  return true;
}

bool CHKCUT(int k) {
  if (k <= 0) return refuse("Cut set number", k);
  // Every per-cut-set list holds MALL entries: a larger number would read the
  // tables of whatever lies behind them.
  const int mall = Anptrb().CUT.MALL;
  if (k <= mall) return true;
  MSGPUT("FATAL ERROR:");
  MSGADDTXT(1, "Cut set number");
  MSGADDINT(1, k);
  MSGADDTXT(1, "is above the number of cut sets,");
  MSGADDINT(1, mall);
  MSGADDTXT(0, ".");
  MSGUSE(-1);
  ERRSET();
  return false;
}

bool CHKCON(int l) { return l > 0 || refuse("Constraint number", l); }

bool CHKPOS(int v, std::string_view name) {
  if (v > 0) return true;
  MSGPUT("FATAL ERROR:");
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(0, "=");
  MSGADDINT(1, v);
  MSGADDTXT(1, "is not a positive number.");
  MSGUSE(-1);
  ERRSET();
  return false;
}

}  // namespace kestra
