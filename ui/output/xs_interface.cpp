// The XS routines of the application's callbacks on the buffer "Tessel".
#include "ui/output/xs_interface.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "base/messages/status_word.hpp"
#include "ui/buffer/fixed_width_buffer.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

// Flag and state names are compared and kept in 80 characters.
constexpr std::size_t kRequestNameWidth = 80;

// A blank-padded key or text as the buffer keeps it, a view of the field
// itself: the routines call the buffer with it before they return.
std::string_view xsText(std::string_view field) { return BfFieldText(field); }

// A put, and on success the removal of the key's undefined marker (its key
// made in a room kept from put to put).
template <typename Put>
int xsPut(std::string_view key, Put&& put) {
  // The marker goes only after a successful put, so a failed put leaves a key that was undefined
  // still marked as undefined.
  const int status = TsOnTessel(put);
  if (status == XS_OK) {
    // Every instance of this template keeps its own string, and its content counts only from the
    // assign to the BfDelete below.
    static std::string marker;
    marker.assign(TS_UNDEFINED_PREFIX).append(key);
    // The outcome of the deletion is not looked at: a key without a marker is an ordinary case,
    // and the put's status stands.
    BfDelete(marker);
  }
  return status;
}

// The cut comes before the trimming, so "FLAG    X" at width 8 becomes "FLAG    " and then "FLAG".
std::string upperCut(std::string_view text, std::size_t width) {
  std::string upper(trimBlanks(text.substr(0, std::min(text.size(), width))));
  // Without the cast to unsigned char, a character above 127 could reach toupper as a negative
  // number, for which it is undefined.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The request list keys, each with its request.
struct RequestKey {
  const char* key;
  void (*request)(SkText);
};
// XSPTVC compares these keys whole and with their case, so "setappflag" is stored as an ordinary
// text vector.
constexpr RequestKey kRequestKeys[] = {{"SetAppFlag", TsReqSetAppFlag},
                                       {"ClrAppFlag", TsReqClrAppFlag},
                                       {"SetAppState", TsReqSetAppState},
                                       {"ClrAppState", TsReqClrAppState}};

// The error of a vector fetched shorter than stored, left as the status word
// -3 for the mapping to emit.
void reportCutVector(const char* routine, const char* kind, std::string_view key, int stored, int fetched) {
  MSGPUT(std::string("ERROR from ") + routine + ":");
  MSGPUT(std::string(kind) + " vector with key");
  MSGADDTXT(1, key);
  MSGADDTXT(1, "truncated from");
  MSGADDINT(1, stored);
  MSGADDTXT(1, "values (stored) to");
  MSGADDINT(1, fetched);
  MSGADDTXT(1, "values (fetched).");
  // Level 2 makes the message reach the user at any setting of the print switch.
  MSGSTSSET("TESSEL", routine, -3, 2);
}

// A vector get from the first value into the caller's room; a vector
// fetched shorter than stored is an error.
template <typename Get>
int xsVectorGet(std::string_view key, const char* routine, const char* kind, int& fetched, Get&& get) {
  const std::string_view k = xsText(key);
  // BfGetNval runs outside TsOnTessel, so the buffer has to be selected here first.
  TsSelectTessel();
  const int stored = BfGetNval(k);
  // A get that fails before it sets the count then reports no values.
  fetched = 0;
  const int status = TsOnTessel([&] { get(k, fetched); });
  // Cut texts do not end the check, because the vector can be short as well: with 12 texts stored
  // and room for 10, fetched is 10 and the result is -3 even where the get gave -5. Other failures
  // are returned as they are.
  if ((status != XS_OK && status != XS_TEXTS_CUT) || fetched >= stored) return status;
  MSGSTSCLR();
  reportCutVector(routine, kind, k, stored, fetched);
  // This emits the message built above, resets the status word and turns its code into
  // XS_BAD_INDEX.
  return TsXsStatus();
}

}  // namespace

void XSCBUF() {
  // BfBufClear names no buffer, so the selection decides what is emptied.
  TsSelectTessel();
  BfBufClear();
}

void XSPINT(std::string_view key, int value, int& status) {
  // One trimmed key serves both the value and its marker, so padding in the caller's field cannot
  // make the two names differ.
  const std::string_view k = xsText(key);
  status = xsPut(k, [&] { BfPutInt(k, value); });
}

void XSPREA(std::string_view key, float value, int& status) {
  const std::string_view k = xsText(key);
  status = xsPut(k, [&] { BfPutRea(k, value); });
}

void XSPDBL(std::string_view key, double value, int& status) {
  const std::string_view k = xsText(key);
  status = xsPut(k, [&] { BfPutDbl(k, value); });
}

