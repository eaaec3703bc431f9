// The correlation report.
#include "app/object_reports/correlation_report.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "base/text/fortran_format.hpp"
#include "model/name_lists.hpp"
#include "model/object_queries.hpp"
#include "model_store/record_lookup.hpp"
#include "model/settings_queries.hpp"
#include "model/variables/correlations.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

// Seven characters with four decimals just hold the range of a correlation: -1 gives "-1.0000" and
// 0.5 gives " 0.5000".
std::string fixedNumber(double v) { return fortranF(v, 7, 4); }

// One row of a correlated pair; false once the report is over.
bool correlationRow(ReportTable& t, std::string_view first, std::string_view second, std::string_view type,
                    std::string_view refName, int refCoord, double basic, double normal, int status) {
  // An empty first name leaves column 1 unset, which the single-name report uses to show its
  // variable on one row only.
  if (!first.empty() && !t.putText(1, first)) return false;
  std::string input(type);
  // The tests below compare with "Basic" and "Normalized" in exactly this spelling, so the type is
  // adjusted first. A row of another type gets columns 1 to 3 only.
  STRADJUST(input, "Initial");
  const std::string_view in = trimBlanks(input);
  if (!t.putText(2, second) || !t.putText(3, in)) return false;
  const bool byReference = !trimBlanks(refName).empty();
  std::string reference;
  // A correlation given by reference shows the referenced coordinate in the column of its input
  // type, in place of both numbers.
  if (byReference) {
    reference.assign(25, ' ');
    PIVRCN(trimBlanks(refName), refCoord, 0.0, reference);
  }
  const std::string notCalculated = "Not calculated";
  // Only the value derived from the input can be missing. A Basic input of 0.5 with status -2
  // prints 0.5000 in column 4 and "Not calculated" in column 5; for a Normalized input the two
  // columns change roles.
  if (in == "Basic") {
    if (byReference) {
      if (!t.putText(4, trimBlanks(reference))) return false;
    } else if (!t.putText(4, fixedNumber(basic)) ||
               !t.putText(5, status == -2 ? notCalculated : fixedNumber(normal))) {
      return false;
    }
  } else if (in == "Normalized") {
    if (byReference) {
      if (!t.putText(5, trimBlanks(reference))) return false;
    } else if (!t.putText(4, status == -2 ? notCalculated : fixedNumber(basic)) ||
               !t.putText(5, fixedNumber(normal))) {
      return false;
    }
  }
  // False covers both a failed write and a stop by the user. The caller tells them apart through
  // the table's failed flag.
  return t.write() && !ReportTable::stopped();
}

}  // namespace

void PIGECR(std::string_view OPTION, std::string_view NAME1, std::string_view NAME2, std::string& TYPE,
            std::string& REFNAME, int& REFCOORD, double& BASIC, double& NORMAL, int& ISTAT) {
  ISTAT = 0;
  // Blanked before the first return, because callers take a blank TYPE as "not correlated" and
  // would otherwise see the type of the previous pair.
  TYPE.assign(12, ' ');
  std::array<int, 2> records{};
  const std::array<std::string_view, 2> names = {NAME1, NAME2};
  for (std::size_t k = 0; k < 2; ++k) {
    int ierr = 0;
    records[k] = PDFIRE("VARIABLE", trimBlanks(names[k]), ierr);
    // The first name that is not a variable ends the look-up, so at most one message is issued.
    // The reference and value arguments are then left as the caller passed them.
    if (records[k] == -1) {
      MSGPUT(trimBlanks(names[k]));
      MSGADDTXT(1, "is not a variable");
      MSGUSE(1);
      ISTAT = -1;
      return;
    }
  }
  REFNAME.assign(12, ' ');
  REFCOORD = -1;
  int n = 0;
  // Room for one record is enough, since only the first correlation found for the pair is read.
  std::array<int, 1> list{};
  PDFICO("ALL", records[0], records[1], n, list, ISTAT);
  // A pair without a correlation returns here with TYPE blank. BASIC and NORMAL keep the caller's
  // old values, so TYPE must be tested before they are used.
  if (ISTAT != 0 || n < 1 || list[0] == -1) return;
  int rv1 = 0;
  int rv2 = 0;
  int valvar = -1;
  std::string type(12, ' ');
  // ISTAT is passed on as it comes, while TYPE and any reference name are still filled in below.
  // That lets a caller print a row whose status is -2.
  PDGECO(OPTION, list[0], rv1, rv2, type, valvar, REFCOORD, BASIC, NORMAL, ISTAT);
  TYPE = type;
  if (valvar != -1) {
    REFNAME.assign(12, ' ');
    PDGERN(valvar, REFNAME);
  }
}

