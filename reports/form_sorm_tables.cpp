// The FORM/SORM tables of the global event and of a cut set.
#include "reports/form_sorm_tables.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "distributions/standard_normal.hpp"
#include "reports/importance_table.hpp"
#include "reports/linearisation_table.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "reports/sensitivity_tables.hpp"
#include "results/result_lookup.hpp"

namespace kestra {

// Prints the FORM/SORM tables of the global event and of one cut set. Each public entry opens its
// own ReportTable and hands it to a worker, which defines the table, finds the stored result part
// and reads its numbers into a SummaryValues. Numbers that are undefined drop out of the print.
// The worker then calls the importance, sensitivity and linearisation tables as the selection word
// asks. A false from a helper ends the report, whether the user stopped it or the printer failed;
// the entry tells the two apart with failed(), while a called table hands its negative status back
// through STATUS.
std::string summaryLine(std::string_view method, std::string_view label, double value) {
  // The labels and the gap before the value; the value is the E form 12.5
  // (F form 8.4 for the reliability index).
  char number[64];
  // The index goes through the fixed form, so 3.0902 gives two blanks and 3.0902; a probability of
  // 0.001 goes through the E form and gives one blank and 1.00000E-03.
  const bool beta = label.find("Reliability index:") != std::string_view::npos;
  if (beta)
    std::snprintf(number, sizeof number, "%8.4f", value);
  else
    std::snprintf(number, sizeof number, "%12.5E", value);
  std::string text(method.substr(0, 4));
  text.resize(4, ' ');
  text += std::string(label) + number;
  // Each line leaves with the same length, so centring gives them one left margin and the values
  // stay below each other.
  text.resize(44, ' ');
  return text;
}

namespace {

// A value that is not read stays undefined, and that is what makes summary() drop its line and
// sensitivities() its table. The F members come from FORM entries and the S members from SORM
// entries; the Sim pair is filled by cutTables alone, from a simulation part.
struct SummaryValues {
  double probF = RESULT_UNDEFINED, probS = RESULT_UNDEFINED;
  double betaF = RESULT_UNDEFINED, betaS = RESULT_UNDEFINED;
  double derivF = RESULT_UNDEFINED, derivS = RESULT_UNDEFINED;
  double rateF = RESULT_UNDEFINED, rateS = RESULT_UNDEFINED;
  double probSim = RESULT_UNDEFINED, betaSim = RESULT_UNDEFINED;
};

// Method word, label and number add up to 44 characters: 4 + 28 + 12 for the E form, 4 + 32 + 8
// for the reliability index. The last digits therefore share a column. A longer label would lose
// digits when summaryLine cuts the text to 44.
constexpr std::string_view kProbLabel = " Probability:               ";
constexpr std::string_view kBetaLabel = " Reliability index:             ";
constexpr std::string_view kDerivLabel = " d(Probability)   :         ";
constexpr std::string_view kRateCut = " Crossing Rate    :         ";
constexpr std::string_view kRateGlobal = " Average Crossing Rate:     ";

// A summary line when its value is defined.
bool summary(ReportTable& t, int w, std::string_view method, std::string_view label, double value) {
  // An undefined value counts as success, so the chained calls in the workers go on to the next
  // line instead of ending the report.
  if (RSISUN(value)) return true;
  return t.centred(summaryLine(method, label, value), w);
}

// Defines a table with two fields for a cut set, name and definition, but with the definition
// alone for the global event, where it becomes field 1. Each printer call runs only while the
// status is still 0, so the first error is the one that reaches check().
bool defineTable(ReportTable& t, std::string_view word, bool global) {
  if (!t.define(1)) return false;
  const int table = t.table();
  int status = 0;
  const std::string_view w = trimBlanks(word);
  PTTHEAD(table,
          w == "Imp"   ? "IMPORTANCE FACTORS"
          : w == "Sen" ? "PARAMETRIC SENSITIVITY"
                       : "FORM/SORM ANALYSIS",
          status);
  if (status == 0 && w == "Sum") PTTHEAD(table, "SUMMARY TABLE", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTCWID(table, 12, status);
  int pw = 79;
  RPPRWD(pw);
  // The two fields take 13 + 40 = 53 columns and are centred in the print width: for 79 the name
  // starts at column 13 and the definition at 26. The lower limit of 1 keeps the position valid on
  // a page narrower than the fields.
  const int first = std::max(1, (pw - 53) / 2);
  int seq = 1;
  if (!global && status == 0) {
    PTDEFFLD(table, 1, seq, "Subevent", "Name of the subevent", "A", status);
    if (status == 0) PTFLDPOS(table, 1, seq, first, status);
    ++seq;
  }
  if (status == 0) PTDEFFLD(table, 1, seq, "Definition", "Definition of the single event", "A", status);
  if (status == 0) PTFLDFMT(table, 1, seq, 40, 0, status);
  if (status == 0) PTFLDPOS(table, 1, seq, global ? first : first + 13, status);
  return t.check(status) && t.end();
}

// The base-10 logarithm of a probability in (0, 1], or false.
bool log10Of(double p, double& value) {
  // Written as a negated range so that a NaN is refused along with zero, negative values and
  // values above 1.
  if (!(p > 0.0 && p <= 1.0)) return false;
  value = std::log10(p);
  return true;
}

// The SORM value goes first; FORM stands in only when SORM is undefined.
double sormElseForm(double sorm, double form) { return RSISUN(sorm) ? form : sorm; }

// The sensitivity tables of a part; false when the report ends. STATUS
// takes a negative status of a table.
bool sensitivities(std::string_view key, std::string_view word, int CASE, const SummaryValues& v, bool cut,
                   int& STATUS) {
  const bool sen = trimBlanks(word) == "Sen";
  // The mode handed to RPSENS depends on the place of the table: in a "Sen" report the probability
  // table gets 0 and the later ones -1, while in any other report each table gets 1.
  int mode = sen ? 0 : 1;
  // Prints one table and then moves the mode on for the next, which is why it captures by
  // reference. Its false covers both a negative status and a stop by the user; the caller needs
  // only to leave at once.
  const auto table = [&](std::string_view list, std::string_view column, std::string_view measure,
                         double value) {
    RPSENS(key, mode, CASE, list, " ", column, " ", measure, value, STATUS);
    mode = sen ? -1 : 1;
    return STATUS >= 0 && !ReportTable::stopped();
  };
  const double prob = sormElseForm(v.probS, v.probF);
  if (!RSISUN(prob) && !table("Sens Prob", "dProb/dPar", "Probability", prob)) return false;
  if (!sen || RSISUN(prob)) mode = sen ? -1 : 1;
  const double beta = sormElseForm(v.betaS, v.betaF);
  if (!RSISUN(beta) && !table("Sens Beta", "dBeta/dPar", "Beta", beta)) return false;
  double lg = 0.0;
  // Three conditions guard this table: a defined probability, the entry for its sensitivities, and
  // a probability that has a logarithm. The value shown is derived here, not read: 0.001 gives -3.
  if (!RSISUN(prob) && PIISIR("DBL", key, "Sens Lg10(P)") && log10Of(prob, lg) &&
      !table("Sens Lg10(P)", "dLg10/dPar", "Log10(Prob)", lg))
    return false;
  // The probability derivative is tabled for a cut set only; the global event goes straight on to
  // the crossing rate.
  if (cut) {
    const double deriv = sormElseForm(v.derivS, v.derivF);
    if (!RSISUN(deriv) && !table("Sens Deriv", "d(dP)/dPar", "Probability derivative", deriv)) return false;
  }
  const double rate = sormElseForm(v.rateS, v.rateF);
  if (!RSISUN(rate) && !table("Sens Rate", cut ? "d(dnu)/dPar" : "dRate/dPar", "Crossing Rate", rate))
    return false;
  return true;
}

// Without main only the two crossing rates are read and the other members stay undefined. Callers
// pass false for "Imp", which prints no summary lines.
SummaryValues readValues(std::string_view key, bool main) {
  SummaryValues v;
  if (main) {
    v.probF = firstDouble(key, "Prob FORM");
    v.probS = firstDouble(key, "Prob SORM");
    v.betaF = firstDouble(key, "Beta FORM");
    v.betaS = firstDouble(key, "Beta SORM");
    v.derivF = firstDouble(key, "Deriv prob FORM");
    v.derivS = firstDouble(key, "Deriv prob SORM");
  }
  v.rateF = firstDouble(key, "Crossing Rate FORM");
  v.rateS = firstDouble(key, "Crossing Rate SORM");
  return v;
}

// Works from the top of the page down: heading or union box, summary lines, geometry, subevents,
// then the called tables. The caller does not use the returned bool, so a failure must be recorded
// in the table or in STATUS before returning false.
bool cutTables(ReportTable& t, std::string_view WORD, int CASE, bool UNION, int CUT, int& STATUS) {
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  int w = 79;
  RPPRWD(w);
  int globalEvent = 0;
  PIGEIR("GLOBAL EVENT", globalEvent);
  // With a global event present, the importance factors and sensitivities of the single cut set
  // are left out further down, and RPLINP words its titles for the global event.
  const bool global = globalEvent >= 1;
  const std::string_view word = trimBlanks(WORD);
  const std::string key = resultPartKey("FORM/SORM CUT", 2, CUT, 0, CASE);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  // Stays empty unless the method is 4 or 5; an empty key means that no simulation values are
  // read.
  std::string simKey;
  if (method == 4) simKey = resultPartKey("AXO SIM", 2, CUT, 0, CASE);
  if (method == 5) simKey = resultPartKey("DPS SIM", 2, CUT, 0, CASE);
  const int cutType = intAt(resultInts(key, "Type"), 1, 0);
  if (!defineTable(t, WORD, false)) return false;
  // A cut set of a union continues a running report, so the mode is set ahead of the activation,
  // and a box with the subevent number takes the place of the title.
  if (UNION) PTACTMOD(3);
  if (!t.activate()) return false;
  int status = 0;
  if (!UNION && word != "Sen") {
    if (!t.blank()) return false;
    RPTITL(t.table(), 2, CASE, status);
    if (status != 0) {
      // The title box reports through its own status, which the table does not see. Marking the
      // table as failed is what turns this into -10 in RPFSCT.
      t.markFailed();
      return false;
    }
    if (!t.blank(2)) return false;
  }
  if (UNION) {
    // Asks for ten lines together so that the box is not parted from what follows. Making room can
    // turn the page, where the user may stop, hence the test right after it.
    if (!t.need(10)) return false;
    if (ReportTable::stopped()) return false;
    if (!t.blank(2)) return false;
    std::string line(80, ' ');
    STRAPPTXT(line, 0, "Subevent number");
    STRAPPINT(line, 1, CUT);
    STRAPPTXT(line, 1, "in union:");
    STRAPPTXT(line, 1, trimBlanks(textAt(resultTexts(common, "Object Name", 80), 1, 80)));
    // A box that did not print is reported by the box itself; the tables follow.
    const std::string lines[] = {line};
    RPBOXT(t.table(), lines, status);
    if (!t.blank()) return false;
  }
  // The closing false makes this return false even when the message was printed: without a result
  // part there is nothing more to read, and STATUS stays 0.
  if (trimBlanks(key).empty()) return t.centred("No results have been calculated", w) && t.blank() && false;
  SummaryValues v = readValues(key, word != "Imp");
  if (word != "Imp" && !simKey.empty()) {
    v.probSim = firstDouble(simKey, "Probability");
    v.betaSim = firstDouble(simKey, method == 4 ? "Beta AOS" : "Beta DPS");
  }
  if (word != "Imp" && word != "Sen") {
    // Any method but 4 gets the second word, which does no harm: unless the method is 5 the
    // simulation values are undefined and their lines are dropped.
    const std::string_view simWord = method == 4 ? "AXOR" : "DSPS";
    if (!summary(t, w, "FORM", kProbLabel, v.probF) || !summary(t, w, "SORM", kProbLabel, v.probS) ||
        !summary(t, w, simWord, kProbLabel, v.probSim) || !t.blank() ||
        !summary(t, w, "FORM", kBetaLabel, v.betaF) || !summary(t, w, "SORM", kBetaLabel, v.betaS) ||
        !summary(t, w, simWord, kBetaLabel, v.betaSim) || !summary(t, w, "FORM", kDerivLabel, v.derivF) ||
        !summary(t, w, "SORM", kDerivLabel, v.derivS) || !summary(t, w, "FORM", kRateCut, v.rateF) ||
        !summary(t, w, "SORM", kRateCut, v.rateS) || !t.blank())
      return false;
    // Sampling around one design point sees the failure domain near it only.
    if (method == 5 && word == "All" && v.probSim != RESULT_UNDEFINED &&
        (!t.centred("The DSPS estimate covers the neighbourhood of the design point", w) ||
         !t.centred("sampled around; a failure region far from it is not in it.", w) || !t.blank()))
      return false;
    // Cut types 2 and 3 name the geometry and the number of linearization points; a missing count
    // is shown as 1. A higher type gets an empty geometry line.
    if (cutType >= 2) {
      std::string count(80, ' ');
      STRAPPTXT(count, 0, "Number of linearization points:");
      STRAPPINT(count, 3, intAt(resultInts(key, "Number of lineariz"), 1, 1));
      if (!t.blank() ||
          !t.centred(cutType == 2   ? "U-space Geometry:   Small Intersection"
                     : cutType == 3 ? "U-space Geometry:   Large Intersection"
                                    : "",
                     w) ||
          !t.blank() || !t.centred(trimBlanks(count), w))
        return false;
    }
    // Subevents are listed when the cut set has an intersection geometry or belongs to a union. A
    // plain single cut of type 1 skips the list.
    if (cutType >= 2 || UNION) {
      const std::vector<int> events = resultInts(key, "Event Numbers");
      // A count beyond the stored event numbers is a damaged result.
      const int m =
          std::min(intAt(resultInts(key, "Number of Events"), 1, 0), static_cast<int>(events.size()));
      if (!t.blank(2) || !t.centred(m < 2 ? "Description of subevent" : "Description of subevents", w) ||
          !t.blank() || !t.newPage())
        return false;
      const std::vector<std::string> names = resultTexts(common, "Single Event Name", 12);
      const std::vector<std::string> vars = resultTexts(common, "Single Event Var", 25);
      const std::vector<int> relations = resultInts(common, "Single Event Type");
      const std::vector<double> thresholds = resultDoubles(common, "Single Event Thres");
      for (int e = 1; e <= m; ++e) {
        // The cut set stores event numbers, not names. Each number is a position, counted from 1,
        // in the event lists of part "COMMON", so the lists must be read with the same index.
        const int ev = intAt(events, e, 0);
        std::string definition = textAt(vars, ev, 25);
        // The text is first brought to the 40 characters of the Definition field; the sign and the
        // threshold then follow the variable name, each after one blank.
        definition.resize(40, ' ');
        const int rel = intAt(relations, ev, 0);
        STRAPPTXT(definition, 1, rel == 1 ? "<" : rel == 2 ? "=" : ">");
        RPAPNR(definition, 1, doubleAt(thresholds, ev, RESULT_UNDEFINED));
        if (!t.putText(1, textAt(names, ev, 12)) || !t.putText(2, definition) || !t.write()) return false;
        if (ReportTable::stopped()) return false;
      }
    }
    if (!t.blank()) return false;
  }
  if (!global) {
    if (word == "Imp" || word == "All") {
      RPIMPF(key, "All", CASE, STATUS);
      if (STATUS < 0 || ReportTable::stopped()) return false;
    }
    // Methods 4 and 5 print no sensitivities for a cut set, even when the word asks for them.
    if ((word == "Sen" || word == "All") && method != 4 && method != 5 &&
        !sensitivities(key, word, CASE, v, true, STATUS))
      return false;
  }
  if (word == "All" && cutType >= 1) {
    // Type 1 has one point, so its count is not looked up; higher types read it, with 1 for a
    // missing entry. Type 0, the value for a missing "Type", prints no linearisation table at all.
    const int points = cutType == 1 ? 1 : intAt(resultInts(key, "Number of lineariz"), 1, 1);
    for (int l = 1; l <= points; ++l) {
      RPLINP("FORM/SORM CUT", 2, CASE, global, UNION, CUT, l, cutType, STATUS);
      if (STATUS < 0 || ReportTable::stopped()) return false;
    }
  }
  return true;
}

// Follows the order of cutTables without simulation values, geometry or subevents. Only "All" goes
// past the sensitivities to the linearisation tables.
bool globalTables(ReportTable& t, std::string_view WORD, int CASE, int& STATUS) {
  int w = 79;
  RPPRWD(w);
  const std::string_view word = trimBlanks(WORD);
  const std::string key = resultPartKey("FORM/SORM GLB", 1, 0, 0, CASE);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  if (!defineTable(t, WORD, true) || !t.activate()) return false;
  int status = 0;
  if (word != "Sen") {
    if (!t.blank()) return false;
    RPTITL(t.table(), 1, CASE, status);
    if (status != 0) {
      t.markFailed();
      return false;
    }
    if (!t.blank(2)) return false;
  }
  if (trimBlanks(key).empty()) return t.centred("No results have been calculated", w) && t.blank() && false;
  const SummaryValues v = readValues(key, word != "Imp");
  if ((word == "Sum" || word == "All") &&
      (!summary(t, w, "FORM", kProbLabel, v.probF) || !summary(t, w, "SORM", kProbLabel, v.probS) ||
       !t.blank() || !summary(t, w, "FORM", kBetaLabel, v.betaF) ||
       !summary(t, w, "SORM", kBetaLabel, v.betaS) || !summary(t, w, "FORM", kDerivLabel, v.derivF) ||
       !summary(t, w, "SORM", kDerivLabel, v.derivS) || !summary(t, w, "FORM", kRateGlobal, v.rateF) ||
       !summary(t, w, "SORM", kRateGlobal, v.rateS) || !t.blank(2)))
    return false;
  if (word == "Imp" || word == "All") {
    RPIMPF(key, "All", CASE, STATUS);
    if (STATUS < 0 || ReportTable::stopped()) return false;
  }
  if ((word == "Sen" || word == "All") && !sensitivities(key, word, CASE, v, false, STATUS)) return false;
  if (word != "All") return true;
  // Cut 0, point 1 and type 1 ask for the one global point; with type 1 and no union, RPLINP
  // prints neither a point number nor a list of subevents.
  RPLINP("FORM/SORM GLB", 1, CASE, true, false, 0, 1, 1, STATUS);
  if (STATUS < 0 || ReportTable::stopped()) return false;
  const std::string point = resultPartKey("FORM/SORM GLB", 1, 0, 1, CASE);
  const std::vector<std::string> types = resultTexts(common, "Variable Type", 12);
  const std::vector<int> gendis = resultInts(common, "Generated Disno");
  for (int var : resultInts(point, "Variable numbers")) {
    if (var < 1 || var > static_cast<int>(types.size())) return true;
    // Only variables with a generated distribution get a further title and linearisation table;
    // the others were covered by the table above.
    if (trimBlanks(textAt(types, var, 12)) != "GeneratedDis") continue;
    // The generated distribution's own context: 2 plus its number.
    const int context = 2 + intAt(gendis, var, 0);
    if (!t.blank()) return false;
    RPTITL(t.table(), context, CASE, status);
    if (status != 0) {
      t.markFailed();
      return false;
    }
    if (!t.blank(2)) return false;
    RPLINP("FORM/SORM GDS", context, CASE, true, false, 0, 1, 1, STATUS);
    if (STATUS < 0 || ReportTable::stopped()) return false;
  }
  return true;
}

}  // namespace

void RPFSCT(std::string_view WORD, int CASE, bool UNION, int CUT, int& STATUS) {
  STATUS = 0;
  ReportTable t("CUTTBL");
  cutTables(t, WORD, CASE, UNION, CUT, STATUS);
  // The worker's bool is dropped because false also stands for a stop by the user. A failure of
  // this table replaces whatever status a called table left.
  if (t.failed()) STATUS = -10;
}

void RPFSGL(std::string_view WORD, int CASE, int& STATUS) {
  STATUS = 0;
  ReportTable t("GLBTBL");
  globalTables(t, WORD, CASE, STATUS);
  // As in RPFSCT, a stop by the user keeps status 0 and a failed table overrides the status of the
  // called ones.
  if (t.failed()) STATUS = -10;
}

}  // namespace kestra
