// The moves every Assign dialog shares: the item transfers of one callback
// call, the Ident last moved, and the two messages of a refused action.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

class AssignCall {
 public:
  AssignCall(std::string_view name, std::string_view action, int& status);

  std::string_view action() const { return action_; }
  bool is(std::string_view text) const { return action_ == text; }
  // The action text ends in "Upd" in any case.
  bool isUpdate() const;

  // Transfers of one item; each sets the Ident and the status and is true on
  // success. A text comes back without trailing blanks, cut to WIDTH.
  bool getText(std::string_view ident, int width, std::string& text);
  // The object an update shows, from its list item: false when the call ends
  // here, with status 0 when nothing is chosen yet (the dialog opening, in
  // line mode before the user has named the object, shows nothing), else
  // after fail().
  bool getObject(std::string_view ident, int width, std::string& text);
  bool getDouble(std::string_view ident, double& value);
  bool getInt(std::string_view ident, int& value);
  bool putText(std::string_view ident, std::string_view text);
  bool putDouble(std::string_view ident, double value);
  bool putInt(std::string_view ident, int value);
  bool undefine(std::string_view ident);
  bool validate(std::string_view ident, int mark);

  // A message at severity 102 with the new-try count; status 1.
  void refuse(std::string_view message, int tries = 1);
  // The action is not the dialog's: the two-line message, status 1.
  void illegal();
  // Ends a failed action: the "Unknown identifier" message for -1 (HEAD is
  // the line's start, the callback's name and ": Unknown identifier:" by
  // default); status 1.
  void fail(std::string_view head = {});
  bool ok() const { return status == 0; }

  int& status;

 private:
  std::string name_;
  std::string_view action_;
  std::string ident_;
};

// Confirms an assignment: the text at severity 0.
void confirm(std::string_view text);

// A number as the dialogs show it (the "Pretty" form).
std::string prettyNumber(double value);

}  // namespace kestra
