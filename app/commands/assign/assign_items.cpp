// The moves every Assign dialog shares.
#include "app/commands/assign/assign_items.hpp"

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

namespace {
constexpr int kIllegalSeverity = 5;
// A warning that the windowed interface also shows in a message box.
constexpr int kUserSeverity = 102;
}  // namespace

// status is a reference to the caller's STATUS, so every transfer writes the callback's own
// result, cleared to 0 here first. action_ is only a view, so the action text must outlive this
// object.
AssignCall::AssignCall(std::string_view name, std::string_view action, int& status)
    : status(status), name_(name), action_(trimBlanks(action)) {
  status = 0;
}

bool AssignCall::isUpdate() const { return XSINQR("Upd", action_) != 0; }

// XSGTXT fills a blank-padded field of the given width, which is then trimmed. The text is
// overwritten even when the read fails, so callers must test the result before using it.
bool AssignCall::getText(std::string_view ident, int width, std::string& text) {
  ident_ = ident;
  std::string field(static_cast<std::size_t>(width), ' ');
  XSGTXT(ident, field, status);
  // A text longer than the field is taken cut, as the field holds it.
  if (status == -4) status = 0;
  text = std::string(trimBlanks(field));
  return status == 0;
}

bool AssignCall::getObject(std::string_view ident, int width, std::string& text) {
  if (getText(ident, width, text)) return true;
  // Status 1 means nothing is chosen yet. It is cleared so that the caller can return at once with
  // the call counted as done; any other code ends as 1 through fail().
  if (status == 1)
    status = 0;
  else
    fail();
  return false;
}

bool AssignCall::getDouble(std::string_view ident, double& value) {
  ident_ = ident;
  XSGDBL(ident, value, status);
  return status == 0;
}

bool AssignCall::getInt(std::string_view ident, int& value) {
  ident_ = ident;
  XSGINT(ident, value, status);
  return status == 0;
}

bool AssignCall::putText(std::string_view ident, std::string_view text) {
  ident_ = ident;
  // An empty text goes out as one blank, so XSPTXT is not handed a zero-length view.
  XSPTXT(ident, text.empty() ? std::string_view(" ") : text, status);
  return status == 0;
}

bool AssignCall::putDouble(std::string_view ident, double value) {
  ident_ = ident;
  XSPDBL(ident, value, status);
  return status == 0;
}

bool AssignCall::putInt(std::string_view ident, int value) {
  ident_ = ident;
  XSPINT(ident, value, status);
  return status == 0;
}

bool AssignCall::undefine(std::string_view ident) {
  ident_ = ident;
  XSPUND(ident, status);
  return status == 0;
}

bool AssignCall::validate(std::string_view ident, int mark) {
  ident_ = ident;
  XSPVLD(ident, mark, status);
  return status == 0;
}

// MSGPUT collects the lines and MSGUSE issues them, so the severity comes last. With tries at 0 no
// new try is asked for, but the status is still 1.
void AssignCall::refuse(std::string_view message, int tries) {
  MSGPUT(message);
  MSGUSE(kUserSeverity);
  if (tries > 0) XSNTRY(tries);
  status = 1;
}

void AssignCall::illegal() {
  MSGPUT("Callback to S/R " + name_ + " is illegal. Action code:");
  MSGPUT(action_);
  MSGUSE(kIllegalSeverity);
  status = 1;
}

// Only -1 produces a message here; other codes become 1 silently. The item named is the one in
// ident_, which each transfer stores before its XS call.
void AssignCall::fail(std::string_view head) {
  if (status == -1) {
    MSGPUT(head.empty() ? name_ + ": Unknown identifier:" : std::string(head));
    MSGADDTXT(1, ident_);
    MSGPUT("ACTION:");
    MSGADDTXT(1, action_);
    MSGUSE(kIllegalSeverity);
  }
  status = 1;
}

void confirm(std::string_view text) {
  MSGPUT(text);
  MSGUSE(0);
}

std::string prettyNumber(double value) {
  std::string t(30, ' ');
  STRAPPDBL(t, 0, value);
  return std::string(trimBlanks(t));
}

}  // namespace kestra
