// The Set menus' dispatcher and dialogs.
#include "settings_dialogs/set_dialogs.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "settings_dialogs/dialog_items.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "graphics/core/device_lists.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Carries out the actions of the Set menus: an update fills a dialog's items from the settings, an
// accept stores the items back. DACSET is the registered entry; it handles the updates of the two
// menus itself and passes other actions on by the letters after "Set+", whereupon the dialog's
// routine compares the whole action text. Inside a dialog the steps run in order under a SetAction
// and the first failure ends them, while settings stored by earlier steps stay stored.
// g_remembered carries the line, marker and print file choices from one call to the next.
constexpr int kIllegalSeverity = 5;
constexpr int kListSeverity = 2;

// The remembered choices, set at program start.
struct Remembered {
  // 0 until a file destination is in use, then its alternative, 2 or 3. Choosing the screen leaves
  // it alone, so DACSPR can tell on the way back whether the same kind of file is meant.
  int fileDestination = 0;
  int lineNumber = 1;
  // Positions count from 1 in lineTypes() and markerTypes(). DACSGL subtracts 1 and uses them as
  // subscripts without a check, so a new value must lie within the list.
  int linePosition = 1;
  int markerNumber = 1;
  int markerPosition = 1;
};
Remembered g_remembered;

// Writes the message and leaves the answer to its caller; DACSET sets STATUS to 1 after calling
// it.
void illegal(std::string_view name, std::string_view action) {
  MSGPUT("Callback to S/R " + std::string(name) + " is illegal. Action code:");
  MSGPUT(trimBlanks(action));
  MSGUSE(kIllegalSeverity);
}

// One action of a Set dialog: a failed move (status above 0) ends it.
class SetAction {
 public:
  // The answer is written through the reference and starts as 0, so a routine that returns without
  // fail() reports success.
  explicit SetAction(int& answer) : answer_(answer) { answer_ = 0; }
  bool ok() const { return !failed_; }
  // Takes a routine's status: -1 (no such item) goes on.
  bool take(int status) {
    // Status 1, an item without a value, ends the action just as 2 and 3 do. A failure from an
    // earlier step also makes this return false, because nothing clears failed_.
    if (status > 0) fail();
    return ok();
  }
  void fail() {
    failed_ = true;
    answer_ = 1;
  }

 private:
  int& answer_;
  bool failed_ = false;
};

// Needs a SetAction named `a` in scope and a call that puts its status into s_. The return leaves
// the enclosing function, so inside a lambda it would leave just the lambda. The do-while makes it
// one statement, which lets it stand without braces in a for or before an else.
#define STEP(call)           \
  do {                       \
    int s_ = 0;              \
    call;                    \
    if (!a.take(s_)) return; \
  } while (false)

bool hasItem(std::string_view ident) { return XSINQR("IDENT", ident) != 0; }

// A print file that could not be closed or set ends the action with the
// table printer's text for it, so that the user hears why.
void printFileRefused(int status, SetAction& a) {
  std::string text(PT_MSG_WIDTH, ' ');
  PTMSGTXT(status, text);
  MSGPUT(trimBlanks(text));
  MSGUSE(3);
  a.fail();
}

// The list box of devices or formats.
void fillDevices(std::string_view key, int room, std::string_view ident, std::string_view what,
                 SetAction& a) {
  std::vector<std::string> names(static_cast<std::size_t>(room), std::string(20, ' '));
  std::vector<int> codes(static_cast<std::size_t>(room), 0);
  int n = 0, status = 0;
  DEVLST(key, names, codes, n, status);
  if (status < 0) return a.fail();
  // A negative count would become a huge size, so it is taken as 0 and the list box gets an empty
  // list.
  names.resize(static_cast<std::size_t>(std::max(n, 0)));
  for (std::string& name : names) name = std::string(trimBlanks(name));
  int put = 0, xs = 0;
  XSPTVC(ident, names, put, xs);
  // A list the box took only in part is reported but does not fail the action. The number fields
  // are filled in the order of the texts: available first, then transferred.
  if (xs == -3) {
    MSGPUT(std::string("No. of ") + std::string(what) + " available is  : $$$$$");
    MSGPUT(std::string("No. of ") + std::string(what) + " transferred is: $$$$$");
    MSGFLDINT(n);
    MSGFLDINT(put);
    MSGUSE(kListSeverity);
  }
}

