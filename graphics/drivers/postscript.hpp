// The PostScript plot-file driver DRVPSC: device number 58 (device code 90,
// device type POSTSCRIPT). It turns the package's items into one
// Encapsulated PostScript file (EPSF 1.2 structuring comments): a header, a
// prolog of short drawing procedures, one page per page change of the
// package, and a trailer with the page count and the bounding box. Written
// to a regular file, the box is given in the header as well, written over
// the header's "(atend)" field when the file is finished (readers of EPS
// files take the header's box only); written to a pipe, the header says
// "(atend)" alone.
//
// The plot file is opened by whoever opens the device: its descriptor is
// integer device option 1 (0 or less: standard output). The driver writes
// every byte through GripWriteChars and never opens or closes the file.
// Further integer options: 2 page ejection (1: pages end without
// "showpage"), 3 colour (1: colour, else grey), 4 paper and orientation (0 A4
// landscape, 1 A4 portrait, 2 A3 landscape, 3 A3 portrait), 5 pattern
// resolution in pixels per inch (0: 150), 6 and 7 paper sides in millimetres,
// 8 and 9 margins in millimetres.
//
// A write that fails (a full disk, a closed descriptor) is reported: the next
// output item answers the status -1 (the package's error 23), or the next
// status request answers error 23 severity 3; after it nothing more is
// written, so that a cut file is never finished as if it were whole.
#pragma once

#include <string_view>
#include <vector>

namespace kestra {

// The PostScript driver: operations GRIP_OPEN, GRIP_OUTPUT, GRIP_CLOSE,
// GRIP_CONTROL of the driver protocol (graphics/core/driver_call.hpp).
void DRVPSC(int operation);

class GripVectorDriver;

// The driver's object. Its discardPage takes back the page begun last, when
// it is not the file's first: the file is cut to where that page's
// beginning (and the end of the page before it) was written, and the driver
// goes on as if it had never been begun, so the next page or the trailer
// follows the page before. False (and nothing changed) when there is no such
// page: the first page, a file that cannot be cut (a pipe), a file whose
// writing failed, a page taken back already, or no PostScript file open.
GripVectorDriver& psVectorDriver();

// The prolog's fixed lines: part 0 the encoding, font, text, line, path and
// marker procedures and the pattern dictionary's opening; part 1 from the
// built-in patterns to the end of the prolog. COLOUR: the colour form.
std::vector<std::string_view> psPrologLines(bool colour, int part);

}  // namespace kestra
