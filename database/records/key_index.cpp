// Key indexes: structure, growth and shrinking, re-positioning on key change,
// binary searches, access by position and iteration.
#include "database/records/key_index.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/record_blocks.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

// An index block is a record of the key-index table: the record header
// (kBlockHeader words), the entries, the trailer. A leaf holds LBLCK entries:
// record addresses in key order, then -1 for the free room. An inner block
// holds, after its level word (minus its level, 2 or more, so that a block
// tells its kind by its first entry: a leaf's first entry is a record
// address), FAN child addresses (-1 unused) and FAN counts, the number of
// positions below each child. A position is found by the counts, so an
// entry is put in or taken out by moving the entries of one leaf only; a full
// block is split in two and a block that fits into its neighbour is merged
// with it.
constexpr int kBlockHeader = kRecFields;  // the first entry word
constexpr int kBlockOverhead = 6;         // header and trailer
constexpr int kMaxLevels = 31;            // levels an index may have (NLEVL)

int rootWord(int direction) { return direction == JREVER ? kIATB2 : kIATBL; }
bool twoOrders(int kind) { return kind == JIAK2 || kind == JAAK2; }

// The children an inner block may have: as many as a leaf's entries, as long
// as the block stays within a page.
int fanOf(int lblck) { return std::min(lblck, (JLNPAG - kBlockOverhead - 1) / 2); }

// One index (forward or reverse) of a key field.
struct Tree {
  int iktab = 0;
  int lblck = 0;
  int fan = 0;
  int rw = kIATBL;  // the record-access word that holds the root
  int leafWords() const { return lblck + kBlockOverhead; }
  int innerWords() const { return 2 * fan + 1 + kBlockOverhead; }
  int& root() const { return RCA(iktab, rw); }
};

[[noreturn]] void damaged(std::string_view name, int a, int b) {
  dsRaise(kDsDamagedFile, name, {a, b});
  std::abort();
}

// The location of block A (above 0) when its page is in the page area, else
// 0: what DSIADR answers for such a block, without its call, for the blocks
// and records a search reads one after another.
inline long long presentLoc(int a) {
  const int slot = IC(kCCDIR);
  if (slot < 1) return 0;
  const long long w = a / 8;
  if (w >= MSDIR(slot)) return 0;
  const long long c = CMA(w / JLNPAG);
  return c < 1 ? 0 : c + w % JLNPAG;
}

// The location of block A (above 0), its page brought in when it is not in;
// counted as the address translation DSIADR counts (the dump shows the
// count).
long long loadedLoc(int a) {
  const long long c = presentLoc(a);
  if (c < 1) return DSIADR(a, 0, 0);
  dsCountTranslation();
  return c;
}

// The location of index block B of the tree, its header checked.
long long blockLoc(int b, const Tree& t) {
  if (b <= 0 || IC(kCCDIR) < 1 || b / 8 >= DCT(kSZDIR)) damaged("DSIKEY", b, t.iktab);
  const long long c = loadedLoc(b);
  if (c < 1) dsRaiseNotLoaded(b, "DSIKEY", true);
  if (IC(c) != b || IC(c + kRecTable) != t.iktab || IC(c + kRecLength) < t.leafWords() ||
      (b / 8) % JLNPAG + IC(c + kRecLength) > JLNPAG)
    damaged("DSIKEY", b, t.iktab);
  return c;
}

// The level of the block at C (1 for a leaf).
int levelAt(long long c, int b, const Tree& t) {
  const int first = IC(c + kBlockHeader);
  if (first > 0) return 1;
  if (first > -2 || first < -kMaxLevels || IC(c + kRecLength) < t.innerWords()) damaged("DSIKEY", b, first);
  return -first;
}

// Word locations inside a block at C.
long long leafEntry(long long c, int k) { return c + kBlockHeader + k; }
long long childWord(long long c, int k) { return c + kBlockHeader + 1 + k; }
long long countWord(long long c, int fan, int k) { return c + kBlockHeader + 1 + fan + k; }

struct Inner {
  int level = 0;
  std::vector<int> child;
  std::vector<int> count;
  long long total() const {
    long long s = 0;
    for (int n : count) s += n;
    return s;
  }
};

// Reads inner block B, every count checked: a child is below 1 position or
// above what its level can hold, or a used slot follows an unused one, and
// the file is damaged. Only slot EMPTYSLOT may count 0 positions (its child
// has just lost its last entry).
Inner readInner(int b, const Tree& t, int level, int emptySlot = -1) {
  const long long c = blockLoc(b, t);
  Inner in;
  in.level = levelAt(c, b, t);
  if (in.level != level || level < 2) damaged("DSIKEY", b, in.level);
  for (int k = 0; k < t.fan; ++k) {
    const int ch = IC(childWord(c, k));
    if (ch == -1) {
      for (int m = k + 1; m < t.fan; ++m)
        if (IC(childWord(c, m)) != -1) damaged("DSIKEY", b, m);
      break;
    }
    const int n = IC(countWord(c, t.fan, k));
    if (ch <= 0 || n < (k == emptySlot ? 0 : 1) || (level == 2 && n > t.lblck)) damaged("DSIKEY", b, n);
    in.child.push_back(ch);
    in.count.push_back(n);
  }
  if (in.child.empty()) damaged("DSIKEY", b, 0);
  return in;
}

void writeInner(int b, const Tree& t, const Inner& in) {
  const long long c = blockLoc(b, t);
  IC(c + kBlockHeader) = -in.level;
  const int n = static_cast<int>(in.child.size());
  for (int k = 0; k < t.fan; ++k) {
    IC(childWord(c, k)) = k < n ? in.child[static_cast<std::size_t>(k)] : -1;
    IC(countWord(c, t.fan, k)) = k < n ? in.count[static_cast<std::size_t>(k)] : 0;
  }
  DSPAGE(JPDT, b);
}

// The number of entries of leaf B at C, which its parent says is EXPECTED
// (0: the leaf is the root, and its used entries are found by a search for
// the first free one). The entries must be used up to there and free after.
int leafFill(long long c, int b, const Tree& t, int expected) {
  int n = expected;
  if (n == 0) {
    int lo = 0;  // entry lo-1 is used
    int hi = t.lblck;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (IC(leafEntry(c, mid)) != -1) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    n = lo;
  }
  if (n < 1 || n > t.lblck || IC(leafEntry(c, n - 1)) <= 0 || (n < t.lblck && IC(leafEntry(c, n)) != -1))
    damaged("DSIKEY", b, n);
  return n;
}

std::vector<int> readLeaf(int b, const Tree& t, int expected) {
  const long long c = blockLoc(b, t);
  if (levelAt(c, b, t) != 1) damaged("DSIKEY", b, IC(c + kBlockHeader));
  const int n = leafFill(c, b, t, expected);
  std::vector<int> out(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) out[static_cast<std::size_t>(k)] = IC(leafEntry(c, k));
  return out;
}

void writeLeaf(int b, const Tree& t, const std::vector<int>& e) {
  const long long c = blockLoc(b, t);
  const int n = static_cast<int>(e.size());
  for (int k = 0; k < t.lblck; ++k) IC(leafEntry(c, k)) = k < n ? e[static_cast<std::size_t>(k)] : -1;
  DSPAGE(JPDT, b);
}

int newBlock(const Tree& t, bool leaf, int& addr) {
  int len = leaf ? t.leafWords() : t.innerWords();
  long long index = 0;
  int ierr = 0;
  DSIDAL(len, index, addr, ierr);
  if (ierr != 0) {
    addr = -1;
    return ierr;
  }
  DSIRHD(t.iktab, len, index, addr);
  const long long c = dsLocate(addr, 0, "DSIKYA");
  for (int k = 0; k < len - kBlockOverhead; ++k) IC(c + kBlockHeader + k) = -1;
  DSPAGE(JPDT, addr);
  return 0;
}

// Blocks freed, by which removeAt's callers tell whether the index kept its
// shape.
long long g_blocksFreed = 0;

void deleteBlock(int b, const Tree& t) {
  ++g_blocksFreed;
  blockLoc(b, t);
  DSIRCD(t.iktab, dsPresentIndex(b), b);
  DSIDLB(dsPresentIndex(b), b);
}

// The first keys below the children of inner blocks, remembered from earlier
// searches: in an index larger than the processor's caches, each try of a
// child by its first key costs a few waits for memory, and most of a
// lookup's waits are these tries. A remembered key is only a guide: the
// search still checks, in the leaf it reaches, that the key it seeks falls
// inside the leaf, and searches again without the guide when it does not.
// So a key remembered before the index changed makes a lookup slower, never
// wrong: a memo is kept while its block keeps its children (an index being
// built changes with every record, mostly far from the first keys of its
// blocks), and the memos that misled a search are read again by the next.
// Every memo belongs to the current file and directories (the memos are
// forgotten when the directory epoch moves on).
struct KeyMemo {
  int slot = 0;  // the current directory and index it was filled under
  int iktab = 0;
  int rw = 0;
  std::vector<int> child;         // the block's children when filled
  std::vector<std::int32_t> key;  // their first keys, KW words each
  std::vector<char> known;
  int kw = 0;
};

struct KeyMemos {
  std::unordered_map<int, KeyMemo> byBlock;
  long long epoch = 0;
};
KeyMemos g_memos;

// The memo of inner block B with CHILD, emptied when it no longer fits.
KeyMemo& memoOf(int b, const Tree& t, std::span<const int> child, int kw) {
  if (g_memos.epoch != dsDirectoryEpoch()) {
    // Another file or directory: nothing remembered belongs to it.
    g_memos.byBlock.clear();
    g_memos.epoch = dsDirectoryEpoch();
  }
  KeyMemo& m = g_memos.byBlock[b];
  if (m.slot != IC(kCCDIR) || m.iktab != t.iktab || m.rw != t.rw || m.kw != kw ||
      !std::equal(m.child.begin(), m.child.end(), child.begin(), child.end())) {
    m.slot = IC(kCCDIR);
    m.iktab = t.iktab;
    m.rw = t.rw;
    m.kw = kw;
    m.child.assign(child.begin(), child.end());
    m.key.assign(child.size() * static_cast<std::size_t>(kw), 0);
    m.known.assign(child.size(), 0);
  }
  return m;
}

