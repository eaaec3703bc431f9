// Access by name to the fields of the model database's records that the
// function library keeps (FUNCTION, FUNCOPT, SYMFUNC) and reads (VARIABLE),
// resolved through the current directory's dictionary once per opened model
// database.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Handles of "TABLE.FIELD" (or of a table) in the current directory; false
// when there is no dictionary or it lacks the name. Handles found are kept
// until another model database is opened or created (a new handle
// generation, field_handles.hpp).
bool fnField(std::string_view name, int& IDTAB, int& IDFLD);
int fnGetInt(std::string_view field, int IAREC);
void fnPutInt(std::string_view field, int IAREC, int value);
double fnGetDbl(std::string_view field, int IAREC);
std::string fnGetText(std::string_view field, int IAREC, int width);
std::vector<int> fnGetInts(std::string_view field, int IAREC);
std::vector<double> fnGetDbls(std::string_view field, int IAREC);
std::vector<std::string> fnGetTexts(std::string_view field, int IAREC, int width);
// Element POSITION (1-based) of a text array, or an empty text when the
// array is shorter: reads that element alone, so a caller asking for every
// argument of a function of thousands of arguments in turn stays linear.
std::string fnGetTextAt(std::string_view field, int IAREC, int width, int position);
void fnPutText(std::string_view field, int IAREC, std::string_view text, int width);
// Whole-array replacement; an empty VALUES leaves the array as it is.
void fnReplaceInts(std::string_view field, int IAREC, const std::vector<int>& values);
void fnReplaceDbls(std::string_view field, int IAREC, const std::vector<double>& values);
void fnReplaceTexts(std::string_view field, int IAREC, const std::vector<std::string>& values, int width);
// Appends to a new record's array, or replaces the array of an existing one.
void fnStoreInts(bool replace, std::string_view field, int IAREC, const std::vector<int>& values);
void fnStoreDbls(bool replace, std::string_view field, int IAREC, const std::vector<double>& values);
void fnStoreTexts(bool replace, std::string_view field, int IAREC, const std::vector<std::string>& values,
                  int width);
void fnAppendInts(std::string_view field, int IAREC, const std::vector<int>& values);
void fnAppendDbls(std::string_view field, int IAREC, const std::vector<double>& values);
void fnAppendTexts(std::string_view field, int IAREC, const std::vector<std::string>& values, int width);
// A new record of TABLE with its dynamic arrays initialised, or -1 after
// "Database error: Cannot create new" WHAT (severity 2).
int fnNewRecord(std::string_view table, std::string_view what);
// A new FUNCTION record and a new record of TABLE (WHAT in the message):
// both, or neither (the first is dropped when the second is refused).
bool fnNewFunctionPair(std::string_view table, std::string_view what, int& fun, int& rec);
// NAME without blanks around it, upper-cased, at most 12 characters: the
// key of a function's records.
std::string fnKey(std::string_view name);
// A whole text read as a finite number.
bool fnReadNumber(std::string_view text, double& value);
// Issues "A" "B" "C" (blank-separated, B trimmed) at severity 2.
void fnRefuse(std::string_view a, std::string_view b = {}, std::string_view c = {});
// True, after "A function with name" NAME "already exists.", when a
// function of that name exists.
bool fnNameTaken(std::string_view name);
// The FUNCTION record named NAME (case-blind), or -1.
int fnFindFunction(std::string_view name);
// The record of TABLE whose key field FIELD ("TABLE.CKEY") holds NAME
// upper-cased, or -1.
int fnFindByKey(std::string_view field, std::string_view name);
// True when IAREC is a live record of table TABLE.
bool fnIsRecordOf(std::string_view table, int IAREC);

}  // namespace kestra
