// Key indexes: structure, growth and shrinking, re-positioning on key change,
// binary searches, access by position and iteration.
#include "database/key_index.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/dictionary.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/page_area.hpp"
#include "database/records.hpp"
#include "database/tables.hpp"

namespace kestra {
namespace {

// The capacity of a tree of E levels with BASE entries per block, e.g. 10 and 3 give 1000, and E
// of 0 gives 1. The result is capped at 2^40, above every int position it is compared with, so a
// deep tree cannot overflow it.
long long power(long long base, long long e) {
  long long r = 1;
  for (long long k = 0; k < e; ++k) {
    r *= base;
    if (r > (1LL << 40)) return 1LL << 40;
  }
  return r;
}

// Both orders of a field share one key-index table and one level count (kNLEVL) but have a root
// word each, so both trees must grow and shrink together.
int rootWord(int direction) { return direction == JREVER ? kIATB2 : kIATBL; }
bool twoOrders(int kind) { return kind == JIAK2 || kind == JAAK2; }

// The location of index block B of key-index table IKTAB, checked.
long long blockLoc(int b, int iktab, int lblck) {
  // An address counts in eighths of a word: B / 8 is the word offset in the directory, and that
  // divided by JLNPAG is the page. Addresses outside the directory are refused before paging is
  // tried.
  if (b <= 0 || IC(kCCDIR) < 1 || b / 8 >= DCT(kSZDIR)) dsRaise(-8, "DSIKEY", {b, iktab});
  int a = b;
  const long long c = DSIADR(a, 0, 0);
  if (c < 1) dsRaise(-40, "DSIKEY", {b, b / 8 / JLNPAG});
  // The block must carry its own address and its table's number, be long enough for its entries
  // and end within its page. With LBLCK 10 it has at least 16 words, the entries being words 5 to
  // 14 from C.
  if (IC(c) != b || IC(c + 3) != iktab || IC(c + 4) < lblck + 6 || (b / 8) % JLNPAG + IC(c + 4) > JLNPAG)
    dsRaise(-8, "DSIKEY", {b, iktab});
  return c;
}

// K counts from 0. The block is located by its address at every access, so callers hold block
// addresses and never a location that paging could make stale.
int entry(int b, int k, int iktab, int lblck) { return IC(blockLoc(b, iktab, lblck) + 5 + k); }
void setEntry(int b, int k, int value, int iktab, int lblck) {
  IC(blockLoc(b, iktab, lblck) + 5 + k) = value;
  DSPAGE(JPDT, b);
}

// Allocates a block with every entry -1, the mark of an unused entry that the descents test for.
// On failure it returns the allocation error, sets ADDR to -1 and leaves nothing to undo.
int newBlock(int iktab, int lblck, int& addr) {
  int len = lblck + 6;
  long long index = 0;
  int ierr = 0;
  DSIDAL(len, index, addr, ierr);
  if (ierr != 0) {
    addr = -1;
    return ierr;
  }
  DSIRHD(iktab, len, index, addr);
  const long long c = dsLocate(addr, 0, "DSIKYA");
  for (int k = 0; k < lblck; ++k) IC(c + 5 + k) = -1;
  DSPAGE(JPDT, addr);
  return 0;
}

void deleteBlock(int b, int iktab, int lblck) {
  // Called for its checks and to have the block in the page area, because dsPresentIndex below
  // gives the location of a block that is already there.
  blockLoc(b, iktab, lblck);
  DSIRCD(iktab, dsPresentIndex(b), b);
  DSIDLB(dsPresentIndex(b), b);
}

// Deletes a branch that holds a single path: only entry 0 of each block is followed, so other
// children would be lost. At LEVELSBELOW 0 the block is a leaf, whose entries are records and not
// blocks, and the descent ends.
void deletePath(int b, int levelsBelow, int iktab, int lblck) {
  while (b != -1) {
    // The link down must be read before the block that holds it is deleted.
    const int next = levelsBelow > 0 ? entry(b, 0, iktab, lblck) : -1;
    deleteBlock(b, iktab, lblck);
    b = next;
    --levelsBelow;
  }
}

// What the routines need of one key field: its key-index table, the entries per block (LBLCK), and
// the number of key words with their offset in the record.
struct KeyField {
  int idfld;
  int kind;
  int iktab;
  int lblck;
  int nw;
  long long ioff;
};

KeyField keyField(int idfld) {
  KeyField k{};
  k.idfld = idfld;
  k.kind = FLD(idfld, kKDFLD);
  k.iktab = FLD(idfld, kIKTAB);
  k.lblck = FLD(idfld, kLBLCK);
  k.nw = dsKeyWords(idfld);
  k.ioff = FLD(idfld, kIOFLD);
  // A block needs at least two entries: with one, a further level would add no capacity and no
  // height could hold a second record.
  if (k.iktab < 1 || k.iktab > DCT(kMXTAB) || k.lblck < 2) dsRaise(-98, "DSIKEY", {idfld});
  return k;
}

// Collects the key fields of a table by following its field chain from kIFKEY. The guard ends a
// chain that runs in a circle, and a count other than NKEYS means damaged stored data.
std::vector<int> keyFields(int idtab, int nkeys) {
  std::vector<int> out;
  const int mxfld = DCT(kMXFLD);
  int f = TAB(idtab, kIFKEY);
  for (int guard = 0; f >= 1 && f <= mxfld && static_cast<int>(out.size()) < nkeys && guard <= mxfld; ++guard) {
    if (FLD(f, kIDTBF) == idtab && dsIsKeyKind(FLD(f, kKDFLD))) out.push_back(f);
    f = FLD(f, kINFLD);
  }
  if (static_cast<int>(out.size()) != nkeys) dsRaise(-8, "DSIKEY", {static_cast<int>(out.size()), nkeys});
  return out;
}

// Reads positions of one index through its leaves; the current leaf stays
// pinned while it is in use.
class Cursor {
 public:
  // The initial range 1 to 0 is empty, so the first access looks its leaf up whatever the
  // position.
  Cursor(int idfld, int direction) : idfld_(idfld), direction_(direction) {}
  ~Cursor() { release(); }
  // Copying is barred because the destructor releases the leaf, and two copies would release the
  // same one twice.
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  int get(int p) { return IC(loc(p)); }
  void set(int p, int v) {
    IC(loc(p)) = v;
    dirty_ = true;
  }
  // The first and last position of the leaf that holds P (made current).
  int leafFirst(int p) {
    loc(p);
    return first_;
  }
  // The answer is the end of the leaf's range, not of its used entries: in the last leaf it can
  // lie beyond the number of records, so callers limit it themselves.
  int leafLast(int p) {
    loc(p);
    return last_;
  }
  // Moves COUNT entries from position FROM to position TO; both runs lie in
  // the leaf of FROM. One block move instead of COUNT single moves.
  void move(int to, int from, int count) {
    if (count <= 0) return;
    const long long b = loc(from) - from;
    // Both ends of both runs are checked against the page area.
    IC(b + from + count - 1);
    IC(b + to);
    IC(b + to + count - 1);
    // The runs usually overlap, being shifted by one position, hence memmove and not memcpy.
    std::memmove(&IC(b + to), &IC(b + from), static_cast<std::size_t>(count) * sizeof(std::int32_t));
    dirty_ = true;
  }
  void release() {
    if (leaf_ != -1) DSPAGE(dirty_ ? JPRDT : JPRT, leaf_);
    leaf_ = -1;
    dirty_ = false;
    first_ = 1;
    last_ = 0;
  }

