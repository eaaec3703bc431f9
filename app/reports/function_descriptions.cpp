// The description reports of formula and response-surface functions: the
// arguments, the compiled formula operation by operation with the value
// positions it reads and writes, the formula text, and the terms and
// coefficients of a fitted surface with the point it was fitted at.
#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/dialog_helpers.hpp"
#include "app/reports/model_reports.hpp"
#include "app/reports/report_fields.hpp"
#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "functions/formulas/formula_records.hpp"
#include "functions/formulas/surface_records.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_option_reader.hpp"
#include "functions/function_queries.hpp"
#include "functions/function_information.hpp"
#include "model/object_queries.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

// Prints descriptions of named functions through the table printer. RPFDES puts all its names into
// one table, while RPFFOR uses two tables per name and RPFRSU three. In each of the three loops
// the name is checked, identify turns it into library numbers, query fetches texts by those
// numbers, and a Reporter prints them row by row. A name that does not exist gets a message and
// adds one to IERR, and the loop goes on. Reporter remembers a stop by the user, which ends the
// report with the count reached so far. RPFTXT prints the formula text for both RPFDES and RPFFOR.
constexpr int kFormulaRow = 63;
// Operand texts start a new row where they would reach this column.
constexpr int kOperandColumns = 48;

// The numbers that address a function in PIGECH and PIFLIB. The member order matters: RPFFOR
// brace-initialises one from a formula token with sublib and funcno alone, and the zeros left in
// the rest are enough for a FUNCNAME query.
struct FunctionId {
  int sublib = 0, funcno = 0, narg = 0, dim = 0, nopt = 0;
};

// True only when PIFUID reports 0. Callers react differently to false: RPFDES counts the name and
// goes on, RPFFOR and RPFRSU leave with IERR 1, and RPFRSU merely counts it when the approximated
// function is the one that fails.
bool identify(std::string_view name, FunctionId& id) {
  int ierr = 0;
  PIFUID(name, "FUNCTION", 0, id.dim, id.sublib, id.funcno, id.narg, id.nopt, ierr);
  return ierr == 0;
}

// Reads into a buffer of WIDTH blanks and trims it. A failed query gives an empty string, which
// Reporter::row takes as a field to leave out, so a missing text does not end the report.
std::string query(std::string_view code, const FunctionId& id, int r, int s, int width) {
  std::string text(static_cast<std::size_t>(width), ' ');
  int status = 0;
  PIGECH(code, id.sublib, id.funcno, r, s, text, status);
  return status == 0 ? std::string(trimBlanks(text)) : std::string();
}

// Anything below 1 counts as numerical. For a surface a value above 2 gives an empty string, and
// RPFRSU then prints a blank line instead, so the layout keeps its height.
std::string capabilityLine(const FunctionId& id, bool surface) {
  int grad = 0, status = 0;
  PIFLIB("FUNCGRAD", id.sublib, id.funcno, grad, status);
  if (grad == 1) return "First order derivatives are implemented";
  if (grad >= 2) return surface && grad > 2 ? "" : "First and second order derivatives are implemented";
  return surface ? "Derivatives must be calculated numerically" : "Gradients must be calculated numerically";
}

void noFunction(std::string_view name) {
  MSGPUT("There is no function named:");
  MSGADDTXT(1, name);
  MSGUSE(1);
}

// Wraps the printing calls so that they can be chained with || and tested once. A false result
// means either a failure or a stop, and the caller reads stopped afterwards to tell which: IERR
// keeps its count after a stop.
struct Reporter {
  ReportTable& table;
  int W = 79;
  bool stopped = false;
  // The stop is looked up after each call and stays set once seen, so even a call that printed
  // well returns false when the user has ended the output.
  bool ok(bool printed) {
    if (ReportTable::stopped()) stopped = true;
    return printed && !stopped;
  }
  // Fields are put by sequence number and empty texts are skipped. After the first failed field
  // nothing more is put and the row is not written.
  bool row(std::initializer_list<std::pair<int, std::string>> texts) {
    bool printed = true;
    for (const auto& [seq, text] : texts)
      if (!text.empty()) printed = printed && table.putText(seq, text);
    return ok(printed && table.write());
  }
  bool box(std::string_view title, std::string_view name, std::string_view desc) {
    int status = 0;
    RPTBOX(title, name, desc, table.table(), status);
    // RPTBOX gets only the table number and reports through status, so the failure has to be
    // passed on to the table object here.
    if (status != 0) table.markFailed();
    return ok(status == 0);
  }
};

