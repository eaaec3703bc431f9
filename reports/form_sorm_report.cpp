// The FORM/SORM results report.
#include "reports/form_sorm_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "reports/form_sorm_tables.hpp"
#include "reports/importance_table.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "reports/sensitivity_tables.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

// Values of one row of the intersection matrix printed at a time.
constexpr int kMatrixBlock = 12;

// "Lower Probability:" and the like, 39 characters.
std::string boundLine(std::string_view label, double value, bool beta) {
  // Each branch builds label, blanks and number to 39 characters, the number flush right: "Lower
  // Probability:" is 18, plus 9 blanks and 12 digits' width, or 12 blanks and the 9 letters of
  // "Undefined".
  std::string text;
  char number[64];
  if (beta) {
    // "Lower Beta:" (11) + 20 blanks + F8.4; undefined: 19 blanks + "Undefined".
    if (RSISUN(value)) {
      text = std::string(label) + std::string(19, ' ') + "Undefined";
    } else {
      std::snprintf(number, sizeof number, "%8.4f", value);
      text = std::string(label) + std::string(20, ' ') + number;
    }
  } else if (RSISUN(value)) {
    text = std::string(label) + std::string(12, ' ') + "Undefined";
  } else {
    std::snprintf(number, sizeof number, "%12.5E", value);
    text = std::string(label) + std::string(9, ' ') + number;
  }
  // Cuts a number wider than its format, so the length stays 39 whatever the value.
  text.resize(39, ' ');
  return text;
}

// Filled by unionReport and read by unionSummary; RPFOSO takes only the number of cut sets from it
// afterwards. A bound that is not read stays undefined, which later suppresses the sensitivity
// table built on it.
struct UnionValues {
  std::string key;
  int cutSets = 0;
  // The subevent numbers that label the matrix. The length of this list, not cutSets, sets the
  // order of the matrix.
  std::vector<int> cuts;
  double probLower = RESULT_UNDEFINED, probUpper = RESULT_UNDEFINED;
  double betaLower = RESULT_UNDEFINED, betaUpper = RESULT_UNDEFINED;
};

