// The gates of the Prob-Logical sublibrary. Products of normal
// probabilities are formed as sums of their logarithms and turned back into
// an index only at the end, so that indices of any size give finite results.
#include "functions/sublibraries/problogical_library.hpp"

#include <array>
#include <cmath>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "distributions/standard_normal.hpp"
#include "functions/sublibraries/correlated_or_gate.hpp"
#include "functions/sublibraries/sublibrary_answers.hpp"

namespace kestra {
namespace {

// Evaluates logical gates on event probabilities or on reliability indices, with first
// derivatives. PBLGLB is the entry: it settles the descriptive queries from the gate table, has
// PLARGC check the arguments, then calls probValue and, for derivatives, probFirst with the value
// just found. The index gates rest on PLRBGT and PLEQRB for values and on PLRBDB and PLEQDB for
// derivatives, which need the F of the matching value routine. Nothing is kept between calls.
enum ProbFn {
  // The values are the function numbers of the query, and each is one more than its row in the
  // gate table. The code also compares ranges of them, such as f <= PROB_EQV, so a new or moved
  // entry affects those tests as well as the table.
  PROB_NOT = 1,
  PROB_AND,
  PROB_OR,
  PROB_NEQV,
  PROB_EQV,
  EQPROB_AND,
  EQPROB_OR,
  EQPROB_NEQV,
  EQPROB_EQV,
  RELIN_NOT,
  RELIN_AND,
  RELIN_OR,
  RELIN_NEQV,
  RELIN_EQV,
  EQRELIN_AND,
  EQRELIN_OR,
  EQRELIN_NEQV,
  EQRELIN_EQV,
  EQRELINR_OR
};

struct Gate {
  const char* name;
  const char* desc;
  int narg;  // 0: any number
  // The highest order of derivative that is answered, as FUNCGRAD reports it: with 0 both DFUNC
  // and D2FUNC return without writing, with 1 only D2FUNC does.
  int level;
  // PBLGLB passes the kind negated when a derivative is wanted, which selects the stricter limits
  // in PLARGC.
  int kind;  // of the argument check; 0 none
};

// The rows must stay in the order of ProbFn, because a gate is found by its function number minus
// 1.
constexpr std::array<Gate, kProbLogicalFunctionCount> kProbTable{{
    {"Prob-NOT", "NOT gate: Prob = 1-p", 1, 2, 2},
    {"Prob-AND", "AND gate: Prob = p1*p2*...*pn", 0, 1, 2},
    {"Prob-OR", "OR gate: Prob = 1-(1-p1)*(1-p2)*...*(1-pn)", 0, 1, 2},
    {"Prob-NEQV", "NEQV gate: Prob = 1-(1-p1)*...*(1-pn)-p1*...*pn", 0, 1, 2},
    {"Prob-EQV", "EQV gate: Prob=(1-p1)*...*(1-pn)+p1*...*pn", 0, 1, 2},
    {"EqProb-AND", "AND gate: Prob = p**n", 2, 1, 1},
    {"EqProb-OR", "OR gate: Prob = 1-(1-p)**n", 2, 1, 1},
    {"EqProb-NEQV", "NEQV gate: Prob = 1-p**n-(1-p)**n", 2, 1, 4},
    {"EqProb-EQV", "EQV gate: Prob = p**n+(1-p)**n", 2, 1, 4},
    {"RelIn-NOT", "NOT gate: Reliability Index = -B", 1, 2, 0},
    {"RelIn-AND", "AND gate: B = -InvPhi( PHI(-B1)*...PHI(-BN) )", 0, 1, 0},
    {"RelIn-OR", "OR gate: B = InvPHI( PHI(B1)*...PHI(BN) )", 0, 1, 0},
    {"RelIn-NEQV", "NEQV gate: PHI(-F) = 1-PROD PHI(-Bi)- PROD PHI(Bi)", 0, 1, 0},
    {"RelIn-EQV", "EQV gate: PHI(-F) = PROD PHI(-Bi)+PROD PHI(Bi)", 0, 1, 0},
    {"EqRelIn-AND", "AND gate: B = -InvPHI( PHI(-B)**N )", 2, 1, 3},
    {"EqRelIn-OR", "OR gate: B = InvPHI( PHI(B)**N )", 2, 1, 3},
    {"EqRelIn-NEQV", "NEQV gate: PHI(-F) = 1-PHI(-B)**N-PHI(B)**N", 2, 1, 5},
    {"EqRelIn-EQV", "EQV gate: PHI(-F) = PHI(-B)**N+PHI(B)**N", 2, 1, 5},
    {"EqRelInR-OR", "OR gate: B = ", 3, 0, 6},
}};

// The sign lets one formula serve both gates: F = s * InvPHI(product of PHI(s * Bi)). Any name
// other than AND and OR gives 0, which makes the result meaningless, so callers must pass exactly
// these.
double gateSign(std::string_view gate) { return gate == "AND" ? -1.0 : (gate == "OR" ? 1.0 : 0.0); }

// A message of the argument check: NAME, ":", the text, a blank, the value.
std::string checkText(std::string_view name, std::string_view text, double value) {
  // The text is brought to 80 characters, cut or blank-padded, before the value is appended; the
  // blanks left over are trimmed at the end.
  std::string t(std::string(name) + ":" + std::string(text));
  t.resize(80, ' ');
  STRAPPDBL(t, 1, value);
  return std::string(trimBlanks(t));
}

// The tests run upwards through the function numbers, so each branch relies on the ones before it.
// For an argument number that the gate does not have, the fixed-count gates return early and leave
// the answer text alone.
void argumentAnswer(int f, int k, bool name, FUNCANSWER& a) {
  const std::string ks = std::to_string(k);
  std::string t;
  if (f == PROB_NOT) {
    t = name ? "Probability" : "Probability of event";
  } else if (f <= PROB_EQV) {
    t = name ? "Prob-" + ks : "Probability of event no. " + ks;
  } else if (f <= EQPROB_EQV) {
    if (k == 1)
      t = name ? "N-Events" : "Number of independent events";
    else if (k == 2)
      t = name ? "Probability" : "Probability of each event";
    else
      return;
  } else if (f == RELIN_NOT) {
    t = name ? "RelIn" : "Reliability index of event";
  } else if (f <= RELIN_EQV) {
    t = name ? "RelIn-" + ks : "Reliability index of event no. " + ks;
  } else {
    if (k == 1)
      t = name ? "N" : "Number of events";
    else if (k == 2)
      t = name ? "RelIn" : "Reliability index of each event";
    else if (k == 3 && f == EQRELINR_OR && name)
      t = "Correlation";
    else
      return;
  }
  putAnswerText(a.text, t);
}

// SKIP is an argument number from 1, and 0 leaves out none. With x = {0.1, 0.2, 0.3}, skip 2 and
// complement set, the result is 0.9 * 0.7 = 0.63, the derivative of the OR gate by the second
// probability.
double product(std::span<const double> x, int skip, bool complement) {
  double p = 1;
  for (std::size_t j = 0; j < x.size(); ++j)
    if (static_cast<int>(j) + 1 != skip) p *= complement ? 1 - x[j] : x[j];
  return p;
}

// The index of an EQV (sign -1) or NEQV (+1) gate from the two indices A
// and C whose PHI(-A) and PHI(-C) are the two products.
double eqvIndex(double A, double C, double s) {
  // L is the logarithm of PHI(-A) + PHI(-C). For EQV this sum is PHI(-F), so F is the negated
  // index; for NEQV it is 1 - PHI(-F) = PHI(F), so the index is taken as it is.
  double sign = 0;
  const double L = DISLSE(DISVLP(-A), DISVLP(-C), 1, 1, sign);
  return s * DISLPV(L);
}

// The normal density at A divided by that at F, written as one exponential so that no density can
// underflow to zero in a denominator. A = 2 and F = 1 give exp(-1.5), about 0.223.
double ratio(double A, double F) { return std::exp(-(A - F) * (A + F) / 2); }

double probValue(int f, std::span<const double> x) {
  // N and p have this meaning only for the gates of equal events, whose first argument is the
  // number of events. The other gates read x directly.
  const double N = x.empty() ? 0 : x[0];
  const double p = x.size() > 1 ? x[1] : 0;
  switch (f) {
    case PROB_NOT:
      return 1 - x[0];
    case PROB_AND:
      return product(x, 0, false);
    case PROB_OR:
      return 1 - product(x, 0, true);
    case PROB_NEQV:
      // One minus the chance that no event occurs and the chance that all do. For 0.1 and 0.2 this
      // is 1 - 0.72 - 0.02 = 0.26.
      return 1 - product(x, 0, true) - product(x, 0, false);
    case PROB_EQV:
      return product(x, 0, true) + product(x, 0, false);
    case EQPROB_AND:
      return std::pow(p, N);
    case EQPROB_OR:
      return 1 - std::pow(1 - p, N);
    case EQPROB_NEQV:
      return 1 - std::pow(p, N) - std::pow(1 - p, N);
    case EQPROB_EQV:
      return std::pow(p, N) + std::pow(1 - p, N);
    case RELIN_NOT:
      return -x[0];
    case RELIN_AND:
    case RELIN_OR: {
      double F = 0;
      PLRBGT(f == RELIN_AND ? "AND" : "OR", x, F);
      return F;
    }
    case RELIN_NEQV:
    case RELIN_EQV: {
      double A = 0, C = 0;
      PLRBGT("AND", x, A);
      PLRBGT("OR", x, C);
      // PHI(-C') = PHI(C) with C' = -C.
      return eqvIndex(A, -C, f == RELIN_EQV ? -1.0 : 1.0);
    }
    case EQRELIN_AND:
    case EQRELIN_OR: {
      double F = 0;
      PLEQRB(f == EQRELIN_AND ? "AND" : "OR", N, p, F);
      return F;
    }
    case EQRELIN_NEQV:
    case EQRELIN_EQV: {
      double A = 0, C = 0;
      PLEQRB("AND", N, p, A);
      // An AND gate at -p gives PHI(-C) = PHI(p)**N directly, so C goes to eqvIndex without the
      // change of sign that the general gate above needs.
      PLEQRB("AND", N, -p, C);
      return eqvIndex(A, C, f == EQRELIN_EQV ? -1.0 : 1.0);
    }
    // Only EqRelInR-OR is left here, with the correlation as its third argument.
    default: {
      double F = 0;
      PLCORO(N, p, x[2], F);
      return F;
    }
  }
}

// The first derivative of F (the value at x) by argument K.
double probFirst(int f, int k, std::span<const double> x, double F) {
  const double N = x.empty() ? 0 : x[0];
  const double p = x.size() > 1 ? x[1] : 0;
  // K must be an argument number of the gate; PBLGLB drops others before the call.
  const double B = x[static_cast<std::size_t>(k - 1)];
  double d = 0;
  switch (f) {
    case PROB_AND:
      // The product of the other probabilities is formed afresh rather than by dividing the full
      // product by p(k), which would fail for p(k) = 0.
      return product(x, k, false);
    case PROB_OR:
      return product(x, k, true);
    case PROB_NEQV:
      return product(x, k, true) - product(x, k, false);
    case PROB_EQV:
      return product(x, k, false) - product(x, k, true);
    case EQPROB_AND:
      // By N the derivative of p**N is ln(p) * p**N, by p it is N * p**(N-1). The logarithm is why
      // the derivative check demands p strictly between 0 and 1.
      return k == 1 ? std::log(p) * std::pow(p, N) : N * std::pow(p, N - 1);
    case EQPROB_OR:
      return k == 1 ? -std::log(1 - p) * std::pow(1 - p, N) : N * std::pow(1 - p, N - 1);
    case EQPROB_EQV:
    case EQPROB_NEQV: {
      const double e = k == 1 ? std::log(p) * std::pow(p, N) + std::log(1 - p) * std::pow(1 - p, N)
                              : N * std::pow(p, N - 1) - N * std::pow(1 - p, N - 1);
      // NEQV is 1 minus EQV, so its derivative is the same with the opposite sign.
      return f == EQPROB_EQV ? e : -e;
    }
    case RELIN_AND:
    case RELIN_OR:
      PLRBDB(f == RELIN_AND ? "AND" : "OR", B, F, d);
      return d;
    case RELIN_NEQV:
    case RELIN_EQV: {
      double A = 0, C = 0, dA = 0, dC = 0;
      PLRBGT("AND", x, A);
      PLRBGT("OR", x, C);
      PLRBDB("AND", B, A, dA);
      PLRBDB("OR", B, C, dC);
      // Differentiating PHI(-F) = PHI(-A) + PHI(C) gives dF = dA * ratio(A, F) - dC * ratio(C, F).
      // The minus sign arises because C enters here as PHI(C), not as PHI(-C).
      const double e = dA * ratio(A, F) - dC * ratio(C, F);
      return f == RELIN_EQV ? e : -e;
    }
    case EQRELIN_AND:
    case EQRELIN_OR:
      PLEQDB(f == EQRELIN_AND ? "AND" : "OR", k == 1 ? "N" : "B", N, p, F, d);
      return d;
    default: {  // EqRelIn-EQV and -NEQV
      double A = 0, C = 0, dA = 0, dC = 0;
      PLEQRB("AND", N, p, A);
      PLEQRB("AND", N, -p, C);
      PLEQDB("AND", k == 1 ? "N" : "B", N, p, A, dA);
      PLEQDB("AND", k == 1 ? "N" : "B", N, -p, C, dC);
      // C was computed at -p, so its derivative by the index changes sign, while the derivative by
      // N does not. That is why the two cases differ in the sign of the second term.
      const double e = k == 1 ? dA * ratio(A, F) + dC * ratio(C, F) : dA * ratio(A, F) - dC * ratio(C, F);
      return f == EQRELIN_EQV ? e : -e;
    }
  }
}

}  // namespace

// The power PHI(s*B)**N is taken as N times a logarithm. For two events with B = 0 the product is
// 0.25, so the OR gate gives about -0.674 and the AND gate about 0.674.
void PLEQRB(std::string_view GATE, double N, double B, double& F) {
  const double s = gateSign(GATE);
  F = s * DISLPV(N * DISVLP(s * B));
}

// F must be the PLEQRB result for the same gate, N and B. Both forms follow from ln PHI(s*F) = N *
// ln PHI(s*B), differentiated by B or by N. Any other VARIABLE leaves D unchanged.
void PLEQDB(std::string_view GATE, std::string_view VARIABLE, double N, double B, double F, double& D) {
  const double s = gateSign(GATE);
  if (VARIABLE == "B") D = N * DISMLR(s * B) / DISMLR(s * F);
  if (VARIABLE == "N") D = s * DISVLP(s * B) / DISMLR(s * F);
}

// Adding logarithms keeps far tails usable: PHI(-40) is below the smallest double, but its
// logarithm is only about -805. An empty list would ask for the index of probability 1, which is
// not finite, so PBLGLB demands at least one argument.
void PLRBGT(std::string_view GATE, std::span<const double> B, double& F) {
  const double s = gateSign(GATE);
  double sum = 0;
  for (double b : B) sum += DISVLP(s * b);
  F = s * DISLPV(sum);
}

// B is the index of the one event to differentiate by and F the index of the whole gate from
// PLRBGT. The other events enter only through F.
void PLRBDB(std::string_view GATE, double B, double F, double& D) {
  const double s = gateSign(GATE);
  D = DISMLR(s * B) / DISMLR(s * F);
}

// A negative KIND asks for the derivative limits, which differ only for kinds 1 and 4. Checking
// ends at the first failure, and TEXT is written only then. N is passed apart from P because it is
// not a count of events for every gate.
void PLARGC(int KIND, double N, int COUNT, std::span<const double> P, std::string_view NAME,
            std::string& TEXT, int& ERROR) {
  ERROR = 0;
  auto fail = [&](std::string_view text, double v) {
    putAnswerText(TEXT, checkText(NAME, text, v));
    ERROR = 1;
  };
  const int kind = KIND < 0 ? -KIND : KIND;
  const bool derivative = KIND < 0;
  const double p = P.size() > 1 ? P[1] : 0;
  if (kind == 1 || kind == 4) {
    const bool ok = derivative ? (p > 0 && p < 1) : (p >= 0 && p <= 1);
    if (!ok) {
      fail(derivative ? "Illegal probability value for differentiation:" : "Illegal probability value:", p);
      return;
    }
  }
  if (kind == 2) {
    for (int i = 1; i <= COUNT && i <= static_cast<int>(P.size()); ++i) {
      const double v = P[static_cast<std::size_t>(i - 1)];
      // The condition is written as a negated range so that a NaN, for which every comparison is
      // false, is refused as well. The checks below are built the same way.
      if (!(v >= 0 && v <= 1)) {
        fail("Illegal probability value (" + std::to_string(i) + "):", v);
        return;
      }
    }
    return;
  }
  if ((kind == 1 || kind == 3 || kind == 6) && !(N > 0)) {
    fail("Number of events must be positive:", N);
    return;
  }
  // The EQV and NEQV gates of equal events compare events with each other, so a single event is
  // refused here, while the AND and OR gates accept it.
  if ((kind == 4 || kind == 5) && !(N > 1)) {
    fail("Number of events must be greater than 1:", N);
    return;
  }
  if (kind == 6) {
    // The full range is tested before the sign, so -2 gets the range message and -0.5 the one
    // about negative correlation.
    const double rho = P.size() > 2 ? P[2] : 0;
    if (!(rho >= -1 && rho <= 1)) {
      fail("Correlation outside valid range [-1,1]:", rho);
      return;
    }
    // The one-factor integral takes the square root of the correlation.
    if (rho < 0) fail("Negative correlation is not supported:", rho);
  }
}

void PBLGLB(const FUNCQUERY& q, FUNCANSWER& a) {
  if (!a.flags.empty()) a.flags[0] = 0;
  const std::string_view code = trimBlanks(q.code);
  // Queries about the sublibrary as a whole are answered before the function number is looked at,
  // so they do not need a valid one.
  if (answerSublibrary(code, "Prob-Logical", "Probability functions for logical systems",
                       kProbLogicalFunctionCount, a))
    return;
  const int f = q.funcno;
  if (f < 1 || f > kProbLogicalFunctionCount) {
    illegalFunctionNumber("PBLGLB", f, a);
    return;
  }
  const Gate& g = kProbTable[static_cast<std::size_t>(f - 1)];
  const int k1 = q.list1.empty() ? 0 : q.list1[0];
  if (code == "FUNCNAME") {
    putAnswerText(a.text, g.name);
  } else if (code == "FUNCDESC") {
    putAnswerText(a.text, g.desc);
  } else if (code == "FUNCTYPE") {
    putAnswerText(a.text, "DUMMY");
  } else if (code == "FUNCNCOORD") {
    a.ians = 1;
  } else if (code == "FUNCNARG") {
    a.ians = g.narg;
  } else if (code == "FUNCGRAD") {
    a.ians = g.level;
  } else if (code == "ARGNAME" || code == "ARGDESC") {
    if (k1 >= 1) argumentAnswer(f, k1, code == "ARGNAME", a);
  } else if (code == "FUNCVAL" || code == "DFUNC" || code == "D2FUNC") {
    const std::span<const double> x = q.args;
    const int narg = static_cast<int>(x.size());
    // Empty products are 1, but an index gate of no event has no index.
    const int need = f >= RELIN_AND && f <= RELIN_EQV ? 1 : g.narg;
    // This protects the unchecked reads of x further down. The product gates of any number of
    // events need no argument at all.
    if (narg < need) {
      failAnswer(a, std::string("Too few arguments for ") + g.name);
      return;
    }
    const bool isValue = code == "FUNCVAL";
    if (code == "D2FUNC" && g.level < 2) return;
    if (code == "DFUNC" && g.level < 1) return;
    // The check of the function's kind; Prob-NOT and EqRelInR-OR check values only.
    if (g.kind != 0 && (isValue || (f != PROB_NOT && f != EQRELINR_OR))) {
      // True for the gates whose first argument is the number of events. The others pass 1.0,
      // which their kinds of check do not read.
      const bool eq = f >= EQPROB_AND && f != RELIN_NOT && !(f >= RELIN_AND && f <= RELIN_EQV);
      const double N = eq ? x[0] : 1.0;
      const int count = f == PROB_NOT ? 1 : narg;
      int error = 0;
      PLARGC(isValue ? g.kind : -g.kind, N, count, x, g.name, a.text, error);
      // PLARGC has already put its message into the answer text; only the flag remains to be set.
      if (error != 0) {
        if (!a.flags.empty()) a.flags[0] = 1;
        return;
      }
    }
    if (isValue) {
      putElement(a.values, 0, probValue(f, x));
      return;
    }
    if (code == "D2FUNC") {
      putElement(a.d2, 0, 0.0);  // Prob-NOT and RelIn-NOT are linear
      return;
    }
    if (f == PROB_NOT || f == RELIN_NOT) {
      putElement(a.d1, 0, -1.0);
      return;
    }
    // The value is found once and shared by all requested derivatives, since the index gates
    // divide by quantities taken at F.
    const double F = probValue(f, x);
    const int nargs = g.narg == 0 ? narg : g.narg;
    for (std::size_t j = 0; j < q.list1.size(); ++j) {
      const int k = q.list1[j];
      // An unknown argument number is skipped and its element keeps what it held, so the other
      // results stay at their positions in list1.
      if (k < 1 || k > nargs) continue;
      putElement(a.d1, j, probFirst(f, k, x, F));
    }
  }
}

}  // namespace kestra
