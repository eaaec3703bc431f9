// The Matrix.
#include "ui/lists/matrix_item.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "base/text/string_kit.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_field.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/lists/list_operations.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {

namespace {

// Keeps a table of text cells, stored column by column, and edits it from typed tokens, from rows
// handed in, or from one buffer vector per column. TsMatrixBuild makes the columns and their input
// fields from the Idents and Labels on first use. Typed input runs through mxInput: keywords go to
// mxSetAction, values to mxCellValue or mxGroupNumber, and a finished row to mxApply, which
// changes the cells. Between tokens the unfinished specification lives in MatrixPart. The columns
// must keep equal lengths, and a write to the cells must give a new change mark through mxChanged.
MatrixPart* mxPart(const MenuItem* item) { return item ? item->partAs<MatrixPart>() : nullptr; }

// The format must hold one %d. The 32 characters bound just the numbered prefix; the text is
// appended outside the buffer and is not cut.
std::string mxIndexed(const char* format, std::size_t index, const std::string& text) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, static_cast<int>(index));
  return buffer + text + "\n";
}

// The first column speaks for the others, because rows are inserted and erased in every column
// together. A matrix without columns has 0 rows.
int mxRows(const MatrixPart* part) {
  return part->cells.empty() ? 0 : static_cast<int>(part->cells[0].size());
}

std::string mxTrim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The keywords in the order they are looked up; GROUP only in a one-column
// Matrix that is not expecting a row.
constexpr std::string_view kMatrixWords[] = {"EXCLUDE",   "INCLUDE", "INSERT-BEFORE", "ONLY",
                                             "OVERWRITE", "LIST",    "GROUP"};
// Places in kMatrixWords, counted from 0. The cases of mxSetAction use the same places, so the
// words cannot be reordered alone.
constexpr int kWordList = 5;
constexpr int kWordGroup = 6;

// Answers the place of the word in kMatrixWords, -1 when the text fits several words, and another
// negative number when it fits none. "IN" fits INCLUDE and INSERT-BEFORE and gives -1; "INS" gives
// 2. GROUP has to stay last, since leaving it out just shortens the range by one.
int mxLookup(const std::string& text, bool withGroup) {
  std::vector<std::string> words(std::begin(kMatrixWords), std::end(kMatrixWords) - (withGroup ? 0 : 1));
  return SkArrayAbbrevIndex(words, text);
}

// Inside parentheses an unquoted word that abbreviates a keyword is taken as
// the keyword, also where a name would be a row's first value (an argument
// named l is LIST): the user learns which word it became and how to give the
// value, since what follows then usually fails without saying why.
void noteWordTakenForAValue(const MatrixPart* part, int word, const std::string& text) {
  const std::string keyword(kMatrixWords[word]);
  if (part->outside != 0 || part->current != 0 || part->expecting != 0 || part->fields.empty()) return;
  const int type = TsItemFieldType(part->fields[0].get());
  if (type != FIELD_NAME && type != FIELD_TEXT) return;
  // A keyword typed in full is taken as meant; the note is for abbreviations such as l for LIST.
  if (SkEqualNoCase(text, keyword) != 0) return;
  TsOutAdd(text + " matches the reserved word: " + keyword + ", and is taken as it.\n");
  TsOutAdd("A value " + text + " must be given in single quotes: '" + text + "'\n");
  TsOutFlush(OUT_WARNING);
}

// True until an action is chosen in a matrix that requires one. A default action does not lift
// this: it is just offered as the default answer.
bool mxMustGiveAction(const MatrixPart* part) { return part->action == 0 && part->required != 0; }
int mxInEffect(const MatrixPart* part) { return part->action != 0 ? part->action : part->defaultAction; }

// The rows, the columns and their types are what the matrix puts
// (MatrixItemToAi): every write of them gives the part a new change mark.
void mxChanged(MatrixPart* part) { part->changeMark = TsNewChangeMark(); }

// values must hold one text per column. position counts rows from 1 and names the row to insert
// before; 0 or a number past the last row appends. With 3 rows, position 2 inserts at index 1 and
// position 4 at index 3, the end.
void mxInsert(MatrixPart* part, const std::vector<std::string>& values, int position) {
  mxChanged(part);
  // Counted before the loop: once the first column has grown, mxRows would answer one row too many
  // for the other columns.
  const int rows = mxRows(part);
  const std::size_t at = position <= 0 || position > rows ? static_cast<std::size_t>(rows)
                                                          : static_cast<std::size_t>(position - 1);
  for (int j = 0; j < part->columns; ++j) {
    auto& column = part->cells[static_cast<std::size_t>(j)];
    column.insert(column.begin() + static_cast<std::ptrdiff_t>(at), values[static_cast<std::size_t>(j)]);
  }
}

bool mxCellMatches(int type, const std::string& value, const std::string& cell) {
  // A value with a wildcard is compared as text whatever the column's type. Real and Double cells
  // are compared by value, so 1.0 matches 1.00, and a text that does not convert matches nothing.
  if (SkHasWildcard(value) != 0) return SkWildMatch(value, cell, 0) != 0;
  if (type == FIELD_REAL) {
    float a = 0.0f;
    float b = 0.0f;
    return SkToFloat(value, a) == 1 && SkToFloat(cell, b) == 1 && a == b;
  }
  if (type == FIELD_DOUBLE) {
    double a = 0.0;
    double b = 0.0;
    return SkToDouble(value, a) == 1 && SkToDouble(cell, b) == 1 && a == b;
  }
  return SkEqualNoCase(value, cell) != 0;
}

// Every column has to match. row counts from 0 here, unlike part->position, which counts from 1.
bool mxRowMatches(const MatrixPart* part, const std::vector<std::string>& values, int row) {
  for (int j = 0; j < part->columns; ++j) {
    const auto col = static_cast<std::size_t>(j);
    if (!mxCellMatches(part->types[col], values[col], part->cells[col][static_cast<std::size_t>(row)]))
      return false;
  }
  return true;
}

