// Dynamic arrays: a record field holds a 6-word pointer (element kind, first
// value block, table VAR, value field of VAR, number of values, last value
// block) and the values lie in a chain of blocks, records of the
// variable-length table VAR linked through VAR.POINT. Integer and double
// arrays hold up to 5000 values a block; a text array one element a block.
//
// JCODE: 1 JPUT overwrite from IPOS, 2 JGET read, 5 replace the whole array,
// 6 JAPP append. Failures are messages of severity 2 that end the call.
#pragma once

#include <span>
#include <string>

namespace kestra {

inline constexpr int kDynamicBlockValues = 5000;

// N: in, the number of values (0 on JGET: all from IPOS); out on JGET, the
// number delivered, which never exceeds the caller's array.
void DEDYIA(int JCODE, int IDTAB, int IAREC, int IDFLD, int IPOS, int& N, std::span<int> IVALS);
void DEDYAD(int JCODE, int IDTAB, int IAREC, int IDFLD, int IPOS, int& N, std::span<double> DVALS);
// Texts of ELEMLEN characters each.
void DEDYAC(int JCODE, int IDTAB, int IAREC, int IDFLD, int IPOS, int& N, std::span<std::string> TEXTS,
            int ELEMLEN);
void dedydf(int& IERR);
void DEDYIF(int IDTAB, int IDFLD, int IAREC, int KIND);
void DSDYINIT(int IDTAB, int& IAREC, int& IERR);
void DSDYFREE(int IDTAB, int IAREC, int IDFLD);
void DSDYCNT(int IDTAB, int IAREC, int IDFLD, int& LADEC, int& LAUSE, int& LSDEC, int& LSUSE);
int DSDYNUM(int IDTAB, int IAREC, int IDFLD, int& N);

// Deletes record IAREC with the dynamic arrays the dictionary lists for
// table IDTAB. Stop: as DSRECD.
void DSRECDD(int IDTAB, int IAREC);

// Deletes every record of table IDTAB, last first, with its dynamic arrays.
void DSTCLR(int IDTAB);

}  // namespace kestra
