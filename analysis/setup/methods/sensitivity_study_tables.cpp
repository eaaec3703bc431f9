// Sensitivity numbering and parameter-study tables of the working model.
#include "analysis/setup/methods/sensitivity_study_tables.hpp"

#include <algorithm>
#include <string>

#include "analysis/setup/variables/parameter_setup.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/messages/messages.hpp"

namespace kestra {

namespace {

constexpr int kDescriptionWidth = 28;

// The study words of one parameter.
struct StudyWords {
  int* var;
  int* par;
  int* nvl;
  int* pvl;
  int* pde;
  int* lde;
};

// Reads parameter REQUEST ("PARAMETER" or "PARAMETR2") with its values
// (VALUES) into W. Returns false when the parameter was dropped (warning
// issued); STATUS 2 when the work space is exhausted.
bool readParameter(const char* request, const char* values, const char* textLabel, const char* valueLabel,
                   const StudyWords& w, int& status) {
  ParameterStudy s;
  int n = 0;
  int st = 0;
  GTPSTD(request, s, n, {}, st);
  *w.var = *w.par = *w.nvl = *w.pvl = *w.pde = *w.lde = 0;
  if (s.VARNAME.empty()) return false;
  std::string text = s.PARNAME.empty() ? s.VARNAME : s.PARNAME + " of " + s.VARNAME;
  if (text.size() > kDescriptionWidth) text.resize(kDescriptionWidth);
  int p = 0;
  if (!CVEC(static_cast<int>(text.size()), p, textLabel)) {
    status = 2;
    return false;
  }
  std::ranges::copy(text, CWS(p, static_cast<int>(text.size())).begin());
  *w.pde = p;
  *w.lde = static_cast<int>(text.size());
  const int v = s.REC > 0 ? FNVREC(0, 0, s.REC) : 0;
  int ref = 0;
  int coord = 0;
  if (v == 0) {
    MSGPUT(s.VARNAME + " does not enter the current calculation");
  } else if (s.PARNUM > GTVNIN(v) || GTVPRF(v, s.PARNUM, ref, coord)) {
    MSGPUT(text);
    MSGADDTXT(1, "does not have a numerical value.");
  } else if (s.NVAL <= 0) {
    MSGPUT("No values are defined for parameter study");
  } else {
    int pv = 0;
    if (!RVEC(s.NVAL, pv, valueLabel)) {
      status = 2;
      return false;
    }
    n = s.NVAL;
    GTPSTD(values, s, n, RWS(pv, s.NVAL), st);
    *w.var = v;
    *w.par = s.PARNUM;
    *w.nvl = n;
    *w.pvl = pv;
    if (n > 0) return true;
    MSGPUT("No values are defined for parameter study");
  }
  MSGPUT("Parameter study on " + text + " ignored.");
  MSGUSE(1);
  *w.var = *w.par = *w.nvl = 0;
  return false;
}

}  // namespace

void DRSENS(int& status) {
  status = 0;
  // The assignment lists are the working model's; only a failure gives them back.
  ScopedIntegerMark mark("DRSENS END");
  const int main = mainContext();
  int next = 0;
  // Contexts 1 and 2, then the generated distributions; context 3 holds no
  // variables. An outer context is numbered before the contexts inside it.
  for (int slot = 1; slot <= 3 + GTNGDS(); ++slot) {
    if (slot == 3) continue;
    const int c = slot < 3 ? slot : ANCTX::GENERATED;
    const int g = slot < 3 ? 0 : slot - 3;
    // The main context is numbered even when its count word is 0, as the
    // event tables leave it for a compound event: its variables are the
    // model's all the same.
    if (c != main && !CXACTV(c, g)) continue;
    const int outer = c == main ? 0 : (c == ANCTX::SYSTEM ? GTPGD2() : GTPGD1(g));
    int first = 0, last = 0, count = 0;
    GTCXVR(c, g, first, last, count);
    for (int n = first; n <= last && count > 0; ++n) {
      const int nin = GTVNIN(n);
      if (nin < 1) continue;
      int p = 0;
      if (!IVEC(nin, p, "DRSENS 2")) {
        status = 2;
        return;
      }
      std::ranges::fill(IWS(p, nin), 0);
      VDW(n, VARDSC::PASSIGN) = p;
      const bool flags = VDW(n, VARDSC::PSENS) > 0;
      const bool shared = VDW(n, VARDSC::PIPASS) > 0;
      for (int q = 1; q <= nin && flags; ++q) {
        if (!GTVPRM(n, q)) continue;
        if (c == main) {
          IW(p + q - 1) = ++next;
        } else if (outer > 0 && shared) {
          // The number the outer variable's input value received.
          const int k = GTVPSN(n, q);
          IW(p + q - 1) = k >= 1 && k <= GTVNIN(outer) ? GTVPAS(outer, k) : 0;
        }
      }
      if (GTVREF(n) == kJointDistribution && GTVTYP(n) == VARKIND::DISTRIBUTION) {
        DRNFSN(n, p, status);
        if (status != 0) {
          status = 2;
          return;
        }
      }
    }
  }
  mark.keep();
}

void DRPAST(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  ScopedCharacterMark cmark("DRPAST END1");
  ScopedRealMark rmark("DRPAST END1");
  const StudyWords first{&pb.PSTVAR, &pb.PSTPAR, &pb.PSTNVL, &pb.PSTPVL, &pb.PSTPDE, &pb.PSTLDE};
  const StudyWords second{&pb.PS2VAR, &pb.PS2PAR, &pb.PS2NVL, &pb.PS2PVL, &pb.PS2PDE, &pb.PS2LDE};
  auto clear = [&](const StudyWords& w) { *w.var = *w.par = *w.nvl = *w.pvl = *w.pde = *w.lde = 0; };
  clear(first);
  clear(second);
  ParameterStudy s;
  int n = 0;
  int st = 0;
  GTPSTD("TYPE", s, n, {}, st);
  pb.PSTTYP = s.TYPE;
  // The study's tables are the run's: every exit but a failure keeps them.
  auto keep = [&] {
    cmark.keep();
    rmark.keep();
  };
  auto fail = [&] {
    clear(first);
    clear(second);
  };
  const bool firstValid = readParameter("PARAMETER", "VALUES", "DRPAST 1", "DRPAST 2", first, status);
  if (status == RUN_NO_SPACE) return fail();
  if (!firstValid) {
    clear(first);
    if (pb.PSTTYP != 2) return keep();
    // The second parameter of a grid takes the first one's place.
    if (!readParameter("PARAMETR2", "VALUES2", "DRPAST 3", "DRPAST 4", first, status)) clear(first);
    if (status == RUN_NO_SPACE) return fail();
    return keep();
  }
  if (pb.PSTTYP == 1) return keep();
  readParameter("PARAMETR2", "VALUES2", "DRPAST 5", "DRPAST 6", second, status);
  if (status == RUN_NO_SPACE) return fail();
  keep();
}

}  // namespace kestra
