// Record blocks of a directory: record addresses with generation numbers,
// record headers and trailers, the chain of each table's records, the
// free-space list with its allocation and coalescing rules, the words of a
// block, and the checks of table numbers, field numbers and record
// addresses. The records (records.hpp) and the key indexes (key_index.hpp)
// both stand on these; nothing here calls either.
//
// Record (LEN words, even): 0 IAREC (free: -IAREC), 1 previous record of the
// table (free: previous free block), 2 next record (free: next free block),
// 3 IDTAB, 4 LEN, 5..LEN-2 fields, LEN-1 trailer IAREC (free: -IAREC).
// IAREC = 8 * word address + generation (1..7). Blocks of up to 4096 words
// never cross a page; larger blocks start on a page and are whole pages.
#pragma once

#include <span>

namespace kestra {

// The header words of a record and of a free block, counted from its first
// word; the trailer is the last word (LEN - 1).
enum RecordWord : int {
  kRecAddress = 0,   // IAREC (free block: -IAREC)
  kRecPrevious = 1,  // previous record of the table (free block: previous free block)
  kRecNext = 2,      // next record of the table (free block: next free block)
  kRecTable = 3,     // IDTAB (free block: 0)
  kRecLength = 4,    // LEN, the words of the block
  kRecFields = 5,    // the first field word
};

// Status values: IERR 0 is success; messages of the programming class stop
// the program (see directories.hpp); a damaged record layout or free list
// stops with kDsDamagedFile. Checks "at check level L" follow DSCHKL (1: none,
// 5: all).

// The number of records of table IDTAB (N out, 0 or more). Stop: IDTAB
// outside 1..MXTAB or no current directory; undefined at check level 5.
void DSNREC(int IDTAB, int& N);

// Steps through the table's records in storage order: from IAREC = -1 to the
// first (JALLNX) or last (JALLPV) record, else to the record after or before
// IAREC; -1 when there is none. Stop: another JDIRCT (kDsBadDirection),
// IDTAB outside 1..MXTAB, IAREC not a record of IDTAB (check level 2 on); a
// stored link that is no live record of IDTAB (kDsDamagedFile).
void DSADAD(int IDTAB, int JDIRCT, int& IAREC);

// Allocates a block of LEN words (in: at least 2; out: the words taken,
// even, possibly more; above a page: whole pages) from the free list, or
// from fresh space at the end of the used data space. INDEX out: its first
// word in the page area; IAREC out: its address, -1 on failure. IERR: 0;
// kDsNoSpace (said so: the data space MSDIR is full or LEN exceeds it);
// kDsNoFreePages or a file-layer status when the new page cannot be had.
void DSIDAL(int& LEN, long long& INDEX, int& IAREC, int& IERR);

// Frees the block at IAREC (INDEX its first word, found again when its page
// moved): merged with free neighbours in its page and put on the free list.
// A length that leaves the data space stops with kDsDamagedFile.
void DSIDLB(long long INDEX, int IAREC);

// Writes the header and trailer of the new record IAREC of LEN words and
// appends it to the chain of table IDTAB (counts NOREC and SZREC raised).
void DSIRHD(int IDTAB, int LEN, long long INDEX, int IAREC);

// Sets the address fields of a new record at INDEX of table IDTAB to -1.
void DSIRIN(int IDTAB, long long INDEX);

// Takes record IAREC out of the chain of table IDTAB (NOREC, SZREC lowered,
// NDREC raised). Stop: the record belongs to another table (kDsWrongTable).
void DSIRCD(int IDTAB, long long INDEX, int IAREC);

// Checks table number IDTAB for MODE 1 (access: kDsTableOutOfRange,
// kDsTableNotDefined), 2 (description: kDsTableRange, kDsTableUndefined),
// 3 (range only) or 4 (definition: must be undefined, kDsTableDefined).
// IERR: 0 or the description number of a failed check (MODE 2 to 4, after
// its message); access errors stop; so do no current directory
// (kDsNoCurrent) and another MODE (kDsInternal).
void DSICTB(int MODE, int IDTAB, int& IERR);

// Checks field number IDFLD as DSICTB does for tables (kDsFieldOutOfRange,
// kDsFieldNotDefined; kDsFieldRange, kDsFieldUndefined; kDsFieldDefined),
// and for MODE 3 and 4 that a table is being defined (kDsNoTableYet).
void DSICFL(int MODE, int IDFLD, int& IERR);

// Checks that IAREC is a live record of table IDTAB. Every failure stops:
// kDsNoCurrent, kDsNoRecord (outside the data space, no record there),
// kDsDeletedRecord, kDsWrongTable (a record of another table); a page of the
// used space that cannot be brought in stops as dsRaiseNotLoaded says.
void DSICAD(int IDTAB, int IAREC, int& IERR);

// One word of the block at address IAREC, a link read from the file (page
// loaded as needed; a write marks the page dirty). A block that does not
// name itself IAREC (or -IAREC) is a damaged file.
int dsBlockWord(int IAREC, int k);
void dsSetBlockWord(int IAREC, int k, int value);

// How many records of table IDTAB have been taken out of its chain (deleted)
// in this process, whatever the directory: a cache of record addresses that
// saw another count must not trust them.
long long dsRecordsUnlinked(int IDTAB);

// Keeps the page of block IAREC pinned while the caller holds its location
// across calls that may load other pages; the page is released dirty.
class DsBlockPin {
 public:
  explicit DsBlockPin(int iarec);
  // For a caller that has just had INDEX, the block's present common index,
  // from an address translation: pins the frame holding it without finding
  // the page again.
  DsBlockPin(int iarec, long long index);
  ~DsBlockPin();
  DsBlockPin(const DsBlockPin&) = delete;
  DsBlockPin& operator=(const DsBlockPin&) = delete;

 private:
  int iarec_;
};

// Whether the record header at location C of the page area describes the
// live record IAREC.
bool dsLiveHeader(long long c, int iarec);

}  // namespace kestra
