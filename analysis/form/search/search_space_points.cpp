// Points and limit-state gradients in the search space U of a design-point search.
#include "analysis/form/search/search_space_points.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "work_areas/analysis_options.hpp"
#include "analysis/evaluation/context_evaluation.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/debug/debug_output.hpp"
#include "analysis/setup/events/event_setup.hpp"
#include "analysis/form/derivatives/coordinate_jacobian_walks.hpp"
#include "analysis/form/derivatives/generated_transforms.hpp"
#include "analysis/form/search/search_words.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/fortran_format.hpp"

namespace kestra {

namespace {
namespace sspoints {

// Word W (1-based) of the global-event entry and of generated distribution
// N's event entry (SEVDSC layout: 2 variable, 3 coordinate, 4 relation code,
// 5 real position of the threshold, 10 and 11 the name's length and start).
int globalEventWord(int w) { return IW(Anptrb().PGLOBE + w - 1); }
// N counts from 1 and the entries lie back to back: word 4 of entry 2 is at PGDEVE +
// EVENT_ENTRY_WORDS + 3.
int generatedEventWord(int n, int w) { return IW(Anptrb().PGDEVE + EVENT_ENTRY_WORDS * (n - 1) + w - 1); }

// The value and the gradient of a limit state must both take this factor, or the search would
// follow a slope that contradicts its values.
double orientation(int relation) { return relation == 3 ? -1.0 : 1.0; }

// Only 1, 2 and 11 of a sequence walk reach the caller; anything else is
// success. The interruption is passed on so that a search stops instead of
// going on with a Z point the walk left half done.
int walkStatus(int status) {
  return status == 1 || status == RUN_NO_SPACE || status == RUN_INTERRUPTED ? status : 0;
}

// Z index of the coordinate of variable VAR, by the quantity's (variable,
// coordinate).
int quantityIndex(int var, int coord) { return GTVZIX(var, coord); }

// Columns dZ/dV_k of every V coordinate of the sequence VARS into GRAD at the
// quantity's Z index JQ, by the walk WALK of the kind; the walk's status.
template <typename Walk>
int gradientColumns(std::span<const int> vars, std::span<const double> v, std::span<const double> z, int jq,
                    std::span<double> dz, std::span<double> grad, Walk walk) {
  for (const int w : vars) {
    const int k0 = GTVVIX(w, 1);
    if (k0 == 0) continue;
    // The walk list belongs to the variable, so it is fetched once and serves all its coordinates.
    const std::span<const int> list = IWS(GTVSCP(w), GTVNSC(w) + 1);
    const int d = GTVDIM(w);
    // One walk yields the derivatives of the Z values by V_k, of which only the quantity's entry
    // is kept. A variable with first index 3 and dimension 2 takes two walks and fills grad[2] and
    // grad[3].
    for (int k = k0; k < k0 + d; ++k) {
      int status = 0;
      walk(list, k, v, z, dz, status);
      // The columns found so far stay in GRAD; the caller must go by the status.
      if (status > 0) return status;
      grad[static_cast<std::size_t>(k - 1)] = dz[static_cast<std::size_t>(jq - 1)];
    }
  }
  return 0;
}

// The gradient print's number field: Fortran 1PD12.4.
std::string gradientNumber(double x) { return fortranD(x, 12, 4, 1); }

// TEXT padded with blanks to COLUMN - 1 characters, so that the next text
// starts in COLUMN.
void padTo(std::string& text, std::size_t column) {
  // Text that already reaches the column is left uncut. COLUMN must be at least 1, as the
  // subtraction is unsigned.
  if (text.size() < column - 1) text.resize(column - 1, ' ');
}

bool debugGradients() { return GTIOPT("DBGGRD") == -1; }

}  // namespace sspoints
}  // namespace

// Leaves the Z vector of context 1 at the point U. GBCNVL and GBGRDU read that vector without
// computing it, so this has to run first for the same point.
void GBUTOZ(int nu, std::span<const double> u, int nseq, std::span<const int> seq, int& status) {
  ScopedAreaMarks marks("GBUTOZ END");
  // The walk takes a writable V vector, so it gets a copy in the search's work vector, which must
  // have room for NU values; the caller's U is not touched.
  const std::span<double> v = RWS(Gbcomn().workVector, nu);
  std::copy_n(u.begin(), nu, v.begin());
  static const int kVtoZ[1] = {1};
  int walk = 0;
  GBVAVZ(1, seq.subspan(0, static_cast<std::size_t>(nseq)), kVtoZ, v, RWS(GTCXZO(1, 0), GTCXNZ(1, 0)), walk);
  status = sspoints::walkStatus(walk);
}

// The counterpart of GBUTOZ for generated distribution N: V is copied to the scratch vector of
// GDSRCH and the result goes to N's own Z vector in context 4, where GDGRDU reads it.
void GDUTOZ(int n, int nu, std::span<const double> u, int nseq, std::span<const int> seq, int& status) {
  ScopedAreaMarks marks("GDUTOZ END");
  const std::span<double> v = RWS(Gdsrch().scratch, nu);
  std::copy_n(u.begin(), nu, v.begin());
  static const int kVtoZ[1] = {1};
  int walk = 0;
  GVAVZS(n, 1, nseq, seq, kVtoZ, v, RWS(GTCXZO(4, n), GTCXNZ(4, n)), walk);
  status = sspoints::walkStatus(walk);
}

double GBSIGN() { return sspoints::orientation(sspoints::globalEventWord(4)); }
double GDSIGN(int n) { return sspoints::orientation(sspoints::generatedEventWord(n, 4)); }
// Word 5 is a position in the real work area, not the threshold itself, hence the second lookup
// through RW.
double GBTHRS() { return RW(sspoints::globalEventWord(5)); }
double GDTHRS(int n) { return RW(sspoints::generatedEventWord(n, 5)); }

void GTGDLP(int n, int& var, int& coord) {
  var = sspoints::generatedEventWord(n, 2);
  coord = sspoints::generatedEventWord(n, 3);
}

void GBCNVL(double& g) {
  int var = 0;
  int coord = 0;
  GTGBLP(var, coord);
  // Both the start of the Z vector and the quantity's index count from 1, so one is taken off
  // their sum. With relation code 3, threshold 5 and Z_q = 7 the result is -1 * (7 - 5) = -2.
  const double zq = RW(GTCXZO(1, 0) + sspoints::quantityIndex(var, coord) - 1);
  // The threshold belongs to the limit state: without it a search by
  // differences would look for Z_q = 0 while the analytic one looks for t.
  g = GBSIGN() * (zq - GBTHRS());
}

// V and the Z vector of context 1 must describe the same point, since the walks take derivatives
// there. G is written only on success.
void GBGRDU(int nvar, std::span<const int> vars, int nu, std::span<const double> v, double& g,
            std::span<double> grad, int& status) {
  status = 0;
  ScopedRealMark marks("GBGRDU END");
  // Coordinates that no variable of VARS owns are never written below, so their derivative has to
  // be zero from the start.
  std::fill_n(grad.begin(), nu, 0.0);
  const int nz = GTCXNZ(1, 0);
  const std::span<const double> z = RWS(GTCXZO(1, 0), nz);
  int var = 0;
  int coord = 0;
  GTGBLP(var, coord);
  const int jq = sspoints::quantityIndex(var, coord);
  int p = 0;
  if (!RVEC(nz, p, "GBGRDU 1")) {
    status = 1;
  } else {
    status = sspoints::gradientColumns(
        vars.subspan(0, static_cast<std::size_t>(nvar)), v.subspan(0, nu), z, jq, RWS(p, nz), grad,
        [](std::span<const int> list, int k, std::span<const double> vv, std::span<const double> zz,
           std::span<double> dz, int& st) { GBDZVA(list, k, vv, zz, dz, st); });
    // The sign is applied once all columns are in. After a failed walk GRAD holds unsigned columns
    // and G keeps its old value.
    if (status == 0) {
      const double s = GBSIGN();
      g = (z[static_cast<std::size_t>(jq - 1)] - GBTHRS()) * s;
      for (int k = 0; k < nu; ++k) grad[static_cast<std::size_t>(k)] *= s;
    }
  }
  if (status == 0 && sspoints::debugGradients()) {
    // The print has a status of its own, so a failure in it does not turn a good gradient into a
    // failed one.
    int local = 0;
    const double values[1] = {g};
    DBGGRA(1, 0, 0, {}, nu, v, values, grad, local);
  }
}

// Works as GBGRDU does, but on the Z vector, threshold and sign of generated distribution N. The
// walk also needs N, which the lambda captures.
void GDGRDU(int n, int nvar, std::span<const int> vars, int nu, std::span<const double> v, double& g,
            std::span<double> grad, int& status) {
  status = 0;
  ScopedRealMark marks("GDGRDU END");
  std::fill_n(grad.begin(), nu, 0.0);
  const int nz = GTCXNZ(4, n);
  const std::span<const double> z = RWS(GTCXZO(4, n), nz);
  int var = 0;
  int coord = 0;
  GTGDLP(n, var, coord);
  const int jq = sspoints::quantityIndex(var, coord);
  int p = 0;
  if (!RVEC(nz, p, "GDGRDU 1")) {
    status = 1;
  } else {
    status = sspoints::gradientColumns(
        vars.subspan(0, static_cast<std::size_t>(nvar)), v.subspan(0, nu), z, jq, RWS(p, nz), grad,
        [n](std::span<const int> list, int k, std::span<const double> vv, std::span<const double> zz,
            std::span<double> dz, int& st) { GDDZVA(n, list, k, vv, zz, dz, st); });
    if (status == 0) {
      const double s = GDSIGN(n);
      g = (z[static_cast<std::size_t>(jq - 1)] - GDTHRS(n)) * s;
      for (int k = 0; k < nu; ++k) grad[static_cast<std::size_t>(k)] *= s;
    }
  }
  if (status == 0 && sspoints::debugGradients()) {
    int local = 0;
    // No value is passed because DBGGRA does not read G for kind 4.
    DBGGRA(4, n, 0, {}, nu, v, {}, grad, local);
  }
}

// Takes the gradients of all NE components from one set of walks: each V coordinate is walked once
// and every component picks its own entry from the result. GRAD holds NU values for the first
// component, then NU for the second, and so on.
void YGRADU(int ne, std::span<const int> events, int state, int nvar, std::span<const int> vars, int nu,
            std::span<const double> v, std::span<double> g, std::span<double> grad, int& status) {
  status = 0;
  ScopedAreaMarks marks("YGRADU END");
  const std::size_t columns = static_cast<std::size_t>(nu) * static_cast<std::size_t>(ne);
  std::fill_n(grad.begin(), columns, 0.0);
  const bool continuous = GTPRCS("CPR");
  const int nz = GTCXNZ(2, 0);
  const std::span<const double> z = RWS(GTCXZO(2, 0), nz);
  const std::span<const int> sequence = vars.subspan(0, static_cast<std::size_t>(nvar));
  int pi = 0;
  int pz = 0;
  // With no components one element is still requested, so the request is never for zero words.
  if (!IVEC(std::max(ne, 1), pi, "YGRADU 1") || !RVEC(nz, pz, "YGRADU 2")) {
    status = 1;
  } else {
    const std::span<int> index = IWS(pi, ne);
    // The Z index of each component's quantity does not depend on the V coordinate, so it is
    // looked up once, ahead of the walks.
    for (int j = 0; j < ne; ++j) {
      int var = 0;
      int coord = 0;
      GTSEVC(events[static_cast<std::size_t>(j)], var, coord);
      index[static_cast<std::size_t>(j)] = sspoints::quantityIndex(var, coord);
    }
    const std::span<double> dz = RWS(pz, nz);
    // Each column sets only its dependants' entries and clears them after
    // it is read, so the vector is zeroed once here.
    std::ranges::fill(dz, 0.0);
    // With several components (or a continuous process) only the dependants
    // inside the component's own sequence are walked.
    const bool restricted = Anptrb().CUT.KALL != 1 || continuous;
    for (const int w : sequence) {
      const int k0 = GTVVIX(w, 1);
      // The breaks in the coordinate loop leave only that loop; this test makes the remaining
      // variables pass by after a failure.
      if (k0 == 0 || status != 0) continue;
      std::span<const int> list = IWS(GTVSCP(w), GTVNSC(w) + 1);
      // The restricted list of this variable goes back before the next one.
      ScopedIntegerMark listMark("YGRADU 4");
      if (restricted) {
        int pr = 0;
        // The common part cannot be longer than the shorter list: 3 sequence variables and 8
        // dependants need room for 3.
        const int size = std::min(nvar, static_cast<int>(list.size()));
        if (size <= 0 || !IVEC(size, pr, "YGRADU 3")) {
          status = 1;
          break;
        }
        int nc = 0;
        LSTCMN(sequence, list, IWS(pr, size), nc);
        list = IWS(pr, size).subspan(0, static_cast<std::size_t>(nc));
      }
      for (int k = k0; k < k0 + GTVDIM(w) && status == 0; ++k) {
        // ZeroedColumn tells the walk that DZ comes in as zeros, which holds only as long as every
        // earlier column has been cleared.
        SYDZVA(state, list, k, v.subspan(0, static_cast<std::size_t>(nu)), z, dz, status, ZeroedColumn{});
        // Leaving without clearing DZ is possible because no walk follows a failure.
        if (status > 0) break;
        for (int j = 0; j < ne; ++j)
          grad[static_cast<std::size_t>(j) * static_cast<std::size_t>(nu) + static_cast<std::size_t>(k - 1)] =
              dz[static_cast<std::size_t>(index[static_cast<std::size_t>(j)] - 1)];
        // Must get the same list as the walk. An entry left behind would be read as a derivative
        // by the next coordinate.
        clearWalkedColumn(list, dz);
      }
    }
    if (status == 0) {
      for (int j = 0; j < ne; ++j) {
        const int e = events[static_cast<std::size_t>(j)];
        // Components can differ in relation and threshold, so each value and its NU derivatives
        // take that component's own sign.
        const double s = SESIGN(e);
        g[static_cast<std::size_t>(j)] =
            (z[static_cast<std::size_t>(index[static_cast<std::size_t>(j)] - 1)] - GTSETH(e)) * s;
        for (int k = 0; k < nu; ++k)
          grad[static_cast<std::size_t>(j) * static_cast<std::size_t>(nu) + static_cast<std::size_t>(k)] *= s;
      }
    }
  }
  if (status == 0 && sspoints::debugGradients()) {
    int local = 0;
    DBGGRA(2, 0, ne, events, nu, v, g, grad, local);
  }
}

// Builds a table of the variable behind each coordinate, then prints one block per component, or a
// single block for kinds 1 and 4. GRAD is laid out as in YGRADU.
void DBGGRA(int kind, int n, int ne, std::span<const int> events, int nu, std::span<const double> v,
            std::span<const double> g, std::span<const double> grad, int& status) {
  status = 0;
  ScopedIntegerMark marks("DBGGRA END");
  int p = 0;
  // With NU = 0 nothing is reserved and the owner table is empty, so only the headings are
  // printed.
  if (nu > 0 && !IVEC(nu, p, "DBGGRA 1")) {
    status = 2;
    return;
  }
  std::string line = "------------- Begin Gradient Value -------------";
  DBGLIN(line);
  line = " ";
  DBGLIN(line);
  // The variable that owns each U coordinate.
  const std::span<int> owner = nu > 0 ? IWS(p, nu) : std::span<int>();
  // Zero marks a coordinate without an owner, which the print loop steps over one at a time.
  std::fill(owner.begin(), owner.end(), 0);
  int first = 0;
  int last = 0;
  int count = 0;
  GTCXVR(kind, n, first, last, count);
  for (int w = first; w <= last; ++w) {
    const int type = GTVTYP(w);
    if (type != VARKIND::DISTRIBUTION && type != VARKIND::GENERATED) continue;
    const int k0 = GTVVIX(w, 1);
    for (int c = 0; c < GTVDIM(w); ++c)
      if (k0 + c >= 1 && k0 + c <= nu) owner[static_cast<std::size_t>(k0 + c - 1)] = w;
  }
  // Kinds 1 and 4 are called with NE = 0 and still need their one block.
  for (int e = 1; e <= std::max(1, ne); ++e) {
    std::span<const int> predecessors;
    if (kind == 2) {
      const int event = events[static_cast<std::size_t>(e - 1)];
      std::string name(12, ' ');
      GTEVNA(1, event, name);
      line = "Single event " + name;
      int ev = 0;
      int ec = 0;
      GTSEVC(event, ev, ec);
      // Only variables found in this list are shown for the component, which leaves out those it
      // does not depend on.
      if (GTVPDL(ev) > 0) predecessors = IWS(GTVPDL(ev), GTVNPD(ev) + 1);
    } else if (kind == 1) {
      std::string name(12, ' ');
      GTGBNM(name);
      line = trimBlanks(name).empty() ? std::string("Global auxiliary variable") : "Global event " + name;
    } else {
      line = "Generated distribution " + variableNameField(GTPGD1(n), 12);
    }
    if (kind != 4) {
      // Padding and cutting together give exactly 26 characters, so the equals sign is in column
      // 27. "Single event " with a 12-character name has 25 and gains one blank.
      sspoints::padTo(line, 27);
      line.resize(26);
      line += "=" + sspoints::gradientNumber(g[static_cast<std::size_t>(e - 1)]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    DBGLIN(line);
    int h = 1;
    while (h <= nu) {
      const int w = owner[static_cast<std::size_t>(h - 1)];
      if (w == 0) {
        ++h;
        continue;
      }
      // The step by the whole dimension relies on a variable's coordinates being adjacent and H
      // standing on the first of them.
      const int d = GTVDIM(w);
      const bool shown = kind != 2 || GTLSTP(w, static_cast<int>(predecessors.size()), predecessors) > 0;
      for (int c = 1; c <= d && shown; ++c) {
        // With this reference each coordinate is printed under the name of its linked variable.
        // Otherwise the name appears on the first coordinate only and the following lines stay
        // blank there.
        const bool joint = GTVREF(w) == -1000001;
        std::string text(12, ' ');
        if (joint) {
          text = variableNameField(GTVLNK(w, c), 12);
        } else if (c == 1) {
          text = variableNameField(w, 12);
        }
        text += " U=" + sspoints::gradientNumber(v[static_cast<std::size_t>(h + c - 2)]);
        text += "   DG/DU=";
        // H, C and E count from 1. With NU = 4, the second component's coordinate H = 3, C = 1 is
        // at 1 * 4 + 2 = 6.
        const std::size_t at = static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(nu) +
                               static_cast<std::size_t>(h + c - 2);
        text += sspoints::gradientNumber(grad[at]);
        DBGLIN(text);
      }
      h += d;
    }
  }
  line = " ";
  DBGLIN(line);
  line = "-------------  End Gradient Value  -------------";
  DBGLIN(line);
}

// The caller sizes TEXT beforehand: its length is kept, a shorter name is followed by blanks and a
// longer one is cut. Without a global event the text stays blank, which DBGGRA takes as the
// auxiliary variable.
void GTGBNM(std::string& text) {
  std::fill(text.begin(), text.end(), ' ');
  if (sspoints::globalEventWord(1) <= 0) return;
  const int length = std::min(sspoints::globalEventWord(10), static_cast<int>(text.size()));
  const int start = sspoints::globalEventWord(11);
  for (int k = 0; k < length; ++k) text[static_cast<std::size_t>(k)] = CW(start + k);
}

}  // namespace kestra
