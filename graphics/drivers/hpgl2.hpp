// The HP-GL/2 plotter driver DRVHP2 (device number 63, code 93): turns the
// package's items into an HP-GL/2 plot file, framed by PCL 5 escape
// sequences for a printer (integer device option 3 = 0) or pure for a
// plotter. The file is opened by the caller (NITTTY) and its descriptor
// handed over as device option 1.
//
// Device options (data words 7..16 of the open parameters):
//   1 the descriptor (below 1 counts as 1; the larger of it and the low byte
//     of open data word 1 is taken); 2 PCL simplex (0) or duplex (not 0);
//   3 0 = PCL wrapper, otherwise pure HP-GL/2; 4 page size: 10 A0, 1 A1,
//   2 A2, 3 A3, other A4; 5 colour mode: 0 monochrome, 1 and 3 colour,
//   2 eight-pen plotter; 6, 7 paper width and height in mm (both positive:
//   they replace the page size, 15 mm less on each side); 8 positive =
//   portrait.
//
// The driver keeps one static state: one device of this kind is open at a
// time. Output goes through a buffer of 228 characters to GripWriteChars.
//
// A write that fails is never taken for written: the item during which (or
// after which) it happened answers the item status -1 (the package reports
// error 23, fatal); a failure while opening answers the status request 67
// with error 23, severity 3; one found on a flush or a pass-through request
// is reported by the next item, or by the close (error 23, severity 3,
// value -1). After a failure nothing more is written to the file.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// The driver entry: the operation code of the driver call protocol.
void DRVHP2(int operation);

class GripVectorDriver;
// The driver's object (graphics/drivers/vector_driver.hpp).
GripVectorDriver& hp2VectorDriver();

// The number writers of the file, for the tests: an integer whole, a
// decimal with one to three decimals ("0.2" -> ".2", "5.0" -> "5.0"), and a
// relative coordinate of PE in 7-bit mode (0 -> "_", 16 -> "?`").
std::string hp2IntegerText(long long value);
std::string hp2DecimalText(double value);
std::string hp2RelativeText(long long value);

// The version record of the driver library GRIPDRV.
void VRGRIPDRV(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

}  // namespace kestra
