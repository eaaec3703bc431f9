// Start points and cut-set selection of the probability methods.
#include "analysis/run/start_points.hpp"

#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/run/analysis_types.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

// The selector word of the system linearisation routines.
struct SystemSelector {
  int value = 0;
};
SystemSelector g_selector;

}  // namespace

void DRSTPT(std::string_view option, int method, int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  const bool wasCondition = pb.LCOSYS;
  const std::string_view o = trimBlanks(option);
  bool condition = false;
  if (o == "ALL") {
    condition = false;
  } else if (o == "CONDIT") {
    condition = true;
  } else {
    MSGPUT("DRSTPT called with illegal option: $$$$$$$$$$$$$$$$$$$$");
    MSGFLDTXT(option);
    MSGUSE(5);
    status = 1;
    return;
  }
  pb.LCOSYS = condition;
  if (method == kMethodDirectional) {
    // The BMAX and PMAX reached in the part being left are kept for the
    // next switch into it.
    DSWORDS& leaving = condition ? pb.TDS : pb.CDS;
    if (wasCondition != condition) {
      leaving.BMAX = pb.DS.BMAX;
      leaving.PMAX = pb.DS.PMAX;
    }
    pb.DS = condition ? pb.CDS : pb.TDS;
  } else if (method == kMethodForm || method == kMethodSorm || method == kMethodAxisOrthogonal ||
             method == kMethodDesignPointSimulation) {
    pb.CUT = condition ? pb.CCUT : pb.TCUT;
    pb.STP = condition ? pb.CSTP : pb.TSTP;
  }
}

void STSTRP(int imark, int rmark, int& status) {
  ANPTRB& pb = Anptrb();
  STPWORDS& copy = ISTOPC() && pb.LCOSYS ? pb.CSTP : pb.TSTP;
  int iend = imark;
  int rend = rmark;
  status = 0;
  methodDrivers().STPRUL(pb.CUT.MALL, pb.CUT.IDMKMD, imark, rmark, iend, rend, copy, status);
  if (status != 0) return;
  STFRIV(iend, "STSTRP 1");
  STFRRV(rend, "STSTRP 2");
}

void STCXSL(int value) { g_selector.value = value; }

int systemSelector() { return g_selector.value; }

void FSPRDR(FormResult& r, int& status) {
  bool computed = false;
  methodDrivers().FSPRGO(r.p, r.beta, r.importanceArray, r.nsens, r.sens, computed, r.importance, status);
  if (!computed) r.nsens = 0;
}

void CRRTDR(FormResult& r, int& status) {
  bool computed = false;
  methodDrivers().CRRTGO(r.p, r.beta, r.importanceArray, r.nsens, r.sens, computed, r.importance, status);
  if (!computed) r.nsens = 0;
}

}  // namespace kestra