 private:
  // Turns a position into its location, changing leaf only when P lies outside the current one.
  // The old leaf is released first, so a cursor pins one leaf at most; BASE_ stays valid because
  // that leaf is pinned.
  long long loc(int p) {
    if (p < first_ || p > last_) {
      release();
      DSIKYL(idfld_, direction_, p, first_, last_, base_, leaf_);
      DSPAGE(JPF, leaf_);
    }
    return base_ + p;
  }
  int idfld_;
  int direction_;
  int first_ = 1;
  int last_ = 0;
  long long base_ = 0;
  int leaf_ = -1;
  bool dirty_ = false;
};

// Compares the key of record R with KEY: -1 smaller, 0 equal, 1 greater.
int compareRecord(int r, const KeyField& k, std::span<const int> key, int nw, int direction) {
  const long long c = dsLocate(r, 0, "DSIFND");
  const int n = nw < k.nw ? nw : k.nw;
  for (int m = 0; m < n; ++m) {
    // The reverse order compares from the last word to the first. A record key (1, 9) is below (2,
    // 3) in forward order, as 1 < 2, but above it in reverse order, as 9 > 3.
    const int i = direction == JREVER ? n - 1 - m : m;
    const int a = IC(c + k.ioff + i);
    const int b = key[static_cast<std::size_t>(i)];
    if (a < b) return -1;
    if (a > b) return 1;
  }
  return 0;
}

// Appends IAREC at position N of one index; on failure nothing is changed.
int insertLast(const KeyField& k, int rw, int newh, bool grow, int n, int iarec) {
  int root = RCA(k.iktab, rw);
  std::vector<int> created;
  int touchedBlock = -1;
  int touchedEntry = -1;
  // Undoes a partial insertion: the one link from an existing block to the new ones is cleared,
  // then the new blocks are deleted. The root word has not been changed at that point.
  auto rollback = [&](int st) {
    if (touchedBlock != -1) setEntry(touchedBlock, touchedEntry, -1, k.iktab, k.lblck);
    for (int b : created) deleteBlock(b, k.iktab, k.lblck);
    return st;
  };
  int node = root;
  if (n % k.lblck == 1) {
    if (grow) {
      int b = -1;
      const int st = newBlock(k.iktab, k.lblck, b);
      if (st != 0) return rollback(st);
      created.push_back(b);
      setEntry(b, 0, root, k.iktab, k.lblck);
      node = b;
    }
  }
  // Q is the position within the current subtree, from 1. At each level the whole children before
  // it are counted off: with LBLCK 10, position 37 takes child 3 and leaves Q 7.
  long long q = n;
  for (int l = newh - 1; l >= 1; --l) {
    const long long pw = power(k.lblck, l);
    const int c = static_cast<int>((q - 1) / pw);
    q -= c * pw;
    if (c >= k.lblck) dsRaise(-8, "DSIKYA", {c, k.lblck});
    int child = entry(node, c, k.iktab, k.lblck);
    if (child == -1) {
      const int st = newBlock(k.iktab, k.lblck, child);
      if (st != 0) return rollback(st);
      created.push_back(child);
      // Only the first new block can hang on an existing one, and only without growth; later ones
      // hang on new blocks, which the rollback deletes anyway.
      if (touchedBlock == -1 && (created.size() == 1 && !grow)) {
        touchedBlock = node;
        touchedEntry = c;
      }
      setEntry(node, c, child, k.iktab, k.lblck);
    }
    node = child;
  }
  if (node == -1) dsRaise(-8, "DSIKYA", {node, k.iktab});
  setEntry(node, static_cast<int>(q - 1), iarec, k.iktab, k.lblck);
  // The root is written last, once nothing can fail any more. With growth the first block created
  // is the new root.
  if (grow || root == -1) RCA(k.iktab, rw) = created.empty() ? node : created.front();
  return 0;
}

// Removes the entry at position N (the last) of one index.
void removeLast(const KeyField& k, int rw, int h, bool shrink, int n) {
  const int root = RCA(k.iktab, rw);
  if (root == -1) dsRaise(-8, "DSIKYD", {root, k.iktab});
  if (shrink) {
    if (n == 1) {
      deleteBlock(root, k.iktab, k.lblck);
      RCA(k.iktab, rw) = -1;
      return;
    }
    // The last entry is alone under the root's second child, so the full first child becomes the
    // root. With LBLCK 10, H 3 and N 101, the old root and the two blocks above entry 101 go, and
    // the child with positions 1 to 100 stays.
    const int first = entry(root, 0, k.iktab, k.lblck);
    const int second = entry(root, 1, k.iktab, k.lblck);
    deletePath(second, h - 2, k.iktab, k.lblck);
    deleteBlock(root, k.iktab, k.lblck);
    RCA(k.iktab, rw) = first;
    return;
  }
  long long q = n;
  int node = root;
  // The entry is not the first of its leaf, so the leaf is still needed and only the entry is
  // cleared.
  if (n % k.lblck != 1) {
    for (int l = h - 1; l >= 1; --l) {
      const long long pw = power(k.lblck, l);
      const int c = static_cast<int>((q - 1) / pw);
      q -= c * pw;
      node = entry(node, c, k.iktab, k.lblck);
    }
    setEntry(node, static_cast<int>(q - 1), -1, k.iktab, k.lblck);
    return;
  }
  for (int l = h - 1; l >= 1; --l) {
    const long long pw = power(k.lblck, l);
    const int c = static_cast<int>((q - 1) / pw);
    q -= c * pw;
    const int child = entry(node, c, k.iktab, k.lblck);
    // Q of 1 means that the child holds nothing but the entry removed, so the branch is cut here,
    // at the highest such block. With LBLCK 10, H 3 and N 201, entry 2 of the root is cleared and
    // both blocks below it are deleted.
    if (q == 1) {
      setEntry(node, c, -1, k.iktab, k.lblck);
      deletePath(child, l - 1, k.iktab, k.lblck);
      return;
    }
    node = child;
  }
  dsRaise(-8, "DSIKYD", {n, k.iktab});
}

// Returns a copy of the key words, which stays usable while later searches bring other pages in.
std::vector<int> recordKey(int iarec, const KeyField& k) {
  const long long c = dsLocate(iarec, 0, "DSIKEY");
  std::vector<int> key(static_cast<std::size_t>(k.nw));
  for (int m = 0; m < k.nw; ++m) key[static_cast<std::size_t>(m)] = IC(c + k.ioff + m);
  return key;
}

// A field with two orders must be told which one to use; one with a single order takes JFORWD or
// JNONE, and JNONE is read as forward.
void checkSign(int jksign, int kind) {
  if (twoOrders(kind)) {
    if (jksign != JFORWD && jksign != JREVER) dsRaise(-90, "DSKIA1", {jksign});
  } else if (jksign != JNONE && jksign != JFORWD) {
    dsRaise(-90, "DSKIA1", {jksign});
  }
}

}  // namespace

int dsKeyWords(int IDFLD) {
  const int kind = FLD(IDFLD, kKDFLD);
  // Characters are packed four to a word, the last word being counted when partly filled: 4
  // characters take 1 word, 5 take 2.
  if (kind == JCKEY) return (FLD(IDFLD, kLSFLD) - 1) / 4 + 1;
  if (kind == JIAKY || kind == JIAK2 || kind == JAAKY || kind == JAAK2) return FLD(IDFLD, kLAFLD);
  return 1;
}

// KEYKIND says what the caller searches with: 0 any key, 1 an integer, 2 a text, 3 an integer
// array. LEN is looked at for 2 and 3 only and must cover the whole key. SORTED also demands an
// index in use (kISKEY of at least 1).
void DSICKY(int IDTAB, int IDFLD, int KEYKIND, bool SORTED, int LEN, int& IERR) {
  IERR = 0;
  DSICTB(1, IDTAB, IERR);
  DSICFL(1, IDFLD, IERR);
  const int kind = FLD(IDFLD, kKDFLD);
  if (FLD(IDFLD, kIDTBF) != IDTAB) dsRaise(IERR = -84, "DSICKY", {IDFLD, IDTAB});
  switch (KEYKIND) {
    case 0:
      if (!dsIsKeyKind(kind)) dsRaise(IERR = -92, "DSICKY", {IDFLD});
      break;
    case 1:
      if (kind != JIKEY && kind != JAKEY) dsRaise(IERR = -93, "DSICKY", {IDFLD});
      break;
    case 2:
      if (kind != JCKEY) dsRaise(IERR = -94, "DSICKY", {IDFLD});
      if (LEN < FLD(IDFLD, kLSFLD)) dsRaise(IERR = -96, "DSICKY", {LEN, FLD(IDFLD, kLSFLD), IDTAB, IDFLD});
      break;
    case 3:
      if (kind != JIAKY && kind != JIAK2 && kind != JAAKY && kind != JAAK2) dsRaise(IERR = -95, "DSICKY", {IDFLD});
      if (LEN < FLD(IDFLD, kLAFLD)) dsRaise(IERR = -97, "DSICKY", {LEN, FLD(IDFLD, kLAFLD), IDTAB, IDFLD});
      break;
    default:
      dsRaise(IERR = -2, "DSICKY", {});
  }
  const int iktab = FLD(IDFLD, kIKTAB);
  if (SORTED && (iktab < 1 || iktab > DCT(kMXTAB) || RCA(iktab, kISKEY) < 1)) dsRaise(IERR = -98, "DSICKY", {IDFLD});
}

// Descends to the leaf of position IXKEY and sets BASE so that BASE + position is the entry's
// location for FIRST to LAST. With LBLCK 10, two levels and IXKEY 37, FIRST is 31, LAST 40, and
// BASE + 37 is the leaf's seventh entry. BASE holds only while the leaf stays where it is, so
// callers pin it or read at once.
void DSIKYL(int IDFLD, int DIRECTION, int IXKEY, int& FIRST, int& LAST, long long& BASE, int& LEAF) {
  const KeyField k = keyField(IDFLD);
  const int h = RCA(k.iktab, kNLEVL);
  int node = RCA(k.iktab, rootWord(DIRECTION));
  if (node == -1 || IXKEY < 1 || IXKEY > power(k.lblck, h)) dsRaise(-8, "DSIKYL", {node, IXKEY});
  long long q = IXKEY;
  for (int l = h - 1; l >= 1; --l) {
    const long long pw = power(k.lblck, l);
    const int c = static_cast<int>((q - 1) / pw);
    q -= c * pw;
    if (c >= k.lblck) dsRaise(-8, "DSIKYL", {c, k.lblck});
    node = entry(node, c, k.iktab, k.lblck);
    if (node == -1) dsRaise(-8, "DSIKYL", {node, k.iktab});
  }
  const long long loc = blockLoc(node, k.iktab, k.lblck);
  FIRST = static_cast<int>(IXKEY - q + 1);
  LAST = FIRST + k.lblck - 1;
  BASE = loc + 5 - FIRST;
  LEAF = node;
}

// Takes the entry at FROM out and puts it in at TO; the entries between shift one position towards
// FROM. The number of entries does not change.
void DSIKYM(int IDFLD, int DIRECTION, int FROM, int TO) {
  if (FROM == TO) return;
  Cursor first(IDFLD, DIRECTION);
  Cursor second(IDFLD, DIRECTION);
  const int taken = first.get(FROM);
  // Entries move leaf by leaf: a block move inside each leaf, and one entry
  // across each boundary between leaves. The cursor that fetched the entry
  // across a boundary holds the next leaf, so it carries on there and the
  // other one fetches across the next boundary: each leaf is looked up once.
  Cursor* w = &first;
  Cursor* r = &second;
  if (FROM < TO) {
    int p = FROM;
    while (p < TO) {
      const int e = std::min(w->leafLast(p), TO);
      // With LBLCK 10, FROM 8 and TO 23, 9 and 10 shift to 8 and 9, entry 11 crosses to 10, 12 to
      // 20 shift to 11 to 19, entry 21 crosses to 20, and 22 and 23 shift to 21 and 22. Position
      // 23 is then free for the entry taken.
      w->move(p, p + 1, e - p);
      if (e == TO) break;
      w->set(e, r->get(e + 1));
      std::swap(w, r);
      p = e + 1;
    }
  } else {
    int p = FROM;
    while (p > TO) {
      // The mirror image: each run shifts upwards, and the last entry of the leaf before crosses
      // into the first position of this one.
      const int s = std::max(w->leafFirst(p), TO);
      w->move(s + 1, s, p - s);
      if (s == TO) break;
      w->set(s, r->get(s - 1));
      std::swap(w, r);
      p = s - 1;
    }
  }
  w->set(TO, taken);
}

// Searches positions 1 to N of one order. MODE 1 finds the first record with the key, MODE 2 the
// last; without a match IAREC is -1 and IXKEY the position where the key would go in. MODE 3 finds
// the very record given in IAREC among equal keys, and answers -1 and 0 when it is not there.
void DSIFND(int MODE, int IDTAB, int IDFLD, int DIRECTION, int N, int NW, std::span<const int> KEY, int& IAREC,
            int& IXKEY) {
  (void)IDTAB;
  const KeyField k = keyField(IDFLD);
  const int iskey = RCA(k.iktab, kISKEY);
  // kISKEY tells which orders are kept: 1 forward, 2 reverse, 3 both. Searching an order that is
  // not kept is an internal error.
  if (DIRECTION == JREVER ? (iskey != 2 && iskey != 3) : (iskey != 1 && iskey != 3)) dsRaise(-2, "DSIFND", {});
  const int nw = NW > static_cast<int>(KEY.size()) ? static_cast<int>(KEY.size()) : NW;
  // IAREC is both input and output, so the record sought is saved before an answer overwrites it.
  const int sought = IAREC;
  if (N < 1) {
    IAREC = -1;
    IXKEY = MODE == 3 ? 0 : 1;
    return;
  }
  Cursor cur(IDFLD, DIRECTION);
  auto cmpAt = [&](int p, int& rec) {
    rec = cur.get(p);
    return compareRecord(rec, k, KEY, nw, DIRECTION);
  };
  int rec = -1;
  // Walks down through the equal keys until the record sought turns up; the first different key
  // ends the walk. Its cost grows with the number of records that share the key.
  auto backward = [&](int from) {
    for (int p = from; p >= 1; --p) {
      int r = -1;
      if (cmpAt(p, r) != 0) break;
      if (r == sought) {
        IXKEY = p;
        IAREC = r;
        return;
      }
    }
    IXKEY = 0;
    IAREC = -1;
  };
  if (MODE == 1) {
    const int c = cmpAt(1, rec);
    if (c > 0) {
      IAREC = -1;
      IXKEY = 1;
      return;
    }
    if (c == 0) {
      IAREC = rec;
      IXKEY = 1;
      return;
    }
  } else {
    // The last entry can settle the search in one comparison: if it is smaller than the key, so
    // are all others, and the key belongs at N + 1.
    const int c = cmpAt(N, rec);
    if (c < 0) {
      IAREC = -1;
      IXKEY = MODE == 2 ? N + 1 : 0;
      return;
    }
    if (c == 0) {
      if (MODE == 2 || rec == sought) {
        IAREC = rec;
        IXKEY = N;
        return;
      }
      backward(N - 1);
      return;
    }
  }
  // LO and HI start just outside the range and are not read there. Entries up to LO are smaller
  // than the key (or equal in modes 2 and 3), those from HI on are greater (or equal in mode 1).
  int lo = 0;
  int hi = N + 1;
  int found = -1;
  while (lo + 1 < hi) {
    const int mid = lo + (hi - lo) / 2;
    int r = -1;
    const int c = cmpAt(mid, r);
    if (c < 0) {
      lo = mid;
    } else if (c > 0) {
      hi = mid;
    } else {
      found = r;
      // An equal entry does not end the search but narrows it to one end of the run. For keys 3 5
      // 5 5 8 and key 5, mode 1 ends with HI 2 and mode 2 with LO 4; for key 6, mode 2 ends with
      // LO 4 and answers position 5.
      if (MODE == 1) {
        hi = mid;
      } else {
        lo = mid;
      }
    }
  }
  if (MODE == 1) {
    IXKEY = hi;
    IAREC = found;
    return;
  }
  if (MODE == 2) {
    if (found != -1) {
      IXKEY = lo;
      IAREC = cur.get(lo);
    } else {
      IXKEY = lo + 1;
      IAREC = -1;
    }
    return;
  }
  if (found == -1) {
    IXKEY = 0;
    IAREC = -1;
    return;
  }
  const int atLo = cur.get(lo);
  if (atLo == sought) {
    IXKEY = lo;
    IAREC = atLo;
    return;
  }
  backward(lo - 1);
}

// Enters new record IAREC as the Nth in every index of its table, either in all or in none. The
// record is pinned throughout, since allocating and reading index blocks brings in other pages;
// both exits release it.
void DSIKYA(int NKEYS, int IDTAB, int N, long long INDEX, int IAREC, int& IERR) {
  (void)INDEX;
  IERR = 0;
  DSPAGE(JPF, IAREC);
  struct Done {
    KeyField k;
    int rw;
    int newh;
    bool grow;
  };
  std::vector<Done> done;
  const std::vector<int> fields = keyFields(IDTAB, NKEYS);
  for (int f : fields) {
    const KeyField k = keyField(f);
    const int h = RCA(k.iktab, kNLEVL);
    // A level is added when the present ones are full: with LBLCK 10 and two levels, record 101
    // needs a third.
    const bool grow = h == 0 || power(k.lblck, h) < N;
    const int newh = grow ? h + 1 : h;
    std::vector<int> words = {kIATBL};
    if (twoOrders(k.kind)) words.push_back(kIATB2);
    for (int rw : words) {
      const int st = insertLast(k, rw, newh, grow, N, IAREC);
      if (st != 0) {
        // Insertions already made are taken back from the newest to the oldest, each with the
        // height it was made with, and the level counts that had risen are lowered again.
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
          removeLast(it->k, it->rw, it->newh, it->grow, N);
          if (it->grow) RCA(it->k.iktab, kNLEVL) = it->newh - 1;
        }
        IERR = st;
        DSPAGE(JPRDT, IAREC);
        return;
      }
      done.push_back({k, rw, newh, grow});
    }
    // The level count must match the new roots before DSADIX below descends through this index.
    RCA(k.iktab, kNLEVL) = newh;
    // A new record sorts last until its key is written.
    std::vector<int> key(static_cast<std::size_t>(k.nw), JMXINT);
    if (k.kind == JCKEY) {
      for (int& w : key) w = 0x7E7E7E7E;
    } else if (k.kind == JIKEY || k.kind == JAKEY) {
      key[0] = 1;
      if (N > 1) {
        int ix = 0;
        int r = -1;
        DSADIX(IDTAB, f, JNONE, N - 1, r);
        (void)ix;
        const int before = recordKey(r, k)[0];
        // One more than the largest key so far, or JMXINT again when that is reached; an equal key
        // still keeps the order, so the new record may stay at position N.
        key[0] = before >= JMXINT ? JMXINT : before + 1;
      }
    }
    const long long c = dsPresentIndex(IAREC);
    for (int m = 0; m < k.nw; ++m) IC(c + k.ioff + m) = key[static_cast<std::size_t>(m)];
  }
  DSPAGE(JPRDT, IAREC);
}

