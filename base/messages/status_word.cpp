// The status word of ALERTS and its trace lines, with the entries through
// which code of the zero-terminated text convention reaches them.
#include "base/messages/status_word.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/messages/message_state.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"

namespace kestra {
namespace {

// Must stay constexpr: the constinit status word below takes its blank names from it at compile
// time.
constexpr std::array<char, MSG_STATUS_NAME_WIDTH> blankName() {
  std::array<char, MSG_STATUS_NAME_WIDTH> name{};
  for (char& c : name) c = ' ';
  return name;
}

struct MSGSTATUS {
  int code = 0;
  int level = 0;
  std::array<char, MSG_STATUS_NAME_WIDTH> routine = blankName();
  std::array<char, MSG_STATUS_NAME_WIDTH> setter = blankName();
  // Any nonzero value makes MSGSTSSET and MSGTRACE build trace lines; clearing the status word
  // leaves it as it is.
  int trace = 0;
  // Both names are blank: the interface clears the word millions of times a
  // model build, mostly when it is clear already.
  bool namesBlank = true;
};

// Initialised before any code runs, so that no other file's start-up finds
// it unset.
constinit MSGSTATUS g_statusWord;

MSGSTATUS& status() { return g_statusWord; }

void statusStoreName(std::array<char, MSG_STATUS_NAME_WIDTH>& field, std::string_view name) {
  // Filling first keeps the tail of a longer earlier name from showing through; a name wider than
  // the field is cut, and no terminating zero is stored.
  field.fill(' ');
  if (!name.empty()) std::memcpy(field.data(), name.data(), std::min(name.size(), field.size()));
}

std::string_view nameOf(const std::array<char, MSG_STATUS_NAME_WIDTH>& field) {
  return trimBlanks({field.data(), field.size()});
}

bool statusBlank(std::string_view text) { return trimBlanks(text).empty(); }

// The trace line's tail: " set by SETTER in ROUTINE", each part only when given.
void addNames(std::string_view routine, std::string_view setter) {
  if (!statusBlank(setter)) {
    MSGADDTXT(1, "set by");
    MSGADDTXT(1, setter);
  }
  if (!statusBlank(routine)) {
    MSGADDTXT(1, "in");
    MSGADDTXT(1, routine);
  }
}

bool isTraceOption(char option) { return option == 'S' || option == 's'; }

int lengthOf(const char* text) { return static_cast<int>(std::strlen(text)); }

}  // namespace

void MSGSTSSET(std::string_view routine, std::string_view setter, int code, int level) {
  MSGSTATUS& s = status();
  // The trace goes only into the message buffer and shows when that message is issued. Routine
  // "R", setter "S", code 7 and level 2 build "ERROR (status 7) set by S in R". MSGPUT checks that
  // ALERTS has run, so tracing needs an initialised module.
  if (s.trace != 0) {
    switch (level) {
      case 2:
        MSGPUT("ERROR (status");
        break;
      case 1:
        MSGPUT("WARNING(status");
        break;
      case 0:
        MSGPUT("OK (status");
        break;
      default:
        MSGPUT("UNKNOWN (status");
        break;
    }
    MSGADDINT(1, code);
    MSGADDTXT(0, ")");
    addNames(routine, setter);
  }
  s.code = code;
  s.level = level;
  statusStoreName(s.routine, routine);
  statusStoreName(s.setter, setter);
  // Cleared even when both names given are blank, which costs no more than one needless fill at
  // the next clear.
  s.namesBlank = false;
}

void MSGSTSCLR() {
  MSGSTATUS& s = status();
  s.code = 0;
  s.level = 0;
  // Code and level are reset before this shortcut, since they can be nonzero only by a set but are
  // cheap to write.
  if (s.namesBlank) return;
  s.routine.fill(' ');
  s.setter.fill(' ');
  s.namesBlank = true;
}

void MSGSTSGET(int& code, int& level) {
  code = status().code;
  level = status().level;
}

void MSGSTSNAM(std::string& routine, std::string& setter) {
  routine.assign(nameOf(status().routine));
  setter.assign(nameOf(status().setter));
}

bool MSGSTSERR() { return status().level == 2; }

void MSGSTSEMT(int mode) {
  const MSGCTL& c = msgControl();
  const int level = status().level;
  // Mode -1 drops the buffered message unissued; the status word is still cleared below.
  if (mode == -1) {
    MSGCLR();
  } else if (level == 2) {
    // A higher mode is quieter. With IERR 4 and MSTARU at least 4, mode 3 issues severity 4 and
    // ends with code 2, while mode 2 passes 104 and ends with code 102.
    MSGUSE(mode > 2 ? c.ierr : c.ierr + 100);
  } else if (level == 1) {
    MSGUSE(mode > 1 ? c.iwar : c.iwar + 100);
  } else {
    // Levels other than 1 and 2 are issued as severity 0, prominently only for mode 0.
    MSGUSE(mode == 0 ? 100 : 0);
  }
  MSGSTSCLR();
}

void MSGSETOPT(char option, int value) {
  if (isTraceOption(option)) status().trace = value;
}

void MSGGETOPT(char option, int& value) {
  // For another option the caller's variable keeps its old value, so it should be set beforehand.
  if (isTraceOption(option)) value = status().trace;
}

void MSGTRACE(std::string_view routine, std::string_view setter, std::string_view text) {
  if (status().trace == 0) return;
  MSGPUT("TRACE:");
  if (!statusBlank(text)) MSGADDTXT(1, text);
  addNames(routine, setter);
}

void MsgStatusEmit(int mode) { MSGSTSEMT(mode); }

int MsgStatusLevel() {
  int code = 0, level = 0;
  MSGSTSGET(code, level);
  return level;
}

int MsgStatusCode() {
  int code = 0, level = 0;
  MSGSTSGET(code, level);
  return code;
}

// Goes by the level alone: a nonzero code stored with level 0 counts as not set.
int MsgStatusIsSet() { return MsgStatusLevel() != 0 ? 1 : 0; }

int MsgStatusIsError() { return MsgStatusLevel() == 2 ? 1 : 0; }

void MsgStatusSet(const char* routine, const char* setter, int code, int level) {
  // A null name becomes one blank, which gives strlen a valid text and which addNames leaves out
  // of the trace.
  const char* r = routine != nullptr ? routine : " ";
  const char* s = setter != nullptr ? setter : " ";
  IvkCallSSII(MSGSTSSET, r, lengthOf(r), s, lengthOf(s), code, level);
}

void MsgTrace(const char* routine, const char* setter, const char* text) {
  const char* r = routine != nullptr ? routine : " ";
  const char* s = setter != nullptr ? setter : " ";
  const char* t = text != nullptr ? text : " ";
  IvkCallSSS(MSGTRACE, r, lengthOf(r), s, lengthOf(s), t, lengthOf(t));
}

void MsgAddInt(int n, int value) { MSGADDINT(n, value); }

void MsgAddText(int n, const char* text) {
  // Returning here also keeps an empty buffer empty, where MSGADDTXT would start a blank first
  // line.
  if (text == nullptr || *text == '\0') return;
  IvkCallTS(MSGADDTXT, n, text, lengthOf(text));
}

void MsgPutText(const char* text) {
  // No line is started for null or "", whereas MSGPUT itself adds a blank line for an empty text.
  if (text == nullptr || *text == '\0') return;
  IvkCallS(MSGPUT, text, lengthOf(text));
}

}  // namespace kestra
