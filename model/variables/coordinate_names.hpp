// Coordinate and parameter names of variables (COORDNAM records): "X" for a
// one-dimensional variable, "X-1", "X-2" for its coordinates, "X-Mean" for a
// parameter. IKEYS = (kind 1 coordinate / 2 parameter, subkind 1
// "1D-VARIABLE" / 2 "NUMERICAL" / 0 other, variable record, number: the
// coordinate, -1 for the one coordinate of a one-dimensional variable, or the
// parameter position).
#pragma once

#include <string_view>

namespace kestra {

// Creates a name. STATUS 0; -1 the record cannot be made; -2 illegal kind;
// -3 a record with the same four keys exists.
void PDCRCN(std::string_view KIND, std::string_view SUBKIND, std::string_view TEXT, int IAREC, int NUMBER,
            int& STATUS);
// Whether variable IAREC has no name of KIND and SUBKIND, whatever its
// number: two searches, however many names a caller is about to make.
bool pdHasNoNames(std::string_view KIND, std::string_view SUBKIND, int IAREC);
// PDCRCN without its search for a record with the same four keys, for a caller
// that knows there is none: pdHasNoNames answered for the kind, subkind and
// variable, and since then only names of other numbers were made for it.
void pdCreateNewName(std::string_view KIND, std::string_view SUBKIND, std::string_view TEXT, int IAREC,
                     int NUMBER, int& STATUS);
// Finds the first name equal to TEXT (case-blind) of the lookup type
// ("VAR-COORD", "1D-VARIABLE", "VAR-PARAM", "VAR-PARAM-NU"); STATUS 0 found,
// -1 not found.
void PDGECN(std::string_view TYPE, std::string_view TEXT, int& IAREC, int& NUMBER, int& STATUS);
// Deletes one name of variable IAREC (the first of subkinds 0, 1, 2 found).
void PDDECN(std::string_view KIND, int IAREC, int NUMBER);
// Renames every coordinate and parameter name of variable IAREC after the
// variable was renamed from OLDNAME to NEWNAME, keeping each name's suffix
// ("-2", "-Mean"). STATUS 0, or -1 when a name was missing.
void PDCHCN(std::string_view OLDNAME, std::string_view NEWNAME, int IAREC, int& STATUS);

}  // namespace kestra
