// Blocks of independent points.
#include "analysis/evaluation/point_blocks.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/messages/app_hooks.hpp"
#include "work_areas/error_tracer.hpp"

namespace kestra {
namespace {

// The status of an evaluation that met the user's interrupt.
constexpr int kInterrupted = 11;

PointDealer g_dealer;
int g_generation = 0;

}  // namespace

void setPointDealer(PointDealer dealer) { g_dealer = std::move(dealer); }
bool pointDealerInstalled() { return static_cast<bool>(g_dealer); }

bool evaluatedWithWords(const std::function<void()>& evaluate) {
  const AppHooks hooks = AppHooksInstalled();
  bool told = false;
  AppHooks telling = hooks;
  telling.msgLine = [&told](int, int, std::string_view) { told = true; };
  setAppHooks(telling);
  evaluate();
  setAppHooks(hooks);
  if (Errtrf().pending) {
    ERRINI();
    told = true;
  }
  return told;
}

int workingModelGeneration() { return g_generation; }
void newWorkingModel() { ++g_generation; }

PointBlock::PointBlock(PointKind kind, std::size_t inWidth, std::size_t outWidth, Evaluation own, Order order)
    : kind_(kind),
      inWidth_(inWidth),
      outWidth_(outWidth),
      own_(std::move(own)),
      order_(order),
      dealt_(pointDealerInstalled()) {}

void PointBlock::clear() {
  inputs_.clear();
  outputs_.clear();
  statuses_.clear();
  answered_ = false;
  nextHere_ = 0;
}

int PointBlock::ownKeeping(std::size_t j) {
  const std::span<double> out = output(j);
  const std::vector<double> kept(out.begin(), out.end());
  const int status = own_(j);
  std::ranges::copy(kept, out.begin());
  return status;
}

int PointBlock::finish() {
  if (!dealt_ || order_ != Order::kPointAfterPoint || size() == 0 || nextHere_ == size()) return 0;
  nextHere_ = size();
  return ownKeeping(size() - 1);
}

std::span<double> PointBlock::add() {
  inputs_.resize(inputs_.size() + inWidth_, 0.0);
  outputs_.resize(outputs_.size() + outWidth_, 0.0);
  statuses_.push_back(0);
  return {inputs_.data() + inputs_.size() - inWidth_, inWidth_};
}

int PointBlock::ownLast(std::size_t j) {
  const bool follows = j == 0 || nextHere_ == j;
  nextHere_ = size();
  if (follows) return own_(j);
  // Where the point's evaluation goes through without a word, it leaves the
  // working model as that point leaves it whatever came before, as the
  // evaluation again at the end would; else it is shown as one process
  // shows it, after the point before it. An interrupt met there ends the
  // run as it would there.
  int status = 1;
  const bool spoke = evaluatedWithWords([&] { status = own_(j); });
  if (!spoke && (status == 0 || status == kInterrupted)) return status;
  ownKeeping(j - 1);
  return own_(j);
}

int PointBlock::answer(std::size_t j) {
  if (!dealt_) return own_(j);
  const bool lastHere = order_ == Order::kPointAfterPoint;
  if (!answered_) {
    answered_ = true;
    const std::size_t n = size() - (lastHere ? 1 : 0);
    if (n > 0)
      g_dealer(kind_, inWidth_, std::span<const double>(inputs_).first(n * inWidth_), outWidth_,
               std::span<double>(outputs_).first(n * outWidth_), std::span<int>(statuses_).first(n));
  }
  if (lastHere && j + 1 == size()) return ownLast(j);
  // A point not answered (a failure, or an interrupt that stopped the
  // dealing) is the method's own to evaluate: its report, its status and the
  // interrupt poll of its evaluation are those of one process.
  if (statuses_[j] == 0) return 0;
  if (order_ == Order::kPointAfterPoint) {
    if (j > 0 && nextHere_ != j) ownKeeping(j - 1);
    nextHere_ = j + 1;
  }
  return own_(j);
}

}  // namespace kestra
