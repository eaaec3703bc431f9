// Counting the value lists of a stored result.
#include "results/result_lists.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/text/blank_text.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "results/result_lookup.hpp"

namespace kestra {

namespace {

// Builds settings keys from a result part and a list name, and reads the counts, names and study
// values stored under them. Callers either hand in a part key or leave it to commonKey, which
// finds the COMMON part of the current result. The readText and readDoubles helpers do the reading
// and report a missing list, so that each entry point can choose a default or a status. Study
// points are numbered by studyStep and taken apart again by PIRSPC, so both must keep the same
// order. Nothing is kept between calls.
std::string currentName() {
  std::string name(12, ' ');
  DAGETC("RESULT NAME", name);
  return name;
}

// The key comes back as six blanks when the current result or its COMMON part is not found; the
// return value of PIFIRI is not passed on, so callers notice only through the list reads that
// follow.
std::string commonKey() {
  std::string key(6, ' ');
  PIFIRI(currentName(), "COMMON", 0, "", 0, 0, 0, key);
  return key;
}

// Text number POSITION of list NAME under KEY, cut or padded to WIDTH; false
// when it cannot be read.
bool readText(std::string_view key, std::string_view name, int position, int width, std::string& text) {
  // The read uses at least 80 characters even when the caller wants 12; the cut to WIDTH follows
  // after the read.
  std::array<std::string, 1> one = {std::string(static_cast<std::size_t>(std::max(width, 80)), ' ')};
  int n = 1;
  int status = 0;
  DAGETA(resultListKey(key, name), position, n, one, std::max(width, 80), status);
  if (status != 0 || n < 1) return false;
  text = one[0];
  text.resize(static_cast<std::size_t>(width), ' ');
  return true;
}

std::vector<double> readDoubles(std::string_view key, std::string_view name, bool& ok) {
  const int count = DANVDA(resultListKey(key, name));
  std::vector<double> v(static_cast<std::size_t>(std::max(count, 0)));
  // An empty or missing list counts as a failure, so a true flag also promises at least one value.
  ok = count > 0;
  if (count <= 0) return v;
  int n = count;
  int status = 0;
  DAGEDA(resultListKey(key, name), 1, n, v, status);
  ok = status == 0 && n == count;
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, count)));
  return v;
}

// The object name as the coordinate lists are keyed: left-adjusted, 12
// characters.
std::string objectName(std::string_view key, bool& ok) {
  std::string text(80, ' ');
  ok = readText(key, "Object Name", 1, 80, text);
  const std::string_view t = trimBlanks(text);
  const std::size_t first = t.find_first_not_of(' ');
  // An all-blank name gives npos, and substr would throw on that, so it is replaced by an empty
  // text and padded to 12 blanks.
  std::string name(first == std::string_view::npos ? "" : t.substr(first));
  name.resize(12, ' ');
  return name;
}

// "name-coordinate" of 25 characters.
std::string coordinateName(std::string_view name, std::string_view coordinate) {
  const std::string_view c = trimBlanks(coordinate);
  const std::size_t first = c.find_first_not_of(' ');
  // For example "Weld" and " x" give "Weld-x". With a name and a coordinate of 12 characters each,
  // 12 + 1 + 12 fills the 25 exactly, so nothing is cut.
  std::string text = std::string(trimBlanks(name)) + "-" +
                     std::string(first == std::string_view::npos ? "" : c.substr(first));
  text.resize(25, ' ');
  return text;
}

void putSized(std::string& out, std::string_view value) {
  const std::size_t w = out.size();
  out.assign(value.substr(0, std::min(w, value.size())));
  out.resize(w, ' ');
}

}  // namespace

int PIRSNC(int OBJECT) {
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  const int context = global > 0 ? 1 : 2;
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  std::string id(15, ' ');
  PIGEMT("ID", type, method, id);
  std::string key(6, ' ');
  PIFIRI(currentName(), id, context, "", 0, 0, OBJECT, key);
  const std::string list = resultListKey(key, "Number of Coord");
  if (!DAEXIST("IA", list)) return 1;
  std::array<int, 1> value = {1};
  int n = 1;
  int status = 0;
  DAGEIA(list, 1, n, value, status);
  return status == 0 && n == 1 ? value[0] : 1;
}

void PIRSCN(int /*OBJECT*/, std::string& NAME, std::span<std::string> NAMES, int& STATUS) {
  STATUS = 0;
  const std::string key = commonKey();
  std::string object(80, ' ');
  if (!readText(key, "Object Name", 1, 80, object)) {
    STATUS = 1;
    return;
  }
  bool ok = false;
  const std::string name = objectName(key, ok);
  putSized(NAME, name);
  // A single coordinate gets the object text as stored, cut only to the caller's width, not the
  // 12-character form that goes into NAME.
  if (NAMES.size() == 1) {
    putSized(NAMES[0], object);
    return;
  }
  // The prefix and a 12-character object name together reach at most 18 characters, the limit for
  // a list name.
  const std::string list = "FunCoo" + std::string(trimBlanks(name));
  for (std::size_t i = 0; i < NAMES.size(); ++i) {
    std::string coordinate(12, ' ');
    if (!readText(key, list, static_cast<int>(i) + 1, 12, coordinate)) {
      STATUS = 1;
      return;
    }
    putSized(NAMES[i], coordinateName(name, coordinate));
  }
}

