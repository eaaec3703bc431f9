// The option routines of a GRAPH display: graph titles, axis titles, legend
// title, contour levels, plot texts, fixed axis limits, axis spacing, text
// font and the line, marker and fill types of a curve, and the pie options.
//
// An option COPT is judged by its first letter, either case: G gets, P puts,
// L locks, U unlocks, except where a routine says otherwise. Texts that are
// got come back without trailing blanks; texts that are put are cut to their
// field's width (titles 60, plot texts 26). An AXIS text names X when it is
// "X", Y when it is "Y" (trailing blanks aside), Z otherwise. A routine with
// a state check reports a failed one as a programming error and does
// nothing; an option letter a routine does not know is reported as "<name>
// called with unimplemented option:" with COPT, at severity 5 (DWOTIT,
// DWOATI, DWOALM, DWOASP) or 2 (DWOLTI, DWOCON, DWOPTX). Bad values are
// reported (severity 2) and change nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Graph title N (1..8); other numbers are ignored without message (a get
// then answers empty). No state check.
void DWOTIT(std::string_view COPT, int N, std::string& TEXT);

// The title of an axis of the selected GRAPH display: G gets, P puts unless
// the title is locked (then silently nothing), L locks, U unlocks.
void DWOATI(std::string_view COPT, std::string_view AXIS, std::string& TEXT);

// The legend title of the selected GRAPH display.
void DWOLTI(std::string_view COPT, std::string& TEXT);

// The contour levels (minimum, maximum, step) of the last curve added to the
// selected GRAPH display. A put is stored only when STEP is not 0 and
// (MAXIMUM - MINIMUM) x STEP > 0; otherwise "DWOCON called with unusable
// contour levels:", a line "Min:" MINIMUM "  Max:" MAXIMUM "  Step:" STEP
// and "This setting is ignored.". With no curve in the display: "DWOCON called
// while no curve is active. Setting of contour levels ignored.".
void DWOCON(std::string_view COPT, float& MINIMUM, float& MAXIMUM, float& STEP);

// The plot texts of the selected GRAPH display (at most 20 of 26
// characters). P: the first min(n, 20) of TEXTS become the plot texts (n the
// count of TEXTS; none for an empty span). G: the first min(count kept, n)
// entries of TEXTS receive the kept texts; the rest are untouched.
void DWOPTX(std::string_view COPT, std::span<std::string> TEXTS);

// The fixed limits of an axis of the selected GRAPH display. P: stores FIXED
// and, only when it is true, MINIMUM, MAXIMUM and STEP. G: FIXED := the flag
// and, only when it is true, the three limits.
void DWOALM(std::string_view COPT, std::string_view AXIS, bool& FIXED, float& MINIMUM, float& MAXIMUM,
            float& STEP);

// The spacing of an axis of the selected GRAPH display. P: linear when the
// second character of SPACING is I or i (as in LINEAR or lin), logarithmic
// otherwise. G: SPACING := "LOG" or "LINEAR".
void DWOASP(std::string_view COPT, std::string_view AXIS, std::string& SPACING);

// A type of the display being drawn: COPT exactly "PUT" (trailing blanks
// aside) puts, anything else gets. OBJECT "TEXT": the font of the selected
// display (TYPE one of the fonts: STANDARD, SIMPLEX-ROMAN, COMPLEX-ROMAN,
// COMPLEX-ITALIC, DUPLEX-ITALIC). OBJECT "CURVE-LINE", "CURVE-MARKER",
// "CURVE-FILL": the line, marker or fill type of curve CURVE in the selected
// GRAPH display (the first slot holding it; none: nothing happens, without
// message); a get of a code outside the table leaves TYPE unchanged.
// Reported: an OBJECT that matches nothing ("DWOTYP called with illegal
// OBJECT:"), a TYPE that matches nothing ("DWOTYP called with illegal TYPE:"
// TYPE "when setting" OBJECT). Refused (reported) while no display is being
// drawn, and for the curve objects while no GRAPH display is selected.
void DWOTYP(std::string_view COPT, std::string_view OBJECT, int CURVE, std::string& TYPE);

// A pie option of the GRAPH display being drawn: COPT beginning with P or p
// puts, anything else gets. KEYWORD: EXPLODE (the label of the segment to
// explode, 60), PREFIX (the prefix of the segment values, 26), LABEL, DATA,
// PERCENT, ROTATE (CVAL "ON" or "OFF"), POSITION (CVAL "OUTSIDE", "DEFAULT"
// or "INSIDE"). Reported: a KEYWORD that matches nothing ("DWOPIE called with
// illegal COPT:"), a CVAL that is not one of the words allowed ("DWOPIE called
// with illegal CVAL:"). Refused (reported) while no display is being drawn;
// nothing happens while the selected display is not a GRAPH display.
void DWOPIE(std::string_view COPT, std::string_view KEYWORD, std::string& CVAL);

}  // namespace kestra
