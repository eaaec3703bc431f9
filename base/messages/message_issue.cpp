// Issue of the built message: severities, the margin of stars, the message
// classes against the two thresholds, the suppression counters, the module's
// misuse and system-error reports and the message log.
#include <algorithm>
#include <string>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/message_state.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// Output lines are built in one work line of this width.
constexpr std::size_t kOutWidth = 100;

int messageClass(const MSGCTL& c, int severity) {
  if (severity >= c.ierr) return 2;
  if (severity >= c.iwar) return 1;
  return 0;
}

// Appends text to the work line, never beyond its width.
void appendCut(std::string& line, std::string_view text) {
  const std::size_t room = kOutWidth - std::min(line.size(), kOutWidth);
  line.append(text.substr(0, std::min(text.size(), room)));
}

// A buffer line without trailing blanks, at least one character.
std::string_view shownLine(int n) {
  std::string_view text = trimBlanks(msgBuffer().line(n));
  return text.empty() ? std::string_view(" ") : text;
}

// Hands buffer lines from..count to the line writer, indented past the margin.
void writeIndentedLines(const MSGCTL& c, std::string& work, int from) {
  const MSGBUF& b = msgBuffer();
  for (int n = from; n <= b.lineCount; ++n) {
    work.assign(std::min<std::size_t>(static_cast<std::size_t>(c.nstars) + 1, kOutWidth), ' ');
    appendCut(work, shownLine(n));
    work.resize(kOutWidth, ' ');
    AppMsgLine(-1, -1, work);
  }
}

int outputUnit() {
  int input = 0, output = 0;
  UTIOUNITS(2, input, output);
  return output;
}

}  // namespace

MSGCTL& msgControl() {
  static MSGCTL control;
  return control;
}

int MSGLOGUNIT() { return msgControl().logUnit; }

void msgMisuseNonFatal(std::string_view routine, std::string_view text, int value) {
  MSGMISUSE("NO ABORT", " ", 0);
  MSGMISUSE(routine, text, value);
}

void ALERTS(int logUnit, int& nstars, int& mstaru) {
  MSGCTL& c = msgControl();
  c.initialised = false;
  if (mstaru > MSG_MAX_SEVERITY) {
    msgMisuseNonFatal("ALERTS", "MSTARU TOO LARGE. MAX VALUE USED:", MSG_MAX_SEVERITY);
    mstaru = MSG_MAX_SEVERITY;
  }
  if (nstars < mstaru) {
    msgMisuseNonFatal("ALERTS", "NSTARS AND MSTARU INCOMPATIBLE. USING NSTARS:", mstaru);
    nstars = mstaru;
  }
  MSGBUF& b = msgBuffer();
  b.maxLines = MSG_MAX_LINES;
  b.lineWidth = MSG_LINE_WIDTH;
  b.bufferSize = MSG_BUFFER_SIZE;
  b.lineCount = 0;
  b.searchPosition = 1;
  c.logUnit = logUnit;
  c.nstars = std::max(nstars, 0);
  // A negative highest severity would leave no severity to issue with.
  c.mstaru = std::max(mstaru, 0);
  c.lstaru = 0;
  // The log unit may have changed: its open state is found out anew.
  c.logChecked = false;
  c.logOpen = false;
  MSGLVL("RESET", 0);
  MSGSEV(4, 2);
  MSGICK(0);
}

void MSGDSU(int severity) {
  MSGCTL& c = msgControl();
  if (severity >= 0 && severity <= c.mstaru) {
    c.lstaru = severity;
    return;
  }
  c.lstaru = std::min(std::max(severity, 0), c.mstaru);
  msgMisuseNonFatal("MSGDSU", "ILLEGAL VALUE OF LSTARU. USING:", c.lstaru);
}

void MSGSEV(int ierr, int iwar) {
  MSGCTL& c = msgControl();
  if (iwar < ierr) {
    c.ierr = ierr;
    c.iwar = iwar;
    return;
  }
  msgMisuseNonFatal("MSGSEV", "CALL IGNORED: IWAR MUST BE < IERR. IERR:", ierr);
}

void MSGLVL(std::string_view option, int level) {
  MSGCTL& c = msgControl();
  const std::string_view opt = trimBlanks(option);
  // Counters exist for severities 0..10 only; a higher level acts on them all.
  const int top = std::min(level, MSG_MAX_SEVERITY);
  if (opt == "OFF") {
    for (int s = 0; s <= top; ++s) c.suppress[static_cast<std::size_t>(s)] += 1;
  } else if (opt == "ON") {
    for (int s = 0; s <= top; ++s) {
      int& counter = c.suppress[static_cast<std::size_t>(s)];
      if (counter == 0) {
        msgMisuseNonFatal("MSGLVL", "ILLEGAL \"ON: CALL. LEVEL=", level);
        return;
      }
      counter -= 1;
    }
  } else if (opt == "RESET") {
    for (int s = 0; s < std::min(c.mstaru, MSG_MAX_SEVERITY + 1); ++s)
      c.suppress[static_cast<std::size_t>(s)] = 0;
  } else {
    std::string text = "ILLEGAL VALUE OF OPTION = ";
    text.append(option);
    if (text.size() > 79) text.resize(79);
    MSGMISUSE("MSGLVL", text, 0);
  }
}