void PIRSCS(int /*OBJECT*/, std::span<const std::string> NAMES, int N, std::span<int> NUMBERS, int& STATUS) {
  STATUS = 0;
  const std::string key = commonKey();
  bool ok = false;
  const std::string name = objectName(key, ok);
  if (!ok) {
    STATUS = 1;
    return;
  }
  const int n = std::clamp(N, 0, static_cast<int>(NUMBERS.size()));
  std::fill_n(NUMBERS.begin(), n, 0);
  for (const std::string& wanted : NAMES) {
    // The object's own name anywhere in NAMES overrides the other entries: with N = 3 the answer
    // is 1, 2, 3 and no coordinate list is read.
    if (trimBlanks(wanted) == trimBlanks(name)) {
      for (int j = 1; j <= n; ++j) NUMBERS[static_cast<std::size_t>(j - 1)] = j;
      return;
    }
  }
  const std::string list = "FunCoo" + std::string(trimBlanks(name));
  std::size_t found = 0;
  for (int i = 1; i <= N && found < NAMES.size(); ++i) {
    std::string coordinate(12, ' ');
    if (!readText(key, list, i, 12, coordinate)) {
      STATUS = 1;
      return;
    }
    const std::string full = coordinateName(name, coordinate);
    // Each stored coordinate goes to the first entry that matches it, so a name given twice gets
    // its number only in the first place.
    for (std::size_t k = 0; k < NAMES.size() && k < NUMBERS.size(); ++k) {
      if (trimBlanks(NAMES[k]) == trimBlanks(full)) {
        NUMBERS[k] = i;
        ++found;
        break;
      }
    }
  }
}

int PIRSPD() {
  int type = 0;
  DAGEIC("PST TYP ACT", type);
  if (type != 2) return 1;
  return DANVDA(resultListKey(commonKey(), "Para2 Study Value")) >= 1 ? 2 : 1;
}

void PIRSPN(std::string& FIRST, std::string& SECOND) {
  putSized(FIRST, "");
  putSized(SECOND, "");
  const int p = PIRSPD();
  const std::string key = commonKey();
  std::string first(80, ' ');
  std::string second(80, ' ');
  if (!readText(key, "Param Study Name", 1, 80, first)) return;
  // Both names are read before either output is filled, so a missing second name leaves the first
  // one blank too.
  if (p == 2 && !readText(key, "Para2 Study Name", 1, 80, second)) return;
  putSized(FIRST, first);
  if (p == 2) putSized(SECOND, second);
}

int PIRSNP(std::string_view KEY) {
  const int n = DANVDA(resultListKey(KEY, "Param Study Value"));
  const int m = DANVDA(resultListKey(KEY, "Para2 Study Value"));
  // PIRSPD looks at the current result while the counts come from KEY, so the second count is
  // tested again; without that, a KEY lacking the second list would give 0 points instead of n.
  return PIRSPD() == 2 && m >= 1 ? n * m : n;
}

// Values are compared exactly, so pass them as they were stored, not recomputed. With firsts 1, 2,
// 3 and seconds 10, 20, the pair (2, 20) has i = 1 and j = 1 and gives 1 + 1 + 3 * 1 = 5.
int studyStep(int parameters, std::span<const double> firsts, std::span<const double> seconds, double first,
              double second) {
  const int n = static_cast<int>(firsts.size());
  if (parameters == 1) {
    for (int i = 0; i < n; ++i)
      if (firsts[static_cast<std::size_t>(i)] == first) return i + 1;
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    if (firsts[static_cast<std::size_t>(i)] != first) continue;
    for (std::size_t j = 0; j < seconds.size(); ++j)
      if (seconds[j] == second) return i + 1 + n * static_cast<int>(j);
  }
  return 0;
}

int PIRSPV(std::string_view KEY, double FIRST, double SECOND) {
  const int p = PIRSPD();
  bool ok = false;
  const std::vector<double> first = readDoubles(KEY, "Param Study Value", ok);
  const std::vector<double> second =
      p == 1 ? std::vector<double>{} : readDoubles(KEY, "Para2 Study Value", ok);
  return studyStep(p, first, second, FIRST, SECOND);
}

void PIRSPC(std::string_view KEY, int POINT, int& NPAR, double& FIRST, double& SECOND, int& STATUS) {
  STATUS = 0;
  NPAR = PIRSPD();
  FIRST = 0.0;
  SECOND = 0.0;
  bool ok = false;
  const std::vector<double> first = readDoubles(KEY, "Param Study Value", ok);
  if (!ok) {
    STATUS = 1;
    return;
  }
  const int n = static_cast<int>(first.size());
  if (NPAR == 1) {
    if (POINT < 1 || POINT > n) {
      STATUS = 1;
      return;
    }
    FIRST = first[static_cast<std::size_t>(POINT - 1)];
    return;
  }
  const std::vector<double> second = readDoubles(KEY, "Para2 Study Value", ok);
  const int m = static_cast<int>(second.size());
  // A point outside the grid has no values; the lists of a damaged result
  // are never read beyond their ends.
  if (!ok || POINT < 1 || POINT > n * m) {
    STATUS = 1;
    return;
  }
  // Undoes the numbering of studyStep: with n = 3, point 5 gives 4 % 3 = 1 and 4 / 3 = 1, the
  // second value of each list. The check of the first list above ensures n is at least 1, so the
  // division cannot fail.
  FIRST = first[static_cast<std::size_t>((POINT - 1) % n)];
  SECOND = second[static_cast<std::size_t>((POINT - 1) / n)];
}

}  // namespace kestra
