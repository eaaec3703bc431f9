// The single-point function calculation.
#include "app/object_reports/function_point_report.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/functions/function_dialogs.hpp"
#include "app/dialogs/dialog_helpers.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "database/settings/settings_scalar.hpp"
#include "database/settings/settings_tables.hpp"
#include "functions/formulas/formula_evaluation.hpp"
#include "functions/formulas/response_surface.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_information.hpp"
#include "functions/function_options.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_query.hpp"
#include "functions/function_option_reader.hpp"
#include "model/object_queries.hpp"
#include "model_store/record_lookup.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

// Evaluates a function at one point and prints the arguments with either its options and values
// (RPFVAL) or its values and gradients (RPFGRA). Both first call identify, which fills a
// PointFunction, then define a table, print the heading and name the arguments. evaluate must come
// before any gradient work, because it hands over the option values and yields the base values and
// flags that the differences start from. A nonzero flag marks a coordinate without an ordinary
// value, and rows turn it into text or zero. The table helpers return false for a failure and for
// a user stop, and each report's over lambda tells the two apart.
constexpr std::string_view kHeader = "SINGLE POINT CALCULATION OF FUNCTION";

// The function as the report evaluates it.
struct PointFunction {
  std::string name;
  std::string desc = std::string(80, ' ');
  int dim = 0;
  int sublib = 0;
  int funcno = 0;
  int narg = 0;
  int nopt = 0;
  // The coordinates 1 to IDIM as the caller asked for them, not taken from dim. Their number sets
  // the size of the value and flag vectors.
  std::vector<int> coords;
};

// The same width, digits and scale as defineFields sets for real columns, so numbers put as text
// match those put as doubles.
std::string eForm(double v) { return fortranE(v, 16, 9, 0, 1); }

// The text of a coordinate's error flag; empty for a value.
std::string flagText(int flag) {
  // Flag -2 also counts as printable, but the value itself is not used then: both reports print
  // 0.0 for it.
  if (flag == 0 || flag == -2) return "";
  if (flag == -1) return "The value is negative";
  if (flag == -3) return "The value is positive";
  return "Calculation failed";
}

// The common refusals; false with ISTAT 1 after the message.
bool identify(std::string_view NAME, int IDIM, int severity, int dimensionSeverity, PointFunction& f,
              int& ISTAT) {
  f.name = std::string(trimBlanks(NAME));
  if (!PIEXST("FUNCTION", f.name)) {
    MSGPUT("There is no function named:");
    MSGADDTXT(1, f.name);
    MSGUSE(severity);
    ISTAT = 1;
    return false;
  }
  // Checked before the coordinate list is built, so the list cannot grow past kPointMaxDimension.
  if (IDIM > kPointMaxDimension) {
    MSGPUT("Dimension of function: $$$$$$$ is too large.");
    MSGFLDINT(IDIM);
    MSGPUT("Maximal dimension is: $$$$$$$");
    MSGFLDINT(kPointMaxDimension);
    MSGUSE(dimensionSeverity);
    ISTAT = 1;
    return false;
  }
  f.coords.clear();
  for (int i = 1; i <= IDIM; ++i) f.coords.push_back(i);
  PIGEDS("FUNCTION", f.name, f.desc);
  int status = 0;
  PIFUID(f.name, "FUNCTION", 0, f.dim, f.sublib, f.funcno, f.narg, f.nopt, status);
  // No message is issued at this point; the caller sees only ISTAT 1.
  if (status != 0) {
    ISTAT = 1;
    return false;
  }
  int ierr = 0;
  const int record = PDFIRE("FUNCTION", f.name, ierr);
  if (record != -1) PDLDFO("FUNCTION", record);
  return true;
}

// The argument names; false when they cannot be given (the report ends).
bool argumentNames(const PointFunction& f, int nval, std::vector<std::string>& names) {
  // PIFLAR writes into existing 12-wide strings, so the list starts at full size and is cut to the
  // returned count afterwards.
  names.assign(kPointMaxDimension, std::string(12, ' '));
  int count = 0;
  int status = 0;
  PIFLAR("", f.name, "", nval, names, count, status);
  if (status < 0) return false;
  names.resize(static_cast<std::size_t>(std::clamp(count, 0, kPointMaxDimension)));
  return true;
}

