// The CGM driver DRVCGM (grip_drivers.hpp; device number 56, code 35): one
// Computer Graphics Metafile (ISO 8632) per plot file, in the binary
// encoding (code 335), the character encoding (235) or the clear-text
// encoding (435). The opener opens the plot file and hands its descriptor
// (a text unit for clear text) in device option 1; the driver never opens or
// closes it. Device option 3 is the encoding; options 2, 4 to 8 the metric
// switch, the resolutions, the drawing area and the background switch.
//
// The open writes the metafile descriptor and begins picture 1; each
// picture-change item ends the open picture and begins the next; the
// picture change 255 (the package's close) ends the metafile. The elements
// are those of cgm_writer.hpp.
//
// A reader begins every picture with the metafile's defaults, so what the
// package defines once for the device is written again at the beginning of
// each picture body: the colour table entries set since the defaults, the
// user patterns and the generated patterns defined so far; the pattern size
// is written again with the picture's first pattern fill.
//
// MAXIMUM COLOUR INDEX is 255: the driver writes no colour index above it
// (an index above 255 becomes 1, colour tables stop at 255), so readers that
// size their colour table from it accept the file.
//
// A write that does not reach the plot file is reported once: as the item
// status -1 of the output item that wrote it (error 23, fatal), as the error
// word 233 of the status request after the open, or as error 23 from the
// close; nothing more is written to that file.
#pragma once

namespace kestra {

// The driver's state as after the program's start (for tests).
void cgmDriverReset();

}  // namespace kestra
