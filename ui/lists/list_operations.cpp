// Routines the MListBox and the Matrix share.
#include "ui/lists/list_operations.hpp"

#include <cstdio>

#include "base/text/string_kit.hpp"
#include "ui/output/pending_output.hpp"

namespace kestra {

// Reads action words and words the messages and prompt endings of items edited by operations. No
// state is kept here: the caller passes in its default action, required flag or group state. The
// words are read into local copies that are written back after the last word, so an unknown word
// leaves the caller's values alone. The message routines add to the pending output and leave the
// flush and the refusal to the caller.
int TsListReadActionWords(const std::vector<std::string>& words, std::span<const ListActionWord> actions,
                          int initial, int& defaultAction, int& required) {
  int action = defaultAction;
  int needed = required;
  for (const std::string& word : words) {
    bool known = false;
    for (const ListActionWord& candidate : actions) {
      if (SkAbbrevMatch(candidate.word, word) != 0) {
        action = candidate.action;
        known = true;
        break;
      }
    }
    if (known) continue;
    if (SkAbbrevMatch("REQUIRED", word) != 0) {
      needed = 1;
    } else if (SkAbbrevMatch("NONE", word) != 0) {
      action = initial;
      needed = 1;
    } else {
      return 0;
    }
  }
  defaultAction = action;
  required = needed;
  return 1;
}

std::string TsListFormatNumber(const char* format, double value) {
  char buffer[96];
  // snprintf cuts the text at 95 characters, so a long format is shortened and cannot overrun the
  // buffer.
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

void TsListGroupStepAwayMessage(double step, double from, double to) {
  TsOutAdd(TsListFormatNumber("The group STEP value: %g will ", step));
  TsOutAdd("create an infinite number of values\n");
  TsOutAdd(TsListFormatNumber("Group FROM: %g ", from));
  TsOutAdd(TsListFormatNumber("   Group TO: %g\n", to));
}

void TsListGroupTooLargeMessage(int limit) {
  TsOutAdd("The group holds more than " + SkIntToText(limit) + " values.\n");
}

std::string TsListPromptClose(int groupState) {
  if (groupState == 1) return " (Group From))";
  if (groupState == 2) return " (Group To))";
  if (groupState == 3) return " (Group Step))";
  return ")";
}

}  // namespace kestra
