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

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Parameters of the database layer.
void DSPARQ(int& JDSVNO_, int& JNBYIN_, int& JNBYRE_, int& JNBYDP_, int& N80, int& MXPAG, int& JLNPAG_);

// Opens (JOLD) or creates (JNEW, JSCR) the database file NAME on DBUNI.
void DSDBFO(int DBUNI, int STAT, std::string_view NAME, int& MXDIR, int& IERR);

// Version of the file and title of directory IDDIR; UNDEF true for an empty slot.
void DSDIRQ(int DBUNI, int IDDIR, std::string& TITLE, bool& UNDEF, int& VERSION, int& IERR);

// Low-level page and word-run transfers.
void DSIFOP(int DBUNI, int STAT, int LNPAG, std::string_view NAME, int& IERR);
void DSIFCL(int DBUNI, int LNPAG, std::string_view STATUS, int& IERR);
void DSIFA1(int DBUNI, int LNPAG, int FIRST, int COUNT, int& IERR);
// BUFFER is indexed by common index of the page area (OFFSET is a word number of IC).
void DSIFRP(int DBUNI, int LNPAG, int FIRST, int COUNT, long long OFFSET, int& IERR);
void DSIFWP(int DBUNI, int LNPAG, int FIRST, int COUNT, long long OFFSET, int& IERR);
// AREA is indexed by word number: word w is AREA[w - W1]; its size bounds the run.
void DSIFRA(int DBUNI, int LNPAG, int P, long long B, long long W1, long long W2, std::span<int> AREA, int& IERR);
void DSIFWA(int DBUNI, int LNPAG, int P, long long B, long long W1, long long W2, std::span<const int> AREA,
            int& IERR);
// The same runs to and from the page area: word w is IC(BASEIC + w - W1).
void dsReadRunToCommon(int DBUNI, int P, long long B, long long W1, long long W2, long long BASEIC, int& IERR);
void dsWriteRunFromCommon(int DBUNI, int P, long long B, long long W1, long long W2, long long BASEIC, int& IERR);
void DSIFXT(int DBUNI, int COUNT, bool WRITE, int& FIRST, int& IERR);

// Closes database files: CODE 0 every open file, 1 the file on DBUNI after
// saving its directories, 3 the file on DBUNI without saving them, 5 the
// file on DBUNI, deleting it; 2 saves the unit's directories and keeps them
// and the file open. The close counter of the header (word 6) is raised for
// codes 0, 1 and 3, so that it equals the open counter again. IERR 0 on
// success, else the first failing status of the file layer.
void DSDBFS(int DBUNI, int CODE, int& IERR);

// DSDBFS with the raising of the close counter chosen: the fatal stop closes
// the files without raising it, so that the next opening repairs the file.
// SAVE false closes the directories without saving them (their files go
// back to their last completed save): the fatal stop on damaged data.
void dsCloseFiles(int DBUNI, int CODE, bool RAISECOUNT, int& IERR, bool SAVE = true);

// Claims the file on DBUNI for writing before a directory of it is opened
// for writing: the file is locked against every other opening, a journal
// left by a crash is played back, and the header's opening count is raised.
// IERR 0, or the status of the refusal (already reported, naming the file).
void dsClaimForWriting(int DBUNI, int& IERR);

// Header words 1..28 of the file on DBUNI (last page: word 28).
int dsReadHeader(int DBUNI, std::span<int, 28> header);

}  // namespace kestra