// Takes one finished row. While a row is expected, the values choose an existing row, whose number
// becomes the position; otherwise the action in effect adds, removes or replaces rows. position
// counts from 1, and 0 stands for no chosen row.
int mxApply(MatrixPart* part, const std::vector<std::string>& values) {
  mxChanged(part);
  const int rows = mxRows(part);
  if (part->expecting != 0) {
    // The choice has to be unique, so two equal rows count as ambiguous. On a refusal expecting
    // stays set, and the next row typed is again read as the choice.
    int found = -1;
    int count = 0;
    for (int r = 0; r < rows; ++r) {
      if (!mxRowMatches(part, values, r)) continue;
      if (found < 0) found = r;
      ++count;
    }
    if (count == 1) {
      part->position = found + 1;
      part->expecting = 0;
      return TTY_MORE;
    }
    TsOutAdd(count == 0 ? "Cannot match:" : "Ambiguous match:");
    for (const std::string& value : values) TsOutAdd("   " + value);
    TsOutAdd("\n");
    TsOutFlush(OUT_WARNING);
    return TTY_REJECTED;
  }
  switch (mxInEffect(part)) {
    case MATRIX_EXCLUDE:
      // From the last row up, so that erasing a row leaves the indexes still to be visited
      // unchanged.
      for (int r = rows - 1; r >= 0; --r) {
        if (!mxRowMatches(part, values, r)) continue;
        for (auto& column : part->cells) column.erase(column.begin() + r);
        // Keeps position on the same row: with position 5, erasing row 3 (r is 2) gives 4. When
        // the chosen row itself goes, position then names the row that followed it.
        if (part->position > r + 1) --part->position;
      }
      break;
    case MATRIX_INSERT:
      mxInsert(part, values, part->position);
      // The new row pushed the chosen one down, so position follows it. Typing 7 and 8 before a 9
      // in row 1 gives 7, 8, 9.
      if (part->position > 0) ++part->position;
      break;
    case MATRIX_ONLY:
      // The cells are cleared for the first row alone: the action then turns to INCLUDE, so
      // further rows of the same selection are added after it.
      for (auto& column : part->cells) column.clear();
      mxInsert(part, values, 0);
      part->position = 0;
      part->action = MATRIX_INCLUDE;
      break;
    case MATRIX_OVERWRITE:
      if (part->position <= 0 || part->position > rows) {
        mxInsert(part, values, 0);
        part->position = 0;
      } else {
        for (int j = 0; j < part->columns; ++j) {
          const auto col = static_cast<std::size_t>(j);
          part->cells[col][static_cast<std::size_t>(part->position - 1)] = values[col];
        }
        // Overwriting walks down the rows: with 3 rows, position 2 becomes 3, then 0. At 0 the
        // action turns to INCLUDE, so rows typed after the last one are appended.
        part->position = part->position < rows ? part->position + 1 : 0;
      }
      if (part->position == 0) part->action = MATRIX_INCLUDE;
      break;
    default:
      mxInsert(part, values, part->position);
      break;
  }
  return TTY_MORE;
}

// Sets the action a keyword names (0 to 4 of kMatrixWords); the result.
int mxSetAction(MenuItem* item, MatrixPart* part, int word, TtyToken& token) {
  const int previous = part->action;
  const int previousExpecting = part->expecting;
  switch (word) {
    case 0:
      part->action = MATRIX_EXCLUDE;
      break;
    case 1:
      part->action = MATRIX_INCLUDE;
      part->position = 0;
      break;
    case 2:
      part->action = MATRIX_INSERT;
      part->expecting = 1;
      break;
    case 3:
      part->action = MATRIX_ONLY;
      part->position = 1;
      break;
    case 4:
      part->action = MATRIX_OVERWRITE;
      part->expecting = 1;
      break;
    default:
      // LIST prints the rows and leaves action and expecting alone, so it can be typed in the
      // middle of a selection.
      TsMatrixList(item);
      return TTY_MORE;
  }
  // INSERT-BEFORE and OVERWRITE need a row to choose. In an empty matrix the earlier action and
  // expecting are put back, as if the word had not been typed.
  if (part->expecting != 0 && mxRows(part) == 0) {
    TsOutAdd("Cannot select a value, there is none available.\n");
    part->action = previous;
    part->expecting = previousExpecting;
    return TTY_REJECTED;
  }
  token.raw = std::string(kMatrixWords[word]);
  return TTY_MORE;
}

// Makes the default action explicit when data arrives without an action word, and logs its name so
// that the logged input names the action too. Does nothing when an action is set or there is no
// default.
void mxTakeDefaultAction(MenuItem* item, MatrixPart* part) {
  if (part->action != 0) return;
  part->action = part->defaultAction;
  if (part->action != 0) TsLogAdd(TOKEN_WORD, TsMatrixActionName(part->action), item);
}

std::vector<std::string> mxFieldValues(const MatrixPart* part) {
  std::vector<std::string> values;
  for (const auto& field : part->fields) values.push_back(TsFieldValue(field.get()).value_or(""));
  return values;
}

// A cell value for the current column; the result (4 when taken).
int mxCellValue(MenuItem* item, MatrixPart* part, TtyToken& token, const std::string& text) {
  const auto col = static_cast<std::size_t>(part->current);
  MenuItem* field = part->fields[col].get();
  const bool wild = SkHasWildcard(text) != 0;
  if (part->expecting != 0) {
    const std::vector<std::string>& cells = part->cells[col];
    // The first cell that fits the wildcard becomes the value, so mxApply compares the row with a
    // real cell and not with the pattern.
    if (wild) {
      const auto hit = std::find_if(cells.begin(), cells.end(),
                                    [&](const std::string& cell) { return SkWildMatch(text, cell, 0) != 0; });
      if (hit == cells.end()) {
        TsOutAdd(token.raw + " does not match anything.\n");
        return TTY_REJECTED;
      }
      TsFieldSetValue(field, *hit);
    } else {
      int result = TTY_REJECTED;
      TsTtyMenuItemInput(field, token, result);
      if (result != TTY_COMPLETE) return result;
      const std::string value = TsFieldValue(field).value_or("");
      // An abbreviation is completed to the cell it fits; -2 means that no cell fits. An ambiguous
      // value stays as typed, and the comparison of the whole row in mxApply decides.
      const int index = SkArrayAbbrevIndex(cells, value);
      if (index == -2) {
        TsOutAdd(token.raw + " does not match anything.\n");
        return TTY_REJECTED;
      }
      if (index >= 0) TsFieldSetValue(field, cells[static_cast<std::size_t>(index)]);
    }
  } else if (wild && part->action == MATRIX_EXCLUDE) {
    // Stored as typed, past the field's own input, because the pattern has to reach mxRowMatches
    // to exclude each row that fits it.
    TsFieldSetValue(field, text);
  } else {
    int result = TTY_REJECTED;
    TsTtyMenuItemInput(field, token, result);
    if (result != TTY_COMPLETE) return result;
  }
  if (part->current == 0 && part->outside == 0 && part->columns > 1)
    TsLogAdd(LOG_LINE_BREAK, std::nullopt, item);
  // Advanced on success alone: a refused value leaves current, and the same column is asked for
  // again.
  ++part->current;
  return TTY_MORE;
}

// Turns FROM, TO and STEP into rows of a one-column matrix, each passed through mxApply under the
// action in effect. The values rise from the lower end whatever the direction typed: 10, 1, -3
// gives 1, 4, 7, 10.
int mxApplyGroup(MatrixPart* part) {
  const double low = std::min(part->from, part->to);
  const double high = std::max(part->from, part->to);
  const double step = std::fabs(part->step);
  const bool whole = part->types[0] == FIELD_INTEGER;
  for (long k = 0; k <= MATRIX_GROUP_LIMIT; ++k) {
    // Multiplying, instead of adding the step again and again, keeps rounding errors from piling
    // up. The small allowance keeps a last value that rounding puts just above the end: 0 to 0.3
    // by 0.1 reaches 3 * 0.1 = 0.30000000000000004, which still counts.
    const double value = low + static_cast<double>(k) * step;
    if (value > high + step * 1e-6) break;
    const std::string text =
        whole ? SkIntToText(static_cast<int>(std::lround(value))) : SkDoubleToText(value);
    if (mxApply(part, {text}) == TTY_REJECTED) break;
  }
  part->groupState = 0;
  return TTY_MORE;
}

