// The parent link PEERLINK: the program as the child of a parent process.
//
// The link keeps named peer processes, each with text and integer attributes
// and a key/value buffer of the same name (ui/buffer/key_value_buffer.hpp);
// it receives commands and sends events, and moves the entries of the current
// buffer over a message channel. Every message starts with a 40-byte header
// (PeLnkHeader) and is acknowledged by its receiver with a header of its own:
//
//   offset 0, 4 bytes   code: an event number, a data type code 101..108
//                       (100 + the buffer's type code), 109 for the length of
//                       one text, or in an acknowledgement 0 (received) or
//                       1 (failed)
//   offset 4, 4 bytes   count: values of a data message, bytes of a text with
//                       its terminating zero byte (109), 0 for an event, and
//                       in an acknowledgement the values or bytes received
//   offset 8, 32 bytes  key: the entry's key, at most 31 characters, ended by
//                       a zero byte (cut when longer); empty otherwise
// Integers are in the machine's byte order.
//
// Order of a data message: header (acknowledged 0, 0); then for numbers one
// block of unit "i", "r" or "d" (acknowledged 0, count); for a text a header
// (109, length + 1) and the bytes with their zero byte (acknowledged 0,
// length + 1); for a text vector that pair per text ((109, 0) and no block for
// a missing text).
//
// The channel of this program is the inherited standard input and output: the
// channel operations are empty, no connection ever opens, and every operation
// takes its unconnected path. A command is read from standard input after the
// prompt has been written to standard output, and a buffer that is to be sent
// is written to standard output in the dump form (ui/buffer/buffer_files.hpp),
// followed by the event as one more entry of that form ("  Event :" and the
// number on the next line, indented by six blanks): 0 or 1 after a command,
// -1 when the child ends.
// Child mode is line mode with the parent link configured.
//
// Reports go through the message module: the lines are put, then the status
// word is set under "STAGEIO PROCESS" with the routine's name, the code and
// level 2 (-99 adds "Out of memory in:" and the routine's name). A buffer
// failure inside the link is reported again under the link routine's name:
// -99 as -99, any other code c as c - 200. Codes:
//   -1  PeLnkDelete   "Cannot delete process %s, it does not exist"
//   -2  PeLnkDelete   "Cannot delete process %s, it has an open connection"
//   -3  PeLnkClose    "Cannot close %s, process is not open"
//   -4  no process selected (PeLnkClose, PeLnkSetText, PeLnkSetInt, PeLnkGetInt)
//   -8  PeLnkClose    "Cannot close %s, connection to %s will not close"
//   -9  PeLnkSendEvent, PeBufSendData: a send failed or no process is selected
//   -10 PeLnkReceiveEvent, PeLnkReceiveCommand, PeBufReceiveData: a receive failed
//   -11 an attribute name that is missing or matches no attribute
//   -99 memory exhausted
// After a failure the process and its attributes are as they were; a failed
// receive stores nothing under its key.
//
// One thread; the current process is module state.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/string_kit.hpp"

