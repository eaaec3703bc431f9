// The picture library file and its page cache.
#include "graphics/core/picture_library.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/error_report.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/word_arena.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// The last digit is the severity and the digits before it the error number: 373 is error 37 with
// severity 3.
constexpr int kLibraryNoSuchPicture = 92;   // error 9, severity 2: the picture does not exist
constexpr int kLibraryPictureExists = 102;  // error 10, severity 2: the picture exists already
constexpr int kIoError = 352;               // error 35, severity 2: unexpected input/output error
constexpr int kSegmentTableFull = 373;      // error 37, severity 3: segment table full
constexpr int kPastEndOfFile = 384;         // error 38, severity 4: writing past the end of the file

// Word 1 of a slot holds this value while its unit is open; any other value means the slot is
// free.
constexpr int kOpen = 33;
constexpr int kSlots = 4;
constexpr int kSlotWords = 32;
constexpr int kCachePages = 5;
constexpr int kBuckets = 16;
// Entry k takes words 2k and 2k + 1 of a directory page, so 127 entries fill words 2 to 255; word
// 1 links to the next directory page.
constexpr int kDirectoryEntries = 127;
// LIBRIO reads for this operation and writes for any other.
constexpr int kRead = 16;

// Header words (from 1).
constexpr int kUnitWord = 2;
constexpr int kLimitWord = 8;
constexpr int kWritesWord = 10;
constexpr int kPicturesWord = 13;
constexpr int kHashWord = 14;
constexpr int kFreeWord = 15;
constexpr int kNextWord = 16;
// Sixteen bucket words starting at 17 end at word 32, the last word of the slot. More buckets
// would need a larger slot.
constexpr int kBucketWord = 17;

using Slot = std::array<int, kSlotWords>;
using Page = std::array<int, GRIP_LIB_PAGE_WORDS>;

// Page 0 marks an empty buffer. That is free for the purpose because page 0 of the file is the
// header, which is read and written directly and does not pass through the cache.
struct CacheBuffer {
  bool modified = false;
  int page = 0;
  int unit = 0;
  int picture = 0;
  Page words{};
};

// A slot is the live copy of a file's header, including the free-page list and the directory
// buckets. It reaches the file when a new library is created and when LIBCLS closes it. The five
// buffers are shared by all open units, so work on one library can push out pages of another.
struct Library {
  std::array<Slot, kSlots> slots{};
  std::array<CacheBuffer, kCachePages> buffers{};
  std::array<int, kCachePages> order{0, 1, 2, 3, 4};  // least recently used first
  int staging = 0;                                    // handle of the 200-word staging area
};

Library g_library;

// Words are counted from 1, as in the header and page layouts.
int& word(Slot& slot, int i) { return slot[static_cast<std::size_t>(i - 1)]; }
int& word(Page& page, int i) { return page[static_cast<std::size_t>(i - 1)]; }

Slot* slotOf(int unit) {
  for (Slot& s : g_library.slots) {
    if (word(s, 1) == kOpen && word(s, kUnitWord) == unit) return &s;
  }
  return nullptr;
}

// Moves the buffer to the most recently used end: touching 1 in 0 1 2 3 4 gives 0 2 3 4 1.
void touch(int buffer) {
  auto& order = g_library.order;
  auto at = std::find(order.begin(), order.end(), buffer);
  std::rotate(at, at + 1, order.end());
}

// Writes the buffer back when modified and write-back is asked, clears it and
// puts it at the least recently used end. False when the write failed.
bool PAGREL(int buffer, bool writeBack) {
  CacheBuffer& b = g_library.buffers[static_cast<std::size_t>(buffer)];
  if (b.modified && writeBack && b.page > 0) {
    Slot* slot = slotOf(b.unit);
    if (slot != nullptr) ++word(*slot, kWritesWord);
    // A failed write returns before the buffer is cleared, so the page and its modified mark stay
    // in the cache.
    if (LIBRIO(b.unit, 0, b.page, b.words, GRIP_LIB_PAGE_WORDS) != 0) return false;
  }
  b = CacheBuffer{};
  auto& order = g_library.order;
  auto at = std::find(order.begin(), order.end(), buffer);
  // The released buffer goes to the front and is the next to be reused: releasing 3 in 0 1 2 3 4
  // gives 3 0 1 2 4.
  std::rotate(order.begin(), at, at + 1);
  return true;
}

