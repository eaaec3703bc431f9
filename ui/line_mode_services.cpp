// Line-mode bodies of the message box and the page-end pager, installed as
// the base services' hooks to the user-interface environment.
#include "ui/line_mode_services.hpp"

#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/ui_hooks.hpp"
#include "platform/end_signals.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

bool& interruptRequest() {
  static bool requested = false;
  return requested;
}

using InterruptPoll = int (*)();
InterruptPoll& interruptPoll() {
  static InterruptPoll poll = nullptr;
  return poll;
}

}  // namespace

void LineModeMsgBox(int msgClass, std::string_view text) {
  std::string line;
  // The bell stands in for the error box's beep.
  if (msgClass == MSGBOX_ERROR) line += '\a';
  const std::string_view caption = WiMsgBoxCaption(msgClass);
  if (!caption.empty()) {
    line += caption;
    line += ": ";
  }
  line += trimBlanksNul(text);
  platform::unitWriteLine(0, line);
}

int LineModePrintPager() { return TsInterrupted() != 0 ? PAGER_STOP : PAGER_CONTINUE; }

int TsInterrupted() {
  // A signal that asks the program to end stops a long computation as the
  // user's interrupt does, until the orderly end has begun.
  if (platform::endSignalPending() != 0) return 1;
  if (!interruptRequest() && interruptPoll() != nullptr && interruptPoll()() != 0) interruptRequest() = true;
  return interruptRequest() ? 1 : 0;
}

void TsSetInterruptPoll(int (*poll)()) { interruptPoll() = poll; }
void TsSetInterrupted() { interruptRequest() = true; }
void TsClearInterrupted() { interruptRequest() = false; }

void installUiServices() { setUiHooks(UiHooks{LineModeMsgBox, LineModePrintPager}); }

}  // namespace kestra
