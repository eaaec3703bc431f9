// The event diagram: the box of one event and one level of an event's
// diagram (EVDBOX, EVDIAG), drawn straight with the graphics package's
// primitives into the picture the event display has opened.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/events/event_helpers.hpp"
#include "app/displays/events/event_display.hpp"
#include "app/displays/events/event_drawing.hpp"
#include "app/displays/events/event_pen.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "graphics/geometry/lines.hpp"
#include "graphics/text/text_output.hpp"
#include "model/object_queries.hpp"
#include "model/settings_queries.hpp"

namespace kestra {
namespace event_diagram {

using namespace event_layout;

// The box of a diagram.
constexpr float kBoxHeight = 0.0667f;
constexpr float kTwoLineWidth = 0.1083f;
constexpr float kThreeLineWidth = 0.1417f;
constexpr std::size_t kTwoLineCut = 12;
constexpr std::size_t kThreeLineCut = 25;
// Text size of every box, and of the detailed box of one-layer mode, whose
// size and scale are absolute.
constexpr float kCharWidth = 0.0083f;
constexpr float kCharHeight = 0.0167f;
constexpr float kDetailScale = 2.4f;
constexpr float kDetailCharWidth = 0.01992f;
constexpr float kDetailCharHeight = 0.04008f;
// The strokes that say a line or a column goes on.
constexpr float kContinuation = 0.05f;
// The texts of the sides of a single event.
constexpr std::size_t kSideNameWidth = 24;
constexpr std::size_t kDisplayNameWidth = 25;
constexpr std::size_t kRelationWidth = 2;

// The offset of the first of M boxes from the centre of their line, in
// pitches: the boxes lie symmetrically about the centre.
float firstOffset(int m) { return static_cast<float>(m - 1) / 2.0f; }

// The message of a union or an intersection with more subevents than the
// one-layer layout shows: HEADING, at most PER in a group (PERTEXT), GROUPS
// groups (GROUPTEXT), then the event's size and how many are shown.
void sayLayoutLimit(std::initializer_list<std::string_view> heading, int per, std::string_view perText,
                    int groups, std::string_view groupText, std::string_view name, int n) {
  bool first = true;
  for (std::string_view h : heading) {
    if (first)
      MSGPUT(h);
    else
      MSGADDTXT(1, h);
    first = false;
  }
  MSGADDINT(1, per);
  MSGADDTXT(1, perText);
  MSGADDINT(1, groups);
  MSGADDTXT(1, groupText);
  MSGPUT(trimBlanks(name));
  MSGADDTXT(1, "consists of");
  MSGADDINT(1, n);
  MSGADDTXT(1, "events.");
  MSGADDTXT(1, "Only the first");
  MSGADDINT(1, per * groups);
  MSGADDTXT(1, "events are shown.");
  MSGUSE(101);
}

// The texts of a subevent's box: its name and its type in initial capitals,
// or "No event" when it is none.
std::array<std::string, 2> subeventTexts(std::string_view name) {
  std::string type = eventTypeOf(name);
  if (type.empty())
    type = "No event";
  else
    STRADJUST(type, "Initial");
  return {std::string(trimBlanks(name)), type};
}

void drawSubeventBox(EventPen& pen, float s, float x, float y, std::string_view name) {
  const std::array<std::string, 2> texts = subeventTexts(name);
  drawEventBox(pen, s, x, y, 2, texts);
}

void drawUnion(EventPen& pen, std::string_view name, std::span<const std::string> subs, float x, float y,
               float s, bool oneLayer) {
  const int n = static_cast<int>(subs.size());
  bool cutShort = false;
  const Placement p = place(n, oneLayer, kUnionPerLine, kUnionLines, cutShort);
  if (cutShort)
    sayLayoutLimit({"The maximum number of events in a union", "that can be plotted is limited to:"},
                   kUnionPerLine, "on one line and a total of", kUnionLines, "lines.", name, n);
  const float firstY = y + firstOffset(p.groups) * kRowHeight * s;
  std::size_t next = 0;
  for (int line = 0; line < p.groups; ++line) {
    const int m = line == p.groups - 1 ? p.last : p.perGroup;
    if (m < 1) continue;
    const float ly = firstY - static_cast<float>(line) * kRowHeight * s;
    const float firstX = x - firstOffset(m) * kUnitWidth * s;
    for (int box = 0; box < m; ++box)
      drawSubeventBox(pen, s, firstX + static_cast<float>(box) * kUnitWidth * s, ly, subs[next++]);
    if (line > 0) {
      pen.line(firstX - kHalfUnit * s, ly, kEventPenMove);
      pen.line(firstX - (kHalfUnit + kContinuation) * s, ly, kEventPenContinuation);
    }
    if (line < p.groups - 1) {
      const float lastX = firstX + static_cast<float>(m - 1) * kUnitWidth * s;
      pen.line(lastX + kHalfUnit * s, ly, kEventPenMove);
      pen.line(lastX + (kHalfUnit + kContinuation) * s, ly, kEventPenContinuation);
    }
  }
}

void drawIntersection(EventPen& pen, std::string_view name, std::span<const std::string> subs, float x,
                      float y, float s, bool oneLayer) {
  const int n = static_cast<int>(subs.size());
  bool cutShort = false;
  const Placement p = place(n, oneLayer, kIntersectionPerColumn, kIntersectionColumns, cutShort);
  if (cutShort)
    sayLayoutLimit(
        {"The maximum number of events in an", "intersection that can be plotted", "is limited to:"},
        kIntersectionPerColumn, "in one column and a total of", kIntersectionColumns, "columns.", name, n);
  const float firstX = x - firstOffset(p.groups) * kColumnPitch * s;
  std::size_t next = 0;
  for (int column = 0; column < p.groups; ++column) {
    const int m = column == p.groups - 1 ? p.last : p.perGroup;
    if (m < 1) continue;
    const float cx = firstX + static_cast<float>(column) * kColumnPitch * s;
    const float topY = y + firstOffset(m) * kRowHeight * s;
    const float bottomY = topY - static_cast<float>(m - 1) * kRowHeight * s;
    for (int box = 0; box < m; ++box)
      drawSubeventBox(pen, s, cx, topY - static_cast<float>(box) * kRowHeight * s, subs[next++]);
    // The rails: the left one first, then the right one; each reaches out
    // with a tick at the diagram's height to meet the line it stands on.
    for (const float side : {-1.0f, 1.0f}) {
      const float rx = cx + side * kHalfUnit * s;
      pen.line(rx, topY, kEventPenMove);
      pen.line(rx, bottomY, kEventPenDraw);
      if (column > 0) {
        pen.line(rx, topY, kEventPenMove);
        pen.line(rx, topY + kContinuation * s, kEventPenContinuation);
      }
      if (column < p.groups - 1) {
        pen.line(rx, bottomY, kEventPenMove);
        pen.line(rx, bottomY - kContinuation * s, kEventPenContinuation);
      }
      pen.line(rx, y, kEventPenMove);
      pen.line(rx + side * kTick * s, y, kEventPenDraw);
    }
  }
}

// The detailed box of a single or conditioned event in one-layer mode: the
// two sides and the relation, or the two events and "given". False when
// they cannot be read (the model store has said why).
bool detailTexts(std::string_view name, bool single, std::array<std::string, 3>& texts) {
  int status = 0;
  if (single) {
    std::string lhs(kSideNameWidth, ' ');
    std::string rhs(kSideNameWidth, ' ');
    std::string relation(kRelationWidth, ' ');
    int lhsCoord = 0;
    int rhsCoord = 0;
    double lhsValue = 0.0;
    double rhsValue = 0.0;
    PIGESI(name, lhs, lhsCoord, lhsValue, relation, rhs, rhsCoord, rhsValue, status);
    if (status != 0) return false;
    std::string left(kDisplayNameWidth, ' ');
    std::string right(kDisplayNameWidth, ' ');
    PIVRCN(lhs, lhsCoord, lhsValue, left);
    PIVRCN(rhs, rhsCoord, rhsValue, right);
    texts = {left, relation, right};
    return true;
  }
  std::array<std::string, 2> events;
  events.fill(std::string(kNameWidth, ' '));
  int count = 0;
  PIGESB(name, count, events, status);
  if (status != 0) return false;
  texts = {events[0], "given", events[1]};
  return true;
}

}  // namespace event_diagram
namespace evd = event_diagram;

event_layout::Placement event_layout::place(int n, bool limited, int per, int maxGroups, bool& cutShort) {
  cutShort = false;
  if (!limited || n <= per) return {1, n, n};
  Placement p{(n + per - 1) / per, per, n % per == 0 ? per : n % per};
  if (p.groups > maxGroups) {
    cutShort = true;
    p = {maxGroups, per, per};
  }
  return p;
}

std::string event_layout::cut(std::string_view text, std::size_t width) {
  text = trimBlanks(text);
  return std::string(trimBlanks(text.substr(0, std::min(width, text.size()))));
}

std::string eventTypeOf(std::string_view name) {
  std::string type(event_layout::kTypeWidth, ' ');
  PIGETY("EVENT", name, type);
  return std::string(trimBlanks(type));
}

void sayNotAnEvent(std::string_view name) {
  MSGPUT("$$$$$$$$$$$$ is not an event");
  MSGFLDTXT(trimBlanks(name));
  MSGUSE(102);
}

void drawEventBox(EventPen& pen, float S, float X, float Y, int NLINES, std::span<const std::string> TEXTS) {
  const bool three = NLINES == 3;
  const float w = (three ? evd::kThreeLineWidth : evd::kTwoLineWidth) * S;
  const float h = evd::kBoxHeight * S;
  const float left = X - w / 2.0f;
  const float right = X + w / 2.0f;
  const float bottom = Y - h / 2.0f;
  pen.line(left, bottom, kEventPenMove);
  pen.line(right, bottom, kEventPenDraw);
  pen.line(right, Y + h / 2.0f, kEventPenDraw);
  pen.line(left, Y + h / 2.0f, kEventPenDraw);
  pen.line(left, bottom, kEventPenDraw);
  pen.line(left, Y, kEventPenMove);
  pen.line(left - event_layout::kTick * S, Y, kEventPenDraw);
  pen.line(right, Y, kEventPenMove);
  pen.line(right + event_layout::kTick * S, Y, kEventPenDraw);
  pen.justify(0.5f, 0.0f);
  static constexpr std::array<float, 2> kTwoLineBases = {0.0417f, 0.0125f};
  static constexpr std::array<float, 3> kThreeLineBases = {0.045f, 0.0267f, 0.0083f};
  const std::span<const float> bases =
      three ? std::span<const float>(kThreeLineBases) : std::span<const float>(kTwoLineBases);
  for (std::size_t i = 0; i < bases.size() && i < TEXTS.size(); ++i) {
    const std::string text = event_layout::cut(TEXTS[i], three ? evd::kThreeLineCut : evd::kTwoLineCut);
    if (text.empty()) continue;
    pen.line(X, bottom + bases[i] * S, kEventPenMove);
    pen.text(text);
  }
  pen.justify(0.0f, 0.0f);
}

void drawEventDiagram(EventPen& pen, std::string_view NAME, float X, float Y, float S, int& STATUS) {
  STATUS = 0;
  int mode = 0;
  DAGEIC("GRA PLO EVEN", mode);
  const bool oneLayer = mode == 1;
  const std::string type = eventTypeOf(NAME);
  if (type.empty()) {
    sayNotAnEvent(NAME);
    STATUS = -1;
    return;
  }
  pen.textSize(evd::kCharWidth * S, evd::kCharHeight * S);
  if (type == "SINGLE" || type == "CONDITIONED") {
    if (!oneLayer) {
      std::string shown = type;
      STRADJUST(shown, "Initial");
      const std::array<std::string, 2> texts = {std::string(trimBlanks(NAME)), shown};
      drawEventBox(pen, S, X, Y, 2, texts);
      return;
    }
    pen.textSize(evd::kDetailCharWidth, evd::kDetailCharHeight);
    std::array<std::string, 3> texts;
    if (!evd::detailTexts(NAME, type == "SINGLE", texts)) {
      STATUS = -1;
      return;
    }
    drawEventBox(pen, evd::kDetailScale, 0.5f, 0.5f, 3, texts);
    return;
  }
  if (type != "UNION" && type != "INTERSECTION") return;
  std::vector<std::string> subs(event_layout::kSubeventRoom, std::string(event_layout::kNameWidth, ' '));
  int count = 0;
  int status = 0;
  PIGESB(NAME, count, subs, status);
  if (status != 0) {
    STATUS = -1;
    return;
  }
  subs.resize(static_cast<std::size_t>(std::clamp(count, 0, event_layout::kSubeventRoom)));
  if (type == "UNION")
    evd::drawUnion(pen, NAME, subs, X, Y, S, oneLayer);
  else
    evd::drawIntersection(pen, NAME, subs, X, Y, S, oneLayer);
}

void EVDBOX(float S, float X, float Y, int NLINES, std::span<const std::string> TEXTS) {
  drawEventBox(graphicsEventPen(), S, X, Y, NLINES, TEXTS);
}

void EVDIAG(std::string_view NAME, float X, float Y, float S, int& STATUS) {
  drawEventDiagram(graphicsEventPen(), NAME, X, Y, S, STATUS);
}

namespace {

class GraphicsEventPen final : public EventPen {
 public:
  void line(float x, float y, int pen) override { LINE(x, y, pen); }
  void textSize(float width, float height) override { CSIZES(width, height); }
  void justify(float horizontal, float vertical) override { CJUST(horizontal, vertical); }
  void text(std::string_view text) override { CHARC(text); }
};

}  // namespace

EventPen& graphicsEventPen() {
  static GraphicsEventPen pen;
  return pen;
}

}  // namespace kestra
