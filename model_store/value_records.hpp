// VALUE records: a number, or a reference to a record (a variable or an
// event), possibly to one coordinate of a variable, owned by the parent
// record field that holds it (FROM.REC, FROM.FLD).
//
// ITYPE: 1 number; 2 whole record (COORD -1); 3 coordinate COORD (1 or more)
// of a record; 4 a record with coordinate 0 (references to events).
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace kestra {

// Creates a VALUE for parent FROMREC's field FROMFLD ("VARIABLE.VAL"); RECORD
// -1 stores the number DBL. IAREC -1 on failure (reported at severity 5).
void PDCRVL(int FROMREC, std::string_view FROMFLD, int RECORD, int COORD, double DBL, int& IAREC);
// Rewrites VALUE IAREC as a number or a reference; owner and flag stay.
void PDWRVL(int RECORD, int COORD, double DBL, int IAREC);
// Reads VALUE IAREC: RECORD, and DBL for a number or COORD for a reference.
void PDRDVL(int IAREC, int& RECORD, int& COORD, double& DBL);
// Copies VALUE IAREC for NEWPARENT (sensitivity flag 0); NEWREC -1 on failure.
void PDCOVL(int IAREC, int NEWPARENT, int& NEWREC);
// Deletes VALUE IAREC; -1 or an address that is no VALUE is left alone.
void pdDeleteValue(int IAREC);

// Tests of a VALUE, or of a VARIABLE through its parameter VALUEs.
bool PDISNV(int IAREC);  // holds a number / every parameter does
bool PDISFV(int IAREC);  // fixed (a number or a CONSTANT) / every parameter is
bool PDHSNV(int IAREC);  // holds a number / some parameter does
bool PDHSUV(int IAREC);  // a variable with an undefined parameter
// A one-dimensional distribution, spline or fitted variable whose parameters
// are all fixed (univariate with fixed parameters).
bool PDISDU(int IAREC);

// The numbers of a VALUE, or of all parameters of a variable (and a spline
// variable's data). N in: the room (VALUES' size bounds it too); out: the
// count. IERR 0; 1 taken through a CONSTANT; -1 a reference to something
// else; -2 neither VALUE nor VARIABLE; -3 an undefined parameter; -5 no room.
void PDGEVL(int IAREC, int& N, std::span<double> VALUES, int& IERR);

// The sensitivity flag of a VALUE (0 for any other record); with OPTION
// "CHECK" a flag on a VALUE that does not hold a number gives -1.
void DBVSEN(std::string_view OPTION, int IAREC, int& SENS);

// The live VALUE records whose RECORD is RECORD, in no particular order.
// VALUE.RECORD has no key index; the model store keeps one in memory per
// opened model database, built by one walk on first use and kept by the
// routines that create and rewrite VALUEs, so that deleting or changing an
// object does not walk every VALUE of the model.
std::vector<int> pdValuesReferring(int RECORD);

// Appends the integer / double dynamic array IDFLD of record FROM to the same
// field of record TO, in pieces of at most 1000 values.
void PDCPIA(int IDTAB, int FROM, int IDFLD, int TO);
void PDCPDA(int IDTAB, int FROM, int IDFLD, int TO);

}  // namespace kestra
