// The pen of the event pictures: the four primitives of the graphics package
// that the event display and the event diagram draw with (LINE, CSIZES,
// CJUST, CHARC), behind one interface, so that the layout of a diagram is
// worked out once and either drawn or, in the tests, recorded.
#pragma once

#include <string_view>

namespace kestra {

// Pen codes of LINE that the event pictures use.
inline constexpr int kEventPenMove = 0;
inline constexpr int kEventPenDraw = 1;
inline constexpr int kEventPenContinuation = 4;

class EventPen {
 public:
  virtual ~EventPen() = default;
  // LINE: pen 0 moves to (x, y), pen 1 draws a line to it, pen 4 a
  // continuation stroke.
  virtual void line(float x, float y, int pen) = 0;
  // CSIZES: character width and height.
  virtual void textSize(float width, float height) = 0;
  // CJUST: horizontal and vertical justification fractions.
  virtual void justify(float horizontal, float vertical) = 0;
  // CHARC: the text at the current position.
  virtual void text(std::string_view text) = 0;
};

// The pen that draws with the graphics package into the open picture.
EventPen& graphicsEventPen();

}  // namespace kestra
