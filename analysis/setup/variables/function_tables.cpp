// The run's function tables (FNTABS) and the evaluation of formula, integration (FSYMEV) and
// response-surface (FNRSEV) functions from them.
#include "analysis/setup/variables/function_tables.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/setup/variables/function_option_codes.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/formula_parser.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/function_information.hpp"
#include "functions/function_query.hpp"
#include "functions/formulas/integration_records.hpp"
#include "functions/formulas/response_surface.hpp"
#include "functions/formulas/surface_records.hpp"

namespace kestra {
namespace {

// Copies the formulas, integrations and response surfaces a run can reach into the work areas and
// evaluates them from there. DRREFU starts from the function variables, has DRSYFO, DRINFO and
// DRRFFO build one block per function, adds the user-defined functions they call to its list, and
// then writes one table per kind. The tables hang on g_fntabs, which must be filled before FSYMEV,
// prepareRunFormula or FNRSEV can find a function. A builder that fails gives its work space back
// through Marks.
FNTABS g_fntabs;

// Words of the set-up blocks (1-based, as in the header).
constexpr int kFormulaWords = 12;
constexpr int kIntegralWords = 11;
constexpr int kSurfaceWords = 5;

bool userDefined(int sublib) {
  return sublib == SUBL_FORMULA || sublib == SUBL_INTEGRAL || sublib == SUBL_RESPONSE;
}

// The block of FUNCNO in the table of N entries at P, or 0.
int blockOf(int p, int n, int funcno) {
  // Entry i occupies IW(P + 2i) for the number and IW(P + 2i + 1) for the block. With N = 0
  // nothing is read, which lets an absent table keep position 0.
  for (int i = 0; i < n; ++i) {
    if (IW(p + 2 * i) == funcno) return IW(p + 2 * i + 1);
  }
  return 0;
}

void notInRun(std::string_view kind, int funcno) {
  MSGPUT("Programming error: the run's function tables hold no");
  MSGADDTXT(1, kind);
  MSGADDTXT(1, "function no.");
  MSGADDINT(1, funcno);
  MSGUSE(2);
}

void cannotSetUpFunction(std::string_view what, int funcno) {
  MSGPUT("Cannot set up");
  MSGADDTXT(1, what);
  MSGADDTXT(1, "function no.");
  MSGADDINT(1, funcno);
  MSGADDTXT(1, "for the analysis");
  MSGUSE(2);
}

// The marks of the three areas on entry, given back when the scope ends: the
// tables of a function are kept for the run only when all of them were built.
// A character release also raises that area's high-water mark, so an exit
// that took nothing keeps rather than releases.
class Marks {
 public:
  explicit Marks(std::string_view label) : areas_(label), characters_(label) {}
  // Both marks are kept together because blocks in the integer area hold positions in the
  // character area, which would otherwise point at released space.
  void keep() {
    areas_.keep();
    characters_.keep();
  }

