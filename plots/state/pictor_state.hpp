// The common state of the drawing library PICTOR: one static area, alive for
// the whole run, read and written by every PICTOR routine.
//
// Every group starts from its default member values, which are the values of
// a program just loaded; DWINIT puts the groups it owns back. The owners of a
// group may add fields to it (with their defaults); nobody reorders or renames
// fields.
//
// Display types (1 GRAPH, 2 2D, 3 3D), slots, curve slots, axes and colour
// numbers cross the interfaces as described (1-based, colour numbers from 0);
// the arrays here count from 0 and are reached through the accessors, which
// take the described numbers.
#pragma once

#include <array>
#include <string>

#include "graphics/core/grip_state.hpp"

namespace kestra {

// ---- Sizes ----------------------------------------------------------------------

inline constexpr int PICTOR_TYPES = 3;
inline constexpr int PICTOR_SLOTS = 6;          // slots of each type in the registry
inline constexpr int PICTOR_GRAPH_SLOTS = 6;    // GRAPH displays may use slots 1..6
inline constexpr int PICTOR_ELEMENT_SLOTS = 4;  // 2D and 3D displays slots 1..4
inline constexpr int PICTOR_NAME_WIDTH = 40;    // display names
inline constexpr int PICTOR_DEVICES = 10;       // entries of the device list
inline constexpr int PICTOR_EDGES = 10;         // polygon edge numbers with a colour each
inline constexpr int PICTOR_COLOURS = 256;      // room of the colour table
inline constexpr int PICTOR_CURVES = 100;       // entries of the curve list
inline constexpr int PICTOR_GRAPH_CURVES = 50;  // curve slots of one GRAPH display
inline constexpr int PICTOR_PLOT_TEXTS = 20;    // plot texts of one GRAPH display
inline constexpr int PICTOR_TITLES = 8;         // graph titles
inline constexpr int PICTOR_VALUE_ITEMS = 100;  // items of the value store
inline constexpr int PICTOR_REAL_POOL = 20000;  // words of the value store's real pool
inline constexpr int PICTOR_TEXT_POOL = 50000;  // characters of its text pool
inline constexpr int PICTOR_PAGE_CODES = 6;     // page-size codes 0..5

// Display type numbers.
enum PictorDisplayType : int { PICTOR_GRAPH = 1, PICTOR_2D = 2, PICTOR_3D = 3 };

// Widths of the fixed texts (values longer than these are cut; plot-file
// names are kept whole).
inline constexpr int PICTOR_LABEL_WIDTH = 50;  // LABPRG, LABVER
inline constexpr int PICTOR_TEXT_WIDTH = 60;   // LABCMP, LABFMT, GRTITL, axis and legend titles
inline constexpr int PICTOR_PLOT_TEXT_WIDTH = 26;
inline constexpr int PICTOR_COLOUR_NAME_WIDTH = 20;

// Object numbers of the colour choice (DWWGCO) and the primitive codes of the
// primitive-to-object assignment (DWWCIN); a curve k is object -k.
enum PictorObject : int {
  PICTOR_OBJ_NONE = 0,
  PICTOR_OBJ_POINT = 1,
  PICTOR_OBJ_LINE = 2,
  PICTOR_OBJ_POLYGON_SURFACE = 3,
  PICTOR_OBJ_POLYGON_EDGE = 4,
  PICTOR_OBJ_ELEMENT_CENTROID = 5,
  PICTOR_OBJ_ELEMENT_NODE = 6,
  PICTOR_OBJ_ELEMENT_EDGE = 7,
  PICTOR_OBJ_TEXT = 8,
};
inline constexpr int PICTOR_DEFAULT_COLOUR = -1;  // an object colour left to DWWGCO
inline constexpr int PICTOR_NO_COLOUR = -101;     // a colour that cannot be found

// ---- Groups ---------------------------------------------------------------------

// Library state words.
struct PictorWords {
  int RESSLT = 1;                                 // slot of the reserved display (GRAPH)
  int DRWTYP = -1;                                // -1 no drawing; 0 drawing open; 1..3 type being drawn
  std::array<int, PICTOR_TYPES> NXTSLT{1, 1, 1};  // next free slot of each type
  int SELSLT = 0;                                 // selected display; 0: none
  int SELTYP = 0;
};

// The object colours of one display (colour numbers, -1 default).
struct PictorObjectColours {
  int COLPNT = PICTOR_DEFAULT_COLOUR;
  int COLLIN = PICTOR_DEFAULT_COLOUR;
  int COLPSF = PICTOR_DEFAULT_COLOUR;
  std::array<int, PICTOR_EDGES> COLPED = [] {
    std::array<int, PICTOR_EDGES> e{};
    e.fill(PICTOR_DEFAULT_COLOUR);
    return e;
  }();
  int COLTXT = PICTOR_DEFAULT_COLOUR;
  // Kept for 2D and 3D displays only.
  int COLECN = PICTOR_DEFAULT_COLOUR;
  int COLEND = PICTOR_DEFAULT_COLOUR;
  int COLEED = PICTOR_DEFAULT_COLOUR;
};

// One entry of the display registry.
struct PictorDisplay {
  std::string DSPNAM = std::string(PICTOR_NAME_WIDTH, ' ');
  GripMatrix DISMAT = GRIP_IDENTITY;
  std::array<float, 4> DISVPR{0, 1, 0, 1};  // relative viewport xlo, xup, ylo, yup
  std::array<float, 6> DISFRM{};            // frame xlo, xup, ylo, yup, zlo, zup
  std::array<float, 6> DISWIN{};            // working window, same layout
  std::array<float, 3> DISCEN{};            // centre of the view
  float DISCHS = 1.0F;                      // character-size factor
  int DISFNT = 0;                           // font number of the display's texts
  int DISLTY = 1;                           // line type of DWDLIN for a given -1
  bool NEWVIW = true;                       // 2D, 3D: view not yet set from DISEYE
  std::array<float, 3> DISEYE{0.6F, -1.0F, 0.5F};
  PictorObjectColours colours;
};

// Geometry of the drawing being made.
struct PictorGeometry {
  std::array<float, 4> DEVVP{0, 1, 0, 1};
  std::array<float, 4> CURVP{0, 1, 0, 1};
  std::array<float, 6> CURWIN{0, 1, 0, 1, 0, 1};
  float CHWID = 0.0F;
  float CHHGT = 0.0F;
  float FRACW = 1.0F;
  float FRACH = 0.97F;
  // Where the legend of the graph being drawn begins (window units): its
  // title's line, the curves' entries stacking downward below it.
  float LEGX = 0.0F;
  float LEGY = 0.0F;
};

// Device set-up.
struct PictorDevices {
  std::string PLTPFX;             // plot-file prefix (folder), whole, no trailing blanks
  std::string PLTNAM = "PICTOR";  // plot-file name without extension, whole
  bool FILDEV = false;            // the current device draws on paper
  int DEVCOD = 21;                // current device code
  std::array<int, PICTOR_DEVICES> DEVCDS{21};
  int NDEV = 1;
  int PLTUNI = 0;                              // unit of the plot files written through a unit
  int PLTSCL = 4;                              // page-size code 1..5
  std::array<int, 4> WSWIN{50, 120, 30, 100};  // screen window: left, right, bottom, top
  int PLTFD = 0;                               // unit or descriptor of the open plot file
  // Usable page size in millimetres by page-size code 0..5: long side, short side.
  std::array<std::array<int, 2>, PICTOR_PAGE_CODES> PAGSIZ{
      {{1128, 780}, {780, 564}, {564, 390}, {390, 282}, {282, 195}, {195, 141}}};
  bool COLOUR = true;  // colour output on
  char ESCCHR = '@';   // escape character of drawn texts (DWOESC)
};

// Plot label and titles (texts cut to their widths, trailing blanks dropped).
struct PictorLabel {
  std::string LABPRG;
  std::string LABVER;
  std::string LABCMP;
  std::string LABFMT;
  std::array<std::string, PICTOR_TITLES> GRTITL{};
};

// Drawing settings.
struct PictorDrawing {
  int CHRTYP = 1;
  int DSPCOL = 1;
  int PLTCOL = 0;
  int HISFIL = -1;
  int BARFIL = -1;
  int PIEFIL = -1;
  int FNTMOD = 2;
  float FNTMM = 2.0F;
  float FNTFAC = 1.0F;
};

// The curve list.
struct PictorCurveList {
  int CRVNXT = 1;  // number of the next new curve
  int CRVCUR = 0;  // current curve; 0: none
  // Per curve: value-store identifiers of its X, Y, Z, label and bar-width
  // vectors; -1 when absent.
  std::array<std::array<int, 5>, PICTOR_CURVES> CRVVEC = [] {
    std::array<std::array<int, 5>, PICTOR_CURVES> v{};
    for (auto& c : v) c.fill(-1);
    return v;
  }();
  std::array<std::string, PICTOR_CURVES> CRVLEG{};
};

// The value store: numbers and texts kept for later drawing.
struct PictorValueStore {
  int VSNEXT = 1;
  int VSCNT = 0;
  std::array<int, PICTOR_VALUE_ITEMS> VSID{};
  std::array<int, PICTOR_VALUE_ITEMS> VSBEG{};   // first position in its pool, 1-based
  std::array<int, PICTOR_VALUE_ITEMS> VSLEN{};   // length in elements
  std::array<int, PICTOR_VALUE_ITEMS> VSKIND{};  // 1 reals, 2 texts
  std::array<int, PICTOR_VALUE_ITEMS> VSWID{};   // width of one text element
  int VSRUSE = 0;
  int VSTUSE = 0;
  std::array<float, PICTOR_REAL_POOL> VSREAL{};
  std::string VSTEXT = std::string(PICTOR_TEXT_POOL, ' ');
};
inline constexpr int PICTOR_VALUE_REALS = 1;
inline constexpr int PICTOR_VALUE_TEXTS = 2;

// Position (from 0) in the value store's item table of the item ID; with KIND
// 0 of either kind. -1 when there is none.
int pictorFindValueItem(const PictorValueStore& v, int id, int kind = 0);

// The colour table and the primitive-to-object assignment.
struct PictorColours {
  int NCOL = 0;
  std::array<int, 2> LOGCOL{-1, -1};
  std::array<std::array<float, 3>, PICTOR_COLOURS> COLHLS{};  // hue, lightness, saturation
  std::array<std::string, PICTOR_COLOURS> COLNAM{};
  int FGCOL = 1;
  int BGCOL = 0;
  // PRIMOB(P, S): for primitives 1..8 (POINT, LINE, POLYGON-SURFACE,
  // POLYGON-EDGE, TEXT = 8) and slots 1..6, the object whose colour draws it:
  // -1 its own, 5, 6 or 7 an ELEMENT object.
  std::array<std::array<int, PICTOR_SLOTS>, 8> PRIMOB = [] {
    std::array<std::array<int, PICTOR_SLOTS>, 8> p{};
    for (auto& row : p) row.fill(-1);
    return p;
  }();
};

// The graph data of one GRAPH slot.
struct PictorGraphData {
  std::array<std::string, 3> GAXTIT{"X", "Y", "Z"};
  std::array<bool, 3> GAXLCK{false, false, false};
  std::string GLGTIT;
  std::array<std::string, PICTOR_PLOT_TEXTS> GPLTXT{};
  int GNPLTX = 0;
  std::array<bool, 3> GAXFIX{false, false, false};
  std::array<std::array<float, 3>, 3> GAXLIM{};  // per axis: minimum, maximum, step
  std::array<bool, 3> GAXLOG{false, false, false};
  std::array<int, 3> GAXFMT{0, 0, 0};
  int GGRID = 3;
  int GADJST = 1;
  bool GMKON = true;
  float GMKSIZ = 2.0F;
  std::string GPIEXP;
  std::string GPIPFX;
  bool GPILAB = true;
  bool GPIDAT = false;
  bool GPIPCT = true;
  int GPIPOS = 1;
  int GPIROT = 0;
  int GNCRV = 0;
  std::array<int, PICTOR_GRAPH_CURVES> GCID = filled(-1);
  std::array<bool, PICTOR_GRAPH_CURVES> GCDRAW = [] {
    std::array<bool, PICTOR_GRAPH_CURVES> d{};
    d.fill(true);
    return d;
  }();
  std::array<int, PICTOR_GRAPH_CURVES> GCCOL = filled(-1);
  std::array<int, PICTOR_GRAPH_CURVES> GCMRK = filled(-1);
  std::array<int, PICTOR_GRAPH_CURVES> GCLTY = filled(-1);
  std::array<int, PICTOR_GRAPH_CURVES> GCFIL = filled(-1);
  std::array<int, PICTOR_GRAPH_CURVES> GCKIND = filled(1);
  std::array<std::array<float, 3>, PICTOR_GRAPH_CURVES> GCCON = [] {
    std::array<std::array<float, 3>, PICTOR_GRAPH_CURVES> c{};
    c.fill({0.0F, 0.2F, 1.0F});
    return c;
  }();