// Lays out one record of up to three groups (i, j, probability), so that three matrix elements
// share a printed line. S is the number of subevents; W is the page width.
bool defineSummary(ReportTable& t, std::string_view word, int s, int w) {
  if (!t.define(1)) return false;
  const int table = t.table();
  int status = 0;
  int scale = 1;
  PTTHEAD(table, "FORM/SORM ANALYSIS", status);
  if (status == 0 && trimBlanks(word) == "Sum") PTTHEAD(table, "SUMMARY TABLE", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTIWID(table, 4, status);
  if (status == 0) PTRFMT(table, 12, 5, "E", scale, status);
  // No row is longer than S elements, so fewer groups are defined for a small matrix; S = 0 still
  // gets one group, since the table needs fields.
  const int g = std::clamp(s, 1, 3);
  // Centres the groups, each 23 columns wide: 4 and a blank, 4 and a blank, 12 and a blank. With w
  // = 79 and three groups, (80 - 69) / 2 = 5, so they start at columns 5, 28 and 51.
  int column = std::max(1, (w + 1 - 23 * g) / 2);
  for (int k = 0; k < g && status == 0; ++k) {
    const int seq = 3 * k + 1;
    PTDEFFLD(table, 1, seq, "Subi", "Subevent number i", "I", status);
    if (status == 0) PTFLDPOS(table, 1, seq, column, status);
    if (status == 0) PTDEFFLD(table, 1, seq + 1, "Subj", "Subevent number j", "I", status);
    if (status == 0) PTFLDPOS(table, 1, seq + 1, column + 5, status);
    if (status == 0) PTDEFFLD(table, 1, seq + 2, "Probability", "Intersection Probability", "DE", status);
    if (status == 0) PTFLDPOS(table, 1, seq + 2, column + 10, status);
    column += 23;
  }
  return t.check(status) && t.end() && t.activate();
}

// The union summary and its intersection matrix; false when the report ends.
bool unionSummary(ReportTable& t, std::string_view word, int CASE, int context, bool conditional,
                  const UnionValues& u, int w) {
  const int s = static_cast<int>(u.cuts.size());
  if (!defineSummary(t, word, s, w)) return false;
  int status = 0;
  if (!t.blank()) return false;
  RPTITL(t.table(), context, CASE, status);
  if (status != 0) {
    // Without this mark the false return would look like a user's stop, and unionReport would
    // leave STATUS at 0.
    t.markFailed();
    return false;
  }
  if (!t.blank(2)) return false;
  // Ends in false even when both lines print, so the caller goes on to no further table; as the
  // table has not failed, STATUS stays 0.
  if (trimBlanks(u.key).empty()) return t.centred("No results have been calculated", w) && t.blank() && false;
  std::string subevents(39, ' ');
  STRAPPTXT(subevents, 0, "Number of subevents:");
  STRAPPINT(subevents, 4, u.cutSets);
  if (!t.centred(boundLine("Lower Probability:", u.probLower, false), w) ||
      !t.centred(boundLine("Upper Probability:", u.probUpper, false), w) || !t.blank() ||
      !t.centred(boundLine("Lower Beta:", u.betaLower, true), w) ||
      !t.centred(boundLine("Upper Beta:", u.betaUpper, true), w) || !t.blank(2) ||
      !t.centred(trimBlanks(subevents), w) || !t.blank(2) ||
      !t.centred("Subevent Intersection Probabilities:", w) || !t.blank())
    return false;
  // A conditional result prints no matrix, but true lets the importance and sensitivity tables
  // follow.
  if (conditional) return true;
  if (!t.newPage()) return false;
  const std::vector<double> matrix = resultDoubles(u.key, "Cut matrix");
  // A matrix shorter than the subevents need is a damaged result: its rows
  // are printed as far as they are stored.
  for (int i = 1; i <= s; ++i) {
    const int ci = u.cuts[static_cast<std::size_t>(i - 1)];
    // The matrix is stored as its lower triangle, row after row: row 4 starts after 4 * 3 / 2 = 6
    // elements and takes positions 7 to 10. The product is formed in long long so that a large i
    // does not overflow.
    const long long rowStart = static_cast<long long>(i) * (i - 1) / 2;
    for (int a = 1; a <= i; a += kMatrixBlock) {
      const int b = std::min(i, a + kMatrixBlock - 1);
      int slot = 0;
      for (int j = a; j <= b; ++j) {
        const long long position = rowStart + j;
        if (position > static_cast<long long>(matrix.size())) break;
        const int seq = 3 * slot + 1;
        if (!t.putInt(seq, ci) || !t.putInt(seq + 1, u.cuts[static_cast<std::size_t>(j - 1)]) ||
            !t.putDouble(seq + 2, matrix[static_cast<std::size_t>(position - 1)]))
          return false;
        // A record goes out when its three groups are full or the block ends: a row of 5 gives one
        // record of three elements and one of two.
        if (++slot == 3 || j == b) {
          slot = 0;
          if (!t.write()) return false;
          if (ReportTable::stopped()) return false;
        }
      }
    }
  }
  return true;
}

// Prints the union's tables that WORD selects and fills U. False ends the whole report: STATUS is
// negative after a failure and unchanged after a stop or when there is no result.
bool unionReport(std::string_view WORD, int CASE, int context, bool conditional, UnionValues& u, int w,
                 int& STATUS) {
  const std::string_view word = trimBlanks(WORD);
  u.key = resultPartKey("FORM/SORM UNION", context, 0, 0, CASE);
  u.cutSets = conditional ? 0 : intAt(resultInts(u.key, "Number of cut sets"), 1, 0);
  u.cuts = resultInts(u.key, "Cut numbers");
  if (!conditional && !u.cuts.empty() && (u.cutSets < 0 || u.cutSets > static_cast<int>(u.cuts.size()))) {
    MSGPUT("The stored result is damaged: number of cut sets out of range:");
    MSGADDINT(1, u.cutSets);
    MSGUSE(102);
    // RPFOSO loops up to this count, so it is held to the cut numbers stored: 5 with three numbers
    // becomes 3, a negative count becomes 0.
    u.cutSets = std::clamp(u.cutSets, 0, static_cast<int>(u.cuts.size()));
  }
  if (word != "Imp") {
    u.probLower = firstDouble(u.key, "Prob lower bound");
    u.probUpper = firstDouble(u.key, "Prob upper bound");
    u.betaLower = firstDouble(u.key, "Beta lower bound");
    u.betaUpper = firstDouble(u.key, "Beta upper bound");
  }
  if (word != "Imp" && word != "Sen") {
    ReportTable t("FOSTBL");
    const bool go = unionSummary(t, WORD, CASE, context, conditional, u, w);
    // Tested before the return value, because unionSummary also gives false for a stop or a blank
    // key, and those must not set -10.
    if (t.failed()) {
      STATUS = -10;
      return false;
    }
    if (!go) return false;
  }
  if (word == "Imp" || word == "All") {
    RPIMPF(u.key, WORD, CASE, STATUS);
    if (trimBlanks(u.key).empty() || STATUS < 0 || ReportTable::stopped()) return false;
  }
  if (word == "Sen" || word == "All") {
    // With "Sen" the first sensitivity table gets mode 0 and the later ones -1; with "All" each
    // gets 1.
    int mode = word == "Sen" ? 0 : 1;
    if (!RSISUN(u.probUpper)) {
      RPSENS(u.key, mode, CASE, "Sens Prob", " ", "dProb/dPar", " ", "Probability", u.probUpper, STATUS);
      if (trimBlanks(u.key).empty() || STATUS < 0 || ReportTable::stopped()) return false;
    }
    mode = word == "Sen" ? -1 : 1;
    // The reliability index falls as the probability rises, so the lower beta belongs with the
    // upper probability used above.
    if (!RSISUN(u.betaLower) && PIISIR("DBL", u.key, "Sens Beta")) {
      RPSENS(u.key, mode, CASE, "Sens Beta", " ", "dBeta/dPar", " ", "Beta", u.betaLower, STATUS);
      if (trimBlanks(u.key).empty() || STATUS < 0 || ReportTable::stopped()) return false;
    }
    // The logarithm is finite only for a probability above 0; 0.001 is passed on as -3.
    if (PIISIR("DBL", u.key, "Sens Lg10(P)") && u.probUpper > 0.0 && u.probUpper <= 1.0) {
      RPSENS(u.key, mode, CASE, "Sens Lg10(P)", " ", "dLg10/dPar", " ", "Log10(Prob)",
             std::log10(u.probUpper), STATUS);
      if (trimBlanks(u.key).empty() || STATUS < 0 || ReportTable::stopped()) return false;
    }
  }
  return true;
}

}  // namespace

