// The device table, the workstation slots and the device entries.
#include "graphics/core/devices.hpp"

#include <algorithm>

#include "base/text/blank_text.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/segment_store.hpp"
#include "graphics/core/device_services.hpp"

namespace kestra {
namespace {

constexpr int kDeviceIllegalArgument = 112;  // error 11, severity 2: argument outside its range
constexpr int kUnusableDevice = 133;         // error 13, severity 3: device unknown or not usable

// The counts of the capability word's two 4-bit fields: the field value + 2,
// where the values 0 and 15 both stand for 127.
int capabilityCount(int capabilities, int shift) {
  const int field = (capabilities >> shift) & 15;
  return field == 0 || field == 15 ? 127 : field + 2;
}

// Slot index (1..4) of the open device of this type, 0 when none.
int slotOfType(int type) {
  GripDeviceState& d = gripState().devices;
  for (int i = 1; i <= GRIP_SLOTS; ++i) {
    const int number = d.slot(i).deviceNumber;
    if (number != 0 && d.types[static_cast<std::size_t>(number - 1)] == type) return i;
  }
  return 0;
}

void clearOptions() { gripState().options = GripDeviceOptions{}; }

// The count of an option call: n in -limit..limit and no more elements than
// given (a negative n sets one option from the first element).
int checkedOptionCount(int argument, int n, int limit, std::size_t given) {
  gripSetArgument(argument);
  const int room = static_cast<int>(std::min<std::size_t>(given, static_cast<std::size_t>(limit)));
  if (n < 0) return given > 0 ? CHKIAR(n, -limit, -1) : CHKIAR(n, 0, 0);
  return CHKIAR(n, 0, room);
}

}  // namespace

int NITTTY(int type, std::string_view name) {
  ENTCHK(0, GRIP_STATE_ANY);
  const std::string_view whole = trimBlanks(name);
  const bool keptAsOption = type == 8 || type == 3;
  const int capacity = keptAsOption ? GRIP_TEXT_OPTION_CAPACITY : GRIP_MAX_FILE_NAME;
  if (static_cast<int>(whole.size()) > capacity) {
    gripSetArgument(2);
    ERRREP(kDeviceIllegalArgument, static_cast<int>(whole.size()));
    return -1;
  }
  if (!keptAsOption) return GripFileOpen(whole);
  gripState().options.texts[0].assign(whole);
  return 99;
}

void NITDEV(int code) {
  if (!ENTCHK(1, GRIP_STATE_NO_PICTURE)) return;
  GRIPSTATE& s = gripState();
  gripSetArgument(1);
  CHKIAR(code, 0, GRIP_MAX_DEVICE_CODE);
  const int type = code % 100;
  const int variant = code / 100;
  const int number = gripDeviceNumber(type);
  if (number == 0) return ERRREP(kUnusableDevice, type);
  int freeSlot = 0;
  for (int i = 1; i <= GRIP_SLOTS; ++i) {
    const int held = s.devices.slot(i).deviceNumber;
    if (held == number) return ERRREP(kUnusableDevice, type);
    if (held == 0 && freeSlot == 0) freeSlot = i;
  }
  if (freeSlot == 0) return ERRREP(kUnusableDevice, type);

  s.devices.slot(freeSlot).deviceNumber = number;
  SELCOD(code);
  DRVDSP(GRIP_OPEN);

  GripControlArea& c = s.control;
  c.datum(1) = variant + (freeSlot - 1) * 4096;
  // The buffer-chain word is reached through GRIPSTATE: no address travels
  // in a word.
  c.datum(2) = 0;
  c.datum(3) = type * 256 + 2;
  c.clear(4, 6);
  for (int i = 1; i <= GRIP_OPEN_INTEGER_OPTIONS; ++i)
    c.datum(6 + i) = s.options.integers[static_cast<std::size_t>(i - 1)];
  DRVCAL(16, GRIP_CTL_OPEN_PARAMETERS);
  const int segmentClass = c.datum(4);
  const int features = c.datum(5);
  const int capabilities = type == 1 ? 1 : c.datum(6);

  c.datum(1) = 0;
  DRVCAL(1, GRIP_CTL_STATUS);
  const int status = c.datum(1);
  if (status != 0) {
    if (status % 10 >= 3) {
      s.devices.slot(freeSlot).deviceNumber = 0;
      SELCOD(-1);
    }
    ERRREP(status, type);
  }

  GripSlot& slot = s.devices.slot(freeSlot);
  slot.segmentClass = segmentClass;
  slot.featureBits = features;
  slot.capabilityBits = capabilities;
  slot.patternCount = capabilityCount(capabilities, 7);
  slot.hatchCount = capabilityCount(capabilities, 11);
  slot.deviceWindow = 1;
  slot.penTable = GripSlot{}.penTable;
  slot.hatchDefined.fill(false);
  slot.patternDefined.fill(false);
  clearOptions();
}

void NITOPT(std::span<const int> values, int n) {
  if (!ENTCHK(14, GRIP_STATE_ANY)) return;
  gripSetArgument(2);
  CHKIAR(n, 0, static_cast<int>(std::min<std::size_t>(values.size(), GRIP_OPEN_INTEGER_OPTIONS)));
  auto& integers = gripState().options.integers;
  for (int i = 0; i < GRIP_OPEN_INTEGER_OPTIONS; ++i) {
    integers[static_cast<std::size_t>(i)] = i < n ? values[static_cast<std::size_t>(i)] : 0;
  }
}

void DEVOPT(std::span<const int> integers, int ni, std::span<const float> reals, int nr,
            std::span<const std::string> texts, int nt) {
  if (!ENTCHK(19, GRIP_STATE_ANY)) return;
  GripDeviceOptions& o = gripState().options;
  ni = checkedOptionCount(2, ni, GRIP_INTEGER_OPTIONS, integers.size());
  nr = checkedOptionCount(4, nr, GRIP_REAL_OPTIONS, reals.size());
  nt = checkedOptionCount(6, nt, GRIP_TEXT_OPTIONS, texts.size());
  // Option i (1-based) from element e (0-based).
  auto each = [](int n, auto&& set) {
    if (n > 0) {
      for (int i = 1; i <= n; ++i) set(i, i - 1);
    } else if (n < 0) {
      set(-n, 0);
    }
  };
  each(ni, [&](int i, int e) {
    o.integers[static_cast<std::size_t>(i - 1)] = integers[static_cast<std::size_t>(e)];
  });
  each(nr,
       [&](int i, int e) { o.reals[static_cast<std::size_t>(i - 1)] = reals[static_cast<std::size_t>(e)]; });
  each(nt, [&](int i, int e) {
    const std::string_view text = trimBlanks(texts[static_cast<std::size_t>(e)]);
    if (static_cast<int>(text.size()) > GRIP_TEXT_OPTION_CAPACITY) {
      gripSetArgument(5);
      ERRREP(kDeviceIllegalArgument, static_cast<int>(text.size()));
      return;
    }
    o.texts[static_cast<std::size_t>(i - 1)].assign(text);
  });
}

void SELDEV(int code) {
  if (!ENTCHK(3, GRIP_STATE_NO_PICTURE)) return;
  gripSetArgument(1);
  CHKIAR(code, 0, GRIP_MAX_DEVICE_CODE);
  SELCOD(code);
}

void CLRDEV(int code, int mode) {
  if (!ENTCHK(4, GRIP_STATE_NO_PICTURE)) return;
  gripSetArgument(1);
  CHKIAR(code, 0, GRIP_MAX_DEVICE_CODE);
  const int remembered = gripState().devices.currentType;
  SELCOD(code % 100);
  gripSetArgument(2);
  CHKIAR(mode, 0, 255);
  CLRCUR(mode);
  SELCOD(remembered);
}

void RLSDEV(int code) {
  if (!ENTCHK(2, GRIP_STATE_NO_PICTURE)) return;
  GRIPSTATE& s = gripState();
  const int remembered = s.devices.currentType;
  gripSetArgument(1);
  CHKIAR(code, 0, GRIP_MAX_DEVICE_CODE);
  SELCOD(code);
  CLRCUR(255);
  DRVDSP(GRIP_CLOSE);
  s.devices.slot(s.devices.currentSlot).deviceNumber = 0;
  const int closedType = code % 100;
  if (closedType == remembered) {
    SELCOD(-1);
  } else {
    SELCOD(remembered);
  }
  if (closedType == s.devices.backgroundDevice) s.devices.backgroundDevice = -1;
}

void INQDRV(int code, int& answer) {
  if (!ENTCHK(5, GRIP_STATE_NO_PICTURE)) return;
  GRIPSTATE& s = gripState();
  const int number = gripDeviceNumber(code);
  if (number == 0 || code < 0) {
    answer = -2;
    return;
  }
  const int current = s.devices.currentDeviceNumber;
  s.devices.currentDeviceNumber = number;
  s.item.status = 0;
  s.item.length = 1;
  s.item.word(1) = 0;
  DRVDSP(GRIP_OUTPUT);
  answer = s.item.word(1) == 0 ? 1 : -1;
  s.devices.currentDeviceNumber = current;
}

void SELDWI(int window) {
  GRIPSTATE& s = gripState();
  s.item.length = 1;
  int answer = 1;
  DWICTL(403, window, 3, answer);
  if (answer == 0) s.devices.slot(s.devices.currentSlot).deviceWindow = window;
}

void SELCOD(int code) {
  GripDeviceState& d = gripState().devices;
  if (code == -1) {
    d.currentSlot = 0;
    d.currentDeviceNumber = 0;
    d.currentType = -1;
    return;
  }
  if (code % 100 == d.currentType) return;
  CHKIAR(code, 0, GRIP_MAX_DEVICE_CODE);
  const int slot = slotOfType(code % 100);
  if (slot == 0) return ERRREP(kUnusableDevice, code);
  if (gripState().picture.pictureNumber > 0 && slot != d.currentSlot) DRVCAL(0, GRIP_CTL_UPDATE);
  d.currentSlot = slot;
  d.currentDeviceNumber = d.slot(slot).deviceNumber;
  d.currentType = code % 100;
}

void CLRCUR(int mode) {
  PRMWRD(GRIP_ITEM_SETTING, GRIP_SET_CLEAR, mode);
  // What the store recorded for the slot is gone with the drawing.
  GRIPSTATE& s = gripState();
  int slot = s.devices.currentSlot;
  const int cls = s.devices.slot(slot).segmentClass;
  const bool keeps = cls >= 3 || (cls == 2 && s.devices.backgroundDevice >= 0);
  if (s.segments.bufferChain != 0 && (cls == 1 || keeps)) SEGOPS(4, slot);
}

void DWICTL(int routine, int window, int subCode, int& answer) {
  if (!ENTCHK(routine, GRIP_STATE_DEVICE_NO_PICTURE)) {
    answer = 1;
    return;
  }
  GRIPSTATE& s = gripState();
  PRMWRD(GRIP_ITEM_WINDOW, subCode, window);
  s.control.datum(1) = 0;
  DRVCAL(1, GRIP_CTL_STATUS);
  const int status = s.control.datum(1);
  if (status == 0) {
    answer = 0;
    return;
  }
  gripSetArgument(1);
  ERRREP(status, window);
  answer = 1;
}

int LENTRM(std::string_view text) { return static_cast<int>(trimBlanks(text).size()); }

}  // namespace kestra
