// Shared internals of the paged database modules: directory epochs for the
// caches that belong to one opened directory, record-word access with its
// checks, and the small record services (count, step, delete) that the
// record, key, dictionary and dynamic-array modules share.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Raised whenever a directory is opened or closed or the page area is
// initialised; caches tied to "the current directory" compare it together
// with the slot so that they never answer for another file's directory.
long long dsDirectoryEpoch();
void dsBumpDirectoryEpoch();

// The common index of record IAREC (page loaded, length LEN words or 0 for
// the record's own length); a record that cannot be brought in is a fatal
// "not available" error (-40) raised under NAME.
long long dsLocate(int IAREC, int LEN, std::string_view NAME);

// Record services of the paged database used across the modules.
void dsRecordCount(int IDTAB, int& N);
void dsStep(int IDTAB, int JDIRCT, int& IAREC);
void dsRecordDelete(int IDTAB, int IAREC);

// Generic field access for the database's own tables: one integer, a fixed
// integer array, a fixed text field and the variable fields of VAR.
int dsGetInt(int IDTAB, int IAREC, int IDFLD);
void dsPutInt(int IDTAB, int IAREC, int IDFLD, int value);
void dsGetInts(int IDTAB, int IAREC, int IDFLD, std::span<int> values);
void dsPutInts(int IDTAB, int IAREC, int IDFLD, std::span<const int> values);
std::string dsGetText(int IDTAB, int IAREC, int IDFLD);
void dsPutText(int IDTAB, int IAREC, int IDFLD, std::string_view text);

// The field's element kind and lengths as the definition stored them.
int dsFieldKind(int IDFLD);

}  // namespace kestra
