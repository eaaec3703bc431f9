// The environment's own get and put routines on the buffer "Tessel", through
// which dialog values pass to and from the application's callbacks: typed
// gets and puts, the two marker keys, the values as texts by field type, and
// the requests that set or clear application flags and states after a
// callback.
//
// Every routine selects "Tessel" (from its first selection in the process the
// buffer compares its keys exactly) and leaves it selected. Every buffer
// operation ends with TsXsStatus (ui/output/xs_status.hpp): the buffer's code
// becomes the XS status, and its message reaches the user or not by the print
// switch.
//
// Markers:
// - "TsUndefined_" + key, an INT 0: the key is undefined (it has no entry of
//   its own and the marker exists). Every put of a value removes the marker;
//   making a key undefined removes its entry and puts the marker.
// - "TsValidate_" + key, an INT: the item's validation status.
// A key is present when its entry holds at least one value or its undefined
// marker exists.
//
// Field types of dialog items: 1 Integer, 2 Real, 3 Double, 4 Name,
// 5 Filename, 6 Dirname, 7 Text. A Name starts with a letter or digit and
// goes on with letters, digits, "_" and "-".
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages/status_word.hpp"
#include "base/text/string_kit.hpp"
#include "ui/buffer/buffer_entries.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

inline constexpr char TS_UNDEFINED_PREFIX[] = "TsUndefined_";
inline constexpr char TS_VALIDATE_PREFIX[] = "TsValidate_";

// Selects the buffer "Tessel", which compares its keys exactly (or, while a
// TsTesselStandIn lives, the buffer standing in for it).
void TsSelectTessel();

// For its lifetime the environment's routines and the XS routines use the
// named buffer in place of "Tessel": a list filled ahead of need puts the
// dialog's values and takes its list there, leaving "Tessel" as the last
// event left it. "Tessel" is selected again at the end.
class TsTesselStandIn {
 public:
  explicit TsTesselStandIn(std::string_view name);
  ~TsTesselStandIn();
  TsTesselStandIn(const TsTesselStandIn&) = delete;
  TsTesselStandIn& operator=(const TsTesselStandIn&) = delete;

 private:
  std::string_view outer_;
};

// ---- Recorded puts ------------------------------------------------------------
// The puts of a dialog's items may be recorded: the typed puts, the undefined
// markers, the removals and the validation markers, each as an operation with
// its key and value, so that a caller who keeps each item's last record puts
// again only the items whose record changed. A record that executes makes
// the puts as well; one that does not only records them. Any other use of
// "Tessel" while a record is kept (a get, a put with no key, an XS routine)
// marks the record as depending on the buffer, which no record may.
struct TsAiPutOp {
  enum Kind : int { VALUE, UNDEFINED, REMOVE, VALIDATE };
  int kind = VALUE;
  std::string key;
  BfValue value;
  bool operator==(const TsAiPutOp&) const = default;
};
struct TsAiPutRecord {
  std::vector<TsAiPutOp> ops;  // the first `size` are the record; the rest keep their room
  std::size_t size = 0;
  bool execute = true;
  bool readsBuffer = false;
  void clear() {
    size = 0;
    readsBuffer = false;
  }
  bool sameOps(const TsAiPutRecord& other) const;
};
// Puts go into the record from now on (none: no more).
void TsAiRecordPuts(TsAiPutRecord* record);
// For its lifetime no put is recorded: a fill that an item's put sets off
// (a list read that fills it first) makes its puts for its callback. The
// record it interrupts is marked as depending on the buffer.
class TsAiRecordPause {
 public:
  TsAiRecordPause();
  ~TsAiRecordPause();
  TsAiRecordPause(const TsAiRecordPause&) = delete;
  TsAiRecordPause& operator=(const TsAiRecordPause&) = delete;

 private:
  TsAiPutRecord* paused_;
  int ownPut_;
};
// Makes the recorded operation on "Tessel"; its XS status.
int TsAiReplay(const TsAiPutOp& op);
// The keys of "Tessel" the operation may change: its key and that key's
// undefined marker, or the key's validation marker.
void TsAiPutOpKeys(const TsAiPutOp& op, std::vector<std::string>& keys);

// One buffer operation on "Tessel": selects it, clears the status word, runs
// the operation and returns the XS status made from its outcome
// (TsXsStatus, which also emits or discards the buffer's message).
template <typename Operation>
int TsOnTessel(Operation&& operation) {
  TsSelectTessel();
  MSGSTSCLR();
  operation();
  return TsXsStatus();
}

// ---- Puts: remove the undefined marker, put, return the XS status --------------
// A text put, an undefined marker and a validation marker are not made where
// "Tessel" holds their outcome already (a text equal to the one held, with
// no undefined marker; a key undefined already; a validation marker of the
// same value): they then note no change in the buffer's record of changes
// (BfRecordChanges) and leave the status word cleared, as the put would.
// A record of puts takes them all the same.

