// The two static areas of the message module ALERTS, shared by its building,
// issuing and status-word files: the message buffer MSGBUF and the control
// words MSGCTL. Only the message module's own files include this header.
#pragma once

#include <array>
#include <string_view>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

struct MSGBUF {
  // The 24 lines of 80 characters lie end to end, so that the field search
  // and a field fill read and write them as one run of 1920 characters.
  std::array<char, MSG_BUFFER_SIZE> text{};
  int lineCount = 0;       // lines of the message being built, 0..24
  int searchPosition = 1;  // 1-based position where the next field search resumes
  int maxLines = MSG_MAX_LINES;
  int lineWidth = MSG_LINE_WIDTH;
  int bufferSize = MSG_BUFFER_SIZE;

  MSGBUF() { text.fill(' '); }

  // Line n (1-based) as its 80 characters.
  std::string_view line(int n) const {
    return {text.data() + static_cast<std::size_t>(n - 1) * MSG_LINE_WIDTH, MSG_LINE_WIDTH};
  }
  char* lineData(int n) { return text.data() + static_cast<std::size_t>(n - 1) * MSG_LINE_WIDTH; }
};

inline constexpr int MSG_MAX_SEVERITY = 10;

struct MSGCTL {
  int logUnit = 0;
  int nstars = 0;                                    // NSTARS: margin width
  int mstaru = 0;                                    // MSTARU: highest severity
  int lstaru = 0;                                    // LSTARU: default severity
  std::array<int, MSG_MAX_SEVERITY + 1> suppress{};  // one counter per severity 0..10
  int iwar = 2;
  int ierr = 4;
  bool initialised = false;
  bool logChecked = false;  // the log's open state has been found out
  bool logOpen = false;
  bool abortNext = true;  // the next misuse report stops the program
};

MSGBUF& msgBuffer();
MSGCTL& msgControl();

// Non-fatal misuse report: the "NO ABORT" marker followed by the report.
void msgMisuseNonFatal(std::string_view routine, std::string_view text, int value);

}  // namespace kestra
