// The Print Variable report: a block per variable with its title box and the
// rows that show how the variable is defined, one routine per variable type.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/dialogs/dialog_helpers.hpp"
#include "app/reports/model_reports.hpp"
#include "app/reports/report_fields.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_moments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_information.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/function_options.hpp"
#include "model/object_queries.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/settings_queries.hpp"
#include "model/variables/distribution_data.hpp"
#include "model/variables/variable_change.hpp"
#include "reports/report_text.hpp"
#include "results/results.hpp"

namespace kestra {
namespace {

// Prints one boxed block for each named variable, with rows that depend on the variable's type.
// RPVARS opens a single table with these six columns, looks up the type and calls the matching
// routine with a VariableBlock, which carries the table, the names and the status. A routine reads
// its data first, asks for room and prints the box through head(), and only then writes rows. The
// helpers return false once printing fails or is stopped, with the reason already in the block's
// status, so a routine just returns that status and RPVARS decides whether to go on.
const ReportField kFields[] = {
    {"Type", "Type of random variable", "A", 12, -1, 0},
    {"Name", "Name of the function or distribution", "A", 12, -1, 13},
    {"Dim", "Dimension of the distribution", "I", 6, -1, 26},
    {"Parameter", "Distribution parameter or function argument", "A", 12, -1, 33},
    {"Value", "Value of parameter or argument", "A", 25, -1, 46},
    {"Sens", "Sensitivity on parameter or argument", "A", 4, -1, 72},
};

// The routines' statuses.
constexpr int kDone = 0;
// RPVARS adds one to IERR and goes on with the next name.
constexpr int kSkipped = 1;
// RPVARS returns at once and leaves IERR at the count reached so far.
constexpr int kStopped = -1;
// RPVARS removes the table and returns this same number in IERR.
constexpr int kFailed = -10;

// Lives for one pass of the loop in RPVARS: the table is held by reference and the texts as views,
// so a block must not be kept beyond that pass.
struct VariableBlock {
  ReportTable& table;
  int W;
  std::string_view name;
  std::string_view desc;
  int status = kDone;

