// The parent link: peer processes, the header protocol and the unconnected
// paths through standard input and output.
#include "ui/parent_link/parent_link.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "base/registry.hpp"
#include "platform/end_signals.hpp"
#include "ui/buffer/buffer_files.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {
namespace {

constexpr std::string_view kModule = "STAGEIO PROCESS";

// Text attributes in matching order; the first nine are stored, the last
// three act.
constexpr std::array<std::string_view, 12> kTextAttributes = {
    "PROGRAM",    "NODE",         "PARENT-NODE",        "USER",       "PASSWORD", "MODEL-PREFIX",
    "MODEL-NAME", "MODEL-STATUS", "COMMAND-INPUT-FILE", "DEBUG-FILE", "ARG-ADD",  "ARG-DELETE"};
// Indices below this address the texts of a process; the rest are actions in PeLnkSetText. The
// constants that follow are positions in kTextAttributes, so a name inserted there shifts those
// after it.
constexpr int kStoredTexts = 9;
constexpr int kTextProgram = 0;
constexpr int kTextParentNode = 2;
constexpr int kTextDebugFile = 9;
constexpr int kTextArgAdd = 10;
constexpr int kTextArgDelete = 11;

// The position of a name is its index in the ints of a process, so this order and the constants
// below must change together.
constexpr std::array<std::string_view, 5> kIntAttributes = {"NET-ADDRESS", "ATTENTION-IDENT", "OPENED",
                                                            "PROCESS-IDENT", "CALL-IDENT"};
constexpr int kIntNetAddress = 0;
constexpr int kIntAttentionIdent = 1;
// PeLnkOpen sets this and PeLnkClose clears it; PeLnkGetInt can read it, but PeLnkSetInt passes
// over it.
constexpr int kIntOpened = 2;
constexpr int kIntProcessIdent = 3;
constexpr int kIntCallIdent = 4;

// Lets a unique_ptr own the trace file, so that resetting the pointer or destroying the process
// closes it.
struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != nullptr) std::fclose(file);
  }
};

// One peer process with its attributes. Its name finds it without regard to case and is also the
// name of the buffer that PeLnkSet selects for it.
struct PeLnkProcess {
  std::string name;
  std::array<std::optional<std::string>, kStoredTexts> texts;
  // Absent until PROGRAM or ARG-ADD is set. PROGRAM writes the first element, so it has to be set
  // before arguments are added, or it takes the place of the first one.
  std::optional<std::vector<std::string>> arguments;
  // All start at 0, which means not opened and without a channel.
  std::array<int, kIntAttributes.size()> ints{};
  std::optional<std::string> debugPath;
  // Empty while no debug file is set or when it could not be opened; trace then writes nothing.
  std::unique_ptr<std::FILE, FileCloser> trace;
};

// The state shared by every routine here. Most of them work on the current process, so PeLnkSet
// has to come before them.
struct PeerLink {
  std::list<PeLnkProcess> processes;  // creation order; a list keeps the current one in place
  // Points into the list and owns nothing; PeLnkDelete and PeLnkReset clear it before the process
  // it points to goes away.
  PeLnkProcess* current = nullptr;
  // A member left empty falls back to the matching PeLnkChannel routine at the end of the
  // namespace.
  PeLnkChannel channel;
  // Null stands for standard input.
  std::FILE* input = nullptr;
  int refusedLines = 0;  // over-long lines refused by the unconnected receive
};

PeerLink& peerLink() {
  // Made at the first call, so the order in which static objects of the program are initialised
  // does not matter.
  static PeerLink state;
  return state;
}

// ---- Reporting ----------------------------------------------------------------------

int report(std::string_view routine, int code, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) MSGPUT(line);
  if (code == BF_NO_MEMORY) {
    MSGPUT("Out of memory in:");
    MSGPUT(routine);
  }
  // The status word is set after the lines are put. The code is returned so that a caller can
  // report and return in one statement.
  MSGSTSSET(kModule, routine, code, 2);
  return code;
}

// A buffer operation's failure code reported again under the link routine:
// -99 stays, any other code c becomes c - 200. 0 for a success.
int reReport(std::string_view routine, int bufferCode) {
  if (bufferCode == BF_OK) return 0;
  // A buffer code of -2 becomes -202, which keeps it apart from the link's own small codes such as
  // -2 for an open connection.
  const int linkCode = bufferCode == BF_NO_MEMORY ? BF_NO_MEMORY : bufferCode - 200;
  // Only the status word is set again; no line is added to the message here.
  MSGSTSSET(kModule, routine, linkCode, 2);
  return linkCode;
}

std::string shown(SkText text) { return text ? std::string(text.view()) : std::string("NULL"); }

// ---- Trace --------------------------------------------------------------------------

void trace(std::string_view text) {
  const PeLnkProcess* p = peerLink().current;
  // Without a selected process or an open trace file the call does nothing, so callers need no
  // test of their own.
  if (p == nullptr || !p->trace) return;
  std::fwrite(text.data(), 1, text.size(), p->trace.get());
  // Flushed after every piece, so the file is complete up to the last step even if the program
  // ends abruptly.
  std::fflush(p->trace.get());
}

