// Fitting data from results and fitted variables.
#include "results/fitting_data.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_arrays.hpp"
#include "model_store/field_handles.hpp"
#include "model/variables/fitted_observations.hpp"
#include "model/variables/fitted_variables.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// The analysis of the current result and the part of a result that holds
// its values for one parameter-study case.
struct Analysis {
  int type = 0;
  int method = 0;
  int context = 2;  // 1 for a global event's result
  std::string id = std::string(15, ' ');
};

// Type, method and identifier come from the current result, not from the result name the public
// routines receive, so the two must denote the same result. PIGEAT runs before PIGEMT because the
// identifier is looked up by the type and method it returns.
Analysis currentAnalysis() {
  Analysis a;
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  a.context = global >= 1 ? 1 : 2;
  PIGEAT(a.type, a.method);
  PIGEMT("ID", a.type, a.method, a.id);
  return a;
}

// The return value of PIFIRI is not looked at: key starts as six blanks, and PIRSSS tests it for
// blanks to tell that no part was found.
std::string partKey(std::string_view result, const Analysis& a, int study) {
  std::string key(6, ' ');
  PIFIRI(result, a.id, a.context, "", 0, 0, study, key);
  return key;
}

std::string commonKey(std::string_view result) {
  std::string key(6, ' ');
  PIFIRI(result, "COMMON", 0, "", 0, 0, 0, key);
  return key;
}

// The whole double list NAME under KEY; empty when it is missing.
std::vector<double> readList(std::string_view key, std::string_view name) {
  const std::string k = resultListKey(key, name);
  // Elements start as kUndefinedValue, so one that DAGEDA leaves unwritten is dropped later by
  // PIRSFP like a stored undefined one. Only a negative status empties the list; a positive one
  // keeps what was read.
  std::vector<double> values(static_cast<std::size_t>(DANVDA(k)), kUndefinedValue);
  if (values.empty()) return values;
  int n = static_cast<int>(values.size());
  int status = 0;
  DAGEDA(k, 1, n, values, status);
  if (status < 0) values.clear();
  return values;
}

void refuseFit(std::initializer_list<std::string_view> lines, int severity = 102) {
  for (std::string_view l : lines) MSGPUT(l);
  MSGUSE(severity);
}

void tooMany(std::string_view what, int room, int actual) {
  MSGPUT(what);
  MSGPUT("Max number:");
  MSGADDINT(1, room);
  MSGPUT("Actual number:");
  MSGADDINT(1, actual);
  MSGUSE(102);
}

// The list of probabilities of a result computed over a parameter study,
// by its analysis; empty when the analysis gives none.
std::string_view probabilityList(int type, int method) {
  // Type 7 shares the lists of type 1, and methods 3 to 6 give "Probability" whatever the type.
  // Type 2 with method 2 gives "Crossing Rate SORM"; type 3 with method 1 falls through to an
  // empty name, which PIRSFP refuses.
  if ((type == 1 || type == 7) && method == 1) return "Prob FORM";
  if ((type == 1 || type == 7) && method == 2) return "Prob SORM";
  if (type == 2 && method == 1) return "Crossing Rate FORM";
  if (type == 2 && method == 2) return "Crossing Rate SORM";
  if (method >= 3 && method <= 6) return "Probability";
  return {};
}

bool nonDecreasing(const std::vector<double>& v) { return std::is_sorted(v.begin(), v.end()); }
bool nonIncreasing(const std::vector<double>& v) { return std::is_sorted(v.rbegin(), v.rend()); }
// True as well for an empty list or a single element, because adjacent_find then finds no
// differing pair.
bool allEqual(const std::vector<double>& v) {
  return std::adjacent_find(v.begin(), v.end(), std::not_equal_to<>()) == v.end();
}

}  // namespace

