// Dates and times of the utility module.
#include "base/text/dates.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ctime>

#include "base/util_helpers.hpp"

namespace kestra {
namespace {

// Month m (from 1) is characters 3m-2 to 3m (from 1).
constexpr std::string_view kMonthNames = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

std::string_view monthName(int month) {
  return kMonthNames.substr(static_cast<std::size_t>(3 * (month - 1)), 3);
}

// The month of a three-letter name found anywhere in the month-name text:
// position p (from 1) gives month (p + 2) div 3; 0 when it is not there.
int monthOfName(std::string_view name) {
  const std::size_t at = kMonthNames.find(name);
  if (name.size() != 3 || at == std::string_view::npos) return 0;
  return (static_cast<int>(at) + 1 + 2) / 3;
}

// Reads an unsigned integer from digits, blanks ignored (all blanks read as
// 0); false when any other character is present.
bool readDigits(std::string_view chars, int& value) {
  int v = 0;
  for (char c : chars) {
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

std::string twoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Writes source into text from index at (from 0), cut to the text's size.
void datePutText(std::string& text, std::size_t at, std::string_view source) {
  if (at >= text.size()) return;
  const std::size_t n = std::min(source.size(), text.size() - at);
  text.replace(at, n, source.substr(0, n));
}

void dateBlank(std::string& text) { std::fill(text.begin(), text.end(), ' '); }

// Truncating integer divisions; for dates from March 1900 to February 2100
// this is the Julian day number.
int dayNumber(int day, int month, int year) {
  return day + (275 * month) / 9 + 367 * year - (7 * (year + (month + 9) / 12)) / 4 + 1721014;
}

std::tm today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (const std::tm* t = std::localtime(&now)) local = *t;
  return local;
}

std::string format(const char* pattern, const std::tm& t) {
  char buffer[32];
  const std::size_t n = std::strftime(buffer, sizeof buffer, pattern, &t);
  return std::string(buffer, n);
}

struct ParsedDate {
  int form = 0;  // 2 for DD-MMM-YYYY, 1 for YYYYMMDD
  int day = 0;
  int month = 0;
  int year = 0;
};

// Reads one date of the calculator from its 11-character upper-case work
// copy. A blank at position 3 or later (from 1) ends the date.
bool parseDate(const std::string& work, ParsedDate& date) {
  std::size_t length = work.find(' ', 2);
  if (length == std::string::npos) length = work.size();
  if (length == 11) {
    date.form = 2;
    date.month = monthOfName(std::string_view(work).substr(3, 3));
    if (!readDigits(std::string_view(work).substr(0, 2), date.day) ||
        !readDigits(std::string_view(work).substr(7, 4), date.year))
      return false;
  } else if (length == 8) {
    date.form = 1;
    if (!readDigits(std::string_view(work).substr(0, 4), date.year) ||
        !readDigits(std::string_view(work).substr(4, 2), date.month) ||
        !readDigits(std::string_view(work).substr(6, 2), date.day))
      return false;
  } else {
    return false;
  }
  return date.day >= 1 && date.day <= 31 && date.month >= 1 && date.month <= 12;
}

// An upper-case work copy of a calculator argument cut or padded to width;
// NULs of a zero-terminated caller count as blanks.
std::string workCopy(std::string_view text, std::size_t width) {
  std::string work(width, ' ');
  datePutText(work, 0, text);
  std::replace(work.begin(), work.end(), '\0', ' ');
  UTUPCASE(work);
  return work;
}

std::string longForm(const ParsedDate& d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%.3s-%04d", d.day, monthName(d.month).data(), d.year);
  return buffer;
}

std::string shortForm(const ParsedDate& d) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", d.year, d.month, d.day);
  return buffer;
}

}  // namespace

void UTDATE(std::string& text) {
  dateBlank(text);
  if (text.size() >= 11) {
    const std::tm t = today();
    std::string date =
        twoDigits(t.tm_mday) + "-" + std::string(monthName(t.tm_mon + 1)) + "-" + format("%Y", t);
    datePutText(text, 0, date);
  }
}

void UTDATE8(std::string& text) {
  dateBlank(text);
  datePutText(text, 0, format("%Y%m%d", today()));
}

void UTTIME(std::string& text) {
  dateBlank(text);
  datePutText(text, 0, format("%H:%M:%S", today()));
}

void UTCPUTIM(int& counter) {
  const std::clock_t cpu = std::clock();
  const long long hundredths =
      cpu == static_cast<std::clock_t>(-1)
          ? 0
          : static_cast<long long>(cpu) * 100 / static_cast<long long>(CLOCKS_PER_SEC);
  counter = static_cast<int>(hundredths - counter);
}

void UTWALLTIM(int& counter) {
  static const std::time_t first = std::time(nullptr);
  const long long seconds = static_cast<long long>(std::time(nullptr) - first);
  counter = static_cast<int>(seconds * 100 - counter);
}

void UTDATCNV(std::string_view from, std::string& to) {
  // The length of from's first word: up to the last non-blank, non-NUL
  // character, cut before the first blank after the first character.
  std::size_t length = static_cast<std::size_t>(UTLENTR(from));
  if (length > 1) length = std::min(length, from.substr(0, length).find(' ', 1));
  const std::string_view f = from.substr(0, length);

  int month = 0;
  switch (length) {
    case 6:  // YYMMDD -> DD-MMM-YY
    case 8:  // YYYYMMDD -> DD-MMM-YYYY
    {
      const std::size_t year = length - 4;
      if (to.size() < length + 3) return;
      if (!readDigits(f.substr(year, 2), month) || month < 1 || month > 12) return;
      std::string result(f.substr(year + 2, 2));
      result.append("-").append(monthName(month)).append("-").append(f.substr(0, year));
      datePutText(to, 0, result);
      return;
    }
    case 9:   // DD-MMM-YY -> YYMMDD
    case 11:  // DD-MMM-YYYY -> YYYYMMDD
    {
      if (to.size() < length - 3) return;
      std::string day(f.substr(0, 2));
      if (day[0] == ' ') day[0] = '0';
      month = monthOfName(f.substr(3, 3));
      datePutText(to, 0, std::string(f.substr(7)) + twoDigits(month) + day);
      return;
    }
    default:
      return;
  }
}

void UTDATOP(std::string_view operation, std::string_view date1, std::string& date2, int& result) {
  std::string word = workCopy(operation, 20);
  word.resize(static_cast<std::size_t>(UTLENTR(word)));

  ParsedDate first;
  ParsedDate second;
  if (!parseDate(workCopy(date1, 11), first)) {
    result = -1;
    return;
  }
  if (word == "DIF" && !parseDate(workCopy(date2, 11), second)) {
    result = -1;
    return;
  }
  result = 0;

  if (word == "FORMAT") {
    result = first.form;
  } else if (word == "LONG") {
    dateBlank(date2);
    if (date2.size() >= 11)
      datePutText(date2, 0, longForm(first));
    else
      result = -1;
  } else if (word == "SHORT") {
    dateBlank(date2);
    datePutText(date2, 0, shortForm(first));
    if (date2.size() < 8) result = -1;
  } else if (word == "DIF") {
    result = dayNumber(first.day, first.month, first.year) - dayNumber(second.day, second.month, second.year);
  } else if (word == "JULIAN") {
    result = dayNumber(first.day, first.month, first.year);
  } else {
    result = -1;
  }
}

}  // namespace kestra