 private:
  static constexpr std::array<int, PICTOR_GRAPH_CURVES> filled(int v) {
    std::array<int, PICTOR_GRAPH_CURVES> a{};
    a.fill(v);
    return a;
  }
};

struct PICTORSTATE {
  PictorWords words;
  // displays[T - 1][S - 1]
  std::array<std::array<PictorDisplay, PICTOR_SLOTS>, PICTOR_TYPES> displays{};
  PictorGeometry geometry;
  PictorDevices devices;
  PictorLabel label;
  PictorDrawing drawing;
  PictorCurveList curves;
  PictorValueStore values;
  PictorColours colours;
  // graphs[S - 1], GRAPH slots 1..6
  std::array<PictorGraphData, PICTOR_GRAPH_SLOTS> graphs{};

  PictorDisplay& display(int slot, int type) {
    return displays.at(static_cast<std::size_t>(type - 1)).at(static_cast<std::size_t>(slot - 1));
  }
  PictorGraphData& graph(int slot) { return graphs.at(static_cast<std::size_t>(slot - 1)); }
};

// The one instance.
PICTORSTATE& pictorState();

// Puts the whole area back to the values of a program just loaded, the
// initialised flag and the device list's flags included (for tests).
void pictorReset();

// OPT 1 sets the initialised flag (RESULT 0); any other OPT answers RESULT 0
// when the library is initialised, -1 when not. The flag is kept outside the
// area; pictorReset clears it.
void DWWINI(int OPT, int& RESULT);

// The highest slot of each type: 6 for GRAPH, 4 for 2D and 3D.
int pictorSlotLimit(int type);

// TEXT cut to WIDTH characters, trailing blanks dropped.
std::string pictorField(std::string_view text, int width);
// A display name as the registry keeps it: cut or blank-padded to 40.
std::string pictorName(std::string_view name);

// The version record of the drawing library.
void VRPICTOR(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
              std::string& remark, std::string& date);

}  // namespace kestra
