// The settings tables, the directory switch and the steps shared by every
// settings operation.
#include "database/settings/settings_tables.hpp"

#include <array>

#include "base/text/blank_text.hpp"
#include "base/util_helpers.hpp"
#include "database/common_area.hpp"
#include "database/constants.hpp"
#include "database/internal.hpp"
#include "database/paged_file/directories.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/key_index.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

// The directory state of the switch, kept for the whole run.
struct DaDirectoryState {
  int settingsDirectory = -1;  // -1: none recorded
  // The directory that was current at "DA"; "RESET" makes it current again on databaseUnit.
  int previousDirectory = -1;
  int databaseUnit = -1;
  // True between "DA" and "RESET". While it is true a further "DA" changes nothing, so
  // previousDirectory keeps the directory of the first one.
  bool switched = false;
};
DaDirectoryState g_dir;

// The field numbers of the eight tables and the directory they belong to.
struct DaNumbers {
  // The numbers hold only for the epoch and slot they were looked up under; resolveNumbers
  // compares both before it uses them again.
  long long epoch = -1;
  int slot = -1;
  // True when all eight tables were found. One table that lacks a field is enough to have the
  // whole set looked up again at the next call.
  bool complete = false;
  std::array<DaTableNumbers, 8> tables{};
};
DaNumbers g_numbers;

struct TableDef {
  std::string_view name;
  std::string_view text;
  std::string_view nflText;
  int valueKind;  // DEF and CUR of a single-value table, element kind of ARR
  bool isArray;
};

// The order must follow DaTab, because daTableNumbers uses the enum value as the index: DaTab::DIA
// is 4 and has to meet "DIA" here. Definition and lookup both build their field names from these
// entries, as in "DIC.KEY".
constexpr std::array<TableDef, 8> kTables = {{
    {"DIC", "Integer value", "Number of fields in the integer value table", JIVAR, false},
    {"DRC", "Real value", "Number of fields in the Real value table", JRVAR, false},
    {"DDC", "Double precision value", "Number of fields in the Double prc value table", JDVAR, false},
    {"DCC", "Text value", "Number of fields in the Text value table", JCVAF, false},
    {"DIA", "Integer array", "Number of fields in the integer array table", JIARD, true},
    {"DRA", "Real array", "Number of fields in the real array table", JRARD, true},
    {"DDA", "Double presicion array", "Number of fields in the double pres. array table", JDARD, true},
    {"DCA", "Text array", "Number of fields in the text array table", JCARD, true},
}};

constexpr int kSingleKeyWidth = 16;
constexpr int kArrayKeyWidth = 24;
constexpr int kTextValueWidth = 80;
constexpr int kKeyIndexBlock = 500;

std::string fieldName(std::string_view table, std::string_view field) {
  std::string name(table);
  name += '.';
  name += field;
  return name;
}

// One field of the current directory's dictionary; 0 when it is not there.
int lookupField(std::string_view table, std::string_view field, int& idtab) {
  int t = 0;
  int f = 0;
  int kind = 0;
  int ierr = 0;
  DSFLDID(fieldName(table, field), t, f, kind, ierr);
  // idtab is written only on success, so a field that is not found leaves the caller's table
  // number as it was.
  if (ierr != 0 || f < 1) return 0;
  idtab = t;
  return f;
}

DaTableNumbers lookupTable(const TableDef& d) {
  DaTableNumbers n;
  int t = 0;
  n.key = lookupField(d.name, "KEY", t);
  n.tab = t;
  n.nfl = lookupField(d.name, "NFL", t);
  if (d.isArray) {
    n.arr = lookupField(d.name, "ARR", t);
    n.known = n.key != 0 && n.nfl != 0 && n.arr != 0;
  } else {
    n.def = lookupField(d.name, "DEF", t);
    n.cur = lookupField(d.name, "CUR", t);
    n.res = lookupField(d.name, "RES", t);
    n.known = n.key != 0 && n.nfl != 0 && n.def != 0 && n.cur != 0 && n.res != 0;
  }
  // A partial set is cleared, so that no number of an incomplete table can be used by mistake
  // while known is false.
  if (!n.known) n = DaTableNumbers{};
  return n;
}

void resolveNumbers() {
  const long long epoch = dsDirectoryEpoch();
  const int slot = dsCurrentSlot();
  if (g_numbers.complete && g_numbers.epoch == epoch && g_numbers.slot == slot) return;
  DaNumbers n;
  n.epoch = epoch;
  n.slot = slot;
  // Without a current slot nothing is looked up: all eight tables stay unknown and daFindKey
  // answers JNOADR for them.
  if (slot >= 1) {
    // The dictionary the database searches is the one last prepared; make it
    // the current directory's before asking it, so that with several
    // databases open each is answered from its own dictionary.
    int ierr = 0;
    DSIDFND(ierr);
    if (ierr == 0) {
      n.complete = true;
      for (std::size_t k = 0; k < kTables.size(); ++k) {
        n.tables[k] = lookupTable(kTables[k]);
        if (!n.tables[k].known) n.complete = false;
      }
    }
  }
  // An incomplete result is stored too. Its complete flag is false, so the early return above does
  // not accept it and the next call searches again.
  g_numbers = n;
}

}  // namespace

