// The dialog items bound to settings.
#include "database/dialogs/dialog_items.hpp"

#include <string>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings_scalar.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

// Carries values between stored settings, named by KEY, and dialog items, named by IDENT. The put
// routines read the setting and hand it to the item; the get routines fetch the item's value and
// store it under KEY only when the fetch succeeded. Each of them first asks present for the item
// and gives STATUS -1 without touching the setting when it is missing. Otherwise STATUS is 0 on
// success, 1 for an item without a value, 2 for another buffer failure and 3 for a choice outside
// the list of alternatives.
bool present(std::string_view ident) { return XSINQR("IDENT", trimBlanks(ident)) != 0; }

// A put's buffer status as the routine's status.
int putStatus(int xs) { return xs == XS_OK ? 0 : 2; }
// A get's: an item without a value (its entry undefined) is 1.
int getStatus(int xs) {
  if (xs == XS_OK) return 0;
  return xs == XS_NO_KEY ? 1 : 2;
}

std::string_view alternative(std::string_view list, int n, int i) {
  // The list is cut into n pieces of equal width: 30 characters with n = 3 give width 10, and i =
  // 2 starts at offset 10. The result points into the list, so it must not outlive it. Callers
  // keep i within 1..n.
  const std::size_t width = n > 0 ? list.size() / static_cast<std::size_t>(n) : 0;
  return list.substr(static_cast<std::size_t>(i - 1) * width, width);
}

}  // namespace

// Builds the kind of list DAPALT and DADLGA take: each text is cut or blank-padded to exactly
// width characters, because the pieces are later found by position alone. The width must not be
// negative.
std::string alternativesList(std::initializer_list<std::string_view> texts, int width) {
  std::string list;
  for (std::string_view t : texts) {
    std::string item(t.substr(0, static_cast<std::size_t>(width)));
    item.resize(static_cast<std::size_t>(width), ' ');
    list += item;
  }
  return list;
}

void DADLPI(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int value = 0;
  DAGEIC(KEY, value);
  int xs = 0;
  XSPINT(trimBlanks(IDENT), value, xs);
  STATUS = putStatus(xs);
}

void DADLPD(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  double value = 0.0;
  DAGEDC(KEY, value);
  int xs = 0;
  XSPDBL(trimBlanks(IDENT), value, xs);
  STATUS = putStatus(xs);
}

void DADLPR(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  float value = 0.0F;
  DAGERC(KEY, value);
  int xs = 0;
  XSPREA(trimBlanks(IDENT), value, xs);
  STATUS = putStatus(xs);
}

void DADLPT(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  std::string value(80, ' ');
  DAGETC(KEY, value);
  int xs = 0;
  XSPTXT(trimBlanks(IDENT), value, xs);
  STATUS = putStatus(xs);
}

void DADLPL(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int value = 0;
  DAGEIC(KEY, value);
  int xs = 0;
  // Only a stored 1 counts as on and is passed as -1; any other value, 2 included, shows as off.
  XSPLOG(trimBlanks(IDENT), value == 1 ? -1 : 0, xs);
  STATUS = putStatus(xs);
}

void DAPALT(std::string_view IDENT, std::string_view KEY, int SHIFT, int N, std::string_view LIST,
            int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int value = 0;
  DAGEIC(KEY, value);
  // SHIFT turns the stored value into a position counted from 1: a stored 0 with SHIFT 1 selects
  // the first alternative. The sum is taken in 64 bits so that an extreme stored value cannot
  // overflow before the range test.
  const long long index = static_cast<long long>(value) + SHIFT;
  // With N zero or negative no index passes, so the list is never cut with a bad position.
  if (index < 1 || index > N) {
    MSGPUT("Alternative index out of range in DAPALT");
    MSGPUT(" KEY:");
    MSGADDTXT(1, trimBlanks(KEY));
    MSGADDTXT(5, "IALT:");
    MSGADDTXT(1, std::to_string(index));
    MSGADDTXT(5, "Stored index:");
    MSGADDINT(1, value);
    MSGADDTXT(5, "Shift:");
    MSGADDINT(1, SHIFT);
    MSGPUT("Alternatives:");
    MSGUSE(2);
    for (int i = 1; i <= N; ++i) {
      MSGPUT("     " + std::string(alternative(LIST, N, i)));
      MSGUSE(0);
    }
    STATUS = 3;
    return;
  }
  int xs = 0;
  XSPTXT(trimBlanks(IDENT), alternative(LIST, N, static_cast<int>(index)), xs);
  STATUS = putStatus(xs);
}