 private:
  ScopedAreaMarks areas_;
  ScopedCharacterMark characters_;
};

// A text of the function library cut at its first blank and at WIDTH.
std::string firstWord(std::string_view code, int sublib, int funcno, int r, int s, std::size_t width) {
  std::string text(80, ' ');
  int status = 0;
  PIGECH(code, sublib, funcno, r, s, text, status);
  // Without a blank, find returns npos, hence the fallback to the full size. "Wall load" with
  // WIDTH 12 gives "Wall"; a text that begins with a blank gives an empty string.
  const std::size_t blank = text.find(' ');
  text.resize(std::min({blank == std::string::npos ? text.size() : blank, width}));
  return text;
}

// The text block of function FUNCNO of SUBLIB with NARG arguments; LABEL
// names the routine in the allocation labels. False when there is no room.
bool textBlock(int sublib, int funcno, int narg, std::string_view label, int& block) {
  // The order of these pushes fixes the layout: text k goes to the word pair at offset 1 + 2k. The
  // first argument's name is k = 2, so it lands at offset 5, word 6 in the header's 1-based count.
  std::vector<std::string> texts;
  texts.push_back(firstWord("FUNCNAME", sublib, funcno, 0, 0, 12));
  texts.push_back(firstWord("FUNCDESC", sublib, funcno, 0, 0, 80));
  for (int q = 1; q <= narg; ++q) {
    texts.push_back(firstWord("ARGNAME", sublib, funcno, narg, q, 12));
    texts.push_back(firstWord("ARGDESC", sublib, funcno, narg, q, 12));
  }
  const int words = 5 + 4 * narg;
  const std::string l(label);
  if (!IVEC(words, block, l + " 6")) return false;
  IW(block) = words;
  int total = 0;
  for (const std::string& t : texts) total += static_cast<int>(t.size());
  int c = 0;
  if (total > 0 && !CVEC(total, c, l + " 7")) return false;
  int at = c;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const int n = static_cast<int>(texts[k].size());
    const int w = block + 1 + 2 * static_cast<int>(k);
    IW(w) = n > 0 ? at : 0;
    IW(w + 1) = n;
    if (n > 0) std::ranges::copy(texts[k], CWS(at, n).begin());
    at += n;
  }
  return true;
}

// Copies V into a new block of the integer or real area (at least one
// element); false when there is no room.
bool storeInts(const std::vector<int>& v, int& p, std::string_view label) {
  // An empty V still takes one element, so P is a real position whose single word is 0; otherwise
  // the copy overwrites that zero.
  if (!IVEC(std::max<int>(static_cast<int>(v.size()), 1), p, label)) return false;
  IW(p) = 0;
  std::ranges::copy(v, IWS(p, static_cast<int>(v.size())).begin());
  return true;
}

// The run's functions as the interpreter reads them.
class RunTables final : public FormulaSource {
 public:
  bool formula(int funcno, FORMULAPROGRAM& p) override {
    const FNTABS& t = g_fntabs;
    const int b = blockOf(t.PSF, t.NSF, funcno);
    if (b == 0) {
      notInRun("formula", funcno);
      return false;
    }
    const int nop = IW(b + 1);
    const int ncons = IW(b + 3);
    const int nreal = IW(b + 4);
    p.narg = IW(b);
    p.ncons = ncons;
    const std::span<const int> ops = IWS(IW(b + 2), kOperationWords * nop);
    p.ops.assign(ops.begin(), ops.end());
    const std::span<const int> operands = IWS(IW(b + 7), IW(b + 6));
    p.operands.assign(operands.begin(), operands.end());
    // The constants come first among the stored reals, so with 2 constants and 3 reals the program
    // receives the first 2 and the option value is left out.
    const std::span<const double> consts = RWS(IW(b + 5), std::min(ncons, nreal));
    p.consts.assign(consts.begin(), consts.end());
    return true;
  }
  bool integral(int funcno, INTEGRALDATA& d) override {
    const FNTABS& t = g_fntabs;
    const int b = blockOf(t.PIF, t.NIF, funcno);
    if (b == 0) {
      notInRun("integration", funcno);
      return false;
    }
    const int ifnarg = IW(b + 3);
    d.narg = IW(b);
    d.sublib = IW(b + 1);
    d.funcno = IW(b + 2);
    d.lowerArg = std::max(IW(b + 4), 0);
    d.upperArg = std::max(IW(b + 5), 0);
    const std::span<const double> r = RWS(IW(b + 6), 3);
    d.lower = r[0];
    d.upper = r[1];
    d.tolerance = r[2];
    const std::span<const int> map = IWS(IW(b + 7), ifnarg);
    d.map.assign(map.begin(), map.end());
    const std::span<const double> fixed = RWS(IW(b + 8), ifnarg);
    d.fixed.assign(fixed.begin(), fixed.end());
    d.method = IW(b + 10);
    return true;
  }
  int options(const FORMULAPROGRAM& p, int op) override {
    // Word 6 of operation OP is its option block: with six words per operation, OP = 3 gives index
    // 6 * 2 + 5 = 17. A block of 0 makes FNOPBL clear the pending options, so those of an earlier
    // call do not carry over.
    FNOPBL(p.ops[static_cast<std::size_t>(kOperationWords * (op - 1) + 5)]);
    return 0;
  }
  int surface(int funcno, std::span<const double> args, double& value) override {
    int status = 0;
    FNRSEV(funcno, args, value, status);
    return status;
  }
};

// The function library's view of the tables.
void installRunTables() {
  // Counts and positions are handed over by value, so the library keeps the old tables until this
  // runs again after a change to g_fntabs. Slot 0 holds formulas, 1 integrations and 2 response
  // surfaces.
  const FNTABS& t = g_fntabs;
  FUNCTIONRUNTABLES r;
  r.count[0] = t.NSF;
  r.position[0] = t.PSF;
  r.count[1] = t.NIF;
  r.position[1] = t.PIF;
  r.count[2] = t.NRF;
  r.position[2] = t.PRF;
  r.integer = [](int p, int& word) {
    if (!IwInside(p, 1)) return false;
    word = IW(p);
    return true;
  };
  r.characters = [](int c, int m, std::string& text) {
    if (m < 0 || !CwInside(c, m)) return false;
    const std::span<const char> chars = CWS(c, m);
    text.assign(chars.begin(), chars.end());
    return true;
  };
  setFunctionRunTables(std::move(r));
}

// One function found by the discovery walk.
struct Found {
  int sublib = 0;
  int funcno = 0;
  int block = 0;
};

// The index of FUNCNO of SUBLIB in LIST, appended when new.
int listed(std::vector<Found>& list, int sublib, int funcno) {
  for (std::size_t k = 0; k < list.size(); ++k) {
    if (list[k].sublib == sublib && list[k].funcno == funcno) return static_cast<int>(k);
  }
  list.push_back(Found{sublib, funcno, 0});
  return static_cast<int>(list.size()) - 1;
}

// The first function of a cycle of CALLS (pairs of list indexes), or -1.
int selfReference(int n, const std::vector<std::pair<int, int>>& calls) {
  // Depth-first walk with an explicit path. Calls (0,1), (1,2), (2,1) put 0, 1 and 2 on the path;
  // the third call meets 1 in state 1 and returns 1. A function reached again after it is done has
  // state 2 and is no cycle.
  std::vector<int> state(static_cast<std::size_t>(n), 0);  // 0 new, 1 on the path, 2 done
  std::vector<std::pair<int, std::size_t>> path;
  for (int start = 0; start < n; ++start) {
    if (state[static_cast<std::size_t>(start)] != 0) continue;
    path.emplace_back(start, 0);
    state[static_cast<std::size_t>(start)] = 1;
    while (!path.empty()) {
      auto& [at, next] = path.back();
      bool pushed = false;
      while (next < calls.size()) {
        const auto [from, to] = calls[next++];
        if (from != at) continue;
        if (state[static_cast<std::size_t>(to)] == 1) return to;
        if (state[static_cast<std::size_t>(to)] == 0) {
          state[static_cast<std::size_t>(to)] = 1;
          // emplace_back can reallocate PATH and leave AT and NEXT dangling, so the inner loop
          // must be left at once; the next turn binds them anew.
          path.emplace_back(to, 0);
          pushed = true;
          break;
        }
      }
      if (!pushed) {
        state[static_cast<std::size_t>(path.back().first)] = 2;
        path.pop_back();
      }
    }
  }
  return -1;
}

}  // namespace