  // False when the routine must return (status set).
  bool ok(bool printed) {
    // The comma expression sets the status and then yields false. Failure is tested before a stop,
    // so a print that failed counts as failed even when the table is stopped too.
    if (!printed) return status = kFailed, false;
    if (ReportTable::stopped()) return status = kStopped, false;
    return true;
  }
  // Must come before the first row of a block. The line count covers the rows to follow, so the
  // caller has to know its number of values by then.
  bool head(int lines) {
    if (!ok(table.need(lines))) return false;
    int s = 0;
    RPTBOX("Variable", name, desc, table.table(), s);
    if (s != 0) {
      // RPTBOX works on the raw table and tells of failure only through its status, so the wrapper
      // has to be told here.
      table.markFailed();
      return status = kFailed, false;
    }
    return ok(table.blank()) && ok(table.newPage());
  }
  // Column numbers count from 1 in the order of kFields, so 3 is Dim and 5 is Value. Empty texts
  // and a dimension of 0 leave their column unfilled, and after one failed put the rest are not
  // tried.
  bool row(std::initializer_list<std::pair<int, std::string>> texts, int dim = 0) {
    bool printed = true;
    for (const auto& [seq, text] : texts)
      if (!text.empty()) printed = printed && table.putText(seq, text);
    if (dim > 0) printed = printed && table.putInt(3, dim);
    return ok(printed && table.write());
  }
  // For texts longer than their column: "Extreme type distribution:" has 26 characters, while the
  // Type column has 12. A second column number of 0 means there is no second text.
  bool runningRow(int seq, std::string_view text, int seq2 = 0, std::string_view text2 = "") {
    bool printed = table.putFreeText(seq, text, 2);
    if (seq2 != 0) printed = printed && table.putFreeText(seq2, text2, 2);
    return ok(printed && table.write());
  }
};

// Parameter or argument names, value texts and sensitivity flags.
struct Values {
  // Stays empty when the caller asked for no names.
  std::vector<std::string> names;
  std::vector<std::string> texts;
  std::vector<int> sens;
  // Number of entries in use. The texts and flags are as long as the room reserved, so loops must
  // end at this count and not at their size.
  int n = 0;
};

// Collects all that the value rows need before anything is printed; entry i of each list belongs
// to the same parameter.
Values readValues(std::string_view name, bool withNames) {
  Values v;
  // The room follows the variable: a function variable may take thousands
  // of arguments.
  const int x = pdFindVariable(name);
  // A name that is not found gives -1 and gets the standard room.
  const int room = std::max(kReportListRoom, x == -1 ? 0 : pdCount(g_varVal, x));
  v.texts.assign(static_cast<std::size_t>(room), std::string(25, ' '));
  int ierr = 0;
  PIFLVL(name, v.n, v.texts, ierr);
  // Keeps later indexing inside the lists, whatever count came back.
  v.n = std::clamp(v.n, 0, room);
  // Flags start at 0, so a parameter that gets no flag from the call below is shown as "Off".
  v.sens.assign(static_cast<std::size_t>(room), 0);
  int ns = 0;
  PIFLSN("GET", name, ns, v.sens, ierr);
  if (withNames)
    for (int i = 1; i <= v.n; ++i) {
      std::string p(12, ' ');
      PIGEPN(name, i, p);
      v.names.emplace_back(trimBlanks(p));
    }
  return v;
}

// The value rows: the first with LEAD, the others with the parameter only.
bool valueRows(VariableBlock& b, const Values& v, std::initializer_list<std::pair<int, std::string>> lead,
               int dim, std::string_view undefined, const std::vector<std::string>& names) {
  // Runs at least once, so a variable without values still gets its row with type, name and
  // dimension.
  for (int i = 0; i < std::max(v.n, 1); ++i) {
    const std::string text = i < v.n ? std::string(trimBlanks(v.texts[static_cast<std::size_t>(i)])) : "";
    const std::string param = i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : "";
    const std::string value = text.empty() ? std::string(undefined) : text;
    // A value that is not defined gets no sensitivity flag at all, rather than "Off".
    const std::string sens =
        text.empty() || i >= v.n ? "" : (v.sens[static_cast<std::size_t>(i)] != 0 ? "On" : "Off");
    bool printed = true;
    if (i == 0)
      for (const auto& [seq, t] : lead)
        if (!t.empty()) printed = printed && b.table.putText(seq, t);
    if (i == 0 && dim > 0) printed = printed && b.table.putInt(3, dim);
    if (!param.empty()) printed = printed && b.table.putText(4, param);
    // In the single row printed for zero values, the Value column stays empty and the text for
    // undefined is not used.
    if (i < v.n) printed = printed && b.table.putText(5, value) && (sens.empty() || b.table.putText(6, sens));
    if (!b.ok(printed && b.table.write())) return false;
  }
  return true;
}

// The text is made in a field of 16 characters and trimmed, so 5 comes out as "5.0".
std::string prettyLeft(double value) {
  std::string text(16, ' ');
  RPPTNR(text, 1, 16, "L", value);
  return std::string(trimBlanks(text));
}

// The sign of n picks the kind and its size the number of draws: 10 gives "Max of 10", -10 gives
// "Min of 10".
std::string extremeText(int n) {
  return std::string(n > 0 ? "Max of " : "Min of ") + std::to_string(std::abs(n));
}

// The two tables of names differ, as in STAND-DEV against STDV, so both spellings are kept
// together.
struct Moment {
  const char* param;  // registry name
  const char* key;    // DISMOM key
};
// The rows are printed in this order.
constexpr Moment kMoments[] = {{"MEAN", "MEAN"},
                               {"STAND-DEV", "STDV"},
                               {"SKEWNESS", "SKEW"},
                               {"KURTOSIS", "KURT"},
                               {"MEDIAN", "MEDIAN"}};

// One pass of calculated parameters; HELD the input parameters held back.
bool momentRows(VariableBlock& b, int idist, const std::vector<double>& cpar, std::vector<int>& iatr,
                std::vector<double>& ratr, int S, std::string_view heading, const std::vector<int>& inputs,
                bool firstPass, bool hermite) {
  // The rows are chosen before anything is written, so that no heading appears when all of them
  // are held back.
  std::vector<const Moment*> shown;
  for (const Moment& m : kMoments) {
    int number = 0, st = 0;
    DISNUM("PARAM", m.param, number, st);
    // Number 0 is not accepted as a match, so a parameter without a number is not taken for an
    // input.
    const bool isInput = number != 0 && std::find(inputs.begin(), inputs.end(), number) != inputs.end();
    bool held = firstPass && isInput;
    // For the two Hermite types this replaces the rule above in both passes: only a mean that is
    // an input is held back. For a normal given by mean and deviation, the first pass shows three
    // rows and the second all five.
    if (hermite) held = isInput && std::string_view(m.key) == "MEAN";
    if (!held) shown.push_back(&m);
  }
  if (shown.empty()) return true;
  if (!b.ok(b.table.blank())) return false;
  bool first = true;
  for (const Moment* m : shown) {
    int number = 0, st = 0;
    DISNUM("PARAM", m->param, number, st);
    std::string pname(12, ' ');
    DISNAM(number, pname, st);
    // This text stays when S is -2, when DISMOM reports an error or when the result is not finite.
    std::string value = "not calculated";
    if (S != -2) {
      double v = 0.0;
      int ierr = 0;
      DISMOM(m->key, idist, cpar, iatr, ratr, v, ierr);
      if (ierr == 0 && std::isfinite(v)) value = prettyLeft(v);
    }
    bool printed = true;
    // The heading shares the line of the first moment shown; later rows leave that place empty.
    if (first) printed = b.table.putFreeText(1, heading, 2);
    first = false;
    printed = printed && b.table.putText(4, trimBlanks(pname)) && b.table.putText(5, value);
    if (!b.ok(printed && b.table.write())) return false;
  }
  return true;
}

int RPVDIS(VariableBlock& b) {
  // npar starts at 1000, the length of the arrays handed over with it.
  int idist = 0, dim = 0, inseq = 0, npar = 1000, ncpar = 0, S = 0;
  std::vector<double> par(1000), cpar(1000), ratr(DIS_ATR_LENGTH);
  std::vector<int> iatr(DIS_ATR_LENGTH);
  MSGLVL("OFF", 4);
  PIGECP("UPDATE", b.name, idist, dim, inseq, npar, par, ncpar, cpar, iatr, ratr, S);
  // Messages are switched on again before S is looked at, so no return below can leave them off.
  MSGLVL("ON", 4);
  // Nothing has been printed yet and the variable is not counted as an error.
  if (S == -1) return kDone;
  std::string dname(12, ' ');
  int st = 0;
  DISNAM(idist, dname, st);
  const Values v = readValues(b.name, true);
  if (!b.head(v.n + 9)) return b.status;
  if (!valueRows(b, v, {{1, "Distribution"}, {2, std::string(trimBlanks(dname))}}, dim, "Undefined", v.names))
    return b.status;
  // The parameters as entered are already shown; only the moments, which need the computed
  // parameters, are left out.
  if (S == -3) {
    if (!b.ok(b.table.blank()) || !b.ok(b.table.centred("Cannot calculate computation parameters", b.W)))
      return b.status;
    return kDone;
  }
  // Moments are shown for one-dimensional distributions only.
  if (dim > 1) return kDone;

  std::vector<int> inputs(100);
  int count = 0;
  DISPM(inseq, count, inputs, st);
  // Cut to the numbers really filled in, at most the 100 there is room for.
  inputs.resize(static_cast<std::size_t>(std::clamp(count, 0, 100)));
  const std::string d(trimBlanks(dname));
  const bool hermite = d == "Hermit-trans" || d == "Hermit-secon";
  int iv = 0;
  double rv = 0.0;
  // iv is 0 here, which switches the extreme option off, so the first pass gives the moments of
  // the plain distribution. For the maximum of 10 standard normals the median is 0 in this pass
  // and about 1.499 in the next.
  DISATR("PUT", "EXTREME", iv, rv, iatr, ratr);
  const std::vector<double> cp(cpar.begin(), cpar.begin() + std::clamp(ncpar, 0, 1000));
  if (!momentRows(b, idist, cp, iatr, ratr, S, "Calculated parameters:", inputs, true, hermite))
    return b.status;

  int n = 0;
  PIGEEV(b.name, n, st);
  // The largest or smallest of a single draw is the distribution itself, so 0, 1 and -1 need no
  // second block.
  if (std::abs(n) <= 1) return kDone;
  if (!b.ok(b.table.blank())) return b.status;
  if (!b.runningRow(1, "Extreme type distribution:", 4, extremeText(n))) return b.status;
  iv = static_cast<int>(iatr.size());
  // The first pass ran DISMOM on these arrays, so they are set up anew; otherwise its skewness of
  // 0 for a normal could show again instead of the extreme's. iv carries the array length into
  // this call and must be set to n only afterwards.
  DISATR("INIT", "", iv, rv, iatr, ratr);
  iv = n;
  DISATR("PUT", "EXTREME", iv, rv, iatr, ratr);
  if (!momentRows(b, idist, cp, iatr, ratr, S, "Moments of extreme distribution:", inputs, false, hermite))
    return b.status;
  return kDone;
}

// The stored option values of a function variable, one row each, shown by
// the option's type.
bool optionRows(VariableBlock& b, const std::string& function, int record, int sublib, int funcno, int nopt) {
  for (int j = 1; j <= nopt; ++j) {
    std::string optName(25, ' ');
    int ians = 0, type = 0, ival = 0, st = 0;
    double dans = 0.0, dval = 0.0;
    bool failed = false;
    // Three calls per option: its name, its type, and then the value stored with this variable.
    PIGEOPINF(function, sublib, funcno, "OPTNAME", "", j, 0, ians, dans, optName, failed);
    std::string text(80, ' ');
    PIGEFO("OPTINF", b.name, record, "VARIABLE", j, type, dval, text, st);
    // Cleared because the call for the type was given the same buffer, and its text must not show
    // up as the value.
    text.assign(80, ' ');
    PIGEFO("OPTVAL", b.name, record, "VARIABLE", j, ival, dval, text, st);
    std::string shown;
    // The type picks which result holds the value. Types -3, -2 and -1 with stored values 10, 0.5
    // and OPT2 print from ival, dval and text in turn; a type outside these branches leaves the
    // value empty.
    if (type >= 1 || type == -1 || type == -4) {
      shown = std::string(trimBlanks(text));
    } else if (type == -3) {
      shown.assign(50, ' ');
      RPPTIN(shown, 1, 50, "L", ival);
    } else if (type == -2) {
      shown.assign(50, ' ');
      RPPTNR(shown, 1, 50, "L", dval);
    }
    if (!b.row({{2, j == 1 ? "Options:  " : ""},
                {4, std::string(trimBlanks(optName))},
                {5, std::string(trimBlanks(shown))}}))
      return false;
  }
  return b.ok(b.table.blank());
}

int RPVFUN(VariableBlock& b) {
  int dim = 0, narg = 0, ierr = 0;
  std::string ref(12, ' ');
  PIGEFV(b.name, dim, ref, narg, ierr);
  // A variable whose function data cannot be read prints nothing and is not counted, whereas a
  // function that cannot be identified below is skipped and counted in IERR.
  if (ierr != 0) return kDone;
  const int record = PDFIRE("VARIABLE", b.name, ierr);
  if (ierr != 0) return kDone;
  int idim = 0, sublib = 0, funcno = 0, nargs = 0, nopt = 0, st = 0;
  // Needs the record found above; sublib, funcno and nopt from here are what optionRows works
  // with.
  PIFUID(ref, "VARIABLE", record, idim, sublib, funcno, nargs, nopt, st);
  if (st != 0) return kSkipped;
  PDLDFO("VARIABLE", record);
  const Values v = readValues(b.name, true);
  if (!b.head(v.n + 6)) return b.status;
  if (!valueRows(b, v, {{1, "Function"}, {2, std::string(trimBlanks(ref))}}, dim, "* Undefined", v.names))
    return b.status;
  if (nopt > 0 && !optionRows(b, std::string(trimBlanks(ref)), record, sublib, funcno, nopt)) return b.status;
  return kDone;
}

int RPVFIX(VariableBlock& b) {
  double value = 0.0;
  int ierr = 0;
  PIGECV(b.name, value, ierr);
  if (ierr != 0) return kDone;
  const Values v = readValues(b.name, false);
  if (!b.head(7)) return b.status;
  // The value itself comes from PIGECV; the list is read only for its flag, and an empty list
  // counts as "Off".
  const std::string sens = v.n >= 1 && v.sens[0] != 0 ? "On" : "Off";
  if (!b.row({{1, "Fixed"}, {5, prettyLeft(value)}, {6, sens}})) return b.status;
  return kDone;
}

// Every conditioning variable of NAME: a room too small for them is made
// again from the count PIGECD gives.
std::vector<std::string> conditionNames(std::string_view name) {
  std::vector<std::string> names(kReportListRoom, std::string(12, ' '));
  int count = 0, st = 0;
  PIGECD(name, count, names, st);
  // A positive status is the number of names that did not fit: 50 returned and 5 left over give a
  // new list of 55 for the second call.
  if (st > 0) {
    names.assign(static_cast<std::size_t>(count + st), std::string(12, ' '));
    PIGECD(name, count, names, st);
  }
  // A negative status gives an empty list; otherwise the unused blank entries are cut off, so the
  // size is the number of names.
  names.resize(st < 0 ? 0 : static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(names.size()))));
  return names;
}

