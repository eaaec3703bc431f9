// The fixed-width interface of the key/value buffer: the routines through which
// the application's routines, which pass blank-padded texts, reach the buffer
// (ui/buffer/key_value_buffer.hpp). The result commands select "PARENT" and put
// their values; the XS routines of the user-interface environment get theirs.
//
// Every text argument is a blank-padded field: trailing blanks do not count, a
// field of blanks is one blank and a field of length 0 the empty text. Every
// text out is a std::string whose size() on entry is the caller's field width;
// the routine blank-fills it or writes into it and leaves exactly that size.
// An array of texts out is a span of such fields, all of one width (the first
// field's width is the one named in a -5 report); the span's size is the
// caller's room and bounds every write. Positions count from 1.
//
// Each routine returns the status of the buffer operation it made (the codes
// and messages of key_value_buffer.hpp; 0 leaves the status word untouched).
// Reports that these routines make themselves are set under their own names:
//   -3  BFGTVC, BFGDVC with ISTART below 1 (the buffer's get reports it, with
//       the index ISTART - 1);
//   -4  BFGTXT, BFGTV1: the text is longer than the field, which receives its
//       first characters: <key>: "<text>" truncated to <width> characters;
//   -5  BFGTVC: texts longer than the field width, each field receiving its
//       first characters: "<key>: <n> entries truncated to <width> characters".
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The text of a field as a view of it: without its trailing blanks, one
// blank for a field of blanks, empty for an empty field.
std::string_view BfFieldText(std::string_view field);

// BfSelectBuffer(NAME); 0, or -99 when the buffer cannot be made.
int BFSBUF(std::string_view name);
// BfBufClear(); 0.
int BFCBUF();
// A PATH that is empty or all blank means standard output. MODE 0: the file
// form (BfBufWrite); MODE 1: the dump form, replacing the file; any other
// MODE: the dump form appended to the file.
int BFWBUF(int mode, std::string_view path);

// BfPutTxt(KEY, TEXT).
int BFPTXT(std::string_view key, std::string_view text);
// BfGetTxt into the field (all blank when absent or missing); -4 when cut.
int BFGTXT(std::string_view key, std::string& text);
// Nothing at all (status 0) when texts is empty; else every field becomes a
// text and BfPutTvc(KEY, texts).
int BFPTVC(std::string_view key, std::span<const std::string> texts);
// BfGetTvc(KEY, NMAX, ISTART - 1): at most NMAX texts (NMAX <= 0: all to the
// end), and never more than texts.size(); ngot receives how many were copied
// into the first fields of texts, the other fields are left as they were; -5
// when one or more were cut.
int BFGTVC(std::string_view key, int nmax, int istart, int& ngot, std::span<std::string> texts);
// BfGetTv1(KEY, INDEX - 1) into the field (all blank after a failure); -4 when cut.
int BFGTV1(std::string_view key, int index, std::string& text);

int BFPINT(std::string_view key, int ival);
// ival is 0 after a failure.
int BFGINT(std::string_view key, int& ival);
// BfPutIvc(KEY, N, IVALS) with N = ivals.size().
int BFPIVC(std::string_view key, std::span<const int> ivals);
int BFPREA(std::string_view key, float rval);
int BFGREA(std::string_view key, float& rval);
int BFPDBL(std::string_view key, double dval);
int BFGDBL(std::string_view key, double& dval);
// BfPutDvc(KEY, N, DVALS) with N = dvals.size().
int BFPDVC(std::string_view key, std::span<const double> dvals);
// BfGetDvc(KEY, NMAX, ISTART - 1) as BFGTVC, the values copied into dvals.
int BFGDVC(std::string_view key, int nmax, int istart, int& ngot, std::span<double> dvals);
// n = BfGetNval(KEY); 0.
int BFGNVL(std::string_view key, int& n);
// l = BfGetTxtLen(KEY); 0.
int BFGTLN(std::string_view key, int& l);

}  // namespace kestra
