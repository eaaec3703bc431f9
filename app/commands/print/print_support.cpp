// What the Print menu's callbacks share.
#include "app/commands/print/print_support.hpp"

#include <algorithm>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Reads dialog items for the Print callbacks and turns the buffer's answers into messages and a
// yes or no for going on. The readers of single items hand back the buffer's status, while the
// list readers answer true when the report may run and otherwise leave 1 in STATUS. A plain
// success does not clear STATUS, so callers set it to 0 beforehand. sampleMode builds on these
// readers: it takes the kind first and then fetches only the count or the values which that kind
// needs.
constexpr int kPointRoom = 5000;

void unknownIdentifier(std::string_view callback, std::string_view action, std::string_view ident) {
  MSGPUT(std::string(callback) + ": Unknown identifier:");
  MSGADDTXT(1, ident);
  MSGPUT("ACTION:");
  MSGADDTXT(1, action);
  MSGUSE(5);
}

void moreThanRoom(const NameListTexts& texts, int count) {
  MSGPUT(texts.more1);
  MSGPUT(texts.more2);
  MSGFLDINT(count);
  MSGUSE(102);
}

}  // namespace

void illegalAction(std::string_view callback, std::string_view action, int& STATUS) {
  MSGPUT("Callback to S/R " + std::string(callback) + " is illegal. Action code:");
  MSGPUT(action);
  MSGUSE(5);
  STATUS = 1;
}

int notAvailable(std::string_view report) {
  MSGPUT("Report " + std::string(report) + " is not available");
  MSGUSE(3);
  return 1;
}

int refuseWithNewTry(std::string_view text) {
  MSGPUT(text);
  MSGUSE(102);
  XSNTRY(1);
  return 1;
}

// The buffer writes into a blank field of exactly WIDTH characters. TEXT is overwritten even when
// the status is not 0, so the status has to be tested before TEXT is used.
int getText(std::string_view callback, std::string_view action, std::string_view ident, int width,
            std::string& text, bool reportMissing) {
  std::string field(static_cast<std::size_t>(width), ' ');
  int status = 0;
  XSGTXT(ident, field, status);
  text = std::string(trimBlanks(field));
  if (status == kNoEntry && reportMissing) unknownIdentifier(callback, action, ident);
  return status;
}

int getInt(std::string_view callback, std::string_view action, std::string_view ident, int& value) {
  int status = 0;
  XSGINT(ident, value, status);
  if (status == kNoEntry) unknownIdentifier(callback, action, ident);
  return status;
}

bool getNameList(std::string_view ident, int room, int width, const NameListTexts& texts,
                 std::vector<std::string>& names, int& STATUS) {
  int status = 0;
  if (room == kWholeList) {
    xsGetAllTexts(ident, width, names, status);
  } else {
    names.assign(static_cast<std::size_t>(room), std::string(static_cast<std::size_t>(width), ' '));
    int fetched = 0;
    XSGTVC(ident, names, fetched, status);
    // The clamp ties the size to the room: with room 50, a count of 60 leaves 50 names and a
    // negative count leaves none.
    names.resize(static_cast<std::size_t>(std::clamp(fetched, 0, room)));
  }
  // An item that exists but holds an empty list counts as nothing selected, the same as a missing
  // item.
  if (status == kNoEntry || (status == 0 && names.empty())) {
    STATUS = refuseWithNewTry(texts.none);
    return false;
  }
  if (status == -3) {
    moreThanRoom(texts, room);
    STATUS = 0;
    return true;
  }
  if (status != 0) STATUS = 1;
  return status == 0;
}

bool getDoubles(std::string_view callback, std::string_view action, std::string_view ident, int room,
                const NameListTexts& texts, std::vector<double>& values, int& STATUS) {
  int status = 0;
  if (room == kWholeList) {
    xsGetAllDoubles(ident, values, status);
  } else {
    values.assign(static_cast<std::size_t>(room), 0.0);
    int fetched = 0;
    XSGDVC(ident, values, fetched, status);
    values.resize(static_cast<std::size_t>(std::clamp(fetched, 0, room)));
  }
  if (status == kNoEntry || (status == 0 && values.empty())) {
    STATUS = refuseWithNewTry(texts.none);
    return false;
  }
  // A cut list still answers true, and STATUS keeps the value the caller gave it.
  if (status == -3) {
    moreThanRoom(texts, static_cast<int>(values.size()));
    return true;
  }
  if (status != 0) {
    STATUS = 1;
    (void)callback;
    (void)action;
    return false;
  }
  return true;
}

bool sampleMode(std::string_view callback, std::string_view action,
                std::initializer_list<std::string_view> kinds, int& pointsRemembered, int& MODE,
                std::vector<double>& POINTS, int& STATUS) {
  std::string type;
  if (getText(callback, action, "Type", 15, type) != 0) return STATUS = 1, false;
  std::vector<std::string> list(kinds.begin(), kinds.end());
  // STRKEYIDX counts from 1, and anything lower means no usable match. The kind is then read back
  // from the list, so the comparisons below see the full text even when the dialog held an
  // abbreviation.
  const int k = STRKEYIDX(type, list);
  if (k < 1) return STATUS = 1, false;
  const std::string_view kind = list[static_cast<std::size_t>(k - 1)];
  POINTS.clear();
  if (kind == "Low Resolution") {
    MODE = 0;
  } else if (kind == "High Resolution") {
    int n = 0;
    if (getInt(callback, action, "NoPo", n) != 0) return STATUS = 1, false;
    // A table of no points, or of a negative number that the tables would
    // read as another kind, is refused.
    if (n <= 0) {
      STATUS = refuseWithNewTry("The number of points must be greater than 0");
      return false;
    }
    MODE = n;
    // Remembered only after the check, so a refused number such as 0 leaves the earlier one in
    // place.
    pointsRemembered = n;
  } else if (kind == "All Simulations") {
    MODE = -3;
  } else {
    // Every remaining kind lands here, and all but Probability become -1; a further kind in a
    // caller's list would need its own branch above.
    const bool probability = kind == "Probability";
    MODE = probability ? -2 : -1;
    const NameListTexts texts{probability ? "No points specified" : "No points are specified",
                              "Number of points given is greater", "than number of points allowed: $$$$$"};
    if (!getDoubles(callback, action, probability ? "Fract" : "Prob", kPointRoom, texts, POINTS, STATUS))
      return false;
  }
  return true;
}

}  // namespace kestra
