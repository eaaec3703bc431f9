// Dynamic arrays over chains of VAR blocks.
#include "database/records/dynamic_arrays.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/messages/messages.hpp"
#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/records.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

struct VarNumbers {
  long long epoch = -1;
  int slot = -1;
  int tab = 0;
  int point = 0;
  int ints = 0;
  int reals = 0;
  int dbls = 0;
  int chrs = 0;
};
VarNumbers g_var;

void message(std::string_view text, int severity = 2) {
  MSGPUT(text);
  MSGUSE(severity);
}

int findTable(std::string_view name) {
  for (int t = 1; t <= DCT(kMXTAB); ++t)
    if (TAB(t, kICODE) == JAPPL && dsTrim(icUnpackText(IC(kOFTAB) + 29LL * t + kNMTAB, 4)) == name) return t;
  return 0;
}

int findField(int tab, std::string_view name) {
  for (int f = 1; f <= DCT(kMXFLD); ++f)
    if (FLD(f, kKDFLD) != 0 && FLD(f, kIDTBF) == tab &&
        dsTrim(icUnpackText(IC(kOFFLD) + 31LL * f + kNMFLD, 4)) == name)
      return f;
  return 0;
}

// Refreshes the numbers of VAR and its fields for the current directory.
bool varNumbers() {
  if (g_var.epoch == dsDirectoryEpoch() && g_var.slot == IC(kCCDIR) && g_var.tab != 0) return true;
  VarNumbers v;
  if (IC(kCCDIR) < 1) return false;
  v.tab = findTable("VAR");
  if (v.tab == 0) return false;
  v.point = findField(v.tab, "VAR.POINT");
  v.ints = findField(v.tab, "VAR.INT");
  v.reals = findField(v.tab, "VAR.REA");
  v.dbls = findField(v.tab, "VAR.DBL");
  v.chrs = findField(v.tab, "VAR.CHR");
  if (v.point == 0 || v.ints == 0 || v.reals == 0 || v.dbls == 0 || v.chrs == 0) return false;
  v.epoch = dsDirectoryEpoch();
  v.slot = IC(kCCDIR);
  g_var = v;
  return true;
}

bool isArrayKind(int kind) { return kind == JIARD || kind == JRARD || kind == JDARD || kind == JCARD; }

int valueField(int kind) {
  switch (kind) {
    case JIARD:
      return g_var.ints;
    case JRARD:
      return g_var.reals;
    case JDARD:
      return g_var.dbls;
    case JCARD:
      return g_var.chrs;
    default:
      return 0;
  }
}

using Pointer = std::array<int, 6>;

Pointer readPointer(int idtab, int iarec, int idfld) {
  Pointer p{};
  dsGetInts(idtab, iarec, idfld, p);
  return p;
}

void writePointer(int idtab, int iarec, int idfld, const Pointer& p) { dsPutInts(idtab, iarec, idfld, p); }

// The value part of a VAR block's field: its location, capacity and used
// length, checked against the block so that no access leaves it.
struct Part {
  long long data = 0;  // common index of the first value
  long long cap = 0;
  long long used = 0;
  DsFieldPlace place;
};

// BLK always comes from a link stored in the file (a record's pointer or the
// previous block's successor), so a link to anything but a live block is a
// damaged file, not a caller's mistake.
Part blockPart(int blk, int field) {
  if (!dsRecordIsLive(blk, g_var.tab)) dsRaise(kDsDamagedFile, "DEDYxx", {blk, g_var.tab});
  const DsFieldPlace place = dsFieldPlace(dsLocate(blk, 0, "DEDYxx"), blk, field, "DEDYxx");
  Part p;
  p.data = place.first;
  p.cap = place.alloc;
  p.used = place.used;
  p.place = place;
  return p;
}

void setUsed(const Part& p, int field, long long used) { dsSetUsedCount(p.place, FLD(field, kKDFLD), used); }

