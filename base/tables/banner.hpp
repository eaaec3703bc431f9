// The run banner: the page of text that identifies a run at program start and
// at the head of every print file.
//
// UTBANNER lays out the product word, the program's name and description in a
// box of asterisks, the identification block (version, release date, access
// time, user, processor, compiler tag, system, installation), the program's
// special notes and the installation's local addresses on a page of 70 rows
// of 131 characters, in one of the layouts a header style word chooses:
//
//   "NONE"                    nothing at all
//   "SHORT", "SHORT/SMALL"    compact layout (79 columns), picture or spaced
//                             product word
//   "NARROW", "NARROW/SMALL"  the same after a page-eject row ("1")
//   "LONG", "WIDE"            long layout (131 columns), page-eject row,
//                             the name in large letters
//   any other word            "LONG" in batch mode, else "SHORT"
//
// On the output unit of the unit pair the rows go to the application's banner
// line writer (AppBannerLine, code 0 per row, then code 1 with a blank to
// release them); on any other unit each row is one formatted record. Rows are
// cut after their last non-blank character and at the layout's width, and
// are upper case when the installation asks for upper-case letters.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

inline constexpr int BANNER_ROWS = 70;
inline constexpr int BANNER_COLUMNS = 131;
inline constexpr int BIG_TEXT_ROWS = 7;

// Texts are the fields of the program's version record (trailing blanks never
// count): the name is read up to 30 characters, the description up to 255.
void UTBANNER(int unit, std::string_view programName, std::string_view description, std::string_view version,
              std::string_view compilerTag, std::string_view remark, std::string_view releaseDate,
              std::string_view style);

// Draws text (trailing blanks dropped, a to z taken as upper case) in letters
// 7 rows high into rows[0..6], each set to rowLength blanks first; glyph
// cells are drawn with drawChar. Glyphs exist for A to Z, 0 to 9, "." and
// blank; other characters are skipped. Glyphs are 7 columns wide ("." and "1"
// 5, "K" 6) with a gap of 2 columns between them; drawing stops at the first
// glyph that would end beyond rowLength. width: the columns used (including
// the gap before a glyph that did not fit), 0 when nothing was drawn. Only
// the first 7 elements of rows are used.
void UTBIGTXT(std::string_view text, char drawChar, std::span<std::string> rows, int& width, int rowLength);

}  // namespace kestra
