// The rows of the settings dialogs and the moves every dialog shares: one row
// is one item (its Ident) bound to one setting (its key), with its message
// when the item holds no value on accept.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

enum class RowKind { Integer, Double, Alternative, Toggle };

struct Alternatives {
  std::string list;  // the texts, each blank-padded to the same width
  int count = 0;
  int shift = 0;
};

Alternatives alternatives(std::initializer_list<std::string_view> texts, int width, int shift);

struct DialogRow {
  std::string ident;
  std::string key;
  RowKind kind = RowKind::Integer;
  Alternatives alternatives;
  std::string missing;  // the message of an item without a value; none when empty
  int tries = 0;        // its new-try count
  bool reset = true;    // whether the dialog's Reset sets the key back
};

// One call of a dialog callback: its name for the messages, the action text,
// the status argument (0 on entry) and the Ident of the row last moved.
class DialogCall {
 public:
  DialogCall(std::string_view name, std::string_view action, int& status);

  // The action text equals the text, trailing blanks aside, case counting.
  bool is(std::string_view text) const;
  // The text ends in "Upd" in any case.
  bool endsInUpd() const;
  std::string_view action() const { return action_; }

  // Moves one row; false (the status set) at a failure. store gives the
  // position of the alternative found.
  bool show(const DialogRow& row);
  bool store(const DialogRow& row, int* position = nullptr);
  bool showAll(const std::vector<DialogRow>& rows);
  bool storeAll(const std::vector<DialogRow>& rows);
  // Sets the row's key back to its default (only when the store has it).
  static void reset(const DialogRow& row, bool whenPresent = false);

  // A sub-callback's turn: called only while the status is 0; false after it
  // failed.
  bool hand(void (*routine)(std::string_view, int&));

  // The action is not the dialog's: the two-line message, status 1.
  void illegal();
  // Ends a failed action: the "Unknown identifier" message for -1; status 1.
  void fail();

  int& status;

 private:
  std::string name_;
  std::string_view action_;
  std::string ident_;
};

}  // namespace kestra
