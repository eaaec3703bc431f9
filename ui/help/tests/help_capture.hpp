// What the help tests share: the texts written through the pending output,
// captured while a holder lives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/output/pending_output.hpp"

namespace kestra::helptest {

class WrittenTexts {
 public:
  WrittenTexts() {
    TsOutReset();
    TsOutSetArg(0);
    TsOutSetListener([this](int, std::string_view text) { texts.emplace_back(text); });
  }
  WrittenTexts(const WrittenTexts&) = delete;
  WrittenTexts& operator=(const WrittenTexts&) = delete;
  ~WrittenTexts() { TsOutReset(); }

  std::string all() const {
    std::string joined;
    for (const std::string& text : texts) joined += text;
    return joined;
  }

  std::vector<std::string> texts;
};

}  // namespace kestra::helptest
