// The graphics package's one static area, GRIPSTATE: the core (first-use
// flags, error block, message mode), the devices and workstation slots, the
// picture state, the device options, the driver areas through which the
// package and every driver exchange items and requests, and one struct per
// attribute group (transformation, window, viewport, lines, markers,
// polygons, text, colour).
//
// Every group starts in its described start state through its default member
// initialisers; PKGINI (and so GRIPRST, graphics/core/grip_errors.hpp) puts
// the whole area back into that state. The owners of a group may add fields
// to it; nobody reorders or renames them, so that every room of the package
// can rely on the names.
//
// Word numbers of the driver areas and of the control data cross the driver
// interface and therefore count from 1, through the accessors word(i) and
// datum(i); the arrays behind them count from 0.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestra {

// ---- Sizes ----------------------------------------------------------------

inline constexpr int GRIP_FIRST_USE_FLAGS = 10;
inline constexpr int GRIP_SLOTS = 4;
inline constexpr int GRIP_DEVICES = 64;
inline constexpr int GRIP_ITEM_WORDS = 120;  // item word + at most 119 data words
inline constexpr int GRIP_ITEM_DATA_WORDS = 119;
inline constexpr int GRIP_INQUIRY_INTEGERS = 80;  // integer answers in item words 1..80
inline constexpr int GRIP_INQUIRY_REALS = 40;     // real answers in item words 81..120
inline constexpr int GRIP_CONTROL_DATA = 16;
inline constexpr int GRIP_VERSION = 9408;
inline constexpr int GRIP_MAX_DEVICE_CODE = 9999;
inline constexpr int GRIP_MAX_PICTURE = 268435455;
inline constexpr int GRIP_INTEGER_OPTIONS = 20;
inline constexpr int GRIP_REAL_OPTIONS = 20;
inline constexpr int GRIP_TEXT_OPTIONS = 10;
inline constexpr int GRIP_OPEN_INTEGER_OPTIONS = 10;  // handed to the driver with the open parameters
// A text option (a window title, a plot-file name) is kept whole; only a text
// longer than the longest file name the platform takes is refused.
inline constexpr int GRIP_TEXT_OPTION_CAPACITY = 4095;
inline constexpr int GRIP_STACK_LEVELS = 10;
inline constexpr int GRIP_PEN_TABLE = 8;
inline constexpr int GRIP_FILL_INDEXES = 8;  // hatch and pattern indexes 3..10
inline constexpr int GRIP_FILL_POINTS = 10000;
inline constexpr int GRIP_TEXT_SEGMENT = 80;

// Package states that an entry requires (ENTCHK).
inline constexpr int GRIP_STATE_ANY = -1;
inline constexpr int GRIP_STATE_PICTURE = 0;
inline constexpr int GRIP_STATE_DEVICE = 1;
inline constexpr int GRIP_STATE_DEVICE_NO_PICTURE = 2;
inline constexpr int GRIP_STATE_NO_PICTURE = 3;

// Driver operation codes.
inline constexpr int GRIP_OPEN = 1;
inline constexpr int GRIP_OUTPUT = 2;
inline constexpr int GRIP_CLOSE = 3;
inline constexpr int GRIP_CONTROL = 4;

// Words of the error block, in the order ERRBLK takes them (0-based here).
enum GripErrorWord : int {
  GRIP_ERR_NUMBER = 0,
  GRIP_ERR_ROUTINE = 1,
  GRIP_ERR_ARGUMENT = 2,
  GRIP_ERR_SEVERITY = 3,
  GRIP_ERR_CALL = 4,
  GRIP_ERR_VALUE = 5,
  GRIP_ERR_VERSION = 6,
};
using GripErrorBlock = std::array<int, 7>;

// ---- Driver areas -----------------------------------------------------------

// GRIPITEM with its real view GRIPREAL: one primitive item (word 1 the item
// word, words 2.. its data) or the answers of an inquiry (integers in words
// 1..80, reals in words 81..120).
struct GripItemArea {
  int status = 0;  // 0 taken, 1 cannot take it now, other: driver error
  int length = 0;  // words of the item: 1 + data words
  std::array<std::int32_t, GRIP_ITEM_WORDS> words{};

  // Word i, 1..120.
  std::int32_t& word(int i) { return words.at(static_cast<std::size_t>(i - 1)); }
  // GRIPREAL: real answer i, 1..40, the bits of item word 80 + i.
  float real(int i) const { return std::bit_cast<float>(words.at(static_cast<std::size_t>(79 + i))); }
  void setReal(int i, float value) {
    words.at(static_cast<std::size_t>(79 + i)) = std::bit_cast<std::int32_t>(value);
  }
  // Data word i of the item (item word i + 1) read or written as a real.
  float dataReal(int i) const { return std::bit_cast<float>(words.at(static_cast<std::size_t>(i))); }
  void setDataReal(int i, float value) {
    words.at(static_cast<std::size_t>(i)) = std::bit_cast<std::int32_t>(value);
  }
};

