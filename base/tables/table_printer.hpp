// TABLOX, the table printer: every printed report of the system defines its
// tables here, activates one on a logical device (print file, screen or
// semicolon-separated file), fills its rows value by value and prints them.
// The printer lays a record out for the device's line width, wrapping it onto
// further output lines when it is too wide, and hands page, sub and column
// headings and every output line to the page writer.
//
// A report runs: PTDEVPRE; PTDEFTAB, PTTHEAD..., PTRECBEG, [PTRECLIN],
// [PTIWID, PTCWID, PTRFMT], PTDEFFLD... (with PTFLDPOS/PTFLDFMT), PTNOMTXT...,
// PTRECEND, PTTABEND, [PTTABOPT]; PTACTMOD, PTACTTAB, [PTNOMEN]; per row the
// PTP*VA calls, PTWREC and PTPEND (true ends the loop); finally PTDELTAB.
//
// Every operation reports through an integer status, 0 for success; PTMSGTXT
// gives the text of every code. Only a field-table lookup with an index out of
// range (PTGFPR) stops the program, after writing the state dump.
//
// Numbers that cross this interface are numbered from 1: devices 1-5, tables
// 1-5, record lines 1-8, field sequence numbers 1-36, columns, ITFLD indices.
// Texts in are blank-padded (trailing blanks never count) unless a routine
// says the declared length matters (device names, table names of PTDEFTAB).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

// ---- Devices and set-up ------------------------------------------------------

// Puts the whole module into its start state; dumpUnit is the unit PTDUMP
// writes on. Status is always 0.
void PTINIT(int dumpUnit, int& status);

// Sets the program identification and the program heading (line 1 the
// identification line, line 2 blank, then the extra lines). The span's size
// is the number of extra lines; 5 or more gives status 3 and changes nothing.
void PTPRGHDR(std::string_view systemName, std::string_view programName, std::string_view description,
              std::string_view version, std::string_view compilerTag, std::string_view remark,
              std::string_view date, std::span<const std::string> extraLines, int& status);

// Defines a logical device. type: 0 print file, 1 screen, 2 semicolon-separated
// file. Without trailing blanks the name must be 1 to 10 characters (92 empty
// or all blank, 93 longer).
// 62 bad type; 95 the name exists (its number is returned); 1 five devices exist.
void PTDEFDEV(std::string_view name, int unit, int type, int& device, int& status);

// Makes the named device current: 92, 93 as PTDEFDEV; 89 no such device.
void PTSELDEV(std::string_view name, int& device, int& status);

// Sets the print file of a file device: 89 no such device, 118 a screen,
// 117 empty file name, 119 closing the old print file failed.
void PTSETFIL(std::string_view deviceName, std::string_view directory, std::string_view fileName,
              int& status);

// Closes the print file of one device (all = false) or of every open file
// device (all = true); 119 on a close error.
void PTCLOSEF(bool all, int device, int& status);

// Changes a device's size; values of 0 or less keep the old value, widths are
// cut to 1310. Status 2 for a number that is not a defined device.
void PTDEVSIZ(int device, int height, int width, int& status);

// Prepares the page writer for the current device before a table is activated.
void PTDEVPRE();

// ---- Table definition ------------------------------------------------------

// Starts the definition of a table; mode 1 absolute positions, 2 chained
// fields, 3 aligned columns, 4 flowing fields. The name's declared length must
// be 1 to 10 (4). An existing name returns its number with exists = true.
void PTDEFTAB(std::string_view name, int mode, int& table, bool& exists, int& status);
void PTTHEAD(int table, std::string_view text, int& status);
void PTRECBEG(int table, int& status);
void PTRECLIN(int table, int lines, int& status);
void PTIWID(int table, int width, int& status);
void PTCWID(int table, int width, int& status);
// Default format of double fields; format "F" or "E"; a negative scale is set
// to 0 in the caller's variable.
void PTRFMT(int table, int width, int decimals, std::string_view format, int& scale, int& status);
// Defines the next field of a record line; type "I", "F", "E", "A", "DF" or "DE".
void PTDEFFLD(int table, int line, int sequence, std::string_view name, std::string_view explanation,
              std::string_view type, int& status);
void PTFLDPOS(int table, int line, int sequence, int column, int& status);
void PTFLDFMT(int table, int line, int sequence, int width, int decimals, int& status);
void PTNOMTXT(int table, std::string_view text, int& status);
void PTRECEND(int table, int& status);
void PTTABEND(int table, int& status);
void PTTABOPT(int table, bool fieldList, bool additionalLines, int& status);
void PTDELTAB(std::string_view name, int& status);

// ---- Activation and output -------------------------------------------------

// Page mode: 0 every activated table starts a new page, 1 tables continue on
// the current page, 2 the next one starts a new page (then 1), 3 the next one
// continues (then 0). Other values act as 0.
void PTACTMOD(int mode);

// Activates a defined table on the current device. Besides the statuses of the
// text, 90 also refuses a layout that would need more than 15 output lines or
// a heading or output line longer than 1000 characters.
void PTACTTAB(std::string_view name, int& table, int& status);

// Putting values into the current record of the active table.
void PTPIVA(int table, int line, int sequence, int value, int& status);
void PTPRVA(int table, int line, int sequence, double value, int& status);
void PTPRV4(int table, int line, int sequence, float value, int& status);
void PTPCVA(int table, int line, int sequence, std::string_view text, int& status);
// mode 1 cuts the text at the slot, 2 lets it run to the end of the output
// line; any other mode is set to 1 in the caller's variable.
void PTPFTX(int table, int line, int sequence, std::string_view text, int& mode, int& status);

// Output.
void PTWREC(int table, int& status);
void PTWLINE(int table, std::string_view text, int& status);
void PTNEED(int table, int lines, int mode, int& status);
// A mode outside 0 to 2 is set to 1 in the caller's variable.
void PTNEWPG(int table, int& mode, int& status);
// True when the user stopped the output at a page break; clears the reminder
// that PTPEND is due.
bool PTPEND();
void PTNOMEN(int table, int& status);

// ---- Status texts, dump, field lookup ---------------------------------------

// The status texts, 60 characters each (shown here without trailing blanks;
// an empty entry is a text of blanks).
inline constexpr int PT_MSG_WIDTH = 60;
struct PTMSGTAB {
  static const std::array<std::string_view, 126> positive;  // codes 1..126 at [code - 1]
  static const std::array<std::string_view, 9> negative;    // codes -1..-9 at [-code - 1]
};

// The text of a status code, cut or padded to text's size on entry (a
// fixed-width field). Codes outside -9..-1 and 1..126 give
// "MESSAGE OUT OF RANGE, REQUESTED NR = " and the code in nine characters.
void PTMSGTXT(int code, std::string& text);

// Writes the module state to "PTDUMP.DMP" on the dump unit.
void PTDUMP();

// Attribute 1..23 of ITFLD entry field, with attributes 3 to 8, 17 and 19
// taken from the table's default field of the same type when the field's own
// value is 0. A field index outside 1 to the used entries writes the dump and
// stops the program with the page writer's misuse report (exit code 1).
int PTGFPR(int table, int field, int attribute);

}  // namespace kestra
