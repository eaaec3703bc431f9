// The moves that every settings dialog shares.
#include "app/commands/settings/dialog_rows.hpp"

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "settings_dialogs/dialog_items.hpp"
#include "database/settings/settings_scalar.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {

// The severity of a missing value: a warning that the windowed interface also
// shows in a message box.
constexpr int kMissingValueSeverity = 102;
constexpr int kIllegalSeverity = 5;

// The count is taken from the list itself, so the two cannot disagree: {"Off", "On"} with width 3
// and shift 1 gives count 2.
Alternatives alternatives(std::initializer_list<std::string_view> texts, int width, int shift) {
  return Alternatives{alternativesList(texts, width), static_cast<int>(texts.size()), shift};
}

// action_ is a view and status a reference, so the caller's action text and status variable must
// outlive this object; the name is copied.
DialogCall::DialogCall(std::string_view name, std::string_view action, int& status)
    : status(status), name_(name), action_(trimBlanks(action)) {
  status = 0;
}

bool DialogCall::is(std::string_view text) const { return action_ == text; }

bool DialogCall::endsInUpd() const { return XSINQR("Upd", action_) != 0; }

bool DialogCall::show(const DialogRow& row) {
  // Recorded before the move, so that fail() can name the row that went wrong.
  ident_ = row.ident;
  int s = 0;
  switch (row.kind) {
    case RowKind::Integer:
      DADLPI(row.ident, row.key, s);
      break;
    case RowKind::Double:
      DADLPD(row.ident, row.key, s);
      break;
    case RowKind::Alternative:
      DAPALT(row.ident, row.key, row.alternatives.shift, row.alternatives.count, row.alternatives.list, s);
      break;
    case RowKind::Toggle:
      DADLPL(row.ident, row.key, s);
      break;
  }
  status = s;
  return s == 0;
}

bool DialogCall::store(const DialogRow& row, int* position) {
  ident_ = row.ident;
  int s = 0;
  switch (row.kind) {
    case RowKind::Integer: {
      int value = 0;
      DADLGI(row.ident, row.key, value, s);
      break;
    }
    case RowKind::Double: {
      double value = 0.0;
      DADLGD(row.ident, row.key, value, s);
      break;
    }
    case RowKind::Alternative: {
      int found = 0;
      DADLGA(row.ident, row.key, row.alternatives.shift, row.alternatives.count, row.alternatives.list, found,
             s);
      // Written for Alternative rows alone; a failed read gives 0, so the caller does not keep an
      // old position.
      if (position != nullptr) *position = s == 0 ? found : 0;
      break;
    }
    case RowKind::Toggle: {
      int value = 0;
      DADLGL(row.ident, row.key, value, s);
      break;
    }
  }
  status = s;
  // Status 1 on a row with a text brings up the message and then its new-try count. Other codes
  // pass silently to the caller, and fail() has a message for -1.
  if (s == 1 && !row.missing.empty()) {
    MSGPUT(row.missing);
    MSGUSE(kMissingValueSeverity);
    XSNTRY(row.tries);
  }
  return s == 0;
}

bool DialogCall::showAll(const std::vector<DialogRow>& rows) {
  for (const DialogRow& row : rows)
    if (!show(row)) return false;
  return true;
}

bool DialogCall::storeAll(const std::vector<DialogRow>& rows) {
  // Stops at the first failure; rows ahead of it have already been stored and are not undone. An
  // empty list returns true and leaves the status as it was.
  for (const DialogRow& row : rows)
    if (!store(row)) return false;
  return true;
}

// The row's own reset flag is not looked at here, so a caller that honours it must test it first.
void DialogCall::reset(const DialogRow& row, bool whenPresent) {
  const bool isDouble = row.kind == RowKind::Double;
  // Alternative and Toggle rows are looked up and reset as "IC", just like Integer rows.
  if (whenPresent && !DAEXIST(isDouble ? "DC" : "IC", row.key)) return;
  if (isDouble)
    DARSDC(row.key);
  else
    DARSIC(row.key);
}

bool DialogCall::hand(void (*routine)(std::string_view, int&)) {
  if (status != 0) return false;
  routine(action_, status);
  return status == 0;
}

void DialogCall::illegal() {
  MSGPUT("Callback to S/R " + name_ + " is illegal. Action code:");
  MSGPUT(action_);
  MSGUSE(kIllegalSeverity);
  status = 1;
}

void DialogCall::fail() {
  // Tested before the status is overwritten with 1 below, since the -1 would be lost afterwards.
  if (status == -1) {
    MSGPUT(name_ + ": Unknown identifier:");
    MSGADDTXT(1, ident_);
    MSGPUT("ACTION:");
    MSGADDTXT(1, action_);
    MSGUSE(kIllegalSeverity);
  }
  status = 1;
}

}  // namespace kestra