int createBlock(int kind, long long size, int& blk) {
  const std::array<int, 4> fields = {g_var.ints, g_var.reals, g_var.dbls, g_var.chrs};
  std::array<int, 4> sizes = {0, 0, 0, 0};
  const int index = kind == JIARD ? 0 : (kind == JRARD ? 1 : (kind == JDARD ? 2 : 3));
  sizes[static_cast<std::size_t>(index)] = static_cast<int>(size);
  int ierr = 0;
  DSRECV(g_var.tab, 4, sizes, fields, blk, ierr);
  return ierr;
}

int nextBlock(int blk) { return dsGetInt(g_var.tab, blk, g_var.point); }

// Where the elements of recently used text arrays lie. A text array holds one
// element a block, so finding element k by following the chain reads k
// blocks, and a caller that reads an array element by element (the argument
// names of a function of thousands of arguments) would pay for the square of
// its length. The blocks already passed are remembered per array and trusted
// while the directory, the array's pointer and the count of deleted VAR
// blocks are those seen when they were found: a chain changes only by an
// append, which this file makes and records here, or by blocks deleted.
struct ChainIndex {
  long long epoch = -1;
  int slot = -1;
  long long unlinked = -1;
  int idtab = 0;
  int iarec = 0;
  int idfld = 0;
  Pointer ptr{};
  std::vector<int> blocks;  // blocks[k]: the block of element k + 1, a prefix of the chain
  unsigned long long used = 0;
};
constexpr std::size_t kChainIndexes = 8;
std::array<ChainIndex, kChainIndexes> g_chains;
unsigned long long g_chainClock = 0;

bool sameChain(const ChainIndex& c, int idtab, int iarec, int idfld, const Pointer& ptr) {
  return c.used != 0 && c.idtab == idtab && c.iarec == iarec && c.idfld == idfld && c.ptr == ptr &&
         c.epoch == dsDirectoryEpoch() && c.slot == IC(kCCDIR) && c.unlinked == dsRecordsUnlinked(g_var.tab);
}

// The index of the array whose pointer is PTR: the one remembered, or a new
// empty one in place of the one least recently used.
ChainIndex& chainIndex(int idtab, int iarec, int idfld, const Pointer& ptr) {
  ChainIndex* oldest = &g_chains[0];
  for (ChainIndex& c : g_chains) {
    if (sameChain(c, idtab, iarec, idfld, ptr)) {
      c.used = ++g_chainClock;
      return c;
    }
    if (c.used < oldest->used) oldest = &c;
  }
  ChainIndex& c = *oldest;
  c.epoch = dsDirectoryEpoch();
  c.slot = IC(kCCDIR);
  c.unlinked = dsRecordsUnlinked(g_var.tab);
  c.idtab = idtab;
  c.iarec = iarec;
  c.idfld = idfld;
  c.ptr = ptr;
  c.blocks.clear();
  c.used = ++g_chainClock;
  return c;
}

// The block of element POS (from 1) of the array, -1 when the chain ends
// before it. The chain is followed only beyond the blocks already known.
int blockAt(ChainIndex& c, long long pos) {
  if (pos < 1 || c.ptr[1] == -1) return -1;
  if (c.blocks.empty()) c.blocks.push_back(c.ptr[1]);
  while (static_cast<long long>(c.blocks.size()) < pos) {
    const int next = nextBlock(c.blocks.back());
    if (next == -1) return -1;
    c.blocks.push_back(next);
  }
  return c.blocks[static_cast<std::size_t>(pos - 1)];
}

// An append of block BLK changed the array's pointer from OLD to NOW: its
// index, if any, follows.
void chainAppended(int idtab, int iarec, int idfld, const Pointer& old, const Pointer& now, int blk) {
  const long long known = old[1] == -1 ? 0 : old[4];
  for (ChainIndex& c : g_chains) {
    if (!sameChain(c, idtab, iarec, idfld, old)) continue;
    if (static_cast<long long>(c.blocks.size()) == known) c.blocks.push_back(blk);
    c.ptr = now;
  }
}

