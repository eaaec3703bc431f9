// Name lists of the dialogs: the lists a variable or an event belongs to are
// marked as changed whenever it is created, changed, renamed or deleted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model_store/list_markers.hpp"

namespace kestra {

inline constexpr int kListWidth = 25;

// The list area shared with the callers: the identifier filled last, the
// count (-1 after an illegal identifier) and the entries (25 characters).
// The entries grow to whatever the model holds: a list has no fixed room.
struct LISTAREA {
  std::string id = std::string(12, ' ');
  int count = 0;
  std::vector<std::string> entries;
};
LISTAREA& pdListArea();

// Fills the list area for the identifier (LISTIDS). OPTION "UPDATE" returns at
// once when the copy kept for the list is current; otherwise a current copy
// is read instead of walking the table.
void PIFLNA(std::string_view OPTION, std::string_view LISTID);

// Whether the list has any entry, found without going past the first one
// (1 or 0; -1 for an identifier it does not know).
int pdListHasEntries(std::string_view LISTID);
// Whether the named record is an entry of the list: 1 or 0; -1 when the
// list's entries are not the names of its table's records (the coordinate
// and library lists) and only a walk can tell.
int pdListHolds(std::string_view LISTID, std::string_view NAME);

// The per-record filter of the table walk: MODE 1 start, 2 a record, 3 end;
// STATUS -1 ends the walk (an identifier it does not know).
void PDLSFL(int MODE, int IDTAB, int IAREC, int& STATUS);

// The number of table walks PIFLNA has made (for tests of the copies).
long long pdListWalks();

// Marks the lists of variable IAREC as changed (-1: nothing happens).
void PDINVL(int IAREC);

// What the lists of a variable depend on beyond its type, dimension and
// number of parameters, asked only where a list depends on it (as PDISFV,
// PDHSUV, PDHSNV and a look at its option record answer them).
class VariableListFacts {
 public:
  virtual ~VariableListFacts() = default;
  virtual bool fixedValues() = 0;
  virtual bool undefinedValue() = 0;
  virtual bool numberValue() = 0;
  virtual bool hasOptions() = 0;
};
// PDINVL for a variable whose type (at its width of 12), dimension and number
// of parameters the caller knows: a caller that has just written the record
// need not read it back.
void pdMarkVariableLists(std::string_view type, int dim, int npar, VariableListFacts& facts);
// Marks the lists of event IAREC as changed (-1: nothing happens).
void PDINEL(int IAREC);

}  // namespace kestra