// Takes record IAREC out of every index of its table. Only the last entry can be removed, so with
// MOVELAST the record is first moved to position N; without it the entry now at N is dropped.
void DSIKYD(bool MOVELAST, int NKEYS, int IDTAB, int N, int IAREC) {
  DSPAGE(JPF, IAREC);
  const std::vector<int> fields = keyFields(IDTAB, NKEYS);
  for (int f : fields) {
    const KeyField k = keyField(f);
    const int iskey = RCA(k.iktab, kISKEY);
    // Each order the field has must be in use: 3 for a field with two orders, 1 for the others.
    if (iskey != (twoOrders(k.kind) ? 3 : 1)) dsRaise(-98, "DSIKYD", {f});
    const int h = RCA(k.iktab, kNLEVL);
    // The tree loses a level when the remaining N - 1 entries fit into one level less: with LBLCK
    // 10, three levels and N 101, the 100 left need only two.
    const bool shrink = N == 1 || (h >= 2 && N - 1 <= power(k.lblck, h - 1));
    std::vector<int> dirs = {JFORWD};
    if (twoOrders(k.kind)) dirs.push_back(JREVER);
    for (int dir : dirs) {
      if (MOVELAST) {
        const std::vector<int> key = recordKey(IAREC, k);
        int r = IAREC;
        int p = 0;
        // Found by its stored key, so the key words must still be those the index was sorted by.
        DSIFND(3, IDTAB, f, dir, N, k.nw, key, r, p);
        if (r == -1 || p < 1) dsRaise(-8, "DSIKYD", {r, p});
        if (p < N) DSIKYM(f, dir, p, N);
      }
      removeLast(k, rootWord(dir), h, shrink, N);
    }
    // Lowered only after both orders are done, because the searches and moves in the second one
    // still descend with the old height.
    if (shrink) RCA(k.iktab, kNLEVL) = h - 1;
  }
  DSPAGE(JPRDT, IAREC);
}

