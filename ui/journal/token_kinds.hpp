// The kinds of the line-mode tokens, shared by the tokenizer, the walker and
// the journal, whose log entries carry the kind of the token they record.
// The numbers are stored in the log and compared by every module that reads
// it; they never change.
#pragma once

namespace kestra {

enum TokenKind : int {
  TOKEN_END_OF_LINE = 0,    // no more tokens; in the journal log: an item mark
  TOKEN_INTEGER = 1,        // a whole number within plus or minus 2147483647
  TOKEN_REAL = 2,           // a number
  TOKEN_TEXT = 3,           // a text in single quotes
  TOKEN_NAME = 4,           // letter or digit, then letters, digits, "_", "-"
  TOKEN_WORD = 5,           // any other word
  TOKEN_DEFAULT = 6,        // ":" accept one default
  TOKEN_DEFAULTS = 7,       // ";" accept defaults until the command is complete
  TOKEN_LIST = 8,           // a word beginning or ending with "?"
  TOKEN_ABORT = 9,          // ".."
  TOKEN_INSERT = 10,        // "#" starting an inserted command
  TOKEN_COMMENT = 11,       // "%" to the end of the line
  TOKEN_PROGRAM = 12,       // "$" calculator input
  TOKEN_SYSTEM = 13,        // "!" operating-system command
  TOKEN_HELP = 14,          // a word ending "??"
  TOKEN_SHOW_INPUT = 15,    // "-?"
  TOKEN_SHOW_FILES = 16,    // "@?"
  TOKEN_COMMAND_FILE = 17,  // "@" command input file
  TOKEN_LOOP = 18,          // LOOP
  TOKEN_LOOP_END = 19,      // END
  TOKEN_CLOSE_FILE = 20,    // "@.."
  TOKEN_OPEN_PAREN = 21,    // "("
  TOKEN_CLOSE_PAREN = 22,   // ")"
  TOKEN_BACK = 23,          // "<<<"
};

// Kinds of journal log entries that no token has.
inline constexpr int LOG_ITEM_MARK = 0;
inline constexpr int LOG_REPLACE_START = 24;  // the following texts replace what came before
inline constexpr int LOG_LINE_BREAK = 25;     // an item's JnlNewline

}  // namespace kestra