// GRIPCTL: one control request, class*256 + code, and its data words 1..16,
// in which the driver also answers.
struct GripControlArea {
  int controlWord = 0;
  std::array<std::int32_t, GRIP_CONTROL_DATA> data{};

  std::int32_t& datum(int i) { return data.at(static_cast<std::size_t>(i - 1)); }
  float realDatum(int i) const { return std::bit_cast<float>(data.at(static_cast<std::size_t>(i - 1))); }
  void setRealDatum(int i, float value) {
    data.at(static_cast<std::size_t>(i - 1)) = std::bit_cast<std::int32_t>(value);
  }
  void clear(int first, int last) {
    for (int i = first; i <= last; ++i) datum(i) = 0;
  }
};

// Routing flags of items between the device and the segment recording.
struct GripRouting {
  bool recordOnly = false;
  bool recordAndDisplay = false;
  bool display = true;
};

// ---- Devices and workstation slots -------------------------------------------

// One workstation slot: the device it holds and what its driver answered on
// opening.
struct GripSlot {
  int deviceNumber = 0;  // 0 = free
  int segmentClass = 0;
  int featureBits = 0;
  int capabilityBits = 0;
  int patternCount = 0;  // highest pattern index the device knows (field + 2, 0 and 15 give 127)
  int hatchCount = 0;    // highest hatch index the device knows, kept the same way
  int deviceWindow = 1;
  std::array<int, GRIP_PEN_TABLE> penTable{100, 0, 60, 30, 20, 50, 10, 40};
  std::array<bool, GRIP_FILL_INDEXES> hatchDefined{};    // indexes 3..10 at 0..7
  std::array<bool, GRIP_FILL_INDEXES> patternDefined{};  // indexes 3..10 at 0..7
};

// GRIPDEVTAB and GRIPWSLOT.
struct GripDeviceState {
  int deviceCount = GRIP_DEVICES;
  std::array<int, GRIP_DEVICES> types{};  // device number n at n - 1
  int currentDeviceNumber = 0;            // 0 = none
  int currentSlot = 0;                    // 1..4, 0 = none
  int currentType = -1;                   // -1 = none
  std::array<GripSlot, GRIP_SLOTS> slots{};
  int backgroundDevice = -1;

  // Slot i, 1..4.
  GripSlot& slot(int i) { return slots.at(static_cast<std::size_t>(i - 1)); }
};

// Options for the next NITDEV, read by the drivers through DRVOPT.
struct GripDeviceOptions {
  std::array<int, GRIP_INTEGER_OPTIONS> integers{};
  std::array<float, GRIP_REAL_OPTIONS> reals{};
  std::array<std::string, GRIP_TEXT_OPTIONS> texts{};  // without trailing blanks
};

// ---- Pictures and the segment store's words ------------------------------------

struct GripPictureState {
  int pictureNumber = 0;       // 0 = no picture open
  int noPictureReported = -1;  // -1 after start and picture end, 0 after begin, 1 once error 8 is out
  std::array<int, 4> fixedIntegers{0, 0, 0, 1};
  float fixedReal = 0.5F;
  int lineWidthWord = 0;  // 10 from the first picture begin on
};

struct GripSegmentWords {
  int retain = 0;
  int storageKind = 0;
  int bufferMode = 0;
  int libraryUnit = 0;
  int bufferChain = 0;  // a handle, never an address
  int recordPosition = 0;
  int currentBlock = 0;            // handle of the block the next picture is recorded in
  bool replaySuppression = false;  // control codes 66..69 do not reach the segment replay
};

// ---- Attribute groups -----------------------------------------------------------

