// A driver for the graphics package's tests: put in place of a device
// number's driver (gripSetDriver), it records every call with the item or
// the control request it found, and answers as the test sets it up: the
// device description on the open parameters, a status on the status
// request, a status for output items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_state.hpp"

namespace kestra::griptest {

struct DriverCall {
  int operation = 0;
  int controlWord = 0;             // control requests
  std::vector<std::int32_t> data;  // control data 1..16 as sent
  std::vector<std::int32_t> item;  // item words 1..length as sent

  int code() const { return controlWord & 127; }
  int itemType() const { return item.empty() ? -1 : item[0] & 15; }
  int itemClass() const { return item.empty() ? -1 : (item[0] >> 4) & 15; }
};

struct RecordingDriver {
  std::vector<DriverCall> calls;
  int segmentClass = 4;
  int features = 0;
  int capabilities = 1;
  int openStatus = 0;    // answered on the status request
  int outputStatus = 0;  // answered on output items

  static RecordingDriver& instance() {
    static RecordingDriver driver;
    return driver;
  }

  static void drive(int operation) {
    RecordingDriver& self = instance();
    GRIPSTATE& s = gripState();
    DriverCall call;
    call.operation = operation;
    if (operation == GRIP_CONTROL) {
      call.controlWord = s.control.controlWord;
      call.data.assign(s.control.data.begin(), s.control.data.end());
      switch (call.code()) {
        case GRIP_CTL_OPEN_PARAMETERS:
          s.control.datum(4) = self.segmentClass;
          s.control.datum(5) = self.features;
          s.control.datum(6) = self.capabilities;
          break;
        case GRIP_CTL_STATUS:
          s.control.datum(1) = self.openStatus;
          break;
        default:
          break;
      }
    } else if (operation == GRIP_OUTPUT) {
      call.item.assign(s.item.words.begin(), s.item.words.begin() + std::max(s.item.length, 1));
      if (s.item.word(1) != 0) s.item.status = self.outputStatus;
    }
    self.calls.push_back(std::move(call));
  }

  void reset() { *this = RecordingDriver{}; }

  // The calls of one operation.
  std::vector<DriverCall> of(int operation) const {
    std::vector<DriverCall> out;
    for (const DriverCall& c : calls) {
      if (c.operation == operation) out.push_back(c);
    }
    return out;
  }
};

}  // namespace kestra::griptest
