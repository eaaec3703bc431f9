// The XS routines: how the application's callbacks read and write the values
// of the buffer "Tessel" with blank-padded texts (trailing blanks of a key or
// text do not count; a field of blanks is one blank). Every routine selects
// "Tessel" and stores the XS status of ui/output/xs_status.hpp in its status
// argument: 0 done, 1 no entry with the key, -2 another type, -3 index outside
// the entry or a vector cut short, -4 a text cut to its field, -5 texts of a
// vector cut, -90 another buffer failure, -99 memory exhausted. A buffer
// message reaches the user by the print switch (XSSETPRT). Logical results
// are -1 (true) and 0 (false).
//
// Puts remove the key's undefined marker when they succeed. A text out is a
// fixed-width field: its size() on entry is its width, kept on return.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// Removes every entry of "Tessel".
void XSCBUF();

void XSPINT(std::string_view key, int value, int& status);
void XSPREA(std::string_view key, float value, int& status);
void XSPDBL(std::string_view key, double value, int& status);
// Puts the integer 1 when the logical's lowest bit is set, else 0.
void XSPLOG(std::string_view key, int logical, int& status);
// Puts the text without its trailing blanks (XSPTX2: the same); not where
// "Tessel" holds it already (TsAiHoldsText), as XSPUND and XSPVLD are not.
void XSPTXT(std::string_view key, std::string_view text, int& status);
void XSPTX2(std::string_view key, std::string_view text, int& status);
// Puts the values (n = values.size()) as a vector; stored = n, 0 after an
// error.
void XSPIVC(std::string_view key, std::span<const int> values, int& stored, int& status);
void XSPDVC(std::string_view key, std::span<const double> values, int& stored, int& status);
// Puts the texts (each without trailing blanks) as a text vector. Under the
// keys "SetAppFlag", "ClrAppFlag", "SetAppState" and "ClrAppState" each text
// (cut to 80 characters) is a request instead (TsReqSetAppFlag and its
// twins). stored = n, 0 after an error.
void XSPTVC(std::string_view key, std::span<const std::string> texts, int& stored, int& status);
// Makes the key undefined (status of the marker's put: 0, or -99).
void XSPUND(std::string_view key, int& status);
// Puts the integer under "TsValidate_" + key.
void XSPVLD(std::string_view key, int validation, int& status);

// Get the value of exactly that type (0 after a failure).
void XSGINT(std::string_view key, int& value, int& status);
void XSGREA(std::string_view key, float& value, int& status);
void XSGDBL(std::string_view key, double& value, int& status);
// logical: -1 when the integer was got and is non-zero, else 0.
void XSGLOG(std::string_view key, int& logical, int& status);
// Gets a text into the field (blank after a failure; -4 when cut).
void XSGTXT(std::string_view key, std::string& text, int& status);
void XSGTX2(std::string_view key, std::string& text, int& status);
// Gets element index (from 1) of a text vector into the field.
void XSGTV1(std::string_view key, int index, std::string& text, int& status);
// Get up to texts.size() (values.size()) values from the first one;
// fetched = how many. When fewer were fetched than are stored: the error
// "ERROR from XSGTVC:" / "TXT vector with key <key> truncated from <n> values
// (stored) to <m> values (fetched)." (XSGDVC: "DBL vector") and status -3;
// the values fetched stay in the caller's array.
void XSGTVC(std::string_view key, std::span<std::string> texts, int& fetched, int& status);
void XSGDVC(std::string_view key, std::span<double> values, int& fetched, int& status);
// count = the number of values under the key, longest = the length of its
// longest text (0 unless a text); status 1 when the key holds no value.
void XSGNVL(std::string_view key, int& count, int& longest, int& status);
// The whole vector under the key, its room made from the stored count (texts
// WIDTH characters each): a selection of any length comes whole. Statuses as
// XSGTVC's and XSGDVC's (1 when the key holds no value, texts empty).
void xsGetAllTexts(std::string_view key, int width, std::vector<std::string>& texts, int& status);
void xsGetAllDoubles(std::string_view key, std::vector<double>& values, int& status);
// validation = the integer under "TsValidate_" + key when that is present,
// else -1 when the key is present, else 0; status 0.
void XSGVLD(std::string_view key, int& validation, int& status);

// Logical inquiry; the kind counts by its first 8 characters, in upper case:
// - "ACC...", "FIL...", "PCK...", "UPD...": the name is an action text of at
//   least 3 characters whose last three, in upper case, are the kind's first
//   three (which event a callback serves);
// - "FLAG", "APPSTATE": the name (upper case, 80 characters) is one of the
//   texts of "CurAppFlag" or "CurAppState";
// - otherwise by the type name of the key `name`: "IDENT" present in any way
//   (also undefined); "TEXT", "TXT", "ALT" a text; "LOG", "INT" an integer;
//   any other kind the type name itself ("DBL", "TVC", "UND", ...).
int XSINQR(std::string_view kind, std::string_view name);

// Request that the application flag be set or cleared after the callback
// (the name cut to 80 characters); status 0.
void XSSFLG(std::string_view flag, int& status);
void XSCFLG(std::string_view flag, int& status);

// Puts n under "XS New Try": the command loop asks for the input again.
void XSNTRY(int n);

}  // namespace kestra