// A table of RPTDEF's form: every field on line 1, in order, from the
// centred first column.
bool defineRow(ReportTable& table, std::string_view header, std::initializer_list<ReportField> fields,
               int W) {
  // Starting at -1 cancels the separator counted after the last field. Widths 12, 50 and 12 give
  // offsets 0, 13 and 64 and a total of 76, so the offsets written in the callers' field lists are
  // overwritten.
  int total = -1;
  std::vector<ReportField> placed;
  for (ReportField f : fields) {
    f.offset = total + 1;
    total += f.width + 1;
    placed.push_back(f);
  }
  return defineAndActivate(table, header, reportFirstColumn(W, total), placed, 0, 0, false);
}

}  // namespace

// The quote state runs on from one line to the next, so a quoted text may span lines. A stop by
// the user also returns with ISTAT 0, which is why the callers ask PTPEND themselves afterwards.
void RPFTXT(int ITAB, std::span<const std::string> LINES, int& ISTAT) {
  ISTAT = 0;
  std::string buffer;
  bool quoted = false, first = true;
  // Writes the buffer as one row and empties it. The label is padded to 20 characters, and rows
  // after the first get 20 blanks in its place. False means a failure or a stop, and both end the
  // text.
  auto flush = [&]() {
    std::string label = first ? "Formula:" : "";
    label.resize(20, ' ');
    first = false;
    int mode = 2;
    PTPCVA(ITAB, 1, 1, label, ISTAT);
    if (ISTAT == 0) PTPFTX(ITAB, 1, 2, buffer, mode, ISTAT);
    if (ISTAT == 0) PTWREC(ITAB, ISTAT);
    buffer.clear();
    return ISTAT == 0 && !PTPEND();
  };
  for (const std::string& line : LINES) {
    for (char c : line) {
      // The quote is toggled before the blank test and is itself kept in the output. Blanks
      // between quotes therefore survive, while those outside are dropped and do not count towards
      // the row length.
      if (c == '\'') quoted = !quoted;
      if (c == ' ' && !quoted) continue;
      buffer += c;
      // A full row is written at once: 130 kept characters come out as rows of 63, 63 and 4.
      if (static_cast<int>(buffer.size()) == kFormulaRow && !flush()) return;
    }
    // Each source line ends its own row, so two short lines are not joined. The test for an empty
    // buffer avoids an extra row after a line of exactly 63 or 126 kept characters, and after a
    // line of blanks.
    if (!buffer.empty() && !flush()) return;
  }
}

