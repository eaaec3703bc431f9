// The settings store DBAUX: its eight tables in the model database (DIC, DRC,
// DDC, DCC hold one integer, real, double or 80-character text per 16-character
// key with its default DEF, current value CUR and reset flag RES; DIA, DRA,
// DDA, DCA hold one dynamic array per 24-character key), the directory switch
// that brackets every settings operation, and the steps the operations share:
// the field numbers of the tables in the current directory, key
// normalisation and the keyed find.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Defines the eight settings tables with their fields in the schema of the
// current directory; STATUS is always 0 (the database reports its own
// definition errors).
void DADEFTB(int& STATUS);

// "INSTALL" records VALUE as the settings directory; "DA" switches to it
// (VALUE 0, or -1 when none is recorded); "RESET" switches back (VALUE 0);
// any other code gives -2. Codes are compared exactly, trailing blanks aside.
void DADIRSW(std::string_view CODE, int& VALUE);

// Puts the directory switch and the field numbers back into their start
// state (for tests; the run itself never needs it).
void DaSettingsReset();

// The eight tables, in the order of their definition.
enum class DaTab : int { DIC = 0, DRC, DDC, DCC, DIA, DRA, DDA, DCA };

// Table and field numbers of one settings table in the current directory;
// the fields a table lacks stay 0 (DEF, CUR, RES of the array tables, ARR
// of the single-value ones).
struct DaTableNumbers {
  bool known = false;  // every field of the table was found
  int tab = 0;
  int nfl = 0;
  int key = 0;
  int def = 0;
  int cur = 0;
  int res = 0;
  int arr = 0;
};

// The numbers of table T in the directory that is current now. They are
// looked up again whenever the current directory changes (a directory opened,
// closed or made current), and again at the next call while the lookup
// fails, so that every database of the run is served with its own numbers.
const DaTableNumbers& daTableNumbers(DaTab t);

// Key width of the table: 16 for the single-value tables, 24 for the arrays.
int daKeyWidth(DaTab t);

// The key cut or blank-padded to WIDTH characters with a..z upper-cased.
std::string daNormalKey(std::string_view key, int width);

// The address of the record whose KEY equals the normalised key, or JNOADR;
// IXKEY receives the index position (that of the first key not below the
// sought one when it is missing). JNOADR and 0 when the table is unknown.
int daFindKey(const DaTableNumbers& n, std::string_view normalKey, int& IXKEY);
int daFindKey(const DaTableNumbers& n, std::string_view normalKey);

// Where the settings switch would read from the current directory: the
// directory it goes to (-1: none recorded) and whether a switch is already
// made (then it stays where it is). Answers kept across calls compare it.
struct DaSettingsPlace {
  int settingsDirectory = -1;
  bool switched = false;
  bool operator==(const DaSettingsPlace&) const = default;
};
DaSettingsPlace daSettingsPlace();

// Brackets a settings operation: "DA" on construction, "RESET" on every way
// out of the scope.
class DaSwitch {
 public:
  DaSwitch();
  ~DaSwitch();
  DaSwitch(const DaSwitch&) = delete;
  DaSwitch& operator=(const DaSwitch&) = delete;

 private:
  // Only the outermost switch switches back, so that a settings routine
  // may call another inside its own switch.
  bool outermost_ = false;
};

}  // namespace kestra