// Moves the record to the place of its new key in each order in use. It must run before the new
// words are stored: the search compares with the keys in the records, this one included, and needs
// them in index order.
void DSIKYX(int IDTAB, int IAREC, long long KEYLOC, int IDFLD, int NW, std::span<const int> NEWKEY) {
  (void)KEYLOC;
  DSPAGE(JPF, IAREC);
  const KeyField k = keyField(IDFLD);
  const int n = RCA(IDTAB, kNOREC);
  const int iskey = RCA(k.iktab, kISKEY);
  std::vector<int> dirs;
  if (iskey == 1 || iskey == 3) dirs.push_back(JFORWD);
  if (twoOrders(k.kind) && (iskey == 2 || iskey == 3)) dirs.push_back(JREVER);
  const std::vector<int> oldKey = recordKey(IAREC, k);
  for (int dir : dirs) {
    int r = IAREC;
    int p = 0;
    DSIFND(3, IDTAB, IDFLD, dir, n, k.nw, oldKey, r, p);
    if (r == -1 || p < 1) dsRaise(-8, "DSIKYX", {r, p});
    // When the record is last, its own entry is left out of the search. With a single record this
    // leaves no positions, and the answer 1 means no move.
    const int m = p == n ? n - 1 : n;
    int q = 0;
    int rq = -1;
    DSIFND(2, IDTAB, IDFLD, dir, m, NW, NEWKEY, rq, q);
    // The record goes behind those with the same key. TO counts with the record still at P, so a
    // target beyond P drops by one: for keys 10 20 30 40, changing 20 to 35 finds position 4, and
    // the entry moves from 2 to 3.
    int to = rq != -1 ? q + 1 : q;
    if (to > p) --to;
    if (to != p) DSIKYM(IDFLD, dir, p, to);
  }
  DSPAGE(JPRDT, IAREC);
}

