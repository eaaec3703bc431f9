// The parametric sensitivity tables.
#include "reports/sensitivity_tables.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "reports/importance_table.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

// Name and type are printed again every 20 parameters, even when unchanged, so that a long table
// stays readable. The count runs over parameter numbers, not printed rows: the repeats fall at
// parameters 1, 21 and 41.
constexpr int kBlock = 20;

// Picks the number format of the last column: these measures get "DE" with 2 decimals, others such
// as "Skewness" get "DF" with 5. The comparison is exact, so the caller has to trim blanks first.
bool eForm(std::string_view measure) {
  static constexpr std::string_view kE[] = {"Probability", "Probability derivative", "Crossing Rate", "Mean",
                                            "Standard Deviation"};
  return std::find(std::begin(kE), std::end(kE), measure) != std::end(kE);
}

// Carries the arguments of RPSENS and RPSENI to one shared path. The string views only borrow the
// caller's text, so an instance must not outlive the call that builds it.
struct SensitivityCall {
  std::string_view key;
  int mode;
  std::string_view object;  // blank: the result's object
  int coord;                // 0: the whole list (RPSENS)
  int CASE;
  std::string_view deriv;
  std::string_view sd;
  std::string_view dcol;
  std::string_view sdcol;
  std::string_view measure;
  double value;
};

// Returns false both for a quiet end and for a print failure; sensitivityTable tells the two apart
// through t.failed().
bool defineTable(ReportTable& t, const SensitivityCall& c, bool withSd, int w) {
  // An earlier definition that cannot be deleted ends the table quietly
  // (status 0) after the printer's text.
  bool deleteFailed = false;
  if (!t.defineAfresh(1, deleteFailed)) return false;
  int status = 0;
  const int table = t.table();
  PTTHEAD(table, c.mode < 1 ? std::string_view("PARAMETRIC SENSITIVITY") : analysisHeader(), status);
  int scale = 1;
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTCWID(table, 12, status);
  if (status == 0) PTRFMT(table, 10, 3, "E", scale, status);
  // The advances below add up to 61 columns, or 70 with the deviation, and the last field takes 9
  // more. At w = 79 the table starts in column 4 without the deviation ((18 - 9) / 2) and in
  // column 1 with it. A changed advance needs the matching change here.
  const int room = withSd ? w - 70 : w - 61;
  int column = std::max(1, (room - 9) / 2);
  const std::string explanation =
      "Derivative of " + std::string(trimBlanks(c.measure)) + " w.r.t. each parameter";
  struct Field {
    std::string name;
    std::string text;
    std::string type;
    int width;
    int decimals;
    int advance;
  };
  std::vector<Field> fields = {
      {"Variable", "Name of sensitivity variable", "A", 0, 0, 13},
      {"Type", "Type of sensitivity variable", "A", 0, 0, 13},
      {"Parameter", "Parameter of sensitivity variable", "A", 0, 0, 13},
      {"Value", "Value of sensitivity parameter", "DE", 0, 0, 11},
      {std::string(trimBlanks(c.dcol)), explanation, "DE", 0, 0, 11},
  };
  if (withSd)
    fields.push_back(
        {std::string(trimBlanks(c.sdcol)), "Standard deviation of the derivative", "DE", 8, 2, 9});
  const bool e = eForm(trimBlanks(c.measure));
  fields.push_back({"Measure", "Sensitivity measure", e ? "DE" : "DF", 9, e ? 2 : 5, 0});
  // The first non-zero status stops the definition. A width of 0 means the field gets no format of
  // its own, and the column moves on only after the field has been placed.
  for (std::size_t i = 0; i < fields.size() && status == 0; ++i) {
    const int seq = static_cast<int>(i) + 1;
    PTDEFFLD(table, 1, seq, fields[i].name, fields[i].text, fields[i].type, status);
    if (status == 0) PTFLDPOS(table, 1, seq, column, status);
    if (status == 0 && fields[i].width > 0)
      PTFLDFMT(table, 1, seq, fields[i].width, fields[i].decimals, status);
    column += fields[i].advance;
  }
  if (!t.check(status) || !t.end()) return false;
  if (c.mode != 0) PTACTMOD(3);
  return t.activate();
}