// The name of a device code into the list box's item.
void showDevice(std::string_view ident, std::string_view key, SetAction& a) {
  if (!hasItem(ident)) return;
  int code = 0;
  DAGEIC(key, code);
  std::vector<std::string> names(1, std::string(20, ' '));
  // The code goes in through codes[0] and its name comes back in names[0]. With a status other
  // than 1 or 2 the item shows UNKNOWN, so an unresolved code does not stop the dialog from
  // opening.
  std::vector<int> codes(1, code);
  int n = 0, status = 0;
  DEVLST("DEVICE-NAME", names, codes, n, status);
  const std::string name = status == 1 || status == 2 ? std::string(trimBlanks(names[0])) : "UNKNOWN";
  int xs = 0;
  XSPTXT(ident, name, xs);
  if (xs != 0) a.fail();
}

// The item's device name matched in the list; the setting and the device
// lists' default follow it.
void storeDevice(std::string_view ident, std::string_view key, std::string_view listKey,
                 std::string_view defaultKey, int room, int width, SetAction& a) {
  if (!hasItem(ident)) return;
  std::string text(static_cast<std::size_t>(width), ' ');
  int xs = 0;
  XSGTXT(ident, text, xs);
  if (xs != 0 && xs != -4) return a.fail();
  std::vector<std::string> names(static_cast<std::size_t>(room), std::string(20, ' '));
  std::vector<int> codes(static_cast<std::size_t>(room), 0);
  int n = 0, status = 0;
  DEVLST(listKey, names, codes, n, status);
  if (status < 0) return a.fail();
  names.resize(static_cast<std::size_t>(std::max(n, 0)));
  // The list was fetched anew just above, so names and codes agree by position: a match at 3 takes
  // codes[2]. No match gives 0 and several a negative number; both end the action before the
  // setting is touched.
  const int i = STRKEYIDX(trimBlanks(text), names);
  if (i <= 0) return a.fail();
  const int code = codes[static_cast<std::size_t>(i - 1)];
  DACHIC(key, code);
  std::vector<std::string> one(1, std::string(20, ' '));
  std::vector<int> chosen(1, code);
  DEVLST(defaultKey, one, chosen, n, status);
}

// A double setting with its single-precision copy.
void storeWithRealCopy(std::string_view ident, std::string_view key, SetAction& a) {
  double value = 0.0;
  int s = 0;
  DADLGD(ident, key, value, s);
  if (!a.take(s)) return;
  // DADLGD has already stored the double; the float goes under the same key. For a missing item
  // (-1) the value is 0.0, and without this test that zero would overwrite the float setting while
  // the double stayed.
  if (s == 0) DACHRC(key, static_cast<float>(value));
}

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, and a plain char above 127 can be
  // negative, hence the cast to unsigned char first.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// What sets one axis apart from another in axisDialog: the routine name for messages, the two
// complete action texts, the items of the limits, and the letter that goes into both the setting
// keys and the messages.
struct AxisKeys {
  const char* name;
  const char* upd;
  const char* acc;
  const char* minIdent;
  const char* maxIdent;
  const char* axis;  // "X", "Y", "Z"
};

// The value a dialog's double item holds, or the setting's where the item is
// absent.
double itemOrSetting(std::string_view ident, const std::string& key) {
  // The setting is read first and stands unless the item gives a value, so an item that cannot be
  // read counts as unchanged. Nothing is stored here.
  double value = 0.0;
  DAGEDC(key, value);
  if (hasItem(ident)) {
    int xs = 0;
    double given = 0.0;
    XSGDBL(ident, given, xs);
    if (xs == 0) value = given;
  }
  return value;
}

// Fixed axis limits are refused where they are set when the minimum would
// lie above the maximum, unless the bound left alone is still its
// default: a minimum set first, above the default maximum, waits for its
// maximum. Said with the two values (severity 2).
bool limitsInOrder(const AxisKeys& k, const std::string& p) {
  double oldMin = 0.0, oldMax = 0.0;
  DAGEDC(p + "MIN", oldMin);
  DAGEDC(p + "MAX", oldMax);
  const double min = itemOrSetting(k.minIdent, p + "MIN");
  const double max = itemOrSetting(k.maxIdent, p + "MAX");
  // Equal limits are the display's to refuse ("the same point").
  if (min <= max) return true;
  // A bound counts as set when it differs from the stored one, so an item accepted with the value
  // it was showing is a bound left alone.
  const bool minSet = min != oldMin;
  const bool maxSet = max != oldMax;
  // Neither bound was changed, so limits already stored in the wrong order do not block the
  // dialog's other settings.
  if (!minSet && !maxSet) return true;
  // With a stored maximum of 10, a new minimum of 20 passes while 10 is still the default, and is
  // refused once 10 was chosen by the user. The next line is the mirror case. When both bounds are
  // new, neither exception applies.
  if (minSet && !maxSet && daDoubleAtDefault(p + "MAX")) return true;
  if (maxSet && !minSet && daDoubleAtDefault(p + "MIN")) return true;
  std::array<char, 160> text{};
  std::snprintf(text.data(), text.size(), "%s min = %.6g is above %s max = %.6g:", k.axis, min, k.axis, max);
  MSGPUT(text.data());
  MSGPUT(std::string("the fixed limits of the ") + k.axis + " axis are not changed.");
  MSGUSE(2);
  return false;
}