void installFunctionRunTables() { installRunTables(); }

FNTABS& Fntabs() { return g_fntabs; }

void DRREFU(int& status) {
  status = 0;
  FNTABS& t = g_fntabs;
  // The old tables are withdrawn first, from the evaluators, the library and the current surface
  // alike, so a failed build leaves no positions from an earlier run in use.
  t = FNTABS{};
  FNTABON() = 0;
  setFunctionRunTables(FUNCTIONRUNTABLES{});
  currentSurface().nterm = 0;
  Marks marks("DRREFU END");

  std::vector<Found> list;
  list.reserve(static_cast<std::size_t>(std::max(Anptrb().NVAR, 100)));
  std::vector<std::pair<int, int>> calls;
  for (int v = 1; v <= Anptrb().NVAR; ++v) {
    if (GTVTYP(v) != VARKIND::FUNCTION) continue;
    int sublib = 0, funcno = 0;
    GTVFUN(v, sublib, funcno);
    if (userDefined(sublib)) listed(list, sublib, funcno);
  }
  // A formula that cannot be compiled ends the walk; an integration or a
  // surface that cannot be set up fails the run after the walk has reported
  // every other one.
  for (std::size_t k = 0; k < list.size(); ++k) {
    // F is a copy because listed may append to LIST and reallocate it. The loop reads the size
    // afresh, so appended functions are set up in later turns: formula 12 calling integration 5
    // grows a one-entry list to two.
    const Found f = list[k];
    int block = 0;
    int st = 0;
    if (f.sublib == SUBL_INTEGRAL) {
      int isub = 0, ifun = 0;
      DRINFO(f.funcno, block, isub, ifun, st);
      if (st == 0 && userDefined(isub)) calls.emplace_back(static_cast<int>(k), listed(list, isub, ifun));
    } else if (f.sublib == SUBL_RESPONSE) {
      DRRFFO(f.funcno, block, st);
    } else {
      DRSYFO(f.funcno, block, st);
      if (st != 0) {
        status = 1;
        break;
      }
      const int nop = IW(block + 1);
      const int ops = IW(block + 2);
      for (int op = 0; op < nop; ++op) {
        // For a call, the first word of an operation holds the sublibrary and the fifth the
        // function number; for OP = 2 they stand at OPS + 12 and OPS + 16.
        const int code = IW(ops + kOperationWords * op);
        if (userDefined(code))
          calls.emplace_back(static_cast<int>(k), listed(list, code, IW(ops + kOperationWords * op + 4)));
      }
    }
    if (st != 0) status = 1;
    list[k].block = block;
  }
  // CALLS is complete only when no set-up failed, so the cycle test is skipped otherwise.
  if (status == 0) {
    const int cycle = selfReference(static_cast<int>(list.size()), calls);
    if (cycle >= 0) {
      const Found& f = list[static_cast<std::size_t>(cycle)];
      MSGPUT("Function");
      MSGADDTXT(1, firstWord("FUNCNAME", f.sublib, f.funcno, 0, 0, 12));
      MSGADDTXT(1, "calls itself, directly or through other functions.");
      MSGPUT("Such a function cannot be evaluated.");
      MSGUSE(2);
      status = 1;
    }
  }
  // The three tables, each only when its kind occurs.
  struct Kind {
    int sublib;
    int* count;
    int* position;
    const char* label;
  };
  const Kind kinds[] = {{SUBL_INTEGRAL, &t.NIF, &t.PIF, "DRREFU 1"},
                        {SUBL_RESPONSE, &t.NRF, &t.PRF, "DRREFU 2"},
                        {SUBL_FORMULA, &t.NSF, &t.PSF, "DRREFU 3"}};
  for (const Kind& kind : kinds) {
    if (status != 0) break;
    const int n = static_cast<int>(
        std::ranges::count_if(list, [&](const Found& f) { return f.sublib == kind.sublib; }));
    if (n == 0) continue;
    int p = 0;
    if (!IVEC(2 * n, p, kind.label)) {
      status = 1;
      break;
    }
    int i = 0;
    for (const Found& f : list) {
      if (f.sublib != kind.sublib) continue;
      IW(p + 2 * i) = f.funcno;
      IW(p + 2 * i + 1) = f.block;
      ++i;
    }
    *kind.count = n;
    *kind.position = p;
  }
  if (status != 0) {
    // An earlier kind may already have stored its count when a later table finds no room, so the
    // whole structure is reset; the marks then release the blocks it referred to.
    t = FNTABS{};
    return;
  }
  marks.keep();
  t.LIF = t.NIF >= 1;
  t.LRF = t.NRF >= 1;
  t.LSF = t.NSF >= 1;
  installRunTables();
  // The information queries of all three kinds follow the formula flag.
  FNTABON() = t.LSF ? 1 : 0;
}