// The start of an array access: VAR must be known, JCODE 5 empties the array
// first, and the pointer must be of the entry's element kind.
bool openArray(std::string_view name, int elementKind, std::string_view wrongKind, int JCODE, int IDTAB,
               int IAREC, int IDFLD, Pointer& ptr) {
  if (!varNumbers()) {
    message(std::string("ERROR: ") + std::string(name) + ": table VAR is not defined");
    return false;
  }
  if (JCODE == 5) DSDYFREE(IDTAB, IAREC, IDFLD);
  ptr = readPointer(IDTAB, IAREC, IDFLD);
  if (ptr[0] != elementKind) {
    message(wrongKind);
    return false;
  }
  return true;
}

// Hangs the new block BLK, holding COUNT elements, at the end of the array's
// chain. The pointer describes every block at once, so a later failure loses
// nothing.
Pointer linkBlock(int IDTAB, int IAREC, int IDFLD, int blk, int count) {
  const Pointer old = readPointer(IDTAB, IAREC, IDFLD);
  Pointer ptr = old;
  ptr[4] = (ptr[1] == -1 ? 0 : ptr[4]) + count;
  if (ptr[1] == -1) {
    ptr[1] = blk;
  } else {
    dsPutInt(g_var.tab, ptr[5], g_var.point, blk);
  }
  ptr[5] = blk;
  writePointer(IDTAB, IAREC, IDFLD, ptr);
  dsPutInt(g_var.tab, blk, g_var.point, -1);
  chainAppended(IDTAB, IAREC, IDFLD, old, ptr, blk);
  return ptr;
}

// The first position and count a JGET asks for: IPOS 0 means the whole array,
// N 0 the rest of it from IPOS. An empty array answers N 0 and nothing more.
bool requestedRange(bool empty, int IPOS, int& N, int count, long long& ipos, long long& n) {
  if (empty) {
    N = 0;
    return false;
  }
  ipos = IPOS;
  n = N;
  if (ipos == 0) {
    ipos = 1;
    n = count;
  } else if (n == 0) {
    n = count - ipos + 1;
  }
  return true;
}

// Visits the values IPOS .. IPOS+N-1 of a numeric array block by block:
// VISIT(part, block, first value in the block, values there, values done).
// Returns how many values were reached.
template <typename Visit>
long long walkValues(const Pointer& ptr, int field, long long IPOS, long long n, Visit visit) {
  long long pos = 1;
  long long done = 0;
  int blk = ptr[1];
  for (long long guard = 0; blk != -1 && done < n && guard <= ptr[4]; ++guard) {
    const Part part = blockPart(blk, field);
    const long long size = part.used < 0 ? 0 : part.used;
    const long long want = IPOS + done;
    if (want < pos + size) {
      const long long from = want - pos;
      const long long m = std::min(size - from, n - done);
      visit(part, blk, from, m, done);
      done += m;
    }
    pos += size;
    blk = nextBlock(blk);
  }
  return done;
}

// The dictionary entries of one table that describe dynamic arrays, as
// (field, kind) in storage order. Every record made walks them, so they are
// read once per table while the dictionary stays as it was: its records are
// only ever added (with a definition, which counts as a description edit)
// and belong to the current directory.
struct ArrayEntryStamp {
  DsDescriptionStamp description;
  int idtab = 0;
  int tbl = 0;
  int records = -1;
  bool operator==(const ArrayEntryStamp&) const = default;
};
DsTableMemo<ArrayEntryStamp, std::vector<std::pair<int, int>>> g_arrayEntries;