// Every change of an index goes through DSIKYA, DSIKYD or DSIKYM (DSIKYX
// moves by DSIKYM), which count it here: a leaf found for a position stays
// the leaf of that position while the count, the directory and its
// description stay as they were (see LeafSpan).
long long g_indexEdits = 0;

// The height of the tree (0 when empty) and its number of positions.
int height(const Tree& t) {
  const int root = t.root();
  if (root == -1) return 0;
  return levelAt(blockLoc(root, t), root, t);
}

// The used child slots of the inner block at C, found by halving: a used
// slot never follows an unused one (the block lies within its page and
// holds its counts, as blockLoc and levelAt checked, so its words are read
// directly).
int usedChildren(long long c, const Tree& t) {
  const std::int32_t* child = &IC(childWord(c, 0));
  int n = 0;
  for (int hi = t.fan; n < hi;) {
    const int mid = n + (hi - n) / 2;
    if (child[mid] != -1) {
      n = mid + 1;
    } else {
      hi = mid;
    }
  }
  return n;
}

long long total(const Tree& t) {
  const int root = t.root();
  if (root == -1) return 0;
  const long long c = blockLoc(root, t);
  if (levelAt(c, root, t) == 1) return leafFill(c, root, t, 0);
  const int children = usedChildren(c, t);
  const std::int32_t* count = &IC(countWord(c, t.fan, 0));
  long long sum = 0;
  for (int k = 0; k < children; ++k) {
    if (count[k] < 1) damaged("DSIKEY", root, count[k]);
    sum += count[k];
  }
  return sum;
}

// The blocks on a way down an index, kept in place: a way has at most
// kMaxLevels blocks (levelAt), so it needs no allocation. Its places are
// written before they are read, so they are not set up front (a search makes
// several of these lists).
template <class T>
class LevelList {
 public:
  LevelList() {}
  // Only the places in use are copied (a way is copied whole when kept).
  LevelList(const LevelList& o) : n_(o.n_) { std::copy(o.begin(), o.end(), items_.data()); }
  LevelList& operator=(const LevelList& o) {
    n_ = o.n_;
    std::copy(o.begin(), o.end(), items_.data());
    return *this;
  }
  void push_back(const T& v) {
    if (n_ >= items_.size()) damaged("DSIKEY", static_cast<int>(n_), kMaxLevels);
    items_[n_++] = v;
  }
  void pop_back() { --n_; }
  T& back() { return items_[n_ - 1]; }
  T& front() { return items_[0]; }
  bool empty() const { return n_ == 0; }
  std::size_t size() const { return n_; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + n_; }

 private:
  union {
    std::array<T, kMaxLevels> items_;
  };
  std::size_t n_ = 0;
};

// The way from the root to the leaf of a position.
struct Step {
  int block;      // inner block
  int slot;       // the child taken
  int children;   // the block's children
  long long loc;  // the block's location as the way down found it
};
struct Path {
  LevelList<Step> steps;  // root first
  int leaf = -1;
  int fill = 0;         // the leaf's entries
  int index = 0;        // the position's entry in the leaf (0-based)
  long long first = 1;  // the position of the leaf's first entry
  long long leafLoc = 0;
  // No page was brought in on the way down, so the locations of the steps
  // are where their blocks still are, until a page is brought in or a block
  // is made (a page brought in may take the frame of a block passed before).
  bool settled = false;
  // The pages brought in (kFLPAG) when the first block of the way was found:
  // the way's locations hold while the count stays (see stillHolds).
  long long loads = -1;
  // The positions below the block the way started from, when the way had to
  // add them up (it started from the root): -1 when it did not.
  long long fromPositions = -1;
};

// A block on the way down, with the positions below it (the root's last
// position is not known without its counts: LLONG_MAX).
struct Hop {
  int block = -1;
  int level = 0;
  long long first = 1;
  long long last = LLONG_MAX;
  long long loc = 0;  // the block's location as just found (0: not known), valid
                      // until another page is brought in: used at once or not at all
};

Hop rootHop(const Tree& t) {
  const int b = t.root();
  if (b == -1) damaged("DSIKYL", b, t.iktab);
  const long long c = blockLoc(b, t);
  return {b, levelAt(c, b, t), 1, LLONG_MAX, c};
}

