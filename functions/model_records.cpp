// Field access by name for the function library.
#include "functions/model_records.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {

namespace {

// The handles fnField has found, by name, for the model database open when
// they were found. A name's handles change only with the directory's
// dictionary, and the program makes another directory current only by
// opening or creating a model database, which starts a new handle generation
// (PDOPDB): the handles are forgotten then. A name the dictionary lacks is not
// kept, since it may be defined later.
struct FoundFields {
  // The starting value needs no special care: the map begins empty, so the first comparison in
  // fnField either clears an empty map or finds nothing in it.
  long long generation = -1;
  // The transparent comparator std::less<> lets find take a string_view directly, so a lookup that
  // hits builds no std::string.
  std::map<std::string, std::pair<int, int>, std::less<>> handles;
};

// A function-local static, built at the first call and shared by the lookups of fnField from then
// on.
FoundFields& foundFields() {
  static FoundFields found;
  return found;
}

}  // namespace

// Resolves a name in three steps: the dictionary must be present, then the kept handles are
// searched, then DSFLDID is asked and a success is kept. Callers must use IDTAB and IDFLD only
// after a true result.
bool fnField(std::string_view name, int& IDTAB, int& IDFLD) {
  int ierr = 0;
  // Asked before the kept handles are looked at, so a name found earlier is still refused while
  // this call reports an error.
  DSIDFND(ierr);
  if (ierr != 0) return false;
  FoundFields& found = foundFields();
  // Must come before the search below: handles of an earlier generation would otherwise be
  // returned for the database now open.
  if (found.generation != pdHandleGeneration()) {
    found.handles.clear();
    found.generation = pdHandleGeneration();
  }
  if (const auto known = found.handles.find(name); known != found.handles.end()) {
    IDTAB = known->second.first;
    IDFLD = known->second.second;
    return true;
  }
  int kind = 0;
  DSFLDID(name, IDTAB, IDFLD, kind, ierr);
  if (ierr != 0) return false;
  found.handles.emplace(std::string(name), std::pair(IDTAB, IDFLD));
  return true;
}

// The result stays -1 when the name cannot be resolved, so a caller cannot tell that case from a
// stored -1.
int fnGetInt(std::string_view field, int IAREC) {
  int t = 0;
  int f = 0;
  int v = -1;
  if (fnField(field, t, f)) DSXIS1(JGET, t, IAREC, f, v);
  return v;
}

void fnPutInt(std::string_view field, int IAREC, int value) {
  int t = 0;
  int f = 0;
  if (fnField(field, t, f)) DSXIS1(JPUT, t, IAREC, f, value);
}

double fnGetDbl(std::string_view field, int IAREC) {
  int t = 0;
  int f = 0;
  double v = 0.0;
  if (fnField(field, t, f)) DSXDS1(JGET, t, IAREC, f, v);
  return v;
}

// The buffer starts as WIDTH blanks, which is also what an unresolved name returns. WIDTH must not
// be negative, because it is converted to an unsigned size.
std::string fnGetText(std::string_view field, int IAREC, int width) {
  std::string text(static_cast<std::size_t>(width), ' ');
  int t = 0;
  int f = 0;
  int l = width;
  if (fnField(field, t, f)) DSXCS1(JGET, t, IAREC, f, text, l);
  return text;
}

namespace {
// A negative count becomes 0 because the callers convert the result to an unsigned vector size,
// where -1 would turn into a huge length.
int count(int t, int f, int IAREC) {
  int n = 0;
  DSDYNUM(t, IAREC, f, n);
  return std::max(n, 0);
}
}  // namespace

// Reads in two steps: count gives the array length that sizes the buffer, then DEDYIA fills it
// from position 1. An unresolved name and an empty array both give an empty vector, the latter
// without a read.
std::vector<int> fnGetInts(std::string_view field, int IAREC) {
  int t = 0;
  int f = 0;
  if (!fnField(field, t, f)) return {};
  std::vector<int> v(static_cast<std::size_t>(count(t, f, IAREC)));
  int n = static_cast<int>(v.size());
  if (n > 0) DEDYIA(JGET, t, IAREC, f, 1, n, v);
  // Trims the vector to the n left by the read, kept within the buffer. With a buffer of 5, n = 3
  // leaves 3 elements, n = 7 leaves 5 and n = -1 leaves none.
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(v.size()))));
  return v;
}

