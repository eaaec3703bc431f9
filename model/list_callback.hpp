// Marking a dialog's name list as changed after the model changed. The
// application's list callback (CBLIST of the application shell, above this
// library) does it in full: it also tells the open dialogs to refill the
// list. Until the program installs that callback, the least form resets the
// list's marker (an integer setting of the same name), so that the next fill
// rebuilds the list.
#pragma once

#include <string_view>

namespace kestra {

// The list callback's form: an object name or a list identifier, and a
// status (0 done).
using ListCallback = void (*)(std::string_view ACTION, int& STATUS);

// Installs the application's list callback (nullptr: the least form again).
void pdSetListCallback(ListCallback callback);

// Marks the list (an object name such as "VarAll" or "EVENT-NOCOND") as
// changed through the installed callback.
void pdListChanged(std::string_view LISTID);

// Whether a record may be changed: the lists of changeable variables and
// events (VarCha, EveCha) leave out the records this test protects. The
// application installs its write-protection test (its switch and the table
// WRIPRO); the least form protects the records WRIPRO lists.
using ProtectionTest = bool (*)(int IAREC);
void pdSetProtectionTest(ProtectionTest test);
// True when the record may not be changed.
bool pdWriteProtected(int IAREC);

}  // namespace kestra