const std::vector<std::pair<int, int>>& arrayEntries(int IDTAB) {
  const DictionaryNumbers& d = dsDictionary();
  ArrayEntryStamp now;
  now.description = dsDescriptionStamp();
  now.idtab = d.idtab;
  now.tbl = d.tbl;
  now.records =
      d.idtab >= 1 && now.description.slot >= 1 && d.idtab <= DCT(kMXTAB) ? RCA(d.idtab, kNOREC) : -1;
  return g_arrayEntries.get(now, IDTAB, [&](std::vector<std::pair<int, int>>& entries) {
    int idrec = -1;
    DSIDFT(IDTAB, idrec);
    for (int guard = 0; idrec != -1 && guard <= DCT(kMXFLD); ++guard) {
      std::array<int, 3> tbl{};
      dsGetInts(d.idtab, idrec, d.tbl, tbl);
      if (tbl[0] != IDTAB) break;
      if (isArrayKind(tbl[2])) entries.emplace_back(tbl[1], tbl[2]);
      DSADAD(d.idtab, JALLNX, idrec);
    }
  });
}

// Visits the dictionary entries of table IDTAB that describe dynamic arrays
// with VISIT(field, kind) until it answers true.
template <typename Visit>
void forEachArrayEntry(int IDTAB, Visit visit) {
  // A copy: a visit may write records, and so the dictionary.
  const std::vector<std::pair<int, int>> entries = arrayEntries(IDTAB);
  for (const auto& [field, kind] : entries)
    if (visit(field, kind)) return;
}

// Values of one numeric type copied between a block and the caller.
template <typename T>
void copyValues(const Part& p, long long from, T* out, long long n) {
  for (long long k = 0; k < n; ++k) {
    if constexpr (sizeof(T) == 8) {
      out[k] = static_cast<T>(icDouble(p.data + 2 * (from + k)));
    } else {
      out[k] = static_cast<T>(IC(p.data + from + k));
    }
  }
}

template <typename T>
void storeValues(const Part& p, long long from, const T* in, long long n) {
  for (long long k = 0; k < n; ++k) {
    if constexpr (sizeof(T) == 8) {
      icSetDouble(p.data + 2 * (from + k), static_cast<double>(in[k]));
    } else {
      IC(p.data + from + k) = static_cast<int>(in[k]);
    }
  }
}

template <typename T>
void numeric(std::string_view name, int elementKind, std::string_view wrongKind, int JCODE, int IDTAB,
             int IAREC, int IDFLD, int IPOS, int& N, std::span<T> VALS) {
  // The arguments are checked before anything changes: code 5 would free
  // the array first.
  // The messages' opening, made only for a message: most calls have none.
  auto who = [name] { return "ERROR: " + std::string(name) + ", "; };
  if (JCODE != JPUT && JCODE != JGET && JCODE != JAPP && JCODE != 5) {
    message(who() + "illegal value of JCODE = " + std::to_string(JCODE));
    return;
  }
  if (N < 0) {
    message(who() + "N = " + std::to_string(N) + " is negative");
    return;
  }
  if (JCODE != JGET && static_cast<std::size_t>(N) > VALS.size()) {
    message(who() + "N = " + std::to_string(N) + " is larger than the array passed (" +
            std::to_string(VALS.size()) + " values)");
    return;
  }
  if (IPOS < 0 || (IPOS < 1 && JCODE == JPUT)) {
    message(who() + "IPOS = " + std::to_string(IPOS) + " is below 1");
    return;
  }
  if (JCODE != JGET) dsRequireWritable(name, IDTAB);
  Pointer ptr{};
  if (!openArray(name, elementKind, wrongKind, JCODE, IDTAB, IAREC, IDFLD, ptr)) return;
  const int field = valueField(elementKind);
  const bool empty = ptr[1] == -1 || ptr[4] < 1;
  auto append = [&](long long n) {
    long long done = 0;
    while (done < n) {
      const long long m = std::min<long long>(n - done, kDynamicBlockValues);
      int blk = -1;
      if (createBlock(elementKind, m, blk) != 0) {
        message("ERROR: from DSRECV");
        return;
      }
      ptr = linkBlock(IDTAB, IAREC, IDFLD, blk, static_cast<int>(m));
      const Part part = blockPart(blk, field);
      storeValues(part, 0, VALS.data() + done, m);
      setUsed(part, field, m);
      DSPAGE(JPDT, blk);
      done += m;
    }
  };
  if (JCODE == JAPP || JCODE == 5) {
    const long long n = std::min<long long>(N, static_cast<long long>(VALS.size()));
    if (n >= 1) append(n);
    return;
  }
  if (JCODE == JPUT) {
    const long long n = std::min<long long>(N, static_cast<long long>(VALS.size()));
    if (empty) {
      if (IPOS != 1) {
        message("ERROR: JPUT, Creating a new record with wrong IPOS");
        return;
      }
      if (n >= 1) append(n);
      return;
    }
    if (n < 1) return;
    if (IPOS < 1 || IPOS + n - 1 > ptr[4]) {
      message("ERROR: JPUT, Storing beyond the allocated area");
      return;
    }
    const long long done = walkValues(
        ptr, field, IPOS, n, [&](const Part& part, int blk, long long from, long long m, long long at) {
          storeValues(part, from, VALS.data() + at, m);
          DSPAGE(JPDT, blk);
        });
    if (done < n) message("ERROR: REQUESTED LENGTH OF DATA IS TOO BIG");
    return;
  }
  if (JCODE == JGET) {
    long long ipos = 0;
    long long n = 0;
    if (!requestedRange(empty, IPOS, N, ptr[4], ipos, n)) return;
    // At most the array's count is asked for; values beyond the end of the
    // chain are reported, and then N keeps what the caller asked.
    n = std::min<long long>(n, ptr[4]);
    if (ipos < 1 || n < 1) {
      N = 0;
      return;
    }
    if (n > static_cast<long long>(VALS.size())) {
      // Only what fits is delivered, and the caller is told.
      message(who() + std::to_string(n) + " values asked for, the array passed holds " +
              std::to_string(VALS.size()));
      n = static_cast<long long>(VALS.size());
    }
    const long long done = walkValues(ptr, field, ipos, n,
                                      [&](const Part& part, int, long long from, long long m, long long at) {
                                        copyValues(part, from, VALS.data() + at, m);
                                      });
    if (done < n) {
      message("ERROR: REQUESTED LENGTH OF DATA IS TOO BIG");
      return;
    }
    N = static_cast<int>(done);
    return;
  }
}

}  // namespace

