// Response-surface function records and the reading of their argument lines.
#include "functions/formulas/surface_records.hpp"
#include "functions/formulas/surface_fitting.hpp"
#include "model_store/list_markers.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "functions/formulas/argument_widths.hpp"
#include "functions/formulas/formula_parser.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/model_records.hpp"

namespace kestra {

namespace {

// Turns the argument lines of a response surface into a fit and keeps the result in a FUNCTION and
// an RSUFUNC record. RSFLINES parses and checks the lines; checkAndFit calls it once the
// approximated function is found and its options are loaded, then passes the parsed fit to RSFFIT.
// PDCRRSUF and PDCHRSUF write their records only after checkAndFit succeeds, so a rejected
// definition changes nothing stored. PDGERSUF reads a definition back part by part. PDGERSDAT
// parses the stored lines again to recover the approximation point, so lines, names and term table
// must stay in step.
constexpr int kMarked = 102;  // severity 2, shown marked

std::string surfaceUpper(std::string_view s) {
  std::string u(s);
  // The cast to unsigned char is needed because toupper is undefined for a negative char, which
  // accented letters can be.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Cuts or pads to exactly w characters: "abc" with w 5 becomes "abc" and two blanks. w must not be
// negative, since the cast would make it a huge size.
std::string width(std::string_view s, int w) {
  std::string t(s.substr(0, std::min<std::size_t>(s.size(), static_cast<std::size_t>(w))));
  t.resize(static_cast<std::size_t>(w), ' ');
  return t;
}

// "Error for:" NAME / "Text:" TEXT [/ LAST] [+ MORE], issued at SEVERITY.
void lineError(std::string_view head, std::string_view name, std::string_view text, std::string_view last,
               std::string_view more = {}, int severity = 2, bool textOnLast = false) {
  MSGPUT(head);
  MSGADDTXT(1, name);
  MSGPUT("Text:");
  MSGADDTXT(1, text);
  // With textOnLast the complaint continues the line of the offending value instead of starting a
  // new one.
  if (textOnLast) {
    MSGADDTXT(1, last);
  } else {
    MSGPUT(last);
  }
  if (!more.empty()) MSGADDTXT(1, more);
  MSGUSE(severity);
}

// Splits a 25-character line into fields. ERROR 0; 1 "Blank value"; 2
// "Separator ends value text".
std::vector<std::string> splitLine(const std::string& line, int& error) {
  std::vector<std::string> fields;
  error = 0;
  // True until the first character of a field after the line start or a comma. A comma met while
  // it is still true means nothing stood before it, which is the blank value error.
  bool atStart = true;
  bool open = false;  // a field's text is being read
  std::size_t begin = 0;
  for (std::size_t p = 0; p < line.size(); ++p) {
    const char c = line[p];
    const bool last = p + 1 == line.size();
    if (c == ',') {
      if (last) {
        error = 2;
        return fields;
      }
      if (atStart) {
        error = 1;
        return fields;
      }
      if (open) fields.push_back(line.substr(begin, p - begin));
      open = false;
      atStart = true;
    } else if (c == ' ') {
      // A blank ends the field but leaves atStart false, so further text before the next comma is
      // dropped: "1.5 abc, X1" gives "1.5" and "X1".
      if (open) fields.push_back(line.substr(begin, p - begin));
      open = false;
    } else if (atStart) {
      atStart = false;
      open = true;
      begin = p;
    }
  }
  // Catches a field that runs to the last character. A comma followed only by blanks adds no field
  // and no error, so "5," padded with blanks still counts as one value.
  if (open) fields.push_back(line.substr(begin));
  return fields;
}

}  // namespace

// Works in two passes. The first reads each line into its point and increment and notes which
// surface argument and method it names; the second turns this round into argMap, methods and
// groups, indexed by surface argument. STATUS is 1 from the start, so every early return means
// failure, and FIT may then be partly filled.
void RSFLINES(int FUN, const std::vector<std::string>& ARGNAMES, const std::vector<std::string>& LINES,
              SURFACEFIT& FIT, int& STATUS) {
  STATUS = 1;
  const int narg = static_cast<int>(ARGNAMES.size());
  std::vector<std::string> names;
  int error = 0;
  ARGNAMCHKW(ARGNAMES, 12, names, error);
  if (error != 0) return;
  FIT = SURFACEFIT{};
  FIT.sublib = fnGetInt("FUNCTION.SUBLIB", FUN);
  FIT.funcno = fnGetInt("FUNCTION.FUNCNO", FUN);
  FIT.afnarg = static_cast<int>(LINES.size());
  FIT.point.assign(LINES.size(), 0.0);
  FIT.steps.assign(LINES.size(), 0.0);
  std::vector<int> lineArg(LINES.size(), 0);     // the surface argument a line feeds
  std::vector<int> lineMethod(LINES.size(), 0);  // its method code
  std::vector<std::string> groupNames = {""};    // group 1: plain "Q"
  for (std::size_t k = 0; k < LINES.size(); ++k) {
    std::string argName(12, ' ');
    int st = 0;
    PIGECH("ARGNAME", FIT.sublib, FIT.funcno, FIT.afnarg, static_cast<int>(k) + 1, argName, st);
    argName = width(trimBlanks(argName), 12);
    // Characters past the 25th are ignored. Messages quote this line in its given case, while
    // parsing uses an upper-case copy, so "qab" and "QAB" name the same group.
    const std::string line = width(LINES[k], kSurfaceLineWidth);
    int split = 0;
    const std::vector<std::string> f = splitLine(surfaceUpper(line), split);
    if (split != 0) {
      lineError("Error for:", argName, line, split == 1 ? "Blank value" : "Separator ends value text", {},
                kMarked);
      return;
    }
    // One value holds the argument at a fixed point; four values tie it to a surface argument. A
    // blank line yields no fields and is refused here.
    if (f.size() != 1 && f.size() != 4) {
      lineError("Syntax Error for:", argName, line, "Wrong number of values");
      return;
    }
    const std::string original0 = f[0];
    if (!fnReadNumber(f[0], FIT.point[k])) {
      lineError("Error for:", argName, original0, "is not a legal numeric value.", {}, 2, true);
      return;
    }
    // A held argument keeps lineArg 0 and increment 0, and the second pass skips it by that 0.
    if (f.size() == 1) continue;
    int found = 0;
    // The first name that begins with the field wins: with TEMP and TIME, "T" selects argument 1.
    // A field of more than 12 characters cannot match a name and is not tried.
    if (f[1].size() <= 12)
      for (int a = 1; a <= narg && found == 0; ++a)
        if (trimBlanks(names[static_cast<std::size_t>(a - 1)]).starts_with(f[1])) found = a;
    if (narg < 1 || found == 0) {
      lineError("Error for:", argName, f[1], "Argument name not recognized.");
      return;
    }
    lineArg[k] = found;
    // splitLine never returns an empty field, so m[0] exists.
    const std::string& m = f[2];
    // Method codes: 1 for L and L1, 2 for L2, 3 for D, and 4 plus the 0-based group for Q. They
    // are stored in FIT.methods for the fit.
    int code = 0;
    if (m[0] == 'L') {
      if (m.size() == 1 || m == "L1") {
        code = 1;
      } else if (m == "L2") {
        code = 2;
      } else if (m.size() == 2) {
        // A two-character method such as L3 gets the hint about the digit; a longer one gets the
        // list of methods.
        lineError("Error for:", argName, m, "L must be followed by one of", "Space, Comma, 1 and 2");
        return;
      } else {
        lineError("Error for:", argName, m, "Allowed: L, L1 and L2, D, Q, QName");
        return;
      }
    } else if (m[0] == 'D') {
      if (m.size() != 1) {
        lineError("Error for:", argName, m, "Allowed: L, L1 and L2, D, Q, QName");
        return;
      }
      code = 3;
    } else if (m[0] == 'Q') {
      const std::string group = m.substr(1);
      std::size_t g = 0;  // 0-based group
      if (!group.empty()) {
        // The search starts after entry 0, which belongs to plain Q. When nothing matches, find
        // returns end and g equals the number of groups, the index of the entry added next. The
        // first named group thus gets g 1 and code 5.
        g = static_cast<std::size_t>(std::find(groupNames.begin() + 1, groupNames.end(), group) -
                                     groupNames.begin());
        if (g == groupNames.size() || group.size() > 12) {
          g = groupNames.size();
          // A name of over 12 characters is stored empty. Later searches use non-empty names, so
          // they never match it, and each such line opens a group of its own.
          groupNames.push_back(group.size() > 12 ? std::string() : group);
        }
      }
      code = 4 + static_cast<int>(g);
    } else {
      lineError("Error for:", argName, m, "Incrementation method must be one of", "L, D and Q.");
      return;
    }
    lineMethod[k] = code;
    // Only the number format is checked here. An increment of 0 passes and is refused by RSFFIT.
    if (!fnReadNumber(f[3], FIT.steps[k])) {
      lineError("Error for:", argName, f[3], "Increment is not a numerical value");
      return;
    }
  }
  // Each surface argument follows exactly one line.
  FIT.argMap.assign(static_cast<std::size_t>(narg), 0);
  FIT.methods.assign(static_cast<std::size_t>(narg), 0);
  // There is one list per group name, including group 0 when no line uses plain Q; its list is
  // then empty.
  FIT.groups.assign(groupNames.size(), {});
  for (std::size_t k = 0; k < LINES.size(); ++k) {
    const int a = lineArg[k];
    if (a == 0) continue;
    const auto at = static_cast<std::size_t>(a - 1);
    if (FIT.argMap[at] != 0) {
      MSGPUT("Argument used more than once:");
      MSGADDTXT(1, trimBlanks(ARGNAMES[at]));
      MSGPUT("An argument must be used exactly once");
      MSGUSE(kMarked);
      return;
    }
    FIT.argMap[at] = static_cast<int>(k) + 1;
    FIT.methods[at] = lineMethod[k];
    // Subtracting 4 undoes the coding above: code 5 goes to groups[1]. Members are surface
    // argument numbers counted from 1.
    if (lineMethod[k] >= 4) FIT.groups[static_cast<std::size_t>(lineMethod[k] - 4)].push_back(a);
  }
  // After this check every entry of argMap is a real line number. PDGERSDAT relies on that when it
  // indexes the points with k - 1.
  for (int a = 1; a <= narg; ++a) {
    if (FIT.argMap[static_cast<std::size_t>(a - 1)] == 0) {
      MSGPUT("Argument not used:");
      MSGADDTXT(1, trimBlanks(ARGNAMES[static_cast<std::size_t>(a - 1)]));
      MSGPUT("All arguments must be used");
      MSGUSE(kMarked);
      return;
    }
  }
  STATUS = 0;
}

namespace {

// Steps shared by creation and change: the approximated function, its
// dimension, the argument lines and the fit. The fit evaluates the
// approximated function under its option values: on creation (REC -1) those of
// its own record, whose failed loading fails the fit; on a change those kept
// with the surface's record when it still approximates the function of that
// name, else the function's own (a failed loading is not reported). STATUS as
// PDCRRSUF.
bool checkAndFit(const RSUFDEF& d, int rec, int& approx, RESPONSESURFACE& surface, int& status) {
  approx = fnFindFunction(d.approximated);
  if (approx == -1) {
    fnRefuse("The function", d.approximated, "does not exist.");
    status = -1;
    return false;
  }
  const int dim = fnGetInt("FUNCTION.DIM", approx);
  // Each term has a single coefficient, so the function must give one value per point.
  if (dim != 1) {
    MSGPUT(trimBlanks(d.approximated));
    MSGADDTXT(1, "has dimension:");
    MSGADDINT(1, dim);
    MSGADDTXT(1, ": The approximated function must be");
    MSGADDTXT(1, "one-dimensional.");
    MSGUSE(2);
    status = 1;
    return false;
  }
  int loaded = 0;
  if (rec == -1) {
    // The options have to be loaded before RSFFIT below, which evaluates the function under them.
    PIGEFUOPT("FUNCTION", d.approximated, 0, loaded);
    if (loaded != 0) {
      status = 1;
      return false;
    }
  } else if (functionOptionCount(approx) > 0) {
    // RFNAME is written at creation and not by a change, so this compares with the name the
    // surface was created for, even if an earlier change moved APPFUN to another function.
    if (fnKey(fnGetText("RSUFUNC.RFNAME", rec, 12)) == fnKey(d.approximated))
      PIGEFUOPT("RSUFUNC", d.name, rec, loaded);
    else
      PIGEFUOPT("FUNCTION", d.approximated, 0, loaded);
  }
  SURFACEFIT fit;
  RSFLINES(approx, d.argNames, d.lines, fit, status);
  if (status != 0) return false;
  RSFFIT(fit, surface, status);
  if (status != 0) {
    // Any failure of the fit becomes 1, because -1 and -2 have their own meanings for the callers.
    status = 1;
    return false;
  }
  return true;
}

// Writes the fields that creation and change have in common. Names, keys and the option record are
// left to PDCRRSUF, so a change does not touch them. The argument count goes into both records:
// PDGERSUF takes it from FUNCTION, while the names come from RSUFUNC.
void writeSurfaceDefinition(const RSUFDEF& d, int fun, int rec, int approx, const RESPONSESURFACE& s,
                            bool create) {
  const auto narg = d.argNames.size();
  fnPutText("FUNCTION.DESC", fun, d.desc, kArgDescWidth);
  fnPutText("RSUFUNC.DESC", rec, d.desc, kArgDescWidth);
  fnPutInt("FUNCTION.NARG", fun, static_cast<int>(narg));
  fnPutInt("FUNCTION.SUBLIB", fun, SUBL_RESPONSE);
  fnPutInt("FUNCTION.FUNCNO", fun, rec);
  fnPutInt("RSUFUNC.REC", rec, rec);
  fnPutInt("RSUFUNC.NARG", rec, static_cast<int>(narg));
  fnPutInt("RSUFUNC.APPFUN", rec, approx);
  fnPutInt("RSUFUNC.AFNARG", rec, static_cast<int>(d.lines.size()));
  std::vector<std::string> names;
  std::vector<std::string> descs;
  for (std::size_t i = 0; i < narg; ++i) {
    names.push_back(width(trimBlanks(d.argNames[i]), kArgNameWidth));
    // A missing description is stored as blanks, so the descriptions stay parallel to the names.
    descs.push_back(width(i < d.argDescs.size() ? trimBlanks(d.argDescs[i]) : "", kArgDescWidth));
  }
  std::vector<std::string> lines;
  // The width is the one RSFLINES cuts to, so a stored line parses back exactly as it did for the
  // fit.
  for (const std::string& l : d.lines) lines.push_back(width(l, kSurfaceLineWidth));
  fnStoreTexts(!create, "RSUFUNC.ARGNAM", rec, names, kArgNameWidth);
  fnStoreTexts(!create, "RSUFUNC.ARGDES", rec, descs, kArgDescWidth);
  fnStoreTexts(!create, "RSUFUNC.TXT", rec, lines, kSurfaceLineWidth);
  // Each coefficient owns three consecutive integers here; PDGERSDAT refuses the record if the two
  // lengths disagree.
  fnStoreInts(!create, "RSUFUNC.INT", rec, s.terms);
  fnStoreDbls(!create, "RSUFUNC.DBL", rec, s.coefs);
  pdSetListMarker("Fun1d", 0);
}

}  // namespace

// Checks the name and completes the fit before asking for records, so neither a taken name nor a
// bad line leaves an empty record pair behind.
void PDCRRSUF(const RSUFDEF& DEF, int& STATUS) {
  STATUS = 0;
  if (fnNameTaken(DEF.name)) {
    STATUS = -1;
    return;
  }
  int approx = -1;
  RESPONSESURFACE surface;
  if (!checkAndFit(DEF, -1, approx, surface, STATUS)) return;
  int fun = -1;
  int rec = -1;
  if (!fnNewFunctionPair("RSUFUNC", "response surface Function record", fun, rec)) {
    STATUS = -2;
    return;
  }
  const std::string key = surfaceUpper(trimBlanks(DEF.name));
  fnPutText("FUNCTION.CKEY", fun, key, 12);
  fnPutText("FUNCTION.NAME", fun, trimBlanks(DEF.name), 12);
  fnPutText("RSUFUNC.CKEY", rec, key, 12);
  fnPutText("RSUFUNC.NAME", rec, trimBlanks(DEF.name), 12);
  fnPutText("RSUFUNC.RFCKEY", rec, surfaceUpper(trimBlanks(DEF.approximated)), 12);
  fnPutText("RSUFUNC.RFNAME", rec, trimBlanks(DEF.approximated), 12);
  fnPutText("RSUFUNC.RFDESC", rec, DEF.desc, kArgDescWidth);
  fnPutInt("FUNCTION.REC", fun, fun);
  fnPutInt("FUNCTION.DIM", fun, 1);
  fnPutInt("FUNCTION.FOP", fun, -1);
  fnPutInt("FUNCTION.SYM", fun, -1);
  fnPutInt("FUNCTION.INT", fun, -1);
  // PDCHRSUF and PDGERSUF find the RSUFUNC record through this field.
  fnPutInt("FUNCTION.RSU", fun, rec);
  // Set before the option step below; it stays -1, meaning no option record, when the approximated
  // function has no options.
  fnPutInt("RSUFUNC.FOP", rec, -1);
  const int nopt = functionOptionCount(approx);
  if (nopt > 0) {
    int st = 0;
    PDCRFUOPT("RSUFUNC", trimBlanks(DEF.name), trimBlanks(DEF.approximated), rec, nopt, st);
    if (st != 0) STATUS = 1;
  }
  // Written whole even after an option record failed, so that the records
  // never hold half a surface.
  writeSurfaceDefinition(DEF, fun, rec, approx, surface, true);
}

// DEF.name only selects the record and cannot rename it. The tests below run left to right, so no
// field is read with fun -1. The new surface is fitted in a local variable first, and a failure
// leaves the old definition in place.
void PDCHRSUF(const RSUFDEF& DEF, int& STATUS) {
  STATUS = 0;
  const int fun = fnFindFunction(DEF.name);
  const int rec = fun == -1 ? -1 : fnGetInt("FUNCTION.RSU", fun);
  if (fun == -1 || fnGetInt("FUNCTION.SUBLIB", fun) != SUBL_RESPONSE || !fnIsRecordOf("RSUFUNC", rec)) {
    fnRefuse("A function with name", DEF.name, "does not exist on the database.");
    STATUS = -1;
    return;
  }
  int approx = -1;
  RESPONSESURFACE surface;
  if (!checkAndFit(DEF, rec, approx, surface, STATUS)) return;
  writeSurfaceDefinition(DEF, fun, rec, approx, surface, false);
}

// Fills only the members that belong to PART and leaves the rest of DEF as the caller had it. An
// unknown PART, or "ARGUMENTS" of a function without arguments, changes nothing and still gives
// STATUS 0.
void PDGERSUF(std::string_view PART, std::string_view NAME, RSUFDEF& DEF, int& STATUS) {
  const int fun = fnFindFunction(NAME);
  const int rec = fun == -1 ? -1 : fnGetInt("FUNCTION.RSU", fun);
  if (fun == -1 || !fnIsRecordOf("RSUFUNC", rec)) {
    fnRefuse("response function with name", NAME, "does not exist.");
    STATUS = -1;
    return;
  }
  STATUS = 0;
  const std::string part = surfaceUpper(trimBlanks(PART));
  // A negative stored count is raised to 0 first, since the cast would turn it into a huge size.
  const auto narg = static_cast<std::size_t>(std::max(fnGetInt("FUNCTION.NARG", fun), 0));
  if (part == "BASIC") {
    DEF.name = std::string(trimBlanks(fnGetText("FUNCTION.NAME", fun, 12)));
    DEF.desc = std::string(trimBlanks(fnGetText("FUNCTION.DESC", fun, kArgDescWidth)));
    const int approx = fnGetInt("RSUFUNC.APPFUN", rec);
    // The name is read through APPFUN, so it follows changes of the approximated function; it is
    // empty when that record is no longer live.
    DEF.approximated = fnIsRecordOf("FUNCTION", approx)
                           ? std::string(trimBlanks(fnGetText("FUNCTION.NAME", approx, 12)))
                           : std::string();
    // RSUFDEF has no count member, so the number of arguments is conveyed by this many blank
    // names.
    DEF.argNames.assign(narg, std::string(kArgNameWidth, ' '));
  } else if (part == "ARGUMENTS" && narg > 0) {
    DEF.argNames = fnGetTexts("RSUFUNC.ARGNAM", rec, kArgNameWidth);
    DEF.argDescs = fnGetTexts("RSUFUNC.ARGDES", rec, kArgDescWidth);
  } else if (part == "APPROXIMATED") {
    DEF.lines = fnGetTexts("RSUFUNC.TXT", rec, kSurfaceLineWidth);
  } else if (part == "SURFACE") {
    DEF.terms = fnGetInts("RSUFUNC.INT", rec);
    DEF.coefs = fnGetDbls("RSUFUNC.DBL", rec);
  }
}

bool PDGERSDAT(int RECORD, RESPONSESURFACE& surface) {
  if (!fnIsRecordOf("RSUFUNC", RECORD)) return false;
  surface.terms = fnGetInts("RSUFUNC.INT", RECORD);
  surface.coefs = fnGetDbls("RSUFUNC.DBL", RECORD);
  if (surface.terms.size() != 3 * surface.coefs.size()) return false;
  // The approximation point of each surface argument, from the lines.
  const std::vector<std::string> names = fnGetTexts("RSUFUNC.ARGNAM", RECORD, kArgNameWidth);
  const std::vector<std::string> lines = fnGetTexts("RSUFUNC.TXT", RECORD, kSurfaceLineWidth);
  const int approx = fnGetInt("RSUFUNC.APPFUN", RECORD);
  if (!fnIsRecordOf("FUNCTION", approx)) return false;
  SURFACEFIT fit;
  int status = 1;
  // Parses the lines again without refitting. A line that no longer parses also issues its
  // message.
  RSFLINES(approx, names, lines, fit, status);
  if (status != 0) return false;
  surface.x0.clear();
  for (const int k : fit.argMap) surface.x0.push_back(fit.point[static_cast<std::size_t>(k - 1)]);
  for (std::size_t t = 0; t < surface.terms.size(); ++t) {
    const int v = surface.terms[t];
    // The first two integers of a triple run from 0 to the number of arguments, the third from 1
    // to the number of coefficients. With 2 arguments and 4 coefficients, terms[4] may be 0 to 2
    // and terms[5] 1 to 4.
    const int top = t % 3 == 2 ? static_cast<int>(surface.coefs.size()) : static_cast<int>(names.size());
    if (v < 0 || v > top || (t % 3 == 2 && v == 0)) return false;
  }
  return true;
}

}  // namespace kestra