// The name of argument I (from 1): arguments beyond the listed names are
// labelled by their number.
std::string argumentName(const std::vector<std::string>& names, int i) {
  if (i <= static_cast<int>(names.size()))
    return std::string(trimBlanks(names[static_cast<std::size_t>(i - 1)]));
  return "Arg. " + std::to_string(i);
}

std::string coordinateName(const PointFunction& f, int i) {
  std::string text(25, ' ');
  int status = 0;
  PIGECH("COORDNAME", f.sublib, f.funcno, 0, i, text, status);
  return std::string(trimBlanks(text));
}

// The function's option values handed over, and all coordinates evaluated.
void evaluate(const PointFunction& f, std::span<const double> values, std::vector<double>& out,
              std::vector<int>& flags) {
  int status = 0;
  // Must precede FUNEVAL, which takes no options of its own. The later evaluations for the
  // gradient do not repeat this step and build on it.
  PIGEFUOPT("FUNCTION", f.name, 0, status);
  out.assign(f.coords.size(), 0.0);
  flags.assign(f.coords.size(), 0);
  if (!f.coords.empty()) FUNEVAL(f.sublib, f.funcno, f.coords, values, "FIRST CALL", out, flags);
}

double setting(std::string_view key, double fallback) {
  std::string k(key);
  // The lookup uses the key padded to 16 characters: "CAL DIFF PIR" has 12 and gets 4 blanks. When
  // the key is not stored, the fallback is returned unchanged.
  k.resize(16, ' ');
  double v = fallback;
  if (DAEXIST("DC", k)) DAGEDC(key, v);
  return v;
}

// Writes the record; false when the report is over (failure or stop).
bool written(ReportTable& t) { return t.write() && !ReportTable::stopped(); }

// The table's heading part: activation, nomenclature, title box, page control.
bool heading(ReportTable& t, const PointFunction& f) {
  int status = 0;
  if (!t.activate()) return false;
  PTNOMEN(t.table(), status);
  if (!t.check(status) || !t.blank(2)) return false;
  RPTBOX("Function", f.name, trimBlanks(f.desc), t.table(), status);
  if (status != 0) {
    t.markFailed();
    return false;
  }
  return t.blank() && t.newPage() && !ReportTable::stopped();
}

struct Field {
  const char* name;
  const char* type;
  // A string rather than a pointer, because the gradient report composes one explanation at run
  // time and the text must live as long as the field.
  std::string explanation;
  int width;
  int column;
};

// Field numbers follow the order of the vector, starting at 1, and the rows put their cells by
// these numbers, so reordering the list moves the data. The first nonzero status skips the
// remaining steps.
bool defineFields(ReportTable& t, const std::vector<Field>& fields) {
  int status = 0;
  PTTHEAD(t.table(), kHeader, status);
  if (status == 0) PTRECBEG(t.table(), status);
  if (status == 0) PTCWID(t.table(), 12, status);
  int scale = 1;
  if (status == 0) PTRFMT(t.table(), 16, 9, "E", scale, status);
  for (std::size_t i = 0; i < fields.size() && status == 0; ++i) {
    const int seq = static_cast<int>(i) + 1;
    PTDEFFLD(t.table(), 1, seq, fields[i].name, fields[i].explanation, fields[i].type, status);
    if (status == 0) PTFLDPOS(t.table(), 1, seq, fields[i].column, status);
    if (status == 0) PTFLDFMT(t.table(), 1, seq, fields[i].width, 0, status);
  }
  return t.check(status) && t.end();
}

}  // namespace

