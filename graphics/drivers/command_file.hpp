// The command file of the command-file device DRVCMD (grip_drivers.hpp;
// device number 9, code 8): instead of drawing, the device stores every
// output item the package sends it in the command file GRIPCMDFILE, a file of fixed-length binary records on
// unit 8, so that a picture is kept as the stream of its driver requests.
//
// GRIPCMDFILE: sequential unformatted records of the record file layer
// (each framed by its byte count, 1120, before and after), every record 280
// 32-bit words in the machine's byte order:
//   word 1       the magic "KGRP", the four bytes in this order from the
//                word's lowest-addressed byte;
//   words 2-280  the next 279 words of the item stream.
// The item stream is the output items in the order received, each its length
// words as the package sent them (item word, then data words, integers and
// single-precision reals in their 32-bit form), run on across records; the
// magic is not part of it. With packing on (the default), a point item (type
// 5) whose item word has bit 10 (1024) clear is stored with 1024 added to its
// item word and without its last data word (z). The close writes the last
// record whole: the words after the stream's end hold what the record held
// before (zeros in a file's first record). A reader finds the stream's end
// from its content: the clear item of the close (type 8, class 4, value 255)
// is the last item the package sends a device.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Words of a record, and the unit the command file is written on.
inline constexpr int GRIPCMD_RECORD_WORDS = 280;
inline constexpr int GRIPCMD_UNIT = 8;

// Opens unit 8 on NAME (trailing blanks dropped; when empty, the name typed
// after the prompt), created or rewritten from its start. Answers the open
// status: 0, or 133 after "Error when opening file" on standard output.
int drvcmdOpenFile(std::string_view name);

// Appends ITEM (its length words: item word, data words) to the stream,
// packing a point. Answers the item status: 0, or -1 when a record could not
// be written.
int drvcmdAppend(std::span<int> item);

// Writes the last record and closes the file. Answers 0; -1 when the record
// or the close failed; 1 when a write had failed before (that failure was
// reported then: the file is closed without another write).
int drvcmdFinish();

// The driver's state after an open: no file, a fresh record (for tests).
void DrvCmdReset();

}  // namespace kestra