// Conditioning variables four to a line, from column 5 in slots of 13.
bool conditions(VariableBlock& b, bool leadingBlank) {
  const std::vector<std::string> names = conditionNames(b.name);
  const int count = static_cast<int>(names.size());
  if (count <= 0) return true;
  // RPVGEN passes false because it has already written its own separation.
  if (leadingBlank && (!b.ok(b.table.blank()) || !b.ok(b.table.write()))) return false;
  if (!b.ok(b.table.line("Conditioning Variables:")) || !b.ok(b.table.write())) return false;
  // Nine names give lines of four, four and one.
  for (int i = 0; i < count; i += 4) {
    std::string line(4, ' ');
    for (int k = i; k < std::min(count, i + 4); ++k) {
      std::string n(trimBlanks(names[static_cast<std::size_t>(k)]));
      // Pads or cuts to the slot width, which keeps the columns in line: names start at columns 5,
      // 18, 31 and 44.
      n.resize(13, ' ');
      line += n;
    }
    if (!b.ok(b.table.line(line)) || !b.ok(b.table.write())) return false;
  }
  return true;
}

// head() needs the count before any row is printed, so the names are read here and again in
// conditions(). Messages are off for this first reading so that they do not come twice.
int conditionCount(std::string_view name) {
  MSGLVL("OFF", 4);
  const std::vector<std::string> names = conditionNames(name);
  MSGLVL("ON", 4);
  return static_cast<int>(names.size());
}

