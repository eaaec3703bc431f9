// The common states of the graph library (GRIPGRA) and of the surface library
// (GRIPSUR): one static area each, alive for the whole run.
//
// Every group starts in its set-up state through its default member
// initialisers; GRAINI and SURINI put their groups back by assigning a
// default-constructed group. The owners of a group may add fields to it (with
// their defaults); nobody reorders or renames fields, so that every room of
// the libraries can rely on the names.
//
// Axis, table and side numbers cross the interfaces 1-based; the arrays here
// count from 0 (axis k at [k - 1]).
#pragma once

#include <array>
#include <string>

#include "graphics/core/grip_state.hpp"

namespace kestra {

// ---- Sizes and fixed values ---------------------------------------------------

inline constexpr int GRAPH_STACK_LEVELS = 5;
inline constexpr int GRAPH_AXES = 3;
inline constexpr int GRAPH_MAX_POINTS = 10000;  // largest table of PLOTAB, PLOMAR, DEFAXX, DEFAXA, MIMATB
inline constexpr int GRAPH_MAX_BARS = 100;
inline constexpr int GRAPH_MAX_PIE = 30;
inline constexpr int GRAPH_BLANK_AREAS = 100;
inline constexpr int GRAPH_BLANK_ENTRIES = 1000;
inline constexpr float GRAPH_UNDEFINED = 1.0e30F;

// The libraries' first-use flags among the package's (GRIPSTATE::firstUse).
// The surface flag holds 0 (nothing set up), 2 (the graph library's set-up
// has prepared the shared part) or 1 (the surface library is set up).
inline constexpr int GRAPH_FIRST_USE_FLAG = 1;
inline constexpr int SURFACE_FIRST_USE_FLAG = 2;

// Annotation modes of an axis (AXANOT).
enum GraphAnnotation : int {
  GRAPH_ANNOTATE_BOTH = 0,
  GRAPH_ANNOTATE_LAST = 1,
  GRAPH_ANNOTATE_FIRST = 2,
  GRAPH_ANNOTATE_NONE = 3,
  GRAPH_ANNOTATE_CENTRE = 4,
};

// Positions in the text attributes copy: the ten reals of the package's
// text inquiry (DATCHR), 0-based.
enum GraphTextAttribute : int {
  GRAPH_TEXT_WIDTH = 0,
  GRAPH_TEXT_HEIGHT = 1,
  GRAPH_TEXT_WIDTH_FACTOR = 2,
  GRAPH_TEXT_HEIGHT_FACTOR = 3,  // r4 of the label placement
  GRAPH_TEXT_SINE = 4,
  GRAPH_TEXT_COSINE = 5,
  GRAPH_TEXT_FACTOR = 6,
  GRAPH_TEXT_ANGLE = 7,
  GRAPH_TEXT_JUSTIFY_H = 8,
  GRAPH_TEXT_JUSTIFY_V = 9,
};

// ---- Graph library state --------------------------------------------------------

// The routine stack shared by both libraries: the routine numbers of the
// nested public routines (depth 1 at [0]).
struct GraphFrame {
  int depth = 0;
  std::array<int, GRAPH_STACK_LEVELS> routines{};
  int savedCallCounter = 0;
};

// Page interval of each axis in page coordinates (the package's user
// coordinates).
struct GraphPage {
  std::array<float, GRAPH_AXES> lower{0.15F, 0.15F, 0.15F};
  std::array<float, GRAPH_AXES> upper{0.85F, 0.85F, 0.85F};
  std::array<bool, GRAPH_AXES> changed{true, true, true};
};

// Data interval and tick step of each axis; upper below lower with a
// negative step is a descending axis.
struct GraphAxisDefinition {
  std::array<float, GRAPH_AXES> lower{};
  std::array<float, GRAPH_AXES> upper{};
  std::array<float, GRAPH_AXES> step{};
  std::array<int, GRAPH_AXES> kind{};
  std::array<bool, GRAPH_AXES> defined{};
  std::array<bool, GRAPH_AXES> changed{};
};

// Data-to-page scales of axes 1 and 2: page = T(k,k) * data + T(k,4), T in
// the package's matrix layout (element (i, j) at (i-1) + 4(j-1)).
struct GraphScales {
  GripMatrix T = GRIP_IDENTITY;
  std::array<float, 2> pageStep{};
  std::array<float, 2> firstTick{};
  std::array<float, 2> firstTickOffset{};  // page offset of the first tick from the page lower
  std::array<int, 2> tickCount{};
  bool allScaled = false;
};

// The current axis record: where the axis lies and where its next element
// (ticks, labels, title) goes. Local coordinates (u along the axis from its
// page lower end, v across) map to page coordinates through M:
// x = M11 u + M12 v + M14, y = M21 u + M22 v + M24.
struct GraphCurrentAxis {
  int axis = 0;  // 0 none, 1 x, 2 y (3 for the surface library's z axis)
  int side = 0;  // 0 through the current position, 1 bottom/left, 2 top/right
  float lower = 0;
  float upper = 0;
  float step = 0;
  float firstTick = 0;
  float firstTickOffset = 0;
  float pageStep = 0;
  int tickCount = 0;
  float pageLength = 0;
  float offset = 0;        // outward offset, page units across the axis
  float outwardSign = -1;  // -1 or +1, away from the plot area
  GripMatrix M = GRIP_IDENTITY;
};

// Per axis 1..2 and side 1..2 ([axis-1][side-1]): whether an axis was drawn
// there and the outward offset it reached.
struct GraphAxisSides {
  std::array<std::array<bool, 2>, 2> drawn{};
  std::array<std::array<float, 2>, 2> savedOffset{};
};

struct GraphAnnotationModes {
  std::array<int, GRAPH_AXES> mode{};  // GraphAnnotation
};

// Which axis scales the values of tables 1..3 (x, y, second y; 0 = none)
// and the last value read from each.
struct GraphDataTables {
  std::array<int, 3> axis{1, 2, 3};
  std::array<float, 3> lastValue{};
};

// Hatch pattern of HACREP and the fixed settings of the bar charts.
struct GraphHatchSettings {
  int mainLines = 1;
  float mainWidth = 0;
  int crossLines = 0;
  float crossWidth = 0;
  float hatchSpacingMm = 2.0F;
  int barOutlineLineType = 1;
  float fillHatchSpacingMm = 0.3F;
};

// The pie chart and the options of PIESET.
struct GraphPieState {
  int stateMarker = 0;  // 0 never set up, 1 set up, 2 reset requested
  float centreX = 0.5F;
  float centreY = 0.5F;
  float radius = 0.35F;
  int segmentCount = 0;
  std::array<float, GRAPH_MAX_PIE> values{};
  float sum = 0;
  float sumPerRadian = 0;                         // S / (2 pi)
  std::array<float, GRAPH_MAX_PIE + 1> angles{};  // A(0..n)
  std::array<float, GRAPH_MAX_PIE> percent{};
  std::array<int, 3> automaticFormat{};  // mode, width, decimals
  int inside = 1;
  int rotate = 0;
  float explode = 0;
  float boxDistance = 0.5F;
  int arrow = 1;
  int angleMode = 1;
  float startAngle = 0;
  int justifyColumn = 0;
  float columnDistance = 0;
  int showData = 0;
  std::string dataText = " ";
  int showPercent = 1;
  std::string percentText = "%";
  std::string prefixText = " ";
  int textColour = -1;
  int boxColour = 0;
  int frameColour = -1;
  int textBox = 1;
  int frameBox = 1;
  int sumTo100 = 0;
  int outlineColour = -1;
  float innerDistance = 1.0F;
  float outerDistance = 1.0F;
  int arrowColour = -1;
  int segmentBlank = 1;
  std::array<int, 3> dataFormat{0, 0, 0};
  std::array<int, 3> percentFormat{2, 3, 1};
  int textJustify = 2;
  int leaderMode = 0;
  std::array<float, 2> leaderLengths{};
  int boxWidthMode = 0;
  float boxMinimumWidth = 0;
  float arrowSize = 0.3F;
  int boxPosition = 0;
};

// The list of blanking areas. An area occupies n + 2 consecutive entries of
// the point store: its bounding box (x min, y min; x max, y max), then its
// n points. Area numbers 1..100 at [0..99].
struct GraphBlanking {
  int areaCount = 0;
  int pointsUsed = 0;
  std::array<int, GRAPH_BLANK_AREAS> kind{};
  std::array<int, GRAPH_BLANK_AREAS> first{};
  std::array<int, GRAPH_BLANK_AREAS> count{};
  std::array<bool, GRAPH_BLANK_AREAS> active{};
  std::array<float, GRAPH_BLANK_ENTRIES> x{};
  std::array<float, GRAPH_BLANK_ENTRIES> y{};
  bool overflowReported = false;
};

struct GRAPHSTATE {
  GraphFrame frame;
  float undefinedValue = GRAPH_UNDEFINED;
  float smallTolerance = 1.0e-6F;
  GraphPage page;
  GraphAxisDefinition axes;
  GraphScales scales;
  GraphCurrentAxis current;
  GraphAxisSides sides;
  GraphAnnotationModes annotation;
  int axisLineType = 1;
  std::array<float, 10> textCopy{};  // GraphTextAttribute
  int labelDirection = 1;            // 1 plane axes, 0 the surface library's 3-D axes
  GraphDataTables tables;
  GraphHatchSettings hatch;
  GraphPieState pie;
  GraphBlanking blanking;
};

// The graph library's one instance.
GRAPHSTATE& graphState();

// ---- Surface library state ---------------------------------------------------------

// The view: mode 0 none, 2 default (vector in model axes, parallel), 3 from
// angles with perspective, 4 from angles, parallel.
struct SurfaceView {
  int mode = 0;
  std::array<float, 3> vector{};
  std::array<float, 3> axisScale{1.0F, 1.0F, 1.0F};
  std::array<bool, 3> axisScaleGiven{};
  bool parallel = false;
  bool valid = false;
};

// The 3-D plot transformation (row-vector convention of the description,
// kept in the package's matrix words) and the eye (w, x, y, z).
struct SurfaceTransform {
  float fitScale = 1.0F;
  GripMatrix plot = GRIP_IDENTITY;
  std::array<float, 4> eye{};
};

// The matrix being drawn, as M3MSET describes it. Rows run along x,
// columns along y; loops are (first, step, last).
struct SurfaceMatrix {
  int nx = 0;
  float xMinimum = 0;
  float yMinimum = 0;
  float xMaximum = 0;
  float yMaximum = 0;
  float dx = 0;
  float dy = 0;
  float dxReciprocal = 0;
  float dyReciprocal = 0;
  int firstRow = 0;
  int lastRow = 0;
  int firstColumn = 0;
  int lastColumn = 0;
  int rows = 0;
  int columns = 0;
  float tolerance = 0;
  std::array<float, 2> zRange{};
  float lowerLimit = 0;
  std::array<int, 3> rowLoop{};
  std::array<int, 3> columnLoop{};
};

// Surface-line settings: side mode 0 both sides, 1 upper, 2 lower, -1 no
// hidden-line removal.
struct SurfaceLineSettings {
  bool hiddenLines = true;
  int sideMode = 0;
  int pen = 1;
};

// The hidden-line drawing's own line state: the previous point with its
// visibility code, and the wall flags of the walks along x and y.
struct SurfaceLineState {
  std::array<float, 3> previous{};
  int previousCode = 0;
  std::array<bool, 2> wall{};
};

// Settings of PTSMAT.
struct SurfacePointSettings {
  int halfWidthX = 2;
  int halfWidthY = 2;
  float exponent = 2.0F;
};

// Settings of the contours (PLOCON).
struct SurfaceContourSettings {
  float firstLevel = 0;
  float lastLevel = 0;
  float levelStep = 0;
  int labelFormat = -2;
  int labelDecimals = -1;
  int labelWidthRule = 0;
  float referenceValue = 0;
  int labelFillColour = -2;
  int labelFrameColour = -2;
  int labelFrameLineType = 1;
  int labelTextColour = -1;
  std::array<float, 2> labelMargins{0.5F, 0.25F};
  float labelSpacing = -0.2F;
  float firstLabelPosition = 0.8F;
  bool blankLabelBoxes = false;
};

struct SURSTATE {
  SurfaceView view;
  SurfaceTransform transform;
  SurfaceMatrix matrix;
  SurfaceLineSettings lines;
  SurfaceLineState lineState;
  SurfacePointSettings points;
  SurfaceContourSettings contours;
};

// The surface library's one instance.
SURSTATE& surState();

}  // namespace kestra
