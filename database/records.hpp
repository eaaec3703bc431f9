// Record storage of a directory: record addresses with generation numbers,
// record headers and trailers, the chain of each table's records, the
// free-space list with its allocation and coalescing rules, creation of
// fixed- and variable-length records, deletion with dynamic arrays, and the
// checks of table numbers, field numbers and record addresses.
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

void DSRECN(int IDTAB, int& IAREC, int& IERR);
// The number of records of table IDTAB.
void DSNREC(int IDTAB, int& N);
// Steps through the table's records in storage order: from IAREC = -1 to the
// first (JALLNX) or last (JALLPV) record, else to the record after or before
// IAREC; -1 when there is none.
void DSADAD(int IDTAB, int JDIRCT, int& IAREC);
// Deletes the record (its dynamic arrays are not freed: DSRECDD does that).
void DSRECD(int IDTAB, int IAREC);
void DSRECV(int IDTAB, int NVFLD, std::span<const int> ASZFLD, std::span<const int> AIDFLD, int& IAREC,
            int& IERR);
void DSRECT(int IAREC, int& IDTAB);
bool DSRECOK(int IAREC, int IDTAB);
void DSRECDD(int IDTAB, int IAREC);
void DSTCLR(int IDTAB);
void DSIDAL(int& LEN, long long& INDEX, int& IAREC, int& IERR);
void DSIDLB(long long INDEX, int IAREC);
void DSIRHD(int IDTAB, int LEN, long long INDEX, int IAREC);
void DSIRIN(int IDTAB, long long INDEX);
void DSIRCD(int IDTAB, long long INDEX, int IAREC);
void DSICTB(int MODE, int IDTAB, int& IERR);
void DSICFL(int MODE, int IDFLD, int& IERR);
void DSICAD(int IDTAB, int IAREC, int& IERR);
void DSIDFT(int IDTAB, int& IAREC);

// One word of the block at address IAREC (page loaded as needed; a write
// marks the page dirty).
int dsBlockWord(int IAREC, int k);
void dsSetBlockWord(int IAREC, int k, int value);

}  // namespace kestra
