// The discrete-process distribution report.
#include "reports/discrete_process_report.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/number_text.hpp"
#include "functions/function_identification.hpp"
#include "functions/function_information.hpp"
#include "functions/function_options.hpp"
#include "model_store/record_lookup.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace {

// Time points read and printed at a time.
constexpr int kDpcBlock = 100;
constexpr std::string_view kDpcTable = "DPTBL";

// The table of the report, kept between calls: the summary of several study
// cases continues the table of the first.
struct DpcReportState {
  int table = 0;
};
DpcReportState g_dpc;

// The table printer's calls of the report with its failure handling.
class DpcTable {
 public:
  explicit DpcTable(int& status) : status_(status) {}
  bool ok(int status) {
    if (status == 0) return true;
    int ignored = 0;
    PTDELTAB(kDpcTable, ignored);
    g_dpc.table = 0;
    reportPrintFailure(status);
    status_ = -10;
    return false;
  }
  bool line(std::string_view text) {
    int status = 0;
    PTWLINE(g_dpc.table, text.empty() ? std::string_view(" ") : text, status);
    return ok(status);
  }
  bool value(int seq, double v, bool undefinedText) {
    int status = 0;
    if (undefinedText && RSISUN(v)) {
      int mode = 1;
      PTPFTX(g_dpc.table, 1, seq, "Undefined", mode, status);
    } else {
      PTPRVA(g_dpc.table, 1, seq, v, status);
    }
    return ok(status);
  }
  // Writes the record; false when the report ends (failure or stop).
  bool write() {
    int status = 0;
    PTWREC(g_dpc.table, status);
    return ok(status) && !PTPEND();
  }

 private:
  int& status_;
};

bool defineDpc(std::string_view word, int w, int& STATUS) {
  DpcTable t(STATUS);
  bool exists = false;
  int status = 0;
  int& table = g_dpc.table;
  PTDEFTAB(kDpcTable, 1, table, exists, status);
  if (status == 0 && exists) {
    PTDELTAB(kDpcTable, status);
    if (status == 0) PTDEFTAB(kDpcTable, 1, table, exists, status);
  }
  if (!t.ok(status)) return false;
  const int m = std::max(1, (w - 58) / 2);
  int scale = 1;
  PTTHEAD(table, "DISTRIBUTION SIMULATION", status);
  if (status == 0 && word == "Sum") PTTHEAD(table, "SUMMARY TABLE", status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTIWID(table, 6, status);
  if (status == 0) PTRFMT(table, 12, 5, "E", scale, status);
  struct Field {
    const char* name;
    const char* text;
    const char* type;
    int column;
    int width;
    int decimals;
  };
  const Field fields[] = {{"Time", "Time Point", "DF", m, 0, 0},
                          {"Mean", "Mean value", "DE", m + 13, 12, 5},
                          {"Standard-Dev", "Standard deviation", "DE", m + 26, 12, 5},
                          {"Skewness", "Skewness", "DF", m + 39, 9, 4},
                          {"Kurtosis", "Kurtosis", "DF", m + 49, 9, 4}};
  for (int i = 0; i < 5 && status == 0; ++i) {
    const Field& f = fields[i];
    PTDEFFLD(table, 1, i + 1, f.name, f.text, f.type, status);
    if (status == 0) PTFLDPOS(table, 1, i + 1, f.column, status);
    if (status == 0 && f.width > 0) PTFLDFMT(table, 1, i + 1, f.width, f.decimals, status);
  }
  if (status == 0) PTRECEND(table, status);
  if (status == 0) PTTABEND(table, status);
  if (status != 0) {
    int ignored = 0;
    PTRECEND(table, ignored);
    PTTABEND(table, ignored);
    return t.ok(status);
  }
  PTACTTAB(kDpcTable, table, status);
  if (status == 0 && word == "All") {
    PTTABOPT(table, true, true, status);
    if (status == 0) PTNOMEN(table, status);
  }
  return t.ok(status);
}

// A count of the stored result beyond its lists, said at severity 102.
void dpcDamaged(std::string_view what, int count) {
  MSGPUT("The stored result is damaged:");
  MSGADDTXT(1, what);
  MSGADDINT(1, count);
  MSGUSE(102);
}

// The top variable of the result and how its coordinates are named.
struct DpcVariable {
  std::string name;
  int dim = 0;
  bool function = false;
  int sublib = 0;
  int funcno = 0;
};

// The coordinate line of coordinate C.
std::string coordinateLine(const DpcVariable& v, int c) {
  std::string line(131, ' ');
  if (v.function) {
    std::string cname(12, ' ');
    std::string cdesc(80, ' ');
    // Only a function of several coordinates names them; asking a
    // one-coordinate function would print a programming error in the report.
    if (v.dim > 1) {
      int status = 0;
      PIGECH("COORDNAME", v.sublib, v.funcno, 0, c, cname, status);
      PIGECH("COORDDESC", v.sublib, v.funcno, 0, c, cdesc, status);
    }
    std::string head = std::string(trimBlanks(v.name)) + "-" + std::string(trimBlanks(cname));
    line.replace(0, std::min<std::size_t>(head.size(), 25), head, 0, 25);
    line.replace(25, 80, cdesc.substr(0, 80));
  } else {
    std::string name = v.name;
    name.resize(12, ' ');
    line.replace(0, 12, name);
    line.replace(12, 12, "  Coordinate");
    std::string number(6, ' ');
    RPPTIN(number, 1, 6, "R", c);
    line.replace(24, 6, number);
  }
  return std::string(trimBlanks(line));
}

// Rows of time indexes FROM to TO of coordinate C; MOMENTS the four lists
// (the sensitivities' lists from OFFSET); false when the report ends.
bool momentRows(DpcTable& t, const std::vector<double>& times, const std::vector<double>* moments, int offset,
                int d, int c, int from, int to, bool sensitivity) {
  for (int block = from; block <= to; block += kDpcBlock) {
    const int last = std::min(to, block + kDpcBlock - 1);
    for (int i = block; i <= last; ++i) {
      const int at = offset + (i - 1) * d + c;
      if (!t.value(1, doubleAt(times, i, RESULT_UNDEFINED), false)) return false;
      for (int k = 0; k < 4; ++k) {
        const double v = doubleAt(moments[k], at, RESULT_UNDEFINED);
        // The mean is a number always; the standard deviation of a
        // sensitivity row may be undefined, as skewness and kurtosis may.
        const bool text = k >= 2 || (k == 1 && sensitivity);
        if (!t.value(k + 2, v, text)) return false;
      }
      if (!t.write()) return false;
    }
  }
  return true;
}

}  // namespace

