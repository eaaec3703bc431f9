// The shared frame of the sensitivity, study and sampling dialogs.
#include "app/commands/assign/study_frame.hpp"

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::studyframe {

// Gives dialog callbacks their common steps: testing the action text, reading a text item, and
// turning a bad action or a failed item call into status 1.
bool isAction(std::string_view action, std::string_view expected) {
  return trimBlanks(action) == trimBlanks(expected);
}

bool isUpdate(std::string_view action) { return XSINQR("Upd", action) != 0; }

void illegalAction(std::string_view routine, std::string_view action, int& status) {
  MSGPUT("Callback to S/R " + std::string(routine) + " is illegal. Action code:");
  MSGPUT(trimBlanks(action));
  MSGUSE(5);
  status = 1;
}

void failed(std::string_view routine, std::string_view ident, std::string_view action, int& status) {
  // Other status values become 1 without a message from here.
  if (status == -1) {
    MSGPUT(std::string(routine) + ": Unknown identifier: " + std::string(trimBlanks(ident)));
    MSGPUT("ACTION: " + std::string(trimBlanks(action)));
    MSGUSE(5);
  }
  status = 1;
}

int readText(std::string_view ident, int width, std::string& text) {
  // The length of this string carries the width to XSGTXT.
  std::string field(static_cast<std::size_t>(width), ' ');
  int status = 0;
  XSGTXT(ident, field, status);
  // The text is set even after a failed read, so callers must test the returned status first.
  text = std::string(trimBlanks(field));
  return status;
}

}  // namespace kestra::studyframe