void DADLGI(std::string_view IDENT, std::string_view KEY, int& VALUE, int& STATUS) {
  VALUE = 0;
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int xs = 0;
  XSGINT(trimBlanks(IDENT), VALUE, xs);
  STATUS = getStatus(xs);
  // An undefined or failing item leaves the stored setting as it was.
  if (STATUS == 0) DACHIC(KEY, VALUE);
}

void DADLGD(std::string_view IDENT, std::string_view KEY, double& VALUE, int& STATUS) {
  VALUE = 0.0;
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int xs = 0;
  XSGDBL(trimBlanks(IDENT), VALUE, xs);
  STATUS = getStatus(xs);
  if (STATUS == 0) DACHDC(KEY, VALUE);
}

void DADLGR(std::string_view IDENT, std::string_view KEY, float& VALUE, int& STATUS) {
  VALUE = 0.0F;
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int xs = 0;
  XSGREA(trimBlanks(IDENT), VALUE, xs);
  STATUS = getStatus(xs);
  if (STATUS == 0) DACHRC(KEY, VALUE);
}

void DADLGT(std::string_view IDENT, std::string_view KEY, std::string& VALUE, int& STATUS) {
  // Blanks the text but keeps its length, so the caller must size VALUE before the call.
  VALUE.assign(VALUE.size(), ' ');
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int xs = 0;
  XSGTXT(trimBlanks(IDENT), VALUE, xs);
  // A text cut to the caller's field is still the text the caller asked for.
  if (xs == XS_TEXT_CUT) xs = XS_OK;
  STATUS = getStatus(xs);
  // On failure the text is blanked again, so nothing a failed get may have left in it reaches the
  // caller.
  if (STATUS == 0)
    DACHTC(KEY, VALUE);
  else
    VALUE.assign(VALUE.size(), ' ');
}

void DADLGL(std::string_view IDENT, std::string_view KEY, int& VALUE, int& STATUS) {
  VALUE = 0;
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int xs = 0;
  XSGLOG(trimBlanks(IDENT), VALUE, xs);
  STATUS = getStatus(xs);
  // The setting is stored as 1 or 0, the form DADLPL tests for, while VALUE goes back to the
  // caller as the item gave it.
  if (STATUS == 0) DACHIC(KEY, VALUE != 0 ? 1 : 0);
}

void DADLGA(std::string_view IDENT, std::string_view KEY, int SHIFT, int N, std::string_view LIST,
            int& POSITION, int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  std::string text(80, ' ');
  int xs = 0;
  XSGTXT(trimBlanks(IDENT), text, xs);
  if (xs == XS_TEXT_CUT) xs = XS_OK;
  STATUS = getStatus(xs);
  // Unlike VALUE in the other get routines, POSITION is not cleared first; it keeps the caller's
  // number when the item is missing or the get fails.
  if (STATUS != 0) return;
  POSITION = N > 0 ? STRKEYIDX(trimBlanks(text), LIST, N) : 0;
  if (POSITION <= 0) {
    STATUS = 3;
    return;
  }
  // Reverses the shift of DAPALT: position 3 with SHIFT 1 is stored as 2, which DAPALT turns back
  // into 3.
  DACHIC(KEY, POSITION - SHIFT);
}

}  // namespace kestra