void DSFINDC(int IDTAB, int IDFLD, std::string_view TEXT, int& IXKEY, int& IAREC) {
  int e = 0;
  if (dsCheckLevel() >= 5) DSICKY(IDTAB, IDFLD, 2, true, static_cast<int>(TEXT.size()), e);
  if (FLD(IDFLD, kKDFLD) != JCKEY) dsRaise(-94, "DSFINDC", {IDFLD});
  const int nw = dsKeyWords(IDFLD);
  std::vector<int> key(static_cast<std::size_t>(nw));
  // Only the first LSFLD characters count; a longer text is cut to the field's length.
  UTPACK4(key, TEXT.substr(0, static_cast<std::size_t>(FLD(IDFLD, kLSFLD))));
  IAREC = -1;
  DSIFND(1, IDTAB, IDFLD, JFORWD, RCA(IDTAB, kNOREC), nw, key, IAREC, IXKEY);
}

void DSFINDI(int IDTAB, int IDFLD, int IKEY, int& IXKEY, int& IAREC) {
  int e = 0;
  if (dsCheckLevel() >= 5) DSICKY(IDTAB, IDFLD, 1, true, 1, e);
  const std::array<int, 1> key = {IKEY};
  IAREC = -1;
  DSIFND(1, IDTAB, IDFLD, JFORWD, RCA(IDTAB, kNOREC), 1, key, IAREC, IXKEY);
}

