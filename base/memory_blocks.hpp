// Memory blocks relative to a base array.
//
// Routines that index a fixed base array (usually a static array of length
// one) obtain run-time storage here. A block comes back not as an address but
// as a position: the number of words between the base array and the block,
// so that word i of the block (i = 1, 2, ...) sits where element
// position + i of the base array would be, that is at the address
// base + wordSize * (position + i - 1). Position 0 means "no block".
//
// Positions are 64-bit: heap and static addresses lie far more than 2^31
// words apart. No pointer is ever moved outside the object it points into;
// addresses are computed as integers (std::uintptr_t) and turned into a
// pointer only where they name a heap block, so callers reach a block's words
// through MemWordsD8 / MemWordsW4 instead of indexing the base array out of
// its bounds.
//
// Blocks of 8-byte words must lie a whole number of 8-byte words away from
// the base. A heap block that does not is allocated 8 bytes larger and used
// from the first lined-up address inside it; such blocks are recorded in the
// block table (MEMBLKTAB) so that they can be freed from their position.
// Blocks of 4-byte words are never recorded (a 4-byte base must itself be
// 4-byte aligned, as every int or float array is).
//
// Every block handed out is also remembered as live, so that freeing or
// resizing a position these routines never returned (or returned and already
// freed) cannot hand a stray address to the heap: such a free only sets the
// position to 0, such a resize answers status 9999.
//
// Out of memory is reported only through the results (position 0, status
// 9999); nothing is written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestra {

// Allocates n 8-byte words; position of the block, 0 when out of memory (or
// when n < 1: a block without words is no block).
void MEMALD8(int n, const void* base, std::ptrdiff_t& position);
// Frees the block of 8-byte words at the position; the position becomes 0.
void MEMFRD8(const void* base, std::ptrdiff_t& position);
// Allocates n 4-byte words; position in 4-byte words, 0 when out of memory
// (or when n < 1).
void MEMALW4(int n, const void* base, std::ptrdiff_t& position);
// Frees the block of 4-byte words at the position; the position becomes 0.
void MEMFRW4(const void* base, std::ptrdiff_t& position);
// Resizes the block of 4-byte words at the position to n words, keeping the
// contents as far as they fit (allocates for position 0, frees for n <= 0
// and then answers position 0). status 0, or 9999 when the heap cannot
// satisfy the request; the old block and position then stay as they were.
void MEMREW4(int n, const void* base, std::ptrdiff_t& position, int& status);

// 1 when the two addresses differ by a whole number of 8-byte words, else 0.
int MEMSAMEAL(std::uintptr_t first, std::uintptr_t second);
// Records an over-allocated block that starts at realStart; its position
// (rounded up so that base + 8 * position lies within the block's first 8
// bytes), or 0 when the table cannot grow.
std::ptrdiff_t MEMBLKADD(const void* base, std::uintptr_t realStart);
// The real start of the recorded block at the position (the record is
// removed when remove is true); for a position that is not recorded, the
// address base + 8 * position itself.
std::uintptr_t MEMBLKFND(const void* base, std::ptrdiff_t position, bool remove);

// Word 1 of the block at the position (null for position 0). Word i is
// element i - 1 of the returned pointer.
double* MemWordsD8(const void* base, std::ptrdiff_t position);
int* MemWordsW4(const void* base, std::ptrdiff_t position);

// The block table, for inspection: capacity (slots allocated, grows by 100)
// and used (the high-water mark of slots ever used).
struct MemBlkTableInfo {
  int capacity = 0;
  int used = 0;
  int occupied = 0;  // slots that hold a block now
};
MemBlkTableInfo MemBlkTable();

// The heap the blocks come from: malloc, realloc and free unless replaced. A
// test installs its own to see blocks at chosen addresses or a heap that runs
// out; nullptr restores the C heap. Blocks allocated from one heap must be
// freed while that heap is installed.
struct MemHeap {
  void* (*allocate)(std::size_t bytes);
  void* (*resize)(void* block, std::size_t bytes);
  void (*release)(void* block);
};
void MemSetHeap(const MemHeap* heap);

}  // namespace kestra
