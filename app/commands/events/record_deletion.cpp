// Deletion of model records by type and the delete dialogs.
#include "app/commands/events/record_deletion.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "app/commands/events/command_support.hpp"
#include "app/commands/events/event_callbacks.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/deletion.hpp"
#include "model/object_queries.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Deletes model records by name, all of one type or those from a library, and runs the delete
// dialogs. A dialog reads the selection, blanks the names it must keep and hands the list to
// PIDELR, which blanks those it could not delete; what is still filled afterwards is reported as
// deleted. The list is thus both input and result. Success is judged by looking for the record
// again, not by a status. Notification texts are shown after a deletion by name and dropped after
// each PIDELR call.
constexpr std::string_view kNotifications = "Notification texts";
constexpr int kNotificationWidth = 79;
constexpr int kNotificationNameWidth = 12;
constexpr int kDeleteNameWidth = 25;

struct DeletionState {
  RecordDeleter deleter;
};
DeletionState g_deletion;

ModelField g_deleteSublib("SUBLIB");
ModelField g_deleteSubNumber("SUBLIB.NUMBER");

void deleteOne(int table, int record) {
  // An installed deleter takes over for each table, results included. Without one, results go
  // through PDDERS and the other tables through PDDERE.
  if (g_deletion.deleter) {
    g_deletion.deleter(table, record);
  } else if (table == g_result.tab()) {
    PDDERS(record);
  } else {
    PDDERE(table, record);
  }
}

// The match is exact and in upper case. An unknown type gives -1, for which PIDELR deletes
// nothing.
int tableOfType(std::string_view type) {
  if (type == "VARIABLE") return g_variable.tab();
  if (type == "EVENT") return g_event.tab();
  if (type == "RESULT") return g_result.tab();
  if (type == "FUNCTION") return g_function.tab();
  if (type == "SUBLIB") return g_deleteSublib.tab();
  return -1;
}

// The type's word in the failure report ("Cannot delete event E1").
std::string typeWord(std::string_view type) {
  std::string w(type);
  STRADJUST(w, "Lower");
  return w;
}

void reportNotDeleted(std::string_view type, std::string_view name) {
  MSGPUT("Cannot delete");
  MSGADDTXT(1, typeWord(type));
  MSGADDTXT(1, trimBlanks(name));
  MSGADDTXT(0, ". The deletion failed.");
  MSGUSE(2);
}

// Deletes one record and answers whether it is gone.
bool deleteAndCheck(int table, int record) {
  deleteOne(table, record);
  // A record number that no longer belongs to the table counts as deleted.
  return pdTableOf(record) != table;
}

int deleteEveryRecord(std::string_view type, int table) {
  int failed = 0;
  for (;;) {
    // The search restarts from the beginning on each pass, so records that vanish along with
    // another one do no harm to the loop. It also means that one failure ends the run: the answer
    // is 0 or 1, and the records behind the failed one are not tried.
    int record = -1;
    DSADAD(table, JALLNX, record);
    if (record == -1) break;
    if (!deleteAndCheck(table, record)) {
      // A record that stays would be taken again for ever.
      reportNotDeleted(type, pdRecordName(record));
      ++failed;
      break;
    }
  }
  return failed;
}

// A function counts as a library one when its g_funSym field is 0, a sublibrary when its number is
// anything but -999. The other types have no library records.
bool fromLibrary(std::string_view type, int record) {
  if (type == "FUNCTION") return pdGetInt(g_funSym, record) == 0;
  if (type == "SUBLIB") return pdGetInt(g_deleteSubNumber, record) != -999;
  return false;
}

int deleteLibraryRecords(std::string_view type, int table) {
  if (type != "FUNCTION" && type != "SUBLIB") return 0;
  int failed = 0;
  // The last record that stays is where the next search starts, since a deleted one cannot serve
  // for that. If record 1 stays and 2 is deleted, the search goes on from 1 and finds 3.
  int kept = -1;
  for (;;) {
    int record = kept;
    DSADAD(table, JALLNX, record);
    if (record == -1) break;
    if (!fromLibrary(type, record)) {
      kept = record;
      continue;
    }
    if (!deleteAndCheck(table, record)) {
      reportNotDeleted(type, pdRecordName(record));
      ++failed;
      // A record that could not be deleted is stepped over like one that stays, so the remaining
      // ones are still tried.
      kept = record;
    }
  }
  return failed;
}