void DEDYIA(int JCODE, int IDTAB, int IAREC, int IDFLD, int IPOS, int& N, std::span<int> IVALS) {
  numeric<int>("DEDYIA", JIARD, "ERROR: DEDYIA can only access integer fields", JCODE, IDTAB, IAREC, IDFLD,
               IPOS, N, IVALS);
}

void DEDYAD(int JCODE, int IDTAB, int IAREC, int IDFLD, int IPOS, int& N, std::span<double> DVALS) {
  numeric<double>("DEDYAD", JDARD, "ERROR: DEDYAD can only access DOUBLE  fields", JCODE, IDTAB, IAREC, IDFLD,
                  IPOS, N, DVALS);
}

void DEDYAC(int JCODE, int IDTAB, int IAREC, int IDFLD, int IPOS, int& N, std::span<std::string> TEXTS,
            int ELEMLEN) {
  if (JCODE != JGET) dsRequireWritable("DEDYAC", IDTAB);
  Pointer ptr{};
  if (!openArray("DEDYAC", JCARD, "ERROR: DEDYAC can only access Character fields", JCODE, IDTAB, IAREC,
                 IDFLD, ptr))
    return;
  const int field = g_var.chrs;
  const int elem = ELEMLEN < 0 ? 0 : ELEMLEN;
  const bool empty = ptr[1] == -1 || ptr[4] < 1;
  auto writeText = [&](int blk, const std::string& text) {
    const Part part = blockPart(blk, field);
    std::string t = text.substr(0, static_cast<std::size_t>(elem));
    t.resize(static_cast<std::size_t>(elem), ' ');
    const long long nw = (part.cap + 3) / 4;
    std::vector<int> words(static_cast<std::size_t>(nw), 0);
    UTPACK4(words, t);
    for (long long k = 0; k < nw; ++k) IC(part.data + k) = words[static_cast<std::size_t>(k)];
    setUsed(part, field, elem);
    DSPAGE(JPDT, blk);
  };
  auto append = [&](long long n) {
    for (long long k = 0; k < n; ++k) {
      int blk = -1;
      if (createBlock(JCARD, elem, blk) != 0) {
        message("ERROR: from DSRECV");
        return;
      }
      ptr = linkBlock(IDTAB, IAREC, IDFLD, blk, 1);
      writeText(blk, TEXTS[static_cast<std::size_t>(k)]);
    }
  };
  const long long n = std::min<long long>(N, static_cast<long long>(TEXTS.size()));
  if (JCODE == JAPP || JCODE == 5) {
    if (n >= 1) append(n);
    return;
  }
  if (JCODE == JPUT) {
    if (N < 1) {
      message("ERROR: JPUT, N is ZERO");
      return;
    }
    if (empty) {
      if (IPOS != 1) {
        message("ERROR: JPUT, Creating a new record with wrong IPOS");
        return;
      }
      append(n);
      return;
    }
    if (IPOS < 1 || IPOS + n - 1 > ptr[4]) {
      message("ERROR: JPUT, Storing beyond the allocated area");
      return;
    }
    ChainIndex& chain = chainIndex(IDTAB, IAREC, IDFLD, ptr);
    for (long long k = 0; k < n; ++k) {
      const int blk = blockAt(chain, IPOS + k);
      if (blk == -1) {
        message("ERROR: REQUESTED LENGTH OF DATA IS TO BIG");
        return;
      }
      const Part part = blockPart(blk, field);
      if (elem > part.cap) {
        message("ERROR: JPUT, An entry in the array has wrong length");
        return;
      }
      writeText(blk, TEXTS[static_cast<std::size_t>(k)]);
    }
    return;
  }
  if (JCODE == JGET) {
    long long ipos = 0;
    long long want = 0;
    if (!requestedRange(empty, IPOS, N, ptr[4], ipos, want)) return;
    if (ipos < 1 || ipos > ptr[4] || want < 1) {
      N = 0;
      return;
    }
    want = std::min<long long>({want, ptr[4] - ipos + 1, static_cast<long long>(TEXTS.size())});
    ChainIndex& chain = chainIndex(IDTAB, IAREC, IDFLD, ptr);
    long long done = 0;
    for (; done < want; ++done) {
      const int blk = blockAt(chain, ipos + done);
      if (blk == -1) {
        message("ERROR: REQUESTED LENGTH OF DATA IS TOO BIG");
        break;
      }
      const Part part = blockPart(blk, field);
      if (elem < part.cap) {
        message("ERROR: JGET, An entry in the array is too short");
        break;
      }
      const long long nw = (part.cap + 3) / 4;
      std::vector<int> words(static_cast<std::size_t>(nw));
      for (long long k = 0; k < nw; ++k) words[static_cast<std::size_t>(k)] = IC(part.data + k);
      std::string t(static_cast<std::size_t>(4 * nw), ' ');
      UTUNPACK4(t, words);
      t.resize(static_cast<std::size_t>(part.used < 0 ? 0 : part.used));
      TEXTS[static_cast<std::size_t>(done)] = std::string(dsTrim(t));
    }
    N = static_cast<int>(done);
  }
}

