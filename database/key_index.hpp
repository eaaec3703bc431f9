// Key indexes of the paged database: every key field keeps its table's
// records in key order in a tree of index blocks (records of the field's
// key-index table: header, entries, trailer), giving binary search by key and
// access by position. Leaves hold record addresses with free room at their
// end; inner blocks hold their children and the number of positions below
// each, so a position is found by the counts and an entry is put in or taken
// out in O(log N) by moving the entries of one leaf. Keys compare word by
// word as signed integers (character keys packed four 7-bit characters a
// word); equal keys keep the order in which they arrived.
#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace kestra {

void DSFINDC(int IDTAB, int IDFLD, std::string_view TEXT, int& IXKEY, int& IAREC);
void DSFINDI(int IDTAB, int IDFLD, int IKEY, int& IXKEY, int& IAREC);
void DSKIA1(int IDTAB, int IDFLD, int JKSIGN, std::span<const int> KEYARR, int LEN, int& IXKEY, int& IAREC);
// MODE 1 integer key IKEY[0]; MODE <= 0 character key TEXT; MODE >= 2
// integer-array key IKEY of MODE elements, index chosen by TEXT.
int DSFINDNM(std::string_view NAME, int MODE, std::span<const int> IKEY, std::string_view TEXT, int& IERR);
void DSADIX(int IDTAB, int IDFLD, int JKSIGN, int IXKEY, int& IAREC);
using DsIterCallback = std::function<void(int MODE, int IDTAB, int IAREC, int& ISTAT)>;
void DSITER(int IDTAB, int IDFLD, int JKSIGN, int ORDER, const DsIterCallback& CALLBACK, int& ISTAT);
void DSICKY(int IDTAB, int IDFLD, int KEYKIND, bool SORTED, int LEN, int& IERR);
void DSIKYA(int NKEYS, int IDTAB, int N, long long INDEX, int IAREC, int& IERR);
void DSIKYD(bool MOVELAST, int NKEYS, int IDTAB, int N, int IAREC);
void DSIKYX(int IDTAB, int IAREC, long long KEYLOC, int IDFLD, int NW, std::span<const int> NEWKEY);
void DSIFND(int MODE, int IDTAB, int IDFLD, int DIRECTION, int N, int NW, std::span<const int> KEY, int& IAREC,
            int& IXKEY);
void DSIKYL(int IDFLD, int DIRECTION, int IXKEY, int& FIRST, int& LAST, long long& BASE, int& LEAF);
void DSIKYM(int IDFLD, int DIRECTION, int FROM, int TO);

// Number of key words of a key field.
int dsKeyWords(int IDFLD);

}  // namespace kestra
