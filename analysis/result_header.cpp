#include "analysis/result_header.hpp"

namespace kestra {

void RSHEAD(std::string_view, std::string_view, float, int, bool, int& status) { status = 0; }

}  // namespace kestra
