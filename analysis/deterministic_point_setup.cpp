#include "analysis/deterministic_point_setup.hpp"

namespace kestra {

void DRDTPT(int& status) { status = 0; }
void DRDTSP(int& status) { status = 0; }

}  // namespace kestra
