// What the pages of the function dialogs share: action-text tests, messages
// built of pieces, text gets of a given width, the two forms of a page's
// argument values (the value list and the typed vector) and the fill of the
// value list.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::fnpage {

// Room for the values of an integrand's arguments.
inline constexpr int kValueRoom = 820;
inline constexpr int kValueWidth = 25;
inline constexpr int kNameWidth = 12;
inline constexpr int kDescWidth = 80;
// Room for one value of a dialog's matrix as the items hand it.
inline constexpr int kItemText = 132;

// The first HEAD.size() characters of the blank-padded action text are HEAD.
bool begins(std::string_view act, std::string_view head);
// The action text (without trailing blanks) ends in TAIL.
bool ends(std::string_view act, std::string_view tail);

// "Callback to S/R <routine> is illegal. Action code:" and the action text on
// a second line, severity 5; STATUS 1.
void illegal(std::string_view routine, std::string_view act, int& STATUS);
// The pieces on one line, each after one blank, issued with SEVERITY.
void say(std::initializer_list<std::string_view> pieces, int severity);
// A refused accept: the pieces at severity 2, the input asked for again,
// STATUS 1.
void refuse(std::initializer_list<std::string_view> pieces, int& STATUS);
// True, after a refusal naming it (STATUS 1), when an argument name occurs
// twice in NAMES: the second could never be reached by the formula or the
// caller.
bool repeatedArgument(const std::vector<std::string>& names, int& STATUS);

// The text under KEY in a field of WIDTH (blank when absent); STATUS the XS
// status.
std::string getText(std::string_view key, int width, int& STATUS);
// The texts under KEY, each in a field of WIDTH; COUNT texts read (all that
// are stored when ROOM is 0 or more than stored). STATUS the XS status.
std::vector<std::string> getTexts(std::string_view key, int width, int room, int& STATUS);

// Which of a page's two value items is in use: the value list (LIST) for a
// function with arguments, the typed vector (VEC) for one whose count is 0,
// neither without a function (NARG below 0).
void showValues(std::string_view list, std::string_view vec, int narg, int& STATUS);
// The identification of function NAME for a page: its argument count and,
// with WARN, the dimension warning for a function of more than one dimension.
// False after the identification failed.
bool identify(std::string_view name, int& narg, bool warn = true);
// The warning that only one-dimensional functions can be used.
void dimensionWarning();

// Fills the value list IDENT for OBJECT and NAME (the installed list fill, or
// PIFLAR). STATUS 0 or 1.
void fillValues(std::string_view object, std::string_view name, std::string_view ident, std::string_view act,
                int& STATUS);

// Cuts or blank-pads TEXT to WIDTH.
std::string fixed(std::string_view text, int width);

}  // namespace kestra::fnpage
