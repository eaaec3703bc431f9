// The bridge between the system's two text conventions and the place where
// routines are found by name (INVOKR).
//
// Blank-padded texts travel with their length (trailing blanks never count);
// zero-terminated texts end at their first zero and may be null. Texts cross
// from one convention to the other only through the conversions below. The
// registry keeps one list of routines in registration order, each under a name
// and a calling convention: kind 1 takes the action text as a blank-padded
// text (its length travels with it), kind 2 a zero-terminated text; both take
// the caller's status by reference. Version-record routines are registered
// with kind 1 under "VERSION_" + n and read back field by field. The module
// also runs a command line through the command interpreter.
//
// Zero-terminated texts in are `SkText` (see base/text/string_kit.hpp): a C string
// (null is a missing text), std::string, std::string_view or an optional text.
//
// Blank-padded out texts whose width the caller chooses are std::string whose
// size() on entry is that width; the routine fills them to exactly that size
// (blank-filled or cut) and never changes it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/text/string_kit.hpp"

namespace kestra {

// Kind 1: the text with its length, the caller's status.
using IvkTextRoutineF = void (*)(std::string_view text, int& status);
// Kind 2: the zero-terminated text (null passed through unchanged), the status.
using IvkTextRoutineC = void (*)(const char* text, int& status);
// A version-record routine: fills the six fields (name, description, version,
// compiler tag, remark, date), each blank-filled or cut to its size.
using IvkVersionRoutine = void (*)(std::string& name, std::string& description, std::string& version,
                                   std::string& compilerTag, std::string& remark, std::string& date);

// The address of a registered routine, whatever its calling form. Two values
// are equal when they hold the same routine; a default value is "none".
class IvkRoutine {
 public:
  constexpr IvkRoutine() = default;
  constexpr IvkRoutine(std::nullptr_t) {}
  constexpr IvkRoutine(IvkTextRoutineF routine) {
    if (routine != nullptr) address_ = routine;
  }
  constexpr IvkRoutine(IvkTextRoutineC routine) {
    if (routine != nullptr) address_ = routine;
  }
  constexpr IvkRoutine(IvkVersionRoutine routine) {
    if (routine != nullptr) address_ = routine;
  }

  constexpr explicit operator bool() const { return !std::holds_alternative<std::monostate>(address_); }
  constexpr bool operator==(const IvkRoutine&) const = default;

  // The routine in one calling form, or null when it has another form.
  constexpr IvkTextRoutineF textF() const { return get<IvkTextRoutineF>(); }
  constexpr IvkTextRoutineC textC() const { return get<IvkTextRoutineC>(); }
  constexpr IvkVersionRoutine version() const { return get<IvkVersionRoutine>(); }

