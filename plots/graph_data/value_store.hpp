// Items of PICTOR's value store: the numbers and texts that a GRAPH display's
// curves name by identifier. Real items live in a pool of 20000 reals, text
// items (n texts of width w laid end to end) in a pool of 50000 characters;
// at most 100 items exist at a time. Identifiers are handed out in rising
// order and are never reused before the store is emptied (DWKDAT with -1).
#pragma once

#include <span>
#include <string>

namespace kestra {

// Stores the reals VALUES (n = their count) as an item. ID below 1: a new
// item, whose identifier is returned in ID. ID 1 or more: the real item ID
// is replaced; with the same length in place, otherwise moved to the end of
// the pool under the same identifier.
// STATUS: 0 stored; 1 the pool would pass 20000 reals or 100 items exist
// (nothing changes, ID unchanged); 2 there is no real item ID.
void DWWVPR(int& ID, std::span<const float> VALUES, int& STATUS);

// Stores the texts TEXTS (n = their count) as an item of width WIDTH (below
// 0 counts as 0): each text cut or blank-padded to WIDTH characters. ID as
// for DWWVPR; a replaced item keeps its place when n x w is unchanged (and
// takes the new n and w), otherwise it moves to the end of the pool.
// STATUS: 0 stored; 1 the pool would pass 50000 characters or 100 items
// exist; 2 there is no text item ID.
void DWWVPT(int& ID, std::span<const std::string> TEXTS, int WIDTH, int& STATUS);

// The number of elements of the item ID (of either kind); 0 when no item has
// this identifier.
int DWWVLN(int ID);

// Reads the reals of item ID from position FIRST (below 1 counts as 1) into
// VALUES: COUNT in is the number wanted, out the number delivered,
// min(wanted, n - FIRST + 1, room of VALUES) and never below 0.
// STATUS: 0 read; 2 there is no real item ID (COUNT 0).
void DWWVGR(int ID, int FIRST, int& COUNT, std::span<float> VALUES, int& STATUS);

// Reads the texts of item ID from position FIRST into TEXTS as DWWVGR reads
// reals: each delivered text becomes WIDTH characters, blanked and then
// holding min(w, WIDTH) characters of the stored text of width w.
// STATUS: 0 read; 4 read, but WIDTH is narrower than the item's width, so
// the texts were cut; 2 there is no text item ID (COUNT 0).
void DWWVGT(int ID, int FIRST, int& COUNT, std::span<std::string> TEXTS, int WIDTH, int& STATUS);

}  // namespace kestra
