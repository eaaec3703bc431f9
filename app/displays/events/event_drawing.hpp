// The event pictures drawn with a given pen: the box of one event, the
// diagram of one event level and the layers of the event display. EVDBOX,
// EVDIAG and DISPLEVE draw through these with the graphics package's pen;
// the tests record what they draw.
//
// Coordinates are those of the graph display's picture, 0 to 1 in both
// directions; every length of a diagram is a multiple of its scale.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/displays/events/event_pen.hpp"

namespace kestra {

// The event texts and the layout of the diagrams.
namespace event_layout {
inline constexpr std::size_t kNameWidth = 12;
inline constexpr std::size_t kTypeWidth = 12;
// Room for the subevents of a union or an intersection.
inline constexpr int kSubeventRoom = 500;
// One box unit: a box of two lines and its two connector ticks.
inline constexpr float kUnitWidth = 0.1417f;
inline constexpr float kHalfUnit = 0.07085f;
inline constexpr float kRowHeight = 0.0833f;
inline constexpr float kTick = 0.0167f;
// The single-layer layout: a union in lines of 6 boxes, at most 10 lines;
// an intersection in columns of 10 boxes, at most 4, kColumnPitch apart.
inline constexpr int kUnionPerLine = 6;
inline constexpr int kUnionLines = 10;
inline constexpr int kIntersectionPerColumn = 10;
inline constexpr int kIntersectionColumns = 4;
inline constexpr float kColumnPitch = 0.2717f;

// How the boxes of a union or an intersection are grouped: in lines of a
// union, in columns of an intersection.
struct Placement {
  int groups;    // lines or columns
  int perGroup;  // boxes in every group but the last
  int last;      // boxes in the last group
};

// N boxes in groups of at most PER, at most MAXGROUPS groups; CUTSHORT when
// they do not all fit. Without the one-layer limits (LIMITED false) one
// group holds all.
Placement place(int n, bool limited, int per, int maxGroups, bool& cutShort);

// The first WIDTH characters of TEXT without leading or trailing blanks.
std::string cut(std::string_view text, std::size_t width);
}  // namespace event_layout

// The type of event NAME ("SINGLE", "CONDITIONED", "UNION", "INTERSECTION",
// ...) without trailing blanks; empty when NAME is no event.
std::string eventTypeOf(std::string_view name);

// "NAME is not an event" (severity 102).
void sayNotAnEvent(std::string_view name);

// EVDBOX on PEN: the box of NLINES (2 or 3) text lines centred at (X, Y) at
// scale S, with a connector tick at mid-height on both sides. Two lines are
// cut to 12 characters each, three to 25.
void drawEventBox(EventPen& pen, float S, float X, float Y, int NLINES, std::span<const std::string> TEXTS);

// EVDIAG on PEN: one level of the diagram of event NAME at (X, Y), scale S.
// STATUS 0 drawn (also for a type that draws nothing); -1 the event does not
// exist ("... is not an event", severity 102) or its sides or subevents
// cannot be read (the model store's message); nothing is drawn then.
void drawEventDiagram(EventPen& pen, std::string_view NAME, float X, float Y, float S, int& STATUS);

// DISPLEVE's picture on PEN, into a display already open: the titles TITLE1
// and TITLE2 at the foot, then the event NAME of type TYPE as one diagram
// (layer mode 1, or a single or conditioned event) or its subevents laid out
// in a row (union) or a column between two rails (intersection). STATUS 0;
// -1 a subevent is not an event or the subevents cannot be had (the picture
// then shows the titles only), or a diagram failed (the others are drawn).
void drawEventLayers(EventPen& pen, std::string_view NAME, std::string_view TYPE, std::string_view TITLE1,
                     std::string_view TITLE2, int& STATUS);

}  // namespace kestra
