// The program's message lines as a test sees them.
#include "testsupport/message_capture.hpp"

#include <cstdio>
#include <string_view>

#include "base/text/blank_text.hpp"

namespace kestra::testsupport {

// Gets at the message lines by putting its own function in the msgLine hook. The capture's hook
// holds a pointer to the object, which is why a capture cannot be copied. Its end resets the hooks
// instead of bringing back those installed before, so captures do not nest.
MessageCapture::MessageCapture(AppHooks others) {
  others.msgLine = [this](int code, int owner, std::string_view text) {
    calls_.push_back({code, owner, std::string(text), std::string(trimBlanks(text))});
  };
  setAppHooks(std::move(others));
}

MessageCapture::~MessageCapture() { AppHooksReset(); }

std::vector<std::string> MessageCapture::lines() const {
  std::vector<std::string> shown;
  for (const MessageCall& c : calls_) {
    if (c.code == -1) shown.push_back(c.text);
  }
  return shown;
}

std::string MessageCapture::text() const {
  std::string all;
  for (const MessageCall& c : calls_) {
    if (c.code == -1) all += c.text + "\n";
  }
  return all;
}

// This hook captures nothing, so it stays valid after the return and remains installed until the
// hooks are next set or reset.
void messageLinesToStandardError() {
  AppHooks hooks;
  hooks.msgLine = [](int code, int, std::string_view text) {
    if (code != -1) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  };
  setAppHooks(std::move(hooks));
}

}  // namespace kestra::testsupport
