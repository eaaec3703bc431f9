// The distribution report.
#include "app/object_reports/distribution_report.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"
#include "distributions/distribution_attributes.hpp"
#include "distributions/distribution_densities.hpp"
#include "distributions/inverse_distribution.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "distributions/standard_normal.hpp"
#include "distributions/value_transformations.hpp"
#include "model/settings_queries.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model/variables/distribution_data.hpp"
#include "reports/report_text.hpp"

namespace kestra {
namespace {

// Ascending order matters: the discrete table drops repeated fractiles by comparing with the
// previous one only.
constexpr std::array<double, 19> kLowResolution = {0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3,  0.4,  0.5,
                                                   0.6,   0.7,  0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 0.999};
// Length of both parameter buffers, and also the "no limit" choice when the number of definition
// rows is worked out.
constexpr int kMaxParameters = 1000;
constexpr int kMaxNames = 820;

// Whether the next value table is the first of the running report (its
// definition then follows the report's mode).
struct DistributionReportState {
  // RPDIST sets this at the start of a report and RPDITB clears it at the first value table. Later
  // variables then reuse that table's layout.
  bool firstValueTable = true;
};
DistributionReportState g_distReport;

// Zero, positive and -1 are told apart; every other negative mode takes the last title, just as
// RPDIST handles it in its final branch.
std::string_view modeTitle(int mode) {
  if (mode == 0) return "LOW RESOLUTION";
  if (mode > 0) return "HIGH RESOLUTION";
  if (mode == -1) return "CALCULATED FRACTILES";
  return "CALCULATED PROBABILITIES";
}

// The variable's distribution as the library routines take it.
struct Distribution {
  int idist = 0;
  int dim = 0;
  int inseq = 0;
  // Starts at the length of par and is handed to PIGECP along with that buffer. The definition
  // rows later read it as the number of input values.
  int npar = kMaxParameters;
  std::vector<double> par = std::vector<double>(kMaxParameters);
  int ncpar = 0;
  std::vector<double> cpar = std::vector<double>(kMaxParameters);
  std::vector<int> iatr = std::vector<int>(DIS_ATR_LENGTH);
  std::vector<double> ratr = std::vector<double>(DIS_ATR_LENGTH);

  // Passes on only the part of cpar in use. A negative count becomes an empty span instead of a
  // huge unsigned size.
  std::span<const double> c() const { return {cpar.data(), static_cast<std::size_t>(std::max(ncpar, 0))}; }
  // As used here, option 1 gives the density, 2 the distribution function, 3 its complement, and 4
  // the density and the distribution function together. Both results are zeroed first, so a failed
  // call cannot leave an earlier value behind.
  void ddi(int option, double x, double& dens, double& prob, int& ierr) {
    dens = 0.0;
    prob = 0.0;
    DISDDI(idist, option, c(), iatr, ratr, std::span<const double>(&x, 1), dens, prob, ierr);
  }
  // Maps a standard normal value v to the variable's own value z with the same probability below
  // it. Fractiles are therefore found by turning the probability into v first.
  void vtz(double v, double& z, int& ierr) {
    z = 0.0;
    DISVTZ(idist, c(), iatr, ratr, v, z, ierr);
  }
};

// One report's rows through the active table; false once the report is over
// (failure reported, ISTAT -10, or the user stopped the output).
class Rows {
 public:
  // Keeps a reference to the caller's ISTAT, so any failing row sets it and RPDIST can simply
  // return.
  Rows(int table, int& istat) : table_(table), istat_(istat) {}
  bool ok(int status) {
    if (status == 0) return true;
    failWith(status);
    return false;
  }
  void failWith(int status) {
    reportPrintFailure(status);
    istat_ = -10;
  }
  bool text(int seq, std::string_view t) {
    int status = 0;
    PTPCVA(table_, 1, seq, t, status);
    return ok(status);
  }
  bool value(int seq, double v) {
    int status = 0;
    PTPRVA(table_, 1, seq, v, status);
    return ok(status);
  }
  bool free(int seq, std::string_view t, int mode) {
    int status = 0;
    PTPFTX(table_, 1, seq, t, mode, status);
    return ok(status);
  }
  // Fills one column with "Error" so that the rest of the row can still be printed.
  bool error(int seq) { return free(seq, "Error", 1); }
  // Writes the record; false when it failed or the user stopped the output.
  bool write() {
    int status = 0;
    PTWREC(table_, status);
    if (!ok(status)) return false;
    // A stop by the user returns false without touching ISTAT, so the report ends with 0 and not
    // -10.
    return !PTPEND();
  }
  bool blank() {
    int status = 0;
    PTWLINE(table_, " ", status);
    return ok(status);
  }
  // Lets one object serve both the definition table and the value table. The record in progress
  // must be written before the switch, because later puts go to the new table.
  void setTable(int t) { table_ = t; }