// The cache buffer holding PAGE of UNIT, read from the file unless FRESH;
// -1 when a buffer could not be written back or the page not read.
int pageBuffer(int unit, int page, int picture, bool fresh) {
  // The search starts at the most recently used end, where a repeated request finds its page
  // first.
  for (int i = kCachePages - 1; i >= 0; --i) {
    const int buffer = g_library.order[static_cast<std::size_t>(i)];
    const CacheBuffer& b = g_library.buffers[static_cast<std::size_t>(buffer)];
    if (b.unit == unit && b.page == page) {
      touch(buffer);
      return buffer;
    }
  }
  // On a miss the least recently used buffer gives way. The returned number is therefore no
  // lasting handle: a later call may put another page into the same buffer, so callers ask again
  // after fetching other pages.
  const int buffer = g_library.order[0];
  if (!PAGREL(buffer, true)) return -1;
  CacheBuffer& b = g_library.buffers[static_cast<std::size_t>(buffer)];
  // The page number is entered only after a successful read, so a failed one leaves the buffer
  // marked empty.
  if (!fresh && LIBRIO(unit, kRead, page, b.words, GRIP_LIB_PAGE_WORDS) != 0) return -1;
  b.page = page;
  b.unit = unit;
  b.picture = picture;
  // A fresh page starts with the zeros PAGREL left behind and counts as modified, so it reaches
  // the file even if nothing more is stored in it.
  b.modified = fresh;
  touch(buffer);
  return buffer;
}

Page& pageWords(int buffer) { return g_library.buffers[static_cast<std::size_t>(buffer)].words; }
void markModified(int buffer) { g_library.buffers[static_cast<std::size_t>(buffer)].modified = true; }

// A page for new contents: from the free-page list, else the next page never
// used; 0 when none is left, -1 on an I/O failure.
int takePage(Slot& slot, int picture) {
  int page = word(slot, kFreeWord);
  if (page > 0) {
    const int buffer = pageBuffer(word(slot, kUnitWord), page, picture, false);
    if (buffer < 0) return -1;
    // Word 1 of a free page holds the number of the next free page. It has to be taken over as the
    // new list head before the fill wipes it.
    word(slot, kFreeWord) = word(pageWords(buffer), 1);
    g_library.buffers[static_cast<std::size_t>(buffer)].picture = picture;
    pageWords(buffer).fill(0);
    markModified(buffer);
    return page;
  }
  page = word(slot, kNextWord);
  if (page <= 0) return 0;
  const int limit = word(slot, kLimitWord);
  // The limit is the last page that may be used, and -1 then marks the file as full. With limit 3,
  // pages 1, 2 and 3 are handed out; a limit of 0 or less means none is applied.
  word(slot, kNextWord) = limit > 0 && page >= limit ? -1 : page + 1;
  if (pageBuffer(word(slot, kUnitWord), page, picture, true) < 0) return -1;
  return page;
}

struct DirectoryEntry {
  int page = 0;   // directory page
  int index = 0;  // word of the picture number
};

// Looks P up in its bucket; in insert mode a free entry is found or made.
// Answers 0 with the entry, -2 (insert: P already there; look-up: absent),
// -3 on an I/O failure or when no page is left.
int LIBDIR(Slot& slot, int picture, bool insert, DirectoryEntry& entry) {
  const int unit = word(slot, kUnitWord);
  const int bucket = libBucket(picture, word(slot, kHashWord));
  DirectoryEntry free;
  // The whole chain is searched even after a free entry turned up, because the picture may still
  // stand on a later page.
  for (int page = word(slot, kBucketWord + bucket); page > 0;) {
    const int buffer = pageBuffer(unit, page, 0, false);
    if (buffer < 0) return -3;
    Page& p = pageWords(buffer);
    for (int k = 1; k <= kDirectoryEntries; ++k) {
      if (word(p, 2 * k) == picture) {
        entry = {page, 2 * k};
        return insert ? -2 : 0;
      }
      // Picture number 0 marks a free entry, the state LIBRMV leaves behind.
      if (word(p, 2 * k) == 0 && free.page == 0) free = {page, 2 * k};
    }
    page = word(p, 1);
  }
  if (!insert) return -2;
  if (free.page == 0) {
    const int page = takePage(slot, 0);
    if (page <= 0) return -3;
    const int buffer = pageBuffer(unit, page, 0, false);
    // The new directory page goes to the front of the bucket's chain, with the old first page as
    // its successor. takePage delivered it zeroed, so its other entries are free.
    word(pageWords(buffer), 1) = word(slot, kBucketWord + bucket);
    word(slot, kBucketWord + bucket) = page;
    free = {page, 2};
  }
  entry = free;
  return 0;
}

