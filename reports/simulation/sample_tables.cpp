// The sample tables of a distribution simulation.
#include "reports/simulation/sample_tables.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/tables/table_printer.hpp"
#include "base/text/blank_text.hpp"
#include "distributions/standard_normal.hpp"
#include "reports/report_support.hpp"
#include "reports/report_text.hpp"
#include "reports/report_titles.hpp"
#include "results/list_reading.hpp"
#include "results/result_lists.hpp"
#include "results/result_lookup.hpp"

namespace kestra {
namespace sample_tables {

// Symmetric about 0.5, with points closer together towards both tails.
constexpr std::array<double, 19> kLowResolution = {0.001, 0.01, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3,  0.4,  0.5,
                                                   0.6,   0.7,  0.75, 0.8, 0.85, 0.9, 0.95, 0.99, 0.999};
// Columns from the start of one E field to the next: 16 for the number and one between.
constexpr int kStep = 17;

// T serves as both kind and size: 0 and the negative values name fixed kinds, while a positive T
// is also the number of rows rowsOf builds.
std::string heading(int t) {
  if (t == 0) return "LOW RESOLUTION";
  if (t >= 1) return "HIGH RESOLUTION";
  if (t == -1) return "CALCULATED FRACTILES";
  if (t == -2) return "CALCULATED PROBABILITIES";
  if (t == -3) return "ALL SAMPLES";
  return " ";
}

// The key of the result part of CASE and the key of part "COMMON".
std::string caseKey(int kase) {
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  int type = 0, method = 0;
  PIGEAT(type, method);
  std::string id(15, ' ');
  PIGEMT("ID", type, method, id);
  return resultPartKey(id, global > 0 ? 1 : 2, 0, 0, kase);
}

// A row: the probability P and its complement.
struct Row {
  double p;
  double complement;
};

// The rows of T for N sorted simulations (not for T = -2).
std::vector<Row> rowsOf(int t, int n, std::span<const double> points) {
  std::vector<Row> rows;
  if (t == 0) {
    for (double p : kLowResolution) rows.push_back({p, 1.0 - p});
  } else if (t >= 1) {
    for (int i = 1; i <= t; ++i) {
      // Spreads T points evenly over -4 to 4 on the standard normal axis: T = 5 gives -4, -2, 0,
      // 2, 4. A single point is set to 0, since the formula would divide by T - 1 = 0.
      const double v = t == 1 ? 0.0 : (i - 1) * 8.0 / (t - 1) - 4.0;
      double density = 0.0, p = 0.0, q = 0.0;
      int s1 = 0, s2 = 0;
      // The complement is computed by its own call, not as 1 - p, because near v = 4 p is so close
      // to 1 that the subtraction would lose digits.
      DISSND(DISSND_DISTRIBUTION, v, density, p, s1);
      DISSND(DISSND_COMPLEMENT, v, density, q, s2);
      if (s1 == 0 && s2 == 0) rows.push_back({p, q});
    }
  } else if (t == -1) {
    // Requested probabilities of 0, 1 or beyond get no row and no message.
    for (double p : points)
      if (p > 0.0 && p < 1.0) rows.push_back({p, 1.0 - p});
  } else if (t == -3) {
    // One row per sorted value, at probability i / (n + 1): n = 4 gives 0.2, 0.4, 0.6, 0.8, so
    // neither 0 nor 1 occurs.
    for (int i = 1; i <= n; ++i) {
      const double p = static_cast<double>(i) / (n + 1);
      rows.push_back({p, 1.0 - p});
    }
  }
  return rows;
}

// The fractile at P of the N sorted values X(k) (k from 1): a value, or
// the text "< Sample" / "> Sample" outside the sample with the end value
// standing for it. H out (0 to n).
struct Fractile {
  double value = 0.0;
  const char* text = nullptr;
  // True when value is a fractile inside the sample, also when it is exactly the largest value;
  // RPSAM1 suppresses repeats only among these.
  bool interpolated = false;
  // The rank at or below the position; RPSAM1 takes the density from the gap between ranks h and h
  // + 1.
  int h = 0;
};
template <class X>
Fractile fractileAt(double p, int n, const X& x) {
  // Needs n >= 1 and values in ascending order; the callers return before this when n is 0. With n
  // = 9 and p = 0.25 the position is 2.5, so h = 2 and the result is x(2) + (0.25 - 0.2) * 10 *
  // (x(3) - x(2)), halfway between the two.
  Fractile f;
  const double position = p * (n + 1);
  // The clamp comes before the conversion to int, so h stays a valid rank or 0 even for a position
  // outside the sample.
  f.h = static_cast<int>(std::clamp(std::trunc(position), 0.0, static_cast<double>(n)));
  // Reached when p < 1 / (n + 1): with n = 99, p = 0.001 gives position 0.1.
  if (f.h == 0) {
    f.value = x(1);
    f.text = "< Sample";
  } else if (f.h == n && position > n) {
    // With n = 99, p = 0.999 gives position 99.9, past the last rank.
    f.value = x(n);
    f.text = "> Sample";
  } else if (f.h == n) {
    // p = n/(n + 1) exactly: the largest value, with no value beyond it.
    f.value = x(n);
    f.interpolated = true;
  } else {
    f.value = x(f.h) + (p - static_cast<double>(f.h) / (n + 1)) * (n + 1) * (x(f.h + 1) - x(f.h));
    f.interpolated = true;
  }
  return f;
}

// The probability at value V of the N sorted values, or the text when it
// lies outside them.
struct Probability {
  // Stays 0 when text is set, so text must be tested before p is used.
  double p = 0.0;
  const char* text = nullptr;
};
template <class X>
Probability probabilityAt(double v, int n, const X& x) {
  // Inverse of fractileAt by bisection over ascending values; needs n >= 1 because x(1) and x(n)
  // are read at once.
  Probability r;
  if (v < x(1)) {
    r.text = "Frac<Sample";
    return r;
  }
  if (v > x(n)) {
    r.text = "Frac>Sample";
    return r;
  }
  int lo = 1, hi = n;
  // Testing both ends first makes x(lo) < v < x(hi) strict for the loop, and also settles n = 1. A
  // value tied at an end takes rank 1 or n; a tie inside takes whichever equal rank the bisection
  // hits first.
  if (x(lo) == v) return r.p = static_cast<double>(lo) / (n + 1), r;
  if (x(hi) == v) return r.p = static_cast<double>(hi) / (n + 1), r;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    if (x(mid) == v) return r.p = static_cast<double>(mid) / (n + 1), r;
    if (x(mid) < v)
      lo = mid;
    else
      hi = mid;
  }
  // The strict bounds keep the divisor above 0. For values 10, 20, 30, 40 and v = 25, lo = 2 and
  // hi = 3 give 0.4 + 0.5 / 5 = 0.5.
  r.p = static_cast<double>(lo) / (n + 1) + (v - x(lo)) / (x(hi) - x(lo)) / (n + 1);
  return r;
}

// Puts a value or, where there is none, a text into field SEQUENCE of LINE;
// with RUNON the text may run on into the empty fields after it.
bool putCell(ReportTable& t, int line, int sequence, double value, const char* text, bool runOn = false) {
  int status = 0;
  int mode = runOn ? 2 : 1;
  // A text takes precedence; the value passed with it is not printed.
  if (text != nullptr)
    PTPFTX(t.table(), line, sequence, text, mode, status);
  else
    PTPRVA(t.table(), line, sequence, value, status);
  return t.check(status);
}

// Does nothing once status is nonzero, so callers can chain definitions and check once at the end.
// A width of 0 sets no format for the field, leaving it to the format given for the record.
bool defineField(int table, int line, int sequence, std::string_view name, std::string_view explanation,
                 std::string_view type, int column, int width, int decimals, int& status) {
  if (status == 0) PTDEFFLD(table, line, sequence, name, explanation, type, status);
  if (status == 0) PTFLDPOS(table, line, sequence, column, status);
  if (status == 0 && width > 0) PTFLDFMT(table, line, sequence, width, decimals, status);
  return status == 0;
}

// The table RPSAMD defined and activated for kind T of the coordinates
// COORDS; false when the report ends there (RPSAMD reported its failure, or
// there were no simulations: said, or STATUS -10 when that failed). K out:
// the coordinates per record line.
bool startTable(ReportTable& t, int kase, int type, std::span<const int> coords, int simulations, int& K,
                int& STATUS) {
  PTDEVPRE();
  int table = 0, status = 0;
  RPSAMD(0, type, 0, coords, static_cast<int>(coords.size()), K, kase, table, status);
  if (status != 0) return false;
  // RPSAMD defines and activates the table through its own ReportTable; t takes over the number so
  // that the rows are written to that table.
  t.adopt(table);
  // The count of simulations only decides whether the message appears; the number of rows comes
  // from the sorted values. After the message the function returns false with STATUS still 0.
  if (simulations != 0) return true;
  int w = 79;
  RPPRWD(w);
  if (!t.centred("No simulations has been done", w)) STATUS = -10;
  return false;
}

// The rows of kind -2: the probability at each of POINTS among the N sorted
// values X. STATUS 1 without values, -10 after a print failure.
template <class X>
void probabilityRows(ReportTable& t, std::span<const double> points, int n, const X& x, int& STATUS) {
  if (n < 1) return void(STATUS = 1);
  for (double v : points) {
    const Probability p = probabilityAt(v, n, x);
    // A text such as "Frac<Sample" may run on from field 2 into field 3, so the complement is put
    // only when there is a probability.
    bool ok = putCell(t, 1, 1, v, nullptr) && putCell(t, 1, 2, p.p, p.text, true);
    if (ok && p.text == nullptr) ok = putCell(t, 1, 3, 1.0 - p.p, nullptr);
    if (!ok || !t.write()) return void(STATUS = -10);
    if (ReportTable::stopped()) return;
  }
  if (!t.blank()) STATUS = -10;
}

// The sorted simulations, sized by what is stored.
std::vector<double> sortedSimulations(std::string_view key) {
  return resultDoubles(key, "Sorted Simulations");
}

}  // namespace sample_tables

