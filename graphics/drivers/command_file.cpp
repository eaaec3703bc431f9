// The command-file device: output items stored as records of 280 words.
#include "graphics/drivers/command_file.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/text/blank_text.hpp"
#include "graphics/core/driver_call.hpp"
#include "graphics/core/driver_options.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

constexpr std::array<char, 4> kCmdMagic = {'K', 'G', 'R', 'P'};
constexpr int kCmdPackedBit = 1024;
// The device description: a colour table (bit 0) and capability bit 3.
constexpr int kCmdCapabilities = 9;
// The open status of a file that cannot be opened: error 13, severity 3.
constexpr int kCmdOpenRefused = 133;
// Error 23, severity 3: the driver's record did not reach its file.
constexpr int kCmdWriteFailed = 233;
// Integer device option 3 set to 1: points keep their z.
constexpr int kCmdNoPackingOption = 9;  // its data word with the open parameters
// The real answers of the device data inquiry; the fifth is the one whose
// single-precision bits are 3B0039B3.
constexpr std::array<float, 6> kCmdRealAnswers = {1.0F,  1.0F, 1.0F, 1.0F, std::bit_cast<float>(0x3B0039B3),
                                                  0.001F};

// The driver's state, static for the run.
struct GRIPCMDSTATE {
  std::array<int, GRIPCMD_RECORD_WORDS> record{};
  int position = 2;      // next position in the record, 2..280 (from 1)
  bool packing = true;   // points are stored without z
  std::string fileName;  // whole, trailing blanks dropped
  int openStatus = 0;    // 0, or 133 when the file could not be opened
  bool fileOpen = false;
  bool failed = false;  // a write failed and was reported: nothing more is written
};

GRIPCMDSTATE g_gripcmd;

int cmdMagicWord() {
  int word = 0;
  std::memcpy(&word, kCmdMagic.data(), sizeof word);
  return word;
}

// The open: a record of zeros but the magic, packing on.
void cmdNewRecord() {
  GRIPCMDSTATE& s = g_gripcmd;
  s.record.fill(0);
  s.record[0] = cmdMagicWord();
  s.position = 2;
  s.packing = true;
}

