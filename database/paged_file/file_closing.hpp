// Closing database files with their directories: the orderly close, the
// fatal stop's close and the close after a failed opening. Above the file
// layer and the directories, whose saves and closes it drives.
#pragma once

namespace kestra {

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
// back to their last completed save): the fatal stop, whatever its cause.
void dsCloseFiles(int DBUNI, int CODE, bool RAISECOUNT, int& IERR, bool SAVE = true);

// Closes the file on DBUNI after its opening failed, whether or not a
// directory of it was opened: every directory of it closed without a save
// and the file back at its last completed save (nothing the opening wrote
// stays); REMOVE deletes it (a file just created) with its journal. IERR 0
// or the first failing status.
void dsAbandonFile(int DBUNI, bool REMOVE, int& IERR);

}  // namespace kestra
