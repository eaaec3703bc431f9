// Central differences for the rest of one design-point search, the kind's
// gradient option put back on every exit.
//
// A gradient by forward differences (or the chain rule through forward
// differences of the function variables) is off by a part in a thousand at
// the default increment. Near the design point the merit function's slope
// along a search direction shrinks with the square of the step, while the
// error such a gradient puts into the change of the constraint shrinks only
// with the step itself: a few iterations from the design point the search
// can no longer tell descent from ascent, and it ends in a failed line
// search or at its iteration limit whatever its accuracy and however many
// trial points it is given (X1^3 + X2^3 - 18 of two N(10, 5)). Central
// differences are exact to the square of the increment, so a search that
// stalled so goes on from where it stopped with them.
#pragma once

#include <string_view>

#include "work_areas/analysis_options.hpp"
#include "analysis/form/search/kind_callbacks.hpp"
#include "analysis/setup/working_model.hpp"

namespace kestra {

class CentralDifferences {
 public:
  explicit CentralDifferences(SearchKind kind) {
    switch (kind) {
      case SearchKind::SingleEvent:
        name_ = "GBGRAD";
        break;
      case SearchKind::GeneratedDistribution:
        name_ = "GDGRAD";
        break;
      default:
        name_ = CXACTV(1, 0) ? "SYGRAD" : "IGRAD";
        break;
    }
  }
  ~CentralDifferences() {
    if (engaged_) STIOPT(name_, saved_);
  }
  CentralDifferences(const CentralDifferences&) = delete;
  CentralDifferences& operator=(const CentralDifferences&) = delete;

  // Switches the search to central differences; false when it has them
  // already (engaged before, or chosen by the user).
  bool engage() {
    if (engaged_ || GTIOPT(name_) == kCentral) return false;
    saved_ = GTIOPT(name_);
    engaged_ = true;
    STIOPT(name_, kCentral);
    return true;
  }
  // True while the search's gradients are central differences.
  bool central() const { return engaged_ || GTIOPT(name_) == kCentral; }

 private:
  static constexpr int kCentral = 3;
  std::string_view name_;
  int saved_ = 0;
  bool engaged_ = false;
};

}  // namespace kestra
