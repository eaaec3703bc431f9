// Record files by unit number.
//
// Stands in for the record-oriented file layer that the system was written
// against: files are connected to small integer unit numbers and read and
// written as records: text lines (formatted sequential), length-framed binary
// records (unformatted sequential) and fixed-length binary records addressed
// by number (direct access). Units 5, 6 and 0 start connected to standard
// input, standard output and standard error; opening a file on one of them
// replaces that connection until the unit is closed again.
//
// Direct-access records are read and written with positioned I/O on the
// file descriptor (no stream buffer, so a read never has to flush). A file
// can be locked as a whole (shared or exclusive) against other openings in
// this or any other process, synced to the device and cut back to a number
// of records; a side file beside it (a rollback journal) is read and written
// by byte offset.
//
// What it does not do: list-directed input, Fortran edit descriptors (those
// live in base/text/fortran_format.hpp), record locking, sharing one file between
// two units, or the foreign record markers of other compilers' files.
//
// Sequential records go through the stream's buffer and reach the file when
// it is full, at a flush and at the close. When the buffer cannot be written
// (a full disk) its records are lost: the write that found it fails, the
// unit then refuses records with the same status until a flush or the close
// has reported the loss (so that no later record lands behind a gap), and a
// formatted file is cut back to the end of its last whole line.
//
// Every call returns an I/O status: 0 success, -1 end of file, otherwise one
// of the error numbers below (the numbers of the base services' status
// table, so that UTIOSTXT can explain them).
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::platform {

inline constexpr int IOS_OK = 0;
inline constexpr int IOS_EOF = -1;
inline constexpr int IOS_RECORD_OUT_OF_RANGE = 25;
inline constexpr int IOS_NOT_CONNECTED = 26;  // "OPEN OR DEFINE FILE REQUIRED"
inline constexpr int IOS_CLOSE_ERROR = 28;
inline constexpr int IOS_FILE_NOT_FOUND = 29;
inline constexpr int IOS_OPEN_FAILURE = 30;
inline constexpr int IOS_MIXED_ACCESS = 31;
inline constexpr int IOS_INVALID_UNIT = 32;
inline constexpr int IOS_INCONSISTENT_RECL = 37;
inline constexpr int IOS_WRITE_ERROR = 38;
inline constexpr int IOS_READ_ERROR = 39;
inline constexpr int IOS_FILE_NAME_ERROR = 43;
inline constexpr int IOS_KEYWORD_VALUE_ERROR = 45;
inline constexpr int IOS_WRITE_TO_READONLY = 47;
inline constexpr int IOS_ACCESS_NOT_ALLOWED = 600;
inline constexpr int IOS_FILE_EXISTS = 601;
inline constexpr int IOS_TOO_MANY_OPEN = 603;
inline constexpr int IOS_BAD_UNFORMATTED = 605;
inline constexpr int IOS_FILE_LOCKED = 607;  // "FILE READ-ONLY OR LOCKED AGAINST WRITING"
inline constexpr int IOS_NO_SPACE = 608;
inline constexpr int IOS_NOT_FOR_READING = 612;

inline constexpr int MAX_UNIT = 999;

enum class UnitAccess { Sequential, Direct };
enum class UnitForm { Formatted, Unformatted };
// Old: must exist. New: must not exist. Scratch: nameless, deleted on close.
// Unknown: opened when present, created when absent. Replace: created anew.
// NewLocked: New, but made under a name of its own and locked exclusively
// (unitLock) before it appears under its name, so that no other opening can
// take or move it first (IOS_FILE_EXISTS when a file of that name is there).
enum class UnitStatus { Old, New, Scratch, Unknown, Replace, NewLocked };

struct UnitOpenSpec {
  std::string file;  // ignored for Scratch
  UnitStatus status = UnitStatus::Unknown;
  UnitAccess access = UnitAccess::Sequential;
  UnitForm form = UnitForm::Formatted;
  bool readOnly = false;
  bool append = false;  // position after the last record (sequential only)
  int recl = 0;         // record length in bytes; required for direct access
};

// Connects the unit to a file. A unit already connected is closed first.
int unitOpen(int unit, const UnitOpenSpec& spec);
// Disconnects the unit. A scratch file, or any file when keep is false, is
// deleted. Closing an unconnected unit succeeds. The status of records lost
// and not yet reported, or of the last buffer that cannot be written, is the
// close's (the unit is disconnected all the same).
int unitClose(int unit, bool keep = true);
int unitRewind(int unit);
// Writes the buffered records to the file; the status of records lost since
// the last flush, or of this write. Either is reported once.
int unitFlush(int unit);
bool unitIsOpen(int unit);
// Whether the unit is connected to a terminal (standard input read from a
// user, not from a file or pipe).
bool unitIsTerminal(int unit);
// The file name the unit is connected to ("" for scratch and standard streams).
std::string unitFileName(int unit);
// The name of the unit's file with every symbolic link and relative part
// resolved (the same for every path that leads to the file, except another
// hard link), or "" when the unit has no file.
std::string unitRealFileName(int unit);
// The number of names (hard links) of the unit's file, or -1.
int unitLinkCount(int unit);
// The folder of the unit's file when this process may not make files in
// it, else "".
std::string unitFolderNotWritable(int unit);
// Record length in bytes of a connected unit (0 for sequential without one).
int unitRecordLength(int unit);

// Formatted sequential records: one text line each.
int unitWriteLine(int unit, std::string_view record);
int unitReadLine(int unit, std::string& record);

// Unformatted sequential records, framed by their byte count.
int unitWriteRecord(int unit, std::span<const std::byte> record);
int unitReadRecord(int unit, std::vector<std::byte>& record);

// Direct-access records, numbered from 1. A short write pads the record with
// zero bytes; a read of a record past the end of the file gives IOS_EOF.
int unitWriteDirect(int unit, int record, std::span<const std::byte> data);
int unitReadDirect(int unit, int record, std::span<std::byte> data);

// Whole-file locks held by one opening (one unit): Shared locks coexist,
// an Exclusive lock excludes every other opening, in this process or any
// other. A lock is changed in place (shared to exclusive and back) and ends
// when the unit is closed. IOS_FILE_LOCKED when another opening holds a
// conflicting lock; the lock held before stays as it was.
enum class UnitLock { None, Shared, Exclusive };
int unitLock(int unit, UnitLock mode);
// Moves FILE aside to BACKUP (an older backup is replaced) before a new file
// of that name is made, holding an exclusive lock on it while it is moved,
// so that a file another opening uses is never moved. IOS_OK also when FILE
// does not exist; IOS_FILE_LOCKED when another opening holds a lock on it.
int fileMoveAsideUnused(const std::string& file, const std::string& backup);

// Forces what was written to the unit's file onto the device.
int unitSync(int unit);
// Number of whole records of a direct-access unit's file, or -1.
long long unitRecordCount(int unit);
// Cuts a direct-access unit's file back to its first RECORDS records.
int unitTruncate(int unit, long long records);

// A plain binary file read and written at byte offsets: the side file that
// a unit's file may keep beside it (the database's rollback journal). Not a
// unit: it has no number and no record structure.
class SideFile {
 public:
  SideFile() = default;
  SideFile(const SideFile&) = delete;
  SideFile& operator=(const SideFile&) = delete;
  SideFile(SideFile&& other) noexcept;
  SideFile& operator=(SideFile&& other) noexcept;
  ~SideFile();

  // Opens FILE for reading and writing (CREATE: created empty, replacing
  // any file of that name) or for reading only.
  int open(const std::string& file, bool create);
  int openForReading(const std::string& file);
  bool isOpen() const { return fd_ >= 0; }
  // Whether FILE still names the file this one has open (it may have been
  // removed or replaced under that name since).
  bool isNamed(const std::string& file) const;
  // IOS_EOF when fewer than data.size() bytes lie at OFFSET.
  int read(long long offset, std::span<std::byte> data) const;
  int write(long long offset, std::span<const std::byte> data);
  int sync();
  long long size() const;
  void close();

 private:
  void identify();

  int fd_ = -1;
  std::string name_;  // for the fault check
  // The open file's device and inode, taken once at its opening: the
  // descriptor keeps leading to that file, so a check of the name asks only
  // the name again (one call before each of the database's page writes).
  bool identified_ = false;
  unsigned long long device_ = 0;
  unsigned long long inode_ = 0;
};

bool fileExists(const std::string& file);
// Removes FILE and makes its removal durable (syncs its folder).
int fileRemoveDurably(const std::string& file);
// Makes the creation or removal of entries of FILE's folder durable.
int syncFolderOf(const std::string& file);

// Ends the layer's work for the run: flushes and closes every connected unit.
void unitsCloseAll();

// Fault injection for tests, as MemSetHeap does for memory: before every
// write of a record, flush and close of a unit, the installed check is asked
// with the unit and the operation; a status other than IOS_OK makes the call
// fail with that status (IOS_NO_SPACE for a full disk, IOS_WRITE_ERROR) and
// leave the file as it was. A failed close still disconnects the unit, with
// its unwritten data lost. Sync: unitSync. An empty function removes the check.
enum class UnitOperation { Write, Flush, Close, Sync };
using UnitFaultCheck = std::function<int(int unit, UnitOperation operation)>;
void unitSetFaultCheck(UnitFaultCheck check);

// The same for files that are not units: before every write and sync of a
// side file, every removal by fileRemoveDurably and every sync of a folder
// (syncFolderOf, and the one after a removal) the check is asked with the
// file's name (for a folder sync: the name of the file whose entry it makes
// durable); a status other than IOS_OK fails the call with that status and
// leaves the file (or its folder entry) as it was.
enum class FileOperation { Write, Sync, Remove, FolderSync };
using FileFaultCheck = std::function<int(const std::string& file, FileOperation operation)>;
void fileSetFaultCheck(FileFaultCheck check);

}  // namespace kestra::platform