void RPFDES(std::span<const std::string> NAMES, int& IERR) {
  IERR = 0;
  int W = 79;
  RPPRWD(W);
  PTDEVPRE();
  ReportTable table("FUNCT ");
  const ReportField fields[] = {{" ", " ", "A", 12, -1, 0},
                                {"Name", "Name of coordinate or argument", "A", 12, -1, 13},
                                {"Description", "Description of coordinate or argument", "A", 50, -1, 26}};
  // The width 76 is the last offset plus its field, 26 + 50. The table is set up once, before the
  // loop, so a failure here ends the report before any name is looked at.
  if (!defineAndActivate(table, "FUNCTION DESCRIPTION", reportFirstColumn(W, 76), fields, 12, 0, false))
    return void(IERR = -10);
  Reporter r{table, W};
  // To be called only after a Reporter check gave false. It keeps the count of skipped names when
  // the user stopped, and replaces it by -10 otherwise.
  const auto fail = [&]() { IERR = r.stopped ? IERR : -10; };
  for (const std::string& raw : NAMES) {
    const std::string name(trimBlanks(raw));
    if (!PIEXST("FUNCTION", name)) {
      noFunction(name);
      ++IERR;
      continue;
    }
    int status = 0;
    PIGEFUOPT("FUNCTION", name, 0, status);
    // Unlike an unknown name, a failure here is not counted and passed over: the table is removed
    // and the remaining names are not printed.
    if (status != 0) {
      table.remove();
      return void(IERR = -10);
    }
    FunctionId id;
    if (!identify(name, id)) {
      ++IERR;
      continue;
    }
    std::string desc(80, ' ');
    PIGEDS("FUNCTION", name, desc);
    const std::string sublib = query("SUBLNAME", id, 0, 0, 80);
    if (!r.ok(table.need(15)) || !r.ok(table.blank(2)) || !r.box("Function", name, trimBlanks(desc)) ||
        !r.ok(table.blank()) || !r.ok(table.centred("The function belongs to sublibrary: " + sublib, W)) ||
        !r.ok(table.blank()) || !r.ok(table.centred(capabilityLine(id, false), W)) || !r.ok(table.blank()))
      return fail();
    if ((id.dim >= 2 || id.narg >= 1) && (!r.ok(table.blank()) || !r.ok(table.newPage()))) return fail();
    // Dimension 0 means the user supplies the coordinates, and 2 or more lists them one a row.
    // Dimension 1 prints no coordinate line at all.
    if (id.dim == 0) {
      if (!r.ok(table.line("Coordinates: Input by the user"))) return fail();
      if (id.narg > 0 && !r.ok(table.blank())) return fail();
    } else if (id.dim >= 2) {
      for (int k = 1; k <= id.dim; ++k)
        if (!r.row({{1, k == 1 ? "Coordinates:" : ""},
                    {2, query("COORDNAME", id, id.dim, k, 12)},
                    {3, query("COORDDESC", id, id.dim, k, 80)}}))
          return fail();
      if (!r.ok(table.blank())) return fail();
    }
    if (id.narg == 0) {
      if (!r.ok(table.line("Arguments:   Input by the user"))) return fail();
    } else {
      for (int k = 1; k <= id.narg; ++k)
        if (!r.row({{1, k == 1 ? "Arguments:" : ""},
                    {2, query("ARGNAME", id, id.narg, k, 12)},
                    {3, query("ARGDESC", id, id.narg, k, 80)}}))
          return fail();
    }
    int nopt = 0;
    int ignored = 0;
    PIFLIB("NOPT", id.sublib, id.funcno, nopt, ignored);
    if (nopt > 0 && !r.ok(table.blank())) return fail();
    bool firstOption = true;
    for (int j = 1; j <= nopt; ++j) {
      // The type decides how the value is shown. From 1 up it is the number of menu entries, and
      // the negative types handled below are single values.
      int type = j;
      double d = 0.0;
      bool failed = false;
      std::string oname(25, ' ');
      PIGEOPINF(name, id.sublib, id.funcno, "OPTINF", "", j, 0, type, d, oname, failed);
      PIGEOPINF(name, id.sublib, id.funcno, "OPTNAME", "", j, 0, ignored, d, oname, failed);
      int ival = 0;
      double dval = 0.0;
      std::string text(80, ' ');
      PIGEFO("OPTVAL", name, 0, "FUNCTION", j, ival, dval, text, status);
      const std::string label = firstOption ? "Options:" : "";
      firstOption = false;
      if (type >= 1) {
        // A menu option takes one row per entry. Label and option name stand on the first row
        // only, and the entry whose number equals the stored integer is marked: with 3 entries and
        // ival 2, the second gets the mark.
        for (int k = 1; k <= type; ++k) {
          std::string item(80, ' ');
          PIGEOPINF(name, id.sublib, id.funcno, "OPTMENU", "", j, k, ignored, d, item, failed);
          std::string shown(trimBlanks(item));
          if (k == ival) shown += "   (Active)";
          if (!r.row(
                  {{1, k == 1 ? label : ""}, {2, k == 1 ? std::string(trimBlanks(oname)) : ""}, {3, shown}}))
            return fail();
        }
        continue;
      }
      // Types -1 and -4 show the stored text, -3 the integer and -2 the real number, the numbers
      // written left-adjusted into a blank field. Any other type leaves the value empty, so only
      // the option's name appears.
      std::string value;
      if (type == -1 || type == -4) {
        value = std::string(trimBlanks(text));
      } else if (type == -3) {
        value.assign(50, ' ');
        RPPTIN(value, 1, 50, "L", ival);
      } else if (type == -2) {
        value.assign(16, ' ');
        RPPTNR(value, 1, 16, "L", dval);
      }
      if (!r.row({{1, label}, {2, std::string(trimBlanks(oname))}, {3, std::string(trimBlanks(value))}}))
        return fail();
    }
    if (!r.ok(table.blank())) return fail();
    // Only functions of this sublibrary have their formula text fetched. If it cannot be read the
    // name is counted in IERR, although the rest of its description is already printed.
    if (id.sublib == -999) {
      SYMFDEF def;
      PDGESYMF("FORMULA", name, def, status);
      if (status != 0) {
        ++IERR;
      } else {
        RPFTXT(table.table(), def.lines, status);
        if (status != 0) {
          table.remove();
          return void(IERR = -10);
        }
        // RPFTXT gives status 0 after a stop too, so without this test the loop would go on to the
        // next name.
        if (PTPEND()) return;
      }
    }
  }
  if (!table.blank()) IERR = -10;
}

