// The Distribution sublibrary computes nothing itself: each function hands
// its point and its parameters, converted from the function's input sequence
// to the distribution's computation sequence, to the distribution library,
// which reports its own failures.
#include "functions/sublibraries/distribution_library.hpp"

#include <array>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "distributions/computation_parameters.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/value_transformations.hpp"
#include "functions/sublibraries/sublibrary_answers.hpp"

namespace kestra {
namespace {

// Answers queries about 115 functions, formed by crossing 23 distributions with 5 kinds of
// function. DISTLB splits the function number into a row of each table; names, descriptions and
// types come from those tables alone. Argument counts, argument texts and values also need
// registry numbers, which are looked up when first needed and kept in g_distlb for later calls.
// Argument 1 is the point at which the function is taken, and the distribution's parameters follow
// it from argument 2.
struct ArgumentKind {
  const char* prefix;
  const char* desc;
  const char* arg;
  const char* argDesc;  // null: "Fractile in the <name> distribution"
};

// The row order fixes the kind number k from 1 to 5, which the switch in distAnswerValue and the
// type answer in DISTLB depend on.
constexpr std::array<ArgumentKind, kDistributionKinds> kDistKinds{{
    {"Dis-", "Distribution function", "Fractile", nullptr},
    {"Den-", "Density function", "Fractile", nullptr},
    {"Inv-", "Inverse distribution fct.", "Probability", "Probability"},
    {"XtU-", "Standard Normal fractile", "Fractile", nullptr},
    {"UtX-", "Inverse of Std. Normal", "Stand-Normal", "Fractile in the Standard Normal distribution"},
}};

struct Distribution {
  const char* name;
  const char* inputSequence;
  bool bounded;  // "CONT" density, "DIFF-1" for the other kinds
};

// The row order fixes the function numbers: row d, counted from 0, owns 5d + 1 to 5d + 5, so
// Normal in row 14 has 71 to 75. A row inserted before the end renumbers the functions after it.
constexpr std::array<Distribution, kDistributionCount> kDistributions{{
    {"Beta", "Mean-StD-Lim", false},         {"Burr", "M-C-K-Low", false},
    {"Chi-square", "DoF-Low", false},        {"Exponential", "Mean-Low", false},
    {"Gamma", "Mean-StD-Low", false},        {"Gen-Gamma", "Al-B-C-Low", false},
    {"Gen-Pareto", "Sig-KsiP-Low", false},   {"Gumbel", "Mean-StD", false},
    {"Hermit-trans", "Moments", false},      {"Hermit-secon", "Moments", false},
    {"Inv-Gauss", "Mean-StD-Low", false},    {"Lognormal", "Mean-StD-Low", false},
    {"Long-Higgins", "NCycle-Delta", false}, {"Maxwell", "Mean-Low", false},
    {"Normal", "Mean-StD", false},           {"Onesi-Normal", "Mean-Low", true},
    {"Oval", "Mean-Scale", false},           {"POD-Distrib", "Med-Beta-Low", true},
    {"Rayleigh", "Mean-Low", false},         {"Student-t", "DoF-Mean", false},
    {"Triangle", "Low-MostL-Up", true},      {"Trunc-Normal", "Mu-Sigma-Lim", true},
    {"Weibull", "Mean-StD-Low", false},
}};

// What the first call finds in the registry for each distribution.
struct DistributionNumbers {
  int dist = 0;
  // The parameter sequence the distribution computes with; when inputSeq equals it, the arguments
  // are passed on unconverted.
  int compSeq = 0;
  int inputSeq = 0;
  int count = 0;  // parameters of the input sequence for dimension 1
};

// READY is set only after a complete look-up, so entries left by a partial one are not used.
struct DISTLBSTATE {
  bool ready = false;
  std::array<DistributionNumbers, kDistributionCount> numbers{};
};
DISTLBSTATE g_distlb;

// Stops at the first distribution that fails; a repeated call starts again from the first row and
// overwrites what was filled.
bool lookUp() {
  for (std::size_t d = 0; d < kDistributions.size(); ++d) {
    DistributionNumbers& n = g_distlb.numbers[d];
    int status = 0;
    DISNUM("DISTRB", kDistributions[d].name, n.dist, status);
    if (status != 0) return false;
    DISIQC(n.dist, n.compSeq, status);
    if (status != 0) return false;
    DISNUM("INPSEQ", kDistributions[d].inputSequence, n.inputSeq, status);
    // A missing input sequence is not a failure: the parameters are then taken directly in the
    // computation sequence.
    if (status != 0) n.inputSeq = n.compSeq;
    DISNPM(n.inputSeq, 1, n.count, status);
    if (status != 0) return false;
  }
  return true;
}

// The kept registry numbers; the registry is built first when the program
// has not built it yet.
bool numbers() {
  // Tries the look-up, and on failure initialises the registry and tries once more. If that fails
  // too, READY stays false and the next query starts over.
  if (g_distlb.ready) return true;
  if (!lookUp()) {
    int status = 0;
    DISINI(status);
    if (status != 0 || !lookUp()) return false;
  }
  g_distlb.ready = true;
  return true;
}

// Argument 1 is described from the kind's table row, and argument j from 2 on is parameter j - 1
// of the input sequence. An index outside 1 to count + 1 leaves the text untouched.
void distAnswerArgument(const DistributionNumbers& n, const Distribution& d, const ArgumentKind& kind, int j,
                        bool name, FUNCANSWER& a) {
  if (j == 1) {
    putAnswerText(a.text, name ? std::string(kind.arg)
                               : (kind.argDesc != nullptr
                                      ? std::string(kind.argDesc)
                                      : "Fractile in the " + std::string(d.name) + " distribution"));
    return;
  }
  if (j < 2 || j > n.count + 1) return;
  if (name) {
    std::string t;
    DISENM(n.inputSeq, 1, j - 1, t);
    putAnswerText(a.text, trimBlanks(t));
    return;
  }
  int count = 0;
  int status = 0;
  std::array<int, 64> params{};
  DISPM(n.inputSeq, count, params, status);
  // The count from DISPM is checked separately from n.count, and the array size as well, before
  // params is indexed: j = 2 reads params[0].
  if (status != 0 || j - 1 > count || j - 1 > static_cast<int>(params.size())) return;
  std::string t;
  DISDES(params[static_cast<std::size_t>(j - 2)], t, status);
  if (status == 0) putAnswerText(a.text, trimBlanks(t));
}

// The caller must have checked that there are at least count + 1 arguments, since subspan and
// args[0] do no check of their own.
void distAnswerValue(const DistributionNumbers& n, int k, const FUNCQUERY& q, FUNCANSWER& a) {
  const std::span<const double> given = q.args.subspan(1, static_cast<std::size_t>(n.count));
  const double x = q.args[0];
  std::array<int, DIS_ATR_LENGTH> iatr{};  // no attributes
  std::array<double, DIS_ATR_LENGTH> ratr{};
  std::vector<double> cpar(given.begin(), given.end());
  int ierr = 0;
  if (n.inputSeq != n.compSeq) {
    // Room for 64 converted parameters; the vector is cut to the number DISPAR reports once that
    // number has been checked.
    cpar.assign(64, 0.0);
    int ncpar = 0;
    DISPAR(n.dist, 1, n.inputSeq, given, ncpar, cpar, iatr, ratr, ierr);
    if (ierr != 0 || ncpar < 0 || ncpar > static_cast<int>(cpar.size())) {
      // The flag alone marks the failure here; no text is put in the answer.
      if (!a.flags.empty()) a.flags[0] = 1;
      return;
    }
    cpar.resize(static_cast<std::size_t>(ncpar));
  }
  double v = 0;
  double dens = 0;
  double prob = 0;
  const double point[1] = {x};
  switch (k) {
    case 1:
    case 2:
      // One routine delivers both results: kind 1 asks with 2 and keeps the probability, kind 2
      // asks with 1 and keeps the density.
      DISDDI(n.dist, k == 1 ? 2 : 1, cpar, iatr, ratr, point, dens, prob, ierr);
      v = k == 1 ? prob : dens;
      break;
    case 3:
      DISPTZ(n.dist, cpar, iatr, ratr, x, v, ierr);
      break;
    case 4:
      DISZTV(n.dist, cpar, iatr, ratr, x, v, ierr);  // a value to its standard normal
      break;
    default:
      DISVTZ(n.dist, cpar, iatr, ratr, x, v, ierr);  // a standard normal to its value
      break;
  }
  if (ierr != 0) {
    if (!a.flags.empty()) a.flags[0] = 1;
    return;
  }
  putElement(a.values, 0, v);
}

}  // namespace

// Sublibrary questions are handled before the function number is checked, since they do not depend
// on it. A code that matches no branch leaves the answer as it is, apart from the cleared flag.
void DISTLB(const FUNCQUERY& q, FUNCANSWER& a) {
  if (!a.flags.empty()) a.flags[0] = 0;
  const std::string_view code = trimBlanks(q.code);
  if (answerSublibrary(code, "Distribution", "Functions related to distributions", kDistributionFunctionCount,
                       a))
    return;
  const int f = q.funcno;
  if (f < 1 || f > kDistributionFunctionCount) {
    illegalFunctionNumber("DISTLB", f, a);
    return;
  }
  // Function number 5 (d - 1) + k for distribution d and kind k.
  const auto d = static_cast<std::size_t>((f - 1) / kDistributionKinds);
  // For example f = 73 gives d = 72 / 5 = 14 and k = 72 % 5 + 1 = 3, which is "Inv-Normal".
  const int k = (f - 1) % kDistributionKinds + 1;
  const Distribution& dist = kDistributions[d];
  const ArgumentKind& kind = kDistKinds[static_cast<std::size_t>(k - 1)];
  // Without a list j is 0, which distAnswerArgument leaves unanswered.
  const int j = q.list1.empty() ? 0 : q.list1[0];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, std::string(kind.prefix) + dist.name);
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, std::string(dist.name) + " distribution, " + kind.desc);
  } else if (code == "FUNCTYPE") {
    // Den-Triangle answers "CONT", Dis-Triangle "DIFF-1", and both kinds for Normal an empty type.
    putAnswerText(a.text, !dist.bounded ? "" : (k == 2 ? "CONT" : "DIFF-1"));
  } else if (code == "FUNCGRAD") {
    // Zero because no derivative code is answered here.
    a.ians = 0;
  } else if (code == "FUNCNCOORD") {
    a.ians = 1;
  } else if (code == "FUNCNARG" || code == "ARGNAME" || code == "ARGDESC" || code == "FUNCVAL") {
    // The registry is consulted only for these codes, so names and descriptions can be given
    // without it.
    if (!numbers()) {
      failAnswer(a, "The distribution library has no entry for " + std::string(dist.name));
      return;
    }
    const DistributionNumbers& n = g_distlb.numbers[d];
    if (code == "FUNCNARG") {
      // One more than the parameters, for the point.
      a.ians = n.count + 1;
    } else if (code == "FUNCVAL") {
      if (static_cast<int>(q.args.size()) < n.count + 1) {
        failAnswer(a, "Too few arguments for " + std::string(kind.prefix) + dist.name);
        return;
      }
      distAnswerValue(n, k, q, a);
    } else {
      distAnswerArgument(n, dist, kind, j, code == "ARGNAME", a);
    }
  }
}

}  // namespace kestra
