// Entry marks of both work areas given back when the scope ends, whichever
// way it ends: the routines with many exits release with their END label.
#pragma once

#include <string_view>

#include "analysis/work_areas.hpp"

namespace kestra {

class ScopedAreaMarks {
 public:
  explicit ScopedAreaMarks(std::string_view label) : label_(label) {}
  ~ScopedAreaMarks() { marks_.release(label_); }
  ScopedAreaMarks(const ScopedAreaMarks&) = delete;
  ScopedAreaMarks& operator=(const ScopedAreaMarks&) = delete;

 private:
  AreaMarks marks_;
  std::string_view label_;
};

}  // namespace kestra