// Offset 0 is the picture number and offset 1 the first data page. With set the word is stored
// first, and in both cases its value is returned; -1 means the page could not be had.
int directoryWord(Slot& slot, const DirectoryEntry& e, int offset, int* set) {
  const int buffer = pageBuffer(word(slot, kUnitWord), e.page, 0, false);
  if (buffer < 0) return -1;
  if (set != nullptr) {
    word(pageWords(buffer), e.index + offset) = *set;
    markModified(buffer);
  }
  return word(pageWords(buffer), e.index + offset);
}

// Answers 0 when the empty picture was made, -1 when the unit is not open, -2 when the picture is
// already there and -3 when no page is left or the file failed.
int LIBNEW(int unit, int picture) {
  Slot* slot = slotOf(unit);
  if (slot == nullptr) return -1;
  // A full file is refused before the directory is touched.
  if (word(*slot, kFreeWord) <= 0 && word(*slot, kNextWord) == -1) return -3;
  DirectoryEntry e;
  const int found = LIBDIR(*slot, picture, true, e);
  if (found != 0) return found;
  const int page = takePage(*slot, picture);
  if (page <= 0) return -3;
  const int buffer = pageBuffer(unit, page, picture, false);
  if (buffer < 0) return -3;
  Page& p = pageWords(buffer);
  p.fill(0);
  // A data page starts with four words: next page, previous page (-1 for none), sequence number
  // from 1, and the stream's length, which is kept on the first page only.
  word(p, 1) = -1;
  word(p, 2) = -1;
  word(p, 3) = 1;
  word(p, 4) = 0;
  markModified(buffer);
  int number = picture;
  int first = page;
  // The entry is filled in only now that the data page exists. Had takePage failed, the entry
  // would still hold number 0 and count as free.
  if (directoryWord(*slot, e, 0, &number) < 0 || directoryWord(*slot, e, 1, &first) < 0) return -3;
  ++word(*slot, kPicturesWord);
  return 0;
}

// The first data page of P, 0 when absent, -1 on a failure.
int firstPage(Slot& slot, int picture) {
  DirectoryEntry e;
  const int found = LIBDIR(slot, picture, false, e);
  if (found == -2) return 0;
  if (found != 0) return -1;
  return directoryWord(slot, e, 1, nullptr);
}

// Appends DATA to P's data stream (LIBXFR).
int LIBWRT(int unit, int picture, std::span<const int> data) {
  if (data.empty()) return -4;
  Slot* slot = slotOf(unit);
  if (slot == nullptr) return -1;
  const int first = firstPage(*slot, picture);
  if (first <= 0) return -4;
  int buffer = pageBuffer(unit, first, picture, false);
  if (buffer < 0) return -4;
  int length = word(pageWords(buffer), 4);
  word(pageWords(buffer), 4) = length + static_cast<int>(data.size());
  markModified(buffer);
  // The last page of the stream.
  int page = first;
  while (word(pageWords(buffer), 1) > 0) {
    page = word(pageWords(buffer), 1);
    buffer = pageBuffer(unit, page, picture, false);
    if (buffer < 0) return -4;
  }
  int sequence = word(pageWords(buffer), 3);
  // Words used on the last page: a stream of GRIP_LIB_DATA_WORDS + 10 words ends on sequence 2
  // with 10 used. One of exactly GRIP_LIB_DATA_WORDS stays on page 1, and the next word stored
  // takes a new page.
  int used = length - (sequence - 1) * GRIP_LIB_DATA_WORDS;
  for (const int value : data) {
    if (used == GRIP_LIB_DATA_WORDS) {
      const int fresh = takePage(*slot, picture);
      if (fresh <= 0) return -4;
      // The old last page is asked for again to receive its link, since takePage may have brought
      // in another page; only then is the new page fetched and numbered.
      buffer = pageBuffer(unit, page, picture, false);
      if (buffer < 0) return -4;
      word(pageWords(buffer), 1) = fresh;
      markModified(buffer);
      buffer = pageBuffer(unit, fresh, picture, false);
      if (buffer < 0) return -4;
      Page& p = pageWords(buffer);
      word(p, 1) = -1;
      word(p, 2) = page;
      word(p, 3) = ++sequence;
      page = fresh;
      used = 0;
    }
    ++used;
    word(pageWords(buffer), 4 + used) = value;
    markModified(buffer);
  }
  return 0;
}

