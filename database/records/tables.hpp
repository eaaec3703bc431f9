// Tables and fields of a directory's schema: their definition (with the
// offsets and record lengths that follow from the field kinds, and the
// key-index tables that key and dynamic fields bring with them), and the
// declared and used lengths of a field in a record.
//
// Record layout: a 5-word header, the fields in definition order, each at the
// record length so far rounded up to its alignment (8 bytes for doubles, else
// 4), and a 1-word trailer. IOFLD counts in units of the alignment from the
// record's first word. A variable-length field makes ILTAB negative.
#pragma once

#include <string_view>

namespace kestra {

void DSTAB(int& IDTAB, std::string_view NMTAB, int INIST, std::string_view TXTAB);
void DSFLD(int& IDFLD, std::string_view NMFLD, int KDFLD, int& IKTAB, int LBLCK, int LAFLD, int LSFLD,
           std::string_view TXFLD);
void DSDYFLD(int& IDFLD, std::string_view NMFLD, int ELEMENT, std::string_view TXFLD);
void DSFLDL(int IDTAB, int IAREC, int IDFLD, int& LADEC, int& LAUSE, int& LSDEC, int& LSUSE);

// The element kind DSDYFLD recorded for field IDFLD (-1 when none or reset).
int dsDynamicKind(int IDFLD);
void dsResetDynamicKinds();

// Kind classes.
bool dsIsKeyKind(int kind);
bool dsIsDynamicKind(int kind);
bool dsIsVariableKind(int kind);
bool dsIsFixedArrayKind(int kind);
bool dsIsStringKind(int kind);
int dsKindAlign(int kind);
// Bytes a field adds to the record (the fixed part for variable kinds).
long long dsKindBytes(int kind, int LAFLD, int LSFLD);
// Record words of a fixed-length table: (|ILTAB| - 1) div 4 + 2, rounded up to even.
int dsRecordWords(int ILTAB);

}  // namespace kestra