namespace st = sample_tables;

void RPSAMD(int /*FIRST*/, int T, int /*COUNT*/, std::span<const int> COORDS, int M, int& K, int CASE,
            int& TABLE, int& STATUS) {
  // K stays 1 for the one-coordinate layout and for kind -2; only the layout with several
  // coordinates per line raises it.
  STATUS = 0;
  TABLE = 0;
  K = 1;
  int w = 79;
  RPPRWD(w);
  // RPSAM1 asks for the one-coordinate layout by passing a single 0; RPSAMN passes only numbers
  // from 1 up.
  const bool one = COORDS.empty() || COORDS[0] == 0;
  const std::string common = resultPartKey("COMMON", 0, 0, 0, 0);
  bool deleteFailed = false;
  ReportTable t("SAMPLE");
  const auto failed = [&] {
    // Passes on the table's own status when it has one, else -10; if nothing failed, STATUS stays
    // 0.
    if (t.failed() || deleteFailed) STATUS = t.status() != 0 ? t.status() : -10;
  };
  // Defined anew on each call because the fields depend on T, on the chosen coordinates and on the
  // page width.
  if (!t.defineAfresh(1, deleteFailed)) return failed();
  const int table = t.table();
  TABLE = table;
  int status = 0;
  int scale = 1;
  PTTHEAD(table, "SAMPLED DISTRIBUTION", status);
  if (status == 0) PTTHEAD(table, st::heading(T), status);
  if (status == 0) PTRECBEG(table, status);
  if (status == 0) PTCWID(table, 12, status);
  if (status == 0) PTRFMT(table, 16, 9, "E", scale, status);
  std::vector<std::string> nomenclature;
  if (one) {
    // The block is 51 or 67 columns wide: 17 + 9 + 9 + 16 for low resolution, 3 * 17 + 16
    // otherwise. With w = 79 it starts at column 14 or 6.
    const int c = std::max(1, (w - (T == 0 ? 51 : 67)) / 2);
    const bool low = T == 0;
    const int step = low ? 9 : st::kStep;
    st::defineField(table, 1, 1, "Fractile", "Values or fractiles", "DE", c, 0, 0, status);
    st::defineField(table, 1, 2, "Distr", "Distribution function", low ? "DF" : "DE", c + st::kStep,
                    low ? 8 : 0, 6, status);
    st::defineField(table, 1, 3, "Compl", "Complementary distribution function", low ? "DF" : "DE",
                    c + st::kStep + step, low ? 8 : 0, 6, status);
    nomenclature = {"Fractile     Fractiles", "Distr        Distribution function",
                    "Compl        Complementary distribution function"};
    // Must agree with RPSAM1, which fills field 4 for every kind except -1 and leaves kind -2 to
    // probabilityRows, where only fields 1 to 3 are used.
    if (T != -1 && T != -2) {
      st::defineField(table, 1, 4, "Density", "Density function", "DE", c + st::kStep + 2 * step, 0, 0,
                      status);
      nomenclature.push_back("Density      Density function");
    }
  } else {
    // COORDS is not empty in this branch, so the upper bound is at least 1 and M cannot lead past
    // its end.
    const int m = std::clamp(M, 1, static_cast<int>(COORDS.size()));
    const std::vector<std::string> objects = resultTexts(common, "Object Name", 80);
    const std::string object(trimBlanks(textAt(objects, 1, 80)));
    const std::vector<std::string> coordinates = resultTexts(common, "FunCoo" + object, 12);
    const auto fieldName = [&](int j) {
      std::string name =
          object + "-" +
          std::string(trimBlanks(textAt(coordinates, COORDS[static_cast<std::size_t>(j)], 12)));
      return name.substr(0, std::min<std::size_t>(name.size(), 25));
    };
    if (T == -2) {
      // The probabilities are those of the first chosen coordinate only, so
      // its one line is all the table holds.
      const int c = std::max(1, (w - 33) / 2);
      st::defineField(table, 1, 1, fieldName(0), "Values or fractiles", "DE", c, 0, 0, status);
      st::defineField(table, 1, 2, "Distr", "Distribution function", "DF", c + st::kStep, 8, 6, status);
      st::defineField(table, 1, 3, "Compl", "Complementary distribution function", "DF", c + 26, 8, 6,
                      status);
    } else {
      // Nine columns go to the probability and 17 to each coordinate: w = 79 gives at most (79 -
      // 10) / 17 = 4 per line. Six coordinates then need (6 - 1) / 4 + 1 = 2 lines.
      K = std::max(1, std::min(m, (w - 10) / st::kStep));
      const int lines = (m - 1) / K + 1;
      const int c = std::max(1, (w - 9 - st::kStep * K) / 2);
      if (status == 0) PTRECLIN(table, lines, status);
      for (int l = 1; l <= lines; ++l) {
        if (l == 1)
          st::defineField(table, 1, 1, "Distr", "Distribution function", "DF", c, 8, 6, status);
        else
          st::defineField(table, l, 1, " ", "Continue", "DF", c, 8, 6, status);
        for (int j = (l - 1) * K; j < std::min(m, l * K); ++j)
          st::defineField(table, l, j - (l - 1) * K + 2, fieldName(j), "Values or fractiles", "DE",
                          c + 9 + (j - (l - 1) * K) * st::kStep, 0, 0, status);
      }
    }
    nomenclature = {"Fractile     Fractilies", "Distr        Distribution function",
                    "Compl        Complementary distribution function"};
  }
  if (status == 0) PTRECEND(table, status);
  for (const std::string& line : nomenclature)
    if (status == 0) PTNOMTXT(table, line, status);
  if (status == 0) PTTABEND(table, status);
  if (!t.check(status)) return failed();
  if (!t.activate()) return failed();
  PTNOMEN(t.table(), status);
  if (!t.check(status) || !t.blank() || !t.blank()) return failed();
  RPTITL(t.table(), 0, CASE, status);
  // RPTITL's status does not pass through t.check, so the failure is marked here for failed() to
  // report.
  if (status != 0) {
    t.markFailed();
    return failed();
  }
  if (!t.blank(2)) return failed();
  int mode = 1;
  PTNEWPG(t.table(), mode, status);
  if (!t.check(status)) return failed();
  TABLE = t.table();
}

