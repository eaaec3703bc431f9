// The linearisation-point table.
#include "reports/linearisation_table.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/standard_normal.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"

namespace kestra {

// Prints one linearization point: a title, the subevents of an intersection, and a row for each
// coordinate with its probability and a load or resistance mark. RPLINP opens the table and
// pointRows does the work, with PointTable writing the rows of a variable. A first pass covers the
// variables of the point itself; a second adds the members of each generated distribution from a
// result part of their own. The V-space column is optional, and its switch must reach both the
// definition and the rows, since it shifts the field numbers behind it.
std::string_view loadMark(double P) {
  // The outer limits are tested first, so each value gets its strongest mark: 0.95 gives two plus
  // signs, 0.03 two minus signs, and exactly 0.5 gives blanks.
  if (P > 0.99) return " +++";
  if (P > 0.9) return " ++ ";
  if (P > 0.5) return " +  ";
  if (P < 0.01) return " ---";
  if (P < 0.1) return " -- ";
  if (P < 0.5) return " -  ";
  return "    ";
}

namespace {

// At most this many coordinates of one variable are printed.
constexpr int kMaxCoordinates = 100;

// Any number other than 1 or 2, also a missing one, reads as greater than.
std::string_view relationSign(int relation) { return relation == 1 ? "<" : relation == 2 ? "=" : ">"; }

// The per-variable lists of part "COMMON".
struct VariableLists {
  // These lists share one index, the variable number counted from 1; a list may be shorter than
  // the others, so some uses check its size first.
  std::vector<std::string> types;
  // A 1 marks variables that are hidden unless the auxiliary variables are asked for.
  std::vector<int> defined;
  std::vector<std::string> names;
  std::vector<int> dims;
  // The first position of the variable in the V-space point; 0 means it has none, and its rows
  // then carry no probability.
  std::vector<int> vspace;
  // The first position in the X-space point of a generated distribution, used for its members
  // only.
  std::vector<int> zspace;
  std::vector<int> gendis;
};

// Writes rows into a table it does not own, so the ReportTable must outlive it. The column switch
// has to be the one given to defineTable.
class PointTable {
 public:
  PointTable(ReportTable& t, bool vspaceColumn, bool auxiliary)
      : t_(t), vcol_(vspaceColumn), aux_(auxiliary) {}

  // The rows of one variable: X from XPOS of XPOINT, V from its v-space
  // position of VPOINT. False when the report ends.
  bool variable(std::string_view name, std::string_view type, int dim, int vpos, int xpos,
                const std::vector<double>& xpoint, const std::vector<double>& vpoint) {
    // A negative dimension counts as 0 and gives no rows; a dimension above 100 is cut to the
    // first 100 coordinates.
    const int d = std::clamp(dim, 0, kMaxCoordinates);
    // Name and type are put once, ahead of the first coordinate, and not again for the others.
    if (!t_.putText(1, name) || !t_.putText(2, type)) return false;
    for (int c = 0; c < d; ++c) {
      if (!t_.putDouble(3, doubleAt(xpoint, xpos + c, RESULT_UNDEFINED))) return false;
      if (vpos > 0) {
        const double v = doubleAt(vpoint, vpos + c, 0.0);
        double density = 0.0;
        double p = 0.5;
        int status = 0;
        // The probability is the standard normal distribution function of the V coordinate: 1.645
        // gives about 0.95 and so two plus signs. A coordinate missing from the stored point
        // counts as 0, which gives 0.5 and no mark.
        DISSND(DISSND_DISTRIBUTION, v, density, p, status);
        // Numbers the fields behind the value: V, probability and mark are 4, 5 and 6 with the
        // V-space column, while probability and mark are 4 and 5 without it.
        int seq = 4;
        if (vcol_ && !t_.putDouble(seq++, v)) return false;
        if (!t_.putDouble(seq++, p) || !t_.putText(seq, loadMark(p))) return false;
      }
      if (!t_.write()) return false;
      if (ReportTable::stopped()) return false;
    }
    return true;
  }
  bool aux() const { return aux_; }