void dedydf(int& IERR) {
  IERR = 0;
  if (DCT(kMXFLD) > 576) {
    message(" ERROR from dedydf, to many fields");
    int code = 1;
    UTABORT(code);
  }
  dsResetDynamicKinds();
  int idtab = 0;
  DSTAB(idtab, "VAR", JINIT, "");
  const std::array<std::pair<std::string_view, int>, 5> fields = {
      {{"VAR.POINT", JAVAR}, {"VAR.INT", JIARV}, {"VAR.REA", JRARV}, {"VAR.DBL", JDARV}, {"VAR.CHR", JCVAV}}};
  for (const auto& [name, kind] : fields) {
    int f = 0;
    int none = JNONE;
    DSFLD(f, name, kind, none, JNONE, JNONE, JNONE, "");
  }
  g_var.epoch = -1;
}

namespace {

// DEDYIF with the record's index as the previous pointer's write left it
// (dsPutRecordInts).
void emptyPointer(int IDTAB, int IDFLD, int IAREC, int KIND, long long& checked) {
  varNumbers();
  int field = valueField(KIND);
  if (!isArrayKind(KIND)) {
    message("DEDYIF only implements JIARD,JRARD,JDARD,JCARD", 3);
    field = 0;
  }
  const Pointer p = {KIND, -1, g_var.tab, field, 0, -1};
  dsPutRecordInts(IDTAB, IAREC, IDFLD, p, checked);
}

}  // namespace

