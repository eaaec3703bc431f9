// Device lists of the graphics extension.
//
// The working lists are those whose drivers this system has, as the rows of
// the device table name them (graphics/drivers/device_table.cpp): the
// displays "WINDOWS" (72) and "DUMMY" (1); the hardcopy formats "POSTSCRIPT"
// (90), "HPGL-7550" (80), "WINDOWS-PRINTER" (6), "HPGL-2" (93) and
// "CGM-BINARY" (335). "KORVA-NEUTRAL" and "LN03-PLUS" reach dummy drivers and
// are never offered. The default of each list starts as its first entry.
#include "graphics/core/device_lists.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "base/text/blank_text.hpp"
#include "graphics/core/device_table.hpp"

namespace kestra {
namespace {

struct Device {
  std::string_view name;
  int code;
};

// The list of one kind from the device table, in the order offered.
std::vector<Device> listOf(GripListKind kind) {
  std::vector<GripListEntry> entries;
  for (const GripDeviceRow& row : gripDeviceTable())
    for (const GripListEntry& e : row.lists)
      if (e.list == kind) entries.push_back(e);
  std::sort(entries.begin(), entries.end(),
            [](const GripListEntry& a, const GripListEntry& b) { return a.place < b.place; });
  std::vector<Device> list;
  for (const GripListEntry& e : entries) list.push_back({e.name, e.code});
  return list;
}

const std::vector<Device>& displayList() {
  static const std::vector<Device> list = listOf(GripListKind::Display);
  return list;
}

const std::vector<Device>& hardcopyList() {
  static const std::vector<Device> list = listOf(GripListKind::Hardcopy);
  return list;
}

struct DevLstState {
  int displayDefault = displayList().front().code;
  int hardcopyDefault = hardcopyList().front().code;
};
DevLstState g_state;

// The name blank-padded or cut to the caller's element size.
void putName(std::string& out, std::string_view name) {
  const std::size_t width = out.size();
  out.assign(name.substr(0, std::min(width, name.size())));
  out.resize(width, ' ');
}

const Device* findCode(const std::vector<Device>& list, int code) {
  for (const Device& d : list)
    if (d.code == code) return &d;
  return nullptr;
}

void giveList(const std::vector<Device>& list, int defaultCode, std::span<std::string> names,
              std::span<int> codes, int& n, int& status) {
  const int room = static_cast<int>(std::min(names.size(), codes.size()));
  const int count = static_cast<int>(list.size());
  n = std::min(std::max(room, 0), count);
  status = 1;
  for (int i = 0; i < n; ++i) {
    putName(names[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(i)].name);
    codes[static_cast<std::size_t>(i)] = list[static_cast<std::size_t>(i)].code;
    if (list[static_cast<std::size_t>(i)].code == defaultCode) status = i + 1;
  }
  if (room < count) status = -1;
}

void giveDefault(const std::vector<Device>& list, int& defaultCode, std::span<std::string> names,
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
    giveList(displayList(), g_state.displayDefault, NAMES, CODES, N, STATUS);
  } else if (key == "HARDCOPY-LIST") {
    giveList(hardcopyList(), g_state.hardcopyDefault, NAMES, CODES, N, STATUS);
  } else if (key == "DISPLAY-DEFAULT") {
    giveDefault(displayList(), g_state.displayDefault, NAMES, CODES, STATUS);
  } else if (key == "HARDCOPY-DEFAULT") {
    giveDefault(hardcopyList(), g_state.hardcopyDefault, NAMES, CODES, STATUS);
  } else if (key == "DEVICE-NAME") {
    if (NAMES.empty() || CODES.empty()) {
      STATUS = -3;
      return;
    }
    if (const Device* d = findCode(displayList(), CODES[0])) {
      putName(NAMES[0], d->name);
      STATUS = 1;
    } else if (const Device* h = findCode(hardcopyList(), CODES[0])) {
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
