// Deletion of model records by type, for the delete dialogs, the analysis
// start and the model store: a list of names, every record of a type, or
// the records that came from function libraries. After a list deletion the
// notifications that the model store collected about other objects touched
// by it are shown.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// COUNT: every record of the type.
inline constexpr int kDeleteAllRecords = -999;
// COUNT: the records that came from function libraries.
inline constexpr int kDeleteLibraryRecords = -998;

// Deletes records of TYPE ("VARIABLE", "EVENT", "RESULT", "SUBLIB",
// "FUNCTION"). COUNT kDeleteAllRecords: every record of the type.
// kDeleteLibraryRecords: FUNCTION records whose FUNCTION.SYM is 0 and SUBLIB
// records whose SUBLIB.NUMBER is not -999 (nothing for the other types).
// COUNT n > 0: the first n NAMES (of the caller's width). A name without a
// record is reported ("does not exist", severity 1) and blanked; so is a
// record that is still there after its deletion ("Cannot delete", severity
// 2): afterwards NAMES holds exactly the names deleted. The setting
// "Notification texts" is shown (list case) and removed (every case).
// Answers the number of records that could not be deleted.
int PIDELR(std::string_view TYPE, int COUNT, std::span<std::string> NAMES);

// How one record is deleted (table handle, record): by default PDDERS for a
// result and PDDERE for every other record. Tests install a deleter that
// fails; an empty one restores the default.
using RecordDeleter = std::function<void(int table, int record)>;
void pidelrSetDeleter(RecordDeleter deleter);

}  // namespace kestra
