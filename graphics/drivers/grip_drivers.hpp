// The drivers that the device dispatcher calls (graphics/core/driver_call.hpp):
// the default pseudo device, the common body of the dummy drivers and the
// command-file driver. Each takes the operation code (GRIP_OPEN, GRIP_OUTPUT,
// GRIP_CLOSE, GRIP_CONTROL); items, requests and answers travel in
// GRIPSTATE's driver areas.
#pragma once

#include <string>
#include <string_view>

#include "graphics/core/driver_call.hpp"

namespace kestra {

// The default pseudo device: device number 1 (code 0), and every current
// device number outside 1..64 (0 when no device is selected). It draws
// nothing; open and close do nothing. Control requests (code = low 7 bits):
//   64 open parameters: recording off, offset 0, nothing pending or staged,
//      packing from (0, 0, 0); answers the device description in data 4, 5,
//      6: 1, 0, 1;
//   65 device data: integer answers 8 := 1 and 16 := 5, real answers 1 to
//      min(data 3, 6) from 1.0, 1.0, 10000.0, 1.0, 1.0E-5, 1.0;
//   66 picture frame: block := data 5 (a handle of word_arena.hpp),
//      recording mode := data 4 AND 7, offset := data 6, end index := data 2
//      + offset, current index := data 3 + offset; words staged for the
//      record before go into its block first;
//   69 picture end: data 1 := the words used (current index - offset), all
//      of them in the block;
//   others: nothing.
// Output items are recorded while the recording mode is not 0
// (pseudo_device.hpp): the item status is 0, 1 when the block is full (the
// same item sent again after a new picture frame goes on where it stopped)
// or -1 when the block refuses the words.
void DRVDEF(int operation);

// The body of every dummy driver, DRVDUM, is declared with the driver call
// (graphics/core/driver_call.hpp), which calls it for the devices of the
// device table that have only a tag.

// The command-file driver, device number 9 (type 8); the file and its
// records are described in command_file.hpp.
//   open: a fresh record (zeros but the magic), packing on;
//   control 64 (open parameters): answers data 6 := 9 (colour table and
//     capability bit 3; data 4 and 5 stay 0); integer device option 3 (data
//     9) = 1 turns packing off; opens the file named by text option 1, or,
//     when none is given, the name typed after the prompt "Name of file where
//     GRIP-F commands are to be stored:" on standard output and input; a
//     file that cannot be opened gives "Error when opening file" on standard
//     output and the open status 133;
//   control 65 (device data): real answers 1 to min(data 3, 6) from 1.0,
//     1.0, 1.0, 1.0, 0.0019565641 (bits 3B0039B3), 0.001;
//   control 67 (status): data 1 := the open status, which returns to 0;
//   other control codes (recognised by the low 6 bits): nothing;
//   output: appends the item to the stream; a record that cannot be written
//     answers the item status -1, which the package reports as error 23
//     (fatal), and nothing more is written;
//   close: writes the last record and closes the file; a record or a close
//     that fails is reported as error 23, severity 3, value -1, so that the
//     file is never taken for written.
void DRVCMD(int operation);

// The CGM driver, device number 56 (type 35); the metafile and its
// encodings are described in cgm_driver.hpp.
//   open, close: nothing (the plot file is the opener's);
//   output: the item becomes elements of the metafile; a write that fails
//     answers the item status -1 (error 23, fatal);
//   control (code = low 6 bits): 0 open: answers 0, 0, 1067 in data 4-6 and
//     writes the metafile descriptor and picture 1; 1 device data; 3 status:
//     data 1 := 233 once after a failed write, else 0; 7 the pending
//     POLYLINE written out; others nothing.
void DRVCGM(int operation);

class GripVectorDriver;
// The CGM driver's object (graphics/drivers/vector_driver.hpp).
GripVectorDriver& cgmVectorDriver();

// The version record of the dummy library GRIPDUM, in the form of every
// version-record routine.
void VRGRIPDUM(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date);

}  // namespace kestra
