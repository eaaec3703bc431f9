// The printed iteration output of the optimisers: lines of at most 79
// characters handed one by one to a line writer, and titled vectors laid out
// in fields side by side.
//
// The writer takes the role of the analysis engine's debug line (results
// history and screen); the design-point search hands in the one it uses.
// Without one, each line goes to the message layer as a line of information
// (AppMsgLine), the way a debug line reaches the screen.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace kestra {

using DebugLineWriter = std::function<void(std::string_view)>;

// Width of a debug line: longer texts are cut, trailing blanks dropped.
inline constexpr int DEBUG_LINE_WIDTH = 79;

// Writes one line through `writer`, or through the message layer when it is
// empty.
void writeDebugLine(const DebugLineWriter& writer, std::string_view text);

// A titled vector: the title; a blank line; a head line of min(NC, N) column
// heads; then the elements X(1 + (I-1)·INCX), I = 1 .. N, NC fields to a row,
// NC = WIDTH / FW. Fields by KIND: 2 gives FW 30, " " I5 "  " 1PD22.15; 3 gives
// FW 16, " " I5 "  " F8.4; any other KIND FW 18, " " I5 "  " 1PD10.3. With
// N <= 0: the title, a blank line, an empty head line and one empty row.
void writeDebugVector(const DebugLineWriter& writer, int kind, std::string_view title, int n,
                      std::span<const double> x, int incx, int width);

}  // namespace kestra