void axisDialog(const AxisKeys& k, std::string_view action, int& answer) {
  // Keys are built from this prefix, so axis X works on "GRA X MIN", "GRA X MAX" and so on.
  const std::string p = std::string("GRA ") + k.axis + " ";
  const std::string limits = alternativesList({"Free", "Fixed"}, 20);
  const std::string spacing = alternativesList({"Linear", "Logarithmic"}, 20);
  const std::string titles = alternativesList({"Default", "Specified"}, 20);
  const std::string formats = alternativesList({"General", "Integer", "Fixed", "Exponential"}, 20);
  const std::string_view act = trimBlanks(action);
  SetAction a(answer);
  if (act == k.upd) {
    // Shift 1 means stored 0 shows Free and stored 1 shows Fixed. Spacing and title use shift 0
    // and are stored as 1 or 2. Accept must use the same shift and list for each item, or a value
    // would come back as another one.
    STEP(DAPALT("Limit", p + "FIX/FR", 1, 2, limits, s_));
    STEP(DADLPD(k.minIdent, p + "MIN", s_));
    STEP(DADLPD(k.maxIdent, p + "MAX", s_));
    STEP(DAPALT("Spac", p + "LOGLIN", 0, 2, spacing, s_));
    // The TITLE key serves twice: its integer holds the choice between Default and Specified, its
    // text the title itself.
    STEP(DAPALT("TitTyp", p + "TITLE", 0, 2, titles, s_));
    STEP(DADLPT("Title", p + "TITLE", s_));
    STEP(DAPALT("Format", p + "DEC-FO", 1, 4, formats, s_));
    return;
  }
  if (act == k.acc) {
    int chosen = 0, s = 0;
    DADLGA("Limit", p + "FIX/FR", 1, 2, limits, chosen, s);
    if (!a.take(s)) return;
    // The limits are taken over only when Fixed was chosen in this accept. With Free, or in a
    // dialog without the Limit item, the stored limits stay as they are.
    if (s == 0 && chosen == 2) {
      // This has to run before either bound is stored, because it compares the items with the old
      // settings.
      if (!limitsInOrder(k, p)) return a.fail();
      storeWithRealCopy(k.minIdent, p + "MIN", a);
      if (!a.ok()) return;
      storeWithRealCopy(k.maxIdent, p + "MAX", a);
      if (!a.ok()) return;
    }
    STEP(DADLGA("Spac", p + "LOGLIN", 0, 2, spacing, chosen, s_));
    // DADLGA leaves `chosen` alone when the item is missing, and it may still hold a position from
    // an earlier item.
    chosen = 0;
    DADLGA("TitTyp", p + "TITLE", 0, 2, titles, chosen, s);
    if (!a.take(s)) return;
    if (s == 0 && chosen == 2) {
      std::string title(80, ' ');
      STEP(DADLGT("Title", p + "TITLE", title, s_));
    }
    STEP(DADLGA("Format", p + "DEC-FO", 1, 4, formats, chosen, s_));
    return;
  }
  illegal(k.name, action);
}

// The order is part of the stored format: accept stores position minus 2, so Default is -1, Blank
// 0, Solid 1 and Dash Dot 5. Moving an entry would change the meaning of values already stored.
const std::array<std::string, 7>& lineTypes() {
  static const std::array<std::string, 7> t = {"Default  ", "Blank    ", "Solid    ", "End Point",
                                               "Dotted   ", "Dashed   ", "Dash Dot "};
  return t;
}
// Order matters here too. Default is stored as -1, Delta to Diamond (positions 2 to 7) as 1 to 6,
// and Star as 8, not 7.
const std::array<std::string, 8>& markerTypes() {
  static const std::array<std::string, 8> t = {"Default", "Delta  ", "Nabla  ", "Plus   ",
                                               "Cross  ", "Square ", "Diamond", "Star   "};
  return t;
}

}  // namespace

void DaSetDialogsReset() { g_remembered = Remembered{}; }

void DAREGCB() {
  int kind = 1;
  // DACSET is the one routine registered here; the dialog routines below are reached through it.
  AIRGCB(kind, IvkRoutine(IvkTextRoutineF(DACSET)), "DACSET");
}

