// Presentation settings: their definition with defaults and reset flags, and
// the installation options that override them.
#include "model/presentation_settings.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/command_line.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "graphics/core/device_lists.hpp"
#include "numerics/machine_constants.hpp"

namespace kestra {
namespace {

// Where a definition takes its default from.
enum class From { Fixed, Prefix, Name, Program, Version, Date, Unit, DumpUnit, Display, Hardcopy, Lines };

// One row of the defaults table that DADEFLT walks. From decides where the default comes from.
// Only a row left at From::Fixed uses value and the table letter to choose the conversion and the
// defining call, so rows with another source leave value empty.
struct Setting {
  std::string_view key;
  char table;  // 'I' DIC, 'R' DRC, 'D' DDC, 'T' DCC, 'A' DIA
  // Text for every type, so that one table can hold them all. DADEFLT converts it when the row is
  // defined: "60" becomes the integer 60 in an 'I' row, while a 'T' row takes it as it stands.
  std::string_view value;
  // 1 makes mode() return "RESET" for the row. With 0 the mode is blank, except for "PLOT COLOUR".
  int reset;
  From from = From::Fixed;
};

// Every setting in the order of definition; a key defined in two tables is
// two entries.
constexpr Setting kSettings[] = {
    {"COMPANY NAME", 'T', "", 0},
    {"DISP COLOUR", 'I', "1", 0},
    {"DISP DESTINA", 'I', "1", 1},
    {"DISP WI LEFT", 'I', "60", 0},
    {"DISP WI RIGH", 'I', "120", 0},
    {"DISP WI BOTT", 'I', "40", 0},
    {"DISP WI TOP", 'I', "100", 0},
    {"DISP DEVICE", 'I', "", 0, From::Display},
    {"DISPLAY ACTION", 'T', "", 0},
    {"DISPLAY GRAPHNAM", 'T', "GRAPH COMMON", 0},
    {"DISPLAY ORIGIN", 'T', "", 0},
    {"DRAW EYE X", 'R', "0.6", 0},
    {"DRAW EYE Y", 'R', "-1.0", 0},
    {"DRAW EYE Z", 'R', "0.5", 0},
    {"DRAW CHARACT", 'I', "1", 0},
    {"DRAW FONT", 'I', "0", 0},
    {"DRAW FONT SZ", 'I', "2", 0},
    {"DRAW FONT MM", 'R', "2.0", 0},
    {"DRAW FONT FA", 'R', "1.0", 0},
    {"DRAW FRAME", 'I', "0", 0},
    {"DRAW GRID", 'I', "1", 0},
    {"FIL DBS UNIT", 'I', "", 0, From::Unit},
    {"FIL DMP UNIT", 'I', "", 0, From::DumpUnit},
    {"FIL JNL EXT", 'T', ".jnl", 0},
    {"FIL JNL UNIT", 'I', "9", 0},
    {"FIL PLO PRFX", 'T', "", 0, From::Prefix},
    {"FIL PLO NAME", 'T', "", 0, From::Name},
    {"FIL PRT PRFX", 'T', "", 0, From::Prefix},
    {"FIL PRT NAME", 'T', "", 0, From::Name},
    {"FIL PRT STAT", 'I', "0", 1},
    {"FIL PRT UNIT", 'I', "4", 0},
    {"FIL PRT EXT", 'T', ".lis", 0},
    {"FIL RIF PRFX", 'T', "", 0, From::Prefix},
    {"FIL RIF NAME", 'T', "R1", 0},
    {"FIL RIF EXT", 'T', ".sin", 0},
    {"GRA BAR 3D-O", 'I', "1", 0},
    {"GRA BAR ABSC", 'I', "1", 0},
    {"GRA BAR ANNO", 'I', "1", 0},
    {"GRA BAR FILL", 'I', "-1", 0},
    {"GRA BAR WIDT", 'D', "0.8", 0},
    {"GRA BAR WIDT", 'R', "0.8", 0},
    {"GRA HIS COLU", 'I', "20", 0},
    {"GRA HIS FILL", 'I', "0", 0},
    {"GRA LIN L-TY", 'A', "", 0, From::Lines},
    {"GRA LIN MARK", 'I', "1", 0},
    {"GRA LIN M-SI", 'D', "2.0", 0},
    {"GRA LIN M-SI", 'R', "2.0", 0},
    {"GRA LIN M-TY", 'A', "", 0, From::Lines},
    {"GRA PIE FILL", 'I', "0", 0},
    {"GRA PIE EXPL", 'I', "1", 0},
    {"GRA PIE SEGM", 'T', "", 0},
    {"GRA PIE LAB VIS", 'I', "2", 0},
    {"GRA PIE LAB ORI", 'I', "1", 0},
    {"GRA PIE LAB VAL", 'I', "2", 0},
    {"GRA PIE LAB POS", 'I', "2", 0},
#define KESTRA_AXIS(A)                                                                                      \
  {"GRA " A " DEC-FO", 'I', "0", 0}, {"GRA " A " FIX/FR", 'I', "0", 0}, {"GRA " A " LOGLIN", 'I', "1", 0},  \
      {"GRA " A " MIN", 'D', "0.0", 0}, {"GRA " A " MIN", 'R', "0.0", 0}, {"GRA " A " MAX", 'D', "1.0", 0}, \
      {"GRA " A " MAX", 'R', "1.0", 0}, {"GRA " A " TITLE", 'I', "1", 0}, {                                 \
    "GRA " A " TITLE", 'T', "", 0                                                                           \
  }
    KESTRA_AXIS("X"),
    KESTRA_AXIS("Y"),
    KESTRA_AXIS("Z"),
#undef KESTRA_AXIS
    {"PLOT COLOUR", 'I', "0", 0},
    {"PLOT DEVICE", 'I', "", 0, From::Hardcopy},
    {"PLOT PAGE-SI", 'I', "4", 0},
    {"PLOT ORIENT", 'I', "2", 0},
    {"PRINT DEC-FO", 'I', "1", 0},
    {"PRINT DESTIN", 'I', "1", 1},
    {"PRINT ORIENT", 'I', "2", 0},
    {"PRINT SCR-HE", 'I', "24", 1},
    {"PRINT PAG-HE", 'I', "60", 1},
    {"PROGRAM NAME", 'T', "", 0, From::Program},
    {"SYSTEM NAME", 'T', "KORVA", 0},
    {"VERSION DATE", 'T', "", 0, From::Date},
    {"VERSION ID", 'T', "", 0, From::Version},
    {"TITLE PROG 1", 'T', "", 1},
    {"TITLE PROG 2", 'T', "", 1},
    {"TITLE PROG 3", 'T', "", 1},
    {"TITLE PROG 4", 'T', "", 1},
    {"TITLE USER 1", 'T', "", 0},
    {"TITLE USER 2", 'T', "", 0},
    {"TITLE USER 3", 'T', "", 0},
    {"TITLE USER 4", 'T', "", 0},
    {"VLD SET CMPNAM", 'I', "0", 0},
    {"VLD SET DISPLAY", 'I', "0", 0},
    {"VLD SET DRAWING", 'I', "0", 0},
    {"VLD SET GRA BAR", 'I', "0", 0},
    {"VLD SET GRA HIS", 'I', "0", 0},
    {"VLD SET GRA LIN", 'I', "0", 0},
    {"VLD SET GRA PIE", 'I', "0", 0},
    {"VLD SET GRA X", 'I', "0", 0},
    {"VLD SET GRA Y", 'I', "0", 0},
    {"VLD SET GRA Z", 'I', "0", 0},
    {"VLD SET GRAPH", 'I', "0", 0},
    {"VLD SET PLOT", 'I', "0", 0},
    {"VLD SET PRINT", 'I', "0", 0},
    {"VLD SET TITLE", 'I', "0", 0},
};

// The code of a device default; 0 when the device lists have none.
int deviceDefault(std::string_view key, int code) {
  // DEVLST takes lists, so the single default travels in arrays of one element. The answer is read
  // from codes[0]; the name only provides room, and n is not looked at.
  std::array<std::string, 1> name = {std::string(80, ' ')};
  std::array<int, 1> codes = {code};
  int n = 0;
  int status = 0;
  DEVLST(key, name, codes, n, status);
  return status == 0 ? codes[0] : 0;
}

// "DISP DEVICE": the display "WINDOWS" (72) when the lists know it, else the
// default display.
int displayDevice() {
  std::array<std::string, 1> name = {std::string(80, ' ')};
  // The code goes in with the call here: 72 is what the lookup is asked about, whereas
  // deviceDefault reads a code back.
  std::array<int, 1> codes = {72};
  int n = 0;
  int status = 0;
  DEVLST("DEVICE-NAME", name, codes, n, status);
  // Any status from 0 upward accepts 72, while deviceDefault takes an answer only at exactly 0. A
  // negative status falls through to the default display, which may itself come back as 0.
  if (status >= 0) return 72;
  return deviceDefault("DISPLAY-DEFAULT", 0);
}

// The mode text handed to the defining calls. The reset flag is tested first, so "PLOT COLOUR"
// gets "KEEP" only because its row has reset 0; setting that flag to 1 would turn it into "RESET".
// "DISP DESTINA" gives "RESET" and "GRA X MIN" a single blank.
std::string mode(const Setting& s) {
  if (s.reset == 1) return "RESET";
  if (s.key == "PLOT COLOUR") return "KEEP";
  return " ";
}

}  // namespace

// Works through kSettings from top to bottom, choosing first by the source of the default and
// then, for fixed ones, by the table letter. A new setting with a fixed default therefore needs
// only a new row, while a new kind of source needs a From value and a case here.
void DADEFLT(std::string_view filePrefix, std::string_view fileName, std::string_view programName,
             std::string_view version, std::string_view versionDate, int databaseUnit, int& STATUS) {
  // Must be cleared before the loop: a device row whose key already exists makes no defining call,
  // and the test after the switch then reads STATUS as it was left.
  STATUS = 0;
  for (const Setting& s : kSettings) {
    const std::string m = mode(s);
    switch (s.from) {
      case From::Lines: {
        // These rows are put rather than defined, so m plays no part and values set earlier are
        // replaced. Both "GRA LIN L-TY" and "GRA LIN M-TY" come through here.
        const std::vector<int> minusOnes(20, -1);
        DAPUIA(s.key, minusOnes, 1, STATUS);
        break;
      }
      case From::Display:
      case From::Hardcopy:
        // The device lists are asked only for a key that does not exist yet.
        if (!DAEXIST("IC", s.key))
          DADFIC(s.key, s.from == From::Display ? displayDevice() : deviceDefault("HARDCOPY-DEFAULT", 0), m,
                 STATUS);
        break;
      case From::Unit:
        DADFIC(s.key, databaseUnit, m, STATUS);
        break;
      case From::DumpUnit:
        // The dump unit is not among the parameters; it is asked from the machine constants at run
        // time, which is why it has a source of its own.
        DADFIC(s.key, NPMACHI(3), m, STATUS);
        break;
      case From::Prefix:
        // One prefix serves three keys: the plot, print and "FIL RIF" files.
        DADFTC(s.key, filePrefix, m, STATUS);
        break;
      case From::Name:
        // Serves the plot and print names only; "FIL RIF NAME" is a fixed row with "R1".
        DADFTC(s.key, fileName, m, STATUS);
        break;
      case From::Program:
        DADFTC(s.key, programName, m, STATUS);
        break;
      case From::Version:
        DADFTC(s.key, version, m, STATUS);
        break;
      case From::Date:
        DADFTC(s.key, versionDate, m, STATUS);
        break;
      case From::Fixed:
        switch (s.table) {
          case 'I':
            // The copy into a std::string supplies the terminating NUL that atoi needs and a
            // string_view does not promise. The same holds for the two conversions below.
            DADFIC(s.key, std::atoi(std::string(s.value).c_str()), m, STATUS);
            break;
          case 'R':
            DADFRC(s.key, std::strtof(std::string(s.value).c_str(), nullptr), m, STATUS);
            break;
          case 'D':
            // Keys held in both the 'R' and 'D' tables are parsed once for each. "GRA BAR WIDT"
            // thus gets 0.8 at full double precision here, not a widened float.
            DADFDC(s.key, std::strtod(std::string(s.value).c_str(), nullptr), m, STATUS);
            break;
          // Takes the 'T' rows. The 'A' rows do not get this far, since they carry From::Lines.
          default:
            DADFTC(s.key, s.value, m, STATUS);
            break;
        }
        break;
    }
    // Tested after each row, so a failure keeps its own status instead of being overwritten by the
    // next definition. Rows before it stay defined.
    if (STATUS != 0) return;
  }
}

namespace {

// The option's text in an 80-character field; true when it was given (status 0).
bool optionText(std::string_view name, std::string& text) {
  // Blanked on each call, so a caller can reuse one string for several options without text of an
  // earlier one showing through.
  text.assign(80, ' ');
  int status = 0;
  UTARGTXT(name, text, status);
  return status == 0;
}

// Selects the device whose name the option text gives from the list of KEY,
// makes it the default of DEFAULTKEY and changes SETTING to its code. No
// match, or several, changes nothing.
void selectDevice(std::string_view text, std::string_view listKey, std::string_view defaultKey,
                  std::string_view setting) {
  // Room for 50 devices. After the call only the first n entries count.
  std::vector<std::string> names(50, std::string(80, ' '));
  std::vector<int> codes(50, 0);
  int n = 0;
  int status = 0;
  DEVLST(listKey, names, codes, n, status);
  if (n <= 0) return;
  // The search sees just the n names that were filled; the blank ones behind them must not take
  // part in the match.
  const int i = STRKEYIDX(text, std::span<const std::string>(names.data(), static_cast<std::size_t>(n)));
  // The index counts from 1, so a match at 3 means codes[2]. Anything below 1 leaves both the
  // default and the setting alone.
  if (i < 1) return;
  std::array<std::string, 1> name = {std::string(80, ' ')};
  std::array<int, 1> code = {codes[static_cast<std::size_t>(i - 1)]};
  // deviceDefault uses this kind of key with code 0 to read the default; here the chosen code goes
  // in to set it. The device lists and the setting are changed together so that they name the same
  // device.
  DEVLST(defaultKey, name, code, n, status);
  DACHIC(setting, codes[static_cast<std::size_t>(i - 1)]);
}

}  // namespace

// Every key changed here is one that DADEFLT defines, so this belongs after it. Each option stands
// alone, except the three eye coordinates, and one that is not given leaves its setting as it is.
void DAINSCFG() {
  std::string text;
  if (optionText("COMPANY-NAME", text)) DACHTC("COMPANY NAME", text);
  // The text is 80 characters wide, so it is trimmed before comparing. Anything but "OFF" gives 1,
  // which is also the default in kSettings.
  if (optionText("DISPLAY-COLOUR", text)) DACHIC("DISP COLOUR", trimBlanks(text) == "OFF" ? 0 : 1);
  if (optionText("DISPLAY-DEVICE", text))
    selectDevice(text, "DISPLAY-LIST", "DISPLAY-DEFAULT", "DISP DEVICE");
  float eye[3] = {0.0F, 0.0F, 0.0F};
  int st[3] = {0, 0, 0};
  UTARGREA("EYE-X", eye[0], st[0]);
  UTARGREA("EYE-Y", eye[1], st[1]);
  UTARGREA("EYE-Z", eye[2], st[2]);
  // The eye point is taken as a whole or not at all. With only EYE-X given, the settings keep 0.6,
  // -1.0, 0.5 rather than mixing a new x with the old y and z.
  if (st[0] == 0 && st[1] == 0 && st[2] == 0) {
    DACHRC("DRAW EYE X", eye[0]);
    DACHRC("DRAW EYE Y", eye[1]);
    DACHRC("DRAW EYE Z", eye[2]);
  }
  // The reverse of DISPLAY-COLOUR: only "ON" gives 1, and any other text gives 0, again the
  // table's default.
  if (optionText("PLOT-COLOUR", text)) DACHIC("PLOT COLOUR", trimBlanks(text) == "ON" ? 1 : 0);
  if (optionText("PLOT-FORMAT", text)) selectDevice(text, "HARDCOPY-LIST", "HARDCOPY-DEFAULT", "PLOT DEVICE");
  if (optionText("PLOT-PAGE-SIZE", text)) {
    int status = 0;
    // Reads the second character alone, so "A4" gives 4. If it does not read as an integer, the
    // page size stays unchanged.
    const int size = STRRDINT(std::string_view(text).substr(1, 1), status);
    if (status == 0) DACHIC("PLOT PAGE-SI", size);
  }
  // 1 stands for landscape; any other text gives 2, the default in kSettings.
  if (optionText("PLOT-ORIENTATION", text)) DACHIC("PLOT ORIENT", trimBlanks(text) == "LANDSCAPE" ? 1 : 2);
}

}  // namespace kestra
