// The picture library: recorded pictures in a direct-access file of 256-word
// records (page p is record p + 1; record 1 is the library's header), found
// through a directory hashed on the picture number (16 buckets), read and
// written through a cache of five pages reused least recently used first.
//
// Header (words of record 1): 1 state (33 open), 2 unit, 8 page limit (0 or
// less: none), 10 page writes since the opening, 13 number of pictures, 14
// hash mode, 15 first page of the free-page list (-1 empty), 16 next page
// never used (-1 past the limit), 17..32 the heads of the 16 buckets.
// Directory page: word 1 the bucket's next directory page, words 2k, 2k+1
// (k = 1..127) a picture number (0 free) and its first data page. Data page:
// word 1 next page of the picture (-1 none), 2 previous (-1 none), 3 its
// sequence number from 1, 4 (first page) the picture's data words, 5..256
// the next 252 words of the picture's data stream, which begins with the
// device code of the device that drew it.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kestra {

inline constexpr int GRIP_LIB_PAGE_WORDS = 256;
inline constexpr int GRIP_LIB_DATA_WORDS = 252;
inline constexpr int GRIP_LIB_STAGING_WORDS = 200;

// The dispatcher: 1 begin a picture (operand: picture number), 2 end it, 3
// delete a picture (picture number), 4 write the full staging area, 5 close
// every open library, 6 writes " Z1EDO: Illegal code"; codes outside 1..6
// begin a picture.
void LIBOPS(int code, int& operand);

// Opens the library FILE on UNIT (made empty with the given page limit and
// hash mode when it does not exist) into a free slot and makes it the
// package's library: storage kind 2. Answers 0, or -1 when no slot is free
// or the file cannot be opened or its header read or written.
int libOpen(int unit, const std::string& file, int pageLimit, int hashMode);

// Closes the library on UNIT: every cached page written back, the header
// written as record 1, the unit closed. 0; -1 no open library on the unit
// or a page could not be written; -2 the header could not be written.
int LIBCLS(int unit);

// Reads or writes N words as record R + 1 of UNIT (OPERATION 16 reads):
// 0 done, 5 end of file, 10 any other failure.
int LIBRIO(int unit, int operation, int r, std::span<int> words, int n);

// The data stream of picture P in the library on UNIT (empty when absent).
std::vector<int> libPicture(int unit, int picture);

// The picture's directory bucket: bits 4-7 of P in hash mode 1, else P mod 2.
int libBucket(int picture, int hashMode);

// The cache's pages from least to most recently used, as (unit, page), for
// tests; and the start state of the library's memory.
std::vector<std::pair<int, int>> libCachedPages();
void libReset();

}  // namespace kestra
