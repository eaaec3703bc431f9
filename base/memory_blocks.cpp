// Heap blocks handed out as word positions relative to a caller's base array,
// with the block table of over-allocated 8-byte blocks.
#include "base/memory_blocks.hpp"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace kestra {
namespace {

// The block table: two parallel columns. A lined-up start of 0 marks a free
// slot (no heap block lines up at address 0). The columns' size is the
// capacity; it grows by 100 slots and never shrinks.
struct MEMBLKTAB {
  std::vector<std::uintptr_t> linedUp;
  std::vector<std::uintptr_t> realStart;
  int used = 0;  // high-water mark
};

void* cAllocate(std::size_t bytes) { return std::malloc(bytes); }
void* cResize(void* block, std::size_t bytes) { return std::realloc(block, bytes); }
void cRelease(void* block) { std::free(block); }

constexpr MemHeap kCHeap{cAllocate, cResize, cRelease};

// The module's state: the block table, the real starts of every block handed
// out and not yet freed (sorted, so that a free or resize of a stray position
// never reaches the heap), and the heap the blocks come from (tests swap in
// one that fails).
struct MemoryBlocks {
  MEMBLKTAB table;
  std::vector<std::uintptr_t> live;
  MemHeap heap = kCHeap;
};

MemoryBlocks g_memoryBlocks;

MEMBLKTAB& table() { return g_memoryBlocks.table; }
std::vector<std::uintptr_t>& liveBlocks() { return g_memoryBlocks.live; }

constexpr int kGrowth = 100;
constexpr int kOutOfMemory = 9999;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
void* pointer(std::uintptr_t a) { return reinterpret_cast<void*>(a); }

// Signed distance in bytes from base to a; the unsigned difference wraps and
// converts back to the signed value (two's complement).
std::ptrdiff_t distance(std::uintptr_t base, std::uintptr_t a) {
  return static_cast<std::ptrdiff_t>(a - base);
}

// base + words * size, computed on integers.
std::uintptr_t offsetAddress(const void* base, std::ptrdiff_t words, std::ptrdiff_t size) {
  return address(base) + static_cast<std::uintptr_t>(words * size);
}

bool isLive(std::uintptr_t block) {
  const auto& live = liveBlocks();
  return std::binary_search(live.begin(), live.end(), block);
}

// False when the list cannot grow (the caller gives the block back).
bool remember(std::uintptr_t block) {
  auto& live = liveBlocks();
  try {
    live.insert(std::lower_bound(live.begin(), live.end(), block), block);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void forget(std::uintptr_t block) {
  auto& live = liveBlocks();
  const auto it = std::lower_bound(live.begin(), live.end(), block);
  if (it != live.end() && *it == block) live.erase(it);
}

// Hands a lined-up block to the caller: its position in 8-byte words, or 0
// when it cannot be remembered.
std::ptrdiff_t takeLinedUp(const void* base, void* block) {
  if (!remember(address(block))) {
    g_memoryBlocks.heap.release(block);
    return 0;
  }
  return distance(address(base), address(block)) / 8;
}

}  // namespace

int MEMSAMEAL(std::uintptr_t first, std::uintptr_t second) {
  return distance(first, second) % 8 == 0 ? 1 : 0;
}

std::ptrdiff_t MEMBLKADD(const void* base, std::uintptr_t realStart) {
  MEMBLKTAB& tab = table();
  const int capacity = static_cast<int>(tab.linedUp.size());
  int slot = -1;  // 0-based
  if (tab.used == capacity) {
    for (int i = 0; i < tab.used; ++i) {
      if (tab.linedUp[static_cast<std::size_t>(i)] == 0) {
        slot = i;
        break;
      }
    }
    if (slot < 0) {
      // Grow both columns or neither.
      try {
        tab.linedUp.resize(static_cast<std::size_t>(capacity + kGrowth), 0);
        try {
          tab.realStart.resize(static_cast<std::size_t>(capacity + kGrowth), 0);
        } catch (const std::bad_alloc&) {
          tab.linedUp.resize(static_cast<std::size_t>(capacity));
          return 0;
        }
      } catch (const std::bad_alloc&) {
        return 0;
      }
      slot = tab.used;
    }
  } else {
    slot = tab.used;
  }

  // Round up, so that the lined-up start lies within the block's first 8
  // bytes; integer division truncates toward zero, which rounds a negative
  // distance up already.
  const std::ptrdiff_t d = distance(address(base), realStart);
  const std::ptrdiff_t position = d >= 0 ? (d + 7) / 8 : d / 8;
  tab.linedUp[static_cast<std::size_t>(slot)] = offsetAddress(base, position, 8);
  tab.realStart[static_cast<std::size_t>(slot)] = realStart;
  if (slot == tab.used) ++tab.used;
  return position;
}

std::uintptr_t MEMBLKFND(const void* base, std::ptrdiff_t position, bool remove) {
  MEMBLKTAB& tab = table();
  const std::uintptr_t linedUp = offsetAddress(base, position, 8);
  for (std::size_t i = 0; i < static_cast<std::size_t>(tab.used); ++i) {
    if (tab.linedUp[i] == linedUp) {
      const std::uintptr_t real = tab.realStart[i];
      if (remove) {
        tab.linedUp[i] = 0;
        tab.realStart[i] = 0;
      }
      return real;
    }
  }
  return linedUp;
}

void MEMALD8(int n, const void* base, std::ptrdiff_t& position) {
  position = 0;
  if (n < 1) return;
  const std::size_t bytes = 8 * static_cast<std::size_t>(n);

  void* block = g_memoryBlocks.heap.allocate(bytes);
  if (block == nullptr) return;
  if (MEMSAMEAL(address(block), address(base)) == 1) {
    position = takeLinedUp(base, block);
    return;
  }
  g_memoryBlocks.heap.release(block);

  block = g_memoryBlocks.heap.allocate(bytes + 8);
  if (block == nullptr) return;
  if (MEMSAMEAL(address(block), address(base)) == 1) {
    position = takeLinedUp(base, block);
    return;
  }
  const std::ptrdiff_t recorded = MEMBLKADD(base, address(block));
  if (recorded == 0) {
    g_memoryBlocks.heap.release(block);
    return;
  }
  if (!remember(address(block))) {
    MEMBLKFND(base, recorded, true);
    g_memoryBlocks.heap.release(block);
    return;
  }
  position = recorded;
}

void MEMFRD8(const void* base, std::ptrdiff_t& position) {
  if (position == 0) return;
  const std::uintptr_t real = MEMBLKFND(base, position, false);
  if (isLive(real)) {
    MEMBLKFND(base, position, true);
    forget(real);
    g_memoryBlocks.heap.release(pointer(real));
  }
  position = 0;
}

void MEMALW4(int n, const void* base, std::ptrdiff_t& position) {
  position = 0;
  if (n < 1) return;
  void* block = g_memoryBlocks.heap.allocate(4 * static_cast<std::size_t>(n));
  if (block == nullptr) return;
  if (!remember(address(block))) {
    g_memoryBlocks.heap.release(block);
    return;
  }
  position = distance(address(base), address(block)) / 4;
}

void MEMFRW4(const void* base, std::ptrdiff_t& position) {
  if (position == 0) return;
  const std::uintptr_t block = offsetAddress(base, position, 4);
  if (isLive(block)) {
    forget(block);
    g_memoryBlocks.heap.release(pointer(block));
  }
  position = 0;
}

void MEMREW4(int n, const void* base, std::ptrdiff_t& position, int& status) {
  status = 0;
  if (n <= 0) {
    MEMFRW4(base, position);
    return;
  }
  if (position == 0) {
    std::ptrdiff_t fresh = 0;
    MEMALW4(n, base, fresh);
    if (fresh == 0) {
      status = kOutOfMemory;
      return;
    }
    position = fresh;
    return;
  }
  const std::uintptr_t old = offsetAddress(base, position, 4);
  if (!isLive(old)) {
    status = kOutOfMemory;
    return;
  }
  // Make room in the live list first, so that nothing can fail once the heap
  // has moved the block.
  try {
    liveBlocks().reserve(liveBlocks().size() + 1);
  } catch (const std::bad_alloc&) {
    status = kOutOfMemory;
    return;
  }
  void* block = g_memoryBlocks.heap.resize(pointer(old), 4 * static_cast<std::size_t>(n));
  if (block == nullptr) {
    status = kOutOfMemory;
    return;
  }
  forget(old);
  remember(address(block));
  position = distance(address(base), address(block)) / 4;
}

double* MemWordsD8(const void* base, std::ptrdiff_t position) {
  if (position == 0) return nullptr;
  return static_cast<double*>(pointer(offsetAddress(base, position, 8)));
}

int* MemWordsW4(const void* base, std::ptrdiff_t position) {
  if (position == 0) return nullptr;
  return static_cast<int*>(pointer(offsetAddress(base, position, 4)));
}

MemBlkTableInfo MemBlkTable() {
  const MEMBLKTAB& tab = table();
  MemBlkTableInfo info;
  info.capacity = static_cast<int>(tab.linedUp.size());
  info.used = tab.used;
  for (int i = 0; i < tab.used; ++i) {
    if (tab.linedUp[static_cast<std::size_t>(i)] != 0) ++info.occupied;
  }
  return info;
}

void MemSetHeap(const MemHeap* heap) { g_memoryBlocks.heap = heap != nullptr ? *heap : kCHeap; }

}  // namespace kestra