void RPFFOR(std::span<const std::string> NAMES, int& IERR) {
  IERR = 0;
  int W = 79;
  RPPRWD(W);
  PTDEVPRE();
  for (const std::string& raw : NAMES) {
    const std::string name(trimBlanks(raw));
    if (!PIEXST("FUNCTION", name)) {
      noFunction(name);
      ++IERR;
      continue;
    }
    ReportTable args("FFOAR");
    if (!defineRow(args, "FUNCTION ARGUMENTS",
                   {{"Name", "Argument Name", "A", 12, -1, 0},
                    {"Description", "Argument Description", "A", 50, -1, 0},
                    {"Value Index", "Value Index", "A", 12, -1, 0}},
                   W) ||
        !args.blank(2))
      return void(IERR = -10);
    Reporter r{args, W};
    FunctionId id;
    // This leaves the whole report, not just this name, and the 1 replaces any count collected so
    // far.
    if (!identify(name, id)) return void(IERR = 1);
    const std::string desc = query("FUNCDESC", id, 0, 0, 80);
    if (!r.box("Function", name, desc) || !r.ok(args.blank()) ||
        !r.ok(args.centred(capabilityLine(id, false), W)) || !r.ok(args.blank()) || !r.ok(args.newPage()))
      return void(IERR = r.stopped ? IERR : -10);
    // The value index printed here is the key to the second table: argument k appears there as
    // operand Vk.
    for (int k = 1; k <= id.narg; ++k)
      if (!r.row({{1, query("ARGNAME", id, id.narg, k, 12)},
                  {2, query("ARGDESC", id, id.narg, k, 80)},
                  {3, "V" + std::to_string(k)}}))
        return void(IERR = r.stopped ? IERR : -10);

    ReportTable ops("FFOIN");
    if (!defineRow(ops, "Formula Interpretation",
                   {{"Operator", "+,-,*,/,**,Function Name", "A", 12, -1, 0},
                    {"Operands", "Positions of Operand Values", "A", 50, -1, 0},
                    {"Result", "Position of Resulting Value", "A", 12, -1, 0}},
                   W) ||
        !ops.blank(2) || !ops.newPage())
      return void(IERR = -10);
    Reporter o{ops, W};
    SYMCODE code;
    // The argument table is already printed when the record cannot be read. The name is counted,
    // and neither its operations nor its formula text follow.
    if (!readFormulaRecord(id.funcno, code)) {
      ++IERR;
      continue;
    }
    if (!o.ok(ops.blank())) return void(IERR = o.stopped ? IERR : -10);
    const int nconst = code.nnum;
    // Value positions: 1..NARG the arguments, then the constants, then the
    // intermediate results, numbered here without the constants.
    auto position = [&](int p) -> std::string {
      // With 2 arguments and 1 constant, position 2 prints as V2, position 3 as the constant's own
      // value, and position 4, the first intermediate result, as V3. Without the shift by nconst
      // the numbering would have a gap where the constants stand.
      if (p > code.narg && p <= code.narg + nconst) {
        const std::size_t c = static_cast<std::size_t>(p - code.narg - 1);
        std::string text(25, ' ');
        int width = 25, length = 0;
        STRDBLTXT(c < code.dsym.size() ? code.dsym[c] : 0.0, "Left", "Pretty", 11, text, width, length);
        return std::string(trimBlanks(text));
      }
      return "V" + std::to_string(p > code.narg ? p - nconst : p);
    };
    for (int n = 1; n <= code.ncode(); ++n) {
      // One operation of the compiled formula: item[0] is its token, item[1] the number of
      // operands, item[2] where they start in oprefs, and item[3] the position of the result.
      // Token and start both count from 1, hence the subtractions below.
      const int* item = &code.code[static_cast<std::size_t>(kCodeWords * (n - 1))];
      const int tok = item[0];
      std::string op;
      // The token number comes from the record, so it is checked against both the token count and
      // the words present. A token outside them leaves the operator blank, and the row still shows
      // operands and result.
      if (tok >= 1 && tok <= code.ntok() &&
          code.tokens.size() >= static_cast<std::size_t>(kTokenWords * tok)) {
        const int* w = &code.tokens[static_cast<std::size_t>(kTokenWords * (tok - 1))];
        // The codes listed are the arithmetic operators. Everything else is taken as a library
        // function, with its sublibrary in w[2] and its number in w[4].
        switch (w[2]) {
          case -117:
            op = "**";
            break;
          case -116:
            op = "/";
            break;
          case -115:
            op = "*";
            break;
          case -114:
          case -112:
            op = "-";
            break;
          case -113:
          case -111:
            op = "+";
            break;
          default: {
            FunctionId lib{w[2], w[4]};
            op = query("FUNCNAME", lib, 0, 0, 12);
          }
        }
      }
      // Operand positions come from the stored record: each is checked
      // against the operand list before it is read.
      std::vector<std::string> rows{""};
      for (int k = 0; k < item[1]; ++k) {
        const int at = item[2] - 1 + k;
        const std::string t = at >= 0 && at < static_cast<int>(code.oprefs.size())
                                  ? position(code.oprefs[static_cast<std::size_t>(at)])
                                  : "?";
        // The trailing blank is not counted: a row of 45 characters still takes V12 (48) and ends
        // at 49, within the field of 50. The test for an empty row keeps a long first operand from
        // leaving a blank row before it.
        if (!rows.back().empty() && static_cast<int>(rows.back().size() + t.size()) > kOperandColumns)
          rows.emplace_back();
        rows.back() += t + " ";
      }
      // Operator and result stand on the first row only, so continuation rows read as more
      // operands of the same operation. An operation without operands still prints one row,
      // because rows starts with one empty entry.
      for (std::size_t k = 0; k < rows.size(); ++k) {
        const bool firstRow = k == 0;
        if (!o.row({{1, firstRow ? op : ""}, {2, rows[k]}, {3, firstRow ? position(item[3]) : ""}}))
          return void(IERR = o.stopped ? IERR : -10);
      }
    }
    if (!o.ok(ops.blank())) return void(IERR = o.stopped ? IERR : -10);
    SYMFDEF def;
    int status = 0;
    PDGESYMF("FORMULA", name, def, status);
    if (status != 0) {
      ++IERR;
    } else {
      RPFTXT(ops.table(), def.lines, status);
      if (status != 0) return void(IERR = -10);
      if (PTPEND()) return;
    }
    if (!o.ok(ops.blank())) return void(IERR = o.stopped ? IERR : -10);
  }
}

