// The two read-only tables of the graphics package's error reports: the
// message table GRIPMSGTAB and the routine-name table GRIPROUTAB.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace kestra {

// GRIPMSGTAB: 127 lines of 63 characters. Characters 1-3 hold the 3-digit
// error number (blank on continuation lines), character 4 the continuation
// mark ("+" when the message goes on in the next line), characters 5-63 the
// 59 characters of text, blank-padded.
inline constexpr int GRIP_MESSAGE_LINES = 127;
inline constexpr int GRIP_MESSAGE_LINE_WIDTH = 63;
inline constexpr int GRIP_MESSAGE_TEXT_WIDTH = 59;
std::span<const std::string_view> gripMessageTable();

// The table lines of the message of error number `error` (whole lines; the
// text is characters 5-63 of each), found by comparing the number's three digits with the first
// three characters of the table's lines in order; empty when the number is
// not in the table (or has no three digits).
std::span<const std::string_view> gripMessageLines(int error);

// GRIPROUTAB: routine numbers with their 6-character names (shorter names
// right-justified), searched from the first entry; the first match wins.
struct GripRoutineName {
  int number;
  std::string_view name;  // 6 characters
};
std::span<const GripRoutineName> gripRoutineTable();

// The name of routine `number`; none when it is not in the table.
std::optional<std::string_view> gripRoutineName(int number);

}  // namespace kestra
