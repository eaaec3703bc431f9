// Deletion of model objects with everything that hangs from them, the repair
// of what refers to them, and renaming. Deletions report through messages and
// through lines appended to the text-array setting "Notification texts"
// (columns 1 to 12 the object the line is about, the text from column 13);
// variables that became undefined are queued in "DELETE VARIABLES" and
// deleted by PDDERE. Every record is deleted with its dynamic arrays.
#pragma once

#include <string_view>

namespace kestra {

// Deletes record IAREC of table IDTAB (a variable, event, function,
// correlation or any other record; a result is refused), then works off the
// queue of variables to delete. IAREC -1 does nothing.
void PDDERE(int IDTAB, int IAREC);
void PDDEVA(int IAREC);
void PDDEEV(int IAREC);
void PDDEFU(int IAREC);
void PDDERS(int IAREC);
void PDDEFO(int IAREC);
void PDDEWP(int IAREC);
void PDDESU(int IAREC);
void PDDEPI(int IAREC);

// Deletes, one by one in list order, the variables queued in "DELETE
// VARIABLES" (entries added meanwhile too), each reported, and empties the
// queue.
void pdWorkOffDeleteQueue();

// Renames an object: OBJECT "VARIABLE", "EVENT", "FUNCTION", "RESULT" or a
// table with CKEY and NAME fields. IERR 0; -1 NEWNAME exists; -3 no object
// OLDNAME; -4 illegal OBJECT; -1 also when a coordinate name was missing.
void PIRENA(std::string_view OBJECT, std::string_view OLDNAME, std::string_view NEWNAME, int& IERR);

}  // namespace kestra
