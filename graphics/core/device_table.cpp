// Reading the device table: the row of a device number, the plot file of a
// device code, and whether a device type draws on paper.
#include "graphics/core/device_table.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "graphics/core/grip_state.hpp"

namespace kestra {
namespace {

// The rows indexed by device number (0 unused), made on first use: the
// dispatcher looks a row up for every item it sends.
const std::array<const GripDeviceRow*, GRIP_DEVICES + 1>& rowsByNumber() {
  static const std::array<const GripDeviceRow*, GRIP_DEVICES + 1> rows = [] {
    std::array<const GripDeviceRow*, GRIP_DEVICES + 1> index{};
    for (const GripDeviceRow& row : gripDeviceTable())
      if (row.number >= 1 && row.number <= GRIP_DEVICES) index[static_cast<std::size_t>(row.number)] = &row;
    return index;
  }();
  return rows;
}

}  // namespace

int gripDeviceNumber(int type) {
  for (int i = 0; i < GRIP_DEVICES; ++i) {
    if (GRIP_DEVICE_TYPES[i] == type) return i + 1;
  }
  return 0;
}

void DEVINI() {
  GripDeviceState& d = gripState().devices;
  d = GripDeviceState{};
  d.deviceCount = GRIP_DEVICES;
  std::copy(std::begin(GRIP_DEVICE_TYPES), std::end(GRIP_DEVICE_TYPES), d.types.begin());
}

const GripDeviceRow* gripDeviceRow(int number) {
  if (number < 1 || number > GRIP_DEVICES) return nullptr;
  return rowsByNumber()[static_cast<std::size_t>(number)];
}

const GripPlotFile* gripPlotFile(int code) {
  const GripDeviceRow* row = gripDeviceRow(gripDeviceNumber(code % 100));
  if (row == nullptr) return nullptr;
  for (const GripPlotFile& file : row->files)
    if (file.variant == -1 || file.variant == code / 100) return &file;
  return nullptr;
}

bool gripPaperDevice(int type) {
  const GripDeviceRow* row = gripDeviceRow(gripDeviceNumber(type));
  return row != nullptr && !row->files.empty();
}

std::span<const GripOpenOption> gripOpenOptions(int type) {
  const GripDeviceRow* row = gripDeviceRow(gripDeviceNumber(type));
  return row != nullptr ? row->openOptions : std::span<const GripOpenOption>();
}

GripPageLayout gripPageLayout(int type) {
  const GripDeviceRow* row = gripDeviceRow(gripDeviceNumber(type));
  return row != nullptr ? row->page : GripPageLayout{};
}

}  // namespace kestra
