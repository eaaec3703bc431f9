// The table printer's state as a whole, its initialisation, the program
// identification that heads every printed page, and the logical devices
// (print file, screen, semicolon-separated file).
#include <algorithm>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "base/tables/table_state.hpp"

namespace kestra {

PTSTATE& ptState() {
  static PTSTATE state;
  return state;
}

std::string padTo(std::string_view text, int width) {
  std::string out(text.substr(0, std::min(text.size(), static_cast<std::size_t>(width))));
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

namespace {

// The name checks shared by PTDEFDEV and PTSELDEV: 0, 92 or 93. The length
// that counts is the one without trailing blanks, so an all-blank name gives
// 92; the status text 94 (a blank name) is never answered.
int checkDeviceName(std::string_view name) {
  const std::string_view trimmed = trimBlanks(name);
  if (trimmed.empty()) return 92;
  if (trimmed.size() > 10) return 93;
  return 0;
}

// Device number of the name (names compare as 10-character texts, exactly);
// 0 when there is none.
int findDevice(std::string_view name) {
  const std::string_view trimmed = trimBlanks(name);
  PTSTATE& s = ptState();
  for (int i = 1; i <= s.deviceCount; ++i) {
    if (dev(i).name == trimmed) return i;
  }
  return 0;
}

// The text from its first non-blank character on, whole: it names a print
// file, and a cut name would open another file.
std::string fromFirstNonBlank(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(trimBlanks(text.substr(first)));
}

// The close goes through the page writer, so that a print file that could
// not take all of a report fails the run even where the caller only says 119.
void closeUnit(int device, int& status) {
  if (PgClosePrintFile(dev(device).unit, false) != 0) status = 119;
}

}  // namespace

void PTINIT(int dumpUnit, int& status) {
  PTSTATE& s = ptState();
  s = PTSTATE{};
  s.dumpUnit = dumpUnit;
  status = 0;
  s.systemName = padTo("", 8);
  s.programName = padTo("", 9);
  s.description = padTo("", 256);
  s.version = padTo("", 8);
  s.compilerTag = padTo("", 8);
  s.remark = padTo("", 131);
  s.date = padTo("", 11);
  for (std::string& line : s.programHeading) line = padTo("", PT_PROGRAM_LINE_WIDTH);
  for (PtDevice& d : s.device) {
    d.directory = "[]";
    d.file = "TABLOX";
    d.extension = ".LIS";
  }
  for (std::string& line : s.active.heading) line.assign(PT_OUTPUT_WIDTH, ' ');
  for (std::string& line : s.active.buffer) line.assign(PT_OUTPUT_WIDTH, ' ');
}

void PTPRGHDR(std::string_view systemName, std::string_view programName, std::string_view description,
              std::string_view version, std::string_view compilerTag, std::string_view remark,
              std::string_view date, std::span<const std::string> extraLines, int& status) {
  const int n = static_cast<int>(extraLines.size());
  if (n >= 5) {
    status = 3;
    return;
  }
  status = 0;
  PTSTATE& s = ptState();
  std::string first = padTo("PROGRAM: SSSSSSSS PPPPPPPPP VV.V-VV DD-MMM-YYYY", PT_PROGRAM_LINE_WIDTH);
  first.replace(9, 8, padTo(systemName, 8));
  first.replace(18, 9, padTo(programName, 9));
  first.replace(28, 7, padTo(version, 7));
  first.replace(36, 11, padTo(date, 11));
  s.programHeading[0] = first;

  s.systemName = padTo(systemName, 8);
  s.programName = padTo(programName, 9);
  s.description = padTo(description, 256);
  s.version = padTo(version, 8);
  s.compilerTag = padTo(compilerTag, 8);
  s.remark = padTo(remark, 131);
  s.date = padTo(date, 11);

  s.programHeading[1] = padTo("", PT_PROGRAM_LINE_WIDTH);
  const int copied = std::min(n, 4);
  for (int i = 0; i < copied; ++i) {
    s.programHeading[static_cast<std::size_t>(i + 2)] =
        padTo(extraLines[static_cast<std::size_t>(i)], PT_PROGRAM_LINE_WIDTH);
  }
  s.programLines = copied + 2;
}

void PTDEFDEV(std::string_view name, int unit, int type, int& device, int& status) {
  status = checkDeviceName(name);
  if (status != 0) return;
  if (type < 0 || type > 2) {
    status = 62;
    return;
  }
  if (const int found = findDevice(name); found != 0) {
    device = found;
    status = 95;
    return;
  }
  PTSTATE& s = ptState();
  if (s.deviceCount >= PT_MAX_DEVICES) {
    status = 1;
    return;
  }
  s.deviceCount += 1;
  device = s.deviceCount;
  PtDevice& d = dev(device);
  d.name = std::string(trimBlanks(name));
  d.unit = unit;
  d.type = type;
  d.open = 0;
  if (type == DEV_SCREEN) {
    d.width = 79;
    d.height = 24;
  } else {
    d.width = 131;
    d.height = PGSIZE();
  }
}

void PTSELDEV(std::string_view name, int& device, int& status) {
  status = checkDeviceName(name);
  if (status != 0) return;
  const int found = findDevice(name);
  if (found == 0) {
    status = 89;
    return;
  }
  ptState().currentDevice = found;
  device = found;
}

void PTSETFIL(std::string_view deviceName, std::string_view directory, std::string_view fileName,
              int& status) {
  status = 0;
  const int device = findDevice(deviceName);
  if (device == 0) {
    status = 89;
    return;
  }
  PtDevice& d = dev(device);
  if (d.type != DEV_PRINT && d.type != DEV_CSV) {
    status = 118;
    return;
  }
  if (trimBlanks(fileName).empty()) {
    status = 117;
    return;
  }
  if (d.open == 1) {
    closeUnit(device, status);
    if (status != 0) return;
  }
  d.directory = fromFirstNonBlank(directory);
  d.file = fromFirstNonBlank(fileName);
  d.extension = d.type == DEV_CSV ? ".csv" : ".LIS";
  d.open = 0;
}

void PTCLOSEF(bool all, int device, int& status) {
  status = 0;
  PTSTATE& s = ptState();
  if (!all) {
    // A number that names no device has no unit to close.
    if (device < 1 || device > s.deviceCount) return;
    closeUnit(device, status);
    return;
  }
  for (int i = 1; i <= s.deviceCount; ++i) {
    const PtDevice& d = dev(i);
    if ((d.type == DEV_PRINT || d.type == DEV_CSV) && d.open == 1) {
      closeUnit(i, status);
      if (status != 0) return;
    }
  }
}

void PTDEVSIZ(int device, int height, int width, int& status) {
  if (device < 1 || device > ptState().deviceCount) {
    status = 2;
    return;
  }
  status = 0;
  PtDevice& d = dev(device);
  if (width > 0) d.width = std::min(width, PT_MAX_DEVICE_WIDTH);
  if (height > 0) d.height = height;
}

void PTDEVPRE() {
  PTSTATE& s = ptState();
  // Without a current device there is nothing to prepare.
  if (s.currentDevice < 1 || s.currentDevice > s.deviceCount) return;
  const PtDevice& d = dev(s.currentDevice);
  if (d.type == DEV_SCREEN) PgSetLinesUsed(0);
  PgSetWidthClass(d.width <= 80 ? PG_CLASS_NARROW : (d.width <= 132 ? PG_CLASS_NORMAL : PG_CLASS_WIDE));
  s.subPageRestart = true;
}

}  // namespace kestra