// The record is read and compiled before work space is taken, so a formula that fails there needs
// no release. BLOCK is assigned last, once the twelve words are complete.
void DRSYFO(int funcno, int& block, int& status) {
  status = 0;
  block = 0;
  SYMCODE code;
  FORMULAPROGRAM program;
  if (!readFormulaRecord(funcno, code) || !SYMPROGRAM(code, program)) {
    cannotSetUpFunction("formula", funcno);
    status = 1;
    return;
  }
  Marks marks("DRSYFO END");
  auto fail = [&] {
    block = 0;
    status = 1;
  };
  const int nop = program.nop();
  int b = 0, pops = 0, preal = 0, popnd = 0, pint = 0, ptext = 0;
  if (!IVEC(kFormulaWords, b, "DRSYFO 1") || !IVEC(kOperationWords * nop, pops, "DRSYFO 2") ||
      !RVEC(std::max<int>(static_cast<int>(code.dsym.size()), 1), preal, "DRSYFO 3") ||
      !storeInts(program.operands, popnd, "DRSYFO 4") || !storeInts(code.intinf, pint, "DRSYFO 5")) {
    return fail();
  }
  std::ranges::copy(code.dsym, RWS(preal, static_cast<int>(code.dsym.size())).begin());
  std::ranges::copy(program.ops, IWS(pops, kOperationWords * nop).begin());
  // Library calls: their option blocks in place of the token numbers.
  int optionStatus = 0;
  for (int op = 0; op < nop; ++op) {
    int* w = &IW(pops + kOperationWords * op);
    // Word 6 arrives holding the call's token number. It is saved and the word cleared, so an
    // operation without options ends with 0, which means no option block.
    const int tok = w[5];
    w[5] = 0;
    if (w[0] < 1) continue;
    int nopt = 0;
    int st = 0;
    PIFLIB("NOPT", w[0], w[4], nopt, st);
    if (st != 0) return fail();
    if (nopt <= 0) continue;
    std::vector<int> pairs;
    // The options must stand directly after the call's token: with TOK = 4 and two options, they
    // are tokens 5 and 6. The range test comes first so that CLS is not indexed past the last
    // token.
    for (int k = tok + 1; k <= tok + nopt; ++k) {
      if (k > code.ntok() || code.cls[static_cast<std::size_t>(k - 1)] != "FOptn") {
        cannotSetUpFunction("formula", funcno);
        return fail();
      }
      pairs.push_back(code.tokens[static_cast<std::size_t>(kTokenWords * (k - 1) + 3)]);
      pairs.push_back(code.tokens[static_cast<std::size_t>(kTokenWords * (k - 1) + 4)]);
    }
    int ob = 0;
    DRREF1(w[0], w[4], pairs, code.txtinf, code.intinf, code.dsym, ob, st);
    // The first failure is remembered and the loop goes on, so later calls still get their option
    // blocks; this call's word becomes 0.
    if (st != 0 && optionStatus == 0) optionStatus = st;
    IW(pops + kOperationWords * op + 5) = st == 0 ? ob : 0;
  }
  if (!textBlock(SUBL_FORMULA, funcno, program.narg, "DRSYFO", ptext)) return fail();
  const int words[kFormulaWords] = {program.narg,
                                    nop,
                                    pops,
                                    program.ncons,
                                    static_cast<int>(code.dsym.size()),
                                    preal,
                                    static_cast<int>(program.operands.size()),
                                    popnd,
                                    program.nslots(),
                                    static_cast<int>(code.intinf.size()),
                                    pint,
                                    ptext};
  std::ranges::copy(words, IWS(b, kFormulaWords).begin());
  marks.keep();
  block = b;
  // Even after a failed option block the work space stays taken and BLOCK is set. DRREFU treats
  // the nonzero status as a failure and releases the space through its own marks.
  status = optionStatus;
}