int LIBRMV(int unit, int picture) {
  Slot* slot = slotOf(unit);
  if (slot == nullptr) return -1;
  DirectoryEntry e;
  const int found = LIBDIR(*slot, picture, false, e);
  if (found != 0) return found;
  int page = directoryWord(*slot, e, 1, nullptr);
  int zero = 0;
  // The entry's page number is read before both words are zeroed; afterwards the entry is free for
  // another picture.
  if (page < 0 || directoryWord(*slot, e, 0, &zero) < 0 || directoryWord(*slot, e, 1, &zero) < 0) return -3;
  int buffer = pageBuffer(unit, page, picture, false);
  if (buffer < 0) return -3;
  // Rounded up, and at least 1 because an empty picture also owns a page.
  const int pages = std::max(1, (word(pageWords(buffer), 4) + GRIP_LIB_DATA_WORDS - 1) / GRIP_LIB_DATA_WORDS);
  for (int i = 0; i < pages && page > 0; ++i) {
    buffer = pageBuffer(unit, page, picture, false);
    if (buffer < 0) return -3;
    const int next = word(pageWords(buffer), 1);
    // Each page is pushed onto the front of the free list, so next must be saved first. Freeing 4
    // and then 7 leaves 7 as the head with 4 behind it, and takePage hands out 7 first.
    word(pageWords(buffer), 1) = word(*slot, kFreeWord);
    markModified(buffer);
    word(*slot, kFreeWord) = page;
    if (!PAGREL(buffer, true)) return -3;
    page = next;
  }
  --word(*slot, kPicturesWord);
  return 0;
}

void stagingWord(int i, int v) {
  int value = v;
  // The last argument picks the direction: 1 here stores into the staging area, 0 in stagingWords
  // fetches from it.
  GripCopyWords(g_library.staging, i, std::span<int>(&value, 1), 1);
}

// used is the number of words already filled: 1 in LIBBGN, where the device type takes the first
// word, and 0 after LIBFLS has written the area out.
void setStagingData(int used) {
  GripControlArea& c = gripState().control;
  c.datum(1) = g_library.staging;  // the staging area's first word; not read in this mode
  c.datum(2) = GRIP_LIB_STAGING_WORDS;
  c.datum(3) = used;
  c.datum(4) = 3;
  c.datum(5) = g_library.staging;
  c.datum(6) = 1;
}

void LIBBGN(int picture) {
  GRIPSTATE& s = gripState();
  const int unit = s.segments.libraryUnit;
  int answer = LIBNEW(unit, picture);
  // An existing picture is reported, then removed and made anew, so the new recording replaces the
  // old one.
  if (answer == -2) {
    ERRREP(kLibraryPictureExists, picture);
    LIBRMV(unit, picture);
    answer = LIBNEW(unit, picture);
  }
  if (answer != 0 || g_library.staging == 0) {
    // recordPosition holds the picture number while recording; 0 makes LIBEND write nothing.
    s.segments.recordPosition = 0;
    ERRREP(kSegmentTableFull, unit);
    return;
  }
  stagingWord(1, s.devices.currentType);
  setStagingData(1);
  s.segments.recordPosition = picture;
  GripRouting routing;
  // Segment class 4 records without displaying; for other classes the default routing applies.
  const int cls = s.devices.slot(s.devices.currentSlot).segmentClass;
  if (cls == 4) {
    routing.recordOnly = true;
    routing.display = false;
  }
  s.routing = routing;
}

std::vector<int> stagingWords(int n) {
  std::vector<int> words(static_cast<std::size_t>(std::clamp(n, 0, GRIP_LIB_STAGING_WORDS)));
  GripCopyWords(g_library.staging, 1, words, 0);
  return words;
}