std::string traceTime() {
  // Cut to 32 bits, the time prints in at most 11 characters, which with the blank and the end
  // mark fit the 24 bytes below.
  const auto seconds = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::time(nullptr)));
  char text[24];
  std::snprintf(text, sizeof text, "%10d ", static_cast<int>(seconds));
  return text;
}

void traceHeader(bool sending, const PeLnkHeader& header) {
  char text[64];
  std::snprintf(text, sizeof text, "%8d with %8d values and key", static_cast<int>(header.code),
                static_cast<int>(header.count));
  // The length is bounded by the field, since a received key may fill it without a closing zero.
  const std::string key(header.key, strnlen(header.key, PELNK_KEY_BYTES));
  trace(traceTime() + (sending ? "Sending:  " : "Received: ") + text + " \"" + key + "\"\n");
}

void traceBlock(bool sending, int count, char unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%8d values of type %c", count, unit);
  trace(traceTime() + (sending ? "Sending:  " : "Received: ") + text + "\n");
}

// ---- Channel ------------------------------------------------------------------------

bool connected(const PeLnkProcess* p) { return p != nullptr && p->ints[kIntCallIdent] > 0; }

// The current process is not tested here, so this may be called only where connected has been
// found true.
int channelId() { return peerLink().current->ints[kIntCallIdent]; }

int sendUnits(char unit, const void* data, int count) {
  // Starting at 0 makes a channel that never sets the count read as a failed transfer. The count
  // is in units, not bytes: 3 with unit 'd' means three doubles.
  int done = 0;
  const PeLnkChannel& c = peerLink().channel;
  if (c.send) {
    c.send(unit, channelId(), data, count, done);
  } else {
    // One routine serves both directions and therefore takes a pointer to data that may be
    // written; the cast is needed only for that signature.
    PeLnkChannelTransfer(unit, channelId(), const_cast<void*>(data), count, done);
  }
  return done;
}

int receiveUnits(char unit, void* data, int count) {
  int done = 0;
  const PeLnkChannel& c = peerLink().channel;
  if (c.receive) {
    c.receive(unit, channelId(), data, count, done);
  } else {
    PeLnkChannelTransfer(unit, channelId(), data, count, done);
  }
  // Keeps the result within 0 and count whatever the channel reports, as callers compare it with
  // count and send it back in a failed acknowledgement.
  return std::clamp(done, 0, count);
}

// The number is passed by reference because the channel sets it to 0 when it closes; PeLnkClose
// reads it afterwards to learn the outcome.
void closeChannel(int& channel) {
  const PeLnkChannel& c = peerLink().channel;
  if (c.close) {
    c.close(channel);
  } else {
    PeLnkChannelClose(channel);
  }
}

PeLnkHeader makeHeader(int code, int count, std::string_view key) {
  PeLnkHeader header;
  header.code = code;
  header.count = count;
  // A longer key is cut, so the last byte of the field never receives key text. Two keys that
  // differ only beyond the cut arrive as the same key.
  const std::size_t n = std::min<std::size_t>(key.size(), PELNK_KEY_BYTES - 1);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (n > 0) std::memcpy(header.key, key.data(), n);
  return header;
}

// Sends a header without waiting (an acknowledgement): true when all 40
// bytes went.
bool sendHeaderOnly(int code, int count) {
  // An acknowledgement is not itself acknowledged, otherwise both sides would go on answering each
  // other.
  const PeLnkHeader header = makeHeader(code, count, {});
  traceHeader(true, header);
  return sendUnits('b', &header, PELNK_HEADER_BYTES) == PELNK_HEADER_BYTES;
}

// Waits for an acknowledgement (0, expected).
bool awaitAck(int expected) {
  PeLnkHeader answer;
  if (receiveUnits('b', &answer, PELNK_HEADER_BYTES) != PELNK_HEADER_BYTES) return false;
  traceHeader(false, answer);
  // A peer that received 7 of 10 values answers PELNK_ACK_FAILED with 7, which fails here; so does
  // a success that names another count.
  return answer.code == PELNK_ACK_RECEIVED && answer.count == expected;
}

// Sends a header and waits for its acknowledgement (0, 0).
bool sendHeader(int code, int count, std::string_view key) {
  const PeLnkHeader header = makeHeader(code, count, key);
  traceHeader(true, header);
  if (sendUnits('b', &header, PELNK_HEADER_BYTES) != PELNK_HEADER_BYTES) return false;
  // The block that follows a header may go out only after this answer. The order header, answer,
  // block, answer keeps both sides in step on one channel.
  return awaitAck(0);
}

// Reads a header and acknowledges it.
std::optional<PeLnkHeader> readHeader() {
  PeLnkHeader header;
  const int got = receiveUnits('b', &header, PELNK_HEADER_BYTES);
  // Traced before the length is tested, so an incomplete header shows in the trace too.
  traceHeader(false, header);
  if (got < PELNK_HEADER_BYTES) {
    // The sender is waiting in awaitAck, so a short header is answered as well and the sender can
    // give up.
    sendHeaderOnly(PELNK_ACK_FAILED, 0);
    return std::nullopt;
  }
  if (!sendHeaderOnly(PELNK_ACK_RECEIVED, 0)) return std::nullopt;
  return header;
}

