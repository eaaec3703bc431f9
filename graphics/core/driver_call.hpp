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

#include "graphics/core/device_table.hpp"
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
// Item types the package does not send that the recorders and the segment
// replay still know: word 0 (the presence probe; in a stored record, the
// empty half after its last value), a type the pseudo device records and
// after which it packs points afresh, the package's group markers (drivers
// ignore them), and the requests on the selected stored picture: move it,
// show or erase it, its attribute word (data 1).
inline constexpr int GRIP_ITEM_NONE = 0;
inline constexpr int GRIP_ITEM_PACKING_BREAK = 1;
inline constexpr int GRIP_ITEM_GROUP_MARKER = 3;
inline constexpr int GRIP_ITEM_PICTURE_MOVE = 6;
inline constexpr int GRIP_ITEM_PICTURE_VISIBILITY = 14;
inline constexpr int GRIP_ITEM_PICTURE_ATTRIBUTE = 15;

// Item classes, by item type.
// Type 4, attributes (reals): the justification factor; the marker size;
// the width and height factors of characters; the viewport and the window
// (width and centre along x and y; the 3-D forms along z too); the text
// matrix of a device string (16 reals) and, with no data, its end.
inline constexpr int GRIP_ATTR_JUSTIFICATION = 4;
inline constexpr int GRIP_ATTR_MARKER_SIZE = 6;
inline constexpr int GRIP_ATTR_TEXT_FACTORS = 7;
inline constexpr int GRIP_ATTR_VIEWPORT = 8;
inline constexpr int GRIP_ATTR_VIEWPORT_3D = 9;
inline constexpr int GRIP_ATTR_WINDOW = 10;
inline constexpr int GRIP_ATTR_WINDOW_3D = 11;
inline constexpr int GRIP_ATTR_TEXT_MATRIX = 12;
inline constexpr int GRIP_ATTR_STRING_END = 14;
// Type 5, a point: moved to, drawn to, and the end points of a hardware
// text's base line (the pen moves there; also an arc's end) and up vector
// (the pen stays; also an arc's centre). Every class below GRIP_POINT_DRAW
// moves.
inline constexpr int GRIP_POINT_MOVE = 1;
inline constexpr int GRIP_POINT_DRAW = 3;
inline constexpr int GRIP_POINT_BASE_END = 5;
inline constexpr int GRIP_POINT_UP_END = 9;
// Type 7, a text: its characters, two a data word; drawn by the device as
// a hardware text, or as a device string of font-0 characters with the
// text matrix.
inline constexpr int GRIP_TEXT_CHARACTERS = 1;
inline constexpr int GRIP_TEXT_DEVICE_STRING = 2;
// Type 8, settings (the value in the item word).
inline constexpr int GRIP_SET_MARKER = 0;
inline constexpr int GRIP_SET_LINE_TYPE = 1;
inline constexpr int GRIP_SET_LINE_WIDTH = 2;
inline constexpr int GRIP_SET_PEN = 3;
inline constexpr int GRIP_SET_CLEAR = 4;  // value below 255: clear; 255: release
inline constexpr int GRIP_SET_ARC = 8;    // and 9: an arc from the last point
inline constexpr int GRIP_SET_ARC_OTHER_WAY = 9;
inline constexpr int GRIP_SET_DEFERRAL = 10;
inline constexpr int GRIP_SET_POLYGON = 11;  // value: the interior (begin) or 0 (end)
inline constexpr int GRIP_SET_CHARACTER_SET = 12;
inline constexpr int GRIP_SET_FONT = 13;
// Type 2, a device-window request: the redraw of the window begins (sent by
// the segment replay to the device), select, and redraw the window (to the
// segment replay: every stored picture of it drawn again).
inline constexpr int GRIP_WINDOW_REDRAW_BEGIN = 2;
inline constexpr int GRIP_WINDOW_SELECT = 3;
inline constexpr int GRIP_WINDOW_REDRAW = 5;
// Type 6, move the selected stored picture: classes up to this one move it,
// to the offset in reals 1 and 2.
inline constexpr int GRIP_PICTURE_MOVE_LAST_CLASS = 1;
// Type 11, colours: the colour index; definitions (first index, then red,
// green, blue); a pattern and a hatch definition; a raster image begins
// (six data words, its place first) and ends; a pixel row; a span. The
// classes from the raster image's beginning to the span that carry data
// give a device position in data 1 and 2 (the replay moves it with its
// picture).
inline constexpr int GRIP_COLOUR_SELECT = 0;
inline constexpr int GRIP_COLOUR_DEFINE = 1;
inline constexpr int GRIP_COLOUR_PATTERN = 2;
inline constexpr int GRIP_COLOUR_HATCH = 3;
inline constexpr int GRIP_COLOUR_RASTER_BEGIN = 4;
inline constexpr int GRIP_COLOUR_RASTER_END = 5;
inline constexpr int GRIP_COLOUR_PIXEL_ROW = 6;
inline constexpr int GRIP_COLOUR_SPAN = 8;
// Type 12, fills: a software pattern fill begins (1) or ends (0); the fill
// method; the width of fill lines (tenths); the scale of dashes (tenths).
inline constexpr int GRIP_FILL_SOFT_PATTERN = 0;
inline constexpr int GRIP_FILL_METHOD = 1;
inline constexpr int GRIP_FILL_LINE_WIDTH = 2;
inline constexpr int GRIP_FILL_DASH_SCALE = 3;
// Type 13, replay controls: clear, a picture replayed, the drawing
// attributes saved (1) or restored, the colour mode, the highlight (1 on).
inline constexpr int GRIP_REPLAY_CLEAR = 0;
inline constexpr int GRIP_REPLAY_PICTURE = 1;
inline constexpr int GRIP_REPLAY_ATTRIBUTES = 2;
inline constexpr int GRIP_REPLAY_COLOUR_MODE = 3;
inline constexpr int GRIP_REPLAY_HIGHLIGHT = 4;