void LIBFLS() {
  GRIPSTATE& s = gripState();
  const int unit = s.segments.libraryUnit;
  // The full area is appended to the picture first; only after success is it declared empty for
  // the items that follow.
  if (LIBWRT(unit, s.segments.recordPosition, stagingWords(GRIP_LIB_STAGING_WORDS)) != 0) {
    ERRREP(kPastEndOfFile, unit);
    return;
  }
  setStagingData(0);
  DRVCAL(6, GRIP_CTL_PICTURE_FRAME);
}

void LIBEND() {
  GRIPSTATE& s = gripState();
  const int unit = s.segments.libraryUnit;
  const int used = s.control.datum(1);
  if (s.segments.recordPosition > 0 && used > 0 &&
      LIBWRT(unit, s.segments.recordPosition, stagingWords(used)) != 0) {
    ERRREP(kPastEndOfFile, unit);
  }
  // Recording ends and the default routing returns even when the last write failed.
  s.segments.recordPosition = 0;
  s.routing = GripRouting{};
}

void LIBDEL(int picture) {
  const int unit = gripState().segments.libraryUnit;
  const int answer = LIBRMV(unit, picture);
  if (answer == -1) {
    ERRREP(kIoError, unit);
  } else if (answer != 0) {
    ERRREP(kLibraryNoSuchPicture, picture);
  }
}

}  // namespace

// In mode 1, sixteen neighbouring numbers share a bucket: 35 / 16 = 2 gives bucket 2, and 256 is
// back at bucket 0. Otherwise only buckets 0 and 1 are used, for even and odd numbers. A file must
// keep the mode it was created with, or its pictures are looked for in the wrong bucket.
int libBucket(int picture, int hashMode) { return hashMode == 1 ? (picture / 16) % kBuckets : picture % 2; }

// Answers 0 for success, 5 for the end of the file on reading and 10 for other failures. Page r is
// record r + 1, so the header, page 0, is record 1.
int LIBRIO(int unit, int operation, int r, std::span<int> words, int n) {
  const auto count = static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(words.size())));
  if (operation == kRead) {
    std::array<std::byte, GRIP_LIB_PAGE_WORDS * 4> bytes{};
    const int status = platform::unitReadDirect(unit, r + 1, bytes);
    if (status == platform::IOS_EOF) return 5;
    if (status != platform::IOS_OK) return 10;
    std::memcpy(words.data(), bytes.data(), count * 4);
    return 0;
  }
  if (n < 1) return 0;
  std::array<std::byte, GRIP_LIB_PAGE_WORDS * 4> bytes{};
  // A whole page is written whatever n is, with zeros after the given words.
  std::memcpy(bytes.data(), words.data(), count * 4);
  const int status = platform::unitWriteDirect(unit, r + 1, bytes);
  if (status == platform::IOS_OK && platform::unitFlush(unit) == platform::IOS_OK) return 0;
  return 10;
}

int libOpen(int unit, const std::string& file, int pageLimit, int hashMode) {
  auto free = std::find_if(g_library.slots.begin(), g_library.slots.end(),
                           [](Slot& s) { return word(s, 1) != kOpen; });
  // Refused when all four slots are taken or the unit already has a library open.
  if (free == g_library.slots.end() || slotOf(unit) != nullptr) return -1;
  platform::UnitOpenSpec spec;
  spec.file = file;
  spec.status = platform::UnitStatus::Unknown;
  spec.access = platform::UnitAccess::Direct;
  spec.form = platform::UnitForm::Unformatted;
  spec.recl = GRIP_LIB_PAGE_WORDS * 4;
  if (platform::unitOpen(unit, spec) != platform::IOS_OK) return -1;
  Page header{};
  const int read = LIBRIO(unit, kRead, 0, header, GRIP_LIB_PAGE_WORDS);
  Slot slot{};
  if (read == 0) {
    // An existing library keeps the page limit and hash mode of its header; the arguments count
    // only for a new file.
    std::copy_n(header.begin(), kSlotWords, slot.begin());
  } else if (read == 5) {
    // End of file on page 0 means a new library: the free list is empty and page 1, right after
    // the header, is the first to hand out.
    word(slot, kLimitWord) = pageLimit;
    word(slot, kHashWord) = hashMode;
    word(slot, kFreeWord) = -1;
    word(slot, kNextWord) = 1;
  } else {
    platform::unitClose(unit);
    return -1;
  }
  // Set for both cases, because the unit number in an existing header comes from an earlier
  // opening.
  word(slot, 1) = kOpen;
  word(slot, kUnitWord) = unit;
  std::copy(slot.begin(), slot.end(), header.begin());
  if (read == 5 && LIBRIO(unit, 0, 0, header, GRIP_LIB_PAGE_WORDS) != 0) {
    platform::unitClose(unit);
    return -1;
  }
  *free = slot;
  // One staging area serves all libraries; it is allocated at the first opening and kept until
  // libReset.
  if (g_library.staging == 0) {
    int handle = 0;
    g_library.staging = GripAlloc(GRIP_LIB_STAGING_WORDS * 4, handle);
  }
  GRIPSTATE& s = gripState();
  s.segments.libraryUnit = unit;
  s.segments.storageKind = 2;
  return 0;
}

