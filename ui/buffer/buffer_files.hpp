// The two text forms of the current key/value buffer (ui/buffer/key_value_buffer.hpp)
// and the reader of the first.
//
// The file form (BfBufWrite) documents itself in a comment header; every line
// that begins with "%" is a comment, except that no comment may stand between
// a vector's head line and its last value:
//
//   % Format:  TYP key value            for INT DBL REA TXT
//   %     or:  TYP key nval
//   %          one value per line       for IVC DVC RVC TVC
//   %     or:  % Comment text, not allowed within xVC data
//   %
//   % Written 08-NOV-2010 14:03:59 to: /path/of/the/file     (no " to: ..." on standard output)
//   %
//    INT Count 3
//    DBL Limit 0.5
//    TXT Name "two words"
//    IVC List     2
//        1
//        2
//   % End of data
//
// A head line is the type name right-aligned in four columns, a blank and the
// key; a key that is empty or holds a blank is enclosed in double quotes (inner
// double quotes doubled, unless the key already begins and ends with one; the
// empty key is written as quote, blank, quote). Scalars follow on the same line
// after one blank; a vector's count follows right-aligned in six columns, then
// one line of five blanks and the value per value. Values: INT and IVC "%d";
// REA and RVC "%.10g" (the float widened, which is exact); DBL and DVC "%.15g"
// (a double with more than 15 significant digits reads back rounded to 15);
// TXT quoted as the key is, and two double quotes for a missing text; TVC the
// text unchanged between two double quotes. A missing key is written as two
// double quotes.
//
// What the form cannot tell apart, and so the reader cannot give back: an
// empty text and a text of one blank (both read as one blank); a key or TXT
// text that is itself enclosed in double quotes (read without them); a key or
// text holding a line end.
//
// The dump form (BfBufDump) is a plain listing for a parent process: per
// entry a line of two blanks, the key unchanged, " :", then one line of six
// blanks and the value per value (numbers as in the file form, except that a
// double that 15 significant digits do not give back exactly is written with
// 17, so that a parent process reads the very value; texts unchanged, nothing
// for a missing text).
#pragma once

#include <string_view>

#include "base/text/string_kit.hpp"

namespace kestra {

// Writes the current buffer in the file form to the file at path (created or
// replaced), or to standard output when path is none. Status: 0 done; -11 when
// the file cannot be opened or written (lines "Cannot open <path> for write
// access.", "Cannot write buffer contents.", under "BfBufWrite"); without a
// current buffer the line "Cannot write buffer contents. No current buffer."
// and 0 (no status is set).
int BfBufWrite(SkText path);

// Writes the current buffer in the dump form to the file at path, replacing
// its content when append is 0 and appending to it otherwise, or to standard
// output when path is none (append is then of no account). Status: 0 done;
// -11 (lines "Cannot dump buffer contents.", "Cannot open <path> for write
// access.", under "BfBufDump"); without a current buffer the line "Cannot dump
// buffer contents. No current buffer." and 0.
int BfBufDump(SkText path, int append);

// Reads a file in the file form into the current buffer: when the whole file
// has been read, the buffer's entries are replaced by the file's, in the
// file's order and under the buffer's key mode (a key that comes twice keeps
// its first place and takes the later values, as a put would); otherwise the
// buffer is left as it was. Status: 0 done; -12 the file cannot be opened
// ("Cannot open <path> for read access.", "Cannot read buffer contents.");
// -13 the file is not in the file form ("Error in buffer file <path> line <n>:"
// and a line that says what is wrong, "Cannot read buffer contents."); -2 when
// a key comes twice with two types (the -2 message, then the lines of -13);
// -99 memory exhausted. All under "BfBufRead". Without a current buffer: 0 and
// the line "Cannot read buffer contents. No current buffer.".
int BfBufRead(SkText path);

// The same for text already in memory; source names it in the messages.
int BfBufReadText(std::string_view content, std::string_view source);

}  // namespace kestra