 private:
  template <class T>
  constexpr T get() const {
    const T* held = std::get_if<T>(&address_);
    return held != nullptr ? *held : nullptr;
  }
  std::variant<std::monostate, IvkTextRoutineF, IvkTextRoutineC, IvkVersionRoutine> address_;
};

// An entry of the registry; owned by the registry, never freed or moved.
struct IvkEntry {
  std::string name;  // own copy of the zero-terminated name
  int kind = 0;      // 1 blank-padded convention, 2 zero-terminated convention
  IvkRoutine routine;
  IvkEntry* next = nullptr;
};

// ---- Registry (zero-terminated names; a missing name finds nothing) ----------

// 0 registered or updated; 1 null or empty name; -99 out of memory (nothing
// changed). An existing name (found as by IvkFindEntry) takes the new routine
// and kind.
int IvkRegister(IvkRoutine routine, SkText name, int kind);
// One pass in registration order: an entry matches when its name equals the
// searched one exactly or, for kind 1 only, when both agree in upper case over
// their first 95 characters. The first match wins; null when none.
const IvkEntry* IvkFindEntry(SkText name);
IvkRoutine IvkLookup(SkText name);
// Kind of the first entry holding the routine; 0 when none.
int IvkKindOf(IvkRoutine routine);
// 0 called; 1 not called (null routine, routine not registered, or a routine
// whose calling form does not suit its kind). Kind 1 gets a null text as one
// blank; kind 2 gets the text unchanged, null included.
int IvkCall(IvkRoutine routine, SkText text, int& status);
// As IvkCall; 1 when the name is not registered (status untouched).
int IvkCallByName(SkText name, SkText text, int& status);

// ---- Call forms: texts with their lengths, lengths last ---------------------
// Each calls the routine with the given texts as blank-padded texts of the
// given lengths (a null text or a negative length gives an empty text) and
// returns the routine's result.

inline std::string_view IvkTextOf(const char* text, int length) {
  if (text == nullptr || length <= 0) return {};
  return {text, static_cast<std::size_t>(length)};
}

template <class Routine, class Data>
decltype(auto) IvkCallTS(Routine&& routine, Data&& data, const char* text, int length) {
  return routine(std::forward<Data>(data), IvkTextOf(text, length));
}
template <class Routine>
decltype(auto) IvkCallS(Routine&& routine, const char* text, int length) {
  return routine(IvkTextOf(text, length));
}
template <class Routine, class Data>
decltype(auto) IvkCallSD(Routine&& routine, const char* text, int length, Data&& data) {
  return routine(IvkTextOf(text, length), std::forward<Data>(data));
}
template <class Routine>
decltype(auto) IvkCallSSII(Routine&& routine, const char* text1, int length1, const char* text2, int length2,
                           int int1, int int2) {
  return routine(IvkTextOf(text1, length1), IvkTextOf(text2, length2), int1, int2);
}
template <class Routine>
decltype(auto) IvkCallSSS(Routine&& routine, const char* text1, int length1, const char* text2, int length2,
                          const char* text3, int length3) {
  return routine(IvkTextOf(text1, length1), IvkTextOf(text2, length2), IvkTextOf(text3, length3));
}

// ---- Entries for blank-padded callers ----------------------------------------

// Registers with kind 1 under the name without its trailing blanks; status as
// IvkRegister, -99 also when the name cannot be converted.
void IVKREGF(IvkRoutine routine, std::string_view name, int& status);
// status 0 found, 1 not registered (routine none), -99 out of memory.
void IVKFINDF(std::string_view name, IvkRoutine& routine, int& status);
// Calls a version-record routine with the six fields; last status 0, or 1
// when the routine is none (or not a version-record routine).
void IVKCALLVR(IvkRoutine routine, std::string& name, std::string& description, std::string& version,
               std::string& compilerTag, std::string& remark, std::string& date);
// operation 1: value := last status; 2: last status := value; else nothing.
void IVKSTATUS(int operation, int& value);
// Registers the routine under "VERSION_" + n (n from 0) and advances n only
// when the registration succeeds.
void REGVRS(IvkVersionRoutine routine);
// All six fields of the record registered under the name; when there is none,
// last status 1 and all six fields blank.
void GETVRSALL(std::string_view name, std::string& p, std::string& s, std::string& v, std::string& i,
               std::string& r, std::string& d);
// One field, by the selector's first character (P, S, V, I, R, D, upper case
// only); any other selector gives "Error in GETVRS". out keeps its size.
void GETVRS(std::string_view name, std::string_view selector, std::string& out);

// Widths of the fields of a version record as GETVRS reads them.
inline constexpr int VRS_NAME_WIDTH = 20;
inline constexpr int VRS_DESCRIPTION_WIDTH = 255;
inline constexpr int VRS_VERSION_WIDTH = 20;
inline constexpr int VRS_COMPILER_WIDTH = 20;
inline constexpr int VRS_REMARK_WIDTH = 100;
inline constexpr int VRS_DATE_WIDTH = 20;

// One field of a version record, trailing blanks dropped; none when either
// argument is null or the name is not registered.
std::optional<std::string> IvkVersionField(SkText name, SkText selector);

// The six constants of a version record, as its routine writes them.
struct VRSREC {
  std::string_view name, description, version, compilerTag, remark, date;
};
// Writes the record into the six fields, each blank-filled or cut to its size
// (the body of every version-record routine).
void VrsWrite(const VRSREC& record, std::string& name, std::string& description, std::string& version,
              std::string& compilerTag, std::string& remark, std::string& date);

// ---- Text conversion ----------------------------------------------------------

// New text without trailing blanks (only blanks, not other white space), but
// the first character always stays: all blanks give " ", only an empty text
// gives "". None when out of memory.
std::optional<std::string> IvkFToC(std::string_view text);
// out becomes `length` blanks (negative: 0) with the text copied in; 1 when
// the text had to be cut, else 0. A null text leaves out blank.
int IvkCToF(SkText text, int length, std::string& out);
// `count` fields of `width` characters laid end to end in `texts` (a short
// `texts` reads as blanks) become count new texts as by IvkFToC; none when
// count <= 0, width <= 0 or out of memory.
std::optional<std::vector<std::string>> IvkFArrayToC(int count, std::string_view texts, int width);
// Each text goes as by IvkCToF into the next field of `width` characters of
// out, which becomes texts.size() * width characters; result: how many were
// cut. Null texts give blank fields.
int IvkCArrayToF(std::span<const char* const> texts, int width, std::string& out);
int IvkCArrayToF(std::span<const std::string> texts, int width, std::string& out);
// Ends the buffer at `length` (when shorter already, where it is) and removes
// trailing white space.
void IvkTrimRight(std::string& buffer, int length);
// New copy; none for null or out of memory.
std::optional<std::string> IvkStrDup(SkText text);

// ---- Command interpreter ------------------------------------------------------

// Runs the command line with "/bin/sh -c" in the program's current directory,
// its standard streams inherited. noWait 0: returns when the command has ended,
// with its exit status (128 + signal number when a signal ended it). noWait
// non-zero: returns 0 once started; such commands are reaped by later calls.
// A null command, or one the system refuses to start (a command line longer
// than the system takes for one argument), gives -1 and a message on standard
// error.
int IvkRunShell(SkText command, int noWait);

// Puts the module back into its start state: empty registry, version counter
// 0, last status 0. For tests; the program never empties its registry.
void IvkReset();

}  // namespace kestra