// Prints the table; false when it ends early.
bool sensitivityRows(ReportTable& t, const SensitivityCall& c, int& STATUS) {
  int w = 79;
  RPPRWD(w);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  int n = 0;
  PIGEIR("NUMBER OF SNS", n);
  // Without sensitivity parameters the table is not even defined: nothing is printed and STATUS
  // stays 0.
  if (n < 1) return false;
  const bool withSd = !trimBlanks(c.sd).empty();
  if (!defineTable(t, c, withSd, w)) return false;
  int status = 0;
  if (c.mode == 0) {
    PTNOMEN(t.table(), status);
    if (!t.check(status) || !t.blank(2)) return false;
    if (c.coord > 0)
      RPTITN(t.table(), 0, c.object, c.CASE, status);
    else
      RPTITL(t.table(), 0, c.CASE, status);
    // The title box reports through its own status, so the table object has to be told of the
    // failure here.
    if (status != 0) {
      t.markFailed();
      STATUS = -10;
      return false;
    }
    if (!t.blank(2)) return false;
    // The titles are already out at this point, so the reader sees which result is empty. The
    // trailing "&& false" ends the table whether or not the text could be printed.
    if (trimBlanks(common).empty())
      return t.centred("No results have been calculated", w) && t.blank() && false;
  } else if (!t.blank()) {
    return false;
  }
  // The flag list is optional: when the part has none, no parameter is filtered out.
  const bool active = PIISIR("INT", c.key, "Sens Active");
  // A missing derivative list is a normal outcome. The table then holds one line, such as "No
  // parametric sensitivity for Mean has been calculated", instead of rows.
  if (!PIISIR("DBL", c.key, c.deriv)) {
    std::string text(131, ' ');
    STRAPPTXT(text, 0, "No parametric sensitivity for");
    STRAPPTXT(text, 1, trimBlanks(c.measure));
    STRAPPTXT(text, 1, "has been calculated");
    t.centred(trimBlanks(text), w) && t.blank();
    return false;
  }
  // The request counts inactive parameters too, so it can be larger than the number of rows
  // printed.
  if (!t.need(n + 5)) return false;
  if (t.stopped()) return false;
  std::string title(131, ' ');
  STRAPPTXT(title, 0, "Parametric sensitivity result for");
  STRAPPTXT(title, 1, trimBlanks(c.measure));
  STRAPPTXT(title, 1, "=");
  RPAPNR(title, 1, c.value);
  if (!t.centred(trimBlanks(title), w) || !t.blank() || !t.newPage()) return false;
  int s = 0;
  double studyValue = 0.0;
  if (c.CASE >= 1) {
    // Number of the sensitivity parameter that the parametric study varies. Its stored value does
    // not belong to this study case, so row s shows the case's value instead. With 0 no row
    // matches, because j starts at 1.
    s = intAt(resultInts(common, "Param Study Sens"), 1, 0);
    if (s > 0) {
      int npar = 0;
      double second = 0.0;
      int st = 0;
      PIRSPC(common, c.CASE, npar, studyValue, second, st);
    }
  }
  const std::vector<std::string> names = resultTexts(common, "Sens Var Name", 12);
  const std::vector<std::string> types = resultTexts(common, "Sens Var Type", 12);
  const std::vector<std::string> params = resultTexts(common, "Sens Var Param", 12);
  const std::vector<double> values = resultDoubles(common, "Sens Param Value");
  const std::vector<int> flags = active ? resultInts(c.key, "Sens Active") : std::vector<int>();
  const std::vector<double> derivs = resultDoubles(c.key, c.deriv);
  const std::vector<double> sds = withSd ? resultDoubles(c.key, c.sd) : std::vector<double>();
  // Derivatives lie coordinate after coordinate, n to each. With n = 4 and coordinate 3 the offset
  // is 8, so the first row reads position 9. Deviations use the same offset.
  const int offset = c.coord > 0 ? (c.coord - 1) * n : 0;
  // A count beyond the stored derivatives is a damaged result: only the
  // parameters whose derivative is stored are printed.
  const int rows = std::min(n, static_cast<int>(derivs.size()) - offset);
  std::string previous(12, ' ');
  // A coordinate that lies wholly beyond the stored derivatives makes rows zero or negative, and
  // the loop is then skipped.
  for (int j = 1; j <= rows; ++j) {
    // This comes before the test for inactive parameters. If parameter 21 is inactive, the next
    // active one still prints its name and type.
    if ((j - 1) % kBlock == 0) previous.assign(12, ' ');
    // A flag missing from a short list counts as 1, so the parameter is printed.
    if (active && intAt(flags, j, 1) == 0) continue;
    const std::string name = textAt(names, j, 12);
    if (name == previous) {
      if (!t.putText(1, " ") || !t.putText(2, " ")) return false;
    } else if (!t.putText(1, name) || !t.putText(2, textAt(types, j, 12))) {
      return false;
    }
    previous = name;
    const double value = j == s ? studyValue : doubleAt(values, j, 0.0);
    const double derivative = doubleAt(derivs, offset + j, 0.0);
    if (!t.putText(3, textAt(params, j, 12)) || !t.putDouble(4, value) || !t.putDouble(5, derivative))
      return false;
    // The measure goes in field 6, or in field 7 when the deviation takes field 6, as in the order
    // built by defineTable.
    int last = 6;
    if (withSd) {
      if (!t.putDouble(6, doubleAt(sds, offset + j, 0.0))) return false;
      last = 7;
    }
    double measure = 0.0;
    // A parameter value too near zero gives no meaningful relative change, so the word "Undefined"
    // is printed rather than the 0 that RPSMEA returns.
    if (RPSMEA(derivative, value, measure) ? !t.putDouble(last, measure)
                                           : !t.putFreeText(last, "Undefined", 1))
      return false;
    if (!t.write()) return false;
    if (t.stopped()) return false;
  }
  if (!t.blank()) return false;
  t.remove();
  return true;
}

