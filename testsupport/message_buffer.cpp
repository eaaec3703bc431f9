// What the tests of the message module, the status word, the key/value buffer and the program's
// output hooks share.
#include "testsupport/message_buffer.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "platform/units.hpp"

namespace kestra::msgtest {

std::string trimmed(std::string_view text) { return std::string(trimBlanks(text)); }

std::vector<std::string> takeLines() {
  std::vector<std::string> lines;
  std::string text;
  int length = 0;
  for (MSGGETLIN(text, length); length >= 0; MSGGETLIN(text, length)) lines.push_back(text);
  return lines;
}

void reportsToStandardError() {
  int in = 5, out = 0;
  UTIOUNITS(1, in, out);
}

}  // namespace kestra::msgtest
