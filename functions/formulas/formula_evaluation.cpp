// Compilation of formulas and the evaluator of formula and integration
// functions.
//
// One interpreter serves every caller: the function library evaluates the
// formulas it reads from the model database, an analysis those of its run
// tables, each through its own FormulaSource. The levels keep their arrays
// between calls, so that once they have grown an evaluation allocates nothing;
// their contents are cleared at every call. Each level keeps its own compiled
// formula with its option values, so a library call made after a nested call
// sees its own formula's options.
#include "functions/formulas/formula_evaluation.hpp"

#include <algorithm>
#include <cmath>

#include "functions/formulas/formula_arithmetic.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/function_evaluation.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "base/text/blank_text.hpp"
#include "functions/formulas/response_surface.hpp"

namespace kestra {
namespace {

FormulaStore g_store;

enum class DefinitionKind { kNone, kFormula, kIntegral };

struct Level {
  DefinitionKind kind = DefinitionKind::kNone;
  int record = 0;
  bool loaded = false;
  int next = 1;        // next operation (1-based)
  int callerItem = 0;  // operation of this level that called the level above
  FORMULAPROGRAM program;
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

void noteFailure(std::string_view first, int record) {
  MSGPUT(first);
  MSGADDINT(1, record);
  MSGUSE(2);
}

// Every operand, result slot and constant of P lies inside its arrays, so a
// damaged definition is refused once, when its level is loaded.
bool wellFormed(const FORMULAPROGRAM& p) {
  if (p.narg < 0 || p.ncons < 0 || p.nop() < 1 || static_cast<int>(p.consts.size()) < p.ncons ||
      p.ops.size() % kOperationWords != 0) {
    return false;
  }
  const int nslots = p.nslots();
  const int nref = static_cast<int>(p.operands.size());
  for (const int s : p.operands) {
    if (s < 1 || s > nslots) return false;
  }
  for (int n = 0; n < p.nop(); ++n) {
    const int* w = &p.ops[static_cast<std::size_t>(kOperationWords * n)];
    if (w[1] < 0 || (w[1] > 0 && (w[2] < 1 || w[2] + w[1] - 1 > nref)) || w[3] < 1 || w[3] > nslots)
      return false;
  }
  return true;
}

bool load(FormulaSource& source, Level& lv, DefinitionKind kind, int record) {
  if (lv.loaded && lv.kind == kind && lv.record == record) return true;
  lv.kind = kind;
  lv.record = record;
  lv.loaded = false;
  if (kind == DefinitionKind::kFormula) {
    if (!source.formula(record, lv.program)) return false;
    if (!wellFormed(lv.program)) {
      noteFailure("Damaged formula function", record);
      return false;
    }
  } else {
    if (!source.integral(record, lv.data)) return false;
    if (lv.data.map.size() != lv.data.fixed.size()) {
      noteFailure("Damaged integration function record", record);
      return false;
    }
  }
  lv.loaded = true;
  return true;
}

bool tooDeep(int L) {
  if (L < kEvaluationLevels) return false;
  noteFailure("Formula and integration functions nested deeper than 20 levels:",
              "a function may call itself");
  return true;
}

// The model database's functions, through the installed store.
class StoreSource final : public FormulaSource {
 public:
  bool formula(int record, FORMULAPROGRAM& p) override {
    if (!g_store.formula || !g_store.formula(record, p.code)) {
      noteFailure("Cannot read formula function record", record);
      return false;
    }
    if (!SYMPROGRAM(p.code, p)) {
      noteFailure("Damaged formula function", record);
      return false;
    }
    return true;
  }
  bool integral(int record, INTEGRALDATA& data) override {
    if (!g_store.integral || !g_store.integral(record, data)) {
      noteFailure("Cannot read integration function record", record);
      return false;
    }
    return true;
  }
  int options(const FORMULAPROGRAM& p, int op) override {
    const int* w = &p.ops[static_cast<std::size_t>(kOperationWords * (op - 1))];
    const SYMCODE& s = p.code;
    const int tok = w[5];
    // The parser gave the call one option token per option of the function,
    // so a call without them has no options to hand over.
    int nopt = 0;
    while (tok >= 1 && tok + nopt < s.ntok() && s.cls[static_cast<std::size_t>(tok + nopt)] == "FOptn")
      ++nopt;
    if (nopt == 0) return 0;
    const std::span<const int> words(s.tokens.data() + kTokenWords * tok,
                                     static_cast<std::size_t>(kTokenWords * nopt));
    int status = 0;
    FNOPPS(w[0], w[4], words, s.txtinf, s.intinf, s.dsym, status);
    return status;
  }
  int surface(int funcno, std::span<const double> args, double& value) override {
    static const int coord[1] = {1};
    int flag[1] = {0};
    FUNEVAL(SUBL_RESPONSE, funcno, coord, args, "INITIAL", std::span<double>(&value, 1), flag);
    return flag[0];
  }
};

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

bool SYMPROGRAM(const SYMCODE& s, FORMULAPROGRAM& p) {
  p.narg = s.narg;
  p.ncons = s.nnum;
  p.operands.assign(s.oprefs.begin(), s.oprefs.end());
  if (s.nnum < 0 || static_cast<std::size_t>(s.nnum) > s.dsym.size()) return false;
  p.consts.assign(s.dsym.begin(), s.dsym.begin() + s.nnum);
  p.ops.clear();
  for (int n = 1; n <= s.ncode(); ++n) {
    const int* item = &s.code[static_cast<std::size_t>(kCodeWords * (n - 1))];
    const int tok = item[0];
    if (tok < 1 || tok > s.ntok() || s.tokens.size() < static_cast<std::size_t>(kTokenWords * s.ntok()))
      return false;
    const int* w = &s.tokens[static_cast<std::size_t>(kTokenWords * (tok - 1))];
    p.ops.insert(p.ops.end(), {w[2], item[1], item[2], item[3], w[4], w[2] >= 1 ? tok : 0});
  }
  if (s.ncode() == 0) {
    // One argument or one number: a copy of its slot.
    int slot = 0;
    for (int k = 1; k <= s.ntok() && slot == 0; ++k) {
      const std::string& c = s.cls[static_cast<std::size_t>(k - 1)];
      if ((c == "AName" || c == "Num  ") && s.tokens.size() >= static_cast<std::size_t>(kTokenWords * k))
        slot = s.tokens[static_cast<std::size_t>(kTokenWords * (k - 1) + 2)];
    }
    if (slot < 1) return false;
    p.operands.push_back(slot);
    p.ops.insert(p.ops.end(), {OP_PLUS, 1, static_cast<int>(p.operands.size()), s.narg + s.nnum + 1, 0, 0});
  }
  return true;
}

namespace {

// Whether library function FUNCNO of SUBLIB gives its own first derivatives.
bool givesDerivatives(int sublib, int funcno) {
  int level = 0;
  std::string text(80, ' ');
  return FUNLIBASK("FUNCGRAD", sublib, funcno, 0, 0, level, text) == 0 && level >= 1;
}

}  // namespace

bool PreparedFormula::prepare(FormulaSource& source, int funcno, int nargs, bool libraryCalls) {
  operations_.clear();
  valueOperations_.clear();
  callOperands_.clear();
  FORMULAPROGRAM p;
  if (!source.formula(funcno, p) || !wellFormed(p) || p.narg != nargs) return false;
  const int fixedSlots = p.narg + p.ncons;
  // Which slots depend on an argument: a call on constants alone needs no
  // derivatives (Sqrt(2) has them at 2, but Sqrt(0) has none and still is
  // only a number).
  std::vector<char> varies(static_cast<std::size_t>(p.nslots()), 0);
  std::fill(varies.begin(), varies.begin() + p.narg, 1);
  auto refuse = [&] {
    operations_.clear();
    callOperands_.clear();
    return false;
  };
  for (int n = 0; n < p.nop(); ++n) {
    const int* w = &p.ops[static_cast<std::size_t>(kOperationWords * n)];
    const int code = w[0];
    // Results never overwrite an argument or a constant, so the constants
    // are copied once.
    if (w[3] <= fixedSlots) return refuse();
    const int* o = w[1] > 0 ? &p.operands[static_cast<std::size_t>(w[2] - 1)] : nullptr;
    if (code >= 1) {
      // A library call without options (word 6 0 in the run's tables) of a
      // function that gives its derivatives.
      if (!libraryCalls || w[5] != 0 || !givesDerivatives(code, w[4])) return refuse();
      Operation op{code, 0, 0, w[3] - 1};
      op.funcno = w[4];
      op.first = static_cast<int>(callOperands_.size());
      op.count = w[1];
      op.varies = false;
      for (int j = 0; j < w[1]; ++j) {
        callOperands_.push_back(o[j] - 1);
        op.varies = op.varies || varies[static_cast<std::size_t>(o[j] - 1)] != 0;
      }
      varies[static_cast<std::size_t>(op.result)] = op.varies ? 1 : 0;
      operations_.push_back(op);
      continue;
    }
    const bool binary = code <= OP_ADD && code >= OP_POW;
    // Operators only, each with its operands.
    if (code < OP_POW || code > OP_PLUS || w[1] < (binary ? 2 : 1)) return refuse();
    // The slots named as 0-based indexes (wellFormed checked them); a unary
    // operator's second operand is not read.
    Operation op{code, o[0] - 1, binary ? o[1] - 1 : 0, w[3] - 1};
    op.varies = varies[static_cast<std::size_t>(op.a)] != 0 ||
                (binary && varies[static_cast<std::size_t>(op.b)] != 0);
    varies[static_cast<std::size_t>(op.result)] = op.varies ? 1 : 0;
    operations_.push_back(op);
  }
  partials_.assign(callOperands_.size(), 0.0);
  nargs_ = p.narg;
  slots_.assign(static_cast<std::size_t>(p.nslots()), 0.0);
  std::copy(p.consts.begin(), p.consts.begin() + p.ncons, slots_.begin() + p.narg);
  valueOperations_ = operations_;
  for (Operation& op : valueOperations_) {
    if (op.code != OP_DIV || op.b < p.narg || op.b >= fixedSlots) continue;
    const double y = slots_[static_cast<std::size_t>(op.b)];
    int exponent = 0;
    const double fraction = std::isfinite(y) ? std::frexp(y, &exponent) : 0.0;
    const double reciprocal = 1.0 / y;
    if (std::abs(fraction) != 0.5 || !std::isfinite(reciprocal)) continue;
    op.code = OP_MUL;
    op.b = static_cast<int>(slots_.size());
    slots_.push_back(reciprocal);
  }
  for (std::size_t n = 1; n < valueOperations_.size(); ++n) {
    Operation& op = valueOperations_[n];
    if (op.code >= 1) continue;
    const int before = valueOperations_[n - 1].result;
    const bool binary = op.code <= OP_ADD && op.code >= OP_POW;
    op.last = (op.a == before ? 1 : 0) + (binary && op.b == before ? 2 : 0);
  }
  return true;
}

namespace {

// The case of an operator (CALSOP's code) and its LAST in evaluate().
constexpr int valueKey(int code, int last) { return (code - OP_POW) * 4 + last; }

}  // namespace

bool PreparedFormula::evaluate(std::span<const double> args, double& value) {
  if (operations_.empty() || static_cast<int>(args.size()) != nargs_) return false;
  double* const s = slots_.data();
  // A formula has a few arguments: a loop rather than a call of memmove.
  for (std::size_t k = 0; k < args.size(); ++k) s[k] = args[k];
  return run(value);
}

bool PreparedFormula::evaluateGathered(std::span<const double* const> args, double& value) {
  if (operations_.empty() || static_cast<int>(args.size()) != nargs_) return false;
  double* const s = slots_.data();
  for (std::size_t k = 0; k < args.size(); ++k) s[k] = *args[k];
  return run(value);
}

std::size_t PreparedFormula::evaluatePointwise(std::span<const double* const> args,
                                               std::span<const std::size_t> strides, std::size_t count,
                                               std::span<double> values) {
  blockArgs_.resize(args.size());
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t k = 0; k < args.size(); ++k) blockArgs_[k] = args[k][i * strides[k]];
    if (!evaluate(blockArgs_, values[i])) return i;
  }
  return count;
}

std::size_t PreparedFormula::evaluateBlock(std::span<const double* const> args,
                                           std::span<const std::size_t> strides, std::size_t count,
                                           std::span<double> values) {
  count = std::min(count, values.size());
  if (operations_.empty() || static_cast<int>(args.size()) != nargs_ || strides.size() != args.size())
    return 0;
  // Every slot is read where it stands (stride 0) until an operation writes
  // it: then from its column. An operation without a block form, or one that
  // writes an argument or a number of the formula, leaves the block to
  // evaluate().
  blockSlot_.resize(slots_.size());
  blockStride_.assign(slots_.size(), 0);
  for (std::size_t k = 0; k < slots_.size(); ++k) blockSlot_[k] = &slots_[k];
  for (std::size_t k = 0; k < args.size(); ++k) {
    blockSlot_[k] = args[k];
    blockStride_[k] = strides[k];
  }
  std::size_t columns = 0;
  for (const Operation& op : valueOperations_) {
    const bool simple = op.code == OP_PLUS || op.code == OP_NEG || op.code == OP_ADD || op.code == OP_SUB ||
                        op.code == OP_MUL || op.code == OP_DIV;
    if (!simple || op.result < nargs_) return evaluatePointwise(args, strides, count, values);
    ++columns;
  }
  blockColumns_.resize(columns * count);
  std::size_t n = count;
  double* out = blockColumns_.data();
  for (const Operation& op : valueOperations_) {
    const double* const a = blockSlot_[static_cast<std::size_t>(op.a)];
    const std::size_t sa = blockStride_[static_cast<std::size_t>(op.a)];
    const bool unary = op.code == OP_PLUS || op.code == OP_NEG;
    const double* const b = unary ? a : blockSlot_[static_cast<std::size_t>(op.b)];
    const std::size_t sb = unary ? 0 : blockStride_[static_cast<std::size_t>(op.b)];
    switch (op.code) {
      case OP_PLUS:
        for (std::size_t i = 0; i < n; ++i) out[i] = a[i * sa];
        break;
      case OP_NEG:
        for (std::size_t i = 0; i < n; ++i) out[i] = 0 - a[i * sa];
        break;
      case OP_ADD:
        for (std::size_t i = 0; i < n; ++i) out[i] = a[i * sa] + b[i * sb];
        break;
      case OP_SUB:
        for (std::size_t i = 0; i < n; ++i) out[i] = a[i * sa] - b[i * sb];
        break;
      case OP_MUL:
        for (std::size_t i = 0; i < n; ++i) out[i] = a[i * sa] * b[i * sb];
        break;
      default:
        // A division by zero fails the point, as in evaluate().
        for (std::size_t i = 0; i < n; ++i) {
          const double y = b[i * sb];
          if (y == 0) {
            n = i;
            break;
          }
          out[i] = a[i * sa] / y;
        }
        break;
    }
    blockSlot_[static_cast<std::size_t>(op.result)] = out;
    blockStride_[static_cast<std::size_t>(op.result)] = 1;
    out += count;
  }
  const double* const result = blockSlot_[static_cast<std::size_t>(valueOperations_.back().result)];
  std::copy_n(result, n, values.begin());
  return n;
}

bool PreparedFormula::run(double& value) {
  double* const s = slots_.data();
  double r = 0.0;
  for (const Operation& op : valueOperations_) {
    // The same operations as CALSOP, in the same order of operands; R, the
    // value of the operation before, stands for the slot it was stored in.
    switch (valueKey(op.code, op.last)) {
      case valueKey(OP_PLUS, 0):
        r = s[op.a];
        break;
      case valueKey(OP_PLUS, 1):
        break;
      case valueKey(OP_NEG, 0):
        r = 0 - s[op.a];
        break;
      case valueKey(OP_NEG, 1):
        r = 0 - r;
        break;
      case valueKey(OP_ADD, 0):
        r = s[op.a] + s[op.b];
        break;
      case valueKey(OP_ADD, 1):
        r = r + s[op.b];
        break;
      case valueKey(OP_ADD, 2):
        r = s[op.a] + r;
        break;
      case valueKey(OP_ADD, 3):
        r = r + r;
        break;
      case valueKey(OP_SUB, 0):
        r = s[op.a] - s[op.b];
        break;
      case valueKey(OP_SUB, 1):
        r = r - s[op.b];
        break;
      case valueKey(OP_SUB, 2):
        r = s[op.a] - r;
        break;
      case valueKey(OP_SUB, 3):
        r = r - r;
        break;
      case valueKey(OP_MUL, 0):
        r = s[op.a] * s[op.b];
        break;
      case valueKey(OP_MUL, 1):
        r = r * s[op.b];
        break;
      case valueKey(OP_MUL, 2):
        r = s[op.a] * r;
        break;
      case valueKey(OP_MUL, 3):
        r = r * r;
        break;
      default: {
        if (op.code >= 1) {
          if (!call(op, r)) return false;
          break;
        }
        const double x = s[op.a];
        const double y = s[op.b];
        if (op.code == OP_DIV) {
          if (y == 0) return false;
          r = x / y;
          break;
        }
        if (x > 0 || std::isnan(x)) {
          r = std::pow(x, y);
          break;
        }
        // A base of zero or below has rules of its own; the powers CALSOP
        // refuses (with a message) are left to the interpreter.
        const bool refused = x == 0 ? !(y >= 0) : y == 0 || y != std::trunc(y >= 0 ? y + 0.5 : y - 0.5);
        if (refused) return false;
        const double operands[2] = {x, y};
        int st = 0;
        // A value of its own, so that R stays in a register on the other
        // operators' way.
        double power = 0.0;
        CALSOP(OP_POW, operands, power, st);
        if (st != 0) return false;
        r = power;
        break;
      }
    }
    s[op.result] = r;
  }
  value = r;
  return true;
}

bool PreparedFormula::ask(std::string_view code, const Operation& op, double& value, std::span<double> d1) {
  const double* const s = slots_.data();
  const auto count = static_cast<std::size_t>(op.count);
  callArgs_.resize(count);
  callList_.resize(count);
  callSteps_.assign(count, 0.0);
  for (std::size_t j = 0; j < count; ++j) {
    callArgs_[j] = s[callOperands_[static_cast<std::size_t>(op.first) + j]];
    callList_[j] = static_cast<int>(j) + 1;
  }
  static const int coord[1] = {1};
  int flag[1] = {0};
  FUNCQUERY q = oneListQuery(code, op.code, op.funcno);
  q.input = "INITIAL";
  q.coords = coord;
  q.args = callArgs_;
  if (!d1.empty()) {
    q.list1 = callList_;
    q.inc1 = callSteps_;
  }
  FUNCANSWER a;
  callText_.assign(80, ' ');
  a.text.swap(callText_);
  a.values = std::span<double>(&value, 1);
  std::fill(d1.begin(), d1.end(), 0.0);
  a.d1 = d1;
  a.flags = flag;
  // The call has no options: none are handed to the plug-in (as the
  // interpreter hands none for it).
  if (op.code > SUBL_BUILTIN_COUNT) funOptBuf().count = 0;
  FUNLIBDSP(q, a);
  a.text.swap(callText_);
  // A failure, or an answer with a warning, is the interpreter's to report.
  return flag[0] == 0 && trimBlanks(callText_).empty();
}

bool PreparedFormula::call(const Operation& op, double& value) { return ask("FUNCVAL", op, value, {}); }

bool PreparedFormula::callDerivatives(const Operation& op) {
  if (op.count == 0) return true;
  double value = slots_[static_cast<std::size_t>(op.result)];
  const std::span<double> d1(partials_.data() + op.first, static_cast<std::size_t>(op.count));
  return ask("DFUNC", op, value, d1) &&
         std::all_of(d1.begin(), d1.end(), [](double g) { return std::isfinite(g); });
}

bool PreparedFormula::derivatives(std::span<const double> args, std::span<const int> argnos, double& value,
                                  std::span<double> grad) {
  if (grad.size() < argnos.size() || !evaluate(args, value)) return false;
  // The values of every slot are those of the evaluation; one pass of the
  // tangents per argument.
  for (const Operation& op : operations_) {
    if (op.code >= 1 && op.varies && !callDerivatives(op)) return false;
  }
  const double* const s = slots_.data();
  tangents_.resize(slots_.size());
  double* const t = tangents_.data();
  for (std::size_t i = 0; i < argnos.size(); ++i) {
    const int k = argnos[i];
    if (k < 1 || k > nargs_) return false;
    std::fill(tangents_.begin(), tangents_.end(), 0.0);
    t[k - 1] = 1.0;
    double d = 0.0;
    for (const Operation& op : operations_) {
      if (op.code >= 1) {
        // The chain rule through the call's own partial derivatives.
        d = 0.0;
        for (int j = 0; op.varies && j < op.count; ++j) {
          const auto at = static_cast<std::size_t>(op.first + j);
          const double dj = t[callOperands_[at]];
          if (dj != 0.0) d += partials_[at] * dj;
        }
        if (!std::isfinite(d)) return false;
        t[op.result] = d;
        continue;
      }
      const double x = s[op.a], dx = t[op.a];
      const double y = s[op.b], dy = t[op.b];
      switch (op.code) {
        case OP_PLUS:
          d = dx;
          break;
        case OP_NEG:
          d = -dx;
          break;
        case OP_ADD:
          d = dx + dy;
          break;
        case OP_SUB:
          d = dx - dy;
          break;
        case OP_MUL:
          d = dx * y + x * dy;
          break;
        case OP_DIV:
          d = (dx - s[op.result] * dy) / y;
          break;
        default:
          if (dx == 0.0 && dy == 0.0) {
            d = 0.0;
          } else if (x > 0.0) {
            d = y * std::pow(x, y - 1.0) * dx + (dy != 0.0 ? s[op.result] * std::log(x) * dy : 0.0);
          } else if (dy == 0.0 && (x < 0.0 || y >= 1.0)) {
            // A negative base has an integral exponent here (evaluate refused
            // any other); zero to a power of one or more has the slope y 0^(y-1).
            d = y == 1.0 ? dx : y * std::pow(x, y - 1.0) * dx;
          } else {
            return false;
          }
          break;
      }
      if (!std::isfinite(d)) return false;
      t[op.result] = d;
    }
    grad[i] = d;
  }
  return true;
}

void setFormulaStore(FormulaStore store) { g_store = std::move(store); }

void SYMINTEVAL(int sublib, int record, std::span<const double> args, bool bounded, double lower,
                double upper, double& value, int& status) {
  StoreSource source;
  interpretFunction(source, sublib, record, args, bounded, lower, upper, value, status);
}

void interpretFunction(FormulaSource& source, int sublib, int record, std::span<const double> args,
                       bool bounded, double lower, double upper, double& value, int& status) {
  status = 1;
  for (Level& lv : g_eval.levels) {
    lv.kind = DefinitionKind::kNone;
    lv.loaded = false;
  }
  if (sublib != SUBL_INTEGRAL && sublib != SUBL_FORMULA) return;
  std::vector<double>& ops = g_eval.operands;
  if (ops.capacity() < 20) ops.reserve(20);
  ops.assign(args.begin(), args.end());

  int L = 1;
  DefinitionKind kind = sublib == SUBL_INTEGRAL ? DefinitionKind::kIntegral : DefinitionKind::kFormula;
  int rec = record;
  bool entering = true;
  // A flagged library or surface call: the evaluation goes on, and its
  // failure is kept to the end, whatever later calls answer.
  bool flagged = false;
  double result = 0;  // value handed back from the level above
  static const int coord[1] = {1};

  for (;;) {
    Level& lv = g_eval.levels[static_cast<std::size_t>(L)];
    if (entering) {
      if (!load(source, lv, kind, rec)) return;
      if (kind == DefinitionKind::kFormula) {
        const FORMULAPROGRAM& p = lv.program;
        if (static_cast<int>(ops.size()) != p.narg) {
          noteFailure("Wrong number of arguments for formula function", rec);
          return;
        }
        lv.slots.assign(static_cast<std::size_t>(p.nslots()), 0.0);
        std::copy(ops.begin(), ops.end(), lv.slots.begin());
        std::copy(p.consts.begin(), p.consts.begin() + p.ncons, lv.slots.begin() + p.narg);
        lv.next = 1;
      } else {
        INTEGRALDATA& d = lv.data;
        if (static_cast<int>(ops.size()) != d.narg) {
          noteFailure("Wrong number of arguments for integration function", rec);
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
          for (int st = 0; st == 0;) {
            INTGPT(lv.I, lv.D, lv.positions, lv.integrandArgs);
            double v = 0.0;
            if (source.surface(d.funcno, lv.integrandArgs, v) != 0) flagged = true;
            INTGUP(lv.I, lv.D, v, result, st);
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
        if (tooDeep(L)) return;
        ops.assign(lv.integrandArgs.begin(), lv.integrandArgs.end());
        kind = d.sublib == SUBL_INTEGRAL ? DefinitionKind::kIntegral : DefinitionKind::kFormula;
        rec = d.funcno;
        ++L;
        continue;
      }
    } else if (lv.kind == DefinitionKind::kIntegral) {
      // The integrand's value at the last abscissa.
      int st = 0;
      double integral = 0;
      INTGUP(lv.I, lv.D, result, integral, st);
      if (st == 2) return;
      if (st == 0) {
        INTGPT(lv.I, lv.D, lv.positions, lv.integrandArgs);
        ops.assign(lv.integrandArgs.begin(), lv.integrandArgs.end());
        kind = lv.data.sublib == SUBL_INTEGRAL ? DefinitionKind::kIntegral : DefinitionKind::kFormula;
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
      const FORMULAPROGRAM& p = lv.program;
      const int slot = p.ops[static_cast<std::size_t>(kOperationWords * (lv.callerItem - 1) + 3)];
      lv.slots[static_cast<std::size_t>(slot - 1)] = result;
      lv.next = lv.callerItem + 1;
    }
    entering = false;
    if (lv.kind == DefinitionKind::kFormula) {
      const FORMULAPROGRAM& p = lv.program;
      bool descended = false;
      for (int n = lv.next; n <= p.nop(); ++n) {
        const int* w = &p.ops[static_cast<std::size_t>(kOperationWords * (n - 1))];
        const int code = w[0];
        const int count = w[1];
        const int first = w[2];
        ops.resize(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
          ops[static_cast<std::size_t>(j)] =
              lv.slots[static_cast<std::size_t>(p.operands[static_cast<std::size_t>(first - 1 + j)] - 1)];
        }
        double r = 0;
        int st = 0;
        CALSOP(code, ops, r, st);
        if (st == 2) return;
        if (st == 1) {
          const int fno = w[4];
          if (code == SUBL_FORMULA || code == SUBL_INTEGRAL) {
            if (tooDeep(L)) return;
            lv.callerItem = n;
            kind = code == SUBL_INTEGRAL ? DefinitionKind::kIntegral : DefinitionKind::kFormula;
            rec = fno;
            entering = true;
            ++L;
            descended = true;
            break;
          }
          if (code == SUBL_RESPONSE) {
            if (source.surface(fno, ops, r) != 0) flagged = true;
          } else if (code >= 1) {
            if (source.options(p, n) != 0) return;
            int flag[1] = {0};
            FUNLIBVAL(code, fno, coord, ops, "INITIAL", std::span<double>(&r, 1), flag);
            if (flag[0] != 0) flagged = true;
          } else {
            noteFailure("Damaged formula function", lv.record);
            return;
          }
        }
        lv.slots[static_cast<std::size_t>(w[3] - 1)] = r;
      }
      if (descended) continue;
      result = lv.slots[static_cast<std::size_t>(
          p.ops[static_cast<std::size_t>(kOperationWords * (p.nop() - 1) + 3)] - 1)];
    }
  finished:
    // Return from level L with RESULT.
    if (L == 1) {
      value = result;
      status = flagged ? 1 : 0;
      return;
    }
    // Given back under a formula; a formula integrand stays loaded, since it
    // is entered again at the next abscissa.
    if (g_eval.levels[static_cast<std::size_t>(L - 1)].kind == DefinitionKind::kFormula) lv.loaded = false;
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

void FUNEVAL(int sublib, int funcno, std::span<const int> coords, std::span<const double> args,
             std::string_view callText, std::span<double> values, std::span<int> flags) {
  if (values.empty() || flags.empty()) return;
  if (sublib == SUBL_FORMULA || sublib == SUBL_INTEGRAL) {
    int status = 0;
    SYMINTEVAL(sublib, funcno, args, false, 0, 0, values[0], status);
    flags[0] = status;
    return;
  }
  if (sublib == SUBL_RESPONSE) {
    // The surface is loaded for this one evaluation; one that cannot be
    // loaded is a failure, never an evaluation of a table that is not there.
    // The current surface of a caller is given back afterwards.
    const CURRENTSURFACE outer = currentSurface();
    int status = 0;
    PDSTRF(funcno, status);
    flags[0] = 1;
    if (status == 0) {
      RSFEVAL("FUNCVAL", args, {}, {}, {}, values[0], {}, {}, status);
      flags[0] = status;
      STFRRF();
    }
    currentSurface() = outer;
    return;
  }
  FUNLIBVAL(sublib, funcno, coords, args, callText, values, flags);
}

}  // namespace kestra
