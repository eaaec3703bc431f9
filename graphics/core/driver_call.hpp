// The one protocol through which the graphics package talks to its drivers:
// a driver is one routine taking an operation code (GRIP_OPEN, GRIP_OUTPUT,
// GRIP_CLOSE, GRIP_CONTROL); the item, the control request and every answer
// travel in GRIPSTATE's item area (GRIPITEM/GRIPREAL) and control area
// (GRIPCTL).
//
// Item word (word 1 of GRIPITEM): bits 0-3 the item type, bits 4-7 the
// class, bits 8-31 the value or the number of data words (type 5 leaves them
// 0). Number items (types 9 and 10) carry number*16 + type. Control word:
// class*256 + code.
#pragma once

#include <span>
#include <string_view>

#include "graphics/core/grip_state.hpp"

namespace kestra {

// Item types the package sends.
inline constexpr int GRIP_ITEM_WINDOW = 2;
inline constexpr int GRIP_ITEM_ATTRIBUTES = 4;
inline constexpr int GRIP_ITEM_POINT = 5;
inline constexpr int GRIP_ITEM_TEXT = 7;
inline constexpr int GRIP_ITEM_SETTING = 8;
inline constexpr int GRIP_ITEM_PICTURE_DELETION = 9;
inline constexpr int GRIP_ITEM_PICTURE_BRACKET = 10;
inline constexpr int GRIP_ITEM_COLOUR = 11;
inline constexpr int GRIP_ITEM_FILL = 12;
inline constexpr int GRIP_ITEM_REPLAY = 13;

// Control codes the package sends.
inline constexpr int GRIP_CTL_OPEN_PARAMETERS = 64;  // class 16
inline constexpr int GRIP_CTL_DEVICE_DATA = 65;      // class 4
inline constexpr int GRIP_CTL_PICTURE_FRAME = 66;    // class 6
inline constexpr int GRIP_CTL_STATUS = 67;           // class 1
inline constexpr int GRIP_CTL_SEGMENT = 68;          // class 4
inline constexpr int GRIP_CTL_PICTURE_END = 69;      // class 1
inline constexpr int GRIP_CTL_UPDATE = 71;           // class 0
inline constexpr int GRIP_CTL_ADVANCE = 74;          // class 5

// A driver: takes the operation; reads and answers through GRIPSTATE.
using GripDriver = void (*)(int operation);

// Calls the driver of the current device number: number 1, 0 and any number
// outside 1..64 reach the default pseudo device, number 2 reaches nothing.
// The driver's own answers are left in the areas for the caller.
void DRVDSP(int operation);

// Sends one control request (class, code) with the data already in GRIPCTL
// to the current device; codes 66..69 go to the segment replay first. No
// current device: error 4, severity 3 (fatal).
void DRVCAL(int cls, int code);

// Builds an item of one word, value*256 + class*16 + type, and sends it.
void PRMWRD(int type, int cls, int value);

// Builds an item with the data words after the item word (type + class*16 +
// count*256; type 5 without the count) and sends it. The reals are sent as
// their bits. More than 119 data words is an error 18 (severity 3).
void PRMDAT(int type, int cls, std::span<const int> data);
void PRMDAT(int type, int cls, std::span<const float> data);

// Builds a number item, number*16 + type, and sends it.
void PRMNUM(int type, int number);

// Sends the item that lies in GRIPITEM to the current device (and to the
// segment recording while recording). No current device: error 4,
// severity 3. A status other than 0: error 23, severity 3, with the status.
void PRMOUT();

// The item word value*256 + class*16 + type, and the number word
// number*16 + type (computed without signed overflow).
int gripItemWord(int type, int cls, int value);
int gripNumberWord(int type, int number);

// The driver that the dispatcher calls for device number n (1..64), or none
// for device number 2. Devices whose driver is not in this program answer as
// the dummy drivers do.
struct GripDriverEntry {
  GripDriver driver = nullptr;  // the driver, or
  std::string_view dummyTag;    // the tag of the dummy driver that stands in
};
GripDriverEntry gripDriverEntry(int deviceNumber);

// Puts `driver` in place of the table's driver of device number 1..64 and
// returns the one put there before (null: the table's own); null gives the
// table's own back. Lets tests watch what a device receives.
GripDriver gripSetDriver(int deviceNumber, GripDriver driver);

}  // namespace kestra
