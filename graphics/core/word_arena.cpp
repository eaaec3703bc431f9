// The graphics package's words of memory, named by handles (block, word).
#include "graphics/core/word_arena.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace kestra {
namespace {

// Keeps word blocks in a table of vectors and turns each handle into a block number and a word
// position. GripAlloc and GripFree change the table, while GripLoc and GripCopyWords resolve a
// handle through arenaLiveBlock, then check the position against the block's size. Block 3,
// position 4 is handle 3 * 2^20 + 4 = 3145732.
constexpr int kArenaWordBits = 20;
constexpr int kArenaWordMask = (1 << kArenaWordBits) - 1;
// Largest number that keeps a handle positive in 32 bits: 2047 * 2^20 = 2146435072.
constexpr int kArenaMaxBlocks = 2047;

// The blocks in use, by number; number 0 is never given out, so that no
// handle of a live word is 0. A free number has no words and is not live.
struct GripWordArena {
  std::vector<std::vector<int>> blocks = std::vector<std::vector<int>>(1);
  std::vector<bool> live = std::vector<bool>(1, false);
};

GripWordArena& gripArena() {
  static GripWordArena arena;
  return arena;
}

int arenaBlockOf(int handle) { return handle > 0 ? handle >> kArenaWordBits : 0; }

// The live block that HANDLE names a word of, or null.
std::vector<int>* arenaLiveBlock(int handle) {
  GripWordArena& arena = gripArena();
  const int block = arenaBlockOf(handle);
  if (block <= 0 || static_cast<std::size_t>(block) >= arena.blocks.size() ||
      !arena.live[static_cast<std::size_t>(block)])
    return nullptr;
  std::vector<int>* words = &arena.blocks[static_cast<std::size_t>(block)];
  // A block taken with size 0 has no words but still counts as live, so its handle passes here and
  // the callers' range checks reject its words.
  if ((handle & kArenaWordMask) >= static_cast<int>(words->size()) && !words->empty()) return nullptr;
  // The pointer holds only until GripAlloc next grows the table, which may move the vectors.
  return words;
}

}  // namespace

int GripAlloc(int size, int& handle) {
  handle = 0;
  if (size < 0) return 0;
  // Widened first so that adding 3 cannot overflow near the largest int; 5 bytes give 8 / 4 = 2
  // words.
  const std::int64_t words = (static_cast<std::int64_t>(size) + 3) / 4;
  if (words > GRIP_BLOCK_MAX_WORDS) return 0;
  GripWordArena& arena = gripArena();
  // The lowest free number is reused, so a handle kept after GripFree may later name a different
  // block.
  std::size_t block = 1;
  while (block < arena.blocks.size() && arena.live[block]) ++block;
  if (block > static_cast<std::size_t>(kArenaMaxBlocks)) return 0;
  try {
    if (block == arena.blocks.size()) {
      arena.blocks.emplace_back();
      arena.live.push_back(false);
    }
    arena.blocks[block].assign(static_cast<std::size_t>(words), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Set only once the words exist, so a failed assign leaves the number free.
  arena.live[block] = true;
  handle = static_cast<int>(block) << kArenaWordBits;
  return handle;
}

void GripFree(int handle) {
  GripWordArena& arena = gripArena();
  const int block = arenaBlockOf(handle);
  if (block <= 0 || static_cast<std::size_t>(block) >= arena.blocks.size()) return;
  const auto at = static_cast<std::size_t>(block);
  arena.live[at] = false;
  // Swapping with an empty vector releases the storage, which clear() would keep.
  std::vector<int>().swap(arena.blocks[at]);
}

int GripLoc(int handle, int index) {
  const std::vector<int>* words = arenaLiveBlock(handle);
  if (words == nullptr) return 0;
  // INDEX may also reach backwards: from position 10, index 1 gives 10 and index -2 gives 7.
  const std::int64_t at = static_cast<std::int64_t>(handle & kArenaWordMask) + index - 1;
  if (at < 0 || at >= static_cast<std::int64_t>(words->size())) return 0;
  return (handle & ~kArenaWordMask) | static_cast<int>(at);
}

int GripCopyWords(int handle, int index, std::span<int> words, int direction) {
  if (words.empty()) return 0;
  std::vector<int>* block = arenaLiveBlock(handle);
  if (block == nullptr) return -1;
  const std::int64_t first = static_cast<std::int64_t>(handle & kArenaWordMask) + index - 1;
  // The whole range is tested before copying: in an 8-word block, 3 words from position 6 would
  // end at 9, so nothing moves.
  if (first < 0 || first + static_cast<std::int64_t>(words.size()) > static_cast<std::int64_t>(block->size()))
    return -1;
  const auto from = block->begin() + static_cast<std::ptrdiff_t>(first);
  if (direction == 0) {
    std::copy_n(from, words.size(), words.begin());
  } else {
    std::copy(words.begin(), words.end(), from);
  }
  return 0;
}

int gripBlocksInUse() {
  const GripWordArena& arena = gripArena();
  return static_cast<int>(std::count(arena.live.begin(), arena.live.end(), true));
}

void FREBLK(int block) { GripFree(block); }

}  // namespace kestra
