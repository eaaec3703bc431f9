// Words of the system routines that the design-point search reads.
#pragma once

namespace kestra {

struct SYSWORDS {
  // OPTMSG: true while the components of a cut set are linearised; the
  // component searches print the optimiser's failures only then.
  bool optmsg = false;
};
SYSWORDS& Syswords();

}  // namespace kestra
