// What the tests of the message module, the status word, the key/value buffer
// and the program's output hooks share: the lines of the message buffer taken
// out and the reports of a dying child sent to standard error.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "platform/units.hpp"

namespace kestra::msgtest {

std::string trimmed(std::string_view text);

// Takes every line out of the message buffer.
std::vector<std::string> takeLines();

// Misuse reports and wind-up records of a dying child go to standard error,
// where the death test reads them.
void reportsToStandardError();

}  // namespace kestra::msgtest