// ---- Attributes -------------------------------------------------------------------------

template <std::size_t N>
int matchAttribute(const std::array<std::string_view, N>& names, SkText attribute, int skip = -1) {
  // The first name that fits wins, so the order of the table decides where an abbreviation fits
  // several. The skipped index is passed over and the search goes on behind it.
  for (std::size_t k = 0; k < N; ++k) {
    if (static_cast<int>(k) != skip && SkAbbrevMatch(names[k], attribute) != 0) return static_cast<int>(k);
  }
  return -1;
}

std::optional<std::string> trimmed(SkText value) {
  if (!value) return std::nullopt;
  // Built in one expression: GCC 12 at -O2 takes a reset optional string for
  // an uninitialised one (a false -Wmaybe-uninitialized).
  const std::optional<std::string> text = SkTrimDup(value);
  // A missing value and one that trims to nothing both come out as none, which is how PeLnkSetText
  // clears a stored attribute or ends the trace.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

PeLnkProcess* findProcess(SkText name) {
  // Case is ignored, so "Child" and "CHILD" are one process and PeLnkSet does not make a second.
  for (PeLnkProcess& p : peerLink().processes) {
    if (SkEqualNoCase(p.name, name) != 0) return &p;
  }
  return nullptr;
}

// ---- Data ---------------------------------------------------------------------------------

char unitOf(int code) {
  // A single value and a vector of the same type travel in the same unit. Texts do not come
  // through here; sendText and receiveText use 'b' themselves.
  switch (code - PELNK_DATA_CODE_BASE) {
    case BF_INT:
    case BF_IVC:
      return 'i';
    case BF_REA:
    case BF_RVC:
      return 'r';
    default:
      return 'd';
  }
}

// An unknown code gives an empty name; the result is used only in messages.
std::string typeName(int code) { return BfTypeName(code - PELNK_DATA_CODE_BASE).value_or(""); }

// Sends one text as (109, length + 1) and its bytes; a missing text as
// (109, 0) without a block.
bool sendText(const std::optional<std::string>& text) {
  if (!text) return sendHeader(PELNK_TEXT_LENGTH, 0, {});
  // The closing zero is counted and sent: "abc" goes as header (109, 4), four bytes and an answer
  // (0, 4). An empty text is thus length 1, distinct from a missing one at 0.
  const int length = static_cast<int>(text->size()) + 1;
  if (!sendHeader(PELNK_TEXT_LENGTH, length, {})) return false;
  traceBlock(true, length, 'b');
  if (sendUnits('b', text->c_str(), length) != length) return false;
  return awaitAck(length);
}

template <class T>
bool sendBlock(char unit, const std::vector<T>& values) {
  const int count = static_cast<int>(values.size());
  traceBlock(true, count, unit);
  // A short transfer ends the exchange without waiting for an answer.
  if (sendUnits(unit, values.data(), count) != count) return false;
  return awaitAck(count);
}

// Reads one text announced by a (109, n) header: none for n = 0.
bool receiveText(std::optional<std::string>& text) {
  const std::optional<PeLnkHeader> header = readHeader();
  if (!header || header->code != PELNK_TEXT_LENGTH || header->count < 0) return false;
  text.reset();
  if (header->count == 0) return true;
  // Checked before the string is made, so an absurd length from the peer takes the same path as a
  // failed allocation: PeBufReceiveData catches both.
  if (header->count > PELNK_MAX_VALUES) throw std::bad_alloc();
  std::string bytes(static_cast<std::size_t>(header->count), '\0');
  const int got = receiveUnits('b', bytes.data(), header->count);
  traceBlock(false, got, 'b');
  if (got < header->count) {
    // The answer carries the number of bytes that came, and the sender takes it as a failure.
    sendHeaderOnly(PELNK_ACK_FAILED, got);
    return false;
  }
  if (!sendHeaderOnly(PELNK_ACK_RECEIVED, header->count)) return false;
  // Cuts the text at its first zero byte, so the four bytes of "abc" give length 3. A block
  // without a zero is kept whole.
  bytes.resize(strnlen(bytes.c_str(), bytes.size()));
  text = std::move(bytes);
  return true;
}

template <class T>
bool receiveBlock(char unit, int count, std::vector<T>& values) {
  // The room is made for the full count before anything is read, so a failed allocation throws
  // before the block is taken from the channel.
  values.assign(static_cast<std::size_t>(count), T{});
  const int got = receiveUnits(unit, values.data(), count);
  traceBlock(false, got, unit);
  if (got < count) {
    sendHeaderOnly(PELNK_ACK_FAILED, got);
    return false;
  }
  // The count is repeated in the answer because awaitAck on the sending side compares it with what
  // was sent.
  return sendHeaderOnly(PELNK_ACK_RECEIVED, count);
}

const char* allocationText(int code) {
  switch (code - PELNK_DATA_CODE_BASE) {
    case BF_INT:
    case BF_IVC:
      return "Cannot allocate int vector of %d values";
    case BF_REA:
    case BF_RVC:
      return "Cannot allocate float vector of %d values";
    case BF_DBL:
    case BF_DVC:
      return "Cannot allocate double vector of %d values";
    case BF_TXT:
      // This text has no %d; snprintf ignores the count that PeBufReceiveData passes with it.
      return "Cannot allocate character text";
    default:
      return "Cannot allocate textvector of %d values";
  }
}

// ---- Standard input ---------------------------------------------------------------------

void writePrompt(SkText prompt) {
  // Written as bytes rather than as a format, so a percent sign in the prompt is printed as it is.
  if (prompt) std::fwrite(prompt.view().data(), 1, prompt.view().size(), stdout);
  // A prompt usually ends without a line end, so it has to be flushed to be seen before the read
  // waits. Other pending output goes out even without a prompt.
  std::fflush(stdout);
}

// True when the stream holds read input that a getc returns without
// reading the descriptor.
bool inputBuffered(std::FILE* input) {
#if defined(__GLIBC__)
  // Two lines can arrive in one read. The second then lies in the stream's buffer while the
  // descriptor may have nothing more, and waiting on it would hold back a line already here.
  return input->_IO_read_ptr < input->_IO_read_end;
#else
  // Elsewhere nothing tells: never wait, read as before.
  return true;
#endif
}

// One line with its line end ("\r\n" becomes "\n"); empty at the end of the
// input. tooLong: the line held more than PELNK_MAX_COMMAND_LENGTH characters.
// ended: a signal asked the program to end while it waited for the line.
std::string readLine(std::FILE* input, bool& tooLong, bool& ended) {
  std::string line;
  tooLong = false;
  ended = false;
  // Negative for a stream without a descriptor; such a stream is read without the wait.
  const int descriptor = fileno(input);
  int c = 0;
  for (;;) {
    // The wait watches for an end signal too: a blocked read would not see one.
    if (descriptor >= 0 && !inputBuffered(input) &&
        platform::waitForInput(descriptor) == platform::InputWait::EndSignal) {
      ended = true;
      return std::string();
    }
    if ((c = std::getc(input)) == EOF) break;
    if (c == '\n') {
      // Only one carriage return directly before the line end is dropped; others stay in the text.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Measured after the carriage return is gone, so a line of exactly the maximum length passes
      // with either line end. Up to two characters beyond the maximum are kept, so an overlong
      // line still measures as too long when the last one kept is a carriage return.
      if (line.size() > static_cast<std::size_t>(PELNK_MAX_COMMAND_LENGTH)) tooLong = true;
      // The line end is kept so that an empty line comes back as "\n" and differs from the empty
      // string at the end of the input.
      line.push_back('\n');
      return tooLong ? std::string() : line;
    }
    // The rest of an overlong line is passed over, not kept.
    if (line.size() <= static_cast<std::size_t>(PELNK_MAX_COMMAND_LENGTH) + 1)
      line.push_back(static_cast<char>(c));
  }
  // Reached at the end of the input: a last line without a line end is returned as it stands, and
  // an empty result means that nothing was left.
  if (line.size() > static_cast<std::size_t>(PELNK_MAX_COMMAND_LENGTH)) tooLong = true;
  return tooLong ? std::string() : line;
}

// Sends one entry (PeBufSendData); false after a reported failure.
bool sendData(SkText key, int code);

}  // namespace