// An item word taken apart.
struct GripItemFields {
  int type = 0;         // bits 0-3
  int cls = 0;          // bits 4-7
  int value = 0;        // bits 8-31 as an unsigned field
  int number = 0;       // bits 4-31 as an unsigned field: a number item's number
  int signedValue = 0;  // bits 8-31 with the word's sign: the value PRMWRD was given, negative ones too
};
GripItemFields gripDecodeItem(int word);

// Character k (from 0) of the characters packed in the data words of an
// item, two a word, the first in bits 8-15 and the second in bits 0-7: its
// code 0..255.
int gripPackedChar(const GripItemArea& item, int k);

// Control codes the package sends.
inline constexpr int GRIP_CTL_OPEN_PARAMETERS = 64;  // class 16
inline constexpr int GRIP_CTL_DEVICE_DATA = 65;      // class 4
inline constexpr int GRIP_CTL_PICTURE_FRAME = 66;    // class 6
inline constexpr int GRIP_CTL_STATUS = 67;           // class 1
inline constexpr int GRIP_CTL_SEGMENT = 68;          // class 4
inline constexpr int GRIP_CTL_PICTURE_END = 69;      // class 1
inline constexpr int GRIP_CTL_LOCATE = 70;           // a located point among the item words
inline constexpr int GRIP_CTL_UPDATE = 71;           // class 0
inline constexpr int GRIP_CTL_LOCATED = 72;          // the located point's coordinates
inline constexpr int GRIP_CTL_PASS_THROUGH = 73;     // words written to the device unchanged
inline constexpr int GRIP_CTL_ADVANCE = 74;          // class 5

// The control code of a control word (class*256 + code): its low 7 bits,
// one of the codes above.
inline int gripControlCode(int controlWord) { return controlWord & 127; }

// The body of every dummy driver: a device type whose driver this program
// does not have (graphics/drivers/dummy_drivers.cpp). TAG: its 4-character name in the line written on
// opening.
//   open: writes the line TAG + "-Driver not impl. or at least not loaded"
//     through ERRLIN with the value 0, then answers as close;
//   output: the presence probe (item word 0) gets item word -1; any other
//     item sets data 1 := 133 and reports error 13, severity 4 (fatal), with
//     the operation as the value;
//   close and control: data 1 := 133 (error 13, severity 3).
void DRVDUM(int operation, std::string_view tag);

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

// The driver that the dispatcher calls for device number n (1..64), from
// the device table (graphics/core/device_table.hpp), or none for device
// number 2. Devices whose driver is not in this program answer as the dummy
// drivers do, under their tags.
struct GripDriverEntry {
  GripDriver driver = nullptr;  // the driver, or
  std::string_view dummyTag;    // the tag of the dummy driver that stands in
};
GripDriverEntry gripDriverEntry(int deviceNumber);

// Puts `driver` in place of the table's driver of device number 1..64 and
// returns the one put there before (null: the table's own); null gives the
// table's own back. Lets tests watch what a device receives.
GripDriver gripSetDriver(int deviceNumber, GripDriver driver);

// The device data control request, the body of DATDEV (routine 300,
// graphics/core/inquiries.hpp): pre-fills the answers with 0 and 1.0, asks the driver
// (control 65) and copies its answers; a seventh real above 0.99 becomes the
// fifth. Counts outside their range (or beyond the arrays): error 11, fatal.
void DEVDAT(std::span<int> integers, int n, std::span<float> reals, int m);

}  // namespace kestra
