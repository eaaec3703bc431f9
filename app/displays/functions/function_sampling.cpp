// Sampling a model function for its graphs: the plotted arguments stepped
// evenly, failed values left out, and a failing function quietened.
#include "app/displays/functions/function_sampling.hpp"

#include <cmath>
#include <cstddef>

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"

namespace kestra {
namespace {

// Counts the failures of one graph's evaluations and quietens the
// evaluator's messages from the third on, until the graph is sampled.
class FailureCount {
 public:
  FailureCount() = default;
  FailureCount(const FailureCount&) = delete;
  FailureCount& operator=(const FailureCount&) = delete;
  ~FailureCount() {
    if (silenced_) MSGLVL("ON", 4);
  }
  void add() {
    if (++count_ != 3) return;
    MSGPUT(" ");
    MSGPUT("Error messages from function evaluation");
    MSGPUT("temporarily disabled");
    MSGUSE(1);
    MSGLVL("OFF", 4);
    silenced_ = true;
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
  bool silenced_ = false;
};

// The value at ARGS when it can be drawn: any finite one, as the graph
// draws its values at a power of ten that brings them within the drawing
// library's single precision and below its missing-data marker (1e30).
bool drawable(const FunctionValue& value, std::span<const double> args, bool first, double& out) {
  return value(args, first, out) && std::isfinite(out);
}

double step(double from, double to, int i, int n) { return from + (to - from) * i / (n - 1); }

}  // namespace

FunctionSamples sampleCurve(std::vector<double>& ARGS, int IARG, double TO, int N,
                            const FunctionValue& value) {
  FunctionSamples out;
  const auto a = static_cast<std::size_t>(IARG);
  const double from = ARGS[a];
  FailureCount failures;
  for (int i = 0; i < N; ++i) {
    ARGS[a] = step(from, TO, i, N);
    double v = 0.0;
    if (drawable(value, ARGS, i == 0, v)) {
      out.x.push_back(ARGS[a]);
      out.y.push_back(v);
    } else {
      failures.add();
    }
  }
  ARGS[a] = from;
  out.failures = failures.count();
  return out;
}

FunctionSamples sampleGrid(std::vector<double>& ARGS, int IX, double TOX, int NX, int IY, double TOY, int NY,
                           const FunctionValue& value) {
  FunctionSamples out;
  const auto ax = static_cast<std::size_t>(IX), ay = static_cast<std::size_t>(IY);
  const double fromX = ARGS[ax], fromY = ARGS[ay];
  FailureCount failures;
  bool first = true;
  for (int i = 0; i < NX; ++i) {
    ARGS[ax] = step(fromX, TOX, i, NX);
    for (int j = 0; j < NY; ++j) {
      ARGS[ay] = step(fromY, TOY, j, NY);
      double v = 0.0;
      if (drawable(value, ARGS, first, v)) {
        out.x.push_back(ARGS[ax]);
        out.y.push_back(ARGS[ay]);
        out.z.push_back(v);
      } else {
        failures.add();
      }
      first = false;
    }
  }
  ARGS[ax] = fromX;
  ARGS[ay] = fromY;
  out.failures = failures.count();
  return out;
}

std::vector<std::string> argumentTexts(std::span<const std::string> NAMES, std::span<const double> FROM,
                                       int IARG) {
  // The heading and ten arguments fill eleven lines; the twelfth takes the
  // last argument, or counts the arguments not listed.
  constexpr std::size_t kFilled = 11;
  constexpr std::size_t kWidth = 26;
  std::vector<std::string> texts = {"Argument values"};
  texts.front().resize(kWidth, ' ');
  const int n = static_cast<int>(std::min(NAMES.size(), FROM.size()));
  for (int k = 0; k < n; ++k) {
    if (texts.size() == kFilled && k != n - 1) {
      int rest = 0;
      for (int m = k; m < n; ++m) rest += m != IARG ? 1 : 0;
      std::string more(kWidth, ' ');
      STRAPPTXT(more, 0, "... (");
      STRAPPINT(more, 0, rest);
      STRAPPTXT(more, 1, "arguments");
      STRAPPTXT(more, 0, ")");
      texts.push_back(more);
      break;
    }
    if (k == IARG) continue;
    std::string text(kWidth, ' ');
    const std::string& name = NAMES[static_cast<std::size_t>(k)];
    text.replace(0, std::min<std::size_t>(name.size(), 12), name.substr(0, 12));
    std::string number(kWidth - 13, ' ');
    STRAPPDBL(number, 0, FROM[static_cast<std::size_t>(k)]);
    text.replace(13, number.size(), number);
    texts.push_back(text);
  }
  return texts;
}

}  // namespace kestra
