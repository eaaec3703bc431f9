// The calculator's scanner and parser.
#include "ui/calculator/calculator_parser.hpp"

#include "base/text/string_kit.hpp"
#include "ui/calculator/calculator_machine.hpp"

namespace kestra {

namespace {

// The name a message shows for a symbol token: the name as the table keeps
// it (as first met), not as typed this time, since names are looked up
// without regard to case.
std::string calcSymbolName(const CalcToken& token) {
  const CalcSymbol* symbol = TsTtySymGet(token.symbol);
  return symbol != nullptr ? symbol->name : token.text;
}

struct CalcScanState {
  std::string text;
  std::size_t position = 0;
};

CalcScanState& calcScan() {
  static CalcScanState state;
  return state;
}

bool calcIsDigit(char c) { return c >= '0' && c <= '9'; }
bool calcIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the longest number at the position (0 for none): digits,
// optionally a point and digits, or a point and digits; then optionally an
// exponent letter D, d, E or e, a sign and digits.
std::size_t calcNumberLength(const std::string& t, std::size_t at) {
  std::size_t i = at;
  const auto digitsFrom = [&t](std::size_t k) {
    std::size_t n = 0;
    while (k + n < t.size() && calcIsDigit(t[k + n])) ++n;
    return n;
  };
  const std::size_t whole = digitsFrom(i);
  if (whole > 0) {
    i += whole;
    if (i < t.size() && t[i] == '.') i += 1 + digitsFrom(i + 1);
  } else if (i + 1 < t.size() && t[i] == '.' && calcIsDigit(t[i + 1])) {
    i += 1 + digitsFrom(i + 1);
  } else {
    return 0;
  }
  if (i < t.size() && (t[i] == 'd' || t[i] == 'D' || t[i] == 'e' || t[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    const std::size_t exponent = digitsFrom(j);
    if (exponent > 0) i = j + exponent;
  }
  return i - at;
}

// Binding of the binary operators: 0 for a token that is none.
constexpr int kCalcAdditive = 1;
constexpr int kCalcMultiplicative = 2;
constexpr int kCalcPower = 4;  // above the unary signs (3)

int calcBinaryLevel(int code) {
  switch (code) {
    case '+':
    case '-':
      return kCalcAdditive;
    case '*':
    case '/':
      return kCalcMultiplicative;
    case CALC_TOKEN_POW:
      return kCalcPower;
    default:
      return 0;
  }
}

CalcOp calcBinaryOp(int code) {
  switch (code) {
    case '+':
      return CalcOp::ADD;
    case '-':
      return CalcOp::SUB;
    case '*':
      return CalcOp::MUL;
    case '/':
      return CalcOp::DIV;
    default:
      return CalcOp::POW;
  }
}

// How a piece of the parse ended: it went on; a token fitted nowhere; the
// parse must end at once (stack, program area or symbol table full, with
// their messages); a "bad" rule was reduced (its message printed).
enum class CalcStep { Ok, Error, Abort, Bad };

// Where an error is taken up: the innermost state on the parser's stack that
// accepts the error token.
enum class CalcRecovery { List, Show, Undefined, IllegalArgument };

class CalcParser {
 public:
  int parse();

 private:
  const CalcToken& peek();
  CalcToken take();
  bool shift();
  void reduce(int length) { depth_ -= length - 1; }
  bool code(bool appended) {
    if (!appended) aborted_ = true;
    return appended;
  }

  CalcStep statement();
  int showStatement();
  CalcStep expression(int level);
  CalcStep rest(int level);
  CalcStep operand();
  CalcStep arguments(int& count);
  CalcStep valueOf(const CalcToken& name);
  int recover();
  int discard();
  CalcStep aborted() const { return CalcStep::Abort; }

  CalcToken lookahead_;
  bool haveLookahead_ = false;
  int depth_ = 0;
  bool aborted_ = false;
  CalcRecovery recovery_ = CalcRecovery::List;
  std::string recoveryName_;
};

const CalcToken& CalcParser::peek() {
  if (!haveLookahead_) {
    lookahead_ = TsCalcLex();
    haveLookahead_ = true;
    if (lookahead_.code < 0) aborted_ = true;
  }
  return lookahead_;
}

CalcToken CalcParser::take() {
  peek();
  haveLookahead_ = false;
  return std::move(lookahead_);
}

// Pushes one state; the stack holds CALC_PARSE_DEPTH states.
bool CalcParser::shift() {
  if (depth_ >= CALC_PARSE_DEPTH) {
    TsCalcError("yacc stack overflow");
    aborted_ = true;
    return false;
  }
  ++depth_;
  return true;
}

int CalcParser::parse() {
  depth_ = 1;              // the start state
  if (!shift()) return 0;  // list: empty
  for (;;) {
    const int next = peek().code;
    if (aborted_) return 0;
    if (next == 0) return 0;
    if (next == '\n') {
      take();
      return code(TsCalcCode(CalcOp::STOP)) ? 1 : 0;
    }
    if (next == CALC_TOKEN_SHOW) return showStatement();
    switch (statement()) {
      case CalcStep::Ok:
        break;
      case CalcStep::Error:
        return recover();
      case CalcStep::Abort:
      case CalcStep::Bad:
        return 0;
    }
  }
}

// One statement at the list level, reduced into the list when it is Ok.
CalcStep CalcParser::statement() {
  recovery_ = CalcRecovery::List;
  const int next = peek().code;
  switch (next) {
    case CALC_VAR:
    case CALC_UNDEF:
    case CALC_CONST:
    case CALC_FUNC:
    case CALC_PROC: {
      const CalcToken name = take();
      if (!shift()) return aborted();
      const int after = peek().code;
      if (aborted_) return aborted();
      if (after == '=') {
        if (next == CALC_UNDEF) {
          recovery_ = CalcRecovery::Undefined;
          recoveryName_ = calcSymbolName(name);
        }
        take();
        if (!shift()) return aborted();
        const CalcStep step = expression(kCalcAdditive);
        if (step != CalcStep::Ok) return step;
        reduce(3);
        switch (next) {
          case CALC_CONST:
            TsCalcError(calcSymbolName(name), "is a constant");
            return CalcStep::Bad;
          case CALC_FUNC:
            TsCalcError(calcSymbolName(name), "is a builtin function");
            return CalcStep::Bad;
          case CALC_PROC:
            TsCalcError(calcSymbolName(name), "is a builtin procedure");
            return CalcStep::Bad;
          default:
            if (!code(TsCalcCodeSymbol(CalcOp::VARREF, name.symbol)) || !code(TsCalcCode(CalcOp::ASSIGN)))
              return aborted();
            // The name is a variable from now on, so that statements after
            // it on the line may use it.
            TsCalcMarkPendingVariable(name.symbol);
            return CalcStep::Ok;
        }
      }
      if (next == CALC_UNDEF) {
        recovery_ = CalcRecovery::Undefined;
        recoveryName_ = calcSymbolName(name);
        return CalcStep::Error;
      }
      if (next == CALC_FUNC || next == CALC_PROC) {
        if (after != '(') return CalcStep::Error;
        recovery_ = CalcRecovery::IllegalArgument;
        recoveryName_ = calcSymbolName(name);
        int count = 0;
        const CalcStep step = arguments(count);
        if (step != CalcStep::Ok) return step;
        recovery_ = CalcRecovery::List;
        reduce(2);
        if (!code(TsCalcCodeCall(next == CALC_FUNC ? CalcOp::CALLFN : CalcOp::CALLPROC, name.symbol, count)))
          return aborted();
        if (next == CALC_PROC) return CalcStep::Ok;
      } else {
        const CalcStep step = valueOf(name);
        if (step != CalcStep::Ok) return step;
      }
      const CalcStep step = rest(kCalcAdditive);
      if (step != CalcStep::Ok) return step;
      return code(TsCalcCode(CalcOp::EMIT)) ? CalcStep::Ok : aborted();
    }
    case CALC_TOKEN_STRING: {
      CalcToken text = take();
      if (!shift()) return aborted();
      return code(TsCalcCodeText(std::move(text.text))) ? CalcStep::Ok : aborted();
    }
    default: {
      const CalcStep step = expression(kCalcAdditive);
      if (step != CalcStep::Ok) return step;
      return code(TsCalcCode(CalcOp::EMIT)) ? CalcStep::Ok : aborted();
    }
  }
}

// A statement beginning with SHOW; it ends the parse.
int CalcParser::showStatement() {
  const CalcToken show = take();
  recovery_ = CalcRecovery::Show;
  recoveryName_ = show.text;
  if (!shift()) return 0;
  const CalcToken& next = peek();
  if (aborted_) return 0;
  int described = -1;
  CalcStep step = CalcStep::Ok;
  switch (next.code) {
    case '\n':
      described = show.symbol;
      break;
    case CALC_VAR:
    case CALC_CONST:
    case CALC_FUNC:
    case CALC_PROC:
    case CALC_UNDEF:
    case CALC_TOKEN_SHOW: {
      const CalcToken name = take();
      if (!shift()) return 0;
      const int after = peek().code;
      if (aborted_) return 0;
      if (after == '\n') {
        described = name.symbol;
        break;
      }
      if (name.code == CALC_VAR || name.code == CALC_CONST) {
        step = valueOf(name);
      } else if (name.code == CALC_FUNC && after == '(') {
        int count = 0;
        step = arguments(count);
        if (step == CalcStep::Ok) {
          reduce(2);
          if (!code(TsCalcCodeCall(CalcOp::CALLFN, name.symbol, count))) return 0;
        }
      } else {
        step = CalcStep::Error;
      }
      if (step == CalcStep::Ok) step = rest(kCalcAdditive);
      break;
    }
    default:
      step = expression(kCalcAdditive);
  }
  if (step == CalcStep::Error) return recover();
  if (step != CalcStep::Ok) return 0;
  if (peek().code != '\n') return aborted_ ? 0 : recover();
  take();
  if (!shift()) return 0;
  if (described >= 0) {
    TsTtySymShow(described);
  } else if (!code(TsCalcCode(CalcOp::PRINT))) {
    return 0;
  }
  return code(TsCalcCode(CalcOp::STOP)) ? 1 : 0;
}

CalcStep CalcParser::expression(int level) {
  const CalcStep step = operand();
  if (step != CalcStep::Ok) return step;
  return rest(level);
}

// The binary operators after a complete left operand, as long as they bind
// at least as tightly as the level.
CalcStep CalcParser::rest(int level) {
  for (;;) {
    const int op = peek().code;
    if (aborted_) return aborted();
    const int binding = calcBinaryLevel(op);
    if (binding == 0 || binding < level) return CalcStep::Ok;
    take();
    if (!shift()) return aborted();
    // POW is right-associative, the others left-associative.
    const CalcStep step = expression(binding == kCalcPower ? binding : binding + 1);
    if (step != CalcStep::Ok) return step;
    reduce(3);
    if (!code(TsCalcCode(calcBinaryOp(op)))) return aborted();
  }
}

// The code of a variable or constant operand that has been shifted.
CalcStep CalcParser::valueOf(const CalcToken& name) {
  reduce(1);
  if (name.code == CALC_VAR) {
    return code(TsCalcCodeSymbol(CalcOp::VARREF, name.symbol)) && code(TsCalcCode(CalcOp::EVAL))
               ? CalcStep::Ok
               : aborted();
  }
  const CalcSymbol* s = TsTtySymGet(name.symbol);
  return code(TsCalcCodeNumber(s != nullptr ? s->value : 0.0)) ? CalcStep::Ok : aborted();
}

// One operand: a number, a variable, a constant, a function call, a
// parenthesised expression or a signed operand.
CalcStep CalcParser::operand() {
  const int next = peek().code;
  if (aborted_) return aborted();
  switch (next) {
    case CALC_TOKEN_NUMBER: {
      const CalcToken number = take();
      if (!shift()) return aborted();
      reduce(1);
      return code(TsCalcCodeNumber(number.number)) ? CalcStep::Ok : aborted();
    }
    case CALC_VAR:
    case CALC_CONST: {
      const CalcToken name = take();
      if (!shift()) return aborted();
      return valueOf(name);
    }
    case CALC_FUNC: {
      const CalcToken name = take();
      if (!shift()) return aborted();
      if (peek().code != '(') return aborted_ ? aborted() : CalcStep::Error;
      int count = 0;
      const CalcStep step = arguments(count);
      if (step != CalcStep::Ok) return step;
      reduce(2);
      return code(TsCalcCodeCall(CalcOp::CALLFN, name.symbol, count)) ? CalcStep::Ok : aborted();
    }
    case '(': {
      take();
      if (!shift()) return aborted();
      const CalcStep step = expression(kCalcAdditive);
      if (step != CalcStep::Ok) return step;
      if (peek().code != ')') return aborted_ ? aborted() : CalcStep::Error;
      take();
      if (!shift()) return aborted();
      reduce(3);
      return CalcStep::Ok;
    }
    case '-':
    case '+': {
      take();
      if (!shift()) return aborted();
      // A sign binds more tightly than '*' and less than POW: -2**2 is
      // -(2**2) and -a*b is (-a)*b.
      const CalcStep step = expression(kCalcPower);
      if (step != CalcStep::Ok) return step;
      reduce(2);
      if (next == '-' && !code(TsCalcCode(CalcOp::NEG))) return aborted();
      return CalcStep::Ok;
    }
    default:
      return CalcStep::Error;
  }
}

// '(' [expr {',' expr}] ')', the '(' being the lookahead.
CalcStep CalcParser::arguments(int& count) {
  count = 0;
  take();
  if (!shift()) return aborted();
  if (peek().code == ')') {
    take();
    if (!shift()) return aborted();
    reduce(2);
    return CalcStep::Ok;
  }
  for (;;) {
    const CalcStep step = expression(kCalcAdditive);
    if (step != CalcStep::Ok) return step;
    reduce(count == 0 ? 1 : 3);
    ++count;
    const int next = peek().code;
    if (aborted_) return aborted();
    if (next == ')') {
      take();
      if (!shift()) return aborted();
      reduce(3);
      return CalcStep::Ok;
    }
    if (next != ',') return CalcStep::Error;
    take();
    if (!shift()) return aborted();
  }
}

// A token fitted nowhere: the message, then the error token is taken up by
// the innermost state that accepts it. Every recovery ends the parse with 0.
int CalcParser::recover() {
  TsCalcError("syntax error");
  switch (recovery_) {
    case CalcRecovery::Show: {
      const int show = TsTtySymLookup("show");
      if (show >= 0) TsTtySymShow(show);
      return 0;
    }
    case CalcRecovery::Undefined:
      TsCalcError(recoveryName_, "is undefined");
      return 0;
    case CalcRecovery::IllegalArgument:
      TsCalcError("Illegal argument in", recoveryName_);
      return 0;
    case CalcRecovery::List:
      break;
  }
  return discard();
}

// At the list level: tokens are discarded up to the line end (error '\n').
int CalcParser::discard() {
  for (;;) {
    const int next = peek().code;
    if (aborted_ || next == 0) return 0;
    take();
    if (next == '\n') return 0;
  }
}

}  // namespace

void TsCalcSetText(std::string_view text) {
  if (TsCalcRunning()) return;
  CalcScanState& s = calcScan();
  s.text.assign(text);
  bool carriageReturn = false;
  for (char& c : s.text) {
    if (c == '\r') {
      c = '\n';
      carriageReturn = true;
    }
  }
  if (!carriageReturn) s.text += '\n';
  s.position = 0;
}

int TsCalcParse() {
  if (TsCalcRunning()) {
    TsCalcError("Calculator text inside a running calculator text is refused");
    return 0;
  }
  calcScan().position = 0;
  CalcParser parser;
  const int result = parser.parse();
  if (result == 0) {
    TsCalcReset();
    TsCalcForgetPending();
  }
  return result;
}

CalcToken TsCalcLex() {
  CalcScanState& s = calcScan();
  const std::string& t = s.text;
  std::size_t& at = s.position;
  for (;;) {
    if (at >= t.size()) return CalcToken{};
    if (t[at] == ' ' || t[at] == '\t') {
      ++at;
    } else if (t[at] == '\\' && at + 1 < t.size() && t[at + 1] == '\n') {
      at += 2;
    } else {
      break;
    }
  }
  CalcToken token;
  const char c = t[at];
  if (const std::size_t length = calcNumberLength(t, at); length > 0) {
    double value = 0.0;
    // An overflowing number keeps the value the conversion gives.
    SkToDouble(t.substr(at, length), value);
    at += length;
    token.code = CALC_TOKEN_NUMBER;
    token.number = value;
    return token;
  }
  if (c == '?') {
    ++at;
    token.code = CALC_TOKEN_SHOW;
    token.symbol = TsTtySymLookup("show");
    token.text = "show";
    return token;
  }
  if (calcIsLetter(c)) {
    std::size_t end = at + 1;
    while (end < t.size() && (calcIsLetter(t[end]) || calcIsDigit(t[end]) || t[end] == '_')) ++end;
    token.text = t.substr(at, end - at);
    at = end;
    token.symbol = TsTtySymLookup(token.text);
    if (token.symbol < 0) token.symbol = TsTtySymInstall(token.text, nullptr, CALC_UNDEF, 0.0);
    if (token.symbol < 0) {
      token.code = -1;
      return token;
    }
    token.code = TsTtySymGet(token.symbol)->kind;
    return token;
  }
  if (c == '"') {
    const std::size_t close = t.find('"', at + 1);
    if (close != std::string::npos) {
      token.code = CALC_TOKEN_STRING;
      token.text = t.substr(at + 1, close - at - 1);
      at = close + 1;
      return token;
    }
  }
  if (c == '*' && at + 1 < t.size() && t[at + 1] == '*') {
    at += 2;
    token.code = CALC_TOKEN_POW;
    return token;
  }
  ++at;
  token.code = c == '\0' ? CALC_TOKEN_STRAY : static_cast<int>(static_cast<unsigned char>(c));
  return token;
}

}  // namespace kestra
