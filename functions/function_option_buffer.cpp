// The function-option work area and the installed reader of option values.
#include "functions/function_option_buffer.hpp"

#include <utility>

namespace kestra {
namespace {

FUNOPTBUF g_optionBuffer;
FunctionOptionReader g_optionReader;

}  // namespace

FUNOPTBUF& funOptBuf() { return g_optionBuffer; }

void setFunctionOptionReader(FunctionOptionReader reader) { g_optionReader = std::move(reader); }

const FunctionOptionReader& functionOptionReader() { return g_optionReader; }

}  // namespace kestra
