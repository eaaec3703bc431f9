// What the sensitivity, study and sampling dialogs share: the action text's
// tests, the messages of an action a callback does not serve and of an item
// the dialog lacks, and the reading of a dialog's text item.
#pragma once

#include <string>
#include <string_view>

namespace kestra::studyframe {

// The action text equals EXPECTED, trailing blanks aside (case counts).
bool isAction(std::string_view action, std::string_view expected);
// Any action text whose last three characters are "Upd" in any case.
bool isUpdate(std::string_view action);

// "Callback to S/R <routine> is illegal. Action code:" and the action text,
// severity 5; STATUS 1.
void illegalAction(std::string_view routine, std::string_view action, int& status);
// The failure path of a callback: status -1 of an item routine names the
// item ("<routine>: Unknown identifier: <ident>", "ACTION: <action>",
// severity 5); STATUS 1 in every case.
void failed(std::string_view routine, std::string_view ident, std::string_view action, int& status);

// An update that finds no object chosen yet (the dialog opening, in line
// mode before the user has named the object) shows nothing: STATUS 0.
inline void nothingChosenYet(int& status) { status = 0; }

// The text of item IDENT in WIDTH characters, without trailing blanks; the XS
// status.
int readText(std::string_view ident, int width, std::string& text);

}  // namespace kestra::studyframe
