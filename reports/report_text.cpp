// Text helpers of the printed reports.
#include "reports/report_text.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_scalar.hpp"

namespace kestra {
namespace {

// Places numbers and centred text into fixed-width lines and prints framed title boxes through the
// table printer. RPTBOX arranges up to three texts as rows and passes them to RPBOXT, which frames
// them, turns divider rows into borders and centres everything in the width given by RPPRWD.
// Columns count from 1, and text outside the addressed columns is preserved. A line the printer
// refuses ends the box and is reported through reportPrintFailure.
constexpr std::string_view kDivider = "**** DIVIDE ****";
// The frame adds two characters on each side, so 75 fills the narrow print width of 79 exactly.
constexpr int kBoxInner = 75;

// Length without trailing blanks and NUL characters.
int usedLength(std::string_view text) { return STRLNB(text); }

}  // namespace

void RPPRWD(int& WIDTH) {
  int destination = 0;
  int orientation = 0;
  DAGEIC("PRINT DESTIN", destination);
  DAGEIC("PRINT ORIENT", orientation);
  WIDTH = destination == 2 && orientation == 1 ? 131 : 79;
}

void RPPTNR(std::string& TEXT, int FIRST, int LAST, std::string_view ADJUST, double VALUE) {
  const int size = static_cast<int>(TEXT.size());
  // With FIRST 60, LAST 79 and a text of 131 the field ends at 75, giving 16 columns. A FIRST
  // beyond the text makes last smaller than FIRST and nothing is written.
  const int last = std::min({FIRST + 15, LAST, size});
  if (FIRST < 1 || last < FIRST) return;
  const int w = last - FIRST + 1;
  std::string field(static_cast<std::size_t>(w), ' ');
  int width = w;
  int length = 0;
  STRDBLTXT(VALUE, ADJUST, "Pretty", 9, field, width, length);
  // The field must be exactly w characters again, otherwise the replacement would shift the
  // columns behind it.
  field.resize(static_cast<std::size_t>(w), ' ');
  TEXT.replace(static_cast<std::size_t>(FIRST - 1), static_cast<std::size_t>(w), field);
}

std::string centredLine(std::string_view TEXT, int WIDTH) {
  std::string line(TEXT.substr(0, std::min<std::size_t>(TEXT.size(), static_cast<std::size_t>(WIDTH))));
  line.resize(static_cast<std::size_t>(WIDTH), ' ');
  STRADJUST(line, "Center");
  return line;
}

void reportPrintFailure(int STATUS) {
  std::string text(PT_MSG_WIDTH, ' ');
  PTMSGTXT(STATUS, text);
  MSGPUT(trimBlanks(text));
  MSGUSE(3);
}

void RPBOXT(int TABLE, std::span<const std::string> LINES, int& STATUS) {
  int w = 79;
  RPPRWD(w);
  STATUS = 0;
  int inner = 0;
  // Dividers are left out of the measure, since their marker text is not printed and would widen a
  // box of short titles.
  for (const std::string& line : LINES)
    if (trimBlanks(line) != kDivider) inner = std::max(inner, usedLength(line));
  inner = std::min(inner, kBoxInner);
  // The extra 2 stands for the blank on either side of the text. With inner 20 both the border and
  // the rows come to 24 characters, so centring lines them up.
  const std::string border = "+" + std::string(static_cast<std::size_t>(inner + 2), '-') + "+";
  const auto write = [&](const std::string& row) {
    int status = 0;
    PTWLINE(TABLE, centredLine(row, w), status);
    if (status != 0) {
      STATUS = -10;
      reportPrintFailure(status);
      return false;
    }
    return true;
  };
  if (!write(border)) return;
  for (const std::string& line : LINES) {
    if (trimBlanks(line) == kDivider) {
      if (!write(border)) return;
      continue;
    }
    std::string body = line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(inner)));
    // NUL characters can remain in fixed-length text; as blanks they keep the right border in its
    // column.
    std::replace(body.begin(), body.end(), '\0', ' ');
    body.resize(static_cast<std::size_t>(inner), ' ');
    if (!write("! " + body + " !")) return;
  }
  write(border);
}

// The comparison is exact on purpose: analyses store this very constant. A marker that has been
// scaled or rounded is no longer recognised.
bool RSISUN(double VALUE) { return VALUE == RESULT_UNDEFINED; }

void RPTBOX(std::string_view T1, std::string_view T2, std::string_view T3, int TABLE, int& STATUS) {
  std::vector<std::string> lines;
  int longest = 0;
  for (std::string_view t : {T1, T2, T3}) longest = std::max(longest, usedLength(t));
  longest = std::min(longest, kBoxInner);
  const auto centred = [longest](std::string_view t) {
    std::string line(trimBlanks(t).substr(0, static_cast<std::size_t>(longest)));
    line.resize(static_cast<std::size_t>(longest), ' ');
    STRADJUST(line, "Center");
    return line;
  };
  if (!trimBlanks(T1).empty()) {
    lines.push_back(centred(T1));
    lines.emplace_back(kDivider);
  }
  for (std::string_view t : {T2, T3})
    if (!trimBlanks(t).empty()) lines.push_back(centred(t));
  RPBOXT(TABLE, lines, STATUS);
}

void RPPTIN(std::string& TEXT, int FROM, int TO, std::string_view ALIGN, int VALUE) {
  const int size = static_cast<int>(TEXT.size());
  if (TO < FROM || FROM < 1 || TO < 1) return;
  // Columns beyond the text are not the caller's to write.
  const int to = std::min(TO, size);
  // Clipping to the text can leave no columns at all, when FROM lies beyond its end.
  if (to < FROM) return;
  const std::string digits = std::to_string(VALUE);
  const int need = static_cast<int>(digits.size());
  const int room = to - FROM + 1;
  // The sign counts as a column: -120 needs 4, so in 3 columns it becomes three stars rather than
  // a misleading shortened number.
  if (room < need) {
    TEXT.replace(static_cast<std::size_t>(FROM - 1), static_cast<std::size_t>(room),
                 std::string(static_cast<std::size_t>(room), '*'));
    return;
  }
  const std::string_view a = trimBlanks(ALIGN);
  int start = 0;
  if (a == "L") {
    start = FROM;
  } else if (a == "R") {
    start = to - need + 1;
  } else if (a == "C") {
    // An odd spare column goes to the right: 3 digits in 6 columns get one blank before and two
    // after.
    start = FROM + (room - need) / 2;
  } else {
    return;
  }
  // Only the columns of the digits change. Older characters elsewhere in the field remain, so a
  // reused line has to be blanked first.
  TEXT.replace(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(need), digits);
}

}  // namespace kestra
