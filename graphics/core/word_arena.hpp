// The graphics package's words of memory: blocks of 32-bit words that the
// package takes and gives back (the pages of the segment store, the block a
// picture is recorded into), named by 32-bit handles instead of addresses.
//
// A handle names one word of one block: bits 20-30 the block's number
// (1..2047), bits 0-19 the word's position in the block counted from 0. So a
// handle fits the package's 32-bit words, is never 0 for a word of a live
// block and never a memory address; a block holds at most 2^20 words.
#pragma once

#include <span>

namespace kestra {

// Most words a block holds.
inline constexpr int GRIP_BLOCK_MAX_WORDS = 1 << 20;

// Takes a block of SIZE bytes (rounded up to whole words, all 0) and answers
// the handle of its first word, also stored into HANDLE; 0 when no block is
// available (no memory, SIZE negative or larger than GRIP_BLOCK_MAX_WORDS
// words, 2047 blocks in use).
int GripAlloc(int size, int& handle);

// Gives back the block that HANDLE names a word of; a handle of no live block
// is ignored.
void GripFree(int handle);

// Gives the memory block that the handle names back to the package's words
// of memory (GripFree, under the
// package's own name); a handle of no live block is ignored.
void FREBLK(int block);

// The handle of word INDEX (from 1) counted from the word HANDLE names, or 0
// when that word is not in the same live block.
int GripLoc(int handle, int index);

// Copies words between WORDS and the words INDEX (from 1), INDEX + 1, ...
// counted from the word HANDLE names: DIRECTION 0 from memory into WORDS,
// any other from WORDS into memory (words.size() words). Answers 0 when
// done, -1 when any of the words lies outside the handle's live block (then
// nothing is copied). An empty WORDS copies nothing and answers 0.
int GripCopyWords(int handle, int index, std::span<int> words, int direction);

// The number of blocks in use (for tests).
int gripBlocksInUse();

}  // namespace kestra