void DACSET(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTION);
  // Passes on the validity setting of each item the menu has. The first one the buffer refuses
  // sets STATUS to 1 and ends the loop, leaving the rest as they were.
  auto validate = [&](std::initializer_list<std::pair<const char*, const char*>> items) {
    for (const auto& [ident, key] : items) {
      if (!hasItem(ident)) continue;
      int value = 0;
      DAGEIC(key, value);
      int s = 0;
      XSPVLD(ident, value, s);
      if (s != 0) {
        STATUS = 1;
        return;
      }
    }
  };
  if (act == "Set+Upd") {
    return validate({{"CmpNam", "VLD SET CMPNAM"},
                     {"Disp", "VLD SET DISPLAY"},
                     {"Draw", "VLD SET DRAWING"},
                     {"Graph", "VLD SET GRAPH"},
                     {"Plot", "VLD SET PLOT"},
                     {"Print", "VLD SET PRINT"},
                     {"Title", "VLD SET TITLE"}});
  }
  // Must be settled before the routing by letters: "Gra+Upd" is not in the table of graph dialogs
  // and would end as an illegal action.
  if (act == "Set+Gra+Upd") {
    return validate({{"Hist", "VLD SET GRA HIS"},
                     {"Line", "VLD SET GRA LIN"},
                     {"Pie", "VLD SET GRA PIE"},
                     {"XAxis", "VLD SET GRA X"},
                     {"YAxis", "VLD SET GRA Y"},
                     {"ZAxis", "VLD SET GRA Z"}});
  }
  // Characters past the end of a short text count as blanks.
  std::string padded(act);
  // The longest piece cut below ends at character 11 (4 + 7). Without the padding, a text shorter
  // than 4 characters would make substr throw; now "Set" gives blanks and falls through to the
  // illegal action.
  padded.resize(std::max<std::size_t>(padded.size(), 11), ' ');
  // From "Set+Gra+Xax+Upd" these are "Gra" and "Gra+Xax", and the latter picks DACSGX. The first
  // four characters and the ending are not looked at here; the dialog routine refuses a text it
  // does not know.
  const std::string_view three = std::string_view(padded).substr(4, 3);
  const std::string_view seven = std::string_view(padded).substr(4, 7);
  if (three == "Dis") return DACSDI(ACTION, STATUS);
  if (three == "Dra") return DACSDR(ACTION, STATUS);
  static constexpr std::pair<std::string_view, void (*)(std::string_view, int&)> kGraphs[] = {
      {"Gra+His", DACSGH}, {"Gra+LOp", DACSGL}, {"Gra+Pie", DACSGP},
      {"Gra+Xax", DACSGX}, {"Gra+Yax", DACSGY}, {"Gra+Zax", DACSGZ}};
  for (const auto& [letters, callback] : kGraphs)
    if (seven == letters) return callback(ACTION, STATUS);
  if (three == "Plo") return DACSPL(ACTION, STATUS);
  if (three == "Pri") return DACSPR(ACTION, STATUS);
  if (three == "Cmp" || three == "Tit") return DACSTX(ACTION, STATUS);
  illegal("DACSET", ACTION);
  STATUS = 1;
}

void DACSDI(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  const std::string dest = alternativesList({"Screen", "File"}, 20);
  SetAction a(STATUS);
  if (act == "Set+Dis+Upd") {
    STEP(DADLPL("Colour", "DISP COLOUR", s_));
    STEP(DAPALT("Dest", "DISP DESTINA", 0, 2, dest, s_));
    showDevice("Devic", "DISP DEVICE", a);
    if (!a.ok()) return;
    for (const auto& [ident, key] : {std::pair{"Left", "DISP WI LEFT"}, std::pair{"Right", "DISP WI RIGH"},
                                     std::pair{"Bottom", "DISP WI BOTT"}, std::pair{"Top", "DISP WI TOP"}})
      STEP(DADLPI(ident, key, s_));
    return;
  }
  if (act == "Set+Dis+Dev+Fil") return fillDevices("DISPLAY-LIST", 50, "Devic", "screen devices", a);
  if (act == "Set+Dis+Acc") {
    // Receives the values read, which are not used further: the DADLG routines have stored them
    // already.
    int v = 0;
    STEP(DADLGL("Colour", "DISP COLOUR", v, s_));
    STEP(DADLGA("Dest", "DISP DESTINA", 0, 2, dest, v, s_));
    storeDevice("Devic", "DISP DEVICE", "DISPLAY-LIST", "DISPLAY-DEFAULT", 50, 20, a);
    if (!a.ok()) return;
    for (const auto& [ident, key] : {std::pair{"Left", "DISP WI LEFT"}, std::pair{"Right", "DISP WI RIGH"},
                                     std::pair{"Bottom", "DISP WI BOTT"}, std::pair{"Top", "DISP WI TOP"}})
      STEP(DADLGI(ident, key, v, s_));
    return;
  }
  illegal("DACSDI", ACTION);
}