int LIBCLS(int unit) {
  Slot* slot = slotOf(unit);
  if (slot == nullptr) return -1;
  // Pages go out before the header because PAGREL counts each write in the slot. The loop runs
  // over buffer numbers, not over order, which PAGREL rearranges.
  for (int buffer = 0; buffer < kCachePages; ++buffer) {
    if (g_library.buffers[static_cast<std::size_t>(buffer)].unit == unit && !PAGREL(buffer, true)) return -1;
  }
  word(*slot, kWritesWord) = 0;
  Page header{};
  std::copy(slot->begin(), slot->end(), header.begin());
  if (LIBRIO(unit, 0, 0, header, GRIP_LIB_PAGE_WORDS) != 0) return -2;
  *slot = Slot{};
  if (platform::unitClose(unit) != platform::IOS_OK) return -2;
  GRIPSTATE& s = gripState();
  if (s.segments.libraryUnit == unit) {
    s.segments.libraryUnit = 0;
    if (s.segments.storageKind == 2) s.segments.storageKind = 0;
  }
  return 0;
}

// An unknown unit or an absent picture gives an empty stream; a page that cannot be read ends it
// early, with the words gathered so far.
std::vector<int> libPicture(int unit, int picture) {
  std::vector<int> stream;
  Slot* slot = slotOf(unit);
  if (slot == nullptr) return stream;
  int page = firstPage(*slot, picture);
  if (page <= 0) return stream;
  int buffer = pageBuffer(unit, page, picture, false);
  if (buffer < 0) return stream;
  const int length = word(pageWords(buffer), 4);
  while (page > 0 && static_cast<int>(stream.size()) < length) {
    buffer = pageBuffer(unit, page, picture, false);
    if (buffer < 0) break;
    Page& p = pageWords(buffer);
    const int take = std::min(GRIP_LIB_DATA_WORDS, length - static_cast<int>(stream.size()));
    // Index 4 is word 5, the first after the four leading words.
    stream.insert(stream.end(), p.begin() + 4, p.begin() + 4 + take);
    page = word(p, 1);
  }
  return stream;
}

std::vector<std::pair<int, int>> libCachedPages() {
  std::vector<std::pair<int, int>> pages;
  for (const int buffer : g_library.order) {
    const CacheBuffer& b = g_library.buffers[static_cast<std::size_t>(buffer)];
    if (b.page > 0) pages.emplace_back(b.unit, b.page);
  }
  return pages;
}

// Modified pages are dropped without being written and headers are not updated, so libraries whose
// changes must last have to go through LIBCLS first.
void libReset() {
  for (Slot& s : g_library.slots) {
    if (word(s, 1) == kOpen) platform::unitClose(word(s, kUnitWord));
  }
  if (g_library.staging != 0) GripFree(g_library.staging);
  g_library = Library{};
}

// The operand is the picture number for deleting (3) and beginning (any code not listed); the
// other codes do not use it.
void LIBOPS(int code, int& operand) {
  switch (code) {
    case 2:
      LIBEND();
      break;
    case 3:
      LIBDEL(operand);
      break;
    case 4:
      LIBFLS();
      break;
    case 5:
      for (int unit = 1; unit <= 99; ++unit) {
        if (slotOf(unit) != nullptr) LIBCLS(unit);
      }
      break;
    case 6:
      ERRLIN(" Z1EDO: Illegal code", 0);
      break;
    default:
      LIBBGN(operand);
      break;
  }
}

}  // namespace kestra
