// The segment store's memory buffers and the picture index of each block.
#include "graphics/core/segment_store.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/error_report.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/package_hooks.hpp"
#include "graphics/core/word_arena.hpp"

namespace kestra {
namespace {

// Keeps recorded pictures in memory blocks: records grow up from word 9, a B-tree mapping slot and
// picture to a record's position grows down from the tail, and one free record lies between them.
// SEGOPS routes the requests. Opening a picture picks or adds a block, enters the picture in its
// index and passes the free record on through the control area; ending it cuts the record to the
// words used. Deletion zeroes the tag and counts the words, which BLKPAK wins back later. The
// index calls share one remembered search path, so TRDEL must follow a successful search in the
// same block.
constexpr int kStoreBufferFull = 13;      // error 1, severity 3: buffer limit exceeded
constexpr int kNoBuffer = 22;             // error 2, severity 2: buffer not initialised
constexpr int kStoreNoSuchPicture = 92;   // error 9, severity 2: the picture does not exist
constexpr int kStorePictureExists = 102;  // error 10, severity 2: the picture exists already
constexpr int kSystemError = 194;         // error 19, severity 4: system error

// Words 1 to 8 hold the block's own data, so no record starts below 9 and a position of 0 can
// stand for "not found".
constexpr int kFirstRecord = 9;
constexpr int kHeaderNodeWords = 10;
constexpr int kMaxLevels = 19;
constexpr int kCopyRun = 30;

// ---- Block words ---------------------------------------------------------------

int blockSize(int block) { return segWord(block, 3); }

// The tail check every routine makes before it takes a block's index: word
// n-1 names word n-4 of this block and the word 4 after it holds the marker.
int blockTail(int block) {
  const int n = blockSize(block);
  const int tail = n > 5 ? segWord(block, n - 1) : 0;
  int marker = 0;
  // The location is compared before it is followed: if word n-1 is wrong, the marker is not read
  // through it.
  if (tail == 0 || tail != GripLoc(block, n - 4) ||
      GripCopyWords(tail, 5, std::span<int>(&marker, 1), 0) != 0 || marker != GRIP_SEG_TAIL_MARKER) {
    ERRREP(kSystemError, tail);
  }
  return tail;
}

// ---- Picture index ----------------------------------------------------------------

// Node word J of the node at index position P (positions counted from tail
// word 1: position k is block word n-5+k).
struct Tree {
  // A node holds the previous node in word 2, the next in 3, the level in 4 (leaves are 1), the
  // entry count in 5, then pairs of key and data from word 6. Data is a record position in a leaf
  // and a child node above it. Node positions are negative, so 0 serves as "no node".
  int block = 0;
  int n = 0;

  explicit Tree(int b) : block(b), n(blockSize(b)) {}
  // With n = 1000 the header node at position -9 fills block words 986 (J = 1) to 995 (J = 10),
  // directly below the tail, which starts at 996.
  int at(int p, int j) const { return segWord(block, n - 5 + p + j - 1); }
  void put(int p, int j, int v) const { segSetWord(block, n - 5 + p + j - 1, v); }
  int header() const { return segWord(block, n - 4); }
  int freeList() const { return segWord(block, n - 3); }
  void setFreeList(int v) const { segSetWord(block, n - 3, v); }
  // The mark is zero or negative and falls as nodes are taken; the words from position mark + 1
  // upwards belong to the index.
  int mark() const { return segWord(block, n - 2); }
  void setMark(int v) const { segSetWord(block, n - 2, v); }
  int root() const { return at(header(), 7); }

