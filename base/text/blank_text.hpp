// Views of blank-padded texts without their padding. Trailing blanks never
// count in a blank-padded text; texts that came through a zero-terminated
// buffer may also carry trailing NULs.
#pragma once

#include <string_view>

namespace kestra {

// The text without its trailing blanks.
inline std::string_view trimBlanks(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

// The text without its trailing blanks and NULs.
inline std::string_view trimBlanksNul(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}

}  // namespace kestra