void XSPLOG(std::string_view key, int logical, int& status) {
  // The -1 that XSGLOG gives for true has its lowest bit set and is stored as 1, while 2 is stored
  // as 0.
  XSPINT(key, (logical & 1) != 0 ? 1 : 0, status);
}

void XSPTXT(std::string_view key, std::string_view text, int& status) {
  const std::string_view k = xsText(key);
  const std::string_view t = xsText(text);
  // A text held already is not put again (value_transfer.hpp).
  if (TsAiHoldsText(k, t)) {
    // No put runs on this path, so the status word is cleared here and cannot carry an earlier
    // outcome into this success.
    MSGSTSCLR();
    status = XS_OK;
    return;
  }
  status = xsPut(k, [&] { BfPutTxt(k, t); });
}

void XSPTX2(std::string_view key, std::string_view text, int& status) { XSPTXT(key, text, status); }

void XSPIVC(std::string_view key, std::span<const int> values, int& stored, int& status) {
  const std::string_view k = xsText(key);
  status = xsPut(k, [&] { BfPutIvc(k, values); });
  // The count is all or nothing: a failed put never reports a part of the vector as stored.
  stored = status == XS_OK ? static_cast<int>(values.size()) : 0;
}

void XSPDVC(std::string_view key, std::span<const double> values, int& stored, int& status) {
  const std::string_view k = xsText(key);
  status = xsPut(k, [&] { BfPutDvc(k, values); });
  stored = status == XS_OK ? static_cast<int>(values.size()) : 0;
}

void XSPTVC(std::string_view key, std::span<const std::string> texts, int& stored, int& status) {
  const std::string_view k = xsText(key);
  // The request keys are tested before the put, so their texts are handed on one by one and this
  // routine makes no entry under them.
  for (const RequestKey& r : kRequestKeys) {
    if (k != r.key) continue;
    for (const std::string& text : texts)
      r.request(xsText(std::string_view(text).substr(0, std::min(text.size(), kRequestNameWidth))));
    // A request returns nothing, so this path has no failure to report; an empty span gives status
    // 0 and a count of 0.
    status = XS_OK;
    stored = static_cast<int>(texts.size());
    return;
  }
  status = xsPut(k, [&] { BFPTVC(k, texts); });
  stored = status == XS_OK ? static_cast<int>(texts.size()) : 0;
}

void XSPUND(std::string_view key, int& status) { status = TsAiMarkUndefined(xsText(key)); }

void XSPVLD(std::string_view key, int validation, int& status) {
  status = TsAiPutValidate(xsText(key), validation);
}

void XSGINT(std::string_view key, int& value, int& status) { status = TsAiGetInt(xsText(key), value); }

void XSGREA(std::string_view key, float& value, int& status) { status = TsAiGetRea(xsText(key), value); }

void XSGDBL(std::string_view key, double& value, int& status) { status = TsAiGetDbl(xsText(key), value); }

void XSGLOG(std::string_view key, int& logical, int& status) {
  int value = 0;
  status = TsAiGetInt(xsText(key), value);
  // A stored 7 gives -1. A failed get gives 0 just as a stored 0 does, so the caller needs the
  // status to tell them apart.
  logical = status == XS_OK && value != 0 ? -1 : 0;
}

void XSGTXT(std::string_view key, std::string& text, int& status) {
  const std::string_view k = xsText(key);
  status = TsOnTessel([&] { BFGTXT(k, text); });
}

void XSGTX2(std::string_view key, std::string& text, int& status) { XSGTXT(key, text, status); }

void XSGTV1(std::string_view key, int index, std::string& text, int& status) {
  const std::string_view k = xsText(key);
  status = TsOnTessel([&] { BFGTV1(k, index, text); });
}

void XSGTVC(std::string_view key, std::span<std::string> texts, int& fetched, int& status) {
  // Each element must come in already sized to the width wanted, as xsGetAllTexts prepares them;
  // the span's size limits how many are fetched.
  status = xsVectorGet(key, "XSGTVC", "TXT", fetched, [&](std::string_view k, int& got) {
    BFGTVC(k, static_cast<int>(texts.size()), 1, got, texts);
  });
}

void XSGDVC(std::string_view key, std::span<double> values, int& fetched, int& status) {
  status = xsVectorGet(key, "XSGDVC", "DBL", fetched, [&](std::string_view k, int& got) {
    BFGDVC(k, static_cast<int>(values.size()), 1, got, values);
  });
}