void MSGICK(int k) {
  MSGCTL& c = msgControl();
  if (k == 0) {
    c.initialised = true;
    return;
  }
  if (!c.initialised) MSGMISUSE("MSGICK", "ALERTS HAS NOT BEEN INITIALISED", 0);
}

void MSGUSE(int isev) {
  MSGCTL& c = msgControl();
  int severity = 0;
  int classOffset = 0;
  bool stars = true;
  bool help = false;
  if (isev >= 0 && isev <= 98) {
    severity = std::min(isev, c.mstaru);
  } else if (isev == -1) {
    severity = c.lstaru;
  } else if (isev == 99) {
    severity = c.lstaru;
    classOffset = 100;
  } else if (isev >= 100) {
    severity = std::min(isev - 100, c.mstaru);
    classOffset = 100;
  } else if (isev == -100) {
    severity = 0;
    stars = false;
    help = true;
  } else {
    msgMisuseNonFatal("MSGUSE", "ILLEGAL VALUE OF ISEV=", isev);
    severity = c.lstaru;
  }
  const int endCode = help ? 110 : messageClass(c, severity) + classOffset;

  if (c.suppress[static_cast<std::size_t>(severity)] > 0) {
    MSGCLR();
    return;
  }
  const MSGBUF& b = msgBuffer();
  if (b.lineCount == 0) return;

  // Margin: NSTARS places, the last `severity` of them stars, then one blank.
  std::string work;
  work.reserve(kOutWidth);
  const std::size_t margin = std::min<std::size_t>(static_cast<std::size_t>(c.nstars), kOutWidth);
  const std::size_t starCount = stars ? std::min<std::size_t>(static_cast<std::size_t>(severity), margin) : 0;
  work.assign(margin - starCount, ' ');
  work.append(starCount, '*');
  appendCut(work, " ");
  appendCut(work, shownLine(1));
  work.resize(kOutWidth, ' ');
  AppMsgLine(-1, -1, work);
  writeIndentedLines(c, work, 2);
  AppMsgLine(endCode, -1, " ");
  MSGCLR();
}

void MSGMISUSE(std::string_view routine, std::string_view text, int value) {
  MSGCTL& c = msgControl();
  if (trimBlanks(routine) == "NO ABORT") {
    c.abortNext = false;
    return;
  }
  const int unit = outputUnit();
  auto write = [unit](std::string_view record) { platform::unitWriteLine(unit, record); };
  write("***** ILLEGAL USE OF \"ALERTS\" MODULE *****");
  write(std::string("      SUBROUTINE: ").append(routine));
  write(std::string("      ").append(text).append(" ").append(fortranI(value, 8)));
  const MSGBUF& b = msgBuffer();
  if (b.lineCount == 0) {
    write("      MESSAGE BUFFER IS EMPTY.");
  } else {
    write("      CONTENTS OF MESSAGE BUFFER:");
    for (int n = 1; n <= b.lineCount; ++n) {
      const std::string_view line = trimBlanks(b.line(n));
      if (line.empty()) {
        write(" ");
      } else {
        write(std::string("      ").append(line));
      }
    }
  }
  write(" ");
  if (c.abortNext) {
    WINDUP();
    UTWALKBK();
    UTABORT(1);
  }
  c.abortNext = true;
}

void MSGSYSERR(std::string_view routine) {
  const MSGCTL& c = msgControl();
  std::string work;
  work.reserve(kOutWidth);
  const std::size_t margin = std::min<std::size_t>(static_cast<std::size_t>(c.nstars), kOutWidth);
  work.assign(margin, '*');
  appendCut(work, " SYSTEM ERROR IN ROUTINE: ");
  appendCut(work, trimBlanks(routine));
  appendCut(work, " ");
  appendCut(work, std::string(margin, '*'));
  work.resize(kOutWidth, ' ');
  AppMsgLine(-1, -1, work);
  writeIndentedLines(c, work, 1);
  AppMsgLine(-1, -1, " ");
  AppMsgLine(102, -1, " ");
  MSGCLR();
  WINDUP();
  UTWALKBK();
  UTABORT(1);
}

void MSGLOGTXT(std::string_view text) {
  MSGCTL& c = msgControl();
  if (c.logUnit < 1) return;
  if (!c.logChecked) {
    c.logChecked = true;
    c.logOpen = platform::unitIsOpen(c.logUnit);
  }
  if (!c.logOpen) return;
  std::string_view rest = trimBlanksNul(text);
  // One record per piece between newlines; an empty piece is a one-blank
  // record, and a final newline ends the last record without adding one.
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string_view piece = rest.substr(0, nl);
    platform::unitWriteLine(c.logUnit, piece.empty() ? std::string_view(" ") : piece);
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
}

}  // namespace kestra