bool PeLnkIsEndOfInput(std::string_view command) {
  // The line end comes off first because a carriage return stands before it; the marker is thus
  // known bare, with "\n" or with "\r\n".
  if (!command.empty() && command.back() == '\n') command.remove_suffix(1);
  if (!command.empty() && command.back() == '\r') command.remove_suffix(1);
  return command == PELNK_END_OF_INPUT_MARKER;
}

// ---- Processes and attributes ------------------------------------------------------------

int PeLnkSet(SkText name) {
  // A null name changes nothing, not even the selection, and counts as success.
  if (!name) return 0;
  PeerLink& link = peerLink();
  PeLnkProcess* p = findProcess(name);
  if (p == nullptr) {
    try {
      PeLnkProcess& made = link.processes.emplace_back();
      made.name = std::string(name.view());
      p = &made;
    } catch (const std::bad_alloc&) {
      return report("PeLnkSet", BF_NO_MEMORY, {"Cannot create process:", std::string(name.view())});
    }
  }
  // Made current before its buffer is selected, so the process stays selected even when the buffer
  // selection fails and is reported.
  link.current = p;
  if (BfSelectBuffer(p->name) != nullptr) return 0;
  int code = 0;
  int level = 0;
  MSGSTSGET(code, level);
  // reReport takes code 0 for a success, so a failed selection that left no code is passed on as
  // BF_NO_MEMORY and still returns an error.
  return reReport("PeLnkSelect", code != 0 ? code : BF_NO_MEMORY);
}