// Four words of a block, read as one, for the tests that go four slots a
// step.
using Four = std::int32_t __attribute__((vector_size(16)));
Four fourAt(const std::int32_t* p) {
  Four v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The sum of the N counts at COUNT, eight a step, when every count lies in
// 0..2^20 - 1 (in 1..2^20 - 1 with POSITIVE), as the counts of a sound block
// do: the sum then fits the 32-bit partial sums. False, with SUM not set,
// when a count lies outside, which the caller's exact loop then finds.
template <bool POSITIVE>
[[gnu::always_inline]] inline bool smallCountsSum(const std::int32_t* count, int n, long long& sum) {
  using Sums = std::uint32_t __attribute__((vector_size(16)));  // wraps where a count is out of range
  constexpr std::int32_t kHigh = ~((1 << 20) - 1);
  Sums a = {0, 0, 0, 0};
  Sums b = {0, 0, 0, 0};
  Four bits = {0, 0, 0, 0};
  Four low = {0, 0, 0, 0};
  int k = 0;
  for (; k + 8 <= n; k += 8) {
    const Four m0 = fourAt(count + k);
    const Four m1 = fourAt(count + k + 4);
    a += reinterpret_cast<const Sums&>(m0);
    b += reinterpret_cast<const Sums&>(m1);
    bits |= m0 | m1;
    if constexpr (POSITIVE) low |= (m0 < 1) | (m1 < 1);
  }
  a += b;
  std::uint32_t tail = a[0] + a[1] + a[2] + a[3];
  std::int32_t tailBits = bits[0] | bits[1] | bits[2] | bits[3];
  std::int32_t tailLow = low[0] | low[1] | low[2] | low[3];
  for (; k < n; ++k) {
    tail += static_cast<std::uint32_t>(count[k]);
    tailBits |= count[k];
    if constexpr (POSITIVE) tailLow |= count[k] < 1 ? 1 : 0;
  }
  // At most (JLNPAG - 7) / 2 counts below 2^20 each: the sum stays below
  // 2^31.
  if ((tailBits & kHigh) != 0 || tailLow != 0) return false;
  sum = tail;
  return true;
}

// Walks from block FROM down to position P (1 to the number of positions;
// one more when END, the place after the last entry). With KEEPPATH the way
// is kept, with the number of children of every inner block on it. HOPS,
// when given, gets the inner blocks passed below FROM. HOLDS, when not -1, is
// the number of positions the index must have (FROM being the root): checked
// as total() and DSIKYA check it, on the way down.
Path descendFrom(const Tree& t, const Hop& from, long long p, bool end, bool keepPath, LevelList<Hop>* hops,
                 long long holds = -1) {
  Path path;
  const int loads = IC(kFLPAG);
  int b = from.block;
  long long c = from.loc != 0 ? from.loc : blockLoc(b, t);
  int level = from.level;
  int expected =
      from.last == LLONG_MAX ? 0 : static_cast<int>(std::min<long long>(from.last - from.first + 1, INT_MAX));
  long long q = p - from.first + 1;
  path.first = from.first;
  while (level > 1) {
    // The block lies within its page (blockLoc), and an inner block holds
    // its counts (levelAt): its words are read directly.
    const std::int32_t* child = &IC(childWord(c, 0));
    const std::int32_t* count = child + t.fan;
    // The positions below the used slots are the parent's count, or for the
    // root the sum of its counts. The children passed on the way are
    // checked.
    const int children = usedChildren(c, t);
    long long sum = expected;
    if (holds != -1 && level == from.level) {
      // The root's counts, every one checked, must add up to HOLDS.
      long long quick = 0;
      if (!smallCountsSum<true>(count, children, quick)) {
        quick = 0;
        for (int k = 0; k < children; ++k) {
          if (count[k] < 1) damaged("DSIKEY", b, count[k]);
          quick += count[k];
        }
      }
      sum = quick;
      if (sum != holds) damaged("DSIKYA", static_cast<int>(sum), static_cast<int>(holds));
    }
    if (children == 0) damaged("DSIKYL", b, static_cast<int>(p));
    if (expected == 0 && holds == -1 && !smallCountsSum<false>(count, children, sum)) {
      sum = 0;
      for (int k = 0; k < children; ++k) sum += count[k];
    }
    if (level == from.level) path.fromPositions = sum;
    auto check = [&](int k) {
      if (child[k] <= 0 || count[k] < 1 || (level == 2 && count[k] > t.lblck)) damaged("DSIKEY", b, count[k]);
    };
    // Child k holds the positions after those of the children before it;
    // with END the last child also takes the place after the last position.
    // The way is looked for from the nearer end (a new record's key sorts
    // last, so many ways lead to the end).
    int slot = -1;
    long long before = 0;  // positions below the children before SLOT
    if (q <= sum - q) {
      for (int k = 0; k < children; ++k) {
        check(k);
        if (q <= before + count[k]) {
          slot = k;
          break;
        }
        before += count[k];
      }
    } else {
      before = sum;
      for (int k = children - 1; k >= 0; --k) {
        check(k);
        before -= count[k];
        if (q > before && (q <= before + count[k] || (end && k == children - 1 && q == sum + 1))) {
          slot = k;
          break;
        }
        if (q > before) break;
      }
    }
    if (slot == -1) damaged("DSIKYL", b, static_cast<int>(p));
    q -= before;
    path.first += before;
    expected = count[slot];
    if (keepPath) path.steps.push_back({b, slot, children, c});
    b = child[slot];
    c = blockLoc(b, t);
    const int below = levelAt(c, b, t);
    if (below != level - 1) damaged("DSIKEY", b, below);
    level = below;
    if (hops != nullptr && level > 1) hops->push_back({b, level, path.first, path.first + expected - 1});
  }
  path.leaf = b;
  path.leafLoc = c;
  path.settled = IC(kFLPAG) == loads;
  path.loads = loads;
  path.fill = leafFill(c, b, t, expected);
  if (from.level == 1) path.fromPositions = path.fill;
  if (holds != -1 && from.level == 1 && path.fill != holds)
    damaged("DSIKYA", path.fill, static_cast<int>(holds));
  if (q < 1 || q > path.fill + (end ? 1 : 0)) damaged("DSIKYL", b, static_cast<int>(p));
  path.index = static_cast<int>(q - 1);
  return path;
}

Path descend(const Tree& t, long long p, bool end, bool keepPath, long long holds = -1) {
  return descendFrom(t, rootHop(t), p, end, keepPath, nullptr, holds);
}

// Whether the locations on WAY, found earlier, are still where its blocks
// are: no page has been brought in since its first block was found (a page
// brought in may take the frame of a block passed before).
bool stillHolds(const Path& way) { return way.leaf != -1 && way.loads == IC(kFLPAG); }

// GIVEN, a way to P found by a search of the unchanged index, when its
// locations still hold, or else the way down to P walked again. A way taken
// as found still counts the address translations of its blocks, one a
// level, which the walk would have counted (the dump shows the count).
Path wayTo(const Tree& t, long long p, bool end, long long holds, const Path* given) {
  if (given == nullptr || !stillHolds(*given)) return descend(t, p, end, true, holds);
  for (std::size_t k = 0; k <= given->steps.size(); ++k) dsCountTranslation();
  Path path = *given;
  path.settled = true;
  return path;
}

// The way down to the last position of each index, as the entry last put
// there (DSIKYA) found it, with the index's number of positions: a new
// record's entry is sought there next (DSIKYX), and the next record's entry
// goes in after it, so most ways down lead there. A way is kept only from a
// change that leaves it the way to the last position (see insertAt and
// moveEntry); any other change of the index forgets it. Every change of an
// index goes through insertAt and removeAt; a new directory, current
// directory or description forgets every way. A way is taken only while
// each of its blocks is still in the frame it was found in (a page sent out
// and another brought in may take the frame).
struct EndWay {
  int slot = 0;                 // the current directory it was made under
  long long descriptions = -1;  // the descriptions' edits it was made under
  bool known = false;
  long long positions = 0;  // the index's positions
  Path way;                 // to the last position (its index set there)
};
// What is kept for each index (by key-index table and direction) under the
// present directory epoch: another file or directory forgets it, as it was
// made for another index.
template <class T>
struct ByIndex {
  std::vector<T> byIndex;
  long long epoch = -1;
  T& of(const Tree& t) {
    if (epoch != dsDirectoryEpoch()) {
      byIndex.clear();
      epoch = dsDirectoryEpoch();
    }
    const std::size_t i = static_cast<std::size_t>(t.iktab) * 2 + (t.rw == kIATBL ? 0 : 1);
    if (i >= byIndex.size()) byIndex.resize(i + 1);
    return byIndex[i];
  }
};
ByIndex<EndWay> g_endWays;

EndWay& endWayOf(const Tree& t) {
  EndWay& w = g_endWays.of(t);
  if (w.slot != IC(kCCDIR) || w.descriptions != dsDescriptionEdits()) {
    w.known = false;
    w.slot = IC(kCCDIR);
    w.descriptions = dsDescriptionEdits();
  }
  return w;
}

// The way W keeps to the last of POSITIONS positions of T, when it keeps one
// whose blocks are all where it found them; else null.
const Path* keptEndWay(const Tree& t, const EndWay& w, long long positions) {
  if (!w.known || w.positions != positions) return nullptr;
  const Path& way = w.way;
  if ((way.steps.empty() ? way.leaf : way.steps[0].block) != t.root()) return nullptr;
  for (const Step& s : way.steps)
    if (presentLoc(s.block) != s.loc) return nullptr;
  if (presentLoc(way.leaf) != way.leafLoc) return nullptr;
  return &way;
}

// Counts the address translations of a way down WAY, which the walk would
// have counted, one a level (the dump shows the count).
void countWay(const Path& way) {
  for (std::size_t k = 0; k <= way.steps.size(); ++k) dsCountTranslation();
}

// Splits ITEMS of a block that holds CAP in two; at the end of the index
// (APPEND) the left block stays full, so that keys given in order fill their
// blocks.
std::size_t splitAt(std::size_t size, int cap, bool append) {
  return append ? static_cast<std::size_t>(cap) : (size + 1) / 2;
}

// Puts REC at position P (1 to the number of positions + 1; AFTERLAST, when
// not -1, says whether P is the place after the last position, as the caller
// knows without counting; HOLDS, when not -1, the number of positions the
// index must have, as descendFrom checks it). The blocks a split needs are
// made first: when one cannot be made, nothing has changed and the
// allocator's status is returned. LEVELSAFTER, when given, gets the levels
// of the index after the entry went in. GIVEN, when its leaf is not -1, is
// the way to P as a search of the unchanged index found it (see wayTo);
// MADEBLOCKS, when given, gets whether blocks were made (a split), after
// which earlier ways may no longer hold.
int insertAt(const Tree& t, long long p, int rec, int afterLast = -1, long long holds = -1,
             int* levelsAfter = nullptr, const Path* given = nullptr, bool* madeBlocks = nullptr) {
  if (t.root() == -1) {
    if (p != 1) damaged("DSIKYA", static_cast<int>(p), t.iktab);
    if (madeBlocks != nullptr) *madeBlocks = true;
    int b = -1;
    const int st = newBlock(t, true, b);
    if (st != 0) return st;
    writeLeaf(b, t, {rec});
    t.root() = b;
    endWayOf(t).known = false;
    if (levelsAfter != nullptr) *levelsAfter = 1;
    return 0;
  }
  const bool append = afterLast != -1 ? afterLast == 1 : p == total(t) + 1;
  // A new last entry (DSIKYA) goes in by the way kept to the last one.
  const bool atEnd = given == nullptr && afterLast == 1 && holds != -1;
  EndWay& ends = endWayOf(t);
  const Path* kept = atEnd ? keptEndWay(t, ends, holds) : nullptr;
  if (kept != nullptr && kept->steps.empty()) kept = nullptr;  // a leaf root: the way is its one block
  Path path;
  if (kept != nullptr) {
    countWay(*kept);
    // The root's counts, every one checked, must still add up to HOLDS, as
    // the way down checks them.
    const long long rc = kept->steps[0].loc;
    const std::int32_t* count = &IC(countWord(rc, t.fan, 0));
    const int children = usedChildren(rc, t);
    long long sum = 0;
    if (!smallCountsSum<true>(count, children, sum)) {
      sum = 0;
      for (int k = 0; k < children; ++k) {
        if (count[k] < 1) damaged("DSIKEY", kept->steps[0].block, count[k]);
        sum += count[k];
      }
    }
    if (sum != holds) damaged("DSIKYA", static_cast<int>(sum), static_cast<int>(holds));
    path = *kept;
    path.index = path.fill;
    path.settled = true;
    path.loads = IC(kFLPAG);
  } else {
    path = wayTo(t, p, true, holds, given);
  }
  ends.known = false;
  const int levels = static_cast<int>(path.steps.size()) + 1;
  // Blocks needed: every full block from the leaf up splits, and a split
  // root needs a new root above it.
  LevelList<int> fresh;
  {
    int need = 0;
    bool split = path.fill >= t.lblck;
    if (split) ++need;
    for (int i = static_cast<int>(path.steps.size()) - 1; i >= 0 && split; --i) {
      split = path.steps[static_cast<std::size_t>(i)].children >= t.fan;
      if (split) ++need;
    }
    if (split) ++need;
    if (need > 0 && levels + 1 > kMaxLevels) damaged("DSIKYA", levels, t.iktab);
    const bool leafSplits = path.fill >= t.lblck;
    for (int k = 0; k < need; ++k) {
      int b = -1;
      const int st = newBlock(t, k == 0 && leafSplits, b);
      if (st != 0) {
        for (int made : fresh) deleteBlock(made, t);
        return st;
      }
      fresh.push_back(b);
    }
  }
  if (madeBlocks != nullptr) *madeBlocks = !fresh.empty();
  std::size_t nextFresh = 0;
  int carry = -1;  // the new right neighbour of the block below, if it split
  int leftCount = 0;
  int rightCount = 0;
  if (path.fill < t.lblck) {
    // The leaf has room (so no block was made and no page moved since the
    // way down): the entries after the place move up by one where they are.
    int* e = &IC(leafEntry(path.leafLoc, 0));
    std::memmove(e + path.index + 1, e + path.index,
                 static_cast<std::size_t>(path.fill - path.index) * sizeof(int));
    e[path.index] = rec;
    DSPAGE(JPDT, path.leaf);
  } else {
    std::vector<int> items = readLeaf(path.leaf, t, path.fill);
    items.insert(items.begin() + path.index, rec);
    const std::size_t cut = splitAt(items.size(), t.lblck, append);
    carry = fresh[nextFresh++];
    writeLeaf(path.leaf, t, std::vector<int>(items.begin(), items.begin() + static_cast<long>(cut)));
    writeLeaf(carry, t, std::vector<int>(items.begin() + static_cast<long>(cut), items.end()));
    leftCount = static_cast<int>(cut);
    rightCount = static_cast<int>(items.size() - cut);
  }
  int below = path.leaf;
  int level = 1;
  for (int i = static_cast<int>(path.steps.size()) - 1; i >= 0; --i) {
    const Step& s = path.steps[static_cast<std::size_t>(i)];
    ++level;
    if (carry == -1) {
      // Without a split nothing was made since the way down.
      const long long c = fresh.empty() && path.settled ? s.loc : blockLoc(s.block, t);
      IC(countWord(c, t.fan, s.slot)) += 1;
      DSPAGE(JPDT, s.block);
      below = s.block;
      continue;
    }
    Inner in = readInner(s.block, t, level);
    const auto at = static_cast<std::size_t>(s.slot);
    in.count[at] = leftCount;
    in.child.insert(in.child.begin() + static_cast<long>(at) + 1, carry);
    in.count.insert(in.count.begin() + static_cast<long>(at) + 1, rightCount);
    if (static_cast<int>(in.child.size()) <= t.fan) {
      writeInner(s.block, t, in);
      carry = -1;
    } else {
      const std::size_t cut = splitAt(in.child.size(), t.fan, append);
      Inner right;
      right.level = level;
      right.child.assign(in.child.begin() + static_cast<long>(cut), in.child.end());
      right.count.assign(in.count.begin() + static_cast<long>(cut), in.count.end());
      in.child.resize(cut);
      in.count.resize(cut);
      carry = fresh[nextFresh++];
      writeInner(s.block, t, in);
      writeInner(carry, t, right);
      leftCount = static_cast<int>(in.total());
      rightCount = static_cast<int>(right.total());
    }
    below = s.block;
  }
  if (carry != -1) {
    Inner top;
    top.level = level + 1;
    top.child = {below, carry};
    top.count = {leftCount, rightCount};
    const int b = fresh[nextFresh++];
    writeInner(b, t, top);
    t.root() = b;
  }
  if (atEnd && fresh.empty()) {
    // Without a split the way it went in by leads to the new last entry.
    ends.known = true;
    ends.positions = holds + 1;
    ends.way = path;
    ++ends.way.fill;
    ends.way.index = ends.way.fill - 1;
  }
  if (levelsAfter != nullptr) *levelsAfter = carry != -1 ? level + 1 : level;
  return 0;
}

// The number of entries (leaf) or children (inner block) of block B at LEVEL,
// whose parent counts N positions below it.
int itemsOf(int b, const Tree& t, int level, int n) {
  if (level == 1 || n == 0) return n;
  return static_cast<int>(readInner(b, t, level).child.size());
}

// Takes out the entry at position P and returns it. A block left empty is
// freed, a block that fits into its neighbour is merged with it, and a root
// left with one child gives way to it. Nothing is allocated. LEVELS, when
// given, gets the levels of the index after the entry came out; GIVEN, as
// insertAt's.
int removeAt(const Tree& t, long long p, int* levels = nullptr, const Path* given = nullptr) {
  endWayOf(t).known = false;
  Path path = wayTo(t, p, false, -1, given);
  // The entries after the place move down by one where they are.
  int* e = &IC(leafEntry(path.leafLoc, 0));
  const int taken = e[path.index];
  std::memmove(e + path.index, e + path.index + 1,
               static_cast<std::size_t>(path.fill - path.index - 1) * sizeof(int));
  e[path.fill - 1] = -1;
  DSPAGE(JPDT, path.leaf);
  if (path.steps.empty() && path.fill == 1) {
    deleteBlock(path.leaf, t);
    t.root() = -1;
    if (levels != nullptr) *levels = 0;
    return taken;
  }
  for (const Step& s : path.steps) {
    const long long c = path.settled ? s.loc : blockLoc(s.block, t);
    IC(countWord(c, t.fan, s.slot)) -= 1;
    DSPAGE(JPDT, s.block);
  }
  // From the leaf up, while blocks go away.
  int level = 1;
  for (int i = static_cast<int>(path.steps.size()) - 1; i >= 0; --i, ++level) {
    const Step& s = path.steps[static_cast<std::size_t>(i)];
    if (level == 1) {
      // Mostly the leaf neither empties nor fits into a neighbour, which its
      // parent's counts (checked on the way down) tell without reading more.
      const long long pc = path.settled ? s.loc : blockLoc(s.block, t);
      const int mine = IC(countWord(pc, t.fan, s.slot));
      const bool right = s.slot + 1 < s.children && mine + IC(countWord(pc, t.fan, s.slot + 1)) <= t.lblck;
      const bool left = s.slot > 0 && mine + IC(countWord(pc, t.fan, s.slot - 1)) <= t.lblck;
      if (mine > 0 && !right && !left) break;
    }
    Inner parent = readInner(s.block, t, level + 1, s.slot);
    const auto at = static_cast<std::size_t>(s.slot);
    const int x = parent.child[at];
    const int cap = level == 1 ? t.lblck : t.fan;
    const int mine = itemsOf(x, t, level, parent.count[at]);
    if (mine == 0) {
      deleteBlock(x, t);
      parent.child.erase(parent.child.begin() + static_cast<long>(at));
      parent.count.erase(parent.count.begin() + static_cast<long>(at));
      writeInner(s.block, t, parent);
      continue;
    }
    // The right neighbour is tried first, then the left one.
    std::size_t left = parent.child.size();
    if (at + 1 < parent.child.size() &&
        mine + itemsOf(parent.child[at + 1], t, level, parent.count[at + 1]) <= cap)
      left = at;
    else if (at > 0 && mine + itemsOf(parent.child[at - 1], t, level, parent.count[at - 1]) <= cap)
      left = at - 1;
    if (left == parent.child.size()) break;
    const int l = parent.child[left];
    const int r = parent.child[left + 1];
    if (level == 1) {
      std::vector<int> joined = readLeaf(l, t, parent.count[left]);
      const std::vector<int> more = readLeaf(r, t, parent.count[left + 1]);
      joined.insert(joined.end(), more.begin(), more.end());
      writeLeaf(l, t, joined);
    } else {
      Inner joined = readInner(l, t, level);
      const Inner more = readInner(r, t, level);
      joined.child.insert(joined.child.end(), more.child.begin(), more.child.end());
      joined.count.insert(joined.count.end(), more.count.begin(), more.count.end());
      writeInner(l, t, joined);
    }
    deleteBlock(r, t);
    parent.count[left] += parent.count[left + 1];
    parent.child.erase(parent.child.begin() + static_cast<long>(left) + 1);
    parent.count.erase(parent.count.begin() + static_cast<long>(left) + 1);
    writeInner(s.block, t, parent);
  }
  // The root.
  for (;;) {
    const int root = t.root();
    const long long rc = blockLoc(root, t);
    const int h = levelAt(rc, root, t);
    if (levels != nullptr) *levels = h;
    // A root with a second child stays.
    if (h == 1 || IC(childWord(rc, 1)) != -1) break;
    const Inner in = readInner(root, t, h);
    if (in.child.size() != 1) break;
    deleteBlock(root, t);
    t.root() = in.child[0];
  }
  return taken;
}

struct KeyField {
  int idfld;
  int idtab;  // the table of the records the index lists
  int kind;
  int iktab;
  int lblck;
  int nw;
  long long ioff;
};

// What keyField reads of a field, learnt under the description it was read
// from (the directory, its definitions, where its field table lies and how
// many fields it has): every key search and change asks for it again.
struct KeyFieldMemo {
  bool known = false;
  DsFieldTableStamp stamp;
  std::vector<KeyField> byField;  // index IDFLD
  std::vector<char> read;
};
KeyFieldMemo g_keyFields;

KeyField readKeyField(int idfld);

KeyField keyField(int idfld) {
  const DsFieldTableStamp now = dsFieldTableStamp();
  KeyFieldMemo& m = g_keyFields;
  if (!m.known || !(m.stamp == now)) {
    m.known = true;
    m.stamp = now;
    m.byField.assign(static_cast<std::size_t>(std::max(now.mxfld, 0)) + 1, KeyField{});
    m.read.assign(m.byField.size(), 0);
  }
  // Only a field that reads as a usable key is kept; any other is read, and
  // refused, every time.
  const bool inRange = idfld >= 1 && static_cast<std::size_t>(idfld) < m.byField.size();
  if (inRange && m.read[static_cast<std::size_t>(idfld)] != 0)
    return m.byField[static_cast<std::size_t>(idfld)];
  const KeyField k = readKeyField(idfld);
  if (inRange) {
    m.byField[static_cast<std::size_t>(idfld)] = k;
    m.read[static_cast<std::size_t>(idfld)] = 1;
  }
  return k;
}

KeyField readKeyField(int idfld) {
  KeyField k{};
  k.idfld = idfld;
  k.idtab = FLD(idfld, kIDTBF);
  k.kind = FLD(idfld, kKDFLD);
  k.iktab = FLD(idfld, kIKTAB);
  k.lblck = FLD(idfld, kLBLCK);
  k.nw = dsKeyWords(idfld);
  k.ioff = FLD(idfld, kIOFLD);
  if (k.iktab < 1 || k.iktab > DCT(kMXTAB) || k.lblck < 2) dsRaise(kDsNotSorted, "DSIKEY", {idfld});
  return k;
}

// A key's words, kept in place when they are few (as most keys are), so that
// a search or a key change needs no allocation.
class KeyWords {
 public:
  explicit KeyWords(int n, int fill = 0) : n_(static_cast<std::size_t>(n)) {
    if (n_ > small_.size()) {
      more_.assign(n_, fill);
    } else {
      std::fill_n(small_.begin(), n_, fill);
    }
  }
  std::span<int> span() { return {n_ > small_.size() ? more_.data() : small_.data(), n_}; }

 private:
  std::size_t n_;
  std::array<int, 16> small_;
  std::vector<int> more_;
};

// The NKEYS key fields of table IDTAB, in their order, walked along the
// field chain from the table's first key field.
void walkKeyFields(int idtab, int nkeys, std::span<int> fields) {
  int n = 0;
  const int mxfld = DCT(kMXFLD);
  int f = TAB(idtab, kIFKEY);
  for (int guard = 0; f >= 1 && f <= mxfld && n < nkeys && guard <= mxfld; ++guard) {
    if (FLD(f, kIDTBF) == idtab && dsIsKeyKind(FLD(f, kKDFLD))) fields[static_cast<std::size_t>(n++)] = f;
    f = FLD(f, kINFLD);
  }
  if (n != nkeys) dsRaise(kDsDamagedFile, "DSIKEY", {n, nkeys});
}

// The key fields of each table as the walk found them, for the count of
// keys it was asked for: every record made or deleted asks for them, and
// the chain and the table's first key change only by a definition (a
// description edit) or with the directory, under the field table's stamp
// as keyField's memo.
struct KeyFieldList {
  int nkeys = -1;
  std::vector<int> fields;
};
DsTableMemo<DsFieldTableStamp, KeyFieldList> g_keyFieldLists;

KeyWords keyFields(int idtab, int nkeys) {
  KeyWords out(std::max(nkeys, 0));
  const std::span<int> fields = out.span();
  const KeyFieldList& kept = g_keyFieldLists.get(dsFieldTableStamp(), idtab, [&](KeyFieldList& list) {
    walkKeyFields(idtab, nkeys, fields);
    list.nkeys = nkeys;
    list.fields.assign(fields.begin(), fields.end());
  });
  if (kept.nkeys == nkeys) {
    std::copy(kept.fields.begin(), kept.fields.end(), fields.begin());
  } else {
    // Another count than the one learnt (a damaged count): walked as asked.
    walkKeyFields(idtab, nkeys, fields);
  }
  return out;
}

// Reads positions of one index through its leaves; the current leaf stays
// pinned while it is in use. The inner blocks of the last way down are kept,
// so that the next position is sought from the lowest of them that holds it
// (the probes of a binary search close in on one place), with the way from
// the root to the current leaf, which a change of the index made next can
// take instead of walking it again.
class Cursor {
 public:
  // KEEPWAY: the way to the current leaf is kept for wayOf (a search that
  // no change follows does without it).
  explicit Cursor(const Tree& t, bool keepWay = false) : tree_(t), keepWay_(keepWay) {}
  ~Cursor() { release(); }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  int get(int p) { return IC(loc(p)); }
  const Tree& tree() const { return tree_; }
  // The way from the root to position P as the last read found it (its
  // locations hold while no page is brought in: Path::loads), or a way whose
  // leaf is -1 when the cursor holds another leaf.
  Path wayOf(long long p) const {
    Path out;
    if (!keepWay_ || leaf_ == -1 || p < first_ || p > last_) return out;
    out = way_;
    out.index = static_cast<int>(p - first_);
    return out;
  }
  void release() {
    if (leaf_ != -1) DSPAGE(JPRT, leaf_);
    leaf_ = -1;
    first_ = 1;
    last_ = 0;
  }

 private:
  long long loc(int p) {
    if (p < first_ || p > last_) {
      release();
      while (!hops_.empty() && (p < hops_.back().first || p > hops_.back().last)) hops_.pop_back();
      if (hops_.empty() && fromEndWay(p)) return base_ + p;
      Hop from;
      if (hops_.empty()) {
        from = rootHop(tree_);
        // The root's location is only good for this way down.
        hops_.push_back({from.block, from.level, from.first, from.last});
        // The way's locations hold while no page is brought in after the
        // root's was found (stillHolds).
        way_ = Path{};
        way_.loads = IC(kFLPAG);
      } else {
        from = hops_.back();
        // The steps above the block the way starts from stay.
        while (way_.steps.size() + 1 > hops_.size()) way_.steps.pop_back();
      }
      if (p < 1) damaged("DSIKYL", tree_.root(), p);
      const Path path = descendFrom(tree_, from, p, false, keepWay_, &hops_);
      if (keepWay_) {
        for (const Step& s : path.steps) way_.steps.push_back(s);
        way_.leaf = path.leaf;
        way_.leafLoc = path.leafLoc;
        way_.fill = path.fill;
        way_.first = path.first;
      }
      // The root's positions, once added up, bound the next ways down from
      // it: the index does not change while the cursor reads it.
      if (from.last == LLONG_MAX) hops_.front().last = path.fromPositions;
      first_ = path.first;
      last_ = path.first + path.fill - 1;
      base_ = path.leafLoc + kBlockHeader - first_;
      leaf_ = path.leaf;
      DSPAGE(JPF, leaf_);
    }
    return base_ + p;
  }
  // Reads the leaf of P, when it is the last position, by the way kept to it
  // (see EndWay) as the way down from the root would find it; false when no
  // such way is kept.
  bool fromEndWay(long long p) {
    const Path* kept = keptEndWay(tree_, endWayOf(tree_), p);
    if (kept == nullptr) return false;
    way_ = Path{};
    way_.loads = IC(kFLPAG);
    countWay(*kept);
    const std::size_t levels = kept->steps.size() + 1;
    hops_.push_back(
        {kept->steps.empty() ? kept->leaf : kept->steps[0].block, static_cast<int>(levels), 1, p});
    // The inner blocks below the root hold the last positions, as many as
    // their parents count.
    for (std::size_t i = 1; i < kept->steps.size(); ++i) {
      const Step& up = kept->steps[i - 1];
      const int below = IC(countWord(up.loc, tree_.fan, up.slot));
      hops_.push_back({kept->steps[i].block, static_cast<int>(levels - i), p - below + 1, p});
    }
    if (keepWay_) {
      way_.steps = kept->steps;
      way_.leaf = kept->leaf;
      way_.leafLoc = kept->leafLoc;
      way_.fill = kept->fill;
      way_.first = kept->first;
    }
    first_ = kept->first;
    last_ = kept->first + kept->fill - 1;
    base_ = kept->leafLoc + kBlockHeader - first_;
    leaf_ = kept->leaf;
    DSPAGE(JPF, leaf_);
    return true;
  }
  Tree tree_;
  bool keepWay_;
  LevelList<Hop> hops_;
  Path way_;  // to the current leaf (its index not set)
  long long first_ = 1;
  long long last_ = 0;
  long long base_ = 0;
  int leaf_ = -1;
};

// Compares the key words at WORDS with KEY: -1 smaller, 0 equal, 1 greater.
int compareWords(const std::int32_t* words, const KeyField& k, std::span<const int> key, int nw,
                 int direction) {
  const int n = nw < k.nw ? nw : k.nw;
  for (int m = 0; m < n; ++m) {
    const int i = direction == JREVER ? n - 1 - m : m;
    const int a = words[i];
    const int b = key[static_cast<std::size_t>(i)];
    if (a < b) return -1;
    if (a > b) return 1;
  }
  return 0;
}

// Whether any of the N child slots at CHILD with their counts at COUNT breaks
// what an inner block's used slot holds: a child address above 0 and from 1
// to MOST positions below it. A search tests every slot of the blocks it
// passes, so the test goes four slots a step.
bool anyBadSlot(const std::int32_t* child, const std::int32_t* count, int n, int most) {
  Four bad = {0, 0, 0, 0};
  int j = 0;
  for (; j + 4 <= n; j += 4) {
    const Four c = fourAt(child + j);
    const Four m = fourAt(count + j);
    bad |= (c < 1) | (m < 1) | (m > most);
  }
  bool out = (bad[0] | bad[1] | bad[2] | bad[3]) != 0;
  for (; j < n; ++j) out = out || child[j] < 1 || count[j] < 1 || count[j] > most;
  return out;
}

// The key words of record R, an entry of the index read from the file. Every
// comparison of a search comes here, so the entry is checked by what the
// key's reading relies on: a block of the key's table that names itself R,
// with the key's words inside R's page.
const std::int32_t* recordWords(int r, const KeyField& k) {
  if (r <= 0 || r / 8 >= DCT(kSZDIR) || (r / 8) % JLNPAG + k.ioff + k.nw > JLNPAG)
    damaged("DSIFND", r, k.idtab);
  const long long c = loadedLoc(r);
  if (c < 1) dsRaiseNotLoaded(r, "DSIFND", true);
  if (IC(c) != r || IC(c + kRecTable) != k.idtab) damaged("DSIFND", r, k.idtab);
  return &IC(c + k.ioff);
}

// Compares the key of record R with KEY: -1 smaller, 0 equal, 1 greater.
int compareRecord(int r, const KeyField& k, std::span<const int> key, int nw, int direction) {
  return compareWords(recordWords(r, k), k, key, nw, direction);
}

Tree treeOf(const KeyField& k, int direction) {
  Tree t;
  t.iktab = k.iktab;
  t.lblck = k.lblck;
  t.fan = fanOf(k.lblck);
  t.rw = rootWord(direction);
  return t;
}

// The first entry below block B of level LEVEL: the way down its first
// children, each block's header and level checked on the way.
int firstEntryBelow(int b, int level, const Tree& t) {
  for (;;) {
    const long long c = blockLoc(b, t);
    const int below = levelAt(c, b, t);
    if (below != level) damaged("DSIKEY", b, below);
    const int e = level > 1 ? IC(childWord(c, 0)) : IC(leafEntry(c, 0));
    if (e <= 0) damaged("DSIKEY", b, e);
    if (level == 1) return e;
    b = e;
    --level;
  }
}

// Where a key falls among positions 1..N of an index: POS is the first
// position whose key does not go before KEY (AFTER false: whose key is not
// smaller; AFTER true: whose key is greater), N + 1 when there is none. AT
// and BEFORE are the records at POS and POS - 1 when the search saw them,
// else 0.
struct Bound {
  long long pos = 1;
  int at = 0;
  int before = 0;
};

// The search goes down by keys rather than by positions: in an inner block it
// halves the children, trying each by the first key below it, and takes the
// last child whose first key goes before KEY; in the leaf it halves the
// entries. A try reads the first words of the blocks on the way to its
// first entry and one record, where a probe by position would read a whole
// way down to a leaf: with an index larger than the processor's caches, a
// lookup then waits for memory about half as often. With GUIDED, first keys
// remembered from earlier tries stand in for the reads (see KeyMemo).
Bound keyBound(const Tree& t, const KeyField& k, std::span<const int> key, int nw, int direction, bool after,
               long long n, bool guided = true) {
  auto before = [&](int c) { return after ? c <= 0 : c < 0; };
  auto goesBefore = [&](int rec) { return before(compareRecord(rec, k, key, nw, direction)); };
  // While one try waits for its words, the words of both tries that may
  // follow it are fetched: the middles of the two halves it leaves.
  auto nextTries = [](auto lo, auto mid, auto hi, auto fetch) {
    if (mid - lo > 1) fetch(lo + (mid - lo) / 2);
    if (hi - mid > 1) fetch(mid + (hi - mid) / 2);
  };
  auto prefetchBlock = [](int b) {
    const long long i = presentLoc(b);
    if (i < 1) return;
    icPrefetch(i);
    icPrefetch(i + kBlockHeader + 1);
  };
  auto prefetchKey = [&](int rec) {
    const long long i = rec > 0 ? presentLoc(rec) : 0;
    if (i >= 1) icPrefetch(i + k.ioff);
  };
  int b = t.root();
  if (b == -1) damaged("DSIKYL", b, t.iktab);
  long long c = blockLoc(b, t);
  int level = levelAt(c, b, t);
  int expected = 0;                           // the entries of leaf B as its parent counts them (0: the root)
  long long first = 1;                        // the position of the first entry below B
  bool firstBefore = false;                   // that entry is known to go before KEY
  bool lastChild = true;                      // B is the last block of its level
  bool remembered = false;                    // a remembered key chose the way
  std::array<KeyMemo*, kMaxLevels> guides{};  // the memos consulted, root first
  std::size_t nguides = 0;
  // A try may bring pages in and so move the block in use: its children and
  // counts are copied first (an inner block has at most fanOf's children).
  std::array<int, (JLNPAG - kBlockOverhead - 1) / 2> childCopy;
  std::array<int, childCopy.size()> count;
  while (level > 1) {
    const int used = usedChildren(c, t);
    const std::int32_t* words = &IC(childWord(c, 0));
    if (used > static_cast<int>(childCopy.size())) damaged("DSIKEY", b, used);
    std::copy(words, words + used, childCopy.begin());
    std::copy(words + t.fan, words + t.fan + used, count.begin());
    const std::span<const int> child(childCopy.data(), static_cast<std::size_t>(used));
    if (anyBadSlot(child.data(), count.data(), used, level == 2 ? t.lblck : INT_MAX)) {
      for (int j = 0; j < used; ++j) {
        const int cnt = count[static_cast<std::size_t>(j)];
        if (child[static_cast<std::size_t>(j)] <= 0 || cnt < 1 || (level == 2 && cnt > t.lblck))
          damaged("DSIKEY", b, cnt);
      }
    }
    if (child.empty()) damaged("DSIKYL", b, 0);
    KeyMemo* memo = guided ? &memoOf(b, t, child, k.nw) : nullptr;
    auto childBefore = [&](std::size_t j) {
      if (memo != nullptr && memo->known[j] != 0) {
        if (nguides == 0 || guides[nguides - 1] != memo) guides[nguides++] = memo;
        remembered = true;
        return before(compareWords(&memo->key[j * static_cast<std::size_t>(k.nw)], k, key, nw, direction));
      }
      const std::int32_t* words = recordWords(firstEntryBelow(child[j], level - 1, t), k);
      if (memo != nullptr) {
        std::copy(words, words + k.nw,
                  memo->key.begin() + static_cast<long>(j * static_cast<std::size_t>(k.nw)));
        memo->known[j] = 1;
      }
      return before(compareWords(words, k, key, nw, direction));
    };
    std::size_t lo = 0;
    std::size_t hi = child.size();
    while (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      nextTries(lo, mid, hi, [&](std::size_t j) {
        if (memo == nullptr || memo->known[j] == 0) prefetchBlock(child[j]);
      });
      if (childBefore(mid)) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    for (std::size_t j = 0; j < lo; ++j) first += count[j];
    if (lo > 0) firstBefore = true;
    lastChild = lastChild && lo + 1 == child.size();
    expected = count[lo];
    b = child[lo];
    c = blockLoc(b, t);
    const int below = levelAt(c, b, t);
    if (below != level - 1) damaged("DSIKEY", b, below);
    level = below;
  }
  const int fill = leafFill(c, b, t, expected);
  // The leaf stays pinned while its entries are read between record reads.
  DSPAGE(JPF, b);
  for (int j = 0; j < fill; j += 16) icPrefetch(leafEntry(c, j));
  int lo = firstBefore && !remembered ? 0 : -1;
  int hi = fill;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    nextTries(lo, mid, hi, [&](int j) { prefetchKey(IC(leafEntry(c, j))); });
    if (goesBefore(IC(leafEntry(c, mid)))) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  Bound out;
  out.pos = first + hi;
  out.at = hi < fill ? IC(leafEntry(c, hi)) : 0;
  out.before = hi > 0 ? IC(leafEntry(c, hi - 1)) : 0;
  DSPAGE(JPRT, b);
  if (remembered && ((hi == 0 && first > 1) || (hi == fill && !lastChild))) {
    // The bound may lie beyond this leaf, which remembered keys chose: the
    // search is made again by reads.
    const Bound read = keyBound(t, k, key, nw, direction, after, n, false);
    // The memos that chose the way are read again next time: a remembered
    // key may have changed since.
    for (std::size_t g = 0; g < nguides; ++g) std::fill(guides[g]->known.begin(), guides[g]->known.end(), 0);
    return read;
  }
  if (out.pos > n) {
    // Only positions 1..N count: a bound beyond them is N + 1.
    if (out.pos > n + 1) out.before = 0;
    out.pos = n + 1;
    out.at = 0;
  }
  return out;
}

// Where the searches of each index last ended, as guesses for the next one:
// the place found for a key (callers look a key up again, and a new record's
// key is looked up before it is written), and the place after the key last
// put in (keys mostly arrive in order: a variable's names, names numbered in
// turn). A guess is taken only when the two entries around it show that it
// is the place: the index is in key order, so an entry before the place that
// goes before KEY and one at it that does not fix the place. A guess left
// over from before the index or its keys changed therefore costs one look,
// never a wrong answer, and nothing needs to forget it.
struct PlaceGuess {
  int slot = 0;  // the current directory it was made under
  int used = 0;  // the key words of KEY
  std::array<std::int32_t, 16> key{};
  std::array<long long, 2> found{};  // KEY's bound without and with AFTER (0: none)
  long long put = 0;                 // the place of the key last put in (0: none)
  bool putTried = false;             // a search has tried the place after PUT
};
ByIndex<PlaceGuess> g_guesses;

PlaceGuess& guessOf(const Tree& t) {
  PlaceGuess& g = g_guesses.of(t);
  if (g.slot != IC(kCCDIR)) g = PlaceGuess{IC(kCCDIR)};
  return g;
}

// Whether G's last key is KEY (its first USED words).
bool sameKey(const PlaceGuess& g, std::span<const int> key, int used) {
  return g.used == used && std::equal(key.begin(), key.begin() + used, g.key.begin());
}

// Notes that KEY's bound (AFTER as keyBound) over the index of T is POS, and
// with EXACT that no entry holds KEY (so that both bounds are POS).
void noteFound(const Tree& t, std::span<const int> key, int used, bool after, long long pos, bool exact) {
  if (used > static_cast<int>(PlaceGuess{}.key.size())) return;
  PlaceGuess& g = guessOf(t);
  if (!sameKey(g, key, used)) {
    std::copy(key.begin(), key.begin() + used, g.key.begin());
    g.used = used;
    g.found = {0, 0};
  }
  g.found[after ? 1 : 0] = pos;
  if (exact) g.found = {pos, pos};
}

// keyBound by a guess (see PlaceGuess) checked through CUR: false when there
// is none that holds.
bool guessedBound(Cursor& cur, const KeyField& k, std::span<const int> key, int nw, int direction, bool after,
                  long long n, Bound& out) {
  PlaceGuess& g = guessOf(cur.tree());
  const int used = std::min(nw, k.nw);
  long long p = 0;
  if (sameKey(g, key, used) && g.found[after ? 1 : 0] > 0) {
    p = g.found[after ? 1 : 0];
  } else if (g.put > 0 && !g.putTried) {
    // Tried once: a search for a key elsewhere would try it in vain again.
    p = g.put + 1;
    g.putTried = true;
  }
  if (p < 1 || p > n + 1) return false;
  auto before = [&](int rec) {
    const int c = compareRecord(rec, k, key, nw, direction);
    return after ? c <= 0 : c < 0;
  };
  Bound b;
  b.pos = p;
  if (p > 1 && !before(b.before = cur.get(static_cast<int>(p - 1)))) return false;
  if (p <= n && before(b.at = cur.get(static_cast<int>(p)))) return false;
  out = b;
  return true;
}

// Notes that the key last put in the index of T is at position POS.
void notePut(const Tree& t, long long pos) {
  PlaceGuess& g = guessOf(t);
  g.put = pos;
  g.putTried = false;
}

// NLEVL follows the forward index (the reverse one may differ by its splits).
void noteHeight(const KeyField& k) { RCA(k.iktab, kNLEVL) = height(treeOf(k, JFORWD)); }

KeyWords recordKey(int iarec, const KeyField& k) {
  const long long c = dsLocate(iarec, 0, "DSIKEY");
  KeyWords key(k.nw);
  for (int m = 0; m < k.nw; ++m) key.span()[static_cast<std::size_t>(m)] = IC(c + k.ioff + m);
  return key;
}

void checkSign(int jksign, int kind) {
  if (twoOrders(kind)) {
    if (jksign != JFORWD && jksign != JREVER) dsRaise(kDsBadSign, "DSKIA1", {jksign});
  } else if (jksign != JNONE && jksign != JFORWD) {
    dsRaise(kDsBadSign, "DSKIA1", {jksign});
  }
}

}  // namespace

std::string dsIndexLayoutProblem() {
  const int mxtab = DCT(kMXTAB);
  for (int t = 1; t <= mxtab; ++t) {
    if (TAB(t, kICODE) == 0 || RCA(t, kISKEY) < 1 || RCA(t, kNLEVL) < 2) continue;
    // NLEVL counts the levels of the forward index (of both in the dense
    // layout, where the reverse index had as many).
    const int root = RCA(t, kIATBL);
    if (root != -1 && dsBlockWord(root, kBlockHeader) > 0)
      return "index table " + std::to_string(t) + " has an earlier version's layout";
  }
  return {};
}

int dsKeyWords(int IDFLD) {
  const int kind = FLD(IDFLD, kKDFLD);
  if (kind == JCKEY) return (FLD(IDFLD, kLSFLD) - 1) / 4 + 1;
  if (kind == JIAKY || kind == JIAK2 || kind == JAAKY || kind == JAAK2) return FLD(IDFLD, kLAFLD);
  return 1;
}

void DSICKY(int IDTAB, int IDFLD, int KEYKIND, bool SORTED, int LEN, int& IERR) {
  IERR = 0;
  DSICTB(1, IDTAB, IERR);
  DSICFL(1, IDFLD, IERR);
  const int kind = FLD(IDFLD, kKDFLD);
  if (FLD(IDFLD, kIDTBF) != IDTAB) dsRaise(IERR = kDsFieldNotInTable, "DSICKY", {IDFLD, IDTAB});
  switch (KEYKIND) {
    case 0:
      if (!dsIsKeyKind(kind)) dsRaise(IERR = kDsNotKey, "DSICKY", {IDFLD});
      break;
    case 1:
      if (kind != JIKEY && kind != JAKEY) dsRaise(IERR = kDsNotIntegerKey, "DSICKY", {IDFLD});
      break;
    case 2:
      if (kind != JCKEY) dsRaise(IERR = kDsNotCharacterKey, "DSICKY", {IDFLD});
      if (LEN < FLD(IDFLD, kLSFLD))
        dsRaise(IERR = kDsKeyTextShort, "DSICKY", {LEN, FLD(IDFLD, kLSFLD), IDTAB, IDFLD});
      break;
    case 3:
      if (kind != JIAKY && kind != JIAK2 && kind != JAAKY && kind != JAAK2)
        dsRaise(IERR = kDsNotArrayKey, "DSICKY", {IDFLD});
      if (LEN < FLD(IDFLD, kLAFLD))
        dsRaise(IERR = kDsKeyArrayShort, "DSICKY", {LEN, FLD(IDFLD, kLAFLD), IDTAB, IDFLD});
      break;
    default:
      dsRaise(IERR = kDsInternal, "DSICKY", {});
  }
  const int iktab = FLD(IDFLD, kIKTAB);
  if (SORTED && (iktab < 1 || iktab > DCT(kMXTAB) || RCA(iktab, kISKEY) < 1))
    dsRaise(IERR = kDsNotSorted, "DSICKY", {IDFLD});
}

void DSIKYL(int IDFLD, int DIRECTION, int IXKEY, int& FIRST, int& LAST, long long& BASE, int& LEAF) {
  const Tree t = treeOf(keyField(IDFLD), DIRECTION);
  if (t.root() == -1 || IXKEY < 1) damaged("DSIKYL", t.root(), IXKEY);
  const Path path = descend(t, IXKEY, false, false);
  FIRST = static_cast<int>(path.first);
  LAST = FIRST + path.fill - 1;
  BASE = path.leafLoc + kBlockHeader - FIRST;
  LEAF = path.leaf;
}

namespace {

// DSIKYM for key K once counted and FROM != TO. FROMWAY and ATWAY, when their
// leaves are not -1, are the ways to FROM and to the place the entry goes
// in (TO, or TO + 1 when FROM < TO), as reads of the index, unchanged since,
// found them (see wayTo): they need not be walked again.
void moveEntry(const KeyField& k, int DIRECTION, int FROM, int TO, const Path& fromWay, const Path& atWay) {
  const Tree t = treeOf(k, DIRECTION);
  if (t.root() == -1 || FROM < 1 || TO < 1) damaged("DSIKYM", FROM, TO);
  // The way kept to the last position, when the entry leaves it.
  EndWay& ends = endWayOf(t);
  const Path* end = keptEndWay(t, ends, FROM);
  Path endWay = end != nullptr ? *end : Path{};
  // The leaf of FROM as the search found it, which then needs only its
  // location (a translation), or else the way down to FROM.
  Path path;
  if (fromWay.leaf != -1) {
    path = fromWay;
    // Without its locations (a page was brought in after the search found
    // them: stillHolds), the leaf is found again; the blocks above stay unused.
    if (stillHolds(path)) {
      dsCountTranslation();
    } else {
      path.leafLoc = blockLoc(path.leaf, t);
    }
  } else {
    path = descend(t, FROM, false, true);
  }
  const long long to = TO - path.first;
  if (to >= 0 && to < path.fill) {
    // Within one leaf: the entries between move by one place.
    int* e = &IC(leafEntry(path.leafLoc, 0));
    const int from = path.index;
    const int taken = e[from];
    const int dest = static_cast<int>(to);
    if (from < dest) {
      std::memmove(e + from, e + from + 1, static_cast<std::size_t>(dest - from) * sizeof(int));
    } else {
      std::memmove(e + dest + 1, e + dest, static_cast<std::size_t>(from - dest) * sizeof(int));
    }
    e[dest] = taken;
    DSPAGE(JPDT, path.leaf);
    return;
  }
  // Across leaves: the entry is put in at its new place first and then taken
  // out of its old one. When the split this needs cannot get a block (the
  // data space is full; said so by the allocator), the entries between move
  // one place each instead, leaf by leaf, which needs no block: every leaf
  // keeps its count.
  const int taken = IC(leafEntry(path.leafLoc, path.index));
  const long long at = FROM < TO ? TO + 1LL : TO;
  // A move toward the front puts the entry before FROM, never after the last
  // position: only a move toward the end needs the positions counted.
  bool split = true;
  if (insertAt(t, at, taken, FROM < TO ? -1 : 0, -1, nullptr, &atWay, &split) == 0) {
    // NLEVL follows the forward index, whose levels the taking out tells.
    // The entry went into another leaf: without a split, the way to the old
    // place keeps its blocks, slots and the place in its leaf.
    int levels = 0;
    const long long freed = g_blocksFreed;
    removeAt(t, FROM < TO ? FROM : FROM + 1LL, &levels, split ? nullptr : &path);
    if (endWay.leaf != -1 && !split && freed == g_blocksFreed) {
      // No block was made or freed: the way to the last position is the one
      // the entry left, whose leaf now holds one entry less and starts one
      // position later (the entry went in before it).
      ends.known = true;
      ends.positions = FROM;
      ends.way = endWay;
      --ends.way.fill;
      ++ends.way.first;
      ends.way.index = ends.way.fill - 1;
    }
    if (DIRECTION == JREVER) {
      noteHeight(k);
    } else {
      RCA(k.iktab, kNLEVL) = levels;
    }
    return;
  }
  auto word = [&](long long p) -> std::int32_t& {
    const Path here = descend(t, p, false, false);
    DSPAGE(JPDT, here.leaf);
    return IC(leafEntry(here.leafLoc, here.index));
  };
  const int step = FROM < TO ? 1 : -1;
  for (long long p = FROM; p != TO; p += step) {
    const int next = word(p + step);
    word(p) = next;
  }
  word(TO) = taken;
  noteHeight(k);
}

}  // namespace

void DSIKYM(int IDFLD, int DIRECTION, int FROM, int TO) {
  ++g_indexEdits;
  if (FROM == TO) return;
  moveEntry(keyField(IDFLD), DIRECTION, FROM, TO, Path{}, Path{});
}

namespace {

// The search of DSIFND over the index CUR reads (of key K, in DIRECTION),
// its arguments checked by the caller. A cursor given to several searches
// keeps the leaf of the last one, so that a search near it descends no more.
void findIn(Cursor& cur, const KeyField& k, int MODE, int DIRECTION, int N, int NW, std::span<const int> KEY,
            int& IAREC, int& IXKEY) {
  const int nw = NW > static_cast<int>(KEY.size()) ? static_cast<int>(KEY.size()) : NW;
  const int sought = IAREC;
  if (N < 1) {
    IAREC = -1;
    IXKEY = MODE == 3 ? 0 : 1;
    return;
  }
  auto cmpAt = [&](int p, int& rec) {
    rec = cur.get(p);
    return compareRecord(rec, k, KEY, nw, DIRECTION);
  };
  int rec = -1;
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
  if (MODE != 1) {
    // A key at the end (a new record's key sorts last) is found by one probe.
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
  } else if (k.kind != JCKEY) {
    // Integer and array keys mostly hold record addresses, which a new
    // record's key makes the greatest: such a key, sought before its record
    // is made, lies beyond the last one, as one probe tells.
    if (cmpAt(N, rec) < 0) {
      IAREC = -1;
      IXKEY = N + 1;
      return;
    }
  }
  Bound bound;
  if (!guessedBound(cur, k, KEY, nw, DIRECTION, MODE != 1, N, bound))
    bound = keyBound(cur.tree(), k, KEY, nw, DIRECTION, MODE != 1, N);
  const int used = std::min(nw, k.nw);
  // The record at position P, by the search's own reads where it saw it.
  auto recordAt = [&](long long p, int seen) { return seen != 0 ? seen : cur.get(static_cast<int>(p)); };
  if (MODE == 1) {
    IXKEY = static_cast<int>(bound.pos);
    IAREC = -1;
    if (bound.pos <= N) {
      const int r = recordAt(bound.pos, bound.at);
      if (compareRecord(r, k, KEY, nw, DIRECTION) == 0) IAREC = r;
    }
    noteFound(cur.tree(), KEY, used, false, bound.pos, IAREC == -1);
    return;
  }
  // MODE 2 and 3: the last record with the key is the one before the bound.
  const long long last = bound.pos - 1;
  int atLast = -1;
  if (last >= 1) {
    const int r = recordAt(last, bound.before);
    if (compareRecord(r, k, KEY, nw, DIRECTION) == 0) atLast = r;
  }
  noteFound(cur.tree(), KEY, used, true, bound.pos, atLast == -1);
  if (MODE == 2) {
    IXKEY = static_cast<int>(atLast != -1 ? last : bound.pos);
    IAREC = atLast;
    return;
  }
  if (atLast == -1) {
    IXKEY = 0;
    IAREC = -1;
    return;
  }
  if (atLast == sought) {
    IXKEY = static_cast<int>(last);
    IAREC = atLast;
    return;
  }
  backward(static_cast<int>(last) - 1);
}

// The checks of DSIFND on the index of K in DIRECTION.
void checkFind(const KeyField& k, int DIRECTION) {
  const int iskey = RCA(k.iktab, kISKEY);
  // The reverse index of a key with one order is the caller's mistake; an
  // index kind that does not fit the key's kind was stored damaged.
  if (DIRECTION == JREVER && !twoOrders(k.kind)) dsRaise(kDsBadSign, "DSIFND", {DIRECTION});
  if (DIRECTION == JREVER ? (iskey != 2 && iskey != 3) : (iskey != 1 && iskey != 3))
    damaged("DSIFND", iskey, k.idfld);
}

}  // namespace

void DSIFND(int MODE, int IDTAB, int IDFLD, int DIRECTION, int N, int NW, std::span<const int> KEY,
            int& IAREC, int& IXKEY) {
  (void)IDTAB;
  const KeyField k = keyField(IDFLD);
  checkFind(k, DIRECTION);
  if (N < 1) {
    IAREC = -1;
    IXKEY = MODE == 3 ? 0 : 1;
    return;
  }
  Cursor cur(treeOf(k, DIRECTION));
  findIn(cur, k, MODE, DIRECTION, N, NW, KEY, IAREC, IXKEY);
}

void DSIKYA(int NKEYS, int IDTAB, int N, long long INDEX, int IAREC, int& IERR) {
  ++g_indexEdits;
  (void)INDEX;
  IERR = 0;
  DSPAGE(JPF, IAREC);
  KeyWords keys = keyFields(IDTAB, NKEYS);
  const std::span<int> fields = keys.span();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int f = fields[i];
    const KeyField k = keyField(f);
    int forwardLevels = 0;  // NLEVL, which follows the forward index
    for (int dir : {JFORWD, JREVER}) {
      if (dir == JREVER && !twoOrders(k.kind)) break;
      const Tree t = treeOf(k, dir);
      // The index must hold the N - 1 records before (checked on the way
      // down when it has a root).
      if (t.root() == -1 && N - 1 != 0) damaged("DSIKYA", 0, N - 1);
      const int st = insertAt(t, N, IAREC, 1, N - 1LL, dir == JFORWD ? &forwardLevels : nullptr);
      if (st != 0) {
        // The record leaves the indexes it went into, the last first.
        auto undo = [&](const KeyField& done, int from) {
          for (int d : {JREVER, JFORWD}) {
            if (d == from || (d == JREVER && (from == JFORWD || !twoOrders(done.kind)))) continue;
            removeAt(treeOf(done, d), N);
            noteHeight(done);
          }
        };
        undo(k, dir);
        for (std::size_t j = i; j-- > 0;) undo(keyField(fields[j]), 0);
        IERR = st;
        DSPAGE(JPRDT, IAREC);
        return;
      }
    }
    RCA(k.iktab, kNLEVL) = forwardLevels;
    // A new record sorts last until its key is written.
    const int rest = k.kind == JCKEY ? 0x7E7E7E7E : JMXINT;
    int first = rest;
    if (k.kind == JIKEY || k.kind == JAKEY) {
      first = 1;
      if (N > 1) {
        int r = -1;
        DSADIX(IDTAB, f, JNONE, N - 1, r);
        const int before = IC(dsLocate(r, 0, "DSIKEY") + k.ioff);
        first = before >= JMXINT ? JMXINT : before + 1;
      }
    }
    const long long c = dsPresentIndex(IAREC);
    for (int m = 0; m < k.nw; ++m) IC(c + k.ioff + m) = m == 0 ? first : rest;
  }
  DSPAGE(JPRDT, IAREC);
}