void PIRSNF(std::string_view KIND, std::string_view NAME, int ISTUDY, int& NFRAC, int& IERR) {
  NFRAC = 0;
  IERR = 0;
  const std::string_view kind = trimBlanks(KIND);
  if (kind == "VARIABLE") {
    int ierr = 0;
    const int v = PDFIRE("VARIABLE", pdFixed(NAME, 12), ierr);
    if (v == -1) {
      refuseFit({"Variable " + std::string(trimBlanks(NAME)) + " does not exist."}, 2);
      IERR = 1;
      return;
    }
    NFRAC = pdCount(g_varFrac, v);
    return;
  }
  if (kind != "RESULT") return;
  const Analysis a = currentAnalysis();
  if (a.method == 8) {
    // Method 8 keeps its fractiles in the part of one study case, so ISTUDY matters here and is
    // ignored below.
    NFRAC = PIGEAL("DBL", partKey(NAME, a, ISTUDY), "Fractiles");
    return;
  }
  // The count includes undefined values and cases without a probability, which PIRSFP drops, so
  // that routine can return fewer pairs than NFRAC. A count of 0 issues a message but leaves IERR
  // 0.
  NFRAC = PIGEAL("DBL", commonKey(NAME), "Param Study Value");
  if (NFRAC == 0) refuseFit({"No fractiles calculated"});
}

void PIRSFP(std::string_view RESNAME, int ISTUDY, int& N, std::span<double> X, std::span<double> P,
            int& IERR) {
  N = 0;
  IERR = 0;
  const int room = static_cast<int>(std::min(X.size(), P.size()));
  const Analysis a = currentAnalysis();
  std::vector<double> x;
  std::vector<double> p;
  if (a.method == 8) {
    const std::string key = partKey(RESNAME, a, ISTUDY);
    // The stored count is checked before undefined pairs are dropped: with room for 10, a list of
    // 12 is refused here even if 3 are undefined. The other branch counts after dropping.
    const int u = PIGEAL("DBL", key, "Fractiles");
    if (u > room) {
      tooMany("Too many fractiles for fitting.", room, u);
      IERR = 1;
      return;
    }
    const std::vector<double> fx = readList(key, "Fractiles");
    const std::vector<double> fp = readList(key, "Probabilities");
    for (std::size_t i = 0; i < fx.size(); ++i) {
      const double pi = i < fp.size() ? fp[i] : kUndefinedValue;
      if (fx[i] == kUndefinedValue || pi == kUndefinedValue) continue;
      x.push_back(fx[i]);
      p.push_back(pi);
    }
  } else {
    const std::string_view list = probabilityList(a.type, a.method);
    if (list.empty()) {
      refuseFit({"Cannot fit a distribution to the results", "of this analysis."});
      IERR = 1;
      return;
    }
    const std::vector<double> values = readList(commonKey(RESNAME), "Param Study Value");
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i] == kUndefinedValue) continue;
      // The study cases are numbered from 1.
      std::string key = partKey(RESNAME, a, static_cast<int>(i) + 1);
      int n = 1;
      std::array<double, 1> prob = {kUndefinedValue};
      int status = 0;
      DAGEDA(resultListKey(key, list), 1, n, prob, status);
      // A case whose probability cannot be read is skipped and is not an error; x and p grow
      // together so that their indices stay paired.
      if (status != 0 || n < 1 || prob[0] == kUndefinedValue) continue;
      x.push_back(values[i]);
      p.push_back(prob[0]);
    }
    if (static_cast<int>(x.size()) > room) {
      tooMany("Too many parameter values for fitting.", room, static_cast<int>(values.size()));
      IERR = 1;
      return;
    }
  }
  // The empty test must come first, since allEqual also holds for an empty list and would issue
  // the wrong message. A single pair is stopped by the next test.
  if (x.empty()) {
    refuseFit({"No fractiles calculated"});
    IERR = 1;
    return;
  }
  if (allEqual(x)) {
    refuseFit({"Cannot fit a distribution since fractile is", "not monotonous."});
    IERR = 1;
    return;
  }
  if (allEqual(p)) {
    refuseFit({"Cannot fit a distribution since cumulative", "probability is not monotonous."});
    IERR = 1;
    return;
  }
  // Constant lists are gone by now, so each list can pass at most one of the two order tests. x =
  // 1, 2, 3 with p = 0.9, 0.5, 0.1 is refused here; the mirrored order is refused by the next
  // test.
  if (nonDecreasing(x) && nonIncreasing(p)) {
    refuseFit({"Cannot fit a distribution since cumulative", "probability does not increase with",
               "increasing fractile."});
    IERR = 1;
    return;
  }
  if (nonIncreasing(x) && nonDecreasing(p)) {
    refuseFit({"Cannot fit a distribution since cumulative", "probability does not decrease with",
               "decreasing fractile."});
    IERR = 1;
    return;
  }
  if (nonIncreasing(x)) {
    std::reverse(x.begin(), x.end());
    std::reverse(p.begin(), p.end());
  }
  // X and P are written only from here on, after the room check of either branch, so a refusal
  // leaves N at 0 and the spans untouched.
  N = static_cast<int>(x.size());
  std::copy(x.begin(), x.end(), X.begin());
  std::copy(p.begin(), p.end(), P.begin());
}