// Finds the first record with an array key in the order JKSIGN names. Without a match IAREC is -1
// and IXKEY the place the key would take.
void DSKIA1(int IDTAB, int IDFLD, int JKSIGN, std::span<const int> KEYARR, int LEN, int& IXKEY, int& IAREC) {
  int e = 0;
  if (dsCheckLevel() >= 5) {
    DSICKY(IDTAB, IDFLD, 3, true, LEN, e);
    checkSign(JKSIGN, FLD(IDFLD, kKDFLD));
  }
  const int nw = dsKeyWords(IDFLD);
  // The key is read only within the caller's array.
  std::vector<int> key(static_cast<std::size_t>(nw), 0);
  for (std::size_t m = 0; m < key.size() && m < KEYARR.size(); ++m) key[m] = KEYARR[m];
  IAREC = -1;
  DSIFND(1, IDTAB, IDFLD, JKSIGN == JREVER ? JREVER : JFORWD, RCA(IDTAB, kNOREC), nw, key, IAREC, IXKEY);
}

// MODE selects the kind of key: 1 an integer, 0 or less a text, more than 1 an array of that many
// words with TEXT naming the order. IERR is 0 for a record found, 1 for none and 2 for an unknown
// field name; the last two return -1.
int DSFINDNM(std::string_view NAME, int MODE, std::span<const int> IKEY, std::string_view TEXT, int& IERR) {
  int idtab = 0;
  int idfld = 0;
  int kind = 0;
  IERR = 0;
  DSFLDID(NAME, idtab, idfld, kind, IERR);
  if (IERR != 0 || idfld < 1) {
    IERR = 2;
    return -1;
  }
  int ix = 0;
  int iarec = -1;
  if (MODE == 1) {
    DSFINDI(idtab, idfld, IKEY.empty() ? 0 : IKEY[0], ix, iarec);
  } else if (MODE <= 0) {
    std::string padded(TEXT);
    // Blanks fill a short text to JMXCKY characters, so that it is compared as a blank-padded key.
    if (padded.size() < static_cast<std::size_t>(JMXCKY)) padded.resize(JMXCKY, ' ');
    DSFINDC(idtab, idfld, padded, ix, iarec);
  } else {
    const std::string_view t = dsTrim(TEXT);
    const int sign = t == "FORWARD" ? JFORWD : (t == "REVERSE" ? JREVER : JNONE);
    const int len = MODE > static_cast<int>(IKEY.size()) ? static_cast<int>(IKEY.size()) : MODE;
    DSKIA1(idtab, idfld, sign, IKEY.subspan(0, static_cast<std::size_t>(len)), MODE, ix, iarec);
  }
  IERR = iarec == -1 ? 1 : 0;
  return iarec;
}

