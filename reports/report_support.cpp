// What the result tables share.
#include "reports/report_support.hpp"

#include <algorithm>

#include "base/tables/table_printer.hpp"
#include "base/tables/table_state.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/report_text.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {

// Gives checked access to the lists of a stored result and drives one table of the table printer.
// A list is read whole under a key built by resultListKey from a part key, and single values are
// then taken from it by position with a fallback. A ReportTable gets its table number from a
// define call, or from adopt, before rows are written. Printer statuses go through check, which on
// a failure discards the table, so callers stop at the first false.
std::string currentResultName() {
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  return name;
}

std::string resultPartKey(std::string_view part, int context, int cut, int level, int object) {
  std::string key(6, ' ');
  PIFIRI(currentResultName(), part, context, "", cut, level, object, key);
  return key;
}

std::vector<int> resultInts(std::string_view key, std::string_view name) {
  const std::string k = resultListKey(key, name);
  const int count = DANVIA(k);
  std::vector<int> v(static_cast<std::size_t>(std::max(count, 0)), 0);
  // A count of zero or less ends here with an empty list, before the store is asked for any
  // values.
  if (count <= 0) return v;
  int n = count;
  int status = 0;
  DAGEIA(k, 1, n, v, status);
  // The store reports in n how many values it delivered. With count 5 and n 3 the list shrinks to
  // 3, and the clamp keeps it from growing past what was asked for. A failed read empties it, so
  // callers never take the zero filling for data.
  v.resize(static_cast<std::size_t>(status == 0 ? std::clamp(n, 0, count) : 0));
  return v;
}

std::vector<double> resultDoubles(std::string_view key, std::string_view name) {
  const std::string k = resultListKey(key, name);
  const int count = DANVDA(k);
  std::vector<double> v(static_cast<std::size_t>(std::max(count, 0)), 0.0);
  if (count <= 0) return v;
  int n = count;
  int status = 0;
  DAGEDA(k, 1, n, v, status);
  v.resize(static_cast<std::size_t>(status == 0 ? std::clamp(n, 0, count) : 0));
  return v;
}

std::vector<std::string> resultTexts(std::string_view key, std::string_view name, int width) {
  const std::string k = resultListKey(key, name);
  const int count = DANVTA(k);
  // Room for the widest element the store may hold; each is then cut to WIDTH.
  const int room = std::max(width, 80);
  std::vector<std::string> v(static_cast<std::size_t>(std::max(count, 0)),
                             std::string(static_cast<std::size_t>(room), ' '));
  if (count <= 0) return v;
  int n = count;
  int status = 0;
  DAGETA(k, 1, n, v, room, status);
  v.resize(static_cast<std::size_t>(status == 0 ? std::clamp(n, 0, count) : 0));
  // With WIDTH 12 each element is read into 80 characters and then cut to 12; with WIDTH 100 the
  // room itself is 100. Callers can rely on elements of exactly WIDTH characters.
  for (std::string& s : v) s.resize(static_cast<std::size_t>(width), ' ');
  return v;
}

// Positions count from 1, so in a list of 3 the positions 0 and 4 both give the fallback. Callers
// may therefore loop to a count taken from another list.
int intAt(const std::vector<int>& v, int position, int fallback) {
  return position >= 1 && position <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(position - 1)]
                                                                 : fallback;
}

double doubleAt(const std::vector<double>& v, int position, double fallback) {
  return position >= 1 && position <= static_cast<int>(v.size()) ? v[static_cast<std::size_t>(position - 1)]
                                                                 : fallback;
}

std::string textAt(const std::vector<std::string>& v, int position, int width) {
  std::string s = position >= 1 && position <= static_cast<int>(v.size())
                      ? v[static_cast<std::size_t>(position - 1)]
                      : std::string();
  // A position outside the list ends up as WIDTH blanks, the same as a stored blank text.
  s.resize(static_cast<std::size_t>(width), ' ');
  return s;
}

double firstDouble(std::string_view key, std::string_view name) {
  // The marker comes back both when the list is not stored and when it is stored but its read
  // yields nothing, so RSISUN recognises either case.
  if (!PIISIR("DBL", key, name)) return RESULT_UNDEFINED;
  return doubleAt(resultDoubles(key, name), 1, RESULT_UNDEFINED);
}

