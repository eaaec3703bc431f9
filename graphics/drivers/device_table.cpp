// The device table's rows (graphics/core/device_table.hpp), one for each
// device number from 1 to 64: the driver of this program that serves it, or
// the tag of the dummy that stands in for a device it has no driver for;
// the names the device lists offer it under; the plot files it writes; the
// options the plot presentation opens it with, and where a drawing stands on
// it.
// Device number 2 reaches nothing. The screen (57) and the printer (7)
// answer as their dummies (WSCR, WPRN) themselves while the window system
// has installed no layer for them.
//
// The HP-GL pen plotters' driver serves five devices, each with a state of
// its own that the driver call selects: their rows name no driver object,
// and take no page back.
//
// A new output format: its driver file, and its row here.
#include <array>

#include "graphics/core/device_table.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/drivers/hpgl2.hpp"
#include "graphics/drivers/hpgl_pen.hpp"
#include "graphics/drivers/postscript.hpp"
#include "graphics/drivers/window_layer.hpp"

namespace kestra {
namespace {

using Lists = std::array<GripListEntry, 1>;
using Files = std::array<GripPlotFile, 1>;

// The device lists: the displays, then the hardcopy formats, each in the
// order offered.
constexpr Lists kWindowsScreen{{{"WINDOWS", 72, GripListKind::Display, 1}}};
constexpr Lists kDummyDisplay{{{"DUMMY", 1, GripListKind::Display, 2}}};
constexpr Lists kPostScript{{{"POSTSCRIPT", 90, GripListKind::Hardcopy, 1}}};
constexpr Lists kHpgl7550{{{"HPGL-7550", 80, GripListKind::Hardcopy, 2}}};
constexpr Lists kWindowsPrinter{{{"WINDOWS-PRINTER", 6, GripListKind::Hardcopy, 3}}};
constexpr Lists kHpgl2{{{"HPGL-2", 93, GripListKind::Hardcopy, 4}}};
constexpr Lists kCgmBinary{{{"CGM-BINARY", 335, GripListKind::Hardcopy, 5}}};

// The plot files.
constexpr Files kPrinterFile{{{-1, ".WINP", GripFileWay::Printer, ""}}};
constexpr Files kHp74File{{{-1, ".HP74", GripFileWay::ByteWriter, ""}}};
constexpr Files kPloFile{{{-1, ".PLO", GripFileWay::Unit, "UNFORMATTED"}}};
constexpr std::array<GripPlotFile, 3> kCgmFiles{{{3, ".CGM", GripFileWay::ByteWriter, ""},
                                                 {4, ".CGMT", GripFileWay::Unit, "FORMATTED"},
                                                 {-1, ".CGMC", GripFileWay::ByteWriter, ""}}};
constexpr Files kHp70File{{{-1, ".HP70", GripFileWay::ByteWriter, ""}}};
constexpr Files kLn03File{{{-1, ".LN03", GripFileWay::ByteWriter, ""}}};
constexpr Files kPostScriptFile{{{-1, ".PS", GripFileWay::ByteWriter, ""}}};
constexpr Files kHpgl2File{{{-1, ".HPG2", GripFileWay::ByteWriter, ""}}};

// The options the plot presentation passes (DWWNOP), by device.
using Source = GripOptionSource;
constexpr GripOpenOption kFile{Source::PlotFile, 0};
constexpr GripOpenOption kZero{Source::Constant, 0};
constexpr GripOpenOption kOne{Source::Constant, 1};
constexpr std::array<GripOpenOption, 3> kPenPlotterOptions{kFile, kZero, kOne};
constexpr std::array<GripOpenOption, 1> kPloOptions{kFile};
constexpr std::array<GripOpenOption, 8> kCgmOptions{
    kFile, kOne, {Source::Variant, 0}, kZero, kZero, {Source::LongSideCm, 0}, {Source::ShortSideCm, 0}, kOne};
constexpr std::array<GripOpenOption, 10> kScreenOptions{kZero,
                                                        kZero,
                                                        {Source::ScreenWindow, 0},
                                                        {Source::ScreenWindow, 1},
                                                        {Source::ScreenWindow, 2},
                                                        {Source::ScreenWindow, 3},
                                                        kZero,
                                                        kOne,
                                                        kZero,
                                                        {Source::Constant, 15}};
constexpr std::array<GripOpenOption, 4> kHp7550Options{kFile, kZero, kOne, {Source::PageSizeCode, 0}};
constexpr std::array<GripOpenOption, 7> kPostScriptOptions{
    kFile, kZero, {Source::PlotColour, 0}, kZero, kZero, {Source::LongSide, 0}, {Source::ShortSide, 0}};
constexpr std::array<GripOpenOption, 8> kHpgl2Options{
    kFile, kZero, kZero, kZero, {Source::PlotColour, 0}, {Source::LongSide, 0}, {Source::ShortSide, 0},
    kZero};

// Where a drawing stands (DWWDVP), where not the default: the screen's
// whole window, the whole page of the Calcomp plotter at most 1.3 times as
// wide as high, and the HP-GL/2 page below its top margin.
constexpr GripPageLayout kScreenPage{0.94F, 0.03F, 0.0F, true};
constexpr GripPageLayout kPloPage{1.0F, 0.0F, 1.3F, false};
constexpr GripPageLayout kHpgl2Page{0.86F, 0.0F, 0.0F, false};

// Number, driver, dummy tag, lists, plot files, open options, page layout and
// the plot-file driver's object.
constexpr std::array<GripDeviceRow, GRIP_DEVICES> kRows{{
    {1, DRVDEF, "", {}, {}, {}, {}},                                                         // type 0
    {2, nullptr, "", kDummyDisplay, {}, {}, {}},                                             // type 1
    {3, nullptr, "SNAP", {}, {}, {}, {}},                                                    // type 2
    {4, nullptr, "META", {}, {}, {}, {}},                                                    // type 3
    {5, DRVHPG, "", {}, {}, {}, {}},                                                         // type 4
    {6, nullptr, "HP20", {}, {}, {}, {}},                                                    // type 5
    {7, DRVPRT, "", kWindowsPrinter, kPrinterFile, {}, {}},                                  // type 6
    {8, nullptr, "NA68", {}, {}, {}, {}},                                                    // type 7
    {9, DRVCMD, "", {}, {}, {}, {}},                                                         // type 8
    {10, DRVHPG, "", {}, kHp74File, kPenPlotterOptions, {}},                                 // type 9
    {11, nullptr, "TX63", {}, {}, {}, {}},                                                   // type 10
    {12, nullptr, "HP21", {}, {}, {}, {}},                                                   // type 11
    {13, nullptr, "TX62", {}, {}, {}, {}},                                                   // type 12
    {14, nullptr, "CALC", {}, kPloFile, kPloOptions, kPloPage},                              // type 13
    {15, nullptr, "KING", {}, {}, {}, {}},                                                   // type 14
    {16, nullptr, "VERS", {}, {}, {}, {}},                                                   // type 15
    {17, nullptr, "PRIN", {}, {}, {}, {}},                                                   // type 16
    {18, DRVHPG, "", {}, {}, {}, {}},                                                        // type 18
    {19, nullptr, "CC81", {}, {}, {}, {}},                                                   // type 19
    {20, nullptr, "TX14", {}, {}, {}, {}},                                                   // type 20
    {21, nullptr, "TX14", {}, {}, {}, {}},                                                   // type 21
    {22, nullptr, "TX44", {}, {}, {}, {}},                                                   // type 22
    {23, nullptr, "IWS1", {}, {}, {}, {}},                                                   // type 31
    {24, nullptr, "APOL", {}, {}, {}, {}},                                                   // type 33
    {25, nullptr, "C600", {}, {}, {}, {}},                                                   // type 40
    {26, nullptr, "ALTK", {}, {}, {}, {}},                                                   // type 41
    {27, nullptr, "HP48", {}, {}, {}, {}},                                                   // type 51
    {28, nullptr, "RAMT", {}, {}, {}, {}},                                                   // type 52
    {29, nullptr, "TX27", {}, {}, {}, {}},                                                   // type 53
    {30, nullptr, "TX25", {}, {}, {}, {}},                                                   // type 54
    {31, nullptr, "TD22", {}, {}, {}, {}},                                                   // type 55
    {32, nullptr, "REGI", {}, {}, {}, {}},                                                   // type 57
    {33, nullptr, "TX42", {}, {}, {}, {}},                                                   // type 58
    {34, nullptr, "TX43", {}, {}, {}, {}},                                                   // type 59
    {35, nullptr, "IRGW", {}, {}, {}, {}},                                                   // type 61
    {36, nullptr, "TX05", {}, {}, {}, {}},                                                   // type 62
    {37, nullptr, "TDGO", {}, {}, {}, {}},                                                   // type 63
    {38, nullptr, "REGI", {}, {}, {}, {}},                                                   // type 64
    {39, nullptr, "WW32", {}, {}, {}, {}},                                                   // type 65
    {40, nullptr, "WW32", {}, {}, {}, {}},                                                   // type 66
    {41, nullptr, "TX29", {}, {}, {}, {}},                                                   // type 67
    {42, nullptr, "TPAZ", {}, {}, {}, {}},                                                   // type 68
    {43, nullptr, "WWGM", {}, {}, {}, {}},                                                   // type 69
    {44, DRVHPG, "", kHpgl7550, kHp70File, kHp7550Options, {}},                              // type 80
    {45, nullptr, "CPCI", {}, {}, {}, {}},                                                   // type 81
    {46, nullptr, "CNA2", {}, {}, {}, {}},                                                   // type 82
    {47, DRVHPG, "", {}, {}, {}, {}},                                                        // type 83
    {48, nullptr, "TA10", {}, {}, {}, {}},                                                   // type 84
    {49, nullptr, "VCOL", {}, {}, {}, {}},                                                   // type 85
    {50, nullptr, "CC81", {}, {}, {}, {}},                                                   // type 86
    {51, nullptr, "LASR", {}, kLn03File, kPenPlotterOptions, {}},                            // type 87
    {52, nullptr, "TPAZ", {}, {}, {}, {}},                                                   // type 70
    {53, nullptr, "CCOL", {}, {}, {}, {}},                                                   // type 88
    {54, nullptr, "RUBY", {}, {}, {}, {}},                                                   // type 71
    {55, nullptr, "TX45", {}, {}, {}, {}},                                                   // type 89
    {56, DRVCGM, "", kCgmBinary, kCgmFiles, kCgmOptions, {}, cgmVectorDriver},               // type 35
    {57, DRVWIN, "", kWindowsScreen, {}, kScreenOptions, kScreenPage},                       // type 72
    {58, DRVPSC, "", kPostScript, kPostScriptFile, kPostScriptOptions, {}, psVectorDriver},  // type 90
    {59, nullptr, "REGI", {}, {}, {}, {}},                                                   // type 74
    {60, nullptr, "GTEC", {}, {}, {}, {}},                                                   // type 92
    {61, nullptr, "NDLA", {}, {}, {}, {}},                                                   // type 91
    {62, nullptr, "UISD", {}, {}, {}, {}},                                                   // type 34
    {63, DRVHP2, "", kHpgl2, kHpgl2File, kHpgl2Options, kHpgl2Page, hp2VectorDriver},        // type 93
    {64, nullptr, "IBGD", {}, {}, {}, {}},                                                   // type 46
}};

}  // namespace

std::span<const GripDeviceRow> gripDeviceTable() { return kRows; }

}  // namespace kestra