void PIRSSS(std::string_view RESNAME, int ISTUDY, int& N, std::span<double> X, std::span<double> W,
            int& IERR) {
  N = 0;
  IERR = 0;
  const int maxn = static_cast<int>(W.size());
  if (maxn < 1 || X.size() < W.size() + 7) {
    MSGPUT("PIRSSS: No room for the samples and their statistics");
    MSGUSE(2);
    IERR = 1;
    return;
  }
  const Analysis a = currentAnalysis();
  const std::string key = partKey(RESNAME, a, ISTUDY);
  int count = 0;
  // A blank key leaves count at 0 and ends in the message below with IERR 0; a part whose count
  // cannot be read is an error instead.
  if (!trimBlanks(key).empty()) {
    int n = 1;
    std::array<int, 1> value = {0};
    int status = 0;
    DAGEIA(resultListKey(key, "Number of Sim"), 1, n, value, status);
    if (status != 0) {
      IERR = 1;
      return;
    }
    count = value[0];
  }
  if (count < 1) {
    MSGPUT("No results have been calculated");
    MSGUSE(2);
    return;
  }
  const std::vector<double> samples = readList(key, "Sorted Simulations");
  const int t = static_cast<int>(samples.size());
  const std::vector<double> ones(samples.size(), 1.0);
  std::array<double, 7> stats{};
  int ierr = 0;
  // The statistics use all samples with weight 1 before any grouping, so a small W does not change
  // them.
  PIOBST(t, samples, ones, stats[0], stats[1], stats[2], stats[3], stats[4], stats[5], stats[6], ierr);
  if (ierr != 0) {
    IERR = 1;
    return;
  }
  std::fill(W.begin(), W.end(), 0.0);
  if (t > maxn) {
    // MAXN consecutive groups of t div MAXN samples; the r = t mod MAXN
    // groups from u = (MAXN - r) div 2 on (numbered from 1) take one more, so
    // the larger groups sit in the middle.
    const int size = t / maxn;
    const int r = t % maxn;
    const int u = (maxn - r) / 2;
    int next = 0;
    for (int k = 1; k <= maxn; ++k) {
      const int g = size + ((k >= u && k <= r + u - 1) ? 1 : 0);
      // The group's mean is summed and divided in single precision.
      float sum = 0.0f;
      for (int j = 0; j < g; ++j) sum += static_cast<float>(samples[static_cast<std::size_t>(next + j)]);
      next += g;
      X[static_cast<std::size_t>(k - 1)] = static_cast<double>(sum / static_cast<float>(g));
      W[static_cast<std::size_t>(k - 1)] = g;
    }
    N = maxn;
  } else {
    std::copy(samples.begin(), samples.end(), X.begin());
    std::fill_n(W.begin(), t, 1.0);
    N = t;
  }
  // The statistics start right behind the N values, not at a fixed place: 50 samples with W of
  // size 100 put the mean in X[50] and the maximum in X[56].
  std::copy(stats.begin(), stats.end(), X.begin() + N);
}

}  // namespace kestra
