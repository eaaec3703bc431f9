// Text dump of the paged database's state ("dsdump.dmp"): the fixed
// parameters, the control table, the frames, the open directories and, per
// directory, its control table, tables, fields, record-access entries,
// records, deleted areas and names. Written before a fatal database error
// and when no page frames can be found.
#pragma once

namespace kestra {

// UNIT > 0 opens the dump file on UNIT and closes it at the end; UNIT <= 0
// writes to the open unit |UNIT|. SECTION <= 0 writes the full dump.
void DSDUMPOP(int UNIT, int SECTION);

// Writes one section (1 to 8) and returns the status of the last write.
int DSDUMPWR(int UNIT, int SECTION);

}  // namespace kestra
