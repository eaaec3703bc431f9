// The rollback journal of a database file and the file's locks.
//
// A save must be all or nothing, yet pages are written back in place (by the
// save, and by the page area whenever it evicts a dirty page between saves).
// So, before a page that the last completed save left in the file is first
// overwritten, its saved content is copied into the journal "<file>-journal"
// beside the file and the journal is synced. When a save completes, the file
// is synced and the journal removed: that removal is the commit. A journal
// found when the file is opened for writing is played back (every saved page
// copied back, the file cut back to its saved length), which returns the file
// to exactly what the last completed save held; a read-only opening reads the
// saved pages through the journal instead and leaves the file alone.
//
// Journal layout (native byte order, 32-bit words):
//   header, 8 words: 1 code word 0x4B534A4E, 2 version 1, 3 words per page
//   (4096), 4 salt, 5..6 saved length of the file in pages (low, high word),
//   7 checksum of words 1..6, 8 zero.
//   then records of 4 + 4096 words: 1 page number, 2 salt, 3 checksum of the
//   page number, the salt and the page's words, 4 zero, 5.. the page's saved
//   words.
// A record is trusted only when complete with the right salt and checksum;
// a torn record at the end was never followed by a write to its page.
//
// Which directory each journalled page belongs to is remembered, so that a
// directory closed without saving can have its pages put back while another
// directory of the same file keeps its unsaved work, and so that a save
// commits only when no other directory of the file still has pages that are
// overwritten but not saved.
//
// Locks: an opening takes a shared lock; the first write (the opening of a
// directory for writing) turns it into an exclusive one. A second opening
// for writing, or any opening while one writes, in this or another process,
// is refused (IOS_FILE_LOCKED).
//
// The journal belongs to the file, not to the name it was opened by: it is
// named after the file's real name (every symbolic link resolved), which
// the opening finds once, as the lock finds the file by its inode. A file
// with more than one name (hard links) has no single real name, so it is
// never written (a journal beside one name would not be found through the
// other); it can still be read.
//
// The journal must stay where a crash finds it: before a page is
// overwritten, a journal that was removed or replaced under its name is
// written there again from the copy still open.
#pragma once

#include <span>
#include <string>

namespace kestra {

// Starts the journal state of UNIT just opened on FILE ("" for a scratch
// file, which keeps no journal and takes no lock). CREATED: a new file,
// opened for writing (exclusive lock; a journal left beside an older file of
// that name is removed). Otherwise a shared lock and, when a journal is
// found, reads through it. Returns 0 or IOS_FILE_LOCKED / the layer's status.
int dsJournalOpen(int unit, const std::string& file, bool created);
// Whether the opening of UNIT found a journal of an unfinished save.
bool dsJournalFound(int unit);
// Ends the state of UNIT before its file is closed. REMOVE: the file is
// being deleted, its journal goes too. Otherwise a journal that still holds
// pages stays, to be played back at the next opening.
void dsJournalClose(int unit, bool remove);
// Takes the exclusive lock for writing and plays back a journal found at the
// opening. Returns 0, IOS_FILE_LOCKED, IOS_ACCESS_NOT_ALLOWED (the file has
// other names) or the layer's status; on a refusal the file is unchanged.
int dsJournalClaim(int unit);
bool dsJournalWriter(int unit);
// The page as a read-only opening of a file with a journal sees it. Returns
// true with STATUS when the journal answered (-3: beyond the saved length).
bool dsJournalRead(int unit, int page, std::span<int> words, int& status);
// Before pages of UNIT are written: refuses the write of a unit not claimed
// for writing, and journals every page that still holds saved content (its
// copy written and synced, and a new journal's folder entry synced, before
// this returns 0). On a failure no page counts as journalled that was not
// before, and the caller must not write the pages.
int dsJournalBeforeWrite(int unit, std::span<const int> pages);
// A save of the directory in SLOT has written everything: commits (syncs the
// file, removes the journal durably) unless another directory of the unit
// still has overwritten, unsaved pages. On a failure the journal's entries
// stay as they were, so the save can still be rolled back.
int dsJournalCommit(int unit, int slot);
// Whether a page of UNIT may have been written since its last commit (true
// for a unit whose writes are not journalled: a scratch file).
bool dsJournalHoldsChanges(int unit);
// Puts back the saved content of the pages that SLOT overwrote since the
// last commit (the directory is being closed without a save).
int dsJournalRollBack(int unit, int slot);

// The directory whose pages are written while an object of this type lives.
class DsJournalOwner {
 public:
  explicit DsJournalOwner(int slot);
  ~DsJournalOwner();
  DsJournalOwner(const DsJournalOwner&) = delete;
  DsJournalOwner& operator=(const DsJournalOwner&) = delete;

 private:
  int previous_;
};

// Test seam for crash tests: the process ends (std::_Exit(86)) just before
// the K-th write of a page to a database file or its journal counted from
// now (0: never).
void dsCrashBeforeWrite(long long K);
// Counts one page write and ends the process when the seam says so.
void dsCrashPoint();
// Page writes counted so far in this process.
long long dsPageWrites();

}  // namespace kestra
