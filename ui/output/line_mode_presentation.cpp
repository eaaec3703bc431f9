// The line-mode stand-in for the windowed interface's message routine.
#include "ui/output/line_mode_presentation.hpp"

#include "base/messages/ui_hooks.hpp"
#include "ui/output/message_classes.hpp"

namespace kestra {

int lineModeShowMessage(int messageClass, int owner, std::string_view text) {
  const bool boxClass = messageClass == OUT_BOX_INFORMATION || messageClass == OUT_BOX_WARNING ||
                        messageClass == OUT_BOX_ERROR || messageClass == OUT_HELP;
  if (!boxClass || owner == OUT_NO_OWNER) return 0;
  // The box adds its own line end.
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '\t' ||
                   text[n - 1] == '\0'))
    --n;
  WiMsgBox(messageClass, text.substr(0, n));
  return 1;
}

}  // namespace kestra
