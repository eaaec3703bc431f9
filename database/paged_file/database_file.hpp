// The database file: direct-access records of 4096-word pages, numbered from
// 1, in the machine's byte order.
//
// Layout:
//   Pages 1..P0, P0 = (23*MXDIR + 27) div 4096 + 1, hold the 28-word header
//   followed by the directory table of MXDIR entries of 23 words.
//   Header words: 1 code word -13579, 2 version 941101, 3 header words (28),
//   4 entry words (23), 5 open counter, 6 close counter, 7 4096, 8..10 zero,
//   11..16 NBYIN 4, NBYRE 4, NBYDP 8, NALLO 2, NGBTS 3, LNPAG 4096,
//   17..26 layout words of control areas and records (30, 16, 72, 29, 16, 72,
//   31, 10, 5, 1), 27 MXDIR, 28 last page of the file.
//   Directory entry: 1 first page of the control area (0 empty slot),
//   2 SZDDT, 3 MSDIR, 4..23 title, 80 characters packed four to a word.
//   Every further page belongs to a directory's control area or data; the
//   file only grows.
// A run of pages starting at page P with base word number B holds word w at
// page P + (w - B) div 4096, position (w - B) mod 4096 + 1.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "database/paged_file/file_status.hpp"

namespace kestra {

// Positions of the header words in the 28-word array that holds them
// (word w of the layout above at position w - 1).
enum DsHeaderWord : std::size_t {
  kHdrCode = 0,        // code word -13579
  kHdrVersion = 1,     // version of the layout
  kHdrOpenCount = 4,   // raised at every opening
  kHdrCloseCount = 5,  // raised at every orderly close
  kHdrConstants = 10,  // first of the six machine constants
  kHdrMaxDir = 26,     // MXDIR
  kHdrLastPage = 27,   // last page of the file
  kHdrWords = 28,
};

// Errors of the programming class (kDsUnitNotPositive, kDsUnitInUse,
// kDsBadStatus, kDsMxdirNotPositive, kDsMxdirTooLarge) stop the program;
// the statuses listed under IERR come back, after their message.

// Parameters of the database layer: data-structure version, bytes per
// integer, real and double, 80, the page area's frames (at least 64) and the
// page length.
void DSPARQ(int& JDSVNO_, int& JNBYIN_, int& JNBYRE_, int& JNBYDP_, int& N80, int& MXPAG, int& JLNPAG_);

// Opens (JOLD) or creates (JNEW: an old file of that name is kept as its
// backup; JSCR: removed at close) the database file NAME on unit DBUNI (> 0,
// not open). MXDIR in (JNEW, JSCR): directories the file can hold, 1 to
// (INT_MAX - 27) / 23; out (JOLD): the file's. An old file's header is
// checked; one that was not closed properly is repaired with the first
// change of a run that claimed it for writing (kDsNotClosed said), a journal left by a crash is reported
// (kDsUnfinishedSave) and used; one that was not closed properly, has no
// journal beside this name and has other names (hard links) is refused. An
// opening of an old file writes nothing. IERR: 0; kDsOpenFailed (cannot
// open, in use, or the case above); kDsExtendFailed; kDsNotADatabase; kDsConvertFile; kDsFileParameters;
// kDsReadFailed (a damaged header or a file shorter than it says: said so);
// a file-layer status. On failure the file is closed (a new one deleted).
void DSDBFO(int DBUNI, int STAT, std::string_view NAME, int& MXDIR, int& IERR);

// Opens file NAME on DBUNI with status STAT (JNEW, JSCR, else old) and
// records of LNPAG words, and opens its journal. IERR: 0 or the unit's
// status (IOS_FILE_LOCKED for a file in use), said with kDsOpenFailed.
void DSIFOP(int DBUNI, int STAT, int LNPAG, std::string_view NAME, int& IERR);

// Closes the file on DBUNI ("delete" or "DELETE" in STATUS removes it and
// its journal). IERR: kFileOk, or kFileCloseFailed said with
// kDsCloseFailed.
void DSIFCL(int DBUNI, int LNPAG, std::string_view STATUS, int& IERR);

// Writes COUNT zero pages from page FIRST (through the journal). IERR: 0 or
// the unit's status, said with kDsExtendFailed.
void DSIFA1(int DBUNI, int LNPAG, int FIRST, int COUNT, int& IERR);

// Reads or writes COUNT pages from file page FIRST to or from the page area
// from word OFFSET (a common index). IERR: 0; kFileOutside (a page below
// 1); the unit's status.
void DSIFRP(int DBUNI, int LNPAG, int FIRST, int COUNT, long long OFFSET, int& IERR);
void DSIFWP(int DBUNI, int LNPAG, int FIRST, int COUNT, long long OFFSET, int& IERR);

// Reads or writes words W1..W2 of the run of pages from page P with base
// word number B (W1 >= B, P >= 1); word w is AREA[w - W1], and AREA must
// hold them all. IERR: 0; kFileOutside (a run outside the file's numbering
// or larger than AREA); the unit's status.
void DSIFRA(int DBUNI, int LNPAG, int P, long long B, long long W1, long long W2, std::span<int> AREA,
            int& IERR);
void DSIFWA(int DBUNI, int LNPAG, int P, long long B, long long W1, long long W2, std::span<const int> AREA,
            int& IERR);
// The same runs to and from the page area: word w is IC(BASEIC + w - W1).
void dsReadRunToCommon(int DBUNI, int P, long long B, long long W1, long long W2, long long BASEIC,
                       int& IERR);
void dsWriteRunFromCommon(int DBUNI, int P, long long B, long long W1, long long W2, long long BASEIC,
                          int& IERR);

// Extends the file on DBUNI by COUNT (>= 0) pages after its last page
// (WRITE: written as zeros; the header's last page, or that of the open
// directories, follows). FIRST out: the first new page. IERR: 0;
// kFileOutside (page numbers beyond INT_MAX or a negative COUNT); the
// status of DSIFA1 or of the header's write.
void DSIFXT(int DBUNI, int COUNT, bool WRITE, int& FIRST, int& IERR);

// Claims the file on DBUNI for writing when a directory of it is opened for
// writing and has passed every check: the file is locked against every
// other opening and a journal left by a crash is played back. A repair of
// the header and the raised opening count are written with the first
// change of the file (before any page of it is changed), so a run that
// changes nothing writes nothing. IERR 0, or the status of the refusal
// (already reported, naming the file): IOS_FILE_LOCKED,
// IOS_ACCESS_NOT_ALLOWED (the file has several names: hard links, or its
// folder is not writable, so no journal can be made) or the file layer's
// status.
void dsClaimForWriting(int DBUNI, int& IERR);

// Writes the raised opening count of the file on DBUNI now, if it is
// claimed for writing and has not been written yet (every write of a page
// does so first). Returns 0 or the file layer's status.
int dsWritePendingHeader(int DBUNI);

// Reports the failed write of the file on DBUNI (kDsWriteFailed naming the
// file and the cause, the input/output status STATUS) for ROUTINE.
void dsReportWriteFailed(int DBUNI, int status, std::string_view routine);

// Reports that the file on DBUNI is damaged (kDsReadFailed naming the file,
// then WHAT) for ROUTINE.
void dsReportDamaged(int DBUNI, std::string_view routine, std::string_view what);

// Header words 1..28 of the file on DBUNI (last page: word 28; the opening
// count and repair not yet written are shown). Returns 0 or a file-layer
// status.
int dsReadHeader(int DBUNI, std::span<int, kHdrWords> header);

// Whether the raised opening count (or a repair) of the file on DBUNI still
// waits for the first change of the file.
bool dsHeaderPending(int DBUNI);

}  // namespace kestra
