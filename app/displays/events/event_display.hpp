// The event display: an event drawn as a diagram of boxes. In single-layer
// mode (the setting "GRA PLO EVEN" 1) the event is one diagram at the
// centre; in multiple-layer mode a union or an intersection is opened one
// level, each subevent a diagram of its own, those of a union side by side
// in a row, those of an intersection one above the other between two rails,
// all at a scale that keeps 6 box units across and 10 rows within the
// picture. The diagrams are drawn straight with the graphics package's
// primitives in the picture's coordinates, 0 to 1 both ways.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// Draws the event EVENT (12 characters) in the graph display, with its name
// and description as titles at the foot. STATUS 0 drawn; -1 the name is
// not an event ("... is not an event", severity 102; nothing is opened), a
// subevent is not an event (the same message; the picture keeps only its
// titles), the subevents cannot be had, or a diagram failed (the others are
// drawn); otherwise the status of DISPOPEN (1).
void DISPLEVE(std::string_view EVENT, int& STATUS);

// Draws one level of the diagram of EVENT centred at (X, Y) with scale S:
// the box of a single or conditioned event (in single-layer mode a large box
// at the centre showing its sides or its two events, whatever X, Y and S),
// or the boxes of the subevents of a union (lines of 6, at most 10, in
// single-layer mode) or an intersection (columns of 10, at most 4), joined
// by continuation strokes and rails; more subevents than the layout holds
// are cut with a message (severity 101). STATUS 0 drawn; -1 when the event
// does not exist (severity 102) or its parts cannot be read (the model
// store's message); nothing is drawn then.
void EVDIAG(std::string_view EVENT, float X, float Y, float S, int& STATUS);

// Draws one box of scale S centred at (X, Y) holding NLINES (2 or 3) of
// LINES, centred, each cut to 12 (two lines) or 25 characters (three), with
// a connector tick at mid-height on both sides.
void EVDBOX(float S, float X, float Y, int NLINES, std::span<const std::string> LINES);

}  // namespace kestra
