// Reading single values of a stored result's lists (inline helpers of the
// result readers): one integer, double or text at a position counted from 1,
// with false when the list or the position does not exist.
#pragma once

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra::resultlists {

inline std::string currentName() {
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  return name;
}

// The key of part "COMMON" of the result RESULT (blank when it has none).
inline std::string commonKey(std::string_view result) {
  std::string key(6, ' ');
  PIFIRI(result, "COMMON", 0, "", 0, 0, 0, key);
  return key;
}

inline bool readInt(std::string_view key, std::string_view list, int position, int& value) {
  std::array<int, 1> one = {0};
  int n = 1;
  int status = 0;
  DAGEIA(resultListKey(key, list), position, n, one, status);
  if (status != 0 || n < 1) return false;
  value = one[0];
  return true;
}

inline bool readDouble(std::string_view key, std::string_view list, int position, double& value) {
  std::array<double, 1> one = {0.0};
  int n = 1;
  int status = 0;
  DAGEDA(resultListKey(key, list), position, n, one, status);
  if (status != 0 || n < 1) return false;
  value = one[0];
  return true;
}

// Text POSITION of the list, without trailing blanks.
inline bool readText(std::string_view key, std::string_view list, int position, std::string& text) {
  std::array<std::string, 1> one = {std::string(80, ' ')};
  int n = 1;
  int status = 0;
  DAGETA(resultListKey(key, list), position, n, one, 80, status);
  if (status != 0 || n < 1) return false;
  text = std::string(trimBlanks(one[0]));
  return true;
}

// Names equal without trailing blanks and without regard to case.
inline bool sameName(std::string_view a, std::string_view b) {
  a = trimBlanks(a);
  b = trimBlanks(b);
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The text into a field of its own width.
inline void putField(std::string& field, std::string_view text) {
  const std::size_t width = field.size();
  field.assign(text.substr(0, std::min(width, text.size())));
  field.resize(width, ' ');
}

}  // namespace kestra::resultlists
