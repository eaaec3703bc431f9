#include "analysis/generated_search.hpp"

#include <string>
#include <vector>

#include "base/messages.hpp"

namespace kestra {

namespace {

struct GdResult {
  bool stored = false;
  double v = 0.0;
  double z = 0.0;
  double derivative = 0.0;
};

std::vector<GdResult>& results() {
  static std::vector<GdResult> table;
  return table;
}

GdResult* entry(int n, bool grow) {
  if (n < 1) return nullptr;
  std::vector<GdResult>& t = results();
  if (static_cast<std::size_t>(n) > t.size()) {
    if (!grow) return nullptr;
    t.resize(static_cast<std::size_t>(n));
  }
  return &t[static_cast<std::size_t>(n - 1)];
}

}  // namespace

void GDRSLI(int n, double v, double z, int& status) {
  status = 0;
  GdResult* r = entry(n, true);
  if (r == nullptr) {
    status = 1;
    return;
  }
  r->stored = true;
  r->v = v;
  r->z = z;
}

bool GDRSGT(int n, double& v, double& z) {
  const GdResult* r = entry(n, false);
  if (r == nullptr || !r->stored) return false;
  v = r->v;
  z = r->z;
  return true;
}

double GDFRVAL(int n) {
  const GdResult* r = entry(n, false);
  return r == nullptr ? 0.0 : r->derivative;
}

void STGDFR(int n, double value) {
  if (GdResult* r = entry(n, true)) r->derivative = value;
}

void GdResultsReset() { results().clear(); }

}  // namespace kestra