// Each call overwrites status_ with its own outcome, while failed_ stays set once a failure has
// occurred. The failing status is kept in the parameter for the message, and the clean-up calls
// use a separate variable so that they cannot replace it.
bool ReportTable::check(int status) {
  status_ = status;
  if (status == 0) return true;
  int ignored = 0;
  // An open definition is closed, record first and then table as in end(), before the table is
  // deleted. Clearing defining_ keeps a later failure from closing it a second time.
  if (defining_) {
    PTRECEND(table_, ignored);
    PTTABEND(table_, ignored);
    defining_ = false;
  }
  PTDELTAB(name_, ignored);
  failed_ = true;
  reportPrintFailure(status);
  status_ = -10;
  return false;
}

bool ReportTable::define(int mode) {
  bool exists = false;
  int status = 0;
  PTDEFTAB(name_, mode, table_, exists, status);
  // The first call may only find an existing table of the name. That one is deleted and the name
  // defined again, so the definition starts empty.
  if (status == 0 && exists) {
    PTDELTAB(name_, status);
    if (status == 0) PTDEFTAB(name_, mode, table_, exists, status);
  }
  if (!check(status)) return false;
  // Set only after success: a refused definition was never opened, so check must not try to end
  // it.
  defining_ = true;
  return true;
}

bool ReportTable::defineOrKeep(int mode, bool& exists) {
  int status = 0;
  exists = false;
  PTDEFTAB(name_, mode, table_, exists, status);
  if (!check(status)) return false;
  // A kept table has no open definition, so a later failure deletes it without ending one first.
  defining_ = !exists;
  return true;
}

bool ReportTable::defineAfresh(int mode, bool& deleteFailed) {
  deleteFailed = false;
  bool exists = false;
  int status = 0;
  PTDEFTAB(name_, mode, table_, exists, status);
  if (status == 0 && exists) {
    PTDELTAB(name_, status);
    if (status != 0) {
      deleteFailed = true;
      reportPrintFailure(status);
      // Returning before check leaves status_ and failed_ as they were; only DELETEFAILED tells
      // the caller what happened.
      return false;
    }
    PTDEFTAB(name_, mode, table_, exists, status);
  }
  if (!check(status)) return false;
  defining_ = true;
  return true;
}

bool ReportTable::end() {
  int status = 0;
  PTRECEND(table_, status);
  if (status == 0) PTTABEND(table_, status);
  if (!check(status)) return false;
  // Cleared only after success. If either end call fails, check still sees the definition as open
  // and closes it before deleting the table.
  defining_ = false;
  return true;
}

bool ReportTable::activate() {
  int status = 0;
  PTACTTAB(name_, table_, status);
  return check(status);
}

bool ReportTable::line(std::string_view text) {
  int status = 0;
  PTWLINE(table_, text.empty() ? std::string_view(" ") : text, status);
  return check(status);
}

bool ReportTable::centred(std::string_view text, int width) { return line(centredLine(text, width)); }

// A count of zero or less prints nothing and succeeds; the first refused line stops the loop.
bool ReportTable::blank(int count) {
  for (int i = 0; i < count; ++i)
    if (!line(" ")) return false;
  return true;
}

bool ReportTable::need(int lines) {
  int status = 0;
  PTNEED(table_, lines, 0, status);
  return check(status);
}

bool ReportTable::newPage() {
  // The heading goes where its first row fits below it: a page break between
  // them would show the heading twice, once at the foot of the page.
  const PtActive& active = ptState().active;
  // The line counts are those of the printer's active table, so this table must be the active one.
  // A heading of 6 lines with 1 output line asks for 7. After a failure the table is already
  // deleted, hence the return before the page call.
  if (!need(active.headingLines + active.outputLines)) return false;
  int mode = 2;
  int status = 0;
  PTNEWPG(table_, mode, status);
  return check(status);
}

bool ReportTable::write() {
  int status = 0;
  PTWREC(table_, status);
  return check(status);
}

bool ReportTable::putInt(int sequence, int value) {
  int status = 0;
  PTPIVA(table_, 1, sequence, value, status);
  return check(status);
}

bool ReportTable::putDouble(int sequence, double value) {
  int status = 0;
  PTPRVA(table_, 1, sequence, value, status);
  return check(status);
}

bool ReportTable::putText(int sequence, std::string_view text) {
  int status = 0;
  PTPCVA(table_, 1, sequence, text, status);
  return check(status);
}

bool ReportTable::putFreeText(int sequence, std::string_view text, int mode) {
  int status = 0;
  PTPFTX(table_, 1, sequence, text, mode, status);
  return check(status);
}

bool ReportTable::stopped() { return PTPEND(); }

// Leaves status_ and failed_ alone, and it does not end an open definition.
void ReportTable::remove() const {
  int ignored = 0;
  PTDELTAB(name_, ignored);
}

}  // namespace kestra