int PeLnkDelete(SkText name) {
  if (!name) return 0;
  PeerLink& link = peerLink();
  PeLnkProcess* p = findProcess(name);
  if (p == nullptr) {
    return report("PeLnkDelete", -1, {"Cannot delete process " + shown(name) + ", it does not exist"});
  }
  // The connection has to be ended by PeLnkClose first; removing the process would lose its
  // channel numbers.
  if (p->ints[kIntOpened] != 0) {
    return report("PeLnkDelete", -2,
                  {"Cannot delete process " + shown(name) + ", it has an open connection"});
  }
  // Cleared before the removal, or the pointer would refer to a destroyed list element.
  if (link.current == p) link.current = nullptr;
  // Compared by address, so exactly the process found above is removed. Its trace file closes with
  // it; the buffer of the same name is not touched here.
  link.processes.remove_if([p](const PeLnkProcess& q) { return &q == p; });
  return 0;
}

int PeLnkSetText(SkText attribute, SkText value) {
  PeLnkProcess* p = peerLink().current;
  if (p == nullptr) {
    return report("PeLnkSetText", -4,
                  {"Cannot set text attribute: " + shown(attribute) + ", no process is selected"});
  }
  if (!attribute) return report("PeLnkSetText", -11, {"Illegal attribute type: NULL"});
  // Names may be abbreviated as SkAbbrevMatch allows, and the index found decides below whether
  // the value is stored or acted on.
  const int k = matchAttribute(kTextAttributes, attribute);
  if (k < 0) {
    return report("PeLnkSetText", -11, {"There is no text attribute named: " + shown(attribute)});
  }
  try {
    std::optional<std::string> text = trimmed(value);
    if (k < kStoredTexts) {
      // The program is also the first argument, in the manner of argv. Clearing it writes an empty
      // text there, so that later arguments keep their positions.
      if (k == kTextProgram) {
        if (!p->arguments) p->arguments.emplace();
        if (p->arguments->empty()) {
          p->arguments->push_back(text.value_or(""));
        } else {
          p->arguments->front() = text.value_or("");
        }
      }
      // Moved only after the argument list has taken its copy.
      p->texts[static_cast<std::size_t>(k)] = std::move(text);
    } else if (k == kTextDebugFile) {
      // The old file is closed before the new one opens, since both may have the same path and "w"
      // empties it.
      p->trace.reset();
      p->debugPath = std::move(text);
      // A path that cannot be opened leaves tracing off, and the call still returns 0.
      if (p->debugPath) p->trace.reset(std::fopen(p->debugPath->c_str(), "w"));
    } else if (k == kTextArgAdd) {
      if (text) {
        if (!p->arguments) p->arguments.emplace();
        // An argument already in the list is not added again; the comparison respects case.
        if (std::find(p->arguments->begin(), p->arguments->end(), *text) == p->arguments->end()) {
          p->arguments->push_back(*text);
        }
      }
    } else if (k == kTextArgDelete && text && p->arguments) {
      auto& args = *p->arguments;
      args.erase(std::remove(args.begin(), args.end(), *text), args.end());
    }
  } catch (const std::bad_alloc&) {
    return report("PeLnkSetText", BF_NO_MEMORY, {});
  }
  return 0;
}

int PeLnkSetInt(SkText attribute, int value) {
  PeLnkProcess* p = peerLink().current;
  if (p == nullptr) {
    return report("PeLnkSetInt", -4,
                  {"Cannot set integer attribute: " + shown(attribute) + ", no process is selected"});
  }
  if (!attribute) return report("PeLnkSetInt", -11, {"Illegal attribute type: NULL"});
  // OPENED is passed over so that only opening and closing change it; naming it here gives the
  // error of an unknown attribute.
  const int k = matchAttribute(kIntAttributes, attribute, kIntOpened);
  if (k < 0) {
    return report("PeLnkSetInt", -11, {"There is no integer attribute named: " + shown(attribute)});
  }
  p->ints[static_cast<std::size_t>(k)] = value;
  return 0;
}

// The value is written only on success, so after an error the caller's variable keeps what it
// held.
int PeLnkGetInt(SkText attribute, int& value) {
  PeLnkProcess* p = peerLink().current;
  if (p == nullptr) {
    return report("PeLnkGetInt", -4,
                  {"Cannot get integer attribute: " + shown(attribute) + ", no process is selected"});
  }
  if (!attribute) return report("PeLnkGetInt", -11, {"Illegal attribute type: NULL"});
  const int k = matchAttribute(kIntAttributes, attribute);
  if (k < 0) {
    return report("PeLnkGetInt", -11, {"There is no integer attribute named: " + shown(attribute)});
  }
  value = p->ints[static_cast<std::size_t>(k)];
  return 0;
}

void TKGINT(std::string_view attr, int& ival) {
  const std::optional<std::string> name = IvkFToC(attr);
  if (!name) {
    report("TKGINT", BF_NO_MEMORY, {"CF77StrFromF77 failed"});
    return;
  }
  // The returned code is dropped: a failure shows in the status word, and ival stays unchanged.
  PeLnkGetInt(*name, ival);
}