void RPFOSO(std::string_view WORD, int CASE, int& STATUS) {
  STATUS = 0;
  int type = 0;
  int method = 0;
  PIGEAT(type, method);
  int w = 79;
  RPPRWD(w);
  PTDEVPRE();
  int global = 0;
  int conditional = 0;
  PIGEIR("GLOBAL EVENT", global);
  PIGEIR("CONDITIONAL", conditional);
  // The same context selects the stored union part and goes to the title box.
  const int context = global >= 1 ? 1 : 2;
  std::string id(15, ' ');
  PIGEMT("ID", type, method, id);
  const std::string_view word = trimBlanks(WORD);
  const bool isUnion = trimBlanks(id) == "FORM/SORM UNION";
  // A result that is not a union counts as one cut set, so the loop at the end runs once.
  int cutSets = 1;
  if (isUnion) {
    UnionValues u;
    if (!unionReport(WORD, CASE, context, conditional == 1, u, w, STATUS)) return;
    cutSets = u.cutSets;
  }
  if (conditional == 1) {
    // The union report has already printed all there is for a conditional union; other conditional
    // results get a single call with cut number 0.
    if (isUnion) return;
    RPFSCT(WORD, CASE, false, 0, STATUS);
    if (STATUS >= 0) ReportTable::stopped();
    return;
  }
  if (conditional != 0) return;
  if (global == 1) {
    RPFSGL(WORD, CASE, STATUS);
    if (STATUS < 0 || ReportTable::stopped()) return;
    // These three words end with the global tables; "All" goes on to the single cut sets.
    if (word == "Sum" || word == "Imp" || word == "Sen") return;
  }
  // A union without cut sets prints nothing here. A failure or a stop in one cut set leaves out
  // the rest.
  for (int cut = 1; cut <= cutSets; ++cut) {
    RPFSCT(WORD, CASE, isUnion, cut, STATUS);
    if (STATUS < 0 || ReportTable::stopped()) return;
  }
}

}  // namespace kestra