using GripMatrix = std::array<float, 16>;  // 4x4, element (i, j) at (i-1) + 4(j-1)
inline constexpr GripMatrix GRIP_IDENTITY{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct GripTransformState {
  GripMatrix current = GRIP_IDENTITY;
  bool nonIdentity = false;
  int modificationMode = 0;
  GripMatrix work = GRIP_IDENTITY;
  GripMatrix product = GRIP_IDENTITY;
  int stackDepth = 0;
  std::array<GripMatrix, GRIP_STACK_LEVELS> stackMatrices{};
  std::array<bool, GRIP_STACK_LEVELS> stackNonIdentity{};
  int stackModeBits = 0;  // the newest level in the lowest bit
  // The inverse of the last WINUSR with flag 1; the identity until then, so
  // that a conversion before any inversion gives finite coordinates.
  GripMatrix inverseCache = GRIP_IDENTITY;
  int changed = 1;  // must be sent again before the next primitive
};

struct GripWindowState {
  int dimension = 0;  // 0 until WINDW/WINDW3, then 2 or 3
  std::array<float, 3> lower{0, 0, 0};
  std::array<float, 3> upper{1, 1, 1};
  std::array<float, 3> width{1, 1, 1};
  std::array<float, 3> centre{0.5F, 0.5F, 0.5F};
  float tolerance = 1e-6F;
};

struct GripViewportState {
  int dimension = 0;  // 0 until the first successful VPORT, then 2
  std::array<float, 3> width{1, 1, 1};
  std::array<float, 3> centre{0.5F, 0.5F, 0.5F};
};

struct GripLineState {
  std::array<float, 3> currentPosition{0, 0, 0};  // user coordinates
  std::array<float, 4> workPoint{0, 0, 0, 1};
  std::array<float, 4> lastTransformed{0, 0, 0, 1};  // homogeneous window coordinates
  bool pendingMove = true;
  int penFlag = 0;
  int relativeCode = 0;
  int planeFlag = 0;
  int currentLineType = 1;
  bool clipping = false;
  int clipResult = 0;
  std::array<float, 3> clipStart{0, 0, 0};
  std::array<float, 3> clipEnd{0, 0, 0};
  int changed = 1;
};

struct GripMarkerState {
  float size = 0;
  bool sizePending = true;
  int changed = 1;
};

struct GripPolygonState {
  int fillIndex = 0;
  int fillMethod = 0;
  // Hatch angles of indexes 3..10, in radians.
  std::array<float, GRIP_FILL_INDEXES> hatchAngles{
      0.75F * 3.14159265F,  0.5F * 3.14159265F,   0.25F * 3.14159265F,  0.0F,
      0.875F * 3.14159265F, 0.625F * 3.14159265F, 0.375F * 3.14159265F, 0.125F * 3.14159265F};
  float hatchSpacing = 0.01F;
  std::array<float, 2> hatchOrigin{0, 0};
  // Boundary points collected for software filling.
  std::vector<float> pointsX = std::vector<float>(GRIP_FILL_POINTS);
  std::vector<float> pointsY = std::vector<float>(GRIP_FILL_POINTS);
  std::vector<float> pointsZ = std::vector<float>(GRIP_FILL_POINTS);
  int pointCount = 0;
  // Polygon clipper, per clipping plane.
  std::array<std::array<float, 4>, 6> clipFirst{};
  std::array<std::array<float, 4>, 6> clipPrevious{};
  std::array<int, 6> clipPreviousSide{};
  std::array<bool, 6> clipHasFirst{};
  std::array<float, 4> firstOutput{};
  bool clipHaveOutput = false;  // the first output point of this boundary has been given out
};

struct GripTextState {
  int escape = 42;  // "*"
  float width = 0.0125F;
  float height = 0.025F;
  bool sizeSet = false;
  float widthRatio = 0.7F;
  float heightRatio = 0.5F;
  float angle = 0;
  float angleSin = 0;
  float angleCos = 1;
  float slant = 0;
  int softwareCharacters = 1;
  float justifyH = 0;
  float justifyV = 0;
  int requestedFont = 0;
  int softwareFont = 0;
  int textMode = 2;
  int nationalVariant = 2;
  int fontChanged = 1;
  int proportionsChanged = 1;
  int justificationChanged = 1;
  int changed = 1;  // the text group as a whole (BGNPIC)
  // Working fields of the text code.
  std::array<int, GRIP_TEXT_SEGMENT> segment{};
  int segmentCount = 0;
  int textStatus = 0;
  int caseMode = 1;
  std::array<float, 3> lineOffset{0, 0, 0};
  std::array<float, 3> advance{0, 0, 0};
  std::array<float, 3> up{0, 0, 0};
};

struct GripColourState {
  int currentIndex = 1;
};

// ---- The whole area ------------------------------------------------------------

struct GRIPSTATE {
  std::array<int, GRIP_FIRST_USE_FLAGS> firstUse{};  // [0] the package's own
  GripErrorBlock errorBlock{0, 0, 0, 0, 0, 0, GRIP_VERSION};
  int messageMode = 0;  // 0 numeric blocks, 1 text messages

  GripDeviceState devices;
  GripDeviceOptions options;
  GripPictureState picture;
  GripSegmentWords segments;
  GripRouting routing;
  GripItemArea item;        // GRIPITEM / GRIPREAL
  GripControlArea control;  // GRIPCTL

  GripTransformState transform;
  GripWindowState window;
  GripViewportState viewport;
  GripLineState line;
  GripMarkerState marker;
  GripPolygonState polygon;
  GripTextState text;
  GripColourState colour;

  int& errorWord(GripErrorWord w) { return errorBlock[static_cast<std::size_t>(w)]; }
};

// The package's one instance.
GRIPSTATE& gripState();

}  // namespace kestra
