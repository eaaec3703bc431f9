// Readers of input parameters, sensitivity and parameter-study settings,
// parameter increments and strata.
#include "analysis/setup/variables/parameter_setup.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "model/settings_queries.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/analysis_access.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/assignments/sampling_assignments.hpp"
#include "model/variables/variable_change.hpp"

namespace kestra {

namespace {

// The 12-blank text is the field that PIGEPN fills; trimming it leaves just the name, for the
// messages of GTVPIN and for PARNAME in GTPSTD.
std::string parameterName(const std::string& variable, int e) {
  std::string text(12, ' ');
  PIGEPN(variable, e, text);
  return std::string(trimBlanks(text));
}

}  // namespace

// Parameter E fills REFS[2(E-1)] and REFS[2(E-1)+1], VALUES[E-1] and SENS[E-1]. A plain number has
// the pair 0, 0 and its value; a reference has a record and a coordinate of at least 1, with value
// 0. An undefined parameter sets STATUS to 1 but does not end the loop, so one call reports all of
// them.
void GTVPIN(int rec, std::span<int> refs, std::span<double> values, std::span<int> sens, int& status) {
  status = 0;
  std::string type(12, ' ');
  int dim = 0, num1 = 0, num2 = 0, nval = 0, ext = 0, low = 0, upp = 0, event = 0, evkind = 0, timder = 0,
      simvar = 0;
  std::string ref(12, ' ');
  std::vector<int> vals(2000, -1);
  int s = 0;
  PDGERV(rec, type, dim, num1, num2, nval, vals, ext, low, upp, ref, event, evkind, timder, simvar, s);
  if (s > 0) {
    // More parameter records than the first guess of room: read again with
    // room for all of them.
    vals.assign(vals.size() + static_cast<std::size_t>(s), -1);
    PDGERV(rec, type, dim, num1, num2, nval, vals, ext, low, upp, ref, event, evkind, timder, simvar, s);
  }
  if (s != 0) {
    status = -s;
    return;
  }
  const std::string_view t = trimBlanks(type);
  const bool spline = t == "SPLINE DIST";
  const bool constant = t == "CONSTANT";
  const std::string variable = storedRecordName(rec);
  // Tested before the first write, so the three arrays are untouched when they are too short. REFS
  // needs two words per parameter.
  if (refs.size() < 2 * asSize(nval) || values.size() < asSize(nval) || sens.size() < asSize(nval)) {
    MSGPUT("GTVPIN: too little room for the input parameters:");
    MSGADDINT(1, nval);
    MSGUSE(5);
    status = 1;
    return;
  }
  // A spline's parameters after its two bounds are the number of fractiles
  // and its defining data (fractiles, probabilities, weights, settings), in
  // the order in which the distribution library reads them. The count NVAL
  // already includes them, so the blocks sized from it are filled once.
  std::vector<double> splineData;
  int nfrac = 0;
  if (spline) {
    int n = std::max(nval, 1);
    splineData.assign(asSize(n), 0.0);
    bool weighted = false;
    int accuracy = 0, shape = 0, tail = 0, ierr = 0;
    PIGESV(variable, nfrac, n, weighted, splineData, accuracy, shape, tail, ierr);
    // A failure must leave with a positive status: IERR = -3 gives 3, while IERR = 4 would give -4
    // and is therefore set to 1.
    if (ierr != 0) {
      status = -ierr;
      if (status <= 0) status = 1;
      return;
    }
  }
  int mode = 0;
  DAGEIC("CAL PAR SENS", mode);
  // MODE decides the sensitivity mark of a defined parameter: 1 marks none, 2 leaves the decision
  // to DBVSEN, anything else marks the plain numbers and not the references.
  for (int e = 1; e <= nval; ++e) {
    const std::size_t i = asSize(e - 1);  // parameter E at index E - 1
    int& refRecord = refs[2 * i];
    int& refCoord = refs[2 * i + 1];
    // Only the two bounds of a spline go through the value records. Parameter 3 is the fractile
    // count and parameter E from 4 on is element E - 4 of the spline data, so E = 7 takes element
    // 3; beyond the end of the data the value is 0. None of these can be a reference or carry a
    // sensitivity mark.
    if (spline && e > 2) {
      refRecord = 0;
      refCoord = 0;
      sens[i] = 0;
      // The fractile count, not the knot count that the definition keeps in
      // the third value slot: the library reads the fractiles by this count.
      values[i] = e == 3 ? static_cast<double>(nfrac)
                         : (asSize(e - 4) < splineData.size() ? splineData[asSize(e - 4)] : 0.0);
      continue;
    }
    // VALS was filled with -1, so a slot that the read left alone counts as undefined here.
    const int valueRecord = i < vals.size() ? vals[i] : -1;
    if (valueRecord > 0) {
      int record = -1;
      int coord = -1;
      double dbl = 0.0;
      PDRDVL(valueRecord, record, coord, dbl);
      const bool number = record == -1;
      if (number) {
        refRecord = 0;
        refCoord = 0;
        values[i] = dbl;
      } else {
        refRecord = record;
        // A reference without a coordinate means the first one. Raising it to 1 keeps coordinate 0
        // for parameters that refer to nothing.
        refCoord = std::max(coord, 1);
        values[i] = 0.0;
      }
      int mark = 0;
      if (mode == 1) {
        mark = 0;
      } else if (mode == 2) {
        DBVSEN("CHECK", valueRecord, mark);
      } else {
        mark = number ? 1 : 0;
      }
      // A refused parameter loses its mark and the user gets a message, but STATUS is unchanged
      // and the set-up goes on.
      if (mark == -1) {
        mark = 0;
        if (mode == 2) {
          MSGPUT("Cannot perform requested sensitivity analysis for");
          if (constant) {
            MSGADDTXT(1, variable);
          } else {
            MSGADDTXT(1, parameterName(variable, e));
            MSGADDTXT(1, "of");
            MSGADDTXT(1, variable);
            MSGADDTXT(1, "because it is a random variable");
          }
          MSGUSE(1);
        }
      }
      sens[i] = mark;
    } else {
      // The outputs are zeroed even here, so the caller never finds leftovers of an earlier
      // variable in them.
      refRecord = 0;
      refCoord = 0;
      values[i] = 0.0;
      sens[i] = 0;
      if (constant) {
        MSGPUT("The variable:");
        MSGADDTXT(1, variable);
        MSGADDTXT(1, "is undefined");
      } else {
        MSGPUT("The");
        MSGADDTXT(1, parameterName(variable, e));
        MSGADDTXT(1, t == "FUNCTION" ? "in" : "of");
        MSGADDTXT(1, variable);
        MSGADDTXT(1, "is undefined");
      }
      MSGUSE(2);
      status = 1;
    }
  }
}

namespace {

struct IncrementCursor {
  int record = -1;  // next record to read; -1 at the end
};
// The position outlives a call of RDPINC and is shared by both kinds, so readings of two kinds
// cannot be interleaved.
IncrementCursor g_parinc;
ModelField g_parincKeys{"PARINC.IKEYS"};
ModelField g_parincValue{"PARINC.INCVAL"};

}  // namespace

// Delivers the increments in batches. STATUS 0 means that the arrays are full and records remain:
// call again with RESTART still false. STATUS -1 means the end, and the N entries of that call
// still count. With 5 matching records and room for 2, three calls return N = 2, 2, 1 and STATUS
// 0, 0, -1.
void RDPINC(std::string_view kind, bool& restart, int maxn, std::span<int> key1, std::span<int> key2,
            std::span<double> inc, int& n, int& status) {
  n = 0;
  const int tab = g_parincKeys.tab();
  if (restart) {
    restart = false;
    int count = 0;
    if (tab != -1) DSNREC(tab, count);
    if (count <= 0) {
      g_parinc.record = -1;
      status = -1;
      return;
    }
    // Starting from -1 makes the step to the next record deliver the first one.
    g_parinc.record = -1;
    DSADAD(tab, JALLNX, g_parinc.record);
  }
  const std::string_view k = trimBlanks(kind);
  const int code = k == "SENSITIVITY" ? 1 : k == "DIFFERENTIATION" ? 2 : 0;
  // The shortest array sets the batch size. It has to be at least 1: with no room the cursor does
  // not move, and STATUS stays 0 on every call while records remain.
  const int room = std::min(
      {maxn, static_cast<int>(key1.size()), static_cast<int>(key2.size()), static_cast<int>(inc.size())});
  while (g_parinc.record != -1 && tab != -1) {
    // Tested before the record is read, so the record that finds no room is the first one of the
    // next call.
    if (n >= room) {
      status = 0;
      return;
    }
    const int rec = g_parinc.record;
    const std::vector<int> keys = pdGetInts(g_parincKeys, rec, 3);
    // The third key holds the kind. Records of the other kind, or without exactly three keys, are
    // passed over.
    if (keys.size() == 3 && keys[2] == code) {
      key1[asSize(n)] = keys[0];
      key2[asSize(n)] = keys[1];
      inc[asSize(n)] = pdGetDbl(g_parincValue, rec);
      ++n;
    }
    DSADAD(tab, JALLNX, g_parinc.record);
  }
  g_parinc.record = -1;
  status = -1;
}

// REQUEST selects what is filled; the rest of STUDY keeps its contents. For the values, N is the
// number wanted on entry and the number delivered on return, and a failed read shows as N = 0, not
// in STATUS.
void GTPSTD(std::string_view request, ParameterStudy& study, int& n, std::span<double> values, int& status) {
  status = 0;
  const std::string_view r = trimBlanks(request);
  int requested = 0;
  DAGEIC("CAL PAR STUD", requested);
  if (r == "TYPE") {
    DAGEIC("PST TYP ACT", study.TYPE);
    return;
  }
  const bool second = r == "PARAMETR2" || r == "VALUES2";
  if (r == "PARAMETER" || r == "PARAMETR2") {
    // Cleared before the test for a requested study, so that without one the caller sees an empty
    // name and zeros.
    study.VARNAME.clear();
    study.PARNAME.clear();
    study.REC = 0;
    study.PARNUM = 0;
    study.NVAL = 0;
    if (requested != 1) return;
    std::string name(80, ' ');
    DAGETC(second ? "PS2 VAR NAME" : "PST VAR NAME", name);
    study.VARNAME = std::string(trimBlanks(name));
    int ierr = 0;
    const int rec = study.VARNAME.empty() ? -1 : PDFIRE("VARIABLE", study.VARNAME, ierr);
    study.REC = rec > 0 ? rec : 0;
    DAGEIC(second ? "PS2 PAR NUM" : "PST PAR NUM", study.PARNUM);
    // A number below 1 becomes parameter 1 with PARNAME left empty; a name is looked up only for a
    // number that was really set.
    if (study.PARNUM < 1)
      study.PARNUM = 1;
    else
      study.PARNAME = parameterName(study.VARNAME, study.PARNUM);
    DAGEIC(second ? "PS2 NUM VAL" : "PST NUM VAL", study.NVAL);
    return;
  }
  if (r == "VALUES" || r == "VALUES2") {
    if (requested != 1) {
      n = 0;
      return;
    }
    const std::string_view key = second ? "PARAMETR2 STUDY" : "PARAMETER STUDY";
    const int wanted = std::clamp(n, 0, static_cast<int>(values.size()));
    const int stored = DANVDA(key);
    int got = wanted;
    int s = 0;
    if (wanted > 0) {
      DAGEDA(key, 1, got, values.subspan(0, asSize(wanted)), s);
      if (s < 0) got = 0;
    }
    n = std::min(got, wanted);
    // With 12 values stored and 10 wanted, the message reports 2 as skipped; STATUS stays 0.
    if (stored > n) {
      MSGPUT("Not all parameter study values are used.");
      MSGADDINT(1, stored - n);
      MSGADDTXT(1, "values have been skipped.");
      MSGUSE(2);
    }
  }
}

// KIND is set only for the requests STRATA and NSTRATA and keeps its former value otherwise.
void GTSTRA(std::string_view request, int rec, int& kind, int& n, std::span<double> bounds,
            std::span<double> weights, int& status) {
  status = 0;
  std::string kindTextField(12, ' ');
  std::string weightingField(12, ' ');
  int record = rec;
  const int room = static_cast<int>(std::min(bounds.size(), weights.size()));
  PISTRA(request, record, "", kindTextField, weightingField, room, n, bounds, weights, status);
  const std::string_view kindText = trimBlanks(kindTextField);
  const std::string_view weighting = trimBlanks(weightingField);
  const std::string_view r = trimBlanks(request);
  if (r == "STRATA" || r == "NSTRATA")
    kind = kindText == "ProbStrata" ? 1 : kindText == "FractStrata" ? 2 : 0;
  // Unweighted strata get equal weights, with 0 at the first bound: N = 4 gives 0, 1, 1, 1. M
  // keeps the writes inside both arrays when N exceeds them.
  if (r == "STRATA" && weighting == "Unweighted" && status == 0) {
    const int m = std::min({n, static_cast<int>(bounds.size()), static_cast<int>(weights.size())});
    if (m >= 1) weights[0] = 0.0;
    for (int k = 1; k < m; ++k) weights[asSize(k)] = 1.0;
  }
}

// Cuts the assignment list at P of joint variable V into one separate block per member and stores
// its pointer in the member's PASSIGN. With D = 3 and P = 100, the numbers at 100 to 102 are the
// shared ones; a first member with 2 inputs takes 103 and 104, and the next starts at 105.
void DRNFSN(int v, int p, int& status) {
  status = 0;
  // The assignment lists are the working model's; only a failure gives them back.
  ScopedIntegerMark mark("DRNFSN END1");
  const int d = VDW(v, VARDSC::DIM);
  int first = 0, last = 0, size = 0;
  GTVMRG(v, first, last, size);
  // The first D(D-1)/2 numbers belong to the correlation parameters that the
  // coordinates share.
  int at = p + d * (d - 1) / 2;
  for (int k = first; k < first + d; ++k) {
    const int m = VDW(k, VARDSC::NIN);
    // A member without inputs takes no numbers from the list, so AT must not move.
    if (m <= 0) continue;
    int q = 0;
    if (!IVEC(m, q, "DRNFSN 1")) {
      status = 2;
      return;
    }
    for (int j = 0; j < m; ++j) IW(q + j) = IW(at + j);
    at += m;
    VDW(k, VARDSC::PASSIGN) = q;
  }
  mark.keep();
}

// Q of 1 or more fetches that coordinate into X[0]; Q below 1 fetches all, as far as X reaches.
// Offsets count from 1: with O = 200 and a coordinate index of 5 the value is at RW(204).
void GTVPCT(int c, int n, int v, int q, std::span<double> x) {
  const int o = GTCXZO(c, n);
  if (q >= 1) {
    if (!x.empty()) x[0] = RW(o + GTVZIX(v, q) - 1);
    return;
  }
  const int d = VDW(v, VARDSC::DIM);
  const int first = o + GTVZIX(v, 1) - 1;
  for (int k = 0; k < d && asSize(k) < x.size(); ++k) x[asSize(k)] = RW(first + k);
}

// R points to a table with one list pointer per context entry. Each list starts with its length,
// so a list at L holding 3 numbers gives COUNT = 3 and P = L + 1. A variable outside the context,
// or no table, gives 0 and 0.
void GTSNPV(int c, int n, int r, int& count, int& p) {
  const int j = contextTableEntry(c, n);
  if (j == 0 || r <= 0) {
    count = 0;
    p = 0;
    return;
  }
  const int l = IW(r + j - 1);
  count = IW(l);
  p = l + 1;
}

// Returns -1 for a variable outside the context, whereas GTPMXL returns 0 in that case.
int GTPGRN(int c, int n) {
  const int j = contextTableEntry(c, n);
  return j == 0 ? -1 : IW(Anptrb().PGRNIN + j - 1);
}

int GTPMXL(int c, int n) {
  const int j = contextTableEntry(c, n);
  return j == 0 ? 0 : IW(Anptrb().PMAXLE + j - 1);
}

bool GTDMCD() { return GTIOPT("DPMETH") == kUserDefinedSampling; }
bool GTMCMT() { return GTIOPT("MCMETH") == kUserDefinedSampling; }

}  // namespace kestra