 private:
  ReportTable& t_;
  bool vcol_;
  bool aux_;
};

bool defineTable(ReportTable& t, bool vcol, int w) {
  if (!t.define(1)) return false;
  const int table = t.table();
  int status = 0;
  int scale = 1;
  PTTHEAD(table, "FORM/SORM ANALYSIS", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTCWID(table, 12, status);
  if (status == 0) PTRFMT(table, 16, 9, "E", scale, status);
  struct Field {
    const char* name;
    const char* text;
    const char* type;
    int width;
    int decimals;
    int advance;
  };
  std::vector<Field> fields = {{"Variable", "Variable name", "A", 0, 0, 13},
                               {"Type", "Variable type", "A", 0, 0, 13},
                               {" Value", "Linearization point", "DE", 0, 0, 17}};
  // Inserted in the middle on purpose of the numbering: the sequence number is the place in this
  // list, and PointTable counts its fields the same way.
  if (vcol) fields.push_back({"V-space", "Corresponding V-space point", "DF", 8, 4, 9});
  fields.push_back({"Prob", "Corresponding probability: DistributionFunction(Value)", "DF", 8, 6, 9});
  fields.push_back({" ", "(+) if a load variable, (-) if a resistance variable", "A", 4, 0, 0});
  // The advances and the last field add up to 65 columns, or 56 without V-space. At width 79 the
  // first field starts at column 7 or 11.
  int column = std::max(1, vcol ? (w - 65) / 2 : (w - 56) / 2);
  for (std::size_t i = 0; i < fields.size() && status == 0; ++i) {
    const int seq = static_cast<int>(i) + 1;
    PTDEFFLD(table, 1, seq, fields[i].name, fields[i].text, fields[i].type, status);
    // A width of 0 means no format of its own, leaving the field to the record format set above.
    if (status == 0 && fields[i].width > 0)
      PTFLDFMT(table, 1, seq, fields[i].width, fields[i].decimals, status);
    if (status == 0) PTFLDPOS(table, 1, seq, column, status);
    column += fields[i].advance;
  }
  if (!t.check(status) || !t.end()) return false;
  PTACTMOD(3);
  return t.activate();
}

bool pointRows(ReportTable& t, std::string_view PART, int CONTEXT, int CASE, bool GLOBAL, bool UNION, int CUT,
               int POINT, int TYPE) {
  int w = 79;
  RPPRWD(w);
  int vspace = 0;
  int auxiliary = 0;
  DAGEIC("RES PRI VSPACE", vspace);
  DAGEIC("RES PRI AUXVAR", auxiliary);
  const std::string key = resultPartKey(PART, CONTEXT, CUT, POINT, CASE);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  if (!defineTable(t, vspace == 1, w)) return false;
  const std::string object = textAt(resultTexts(common, "Object Name", 80), 1, 80);
  if (!t.need(10)) return false;
  if (ReportTable::stopped()) return false;
  if (!t.blank(2)) return false;
  std::string title(131, ' ');
  // Context 1 is the global event itself; any other context under GLOBAL belongs to a generated
  // distribution and is titled as conditional.
  STRAPPTXT(title, 0,
            !GLOBAL        ? "Linearization point"
            : CONTEXT == 1 ? "Global linearization point"
                           : "Conditional linearization point");
  const std::string name = GLOBAL ? textAt(resultTexts(common, "ProbEvent Name", 80), 1, 80) : object;
  // In a union both numbers are needed to tell the tables apart, as in: Linearization point number
  // 2 of subevent number 3 of, then the name. Outside a union the point number appears only for
  // types above 1, and type 1 has the bare title.
  if (UNION) {
    STRAPPTXT(title, 1, "number");
    STRAPPINT(title, 1, POINT);
    STRAPPTXT(title, 1, "of subevent number");
    STRAPPINT(title, 1, CUT);
    STRAPPTXT(title, 1, "of");
    STRAPPTXT(title, 1, trimBlanks(name));
  } else if (TYPE > 1) {
    STRAPPTXT(title, 1, "number");
    STRAPPINT(title, 1, POINT);
    STRAPPTXT(title, 1, "of");
    STRAPPTXT(title, 1, trimBlanks(name));
  }
  if (!t.centred(trimBlanks(title), w) || !t.blank()) return false;
  if (TYPE > 1) {
    const int m = intAt(resultInts(key, "Number of Events"), 1, 0);
    const std::vector<int> events = resultInts(key, "Event Numbers");
    const std::vector<int> points = resultInts(key, "Type");
    const std::vector<std::string> names = resultTexts(common, "Single Event Name", 12);
    const std::vector<std::string> vars = resultTexts(common, "Single Event Var", 25);
    const std::vector<int> relations = resultInts(common, "Single Event Type");
    const std::vector<double> thresholds = resultDoubles(common, "Single Event Thres");
    if (!t.line(std::string(11, ' ') + "Subevent      Definition") ||
        !t.line(std::string(11, ' ') + "------------  ----------------------------------------"))
      return false;
    // A count beyond the stored event numbers is a damaged result.
    const int shown = std::min(m, static_cast<int>(events.size()));
    for (int e = 1; e <= shown; ++e) {
      const int ev = intAt(events, e, 0);
      std::string line(131, ' ');
      line.replace(11, 12, textAt(names, ev, 12));
      line.replace(24, 25, textAt(vars, ev, 25));
      STRAPPTXT(line, 1, relationSign(intAt(relations, ev, 0)));
      RPAPNR(line, 1, doubleAt(thresholds, ev, RESULT_UNDEFINED));
      // The stored number is the point at which the event was linearized. At point 3 an event with
      // number 1 gets the remark; a missing number defaults to the current point and gets none.
      if (intAt(points, e, POINT) < POINT) STRAPPTXT(line, 3, "Linearized above");
      if (!t.line(line)) return false;
    }
    if (!t.blank()) return false;
  }
  if (!t.newPage()) return false;
  VariableLists lists{resultTexts(common, "Variable Type", 12), resultInts(common, "KESTRA defined"),
                      resultTexts(common, "Variable Name", 25), resultInts(common, "Variable Dim"),
                      resultInts(common, "V-space coord"),      resultInts(common, "Z-space coord"),
                      resultInts(common, "Generated Disno")};
  PointTable rows(t, vspace == 1, auxiliary == 1);
  const std::vector<int> variables = resultInts(key, "Variable numbers");
  // Limited to the numbers really stored, so a count that is too high cannot lead the loops past
  // the list.
  const int n = std::min(intAt(resultInts(key, "No of Variables"), 1, 0), static_cast<int>(variables.size()));
  const std::vector<double> xpoint = resultDoubles(key, "X-space point");
  const std::vector<double> vpoint = resultDoubles(key, "V-space point");
  int xpos = 1;
  int generated = 0;
  for (int v = 1; v <= n; ++v) {
    const int var = intAt(variables, v, 0);
    if (var < 1 || var > static_cast<int>(lists.types.size())) continue;
    const std::string type = textAt(lists.types, var, 12);
    // Counted before the filter below, so the second pass runs even if the variable's own row is
    // hidden.
    if (trimBlanks(type) == "GeneratedDis") ++generated;
    const int dim = intAt(lists.dims, var, 0);
    const int here = xpos;
    // The X-space point holds the coordinates one variable after another, so the position moves on
    // for hidden variables too. Dimensions 1, 3 and 1 start at positions 1, 2 and 5.
    xpos += std::max(dim, 0);
    if (!rows.aux()) {
      if (var > static_cast<int>(lists.defined.size())) continue;
      // Without auxiliary variables the marked ones are left out, except those of type
      // "Auxil-UVarTm", which print in either case.
      if (intAt(lists.defined, var, 0) == 1 && trimBlanks(type) != "Auxil-UVarTm") continue;
    }
    if (!rows.variable(textAt(lists.names, var, 12), type, dim, intAt(lists.vspace, var, 0), here, xpoint,
                       vpoint))
      return false;
  }
  if (generated == 0) return true;
  // A second pass, so that the generated distributions follow after all rows of the point and do
  // not split them.
  for (int v = 1; v <= n; ++v) {
    const int var = intAt(variables, v, 0);
    if (trimBlanks(textAt(lists.types, var, 12)) != "GeneratedDis") continue;
    if (var > static_cast<int>(lists.gendis.size())) continue;
    // A generated distribution's linearisation is stored under the context 2
    // plus its number, whichever point (global or of a cut set) it belongs
    // to; the titles of the global event's tables use the same numbering.
    const int context = intAt(lists.gendis, var, 0) + 2;
    if (!t.putFreeText(1, "Linearization of Generated Distribution: " +
                              std::string(trimBlanks(textAt(lists.names, var, 25)))) ||
        !t.write())
      return false;
    if (ReportTable::stopped()) return false;
    // Cut and point are those of the table being printed; only the part name and the context
    // differ.
    const std::string gds = resultPartKey("FORM/SORM GDS", context, CUT, POINT, CASE);
    const std::vector<int> members = resultInts(gds, "Variable numbers");
    const std::vector<double> gx = resultDoubles(gds, "X-space point");
    const std::vector<double> gv = resultDoubles(gds, "V-space point");
    for (int member : members) {
      if (member < 1 || member > static_cast<int>(lists.types.size())) continue;
      // A member without an entry counts as marked and is hidden, and here no type is exempt.
      if (!rows.aux() && intAt(lists.defined, member, 1) == 1) continue;
      // Unlike in the first pass, the X position is looked up in the Z-space list and not summed
      // up, so hidden members need no step of their own.
      if (!rows.variable(textAt(lists.names, member, 12), textAt(lists.types, member, 12),
                         intAt(lists.dims, member, 0), intAt(lists.vspace, member, 0),
                         intAt(lists.zspace, member, 0), gx, gv))
        return false;
    }
  }
  return true;
}

}  // namespace

void RPLINP(std::string_view PART, int CONTEXT, int CASE, bool GLOBAL, bool UNION, int CUT, int POINT,
            int TYPE, int& STATUS) {
  STATUS = 0;
  ReportTable t("LINTBL");
  pointRows(t, PART, CONTEXT, CASE, GLOBAL, UNION, CUT, POINT, TYPE);
  // A false from pointRows may be a stop by the user, which leaves STATUS at 0; only a failed
  // table gives -10.
  if (t.failed()) STATUS = -10;
}

}  // namespace kestra
