// The curve list of PICTOR and the curves of a GRAPH display. A curve is an
// entry of the curve list (numbers 1..100 until the next DWKCUR) naming the
// value-store items of its X, Y, Z, label (L) and bar-width (A) vectors and
// carrying a legend; a GRAPH display holds up to 50 curves in its curve slots,
// each with a kind (Points, Histogram, Bar2D, Bar3D, Pie2D, Surface, Contour),
// line, marker and fill types and colour. The same curve may stand in several
// displays, or twice in one.
//
// Status of the curve definers DWNCUR and DWNCU3: 0 done, also when nothing
// was done because a count is below 1; 1 the value store or the display is
// full; 2 the curve cannot be created (the curve list is full); 3 no GRAPH
// display is selected (reported by the state check). The output identifiers
// and the curve number are -1 until set; the items stored before a failing
// step stay in the store.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The vectors of a curve, in the order of the curve list's identifiers.
enum PictorVector : int {
  PICTOR_VEC_X = 0,
  PICTOR_VEC_Y = 1,
  PICTOR_VEC_Z = 2,
  PICTOR_VEC_L = 3,
  PICTOR_VEC_A = 4
};

// Defines an x/y curve of kind KIND in the selected GRAPH display: X and Y
// are stored as real items (IDX, IDY), a curve is created with them and the
// legend LEGEND (cut to 60), and added to the display (DWOCUR "ADD"). N is the
// count of each of X and Y: nothing is done when either is empty.
void DWNCUR(std::span<const float> X, std::span<const float> Y, std::string_view LEGEND,
            std::string_view KIND, int& IDX, int& IDY, int& CURVE, int& STATUS);

// Defines an x/y/z curve (the application passes the kinds "Surface" and
// "Contour") as DWNCUR does, with the counts NX, NY, NZ of X, Y, Z: nothing is
// done when any is empty.
void DWNCU3(std::span<const float> X, std::span<const float> Y, std::span<const float> Z,
            std::string_view LEGEND, std::string_view KIND, int& IDX, int& IDY, int& IDZ, int& CURVE,
            int& STATUS);

// Creates a curve (DWWCSL) with the vectors of the identifiers above 0 among
// IDX, IDY, IDZ and IDL (through DWOARR) and the legend LEGEND (DWOLEG); the
// new curve is the current one. CURVE: its number, -1 when the curve list is
// full. STATUS: that of DWWCSL (always 0 for a new curve).
void DWWCRV(int IDX, int IDY, int IDZ, int IDL, std::string_view LEGEND, int& CURVE, int& STATUS);

// CURVE 0 or above: makes it the current curve when it is below the next
// curve number (STATUS 0), else STATUS 1. CURVE negative: creates a curve
// (vectors absent, legend blank) and returns its number in CURVE; with 100
// curves nothing is created, without message, and CURVE stays negative;
// either way CURVE becomes the current curve (a negative current curve
// names none) and STATUS is 0.
void DWWCSL(int& CURVE, int& STATUS);

// Adds curve CURVE to the next curve slot of the selected GRAPH display (COPT
// beginning with A or a) and gives that slot the kind KIND as DWOCTY's put
// does (an unknown kind is reported and leaves it Points). STATUS: 0 added; 3 no GRAPH
// display selected (reported); 2 CURVE is not a created curve; 1 the display
// holds 50 curves; 0 and "DWOCUR called with unimplemented option:" with
// COPT (severity 5) for another option.
void DWOCUR(std::string_view COPT, int CURVE, std::string_view KIND, int& STATUS);

// The kind of curve CURVE in the selected GRAPH display (the first slot that
// holds it; none: nothing happens). G: KIND := the kind's name ("Points",
// "Histogram", "Bar2D", "Bar3D", "Pie2D", "Surface", "Contour"), blank for a
// code outside the table. P: KIND is matched (abbreviated, any case) and its
// code stored; a slot whose fill is still DEFAULT then takes the default fill
// of the kind (Histogram HISFIL, Bar2D and Bar3D BARFIL, Pie2D PIEFIL). A
// kind that matches nothing: "DWOCTY called with illegal curve type:" with
// the text (severity 2). Another option is reported (severity 2). Refused
// (reported) when no GRAPH display is selected.
void DWOCTY(std::string_view COPT, int CURVE, std::string& KIND);

// A vector identifier of the current curve: ARRAY "X" or "x", "Y" or "y", "Z"
// or "z" (whole texts), else beginning with A or a (bar widths) or L or l
// (labels); any other ARRAY does nothing. G: ID := -1, then the stored
// identifier when there is a current curve. P: stores ID when there is a
// current curve and the value store holds an item ID (of either kind);
// otherwise nothing happens, without message. Another option is reported
// (severity 5). No state check.
void DWOARR(std::string_view COPT, std::string_view ARRAY, int& ID);

// The legend of the current curve (60 characters). G: TEXT := empty, then the
// legend when there is a current curve. P: stores TEXT (cut to 60) when there
// is one. Another option is reported (severity 5). No state check.
void DWOLEG(std::string_view COPT, std::string& TEXT);

}  // namespace kestra