// Forgets the specification being typed. The rows stay as they are, and outside is left to the
// caller.
void mxResetSpec(MatrixPart* part) {
  part->action = 0;
  part->position = 0;
  part->groupState = 0;
  part->current = 0;
  part->expecting = 0;
}

// Takes the next number of a group: groupState 1 waits for FROM, 2 for TO, 3 for STEP, and 4 tells
// mxInput that the group can be applied. A refusal leaves groupState, so the same number is asked
// for again.
int mxGroupNumber(MatrixPart* part, const TtyToken& token) {
  double number = 0.0;
  const bool numeric = (token.kind == TOKEN_INTEGER || token.kind == TOKEN_REAL) &&
                       (SkToDouble(token.value, number) == 1 || SkToDouble(token.raw, number) == 1);
  if (!numeric) {
    TsOutAdd("Cannot understand: " + token.raw + ".");
    TsOutAdd(" Please finish the group specification.\n");
    return TTY_REJECTED;
  }
  if (part->groupState == 1) {
    part->from = number;
    part->groupState = 2;
    return TTY_MORE;
  }
  if (part->groupState == 2) {
    if (number == part->from) {
      TsOutAdd(TsListFormatNumber("The group TO value: %g ", number));
      TsOutAdd("must be different from the group ");
      TsOutAdd(TsListFormatNumber(" FROM value: %g\n", part->from));
      return TTY_REJECTED;
    }
    part->to = number;
    part->groupState = 3;
    return TTY_MORE;
  }
  // The step must have the sign of TO minus FROM. A step of 0 fails too, which keeps the division
  // below from dividing by zero. For 10 to 1, a step of -3 gives -3 * -9 = 27 and passes; 3 gives
  // -27 and fails.
  if (number * (part->to - part->from) <= 0.0) {
    TsListGroupStepAwayMessage(number, part->from, part->to);
    return TTY_REJECTED;
  }
  // Refused before any row is added, so a group is not cut off halfway by the loop limit in
  // mxApplyGroup. 1 to 10 by 3 gives 9 / 3 = 3 steps, that is four values.
  if ((part->to - part->from) / number >= MATRIX_GROUP_LIMIT) {
    TsListGroupTooLargeMessage(MATRIX_GROUP_LIMIT);
    return TTY_REJECTED;
  }
  part->step = number;
  part->groupState = 4;
  return TTY_MORE;
}

// Takes one token and moves the specification on. result is TTY_MORE to go on, TTY_COMPLETE when
// the selection is done, or TTY_REJECTED, which it starts as, so a branch that just writes a
// message and returns refuses the token. outside is 1 outside parentheses, where one specification
// completes the input, and 0 inside them, where input goes on until the closing one.
MenuItem* mxInput(MenuItem* item, TtyToken& token, int& result) {
  result = TTY_REJECTED;
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return item;
  TsMatrixBuild(item);
  part->touched = 1;
  part->journalPending = 0;
  if (part->columns == 0) {
    TsOutAdd("There is nothing to select.\n");
    return item;
  }
  int kind = token.kind;
  // The default token stands for the default action while an action is due, otherwise for the end
  // of the selection. The subtraction turns an action code into a place in kMatrixWords, so the
  // codes have to run from 1 in the order of those words.
  if (TsTtyIsDefaultToken(kind)) {
    if (mxMustGiveAction(part) && part->defaultAction != 0) {
      result = mxSetAction(item, part, part->defaultAction - 1, token);
      if (result == TTY_MORE) part->journalPending = 1;
      return item;
    }
    token.value = token.raw = part->outside != 0 ? "( )" : ")";
    kind = TOKEN_CLOSE_PAREN;
  }
  // Back leaves the matrix unless, inside parentheses, a row is begun or expected or a group is
  // begun; then the next branch takes it. Rows already applied stay either way.
  if (kind == TOKEN_ABORT ||
      (kind == TOKEN_BACK && !(part->outside == 0 && (part->expecting != 0 || part->current > 0 ||
                                                      (part->groupState >= 1 && part->groupState <= 3))))) {
    mxResetSpec(part);
    part->outside = 1;
    result = TTY_COMPLETE;
    return item;
  }
  // Drops just the unfinished specification; the action stays in effect and the parenthesis stays
  // open.
  if (kind == TOKEN_BACK) {
    TsLogDrop(-1);
    part->expecting = 0;
    part->current = 0;
    part->groupState = 0;
    result = TTY_MORE;
    part->journalPending = 1;
    return item;
  }
  const std::string text =
      kind == TOKEN_INTEGER || kind == TOKEN_REAL || token.value.empty() ? token.raw : token.value;
  // Until a required action is given, an opening parenthesis or one of the action words is
  // accepted and nothing else. GROUP is not looked up here, since it names no action.
  if (mxMustGiveAction(part)) {
    if (kind == TOKEN_OPEN_PAREN) {
      if (part->outside == 0) {
        TsOutAdd("Repeated use of selection start ignored: (\n");
        TsOutFlush(OUT_INFORMATION);
      }
      part->outside = 0;
      result = TTY_MORE;
      return item;
    }
    const int word = mxLookup(text, false);
    if (word == -1) {
      TsOutAdd("Ambiguous input: " + text + "\n");
      return item;
    }
    if (word < 0) {
      TsOutAdd("Cannot understand: " + text + ".\n");
      return item;
    }
    result = mxSetAction(item, part, word, token);
    if (result == TTY_MORE) part->journalPending = 1;
    return item;
  }
  bool rowValueTaken = false;
  // Tested before keywords and parentheses: within a group the tokens that get here must be
  // numbers until STEP is accepted.
  if (part->groupState >= 1 && part->groupState <= 3) {
    result = mxGroupNumber(part, token);
    if (result != TTY_MORE) return item;
  } else if (part->current > 0 || kind == TOKEN_TEXT ||
             (TsTtyIsValueToken(kind) && SkHasWildcard(text) != 0)) {
    // Later columns, TOKEN_TEXT tokens and values with a wildcard are not looked up as keywords,
    // so a word such as LIST can be a value there.
    result = mxCellValue(item, part, token, text);
    if (result != TTY_MORE) return item;
    rowValueTaken = true;
  } else if (kind == TOKEN_OPEN_PAREN) {
    if (part->outside == 0) {
      TsOutAdd("Repeated use of selection start ignored: (\n");
      TsOutFlush(OUT_INFORMATION);
      result = TTY_MORE;
    } else if (part->action != 0) {
      TsOutAdd("Paranthesis cannot be set after first input.\n");
    } else {
      part->outside = 0;
      result = TTY_MORE;
    }
    return item;
  } else if (kind == TOKEN_CLOSE_PAREN || text == "( )") {
    // Closing has nothing left to store, since each row went into the cells when its last column
    // arrived.
    part->action = 0;
    part->groupState = 0;
    part->expecting = 0;
    part->current = 0;
    part->outside = 1;
    result = TTY_COMPLETE;
    return item;
  } else if (TsTtyIsValueToken(kind)) {
    // While a row is being chosen, a first-column cell equal to the text wins over the keyword, so
    // a row that starts with ONLY can still be chosen.
    bool asValue = false;
    if (part->expecting != 0) {
      for (const std::string& cell : part->cells[0]) asValue = asValue || SkEqualNoCase(cell, text) != 0;
    }
    const int word = asValue ? -2 : mxLookup(text, part->columns == 1 && part->expecting == 0);
    if (word == -1 && !asValue) {
      TsOutAdd("Ambiguous input: " + text + "\n");
      return item;
    }
    if (word >= 0) {
      noteWordTakenForAValue(part, word, text);
      if (word == kWordGroup) {
        part->groupState = 1;
        // GROUP starts the data without an action word of its own, so the default action is taken
        // now, before the values are made.
        mxTakeDefaultAction(item, part);
        token.raw = "GROUP";
        result = TTY_MORE;
      } else {
        result = mxSetAction(item, part, word, token);
        if (word == kWordList) token.raw.clear();
      }
      if (result == TTY_MORE) part->journalPending = 1;
      return item;
    }
    if (part->expecting != 0 && !asValue) {
      bool abbreviates = false;
      for (const std::string& cell : part->cells[0])
        abbreviates = abbreviates || SkAbbrevMatch(cell, text) != 0;
      // The text must at least abbreviate a first-column cell; otherwise it is refused here,
      // before the field reads it.
      if (!abbreviates) {
        TsOutAdd("Cannot understand: " + text + ".\n");
        return item;
      }
    }
    if (part->expecting == 0) {
      MenuItem* field = part->fields[0].get();
      int fieldResult = TTY_REJECTED;
      TsTtyMenuItemInput(field, token, fieldResult);
      if (fieldResult != TTY_COMPLETE) {
        result = fieldResult;
        return item;
      }
      // Taken after the field has accepted the value, so a refused value leaves action at 0 and
      // logs no action.
      mxTakeDefaultAction(item, part);
      if (part->outside == 0 && part->columns > 1) TsLogAdd(LOG_LINE_BREAK, std::nullopt, item);
      part->current = 1;
    } else {
      result = mxCellValue(item, part, token, text);
      if (result != TTY_MORE) return item;
    }
    rowValueTaken = true;
  } else {
    TsOutAdd("Cannot understand: " + token.raw + ".\n");
    return item;
  }
  result = TTY_MORE;
  // Once current has reached the number of columns the fields hold a whole row. current goes back
  // to 0 before the row is applied, so that a refused row starts again at its first column.
  if (rowValueTaken && part->current >= part->columns) {
    const bool wasExpecting = part->expecting != 0;
    part->current = 0;
    result = mxApply(part, mxFieldValues(part));
    // A row that just chose the place does not end a single specification. In one column,
    // INSERT-BEFORE 5 7 uses 5 to choose the row and goes on; 7 is then inserted and completes the
    // input.
    if (result == TTY_MORE && part->outside != 0 && !wasExpecting) {
      part->action = 0;
      result = TTY_COMPLETE;
    }
  }
  // State 4 means that STEP has just been accepted. Outside parentheses the whole group is one
  // specification and ends the input.
  if (part->groupState == 4) {
    result = mxApplyGroup(part);
    if (part->outside != 0) {
      part->action = 0;
      result = TTY_COMPLETE;
    }
  }
  if (result == TTY_MORE) part->journalPending = 1;
  return item;
}

