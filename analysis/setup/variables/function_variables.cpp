// Evaluation of function variables (kind 4).
#include "analysis/setup/variables/function_variables.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "analysis/setup/variables/function_option_codes.hpp"
#include "analysis/setup/variables/function_tables.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "analysis/setup/variables/variable_steps.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"

namespace kestra {

namespace {

// The module's state: whether the point being evaluated is the design point.
struct FunctionVariableState {
  // Set through STFNDP and read through FNATDP; FUN1VL turns it into the text it sends with a
  // library query.
  bool atDesignPoint = false;
};
FunctionVariableState g_functionVariables;

// KIND is trimmed first, so a blank-padded name matches too. The -1 for an unknown kind makes
// FNCGET return 0 and FNCCNT do nothing.
int counterOffset(std::string_view kind) {
  const std::string_view k = trimBlanks(kind);
  if (k == "FUNC") return 0;
  if (k == "FPAR") return 1;
  if (k == "SPAR") return 2;
  return -1;
}

// PIGECH gets a field of 80 blanks and the result is trimmed, so a field left blank comes back as
// an empty string, which FNERRP tests for.
std::string libraryText(std::string_view code, int sublib, int funcno, int r, int s) {
  std::string text(80, ' ');
  int st = 0;
  PIGECH(code, sublib, funcno, r, s, text, st);
  return std::string(trimBlanks(text));
}

}  // namespace

// The sublibrary number picks the evaluator: formulas and integrals go to FSYMEV, response
// surfaces to FNRSEV, the rest to FUN1VL. The value lies in Z from the 1-based position ZPOS on:
// with ZPOS 5, coordinate 2 is written to z[5]. FSYMEV and FNRSEV deliver a single value, which
// goes to coordinate 1 whatever COORDINATES holds.
void FUVAEV(int n, int zpos, std::span<const int> coordinates, std::span<double> z, int& status) {
  status = 0;
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  // The lower bound is tested first because a negative ZPOS would become a huge unsigned number in
  // the cast. Passing both tests means Y has at least one element, so y[0] below exists.
  if (zpos < 1 || static_cast<std::size_t>(zpos) > z.size()) {
    status = 1;
    return;
  }
  std::span<double> y = z.subspan(static_cast<std::size_t>(zpos - 1));
  const int nin = GTVNIN(n);
  std::span<const double> args =
      nin > 0 ? std::span<const double>(RWS(GTVPUP(n), nin)) : std::span<const double>{};
  // A formula's evaluations count as a library function's do (FUN1VL), so
  // that with the differences counted where they are taken the counter holds
  // every evaluation of the variable.
  if (sublib == SUBL_FORMULA || sublib == SUBL_INTEGRAL) {
    double value = 0.0;
    // The result goes to a local first, so a failed evaluation leaves Z and the counter as they
    // were.
    FSYMEV(sublib, funcno, args, false, 0.0, 0.0, value, status);
    if (status == 0) {
      y[0] = value;
      FNCCNT(n, "FUNC", 1);
    }
    return;
  }
  if (sublib == SUBL_RESPONSE) {
    double value = 0.0;
    FNRSEV(funcno, args, value, status);
    if (status == 0) {
      y[0] = value;
      FNCCNT(n, "FUNC", 1);
    }
    return;
  }
  FUN1VL(n, y, coordinates, status);
}

// One library query evaluates the whole list of coordinates. Y and the counter change only when no
// coordinate is flagged. STATUS is 1 for a coordinate outside Y or a flagged one, 2 when a work
// block cannot be had.
void FUN1VL(int n, std::span<double> y, std::span<const int> coordinates, int& status) {
  status = 0;
  const ScopedAreaMarks marks("FUN1VL END");
  int sublib = 0, funcno = 0;
  GTVFUN(n, sublib, funcno);
  const int na = GTVNIN(n);
  const int nc = static_cast<int>(coordinates.size());
  for (int c : coordinates) {
    if (c < 1 || static_cast<std::size_t>(c) > y.size()) {
      status = 1;
      return;
    }
  }
  int pa = 0, pv = 0, pd1 = 0, pd2 = 0, pf = 0;
  if ((na > 0 && !RVEC(na, pa, "FUN1VL 1")) ||
      (nc > 0 && (!RVEC(nc, pv, "FUN1VL 2") || !RVEC(nc, pd1, "FUN1VL 3") || !RVEC(nc, pd2, "FUN1VL 4") ||
                  !IVEC(nc, pf, "FUN1VL 5")))) {
    status = 2;
    return;
  }
  std::span<double> args = na > 0 ? RWS(pa, na) : std::span<double>{};
  // The query and the argument listing after a failure both use this copy, not the variable's own
  // input values.
  if (na > 0) std::ranges::copy(RWS(GTVPUP(n), na), args.begin());
  FNOPLD(n);
  // The first call wins over the design point. A count below zero also reads as a first call: with
  // -5 stored the text is "FIRST CALL", and FNCCNT then makes the count 6.
  const char* text = FNCGET(n, "FUNC") <= 0 ? "FIRST CALL     "
                     : FNATDP()             ? "DESIGN POINT   "
                                            : "               ";
  FUNCQUERY q = oneListQuery("FUNCVAL", sublib, funcno);
  q.input = text;
  q.coords = coordinates;
  q.args = args;
  // The answer outlives the call, so its text, spans and status are set anew here and the spans
  // are emptied at the end.
  static FUNCANSWER a;
  a.ians = 0;
  a.text = variableNameField(n, 12);
  a.text.resize(80, ' ');
  a.values = nc > 0 ? RWS(pv, nc) : std::span<double>{};
  a.d1 = nc > 0 ? RWS(pd1, nc) : std::span<double>{};
  a.d2 = nc > 0 ? RWS(pd2, nc) : std::span<double>{};
  a.flags = nc > 0 ? IWS(pf, nc) : std::span<int>{};
  // A coordinate the library does not touch then reads as value 0 and not flagged, instead of
  // showing what the work area held before.
  std::ranges::fill(a.values, 0.0);
  std::ranges::fill(a.flags, 0);
  FUNLIBDSP(q, a);
  bool flagged = false;
  // The loop goes on after a flag so that the other flagged coordinates are reported too. With
  // flags 0, 3, 0, 7 there are two reports, and the heading comes with the one for error 3.
  for (int j = 0; j < nc; ++j) {
    const int flag = a.flags[static_cast<std::size_t>(j)];
    if (flag == 0) continue;
    FNERRP("FUNCVAL", 2, !flagged, sublib, funcno, coordinates[static_cast<std::size_t>(j)], flag, n);
    flagged = true;
  }
  if (flagged) {
    FNARGP(n, args);
    const std::string name = variableNameField(n, 12);
    if (!trimBlanks(name).empty()) {
      MSGPUT(name);
      MSGUSE(1);
    }
    status = 1;
  } else {
    FNCCNT(n, "FUNC", 1);
    // Values are packed in the order of COORDINATES: for coordinates 3 and 1 with values 7 and 9,
    // y[2] becomes 7 and y[0] becomes 9.
    for (int j = 0; j < nc; ++j)
      y[static_cast<std::size_t>(coordinates[static_cast<std::size_t>(j)] - 1)] =
          a.values[static_cast<std::size_t>(j)];
  }
  a.values = {};
  a.d1 = {};
  a.d2 = {};
  a.flags = {};
}

void FNOPLD(int n) {
  // Cleared before the early returns, so a variable without options does not inherit those of the
  // variable loaded before it.
  funOptBuf().count = 0;
  if (GTVTYP(n) != VARKIND::FUNCTION) return;
  const int count = GTVNOP(n);
  const int p = VDW(n, VARDSC::PIATTR);
  if (count <= 0 || p <= 0) return;
  // FNNMGT takes the field width from the string's size, so the blanks must be there before the
  // call.
  std::string name(12, ' ');
  FNNMGT(n, name);
  decodeOptions(IWS(p, std::min(count, kMaxFunctionOptions)));
  funOptBuf().name = name;
}

int FNCGET(int n, std::string_view kind) {
  const int k = counterOffset(kind);
  const int p = Anptrb().PVAFCN;
  if (k < 0 || p <= 0) return 0;
  // A variable has three consecutive counters: for N = 2 and "FPAR" the word is p + 4. The stored
  // sign is passed on to the caller.
  return IW(p + 3 * (n - 1) + k);
}

void FNCCNT(int n, std::string_view kind, int increment) {
  const int k = counterOffset(kind);
  const int p = Anptrb().PVAFCN;
  if (k < 0 || p <= 0) return;
  int& c = IW(p + 3 * (n - 1) + k);
  // The magnitude of a negative count is kept and the sign dropped, so -5 with an increment of 1
  // gives 6.
  c = std::abs(c) + increment;
}

bool FNATDP() { return g_functionVariables.atDesignPoint; }
void STFNDP(bool atDesignPoint) { g_functionVariables.atDesignPoint = atDesignPoint; }

void FNARGP(int n, std::span<const double> args) {
  const int na = GTVNIN(n);
  for (int i = 1; i <= na && static_cast<std::size_t>(i) <= args.size(); ++i) {
    std::string name(12, ' ');
    FNARGN(n, i, name);
    MSGPUT(name + ":");
    MSGADDDBL(1, args[static_cast<std::size_t>(i - 1)], "Pretty", 0);
    MSGUSE(0);
  }
}

// TEXT must come in at its field width: a longer name is cut to it, a shorter one padded with
// blanks, and an empty TEXT gives 0. Kinds other than function and distribution leave the field
// blank.
int FNARGN(int n, int i, std::string& text) {
  const std::size_t width = text.size();
  std::string name;
  const int kind = GTVTYP(n);
  if (kind == VARKIND::FUNCTION) {
    int sublib = 0, funcno = 0;
    GTVFUN(n, sublib, funcno);
    name = libraryText("ARGNAME", sublib, funcno, GTVNIN(n), i);
  } else if (kind == VARKIND::DISTRIBUTION) {
    int dist = 0, dim = 0, inseq = 0, nin = 0, pin = 0, ncp = 0, pcp = 0, pia = 0, pra = 0;
    GTVDST(n, dist, dim, inseq, nin, pin, ncp, pcp, pia, pra);
    DISENM(inseq, dim, i, name);
    name = std::string(trimBlanks(name));
  }
  text.assign(width, ' ');
  text.replace(0, std::min(width, name.size()), name.substr(0, std::min(width, name.size())));
  return static_cast<int>(trimBlanks(text).size());
}

// FIRST adds the heading lines. They are put without a MSGUSE of their own, so the one at the end
// serves the heading and the error line together.
void FNERRP(std::string_view option, int severity, bool first, int sublib, int funcno, int coord, int error,
            int n) {
  if (first) {
    std::string line = severity >= 2   ? "Error: Function"
                       : severity == 1 ? "Warning: Function"
                                       : "Info: Function";
    line += " (" + libraryText("SUBLNAME", sublib, funcno, 0, 0) + ")";
    const std::string fname = libraryText("FUNCNAME", sublib, funcno, 0, 0);
    if (!fname.empty()) line += " " + fname;
    line += ".";
    if (n > 0) line += "  Variable: " + std::string(trimBlanks(variableNameField(n, 80))) + ".";
    MSGPUT(line);
    const std::string_view o = trimBlanks(option);
    // An option other than the three compared here gets the FUNCGRAD wording.
    std::string what = o == "FUNCVAL"  ? "Option FUNCVAL: Function value"
                       : o == "DFUNC"  ? "Option DFUNC: Gradient value"
                       : o == "D2FUNC" ? "Option D2FUNC: Second derivative"
                                       : "Option FUNCGRAD: Gradient calculation information";
    MSGPUT(what + " not properly returned.");
  }
  std::string line;
  if (coord >= 1) {
    line = "Coordinate no. " + std::to_string(coord) + ": ";
    line += libraryText("COORDNAME", sublib, funcno, 0, coord);
    line += ": Error status:";
  } else {
    line = "Error status:";
  }
  line += " " + std::to_string(error);
  MSGPUT(line);
  MSGUSE(severity);
}

void GTVOPP(int n, int& codes, int& second) {
  // This is the integer-area position from which FNOPLD decodes the options.
  codes = VDW(n, VARDSC::PIATTR);
  second = VDW(n, VARDSC::PRATTR);
}

// TEXT follows the same field rules as in FNARGN; for a variable that is not a function the result
// is 0.
int FNNMGT(int n, std::string& text) {
  const std::size_t width = text.size();
  std::string name;
  if (GTVTYP(n) == VARKIND::FUNCTION) {
    int sublib = 0, funcno = 0;
    GTVFUN(n, sublib, funcno);
    name = libraryText("FUNCNAME", sublib, funcno, 0, 0);
  }
  text.assign(width, ' ');
  text.replace(0, std::min(width, name.size()), name.substr(0, std::min(width, name.size())));
  return static_cast<int>(trimBlanks(text).size());
}

}  // namespace kestra