void DADEFTB(int& STATUS) {
  STATUS = 0;
  for (const TableDef& d : kTables) {
    int idtab = 0;
    DSTAB(idtab, d.name, JINIT, d.text);
    auto plain = [&d](std::string_view field, int kind, int lsfld, std::string_view text) {
      int idfld = 0;
      int iktab = JNONE;
      DSFLD(idfld, fieldName(d.name, field), kind, iktab, JNONE, JNONE, lsfld, text);
    };
    auto key = [&d](int width, std::string_view text) {
      int idfld = 0;
      int iktab = 0;  // the database creates the key table of the index
      DSFLD(idfld, fieldName(d.name, "KEY"), JCKEY, iktab, kKeyIndexBlock, JNONE, width, text);
    };
    plain("NFL", JIVAR, JNONE, d.nflText);
    if (d.isArray) {
      key(kArrayKeyWidth, "Identification of array");
      int idfld = 0;
      DSDYFLD(idfld, fieldName(d.name, "ARR"), d.valueKind, "Used array");
    } else {
      key(kSingleKeyWidth, "Identification of value");
      // Only text needs a width: DEF and CUR of DCC get 80 characters, those of the number tables
      // JNONE.
      const int lsfld = d.valueKind == JCVAF ? kTextValueWidth : JNONE;
      plain("DEF", d.valueKind, lsfld, "Initial value");
      plain("CUR", d.valueKind, lsfld, "Current value");
      plain("RES", JIVAR, JNONE, "1: Reset to default at start. 0: Keep current");
    }
  }
}

void DADIRSW(std::string_view CODE, int& VALUE) {
  const std::string_view code = trimBlanks(CODE);
  if (code == "INSTALL") {
    g_dir.settingsDirectory = VALUE;
    return;
  }
  if (code == "DA") {
    VALUE = 0;
    if (g_dir.switched) return;  // the switch does not nest
    int unit = 0;
    int iddir = 0;
    DSDIRGET(unit, iddir);
    g_dir.databaseUnit = unit;
    g_dir.previousDirectory = iddir;
    // Set before the early returns below, so that "RESET" ends the switch also when the settings
    // directory was already current or none is recorded.
    g_dir.switched = true;
    // Nothing to switch when the settings directory is already current; "RESET" makes the same
    // comparison and then leaves the directory alone as well.
    if (g_dir.previousDirectory == g_dir.settingsDirectory) return;
    if (g_dir.settingsDirectory == -1) {
      VALUE = -1;
      return;
    }
    int ierr = 0;
    DSDIRSET(g_dir.databaseUnit, g_dir.settingsDirectory, ierr);
    return;
  }
  if (code == "RESET") {
    VALUE = 0;
    if (!g_dir.switched) return;
    g_dir.switched = false;
    if (g_dir.previousDirectory != g_dir.settingsDirectory) {
      int ierr = 0;
      DSDIRSET(g_dir.databaseUnit, g_dir.previousDirectory, ierr);
    }
    return;
  }
  VALUE = -2;
}

void DaSettingsReset() {
  // This also forgets the installed directory, so "INSTALL" has to come again before "DA" can
  // switch to it.
  g_dir = DaDirectoryState{};
  g_numbers = DaNumbers{};
}

DaSettingsPlace daSettingsPlace() { return {g_dir.settingsDirectory, g_dir.switched}; }

// The numbers belong to the directory current at the call, so a settings operation asks for them
// inside its switch. The reference points into the shared g_numbers, which a later lookup
// overwrites in place; copy the numbers to keep them across a change of directory.
const DaTableNumbers& daTableNumbers(DaTab t) {
  resolveNumbers();
  return g_numbers.tables[static_cast<std::size_t>(t)];
}

int daKeyWidth(DaTab t) {
  // Relies on the four array tables standing last in DaTab: DCC (3) gives 16, DIA (4) to DCA (7)
  // give 24.
  return static_cast<int>(t) >= static_cast<int>(DaTab::DIA) ? kArrayKeyWidth : kSingleKeyWidth;
}

std::string daNormalKey(std::string_view key, int width) {
  // substr cuts a long key and resize pads a short one: with width 16, "tol" ends as "TOL" and 13
  // blanks, and a key of 20 characters loses its last four. Long keys that agree in their first 16
  // characters are therefore the same key.
  std::string k(key.substr(0, static_cast<std::size_t>(width)));
  k.resize(static_cast<std::size_t>(width), ' ');
  UTUPCASE(k);
  return k;
}

int daFindKey(const DaTableNumbers& n, std::string_view normalKey, int& IXKEY) {
  IXKEY = 0;
  // The field numbers of an unknown table are 0, so the index is not searched with them.
  if (!n.known) return JNOADR;
  int iarec = JNOADR;
  DSFINDC(n.tab, n.key, normalKey, IXKEY, iarec);
  return iarec;
}

int daFindKey(const DaTableNumbers& n, std::string_view normalKey) {
  int ixkey = 0;
  return daFindKey(n, normalKey, ixkey);
}

// outermost_ is initialised before the body sets g_dir.switched. A nested DaSwitch finds the flag
// already true, so its outermost_ is false and its destructor leaves switching back to the outer
// one.
DaSwitch::DaSwitch() : outermost_(!g_dir.switched) {
  int value = 0;
  DADIRSW("DA", value);
}

DaSwitch::~DaSwitch() {
  if (!outermost_) return;
  int value = 0;
  DADIRSW("RESET", value);
}

}  // namespace kestra