void DSIKYD(bool MOVELAST, int NKEYS, int IDTAB, int N, int IAREC) {
  ++g_indexEdits;
  DSPAGE(JPF, IAREC);
  KeyWords keys = keyFields(IDTAB, NKEYS);
  for (int f : keys.span()) {
    const KeyField k = keyField(f);
    const int iskey = RCA(k.iktab, kISKEY);
    if (iskey != (twoOrders(k.kind) ? 3 : 1)) dsRaise(kDsNotSorted, "DSIKYD", {f});
    std::vector<int> dirs = {JFORWD};
    if (twoOrders(k.kind)) dirs.push_back(JREVER);
    for (int dir : dirs) {
      const Tree t = treeOf(k, dir);
      if (total(t) != N) damaged("DSIKYD", static_cast<int>(total(t)), N);
      int p = N;
      if (MOVELAST) {
        KeyWords key = recordKey(IAREC, k);
        int r = IAREC;
        DSIFND(3, IDTAB, f, dir, N, k.nw, key.span(), r, p);
        if (r == -1 || p < 1) damaged("DSIKYD", r, p);
      }
      if (removeAt(t, p) != IAREC) damaged("DSIKYD", IAREC, p);
    }
    noteHeight(k);
  }
  DSPAGE(JPRDT, IAREC);
}

