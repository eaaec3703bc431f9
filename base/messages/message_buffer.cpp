// The message buffer of ALERTS: starting lines, appending text with word wrap,
// filling "$$" template fields and taking lines out again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/text/fixed_text.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/message_state.hpp"
#include "base/unit_files.hpp"

namespace kestra {
namespace {

constexpr std::string_view kBufferFull = "CLEARING BUFFER: TOO MANY LINES IN BUFFER:";

bool isKindChar(char c) { return c == '.' || c == 'F' || c == 'E' || c == 'G'; }

// Writes a whole buffer line: the text, blank-filled to 80 characters.
void setLine(MSGBUF& b, int n, std::string_view text) {
  char* line = b.lineData(n);
  std::memset(line, ' ', MSG_LINE_WIDTH);
  if (!text.empty()) std::memcpy(line, text.data(), std::min<std::size_t>(text.size(), MSG_LINE_WIDTH));
}

// Starts a line with a text the caller has already trimmed.
void bufferPutLine(std::string_view text) {
  MSGBUF& b = msgBuffer();
  if (b.lineCount >= b.maxLines) {
    msgMisuseNonFatal("MSGPUT", kBufferFull, b.lineCount);
    MSGCLR();
  }
  const std::size_t len = text.size();
  b.lineCount += 1;
  if (len <= MSG_LINE_WIDTH) {
    setLine(b, b.lineCount, text);
    return;
  }
  // Long texts are cut at fixed places, not at blanks: 78 characters and " &",
  // then "& " + 76 + " &" while more than 78 remain, then "& " + the rest.
  char work[MSG_LINE_WIDTH];
  std::memcpy(work, text.data(), 78);
  std::memcpy(work + 78, " &", 2);
  setLine(b, b.lineCount, {work, MSG_LINE_WIDTH});
  std::size_t next = 78;
  while (len - next > 78) {
    if (b.lineCount >= b.maxLines) return;
    b.lineCount += 1;
    std::memcpy(work, "& ", 2);
    std::memcpy(work + 2, text.data() + next, 76);
    std::memcpy(work + 78, " &", 2);
    setLine(b, b.lineCount, {work, MSG_LINE_WIDTH});
    next += 76;
  }
  if (b.lineCount >= b.maxLines) return;
  b.lineCount += 1;
  const std::size_t rest = len - next;
  std::memcpy(work, "& ", 2);
  std::memcpy(work + 2, text.data() + next, rest);
  setLine(b, b.lineCount, {work, rest + 2});
}

// A "$$" field as FINDLC finds it: where it starts (1-based line and column),
// its width, and how a number is edited into it (kind 'I', 'F', 'E' or 'G',
// with the count of decimals).
struct FieldSpot {
  int line = 0;
  int column = 0;
  int width = 0;
  int decimals = 0;
  char kind = ' ';
};

// The next field of the message, or none when FINDLC finds none (it has
// reported that); the caller then appends its value to the message instead.
std::optional<FieldSpot> nextField() {
  FieldSpot f;
  FINDLC(f.line, f.column, f.width, f.decimals, f.kind);
  if (f.kind == ' ') return std::nullopt;
  return f;
}

// Replaces the field's characters; the field lies inside the 1920-character
// run (it may cross a line end, as the search that found it did).
void writeField(const FieldSpot& f, std::string_view value) {
  MSGBUF& b = msgBuffer();
  const int width = f.width;
  const int start = (f.line - 1) * MSG_LINE_WIDTH + (f.column - 1);  // 0-based in the run
  const int count = std::min(width, MSG_BUFFER_SIZE - start);
  if (start < 0 || count <= 0) return;
  char* field = b.text.data() + start;
  if (static_cast<int>(value.size()) == width) {
    std::memcpy(field, value.data(), static_cast<std::size_t>(count));
  } else {
    // A formatting result of the wrong width counts as a failure.
    std::memset(field, '*', static_cast<std::size_t>(count));
  }
}

// Numbers are written left-adjusted into a 30-character work text by the
// fixed-text writer of their precision (STRDBLTXT or STRREATXT) and the
// characters that make the number are appended.
template <class T>
void addNumber(int n, T value, std::string_view option, int digits,
               void (*writeNumber)(T, std::string_view, std::string_view, int, std::string&, int&, int&)) {
  std::string work(STR_DBL_WORK, ' ');
  int width = STR_DBL_WORK;
  int length = 0;
  writeNumber(value, "Left", option, digits, work, width, length);
  MSGADDTXT(n,
            std::string_view(work).substr(0, static_cast<std::size_t>(std::clamp(length, 0, STR_DBL_WORK))));
}

std::string stars(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }

// The value edited for a number field of the given kind. A single-precision
// value chooses between the fixed and exponent forms of G in its own
// precision, as the Fortran run time does for a REAL.
std::string editNumber(double value, bool single, char kind, int width, int decimals) {
  const auto edit = [&](double x) {
    switch (kind) {
      case 'E':
        // Scale 1: one digit before the point and the decimals after it.
        return fortranE(x, width, decimals, 0, 1);
      case 'F':
        return fortranF(x, width, decimals);
      default:
        return single ? fortranGReal(static_cast<float>(x), width, decimals) : fortranG(x, width, decimals);
    }
  };
  const auto allStars = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of('*') == std::string::npos;
  };
  switch (kind) {
    case 'E':
    case 'F':
    case 'G': {
      // A number too wide for its field, which the descriptor would write as
      // asterisks or with an exponent that lost its letter, is written in an
      // exponent form that fits. A field too narrow for its own decimals
      // (asterisks for 1.0 too) stays as the descriptor has it.
      const std::string text = edit(value);
      if (hasLetterlessExponent(text) || (allStars(text) && !allStars(edit(1.0))))
        return exponentThatFits(value, width, decimals);
      return text;
    }
    default: {
      // A number given to an integer field shows its whole part.
      if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return stars(width);
      return fortranI(static_cast<long long>(std::trunc(value)), width);
    }
  }
}

}  // namespace

