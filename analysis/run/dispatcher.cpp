// The analysis dispatcher: one analysis from the run command to the stored result header.
#include "analysis/run/dispatcher.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/run/initialisation.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_header.hpp"
#include "analysis/run/run_drivers.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "results/result_lookup.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "functions/function_information.hpp"

namespace kestra {

namespace {

// The module's state: the result arrays and words of the running analysis,
// whether its working model is built, and the installed stored-analysis query.
struct DispatcherState {
  std::array<int, 8> resptr = {1, 1, 1, 1, 1, 1, 1, 1};
  std::string restyp = std::string(8, ' ');
  std::array<double, 4> dstwds = {0.0, 0.0, 0.0, 0.0};
  // True from the end of a successful set-up until reportEnd or the partial-result exit of DRPRDI
  // clears it. CMPMOD hands out a reference, so callers can change it too.
  bool cmpmod = false;
  StoredAnalysisQuery storedQuery;
};
DispatcherState g_dispatcher;

struct Analysis {
  std::string_view keyword;
  std::string_view word;  // in the start message
};

constexpr Analysis kAnalyses[] = {
    {"PROB", "Probability"},
    {"CPPROB", "Probability"},
    {"CPCRORAT", "Crossing Rate"},
    {"DIST", "Distribution"},
    {"DPDIST", "Discrete Process Distribution"},
    {"DETERM", "Deterministic"},
};

// Without a match, as for a stored type that keywordOfType does not know, the word is empty and
// the start message goes out without it.
std::string_view startWord(std::string_view keyword) {
  for (const Analysis& a : kAnalyses)
    if (a.keyword == keyword) return a.word;
  return "";
}

// The run keyword of a stored analysis type.
std::string_view keywordOfType(int type) {
  switch (type) {
    case kAnalysisProbability:
      return "PROB";
    case kAnalysisCrossingRate:
      return "CPCRORAT";
    case kAnalysisDistribution:
      return "DIST";
    case kAnalysisDiscreteProcess:
      return "DPDIST";
    case kAnalysisDeterministicPoint:
    case kAnalysisDeterministic:
      return "DETERM";
    case kAnalysisFirstPassage:
      return "CPPROB";
    default:
      return "";
  }
}

std::string padded8(std::string_view text) {
  std::string s(text.substr(0, 8));
  s.resize(8, ' ');
  return s;
}

// The common exit of DRPRDI. Success prints nothing, an interrupt prints its own text even in a
// check, and other failures print the aborted message only outside a check. Whatever the status,
// both flags at the end are cleared, so a return that does not pass through here must clear them
// itself.
void reportEnd(std::string_view name, bool checkOnly, int status) {
  if (status == RUN_INTERRUPTED) {
    MSGPUT("Terminated");
    MSGUSE(-1);
  } else if (status != 0 && !checkOnly) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("Analysis of");
    MSGADDTXT(1, name);
    MSGADDTXT(1, "aborted");
    MSGUSE(-1);
  }
  g_dispatcher.cmpmod = false;
  // The run's function tables end with the run: the information queries read the model again.
  FNTABON() = 0;
}

// Names the study points that gave no result, by their parameter values.
void reportFailedPoints(const std::vector<int>& points, int total) {
  const ANPTRB& pb = Anptrb();
  // Counting at least one value keeps the divisions below from dividing by zero when only the
  // second parameter is studied.
  const int n1 = std::max(pb.PSTNVL, 1);
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("Parameter study:");
  MSGADDINT(1, static_cast<int>(points.size()));
  MSGADDTXT(1, "of");
  MSGADDINT(1, total);
  MSGADDTXT(1, "points failed:");
  const auto value = [](int description, int length, double x) {
    if (length > 0) MSGADDTXT(1, std::string_view(CWS(description, length).data(), length));
    MSGADDTXT(1, "= $$$$$$G$$$$$$");
    MSGFLDDBL(x);
  };
  for (const int k : points) {
    // Undoes the numbering k = n1 * (b - 1) + a of DRPRDI. With n1 = 3, point 5 gives a = 4 % 3 +
    // 1 = 2 and b = 4 / 3 + 1 = 2.
    const int a = (k - 1) % n1 + 1;
    const int b = (k - 1) / n1 + 1;
    MSGPUT("  point");
    MSGADDINT(1, k);
    MSGADDTXT(0, ":");
    if (pb.PSTVAR > 0) value(pb.PSTPDE, pb.PSTLDE, RW(pb.PSTPVL + a - 1));
    if (pb.PS2VAR > 0) {
      if (pb.PSTVAR > 0) MSGADDTXT(0, ",");
      value(pb.PS2PDE, pb.PS2LDE, RW(pb.PS2PVL + b - 1));
    }
  }
  MSGUSE(2);
}

}  // namespace

