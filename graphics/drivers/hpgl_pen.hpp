// The HP-GL pen-plotter driver: device numbers 5, 10, 18, 44 and 47 (device
// types 4, 9, 18, 80 and 83), one body for eight plotter models (7440, 7470,
// 7475, 7550, 7580, 7585, 7586, 9001). It writes HP-GL with the HP device
// control sequences through GripWriteChars to the descriptor given with the
// open parameters: into a plot file (device option 3 not 0, file mode) or to a
// plotter that answers (option 3 = 0, interactive mode), whose replies it
// reads from the same descriptor.
//
//   open (control 64): answers the device description 0, 1, 1; writes the
//     device-control set-up and the initialisation of the model;
//   control 65 device data, 70 input, 71 flush, 72 read-back, 73 escape;
//   output: lines, markers, labels, arcs, pens, line types, picture
//     brackets and page changes;
//   close: the last page instruction and the plotter switched off.
//
// Failures are reported rather than lost: a write that does not reach the
// descriptor, and a reply the plotter does not give within
// HPG_REPLY_WAIT_MS (every read from the device is bounded, so a plot file
// in interactive mode or a silent plotter ends the wait instead of hanging
// it). The first failure answers the item status (-1 write, -2 no reply,
// reported by the package as error 23), or the status request (67) with 233,
// or at the close error 23 through ERRREP; after it nothing more is written.
#pragma once

namespace kestra {

// How long a reply of the plotter may take before the plotter counts as
// silent.
inline constexpr int HPG_REPLY_WAIT_MS = 10000;

// The item status of a write that failed and of a reply that never came.
inline constexpr int HPG_STATUS_WRITE_FAILED = -1;
inline constexpr int HPG_STATUS_NO_REPLY = -2;

// The driver of the five device numbers.
void DRVHPG(int operation);

// Sets the longest wait for one reply (milliseconds) and returns the one
// before; lets tests stand for a plotter that never answers without waiting
// ten seconds.
int hpgSetReplyWait(int milliseconds);

}  // namespace kestra
