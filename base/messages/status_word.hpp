// The status word of the message module: one outcome (code, level, the routine
// in which it arose and the routine that set it) that a routine leaves for its
// caller, who later reads it or issues the message built meanwhile with a
// severity that follows from the level. An optional trace writes a line into
// the message buffer whenever the status is set.
//
// Levels: 0 OK, 1 warning, 2 error. The second half of this header offers the
// same operations to code that works with zero-terminated texts.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

inline constexpr int MSG_STATUS_NAME_WIDTH = 40;

// Sets the status word (names cut to 40 characters); with tracing on, first
// puts a trace line such as "WARNING(status 12) set by DSRECN in DAGEIC".
void MSGSTSSET(std::string_view routine, std::string_view setter, int code, int level);
// Resets: code 0, level 0, both names blank.
void MSGSTSCLR();
void MSGSTSGET(int& code, int& level);
// The two names without trailing blanks.
void MSGSTSNAM(std::string& routine, std::string& setter);
// True when the level is 2.
bool MSGSTSERR();
// Issues the buffered message with a severity from the level (a mode at or
// below the level marks it for prominent display, -1 discards it), then
// resets the status word.
void MSGSTSEMT(int mode);
// Option "S" (either case): the trace switch. Other letters: nothing.
void MSGSETOPT(char option, int value);
void MSGGETOPT(char option, int& value);
// With tracing on, puts a line "TRACE: text set by setter in routine".
void MSGTRACE(std::string_view routine, std::string_view setter, std::string_view text);

// ---- Entries for zero-terminated texts (null allowed) ----------------------

void MsgStatusEmit(int mode);
int MsgStatusLevel();
int MsgStatusCode();
// 1 when the level is not 0, else 0.
int MsgStatusIsSet();
// 1 when the level is 2, else 0.
int MsgStatusIsError();
// A null name counts as one blank.
void MsgStatusSet(const char* routine, const char* setter, int code, int level);
void MsgTrace(const char* routine, const char* setter, const char* text);
void MsgAddInt(int n, int value);
// Nothing for a null or empty text.
void MsgAddText(int n, const char* text);
void MsgPutText(const char* text);

}  // namespace kestra