// The block stores one length for both the map and the constants, which is why unequal sizes are
// refused. SUBLIB and INTEGRAND are assigned on success only, so a caller must test STATUS before
// using them.
void DRINFO(int funcno, int& block, int& sublib, int& integrand, int& status) {
  status = 0;
  block = 0;
  INTEGRALDATA d;
  if (!PDGEINTDAT(funcno, d) || d.map.size() != d.fixed.size()) {
    cannotSetUpFunction("integration", funcno);
    status = 1;
    return;
  }
  Marks marks("DRINFO END");
  const int ifnarg = static_cast<int>(d.map.size());
  int b = 0, pr = 0, pmap = 0, pfix = 0, ptext = 0;
  if (!IVEC(kIntegralWords, b, "DRINFO 1") || !RVEC(3, pr, "DRINFO 2") ||
      !storeInts(d.map, pmap, "DRINFO 3") || !RVEC(std::max(ifnarg, 1), pfix, "DRINFO 4") ||
      !textBlock(SUBL_INTEGRAL, funcno, d.narg, "DRINFO", ptext)) {
    status = 1;
    return;
  }
  RW(pr) = d.lower;
  RW(pr + 1) = d.upper;
  RW(pr + 2) = d.tolerance;
  std::ranges::copy(d.fixed, RWS(pfix, ifnarg).begin());
  const int words[kIntegralWords] = {d.narg, d.sublib, d.funcno, ifnarg, d.lowerArg, d.upperArg,
                                     pr,     pmap,     pfix,     ptext,  d.method};
  std::ranges::copy(words, IWS(b, kIntegralWords).begin());
  marks.keep();
  block = b;
  sublib = d.sublib;
  integrand = d.funcno;
}