// ---- Connection -----------------------------------------------------------------------------

void PeLnkOpen() {
  PeerLink& link = peerLink();
  PeLnkProcess* p = link.current;
  // Without a positive NET-ADDRESS nothing is tried or reported; the caller learns the outcome by
  // reading OPENED or CALL-IDENT.
  if (p == nullptr || p->ints[kIntNetAddress] <= 0) return;
  const std::string node = p->texts[kTextParentNode].value_or("");
  int channel = 0;
  if (link.channel.open) {
    link.channel.open(node, p->ints[kIntNetAddress], channel);
  } else {
    PeLnkChannelOpen(node, p->ints[kIntNetAddress], channel);
  }
  // Stored even when it is 0, so a failed attempt leaves the process unconnected whatever number
  // it had before.
  p->ints[kIntCallIdent] = channel;
  if (channel > 0) p->ints[kIntOpened] = 1;
}

int PeLnkClose() {
  PeLnkProcess* p = peerLink().current;
  if (p == nullptr) return report("PeLnkClose", -4, {"Cannot close process, no process is selected"});
  if (p->ints[kIntOpened] == 0) {
    return report("PeLnkClose", -3, {"Cannot close " + p->name + ", process is not open"});
  }
  // The stored number itself is passed, so the channel's change to it is seen by the test below.
  closeChannel(p->ints[kIntCallIdent]);
  // A number still positive means that the channel did not close. OPENED then stays set, so
  // PeLnkDelete still refuses and the close can be tried again.
  if (p->ints[kIntCallIdent] > 0) {
    return report("PeLnkClose", -8,
                  {"Cannot close " + p->name + ", connection to " + p->texts[kTextProgram].value_or("NULL") +
                   " will not close"});
  }
  // The other two channels are closed only after the main one, and their outcome is not tested.
  if (p->ints[kIntAttentionIdent] != 0) closeChannel(p->ints[kIntAttentionIdent]);
  if (p->ints[kIntProcessIdent] != 0) closeChannel(p->ints[kIntProcessIdent]);
  p->ints[kIntOpened] = 0;
  return 0;
}

// ---- Events and commands ----------------------------------------------------------------

int PeLnkSendEvent(int event, int sendBuffer) {
  PeLnkProcess* p = peerLink().current;
  if (p == nullptr) {
    report("PeLnkSendEvent", -9,
           {"Cannot send event: " + std::to_string(event) + ", no process is selected"});
    return 0;
  }
  trace("PeLnkSendEvent start\n");
  bool failed = false;
  // The entries go before the event, because PeLnkReceiveEvent stores data headers as they come
  // and returns at the event: by then the peer holds the whole buffer.
  if (sendBuffer != 0) {
    if (connected(p)) {
      std::optional<std::string> key;
      int type = 0;
      for (bool more = BfFirstEntry(key, type); more && !failed; more = BfNextEntry(key, type)) {
        // The first entry that fails ends the loop, and sendData has already reported it.
        failed = !sendData(key, PELNK_DATA_CODE_BASE + type);
      }
    } else {
      failed = reReport("PeLnkSendEvent", BfBufDump(nullptr, 0)) != 0;
    }
  }
  // After a failure the event is withheld, so the peer does not act on incomplete data.
  if (failed) {
    trace("PeLnkSendEvent error exit\n");
    return 0;
  }
  if (!connected(p)) {
    // Without a channel the parent reads standard output: the event follows
    // the listing as one more entry of the dump form, so that the parent
    // learns whether the command failed (and that the child ends).
    std::fprintf(stdout, "  Event :\n      %d\n", event);
    std::fflush(stdout);
    trace("PeLnkSendEvent exit, process not opened\n");
    // The result is 1 only when a connected peer has acknowledged the event, so this path gives 0
    // although the event was printed.
    return 0;
  }
  trace("PeLnkSendEvent continued\n");
  if (sendHeader(event, 0, {})) {
    trace("PeLnkSendEvent exit\n");
    return 1;
  }
  report("PeLnkSendEvent", -9, {"Failed to send event: " + std::to_string(event) + " to " + p->name});
  trace("PeLnkSendEvent error exit\n");
  return 0;
}

int PeLnkReceiveEvent(int wanted) {
  trace("PeLnkReceiveEvent start\n");
  PeLnkProcess* p = peerLink().current;
  if (!connected(p)) {
    trace("PeLnkReceiveEvent exit, ");
    trace("process not opened\n");
    // The same value that means any event when passed in means that none came when returned.
    return PELNK_ANY_EVENT;
  }
  int code = 0;
  while (true) {
    const std::optional<PeLnkHeader> header = readHeader();
    if (!header) {
      report("PeLnkReceiveEvent", -10, {"Failed to receive event from " + p->name});
      return PELNK_ANY_EVENT;
    }
    code = header->code;
    // Codes from the base plus 1 to the base plus BF_TVC announce data; all others are events.
    if (code > PELNK_DATA_CODE_BASE && code <= PELNK_DATA_CODE_BASE + BF_TVC) {
      const std::string key(header->key, strnlen(header->key, PELNK_KEY_BYTES));
      // A failure inside is reported there and does not end the loop, which goes on with the next
      // header.
      PeBufReceiveData(key, code, header->count);
      continue;
    }
    // An event other than the wanted one is dropped and the wait goes on; it was already
    // acknowledged in readHeader.
    if (wanted == PELNK_ANY_EVENT || wanted == code) break;
  }
  trace("PeLnkReceiveEvent exit\n");
  return code;
}

