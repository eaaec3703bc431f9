// The key/value buffer STAGEIO: typed values kept under text keys in named
// buffers in memory. It is the one channel through which values pass between
// the user-interface environment and the application (the buffer "Tessel"),
// and through which the command loop and the result commands hand values to a
// parent process (the buffer "Parent").
//
// Buffers are made by selecting a name and live until the program ends. Every
// entry operation works on the current buffer. Entries keep the order in which
// their keys were first put; a buffer compares its keys without regard to case
// (key mode 0, the default) or exactly (key mode 1). A missing key (none)
// matches no key: a put under a missing key appends a new entry every time.
//
// Entry types (the codes are stored and passed on; callers rely on them):
//   1 INT  one 32-bit integer       2 IVC  vector of 32-bit integers
//   3 REA  one 32-bit float         4 RVC  vector of 32-bit floats
//   5 DBL  one 64-bit double        6 DVC  vector of 64-bit doubles
//   7 TXT  one text (may be none)   8 TVC  vector of texts
// An entry's type is fixed when it is created; a later put or get of another
// type is refused with code -2. A text vector holds no missing texts: a
// missing text in it is the empty text (as in every array of texts of the
// system).
//
// Status: every put and get returns a code and, on failure, also leaves the
// message lines below in the message buffer (base/messages/messages.hpp) and sets the
// status word (base/messages/status_word.hpp) with that code, level 2, routine
// "STAGEIO" and the reporting routine's name as setter; the caller decides
// whether the message is issued (MSGSTSEMT) or discarded. Success returns 0
// and leaves the status word and the message buffer untouched, so a caller
// that reads the status word clears it (MSGSTSCLR) before the operation.
//   0    done
//  -1    no entry with the key          "Cannot find any data with key: <key>"
//  -2    the entry has another type     "Key: <key> contains <held> data, not <expected> data"
//  -3    index outside the entry        "Illegal index: <index> for <type> Key: <key>"
//  -4    a text did not fit its field   <key>: "<text>" truncated to <width> characters
//  -5    texts of a vector did not fit  "<key>: <n> entries truncated to <width> characters"
//  -11   a buffer file cannot be opened for writing     (ui/buffer/buffer_files.hpp)
//  -12   a buffer file cannot be opened for reading     (ui/buffer/buffer_files.hpp)
//  -13   a buffer file is not in the file form          (ui/buffer/buffer_files.hpp)
//  -99   memory exhausted               "Out of memory in: <routine>"
// A missing key shows as NULL in the messages. Where the type held cannot be
// found (the key is absent) its name is the empty text.
//
// Ownership: the module keeps its own copies of every key, name and text it is
// given; every text or array it hands out is the caller's own copy.
//
// One thread. The module needs no initialisation: the first operation of the
// program makes the buffer "DEFAULT" and, while no buffer is selected, puts
// every entry there. BfReset puts the module back into that start state (for
// tests).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/buffer/buffer_entries.hpp"