void RPFVAL(std::string_view NAME, int IDIM, std::span<const double> VALUES, int& ISTAT) {
  ISTAT = 0;
  int w = 79;
  RPPRWD(w);
  PTDEVPRE();
  PointFunction f;
  if (!identify(NAME, IDIM, 1, 1, f, ISTAT)) return;
  ReportTable t("FUSVAR");
  const auto over = [&] {
    if (t.failed()) ISTAT = -10;
  };
  bool exists = false;
  if (!t.defineOrKeep(1, exists)) return over();
  if (!exists) {
    // The columns span 76 positions (26 + 50), so a width of 132 starts them in column 28 and a
    // width of 79 in column 1.
    const int c = std::max(1, (w - 76) / 2);
    if (!defineFields(t, {{" ", "A", " ", 12, c},
                          {"Name", "A", "Name of coordinate or argument", 12, c + 13},
                          {"Value", "A", "Value of function or argument", 50, c + 26}}))
      return over();
  }
  if (!heading(t, f)) return over();
  std::vector<std::string> names;
  if (!argumentNames(f, static_cast<int>(VALUES.size()), names)) return;
  for (std::size_t i = 0; i < VALUES.size(); ++i) {
    // The group label stands in the first row only; with no arguments neither the label nor a row
    // appears.
    if (i == 0 && !t.putText(1, "Arguments:  ")) return over();
    if (!t.putText(2, argumentName(names, static_cast<int>(i) + 1)) || !t.putText(3, eForm(VALUES[i])))
      return over();
    if (!written(t)) return over();
  }
  if (!t.blank()) return over();
  if (f.nopt > 0) {
    for (int j = 1; j <= f.nopt; ++j) {
      std::string optName(25, ' ');
      int ians = 0;
      double dans = 0.0;
      bool failed = false;
      PIGEOPINF(f.name, f.sublib, f.funcno, "OPTNAME", "", j, 0, ians, dans, optName, failed);
      int type = 0;
      double dval = 0.0;
      std::string text(80, ' ');
      int status = 0;
      // Asked first because the type decides which of the outputs of the next call, text, integer
      // or real, holds the value.
      PIGEFO("OPTINF", f.name, 0, "FUNCTION", j, type, dval, text, status);
      int ival = 0;
      // The first call may have written into the buffer, so it is blanked to keep that text from
      // being shown as the option's value.
      text.assign(80, ' ');
      PIGEFO("OPTVAL", f.name, 0, "FUNCTION", j, ival, dval, text, status);
      std::string shown;
      // Types outside these branches leave the text empty, and the row then shows the option's
      // name without a value.
      if (type >= 1 || type == -1 || type == -4) {
        shown = std::string(trimBlanks(text));
      } else if (type == -3) {
        shown.assign(50, ' ');
        RPPTIN(shown, 1, 50, "L", ival);
      } else if (type == -2) {
        shown = eForm(dval);
      }
      if (j == 1 && !t.putText(1, "Options:  ")) return over();
      if (!t.putText(2, trimBlanks(optName))) return over();
      if (!trimBlanks(shown).empty() && !t.putText(3, shown)) return over();
      if (!written(t)) return over();
    }
    if (!t.blank()) return over();
  }
  std::vector<double> values;
  std::vector<int> flags;
  evaluate(f, VALUES, values, flags);
  for (std::size_t i = 0; i < f.coords.size(); ++i) {
    const int coord = static_cast<int>(i) + 1;
    if (i == 0 && !t.putText(1, "Function:   ")) return over();
    // A function of one coordinate is shown under its own name; coordinate names are fetched from
    // dimension 2 on.
    if (!t.putText(2, IDIM >= 2 ? coordinateName(f, coord) : f.name)) return over();
    const std::string text = flagText(flags[i]);
    if (!t.putText(3, text.empty() ? eForm(flags[i] == -2 ? 0.0 : values[i]) : text)) return over();
    if (!written(t)) return over();
  }
  if (!t.blank()) return over();
}