std::optional<std::string> PeLnkReceiveCommand(SkText prompt) {
  PeerLink& link = peerLink();
  PeLnkProcess* p = link.current;
  if (connected(p)) {
    trace("PeLnkReceiveCommand start\n");
    if (PeLnkReceiveEvent(PELNK_EVENT_COMMAND) == PELNK_ANY_EVENT) return std::nullopt;
    std::optional<std::string> text;
    // The command text comes as an ordinary entry sent ahead of the event, so it is read from the
    // buffer and not from the channel.
    BfGetTxt("Commandtext", text);
    if (text) {
      trace("PeLnkReceiveCommand cmd: " + *text + "\n");
      trace("PeLnkReceiveCommand exit\n");
      return text;
    }
    report("PeLnkReceiveCommand", -10, {"Failed to receive command text from " + p->name});
    trace("PeLnkReceiveCommand exit\n");
    return std::nullopt;
  }
  std::FILE* input = link.input != nullptr ? link.input : stdin;
  // Each refused line leads to a new prompt, so the loop ends only with an accepted line, the end
  // of the input or an end signal.
  while (true) {
    writePrompt(prompt);
    bool tooLong = false;
    bool ended = false;
    std::string line = readLine(input, tooLong, ended);
    // None stands for the signal, while the end of the input comes back as an empty string.
    if (ended) return std::nullopt;
    if (!tooLong) return line;
    ++link.refusedLines;
    TsOutAdd("Input line longer than 999 characters refused.\n");
    TsOutFlush(OUT_ERROR);
  }
}

// ---- Data -----------------------------------------------------------------------------------

void PeBufSendData(SkText key, int code) { sendData(key, code); }

namespace {

bool sendData(SkText key, int code) {
  PeLnkProcess* p = peerLink().current;
  // Nothing to send is no failure, so PeLnkSendEvent goes on with the next entry.
  if (!key || !connected(p)) return true;
  const BfEntry* entry = BfFindEntry(key);
  // An entry without values is left out, as PeBufReceiveData returns at once for a count of 0.
  if (entry == nullptr || entry->count <= 0) return true;
  trace("PeBufSendData start\n");
  const std::string keyText(key.view());
  // The receiver makes its room from this count while sendBlock sends values.size(), so for a
  // numeric vector the two must agree. For a text vector it is the number of text exchanges that
  // follow.
  const int count = entry->count;
  bool ok = sendHeader(code, count, keyText);
  const bool headerFailed = !ok;
  if (ok) {
    ok = std::visit(
        [&](const auto& value) -> bool {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>) {
            // A single number is sent as a block of one, so both kinds share one exchange.
            return sendBlock(unitOf(code), std::vector<T>{value});
          } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            // An entry present without a text goes as an empty one, a length of 1, not as a
            // missing text.
            return sendText(value.has_value() ? value : std::optional<std::string>(""));
          } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            // An empty text of a vector is its missing text: (109, 0), no block.
            for (const std::string& text : value) {
              if (!sendText(text.empty() ? std::nullopt : std::optional<std::string>(text))) return false;
            }
            return true;
          } else {
            return sendBlock(unitOf(code), value);
          }
        },
        entry->value);
  }
  if (!ok) {
    report("PeBufSendData", -9,
           {"Failed to send " + typeName(code) + " data with key: " + keyText + " to " + p->name});
  }
  trace(headerFailed ? "PeBufSendData error exit\n" : "PeBufSendData exit\n");
  return ok;
}

}  // namespace

