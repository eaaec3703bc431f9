// Names of the variables of a run.
#include "analysis/setup/variables/variable_names.hpp"

#include <algorithm>
#include <cstddef>

#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/blank_text.hpp"

namespace kestra {

namespace {

// The auxiliary name of variable N, empty when it has none.
std::string_view auxiliaryName(int n) {
  switch (VDW(n, VARDSC::KIND)) {
    case VARKIND::CONSTANT: {
      const int rec = VDW(n, VARDSC::REC);
      // The process constants are recognised by the process keys, tried in
      // this order.
      if (rec == GTPROC("STA")) return "PrbStartTime";
      if (rec == GTPROC("DUR")) return "PrbDuration";
      if (rec == GTPROC("STP")) return "PrbTimeStep";
      return {};
    }
    case VARKIND::CROSSING_RELIND:
      return "PrbCroRelInd";
    case VARKIND::WEN_CHEN:
      return "PrbWenChen";
    case VARKIND::STD_NORMAL:
      return "PrbStdNrm";
    case VARKIND::RELIND:
      return "PrbRelInd";
    case VARKIND::GD_PROBABILITY:
      return "PrbGenDis";
    default:
      return {};
  }
}

}  // namespace

void PRBVNM(int n, std::string& name, int& length) {
  const std::string_view aux = auxiliaryName(n);
  length = static_cast<int>(aux.size());
  if (aux.empty()) return;
  if (name.empty()) {
    name = std::string(aux);
    return;
  }
  const std::size_t width = name.size();
  name.assign(width, ' ');
  name.replace(0, std::min(width, aux.size()), aux.substr(0, std::min(width, aux.size())));
}

void DRVANM(std::string_view mode, int& status) {
  status = 0;
  // The names are the working model's; only a failure gives their space back.
  ScopedCharacterMark mark("DRVANM END");
  const bool user = trimBlanks(mode) == "USER";
  const int nvar = Anptrb().NVAR;
  for (int n = 1; n <= nvar; ++n) {
    const int rec = VDW(n, VARDSC::REC);
    std::string name;
    if (user) {
      if (rec < 1) continue;
      GTRCNM(rec, name);
      if (name.empty()) name = "?name?";
    } else {
      if (rec >= 0) continue;
      int length = 0;
      PRBVNM(n, name, length);
      if (length == 0) continue;
    }
    const int length = static_cast<int>(name.size());
    int p = 0;
    if (!CVEC(length, p, "DRVANM 1")) {
      status = 2;
      return;
    }
    VDW(n, VARDSC::NAMELEN) = length;
    VDW(n, VARDSC::NAMEPOS) = p;
    std::copy(name.begin(), name.end(), CWS(p, length).begin());
  }
  mark.keep();
}

}  // namespace kestra