  int key(int node, int e) const { return at(node, 6 + (e - 1) * 2); }
  int data(int node, int e) const { return at(node, 7 + (e - 1) * 2); }
  void setEntry(int node, int e, int k, int d) const {
    put(node, 6 + (e - 1) * 2, k);
    put(node, 7 + (e - 1) * 2, d);
  }
  int count(int node) const { return at(node, 5); }
  void setCount(int node, int c) const { put(node, 5, c); }
  int level(int node) const { return at(node, 4); }
  int prev(int node) const { return at(node, 2); }
  int next(int node) const { return at(node, 3); }
};

// The tree's working state, shared by every index.
struct PathStep {
  int node = 0;
  int count = 0;
  // The entry the search went through, counted from 1; 0 where the node is empty. Splits and
  // removals use it to find the child's entry in the parent.
  int position = 0;
};
struct TreeSearch {
  // 0 means that the path describes no tree, as after an insertion or a deletion.
  int block = 0;
  int node = 0;
  // The entry itself when the key was found, otherwise the entry after which the key belongs, 0
  // for before the first.
  int position = 0;
  bool found = false;
  int depth = 0;
  std::array<PathStep, kMaxLevels + 1> path{};  // levels from the root at 1
};
// Every search in any block overwrites this, so code that relies on the path must not let another
// search come between, not even one made by a device during a driver call.
TreeSearch g_search;

// Takes a node from the free list, where SIZE is not looked at because the list holds ordinary
// nodes only, or else lowers the mark into the free record's end. The caller must then shorten
// that record; TRINS returns the number of words for this.
int TRNODE(const Tree& t, int size) {
  const int free = t.freeList();
  if (free != 0) {
    t.setFreeList(t.next(free));
    return free;
  }
  const int mark = t.mark() - size;
  t.setMark(mark);
  return mark + 1;
}

// Goes down from the root to a leaf and notes node, count and entry at each level. A missing key
// still leaves a full path, ending at the place where the key would be inserted.
void TRSRCH(const Tree& t, int key) {
  TreeSearch& s = g_search;
  s = TreeSearch{};
  s.block = t.block;
  int node = t.root();
  for (;;) {
    if (s.depth >= kMaxLevels) ERRREP(kSystemError, t.header());
    const int count = t.count(node);
    PathStep& step = s.path[static_cast<std::size_t>(++s.depth)];
    step.node = node;
    step.count = count;
    if (count == 0) {
      s.node = node;
      return;
    }
    int lo = 1;
    int hi = count + 1;
    // Ends with LO on the last entry whose key is not above KEY, or on 1 if KEY is below them all.
    // For keys 10, 20, 30 and KEY 25, LO and HI go from 1 and 4 to 2 and 4, then 2 and 3, so entry
    // 2 is taken.
    while (lo < hi - 1) {
      const int mid = (lo + hi) / 2;
      if (key < t.key(node, mid)) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
    step.position = lo;
    if (t.level(node) > 1) {
      node = t.data(node, lo);
      continue;
    }
    s.node = node;
    if (t.key(node, lo) == key) {
      s.found = true;
      s.position = lo;
    } else {
      s.position = key < t.key(node, lo) ? lo - 1 : lo;
    }
    return;
  }
}

// A 0 on one side still clears the other side's link, which removes an old free list link from a
// node that is used again.
void link(const Tree& t, int left, int right) {
  if (left != 0) t.put(left, 3, right);
  if (right != 0) t.put(right, 2, left);
}

// The first key of the node at path level D changed: the parents' keys
// follow while the node is its parent's first child.
void updateFirstKey(const Tree& t, int d, int key) {
  for (int e = d - 1; e >= 1; --e) {
    const PathStep& up = g_search.path[static_cast<std::size_t>(e)];
    t.put(up.node, 6 + (up.position - 1) * 2, key);
    // A node that is not its parent's first child does not set the parent's first key, so the
    // levels above stay right.
    if (up.position != 1) break;
  }
}

void insertEntry(const Tree& t, int node, int after, int key, int data) {
  const int count = t.count(node);
  // Runs from the end so that no entry is overwritten before it has moved. The node must have room
  // for one more entry.
  for (int e = count; e > after; --e) t.setEntry(node, e + 1, t.key(node, e), t.data(node, e));
  t.setEntry(node, after + 1, key, data);
  t.setCount(node, count + 1);
}

// Moves entries FIRST..LAST of FROM to the start of TO.
void moveEntries(const Tree& t, int from, int first, int last, int to) {
  for (int e = first; e <= last; ++e) t.setEntry(to, e - first + 1, t.key(from, e), t.data(from, e));
  t.setCount(to, last - first + 1);
}

// Adds an entry behind entry AFTER of the path's node at level D. A full node is split and its
// right half is entered in the parent by the same method, so a split can climb to the root.
void insertAt(const Tree& t, int d, int after, int key, int data) {
  const int node = g_search.path[static_cast<std::size_t>(d)].node;
  const int count = t.count(node);
  if (count < GRIP_SEG_NODE_ENTRIES) {
    insertEntry(t, node, after, key, data);
    if (after == 0 && d > 1) updateFirstKey(t, d, key);
    return;
  }
  const int keep = (GRIP_SEG_NODE_ENTRIES + 1) / 2;
  const int level = t.level(node);
  // Keeping the root in its place means that the header's root word need not change. The entries
  // are copied out first, because the root's first two entries are then overwritten with the new
  // children.
  if (d == 1) {
    // The root keeps its place and becomes the parent of two new nodes.
    const int left = TRNODE(t, GRIP_SEG_NODE_WORDS);
    const int right = TRNODE(t, GRIP_SEG_NODE_WORDS);
    moveEntries(t, node, 1, keep, left);
    moveEntries(t, node, keep + 1, count, right);
    t.put(left, 4, level);
    t.put(right, 4, level);
    // A leaf root has the header on both sides, so the new leaves close the ring through it again;
    // a higher root has 0 on both sides.
    const int before = t.prev(node);
    const int behind = t.next(node);
    link(t, before, left);
    link(t, left, right);
    link(t, right, behind);
    // With KEEP = 3, a key that belongs after entry 2 goes left, while one that belongs after
    // entry 3 becomes the first entry of the right node.
    if (after < keep) {
      insertEntry(t, left, after, key, data);
    } else {
      insertEntry(t, right, after - keep, key, data);
    }
    t.put(node, 2, 0);
    t.put(node, 3, 0);
    t.put(node, 4, level + 1);
    t.setEntry(node, 1, t.key(left, 1), left);
    t.setEntry(node, 2, t.key(right, 1), right);
    t.setCount(node, 2);
    return;
  }
  const int right = TRNODE(t, GRIP_SEG_NODE_WORDS);
  t.put(right, 4, level);
  moveEntries(t, node, keep + 1, count, right);
  t.setCount(node, keep);
  const int behind = t.next(node);
  link(t, right, behind);
  link(t, node, right);
  if (after < keep) {
    insertEntry(t, node, after, key, data);
    if (after == 0) updateFirstKey(t, d, key);
  } else {
    insertEntry(t, right, after - keep, key, data);
  }
  // The right node's first key is read after the insertion, since the new key may have become that
  // first key.
  insertAt(t, d - 1, g_search.path[static_cast<std::size_t>(d - 1)].position, t.key(right, 1), right);
}

// Takes an entry out and gives a node back only when it is empty. Half-empty neighbours are not
// merged, and the tree keeps its height until the root itself is empty.
void removeAt(const Tree& t, int d, int position) {
  const int node = g_search.path[static_cast<std::size_t>(d)].node;
  const int count = t.count(node);
  for (int e = position; e < count; ++e) t.setEntry(node, e, t.key(node, e + 1), t.data(node, e + 1));
  t.setCount(node, count - 1);
  if (count - 1 > 0) {
    if (position == 1 && d > 1) updateFirstKey(t, d, t.key(node, 1));
    return;
  }
  if (d == 1) {
    if (t.level(node) > 1) {
      // An emptied root is an empty leaf again, alone in the leaf chain.
      const int header = t.header();
      t.put(node, 4, 1);
      link(t, header, node);
      link(t, node, header);
    }
    return;
  }
  // The node leaves its level's chain before word 3 is used again as the free list link; otherwise
  // TRNEXT would run from the leaves into free nodes. The parent's entry for the node is then
  // removed in the same way.
  link(t, t.prev(node), t.next(node));
  t.put(node, 2, 0);
  t.put(node, 3, t.freeList());
  t.setFreeList(node);
  removeAt(t, d - 1, g_search.path[static_cast<std::size_t>(d - 1)].position);
}

// ---- Blocks --------------------------------------------------------------------------

int firstBlockOf(int block) { return segWord(block, 6) > 0 ? segWord(block, 1) : block; }

// Follows word 7 through the further blocks of one buffer; word 1 of a first block leads to the
// next buffer instead.
int lastBlockOf(int block) {
  int last = block;
  while (segWord(last, 7) != 0) last = segWord(last, 7);
  return last;
}

// Lays out a fresh block: header words from the caller, an empty index and
// one free record at 9.
void blockLayout(int block, int n, int word1, int word6, int word8) {
  // Word 3 must be set before TRINIT, which works out every index position from the size. The free
  // length in turn needs the mark that TRINIT leaves.
  segSetWord(block, 1, word1);
  segSetWord(block, 2, kFirstRecord);
  segSetWord(block, 3, n);
  segSetWord(block, 5, 0);
  segSetWord(block, 6, word6);
  segSetWord(block, 7, 0);
  segSetWord(block, 8, word8);
  segSetWord(block, n - 1, GripLoc(block, n - 4));
  segSetWord(block, n, GRIP_SEG_TAIL_MARKER);
  TRINIT(block);
  // The 13 are the 8 words before the first record and the 5 tail words. With n = 1000 and the
  // mark at -60 the free record has 927 words, 9 to 935, and the index starts at 936.
  const int free = n + Tree(block).mark() - 13;
  segSetWord(block, 4, free);
  segSetWord(block, kFirstRecord, free);
}

// The smallest block that holds an index and a record of 10 words.
constexpr int kMinBlockWords = 13 + kHeaderNodeWords + GRIP_SEG_NODE_WORDS + 3 * GRIP_SEG_NODE_WORDS + 10;

int BLKALO(int n) {
  int handle = 0;
  if (n < kMinBlockWords || n > GRIP_BLOCK_MAX_WORDS) return 0;
  return GripAlloc(n * 4, handle);
}

// Appends a block to the buffer that BLOCK belongs to. Word 6 numbers the further blocks from 1,
// and their word 1 names the first block, which itself has zero or less in word 6.
int BLKNEW(int block, int n) {
  const int last = lastBlockOf(block);
  const int fresh = BLKALO(n);
  if (fresh == 0) {
    ERRREP(kSystemError, 0);
    return 0;
  }
  segSetWord(last, 7, fresh);
  const int w6 = segWord(last, 6);
  blockLayout(fresh, n, w6 > 0 ? segWord(last, 1) : last, w6 > 0 ? w6 + 1 : 1, segWord(last, 8));
  return fresh;
}

// Copies upwards in runs of 30 words, each read completely before it is written. An overlapping
// move within a block therefore works only towards lower positions, as BLKPAK makes it.
void copyWithin(int from, int fromPos, int to, int toPos, int count) {
  std::array<int, kCopyRun> run{};
  for (int done = 0; done < count; done += kCopyRun) {
    const auto m = static_cast<std::size_t>(std::min(kCopyRun, count - done));
    GripCopyWords(from, fromPos + done, std::span<int>(run).subspan(0, m), 0);
    GripCopyWords(to, toPos + done, std::span<int>(run).subspan(0, m), 1);
  }
}

// The slot stands above the picture number, so one slot's pictures are neighbours in key order and
// SEGNXT can stop at the first key of the next slot.
int keyOf(int slot, int picture) { return ((slot - 1) << GRIP_SEG_SLOT_SHIFT) + picture; }

int slotOfTag(int tag) { return ((tag >> GRIP_SEG_SLOT_SHIFT) & 3) + 1; }

// The routing of a recording on the current slot.
void setRecordingRouting() {
  GRIPSTATE& s = gripState();
  const int cls = s.devices.slot(s.devices.currentSlot).segmentClass;
  if (cls == 4) {
    s.routing.recordOnly = true;
    s.routing.display = false;
  } else if (cls == 2 && s.devices.backgroundDevice >= 0) {
    s.routing.recordAndDisplay = true;
  }
}

// Holds one routing only: a second notice before the restoring call replaces the routing that was
// to be restored.
GripRouting g_savedRouting;
int g_rememberedSlot = 0;

// Leaves the selection as it is when the slot is out of range or has no device.
void selectSlot(int slot) {
  GripDeviceState& d = gripState().devices;
  if (slot < 1 || slot > GRIP_SLOTS || d.slot(slot).deviceNumber == 0) return;
  d.currentSlot = slot;
  d.currentDeviceNumber = d.slot(slot).deviceNumber;
}

// Tells the replay and the device about a record: mode 0 before a deletion,
// 1 before a move, 2 after it; below 0 restores the routing saved before.
// FLAGS bit 0 selects the record's device first, bit 1 the remembered one
// after.
void RECNOT(int block, int position, int mode, int flags) {
  GRIPSTATE& s = gripState();
  if ((flags & 1) != 0) {
    g_rememberedSlot = s.devices.currentSlot;
    // Reads the slot from the record's tag, so a notice with bit 0 must come before the tag is
    // cleared.
    selectSlot(slotOfTag(segWord(block, position + 1)));
  }
  if (mode < 0) {
    s.routing = g_savedRouting;
  } else {
    g_savedRouting = s.routing;
    s.routing = GripRouting{};
    setRecordingRouting();
    s.control.datum(1) = GripLoc(block, position);
    s.control.datum(2) = mode;
    s.control.datum(3) = block;
    s.control.datum(4) = position;
    DRVCAL(4, GRIP_CTL_SEGMENT);
  }
  if ((flags & 2) != 0) selectSlot(g_rememberedSlot);
}

struct Selection {
  int room = 0;
  bool mayGrow = false;
  bool changed = false;
};

// Makes the block with the most room in the current buffer the current one; on a tie the earlier
// block stays. A block is packed first when its deleted words outnumber its free ones.
Selection BLKSEL() {
  GRIPSTATE& s = gripState();
  Selection sel;
  const int first = firstBlockOf(s.segments.currentBlock);
  int best = 0;
  int last = first;
  for (int b = first; b != 0; b = segWord(b, 7)) {
    int free = segWord(b, segWord(b, 2));
    const int deleted = segWord(b, 5);
    if (deleted > free) {
      BLKPAK(b);
      free += deleted;
      sel.changed = true;
    }
    blockTail(b);
    // Room leaves out the words that index nodes might take for one more picture, so TRINS cannot
    // run into the record being opened.
    const int room = free - TRRSV(b);
    if (best == 0 || room > sel.room) {
      best = b;
      sel.room = room;
    }
    last = b;
  }
  // Word 6 of the first block is the number of further blocks allowed, negated. With -3 there and
  // 2 in the last block, 3 > 2 allows one more.
  sel.mayGrow = -segWord(first, 6) > segWord(last, 6);
  if (best != s.segments.currentBlock) {
    s.segments.currentBlock = best;
    sel.changed = true;
  }
  return sel;
}

// The words a record may take: its length less the two words of the free
// record that SEGEND puts behind it, so that a full record never writes over
// the first word of the index.
int capacityOf(int length) { return length - 2; }

// USED counts the record's two head words, length and tag, so an empty record is reported with 2.
void setRecordData(int block, int position, int capacity, int used) {
  GripControlArea& c = gripState().control;
  c.datum(1) = GripLoc(block, position);
  c.datum(2) = capacity;
  c.datum(3) = used;
  c.datum(4) = 2;
  c.datum(5) = block;
  c.datum(6) = position;
}

void SEGDEL(int picture);

// Opens a record in the free record of the chosen block. A picture that exists already is reported
// and deleted, so the new one replaces it and its key stays single in the index.
void SEGBGN(int picture) {
  GRIPSTATE& s = gripState();
  const int slot = s.devices.currentSlot;
  const int key = keyOf(slot, picture);
  int found = s.segments.bufferChain;
  if (found != 0 && SEGFND(slot, picture, found, s.segments.currentBlock) != 0) {
    ERRREP(kStorePictureExists, picture);
    SEGDEL(picture);
  }
  if (s.segments.currentBlock == 0) return;
  const Selection sel = BLKSEL();
  if (sel.room < 10) {
    if (s.segments.bufferMode == 1 || !sel.mayGrow) {
      // With position 0 a following SEGEND does nothing, and the cleared control data offer no
      // record to write into.
      s.segments.recordPosition = 0;
      s.control.clear(1, 6);
      ERRREP(kStoreBufferFull, picture);
      return;
    }
    s.segments.currentBlock = BLKNEW(s.segments.currentBlock, segWord(s.segments.currentBlock, 8));
  }
  const int block = s.segments.currentBlock;
  const int position = segWord(block, 2);
  int length = segWord(block, position);
  segSetWord(block, position + 1, GRIP_SEG_SHOWN + key);
  s.segments.recordPosition = position;
  // The index may take words from the end of this same record, so the capacity is passed on only
  // after the length has been corrected.
  const int taken = TRINS(block, key, position, true);
  if (taken > 0) {
    length -= taken;
    segSetWord(block, position, length);
    segSetWord(block, 4, segWord(block, 4) - taken);
  }
  setRecordData(block, position, capacityOf(length), 2);
  setRecordingRouting();
}

// Closes the open record and makes the words behind it the new free record. Datum 1, which held
// the record's location at the opening, is read here as the number of words used.
void SEGEND() {
  GRIPSTATE& s = gripState();
  const int position = s.segments.recordPosition;
  if (position <= 0) return;
  const int block = s.segments.currentBlock;
  int used = s.control.datum(1);
  if (used <= 0) {
    used = 2;
    s.control.datum(1) = 2;
  }
  const int length = segWord(block, position);
  // For a length of 100 at most 98 words are kept, so the new free record has at least 2 and its
  // length word stays below the index.
  used = std::min(used, capacityOf(length));
  segSetWord(block, 2, position + used);
  segSetWord(block, position + used, length - used);
  segSetWord(block, position, used);
  segSetWord(block, 4, std::min(segWord(block, 4), length - used));
  s.routing = GripRouting{};
  s.segments.recordPosition = 0;
}

void SEGDEL(int picture) {
  GRIPSTATE& s = gripState();
  CHKIAR(picture, 1, GRIP_MAX_PICTURE);
  const int slot = s.devices.currentSlot;
  int block = s.segments.bufferChain;
  const int position = block != 0 ? SEGFND(slot, picture, block, 0) : 0;
  if (position == 0) {
    ERRREP(kStoreNoSuchPicture, picture);
    return;
  }
  // The notice goes out while length and tag are intact, so the record can still be read; the
  // second call only puts the routing back.
  RECNOT(block, position, 0, 0);
  PRMNUM(GRIP_ITEM_PICTURE_DELETION, picture);
  segSetWord(block, 5, segWord(block, 5) + segWord(block, position));
  segSetWord(block, position + 1, 0);
  RECNOT(block, position, -1, 0);
  // The device may have walked the store meanwhile: search again.
  int data = 0;
  if (TRDATA(block, keyOf(slot, picture), data, 0)) TRDEL(block);
}

// Deletes the slot's pictures in all buffers without a notice or a deletion item. TRDEL can follow
// directly because SEGNXT leaves the search path on the picture it returns.
void SEGCLR(int slot) {
  int picture = 0;
  int block = gripState().segments.bufferChain;
  int position = 0;
  for (;;) {
    SEGNXT(slot, picture, block, position);
    if (position == 0) return;
    segSetWord(block, 5, segWord(block, 5) + segWord(block, position));
    segSetWord(block, position + 1, 0);
    TRDEL(block);
  }
}

// Moves the open record to a new block when its own is used up. It gives 0, or -1 when no record
// is open, the buffer may not grow or the new block is no larger.
int SEGGRO() {
  GRIPSTATE& s = gripState();
  const int old = s.segments.currentBlock;
  const int position = s.segments.recordPosition;
  if (old == 0 || position <= 0) return -1;
  const int length = segWord(old, position);
  const int tag = segWord(old, position + 1);
  const int first = firstBlockOf(old);
  if (segWord(lastBlockOf(old), 6) >= -segWord(first, 6)) return -1;
  const int fresh = BLKNEW(old, segWord(old, 8));
  const int key = tag & (GRIP_SEG_SHOWN - 1);
  // The old words need no entry in the deleted count: word 2 still points at them, so they are
  // simply the old block's free record again.
  segSetWord(old, position + 1, 0);
  int data = 0;
  if (TRDATA(old, key, data, 0)) TRDEL(old);
  const int newPosition = segWord(fresh, 2);
  int newLength = segWord(fresh, newPosition);
  if (newLength <= length) return -1;
  segSetWord(fresh, newPosition + 1, tag);
  const int taken = TRINS(fresh, key, newPosition, true);
  if (taken > 0) {
    newLength -= taken;
    segSetWord(fresh, newPosition, newLength);
    segSetWord(fresh, 4, segWord(fresh, 4) - taken);
  }
  // The record's whole capacity is taken as used, so this is meant for a full record. The two head
  // words are left out of the copy because the new block has its own.
  const int used = capacityOf(length);
  copyWithin(old, position + 2, fresh, newPosition + 2, used - 2);
  s.segments.currentBlock = fresh;
  s.segments.recordPosition = newPosition;
  setRecordData(fresh, newPosition, capacityOf(newLength), used);
  DRVCAL(6, GRIP_CTL_PICTURE_FRAME);
  return 0;
}

}  // namespace

// ---- Words ------------------------------------------------------------------------------

int segWord(int block, int i) {
  int v = 0;
  if (GripCopyWords(block, i, std::span<int>(&v, 1), 0) != 0) ERRREP(kSystemError, block);
  return v;
}

void segSetWord(int block, int i, int value) {
  if (GripCopyWords(block, i, std::span<int>(&value, 1), 1) != 0) ERRREP(kSystemError, block);
}

// ---- Index ---------------------------------------------------------------------------------

void TRINIT(int block) {
  // Expects the size in word 3. Free list and mark must be zero before the first TRNODE, which
  // reads both.
  const int n = blockSize(block);
  segSetWord(block, n - 3, 0);
  segSetWord(block, n - 2, 0);
  const Tree t(block);
  const int header = TRNODE(t, kHeaderNodeWords);
  const int root = TRNODE(t, GRIP_SEG_NODE_WORDS);
  segSetWord(block, n - 4, header);
  t.put(root, 4, 1);
  t.setCount(root, 0);
  // The leaves form a ring through the header: its word 3 leads to the first leaf and its word 2
  // to the last.
  link(t, header, root);
  link(t, root, header);
  t.put(header, 5, 1);
  t.put(header, 6, 1);
  t.put(header, 7, root);
}

// Mode 0 reads the data of KEY into DATA, other modes write DATA into the entry. Both leave the
// path on the entry, ready for TRDEL; false means that the key is missing.
bool TRDATA(int block, int key, int& data, int mode) {
  const Tree t(block);
  TRSRCH(t, key);
  if (!g_search.found) return false;
  if (mode == 0) {
    data = t.data(g_search.node, g_search.position);
  } else {
    t.put(g_search.node, 7 + (g_search.position - 1) * 2, data);
  }
  return true;
}

// Returns the words taken from the free record, 0 if no new node was cut from it. An existing key
// is not refused but entered a second time, so callers must remove it first.
int TRINS(int block, int key, int data, bool search) {
  const Tree t(block);
  if (search || g_search.block != block) TRSRCH(t, key);
  const int before = t.mark();
  insertAt(t, g_search.depth, g_search.position, key, data);
  g_search.block = 0;  // the path no longer describes the tree
  return before - t.mark();
}

void TRDEL(int block) {
  const Tree t(block);
  // Does nothing unless the last search was made in this block and found its key.
  if (g_search.block != block || !g_search.found) return;
  removeAt(t, g_search.depth, g_search.position);
  g_search.block = 0;
}

// An insertion that splits every level needs one node per level and one more for the root. At
// height 2 with one node on the free list that leaves 2 nodes to reserve.
int TRRSV(int block) {
  const Tree t(block);
  const int height = t.level(t.root());
  int free = 0;
  for (int node = t.freeList(); node != 0 && free <= height; node = t.next(node)) ++free;
  return free > height ? 0 : (height - free + 1) * GRIP_SEG_NODE_WORDS;
}

// Finds the first key at or above KEY. KEY itself counts, so a walk that deletes nothing must pass
// the last key plus 1 or it stays on the same picture.
bool TRNEXT(int block, int& key, int& data) {
  const Tree t(block);
  TRSRCH(t, key);
  int node = g_search.node;
  int position = g_search.position;
  if (!g_search.found) {
    ++position;
    if (position > t.count(node)) {
      node = t.next(node);
      // The ring's end is tested first: the header has a count of 1 and would otherwise be read as
      // a leaf.
      if (node == t.header() || node == 0 || t.count(node) == 0) return false;
      position = 1;
    }
  }
  key = t.key(node, position);
  data = t.data(node, position);
  // Searches once more for the key just found, so that TRDEL can remove it.
  if (!g_search.found) TRSRCH(t, key);
  return true;
}

// ---- Store ----------------------------------------------------------------------------------

int SEGFND(int slot, int picture, int& block, int last) {
  const int key = keyOf(slot, picture);
  auto search = [key](int b) {
    blockTail(b);
    int data = 0;
    return TRDATA(b, key, data, 0) ? data : 0;
  };
  int buffer = block;
  while (buffer != 0) {
    for (int b = buffer; b != 0; b = segWord(b, 7)) {
      if (b == last) continue;
      const int position = search(b);
      if (position != 0) {
        block = b;
        return position;
      }
    }
    buffer = segWord(firstBlockOf(buffer), 1);
  }
  if (last != 0) {
    const int position = search(last);
    if (position != 0) {
      block = last;
      return position;
    }
  }
  return 0;
}

// Gives the slot's first picture numbered PICTURE or higher in this block, then goes on in the
// following blocks and buffers. Numbers therefore rise within a block but not across blocks.
// Position 0 marks the end.
void SEGNXT(int slot, int& picture, int& block, int& position) {
  const int limit = slot >= GRIP_SLOTS ? GRIP_SEG_SHOWN : slot << GRIP_SEG_SLOT_SHIFT;
  int from = picture;
  while (block != 0) {
    int key = keyOf(slot, from);
    int data = 0;
    blockTail(block);
    if (TRNEXT(block, key, data) && key < limit) {
      picture = key & GRIP_MAX_PICTURE;
      position = data;
      return;
    }
    // The lower bound applies to the starting block only; later ones are read from their first
    // picture.
    from = 0;
    const int next = segWord(block, 7);
    block = next != 0 ? next : segWord(firstBlockOf(block), 1);
  }
  picture = 0;
  position = 0;
}

// Slides live records down over deleted ones and joins the gaps to the free record. An open record
// lies at word 2 and its recordPosition is not adjusted, so packing belongs before a record is
// opened.
void BLKPAK(int block) {
  if (segWord(block, 5) == 0) return;
  blockTail(block);
  GRIPSTATE& s = gripState();
  const GripRouting saved = s.routing;
  const int end = segWord(block, 2);
  int destination = 0;
  int gap = 0;
  for (int q = kFirstRecord; q < end;) {
    const int length = segWord(block, q);
    const int tag = segWord(block, q + 1);
    if (length < 2) ERRREP(kSystemError, block);
    if (tag == 0) {
      if (destination == 0) destination = q;
      gap += length;
    } else if (destination != 0) {
      // The replay hears of each move before and after it, with the record's own slot selected.
      // Both notices save the routing, the second one already an altered one, which is why this
      // method keeps its own copy.
      RECNOT(block, q, 1, 1);
      copyWithin(block, q, block, destination, length);
      int data = destination;
      TRDATA(block, tag & (GRIP_SEG_SHOWN - 1), data, 1);
      RECNOT(block, destination, 2, 2);
      destination += length;
    }
    q += length;
  }
  if (destination != 0) {
    // With 20 deleted words at 9, a live record of 30 at 29 and 100 free words at 59, the record
    // moves to 9 and 120 free words start at 39.
    segSetWord(block, destination, segWord(block, end) + gap);
    segSetWord(block, 2, destination);
  }
  segSetWord(block, 5, 0);
  s.routing = saved;
}

// Creates a buffer, puts it at the end of the chain and returns its first block, or 0 if there is
// none. An existing current block stays current, so a further buffer does not take over recording.
int segBufferCreate(int words, int furtherBlocks, int furtherWords) {
  GRIPSTATE& s = gripState();
  const int block = BLKALO(words);
  if (block == 0) return 0;
  blockLayout(block, words, 0, -std::max(furtherBlocks, 0), furtherWords);
  int last = s.segments.bufferChain;
  if (last == 0) {
    s.segments.bufferChain = block;
  } else {
    while (segWord(last, 1) != 0) last = segWord(last, 1);
    segSetWord(last, 1, block);
  }
  s.segments.storageKind = 1;
  s.segments.bufferMode = 2;
  if (s.segments.currentBlock == 0) s.segments.currentBlock = block;
  return block;
}

// Class 1 records regardless of the retain switch; class 2 needs the switch and a background
// device, class 3 and above the switch alone.
bool segRecordingSlot() {
  GRIPSTATE& s = gripState();
  if (s.devices.currentSlot <= 0) return false;
  const int cls = s.devices.slot(s.devices.currentSlot).segmentClass;
  const bool retain = s.segments.retain == 1;
  return cls == 1 || (cls >= 3 && retain) || (cls == 2 && retain && s.devices.backgroundDevice >= 0);
}

// The operand is a picture for opening and deletion and a slot for clearing. Code 6 overwrites it
// with the result of SEGGRO.
void SEGOPS(int code, int& operand) {
  switch (code) {
    case 2:
      SEGEND();
      break;
    case 3:
      SEGDEL(operand);
      break;
    case 4:
      SEGCLR(operand);
      break;
    case 5:
      gripRecordingHooks().replay(operand);
      break;
    case 6:
      operand = SEGGRO();
      break;
    default:
      SEGBGN(operand);
      break;
  }
}

void segReleaseBuffer(int buffer) {
  gripSetArgument(1);
  GRIPSTATE& s = gripState();
  if (s.segments.bufferMode == 0) return ERRREP(kNoBuffer, 0);
  int before = 0;
  int b = s.segments.bufferChain;
  // Follows word 1 from first block to first block, so the handle of a further block does not
  // match and is reported as no buffer.
  while (b != 0 && b != buffer) {
    before = b;
    b = segWord(b, 1);
  }
  if (b == 0 || buffer == 0) return ERRREP(kNoBuffer, 0);
  // The buffer leaves the chain before the device hears of any deletion, so a search from the
  // chain no longer reaches its pictures.
  if (before == 0) {
    s.segments.bufferChain = segWord(b, 1);
  } else {
    segSetWord(before, 1, segWord(b, 1));
  }
  for (int block = b; block != 0;) {
    const int end = segWord(block, 2);
    for (int q = kFirstRecord; q < end;) {
      const int length = segWord(block, q);
      const int tag = segWord(block, q + 1);
      if (length < 2) ERRREP(kSystemError, block);
      if (tag != 0) {
        RECNOT(block, q, 0, 1);
        PRMNUM(GRIP_ITEM_PICTURE_DELETION, tag & GRIP_MAX_PICTURE);
        RECNOT(block, q, -1, 2);
      }
      q += length;
    }
    if (s.segments.currentBlock == block) {
      s.segments.currentBlock = 0;
      s.segments.storageKind = 0;
    }
    if (s.segments.bufferMode != 2) break;
    // The link must be read before FREBLK, as it lies in the block that is given back.
    const int next = segWord(block, 7);
    FREBLK(block);
    block = next;
  }
}

// Empties the store without telling the devices. Blocks are freed only in mode 2, the mode
// segBufferCreate sets; otherwise the store just lets go of them.
void segReleaseAll() {
  GRIPSTATE& s = gripState();
  if (s.segments.bufferMode == 2) {
    for (int buffer = s.segments.bufferChain; buffer != 0;) {
      const int nextBuffer = segWord(buffer, 1);
      for (int block = buffer; block != 0;) {
        const int next = segWord(block, 7);
        FREBLK(block);
        block = next;
      }
      buffer = nextBuffer;
    }
  }
  s.segments.bufferChain = 0;
  s.segments.currentBlock = 0;
}

}  // namespace kestra
