// The driver call: the dispatcher (through the device table), control
// requests, and the building, sending and taking apart of items.
#include "graphics/core/driver_call.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "graphics/core/device_table.hpp"
#include "graphics/core/error_report.hpp"
#include "graphics/core/package_hooks.hpp"

namespace kestra {
namespace {

constexpr int kRecordBufferFull = 13;  // error 1, severity 3: buffer limit exceeded
constexpr int kSendNoDevice = 43;      // error 4, severity 3: no current device
constexpr int kArrayTooLarge = 183;    // error 18, severity 3: array too large
constexpr int kSendDriverError = 233;  // error 23, severity 3: driver error

std::array<GripDriver, GRIP_DEVICES> replacedDrivers{};

void callDriver(int deviceNumber, int operation) {
  const GripDriverEntry entry = gripDriverEntry(deviceNumber);
  if (entry.driver != nullptr) {
    entry.driver(operation);
  } else if (!entry.dummyTag.empty()) {
    DRVDUM(operation, entry.dummyTag);
  }
}

void setItem(int itemWord, int length) {
  GripItemArea& item = gripState().item;
  item.word(1) = itemWord;
  item.length = length;
}

}  // namespace

GripDriverEntry gripDriverEntry(int deviceNumber) {
  if (deviceNumber >= 1 && deviceNumber <= GRIP_DEVICES) {
    GripDriver replaced = replacedDrivers[static_cast<std::size_t>(deviceNumber - 1)];
    if (replaced != nullptr) return {replaced, {}};
  }
  // Number 1 and every number outside the table reach the default pseudo
  // device.
  if (deviceNumber < 1 || deviceNumber > GRIP_DEVICES) deviceNumber = 1;
  const GripDeviceRow* row = gripDeviceRow(deviceNumber);
  if (row == nullptr) return {};
  return {row->driver, row->driver != nullptr ? std::string_view() : row->tag};
}

GripDriver gripSetDriver(int deviceNumber, GripDriver driver) {
  GripDriver& slot = replacedDrivers.at(static_cast<std::size_t>(deviceNumber - 1));
  GripDriver before = slot;
  slot = driver;
  return before;
}

void DRVDSP(int operation) { callDriver(gripState().devices.currentDeviceNumber, operation); }

void DRVCAL(int cls, int code) {
  GRIPSTATE& s = gripState();
  s.control.controlWord = cls * 256 + code;
  if (s.devices.currentSlot <= 0) ERRREP(kSendNoDevice, 0);
  if (code >= GRIP_CTL_PICTURE_FRAME && code <= GRIP_CTL_PICTURE_END && !s.segments.replaySuppression)
    gripRecordingHooks().replay(GRIP_CONTROL);
  DRVDSP(GRIP_CONTROL);
}

int gripItemWord(int type, int cls, int value) {
  const std::uint32_t word = static_cast<std::uint32_t>(value) * 256U +
                             static_cast<std::uint32_t>(cls) * 16U + static_cast<std::uint32_t>(type);
  return static_cast<int>(word);
}

GripItemFields gripDecodeItem(int word) {
  const auto bits = static_cast<std::uint32_t>(word);
  return GripItemFields{static_cast<int>(bits & 15U), static_cast<int>((bits >> 4) & 15U),
                        static_cast<int>(bits >> 8), static_cast<int>(bits >> 4), word >> 8};
}

int gripPackedChar(const GripItemArea& item, int k) {
  const auto word = static_cast<std::uint32_t>(item.words.at(static_cast<std::size_t>(1 + k / 2)));
  return static_cast<int>(k % 2 == 0 ? (word >> 8) & 255U : word & 255U);
}

int gripNumberWord(int type, int number) {
  return static_cast<int>(static_cast<std::uint32_t>(number) * 16U + static_cast<std::uint32_t>(type));
}

void PRMWRD(int type, int cls, int value) {
  setItem(gripItemWord(type, cls, value), 1);
  PRMOUT();
}

void PRMDAT(int type, int cls, std::span<const int> data) {
  const int count = static_cast<int>(data.size());
  if (count > GRIP_ITEM_DATA_WORDS) ERRREP(kArrayTooLarge, count);
  GripItemArea& item = gripState().item;
  for (int i = 0; i < count; ++i) item.word(i + 2) = data[static_cast<std::size_t>(i)];
  setItem(type == GRIP_ITEM_POINT ? gripItemWord(type, cls, 0) : gripItemWord(type, cls, count), count + 1);
  PRMOUT();
}

void PRMDAT(int type, int cls, std::span<const float> data) {
  std::array<int, GRIP_ITEM_DATA_WORDS> words{};
  const std::size_t count = data.size();
  if (count > words.size()) ERRREP(kArrayTooLarge, static_cast<int>(count));
  for (std::size_t i = 0; i < count; ++i) words[i] = std::bit_cast<int>(data[i]);
  PRMDAT(type, cls, std::span<const int>(words.data(), count));
}

void PRMNUM(int type, int number) {
  setItem(gripNumberWord(type, number), 1);
  PRMOUT();
}

namespace {

// A full record while a picture is recorded: the store makes room (a new
// block, or the library's staging area written out) and the item is sent
// again. Answers false when no room could be made.
bool makeRecordRoom() {
  GRIPSTATE& s = gripState();
  if (s.segments.recordPosition <= 0) return false;
  if (s.segments.storageKind == 1 && s.segments.bufferMode == 2) {
    if (gripRecordingHooks().moveRecord() == 0) return true;
    ERRREP(kRecordBufferFull, s.picture.pictureNumber);
  } else if (s.segments.storageKind == 2) {
    gripRecordingHooks().writeStaging();
    return true;
  }
  return false;
}

}  // namespace

void PRMOUT() {
  GRIPSTATE& s = gripState();
  if (s.devices.currentSlot <= 0) ERRREP(kSendNoDevice, 0);
  for (;;) {
    s.item.status = 0;
    if (s.routing.recordOnly || s.routing.recordAndDisplay) {
      gripRecordingHooks().replay(GRIP_OUTPUT);
      if (s.item.status == 0) {
        if (s.routing.recordAndDisplay || s.routing.display) DRVDSP(GRIP_OUTPUT);
        return;
      }
    } else {
      DRVDSP(GRIP_OUTPUT);
      if (s.item.status == 0) return;
    }
    if (s.item.status != 1 || !makeRecordRoom()) break;
  }
  ERRREP(kSendDriverError, s.item.status);
}

void DEVDAT(std::span<int> integers, int n, std::span<float> reals, int m) {
  GRIPSTATE& s = gripState();
  gripSetArgument(2);
  n = CHKIAR(n, 0, static_cast<int>(std::min<std::size_t>(integers.size(), GRIP_INQUIRY_INTEGERS)));
  gripSetArgument(4);
  m = CHKIAR(m, 0, static_cast<int>(std::min<std::size_t>(reals.size(), GRIP_INQUIRY_REALS)));
  for (int i = 1; i <= n; ++i) s.item.word(i) = 0;
  for (int i = 1; i <= m; ++i) s.item.setReal(i, 1.0F);
  s.control.datum(1) = n;
  s.control.datum(2) = 1;
  s.control.datum(3) = m;
  s.control.datum(4) = GRIP_INQUIRY_INTEGERS + 1;
  DRVCAL(4, GRIP_CTL_DEVICE_DATA);
  // A driver that does not answer the seventh real leaves 1.0 there.
  if (m >= 7 && s.item.real(7) > 0.99F) s.item.setReal(7, s.item.real(5));
  for (int i = 1; i <= n; ++i) integers[static_cast<std::size_t>(i - 1)] = s.item.word(i);
  for (int i = 1; i <= m; ++i) reals[static_cast<std::size_t>(i - 1)] = s.item.real(i);
}

}  // namespace kestra
