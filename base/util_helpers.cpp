// Small helpers of the utility module.
#include "base/util_helpers.hpp"
#include "base/text/blank_text.hpp"

#include <algorithm>
#include <cstddef>

#include "base/text/fortran_format.hpp"

namespace kestra {
namespace {

bool isPad(char c) { return c == ' ' || c == '\0'; }

}  // namespace

void UTCAT3(std::string_view first, std::string_view second, std::string_view third, std::string& result) {
  std::fill(result.begin(), result.end(), ' ');
  std::size_t at = 0;
  for (std::string_view part : {first, second, third}) {
    part = trimBlanksNul(part);
    std::size_t n = std::min(part.size(), result.size() - at);
    result.replace(at, n, part.substr(0, n));
    at += n;
  }
}

int UTLENTR(std::string_view text) { return static_cast<int>(trimBlanksNul(text).size()); }

int UTFNB(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!isPad(text[i])) return static_cast<int>(i) + 1;
  return -1;
}

void UTUPCASE(std::string& text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void UTFLDINT(std::string& text, int first, int last, int value) {
  // An empty or reversed column range is a field of no characters: nothing to write.
  if (last < first) return;
  const long long width = static_cast<long long>(last) - first + 1;
  const long long size = static_cast<long long>(text.size());
  // The field's format carries the width in two digits, so a wider field cannot be
  // formatted; a field reaching outside the text cannot be written. Both show as stars
  // in the columns that exist.
  const bool fails = width > 99 || first < 1 || last > size;
  const std::string field = fails ? std::string() : fortranI(value, static_cast<int>(width));
  // Columns are counted from 1; the text is indexed from 0.
  for (long long col = std::max<long long>(first, 1); col <= std::min<long long>(last, size); ++col)
    text[static_cast<std::size_t>(col - 1)] = fails ? '*' : field[static_cast<std::size_t>(col - first)];
}

void UTZERO(int& value) { value = 0; }

double UTDVAL(double value) { return value; }

void UTNOOP() {}

}  // namespace kestra