void XSGNVL(std::string_view key, int& count, int& longest, int& status) {
  const std::string_view k = xsText(key);
  TsSelectTessel();
  count = BfGetNval(k);
  longest = BfGetTxtLen(k);
  // The count alone decides, so an entry present without values also gives XS_NO_KEY, and the
  // inquiry itself emits no message through TsXsStatus.
  status = count > 0 ? XS_OK : XS_NO_KEY;
}

void XSGVLD(std::string_view key, int& validation, int& status) {
  validation = TsAiGetValidate(xsText(key));
  status = XS_OK;
}

void xsGetAllTexts(std::string_view key, int width, std::vector<std::string>& texts, int& status) {
  int count = 0, longest = 0, inquiry = 0;
  XSGNVL(key, count, longest, inquiry);
  // At least one element is made, so the get below also runs for a missing key and supplies the
  // status; the inquiry's own status is not used. The width must not be negative, since it is cast
  // to an unsigned size.
  texts.assign(static_cast<std::size_t>(std::max(count, 1)),
               std::string(static_cast<std::size_t>(width), ' '));
  int fetched = 0;
  XSGTVC(key, texts, fetched, status);
  // A failed get with fetched at 0 leaves the vector empty, without the blank element made above.
  texts.resize(static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(texts.size()))));
}

void xsGetAllDoubles(std::string_view key, std::vector<double>& values, int& status) {
  int count = 0, longest = 0, inquiry = 0;
  XSGNVL(key, count, longest, inquiry);
  // As for the texts, one place is kept for a missing key so that XSGDVC gives the status.
  values.assign(static_cast<std::size_t>(std::max(count, 1)), 0.0);
  int fetched = 0;
  XSGDVC(key, values, fetched, status);
  values.resize(static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(values.size()))));
}

int XSINQR(std::string_view kind, std::string_view name) {
  // "APPSTATE" is exactly 8 characters long, so the cut keeps it whole.
  const std::string k = upperCut(kind, 8);
  const std::string_view head = std::string_view(k).substr(0, std::min<std::size_t>(k.size(), 3));
  // This inquiry looks only at the name passed in, so it is answered before the buffer is
  // selected: kind "ACCEPT" with name "menu_acc" compares "ACC" with "ACC" and gives -1.
  if (head == "ACC" || head == "FIL" || head == "PCK" || head == "UPD") {
    const std::string action = upperCut(name, name.size());
    // The length is tested first because size() - 3 would wrap round for a shorter name.
    return action.size() >= 3 && action.substr(action.size() - 3) == head ? -1 : 0;
  }
  TsSelectTessel();
  if (k == "FLAG" || k == "APPSTATE") {
    const std::string wanted = upperCut(name, kRequestNameWidth);
    const BfEntry* entry = BfFindEntry(k == "FLAG" ? "CurAppFlag" : "CurAppState");
    std::vector<std::string> current;
    // The entry may hold one text or a vector of them; with any other type, or without an entry,
    // the list stays empty and the answer is 0.
    if (entry != nullptr) {
      if (const auto* texts = std::get_if<std::vector<std::string>>(&entry->value)) current = *texts;
      if (const auto* text = std::get_if<std::optional<std::string>>(&entry->value); text && *text)
        current.push_back(**text);
    }
    for (const std::string& text : current)
      if (upperCut(text, kRequestNameWidth) == wanted) return -1;
    return 0;
  }
  const std::optional<std::string> type = TsAiTypeName(xsText(name));
  // A key without a type name answers 0 for every kind, so "IDENT" below needs no further test.
  if (!type) return 0;
  const std::string typeName = type->substr(0, std::min<std::size_t>(type->size(), 3));
  if (k == "IDENT") return -1;
  if (k == "TEXT" || k == "TXT" || k == "ALT") return typeName == "TXT" ? -1 : 0;
  if (k == "LOG" || k == "INT") return typeName == "INT" ? -1 : 0;
  // Only the type name was cut to three characters, so a longer kind such as "DOUBLE" matches
  // nothing here.
  return typeName == k ? -1 : 0;
}

void XSSFLG(std::string_view flag, int& status) {
  // The cut comes before the trimming, in the order upperCut uses, so a requested name and an
  // inquired one end at the same character.
  TsReqSetAppFlag(xsText(flag.substr(0, std::min(flag.size(), kRequestNameWidth))));
  status = XS_OK;
}

void XSCFLG(std::string_view flag, int& status) {
  TsReqClrAppFlag(xsText(flag.substr(0, std::min(flag.size(), kRequestNameWidth))));
  status = XS_OK;
}

void XSNTRY(int n) {
  // The put goes round xsPut, so no undefined marker is removed, and its status is dropped because
  // the routine has no argument for it.
  TsOnTessel([&] { BfPutInt("XS New Try", n); });
}

}  // namespace kestra
