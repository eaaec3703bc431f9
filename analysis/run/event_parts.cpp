// The two parts of the analysis of a conditioned event.
#include "analysis/run/event_parts.hpp"

#include "analysis/run/analysis_types.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "work_areas/pointer_block.hpp"

namespace kestra {

bool ISTOPC() { return Anptrb().NCSEVT > 0 && GTCSTY(1) == kEventConditioned; }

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

}  // namespace kestra