// A surface without terms, or whose coefficient count differs from its term count, is refused
// before work space is taken. The number of approximation points serves as the argument count.
void DRRFFO(int funcno, int& block, int& status) {
  status = 0;
  block = 0;
  RESPONSESURFACE s;
  if (!PDGERSDAT(funcno, s) || s.nterm() < 1 || s.coefs.size() != static_cast<std::size_t>(s.nterm())) {
    cannotSetUpFunction("response surface", funcno);
    status = 1;
    return;
  }
  Marks marks("DRRFFO END1");
  const int n = s.nterm();
  const int narg = static_cast<int>(s.x0.size());
  int b = 0, pt = 0, pc = 0, ptext = 0;
  if (!IVEC(kSurfaceWords, b, "DRRFFO 1") || !storeInts(s.terms, pt, "DRRFFO 2") ||
      !RVEC(n + narg, pc, "DRRFFO 3") || !textBlock(SUBL_RESPONSE, funcno, narg, "DRRFFO", ptext)) {
    status = 1;
    return;
  }
  // One block holds both arrays: 4 terms and 2 arguments take 6 reals, with the coefficients at PC
  // to PC + 3 and the points at PC + 4 and PC + 5.
  const std::span<double> reals = RWS(pc, n + narg);
  std::ranges::copy(s.coefs, reals.begin());
  std::ranges::copy(s.x0, reals.begin() + n);
  const int words[kSurfaceWords] = {n, pt, pc, narg, ptext};
  std::ranges::copy(words, IWS(b, kSurfaceWords).begin());
  marks.keep();
  block = b;
}

