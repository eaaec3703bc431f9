// Device lists of the graphics extension.
//
// The working lists are those whose drivers this system has: the displays
// "WINDOWS" (72) and "DUMMY" (1); the hardcopy formats "POSTSCRIPT" (90),
// "HPGL-7550" (80), "WINDOWS-PRINTER" (6), "HPGL-2" (93) and "CGM-BINARY"
// (335). "KORVA-NEUTRAL" and "LN03-PLUS" reach dummy drivers and are never
// offered. The default of each list starts as its first entry.
#include "graphics/core/device_lists.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/text/blank_text.hpp"

namespace kestra {
namespace {

struct Device {
  std::string_view name;
  int code;
};

constexpr std::array<Device, 2> kDisplays = {{{"WINDOWS", 72}, {"DUMMY", 1}}};
constexpr std::array<Device, 5> kHardcopies = {
    {{"POSTSCRIPT", 90}, {"HPGL-7550", 80}, {"WINDOWS-PRINTER", 6}, {"HPGL-2", 93}, {"CGM-BINARY", 335}}};

struct DevLstState {
  int displayDefault = kDisplays[0].code;
  int hardcopyDefault = kHardcopies[0].code;
};
DevLstState g_state;

// The name blank-padded or cut to the caller's element size.
void putName(std::string& out, std::string_view name) {
  const std::size_t width = out.size();
  out.assign(name.substr(0, std::min(width, name.size())));
  out.resize(width, ' ');
}

template <std::size_t M>
const Device* findCode(const std::array<Device, M>& list, int code) {
  for (const Device& d : list)
    if (d.code == code) return &d;
  return nullptr;
}

template <std::size_t M>
void giveList(const std::array<Device, M>& list, int defaultCode, std::span<std::string> names,
              std::span<int> codes, int& n, int& status) {
  const int room = static_cast<int>(std::min(names.size(), codes.size()));
  const int count = static_cast<int>(M);
  n = std::min(std::max(room, 0), count);
  status = 1;
  for (int i = 0; i < n; ++i) {
    putName(names[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(i)].name);
    codes[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(i)].code;
    if (list[static_cast<std::size_t>(i)].code == defaultCode) status = i + 1;
  }
  if (room < count) status = -1;
}

template <std::size_t M>
void giveDefault(const std::array<Device, M>& list, int& defaultCode, std::span<std::string> names,
                 std::span<int> codes, int& status) {
  if (names.empty() || codes.empty()) {
    status = -2;
    return;
  }
  if (codes[0] > 0) defaultCode = codes[0];
  if (const Device* d = findCode(list, defaultCode)) {
    putName(names[0], d->name);
    codes[0] = d->code;
    status = 0;
    return;
  }
  putName(names[0], "UNKNOWN");
  status = -2;
}

}  // namespace

void DEVLST(std::string_view KEY, std::span<std::string> NAMES, std::span<int> CODES, int& N, int& STATUS) {
  const std::string_view key = trimBlanks(KEY);
  if (key == "DISPLAY-LIST") {
    giveList(kDisplays, g_state.displayDefault, NAMES, CODES, N, STATUS);
  } else if (key == "HARDCOPY-LIST") {
    giveList(kHardcopies, g_state.hardcopyDefault, NAMES, CODES, N, STATUS);
  } else if (key == "DISPLAY-DEFAULT") {
    giveDefault(kDisplays, g_state.displayDefault, NAMES, CODES, STATUS);
  } else if (key == "HARDCOPY-DEFAULT") {
    giveDefault(kHardcopies, g_state.hardcopyDefault, NAMES, CODES, STATUS);
  } else if (key == "DEVICE-NAME") {
    if (NAMES.empty() || CODES.empty()) {
      STATUS = -3;
      return;
    }
    if (const Device* d = findCode(kDisplays, CODES[0])) {
      putName(NAMES[0], d->name);
      STATUS = 1;
    } else if (const Device* h = findCode(kHardcopies, CODES[0])) {
      putName(NAMES[0], h->name);
      STATUS = 2;
    } else {
      putName(NAMES[0], "UNKNOWN");
      STATUS = -3;
    }
  } else {
    STATUS = -99;
  }
}

void DevLstReset() { g_state = DevLstState{}; }

}  // namespace kestra
