// Record lookup by type and name, display names, array lengths, variable
// dimensions, the existence of a kind of record, and the tests on a record's
// TYPE. Logical results follow the model store's convention: -1 and -1
// record numbers mean "no record"; every test of -1 answers false.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The record of table TYPE whose name (upper-cased) is KEY; -1 with IERR 1
// when none, or when TYPE has no key field (reported at severity 5).
int PDFIRE(std::string_view TYPE, std::string_view KEY, int& IERR);
// The display name of a record: NAME of VARIABLE, EVENT, FUNCTION, RESULT and
// SUBLIB records, the approximated function's name of an RSUFUNC record,
// blank otherwise. NAME keeps its size (the caller's width).
void PDGERN(int IAREC, std::string& NAME);
// The display name of a record (PDGERN, 12 characters) without its trailing
// blanks.
std::string pdRecordName(int IAREC);
// The VARIABLE record named NAME (compared in 12 characters), -1 when none.
int pdFindVariable(std::string_view NAME);
// The number of values of dynamic array field IDFLD of the record (0 for none).
int PDARRL(int IDTAB, int IAREC, int IDFLD);
// VARIABLE.DIM of variable IAREC.
int PDGEDM(int IAREC);
// VARIABLE.TYPE (at its width of 12, into TYPE) and VARIABLE.DIM of variable
// IAREC in one record access: the lists and the tests of a kind of variable
// ask both of record after record. It counts as the read of the type; the
// caller counts one more (dsCountAccesses) where a read of the dimension
// was made, which some make only for some types.
void pdGetTypeAndDim(int IAREC, std::string& TYPE, int& DIM);

// TYPE tests of VARIABLE records.
bool PDISDS(int IAREC);  // "DISTRIBUTION"
bool PDISSP(int IAREC);  // "SPLINE DIST"
bool PDISDF(int IAREC);  // "DISFIT"
bool PDISGN(int IAREC);  // "GENERATED"
bool PDISCN(int IAREC);  // "CONSTANT"
bool PDISFN(int IAREC);  // "FUNCTION"
bool PDISPB(int IAREC);  // "PROBABILITY"
bool PDISTM(int IAREC);  // "TIME"
// TYPE tests of EVENT records.
bool PDISSE(int IAREC);  // "SINGLE"
bool PDISUE(int IAREC);  // "UNION"
bool PDISCE(int IAREC);  // "CONDITIONED"
// A VALUE that refers to a record, or a VARIABLE of dimension 1.
bool PDIS1D(int IAREC);
// Combined tests.
bool PDISRV(int IAREC);  // random variable of any dimension
bool PDISR1(int IAREC);  // one-dimensional random variable
bool PDISPG(int IAREC);  // probability or generated

}  // namespace kestra