void RPFGRA(std::string_view METHOD, std::string_view NAME, int IDIM, std::span<double> VALUES, int& ISTAT) {
  ISTAT = 0;
  int w = 79;
  RPPRWD(w);
  PTDEVPRE();
  PointFunction f;
  if (!identify(NAME, IDIM, 102, 101, f, ISTAT)) return;
  const std::string_view method = trimBlanks(METHOD);
  // Any method other than these two words is treated as analytical. "Check" computes both
  // gradients and prints them side by side.
  const bool numerical = method == "Numerical";
  const bool check = method == "Check";
  int capability = 0;
  int status = 0;
  PIFLIB("FUNCGRAD", f.sublib, f.funcno, capability, status);
  // A failed query counts as no analytical gradient, so only the numerical method can go on.
  if (status != 0) capability = 0;
  if (!numerical && capability == 0) {
    MSGPUT(f.name);
    MSGADDTXT(1, "does not provide analytical gradients");
    MSGUSE(1);
    ISTAT = 1;
    return;
  }
  ReportTable t("FUGRAD");
  const auto over = [&] {
    if (t.failed()) ISTAT = -10;
  };
  // The layout depends on the method: defined afresh every time.
  if (!t.define(1)) return over();
  // With the extra column the row spans 72 positions, otherwise 55. A width of 79 starts it in
  // column 3 or in column 12.
  const int c = std::max(1, (w - (check ? 72 : 55)) / 2);
  std::vector<Field> fields = {{" ", "A", " ", 12, c},
                               {"Coordinate", "A", "Name of coordinate in function", 12, c + 13},
                               {"Argument", "A", "Name of argument in function", 12, c + 26},
                               {"Value", "DE",
                                std::string("Value of argument or function or ") +
                                    (numerical ? "numerical" : "analytical") + " gradient",
                                16, c + 39}};
  // Field 5 exists in this layout alone, so cells may be put there only when check is set.
  if (check) fields.push_back({"Numerical", "DE", "Numerically calculated gradient", 16, c + 56});
  if (!defineFields(t, fields)) return over();
  if (!heading(t, f)) return over();
  std::vector<std::string> names;
  if (!argumentNames(f, static_cast<int>(VALUES.size()), names)) return;
  for (std::size_t i = 0; i < VALUES.size(); ++i) {
    if (i == 0 && !t.putText(1, "Argument:")) return over();
    if (!t.putText(3, argumentName(names, static_cast<int>(i) + 1)) || !t.putDouble(4, VALUES[i]))
      return over();
    if (!written(t)) return over();
  }
  if (!t.blank()) return over();
  std::vector<double> values;
  std::vector<int> flags;
  evaluate(f, VALUES, values, flags);
  // A failure text in a real column runs on past it.
  const auto failedText = [&](int seq, std::string_view text) { return t.putFreeText(seq, text, 2); };
  for (std::size_t i = 0; i < f.coords.size(); ++i) {
    if (i == 0 && !t.putText(1, "Function:")) return over();
    if (IDIM >= 2 && !t.putText(2, coordinateName(f, static_cast<int>(i) + 1))) return over();
    const std::string text = flagText(flags[i]);
    if (!(text.empty() ? t.putDouble(4, flags[i] == -2 ? 0.0 : values[i]) : failedText(4, text)))
      return over();
    if (!written(t)) return over();
  }
  if (!t.blank()) return over();
  const double pir = setting("CAL DIFF PIR", 0.001);
  const double pia = setting("CAL DIFF PIA", 0.001);
  const double pil = setting("CAL DIFF PIL", 1.0e-10);
  bool firstRow = true;
  // One row per pair, with the arguments running fastest: 2 coordinates and 3 arguments give 6
  // rows.
  for (std::size_t p = 0; p < f.coords.size(); ++p) {
    const int coord = static_cast<int>(p) + 1;
    for (std::size_t k = 0; k < VALUES.size(); ++k) {
      const int arg = static_cast<int>(k) + 1;
      if (firstRow && !t.putText(1, "Gradient:")) return over();
      firstRow = false;
      if (IDIM >= 2 && !t.putText(2, coordinateName(f, coord))) return over();
      if (!t.putText(3, argumentName(names, arg))) return over();
      const double x = VALUES[k];
      // The step is relative for arguments beyond pil and fixed near zero, where a relative step
      // would vanish and the quotient would divide by zero. With the fallbacks x = 200 gives 0.2
      // and x = 0 gives 0.001. A negative x gives a negative step, which the quotient takes with
      // its sign.
      const double h = std::abs(x) > pil ? pir * x : pia;
      // Only flag 0 gives a value to differentiate from. For any other flag both calculations are
      // skipped and each gradient row of this coordinate reads as failed.
      const bool base = flags[p] == 0;
      double gN = 0.0;
      // Starts as failed, so a calculation that does not run cannot pass for a gradient of zero.
      int nflag = 1;
      if (base && !check && !numerical) nflag = 0;
      if (base && (numerical || check)) {
        // The shift is made in the caller's own array, because FUNEVAL takes the full argument
        // list. It has to be undone before the analytical branch and the next argument use the
        // point.
        VALUES[k] = x + h;
        double shifted = 0.0;
        int sflag = 0;
        const int one[1] = {coord};
        FUNEVAL(f.sublib, f.funcno, one, VALUES, " ", std::span<double>(&shifted, 1),
                std::span<int>(&sflag, 1));
        VALUES[k] = x;
        nflag = sflag;
        // A one-sided difference that reuses the base value, at the cost of one evaluation per
        // argument. For x squared at x = 2 with h = 0.002 it gives (4.008004 - 4) / 0.002 = 4.002,
        // against the exact 4, so small deviations in a check are normal.
        gN = (shifted - values[p]) / h;
      }
      double gA = 0.0;
      int aflag = 1;
      if (base && !numerical) {
        const int argnos[1] = {arg};
        // Integral functions have their own gradient routine, which also receives the step h;
        // response surfaces and the remaining functions follow in the branches below.
        if (f.sublib == SUBL_INTEGRAL) {
          const double steps[1] = {h};
          double value = 0.0;
          INTFGRAD(f.sublib, f.funcno, VALUES, argnos, steps, value, std::span<double>(&gA, 1), aflag);
        } else if (f.sublib == SUBL_RESPONSE) {
          int st = 0;
          // The response surface is evaluated only between PDSTRF and STFRRF, and only when PDSTRF
          // gives status 0. STFRRF is called in either case.
          PDSTRF(f.funcno, st);
          if (st == 0) {
            double value = 0.0;
            double d2 = 0.0;
            RSFEVAL("DFUNC", VALUES, argnos, {}, {}, value, std::span<double>(&gA, 1),
                    std::span<double>(&d2, 1), aflag);
          }
          STFRRF();
          if (st != 0) aflag = 1;
        } else {
          const int one[1] = {coord};
          FUNCQUERY q = oneListQuery("DFUNC", f.sublib, f.funcno);
          q.coords = one;
          q.args = VALUES;
          q.list1 = argnos;
          // A copy, because the answer's value span is writable. Handing over values[p] itself
          // could change the base that later differences subtract.
          double base0 = values[p];
          double d2 = 0.0;
          int aflags[1] = {0};
          FUNCANSWER a;
          // The answer and the query refer to the local arrays above, which must stay in scope
          // until FUNLIBDSP returns. The text starts blank so that the test below finds only what
          // the call wrote.
          a.text.assign(131, ' ');
          a.values = std::span<double>(&base0, 1);
          a.d1 = std::span<double>(&gA, 1);
          a.d2 = std::span<double>(&d2, 1);
          a.flags = aflags;
          FUNLIBDSP(q, a);
          aflag = aflags[0];
          if (aflag != 0 && !trimBlanks(a.text).empty()) {
            MSGPUT(trimBlanks(a.text));
            MSGUSE(1);
          }
        }
      }
      // The flag of the gradient meant for column 4: numerical for that method, analytical
      // otherwise. In a check, a failed numerical gradient therefore affects only column 5.
      const int dflag = numerical ? nflag : aflag;
      if (!base || dflag != 0) {
        // The text runs on past its column, so in a check column 5 is left alone here, even when
        // the numerical gradient succeeded.
        if (!failedText(4, "Calculation failed")) return over();
      } else {
        if (!t.putDouble(4, numerical ? gN : gA)) return over();
        if (check && !(nflag != 0 ? failedText(5, "Calculation failed") : t.putDouble(5, gN))) return over();
      }
      if (!written(t)) return over();
    }
  }
  if (!t.blank()) return over();
}

}  // namespace kestra