void DSIKYX(int IDTAB, int IAREC, long long KEYLOC, int IDFLD, int NW, std::span<const int> NEWKEY) {
  (void)KEYLOC;
  DSPAGE(JPF, IAREC);
  const KeyField k = keyField(IDFLD);
  const int n = RCA(IDTAB, kNOREC);
  const int iskey = RCA(k.iktab, kISKEY);
  KeyWords oldKey = recordKey(IAREC, k);
  for (int dir : {JFORWD, JREVER}) {
    if (dir == JFORWD ? iskey != 1 && iskey != 3 : !twoOrders(k.kind) || (iskey != 2 && iskey != 3)) continue;
    checkFind(k, dir);
    int r = IAREC;
    int p = 0;
    int q = 0;
    int rq = -1;
    Path fromWay;  // the ways to P and to the place the entry goes in
    Path atWay;
    {
      // Both searches read one index, which neither changes: the second
      // (mostly next to the first, as a new record's place is the last) goes
      // on from the first one's leaf. The leaf is let go before the move.
      Cursor cur(treeOf(k, dir), true);
      findIn(cur, k, 3, dir, n, k.nw, oldKey.span(), r, p);
      if (r == -1 || p < 1) dsRaise(kDsDamagedFile, "DSIKYX", {r, p});
      fromWay = cur.wayOf(p);
      const int m = p == n ? n - 1 : n;
      findIn(cur, k, 2, dir, m, NW, NEWKEY, rq, q);
      int to = rq != -1 ? q + 1 : q;
      if (to > p) --to;
      atWay = cur.wayOf(p < to ? to + 1LL : to);
    }
    int to = rq != -1 ? q + 1 : q;
    if (to > p) --to;
    if (to != p) {
      // DSIKYM, by the ways the searches found.
      ++g_indexEdits;
      moveEntry(k, dir, p, to, fromWay, atWay);
    }
    notePut(treeOf(k, dir), to);
  }
  // The caller writes the new key next.
  DSPAGE(JPRDT, IAREC);
}

