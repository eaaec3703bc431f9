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

void DSDIRO(int DBUNI, int IDDIR, int DOSTA, int XXUNI, int PMDIR, std::string& TXDIR, int& MXTAB, int& MXFLD,
            int& MSDIR, int& IERR);
void DSDIRS(int DBUNI, int IDDIR, int CODE, int& IERR);
void DSDIRU(int DBUNI, int IDDIR, int CODE, std::string_view TEXT, int& IERR);
void DSDIRSET(int DBUNI, int IDDIR, int& IERR);
void DSDIRGET(int& DBUNI, int& IDDIR);
void DSICUR(int SLOT);
void DSIDRL(int MODE, int DBUNI, int IDDIR, int& SLOT, int& IERR);
void DSIFDE(int JCODE, int DBUNI, int IDDIR, std::string& TXDIR, int& E1, int& E2, int& E3, int& IERR);
// Nine-character date DD-MMM-YY and eight-character time hh:mm:ss.
void DSDATE(std::string& TEXT);
void DSTIME(std::string& TEXT);

}  // namespace kestra
