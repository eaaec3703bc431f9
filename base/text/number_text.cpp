// Least form of the shell's number reading and the reports' number writing.
#include "base/text/number_text.hpp"

#include <algorithm>
#include <cstdlib>

#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"

namespace kestra {

void PICVNM(std::string_view TEXT, double& VALUE, int& STATUS) {
  const std::string_view text = trimBlanks(TEXT);
  if (text.empty()) {
    STATUS = -1;
    return;
  }
  if (text.find_first_of("1234567890.+-") == std::string_view::npos) {
    STATUS = -2;
    return;
  }
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || s.front() == ' ') {
    STATUS = -2;
    return;
  }
  VALUE = v;
  STATUS = 0;
}

void RPAPNR(std::string& TEXT, int N, double VALUE) {
  const int used = STRLNB(TEXT);
  const int room = static_cast<int>(TEXT.size()) - used - std::max(N, 0);
  std::string number(30, ' ');
  int width = 30;
  int length = 0;
  STRDBLTXT(VALUE, "Left", "Pretty", room < 18 ? std::max(room - 7, 1) : 11, number, width, length);
  STRAPPTXT(TEXT, N, trimBlanks(number));
}

}  // namespace kestra
