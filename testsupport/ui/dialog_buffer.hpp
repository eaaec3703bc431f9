// Item values put into the dialog buffer "Tessel" as the user-interface
// environment puts them before a dialog callback runs, and read back after
// it, for the tests of the dialogs. A fixture inherits the routines.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/output/xs_interface.hpp"

namespace kestra::dialogtest {

struct DialogBuffer {
  static void putText(std::string_view key, std::string_view text) {
    int status = 0;
    XSPTXT(key, text, status);
    ASSERT_EQ(status, 0) << key;
  }
  static void putDouble(std::string_view key, double value) {
    int status = 0;
    XSPDBL(key, value, status);
    ASSERT_EQ(status, 0) << key;
  }
  static void putInt(std::string_view key, int value) {
    int status = 0;
    XSPINT(key, value, status);
    ASSERT_EQ(status, 0) << key;
  }
  static void putNames(std::string_view key, const std::vector<std::string>& names) {
    int stored = 0;
    int status = 0;
    XSPTVC(key, names, stored, status);
    ASSERT_EQ(status, 0) << key;
  }
  static void putDoubles(std::string_view key, const std::vector<double>& values) {
    int stored = 0;
    int status = 0;
    XSPDVC(key, values, stored, status);
    ASSERT_EQ(status, 0) << key;
  }
  static void undefine(std::string_view key) {
    int status = 0;
    XSPUND(key, status);
  }

  // An item's text without trailing blanks, "<undefined>" for an undefined
  // item, "<n>" for another read status n.
  static std::string getText(std::string_view key, int width = 25) {
    if (XSINQR("UND", key) != 0) return "<undefined>";
    std::string text(static_cast<std::size_t>(width), ' ');
    int status = 0;
    XSGTXT(key, text, status);
    return status == 0 ? std::string(trimmed(text)) : "<" + std::to_string(status) + ">";
  }
  static double getDouble(std::string_view key) {
    double value = 0.0;
    int status = 0;
    XSGDBL(key, value, status);
    EXPECT_EQ(status, 0) << key;
    return value;
  }
  static int getInt(std::string_view key) {
    int value = 0;
    int status = 0;
    XSGINT(key, value, status);
    EXPECT_EQ(status, 0) << key;
    return value;
  }
  // The texts of a list item without trailing blanks (none when unread).
  static std::vector<std::string> getNames(std::string_view key) {
    std::vector<std::string> names(50, std::string(25, ' '));
    int fetched = 0;
    int status = 0;
    XSGTVC(key, names, fetched, status);
    names.resize(static_cast<std::size_t>(status == 0 ? fetched : 0));
    for (std::string& n : names) n = std::string(trimmed(n));
    return names;
  }
  // The numbers of a vector item (none when unread).
  static std::vector<double> getDoubles(std::string_view key) {
    std::vector<double> values(6000);
    int fetched = 0;
    int status = 0;
    XSGDVC(key, values, fetched, status);
    values.resize(status == 0 ? static_cast<std::size_t>(fetched) : 0u);
    return values;
  }
  static int validation(std::string_view key) {
    int value = 0;
    int status = 0;
    XSGVLD(key, value, status);
    return value;
  }
  // Made undefined by the callback (XSPUND).
  static bool undefinedItem(std::string_view key) { return XSINQR("UND", key) != 0; }
  // The count put under "XS New Try" (0 when none).
  static int newTry() {
    int n = 0;
    int status = 0;
    XSGINT("XS New Try", n, status);
    return status == 0 ? n : 0;
  }
  static std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  }
};

}  // namespace kestra::dialogtest
