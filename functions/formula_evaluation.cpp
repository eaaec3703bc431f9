// Compilation of formulas and the evaluator of formula and integration
// functions.
//
// The levels keep their arrays between calls, so that once they have grown an
// evaluation allocates nothing; their contents are cleared at every call.
// Each level keeps its own option texts, integers and reals, so a library call
// made after a nested call sees its own formula's options.
#include "functions/formula_evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/formula_arithmetic.hpp"
#include "base/messages.hpp"
#include "functions/function_evaluation.hpp"
#include "functions/function_query.hpp"
#include "functions/response_surface.hpp"

namespace kestra {
namespace {

FormulaStore g_store;

enum class Kind { kNone, kFormula, kIntegral };

struct Level {
  Kind kind = Kind::kNone;
  int record = 0;
  bool loaded = false;
  int next = 1;        // next code item (1-based)
  int callerItem = 0;  // item of the level below that called this level
  SYMCODE sym;
  std::vector<double> slots;
  // Integration levels.
  INTEGRALDATA data;
  std::array<int, kIntegrationIntWords> I{};
  std::array<double, kIntegrationDblWords> D{};
  std::vector<double> integrandArgs;
  std::vector<int> positions;
};

struct Evaluator {
  std::array<Level, kEvaluationLevels + 1> levels;  // levels 1..20; 0 unused
  std::vector<double> operands;
};
Evaluator g_eval;

void noteFailure(std::string_view first, std::string_view second) {
  MSGPUT(first);
  if (!second.empty()) MSGADDTXT(1, second);
  MSGUSE(2);
}

// Enters level L as KIND for RECORD with the operands OPS. Returns false on a
// failure (reported).
bool load(Level& lv, Kind kind, int record) {
  if (lv.loaded && lv.kind == kind && lv.record == record) return true;
  lv.kind = kind;
  lv.record = record;
  lv.loaded = false;
  if (kind == Kind::kFormula) {
    if (!g_store.formula || !g_store.formula(record, lv.sym)) {
      noteFailure("Cannot read formula function record", std::to_string(record));
      return false;
    }
  } else {
    if (!g_store.integral || !g_store.integral(record, lv.data)) {
      noteFailure("Cannot read integration function record", std::to_string(record));
      return false;
    }
    if (lv.data.map.size() != lv.data.fixed.size()) {
      noteFailure("Damaged integration function record", std::to_string(record));
      return false;
    }
  }
  lv.loaded = true;
  return true;
}

}  // namespace

void SYMFCOMPILE(std::string_view text, std::vector<std::string> argNames,
                 std::span<const std::string> funNames, SYMCODE& code, int& error) {
  FormulaTokens t;
  std::vector<std::string> work(funNames.begin(), funNames.end());
  SYMFPARSE(text, argNames, funNames, work, t, 1 << 20, error);
  if (error != 0) return;
  const int narg = static_cast<int>(argNames.size());
  SYMFCHKFU(text, narg, t, error);
  if (error != 0) return;
  code.narg = narg;
  code.nnum = t.nnum;
  SYMFENCODE(narg, t, code.code, code.oprefs, error);
  if (error != 0) return;
  code.cls = std::move(t.cls);
  code.tokens = std::move(t.words);
  code.dsym = std::move(t.dblinf);
  code.intinf = std::move(t.intinf);
  code.txtinf = std::move(t.txtinf);
}

void setFormulaStore(FormulaStore store) { g_store = std::move(store); }

void SYMINTEVAL(int sublib, int record, std::span<const double> args, bool bounded, double lower,
                double upper, double& value, int& status) {
  status = 1;
  for (Level& lv : g_eval.levels) {
    lv.kind = Kind::kNone;
    lv.loaded = false;
  }
  std::vector<double>& ops = g_eval.operands;
  ops.assign(args.begin(), args.end());

  int L = 1;
  Kind kind = sublib == SUBL_INTEGRAL ? Kind::kIntegral : Kind::kFormula;
  if (sublib != SUBL_INTEGRAL && sublib != SUBL_FORMULA) return;
  int rec = record;
  bool entering = true;
  double result = 0;  // value handed back from the level above

  for (;;) {
    Level& lv = g_eval.levels[static_cast<std::size_t>(L)];
    if (entering) {
      if (!load(lv, kind, rec)) return;
      if (kind == Kind::kFormula) {
        const SYMCODE& s = lv.sym;
        if (static_cast<int>(ops.size()) != s.narg) {
          noteFailure("Wrong number of arguments for formula function record", std::to_string(rec));
          return;
        }
        lv.slots.assign(static_cast<std::size_t>(s.nslots()), 0.0);
        std::copy(ops.begin(), ops.end(), lv.slots.begin());
        for (int k = 0; k < s.nnum && k < static_cast<int>(s.dsym.size()); ++k) {
          lv.slots[static_cast<std::size_t>(s.narg + k)] = s.dsym[static_cast<std::size_t>(k)];
        }
        lv.next = 1;
      } else {
        INTEGRALDATA& d = lv.data;
        if (static_cast<int>(ops.size()) != d.narg) {
          noteFailure("Wrong number of arguments for integration function record", std::to_string(rec));
          return;
        }
        lv.slots.assign(ops.begin(), ops.end());
        lv.integrandArgs.assign(d.fixed.begin(), d.fixed.end());
        lv.positions.clear();
        for (std::size_t i = 0; i < d.map.size(); ++i) {
          const int m = d.map[i];
          if (m > 0 && m <= d.narg) lv.integrandArgs[i] = lv.slots[static_cast<std::size_t>(m - 1)];
          if (m < 0) lv.positions.push_back(static_cast<int>(i) + 1);
        }
        auto bound = [&](int arg, double number, double given) {
          if (arg >= 1 && arg <= d.narg)
            return (bounded && L == 1) ? given : lv.slots[static_cast<std::size_t>(arg - 1)];
          return number;
        };
        lv.I = {d.method, 0, 0, kIntegrationLevels};
        INTGST("NOFFSET", lv.I, lv.D);
        lv.I[1] = 0;
        lv.I[2] = 0;
        lv.D.fill(0.0);
        lv.D[0] = bound(d.lowerArg, d.lower, lower);
        lv.D[1] = bound(d.upperArg, d.upper, upper);
        lv.D[2] = d.tolerance;
        INTGST("INITIALIZE", lv.I, lv.D);
        if (d.sublib == SUBL_RESPONSE) {
          // A response-surface integrand: each abscissa evaluated here.
          static const int coord[1] = {1};
          for (int st = 0; st == 0;) {
            INTGPT(lv.I, lv.D, lv.positions, lv.integrandArgs);
            double v[1] = {0.0};
            int flag[1] = {0};
            FUNEVAL(d.sublib, d.funcno, coord, lv.integrandArgs, "INITIAL", v, flag);
            if (flag[0] != 0) return;
            INTGUP(lv.I, lv.D, v[0], result, st);
            if (st == 2) return;
          }
          entering = false;
          goto finished;
        }
        if (d.sublib != SUBL_FORMULA && d.sublib != SUBL_INTEGRAL) {
          int st = 0;
          INTGNX(d.sublib, d.funcno, lv.I, lv.D, lv.integrandArgs, lv.positions, result, st);
          if (st != 0) return;
          entering = false;
          goto finished;
        }
        // First abscissa: enter the integrand.
        INTGPT(lv.I, lv.D, lv.positions, lv.integrandArgs);
        if (L >= kEvaluationLevels) {
          noteFailure("Formula and integration functions nested deeper than 20 levels:",
                      "a function may call itself");
          return;
        }
        ops.assign(lv.integrandArgs.begin(), lv.integrandArgs.end());
        kind = d.sublib == SUBL_INTEGRAL ? Kind::kIntegral : Kind::kFormula;
        rec = d.funcno;
        ++L;
        continue;
      }
    } else if (lv.kind == Kind::kIntegral) {
      // The integrand's value at the last abscissa.
      int st = 0;
      double integral = 0;
      INTGUP(lv.I, lv.D, result, integral, st);
      if (st == 2) return;
      if (st == 0) {
        INTGPT(lv.I, lv.D, lv.positions, lv.integrandArgs);
        ops.assign(lv.integrandArgs.begin(), lv.integrandArgs.end());
        kind = lv.data.sublib == SUBL_INTEGRAL ? Kind::kIntegral : Kind::kFormula;
        rec = lv.data.funcno;
        entering = true;
        ++L;
        continue;
      }
      result = integral;
      // The integrand level is given back with its integral.
      g_eval.levels[static_cast<std::size_t>(L + 1)].loaded = false;
      goto finished;
    } else {
      // A formula level gets the value of the call it made.
      const SYMCODE& s = lv.sym;
      const int slot = s.code[static_cast<std::size_t>(kCodeWords * (lv.callerItem - 1) + 3)];
      lv.slots[static_cast<std::size_t>(slot - 1)] = result;
      lv.next = lv.callerItem + 1;
    }
    entering = false;
    if (lv.kind == Kind::kFormula) {
      const SYMCODE& s = lv.sym;
      bool descended = false;
      for (int n = lv.next; n <= s.ncode(); ++n) {
        const int* item = &s.code[static_cast<std::size_t>(kCodeWords * (n - 1))];
        const int tok = item[0];
        const int count = item[1];
        const int first = item[2];
        ops.resize(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
          ops[static_cast<std::size_t>(j)] =
              lv.slots[static_cast<std::size_t>(s.oprefs[static_cast<std::size_t>(first - 1 + j)] - 1)];
        }
        const int* w = &s.tokens[static_cast<std::size_t>(kTokenWords * (tok - 1))];
        double r = 0;
        int st = 0;
        CALSOP(w[2], ops, r, st);
        if (st == 2) return;
        if (st == 1) {
          const int code = w[2];
          const int fno = w[4];
          if (code == SUBL_FORMULA || code == SUBL_INTEGRAL) {
            if (L >= kEvaluationLevels) {
              noteFailure("Formula and integration functions nested deeper than 20 levels:",
                          "a function may call itself");
              return;
            }
            lv.callerItem = n;
            kind = code == SUBL_INTEGRAL ? Kind::kIntegral : Kind::kFormula;
            rec = fno;
            entering = true;
            ++L;
            descended = true;
            break;
          }
          if (code == SUBL_RESPONSE) {
            static const int coord[1] = {1};
            double v[1] = {0.0};
            int flag[1] = {0};
            FUNEVAL(code, fno, coord, ops, "INITIAL", v, flag);
            if (flag[0] != 0) return;
            lv.slots[static_cast<std::size_t>(item[3] - 1)] = v[0];
            continue;
          }
          // A library function: its options as the formula gives them.
          int nopt = 0;
          while (tok + nopt < s.ntok() && s.cls[static_cast<std::size_t>(tok + nopt)] == "FOptn") ++nopt;
          const std::span<const int> optionWords(s.tokens.data() + kTokenWords * tok,
                                                 static_cast<std::size_t>(kTokenWords * nopt));
          // The parser gave the call one option token per option of the
          // function, so a call without them has no options to hand over.
          int ost = 0;
          if (nopt > 0) FNOPPS(code, fno, optionWords, s.txtinf, s.intinf, s.dsym, ost);
          if (ost != 0) return;
          static const int coord[1] = {1};
          double v[1] = {0.0};
          int flag[1] = {0};
          FUNLIBVAL(code, fno, coord, ops, "INITIAL", v, flag);
          if (flag[0] != 0) return;
          r = v[0];
        }
        lv.slots[static_cast<std::size_t>(item[3] - 1)] = r;
      }
      if (descended) continue;
      if (s.ncode() == 0) {
        // One argument or one number: its slot.
        int slot = 0;
        for (int k = 1; k <= s.ntok() && slot == 0; ++k) {
          const std::string& c = s.cls[static_cast<std::size_t>(k - 1)];
          if (c == "AName" || c == "Num  ")
            slot = s.tokens[static_cast<std::size_t>(kTokenWords * (k - 1) + 2)];
        }
        if (slot < 1 || slot > static_cast<int>(lv.slots.size())) return;
        result = lv.slots[static_cast<std::size_t>(slot - 1)];
      } else {
        result = lv.slots[static_cast<std::size_t>(
            s.code[static_cast<std::size_t>(kCodeWords * (s.ncode() - 1) + 3)] - 1)];
      }
    }
  finished:
    // Return from level L with RESULT.
    if (L == 1) {
      value = result;
      status = 0;
      return;
    }
    Level& below = g_eval.levels[static_cast<std::size_t>(L - 1)];
    if (below.kind == Kind::kFormula || lv.kind == Kind::kIntegral) {
      // Given back, unless it is a formula integrand that is entered again.
      if (below.kind == Kind::kFormula) lv.loaded = false;
    }
    --L;
    entering = false;
  }
}

}  // namespace kestra

