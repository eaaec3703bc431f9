// What the result tables share: reading a stored result's lists safely
// (a list that is missing or shorter than a count read elsewhere gives no
// value, never a read beyond its end), and one table of the table printer
// under definition and in output, with the failure handling every table has
// (the definition ended, the table deleted, status -10 and the printer's
// text at severity 3).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// The current result's name ("RESULT NAME", 12 characters).
std::string currentResultName();

// The key of a part of the current result (blank when it is not stored).
std::string resultPartKey(std::string_view part, int context, int cut, int level, int object);

// Whole lists under a part key; empty when missing.
std::vector<int> resultInts(std::string_view key, std::string_view name);
std::vector<double> resultDoubles(std::string_view key, std::string_view name);
std::vector<std::string> resultTexts(std::string_view key, std::string_view name, int width);

// Value POSITION (from 1) of a list read whole, or the fallback.
int intAt(const std::vector<int>& v, int position, int fallback = 0);
double doubleAt(const std::vector<double>& v, int position, double fallback);
std::string textAt(const std::vector<std::string>& v, int position, int width);

// The first value of a double list, the undefined-value marker when it
// cannot be read.
double firstDouble(std::string_view key, std::string_view name);

// One table of the table printer.
class ReportTable {
 public:
  explicit ReportTable(std::string_view name) : name_(name) {}

  // Starts the definition (an existing one of the name is deleted first).
  bool define(int mode);
  // Starts the definition unless one of the name exists, which is kept
  // (EXISTS true, nothing to define).
  bool defineOrKeep(int mode, bool& exists);
  // As define; a deletion of the existing definition that fails is reported
  // with the printer's text and gives false without counting as a failure of
  // this table (DELETEFAILED true).
  bool defineAfresh(int mode, bool& deleteFailed);
  // Ends the definition.
  bool end();
  bool activate();

  // Free lines: TEXT as it is, centred in WIDTH, or blank.
  bool line(std::string_view text);
  bool centred(std::string_view text, int width);
  bool blank(int count = 1);
  bool need(int lines);
  bool newPage();
  bool write();
  bool putInt(int sequence, int value);
  bool putDouble(int sequence, double value);
  bool putText(int sequence, std::string_view text);
  bool putFreeText(int sequence, std::string_view text, int mode = 2);
  // A status of the table printer from a call made directly: false after
  // the failure handling when it is not 0.
  bool check(int status);
  // True when the user stopped the output at a page break.
  static bool stopped();
  // Deletes the table (no failure report).
  void remove() const;
  // A failure that was reported elsewhere (the title box): the table goes,
  // the status is -10.
  void markFailed() {
    remove();
    failed_ = true;
    status_ = -10;
  }

  // Takes over the table TABLE that another routine defined and activated.
  void adopt(int table) { table_ = table; }

  int table() const { return table_; }
  int& status() { return status_; }
  bool failed() const { return failed_; }

 private:
  std::string name_;
  int table_ = 0;
  int status_ = 0;
  bool defining_ = false;
  bool failed_ = false;
};

}  // namespace kestra
