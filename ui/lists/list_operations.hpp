// Routines the MListBox and the Matrix share: both are edited by operations
// (an action word, then objects or GROUP from to step), so the Action
// attribute and the group's messages read alike in both.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace kestra {

// One action word the Action attribute accepts and the code it stands for.
struct ListActionWord {
  const char* word;
  int action;
};

// Reads the words of an Action attribute: each is matched, as an
// abbreviation, first against `actions` in order, then against REQUIRED and
// NONE (no default action, `initial`, and an action required). On a word
// that is none of these nothing is changed and 0 is returned; otherwise the
// default action and the required flag are set and 1 is returned.
int TsListReadActionWords(const std::vector<std::string>& words, std::span<const ListActionWord> actions,
                          int initial, int& defaultAction, int& required);

// printf-style text of one number (the group messages).
std::string TsListFormatNumber(const char* format, double value);

// The messages for a group STEP leading away from TO, and for a group
// running through `limit` values or more.
void TsListGroupStepAwayMessage(double step, double from, double to);
void TsListGroupTooLargeMessage(int limit);

// The end of the prompt: the number a group expects next (state 1 FROM,
// 2 TO, 3 STEP) and the closing parenthesis of the action.
std::string TsListPromptClose(int groupState);

}  // namespace kestra
