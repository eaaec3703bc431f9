#include "analysis/workspace/system_words.hpp"

namespace kestra {

SYSWORDS& Syswords() {
  static SYSWORDS words;
  return words;
}

}  // namespace kestra