int RPVPRB(VariableBlock& b) {
  std::string kind(12, ' '), event(12, ' ');
  int ierr = 0;
  PIGEPV(b.name, kind, event, ierr);
  if (ierr != 0) return kDone;
  // Turns PROBABILITY into "Probability" for the table.
  STRADJUST(kind, "Initial");
  std::string ev(trimBlanks(event));
  if (ev.empty()) ev = "[Undefined]";
  // Asks for a line per name although four share one, so nine names add nine to the request and
  // fill three lines.
  if (!b.head(6 + conditionCount(b.name))) return b.status;
  if (!b.row({{1, "Probability"}, {2, std::string(trimBlanks(kind))}, {4, "Event"}, {5, ev}}, 1))
    return b.status;
  if (!conditions(b, true)) return b.status;
  return kDone;
}

int RPVTIM(VariableBlock& b) {
  // Five names; a value beyond them shows its number instead of a name.
  static const char* const kNames[] = {"CPStartTime", "CPDuration", "DPStartTime", "DPDuration",
                                       "DPTimeStep"};
  // Read without names, since the labels come from the list above.
  const Values v = readValues(b.name, false);
  std::vector<std::string> names;
  for (int i = 0; i < v.n; ++i) names.push_back(i < 5 ? kNames[i] : "Value " + std::to_string(i + 1));
  if (!b.head(v.n + 6)) return b.status;
  if (!valueRows(b, v, {{1, "Time"}, {2, std::string(b.name)}}, 1, "* Undefined", names)) return b.status;
  return kDone;
}