std::vector<double> fnGetDbls(std::string_view field, int IAREC) {
  int t = 0;
  int f = 0;
  if (!fnField(field, t, f)) return {};
  std::vector<double> v(static_cast<std::size_t>(count(t, f, IAREC)));
  int n = static_cast<int>(v.size());
  if (n > 0) DEDYAD(JGET, t, IAREC, f, 1, n, v);
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(v.size()))));
  return v;
}

std::vector<std::string> fnGetTexts(std::string_view field, int IAREC, int width) {
  int t = 0;
  int f = 0;
  if (!fnField(field, t, f)) return {};
  std::vector<std::string> v(static_cast<std::size_t>(count(t, f, IAREC)),
                             std::string(static_cast<std::size_t>(width), ' '));
  int n = static_cast<int>(v.size());
  if (n > 0) DEDYAC(JGET, t, IAREC, f, 1, n, v, width);
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(v.size()))));
  // Restores the fixed width of each element after the read, by padding with blanks or cutting, so
  // callers can rely on texts of exactly WIDTH characters.
  for (std::string& s : v) s.resize(static_cast<std::size_t>(width), ' ');
  return v;
}

std::string fnGetTextAt(std::string_view field, int IAREC, int width, int position) {
  int t = 0;
  int f = 0;
  // The order of the tests matters: count needs the handles that fnField has just set, and the
  // short-circuit stops before it when the name is not resolved.
  if (position < 1 || !fnField(field, t, f) || position > count(t, f, IAREC)) return {};
  std::vector<std::string> v(1, std::string(static_cast<std::size_t>(width), ' '));
  // Asks for one element starting at POSITION; a count below 1 afterwards means nothing was read.
  int n = 1;
  DEDYAC(JGET, t, IAREC, f, position, n, v, width);
  if (n < 1) return {};
  v[0].resize(static_cast<std::size_t>(width), ' ');
  return v[0];
}

// Stores exactly WIDTH characters: with WIDTH 4, "AB" becomes "AB" and two blanks, and "ABCDE"
// becomes "ABCD". An unresolved name writes nothing and gives no message.
void fnPutText(std::string_view field, int IAREC, std::string_view text, int width) {
  int t = 0;
  int f = 0;
  if (!fnField(field, t, f)) return;
  std::string v(text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(width))));
  v.resize(static_cast<std::size_t>(width), ' ');
  int l = width;
  DSXCS1(JPUT, t, IAREC, f, v, l);
}

namespace {
// The mode word the fnReplace functions pass where the fnAppend functions pass JAPP.
constexpr int kReplace = 5;

// Writes VALUES into an array field by JCODE (append or replace); nothing
// when there are none.
template <class T, class Write>
void writeArray(std::string_view field, const std::vector<T>& values, Write write) {
  int t = 0;
  int f = 0;
  // Empty input returns before the dictionary is consulted.
  if (values.empty() || !fnField(field, t, f)) return;
  // The write callbacks take a non-const vector, so they get a copy and the caller's values stay
  // unchanged.
  std::vector<T> v = values;
  int n = static_cast<int>(v.size());
  write(t, f, n, v);
}
}  // namespace

void fnReplaceInts(std::string_view field, int IAREC, const std::vector<int>& values) {
  writeArray(field, values,
             [&](int t, int f, int& n, std::vector<int>& v) { DEDYIA(kReplace, t, IAREC, f, 1, n, v); });
}

void fnReplaceDbls(std::string_view field, int IAREC, const std::vector<double>& values) {
  writeArray(field, values,
             [&](int t, int f, int& n, std::vector<double>& v) { DEDYAD(kReplace, t, IAREC, f, 1, n, v); });
}

void fnReplaceTexts(std::string_view field, int IAREC, const std::vector<std::string>& values, int width) {
  writeArray(field, values, [&](int t, int f, int& n, std::vector<std::string>& v) {
    DEDYAC(kReplace, t, IAREC, f, 1, n, v, width);
  });
}

void fnAppendInts(std::string_view field, int IAREC, const std::vector<int>& values) {
  writeArray(field, values,
             [&](int t, int f, int& n, std::vector<int>& v) { DEDYIA(JAPP, t, IAREC, f, 1, n, v); });
}

void fnAppendDbls(std::string_view field, int IAREC, const std::vector<double>& values) {
  writeArray(field, values,
             [&](int t, int f, int& n, std::vector<double>& v) { DEDYAD(JAPP, t, IAREC, f, 1, n, v); });
}

void fnAppendTexts(std::string_view field, int IAREC, const std::vector<std::string>& values, int width) {
  writeArray(field, values, [&](int t, int f, int& n, std::vector<std::string>& v) {
    DEDYAC(JAPP, t, IAREC, f, 1, n, v, width);
  });
}