// Writes codes that decodeOptions can read back: a menu choice goes in directly, other values are
// copied to new elements of their area. A failure inside the loop gives back the block and the
// values already stored.
void DRREF1(int sublib, int funcno, std::span<const int> pairs, std::string_view texts,
            std::span<const int> ints, std::span<const double> reals, int& block, int& status) {
  status = 0;
  block = 0;
  Marks marks("DRREF1 END");
  const int n = static_cast<int>(pairs.size()) / 2;
  int b = 0;
  if (!IVEC(n + 1, b, "DRREF1 1")) {
    marks.keep();
    status = 2;
    return;
  }
  IW(b) = n;
  auto damaged = [&] {
    MSGPUT("Option");
    MSGADDTXT(1, "values of a library call in a formula do not match the function:");
    MSGADDTXT(1, firstWord("FUNCNAME", sublib, funcno, 0, 0, 12));
    MSGUSE(2);
    status = 1;
  };
  for (int i = 1; i <= n; ++i) {
    // TYPE goes in as the option number and comes back as the option's type: 1 or more for a menu,
    // -3 integer, -2 real, -1 text, -4 file name.
    int type = i;
    int st = 0;
    PIFLIB("OPTINF", sublib, funcno, type, st);
    if (st != 0) {
      status = 1;
      return;
    }
    auto noRoom = [&] { status = 2; };
    const int at = pairs[static_cast<std::size_t>(2 * (i - 1))];
    const int length = pairs[static_cast<std::size_t>(2 * (i - 1) + 1)];
    const auto k = static_cast<std::size_t>(at - 1);
    int optionCode = 0;
    int p = 0;
    if (type >= 1 || type == -3) {
      if (at < 1 || k >= ints.size()) return damaged();
      if (type >= 1) {
        optionCode = ints[k];
      } else {
        if (!IVEC(1, p, "DRREF1 2")) return noRoom();
        IW(p) = ints[k];
        optionCode = -(10 * (p - 1) + 3);
      }
    } else if (type == -2) {
      if (at < 1 || k >= reals.size()) return damaged();
      if (!RVEC(1, p, "DRREF1 3")) return noRoom();
      RW(p) = reals[k];
      // The code holds P - 1 because decodeOptions adds 1: P = 7 gives -(60 + 2) = -62, read back
      // as type -2 and RW(7).
      optionCode = -(10 * (p - 1) + 2);
    } else if (type == -1 || type == -4) {
      if (at < 1 || k >= texts.size()) return damaged();
      if (!CVEC(80, p, "DRREF1 4")) return noRoom();
      const std::span<char> field = CWS(p, 80);
      // decodeOptions reads 80 characters whatever the text's length, so the field is blanked
      // before a shorter text goes in.
      std::ranges::fill(field, ' ');
      const std::string_view t = texts.substr(k, static_cast<std::size_t>(std::clamp(length, 0, 80)));
      std::ranges::copy(t, field.begin());
      // TYPE is negative here, so subtracting it adds the type digit: a file name at P = 81 gives
      // -(800 + 4) = -804.
      optionCode = -(10 * (p - 1) - type);
    } else {
      return damaged();
    }
    IW(b + i) = optionCode;
  }
  marks.keep();
  block = b;
}

void FSYMEV(int sublib, int funcno, std::span<const double> args, bool override, double lower, double upper,
            double& value, int& status) {
  RunTables source;
  interpretFunction(source, sublib, funcno, args, override, lower, upper, value, status);
}

bool prepareRunFormula(int funcno, int nargs, PreparedFormula& formula, bool libraryCalls) {
  RunTables source;
  return formula.prepare(source, funcno, nargs, libraryCalls);
}

void FNRSEV(int funcno, std::span<const double> args, double& value, int& status) {
  // The terms become the current surface, which RSFEVAL reads.
  CURRENTSURFACE& c = currentSurface();
  // FNTBLK writes straight into the current surface, so this call replaces the one loaded before.
  // On a miss the term count is 0 and RSFEVAL is not called.
  FNTBLK(funcno, c.nterm, c.terms, c.coefs, c.narg, status);
  if (status != 0) return;
  RSFEVAL("FUNCVAL", args, {}, {}, {}, value, {}, {}, status);
  status = status != 0 ? 1 : 0;
}

void FNTBLK(int funcno, int& ntrm, int& ptrm, int& pcof, int& narg, int& status) {
  status = 0;
  const FNTABS& t = g_fntabs;
  const int b = blockOf(t.PRF, t.NRF, funcno);
  if (b == 0) {
    notInRun("response surface", funcno);
    // The zero marks the surface as empty; the other outputs keep their former values and must not
    // be used.
    ntrm = 0;
    status = 1;
    return;
  }
  ntrm = IW(b);
  ptrm = IW(b + 1);
  pcof = IW(b + 2);
  narg = IW(b + 3);
}

}  // namespace kestra