std::array<int, 8>& RESPTR() { return g_dispatcher.resptr; }
std::string& RESTYP() { return g_dispatcher.restyp; }
std::array<double, 4>& DSTWDS() { return g_dispatcher.dstwds; }
bool& CMPMOD() { return g_dispatcher.cmpmod; }

void setStoredAnalysisQuery(StoredAnalysisQuery query) { g_dispatcher.storedQuery = std::move(query); }

// Finds the analysis type and method that a continued run goes on with. An installed query answers
// alone; otherwise the selected result is looked up, and when there is none, status is 1 and type
// and method keep the caller's values.
void PIGEAT(int& type, int& method, int& status) {
  if (g_dispatcher.storedQuery) {
    g_dispatcher.storedQuery(type, method, status);
    return;
  }
  // The keyed values of the selected result hold its analysis type and method.
  std::string selected(12, ' ');
  DAGETC("RESULT NAME", selected);
  int ierr = 0;
  if (!trimBlanks(selected).empty() && PDFIRE("RESULT", pdFixed(trimBlanks(selected), 12), ierr) != -1) {
    PIGEAT(type, method);
    status = 0;
    return;
  }
  MSGPUT("There is no selected result");
  MSGUSE(2);
  status = 1;
}

// Runs in stages: set-up by DRINIT, the early end of a check, RSHEAD INITIALIZE, one pass for each
// study point, and last RSHEAD STORE or DISCARD. Nothing is opened in the result header before the
// set-up has succeeded, so failures up to there need no DISCARD.
void DRPRDI(std::string_view keyword, std::string_view name, int objectRecord, int objectKind, bool checkOnly,
            int& status) {
  const std::string_view key = trimBlanks(keyword);
  const std::string_view objectName = trimBlanks(name);
  const bool continuing = key == "CONTINUE";
  float start = 0.0F;
  RUNCPUSEC(start);
  int nsensRun = 0;
  bool importanceRun = false;
  status = 0;
  std::string analysis;
  int method = 0;
  if (continuing) {
    // A continued run is set up before the start message, because the message names the analysis
    // type, which comes from the stored result and not from the command.
    DRINIT(key, objectRecord, objectKind, status);
    if (status != 0) return reportEnd(objectName, checkOnly, status);
    int type = 0;
    int st = 0;
    PIGEAT(type, method, st);
    if (st != 0) {
      status = 1;
      return reportEnd(objectName, checkOnly, status);
    }
    analysis = keywordOfType(type);
  } else {
    analysis = key;
    STANKW(key);
  }
  MSGPUT(" ");
  MSGPUT(continuing ? "Restarting" : "Starting");
  MSGADDTXT(1, startWord(analysis));
  MSGADDTXT(1, "Analysis of:");
  MSGADDTXT(1, objectName);
  MSGUSE(0);
  if (!continuing) {
    DRINIT(key, objectRecord, objectKind, status);
    if (status != 0) return reportEnd(objectName, checkOnly, status);
    method = GTIOPT("CALMTD");
  }
  g_dispatcher.cmpmod = true;
  if (checkOnly) {
    MSGPUT("Input check completed. No errors found");
    MSGUSE(0);
    return reportEnd(objectName, checkOnly, status);
  }
  ANPTRB& pb = Anptrb();
  // At least one value in each direction, so that a run without a study passes through the loops
  // once.
  const int n1 = std::max(pb.PSTNVL, 1);
  const int n2 = std::max(pb.PS2NVL, 1);
  const int initialStart = GTIOPT("FSSTRT");
  int currentStart = initialStart;
  const bool study = pb.PSTVAR > 0 || pb.PS2VAR > 0;
  int seeds[3] = {0, 0, 0};
  int worst = 0;
  if (study) {
    seeds[0] = GTIOPT("SEED1 ");
    seeds[1] = GTIOPT("SEED2 ");
    seeds[2] = GTIOPT("SEED3 ");
    // Points that run enter their status by min; a point skipped for its parameter value does not,
    // so this start value remains when every point is skipped.
    worst = RUN_ALL_POINTS_SKIPPED;
  } else {
    pb.PSTCUR = 0;
    pb.PS2CUR = 0;
  }
  RSHEAD("INITIALIZE", "DUMMY", 0.0F, 0, false, status);
  if (status != 0) return reportEnd(objectName, checkOnly, status);
  const bool keepsStartPoints = method == kMethodForm || method == kMethodSorm ||
                                method == kMethodAxisOrthogonal || method == kMethodDesignPointSimulation;
  bool ranToEnd = true;
  // The study points (PSTCUR) that gave no result.
  std::vector<int> failedPoints;
  for (int b = 1; b <= n2 && ranToEnd; ++b) {
    for (int a = 1; a <= n1 && ranToEnd; ++a) {
      // The pass's arrays are given back after each point, except when the
      // run stops: then they stay as they are.
      ScopedRealMark mark("DRPRDI END");
      g_dispatcher.resptr.fill(1);
      if (analysis != "DETERM") {
        int st = 0;
        DRALLO(g_dispatcher.resptr, st);
        if (st != 0) {
          status = st;
          ranToEnd = false;
          mark.keep();
          break;
        }
      }
      if (study) {
        // The number counts along the first parameter: with n1 = 4, a = 3 and b = 2 it is 4 * 1 +
        // 3 = 7. reportFailedPoints relies on this order to find the parameter values again.
        pb.PSTCUR = n1 * (b - 1) + a;
        pb.PS2CUR = b;
        MSGPUT(" ");
        MSGPUT(" ");
        if (pb.PSTVAR > 0) {
          MSGPUT("Parameter study: ");
          if (pb.PSTLDE > 0) MSGADDTXT(1, std::string_view(CWS(pb.PSTPDE, pb.PSTLDE).data(), pb.PSTLDE));
          MSGADDTXT(1, "= $$$$$$G$$$$$$");
          MSGFLDDBL(RW(pb.PSTPVL + a - 1));
        }
        if (pb.PS2VAR > 0) {
          MSGPUT(pb.PSTVAR > 0 ? "               : " : "Parameter study: ");
          if (pb.PS2LDE > 0) MSGADDTXT(1, std::string_view(CWS(pb.PS2PDE, pb.PS2LDE).data(), pb.PS2LDE));
          MSGADDTXT(1, "= $$$$$$G$$$$$$");
          MSGFLDDBL(RW(pb.PS2PVL + b - 1));
        }
        MSGPUT(" ");
        MSGUSE(0);
        bool skip = false;
        bool stop = false;
        // Sets one study parameter for this point. Status 1 skips only this point, a larger one
        // stops the run, and 0 or less goes on. Once the first parameter has failed the second is
        // not tried, so status keeps the first cause.
        auto change = [&](int var, int par, int pvl, int index) {
          if (skip || stop || var <= 0) return;
          int st = 0;
          DRCHPS(var, par, RW(pvl + index - 1), st);
          if (st <= 0) return;
          status = st;
          if (st == 1) {
            skip = true;
          } else {
            stop = true;
          }
        };
        change(pb.PSTVAR, pb.PSTPAR, pb.PSTPVL, a);
        change(pb.PS2VAR, pb.PS2PAR, pb.PS2PVL, b);
        if (stop) {
          ranToEnd = false;
          mark.keep();
          break;
        }
        if (skip) {
          // Status stays 1 here, and the choice of start for the next point reads it as a failure
          // of the point before.
          failedPoints.push_back(pb.PSTCUR);
          continue;
        }
        // Every point draws the same random numbers.
        RNDSED& s = Rndsed();
        s.IRND1 = seeds[0];
        s.IRND2 = seeds[1];
        s.IRND3 = seeds[2];
        int z1 = 0, z2 = 0, z3 = 0;
        RNDNOR(z1, z2, z3);
        // Status still holds the outcome of the point before. A start option of 2 or more starts
        // from that point's design point, so it is lowered by 2 at the head of a row or after a
        // failure. With option 3, the first point runs with 1, the next with 3, and one that
        // follows a failed point with 1 again.
        if (a == 1 || status != 0) {
          if (currentStart >= 2) currentStart -= 2;
        } else {
          currentStart = initialStart;
        }
      } else if (currentStart >= 2) {
        currentStart -= 2;
      }
      STIOPT("FSSTRT", currentStart);
      int nsens = 0;
      bool importance = false;
      double p = 0.0;
      double beta = 0.0;
      if (analysis == "DIST") {
        DRDIST(continuing, g_dispatcher.dstwds, nsens, g_dispatcher.resptr, status);
        if (method == kMethodMeanValueForm) nsens = 0;
      } else if (analysis == "PROB" || analysis == "CPPROB") {
        DRPROB(continuing, p, beta, nsens, g_dispatcher.resptr, importance, status);
      } else if (analysis == "CPCRORAT") {
        DRCRRT(p, beta, nsens, g_dispatcher.resptr, importance, status);
      } else if (analysis == "DPDIST") {
        const int va = GTKNDN("VA");
        DRDPDI(continuing, va > 0 ? GTVDIM(va) : 0, GTDPIF("NTIME"), g_dispatcher.resptr, nsens, status);
      } else {
        DRDETM(status);
      }
      // The result header takes one count and one flag for the whole run, so a study keeps the
      // largest count and whether any pass set the flag.
      nsensRun = std::max(nsensRun, nsens);
      importanceRun = importanceRun || importance;
      g_dispatcher.restyp = padded8(analysis);
      // Tested before the study's bookkeeping, so an interrupt ends a study at once and is not
      // counted as a failed point.
      if (status == RUN_INTERRUPTED) {
        mark.keep();
        // Whatever ends it, an interrupted run leaves no half-made result in
        // the model: the session that saves the model next must not keep it.
        int st = 0;
        RSHEAD("DISCARD", g_dispatcher.restyp, 0.0F, 0, false, st);
        return reportEnd(objectName, checkOnly, status);
      }
      if (study) {
        worst = std::min(worst, status);
        if (status != 0) {
          failedPoints.push_back(pb.PSTCUR);
          continue;
        }
      } else if (status != 0) {
        ranToEnd = false;
        mark.keep();
        break;
      }
      // The pass's arrays stay while the next point of the row is to start
      // from this point's design point.
      if (initialStart >= 2 && a != n1 && keepsStartPoints) mark.keep();
    }
  }
  // Until here status is that of the last point alone. A study that went through all points
  // reports the smallest status of those that ran; a stopped one keeps the status that stopped it.
  if (study && ranToEnd) status = worst;
  float now = 0.0F;
  RUNCPUSEC(now);
  const float cpu = now - start;
  if (study) STIOPT("FSSTRT", initialStart);
  int st = 0;
  // Some points failed, but not all: with n1 = 3 and n2 = 2, 1 to 5 failures make a partial study
  // and 6 do not.
  const bool partialStudy = study && ranToEnd && !failedPoints.empty() &&
                            failedPoints.size() < static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2);
  if (status != 0 && !partialStudy) {
    // A failed run leaves no result behind: the one it was building goes,
    // and an earlier run's result of the same name stays as it was. So does
    // a study that stopped, or whose every point failed.
    RSHEAD("DISCARD", g_dispatcher.restyp, cpu, 0, false, st);
    return reportEnd(objectName, checkOnly, status);
  }
  if (partialStudy) reportFailedPoints(failedPoints, n1 * n2);
  RSHEAD("STORE", g_dispatcher.restyp, cpu, nsensRun, importanceRun, st, failedPoints);
  // A failed store turns a good run into a failed one, but does not replace a status that is
  // already set.
  if (st != 0 && status == 0) status = st;
  if (st == 0) {
    std::string stored(12, ' ');
    DAGETC("RESULT NAME", stored);
    drNoteStoredRun(stored);
  }
  // This exit does not go through reportEnd, which would print the aborted message for the failed
  // status, so it clears the two flags itself.
  if (partialStudy && st == 0) {
    // The points that ran are kept, marked partial; the command still failed.
    MSGPUT("The result is stored marked as partial.");
    MSGUSE(0);
    g_dispatcher.cmpmod = false;
    FNTABON() = 0;
    status = RUN_FAILED;
    return;
  }
  reportEnd(objectName, checkOnly, status);
}

}  // namespace kestra