void DACSDR(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  const std::string chars = alternativesList({"Hardware", "Software"}, 20);
  const std::string fonts =
      alternativesList({"Simple", "Grotesque", "Roman Normal", "Roman Italic", "Roman Bold"}, 20);
  const std::string sizes = alternativesList({"Absolute", "Relative"}, 20);
  SetAction a(STATUS);
  if (act == "Set+Dra+Upd") {
    STEP(DADLPL("Grid", "DRAW GRID", s_));
    STEP(DADLPL("Frame", "DRAW FRAME", s_));
    STEP(DAPALT("Char", "DRAW CHARACT", 1, 2, chars, s_));
    STEP(DAPALT("Font", "DRAW FONT", 1, 5, fonts, s_));
    STEP(DAPALT("Size", "DRAW FONT SZ", 0, 2, sizes, s_));
    STEP(DADLPR("Smm", "DRAW FONT MM", s_));
    STEP(DADLPR("Sfa", "DRAW FONT FA", s_));
    return;
  }
  if (act == "Set+Dra+Acc") {
    // `size` has its own variable because it is tested after the gets. It stays 0 when the dialog
    // has no Size item.
    int v = 0, size = 0;
    float r = 0.0F;
    STEP(DADLGL("Grid", "DRAW GRID", v, s_));
    STEP(DADLGL("Frame", "DRAW FRAME", v, s_));
    STEP(DADLGA("Char", "DRAW CHARACT", 1, 2, chars, v, s_));
    STEP(DADLGA("Font", "DRAW FONT", 1, 5, fonts, v, s_));
    STEP(DADLGA("Size", "DRAW FONT SZ", 0, 2, sizes, size, s_));
    // Just the size that belongs to the choice is taken over: Absolute (1) reads Smm, anything
    // else, a missing Size item included, reads Sfa. The other setting keeps its value, although
    // the update shows both.
    if (size == 1)
      STEP(DADLGR("Smm", "DRAW FONT MM", r, s_));
    else
      STEP(DADLGR("Sfa", "DRAW FONT FA", r, s_));
    return;
  }
  illegal("DACSDR", ACTION);
}

void DACSPL(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  const std::string pages = alternativesList({"A1", "A2", "A3", "A4", "A5"}, 20);
  SetAction a(STATUS);
  if (act == "Set+Plo+Upd") {
    STEP(DADLPL("Colour", "PLOT COLOUR", s_));
    showDevice("Form", "PLOT DEVICE", a);
    if (!a.ok()) return;
    STEP(DAPALT("Page", "PLOT PAGE-SI", 0, 5, pages, s_));
    STEP(DADLPT("Prfx", "FIL PLO PRFX", s_));
    STEP(DADLPT("Name", "FIL PLO NAME", s_));
    return;
  }
  if (act == "Set+Plo+For+Fil") return fillDevices("HARDCOPY-LIST", 10, "Form", "plot formats", a);
  if (act == "Set+Plo+Acc") {
    int v = 0;
    std::string text(80, ' ');
    STEP(DADLGL("Colour", "PLOT COLOUR", v, s_));
    storeDevice("Form", "PLOT DEVICE", "HARDCOPY-LIST", "HARDCOPY-DEFAULT", 10, 80, a);
    if (!a.ok()) return;
    STEP(DADLGA("Page", "PLOT PAGE-SI", 0, 5, pages, v, s_));
    STEP(DADLGT("Prfx", "FIL PLO PRFX", text, s_));
    // Kept before the next step overwrites it, so that an empty name can be taken back.
    const std::string oldName = daTextValue("FIL PLO NAME");
    STEP(DADLGT("Name", "FIL PLO NAME", text, s_));
    // An empty name would write a hidden file named by its extension alone.
    if (trimBlanks(daTextValue("FIL PLO NAME")).empty()) {
      // The test above looks at the setting and not at the item's text, so it also covers a dialog
      // without the Name item. Colour, format, page and prefix accepted before this point stay
      // stored.
      DACHTC("FIL PLO NAME", oldName);
      MSGPUT("Plot file name refused: the name is empty.");
      MSGPUT("The plot file name stays:");
      MSGADDTXT(1, oldName);
      MSGUSE(2);
      return a.fail();
    }
    return;
  }
  illegal("DACSPL", ACTION);
}