// ---- Module routines ---------------------------------------------------------------------

MenuItem* mxCreate(MenuItem* parent, int type, int /*fieldType*/) {
  MenuItem* item = TsMenuItemInitCommon(parent, type);
  auto part = std::make_unique<MatrixPart>();
  // The columns are not made here, since they come from the Idents and Labels; TsMatrixBuild makes
  // them on first use. The list data lends the matrix its layout values and the flag registered.
  part->data = TsListDataNew(item);
  item->part = std::move(part);
  item->itemToAi = MatrixItemToAi;
  item->aiToItem = MatrixAiToItem;
  return item;
}

// MatrixPart::clone leaves out the list data and the input fields, which belong to one item, so
// both are made here for the copy.
MenuItem* mxCopy(const MenuItem* item, MenuItem* newParent) {
  MenuItem* copy = kStoredItemModule.copy(item, newParent);
  const MatrixPart* source = mxPart(item);
  MatrixPart* part = mxPart(copy);
  if (source == nullptr || part == nullptr) return copy;
  if (source->data) {
    part->data = TsListDataCopy(item, *source->data, copy);
    // TsListDataCopy clears registered, which for a Matrix means that the columns are built. It is
    // carried over, because a second TsMatrixBuild would empty the copied cells.
    part->data->registered = source->data->registered;
  }
  for (const auto& field : source->fields) {
    std::unique_ptr<MenuItem> fieldCopy =
        TsMenuItemNewDetached(copy, ITEM_INPUTFIELD, TsItemFieldType(field.get()));
    if (fieldCopy) {
      TsMenuItemCopyCommon(field.get(), fieldCopy.get());
      if (field->part) fieldCopy->part = field->part->clone();
    }
    part->fields.push_back(std::move(fieldCopy));
  }
  return copy;
}

constexpr ListActionWord kMatrixActionWords[] = {{"ONLY", MATRIX_ONLY},
                                                 {"INCLUDE", MATRIX_INCLUDE},
                                                 {"EXCLUDE", MATRIX_EXCLUDE},
                                                 {"INSERT", MATRIX_INSERT},
                                                 {"OVERWRITE", MATRIX_OVERWRITE}};

int mxSet(MenuItem* item, const AttrValue& value) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return 0;
  // Given before the attribute is looked at, so one that is refused gets a new mark as well.
  mxChanged(part);
  switch (value.attribute) {
    case ATTR_ACTION:
      return TsListReadActionWords(value.texts, kMatrixActionWords, MATRIX_INITIAL, part->defaultAction,
                                   part->required);
    case ATTR_TYPE: {
      // A Type given as a single integer sets the first column alone; a list of codes sets one
      // column after the other.
      const std::vector<int> codes = value.codes.empty() ? std::vector<int>{value.integer} : value.codes;
      // Types beyond the tenth have no column to go to.
      for (std::size_t j = 0; j < codes.size() && j < part->types.size(); ++j) part->types[j] = codes[j];
      return 1;
    }
    case ATTR_BOUNDS:
      part->bounds = value.bounds;
      return 1;
    case ATTR_LENGTH:
      part->length = value.integer;
      return 1;
    case ATTR_WIDTH:
      part->width = value.integer;
      return 1;
    case ATTR_HEIGHT:
    case ATTR_NOLABEL:
    case ATTR_POSINP:
      return part->data ? TsListDataSet(item, *part->data, value) : 0;
    default:
      return kStoredItemModule.setAttrib(item, value);
  }
}

