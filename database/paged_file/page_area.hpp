// The page area of the paged database: initialisation, the frame search with
// least-recently-used replacement, the translation of record addresses into
// words of the page area (loading pages on demand), page pinning and dirty
// marking, and the release of frames.
#pragma once

#include <climits>
#include <map>
#include <vector>

#include "database/common_area.hpp"
#include "database/constants.hpp"

namespace kestra {

// Initialises the page area. Byte sizes other than 4, 4, 8, MCDIR < 1 or a
// page area too small for its control table are fatal. SIZIA <= 0 selects
// the default of 16777216 words (4096 frames, kDefaultSizia); a SIZIA above
// the capacity of 67108864 words (kMaxSizia) is cut to it. Frames are taken
// free ones first, so the memory in use grows with the pages brought in.
void DSINIT(int MCDIR, int NBYIN, int NBYRE, int NBYDP, int ICHCK, int IEUNI, int IDUNI, int SIZIA);

// The SIZIA for a run that works on a database file of FILEBYTES bytes: 0
// (the default) while half as much again as the file fits in the default
// area, otherwise that much, up to the capacity. A walk over a table reads
// every page the table's records lie on; once those pages outgrow the page
// area, each walk reads them all from the file again, so the area is made
// to hold the file with room for what the run adds.
int dsPageAreaWordsFor(unsigned long long FILEBYTES);

// Finds N contiguous frames, writes back and releases what they held, and
// marks them for OWNER with clean/dirty STATE. FIRST receives the common
// index of the run's first word. IERR -10 when no run exists, or the file
// layer's status when a write-back fails (the frames then keep their pages).
// Data pages of a directory kept only in memory have nowhere to go and are
// never replaced.
void DSIPAL(int N, int OWNER, int STATE, int PAGE, int& FIRST, int& IERR);

// Why the last DSIADR that returned JABSENT could not bring its page in:
// kDsNoFreePages when the page area had no run of frames for it, otherwise
// 0 (the address or the file's page map or the read failed).
int dsLoadFailure();

// The part of DSIADR that brings the absent page P (word W) of SLOT in, and
// the failure it sets. Named here only so that the translation of a present
// page, by far the most frequent, is made in line by every caller.
int dsLoadAbsentPage(int LEN, int slot, long long w, long long p);
extern int g_dsLoadFailure;

// The word and page of a record address that is not negative, by shifts:
// the same as the divisions, which the compiler cannot know are of a value
// that is not negative.
inline long long dsAddressWord(int iarec) {
  return static_cast<long long>(static_cast<unsigned>(iarec) >> 3);
}
static_assert(JLNPAG == 4096, "pages are found by shifts");
inline long long dsWordPage(long long w) { return w >> 12; }
inline long long dsWordInPage(long long w) { return w & (JLNPAG - 1); }

// Translates IAREC of the current directory into a common index, loading its
// page (and the following pages of a longer record) when absent. A negative
// IAREC asks for the address only and is replaced by its absolute value.
// Returns JABSENT (-2147483647) when the page cannot be brought in. Every
// translation is counted in ACPAG.
inline int DSIADR(int& IAREC, int LEN, int SWAP) {
  (void)SWAP;
  g_dsLoadFailure = 0;
  if (IAREC < 0) {
    if (IAREC == INT_MIN) return JABSENT;
    IAREC = -IAREC;
  }
  IC(kACPAG) = IC(kACPAG) >= JMXINT ? 0 : IC(kACPAG) + 1;
  const int slot = IC(kCCDIR);
  if (slot < 1) return JABSENT;
  const long long w = dsAddressWord(IAREC);
  if (w >= MSDIR(slot)) return JABSENT;
  const long long p = dsWordPage(w);
  const long long present = CMA(p);
  if (present >= 1) return static_cast<int>(present + dsWordInPage(w));
  return dsLoadAbsentPage(LEN, slot, w, p);
}

// Pins, unpins, marks dirty and touches the frame holding the page of IAREC.
// Unpinning a frame that is not pinned leaves its pin count at 0.
void DSPAGE(int CODE, int IAREC);

// DSPAGE with JPT (DIRTY false) or JPDT (DIRTY true) for a record whose
// present common index INDEX the caller has just had from DSIADR: the frame
// is the one that holds INDEX, without finding the page again.
void dsTouchFrameOf(long long INDEX, bool DIRTY);

// DSPAGE with JPF for the block whose present common index is INDEX.
void dsPinFrameOf(long long INDEX);

// Counts an address translation as DSIADR does for a present page, for a
// caller that already holds the common index a repeated DSIADR would give.
inline void dsCountTranslation() {
  g_dsLoadFailure = 0;
  IC(kACPAG) = IC(kACPAG) >= JMXINT ? 0 : IC(kACPAG) + 1;
}

// Releases COUNT frames from the frame of common index FIRST, or with
// COUNT = 0 every frame whose owner has the absolute value |OWNER|.
void DSIFRE(int COUNT, int OWNER, int FIRST);

// The common index of IAREC when its page is present, else a negative value;
// never loads. Addresses outside the current directory give JABSENT.
long long dsPresentIndex(int IAREC);

// Appends the file pages that dsWriteDirtyBlocks(SLOT) would write.
void dsDirtyBlockPages(int slot, std::vector<int>& pages);

// The pages dsWriteDirtyBlocks(SLOT) would write whose words differ from
// the file, with the words it would write, by file page. False when a
// dirty block has no page on the file or a page cannot be read.
bool dsDirtyPagesUnlikeFile(int slot, std::map<int, std::vector<int>>& pages);

// Writes every dirty block of the directory in SLOT back to its file pages
// (the frames stay dirty until dsMarkBlocksClean). Returns 0 or the first
// failing status.
int dsWriteDirtyBlocks(int slot);

// Whether every dirty block of the directory in SLOT holds what its pages on
// the file hold (a block rewritten with what it had, or no dirty block).
bool dsDirtyBlocksMatchFile(int slot);

// Marks every data frame of the directory in SLOT clean: a completed save
// has written them, so the next save writes only what changes after it.
void dsMarkBlocksClean(int slot);

// Forgets every data block of the directory in SLOT: clears their page-map
// entries. The frames are released separately.
void dsForgetBlocks(int slot);

}  // namespace kestra