void RPRDPC(std::string_view WORD, int CASE, int COUNTER, int& STATUS) {
  STATUS = 0;
  const std::string_view word = trimBlanks(WORD);
  if (word == "Imp") return;
  int w = 79;
  RPPRWD(w);
  // A summary that follows a first case continues its table; without one
  // (none defined in this program) it starts its own.
  const bool continues = word == "Sum" && COUNTER != 0 && g_dpc.table > 0;
  if (!continues) PTDEVPRE();
  const std::string part = resultPartKey("DPC DIST", 0, 0, 0, CASE);
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  DpcTable t(STATUS);
  if (!continues) {
    if (!defineDpc(word, w, STATUS)) return;
    int status = 0;
    RPTITL(g_dpc.table, 0, CASE, status);
    if (status != 0) {
      int ignored = 0;
      PTDELTAB(kDpcTable, ignored);
      g_dpc.table = 0;
      STATUS = -10;
      return;
    }
  }
  if (intAt(resultInts(part, "Number of Sim"), 1, 0) == 0) {
    t.line(centredLine("No simulations has been done", w));
    return;
  }
  const int top = intAt(resultInts(part, "Top Variable"), 1, 0);
  DpcVariable v;
  v.name = textAt(resultTexts(common, "Variable Name", 12), top, 12);
  v.dim = std::max(0, intAt(resultInts(common, "Variable Dim"), top, 0));
  int ierr = 0;
  const int record = trimBlanks(v.name).empty() ? -1 : PDFIRE("VARIABLE", trimBlanks(v.name), ierr);
  if (record >= 0 && ierr == 0 && PDISFN(record)) {
    const std::string function = textAt(resultTexts(common, "Variable Type", 12), top, 12);
    int narg = 0;
    int fdim = 0;
    int nopt = 0;
    PIFUID(trimBlanks(function), "FUNCTION", -1, fdim, v.sublib, v.funcno, narg, nopt, ierr);
    if (ierr == 0) {
      v.function = true;
      PDLDFO("VARIABLE", record);
    }
  }
  const std::vector<double> times = resultDoubles(part, "DPCTpt TIMPT");
  const int n = static_cast<int>(times.size());
  const std::vector<double> moments[4] = {resultDoubles(part, "Mean"), resultDoubles(part, "Standard Dev"),
                                          resultDoubles(part, "Skewness"), resultDoubles(part, "Kurtosis")};
  // A dimension beyond what the moments hold is a damaged result: only the
  // coordinates stored are printed.
  std::size_t longest = 0;
  for (const std::vector<double>& m : moments) longest = std::max(longest, m.size());
  // Without any moment stored, one coordinate of undefined values.
  const long long room =
      n > 0 ? std::max<long long>((static_cast<long long>(longest) + n - 1) / n, longest == 0 ? 1 : 0) : 0;
  if (n > 0 && v.dim > room) {
    dpcDamaged("dimension of the top variable beyond its moments:", v.dim);
    v.dim = static_cast<int>(room);
  }
  if (word == "Sum" || word == "All") {
    for (int c = 1; c <= v.dim && n >= 1; ++c) {
      if (!t.line(" ") || !t.line(coordinateLine(v, c))) return;
      const int from = word == "Sum" ? n : 1;
      if (!momentRows(t, times, moments, 0, v.dim, c, from, n, false)) return;
    }
  }
  if (word == "Sen" || word == "All") {
    int nsens = 0;
    PIGEIR("NUMBER OF SNS", nsens);
    if (nsens < 1 || intAt(resultInts(part, "Sensitivity"), 1, 0) == 0) return;
    const std::vector<std::string> names = resultTexts(part, "Sens Var Name", 12);
    if (nsens > static_cast<int>(names.size())) {
      dpcDamaged("number of sensitivities beyond the stored parameters:", nsens);
      nsens = static_cast<int>(names.size());
    }
    const std::vector<std::string> types = resultTexts(part, "Sens Var Type", 12);
    const std::vector<std::string> params = resultTexts(part, "Sens Var Param", 12);
    const std::vector<double> values = resultDoubles(part, "Sens Param Value");
    const std::vector<double> sensitivities[4] = {
        resultDoubles(part, "Sens Mean"), resultDoubles(part, "Sens Standard Dev"),
        resultDoubles(part, "Sens Skewness"), resultDoubles(part, "Sens Kurtosis")};
    for (int k = 1; k <= nsens; ++k) {
      for (int c = 1; c <= v.dim; ++c) {
        if (!t.line(" ")) return;
        const std::string name = textAt(names, k, 12);
        const std::string type = textAt(types, k, 12);
        const double value = doubleAt(values, k, RESULT_UNDEFINED);
        // Each piece goes behind the last non-blank of the line, so a
        // trailing blank of a piece does not remain.
        std::string first = "Parametric sensitivity for " + std::string(trimBlanks(name));
        first.resize(131, ' ');
        if (trimBlanks(type) == "Constant") {
          STRAPPTXT(first, 3, "Value: ");
          RPAPNR(first, 0, value);
          if (!t.line(trimBlanks(first))) return;
        } else {
          STRAPPTXT(first, 0, "-");
          STRAPPTXT(first, 0, trimBlanks(type));
          std::string second = "           parameter       " + std::string(trimBlanks(textAt(params, k, 12)));
          second.resize(131, ' ');
          STRAPPTXT(second, 0, ", ");
          STRAPPTXT(second, 0, "Value: ");
          RPAPNR(second, 0, value);
          if (!t.line(trimBlanks(first)) || !t.line(trimBlanks(second))) return;
        }
        if (!t.line(coordinateLine(v, c))) return;
        const int offset = (k - 1) * v.dim * n;
        if (!momentRows(t, times, sensitivities, offset, v.dim, c, 1, n, true)) return;
      }
    }
    return;
  }
  if (word == "Sum") t.line(" ");
}

}  // namespace kestra
