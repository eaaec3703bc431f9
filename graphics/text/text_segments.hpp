// Texts with control sequences, read in segments of at most 80 character
// codes, and their measurement (widest line, number of lines).
//
// An escape character (default '*') introduces a command: "." ends the text,
// "C" returns to the start of the line, "N" starts a new line, "L" turns
// capitals to lower case, "U" writes the case as given, "P" is ignored, "S"
// adds 128 to the next character's code, and the escape character itself
// stands for itself.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "graphics/text/stroke_fonts.hpp"

namespace kestra {

inline constexpr int kTextSegmentRoom = 80;
inline constexpr int kTextLineWidthRoom = 12;

// The text states a segment ends with.
enum TextState : int {
  kTextSegmentFull = 1,
  kTextEnd = 2,
  kTextCarriageReturn = 3,
  kTextNewLine = 4,
  kTextFailed = 6,  // an unknown command or three NULs: the rest of the text is dropped
};

// TXTSEG: the position in the text and the case mode persist between reads.
class TextReader {
 public:
  TextReader(std::string_view text, int escape) : text_(text), escape_(escape) {}

  // Reads the next segment into codes(); highBlanksFont6 makes the codes
  // 176..223 blanks instead of 128..159 (software font 6).
  int next(bool highBlanksFont6);

  std::span<const int> codes() const { return {codes_.data(), static_cast<std::size_t>(count_)}; }

 private:
  std::string_view text_;
  int escape_;
  std::size_t pos_ = 0;
  bool lowerCase_ = false;
  std::array<int, kTextSegmentRoom> codes_{};
  int count_ = 0;
};

// Measures a segment: its width and whether the space after its last glyph
// is to be taken off the line (the gap factor times w).
using SegmentMeasure = std::function<float(std::span<const int> codes)>;

struct TextExtent {
  float width = 0.0f;  // the widest line
  int lines = 1;
  bool failed = false;  // the text ended in state 6
};

// TXTEXT: software is whether a software font 1..7 is drawn as software
// characters (the glyph advances, no gap); otherwise w per character with a
// gap of 0.3 w. device, when given, measures each segment instead (no gap).
// lineWidths, when not empty, receives each line's width (at most 12).
TextExtent measureText(const GlyphFrame& frame, bool software, std::string_view text, int escape,
                       const SegmentMeasure* device, std::span<float> lineWidths);

}  // namespace kestra