namespace kestra {

// ---- Protocol words ------------------------------------------------------------------

inline constexpr int PELNK_HEADER_BYTES = 40;
inline constexpr int PELNK_KEY_BYTES = 32;  // 31 characters and the zero byte

struct PeLnkHeader {
  std::int32_t code = 0;
  std::int32_t count = 0;
  char key[PELNK_KEY_BYTES] = {};
};
static_assert(sizeof(PeLnkHeader) == PELNK_HEADER_BYTES, "the header is 40 bytes on the channel");

inline constexpr int PELNK_ACK_RECEIVED = 0;
inline constexpr int PELNK_ACK_FAILED = 1;
inline constexpr int PELNK_DATA_CODE_BASE = 100;  // + the buffer's type code: 101 INT .. 108 TVC
inline constexpr int PELNK_TEXT_LENGTH = 109;

// Events: a command is ready under "Commandtext" of the process's buffer; the
// child ends; the command loop's answers after a command (0 done, 1 the last
// activation failed); any event (when waiting) and the failure result.
inline constexpr int PELNK_EVENT_COMMAND = 201;
inline constexpr int PELNK_EVENT_CHILD_ENDS = -1;
inline constexpr int PELNK_EVENT_DONE = 0;
inline constexpr int PELNK_EVENT_FAILED = 1;
inline constexpr int PELNK_ANY_EVENT = 999;

// ---- Command lines --------------------------------------------------------------------

// The longest command line read from standard input, line end not counted. A
// longer line is refused whole with a message and the next line is read: a
// line is never split into two commands.
inline constexpr int PELNK_MAX_COMMAND_LENGTH = 999;

// The end-of-input marker: the line a parent process sends to end the
// program. It is compared for exact equality with a received command line
// without its line end ("\n" or "\r\n"). 35 characters, two percent signs
// first: a line-mode reader that does not know it takes it as a comment that
// is not journaled.
inline constexpr std::string_view PELNK_END_OF_INPUT_MARKER = "%% KESTRA END OF INPUT FROM PARENT.";
static_assert(PELNK_END_OF_INPUT_MARKER.size() == 35, "the marker is 35 characters");

// True when the command line, without its line end, is the end-of-input
// marker.
bool PeLnkIsEndOfInput(std::string_view command);

// ---- Processes and attributes ------------------------------------------------------------

// Makes the process of that name current (names compare without regard to
// case), creating it at the end of the list with every attribute empty or 0
// when none has the name; then selects the buffer of the process's name (a
// failure re-reported under "PeLnkSelect"). A missing name does nothing.
// Returns 0 or the re-reported code (-99 also for a process that cannot be
// made: "Cannot create process:" and the name).
int PeLnkSet(SkText name);
// Removes the process: its texts, argument list and trace path; closes its
// trace file; no process is current afterwards when it was. Its buffer stays.
// A missing name does nothing (0); -1 no such process; -2 it is open.
int PeLnkDelete(SkText name);

// Text attributes, matched in this order by SkAbbrevMatch (case ignored, each
// hyphen-separated part may be shortened; the first that matches is taken):
// PROGRAM, NODE, PARENT-NODE, USER, PASSWORD, MODEL-PREFIX, MODEL-NAME,
// MODEL-STATUS, COMMAND-INPUT-FILE, DEBUG-FILE, ARG-ADD, ARG-DELETE. The value
// is stored without leading and trailing white space (only white space:
// missing). PROGRAM also becomes the argument list's first element; DEBUG-FILE
// closes the trace file and opens the new path for writing (replacing its
// content; a missing path: no trace); ARG-ADD appends the value to the
// argument list unless an equal text is in it, ARG-DELETE removes the equal
// text. 0, -4 (no process), -11 (no such attribute), -99.
int PeLnkSetText(SkText attribute, SkText value);
// Integer attributes, in this order: NET-ADDRESS, ATTENTION-IDENT, OPENED
// (read only: PeLnkSetInt does not know it), PROCESS-IDENT, CALL-IDENT.
// 0, -4, -11. value is left alone after a failure.
int PeLnkSetInt(SkText attribute, int value);
int PeLnkGetInt(SkText attribute, int& value);
// The fixed-width entry of PeLnkGetInt: ATTR is a blank-padded field.
void TKGINT(std::string_view attr, int& ival);

// ---- Connection ---------------------------------------------------------------------------

// Opens the connection of the current process: when NET-ADDRESS > 0 the
// channel is opened with PARENT-NODE and NET-ADDRESS into CALL-IDENT; OPENED
// becomes 1 when CALL-IDENT > 0. Nothing without a current process.
void PeLnkOpen();
// Closes the connection of the current process: 0, -4, -3, -8.
int PeLnkClose();

// ---- Events and commands ----------------------------------------------------------------

// Sends the current buffer when sendBuffer is not 0 (connected: every entry;
// not connected: the dump form on standard output), then the event. 1 when
// the event was sent and acknowledged, else 0 (always 0 without a
// connection).
int PeLnkSendEvent(int event, int sendBuffer);
// Waits for the event wanted (999: any), storing the data messages that
// arrive before it in the current buffer; the event's number, or 999 (not
// connected, or a failed receive: -10).
int PeLnkReceiveEvent(int wanted);
// The next command. Connected: the text under "Commandtext" after event 201,
// none on failure. Not connected: the prompt is written unchanged to standard
// output, then one line is read from standard input and returned with its
// line end ("\r\n" read as "\n"); the empty text at the end of the input or
// when it cannot be read. A line longer than PELNK_MAX_COMMAND_LENGTH is
// refused whole: the error "Input line longer than 999 characters refused."
// is written and, after the prompt again, the next line is read. None also
// when a signal asked the program to end while it waited for the line.
std::optional<std::string> PeLnkReceiveCommand(SkText prompt);
// How many over-long lines the unconnected receive has refused.
int PeLnkRefusedLines();

// ---- Data -----------------------------------------------------------------------------------

// Sends the entry with that key of the current buffer (code 101..108);
// nothing for a missing key, an entry without values or no connection.
void PeBufSendData(SkText key, int code);
// Receives the values announced by a data header into the current buffer
// under the key; nothing without a current process, without a key or for a
// count of 0 or less. A count beyond PELNK_MAX_VALUES is refused as memory
// that cannot be allocated (-99).
void PeBufReceiveData(SkText key, int code, int count);
inline constexpr int PELNK_MAX_VALUES = 1 << 24;

// ---- The channel -----------------------------------------------------------------------------

// The three channel operations of this program; all are empty: open sets the
// channel to 0, a transfer moves nothing (done 0), close sets the channel to
// 0. unit: "b" bytes, "i" 32-bit integers, "r" 32-bit floats, "d" 64-bit
// doubles; count and done count values of the unit.
void PeLnkChannelOpen(SkText node, int address, int& channel);
void PeLnkChannelTransfer(char unit, int channel, void* data, int count, int& done);
void PeLnkChannelClose(int& channel);

// A channel put in place of the empty one, with separate send and receive;
// an empty member keeps the empty operation. Used by the tests of the
// protocol; the program itself keeps the empty channel.
struct PeLnkChannel {
  std::function<void(std::string_view node, int address, int& channel)> open;
  std::function<void(char unit, int channel, const void* data, int count, int& done)> send;
  std::function<void(char unit, int channel, void* data, int count, int& done)> receive;
  std::function<void(int& channel)> close;
};
void PeLnkSetChannel(PeLnkChannel channel);

// The stream the unconnected command receive reads (null: standard input).
void PeLnkSetInput(std::FILE* input);

// ---- Version and state --------------------------------------------------------------------

// The module's version record: PEERLINK.
void VRPEERLINK(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
                std::string& remark, std::string& date);

// The current process's name, none when no process is current.
std::optional<std::string> PeLnkCurrentName();
// A text attribute of the current process (the full name as listed above,
// without DEBUG-FILE, ARG-ADD and ARG-DELETE); none when missing or there is
// no current process.
std::optional<std::string> PeLnkGetText(std::string_view attribute);
// The current process's argument list (empty when it has none).
std::vector<std::string> PeLnkArguments();

// Start state: no processes (trace files closed), the empty channel,
// standard input. For tests.
void PeLnkReset();

}  // namespace kestra
