// Real work vectors of one routine of the system sensitivities, taken from
// the real work area in stack order above the routine's entry mark and given
// back when the routine ends, on every exit.
#pragma once

#include <algorithm>
#include <span>

#include "analysis/workspace/work_areas.hpp"

namespace kestra {

class WorkVectors {
 public:
  explicit WorkVectors(const char* label) : label_(label) { GTFRRV(mark_); }
  ~WorkVectors() { STFRRV(mark_, label_); }
  WorkVectors(const WorkVectors&) = delete;
  WorkVectors& operator=(const WorkVectors&) = delete;

  // N zeroed doubles (at least one); an empty span, and ok() false from then
  // on, when the area cannot hold them.
  std::span<double> take(int n) {
    const int count = std::max(n, 1);
    int p = 0;
    if (!ok_ || !RVEC(count, p, label_)) {
      ok_ = false;
      return {};
    }
    std::span<double> out = RWS(p, count);
    std::fill(out.begin(), out.end(), 0.0);
    return out;
  }
  bool ok() const { return ok_; }

 private:
  const char* label_;
  int mark_ = 0;
  bool ok_ = true;
};

}  // namespace kestra