int mxGet(const MenuItem* item, int attribute, AttrValue& out) {
  const MatrixPart* part = mxPart(item);
  if (part == nullptr || attribute == ATTR_ACTION) return 0;
  switch (attribute) {
    case ATTR_TYPE:
      // The integer is the first column's type; the codes are the whole array, including places
      // beyond the columns in use.
      out = attrInt(attribute, part->types[0]);
      out.codes.assign(part->types.begin(), part->types.end());
      return 1;
    case ATTR_BOUNDS:
      out = AttrValue{};
      out.attribute = attribute;
      out.bounds = part->bounds;
      return 1;
    case ATTR_LENGTH:
      out = attrInt(attribute, part->length);
      return 1;
    case ATTR_WIDTH:
      out = attrInt(attribute, part->width);
      return 1;
    case ATTR_HEIGHT:
    case ATTR_NOLABEL:
    case ATTR_POSINP:
      return part->data ? TsListDataGet(item, *part->data, attribute, out) : 0;
    default:
      return kStoredItemModule.getAttrib(item, attribute, out);
  }
}

std::string mxColumnLabel(const MatrixPart* part, int j) {
  if (j < 0 || j >= static_cast<int>(part->fields.size())) return {};
  return TsItemLabel(part->fields[static_cast<std::size_t>(j)].get());
}

const char* kMatrixActionLines[] = {
    "   EXCLUDE                 Exclude the next value(s).",
    "   INCLUDE                 Include the next value(s) after the last.",
    "   INSERT-BEFORE <value>   Insert the next value(s) before <value>.",
    "   OVERWRITE     <value>   Start overwriting values from <value>.",
    "   ONLY                    Clear the contents and start including.",
    "   LIST                    List the contents of the matrix.",
};
// Same order as kMatrixActionLines, which mxShow indexes with the place found here. It differs
// from kMatrixWords, where ONLY comes before OVERWRITE, so places in the two cannot be exchanged.
constexpr std::string_view kMatrixLineWords[] = {"EXCLUDE",   "INCLUDE", "INSERT-BEFORE",
                                                 "OVERWRITE", "ONLY",    "LIST"};

// position counts from 1 and has to lie within the rows; the callers test that first.
std::string mxRowText(const MatrixPart* part, int position) {
  std::string line;
  for (int j = 0; j < part->columns; ++j) {
    line += "   " + part->cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(position - 1)];
  }
  return line;
}

std::string mxGroupWord(const MatrixPart* part) {
  const int type = part->types[0];
  return type == FIELD_INTEGER || type == FIELD_NAME ? "integer " : "numerical ";
}

void mxShow(MenuItem* item, const std::optional<std::string>& text) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return;
  TsMatrixBuild(item);
  // With a text, the action lines it fits are shown. Without one, the answer depends on where the
  // specification stands: a group number, a row to choose, or the list of words. The action in
  // effect and the current column's own listing follow in both cases.
  const bool noText = !text || text->empty();
  if (mxMustGiveAction(part)) {
    TsItemHelpLine(part->outside != 0 ? "Please type ( or select between the actions:"
                                      : "Please select between the actions:");
    TsItemHelpLine("     INCLUDE  EXCLUDE  ONLY  INSERT-BEFORE  OVERWRITE  LIST");
    return;
  }
  const bool inGroup = part->groupState >= 1 && part->groupState <= 3;
  if (noText && (part->current > 0 || inGroup || part->expecting != 0)) {
    if (part->groupState == 1) {
      TsItemHelpLine("Please specify the starting " + mxGroupWord(part) +
                     "value in the group (<FROM> <to> <step>).");
    } else if (part->groupState == 2) {
      TsItemHelpLine("Please specify the last " + mxGroupWord(part) +
                     "value in the group (<from> <TO> <step>).");
    } else if (part->groupState == 3) {
      TsItemHelpLine("Please specify the " + mxGroupWord(part) + "step in the group (<from> <to> <STEP>).");
    } else if (part->expecting != 0) {
      char buffer[160];
      std::snprintf(buffer, sizeof buffer, "Please specify %s of value to ",
                    mxColumnLabel(part, part->current).c_str());
      TsItemHelpLine(std::string(buffer) +
                     (part->action == MATRIX_INSERT ? "insert before." : "be overwritten."));
    }
  } else if (noText) {
    TsItemHelpLine("Select between:");
    SkListPtr words;
    SkNode* last = nullptr;
    std::vector<std::string> shown{"EXCLUDE", "INCLUDE", "INSERT-BEFORE", "OVERWRITE", "ONLY", "LIST"};
    if (part->outside != 0 && part->action == 0) shown.emplace_back("(");
    if (part->outside == 0) shown.emplace_back(")");
    for (const std::string& word : shown) {
      last = last == nullptr ? SkNodeNewText(word) : SkListInsertAfter(last, word);
      // words owns the chain through its first node, so it is set once, while last moves on to the
      // newest node.
      if (!words) words.reset(last);
    }
    TsOutAddColumns(words.get());
  } else {
    for (std::size_t k = 0; k < std::size(kMatrixLineWords); ++k) {
      const std::string word(kMatrixLineWords[k]);
      const bool match =
          SkHasWildcard(*text) != 0 ? SkWildMatch(*text, word, 0) != 0 : SkAbbrevMatch(word, *text) != 0;
      if (match) TsItemHelpLine(kMatrixActionLines[k]);
    }
  }
  switch (mxInEffect(part)) {
    case MATRIX_EXCLUDE: {
      char buffer[160];
      std::snprintf(buffer, sizeof buffer, "Specify %s of value to exclude.\n",
                    mxColumnLabel(part, part->current).c_str());
      TsItemHelpLine(mxTrim(buffer));
      break;
    }
    case MATRIX_INCLUDE:
      TsItemHelpLine("Including at the bottom.");
      break;
    case MATRIX_INSERT:
    case MATRIX_OVERWRITE:
      TsItemHelpLine(mxInEffect(part) == MATRIX_INSERT ? "Inserting before:" : "Overwriting:");
      if (part->position >= 1 && part->position <= mxRows(part))
        TsItemHelpLine(mxRowText(part, part->position));
      break;
    case MATRIX_ONLY:
      TsItemHelpLine("Include only the specified row.");
      break;
    default:
      TsItemHelpLine("No help for this case.");
      break;
  }
  if (part->current < part->columns)
    TsTtyMenuItemShow(part->fields[static_cast<std::size_t>(part->current)].get(), text);
}