int deleteNamed(std::string_view type, int table, std::span<std::string> names) {
  // Unknown names are blanked before anything is deleted. A name missing in the second pass has
  // therefore gone during this run; it stays filled, and the dialog reports it as deleted.
  for (std::string& name : names) {
    if (trimBlanks(name).empty()) continue;
    int ierr = 0;
    if (PDFIRE(type, name, ierr) == -1) {
      MSGPUT(trimBlanks(name));
      MSGADDTXT(1, "does not exist");
      MSGUSE(1);
      name.assign(name.size(), ' ');
    }
  }
  int failed = 0;
  for (std::string& name : names) {
    if (trimBlanks(name).empty()) continue;
    int ierr = 0;
    const int record = PDFIRE(type, name, ierr);
    // A record may have gone meanwhile as the dependant of an earlier one.
    if (record == -1) continue;
    deleteOne(table, record);
    // Only the same record found again under the name is a failure. Blanking the name then keeps
    // it out of the dialog's list of deleted ones.
    if (PDFIRE(type, name, ierr) == record) {
      reportNotDeleted(type, name);
      name.assign(name.size(), ' ');
      ++failed;
    }
  }
  return failed;
}

void showNotifications() {
  for (int position = 1;; ++position) {
    std::array<std::string, 1> line = {std::string(kNotificationWidth, ' ')};
    // The count is passed to DAGETA and tested afterwards, so it is set anew for each position. A
    // status or an empty answer is the loop's only end.
    int n = 1;
    int status = 0;
    DAGETA(kNotifications, position, n, line, kNotificationWidth, status);
    if (status != 0 || n < 1) break;
    const std::string text = pdFixed(line[0], kNotificationWidth);
    // The first 12 characters of a text name the object it concerns, the rest is the message.
    const std::string object = text.substr(0, kNotificationNameWidth);
    int ierr = 0;
    // A text about an object that is no longer a variable or an event, perhaps deleted in the same
    // run, is passed over.
    if (PDFIRE("VARIABLE", object, ierr) == -1 && PDFIRE("EVENT", object, ierr) == -1) continue;
    const std::string message = pdTrimmed(text.substr(kNotificationNameWidth));
    MSGPUT(message);
    MSGUSE(message.starts_with("WARNING") ? 1 : 0);
  }
}

// One member of the delete dialogs' family.
struct DeleteMember {
  std::string_view routine;
  std::string_view dialog;  // the dialog's ActTxt
  std::string_view type;
  // Whether PIISPR is asked before deletion; results are deleted without that question.
  bool protection;
  std::string_view noName;
  std::string_view deleted;
};

constexpr DeleteMember kDeleteVariable{
    "CBDERV", "Del+Var", "VARIABLE", true, "No variables are selected", "Deleted variable"};
constexpr DeleteMember kDeleteEvent{"CBDEEV",       "Del+Eve", "EVENT", true, "No events are selected",
                                    "Deleted event"};
constexpr DeleteMember kDeleteFunction{
    "CBDESF", "Del+Fun", "FUNCTION", true, "No functions are selected", "Deleted function"};
constexpr DeleteMember kDeleteResult{"CBDERE",        "Del+Res", "RESULT", false, "No results are selected",
                                     "Deleted result"};

void checkCurrentResult() {
  std::string current(12, ' ');
  DAGETC("RESULT NAME", current);
  // Nothing happens if no result was selected or the selected one still exists. Otherwise the
  // setting is blanked, so it does not go on naming a deleted result.
  if (trimBlanks(current).empty() || PIEXST("RESULT", current)) return;
  DACHTC("RESULT NAME", " ");
  MSGPUT("The selected result has been deleted.");
  MSGPUT("No result is selected");
  MSGUSE(1);
}

