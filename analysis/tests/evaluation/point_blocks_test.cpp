// The order of a block's own evaluations where a dealer evaluates its points
// elsewhere: point after point (kPointAfterPoint) against no order (kFree).
#include "analysis/evaluation/point_blocks.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "base/messages/app_hooks.hpp"

namespace kestra {
namespace {

// A dealer that answers every point as its own evaluation would (the value
// 10 j), but for the points in FAILING, which it leaves to the method; it
// counts the points it is given.
class StandInDealer {
 public:
  explicit StandInDealer(std::set<std::size_t> failing) : failing_(std::move(failing)) {
    setPointDealer([this](PointKind, std::size_t, std::span<const double>, std::size_t,
                          std::span<double> outputs, std::span<int> statuses) {
      given_ += statuses.size();
      for (std::size_t j = 0; j < statuses.size(); ++j) {
        statuses[j] = failing_.contains(j) ? 1 : 0;
        if (statuses[j] == 0) outputs[j] = 10.0 * static_cast<double>(j);
      }
      return 0;
    });
  }
  ~StandInDealer() { setPointDealer({}); }
  StandInDealer(const StandInDealer&) = delete;
  StandInDealer& operator=(const StandInDealer&) = delete;
  std::size_t given() const { return given_; }

 private:
  std::set<std::size_t> failing_;
  std::size_t given_ = 0;
};

struct OrderCase {
  const char* name;
  PointBlock::Order order;
  std::set<std::size_t> failing;       // left to the method by the dealer
  std::vector<std::size_t> ownWanted;  // the method's own evaluations, in order
  std::size_t dealtWanted;             // the points given to the dealer
};

TEST(PointBlockOrder, OwnEvaluationsFollowThePointBefore) {
  using O = PointBlock::Order;
  const OrderCase cases[] = {
      {"every point but the last dealt, the last here once", O::kPointAfterPoint, {}, {4}, 4},
      {"the first fails: its predecessor is the method's", O::kPointAfterPoint, {0}, {0, 4}, 4},
      {"one fails: the one before it first", O::kPointAfterPoint, {2}, {1, 2, 4}, 4},
      {"two in a row fail: the first's predecessor only", O::kPointAfterPoint, {2, 3}, {1, 2, 3, 4}, 4},
      {"the one before the last fails: the last follows it", O::kPointAfterPoint, {1, 3}, {0, 1, 2, 3, 4}, 4},
      {"no order: every point dealt, the failing points alone", O::kFree, {2, 3}, {2, 3}, 5},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    const StandInDealer dealer(c.failing);
    std::vector<std::size_t> own;
    // An own evaluation of a point the dealer answered is marked by its
    // value, which must not replace the dealer's answer.
    const auto answeredElsewhere = [&](std::size_t j) {
      return !c.failing.contains(j) && (c.order == O::kFree || j + 1 < 5);
    };
    PointBlock block(
        PointKind::kGeneratedValue, 1, 1,
        [&](std::size_t j) {
          own.push_back(j);
          block.output(j)[0] = 10.0 * static_cast<double>(j) + (answeredElsewhere(j) ? 0.5 : 0.0);
          return 0;
        },
        c.order);
    ASSERT_TRUE(block.dealt());
    for (int k = 0; k < 5; ++k) block.add()[0] = k;
    for (std::size_t j = 0; j < 5; ++j) {
      EXPECT_EQ(block.answer(j), 0);
      // The answer is the dealer's, or the method's own where it failed there
      // or was not dealt.
      EXPECT_EQ(block.output(j)[0], 10.0 * static_cast<double>(j)) << j;
    }
    EXPECT_EQ(block.finish(), 0);
    EXPECT_EQ(own, c.ownWanted);
    EXPECT_EQ(dealer.given(), c.dealtWanted);
    // An evaluation that only puts the working model right keeps the answer.
    for (std::size_t j = 0; j < 5; ++j) EXPECT_EQ(block.output(j)[0], 10.0 * static_cast<double>(j)) << j;
    // Nothing more to do at a second finish.
    EXPECT_EQ(block.finish(), 0);
    EXPECT_EQ(own, c.ownWanted);
  }
}

// The last point after one evaluated elsewhere: evaluated once where that
// goes through without a word or meets the interrupt; where it fails or
// speaks, evaluated again after the point before it, its words then shown
// and its status the method's.
TEST(PointBlockOrder, TheLastPointFailingOrSpeakingFollowsThePointBefore) {
  struct Case {
    const char* name;
    int status;  // of the last point's evaluation
    bool speaks;
    std::vector<std::size_t> ownWanted;
    int linesWanted;
  };
  const Case cases[] = {
      {"goes through", 0, false, {2}, 0},
      {"meets the interrupt", 11, false, {2}, 0},
      {"fails", 7, false, {2, 1, 2}, 0},
      {"speaks", 0, true, {2, 1, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StandInDealer dealer({});
    int lines = 0;
    const AppHooks before = AppHooksInstalled();
    AppHooks counting = before;
    counting.msgLine = [&lines](int, int, std::string_view) { ++lines; };
    setAppHooks(counting);
    std::vector<std::size_t> own;
    PointBlock block(
        PointKind::kGeneratedValue, 1, 1,
        [&](std::size_t j) {
          own.push_back(j);
          if (j < 2) return 0;
          if (c.speaks) AppMsgLine(-1, -1, "a word");
          return c.status;
        },
        PointBlock::Order::kPointAfterPoint);
    for (int k = 0; k < 3; ++k) block.add();
    EXPECT_EQ(block.answer(0), 0);
    EXPECT_EQ(block.answer(1), 0);
    EXPECT_EQ(block.answer(2), c.status);
    EXPECT_EQ(block.finish(), 0);
    setAppHooks(before);
    EXPECT_EQ(own, c.ownWanted);
    EXPECT_EQ(lines, c.linesWanted);
    EXPECT_EQ(dealer.given(), 2U);
  }
}

TEST(PointBlockOrder, AOnePointBlockIsTheMethodsAlone) {
  const StandInDealer dealer({});
  int evaluations = 0;
  PointBlock block(
      PointKind::kGeneratedValue, 1, 1,
      [&](std::size_t) {
        ++evaluations;
        return 0;
      },
      PointBlock::Order::kPointAfterPoint);
  block.add();
  EXPECT_EQ(block.answer(0), 0);
  EXPECT_EQ(block.finish(), 0);
  EXPECT_EQ(evaluations, 1);
  EXPECT_EQ(dealer.given(), 0U);
}

TEST(PointBlockOrder, WithoutADealerPointsAreTheMethodsInOrder) {
  std::vector<std::size_t> own;
  PointBlock block(
      PointKind::kGeneratedValue, 1, 1,
      [&](std::size_t j) {
        own.push_back(j);
        return 0;
      },
      PointBlock::Order::kPointAfterPoint);
  ASSERT_FALSE(block.dealt());
  for (int k = 0; k < 3; ++k) block.add();
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(block.answer(j), 0);
  EXPECT_EQ(block.finish(), 0);
  EXPECT_EQ(own, (std::vector<std::size_t>{0, 1, 2}));
}

}  // namespace
}  // namespace kestra