int RPVGEN(VariableBlock& b) {
  std::string object(25, ' ');
  int ierr = 0;
  PIGEGV(b.name, object, ierr);
  if (ierr != 0) return kDone;
  if (!b.head(6 + conditionCount(b.name))) return b.status;
  if (!b.row({{1, "Generated Ds"},
              {2, std::string(b.name)},
              {4, "Distrib. of"},
              {5, std::string(trimBlanks(object))}},
             1))
    return b.status;
  int n = 0, st = 0;
  PIGEEV(b.name, n, st);
  // As in RPVDIS, an extreme of a single draw is not shown.
  if (std::abs(n) > 1 && !b.row({{4, "Extreme type"}, {5, extremeText(n)}})) return b.status;
  if (!b.ok(b.table.blank()) || !b.ok(b.table.write())) return b.status;
  if (!conditions(b, false)) return b.status;
  return kDone;
}

}  // namespace

// IERR returns the number of names skipped with an error, or -10 when printing failed.
void RPVARS(std::span<const std::string> NAMES, int& IERR) {
  IERR = 0;
  int W = 79;
  RPPRWD(W);
  PTDEVPRE();
  ReportTable table("RANVAR");
  // The table is 76 characters wide and is centred: at print width 79 it starts at column 1.
  if (!defineAndActivate(table, "VARIABLE", reportFirstColumn(W, 76), kFields, 12, 6, false) ||
      !table.blank())
    return void(IERR = -10);
  for (const std::string& raw : NAMES) {
    const std::string name(trimBlanks(raw));
    if (!table.blank(2)) return void(IERR = -10);
    std::string type(12, ' ');
    PIGETY("VARIABLE", name, type);
    const std::string t(trimBlanks(type));
    // An empty type means that no such variable exists; the name is counted and the others are
    // still printed.
    if (t.empty()) {
      MSGPUT("$$$$$$$$$$$$ is not variable");
      // Fills the run of dollar signs in the message with the name.
      MSGFLDTXT(name);
      MSGUSE(1);
      ++IERR;
      continue;
    }
    int (*routine)(VariableBlock&) = nullptr;
    if (t == "DISTRIBUTION" || t == "SPLINE DIST" || t == "DISFIT")
      routine = RPVDIS;
    else if (t == "FUNCTION")
      routine = RPVFUN;
    else if (t == "CONSTANT")
      routine = RPVFIX;
    else if (t == "PROBABILITY")
      routine = RPVPRB;
    else if (t == "TIME")
      routine = RPVTIM;
    else if (t == "GENERATED")
      routine = RPVGEN;
    // A type without a routine is reported and counted like an unknown name, before any box is
    // printed.
    if (routine == nullptr) {
      MSGPUT("Variable:");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "is of an unknown type:");
      MSGADDTXT(1, t);
      MSGUSE(5);
      ++IERR;
      continue;
    }
    std::string desc(80, ' ');
    PIGEDS("VARIABLE", name, desc);
    VariableBlock block{table, W, name, trimBlanks(desc)};
    const int status = routine(block);
    // Covers routines that printed nothing as well, such as when their data could not be read.
    if (status == kDone) {
      if (!table.blank()) return void(IERR = -10);
    } else if (status == kSkipped) {
      ++IERR;
    } else if (status == kStopped) {
      return;
    } else {
      table.remove();
      IERR = -10;
      return;
    }
  }
  if (!table.blank()) IERR = -10;
}

}  // namespace kestra