namespace kestra {

// A named buffer; owned by the module, never freed or moved while the program
// runs, so a pointer to one stays valid (until BfReset). Its entries are
// reached through the routines below only.
struct BfBuffer;

// ---- Buffers ------------------------------------------------------------------

// Makes the buffer of that name current (names compare without regard to
// case), creating it at the end of the list of buffers with the default key
// mode 0 when there is none. Returns the buffer; none when the name is missing
// or the buffer cannot be allocated (-99 under "BfAppendBuffer" with the lines
// "Out of memory in: BfAppendBuffer", "Cannot append buffer with name: <name>",
// "Cannot select buffer named: <name>"); the current buffer then stays.
BfBuffer* BfSelectBuffer(SkText name);
// Creates a buffer of that name at the end of the list without selecting it
// (even when one of that name exists). Returns it; none when the name is
// missing or memory is exhausted (-99 as above).
BfBuffer* BfAppendBuffer(SkText name);
// Removes every entry of the current buffer; the buffer stays, its key mode
// too, and the iteration cursor is reset. Nothing without a current buffer.
void BfBufClear();
// Sets the key mode of the current buffer: 1 when flag is non-zero, else 0.
// Returns the mode set (0 without a current buffer).
int BfSetExactKeys(int flag);
// Selects the buffer of that name as BfSelectBuffer does and sets its key
// mode to exact keys, at the cost of a comparison when it is current with
// exact keys already (the environment selects its buffer before each of
// the thousand puts and gets of a dialog event). Returns the buffer, none
// when it cannot be selected.
BfBuffer* BfSelectExact(std::string_view name);
// A count that changes whenever the current buffer, its key mode or the
// buffers may change: while it stays, a buffer selected stays current as it
// was selected, and selecting it again changes nothing. Read inline: the
// environment asks before each of the thousand puts and gets of an event.
namespace stageio_detail {
struct Selections {
  std::uint64_t count = 1;
};
extern constinit Selections g_selections;
}  // namespace stageio_detail
inline std::uint64_t BfSelections() { return stageio_detail::g_selections.count; }

// ---- Scalars ------------------------------------------------------------------
// Put: creates the entry (appended) when the key is absent and stores the value
// with count 1; an entry of another type gives -2 and is left as it was; -99
// when the entry cannot be allocated (then nothing is stored).
// Get: the output is reset (0, or none) first; -1 absent key, -2 another type
// (only the exact type: BfGetInt refuses an IVC entry).

int BfPutInt(SkText key, int value);
// The value is stored as a 32-bit float.
int BfPutRea(SkText key, double value);
int BfPutDbl(SkText key, double value);
// A missing text is stored as missing.
int BfPutTxt(SkText key, SkText text);

int BfGetInt(SkText key, int& value);
int BfGetRea(SkText key, float& value);
int BfGetDbl(SkText key, double& value);
// text: a copy of the stored text, none when the stored text is missing.
int BfGetTxt(SkText key, std::optional<std::string>& text);

// ---- Vectors ------------------------------------------------------------------
// Put of n = values.size() values: an entry of another type gives -2 and is
// left as it was; an entry of the routine's type first loses its values (count
// 0). An absent key with n = 0 creates nothing; an absent key with n > 0 is
// appended. The n values are copied in and the count becomes n. -99 when the
// array cannot be allocated ("Cannot allocate int vector of <n> values", and
// float, double or text): the entry keeps count 0.

int BfPutIvc(SkText key, std::span<const int> values);
int BfPutRvc(SkText key, std::span<const float> values);
int BfPutDvc(SkText key, std::span<const double> values);
int BfPutTvc(SkText key, std::span<const std::string> texts);

// Get of a slice: values (cleared first) receives the values from index start
// (counted from 0) on, at most maxCount of them when maxCount > 0, else all
// to the end. The vector type and its scalar twin are accepted (IVC or INT,
// RVC or REA, DVC or DBL, TVC or TXT); a scalar gives its one value for start
// 0 and nothing for any other start. A start past the end gives no values and
// no report.
//   0 done (values.size() is the count got); -1 absent key; -2 another type
//   (expected "IVC or INT" and so on); -3 start below 0 (the index in the
//   message is start); -99 the array cannot be allocated.
// BfGetTvc gives a missing TXT text as the empty text.

int BfGetIvc(SkText key, int maxCount, int start, std::vector<int>& values);
int BfGetRvc(SkText key, int maxCount, int start, std::vector<float>& values);
int BfGetDvc(SkText key, int maxCount, int start, std::vector<double>& values);
int BfGetTvc(SkText key, int maxCount, int start, std::vector<std::string>& texts);

// Text index (counted from 0) of a TVC entry, or the text of a TXT entry
// (index 0 only). text is reset to none first and receives a copy (none for a
// missing TXT text). -1 absent key; -2 another type (expected "TVC or TXT");
// -3 index outside 0 .. count - 1 (the index in the message is the given one).
int BfGetTv1(SkText key, int index, std::optional<std::string>& text);

// ---- Inquiries and maintenance ------------------------------------------------
// None of these reports anything.

// The entry of the current buffer with that key, none when absent.
const BfEntry* BfFindEntry(SkText key);
// The line a get reports for a key the buffer lacks ("Cannot find any data
// with key: KEY", "NULL" for no key), made in a room kept between calls: it
// stays valid until the next call.
std::string_view BfNoKeyLine(std::optional<std::string_view> key);
// Keeps in keys, in their order, those whose entry in the current buffer (as
// BfFindEntry finds it) is of type INT; the others are removed. The buffer is
// found once for all of them.
void BfKeepIntKeys(std::vector<std::string_view>& keys);
// The entry's count; 0 when the key is absent.
int BfGetNval(SkText key);
// The entry's type name ("INT" ... "TVC"); none when the key is absent.
std::optional<std::string> BfGetType(SkText key);
// TXT: the text's length (0 for a missing text); TVC: the longest text's
// length; 0 for any other type and for an absent key.
int BfGetTxtLen(SkText key);
// The name of a type code; none for a code outside 1 to 8.
std::optional<std::string> BfTypeName(int code);
// Removes the entry with that key from the current buffer with its values; an
// absent key is no error. An iteration under way goes on with the entry that
// followed the removed one.
void BfDelete(SkText key);

// Iteration over the current buffer in entry order: BfFirstEntry goes to the
// first entry, BfNextEntry to the following one. Each sets key and type to the
// entry reached and returns true; past the last entry (or in an empty buffer)
// key is none, type 0 and the result false, and it stays there. Puts do not
// move the cursor; a new entry appended during an iteration is reached by it.
bool BfFirstEntry(std::optional<std::string>& key, int& type);
bool BfNextEntry(std::optional<std::string>& key, int& type);

// Appends a new entry of the type code (1 to 8) with count 0 to the current
// buffer, without looking for the key. Returns it; none for a code outside 1
// to 8, without a current buffer, or when it cannot be allocated (-99 under
// "BfAppendEntry" with the lines "Out of memory in: BfAppendEntry" and
// "Cannot append key: <key> of type: <code>").
const BfEntry* BfAppendEntry(SkText key, int type);

// ---- Change records ---------------------------------------------------------------
// The keys changed in one buffer since a point (BfChanges, in
// ui/buffer/buffer_entries.hpp).
// The current buffer records its changes into changes from now on (none:
// no more); the record is the caller's, and the buffer forgets it when it is
// made anew (BfReset). Nothing without a current buffer.
void BfRecordChanges(BfChanges* changes);
// The record the current buffer keeps its changes in; none when it keeps none.
const BfChanges* BfChangesRecorded();

// ---- Module -------------------------------------------------------------------

// The version record of the module (name "STAGEIO", version "1.1-05"), for
// REGVRS at program start-up.
void VRSTAGEIO(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

// Back to the start state: no buffers, no current buffer, report context
// empty. For tests; the program never calls it.
void BfReset();

}  // namespace kestra