void mxHelp(MenuItem* item, const std::optional<std::string>& /*text*/) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return;
  TsMatrixBuild(item);
  TsOutAdd("\n");
  if (part->columns == 1) {
    TsItemHelpHeading("Matrix with 1 column");
  } else {
    TsItemHelpHeading("Matrix with " + SkIntToText(part->columns) + " columns");
  }
  TsItemHelpLine("A matrix has a fixed number of columns and any number of rows.");
  TsOutAdd("\n");
  TsItemHelpLine("The row(s) may be entered/changed in a single specification, or in a");
  TsItemHelpLine("series of single specifications enclosed in paranthesis: ( ).");
  if (part->columns == 1) {
    TsItemHelpLine("A single specification is a single value or an interval of numerical");
    TsItemHelpLine("values specified as: GROUP <from> <to> <step>. Wildcards may be used");
    TsItemHelpLine("when selecting values from the matrix.");
  } else {
    TsItemHelpLine("A single specification consists of one value for each column.");
    TsItemHelpLine("Wildcards may be used when selecting values from the matrix.");
  }
  TsOutAdd("\n");
  TsItemHelpLine("A single specification may be prefixed by one of the following:");
  TsOutAdd("\n");
  for (const char* line : kMatrixActionLines) TsItemHelpLine(line);
  TsOutAdd("\n");
  TsItemHelpLine("An INCLUDE, EXCLUDE, INSERT or OVERWRITE option stays in effect until");
  TsItemHelpLine("changed by another of these options.");
  TsItemHelpHeading("Current state");
  if (mxMustGiveAction(part)) {
    TsItemHelpLine("One of the following actions must be selected:");
    TsItemHelpLine("     INCLUDE  EXCLUDE  ONLY  INSERT-BEFORE  OVERWRITE  LIST");
  } else {
    std::string line = "You are currently specyfing a value to ";
    const int inEffect = mxInEffect(part);
    bool showRow = false;
    // expecting is tested first, because INSERT and OVERWRITE have two stages: choosing the row,
    // then entering values at it.
    if (part->expecting != 0) {
      line += inEffect == MATRIX_INSERT ? "insert before." : "be overwritten.";
    } else if (inEffect == MATRIX_EXCLUDE) {
      line += "be excluded.";
    } else if (inEffect == MATRIX_INCLUDE) {
      line += "be included at the bottom.";
    } else if (inEffect == MATRIX_INSERT) {
      line += "be included before:";
      showRow = true;
    } else if (inEffect == MATRIX_ONLY) {
      line += "include as the only value.";
    } else {
      line += "overwrite:";
      showRow = true;
    }
    TsItemHelpLine(line);
    if (showRow && part->position >= 1 && part->position <= mxRows(part)) {
      TsItemHelpLine(mxRowText(part, part->position));
    }
    if (part->current < part->columns) {
      TsTtyMenuItemHelp(part->fields[static_cast<std::size_t>(part->current)].get(), std::nullopt);
    }
  }
  TsItemHelpRule();
}

std::optional<std::string> mxPrompt(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return std::nullopt;
  TsMatrixBuild(item);
  std::string text;
  if (part->current < part->columns) {
    const MenuItem* field = part->fields[static_cast<std::size_t>(part->current)].get();
    text = !field->prompt.empty() ? field->prompt.front() : TsItemLabel(field);
  }
  if (mxMustGiveAction(part)) {
    text += " (Select Action";
  } else if (part->expecting != 0) {
    text += part->action == MATRIX_INSERT ? " (Insert Before" : " (Overwrite at";
  } else {
    text += " (" + TsMatrixActionMixed(mxInEffect(part));
  }
  // Closes the parenthesis opened with the action. A column Node under INCLUDE reads "Node
  // (Include)", and while a group waits for FROM "Node (Include (Group From))".
  text += TsListPromptClose(part->groupState);
  return text;
}

std::optional<std::string> mxDefault(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return std::nullopt;
  TsMatrixBuild(item);
  if (mxMustGiveAction(part)) {
    if (part->defaultAction == 0) return std::nullopt;
    return TsMatrixActionName(part->defaultAction);
  }
  const bool inGroup = part->groupState >= 1 && part->groupState <= 3;
  // The closing parenthesis is no default in the middle of a row or a group, nor for an empty
  // matrix outside parentheses.
  if (part->expecting == 0 && part->current == 0 && !inGroup && (mxRows(part) > 0 || part->outside == 0)) {
    return std::string(")");
  }
  return std::nullopt;
}

std::optional<TextList> mxChoices(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return std::nullopt;
  TsMatrixBuild(item);
  TextList choices;
  if (part->expecting != 0) {
    if (part->current < part->columns) return part->cells[static_cast<std::size_t>(part->current)];
    return choices;
  }
  // No list at all, in place of an empty one: here a value for the column or a number is typed,
  // not a word to choose.
  if (part->current > 0 || (part->groupState >= 1 && part->groupState <= 3)) return std::nullopt;
  if (part->outside != 0 && part->action == 0) choices.emplace_back("(");
  if (part->outside == 0) choices.emplace_back(")");
  for (const char* word : {"EXCLUDE", "INCLUDE", "INSERT-BEFORE", "OVERWRITE", "ONLY"})
    choices.emplace_back(word);
  // Offered under the conditions in which mxInput looks GROUP up: one column and no action still
  // due. A row being expected has already returned above.
  if (part->columns == 1 && !mxMustGiveAction(part)) choices.emplace_back("GROUP");
  choices.emplace_back("LIST");
  return choices;
}

// The column widths for LIST and the journal: the longest cell (and label
// when given), 6 for an empty column, 2 more for Text columns.
std::vector<int> mxWidths(const MatrixPart* part, bool withLabels) {
  // With labels, the label Node and the cells 12 and 15000 give width 5, or 7 in a Text column.
  // Without cells the 6 of an empty column wins over the label's 4.
  std::vector<int> widths;
  for (int j = 0; j < part->columns; ++j) {
    const auto col = static_cast<std::size_t>(j);
    std::size_t width = withLabels ? mxColumnLabel(part, j).size() : 0;
    std::size_t longest = 0;
    for (const std::string& cell : part->cells[col]) longest = std::max(longest, mxTrim(cell).size());
    if (longest == 0) longest = 6;
    width = std::max(width, longest);
    if (part->types[col] == FIELD_TEXT) width += 2;
    widths.push_back(static_cast<int>(width));
  }
  return widths;
}

std::string mxPad(const std::string& text, int width) {
  std::string padded = text;
  if (static_cast<int>(padded.size()) < width) padded.resize(static_cast<std::size_t>(width), ' ');
  return padded;
}

// Writes the contents as one selection in parentheses under ONLY, each row one entry. Read back,
// the first row clears what the matrix holds and the others are added after it, as mxApply does
// for ONLY.
void mxJournal(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return;
  TsMatrixBuild(item);
  TsLogAdd(TOKEN_OPEN_PAREN, "(", item);
  TsLogAdd(TOKEN_WORD, "ONLY", item);
  const std::vector<int> widths = mxWidths(part, false);
  for (int r = 0; r < mxRows(part); ++r) {
    if (part->columns > 1) TsLogAdd(LOG_LINE_BREAK, std::nullopt, item);
    std::string line;
    for (int j = 0; j < part->columns; ++j) {
      const auto col = static_cast<std::size_t>(j);
      std::string cell = mxTrim(part->cells[col][static_cast<std::size_t>(r)]);
      if (cell.empty() && part->types[col] == FIELD_TEXT) cell = " ";
      if (j > 0) line += "   ";
      // Quoting comes before padding, so the quotes count toward the width. The last column gets
      // width 0 and so no trailing blanks.
      line += mxPad(TsJnlQuote(cell), j + 1 < part->columns ? widths[col] : 0);
    }
    TsLogAdd(TOKEN_WORD, line, item);
  }
  TsLogAdd(TOKEN_CLOSE_PAREN, ")", item);
}

}  // namespace

