// The run banner and the large-letter writer.
#include "base/tables/banner.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/messages/abort.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/text/blank_text.hpp"
#include "base/config_file.hpp"
#include "base/text/dates.hpp"
#include "base/tables/page_writer.hpp"
#include "base/installation.hpp"
#include "base/run_settings.hpp"
#include "base/util_helpers.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

// ---- Large letters -----------------------------------------------------------

// One glyph: 7 rows of pattern cells, "X" drawn, blank left blank. Every row
// holds exactly the glyph's width.
struct Glyph {
  char character;
  std::array<std::string_view, BIG_TEXT_ROWS> rows;
};

// clang-format off
constexpr Glyph kGlyphs[] = {
    {'A', {"  XXX  ", " XX XX ", "XX   XX", "XX   XX", "XXXXXXX", "XX   XX", "XX   XX"}},
    {'B', {"XXXXXX ", "XX   XX", "XX   XX", "XXXXXX ", "XX   XX", "XX   XX", "XXXXXX "}},
    {'C', {" XXXXX ", "XX   XX", "XX     ", "XX     ", "XX     ", "XX   XX", " XXXXX "}},
    {'D', {"XXXXX  ", "XX  XX ", "XX   XX", "XX   XX", "XX   XX", "XX  XX ", "XXXXX  "}},
    {'E', {"XXXXXXX", "XX     ", "XX     ", "XXXXX  ", "XX     ", "XX     ", "XXXXXXX"}},
    {'F', {"XXXXXXX", "XX     ", "XX     ", "XXXXX  ", "XX     ", "XX     ", "XX     "}},
    {'G', {" XXXXX ", "XX   XX", "XX     ", "XX  XXX", "XX   XX", "XX   XX", " XXXXX "}},
    {'H', {"XX   XX", "XX   XX", "XX   XX", "XXXXXXX", "XX   XX", "XX   XX", "XX   XX"}},
    {'I', {"XXXXXXX", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  ", "XXXXXXX"}},
    {'J', {"    XXX", "     XX", "     XX", "     XX", "XX   XX", "XX   XX", " XXXXX "}},
    {'K', {"XX  XX", "XX XX ", "XXXX  ", "XXX   ", "XXXX  ", "XX XX ", "XX  XX"}},
    {'L', {"XX     ", "XX     ", "XX     ", "XX     ", "XX     ", "XX     ", "XXXXXXX"}},
    {'M', {"XX   XX", "XXX XXX", "XXXXXXX", "XX X XX", "XX   XX", "XX   XX", "XX   XX"}},
    {'N', {"XX   XX", "XXX  XX", "XXXX XX", "XX XXXX", "XX  XXX", "XX   XX", "XX   XX"}},
    {'O', {" XXXXX ", "XX   XX", "XX   XX", "XX   XX", "XX   XX", "XX   XX", " XXXXX "}},
    {'P', {"XXXXXX ", "XX   XX", "XX   XX", "XXXXXX ", "XX     ", "XX     ", "XX     "}},
    {'Q', {" XXXXX ", "XX   XX", "XX   XX", "XX   XX", "XX X XX", "XX  XX ", " XXXX X"}},
    {'R', {"XXXXXX ", "XX   XX", "XX   XX", "XXXXXX ", "XX XX  ", "XX  XX ", "XX   XX"}},
    {'S', {" XXXXX ", "XX   XX", "XX     ", " XXXXX ", "     XX", "XX   XX", " XXXXX "}},
    {'T', {"XXXXXXX", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  "}},
    {'U', {"XX   XX", "XX   XX", "XX   XX", "XX   XX", "XX   XX", "XX   XX", " XXXXX "}},
    {'V', {"XX   XX", "XX   XX", "XX   XX", "XX   XX", " XX XX ", "  XXX  ", "   X   "}},
    {'W', {"XX   XX", "XX   XX", "XX   XX", "XX X XX", "XXXXXXX", "XXX XXX", "XX   XX"}},
    {'X', {"XX   XX", " XX XX ", "  XXX  ", "  XXX  ", "  XXX  ", " XX XX ", "XX   XX"}},
    {'Y', {"XX   XX", " XX XX ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  "}},
    {'Z', {"XXXXXXX", "     XX", "    XX ", "   XX  ", "  XX   ", " XX    ", "XXXXXXX"}},
    {'0', {" XXXXX ", "XX   XX", "XX  XXX", "XX X XX", "XXX  XX", "XX   XX", " XXXXX "}},
    {'1', {"  XX ", " XXX ", "X XX ", "  XX ", "  XX ", "  XX ", "XXXXX"}},
    {'2', {" XXXXX ", "XX   XX", "     XX", "   XXX ", " XX    ", "XX     ", "XXXXXXX"}},
    {'3', {" XXXXX ", "XX   XX", "     XX", "  XXXX ", "     XX", "XX   XX", " XXXXX "}},
    {'4', {"   XXX ", "  XXXX ", " XX XX ", "XX  XX ", "XXXXXXX", "    XX ", "    XX "}},
    {'5', {"XXXXXXX", "XX     ", "XXXXXX ", "     XX", "     XX", "XX   XX", " XXXXX "}},
    {'6', {" XXXXX ", "XX     ", "XX     ", "XXXXXX ", "XX   XX", "XX   XX", " XXXXX "}},
    {'7', {"XXXXXXX", "     XX", "    XX ", "   XX  ", "  XX   ", "  XX   ", "  XX   "}},
    {'8', {" XXXXX ", "XX   XX", "XX   XX", " XXXXX ", "XX   XX", "XX   XX", " XXXXX "}},
    {'9', {" XXXXX ", "XX   XX", "XX   XX", " XXXXXX", "     XX", "     XX", " XXXXX "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " XXX ", " XXX "}},
    {' ', {"       ", "       ", "       ", "       ", "       ", "       ", "       "}},
};

// The product word KORVA in lower-case letters of 10 rows, compact copy (to
// stand from column 7 of a 79-column banner) and long copy (from column 32
// of a 131-column one); they differ only in the spacing between letters.
constexpr std::array<std::string_view, 10> kPictureCompact = {
    "**",
    "**",
    "**",
    "**    **       ******       ** ****      **    **        ******",
    "**   **       **    **      ****  **     **    **             **",
    "**  **        **    **      **            **  **         *******",
    "*****         **    **      **            **  **        **    **",
    "**  **        **    **      **             ****         **    **",
    "**   **       **    **      **             ****         **   ***",
    "**    **       ******       **              **           **** **",
};
constexpr std::array<std::string_view, 10> kPictureLong = {
    "**",
    "**",
    "**",
    "**    **        ******        ** ****       **    **         ******",
    "**   **        **    **       ****  **      **    **              **",
    "**  **         **    **       **             **  **          *******",
    "*****          **    **       **             **  **         **    **",
    "**  **         **    **       **              ****          **    **",
    "**   **        **    **       **              ****          **   ***",
    "**    **        ******        **               **            **** **",
};
// clang-format on

constexpr std::string_view kSpacedWord = "K  O  R  V  A";

const Glyph* findGlyph(char c) {
  for (const Glyph& g : kGlyphs) {
    if (g.character == c) return &g;
  }
  return nullptr;
}

char bannerUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// ---- The page ----------------------------------------------------------------

// 70 rows of 131 columns, both counted from 1. Writes outside the page are
// dropped, so no text, however long, reaches past it.
class Page {
 public:
  Page() : rows_(BANNER_ROWS, std::string(BANNER_COLUMNS, ' ')) {}

  // Puts text from the column on; characters past the row's end are lost.
  void put(int row, int column, std::string_view text) {
    if (row < 1 || row > BANNER_ROWS) return;
    std::string& r = rows_[static_cast<std::size_t>(row - 1)];
    for (std::size_t i = 0; i < text.size(); ++i) {
      const long long at = static_cast<long long>(column) - 1 + static_cast<long long>(i);
      if (at >= 0 && at < BANNER_COLUMNS) r[static_cast<std::size_t>(at)] = text[i];
    }
  }
  // Puts text from the column to the end of the row, blanking what follows it.
  void putLine(int row, int column, std::string_view text) {
    put(row, column, text);
    const long long from = static_cast<long long>(column) - 1 + static_cast<long long>(text.size());
    for (long long at = std::max(0LL, from); at < BANNER_COLUMNS; ++at)
      put(row, static_cast<int>(at) + 1, " ");
  }
  const std::string& row(int row) const { return rows_[static_cast<std::size_t>(row - 1)]; }

 private:
  std::vector<std::string> rows_;
};

// Texts "from column c - (length div 2)" would start left of the page for
// the longest descriptions; they start at column 1 instead.
int leftColumn(int column) { return std::max(1, column); }

// Characters from..to (1-based, inclusive) of text, without trailing blanks.
std::string_view piece(std::string_view text, std::size_t from, std::size_t to) {
  if (text.size() < from) return {};
  return trimBlanks(text.substr(from - 1, to - from + 1));
}

// Asterisks from column first to last on the row.
void starRun(Page& page, int row, int first, int last) {
  for (int col = first; col <= last; ++col) page.put(row, col, "*");
}

struct Layout {
  bool mark = false;    // page-eject row
  bool compact = true;  // else the long layout
  bool picture = true;  // else the spaced product word
};

}  // namespace

void UTBIGTXT(std::string_view text, char drawChar, std::span<std::string> rows, int& width, int rowLength) {
  const std::size_t rowCount = std::min<std::size_t>(rows.size(), BIG_TEXT_ROWS);
  const std::size_t length = static_cast<std::size_t>(std::max(rowLength, 0));
  for (std::size_t i = 0; i < rowCount; ++i) rows[i].assign(length, ' ');

  int used = -2;
  for (const char c : trimBlanks(text)) {
    used += 2;  // the gap before every glyph
    const Glyph* glyph = findGlyph(bannerUpper(c));
    if (glyph == nullptr) {
      used -= 2;
      continue;
    }
    const int glyphWidth = static_cast<int>(glyph->rows[0].size());
    if (used + glyphWidth > rowLength) break;
    for (std::size_t i = 0; i < rowCount; ++i) {
      for (int k = 0; k < glyphWidth; ++k) {
        if (glyph->rows[i][static_cast<std::size_t>(k)] != ' ')
          rows[i][static_cast<std::size_t>(used + k)] = drawChar;
      }
    }
    used += glyphWidth;
  }
  width = std::max(used, 0);
}

void UTBANNER(int unit, std::string_view programName, std::string_view description, std::string_view version,
              std::string_view compilerTag, std::string_view remark, std::string_view releaseDate,
              std::string_view style) {
  const std::string_view word = trimBlanks(style);
  if (word == "NONE") return;

  Layout layout;
  if (word == "SHORT") {
    // the defaults: compact picture layout without the page-eject row
  } else if (word == "SHORT/SMALL") {
    layout.picture = false;
  } else if (word == "NARROW") {
    layout.mark = true;
  } else if (word == "NARROW/SMALL") {
    layout.mark = true;
    layout.picture = false;
  } else if (word == "LONG" || word == "WIDE" || UTBATCH()) {
    layout.mark = true;
    layout.compact = false;
  }

  const int e = layout.mark ? 1 : 0;
  const std::string_view name = trimBlanks(programName.substr(0, 30));
  const int n = static_cast<int>(name.size());
  const std::string_view desc = description.substr(0, 255);
  const std::string_view desc1 = piece(desc, 1, 80);
  const int d = static_cast<int>(desc1.size());

  Page page;
  if (layout.mark) page.put(1, 1, "1");

  int k = 0;  // the next free row
  if (layout.compact) {
    int top = 0;
    int nameRow = 0;
    int left = 0;
    int right = 0;
    if (layout.picture) {
      for (int i = 0; i < 10; ++i) page.put(4 + i, 7, kPictureCompact[static_cast<std::size_t>(i)]);
      top = 16 + 4 * e;
      nameRow = 18 + 4 * e;
      left = right = 40;
    } else {
      page.put(5 + e, 33, kSpacedWord);
      top = 3;
      nameRow = 7 + 2 * e;
      left = 28;
      right = 51;
    }
    std::string spaced;
    for (const char c : name) {
      spaced += c;
      spaced += ' ';
    }
    page.putLine(nameRow, 40 - n, spaced);
    if (n + 44 > right) {
      left = 35 - n;
      right = n + 44;
    }
    const int extra = (!layout.picture && layout.mark) ? 1 : 0;
    const int descRow = nameRow + 2 + extra;
    page.putLine(descRow, leftColumn(40 - d / 2), desc1);
    if (d - d / 2 + 45 > right) {
      left = 35 - d / 2;
      right = d - d / 2 + 45;
    }
    const int bottom = descRow + 2 + extra;
    if (left >= 1) {
      starRun(page, top, left, right);
      starRun(page, bottom, left, right);
      for (int row = top; row <= bottom; ++row) {
        page.put(row, left, "*");
        page.put(row, right, "*");
      }
    }
    k = bottom + 2 + 2 * e;
  } else {
    for (int i = 0; i < 10; ++i) page.put(7 + i, 32, kPictureLong[static_cast<std::size_t>(i)]);
    std::array<std::string, BIG_TEXT_ROWS> big;
    int w = 0;
    UTBIGTXT(name, '*', big, w, BANNER_COLUMNS);
    const int start = 65 - w / 2 > 1 ? 65 - w / 2 : 1;
    for (int i = 0; i < BIG_TEXT_ROWS; ++i) page.put(24 + i, start, big[static_cast<std::size_t>(i)]);
    int left = 58 - w / 2;
    int right = w - w / 2 + 72;
    page.putLine(33, leftColumn(65 - d / 2), desc1);
    if (d - d / 2 + 71 > right) {
      left = 58 - d / 2;
      right = d - d / 2 + 72;
    }
    if (left >= 1) {
      for (const int row : {20, 21, 36, 37}) starRun(page, row, left, right);
      for (int row = 20; row <= 37; ++row) {
        for (const int col : {left, left + 1, right - 1, right}) page.put(row, col, "*");
      }
    }
    k = 40;
  }

  const int width = layout.compact ? 79 : 131;
  const int c = layout.compact ? 40 : 65;
  const int x1 = c - c / 2 - 17;
  const int x2 = c + c / 2 - 17;

  const std::string_view desc2 = piece(desc, 81, 160);
  if (!desc2.empty()) {
    const int f = static_cast<int>(desc2.size());
    page.putLine(k, leftColumn(c - f / 2), desc2);
    k += (layout.compact && layout.mark) ? 3 : 2;
  }

  // The identification block.
  std::string installation(25, ' ');
  std::string processor(25, ' ');
  std::string system(25, ' ');
  bool upperCase = false;
  UTINSTINF(installation, processor, system, upperCase);
  std::string user(20, ' ');
  UTUSERNM(user);
  std::string date(11, ' ');
  std::string time(8, ' ');
  UTDATE(date);
  UTTIME(time);

  const int r = k + 2 + 2 * e;
  page.putLine(r, x1, "Program id   : " + std::string(trimBlanks(version)));
  page.putLine(r, x2, "Computer         : " + std::string(trimBlanks(processor)));
  page.putLine(r + 1, x1, "Release date : " + std::string(trimBlanks(releaseDate)));
  page.putLine(r + 1, x2, "Impl. update     : " + std::string(trimBlanks(compilerTag)));
  page.putLine(r + 2, x1, "Access time  : " + date + " " + time);
  page.putLine(r + 2, x2, "Operating system : " + std::string(trimBlanks(system)));
  if (!trimBlanks(user).empty()) page.putLine(r + 3, x1, "User id      : " + std::string(trimBlanks(user)));
  page.putLine(r + 4, x2, "Installation     : " + std::string(trimBlanks(installation)));

  // Special notes, in pieces of 50 characters.
  int last = r + 4;
  const std::string_view notes = trimBlanks(remark);
  if (!notes.empty()) {
    const int q = r + 6 + e;
    page.putLine(q, x1, "Special notes for this program version :");
    const int pieces = (static_cast<int>(notes.size()) + 49) / 50;
    for (int i = 0; i < pieces; ++i)
      page.putLine(q + 1 + i, x1 + 3, notes.substr(static_cast<std::size_t>(i) * 50, 50));
    last = q + pieces;
  }

  const int p = last + 2 + e;
  const std::string_view desc3 = piece(desc, 161, 255);
  if (!desc3.empty()) page.putLine(p, x1, desc3);

  std::vector<std::string> addresses(5, std::string(50, ' '));
  int found = 0;
  UTIDENTS("GET", "LOCAL-ADDRESSES", addresses, found);
  found = std::clamp(found, 0, 5);
  for (int i = 0; i < found; ++i) {
    page.putLine(p + 1 + i, x1 + 3, trimBlanks(addresses[static_cast<std::size_t>(i)]));
  }
  const int lastRow = std::min(p + found + 2, BANNER_ROWS);

  int inputUnit = 0;
  int outputUnit = 0;
  UTIOUNITS(2, inputUnit, outputUnit);
  const bool toApplication = unit == outputUnit;
  for (int row = 1; row <= lastRow; ++row) {
    std::string text(trimBlanks(std::string_view(page.row(row)).substr(0, static_cast<std::size_t>(width))));
    if (text.empty()) text = " ";
    if (upperCase) UTUPCASE(text);
    if (toApplication) {
      AppBannerLine(0, text);
    } else {
      PgWriteLine(unit, text);
    }
  }
  if (toApplication) AppBannerLine(1, " ");
}

}  // namespace kestra