int TsAiPutInt(SkText key, int value);
int TsAiPutRea(SkText key, float value);
int TsAiPutDbl(SkText key, double value);
int TsAiPutTxt(SkText key, SkText text);
// Stored as the integer 1 (flag true) or 0.
int TsAiPutLog(SkText key, bool flag);
int TsAiPutIvc(SkText key, std::span<const int> values);
int TsAiPutRvc(SkText key, std::span<const float> values);
int TsAiPutDvc(SkText key, std::span<const double> values);
int TsAiPutTvc(SkText key, std::span<const std::string> texts);

// ---- Gets: the XS status; outputs reset first ----------------------------------

int TsAiGetInt(SkText key, int& value);
int TsAiGetRea(SkText key, float& value);
int TsAiGetDbl(SkText key, double& value);
// text: none for a missing stored text.
int TsAiGetTxt(SkText key, std::optional<std::string>& text);
// value: 1 for any non-zero integer, else 0.
int TsAiGetLog(SkText key, int& value);
// The whole vector (a scalar of the twin type gives its one value); the
// count is values.size().
int TsAiGetIvc(SkText key, std::vector<int>& values);
int TsAiGetRvc(SkText key, std::vector<float>& values);
int TsAiGetDvc(SkText key, std::vector<double>& values);
int TsAiGetTvc(SkText key, std::vector<std::string>& texts);

// ---- Markers and inquiries (no reports) ----------------------------------------

// Puts the undefined marker and removes the key's entry; the XS status of the
// marker's put (-10 for a missing key).
int TsAiMarkUndefined(SkText key);
// Removes the key's entry and its undefined marker.
void TsAiRemove(SkText key);
// 1 when the key is present, else 0.
int TsAiIsPresent(SkText key);
// The type name of the key's entry ("INT" ... "TVC"), "UND" when only the
// undefined marker exists, none when neither exists.
std::optional<std::string> TsAiTypeName(SkText key);
// True when "Tessel" holds the text under the key, as a put of it would
// store it, and no undefined marker of the key: a put of it changes nothing.
bool TsAiHoldsText(SkText key, SkText text);
// True when the key holds an integer (TsAiTypeName would say "INT").
bool TsAiHoldsInt(SkText key);
// Puts the integer under "TsValidate_" + key; the XS status.
int TsAiPutValidate(SkText key, int value);
// The integer under "TsValidate_" + key when that key is present; else -1
// when the key itself is present; else 0.
int TsAiGetValidate(SkText key);

// ---- Values as texts by field type ---------------------------------------------

// The value as a new text: Integer "%d", Real and Double through the text
// kit's formats (SkFloatToText, SkDoubleToText); Text as stored; Name,
// Filename and Dirname without leading and trailing white space, where an
// empty Name gives none with status 0, a Name that is not a name gives -11
// with the text, and an empty Filename or Dirname gives " ". status: 0, -7
// (field type outside 1 to 7: the error "TsAiGetValAsText called with illegal
// fieldtype: <n> and Ident <key>" is written, no text), -10 (missing key, no
// text), -11, or the failed get's status (no text).
std::optional<std::string> TsAiGetValAsText(SkText key, int fieldType, int& status);
// The vector as texts (Integer, Real, Double converted as above; Text as
// stored; Name, Filename, Dirname each without leading and trailing white
// space, no name check); count = the number of texts. status: 0, -10 (missing
// key), -7 (the error as above, naming TsAiGetVecAsText), or the failed get's
// status; on a failure no texts and count 0.
std::vector<std::string> TsAiGetVecAsText(SkText key, int fieldType, int& count, int& status);
// Converts and puts: Integer through SkToInt, Real SkToFloat, Double
// SkToDouble; a Name must be a name; Filename, Dirname and Text are put
// unchanged. Returns -10 (missing key or text), -7 (illegal field type), -11
// (not convertible: nothing stored) or the put's status.
int TsAiPutValFromText(SkText key, int fieldType, SkText text);
// Converts and puts a vector: nothing for no texts (0). Integer, Real,
// Double: one empty or blank text makes the key undefined (0); otherwise
// every text is converted (-11 at the first failure, nothing stored) and the
// vector put. Name, Filename, Dirname, Text: put as a text vector (no name
// check). -10 for a missing key, -7 for another field type.
int TsAiPutVecFromText(SkText key, int fieldType, std::span<const std::string> texts);

// True when the text is a Name: a letter or digit, then letters, digits, "_"
// and "-".
bool TsIsName(std::string_view text);

// ---- Requests -----------------------------------------------------------------
// Each appends the name to its request list in "Tessel" ("SetAppFlag",
// "ClrAppFlag", "SetAppState", "ClrAppState", a text vector) unless an equal
// name (without regard to case) is in it, and removes it from the opposite
// list (the set list's opposite is the clear list, and back), removing that
// list's key when it held only that name. Empty or blank names are ignored.
// The environment acts on the lists after the callback.

void TsReqSetAppFlag(SkText name);
void TsReqClrAppFlag(SkText name);
void TsReqSetAppState(SkText name);
void TsReqClrAppState(SkText name);

}  // namespace kestra