void DACSTX(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  SetAction a(STATUS);
  static constexpr std::pair<const char*, const char*> kLines[] = {{"Line1", "TITLE USER 1"},
                                                                   {"Line2", "TITLE USER 2"},
                                                                   {"Line3", "TITLE USER 3"},
                                                                   {"Line4", "TITLE USER 4"}};
  // One field serves all the gets: DADLGT takes the width from its size and blanks it without
  // shortening it, so each line starts with 80 blanks again.
  std::string text(80, ' ');
  if (act == "Set+Tit+Upd") {
    for (const auto& [ident, key] : kLines) STEP(DADLPT(ident, key, s_));
  } else if (act == "Set+Cmp+Upd") {
    STEP(DADLPT("Name", "COMPANY NAME", s_));
  } else if (act == "Set+Tit+Acc") {
    for (const auto& [ident, key] : kLines) STEP(DADLGT(ident, key, text, s_));
  } else if (act == "Set+Cmp+Acc") {
    STEP(DADLGT("Name", "COMPANY NAME", text, s_));
  } else {
    illegal("DACSTX", ACTION);
  }
}

void DACSPR(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  const std::string dests = alternativesList({"Screen", "File", "Csv File"}, 20);
  const std::string orients = alternativesList({"Landscape", "Portrait", "WideAndLong"}, 20);
  SetAction a(STATUS);
  if (act == "Set+Pri+Upd") {
    STEP(DAPALT("Dest", "PRINT DESTIN", 0, 3, dests, s_));
    STEP(DAPALT("Page", "PRINT ORIENT", 0, 3, orients, s_));
    STEP(DADLPI("Pline", "PRINT PAG-HE", s_));
    STEP(DADLPI("Nline", "PRINT SCR-HE", s_));
    STEP(DADLPT("Prfx", "FIL PRT PRFX", s_));
    STEP(DADLPT("Name", "FIL PRT NAME", s_));
    return;
  }
  if (act != "Set+Pri+Acc") return illegal("DACSPR", ACTION);
  // The destination before this accept. It has to be read ahead of the DADLGA for Dest, which
  // overwrites the setting.
  int d0 = 0;
  DAGEIC("PRINT DESTIN", d0);
  int v = 0;
  STEP(DADLGA("Dest", "PRINT DESTIN", 0, 3, dests, v, s_));
  STEP(DADLGA("Page", "PRINT ORIENT", 0, 3, orients, v, s_));
  STEP(DADLGI("Nline", "PRINT SCR-HE", v, s_));
  STEP(DADLGI("Pline", "PRINT PAG-HE", v, s_));
  // Read back from the settings and not from the items, so that a dialog lacking some of these
  // items works with the stored values.
  int d = 0, o = 0, screenHeight = 0, pageHeight = 0;
  DAGEIC("PRINT DESTIN", d);
  DAGEIC("PRINT ORIENT", o);
  DAGEIC("PRINT SCR-HE", screenHeight);
  DAGEIC("PRINT PAG-HE", pageHeight);
  // Landscape gives 131, WideAndLong 1310, and Portrait or any other stored value 79.
  const int width = o == 1 ? 131 : o == 3 ? 1310 : 79;
  const bool file = d == 2 || d == 3;
  const char* device = d == 2 ? "FILE" : d == 3 ? "CSVFILE" : "SCREEN";
  const int type = d == 2 ? 0 : d == 3 ? 2 : 1;
  // Destination 2 is FILE with type 0 and the page height, 3 is CSVFILE with type 2 and height
  // 100000, and the rest is SCREEN with type 1 and the screen height.
  const int height = d == 2 ? pageHeight : d == 3 ? 100000 : screenHeight;
  // After program start the remembered destination is 0 although the setting may already say File.
  // If the setting was 2 and stays 2, it becomes 2 here, so the comparison below depends on prefix
  // and name alone. A change from 2 to 3 leaves the old value and so counts as a different file.
  if (file && d == d0) g_remembered.fileDestination = d;
  int number = 0, ignored = 0;
  if (d == 3) {
    int unit = 0;
    DAGEIC("FIL PRT UNIT", unit);
    PTDEFDEV("CSVFILE", unit, 2, number, ignored);
  }
  // The screen is set up whatever the destination is. From here on `number` belongs to the screen,
  // and the selection of the screen below relies on that, so no other PTDEFDEV may come between.
  PTDEFDEV("SCREEN", 0, 1, number, ignored);
  PTDEVSIZ(number, screenHeight, width, ignored);
  // Both old texts are needed for the comparison further down and must be taken before the two
  // gets replace them.
  const std::string oldPrefix = daTextValue("FIL PRT PRFX");
  const std::string oldName = daTextValue("FIL PRT NAME");
  std::string text(256, ' ');
  STEP(DADLGT("Prfx", "FIL PRT PRFX", text, s_));
  STEP(DADLGT("Name", "FIL PRT NAME", text, s_));
  int f = 0;
  DAGEIC("FIL PRT STAT", f);
  int status = 0;
  if (file) {
    const std::string prefix = daTextValue("FIL PRT PRFX");
    const std::string name = daTextValue("FIL PRT NAME");
    // The prefix is the folder; a name that names another folder would send
    // the print file elsewhere than the user chose.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
      MSGPUT("Print file name refused:");
      MSGADDTXT(1, name);
      MSGPUT("The name of a print file may not contain a folder.");
      MSGUSE(2);
      return a.fail();
    }
    // Upper case on both sides, so that changing "List" to "LIST" does not count as a new file.
    // The kind of file must agree as well.
    const bool same = upper(oldPrefix) == upper(prefix) && upper(oldName) == upper(name) &&
                      g_remembered.fileDestination == d;
    if (same) {
      // With the same file and f above 0 neither a close nor a PTSETFIL happens, so printing goes
      // on in the current file.
      if (f == 0) PTSETFIL(device, prefix, name, status);
    } else {
      // The current file is closed before another is set; if that fails, the new name is not
      // passed to the printer. f is then zeroed so that PTSELDEV below does not get the closed
      // file's value.
      if (f > 0) {
        PTCLOSEF(false, f, status);
        if (status != 0) return printFileRefused(status, a);
        f = 0;
      }
      PTSETFIL(device, prefix, name, status);
    }
    // Serves both branches; status is still 0 when PTSETFIL was not called.
    if (status != 0) return printFileRefused(status, a);
    PTSELDEV(device, f, status);
    if (status != 0) return a.fail();
    // Saved for the next accept, which reads it to decide whether a file has to be closed or set.
    DACHIC("FIL PRT STAT", f);
  } else {
    PTSELDEV("SCREEN", number, status);
    if (status != 0) return a.fail();
  }
  DACHIC("PRINT DESTIN", d);
  PTDEFDEV(device, 0, type, number, ignored);
  PTDEVSIZ(number, height, width, ignored);
  // Reached only when the file was set and selected. After a failed switch the old destination
  // stays remembered, so a second try is not mistaken for the same file.
  if (file) g_remembered.fileDestination = d;
}

