// The dictionary ID (table and field names with their numbers, so that a
// program opening a directory later finds them by name) and the
// administration table ADM (application name and version, data-structure
// version and title of a database) of a directory.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

struct DictionaryNumbers {
  int idtab = 0;    // table ID
  int key = 0;      // field ID.KEY
  int tbl = 0;      // field ID.TBL
  int keyTab = 0;   // key-index table of ID.KEY
  int lblck = 100;  // its block length
};

// The statuses of the dictionary routines (IERR).
enum DictionaryStatus : int {
  kDictOk = 0,
  kDictMissing = -1,  // no dictionary, a name not in it, or a record not made
  kAdmExists = -2,    // DSADMRW JINIT: the administration record exists already
  kAdmMissing = -3,   // DSADMRW JGET: there is no administration record
  kAdmBadCode = -4,   // DSADMRW: JCODE neither JINIT nor JGET
};

// The dictionary numbers of the directory last prepared (DSIDDEF or DSIDFND).
const DictionaryNumbers& dsDictionary();
// Forgets the dictionary numbers (the page area was initialised anew).
void dsResetDictionary();

// Defines the dictionary table ID (key ID.KEY, 16 characters; ID.TBL, three
// integers: table, field, dynamic kind) in the directory being defined and
// makes its numbers current. IERR: kDictOk (description errors are counted
// by DSTAB/DSFLD and reported by DSDIRU).
void DSIDDEF(int& IERR);

// Defines the administration table ADM in the directory being defined.
// IERR: kDictOk.
void DSADMDEF(int& IERR);

// Enters every application table and every field of the current directory
// that the dictionary does not hold yet. IERR: kDictOk; kDictMissing when
// there is no dictionary or a record cannot be created (the names entered
// so far stay).
void DSIDSAV(int& IERR);

// Finds the dictionary table and its fields in the current directory and
// makes their numbers current. IERR: kDictOk; kDictMissing when the
// directory has none (the numbers are not changed).
void DSIDFND(int& IERR);

// Looks NAME up in the dictionary (table name, or "TAB.FLD" for a field; up
// to 16 characters). IDTAB, IDFLD (-1 for a table), KIND (dynamic kind or 0)
// out. IERR: kDictOk; kDictMissing when the name is not there (outputs
// unchanged).
void DSFLDID(std::string_view NAME, int& IDTAB, int& IDFLD, int& KIND, int& IERR);

// Finds a record through the key field named NAME ("TAB.FLD", looked up in
// the dictionary). MODE 1: integer key IKEY[0]; MODE <= 0: character key
// TEXT; MODE >= 2: integer-array key IKEY of MODE used elements (at most its
// size), the index chosen by TEXT ("FORWARD", "REVERSE", else JNONE).
// Returns IAREC. IERR: 0 found; 1 no record has the key; 2 the name is not
// in the dictionary (IAREC -1).
int DSFINDNM(std::string_view NAME, int MODE, std::span<const int> IKEY, std::string_view TEXT, int& IERR);

// The dictionary's first ID record of table IDTAB (IAREC out, -1 when the
// dictionary lists none or IDTAB < 1).
void DSIDFT(int IDTAB, int& IAREC);

}  // namespace kestra
