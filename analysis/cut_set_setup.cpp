/*
 * Gives a run its set-up steps, of which only DRCRPI changes the run, by taking two integers for
 * PARNSN and zeroing them.
 */
#include "analysis/cut_set_setup.hpp"

#include "analysis/pointer_block.hpp"
#include "analysis/work_areas.hpp"

namespace kestra {

void DREVNM(int& status) { status = 0; }
void DRSYSN(int& status) { status = 0; }

void DRCRPI(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  if (!IVEC(2, pb.PARNSN, "DRCRPI 1")) {
    // PARNSN goes back to 0 so that the block keeps no pointer to a list that was not taken.
    pb.PARNSN = 0;
    status = 2;
    return;
  }
  IW(pb.PARNSN) = 0;
  IW(pb.PARNSN + 1) = 0;
}

void DRIMPG(int& status) { status = 0; }
void DRCTAB(int& status) { status = 0; }
void DRSEIN(int& status) { status = 0; }
void GBINI(int& status) { status = 0; }
void SYSINI(int& status) { status = 0; }
void XFBSKP(int& status) { status = 0; }
void PMBSKP(int& status) { status = 0; }
void STCTST(std::string_view, int) {}

}  // namespace kestra
