// The function-option work area (FUNOPTBUF), the options of the function or
// variable loaded last, which the library functions read; and the installed
// reader of stored option values that fills it. Kept below the library's
// queries and the option readers, which all use it.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace kestra {

inline constexpr int kMaxFunctionOptions = 100;

// The function-option work area: the options of the function or variable
// loaded last.
struct FUNOPTBUF {
  int count = 0;
  std::string name = std::string(12, ' ');
  std::array<int, kMaxFunctionOptions> type{};
  std::array<int, kMaxFunctionOptions> ival{};
  std::array<double, kMaxFunctionOptions> dval{};
  std::array<std::string, kMaxFunctionOptions> text{};
};
FUNOPTBUF& funOptBuf();

// The reader of stored option values of the settings commands: REQUEST
// "NOPT" (IVAL the count), "OPTINF" (IVAL the type of option I) or "OPTVAL"
// (its value in IVAL, DVAL or TEXT by type) of the record of TYPE ("FUNCTION",
// "RSUFUNC" or "VARIABLE") named NAME, or numbered RECORD when above 0.
// STATUS 0, or -1 when the record is missing (reported by the reader).
using FunctionOptionReader =
    std::function<void(std::string_view REQUEST, std::string_view NAME, int RECORD, std::string_view TYPE,
                       int I, int& IVAL, double& DVAL, std::string& TEXT, int& STATUS)>;
// Installed by the program at start; without one no options can be loaded.
void setFunctionOptionReader(FunctionOptionReader reader);
// The installed reader; empty until the program installs one.
const FunctionOptionReader& functionOptionReader();

}  // namespace kestra
