// Shared internals of the paged database modules: directory epochs for the
// caches that belong to one opened directory, and record-word access with
// its checks for the database's own tables.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Raised whenever a directory is opened or closed or the page area is
// initialised; caches tied to "the current directory" compare it together
// with the slot so that they never answer for another file's directory.
long long dsDirectoryEpoch();
void dsBumpDirectoryEpoch();
// Raised whenever a table or field is defined (DSTAB, DSFLD): what was
// learnt from the description of the current directory is stale.
long long dsDescriptionEdits();
void dsNoteDescriptionEdit();

// The current directory's description as an answer learnt from it knows
// it: another directory, or any definition since, makes it stale.
struct DsDescriptionStamp {
  long long epoch = -1;
  long long edits = -1;
  int slot = -1;
  bool operator==(const DsDescriptionStamp&) const = default;
};
DsDescriptionStamp dsDescriptionStamp();

// What is learnt of one field at a time holds under this: the description,
// where the current directory's field table lies and how many fields it has
// (0 without a current directory).
struct DsFieldTableStamp {
  DsDescriptionStamp description;
  int offld = 0;
  int mxfld = 0;
  bool operator==(const DsFieldTableStamp&) const = default;
};
DsFieldTableStamp dsFieldTableStamp();

// What is learnt from the description of one table at a time, kept while
// the stamp it was learnt under (whatever the knowledge depends on: the
// directory, the description edits, ...) stays the same; a new stamp
// forgets every table's.
template <typename Stamp, typename Value>
class DsTableMemo {
 public:
  // The value of table IDTAB under stamp NOW, filled by FILL(value) when it
  // is not known yet.
  template <typename Fill>
  const Value& get(const Stamp& now, int IDTAB, Fill fill) {
    if (!known_ || !(stamp_ == now)) {
      stamp_ = now;
      known_ = true;
      byTable_.clear();
      read_.clear();
    }
    const auto at = static_cast<std::size_t>(IDTAB < 0 ? 0 : IDTAB);
    if (at >= byTable_.size()) {
      byTable_.resize(at + 1);
      read_.resize(at + 1, 0);
    }
    if (read_[at] == 0) {
      fill(byTable_[at]);
      read_[at] = 1;
    }
    return byTable_[at];
  }

 private:
  bool known_ = false;
  Stamp stamp_{};
  std::vector<Value> byTable_;  // index IDTAB
  std::vector<char> read_;
};

// Raises error IERR under routine NAME with the values listed (see DSERRMSG).
void dsRaise(int IERR, std::string_view NAME, std::initializer_list<int> IVALS, std::string_view TEXT = "");

// Refuses (error -68, fatal) a change to the current directory when it was
// opened for reading only; NAME is the routine asked to change it. Every
// change of a record of table IDTAB passes here, which raises the table's
// write stamp (dsTableWriteStamp).
void dsRequireWritable(std::string_view NAME, int IDTAB);

// The common index of record IAREC (page loaded, length LEN words or 0 for
// the record's own length); a record that cannot be brought in is a fatal
// "not available" error (-40) raised under NAME.
long long dsLocate(int IAREC, int LEN, std::string_view NAME);

// Stops because record or block IAREC could not be brought into the page
// area: kDsPageAreaFull when the page area had no frames for it; otherwise
// kDsDamagedFile when the address was read from the file (STORED) or lies in
// the directory's used space (whose pages a sound file always holds), else
// kDsNotAvailable (the caller's address).
[[noreturn]] void dsRaiseNotLoaded(int IAREC, std::string_view NAME, bool STORED);

// The common index of record IAREC read from the file (a link of a table's
// chain, an entry of a key index): anything but a live record (of table
// IDTAB when IDTAB > 0) means the file is damaged (kDsDamagedFile under
// NAME).
long long dsLocateStored(int IAREC, int IDTAB, std::string_view NAME);
// DSICAD, answering also the location of the record (its first word) that
// its checks found.
long long dsCheckedRecord(int IDTAB, int IAREC, int& IERR);

// Generic field access for the database's own tables: one integer, a fixed
// integer array, a fixed text field and the variable fields of VAR.
int dsGetInt(int IDTAB, int IAREC, int IDFLD);
void dsPutInt(int IDTAB, int IAREC, int IDFLD, int value);
void dsGetInts(int IDTAB, int IAREC, int IDFLD, std::span<int> values);
void dsPutInts(int IDTAB, int IAREC, int IDFLD, std::span<const int> values);
// dsPutInts for a caller that writes several fields of one record in turn:
// CHECKED holds the record's index as the last such put left it when the
// words it wrote stayed inside the record's body, where no check of the
// record reads, so that the check would find it again (0 for a check); it
// is set for the next put. Every check is counted as if it were made.
void dsPutRecordInts(int IDTAB, int IAREC, int IDFLD, std::span<const int> values, long long& CHECKED);
std::string dsGetText(int IDTAB, int IAREC, int IDFLD);
void dsPutText(int IDTAB, int IAREC, int IDFLD, std::string_view text);
// Stores words at the field's position; a key field whose words change is
// moved in its key index first (when its key-index table keeps an index).
void dsPutFieldWords(int IDTAB, int IAREC, int IDFLD, std::span<const int> words);
// The same for a caller that has just checked the record (DSICAD) and found
// it at present index C: the check is counted as the translation it makes.
void dsPutCheckedFieldWords(int IDTAB, int IAREC, int IDFLD, long long C, std::span<const int> words);

// Where field IDFLD lies in the record at common index C: the first word of
// its values and the words they may take; for a variable-length field also
// its header (allocated count, used count -1 until set, offset; stored as
// reals or doubles for real and double arrays, read rounded). A field that
// would leave the record is an addressing error (-3) raised under NAME.
struct DsFieldPlace {
  long long c = 0;       // the record's first word
  long long first = 0;   // first word of the values
  long long words = 0;   // words the values may take
  long long alloc = 0;   // variable-length: allocated count
  long long used = 0;    // variable-length: used count (-1 never set)
  long long header = 0;  // variable-length: first word of the header
  bool variable = false;
};
DsFieldPlace dsFieldPlace(long long C, int IAREC, int IDFLD, std::string_view NAME);
// Sets the used count of a variable-length field of kind KIND.
void dsSetUsedCount(const DsFieldPlace& place, int KIND, long long used);

// The field's element kind and lengths as the definition stored them.
int dsFieldKind(int IDFLD);

}  // namespace kestra