void RPSAM1(int CASE, int T, std::span<const double> POINTS, int& STATUS) {
  STATUS = 0;
  const std::string key = st::caseKey(CASE);
  int simulations = 0;
  if (trimBlanks(key).empty() || !resultlists::readInt(key, "Number of Sim", 1, simulations)) {
    STATUS = 1;
    return;
  }
  const std::array<int, 1> one = {0};
  ReportTable t("SAMPLE");
  int k = 1;
  if (!st::startTable(t, CASE, T, one, simulations, k, STATUS)) return;
  // All values are read at once, and their number, not the stored simulation count, sets n.
  const std::vector<double> sorted = st::sortedSimulations(key);
  const int n = static_cast<int>(sorted.size());
  const auto x = [&](int i) { return sorted[static_cast<std::size_t>(i - 1)]; };
  const auto done = [&](bool ok) {
    if (!ok) STATUS = -10;
  };
  if (T == -2) return st::probabilityRows(t, POINTS, n, x, STATUS);
  // Without sorted values only a blank line follows the title, and STATUS stays 0.
  if (n < 1) return done(t.blank());
  std::optional<double> before;
  for (const st::Row& row : st::rowsOf(T, n, POINTS)) {
    const st::Fractile f = st::fractileAt(row.p, n, x);
    // Successive rows with the same value, as ties give, are printed once. Rows for requested
    // probabilities (T = -1) are all kept, as are those outside the sample.
    if (T != -1 && f.interpolated && before && *before == f.value) continue;
    before = f.value;
    bool ok = st::putCell(t, 1, 1, f.value, f.text) && st::putCell(t, 1, 2, row.p, nullptr) &&
              st::putCell(t, 1, 3, row.complement, nullptr);
    if (ok && T != -1) {
      // The density is the probability step 1 / (n + 1) over the gap between neighbouring values:
      // n = 4 and a gap of 0.5 give 0.2 / 0.5 = 0.4. Outside the ranks, at the largest value or
      // between tied values there is no gap to divide by, so the text is put instead.
      const bool pair = f.h >= 1 && f.h < n && x(f.h + 1) > x(f.h);
      ok = pair ? st::putCell(t, 1, 4, 1.0 / (n + 1) / (x(f.h + 1) - x(f.h)), nullptr)
                : st::putCell(t, 1, 4, 0.0, "       Undefined");
    }
    if (!ok || !t.write()) return done(false);
    // A stop by the user skips the closing blank line and leaves STATUS 0.
    if (ReportTable::stopped()) return;
  }
  done(t.blank());
}