// Copies the members that mean the same in another item, an unfinished specification included. The
// list data and the fields are left to mxCopy, and noKeyLines is made again when needed. A member
// added to MatrixPart has to be added here too, or copies lose it.
std::unique_ptr<ItemPart> MatrixPart::clone() const {
  auto copy = std::make_unique<MatrixPart>();
  copy->fieldType = fieldType;
  copy->values = values;
  copy->columns = columns;
  copy->types = types;
  copy->bounds = bounds;
  copy->cells = cells;
  copy->length = length;
  copy->width = width;
  copy->action = action;
  copy->defaultAction = defaultAction;
  copy->required = required;
  copy->groupState = groupState;
  copy->expecting = expecting;
  copy->position = position;
  copy->current = current;
  copy->from = from;
  copy->to = to;
  copy->step = step;
  copy->outside = outside;
  copy->journalPending = journalPending;
  copy->touched = 1;
  copy->columnWidths = columnWidths;
  copy->rowAction = rowAction;
  copy->returnAction = returnAction;
  return copy;
}

const ItemTypeModule kMatrixModule = {
    .create = mxCreate,
    .copy = mxCopy,
    .setAttrib = mxSet,
    .getAttrib = mxGet,
    .ttyInput = mxInput,
    .ttyShow = mxShow,
    .ttyHelp = mxHelp,
    .ttyDefault = mxDefault,
    .ttyPrompt = mxPrompt,
    .ttyChoices = mxChoices,
    .journal = mxJournal,
};

MatrixPart* TsMatrixPart(const MenuItem* item) { return mxPart(item); }

// Makes the columns and their input fields once; registered serves here as the mark that this is
// done. Idents, Labels, Types and Bounds must be in place before the first call, since later
// changes to them do not rebuild the fields.
void TsMatrixBuild(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr || !part->data || part->data->registered != 0) return;
  mxChanged(part);
  part->data->registered = 1;
  if (!item->posLab) item->posLab = MenuPos{1.0f, 1.0f};
  const std::size_t idents = item->ident.size();
  const std::size_t labels = item->label.size();
  std::string message;
  // The first Label is the box's own, so column j takes Ident j and Label j + 1.
  if (labels != idents + 1) {
    message += "The number of Idents and Labels do not match in Matrix\n";
    message += "The first Label identifies is assigned to the box itself\n";
    message += "The remaining Labels must match Idents one for one\n";
  }
  if (idents > MATRIX_MAX_COLUMNS || labels > MATRIX_MAX_COLUMNS + 1) {
    message += "Too many columns in Matrix.\n";
    message += "The maximal number of columns in a Matrix is: " + SkIntToText(MATRIX_MAX_COLUMNS) + "\n";
  }
  // After a mismatch the matrix is still made, from the columns that have both an Ident and a
  // Label: 3 Idents with 3 Labels give min(3, 2) = 2. The test for labels > 0 avoids 0 - 1 in an
  // unsigned type.
  std::size_t columns = std::min(idents, labels > 0 ? labels - 1 : 0);
  columns = std::min<std::size_t>(columns, MATRIX_MAX_COLUMNS);
  bool prompts = !item->prompt.empty();
  if (prompts && item->prompt.size() != idents) {
    message += "Illegal number of Prompts in Matrix. ";
    message += "The number of Prompts and Idents must be equal.\n";
    message += "The Prompts are ignored.\n";
    for (std::size_t k = 0; k < item->prompt.size(); ++k)
      message += mxIndexed("Prompt %2d :   ", k, item->prompt[k]);
    prompts = false;
  }
  if (!message.empty()) {
    for (std::size_t k = 0; k < idents; ++k) message += mxIndexed("Ident  %2d :   ", k, item->ident[k]);
    for (std::size_t k = 0; k < labels; ++k) message += mxIndexed("Label  %2d :   ", k, item->label[k]);
    TsOutAdd(message);
    TsOutFlush(OUT_ERROR);
  }
  part->columns = static_cast<int>(columns);
  // The cells start empty here, so rows must not be stored before the build; TsMatrixSetRows
  // therefore builds first.
  part->cells.assign(columns, {});
  part->fields.clear();
  std::size_t longest = 0;
  for (std::size_t j = 0; j < columns; ++j) longest = std::max(longest, item->label[j + 1].size());
  // The fields stand below the box, one row apart. With the box at row 1 and height 6 the first is
  // at 1 + 3.6 + 0.15 + 0.3 = 5.05, or at 5.65 when the box has a label.
  double row = item->posLab->row + part->data->height * 0.6 + 0.15 + 0.3;
  if (part->data->noLabel == 0) row += 0.6;
  for (std::size_t j = 0; j < columns; ++j) {
    std::unique_ptr<MenuItem> field = TsMenuItemNewDetached(item, ITEM_INPUTFIELD, part->types[j]);
    if (!field) break;
    field->label = {item->label[j + 1]};
    field->ident = {item->ident[j]};
    if (prompts) field->prompt = {item->prompt[j]};
    TsMenuItemSetPos(field.get(), ATTR_POSLAB, item->posLab->column, row);
    // The input parts line up in one column, set by the longest label: label column 1 and 8
    // characters give 1 + 3 + 8 = 12.
    TsMenuItemSetPos(field.get(), ATTR_POSINP, item->posLab->column + 3.0 + static_cast<double>(longest),
                     row);
    if (part->length > 0) TsItemSetLength(field.get(), part->length);
    if (part->width > 0) TsItemSetWidth(field.get(), part->width);
    if (j < part->bounds.size()) TsItemSetBounds(field.get(), {part->bounds[j]});
    part->fields.push_back(std::move(field));
    row += 1.0;
  }
}

// Turns the columns into rows, as a copy. Nothing is built here, so a matrix not yet used answers
// no rows.
std::vector<std::vector<std::string>> TsMatrixRows(const MenuItem* item) {
  std::vector<std::vector<std::string>> rows;
  const MatrixPart* part = mxPart(item);
  if (part == nullptr) return rows;
  for (int r = 0; r < mxRows(part); ++r) {
    std::vector<std::string> row;
    for (const auto& column : part->cells) row.push_back(column[static_cast<std::size_t>(r)]);
    rows.push_back(std::move(row));
  }
  return rows;
}

void TsMatrixSetRows(MenuItem* item, const std::vector<std::vector<std::string>>& rows) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return;
  TsMatrixBuild(item);
  mxChanged(part);
  for (auto& column : part->cells) column.clear();
  for (const auto& row : rows) {
    // A row of the wrong length is skipped without a message, since storing it would leave the
    // columns unequal.
    if (static_cast<int>(row.size()) != part->columns) continue;
    mxInsert(part, row, 0);
  }
}

void TsMatrixList(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return;
  TsMatrixBuild(item);
  if (mxRows(part) == 0) {
    TsItemHelpLine("No values have been entered.");
    TsOutFlush(OUT_INFORMATION);
    return;
  }
  const std::vector<int> widths = mxWidths(part, true);
  std::string header = "    ";
  for (int j = 0; j < part->columns; ++j) {
    if (j > 0) header += "   ";
    header += mxPad(mxColumnLabel(part, j), widths[static_cast<std::size_t>(j)]);
  }
  TsOutAdd(mxTrim(header).empty() ? "\n" : header.substr(0, header.find_last_not_of(' ') + 1) + "\n");
  for (int r = 0; r < mxRows(part); ++r) {
    std::string line = "    ";
    for (int j = 0; j < part->columns; ++j) {
      const auto col = static_cast<std::size_t>(j);
      std::string cell = mxTrim(part->cells[col][static_cast<std::size_t>(r)]);
      // Marks an empty cell, so that it does not look like a missing column. The line is then
      // never blank, and the cut below finds a character to stop at.
      if (cell.empty()) cell = "' '";
      if (j > 0) line += "   ";
      line += mxPad(cell, widths[col]);
    }
    TsOutAdd(line.substr(0, line.find_last_not_of(' ') + 1) + "\n");
  }
  TsOutFlush(OUT_INFORMATION);
}

