// One value moved between a dialog item (its Ident in the buffer "Tessel") and
// one setting of the settings store. The put routines show a setting in its
// item (a dialog's update), the get routines store an item into its setting
// (a dialog's accept).
//
// STATUS: 0 moved; -1 the dialog has no item of that Ident (nothing read,
// nothing changed); 1 (gets only) the item holds no value, the setting is
// unchanged; 2 the buffer refused the value; 3 DAPALT: the stored value lies
// outside the alternatives, DADLGA: the text names none of them or several.
//
// An alternatives list is one text of N alternatives of equal width W laid
// end to end (W = LIST.size() / N); with the shift S the stored integer v
// shows alternative v + S, and alternative i is stored as i - S.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kestra {

void DADLPI(std::string_view IDENT, std::string_view KEY, int& STATUS);
void DADLPD(std::string_view IDENT, std::string_view KEY, int& STATUS);
void DADLPR(std::string_view IDENT, std::string_view KEY, int& STATUS);
// The 80-character text setting.
void DADLPT(std::string_view IDENT, std::string_view KEY, int& STATUS);
// The integer setting as a logical: true exactly when it holds 1.
void DADLPL(std::string_view IDENT, std::string_view KEY, int& STATUS);
// Alternative v + SHIFT of the list; outside 1..N a message at severity 2
// naming the key, the index and the list, and STATUS 3.
void DAPALT(std::string_view IDENT, std::string_view KEY, int SHIFT, int N, std::string_view LIST,
            int& STATUS);

// VALUE receives what was read (0, 0.0, false or blanks when nothing was).
void DADLGI(std::string_view IDENT, std::string_view KEY, int& VALUE, int& STATUS);
void DADLGD(std::string_view IDENT, std::string_view KEY, double& VALUE, int& STATUS);
void DADLGR(std::string_view IDENT, std::string_view KEY, float& VALUE, int& STATUS);
// VALUE is a field: its size() on entry is the caller's width.
void DADLGT(std::string_view IDENT, std::string_view KEY, std::string& VALUE, int& STATUS);
// Stores 1 for true and 0 for false; VALUE -1 (true) or 0.
void DADLGL(std::string_view IDENT, std::string_view KEY, int& VALUE, int& STATUS);
// The item's text matched against the list (case ignored, each hyphen-
// separated part abbreviable, an exact match wins); POSITION the match, 0 for
// none, minus the count when several match (then STATUS 3, nothing stored).
void DADLGA(std::string_view IDENT, std::string_view KEY, int SHIFT, int N, std::string_view LIST,
            int& POSITION, int& STATUS);

// The alternatives list of the given texts, each blank-padded to WIDTH.
std::string alternativesList(std::initializer_list<std::string_view> texts, int width);

}  // namespace kestra
