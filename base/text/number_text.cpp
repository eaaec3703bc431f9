// Least form of the shell's number reading and the reports' number writing.
#include "base/text/number_text.hpp"

#include <algorithm>

#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"

namespace kestra {

void PICVNM(std::string_view TEXT, double& VALUE, int& STATUS) {
  VALUE = 0.0;
  const std::string_view text = trimBlanks(TEXT);
  if (text.empty()) {
    STATUS = -1;
    return;
  }
  // The first character decides whether the text is meant as a number, so
  // that a name is never read as one.
  if (std::string_view("1234567890.+-").find(text.front()) == std::string_view::npos) {
    STATUS = -2;
    return;
  }
  int read = 0;
  const double value = STRRDDBL(text, read);
  if (read != 0) {
    STATUS = -2;
    return;
  }
  VALUE = value;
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