void RPSAMN(int CASE, std::span<const std::string> NAMES, int T, std::span<const double> POINTS,
            int& STATUS) {
  STATUS = 0;
  const std::string key = st::caseKey(CASE);
  int simulations = 0, n = 0, ncoord = 1;
  if (trimBlanks(key).empty() || !resultlists::readInt(key, "Number of Sim", 1, simulations) ||
      !resultlists::readInt(key, "Number of Cond Sim", 1, n)) {
    STATUS = 1;
    return;
  }
  // A missing "Number of Coord" list means one coordinate; a list that exists but cannot be read
  // is an error.
  if (DAEXIST("IA", resultListKey(key, "Number of Coord")) &&
      !resultlists::readInt(key, "Number of Coord", 1, ncoord)) {
    STATUS = 1;
    return;
  }
  // Keeps the divisions by ncoord below from dividing by 0.
  ncoord = std::max(ncoord, 1);
  // The chosen coordinates by their names, in the order given.
  std::vector<int> numbers(std::max(NAMES.size(), static_cast<std::size_t>(ncoord)), 0);
  int status = 0;
  PIRSCS(0, NAMES, ncoord, numbers, status);
  if (status != 0) return void(STATUS = 1);
  std::vector<int> chosen;
  // Numbers outside 1 to ncoord are dropped, which keeps valueOf inside a record; a name given
  // without a usable number is left out silently.
  for (std::size_t i = 0; i < NAMES.size(); ++i)
    if (numbers[i] >= 1 && numbers[i] <= ncoord) chosen.push_back(numbers[i]);
  const int m = static_cast<int>(chosen.size());
  // With no coordinate left nothing is printed, not even the title, and STATUS is 0.
  if (m == 0) return;
  ReportTable t("SAMPLE");
  int k = 1;
  if (!st::startTable(t, CASE, T, chosen, simulations, k, STATUS)) return;
  const std::vector<double> sorted = st::sortedSimulations(key);
  // A count beyond the records stored is a damaged result: only the records
  // stored are read.
  n = std::clamp(n, 0, static_cast<int>(sorted.size()) / ncoord);
  const auto done = [&](bool ok) {
    if (!ok) STATUS = -10;
  };
  // Gives a reader of one coordinate from the interleaved records, in the form fractileAt and
  // probabilityAt expect. With ncoord = 3, coordinate 2 of record 4 is at index 3 * 3 + 2 - 1 =
  // 10. The reader refers to sorted without copying it, so it must not outlive that vector.
  const auto valueOf = [&](int coordinate) {
    return [&sorted, ncoord, coordinate](int record) {
      return sorted[static_cast<std::size_t>((record - 1) * ncoord + coordinate - 1)];
    };
  };
  // Only the first chosen coordinate is used, matching the single line RPSAMD defines for this
  // kind.
  if (T == -2) return st::probabilityRows(t, POINTS, n, valueOf(chosen[0]), STATUS);
  if (n < 1) return done(t.blank());
  const int lines = (m - 1) / k + 1;
  for (const st::Row& row : st::rowsOf(T, n, POINTS)) {
    bool ok = st::putCell(t, 1, 1, row.p, nullptr);
    // The probability stands on the first line only; the "Continue" field of each further line
    // gets a blank text.
    for (int l = 2; ok && l <= lines; ++l) ok = st::putCell(t, l, 1, 0.0, " ");
    for (int j = 0; ok && j < m; ++j) {
      // Each coordinate has its own fractile at the shared probability. Repeated values are not
      // skipped as in RPSAM1, since the other coordinates in the row may differ.
      const st::Fractile f = st::fractileAt(row.p, n, valueOf(chosen[static_cast<std::size_t>(j)]));
      ok = st::putCell(t, j / k + 1, j % k + 2, f.value, f.text);
    }
    if (!ok || !t.write()) return done(false);
    if (ReportTable::stopped()) return;
  }
  done(t.blank());
}

}  // namespace kestra
