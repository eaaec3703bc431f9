// The dialog items bound to settings.
#include "settings_dialogs/dialog_items.hpp"

#include <string>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

// Moves single values between dialog items and settings, with one shared order per direction. A
// put asks whether the dialog has the item, then reads the setting and hands it to the buffer; a
// get reads the item and stores it when that succeeded. putSetting and getSetting carry this for
// the plain types, while DAPALT, DADLGT and DADLGA spell it out because they need a range check, a
// field width or a search.
bool present(std::string_view ident) { return XSINQR("IDENT", trimBlanks(ident)) != 0; }

// A put's buffer status as the routine's status.
int putStatus(int xs) { return xs == XS_OK ? 0 : 2; }
// A get's: an item without a value (its entry undefined) is 1.
int getStatus(int xs) {
  if (xs == XS_OK) return 0;
  return xs == XS_NO_KEY ? 1 : 2;
}

// The index counts from 1 and must be at least 1, since (i - 1) is taken as unsigned. With 40
// characters and n = 2 the width is 20, so i = 2 gives the text from offset 20. An n of 0 gives
// width 0 and an empty text.
std::string_view alternative(std::string_view list, int n, int i) {
  const std::size_t width = n > 0 ? list.size() / static_cast<std::size_t>(n) : 0;
  return list.substr(static_cast<std::size_t>(i - 1) * width, width);
}

// Puts the setting under KEY into the item IDENT: `read` takes the setting,
// `put` hands it to the buffer. An item the dialog does not have is -1.
template <class Value, class Read, class Put>
void putSetting(std::string_view ident, std::string_view key, Value value, Read read, Put put, int& status) {
  if (!present(ident)) {
    status = -1;
    return;
  }
  read(key, value);
  int xs = 0;
  put(trimBlanks(ident), value, xs);
  status = putStatus(xs);
}

// Takes the item IDENT's value into VALUE and, when the item had one, stores
// it under KEY with `store`. VALUE is 0 when the item is missing or undefined.
template <class Value, class Get, class Store>
void getSetting(std::string_view ident, std::string_view key, Value& value, Get get, Store store,
                int& status) {
  // Cleared before the item check, so that an early return does not leave the caller's old value
  // standing.
  value = Value{};
  if (!present(ident)) {
    status = -1;
    return;
  }
  int xs = 0;
  get(trimBlanks(ident), value, xs);
  status = getStatus(xs);
  if (status == 0) store(key, value);
}

}  // namespace

std::string alternativesList(std::initializer_list<std::string_view> texts, int width) {
  std::string list;
  for (std::string_view t : texts) {
    // A longer text is cut and a shorter one padded, because alternative() finds an entry by its
    // offset alone. Free and Fixed at width 20 make 40 characters, with Fixed at offset 20.
    std::string item(t.substr(0, static_cast<std::size_t>(width)));
    item.resize(static_cast<std::size_t>(width), ' ');
    list += item;
  }
  return list;
}

void DADLPI(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  putSetting(IDENT, KEY, 0, DAGEIC, XSPINT, STATUS);
}

void DADLPD(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  putSetting(IDENT, KEY, 0.0, DAGEDC, XSPDBL, STATUS);
}

void DADLPR(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  putSetting(IDENT, KEY, 0.0F, DAGERC, XSPREA, STATUS);
}

void DADLPT(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  putSetting(
      IDENT, KEY, std::string(80, ' '), [](std::string_view k, std::string& v) { DAGETC(k, v); },
      [](std::string_view id, const std::string& v, int& xs) { XSPTXT(id, v, xs); }, STATUS);
}

void DADLPL(std::string_view IDENT, std::string_view KEY, int& STATUS) {
  // A stored value other than 1 goes out as 0, so a setting of 2 shows as false.
  putSetting(
      IDENT, KEY, 0, DAGEIC, [](std::string_view id, int v, int& xs) { XSPLOG(id, v == 1 ? -1 : 0, xs); },
      STATUS);
}

void DAPALT(std::string_view IDENT, std::string_view KEY, int SHIFT, int N, std::string_view LIST,
            int& STATUS) {
  if (!present(IDENT)) {
    STATUS = -1;
    return;
  }
  int value = 0;
  DAGEIC(KEY, value);
  // Summed in long long, so a stored value near the int limit ends in the range check instead of
  // overflowing: 2147483647 with shift 1 gives 2147483648, above N. A stored 0 with shift 1 gives
  // index 1, the first alternative.
  const long long index = static_cast<long long>(value) + SHIFT;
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
  getSetting(IDENT, KEY, VALUE, XSGINT, DACHIC, STATUS);
}

void DADLGD(std::string_view IDENT, std::string_view KEY, double& VALUE, int& STATUS) {
  getSetting(IDENT, KEY, VALUE, XSGDBL, DACHDC, STATUS);
}

void DADLGR(std::string_view IDENT, std::string_view KEY, float& VALUE, int& STATUS) {
  getSetting(IDENT, KEY, VALUE, XSGREA, DACHRC, STATUS);
}

void DADLGT(std::string_view IDENT, std::string_view KEY, std::string& VALUE, int& STATUS) {
  // getSetting does not fit here: its reset to Value{} would leave an empty string and lose the
  // field width that size() carries.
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
  if (STATUS == 0)
    DACHTC(KEY, VALUE);
  else
    VALUE.assign(VALUE.size(), ' ');
}

void DADLGL(std::string_view IDENT, std::string_view KEY, int& VALUE, int& STATUS) {
  getSetting(
      IDENT, KEY, VALUE, XSGLOG, [](std::string_view k, int v) { DACHIC(k, v != 0 ? 1 : 0); }, STATUS);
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
  // This return, like the one for a missing item, leaves POSITION as the caller set it, so STATUS
  // has to be looked at first.
  if (STATUS != 0) return;
  POSITION = N > 0 ? STRKEYIDX(trimBlanks(text), LIST, N) : 0;
  if (POSITION <= 0) {
    STATUS = 3;
    return;
  }
  // Takes back the shift that DAPALT adds: position 2 with shift 1 is stored as 1, position 1 with
  // shift 2 as -1.
  DACHIC(KEY, POSITION - SHIFT);
}

}  // namespace kestra
