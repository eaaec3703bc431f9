// Records of a directory: creation of fixed- and variable-length records
// (entered in the table's key indexes), deletion, and the record's table and
// liveness; deletion with the dynamic arrays is theirs (dynamic_arrays.hpp). The blocks they live in, the
// table chains and the argument checks are the record blocks below (record_blocks.hpp), which the key indexes
// use too.
#pragma once

#include <span>

#include "database/records/record_blocks.hpp"

namespace kestra {

// Status values: IERR 0 is success; messages of the programming class stop
// the program (see directories.hpp); a damaged record layout or free list
// stops with kDsDamagedFile. Checks "at check level L" follow DSCHKL (1: none,
// 5: all).

// Creates a record of fixed-length table IDTAB (INIST JINIT: fields zero,
// address fields -1) and enters it in every key index of the table with a
// key that sorts last (integer keys numbered on from the last). IAREC out:
// its address, -1 on failure. IERR: 0; kDsNoSpace (the directory's data
// space is full), kDsNoFreePages (the page area is full); either leaves no
// record. Stop: no current directory, IDTAB outside 1..MXTAB, a
// variable-length table (kDsUseDSRECV), a read-only directory (kDsReadOnly),
// an undefined table at check level 5.
void DSRECN(int IDTAB, int& IAREC, int& IERR);

// Deletes record IAREC of table IDTAB: out of every key index, out of the
// table's chain, its space freed (its dynamic arrays are not freed: DSRECDD
// does that). The record is always checked (DSICAD). Stop: a read-only
// directory, IDTAB outside 1..MXTAB, a record that is not one of IDTAB.
void DSRECD(int IDTAB, int IAREC);

// Creates a record of variable-length table IDTAB: NVFLD (the table's number
// of variable-length fields, at most the size of both arrays) fields
// AIDFLD(k) get room for ASZFLD(k) >= 0 elements. IAREC, IERR as DSRECN
// (kDsNoSpace also when the record would exceed the data space). Stop: a
// fixed-length table (kDsUseDSRECN), a wrong NVFLD (kDsBadCount), a field
// that is not variable (kDsNotVariable), not of IDTAB (kDsFieldNotInTable),
// a negative size (kDsBadSize) or a field given twice (kDsRepeatedField).
void DSRECV(int IDTAB, int NVFLD, std::span<const int> ASZFLD, std::span<const int> AIDFLD, int& IAREC,
            int& IERR);

// The table of record IAREC (IDTAB out). Stop: an address that is no live
// record (checked from check level 2, and always when it lies outside the
// data space).
void DSRECT(int IAREC, int& IDTAB);

// Whether IAREC is a live record (of table IDTAB when IDTAB > 0). -1 is
// never one; at check level 1 every other address is taken as one.
bool DSRECOK(int IAREC, int IDTAB);

// Whether IAREC is a live record of table IDTAB (of any table when IDTAB <= 0),
// whatever the check level; reports nothing. For addresses read from the file
// (links between records), where a wrong one means a damaged file.
bool dsRecordIsLive(int IAREC, int IDTAB);

}  // namespace kestra
