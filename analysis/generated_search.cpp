/*
 * Keeps the last result pair of each generated distribution in one growing table and reads its
 * design-point state from the work areas. Storing a result extends the table as far as needed.
 * Reading leaves the table as it is and answers false for an entry that was not set.
 */
#include "analysis/generated_search.hpp"

#include <string>
#include <vector>

#include "analysis/spaces.hpp"
#include "analysis/work_areas.hpp"
#include "analysis/working_model.hpp"

namespace kestra {

namespace {

struct GdResult {
  bool stored = false;
  double v = 0.0;
  double z = 0.0;
};

std::vector<GdResult>& results() {
  static std::vector<GdResult> table;
  return table;
}

// The pointer holds only until the table next grows or is cleared, so callers use it at once.
GdResult* entry(int n, bool grow) {
  if (n < 1) return nullptr;
  std::vector<GdResult>& t = results();
  if (static_cast<std::size_t>(n) > t.size()) {
    if (!grow) return nullptr;
    // Entries passed over stay unset: storing N = 5 first leaves 1 to 4 with stored false.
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

namespace {

// Entry N of the GDSTAB list of word W (1-based), 0 without the list or for
// an N beyond the generated distributions.
int gdstabEntry(int w, int n) {
  const int list = Gdstab().words[w - 1];
  if (list <= 0 || n < 1 || n > GTNGDS()) return 0;
  return list + n - 1;
}

int gdstabVector(int w, int n) {
  const int p = gdstabEntry(w, n);
  return p > 0 ? IW(p) : 0;
}

}  // namespace

int GDGTVEC1(int n) { return gdstabVector(1, n); }
int GDGTVEC2(int n) { return gdstabVector(2, n); }
int GDGTVEC3(int n) { return gdstabVector(3, n); }
int GDGTVEC4(int n) { return gdstabVector(4, n); }
int GDIXSCL5(int n) { return gdstabEntry(5, n); }

// Slot 5 is itself the position of the real value, while slots 1 to 4 hold integers that are
// positions in turn.
double GDFRVAL(int n) {
  const int p = GDIXSCL5(n);
  return p > 0 ? RW(p) : 0.0;
}

void GdResultsReset() { results().clear(); }

}  // namespace kestra
