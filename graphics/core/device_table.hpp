// The device table: a row for each device number that reaches something (a
// driver of this program, or the dummy that stands in for a device it has no
// driver for), with what the rest of the program knows of the device: the
// names and codes the device lists offer it under, and the plot files it
// writes (a device that writes none draws on a screen).
//
// The rows are written in one place beside the drivers
// (graphics/drivers/device_table.cpp); the core reads them and names no
// driver. A new output format is its driver file and its row.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// The device types of device numbers 1..64.
inline constexpr int GRIP_DEVICE_TYPES[64] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                              16, 18, 19, 20, 21, 22, 31, 33, 40, 41, 51, 52, 53, 54, 55, 57,
                                              58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 80, 81, 82, 83, 84,
                                              85, 86, 87, 70, 88, 71, 89, 35, 72, 90, 74, 92, 91, 34, 93, 46};

// The device number (1..64) of a device type, 0 when the type is unknown.
int gripDeviceNumber(int type);

// Fills the device table and frees every slot (run by PKGINI).
void DEVINI();

// A driver: takes the operation; reads and answers through GRIPSTATE.
using GripDriver = void (*)(int operation);

// Where the device lists offer a device.
enum class GripListKind { Display, Hardcopy };

// A name under which the device lists offer a device: its code, its list
// and its place in that list (1 first; the first is the list's default).
struct GripListEntry {
  std::string_view name;
  int code = 0;
  GripListKind list = GripListKind::Display;
  int place = 0;
};

// How a plot file is written: through the printer, the byte writer, or a
// unit of the given form.
enum class GripFileWay { Printer, ByteWriter, Unit };

// A plot file of the device's codes of one variant (code div 100; -1: any
// variant not named before it).
struct GripPlotFile {
  int variant = -1;
  std::string_view extension;
  GripFileWay way = GripFileWay::ByteWriter;
  std::string_view form;  // the unit's form
};

// An option the plot presentation passes a device it opens (DWWNOP): a
// constant, or one of its own values: the open plot file's unit or
// descriptor, the plot colour, the page-size code, the page's long or short
// side in millimetres (or in centimetres), the code's variant (at least 2),
// or side `value` (0..3: left, right, bottom, top) of the screen window.
enum class GripOptionSource {
  Constant,
  PlotFile,
  PlotColour,
  PageSizeCode,
  LongSide,
  ShortSide,
  LongSideCm,
  ShortSideCm,
  Variant,
  ScreenWindow
};
struct GripOpenOption {
  GripOptionSource source = GripOptionSource::Constant;
  int value = 0;
};

// Where a drawing stands on the device (DWWDVP): on paper, between `bottom`
// and `top` of the page's short side, at most `widest` times as wide as the
// device is high (0: as wide as the device); `whole`: the whole unit square,
// as on the screen window.
struct GripPageLayout {
  float top = 0.94F;
  float bottom = 0.03F;
  float widest = 0.0F;
  bool whole = false;
};

class GripVectorDriver;

struct GripDeviceRow {
  int number = 0;                        // device number 1..64; its type is GRIP_DEVICE_TYPES[number - 1]
  GripDriver driver = nullptr;           // the driver; null: the dummy under `tag`, or nothing when no tag
  std::string_view tag;                  // the dummy's 4-character tag
  std::span<const GripListEntry> lists;  // the device lists' names for it
  std::span<const GripPlotFile> files;   // its plot files; none: a screen
  std::span<const GripOpenOption> openOptions;  // what the plot presentation passes it
  GripPageLayout page;                          // where a drawing stands on it
  // The plot-file driver's object, for what it does beyond the driver call
  // (graphics/drivers/vector_driver.hpp); null for the other devices.
  GripVectorDriver& (*vectorDriver)() = nullptr;
};

// The rows, by device number (graphics/drivers/device_table.cpp).
std::span<const GripDeviceRow> gripDeviceTable();
// The row of device number n; null when it has none.
const GripDeviceRow* gripDeviceRow(int number);
// The plot file of device CODE (type code mod 100, variant code div 100);
// null for a device that writes none.
const GripPlotFile* gripPlotFile(int code);
// A device of this type draws on paper: it writes a plot file.
bool gripPaperDevice(int type);
// The open options and the page layout of device type TYPE (none and the
// default layout for a type without a row).
std::span<const GripOpenOption> gripOpenOptions(int type);
GripPageLayout gripPageLayout(int type);

}  // namespace kestra
