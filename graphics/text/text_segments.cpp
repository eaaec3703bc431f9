// Reading texts into segments and measuring them.
#include "graphics/text/text_segments.hpp"

#include <algorithm>

namespace kestra {

// Decodes a text with escape commands into runs of character codes and sums their widths into line
// widths. The measuring loop calls the reader until it reports the end or a failure; position and
// case mode carry over between calls, while the codes are overwritten by each one. A full segment
// is no line break, so its width stays in the running sum.
int TextReader::next(bool highBlanksFont6) {
  count_ = 0;
  bool escapeOpen = false;
  bool shift = false;
  int nulRun = 0;
  while (pos_ < text_.size()) {
    int code = static_cast<unsigned char>(text_[pos_++]);
    // Comes before the escape test, so a shifted escape character is plain data: with '*' (42),
    // "*S*" gives code 170.
    if (shift) {
      code += 128;
      shift = false;
    }
    if (code == escape_ && !escapeOpen) {
      escapeOpen = true;
      continue;
    }
    if (escapeOpen) {
      escapeOpen = false;
      if (code != escape_) {
        switch (code) {
          case '.':
            pos_ = text_.size();
            return kTextEnd;
          case 'C':
            return kTextCarriageReturn;
          case 'N':
            return kTextNewLine;
          case 'L':
            lowerCase_ = true;
            continue;
          case 'U':
            lowerCase_ = false;
            continue;
          case 'P':
            continue;
          case 'S':
            shift = true;
            continue;
          default:
            pos_ = text_.size();
            return kTextFailed;
        }
      }
    }
    // Two NULs in a row become blanks; a third drops the rest, but codes already stored stay
    // readable.
    nulRun = code == 0 ? nulRun + 1 : 0;
    if (nulRun == 3) {
      pos_ = text_.size();
      return kTextFailed;
    }
    // The range runs past 'Z' (90), so 91..93 become 123..125.
    if (lowerCase_ && code >= 65 && code <= 93) code += 32;
    const int blankFrom = highBlanksFont6 ? 176 : 128;
    const int blankTo = highBlanksFont6 ? 223 : 159;
    if (code < 32 || (code >= blankFrom && code <= blankTo)) code = ' ';
    codes_[static_cast<std::size_t>(count_++)] = code;
    // A code was just stored, so no escape or shift is pending and both flags can be local.
    if (count_ == kTextSegmentRoom) return kTextSegmentFull;
  }
  return kTextEnd;
}

TextExtent measureText(const GlyphFrame& frame, bool software, std::string_view text, int escape,
                       const SegmentMeasure* device, std::span<float> lineWidths) {
  TextExtent extent;
  const std::size_t room = std::min<std::size_t>(lineWidths.size(), kTextLineWidthRoom);
  std::fill(lineWidths.begin(), lineWidths.begin() + static_cast<std::ptrdiff_t>(room), 0.0f);
  const float gap = device != nullptr || software ? 0.0f : 0.3f;
  TextReader reader(text, escape);
  float line = 0.0f;
  for (;;) {
    const int state = reader.next(software && frame.font == 6);
    if (state == kTextFailed) {
      extent.failed = true;
      return extent;
    }
    const auto codes = reader.codes();
    if (device != nullptr)
      line += (*device)(codes);
    else if (software)
      line += segmentWidth(frame, codes);
    else
      line += static_cast<float>(codes.size()) * frame.w;
    if (state == kTextSegmentFull) continue;
    // With w = 1, "AB" gives 2 - 0.3 = 1.7; an empty line goes negative, but the maxima hold it at
    // 0.
    const float width = line - gap * frame.w;
    extent.width = std::max(extent.width, width);
    const auto index = static_cast<std::size_t>(extent.lines - 1);
    // A carriage return keeps the line index, so overprinted parts share an entry and the widest
    // counts.
    if (index < room) lineWidths[index] = std::max(lineWidths[index], width);
    line = 0.0f;
    if (state == kTextNewLine) ++extent.lines;
    if (state == kTextEnd) return extent;
  }
}

}  // namespace kestra
