// The Assign dialogs' tests: a new model database per test, the dialog's
// values put into the buffer "Tessel" as the environment puts them, the
// callback called with the dialog's action text, and the messages it issued
// collected one by one with their severities.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/commands/assign/assign_studies.hpp"
#include "testsupport/model/model_support.hpp"
#include "testsupport/ui/dialog_buffer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra::studytest {

using Callback = void (*)(std::string_view, int&);

// One issued message: its lines joined by single blanks (runs of blanks made
// one, the severity's stars left off), and the code that ended it: 0
// information (severities 0 and 1), 1 warning (severity 2), 2 error
// (severity 5), 101 a warning marked for display (severity 102).
struct Issued {
  int code = 0;
  std::string text;
};

class StudyTest : public modeltest::ModelTest, public dialogtest::DialogBuffer {
 protected:
  void SetUp() override {
    modeltest::ModelTest::SetUp();
    newModel();
    XSCBUF();
  }
  void TearDown() override {
    XSCBUF();
    modeltest::ModelTest::TearDown();
  }

  // Calls the callback with ACTION after forgetting earlier messages; its
  // status.
  int call(Callback cb, std::string_view action) {
    clearLines();
    int status = -7;
    cb(action, status);
    return status;
  }

  std::vector<Issued> issued() const {
    std::vector<Issued> out;
    std::string text;
    for (const auto& c : capture_->calls()) {
      if (c.code == -1) {
        // The first line of a message carries its severity's stars.
        std::string_view line = c.text;
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (text.empty()) {
          while (!line.empty() && line.front() == '*') line.remove_prefix(1);
          while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        }
        // A line broken before a closing "." joins it again without a blank.
        if (line.empty() || line.front() != '.') text += ' ';
        text += line;
        continue;
      }
      if (c.code < 0) continue;
      std::string flat;
      for (char ch : text)
        if (ch != ' ' || (!flat.empty() && flat.back() != ' ')) flat += ch;
      while (!flat.empty() && flat.back() == ' ') flat.pop_back();
      out.push_back({c.code, flat});
      text.clear();
    }
    return out;
  }
  // Every issued message, one per line with its code, for failure output.
  std::string said() const {
    std::string s;
    for (const Issued& m : issued()) s += "[" + std::to_string(m.code) + "] " + m.text + "\n";
    return s;
  }
  bool saidAt(int code, std::string_view text) const {
    for (const Issued& m : issued())
      if (m.code == code && m.text.find(text) != std::string::npos) return true;
    return false;
  }

  // The text under IDENT ("" when it holds none).
  static std::string textOf(std::string_view ident) {
    std::string t(80, ' ');
    int s = 0;
    XSGTXT(ident, t, s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return s == 0 ? t : std::string();
  }
};

}  // namespace kestra::studytest
