// A recording driver for the tests of the graphics layers.
#include "testsupport/graphics/recording_driver.hpp"

#include <bit>
#include <cstdint>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"

namespace kestra::graphtest {

// Stands in for a graphics device: drive() takes its request from the state shared through
// gripState(), and either writes the answer to a control request back there or adds to the
// recorder's lists. Lines and texts are built from points received earlier, so the order of the
// items decides the result. clear() empties both lists but keeps the positions and the line type.
GraphRecorder& GraphRecorder::instance() {
  static GraphRecorder recorder;
  return recorder;
}

void GraphRecorder::drive(int operation) {
  GraphRecorder& self = instance();
  GRIPSTATE& s = gripState();
  if (operation == GRIP_CONTROL) {
    if ((s.control.controlWord & 127) == GRIP_CTL_OPEN_PARAMETERS) {
      s.control.datum(4) = 4;
      s.control.datum(5) = 0;
      s.control.datum(6) = 1;
    } else if ((s.control.controlWord & 127) == GRIP_CTL_STATUS) {
      s.control.datum(1) = 0;
    } else if ((s.control.controlWord & 127) == GRIP_CTL_DEVICE_DATA) {
      s.item.setReal(4, self.metresPerUnit);
    }
    return;
  }
  if (operation != GRIP_OUTPUT) return;
  // Bits 0-3 hold the item type, bits 4-7 its class, and the bits from 8 up a line type or
  // character count.
  const std::int32_t word = s.item.word(1);
  const int type = word & 15;
  const int cls = (word >> 4) & 15;
  if (type == GRIP_ITEM_POINT) {
    const float x = std::bit_cast<float>(s.item.word(2));
    const float y = std::bit_cast<float>(s.item.word(3));
    // Must come before the position is moved, because the line starts at the old one.
    if (cls == 3) self.lines.push_back({self.position[0], self.position[1], x, y, self.lineType});
    if (cls == 1 || cls == 3) self.position = {x, y};
    if (cls == 1) self.textPoint = {x, y};
    if (cls == 5) self.textEnd = {x, y};
  } else if (type == GRIP_ITEM_SETTING && cls == 1) {
    self.lineType = word >> 8;
  } else if (type == GRIP_ITEM_TEXT) {
    const int n = word >> 8;
    std::string text;
    for (int i = 0; i < n; ++i) {
      // Two characters share a word, the first in the higher byte: n = 3 reads words 2, 2 and 3.
      const std::int32_t w = s.item.word(2 + i / 2);
      text.push_back(static_cast<char>(i % 2 == 0 ? (w >> 8) & 255 : w & 255));
    }
    self.texts.push_back({text, self.textPoint[0], self.textPoint[1], self.textEnd[0], self.textEnd[1]});
  }
}

}  // namespace kestra::graphtest
