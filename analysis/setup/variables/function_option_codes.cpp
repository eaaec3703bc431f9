// The pending function options set from stored option codes.
#include "analysis/setup/variables/function_option_codes.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "functions/function_queries.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {

// Turns stored option codes into the pending function options held in funOptBuf(). FNOPBL locates
// the codes in an option block and passes them to decodeOptions, which fetches values other than
// menu choices from the integer, real or character area. Codes past kMaxFunctionOptions are
// dropped.
void decodeOptions(std::span<const int> codes) {
  FUNOPTBUF& buf = funOptBuf();
  buf.count = 0;
  const int count = std::min<int>(static_cast<int>(codes.size()), kMaxFunctionOptions);
  for (int i = 0; i < count; ++i) {
    const std::size_t u = static_cast<std::size_t>(i);
    const int c = codes[u];
    buf.ival[u] = 0;
    buf.dval[u] = 0.0;
    buf.text[u].assign(80, ' ');
    if (c >= 1) {
      buf.type[u] = 1;
      buf.ival[u] = c;
    } else {
      // Code -413 gives a = 413, t = 3 and p = 41, so the option has type -3 and its integer is
      // IW(42).
      const int a = std::abs(c);
      const int t = a % 10;
      const int p = a / 10;
      buf.type[u] = -t;
      if (t == 1 || t == 4) {
        std::span<char> chars = CWS(p + 1, 80);
        buf.text[u].assign(chars.begin(), chars.end());
      } else if (t == 2) {
        buf.dval[u] = RW(p + 1);
      } else if (t == 3) {
        buf.ival[u] = IW(p + 1);
      }
    }
  }
  buf.count = count;
}

void FNOPBL(int block) {
  funOptBuf().count = 0;
  if (block <= 0) return;
  const int count = IW(block);
  if (count <= 0) return;
  const std::string name = funOptBuf().name;
  decodeOptions(IWS(block + 1, std::min(count, kMaxFunctionOptions)));
  funOptBuf().name = name;
}

}  // namespace kestra
