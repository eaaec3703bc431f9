// GRIPMSGTAB, the text messages of the graphics package's errors, line by
// line as the message table holds them (see grip_tables.hpp for the layout).
#include <algorithm>
#include <array>
#include <string_view>

#include "graphics/core/grip_tables.hpp"

namespace kestra {
namespace {

constexpr std::array<std::string_view, GRIP_MESSAGE_LINES> kGripMessages = {
    "001 End of medium - buffer limit exceeded.                     ",
    "002 Buffer not initialized or buffer already initialized.      ",
    "003 No current buffer.                                         ",
    "004+No device.                                                 ",
    "    Graphical output generated but no device is \"current\".     ",
    "005+Undefined device facility requested.                       ",
    "    Driver cannot fulfil request.                              ",
    "006 Segment reference not allowed for this device.             ",
    "007+Picture segment open.                                      ",
    "    The previous picture segment should be closed.             ",
    "008+No picture segment open.                                   ",
    "    Graphical output generated but no picture segment is open. ",
    "009+Picture segment does not exist.                            ",
    "    This is not a pseudo or retained segment.                  ",
    "010+Picture segment already exist.                             ",
    "    Identifier is used before.                                 ",
    "011+Illegal value of argument.                                 ",
    "    Argument outside allowable range.                          ",
    "012 Illegal area - argument indicates illegal area.            ",
    "013 Illegal device number, unknown or not usable               ",
    "014 No background device has been selected.                    ",
    "015+Undefined arithmetic operation.                            ",
    "    Error in floating data.                                    ",
    "016 Stack error - too many nested levels or unmatched calls.   ",
    "017 String error - illegal character or control command.       ",
    "018 Too large array.                                           ",
    "019 System error. Contact system people.                       ",
    "020 Illegal routine call. NITBUF and ALOBUF may not be mixed.  ",
    "021 System resources exceeded - some table has overflowed.     ",
    "022 Recursive picture segment reference in pseudo picture.     ",
    "023 Driver error. Contact system people.                       ",
    "024 Unmatched calls - end before begin.                        ",
    "025+Illegal command. Something is rotten in device independant ",
    "                     picture code.                             ",
    "026+Inconsistend end of picture segment. Error when fetching   ",
    "   +picture segment from buffer or file. May be buffer crash   ",
    "    or overwritten buffer. Contact system people.              ",
    "027+Buffer inconsistency.                                      ",
    "    Buffer area crashed, overwritten etc.                      ",
    "030+Library not initialized.                                   ",
    "    Attempt to use library file without NITLIB.                ",
    "031+Library already initialized.                               ",
    "    Attempt to NITLIB a library twice.                         ",
    "032+Too many libraries open                                    ",
    "    Max 4 library files allowed open.                          ",
    "033 No current library.                                        ",
    "034+File access error.                                         ",
    "   +I/O on file that is not opened, or illegal access          ",
    "    (read/write not permitted).                                ",
    "035 Unexpected I/O error - contact system people.              ",
    "036+Library not properly closed.                               ",
    "   +May be inconsistency in the library file because it was not",
    "    closed in last run.                                        ",
    "037 Segment table full, cannot store more segments.            ",
    "038 Writing past end-of-file.                                  ",
    "039 Library file not compatible with current GRIP-F version.   ",
    "040 No tool active - infinite wait.                            ",
    "041 Illegal class number - input tool does not exist.          ",
    "042 Too many tools enabled for event input.                    ",
    "044+Tool enabled for event input.                              ",
    "   +Tool used in request or sample mode, or tool to be enabled ",
    "    is already set to event mode.                              ",
    "045+Tool not enabled for event input.                          ",
    "    Tool to be disabled from event mode was not enabled.       ",
    "046+Current event report is of illegal type.                   ",
    "    Data in current event report is not of the requested type. ",
    "047+No current event.                                          ",
    "    Event report data requested, but no current event.         ",
    "050+Singular transformation matrix.                            ",
    "    Cannot invert the matrix.                                  ",
    "051+Too many vertices in hatched or patterned polygon.         ",
    "    Too 'large' polygon, polygon is closed.                    ",
    "052+Degenerate polygon.                                        ",
    "    Cannot compute the polygon plane normal.                   ",
    "053+Too complex polygon.                                       ",
    "   +Cannot hold all intersections between line through the     ",
    "    polygon and vertices. Internal table overflow.             ",
    "054 Internal error when scanconverting the polygon.            ",
    "061+Missing definition of axis.                                ",
    "   +Both axes must be defined before drawing the axis          ",
    "    or plotting data.                                          ",
    "062+Illegal area dimensioning.                                 ",
    "    Illegal length of axis, page etc.                          ",
    "063+No current axis.                                           ",
    "    Drawing axis, title, ticks, grids etc. without SELAX.      ",
    "064+No previous axis defined when drawing axis                 ",
    "    \"next to previous\".                                        ",
    "065+Illegal angle for axis title. Axis title must be either    ",
    "    parallel or perpendicular (normal) to the axis.            ",
    "066+Pie chart not defined. PIEDEF must be called before using  ",
    "    the HACSEG and FILSEG routines.                            ",
    "067+Too many blanked areas.                                    ",
    "   +Internal storage in the blanking system has overflowed.    ",
    "    Either too many points or too many areas added.            ",
    "068+Illegal option name.                                       ",
    "   +The text string given to select an option did not match    ",
    "    any of the legal choises.                                  ",
    "069+One axis must be discrete.                                 ",
    "    Some of the bar plotting routines requires a discrete axis.",
    "071+Too small working array.                                   ",
    "    Working array supplied to TOPOSCAPE must be extended.      ",
    "072 No viewing transformation present.                         ",
    "073 Illegal subarea - area or subarea have min length 2.       ",
    "074+No 3-D surface present.                                    ",
    "    Adding features without drawing a surface.                 ",
    "075+Singular matrix for inversion.                             ",
    "    Transformation matrix (GRIP-F + TOPOSCAPE) is singular.    ",
    "076+Undefined points mismatch.                                 ",
    "    The same points must be undefined in two surfaces.         ",
    "090 HLHS module has not been initiated.                        ",
    "091 Too many polygons added to HLHS module.                    ",
    "092 Too many vertices added to HLHS module.                    ",
    "093 Too many vertices in polygon  added to HLHS module.        ",
    "094+Too complex polygon in HLHS module.                        ",
    "    Cannot hold all intersections between two polygons.        ",
    "095 Internal error when splitting HLHS polygon.                ",
    "096 Too many lines added to HLHS module.                       ",
    "100 Device Window does not exist.                              ",
    "101 Device Window already exists.                              ",
    "102+Illegal Device Window. Attempt to close Device Window 1,   ",
    "    or a window not created by GRIP-F.                         ",
    "103 Parent Device Window does not exist.                       ",
    "104+Illegal reparent command.                                  ",
    "    A top-level window may not be reparented.                  ",
    "105 Illegal Device Window identifier.                          ",
    "106 Illegal operation for this type of Device Window.          ",
    "107 Referenced Device Window does not exist.                   ",
};

}  // namespace

std::span<const std::string_view> gripMessageTable() { return kGripMessages; }

std::span<const std::string_view> gripMessageLines(int error) {
  if (error < 0 || error > 999) return {};
  const char digits[3] = {static_cast<char>('0' + error / 100), static_cast<char>('0' + error / 10 % 10),
                          static_cast<char>('0' + error % 10)};
  const std::string_view key(digits, 3);
  for (std::size_t first = 0; first < kGripMessages.size(); ++first) {
    if (kGripMessages[first].substr(0, 3) != key) continue;
    std::size_t last = first;
    while (kGripMessages[last][3] == '+' && last + 1 < kGripMessages.size()) ++last;
    return std::span<const std::string_view>(kGripMessages).subspan(first, last - first + 1);
  }
  return {};
}

}  // namespace kestra