void DSADIX(int IDTAB, int IDFLD, int JKSIGN, int IXKEY, int& IAREC) {
  const int level = dsCheckLevel();
  if (level < 1 || level > 5) dsRaise(-2, "DSADIX", {});
  int e = 0;
  if (level >= 5) {
    DSICKY(IDTAB, IDFLD, 0, true, 0, e);
    checkSign(JKSIGN, FLD(IDFLD, kKDFLD));
  }
  const int n = RCA(IDTAB, kNOREC);
  // Positions are always checked: a position beyond the index has no leaf.
  if (IXKEY < 1 || IXKEY > n) dsRaise(-91, "DSADIX", {IXKEY, n, IDTAB});
  int first = 0;
  int last = 0;
  long long base = 0;
  int leaf = -1;
  DSIKYL(IDFLD, JKSIGN == JREVER ? JREVER : JFORWD, IXKEY, first, last, base, leaf);
  // Read straight after the descent, before anything else can bring in a page and make BASE stale.
  IAREC = IC(base + IXKEY);
  DSPAGE(JPT, leaf);
}

// Calls CALLBACK with 1 at the start, 2 for each record and 3 at the end. An ISTAT of -1 from the
// first two stops the run, but the end call is still made; ISTAT finally is -1 for a stopped run
// and 0 otherwise, whatever the end call sets.
void DSITER(int IDTAB, int IDFLD, int JKSIGN, int ORDER, const DsIterCallback& CALLBACK, int& ISTAT) {
  ISTAT = 0;
  CALLBACK(1, IDTAB, -1, ISTAT);
  if (ISTAT == -1) {
    CALLBACK(3, IDTAB, -1, ISTAT);
    ISTAT = -1;
    return;
  }
  auto visit = [&](int r) {
    ISTAT = 0;
    CALLBACK(2, IDTAB, r, ISTAT);
    return ISTAT != -1;
  };
  bool stopped = false;
  if (IDFLD == JNONE) {
    const int order = ORDER == JALLPV ? JALLPV : JALLNX;
    int a = -1;
    int n = 0;
    DSNREC(IDTAB, n);
    // The number of records bounds the walk, so a chain that does not end cannot keep it going.
    for (int k = 0; k < n; ++k) {
      DSADAD(IDTAB, order, a);
      if (a == -1) break;
      if (!visit(a)) {
        stopped = true;
        break;
      }
    }
  } else {
    int n = 0;
    DSNREC(IDTAB, n);
    const bool backward = ORDER == JALLPV;
    for (int k = 1; k <= n; ++k) {
      int r = -1;
      // Backward runs count from the end: with 5 records, K 1 reads position 5. Each position is
      // looked up anew, so a callback that changes this key or the set of records shifts what
      // later steps visit.
      DSADIX(IDTAB, IDFLD, JKSIGN, backward ? n + 1 - k : k, r);
      if (!visit(r)) {
        stopped = true;
        break;
      }
    }
  }
  if (stopped) {
    ISTAT = -1;
    CALLBACK(3, IDTAB, -1, ISTAT);
    ISTAT = -1;
    return;
  }
  ISTAT = 0;
  CALLBACK(3, IDTAB, -1, ISTAT);
  ISTAT = 0;
}

}  // namespace kestra