void DEDYIF(int IDTAB, int IDFLD, int IAREC, int KIND) {
  long long checked = 0;
  emptyPointer(IDTAB, IDFLD, IAREC, KIND, checked);
}

void DSDYINIT(int IDTAB, int& IAREC, int& IERR) {
  IERR = 0;
  DSRECN(IDTAB, IAREC, IERR);
  if (IERR != 0) return;
  // The new record's pointers are written one after another: the record's
  // check need not be made again while the pointers stay inside its body.
  long long checked = 0;
  forEachArrayEntry(IDTAB, [&](int field, int kind) {
    if (field >= 1) emptyPointer(IDTAB, field, IAREC, kind, checked);
    return false;
  });
}

void DSDYFREE(int IDTAB, int IAREC, int IDFLD) {
  if (!varNumbers()) return;
  Pointer p = readPointer(IDTAB, IAREC, IDFLD);
  int blk = p[1];
  int total = 0;
  DSNREC(g_var.tab, total);
  for (int guard = 0; blk != -1 && guard <= total; ++guard) {
    const int next = nextBlock(blk);
    DSRECD(g_var.tab, blk);
    blk = next;
  }
  p[1] = -1;
  p[4] = 0;
  p[5] = -1;
  writePointer(IDTAB, IAREC, IDFLD, p);
}

void DSDYCNT(int IDTAB, int IAREC, int IDFLD, int& LADEC, int& LAUSE, int& LSDEC, int& LSUSE) {
  DSFLDL(IDTAB, IAREC, IDFLD, LADEC, LAUSE, LSDEC, LSUSE);
  forEachArrayEntry(IDTAB, [&](int field, int) {
    if (field != IDFLD) return false;
    const Pointer p = readPointer(IDTAB, IAREC, IDFLD);
    if (p[1] == -1) {
      LADEC = 0;
      LAUSE = -1;
    } else {
      LADEC = LAUSE = p[4];
    }
    return true;
  });
}

int DSDYNUM(int IDTAB, int IAREC, int IDFLD, int& N) {
  N = readPointer(IDTAB, IAREC, IDFLD)[4];
  return N;
}

void DSRECDD(int IDTAB, int IAREC) {
  const DictionaryNumbers& d = dsDictionary();
  int idrec = -1;
  DSIDFT(IDTAB, idrec);
  int guard = 0;
  while (idrec != -1 && guard++ <= DCT(kMXFLD)) {
    std::array<int, 3> tbl{};
    dsGetInts(d.idtab, idrec, d.tbl, tbl);
    if (tbl[0] != IDTAB) break;
    if (tbl[1] >= 1 && (tbl[2] == JIARD || tbl[2] == JRARD || tbl[2] == JDARD || tbl[2] == JCARD))
      DSDYFREE(IDTAB, IAREC, tbl[1]);
    DSADAD(d.idtab, JALLNX, idrec);
  }
  DSRECD(IDTAB, IAREC);
}

void DSTCLR(int IDTAB) {
  int n = 0;
  DSNREC(IDTAB, n);
  for (int k = 0; k < n; ++k) {
    int a = -1;
    DSADAD(IDTAB, JALLPV, a);
    if (a == -1) break;
    DSRECDD(IDTAB, a);
  }
}

}  // namespace kestra