// An early end of sensitivityRows is not an error in itself: STATUS becomes -10 only when the
// table failed. PTDEVPRE is called only for a table by itself, since in the other modes the report
// is already under way.
void sensitivityTable(const SensitivityCall& c, int& STATUS) {
  STATUS = 0;
  if (c.mode == 0) PTDEVPRE();
  ReportTable t("SENMEA");
  sensitivityRows(t, c, STATUS);
  if (t.failed()) STATUS = -10;
}

}  // namespace

// Estimates the change of the measure when the parameter grows by the given fraction of its value.
// With increment 0.1, derivative 2 and value 5 the result is 1. A value exactly at the limit
// counts as too small, and the sign of the value is kept in the result.
bool RPSMEA(double DERIVATIVE, double VALUE, double& MEASURE) {
  double increment = 0.1;
  double limit = 0.0001;
  DAGEDC("RES SEN INCR", increment);
  DAGEDC("RES SEN LIMI", limit);
  if (std::fabs(VALUE) > limit) {
    MEASURE = DERIVATIVE * VALUE * increment;
    return true;
  }
  MEASURE = 0.0;
  return false;
}

// Coordinate 0 selects the titles with the result's own object name and reads the lists from their
// start.
void RPSENS(std::string_view KEY, int MODE, int CASE, std::string_view DERIV, std::string_view SD,
            std::string_view DCOL, std::string_view SDCOL, std::string_view MEASURE, double VALUE,
            int& STATUS) {
  sensitivityTable({KEY, MODE, "", 0, CASE, DERIV, SD, DCOL, SDCOL, MEASURE, VALUE}, STATUS);
}

void RPSENI(std::string_view KEY, int MODE, std::string_view OBJECT, int COORD, int CASE,
            std::string_view DERIV, std::string_view SD, std::string_view DCOL, std::string_view SDCOL,
            std::string_view MEASURE, double VALUE, int& STATUS) {
  // A coordinate below 1 is raised to 1, because 0 would switch to the RPSENS form and drop OBJECT
  // from the titles.
  sensitivityTable({KEY, MODE, OBJECT, std::max(COORD, 1), CASE, DERIV, SD, DCOL, SDCOL, MEASURE, VALUE},
                   STATUS);
}

}  // namespace kestra
