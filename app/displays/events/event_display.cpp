// The event display (DISPLEVE): the picture of a named event, as one diagram
// or, in multiple-layer mode, with a union or an intersection opened one
// level so that each subevent gets a diagram of its own.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/events/event_helpers.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "app/displays/events/event_display.hpp"
#include "app/displays/events/event_drawing.hpp"
#include "app/displays/frame/display_frame.hpp"
#include "base/text/blank_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/events.hpp"

namespace kestra {
namespace event_display {

using namespace event_layout;

constexpr std::size_t kTitleWidth = 40;
constexpr std::size_t kDescriptionWidth = 80;
// The titles at the foot of the picture.
constexpr float kTitleCharWidth = 0.01f;
constexpr float kTitleCharHeight = 0.02f;
constexpr float kTitle1Y = 0.042f;
constexpr float kTitle2Y = 0.02f;
// The layers: the left edge of a row, the room around an intersection in a
// row, and the extents that fit the picture at scale 1.
constexpr float kRowStart = 0.075f;
constexpr float kGap = 0.0167f;
constexpr int kColumnLimit = 6;
constexpr int kRowLimit = 10;
// A layout smaller than those extents is drawn larger, boxes and texts
// together, up to this scale. At scale 1 a box's lettering is 0.0167 of the
// picture high, smaller than the axis labels of the graphs (0.0206); on a
// screen pane of 500 pixels that is lettering 5 pixels high, a few boxes
// small in an empty frame. At 1.5 it is 0.025, between the axis labels and
// the titles.
constexpr float kLargestScale = 1.5f;
// A column of an intersection drawn as one diagram takes this many box
// units across.
constexpr float kColumnUnits = kColumnPitch / kUnitWidth;

struct Subevent {
  std::string name;
  std::string type;
  int count = 0;  // its subevents when it is a union or an intersection
  int width = 1;  // box units along the layout (a row, or rows of a column)
};

bool isCompound(std::string_view type) { return type == "UNION" || type == "INTERSECTION"; }

// The subevents of NAME with their types and sizes; false after the message
// when one is no event or they cannot be had.
bool readSubevents(std::string_view name, std::vector<Subevent>& subs) {
  std::vector<std::string> names(kSubeventRoom, std::string(kNameWidth, ' '));
  int count = 0;
  int status = 0;
  PIGESB(name, count, names, status);
  if (status != 0) return false;
  names.resize(static_cast<std::size_t>(std::clamp(count, 0, kSubeventRoom)));
  for (const std::string& n : names) {
    Subevent sub{std::string(trimBlanks(n)), eventTypeOf(n)};
    if (sub.type.empty()) {
      sayNotAnEvent(n);
      return false;
    }
    if (isCompound(sub.type)) {
      PIGENE(n, sub.count, status);
      if (status != 0) return false;
    }
    subs.push_back(sub);
  }
  return true;
}

// The extents of the layout in box units (columns) and rows, and the width
// of each subevent along it. A union lies in a row: a union subevent takes
// as many columns as it has subevents, an intersection subevent as many
// rows. An intersection lies in a column, the other way round. Any other
// subevent (single, conditioned) is one box.
void measure(bool row, std::vector<Subevent>& subs, int& columns, int& rows) {
  columns = 0;
  rows = 0;
  for (Subevent& sub : subs) {
    const int along = sub.type == (row ? "UNION" : "INTERSECTION") ? sub.count : 1;
    const int across = sub.type == (row ? "INTERSECTION" : "UNION") ? sub.count : 1;
    sub.width = along;
    if (row) {
      columns += along;
      rows = std::max(rows, across);
    } else {
      rows += along;
      columns = std::max(columns, across);
    }
  }
}

// The scale that fits COLUMNS box units across and ROWS rows into the
// picture, at most kLargestScale.
float layoutScale(float columns, float rows) {
  const float s1 = columns > 0.0f ? static_cast<float>(kColumnLimit) / columns : kLargestScale;
  const float s2 = rows > 0.0f ? static_cast<float>(kRowLimit) / rows : kLargestScale;
  return std::min({s1, s2, kLargestScale});
}

// The scale of NAME, of type TYPE, drawn as one diagram: a box, or in
// single-layer mode a union in lines of 6 (at most 10 lines) or an
// intersection in columns of 10 (at most 4). Such a diagram fits the
// picture at scale 1, which it keeps when it fills it; the detailed box of
// single-layer mode has a size of its own.
float diagramScale(std::string_view name, std::string_view type) {
  if (!isCompound(type)) return layoutScale(1.0f, 1.0f);
  int n = 0;
  int status = 0;
  PIGENE(name, n, status);
  if (status != 0 || n < 1) return 1.0f;
  bool cutShort = false;
  const bool isUnion = type == "UNION";
  const Placement p = isUnion ? place(n, true, kUnionPerLine, kUnionLines, cutShort)
                              : place(n, true, kIntersectionPerColumn, kIntersectionColumns, cutShort);
  const auto groups = static_cast<float>(p.groups);
  const auto perGroup = static_cast<float>(p.perGroup);
  const float scale = isUnion ? layoutScale(perGroup, groups) : layoutScale(groups * kColumnUnits, perGroup);
  return std::max(scale, 1.0f);
}

void drawRow(EventPen& pen, const std::vector<Subevent>& subs, float s, int& STATUS) {
  float x = kRowStart;
  for (const Subevent& sub : subs) {
    const float gap = sub.type == "INTERSECTION" ? kGap * s : 0.0f;
    const float half = static_cast<float>(sub.width) * kHalfUnit * s + gap;
    x += half;
    int status = 0;
    drawEventDiagram(pen, sub.name, x, 0.5f, s, status);
    if (status != 0) STATUS = status;
    x += half;
  }
}

void drawColumn(EventPen& pen, const std::vector<Subevent>& subs, int columns, int rows, float s,
                int& STATUS) {
  if (subs.empty()) return;
  const float h = kRowHeight * s;
  const float xl = 0.5f - static_cast<float>(columns) / 2.0f * kUnitWidth * s;
  const float xr = xl + static_cast<float>(columns) * kUnitWidth * s;
  std::vector<float> centres;
  float centre =
      0.5f + static_cast<float>(rows - 1) / 2.0f * h - static_cast<float>(subs[0].width - 1) / 2.0f * h;
  for (std::size_t i = 0; i < subs.size(); ++i) {
    if (i > 0) centre -= static_cast<float>(subs[i - 1].width + subs[i].width) / 2.0f * h;
    centres.push_back(centre);
  }
  const float middle = (centres.front() + centres.back()) / 2.0f;
  for (const auto& [rail, out] : {std::pair{xl, -1.0f}, std::pair{xr, 1.0f}}) {
    pen.line(rail, centres.front(), kEventPenMove);
    pen.line(rail, centres.back(), kEventPenDraw);
    pen.line(rail, middle, kEventPenMove);
    pen.line(rail + out * kGap * s, middle, kEventPenDraw);
  }
  for (std::size_t i = 0; i < subs.size(); ++i) {
    const int k = subs[i].type == "UNION" ? subs[i].count : 1;
    const float xs = 0.5f - static_cast<float>(k) / 2.0f * kUnitWidth * s;
    pen.line(xl, centres[i], kEventPenMove);
    pen.line(xs, centres[i], kEventPenDraw);
    pen.line(xs + static_cast<float>(k) * kUnitWidth * s, centres[i], kEventPenMove);
    pen.line(xr, centres[i], kEventPenDraw);
    int status = 0;
    drawEventDiagram(pen, subs[i].name, 0.5f, centres[i], s, status);
    if (status != 0) STATUS = status;
  }
}

}  // namespace event_display
namespace evs = event_display;

void drawEventLayers(EventPen& pen, std::string_view NAME, std::string_view TYPE, std::string_view TITLE1,
                     std::string_view TITLE2, int& STATUS) {
  STATUS = 0;
  int mode = 0;
  DAGEIC("GRA PLO EVEN", mode);
  pen.textSize(evs::kTitleCharWidth, evs::kTitleCharHeight);
  pen.justify(0.5f, 0.0f);
  // Centred on what they show: trailing blanks would move them off centre.
  pen.line(0.5f, evs::kTitle1Y, kEventPenMove);
  pen.text(event_layout::cut(TITLE1, evs::kTitleWidth));
  pen.line(0.5f, evs::kTitle2Y, kEventPenMove);
  pen.text(event_layout::cut(TITLE2, evs::kTitleWidth));
  pen.justify(0.0f, 0.0f);
  const std::string type(trimBlanks(TYPE));
  if (mode == 1 || !evs::isCompound(type)) {
    drawEventDiagram(pen, NAME, 0.5f, 0.5f, evs::diagramScale(NAME, type), STATUS);
    return;
  }
  std::vector<evs::Subevent> subs;
  if (!evs::readSubevents(NAME, subs)) {
    STATUS = -1;
    return;
  }
  const bool row = type == "UNION";
  int columns = 0;
  int rows = 0;
  evs::measure(row, subs, columns, rows);
  if (columns == 0 && rows == 0) return;
  const float s = evs::layoutScale(static_cast<float>(columns), static_cast<float>(rows));
  if (row)
    evs::drawRow(pen, subs, s, STATUS);
  else
    evs::drawColumn(pen, subs, columns, rows, s, STATUS);
}

void DISPLEVE(std::string_view NAME, int& STATUS) {
  STATUS = 0;
  const std::string type = eventTypeOf(NAME);
  if (type.empty()) {
    sayNotAnEvent(NAME);
    STATUS = -1;
    return;
  }
  std::string description(evs::kDescriptionWidth, ' ');
  PIGEDS("EVENT", NAME, description);
  DisplayScope display(STATUS);
  if (STATUS != 0) return;
  drawEventLayers(graphicsEventPen(), NAME, type, NAME, description, STATUS);
  display.close();
}

}  // namespace kestra
