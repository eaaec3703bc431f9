// The segment store: recorded pictures kept in chains of word blocks
// (word_arena.hpp), so that a workstation can be shown them again or asked to
// remove them without its caller drawing anything anew.
//
// A block of n words: words 1..8 its header (1 next buffer or the buffer's
// first block, 2 position of the free record, 3 n, 4 low-water mark of the
// free space, 5 words in deleted records, 6 minus the further blocks allowed
// (first block) or the sequence number, 7 next block of the buffer, 8 size of
// further blocks), then the records (length, tag, picture data), then the
// free record, then the nodes of the block's picture index (a B+-tree of
// 53-word nodes growing down from the tail), and the tail: n-4 the header
// node's position, n-3 the free-node list, n-2 the allocation mark, n-1 the
// handle of word n-4, n the marker 12345. Links are handles, never addresses.
//
// A picture's key is (slot - 1) * 2^28 + picture number; its record's tag is
// key + 2^30 (0 when deleted; bit 30 cleared while the device does not show
// it).
#pragma once

namespace kestra {

inline constexpr int GRIP_SEG_TAIL_MARKER = 12345;
inline constexpr int GRIP_SEG_NODE_WORDS = 53;
inline constexpr int GRIP_SEG_NODE_ENTRIES = 24;
inline constexpr int GRIP_SEG_SLOT_SHIFT = 28;
inline constexpr int GRIP_SEG_SHOWN = 1 << 30;

// Reads and writes word I (from 1) of the block BLOCK names.
int segWord(int block, int i);
void segSetWord(int block, int i, int value);

// The dispatcher of the memory buffers: 1 begin recording (operand: the
// picture number), 2 end recording, 3 delete a picture of the current slot
// (picture number), 4 remove every picture of a slot (slot number), 5 the
// segment replay (driver operation), 6 move the picture being recorded into a
// new block (answer in the operand: 0 moved, -1 not possible). Codes outside
// 1..6 begin recording. The replay is reached through the recording's hook
// (graphics/core/package_hooks.hpp).
void SEGOPS(int code, int& operand);

// The body of RLSBUF (graphics/core/segment_entries.hpp): releases a buffer
// (every picture in it is removed from its device, the buffer leaves the
// chain, its blocks are given back); no buffer of that handle (argument 1):
// error 2, severity 2.
void segReleaseBuffer(int buffer);

// Makes a buffer of memory blocks and puts it at the end of the buffer
// chain: a first block of WORDS words that may get up to FURTHER_BLOCKS
// blocks of FURTHER_WORDS words each. Storage kind and buffer mode become 1
// and 2, and the new block becomes the current block when there is none.
// Answers the first block's handle, 0 when no memory is left or WORDS is too
// small for a block.
int segBufferCreate(int words, int furtherBlocks, int furtherWords);

// Whether BGNPIC and ENDPIC involve the store for the current slot.
bool segRecordingSlot();

// The first picture of SLOT at or above PICTURE (in/out), searching from
// BLOCK (in/out) through the buffer chain; POSITION is the record's position
// in BLOCK, 0 (and PICTURE 0) when there is none. Leaves the block index's
// search at the entry found.
void SEGNXT(int slot, int& picture, int& block, int& position);

// Looks the picture up in every block of the chain from BLOCK; LAST (0 =
// none) is searched after all others. Answers the record's position (0 when
// absent) and sets BLOCK to the block that holds it.
int SEGFND(int slot, int picture, int& block, int last);

// Picture index of a block (the tree is searched and changed in place).
void TRINIT(int block);
// Answers whether KEY is in BLOCK's index; mode 0 reads its data into DATA,
// any other mode writes DATA into it.
bool TRDATA(int block, int key, int& data, int mode);
// Inserts KEY -> DATA behind the position the latest search left (search
// first when SEARCH is true); answers the words the index took from the
// block.
int TRINS(int block, int key, int data, bool search);
// Removes the entry at the position of the latest search.
void TRDEL(int block);
// Words to keep free so that one more insertion can split every level.
int TRRSV(int block);
// The first entry at or above KEY: answers true and sets KEY and DATA, and
// leaves the search at that entry.
bool TRNEXT(int block, int& key, int& data);

// Compacts a block: live records move down over the deleted ones.
void BLKPAK(int block);

// Gives back every block of every buffer (buffer mode 2) and empties the
// chain; the package's end.
void segReleaseAll();

}  // namespace kestra