void RPCORR(std::span<const std::string> NAMES, int& ISTAT) {
  ISTAT = 0;
  int w = 79;
  RPPRWD(w);
  PTDEVPRE();
  ReportTable t("CORREL");
  // Used at every early exit. ISTAT becomes -10 only for a printer failure; a stop by the user
  // leaves it at 0.
  const auto over = [&] {
    if (t.failed()) ISTAT = -10;
  };
  bool exists = false;
  if (!t.defineOrKeep(1, exists)) return over();
  if (!exists) {
    // Centres the columns but never starts before column 1. A width of 79 gives p = 1 and columns
    // 1, 14, 27, 38 and 53; a width of 132 gives p = 25.
    const int p = std::max(1, (w - 82) / 2);
    int status = 0;
    PTTHEAD(t.table(), "CORRELATION", status);
    if (status == 0) PTRECBEG(t.table(), status);
    if (status == 0) PTCWID(t.table(), 12, status);
    struct Field {
      const char* name;
      const char* explanation;
      int width;
      int column;
    };
    const Field fields[] = {{"Variable 1", "First variable", 12, p},
                            {"Variable 2", "Second variable", 12, p + 13},
                            {"Input", "Type of the input correlation", 10, p + 26},
                            {"Basic", "Basic correlation value", 14, p + 37},
                            {"Normalized", "Normalized correlation value", 25, p + 52}};
    // The loop and each call in it are guarded by status, so the first failure skips the rest and
    // reaches the check below unchanged.
    for (int i = 0; i < 5 && status == 0; ++i) {
      PTDEFFLD(t.table(), 1, i + 1, fields[i].name, fields[i].explanation, "A", status);
      if (status == 0) PTFLDPOS(t.table(), 1, i + 1, fields[i].column, status);
      if (status == 0) PTFLDFMT(t.table(), 1, i + 1, fields[i].width, 0, status);
    }
    if (!t.check(status) || !t.end()) return over();
  }
  int status = 0;
  if (!t.activate()) return over();
  PTNOMEN(t.table(), status);
  if (!t.check(status) || !t.blank(2)) return over();
  const std::string title[] = {"Correlations between variables"};
  RPBOXT(t.table(), title, status);
  // The box printer reports its own failure, so the table is only marked as failed here; passing
  // the status to check would risk a second report.
  if (status != 0) {
    t.markFailed();
    return over();
  }
  if (!t.blank() || !t.newPage()) return over();
  if (ReportTable::stopped()) return;
  int rows = 0;
  std::string type;
  std::string refName;
  int refCoord = -1;
  double basic = 0.0;
  double normal = 0.0;
  if (NAMES.size() >= 2) {
    // Each name is tested once before pairing, so a wrong name gives one message here and is then
    // left out of all its pairs.
    std::vector<bool> isVariable(NAMES.size());
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
      isVariable[i] = PIEXST("VARIABLE", trimBlanks(NAMES[i]));
      if (!isVariable[i]) {
        MSGPUT("$$$$$$$$$$$$ is not a variable");
        MSGFLDTXT(trimBlanks(NAMES[i]));
        MSGUSE(1);
      }
    }
    for (std::size_t i = 0; i + 1 < NAMES.size(); ++i) {
      if (!isVariable[i]) continue;
      // Starting at i + 1 takes each pair of positions once: four names give six look-ups.
      for (std::size_t j = i + 1; j < NAMES.size(); ++j) {
        if (!isVariable[j]) continue;
        PIGECR("UPDATE", NAMES[i], NAMES[j], type, refName, refCoord, basic, normal, status);
        // Status -2 is let through, since the input value is still worth a row.
        if (status == -1 || trimBlanks(type).empty()) continue;
        ++rows;
        if (!correlationRow(t, trimBlanks(NAMES[i]), trimBlanks(NAMES[j]), type, refName, refCoord, basic,
                            normal, status))
          return over();
      }
    }
    if (rows == 0 && !t.centred("Selected variables are uncorrelated", w)) return over();
  } else if (NAMES.size() == 1) {
    const std::string selected(trimBlanks(NAMES[0]));
    PIFLNA("UPDATE", "VarDisUni");
    // A copy: the correlation reader may fill the shared list itself.
    const LISTAREA& area = pdListArea();
    // The count is limited to the size of the list, so the copy below cannot run past its end.
    const int count = std::clamp(area.count, 0, static_cast<int>(area.entries.size()));
    const std::vector<std::string> listed(area.entries.begin(), area.entries.begin() + count);
    // Put once, ahead of the loop, so that it goes out with whichever record is written first: the
    // first correlated variable or the line saying there are none.
    if (!t.putText(1, selected)) return over();
    for (const std::string& entry : listed) {
      const std::string other(trimBlanks(entry));
      if (other == selected) continue;
      PIGECR("UPDATE", selected, other, type, refName, refCoord, basic, normal, status);
      if (status == -1 || trimBlanks(type).empty()) continue;
      ++rows;
      if (!correlationRow(t, "", other, type, refName, refCoord, basic, normal, status)) return over();
    }
    if (rows == 0) {
      if (!t.putFreeText(2, "No correlations defined ", 2) || !t.write()) return over();
      if (ReportTable::stopped()) return;
    }
  }
  // With no names at all, neither branch runs and only the title and this blank line are printed.
  if (!t.blank()) return over();
}

}  // namespace kestra
