// The error tracer and the positivity checks that feed it.
#include "analysis/error_tracer.hpp"

#include "base/blank_text.hpp"
#include "base/messages.hpp"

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

bool CHKCUT(int k) { return k > 0 || refuse("Cut set number", k); }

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