// The three axis routines differ just in these texts. The action texts must agree with the letters
// in DACSET's table, "Gra+Xax" here, or the dialog is not reached.
void DACSGX(std::string_view ACTION, int& STATUS) {
  axisDialog({"DACSGX", "Set+Gra+Xax+Upd", "Set+Gra+Xax+Acc", "Xmin", "Xmax", "X"}, ACTION, STATUS);
}
void DACSGY(std::string_view ACTION, int& STATUS) {
  axisDialog({"DACSGY", "Set+Gra+Yax+Upd", "Set+Gra+Yax+Acc", "Ymin", "Ymax", "Y"}, ACTION, STATUS);
}
void DACSGZ(std::string_view ACTION, int& STATUS) {
  axisDialog({"DACSGZ", "Set+Gra+Zax+Upd", "Set+Gra+Zax+Acc", "Zmin", "Zmax", "Z"}, ACTION, STATUS);
}

void DACSGP(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  // The width must hold the longest text of its list, since alternativesList cuts what is longer:
  // "Horizontal" fills its 10 characters exactly.
  const std::string fill = alternativesList({"Hollow", "Solid", "Hatched"}, 10);
  const std::string expl = alternativesList({"Off", "Segment Name"}, 14);
  const std::string vis = alternativesList({"Hide", "Show"}, 4);
  const std::string ori = alternativesList({"Horizontal", "Rotated"}, 10);
  const std::string val = alternativesList({"Off", "On"}, 3);
  const std::string pos = alternativesList({"Outside", "Automatic", "Inside"}, 12);
  SetAction a(STATUS);
  if (act == "Set+Gra+Pie+Upd") {
    // Shift 2 puts the stored values one below zero: -1 shows Hollow, 0 Solid and 1 Hatched. The
    // histogram dialog uses the same shift for its fill.
    STEP(DAPALT("Fill", "GRA PIE FILL", 2, 3, fill, s_));
    STEP(DAPALT("Expl", "GRA PIE EXPL", 0, 2, expl, s_));
    STEP(DADLPT("SegNam", "GRA PIE SEGM", s_));
    STEP(DAPALT("LabVis", "GRA PIE LAB VIS", 0, 2, vis, s_));
    STEP(DAPALT("LabOri", "GRA PIE LAB ORI", 0, 2, ori, s_));
    STEP(DAPALT("LabVal", "GRA PIE LAB VAL", 0, 2, val, s_));
    STEP(DAPALT("LabPos", "GRA PIE LAB POS", 0, 3, pos, s_));
    return;
  }
  if (act == "Set+Gra+Pie+Acc") {
    int v = 0, s = 0;
    STEP(DADLGA("Fill", "GRA PIE FILL", 2, 3, fill, v, s_));
    v = 0;
    DADLGA("Expl", "GRA PIE EXPL", 0, 2, expl, v, s);
    if (!a.take(s)) return;
    // The segment name is read only when Segment Name was chosen in this accept; with Off the
    // stored name remains.
    if (s == 0 && v == 2) {
      std::string text(80, ' ');
      STEP(DADLGT("SegNam", "GRA PIE SEGM", text, s_));
    }
    STEP(DADLGA("LabVis", "GRA PIE LAB VIS", 0, 2, vis, v, s_));
    STEP(DADLGA("LabOri", "GRA PIE LAB ORI", 0, 2, ori, v, s_));
    STEP(DADLGA("LabVal", "GRA PIE LAB VAL", 0, 2, val, v, s_));
    STEP(DADLGA("LabPos", "GRA PIE LAB POS", 0, 3, pos, v, s_));
    return;
  }
  illegal("DACSGP", ACTION);
}