MSGBUF& msgBuffer() {
  static MSGBUF buffer;
  return buffer;
}

void MSGCLR() {
  MSGBUF& b = msgBuffer();
  b.lineCount = 0;
  b.searchPosition = 1;
}

void MSGPUT(std::string_view text) {
  MSGICK(1);
  bufferPutLine(trimBlanks(text));
}

void MSGADDTXT(int n, std::string_view text) {
  MSGICK(1);
  MSGBUF& b = msgBuffer();
  if (b.lineCount == 0) {
    b.lineCount = 1;
    setLine(b, 1, {});
  }
  const std::string_view add = trimBlanksNul(text);
  const int len = static_cast<int>(add.size());
  if (len == 0) return;
  const int current = static_cast<int>(trimBlanksNul(b.line(b.lineCount)).size());
  // Any count of a line's width or more puts the text past the wrap limit, so the count is
  // bounded there and the column cannot overflow.
  const int blanks = std::clamp(n, 0, MSG_LINE_WIDTH);
  const int start = current + blanks + 1;                                // S, 1-based column
  const int limit = std::min(78 - msgControl().nstars, MSG_LINE_WIDTH);  // W
  if (start + len - 1 <= limit) {
    std::memcpy(b.lineData(b.lineCount) + (start - 1), add.data(), static_cast<std::size_t>(len));
    return;
  }
  if (start > limit) {
    bufferPutLine(add);
    return;
  }
  // K characters would fit; break after the last blank among them.
  const int fit = limit - start + 1;
  int keep = 0;
  if (add[static_cast<std::size_t>(fit - 1)] == ' ') {
    keep = fit;
  } else {
    for (int j = fit - 1; j >= 1; --j) {
      if (add[static_cast<std::size_t>(j - 1)] == ' ') {
        keep = j;
        break;
      }
    }
  }
  if (keep == 0) {
    bufferPutLine(add);
    return;
  }
  std::memcpy(b.lineData(b.lineCount) + (start - 1), add.data(), static_cast<std::size_t>(keep));
  bufferPutLine(add.substr(static_cast<std::size_t>(keep)));
}

void MSGADDINT(int n, int value) {
  char work[24];
  const int len = std::snprintf(work, sizeof work, "%d", value);
  MSGADDTXT(n, std::string_view(work, static_cast<std::size_t>(len)));
}

void MSGADDDBL(int n, double value, std::string_view option, int digits) {
  addNumber(n, value, option, digits, STRDBLTXT);
}

void MSGADDREA(int n, float value, std::string_view option, int digits) {
  addNumber(n, value, option, digits, STRREATXT);
}