void DSFINDC(int IDTAB, int IDFLD, std::string_view TEXT, int& IXKEY, int& IAREC) {
  int e = 0;
  if (dsCheckLevel() >= 5) DSICKY(IDTAB, IDFLD, 2, true, static_cast<int>(TEXT.size()), e);
  if (FLD(IDFLD, kKDFLD) != JCKEY) dsRaise(kDsNotCharacterKey, "DSFINDC", {IDFLD});
  const int nw = dsKeyWords(IDFLD);
  KeyWords key(nw);
  UTPACK4(key.span(), TEXT.substr(0, static_cast<std::size_t>(FLD(IDFLD, kLSFLD))));
  IAREC = -1;
  DSIFND(1, IDTAB, IDFLD, JFORWD, RCA(IDTAB, kNOREC), nw, key.span(), IAREC, IXKEY);
}

void DSFINDI(int IDTAB, int IDFLD, int IKEY, int& IXKEY, int& IAREC) {
  int e = 0;
  if (dsCheckLevel() >= 5) DSICKY(IDTAB, IDFLD, 1, true, 1, e);
  const std::array<int, 1> key = {IKEY};
  IAREC = -1;
  DSIFND(1, IDTAB, IDFLD, JFORWD, RCA(IDTAB, kNOREC), 1, key, IAREC, IXKEY);
}