void RPFRSU(std::span<const std::string> NAMES, int& IERR) {
  IERR = 0;
  int W = 79;
  RPPRWD(W);
  PTDEVPRE();
  for (const std::string& raw : NAMES) {
    const std::string name(trimBlanks(raw));
    if (!PIEXST("FUNCTION", name)) {
      noFunction(name);
      ++IERR;
      continue;
    }
    ReportTable args("RFOAR");
    if (!defineRow(args, "FUNCTION ARGUMENTS",
                   {{"Name", "Argument Name", "A", 12, -1, 0},
                    {"Description", "Argument Description", "A", 50, -1, 0}},
                   W) ||
        !args.blank(2))
      return void(IERR = -10);
    Reporter r{args, W};
    FunctionId id;
    if (!identify(name, id)) return void(IERR = 1);
    const std::string cap = capabilityLine(id, true);
    if (!r.box("Function", name, query("FUNCDESC", id, 0, 0, 80)) || !r.ok(args.blank()) ||
        !r.ok(cap.empty() ? args.blank() : args.centred(cap, W)) || !r.ok(args.blank()) ||
        !r.ok(args.newPage()))
      return void(IERR = r.stopped ? IERR : 1);
    for (int k = 1; k <= id.narg; ++k)
      if (!r.row({{1, query("ARGNAME", id, id.narg, k, 12)}, {2, query("ARGDESC", id, id.narg, k, 80)}}))
        return void(IERR = r.stopped ? IERR : -10);

    RSUFDEF def;
    // One record is filled in steps by calls with different keys. When BASIC fails the name is
    // only counted, but a failure of SURFACE ends the report.
    int status = 0;
    PDGERSUF("BASIC", name, def, status);
    if (status != 0) {
      ++IERR;
      continue;
    }
    PDGERSUF("SURFACE", name, def, status);
    if (status != 0) {
      args.remove();
      return void(IERR = -10);
    }
    ReportTable terms("RFUNC");
    if (!defineRow(terms, "Response function para",
                   {{"Parameter", "a+Sum b(i) + Sum c(i,j)", "A", 12, -1, 0},
                    {"Value", "Parameter value", "E", 12, -1, 0}},
                   W) ||
        !terms.blank(2) || !terms.newPage())
      return void(IERR = -10);
    Reporter t{terms, W};
    // Per term its i, j and the position (from 1) of its coefficient, all
    // read from the stored record and checked before use.
    for (std::size_t k = 0; k + 2 < def.terms.size(); k += 3) {
      const int i = def.terms[k], j = def.terms[k + 1], at = def.terms[k + 2];
      std::string p = i == 0   ? "a"
                      : j == 0 ? "b(" + std::to_string(i) + ")"
                               : "c(" + std::to_string(i) + "," + std::to_string(j) + ")";
      // Cuts the name to the width of its field, 12: c(1000,1000) just fits, while one more digit
      // would lose the closing bracket.
      p.resize(std::min<std::size_t>(p.size(), 12));
      // A coefficient position outside the list does not end the report: the term's name is
      // printed with its value left empty.
      const bool known = at >= 1 && at <= static_cast<int>(def.coefs.size());
      bool printed = terms.putText(1, p);
      if (known && printed) {
        // A single-precision field, as the surface's coefficients are shown.
        int st = 0;
        PTPRV4(terms.table(), 1, 2, static_cast<float>(def.coefs[static_cast<std::size_t>(at - 1)]), st);
        printed = terms.check(st);
      }
      if (!t.ok(printed && terms.write())) return void(IERR = t.stopped ? IERR : -10);
    }

    ReportTable approx("AFOAR");
    if (!defineRow(approx, "Approximated function ",
                   {{"Name", "Argument Name", "A", 12, -1, 0},
                    {"Description", "Argument Description", "A", 37, -1, 0},
                    {"Value", "Value", "A", 25, -1, 0}},
                   W) ||
        !approx.blank())
      return void(IERR = -10);
    Reporter a{approx, W};
    FunctionId fid;
    const std::string fname(trimBlanks(def.approximated));
    // By now the arguments and the surface's terms are printed. An approximated function that
    // cannot be identified costs only its own table and adds one to IERR.
    if (!identify(fname, fid)) {
      ++IERR;
      continue;
    }
    if (!a.box("Approximated Function", fname, query("FUNCDESC", fid, 0, 0, 80)) || !a.ok(approx.blank()) ||
        !a.ok(approx.newPage()))
      return void(IERR = a.stopped ? IERR : -10);
    PDGERSUF("APPROXIMATED", name, def, status);
    // Values are matched to arguments by position. When there are fewer lines than arguments, the
    // remaining arguments are printed without a value.
    for (int k = 1; k <= fid.narg; ++k) {
      const std::string value = k <= static_cast<int>(def.lines.size())
                                    ? std::string(trimBlanks(def.lines[static_cast<std::size_t>(k - 1)]))
                                    : "";
      if (!a.row({{1, query("ARGNAME", fid, fid.narg, k, 12)},
                  {2, query("ARGDESC", fid, fid.narg, k, 80)},
                  {3, value}}))
        return void(IERR = a.stopped ? IERR : -10);
    }
  }
}

}  // namespace kestra
