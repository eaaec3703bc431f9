// The in-memory result values: two fixed tables of keyed integers and
// doubles.
#include "results/result_values.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

constexpr std::size_t kKeyWidth = 6;

template <typename T, int Room>
struct KeyedTable {
  std::array<std::string, Room> keys;
  std::array<T, Room> values{};
  int count = 0;

  // The key as stored: cut to 6 characters, trailing blanks dropped (they
  // never count in a comparison).
  static std::string stored(std::string_view key) {
    return std::string(trimBlanks(key.substr(0, std::min(key.size(), kKeyWidth))));
  }
  // The earliest entry of KEY, or -1 (0-based).
  int find(std::string_view key) const {
    const std::string k = stored(key);
    for (int i = 0; i < count; ++i)
      if (keys[static_cast<std::size_t>(i)] == k) return i;
    return -1;
  }
  bool put(std::string_view key, T value) {
    if (count >= Room) return false;
    keys[static_cast<std::size_t>(count)] = stored(key);
    values[static_cast<std::size_t>(count)] = value;
    ++count;
    return true;
  }
};

struct RESVAL {
  KeyedTable<int, REVMXI> ints;
  KeyedTable<double, REVMXD> dbls;
};

RESVAL& resval() {
  static RESVAL r;
  return r;
}

void illegalOption(std::string_view routine, std::string_view option) {
  MSGPUT(std::string(routine) + " called with illegal OPTION: $$$$$$$$");
  MSGFLDTXT(option);
  MSGUSE(5);
}

// "CLEAR" and "GET", alike for both tables: the routine's answer, or none
// for the other options.
template <typename T, int Room>
std::optional<bool> clearOrGet(KeyedTable<T, Room>& t, std::string_view option, std::string_view key,
                               T& value, std::string_view missing) {
  const std::string_view o = trimBlanks(option);
  if (o == "CLEAR") {
    t.count = 0;
    return true;
  }
  if (o != "GET") return std::nullopt;
  value = T{};
  const int i = t.find(key);
  if (i == -1) {
    MSGPUT(std::string(missing) + " $$$$$$$$");
    MSGFLDTXT(key);
    MSGUSE(5);
    return false;
  }
  value = t.values[static_cast<std::size_t>(i)];
  return true;
}

}  // namespace

bool RSIVAL(std::string_view OPTION, std::string_view KEY, int& VALUE) {
  auto& t = resval().ints;
  if (const std::optional<bool> done =
          clearOrGet(t, OPTION, KEY, VALUE, "RSIVAL: Cannot find integer value:"))
    return *done;
  if (trimBlanks(OPTION) == "PUT") {
    if (t.put(KEY, VALUE)) return true;
    MSGPUT("RSIVAL: Cannot store value: $$$$$$$$: $$$$$$$$");
    MSGFLDTXT(KEY);
    MSGFLDINT(VALUE);
    MSGPUT("REVMXI must be increased in RESVAL");
    MSGUSE(5);
    return false;
  }
  illegalOption("RSIVAL", OPTION);
  return false;
}

bool RSLVAL(std::string_view OPTION, std::string_view KEY, bool& FLAG) {
  // Silent: the messages of RSIVAL are switched off for the call.
  MSGLVL("OFF", 5);
  bool ok = false;
  const std::string_view option = trimBlanks(OPTION);
  if (option == "GET") {
    int v = 0;
    ok = RSIVAL("GET", KEY, v);
    FLAG = ok && v != 0;
  } else if (option == "PUT") {
    int v = FLAG ? 1 : 0;
    ok = RSIVAL("PUT", KEY, v);
  }
  MSGLVL("ON", 5);
  return ok;
}

bool RSDVAL(std::string_view OPTION, std::string_view KEY, double& VALUE) {
  auto& t = resval().dbls;
  if (const std::optional<bool> done = clearOrGet(t, OPTION, KEY, VALUE, "RSDVAL: Cannot find value:"))
    return *done;
  if (trimBlanks(OPTION) == "PUT") {
    if (t.put(KEY, VALUE)) return true;
    MSGPUT("RSDVAL: Cannot store value:");
    MSGADDTXT(1, KeyedTable<double, REVMXD>::stored(KEY));
    MSGADDDBL(1, VALUE, "Pretty", 0);
    MSGPUT("REVMXD must be increased in RESVAL.INC");
    MSGUSE(5);
    return false;
  }
  illegalOption("RSDVAL", OPTION);
  return false;
}

ResultValueTables resultValueTables() {
  const RESVAL& r = resval();
  ResultValueTables t;
  const auto padded = [](const std::string& key) { return key + std::string(kKeyWidth - key.size(), ' '); };
  for (int i = 0; i < r.ints.count; ++i) {
    t.integerKeys.push_back(padded(r.ints.keys[static_cast<std::size_t>(i)]));
    t.integers.push_back(r.ints.values[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < r.dbls.count; ++i) {
    t.doubleKeys.push_back(padded(r.dbls.keys[static_cast<std::size_t>(i)]));
    t.doubles.push_back(r.dbls.values[static_cast<std::size_t>(i)]);
  }
  return t;
}

}  // namespace kestra
