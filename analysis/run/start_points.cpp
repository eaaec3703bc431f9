// Start points and cut-set selection of the probability methods.
#include "analysis/run/start_points.hpp"

#include "analysis/run/event_parts.hpp"
#include "analysis/run/method_routines.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

namespace {

// The selector word of the system linearisation routines.
struct SystemSelector {
  int value = 0;
};
// One instance for the whole program, starting at 0; a value set through STCXSL stays until the
// next call replaces it.
SystemSelector g_selector;

}  // namespace

void STSTRP(int imark, int rmark, int& status) {
  ANPTRB& pb = Anptrb();
  // Both conditions must hold to pick the C copy. The reference hands STPRUL the pointer block's
  // own words, not a local copy.
  STPWORDS& copy = ISTOPC() && pb.LCOSYS ? pb.CSTP : pb.TSTP;
  int iend = imark;
  int rend = rmark;
  status = 0;
  methodRoutines().STPRUL(pb.CUT.MALL, pb.CUT.IDMKMD, imark, rmark, iend, rend, copy, status);
  // On failure neither work area is cut back here, so releasing that space is left to the caller.
  if (status != 0) return;
  STFRIV(iend, "STSTRP 1");
  STFRRV(rend, "STSTRP 2");
}

void STCXSL(int value) { g_selector.value = value; }

int systemSelector() { return g_selector.value; }

void FSPRDR(FormResult& r, int& status) {
  bool computed = false;
  methodRoutines().FSPRGO(r.p, r.beta, r.importanceArray, r.nsens, r.sens, computed, r.importance, status);
  // Applies whatever the status, so a count left in r.nsens from before cannot pass for computed
  // sensitivities.
  if (!computed) r.nsens = 0;
}

void CRRTDR(FormResult& r, int& status) {
  bool computed = false;
  methodRoutines().CRRTGO(r.p, r.beta, r.importanceArray, r.nsens, r.sens, computed, r.importance, status);
  if (!computed) r.nsens = 0;
}

}  // namespace kestra
