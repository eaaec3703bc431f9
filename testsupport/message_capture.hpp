// The program's message lines as a test sees them: every call of the message
// line writer (AppMsgLine) recorded while a capture is held, or written to
// standard error where a death test reads them.
#pragma once

#include <string>
#include <vector>

#include "base/messages/app_hooks.hpp"

namespace kestra::testsupport {

// One call of the line writer: code -1 is one line of a message being shown,
// codes 0 and above end a message (see AppMsgLine). The text is as handed
// over (message lines are blank-padded) and without its trailing blanks.
struct MessageCall {
  int code;
  int owner;
  std::string raw;
  std::string text;
};

// Records every call of the line writer from its making until it goes, when
// every application hook is put back to its default. The other hooks given
// are installed with it (their message-line writer is replaced).
class MessageCapture {
 public:
  explicit MessageCapture(AppHooks others = {});
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;
  ~MessageCapture();

  // Every call so far, in order.
  const std::vector<MessageCall>& calls() const { return calls_; }
  // The lines shown so far (code -1), without trailing blanks.
  std::vector<std::string> lines() const;
  // The lines shown so far, each ended by a newline.
  std::string text() const;
  // Forgets what was recorded; the capture goes on.
  void clear() { calls_.clear(); }

 private:
  std::vector<MessageCall> calls_;
};

// Installs a line writer that writes each shown line (code -1) to standard
// error, where a death test matches the lines written before a stop.
void messageLinesToStandardError();

}  // namespace kestra::testsupport
