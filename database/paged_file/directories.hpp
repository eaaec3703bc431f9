// Directories of the paged database: opening (creating) a directory of a
// database file or of memory only, making it current, saving and closing
// it, the end-of-definition check, and the directory table of the file.
//
// Control area of a directory (words from its first word CMDIR):
//   directory control table (30): MXTAB, MXFLD, IDTBC, IDFLC, SZDIR, IADEL,
//     SDDIR, NDDIR, MXDEL, SZMIN, ITIME(5), CTIME(5), WTIME(5), RTIME(5)
//   table entries 29*MXTAB, field entries 31*MXFLD, record-access entries
//   10*MXTAB, DBA (K+1: file page of each virtual page), CMA (K+1: common
//   index of each virtual page in memory; not stored in the file).
// The file copy is the first SZDDT + K + 1 words from page DBDIR on.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Status values: IERR 0 is success. Messages of the programming class
// (DsError -21 to -112 except the description errors -31 to -59) stop the
// program and never return; the values listed under "IERR" are the ones
// that come back, the ones listed as stopping never do.
// A status of the file layer (-3 for a run outside the file, or the
// input/output status of the unit, see platform/units.hpp) comes back as it
// is, after its message.

// Opens directory IDDIR (1..MXDIR of the file) of the database file on unit
// DBUNI and makes it current. DOSTA: JNEWRW creates it (DBUNI 0: a directory
// in memory only), JOLDRW opens it for reading and writing, JOLDR for
// reading only; any other DOSTA, or DBUNI 0 with another DOSTA, stops with
// kDsBadStatus. XXUNI (0, or a unit not yet open) and PMDIR (JCOMON or
// JPARAM: whether table and field numbers are chosen by the layer or given)
// are kept with the directory. TXDIR in: the title of a new directory (80
// characters kept); out: the stored title, 80 characters. MXTAB, MXFLD,
// MSDIR in for JNEWRW (below 1: 48 tables, 144 fields, 16 777 216 words;
// MSDIR is rounded up to whole pages and must stay below kMaxMsdir, else
// kDsMsdirTooLarge stops), out: the directory's values. Opening for writing
// first claims the file (dsClaimForWriting).
// IERR: 0; kDsOpenFailed (the file is in use); kDsNoFreePages (the page
// area cannot hold the control area); kDsReadFailed (the directory's entry
// or control area is damaged: said so, nothing opened); a file-layer
// status. Stop: a bad DBUNI, XXUNI, DOSTA or PMDIR; kDsDirectoryDefined
// (JNEWRW of a used entry), kDsDirectoryUndefined (an empty entry opened),
// kDsDirectoryCreate (no free slot in the page area), kDsDirectoryOpen.
void DSDIRO(int DBUNI, int IDDIR, int DOSTA, int XXUNI, int PMDIR, std::string& TXDIR, int& MXTAB, int& MXFLD,
            int& MSDIR, int& IERR);

// Saves and/or closes directory IDDIR of the file on DBUNI. CODE 0, 1: save
// and close; 2: save and keep open; 3: close without a save (pages the
// directory overwrote since its last save get their saved content back); 5:
// close without a save and delete the directory from the file (refused for a
// read-only directory: kDsReadOnly stops). Other CODE values stop with
// kDsBadStatus; DBUNI must be above 0 for CODE 0 to 2. A read-only directory
// saves nothing, and neither does a save of a directory whose file already
// holds everything it would write (dsFileChanged). A save journals every
// page it overwrites first and commits when everything is written. The current directory stays current unless
// it is the one closed. IERR: 0; kDsDirectoryNotOpen stops; a file-layer status of the save (the journal
// keeps the last completed save).
void DSDIRS(int DBUNI, int IDDIR, int CODE, int& IERR);

// Whether a save of a directory of the file on DBUNI opened for writing
// would write anything: a directory whose file already holds all it would
// save is not saved again, so a run that changes nothing leaves the file
// as it was.
bool dsFileChanged(int DBUNI);

// Notes what the directories of the file on DBUNI opened for writing hold
// that the file does not (what their opening put right or brought up to
// date in memory), for dsNothingNewSinceNoted.
void dsNoteUnsaved(int DBUNI);
// True when everything those directories now hold that the file does not
// was held, word for word, when dsNoteUnsaved was called in the same
// opening: nothing has been changed since. False when that cannot be told.
bool dsNothingNewSinceNoted(int DBUNI);

// Ends the definition phase of directory IDDIR on DBUNI (CODE must be 0,
// else kDsBadStatus stops; TEXT is not used). IERR: 0; kDsDescriptionErrors
// when description errors were counted: the directory is then closed
// without a save.
void DSDIRU(int DBUNI, int IDDIR, int CODE, std::string_view TEXT, int& IERR);

// Makes open directory IDDIR on DBUNI current (DBUNI = IDDIR = 0 does
// nothing). IERR: 0 (a directory that is not open stops with
// kDsDirectoryNotOpen).
void DSDIRSET(int DBUNI, int IDDIR, int& IERR);

// The unit and number of the current directory; both 0 when there is none.
void DSDIRGET(int& DBUNI, int& IDDIR);

// Makes page-area directory slot SLOT current: the offsets of its control
// area (DCT, TAB, FLD, RCA, DBA, CMA) are set. A slot outside 1..MCDIR or
// not in use leaves no current directory (CCDIR 0, offsets absent).
void DSICUR(int SLOT);

// Finds the page-area slot of directory IDDIR on DBUNI. MODE 0: the slot of
// the open directory (SLOT > 0). Other MODE (the DOSTA of DSDIRO): a free slot
// for opening it, returned as -slot. IERR: 0; for MODE other than 0 the
// directory table of the file is read: kDsDirectoryDefined (JNEWRW of a used
// entry), kDsDirectoryUndefined (an empty entry), a file-layer status. Not
// open (MODE 0), open already, or no free slot stop the program.
void DSIDRL(int MODE, int DBUNI, int IDDIR, int& SLOT, int& IERR);

// Reads (JCODE 1) or writes (JCODE 2) entry IDDIR of the file's directory
// table: E1 first page of the control area (0: empty entry), E2 SZDDT, E3
// MSDIR, TXDIR the title (80 characters; written packed four to a word).
// IERR: 0 or a file-layer status. Stop: kDsDirectoryRange (IDDIR outside
// 1..MXDIR of the file).
void DSIFDE(int JCODE, int DBUNI, int IDDIR, std::string& TXDIR, int& E1, int& E2, int& E3, int& IERR);

// The version of the file on DBUNI and the title (80 characters) of its
// directory IDDIR; UNDEF true for an empty entry (TITLE blank). IERR: 0 or a
// file-layer status; IDDIR outside 1..MXDIR stops (kDsDirectoryRange).
void DSDIRQ(int DBUNI, int IDDIR, std::string& TITLE, bool& UNDEF, int& VERSION, int& IERR);

// Nine-character date DD-MMM-YY and eight-character time hh:mm:ss.
void DSDATE(std::string& TEXT);
void DSTIME(std::string& TEXT);

}  // namespace kestra
