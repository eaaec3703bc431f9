#include "analysis/discrete_process_setup.hpp"

namespace kestra {

void DRRSMP(int& status) { status = 0; }
void DRRCRU(int& status) { status = 0; }
void DRDPCK(int& status) { status = 0; }

}  // namespace kestra