void PeBufReceiveData(SkText key, int code, int count) {
  PeLnkProcess* p = peerLink().current;
  // A count of 0 or less returns before anything is read, so no block may follow such a header.
  if (p == nullptr || !key || count <= 0) return;
  trace("PeBufReceiveData start\n");
  const std::string keyText(key.view());
  bool ok = false;
  try {
    // An excessive count is turned into a failed allocation, so one handler words the message for
    // both.
    if (count > PELNK_MAX_VALUES) throw std::bad_alloc();
    int put = BF_OK;
    switch (code - PELNK_DATA_CODE_BASE) {
      case BF_INT:
      case BF_IVC: {
        std::vector<int> values;
        ok = receiveBlock('i', count, values);
        // The count is at least 1 here, so front() exists. Should more values come for a single
        // type, all are read to keep the channel in step and the first is kept.
        if (ok && code - PELNK_DATA_CODE_BASE == BF_INT) put = BfPutInt(keyText, values.front());
        if (ok && code - PELNK_DATA_CODE_BASE == BF_IVC) put = BfPutIvc(keyText, values);
        break;
      }
      case BF_REA:
      case BF_RVC: {
        std::vector<float> values;
        ok = receiveBlock('r', count, values);
        if (ok && code - PELNK_DATA_CODE_BASE == BF_REA) put = BfPutRea(keyText, values.front());
        if (ok && code - PELNK_DATA_CODE_BASE == BF_RVC) put = BfPutRvc(keyText, values);
        break;
      }
      case BF_DBL:
      case BF_DVC: {
        std::vector<double> values;
        ok = receiveBlock('d', count, values);
        if (ok && code - PELNK_DATA_CODE_BASE == BF_DBL) put = BfPutDbl(keyText, values.front());
        if (ok && code - PELNK_DATA_CODE_BASE == BF_DVC) put = BfPutDvc(keyText, values);
        break;
      }
      case BF_TXT: {
        std::optional<std::string> text;
        // The length comes in a header of its own, so the count passed in is not used for reading
        // a single text.
        ok = receiveText(text);
        if (ok) put = BfPutTxt(keyText, text);
        break;
      }
      case BF_TVC: {
        std::vector<std::string> texts;
        // Starts true so that the loop can run; the first text that fails stops it.
        ok = true;
        for (int k = 0; ok && k < count; ++k) {
          std::optional<std::string> text;
          ok = receiveText(text);
          // A missing text becomes an empty one, the reverse of what sendData does with empty
          // texts of a vector.
          texts.push_back(text.value_or(""));
        }
        // Stored only when every text has arrived; a partial vector is not put.
        if (ok) put = BfPutTvc(keyText, texts);
        break;
      }
      default:
        // The flag stays false for an unknown type, so it is reported below as a failed receipt.
        break;
    }
    // The data arrived but may not have been stored: a buffer code of -1 is then reported as -201.
    if (ok) reReport("PeBufReceiveData", put);
  } catch (const std::bad_alloc&) {
    char line[80];
    // The longest of these texts with an 11-character count takes fewer than 60 characters, so the
    // line holds it whole.
    std::snprintf(line, sizeof line, allocationText(code), count);
    report("PeBufReceiveData", BF_NO_MEMORY, {line});
    trace("PeBufReceiveData exit\n");
    return;
  }
  if (!ok) {
    report("PeBufReceiveData", -10,
           {"Failed to receive " + typeName(code) + " data with key: " + keyText + " to " + p->name});
  }
  trace("PeBufReceiveData exit\n");
}

// ---- The channel -----------------------------------------------------------------------------

void PeLnkChannelOpen(SkText /*node*/, int /*address*/, int& channel) { channel = 0; }

void PeLnkChannelTransfer(char /*unit*/, int /*channel*/, void* /*data*/, int /*count*/, int& done) {
  // No units moved is less than any request asks for, so without an installed channel every send
  // and receive counts as failed.
  done = 0;
}

// The 0 lets PeLnkClose take the connection as closed.
void PeLnkChannelClose(int& channel) { channel = 0; }

// The whole set is replaced and open connections are not closed, so a channel is to be installed
// before PeLnkOpen; numbers from the old one would go to the new.
void PeLnkSetChannel(PeLnkChannel channel) { peerLink().channel = std::move(channel); }

// The stream is borrowed: it is never closed here and must stay open while it is set. Null returns
// to standard input.
void PeLnkSetInput(std::FILE* input) { peerLink().input = input; }

int PeLnkRefusedLines() { return peerLink().refusedLines; }

// ---- Version and state --------------------------------------------------------------------

void VRPEERLINK(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
                std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"PEERLINK", "Process communication Module", "2.1-04", " ", " ", " 8-NOV-2010"}, name,
           description, version, compilerTag, remark, date);
}

std::optional<std::string> PeLnkCurrentName() {
  const PeLnkProcess* p = peerLink().current;
  if (p == nullptr) return std::nullopt;
  return p->name;
}

std::optional<std::string> PeLnkGetText(std::string_view attribute) {
  const PeLnkProcess* p = peerLink().current;
  if (p == nullptr) return std::nullopt;
  for (int k = 0; k < kStoredTexts; ++k) {
    // The name must match whole and in upper case here, unlike in PeLnkSetText. An unknown name
    // and an attribute not set both give none, as do DEBUG-FILE and the two argument actions.
    if (kTextAttributes[static_cast<std::size_t>(k)] == attribute)
      return p->texts[static_cast<std::size_t>(k)];
  }
  return std::nullopt;
}

std::vector<std::string> PeLnkArguments() {
  const PeLnkProcess* p = peerLink().current;
  if (p == nullptr || !p->arguments) return {};
  // A copy is returned, so later changes to the process do not reach the caller's list.
  return *p->arguments;
}

void PeLnkReset() {
  PeerLink& link = peerLink();
  link.current = nullptr;
  // Destroying the processes closes their trace files but not their channels, so PeLnkClose has to
  // come first where a connection is open.
  link.processes.clear();
  link.channel = PeLnkChannel{};
  link.input = nullptr;
  link.refusedLines = 0;
}

}  // namespace kestra