void FINDLC(int& line, int& column, int& width, int& decimals, char& kind) {
  MSGBUF& b = msgBuffer();
  auto at = [&b](int p) { return b.text[static_cast<std::size_t>(p - 1)]; };  // p is 1-based
  if (b.searchPosition == 0) b.searchPosition = 1;
  int start = 0;
  for (int p = b.searchPosition; p <= MSG_BUFFER_SIZE; ++p) {
    const char c = at(p);
    if (c == '$') {
      start = p;
      break;
    }
    if (isKindChar(c)) {
      if (p == MSG_BUFFER_SIZE) break;
      if (at(p + 1) == '$') {
        start = p;
        break;
      }
    }
    b.searchPosition = p + 1;
  }
  if (start == 0) {
    msgMisuseNonFatal("FINDLC", "$$ FIELD NOT FOUND, J=", b.searchPosition);
    kind = ' ';
    return;
  }
  line = (start - 1) / MSG_LINE_WIDTH + 1;
  column = (start - 1) % MSG_LINE_WIDTH + 1;
  int p = start;
  while (p <= MSG_BUFFER_SIZE && at(p) == '$') ++p;
  kind = 'I';
  decimals = 0;
  if (p <= MSG_BUFFER_SIZE && isKindChar(at(p))) {
    kind = at(p) == '.' ? 'F' : at(p);
    ++p;
    while (p <= MSG_BUFFER_SIZE && at(p) == '$') {
      ++decimals;
      ++p;
    }
  }
  width = p - start;
  b.searchPosition = p;
  if (p <= MSG_BUFFER_SIZE && isKindChar(at(p))) {
    MSGMISUSE("FINDLC", "$$ FIELD MAY NOT END WITH . E F G", 0);
  }
}

void MSGFLDTXT(std::string_view text) {
  const std::optional<FieldSpot> f = nextField();
  if (!f) {
    MSGADDTXT(1, text);
    return;
  }
  const std::string_view value = trimBlanks(text);
  std::string field(static_cast<std::size_t>(f->width), ' ');
  if (static_cast<int>(value.size()) > f->width) {
    field.assign(static_cast<std::size_t>(f->width), '*');
  } else {
    field.replace(0, value.size(), value);
  }
  writeField(*f, field);
}

void MSGFLDINT(int value) {
  const int copy = value;
  MSGFLDI4(copy);
}

void MSGFLDI4(int value) {
  const std::optional<FieldSpot> f = nextField();
  if (!f) {
    MSGADDINT(1, value);
    return;
  }
  writeField(*f, fortranI(value, f->width));
}

void MSGFLDDBL(double value) {
  const std::optional<FieldSpot> f = nextField();
  if (!f) {
    MSGADDDBL(1, value, "Pretty", 0);
    return;
  }
  writeField(*f, editNumber(value, false, f->kind, f->width, f->decimals));
}

void MSGFLDREA(float value) {
  const std::optional<FieldSpot> f = nextField();
  if (!f) {
    MSGADDREA(1, value, "Pretty", 0);
    return;
  }
  writeField(*f, editNumber(static_cast<double>(value), true, f->kind, f->width, f->decimals));
}

void MSGGETLIN(std::string& text, int& length) {
  MSGBUF& b = msgBuffer();
  if (b.lineCount == 0) {
    text.clear();
    length = -1;
    return;
  }
  const std::string_view first = b.line(1);
  const std::string_view content = trimBlanksNul(first);
  length = static_cast<int>(content.size());
  text.assign(content);
  std::memmove(b.lineData(1), b.lineData(2), static_cast<std::size_t>(b.lineCount - 1) * MSG_LINE_WIDTH);
  b.lineCount -= 1;
  b.searchPosition = std::max(b.searchPosition - MSG_LINE_WIDTH, 1);
}

void MSGOPR(int code) {
  MSGBUF& b = msgBuffer();
  if (b.lineCount >= b.maxLines) {
    msgMisuseNonFatal("MSGOPR", kBufferFull, b.lineCount);
    MSGCLR();
  }
  b.lineCount += 1;
  std::string work(MSG_LINE_WIDTH, ' ');
  UTIOSTXT(code, work);
  setLine(b, b.lineCount, work);
}

}  // namespace kestra