// Writes a text line to standard output at once, so that it stands before
// whatever is read next.
void cmdTerminalLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// One line typed on standard input, without its line end ("\r\n" counts as
// one); empty at the end of input.
std::string cmdTypedLine() {
  std::string line;
  for (int c = std::getc(stdin); c != EOF && c != '\n'; c = std::getc(stdin)) line += static_cast<char>(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Text option 1 of the device being opened: the file's name, or "" when
// none was given.
std::string cmdNameOption() {
  std::array<int, 1> lengths{};
  std::array<std::string, 1> texts = {std::string(50, ' ')};
  DRVOPT({}, 0, {}, 0, lengths, texts, 1);
  return lengths[0] > 0 ? texts[0].substr(0, static_cast<std::size_t>(lengths[0])) : std::string();
}

// Writes the current record; answers false when it did not reach the file.
bool cmdWriteRecord() {
  GRIPCMDSTATE& s = g_gripcmd;
  if (!s.fileOpen) return false;
  const auto bytes = std::as_bytes(std::span<const int>(s.record));
  // Flushed at once, so that a full disk is seen at the record it cuts off.
  return platform::unitWriteRecord(GRIPCMD_UNIT, bytes) == platform::IOS_OK &&
         platform::unitFlush(GRIPCMD_UNIT) == platform::IOS_OK;
}

}  // namespace

void DrvCmdReset() {
  if (g_gripcmd.fileOpen) platform::unitClose(GRIPCMD_UNIT);
  g_gripcmd = GRIPCMDSTATE{};
  cmdNewRecord();
}

int drvcmdOpenFile(std::string_view name) {
  GRIPCMDSTATE& s = g_gripcmd;
  if (s.fileOpen) platform::unitClose(GRIPCMD_UNIT);
  s.fileOpen = false;
  s.failed = false;
  std::string whole(trimBlanks(name));
  if (whole.empty()) {
    // List-directed output begins its line with a blank.
    cmdTerminalLine(" Name of file where GRIP-F commands are to be stored:");
    whole = std::string(trimBlanks(cmdTypedLine()));
  }
  s.fileName = whole;
  platform::UnitOpenSpec spec;
  spec.file = whole;
  // An existing file is rewritten from its start: nothing of it stays behind
  // the new records.
  spec.status = platform::UnitStatus::Replace;
  spec.access = platform::UnitAccess::Sequential;
  spec.form = platform::UnitForm::Unformatted;
  if (whole.empty() || platform::unitOpen(GRIPCMD_UNIT, spec) != platform::IOS_OK) {
    cmdTerminalLine(" Error when opening file");
    s.openStatus = kCmdOpenRefused;
    return s.openStatus;
  }
  s.fileOpen = true;
  s.openStatus = 0;
  return 0;
}

int drvcmdAppend(std::span<int> item) {
  GRIPCMDSTATE& s = g_gripcmd;
  if (item.empty()) return 0;
  // After a failed write the file is not continued with a hole in it.
  if (s.failed) return -1;
  std::size_t count = item.size();
  if (s.packing && gripDecodeItem(item[0]).type == GRIP_ITEM_POINT && (item[0] & kCmdPackedBit) == 0 &&
      count > 1) {
    item[0] += kCmdPackedBit;
    --count;
  }
  for (std::size_t k = 0; k < count; ++k) {
    s.record[static_cast<std::size_t>(s.position - 1)] = item[k];
    ++s.position;
    if (s.position > GRIPCMD_RECORD_WORDS) {
      if (!cmdWriteRecord()) {
        s.failed = true;
        return -1;
      }
      s.position = 2;
    }
  }
  return 0;
}

int drvcmdFinish() {
  GRIPCMDSTATE& s = g_gripcmd;
  if (!s.fileOpen) return s.failed ? 1 : 0;
  int answer = 0;
  if (s.failed) {
    answer = 1;
  } else if (!cmdWriteRecord()) {
    answer = -1;
  }
  if (platform::unitClose(GRIPCMD_UNIT) != platform::IOS_OK && answer == 0) answer = -1;
  s.fileOpen = false;
  if (answer != 0) s.failed = true;
  return answer;
}

void DRVCMD(int operation) {
  GRIPSTATE& state = gripState();
  GRIPCMDSTATE& s = g_gripcmd;
  switch (operation) {
    case GRIP_OPEN:
      cmdNewRecord();
      break;
    case GRIP_OUTPUT:
      // The presence probe (item word 0) is no item of the stream.
      if (state.item.word(1) == 0) break;
      state.item.status = drvcmdAppend(
          std::span<int>(state.item.words)
              .subspan(0, static_cast<std::size_t>(std::clamp(state.item.length, 0, GRIP_ITEM_WORDS))));
      break;
    case GRIP_CLOSE:
      // A file cut short is reported here, before anybody takes it for
      // written; a failure reported before is not reported again.
      if (drvcmdFinish() < 0) ERRREP(kCmdWriteFailed, -1);
      break;
    case GRIP_CONTROL: {
      GripControlArea& c = state.control;
      switch (gripControlCode(c.controlWord)) {
        case GRIP_CTL_OPEN_PARAMETERS:
          c.datum(6) = kCmdCapabilities;
          if (c.datum(kCmdNoPackingOption) == 1) s.packing = false;
          drvcmdOpenFile(cmdNameOption());
          break;
        case GRIP_CTL_DEVICE_DATA: {
          const int m = std::min<int>(c.datum(3), static_cast<int>(kCmdRealAnswers.size()));
          for (int i = 1; i <= m; ++i)
            state.item.setReal(i, kCmdRealAnswers[static_cast<std::size_t>(i - 1)]);
          break;
        }
        case GRIP_CTL_STATUS:
          c.datum(1) = s.openStatus;
          s.openStatus = 0;
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace kestra
