// The dictionary ID (table and field names with their numbers, so that a
// program opening a directory later finds them by name) and the
// administration table ADM (application name and version, data-structure
// version and title of a database) of a directory.
#pragma once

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

// The dictionary numbers of the directory last prepared (DSIDDEF or DSIDFND).
const DictionaryNumbers& dsDictionary();
// Forgets the dictionary numbers (the page area was initialised anew).
void dsResetDictionary();

void DSIDDEF(int& IERR);
void DSADMDEF(int& IERR);
void DSIDSAV(int& IERR);
void DSIDFND(int& IERR);
void DSFLDID(std::string_view NAME, int& IDTAB, int& IDFLD, int& KIND, int& IERR);
// APN and APV 16 characters, TTL 72; JGET returns them without trailing blanks.
void DSADMRW(int JCODE, std::string& APN, std::string& APV, int& DBV, std::string& TTL, int& IERR);

}  // namespace kestra