namespace kestra {

void INTFGRAD(int sublib, int record, std::span<const double> args, std::span<const int> argnos,
              std::span<const double> steps, double& value, std::span<double> grad, int& status) {
  status = 1;
  INTEGRALDATA d;
  if (sublib != SUBL_INTEGRAL || !g_store.integral || !g_store.integral(record, d)) return;
  if (static_cast<int>(args.size()) != d.narg || d.map.size() != d.fixed.size()) return;
  auto arg = [&](int k) { return args[static_cast<std::size_t>(k - 1)]; };
  const double a = d.lowerArg >= 1 && d.lowerArg <= d.narg ? arg(d.lowerArg) : d.lower;
  const double b = d.upperArg >= 1 && d.upperArg <= d.narg ? arg(d.upperArg) : d.upper;
  std::vector<double> base(d.fixed);
  for (std::size_t i = 0; i < d.map.size(); ++i) {
    if (d.map[i] > 0 && d.map[i] <= d.narg) base[i] = arg(d.map[i]);
    if (d.map[i] < 0) base[i] = a;
  }
  // The integrand with the integration variable at X.
  auto integrand = [&](double x, double& f) {
    std::vector<double> v(base);
    for (std::size_t i = 0; i < d.map.size(); ++i) {
      if (d.map[i] < 0) v[i] = x;
    }
    if (d.sublib == SUBL_FORMULA || d.sublib == SUBL_INTEGRAL) {
      int st = 0;
      SYMINTEVAL(d.sublib, d.funcno, v, false, 0, 0, f, st);
      return st == 0;
    }
    static const int coord[1] = {1};
    double out[1] = {0.0};
    int flag[1] = {0};
    FUNEVAL(d.sublib, d.funcno, coord, v, "INITIAL", out, flag);
    f = out[0];
    return flag[0] == 0;
  };
  bool haveF = false;
  double F = 0;
  const std::size_t m = std::min({argnos.size(), steps.size(), grad.size()});
  for (std::size_t c = 0; c < m; ++c) {
    const int j = argnos[c];
    double g = 0;
    double f = 0;
    if (j == d.lowerArg && j >= 1) {
      if (!integrand(a, f)) return;
      g -= f;
    }
    if (j == d.upperArg && j >= 1) {
      if (!integrand(b, f)) return;
      g += f;
    }
    if (j >= 1 && std::find(d.map.begin(), d.map.end(), j) != d.map.end()) {
      int st = 0;
      if (!haveF) {
        SYMINTEVAL(SUBL_INTEGRAL, record, args, true, a, b, F, st);
        if (st != 0) return;
        haveF = true;
        value = F;
      }
      std::vector<double> shifted(args.begin(), args.end());
      shifted[static_cast<std::size_t>(j - 1)] += steps[c];
      double F2 = 0;
      SYMINTEVAL(SUBL_INTEGRAL, record, shifted, true, a, b, F2, st);
      if (st != 0) return;
      g += (F2 - F) / steps[c];
    }
    grad[c] = g;
  }
  status = 0;
}

}  // namespace kestra
