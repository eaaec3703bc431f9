// Fortran edit descriptors (I, F, E, G with the P scale factor) written exactly as gfortran writes
// them. Messages, fixed-width texts, the utility helpers and the table printer all format numbers
// through these routines, so that every number the system prints looks the same wherever it appears.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Iw or Iw.m (m < 0: plain Iw). The field is w characters wide, right-justified; a value that does
// not fit gives w asterisks. Iw.0 with value 0 gives w blanks.
std::string fortranI(long long value, int w, int m = -1);

// [kP]Fw.d. w = 0 means the minimal width (gfortran's F0.d, which leaves out the 0 before the point).
// A negative value that rounds to zero keeps its minus sign ("-0.00"), as does negative zero.
std::string fortranF(double value, int w, int d, int scale = 0);

// [kP]Ew.d[Ee]; e = 0 means no Ee (then an exponent past 99 drops the letter E, "0.1234+100").
std::string fortranE(double value, int w, int d, int e = 0, int scale = 0);

// [kP]Gw.d[Ee]: F editing with trailing blanks when the magnitude suits, otherwise E editing.
std::string fortranG(double value, int w, int d, int e = 0, int scale = 0);

// Gw.d for a single-precision value: the F/E choice is made in single precision (see
// fortranFormatReal); 9.995 as REAL under G10.3 is "  10.0    ", as double "  9.99    ".
std::string fortranGReal(float value, int w, int d, int e = 0, int scale = 0);

// A number for a reader rather than for a Fortran reader: 1PEw.dEe with the letter E whatever the
// exponent (e = 2 digits, 3 where the exponent needs them, as "1.000000E+308"), the decimals cut
// from d down to 1 until the number fits w; w asterisks when even one decimal does not fit. NaN and
// infinities as E editing writes them. For fields that the plain descriptor would fill with
// asterisks or with an exponent without its letter ("0.1000+309").
std::string exponentThatFits(double value, int w, int d);

// True when TEXT holds an exponent written without its letter (a sign right after a digit, as in
// "0.1000+309"), which E and G editing give for exponents beyond 99.
bool hasLetterlessExponent(std::string_view text);

// [kP]ESw.d[Ee] and [kP]ENw.d[Ee] (scientific and engineering forms).
std::string fortranES(double value, int w, int d, int e = 0);
std::string fortranEN(double value, int w, int d, int e = 0);

// [kP]Dw.d: E editing with the letter D.
std::string fortranD(double value, int w, int d, int scale = 0);

// One whole format holding one numeric edit descriptor, such as "(F10.3)", "(1PG14.6)", "(I5)",
// "(E12.4E3)", "(1P,E12.4)"; blanks are ignored, letters may be either case. Descriptors: I, F, E,
// D, G, ES, EN, with an optional repeat count and kP scale factor. An I descriptor writes a whole
// value only (gfortran refuses a real item under I editing). Returns false, with out cleared, when
// the format is not understood or the value cannot be written with it.
bool fortranFormat(std::string_view format, double value, std::string& out);

// The same for a single-precision value. The digits are those of the value converted to double, but
// G editing chooses between F and E (and EN places its point) with single-precision arithmetic, as
// gfortran does for a REAL item; near those boundaries the two can differ (0.95 under G10.1).
bool fortranFormatReal(std::string_view format, float value, std::string& out);

// The direct routines above return an empty text when the descriptor itself is invalid (negative or
// oversized w or d, E or D with d = 0 and no positive scale factor, a scale factor out of range),
// where gfortran stops with a format error; fortranFormat reports these as false.
inline constexpr int kFortranMaxWidth = 1000;  // largest w, d, e or |k| accepted

}  // namespace kestra
