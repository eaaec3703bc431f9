// The administration record of a directory (table ADM, which DSADMDEF
// defines): application name and version, data-structure version and title.
// Kept above the dynamic arrays, through which the record is created.
#pragma once

#include <string>

namespace kestra {

// Writes (JINIT: creates the one administration record) or reads (JGET) the
// application name APN and version APV (16 characters each), the data-
// structure version DBV and the title TTL (72 characters); longer texts are
// cut, JGET returns them without trailing blanks. IERR: kDictOk;
// kDictMissing (no ADM table), kAdmExists, kAdmMissing, kAdmBadCode; a
// status of DSDYINIT.
void DSADMRW(int JCODE, std::string& APN, std::string& APV, int& DBV, std::string& TTL, int& IERR);

// Forgets the numbers of the administration table (the page area was
// initialised anew).
void dsResetAdministration();

}  // namespace kestra