 private:
  int table_;
  int& istat_;
};

// The E form of the warning lines (one digit before the point).
std::string eForm(double v) { return fortranE(v, 16, 9, 0, 1); }

}  // namespace

// Makes a table ready for rows: finds or defines it, activates it, prints an optional name box and
// starts the page. PART 2 selects the value table; 0 and 1 select the definition table, 0 for the
// first variable of a report and 1 for later ones.
void RPDITB(int PART, int MODE, std::string_view NAME, int& ITAB, int& ISTAT) {
  ISTAT = 0;
  int w = 79;
  RPPRWD(w);
  const bool values = PART == 2;
  const std::string_view name = values ? "DISTB2" : "DISTB1";
  int status = 0;
  bool defining = false;
  // Closes a definition that is still open before deleting the table. The clean-up calls use their
  // own status, so the one reported is the failure that led here.
  const auto fail = [&] {
    int ignored = 0;
    if (defining) {
      PTRECEND(ITAB, ignored);
      PTTABEND(ITAB, ignored);
    }
    PTDELTAB(name, ignored);
    reportPrintFailure(status);
    ISTAT = -10;
  };
  bool exists = false;
  PTDEFTAB(name, 1, ITAB, exists, status);
  if (status != 0) return fail();
  bool define = !exists;
  if (exists) {
    // An existing table may stem from an earlier report with another mode or page width. It is
    // therefore deleted and defined again at the first use in each report, and kept for the
    // variables after that.
    const bool renew = PART == 0 || (values && g_distReport.firstValueTable);
    if (renew) {
      PTDELTAB(name, status);
      if (status == 0) PTDEFTAB(name, 1, ITAB, exists, status);
      if (status != 0) return fail();
      define = true;
    } else {
      PTACTMOD(3);
    }
  }
  if (values) g_distReport.firstValueTable = false;
  if (define) {
    defining = true;
    PTTHEAD(ITAB, "UNI-VARIATE DISTRIBUTION", status);
    if (status == 0) PTTHEAD(ITAB, modeTitle(MODE), status);
    if (status == 0) PTRECBEG(ITAB, status);
    if (status == 0) PTCWID(ITAB, 12, status);
    int scale = 1;
    // Default form for the number fields without a width of their own: 16 characters, nine
    // decimals and one digit before the point, so 0.5 appears as 5.000000000E-01.
    if (status == 0) PTRFMT(ITAB, 16, 9, "E", scale, status);
    struct Field {
      const char* name;
      const char* explanation;
      const char* type;
      int column;
      int width;  // 0: the default format
      int decimals;
    };
    std::vector<Field> fields;
    if (!values) {
      // The four columns span 55 characters and are centred in the page width. A width of 79 gives
      // p = 12 and columns 12, 25, 38 and 51.
      const int p = std::max(1, (w - 55) / 2);
      fields = {{"Variable", "Name of distribution variable", "A", p, 0, 0},
                {"Type", "Type of distribution", "A", p + 13, 0, 0},
                {"Parameter", "Input parameter", "A", p + 26, 0, 0},
                {"Value", "Input value", "DE", p + 39, 0, 0}};
    } else if (MODE == 0) {
      // The chosen probabilities run from 0.001 to 0.999, so six fixed decimals suffice for them
      // and the table needs 51 characters. A width of 79 gives p = 14.
      const int p = std::max(1, (w - 51) / 2);
      fields = {{"Fractile", "Values or fractiles", "DE", p, 0, 0},
                {"Distr", "Distribution function", "DF", p + 17, 8, 6},
                {"Compl", "Complementary distribution function", "DF", p + 26, 8, 6},
                {"Density", "Density function", "DE", p + 35, 0, 0}};
    } else {
      // Other modes can reach far into the tails, so probabilities use the exponent form too. At
      // four standard deviations the tail is about 3.17E-05, which six fixed decimals would cut to
      // 0.000032.
      const int p = std::max(1, (w - 67) / 2);
      fields = {{"Fractile", "Values or fractiles", "DE", p, 0, 0},
                {"Distr", "Distribution function", "DE", p + 17, 0, 0},
                {"Compl", "Complementary distribution function", "DE", p + 34, 0, 0},
                {"Density", "Density function", "DE", p + 51, 0, 0}};
    }
    for (std::size_t i = 0; i < fields.size() && status == 0; ++i) {
      const int seq = static_cast<int>(i) + 1;
      PTDEFFLD(ITAB, 1, seq, fields[i].name, fields[i].explanation, fields[i].type, status);
      if (status == 0) PTFLDPOS(ITAB, 1, seq, fields[i].column, status);
      if (status == 0 && fields[i].width > 0)
        PTFLDFMT(ITAB, 1, seq, fields[i].width, fields[i].decimals, status);
    }
    for (const char* line :
         {"Fractile     Fractilies", "Distr        Distribution function",
          "Compl        Complementary distribution function", "Density      Density function"})
      if (status == 0) PTNOMTXT(ITAB, line, status);
    if (status == 0) PTRECEND(ITAB, status);
    if (status == 0) PTTABEND(ITAB, status);
    if (status != 0) return fail();
    // Cleared only once the definition is closed, so a later failure deletes the table without
    // trying to close it again.
    defining = false;
  }
  PTACTTAB(name, ITAB, status);
  if (status == 0 && PART == 0) PTNOMEN(ITAB, status);
  if (status == 0 && PART == 0) PTWLINE(ITAB, " ", status);
  if (status == 0) PTWLINE(ITAB, " ", status);
  if (status != 0) return fail();
  // RPDIST passes an empty name for the definition table, whose rows carry the variable name
  // themselves, and the real name for the value table.
  if (!trimBlanks(NAME).empty()) {
    const std::string box = "Distribution of " + std::string(trimBlanks(NAME));
    const std::string lines[] = {box};
    RPBOXT(ITAB, lines, status);
    if (status != 0) {
      // The box printer has issued the printer's text already.
      int ignored = 0;
      PTDELTAB(name, ignored);
      ISTAT = -10;
      return;
    }
    PTWLINE(ITAB, " ", status);
    if (status != 0) return fail();
  }
  // This is the page mode for PTNEWPG and has nothing to do with MODE. Only the definition table
  // of a second or later variable uses 1.
  int mode = PART == 1 ? 1 : 2;
  PTNEWPG(ITAB, mode, status);
  if (status != 0) return fail();
}

// Prints two tables for each variable: its parameters, then its values. MODE 0 uses the fixed
// probabilities, a positive MODE is the number of points on an even grid, -1 reads POINTS as
// probabilities, and any other value reads POINTS as values of the variable.
void RPDIST(std::span<const std::string> NAMES, int MODE, std::span<const double> POINTS, int& ISTAT) {
  ISTAT = 0;
  PTDEVPRE();
  // Must come before the first RPDITB call, or the value table could keep the columns of an
  // earlier report's mode.
  g_distReport.firstValueTable = true;
  bool first = true;
  for (const std::string& rawName : NAMES) {
    const std::string name(trimBlanks(rawName));
    Distribution d;
    int status = 0;
    PIGECP("UPDATE", name, d.idist, d.dim, d.inseq, d.npar, d.par, d.ncpar, d.cpar, d.iatr, d.ratr, status);
    // Only a negative status makes the variable unprintable. It is skipped with a message, and
    // ISTAT stays 0 for the remaining names.
    if (status < 0) {
      MSGPUT("It is not possible to print variable:");
      MSGADDTXT(1, name);
      MSGUSE(1);
      continue;
    }
    if (d.dim != 1) {
      MSGPUT(name);
      MSGADDTXT(1, "is not univariate and will not be printed");
      MSGUSE(1);
      continue;
    }
    const bool discrete = DISCLS(d.idist, "DISCRETE");
    std::string distName;
    DISNAM(d.idist, distName, status);
    if (status != 0) {
      // The library leaves no message for an unknown number; this report says it.
      MSGPUT("The distribution of variable:");
      MSGADDTXT(1, name);
      MSGADDTXT(1, "has no name in the distribution library");
      MSGUSE(2);
      // Unlike the two skips above, this ends the whole report, and variables further down the
      // list are not printed.
      ISTAT = -1;
      return;
    }
    // Every entry is created with 12 blanks, matching the name length passed to DISLST.
    std::vector<std::string> parNames(kMaxNames, std::string(12, ' '));
    int count = 0;
    int overflow = 0;
    DISLST(d.inseq, 12, parNames, count, overflow);
    if (overflow < 0) {
      ISTAT = -2;
      return;
    }
    int table = 0;
    // The flag is cleared here and not at the top of the loop, so skipped variables do not use up
    // the PART 0 call that renews the table.
    RPDITB(first ? 0 : 1, MODE, "", table, status);
    first = false;
    if (status != 0) {
      ISTAT = -10;
      return;
    }
    Rows rows(table, ISTAT);
    // Definition rows: a spline lists its two bounds only.
    int shown = std::min({d.npar, count, trimBlanks(distName) == "Spline-1Dim" ? 2 : kMaxParameters});
    // A negative count from the library becomes zero rows.
    shown = std::max(shown, 0);
    for (int i = 0; i < shown; ++i) {
      // Variable and type appear on the first parameter row only; the rows below it leave both
      // columns unset.
      if (i == 0 && !(rows.text(1, name) && rows.text(2, distName))) return;
      if (!rows.text(3, parNames[static_cast<std::size_t>(i)])) return;
      if (!rows.value(4, d.par[static_cast<std::size_t>(i)])) return;
      if (!rows.write()) return;
    }
    int iext = 0;
    PIGEEV(name, iext, status);
    // The sign gives the kind of extreme and the size the number of repetitions: 5 prints "Max of
    // 5" and -3 prints "Min of 3". With 0, 1 or -1 there is no extreme to mention and no row.
    if (status == 0 && std::abs(iext) > 1) {
      if (!rows.text(3, "Extreme type")) return;
      const std::string t =
          std::string(iext > 0 ? " Max of" : " Min of") + " " + std::to_string(std::abs(iext));
      if (!rows.free(4, t, 2) || !rows.write()) return;
    }
    RPDITB(2, MODE, name, table, status);
    if (status != 0) {
      ISTAT = -10;
      return;
    }
    // The definition rows are all written by now, so the same object can move on to the value
    // table.
    rows.setTable(table);
    if (MODE == 0 && !discrete) {
      for (const double p : kLowResolution) {
        // For a continuous distribution the probability at its fractile is p itself, so both
        // columns are filled without calling the library, even when the fractile then fails.
        if (!rows.value(2, p) || !rows.value(3, 1.0 - p)) return;
        double z = 0.0;
        int ierr = 0;
        // Works from the logarithm of p to a standard normal value, and from there to the
        // variable's value. For p = 0.5 the normal value is 0 and z is the median.
        d.vtz(DISLPV(std::log(p)), z, ierr);
        if (ierr > 0) {
          if (!rows.error(1)) return;
        } else {
          double dens = 0.0;
          double prob = 0.0;
          if (!rows.value(1, z)) return;
          d.ddi(1, z, dens, prob, ierr);
          // Status 1 from the density call is tolerated and the density is printed; only higher
          // values put "Error" in the column.
          if (!(ierr > 1 ? rows.error(4) : rows.value(4, dens))) return;
        }
        if (!rows.write()) return;
      }
    } else if (MODE == 0) {
      bool havePrevious = false;
      double previous = 0.0;
      // A discrete distribution function jumps, so many probabilities share one fractile. If 0 has
      // probability 0.65 and 1 has 0.35, the points up to 0.6 give 0 and those from 0.7 give 1,
      // which leaves two rows out of 19.
      for (const double p : kLowResolution) {
        double z = 0.0;
        int ierr = 0;
        DISPTZ(d.idist, d.c(), d.iatr, d.ratr, p, z, ierr);
        // A failed fractile is never taken for a repeat and does not replace the remembered value,
        // so the next good one is still compared with the last good one.
        if (ierr <= 0 && havePrevious && z == previous) continue;
        if (ierr > 0) {
          if (!rows.error(1) || !rows.error(2) || !rows.error(3)) return;
        } else {
          havePrevious = true;
          previous = z;
          double dens = 0.0;
          double prob = 0.0;
          if (!rows.value(1, z)) return;
          // The probability is evaluated at z and not copied from p, because the function at a
          // step normally lies above the p that led to it.
          d.ddi(2, z, dens, prob, ierr);
          if (!(ierr > 0 ? rows.error(2) : rows.value(2, prob))) return;
          d.ddi(3, z, dens, prob, ierr);
          if (!(ierr > 0 ? rows.error(3) : rows.value(3, prob))) return;
          d.ddi(1, z, dens, prob, ierr);
          if (!(ierr > 1 ? rows.error(4) : rows.value(4, dens))) return;
        }
        if (!rows.write()) return;
      }
    } else if (MODE > 0) {
      bool havePrevious = false;
      double zPrev = 0.0;
      double fPrev = 0.0;
      double integral = 0.0;
      for (int j = 1; j <= MODE; ++j) {
        // Spreads the points evenly from -4 to 4 on the standard normal scale: MODE 5 gives -4,
        // -2, 0, 2 and 4. A single point is placed at 0, which also avoids dividing by MODE - 1 =
        // 0.
        const double v = MODE == 1 ? 0.0 : -4.0 + (j - 1) * 8.0 / (MODE - 1);
        double z = 0.0;
        int ierr = 0;
        d.vtz(v, z, ierr);
        if (ierr > 0) {
          for (int s = 1; s <= 4; ++s)
            if (!rows.error(s)) return;
          if (!rows.write()) return;
          // The previous point is left alone, so the next good point is joined to the last good
          // one in the integral.
          continue;
        }
        // Repeated values get no second row, which matters for discrete distributions where whole
        // stretches of v map to one z. An exact comparison is enough for such repeats.
        if (havePrevious && z == zPrev) continue;
        double dens = 0.0;
        double cdf = 0.0;
        double tail = 0.0;
        double unused = 0.0;
        int e4 = 0;
        int e3 = 0;
        if (!rows.value(1, z)) return;
        d.ddi(4, z, dens, cdf, e4);
        // The complement has its own call because 1 - cdf would lose nearly all its digits in the
        // upper tail.
        d.ddi(3, z, unused, tail, e3);
        if (!(e4 > 1 ? rows.error(2) : rows.value(2, cdf))) return;
        if (!(e3 > 1 ? rows.error(3) : rows.value(3, tail))) return;
        if (!(e4 > 1 ? rows.error(4) : rows.value(4, dens))) return;
        if (!rows.write()) return;
        // For a continuous variable z was built from v, so its distribution function must return
        // the normal probability of v. This checks the library against itself; a discrete variable
        // jumps and cannot meet the test.
        if (!discrete) {
          double nd = 0.0;
          double phi = 0.0;
          int ne = 0;
          NORDDI(2, 0.0, 1.0, v, nd, phi, ne);
          // The difference is relative, so the tails are held to the same standard as the middle.
          // At v = -4, where phi is about 3.17E-05, a deviation of some 3.2E-10 is enough for a
          // warning.
          if (std::abs(cdf / phi - 1.0) > 1e-5) {
            const std::string t = " ** Warning:     " + eForm(phi) + " is the correct distribution";
            if (!rows.free(1, t, 2) || !rows.write()) return;
          }
          double q = 0.0;
          NORDDI(3, 0.0, 1.0, v, nd, q, ne);
          if (std::abs(tail / q - 1.0) > 1e-5) {
            const std::string t = " ** Warning: Correct value is     " + eForm(q);
            if (!rows.free(1, t, 2) || !rows.write()) return;
          }
          // Trapezoid rule between neighbouring points; the first point only supplies the left
          // edge. From z = 1 to 1.5 with densities 0.2 and 0.4 it adds 0.5 * 0.5 * 0.6 = 0.15.
          if (havePrevious) integral += 0.5 * (z - zPrev) * (dens + fPrev);
        }
        // Updated for discrete variables as well, since the test for repeated values above depends
        // on it.
        havePrevious = true;
        zPrev = z;
        fPrev = dens;
      }
      // The range -4 to 4 holds about 0.99994 of the probability, so the sum should be close to 1.
      // With fewer than 100 points the trapezoids are too coarse for a 0.01 tolerance to mean
      // much.
      if (MODE >= 100 && !discrete && std::abs(integral - 1.0) > 0.01) {
        const std::string t = " ** Warning: Integral under density is " + eForm(integral);
        if (!rows.free(1, t, 2) || !rows.write()) return;
      }
    } else if (MODE == -1) {
      for (const double p : POINTS) {
        // Points at or beyond 0 and 1 are passed over without a row, as they have no finite normal
        // value. Written this way the test also rejects NaN.
        if (!(p > 0.0 && p < 1.0)) continue;
        if (!rows.value(2, p) || !rows.value(3, 1.0 - p)) return;
        double z = 0.0;
        int ierr = 0;
        d.vtz(DISLPV(std::log(p)), z, ierr);
        if (ierr > 0) {
          // Without a fractile there is no place to evaluate the density, so both columns show
          // "Error" beside the probabilities already put.
          if (!rows.error(1) || !rows.error(4)) return;
        } else {
          double dens = 0.0;
          double prob = 0.0;
          if (!rows.value(1, z)) return;
          d.ddi(1, z, dens, prob, ierr);
          if (!(ierr > 1 ? rows.error(4) : rows.value(4, dens))) return;
        }
        if (!rows.write()) return;
      }
    } else {
      // Here the points are values of the variable, so no transformation is needed and no range
      // applies. Each point gives one row, repeated points included.
      for (const double x : POINTS) {
        double dens = 0.0;
        double cdf = 0.0;
        double tail = 0.0;
        double unused = 0.0;
        int e4 = 0;
        int e3 = 0;
        d.ddi(4, x, dens, cdf, e4);
        d.ddi(3, x, unused, tail, e3);
        if (!rows.value(1, x)) return;
        if (!(e4 > 1 ? rows.error(2) : rows.value(2, cdf))) return;
        if (!(e3 > 1 ? rows.error(3) : rows.value(3, tail))) return;
        if (!(e4 > 1 ? rows.error(4) : rows.value(4, dens))) return;
        if (!rows.write()) return;
      }
    }
    // Separates this variable's values from the next variable's definition table.
    if (!rows.blank()) return;
  }
}

}  // namespace kestra