void DSKIA1(int IDTAB, int IDFLD, int JKSIGN, std::span<const int> KEYARR, int LEN, int& IXKEY, int& IAREC) {
  int e = 0;
  if (dsCheckLevel() >= 5) {
    DSICKY(IDTAB, IDFLD, 3, true, LEN, e);
    checkSign(JKSIGN, FLD(IDFLD, kKDFLD));
  }
  const int nw = dsKeyWords(IDFLD);
  // The key is read only within the caller's array.
  KeyWords words(nw);
  const std::span<int> key = words.span();
  for (std::size_t m = 0; m < key.size() && m < KEYARR.size(); ++m) key[m] = KEYARR[m];
  IAREC = -1;
  DSIFND(1, IDTAB, IDFLD, JKSIGN == JREVER ? JREVER : JFORWD, RCA(IDTAB, kNOREC), nw, key, IAREC, IXKEY);
}

namespace {

// The leaf of the positions FIRST to LAST of one index, as DSIKYL found it,
// for a walk through the positions in turn: each position of the leaf is
// then read without a way down from the root. The leaf answers for them while
// no index has changed (g_indexEdits), the directory, its description and
// the current slot are those it was found under, and its page is still in
// the frame it was found in (BASE is a location in that frame).
struct LeafSpan {
  int idfld = 0;
  int direction = 0;
  int first = 0;
  int last = -1;
  long long base = 0;
  int leaf = -1;
  long long at = 0;
  long long epoch = -1;
  long long descriptions = -1;
  long long indexEdits = -1;
  int slot = -1;
  bool holds(int IDFLD, int DIRECTION, int IXKEY) const {
    return leaf != -1 && IDFLD == idfld && DIRECTION == direction && IXKEY >= first && IXKEY <= last &&
           indexEdits == g_indexEdits && epoch == dsDirectoryEpoch() && slot == IC(kCCDIR) &&
           descriptions == dsDescriptionEdits() && dsPresentIndex(leaf) == at;
  }
};

// DSADIX, reading the position through SPAN when it holds it and keeping in
// SPAN the leaf it finds otherwise.
void positionRecord(int IDTAB, int IDFLD, int JKSIGN, int IXKEY, int& IAREC, LeafSpan* span) {
  const int level = dsCheckLevel();
  if (level < 1 || level > 5) dsRaise(kDsInternal, "DSADIX", {});
  int e = 0;
  if (level >= 5) {
    DSICKY(IDTAB, IDFLD, 0, true, 0, e);
    checkSign(JKSIGN, FLD(IDFLD, kKDFLD));
  }
  const int n = RCA(IDTAB, kNOREC);
  // The reverse index of a key of one order does not exist.
  if (JKSIGN == JREVER && !twoOrders(FLD(IDFLD, kKDFLD))) dsRaise(kDsBadSign, "DSADIX", {JKSIGN});
  // Positions are always checked: a position beyond the index has no leaf.
  if (IXKEY < 1 || IXKEY > n) dsRaise(kDsPositionRange, "DSADIX", {IXKEY, n, IDTAB});
  const int direction = JKSIGN == JREVER ? JREVER : JFORWD;
  long long base = 0;
  int leaf = -1;
  if (span != nullptr && span->holds(IDFLD, direction, IXKEY)) {
    base = span->base;
    leaf = span->leaf;
  } else {
    int first = 0;
    int last = 0;
    DSIKYL(IDFLD, direction, IXKEY, first, last, base, leaf);
    if (span != nullptr) {
      *span = {IDFLD,
               direction,
               first,
               last,
               base,
               leaf,
               dsPresentIndex(leaf),
               dsDirectoryEpoch(),
               dsDescriptionEdits(),
               g_indexEdits,
               IC(kCCDIR)};
    }
  }
  IAREC = IC(base + IXKEY);
  DSPAGE(JPT, leaf);
  // The entry comes from the file, and the caller uses it as the address of
  // a record of IDTAB: one that points nowhere is the file's damage, said
  // here rather than taken for the caller's mistake.
  dsLocateStored(IAREC, IDTAB, "DSADIX");
}

}  // namespace

void DSADIX(int IDTAB, int IDFLD, int JKSIGN, int IXKEY, int& IAREC) {
  positionRecord(IDTAB, IDFLD, JKSIGN, IXKEY, IAREC, nullptr);
}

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
    // Neighbouring positions mostly share a leaf, found once for them all.
    LeafSpan span;
    for (int k = 1; k <= n; ++k) {
      int r = -1;
      positionRecord(IDTAB, IDFLD, JKSIGN, backward ? n + 1 - k : k, r, &span);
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
