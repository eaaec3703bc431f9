/*
 * Zeroes the study type and both sets of study words in the pointer block; neither routine returns
 * a non-zero status.
 */
#include "analysis/sensitivity_study_tables.hpp"

#include "analysis/pointer_block.hpp"

namespace kestra {

void DRSENS(int& status) { status = 0; }

void DRPAST(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  pb.PSTTYP = 0;
  pb.PSTVAR = pb.PSTPAR = pb.PSTNVL = pb.PSTPVL = pb.PSTPDE = pb.PSTLDE = 0;
  pb.PS2VAR = pb.PS2PAR = pb.PS2NVL = pb.PS2PVL = pb.PS2PDE = pb.PS2LDE = 0;
}

}  // namespace kestra