// Lets a caller use one call for new and existing records; REPLACE alone decides between the two
// mode words.
void fnStoreInts(bool replace, std::string_view field, int IAREC, const std::vector<int>& values) {
  replace ? fnReplaceInts(field, IAREC, values) : fnAppendInts(field, IAREC, values);
}

void fnStoreDbls(bool replace, std::string_view field, int IAREC, const std::vector<double>& values) {
  replace ? fnReplaceDbls(field, IAREC, values) : fnAppendDbls(field, IAREC, values);
}

void fnStoreTexts(bool replace, std::string_view field, int IAREC, const std::vector<std::string>& values,
                  int width) {
  replace ? fnReplaceTexts(field, IAREC, values, width) : fnAppendTexts(field, IAREC, values, width);
}

int fnNewRecord(std::string_view table, std::string_view what) {
  int t = 0;
  int f = 0;
  int rec = -1;
  // Starts as a failure, so a table name that cannot be resolved ends in the same message as a
  // refused record.
  int ierr = 1;
  if (fnField(table, t, f)) DSDYINIT(t, rec, ierr);
  if (ierr != 0 || rec < 0) {
    MSGPUT("Database error: Cannot create new");
    MSGADDTXT(1, what);
    MSGUSE(2);
    return -1;
  }
  return rec;
}

// The FUNCTION record is made first, and the second is not attempted when that fails. On a false
// result both FUN and REC are -1, so no caller is left with half a pair.
bool fnNewFunctionPair(std::string_view table, std::string_view what, int& fun, int& rec) {
  fun = fnNewRecord("FUNCTION", "Function record");
  rec = fun < 0 ? -1 : fnNewRecord(table, what);
  if (rec >= 0) return true;
  int t = 0;
  int f = 0;
  // Reached with a valid FUN when the second record was refused; the FUNCTION record is then
  // dropped before its number is forgotten.
  if (fun >= 0 && fnField("FUNCTION", t, f)) DSRECDD(t, fun);
  fun = -1;
  return false;
}

// Blanks are trimmed before the cut, so leading blanks use up none of the 12 places: "  my long
// function" gives "MY LONG FUNC". The key is not padded, unlike the one fnFindByKey searches with.
std::string fnKey(std::string_view name) {
  const std::string_view t = trimBlanks(name);
  std::string key(t.substr(0, std::min<std::size_t>(t.size(), 12)));
  // The cast to unsigned char is required: std::toupper is undefined for negative values other
  // than EOF, which a signed char above 127 would give.
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

bool fnReadNumber(std::string_view text, double& value) {
  const std::string t(trimBlanks(text));
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  // The conversion must consume the whole text, so "12abc" fails, and the result must be finite,
  // so "nan" and "1e999" fail too. VALUE may have been overwritten even when the result is false.
  return end == t.c_str() + t.size() && std::isfinite(value);
}

// MSGPUT starts the message, MSGADDTXT adds the parts that are not empty, and MSGUSE comes last to
// issue it.
void fnRefuse(std::string_view a, std::string_view b, std::string_view c) {
  MSGPUT(a);
  if (!b.empty()) MSGADDTXT(1, trimBlanks(b));
  if (!c.empty()) MSGADDTXT(1, c);
  MSGUSE(2);
}

bool fnNameTaken(std::string_view name) {
  // An unresolved FUNCTION.CKEY also gives -1 here and so counts as a free name.
  if (fnFindFunction(name) == -1) return false;
  fnRefuse("A function with name", name, "already exists.");
  return true;
}

int fnFindFunction(std::string_view name) { return fnFindByKey("FUNCTION.CKEY", name); }

// Builds the search key as the trimmed name, cut and blank-padded to exactly 12 characters, then
// upper-cased. Two names that agree in their first 12 characters therefore lead to the same key.
int fnFindByKey(std::string_view field, std::string_view name) {
  int t = 0;
  int f = 0;
  if (!fnField(field, t, f)) return -1;
  std::string key(trimBlanks(name).substr(0, 12));
  key.resize(12, ' ');
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int ixkey = 0;
  int iarec = -1;
  DSFINDC(t, f, key, ixkey, iarec);
  return iarec;
}

bool fnIsRecordOf(std::string_view table, int IAREC) {
  int t = 0;
  int f = 0;
  // The -1 that the find and create functions return for "none" is excluded first; DSRECOK runs
  // last because it needs the table handle.
  return IAREC != -1 && fnField(table, t, f) && DSRECOK(IAREC, t);
}

}  // namespace kestra
