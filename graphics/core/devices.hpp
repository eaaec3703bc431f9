// Devices and workstation slots: the device table of the 64 device numbers,
// the four slots of the open devices (one of them current), the options for
// the next device opened, and the device entries of the package.
//
// A device code is 0..9999: code mod 100 is the device type, code div 100 a
// variant that only the driver interprets. Devices are looked up by type;
// the device number is the type's position in the device table.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "graphics/core/device_table.hpp"

namespace kestra {

// Routine 1, state 3: opens the device of this code in the first free slot
// and makes it current. Code 0..9999 (argument 1, error 11). Unknown type,
// type already open or no free slot: error 13, severity 3, value = type. A
// driver status after the open with last digit 3 or more frees the slot and
// is fatal; a lower one is printed as a warning. The device options are
// cleared afterwards.
void NITDEV(int code);

// Routine 14, any state: integer options 1..n := values(1..n), options
// n+1..10 := 0. n 0..10 (argument 2) and at most values.size().
void NITOPT(std::span<const int> values, int n);

// Routine 19, any state: options for the next NITDEV. Counts ni, nr in
// -20..20 and nt in -10..10 (arguments 2, 4, 6): n > 0 sets options 1..n
// from the first n elements, n < 0 only option |n| from the first element,
// 0 nothing; more elements than given are an error 11. A text option keeps
// the whole text without trailing blanks; a text longer than
// GRIP_TEXT_OPTION_CAPACITY is refused (error 11, severity 2, value its
// length) and that option stays as it was.
void DEVOPT(std::span<const int> integers, int ni, std::span<const float> reals, int nr,
            std::span<const std::string> texts, int nt);

// Routine 3, state 3: makes the open device of this type current (error 13
// when none is open).
void SELDEV(int code);

// Routine 4, state 3: clears the display surface of the open device of this
// type with mode 0..255 (argument 2); the current device stays current.
void CLRDEV(int code, int mode);

// Routine 2, state 3: closes the device of this type and frees its slot; the
// previously current device stays current unless it is the one closed.
void RLSDEV(int code);

// Routine 5, state 3: answer 1 when a driver is present for this code, -1
// when the code is known but its driver is a dummy, -2 when the code (taken
// whole) is not in the device table. No slot is used, no driver opened.
void INQDRV(int code, int& answer);

// Routine 403, state 2: selects device window `window` of the current device.
void SELDWI(int window);

// Routine 0, any state: opens the plot file of a driver. Types 8 and 3 keep
// the name (trailing blanks dropped) as text option 1 and answer 99. Other
// types open the file of the whole name (trailing blanks dropped; blanks
// inside belong to it) for reading and writing, created or truncated, and
// answer its descriptor, or -1 when it cannot be opened. A name is never
// shortened: one longer than the platform takes is refused with error 11,
// severity 2 (argument 2, value its length), and the answer is -1.
int NITTTY(int type, std::string_view name);

// Internal select: code -1 makes no device current; otherwise the open
// device of the code's type becomes current (error 11 for a code outside
// 0..9999, error 13 with the code when no such device is open). With a
// picture open the device that stops being current is brought up to date.
void SELCOD(int code);

// Sends the clear item (type 8, class 4, value mode) to the current device.
void CLRCUR(int mode);

// The common body of the device-window requests: entry check with the
// routine number and state 2 (refused: answer 1); sends the window request
// (type 2, class = sub-code, value = window) and asks for the driver's
// status: 0 gives answer 0; another status is reported (argument 1, value
// the window) and gives answer 1.
void DWICTL(int routine, int window, int subCode, int& answer);

// The length of the text without trailing blanks; 0 for an empty or
// all-blank text.
int LENTRM(std::string_view text);

}  // namespace kestra