void deleteDialog(const DeleteMember& m, std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimBlanks(ACTION);
  // For variables this gives "Del+Var+Upd" and "Del+Var+Acc". The action must match one of them in
  // full.
  const std::string update = std::string(m.dialog) + "+Upd";
  const std::string accept = std::string(m.dialog) + "+Acc";
  if (action == update) {
    int status = 0;
    XSPUND("Name", status);
    if (status != 0) STATUS = 1;
    return;
  }
  if (action != accept) {
    cmdIllegalAction(m.routine, ACTION);
    STATUS = 1;
    return;
  }
  // The selection is read whole, however many names it holds.
  std::vector<std::string> room;
  int status = 0;
  xsGetAllTexts("Name", kDeleteNameWidth, room, status);
  const int fetched = static_cast<int>(room.size());
  // Status 1 means an empty selection and gets its own message; other failures end the command
  // without one from here.
  if (status == 1) {
    MSGPUT(m.noName);
    MSGUSE(102);
    XSNTRY(1);
    STATUS = 1;
    return;
  } else if (status != 0) {
    STATUS = 1;
    return;
  }
  std::vector<std::string> names = cmdTaken(room, fetched);
  if (m.protection) {
    for (std::string& name : names) {
      // Blanking a protected name takes it out of both the deletion and the report below. It does
      // not count as a failure, so STATUS can still be 0.
      if (trimBlanks(name).empty() || !PIISPR(m.type, name)) continue;
      MSGPUT("Cannot delete");
      MSGADDTXT(1, trimBlanks(name));
      MSGADDTXT(0, ". It is protected.");
      MSGUSE(0);
      name.assign(name.size(), ' ');
    }
  }
  const int failed = PIDELR(m.type, static_cast<int>(names.size()), names);
  for (const std::string& name : names) {
    if (trimBlanks(name).empty()) continue;
    MSGPUT(m.deleted);
    MSGADDTXT(1, trimBlanks(name));
    MSGUSE(0);
  }
  // This has to follow the deletion, as it tests whether the selected result still exists.
  if (m.type == "RESULT") checkCurrentResult();
  // A deletion that failed fails the command.
  if (failed > 0) STATUS = 1;
}

}  // namespace

// The deleter stays in force for later calls until another is set; an empty one brings back the
// built-in deletion.
void pidelrSetDeleter(RecordDeleter deleter) { g_deletion.deleter = std::move(deleter); }

int PIDELR(std::string_view TYPE, int COUNT, std::span<std::string> NAMES) {
  const std::string type = pdTrimmed(TYPE);
  const int table = tableOfType(type);
  int failed = 0;
  if (table != -1) {
    // The two special counts are tested first and ignore NAMES.
    if (COUNT == kDeleteAllRecords) {
      failed = deleteEveryRecord(type, table);
    } else if (COUNT == kDeleteLibraryRecords) {
      failed = deleteLibraryRecords(type, table);
    } else if (COUNT > 0) {
      // With COUNT 5 and three names, three are handled; the span never reaches past the list.
      failed = deleteNamed(type, table, NAMES.first(std::min(NAMES.size(), static_cast<std::size_t>(COUNT))));
    }
  }
  if (COUNT != kDeleteAllRecords && COUNT != kDeleteLibraryRecords) showNotifications();
  // Done for each call, even one that showed nothing, so old texts do not turn up after a later
  // deletion.
  DADELTA(kNotifications);
  return failed;
}

// The four entry points share one procedure and differ only in the table entry they pass.
void CBDERV(std::string_view ACTION, int& STATUS) { deleteDialog(kDeleteVariable, ACTION, STATUS); }
void CBDEEV(std::string_view ACTION, int& STATUS) { deleteDialog(kDeleteEvent, ACTION, STATUS); }
void CBDESF(std::string_view ACTION, int& STATUS) { deleteDialog(kDeleteFunction, ACTION, STATUS); }
void CBDERE(std::string_view ACTION, int& STATUS) { deleteDialog(kDeleteResult, ACTION, STATUS); }

}  // namespace kestra