void DACSGH(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  const std::string fill = alternativesList({"Hollow", "Solid", "Hatched"}, 10);
  SetAction a(STATUS);
  int v = 0;
  if (act == "Set+Gra+His+Upd") {
    STEP(DADLPI("Col", "GRA HIS COLU", s_));
    STEP(DAPALT("Fill", "GRA HIS FILL", 2, 3, fill, s_));
  } else if (act == "Set+Gra+His+Acc") {
    STEP(DADLGI("Col", "GRA HIS COLU", v, s_));
    STEP(DADLGA("Fill", "GRA HIS FILL", 2, 3, fill, v, s_));
  } else {
    illegal("DACSGH", ACTION);
  }
}

void DACSGL(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  SetAction a(STATUS);
  Remembered& m = g_remembered;
  if (act == "Set+Gra+LOp+Upd") {
    STEP(DADLPL("Marker", "GRA LIN MARK", s_));
    STEP(DADLPD("MSiz", "GRA LIN M-SI", s_));
    // One status runs through the four items: after the first refusal the others are skipped, and
    // the action fails once at the end.
    int xs = 0;
    // These items show what was last accepted in this run, or 1 and Default, and not the type
    // stored for that line.
    if (hasItem("LLiNo")) XSPINT("LLiNo", m.lineNumber, xs);
    if (xs == 0 && hasItem("LType"))
      XSPTXT("LType", lineTypes()[static_cast<std::size_t>(m.linePosition - 1)], xs);
    if (xs == 0 && hasItem("MLiNo")) XSPINT("MLiNo", m.markerNumber, xs);
    if (xs == 0 && hasItem("MType"))
      XSPTXT("MType", markerTypes()[static_cast<std::size_t>(m.markerPosition - 1)], xs);
    if (xs != 0) a.fail();
    return;
  }
  if (act != "Set+Gra+LOp+Acc") return illegal("DACSGL", ACTION);
  int v = 0;
  STEP(DADLGL("Marker", "GRA LIN MARK", v, s_));
  storeWithRealCopy("MSiz", "GRA LIN M-SI", a);
  if (!a.ok()) return;
  // One element of a type array; the line number is the item's own bound.
  auto storeType = [&](const char* numberIdent, const char* typeIdent, int& number, int& position,
                       std::span<const std::string> list, int width, const char* key, auto stored) {
    int xs = 0;
    if (hasItem(numberIdent)) {
      // `number` refers to the field in g_remembered, so the number read here is also the one the
      // next update shows.
      XSGINT(numberIdent, number, xs);
      if (xs != 0) return false;
    }
    // A dialog without the type item has nothing to store, which is no failure.
    if (!hasItem(typeIdent)) return true;
    std::string text(static_cast<std::size_t>(width), ' ');
    XSGTXT(typeIdent, text, xs);
    if (xs != 0 && xs != -4) return false;
    const int i = STRKEYIDX(trimBlanks(text), list);
    // Element numbers start at 1. The position is remembered only after this test, so an unknown
    // or ambiguous name leaves the last good one in place.
    if (i <= 0 || number < 1) return false;
    position = i;
    // A one-element list, put at element `number`, so the other lines keep their types.
    const std::vector<int> value = {stored(i)};
    int s = 0;
    DAPUIA(key, value, number, s);
    return true;
  };
  // Solid is position 3 and is stored as 1. If this fails, the marker items are not read.
  if (!storeType("LLiNo", "LType", m.lineNumber, m.linePosition, lineTypes(), 9, "GRA LIN L-TY",
                 [](int i) { return i - 2; }))
    return a.fail();
  // Plus is position 4 and is stored as 3; the first and last entries do not follow that rule and
  // are given separately.
  if (!storeType("MLiNo", "MType", m.markerNumber, m.markerPosition, markerTypes(), 7, "GRA LIN M-TY",
                 [](int i) { return i == 1   ? -1
                                    : i == 8 ? 8
                                             : i - 1; }))
    return a.fail();
}

}  // namespace kestra