// The names for the log and the default answer. INSERT stands for the keyword INSERT-BEFORE, which
// it abbreviates when read back.
std::string TsMatrixActionName(int action) {
  switch (action) {
    case MATRIX_INITIAL:
      return "INITIAL";
    case MATRIX_EXCLUDE:
      return "EXCLUDE";
    case MATRIX_INCLUDE:
      return "INCLUDE";
    case MATRIX_INSERT:
      return "INSERT";
    case MATRIX_ONLY:
      return "ONLY";
    case MATRIX_OVERWRITE:
      return "OVERWRITE";
    default:
      return "???????";
  }
}

std::string TsMatrixActionMixed(int action) {
  switch (action) {
    case MATRIX_INITIAL:
      return "Initial";
    case MATRIX_EXCLUDE:
      return "Exclude";
    case MATRIX_INCLUDE:
      return "Include";
    case MATRIX_INSERT:
      return "Insert";
    case MATRIX_ONLY:
      return "Only";
    case MATRIX_OVERWRITE:
      return "Overwrite";
    default:
      return "???????";
  }
}

void MatrixItemToAi(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return;
  TsMatrixBuild(item);
  for (int j = 0; j < part->columns; ++j) {
    const auto col = static_cast<std::size_t>(j);
    const std::string& key = item->ident[col];
    // A matrix without rows marks each column's key as undefined and puts no empty vector;
    // MatrixAiToItem takes such keys back as an empty matrix.
    const int status = mxRows(part) == 0 ? TsAiMarkUndefined(key)
                                         : TsAiPutVecFromText(key, part->types[col], part->cells[col]);
    // The first column that fails ends the put, and the columns before it stay put.
    if (status != 0) {
      if (TsXsPrintSwitch() > 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Error from MatrixItemToAi, column %d\n", j + 1);
        TsMenuMessage(OUT_WARNING, buffer);
      }
      return;
    }
  }
}

namespace {

// The line a read of the column's key reports when "Tessel" lacks it, as
// the buffer makes it, made again only when the column's key is another.
std::string_view mxNoKeyLine(MatrixPart* part, std::size_t col, std::string_view key) {
  // The returned view points into noKeyLines: it lasts until the array grows or the column's key
  // changes, so it is to be used at once.
  if (part->noKeyLines.size() <= col) part->noKeyLines.resize(col + 1);
  MatrixPart::NoKeyLine& kept = part->noKeyLines[col];
  if (kept.line.empty() || kept.key != key) {
    kept.key.assign(key);
    kept.line.assign(BfNoKeyLine(key));
  }
  return kept.line;
}

// Whether "Tessel" lacks the column's key, so that the read of the column (a
// vector of the field type, or its scalar twin) would fail for want of it;
// the read's traces are then left without making it: the buffer's report of
// the missing key, discarded as the status mapping discards it below the
// print switch 2, which empties the message and clears the status word (the
// line stays behind the message's end, where the next field search may read
// it). A dialog takes its matrices back after every callback, and most stay
// empty, their keys marked undefined. Never while the status word is
// traced, whose lines the failing read would add.
bool mxLeaveAbsentRead(MatrixPart* part, std::size_t col, const std::string& key) {
  // False sends the caller to the real read; true means that the key is lacking and the matrix is
  // to be emptied. Field types outside the range from Integer to Text are left to the real read.
  const int fieldType = part->types[col];
  const SkText text(key);
  if (!text || fieldType < FIELD_INTEGER || fieldType > FIELD_TEXT || TsXsPrintSwitch() >= 2) return false;
  int trace = 0;
  MSGGETOPT('S', trace);
  if (trace != 0) return false;
  TsSelectTessel();
  if (BfFindEntry(text) != nullptr) return false;
  MSGSTSCLR();
  MSGPUT(mxNoKeyLine(part, col, text.view()));
  MSGCLR();
  MSGSTSCLR();
  return true;
}

}  // namespace

void MatrixAiToItem(MenuItem* item) {
  MatrixPart* part = mxPart(item);
  if (part == nullptr) return;
  // Taken after every callback: the columns are built once.
  if (part->data && part->data->registered == 0) TsMatrixBuild(item);
  // The rows taken after every callback are mostly the ones held: the mark
  // is given only when they change.
  const auto takeColumn = [part](std::size_t col, std::vector<std::string>&& values) {
    std::vector<std::string>& column = part->cells[col];
    if (column == values) return;
    mxChanged(part);
    column = std::move(values);
  };
  const auto clearCells = [part] {
    for (std::vector<std::string>& column : part->cells) {
      if (column.empty()) continue;
      mxChanged(part);
      column.clear();
    }
  };
  // As a read of no key: the matrix is left empty. Most matrices taken are
  // so, and are passed before the columns' room is made.
  if (part->columns > 0 && mxLeaveAbsentRead(part, 0, item->ident[0])) {
    clearCells();
    return;
  }
  // The columns are gathered here and go into the cells after the last one has been read and the
  // lengths agree, so the cells never mix old and new columns.
  std::vector<std::vector<std::string>> read;
  for (int j = 0; j < part->columns; ++j) {
    const auto col = static_cast<std::size_t>(j);
    if (j > 0 && mxLeaveAbsentRead(part, col, item->ident[col])) {
      clearCells();
      return;
    }
    int count = 0;
    int status = 0;
    std::vector<std::string> values = TsAiGetVecAsText(item->ident[col], part->types[col], count, status);
    // A failed read empties the matrix whatever the status; status 1 then ends quietly, the others
    // may be reported.
    if (status != 0) clearCells();
    if (status == 1) return;
    if (status != 0) {
      if (TsXsPrintSwitch() > 0) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "Error from MatrixAiToItem, column %d\n", j + 1);
        TsMenuMessage(OUT_ERROR, buffer);
      }
      return;
    }
    // Compared with the first column, since a row needs one cell from each. 3 values in the first
    // column and 2 in the second empty the matrix and are reported.
    if (j > 0 && values.size() != read[0].size()) {
      clearCells();
      TsOutAdd("Error in Matrix: " + mxColumnLabel(part, j) + ".     Ident: " + item->ident[col] + "\n");
      TsOutAdd("All columns in a matrix must have same length");
      TsOutFlush(OUT_ERROR);
      return;
    }
    read.push_back(std::move(values));
  }
  for (std::size_t col = 0; col < part->cells.size(); ++col)
    takeColumn(col, col < read.size() ? std::move(read[col]) : std::vector<std::string>{});
}

}  // namespace kestra
