// Correlation groups and their joint variables.
#include "analysis/setup/variables/correlation_groups.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/setup/variables/level_order.hpp"
#include "analysis/setup/variables/nataf_correlation.hpp"
#include "work_areas/pointer_block.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "analysis/run/dispatcher.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "model/variables/correlations.hpp"

namespace kestra {

namespace {

// Entry words of the correlation entry table.
constexpr int kCorrelationEntryWords = 6;

// The partner of a correlation of a variable on level LEVEL: on its own level
// inside a generated distribution (or level -1), else on level 2 before
// level 1.
int findPartner(int level, int record) {
  if (level > 2 || level == -1) return FNVREC(ANCTX::ALL, level, record);
  int p = FNVREC(ANCTX::ALL, VARLEVEL::MAIN, record);
  if (p == 0) p = FNVREC(ANCTX::ALL, VARLEVEL::OUTER, record);
  return p;
}

// The variable giving a coefficient's value: on the group's level, then (inside
// a generated distribution) on level 2, then on level 1.
int findValueVariable(int level, int record) {
  int v = FNVREC(ANCTX::ALL, level, record);
  if (v == 0 && level >= 3) v = FNVREC(ANCTX::ALL, VARLEVEL::MAIN, record);
  if (v == 0) v = FNVREC(ANCTX::ALL, VARLEVEL::OUTER, record);
  return v;
}

// One correlation of a variable as the model store hands it out.
struct Correlation {
  int partner = 0;
  int valvar = 0;
  int coord = 0;
  double value = 0.0;
  int type = 0;
};

// Every correlation of model variable RECORD; false when one cannot be read.
bool readCorrelations(int record, std::vector<Correlation>& out) {
  out.clear();
  int n = 0;
  Correlation c;
  int ierr = 0;
  DBCORR(record, 0, n, c.partner, c.valvar, c.coord, c.value, c.type, ierr);
  for (int k = 1; k <= n && ierr == 0; ++k) {
    int count = 0;
    DBCORR(record, k, count, c.partner, c.valvar, c.coord, c.value, c.type, ierr);
    out.push_back(c);
  }
  return ierr == 0;
}

}  // namespace

void STVKEY(std::string_view key, int n, int value) {
  const std::string_view k = trimBlanks(key);
  if (k == "PIPASS") VDW(n, VARDSC::PIPASS) = value;
  if (k == "MAXDEP") VDW(n, VARDSC::MAXDEP) = value;
}

int GTVW15(int n) { return VDW(n, VARDSC::PSENS); }

void DRCOIN(int& status) {
  ANPTRB& pb = Anptrb();
  // The correlation tables are kept for the run; a failure gives them back.
  ScopedAreaMarks marks("DRCOIN END1");
  pb.PCORVA = marks.integerMark();
  pb.PCORRE = marks.realMark();
  pb.NCORRE = 0;
  status = 0;
  for (int v = 1; v <= pb.NVAR; ++v) {
    const int kind = VDW(v, VARDSC::KIND);
    if ((kind != VARKIND::DISTRIBUTION && kind != VARKIND::GENERATED) || VDW(v, VARDSC::DIM) != 1) continue;
    const int level = VDW(v, VARDSC::LEVEL);
    std::vector<Correlation> correlations;
    // A correlation that cannot be read would leave its group incomplete and
    // the analysis silently wrong: the set-up stops instead.
    if (!readCorrelations(VDW(v, VARDSC::REC), correlations)) {
      std::string name(40, ' ');
      int length = 0;
      GTVNAM(v, name, length);
      MSGPUT("Error from DRCOIN: The correlations of variable");
      MSGADDTXT(1, trimBlanks(name));
      MSGADDTXT(1, "cannot be read.");
      MSGUSE(2);
      status = 1;
      pb.NCORRE = 0;
      return;
    }
    for (const Correlation& corr : correlations) {
      const int p = findPartner(level, corr.partner);
      if (p < v) continue;  // stored from the partner's side, or not in the working model
      int pe = 0;
      int pr = 0;
      if (!IVEC(kCorrelationEntryWords, pe, "DRCOIN 1") || !RVEC(1, pr, "DRCOIN 2")) {
        status = 2;
        return;
      }
      IW(pe) = v;
      IW(pe + 1) = p;
      IW(pe + 2) = corr.valvar > 0 ? corr.valvar : -1;
      IW(pe + 3) = std::max(corr.coord, 1);
      IW(pe + 4) = corr.type;
      IW(pe + 5) = 0;
      RW(pr) = corr.value;
      ++pb.NCORRE;
    }
  }
  marks.keep();
}

void DRCOCL(int& status) {
  ANPTRB& pb = Anptrb();
  status = 0;
  pb.NCRGRO = 0;
  if (pb.NCORRE == 0) return;
  const int nvar = pb.NVAR;
  ScopedIntegerMark imark("DRCOCL END1");
  int pgroups = 0;
  if (!IVEC(2 * nvar, pgroups, "DRCOCL 1")) {
    status = 2;
    return;
  }
  // The group pairs are kept for the run.
  imark.keep();
  pb.PCRGRV = pgroups;

  // Labels: the first sweep hands out labels and joins where it can, the
  // repeat sweeps join what the first could not (a chain met in the wrong
  // order) until nothing changes.
  std::vector<int> label(static_cast<std::size_t>(nvar) + 1, 0);
  int nlabels = 0;
  auto entry = [&](int k, int w) { return IW(pb.PCORVA + kCorrelationEntryWords * (k - 1) + w - 1); };
  for (int k = 1; k <= pb.NCORRE; ++k) {
    int& a = label[static_cast<std::size_t>(entry(k, 1))];
    int& b = label[static_cast<std::size_t>(entry(k, 2))];
    if (a > 0 && b > 0) {
      a = b = std::min(a, b);
    } else if (a > 0) {
      b = a;
    } else if (b > 0) {
      a = b;
    } else {
      ++nlabels;
      a = b = nlabels;
    }
  }
  if (nlabels > 1) {
    bool changed = true;
    while (changed) {
      changed = false;
      for (int k = 1; k <= pb.NCORRE; ++k) {
        int& a = label[static_cast<std::size_t>(entry(k, 1))];
        int& b = label[static_cast<std::size_t>(entry(k, 2))];
        if (a != b) {
          a = b = std::min(a, b);
          changed = true;
        }
      }
    }
  }
  // Group numbers: the labels that still have members, in increasing order.
  std::vector<int> members(static_cast<std::size_t>(nlabels) + 1, 0);
  for (int v = 1; v <= nvar; ++v) ++members[static_cast<std::size_t>(label[static_cast<std::size_t>(v)])];
  std::vector<int> groupOf(static_cast<std::size_t>(nlabels) + 1, 0);
  for (int l = 1; l <= nlabels; ++l) {
    if (members[static_cast<std::size_t>(l)] > 0) {
      ++pb.NCRGRO;
      groupOf[static_cast<std::size_t>(l)] = pb.NCRGRO;
      IW(pgroups + 2 * pb.NCRGRO - 2) = members[static_cast<std::size_t>(l)];
    }
  }
  for (int v = 1; v <= nvar; ++v) {
    VDW(v, VARDSC::CORR) = groupOf[static_cast<std::size_t>(label[static_cast<std::size_t>(v)])];
  }
  // Only the group pairs stay; the member lists of the grouping are not kept.
  STFRIV(pgroups + 2 * pb.NCRGRO, "DRCOCL 6");

  // The new order: the members of group 1, 2, ... each in the order of their
  // former numbers, then the other variables in their former order.
  std::vector<int> oldAt;
  oldAt.reserve(static_cast<std::size_t>(nvar));
  int next = 1;
  for (int g = 1; g <= pb.NCRGRO; ++g) {
    IW(pgroups + 2 * g - 1) = next;
    for (int v = 1; v <= nvar; ++v) {
      if (VDW(v, VARDSC::CORR) == g) oldAt.push_back(v);
    }
    next = static_cast<int>(oldAt.size()) + 1;
  }
  const int s = static_cast<int>(oldAt.size());
  for (int v = 1; v <= nvar; ++v) {
    if (VDW(v, VARDSC::CORR) == 0) oldAt.push_back(v);
  }
  const std::vector<int> newIndex = ReorderDescriptors(oldAt);
  for (int v = 1; v <= s; ++v) VDW(v, VARDSC::CORR) = 0;
  IW(pb.POVARD) = 0;
  IW(pb.POVARD + 1) = 0;
  IW(pb.POVARD + 2) = s + 1;
  IW(pb.POVARD + 3) = nvar - s;
  RenumberVariables(newIndex);
}

void NTFVAR(int n, int first, int last, int& m, int& nin, int& pinv, int& prefs, int& pflags, int& ncpar,
            int& pcpar, int& status) {
  status = 0;
  // The joint variable's arrays are the caller's on success.
  ScopedAreaMarks marks("NTFVAR END1");
  (void)n;
  m = last - first + 1;
  const int e = m * (m - 1) / 2;
  int h = 0;
  for (int w = first; w <= last; ++w) h += VDW(w, VARDSC::NIN);
  nin = e + h;
  ncpar = 3 * m * m;
  const int level = VDW(first, VARDSC::LEVEL);
  if (!RVEC(nin, pinv, "NTFVAR 1") || !IVEC(3 * e + 4 * h, prefs, "NTFVAR 2") ||
      !IVEC(nin, pflags, "NTFVAR 3") || !RVEC(ncpar, pcpar, "NTFVAR 4")) {
    status = 2;
    return;
  }
  std::ranges::fill(RWS(pinv, nin), 0.0);
  std::ranges::fill(IWS(prefs, 3 * e + 4 * h), 0);
  std::ranges::fill(IWS(pflags, nin), 0);
  std::ranges::fill(RWS(pcpar, ncpar), 0.0);
  const int pmemberPairs = prefs + 2 * nin;  // (member, input number) per member input value
  const int ptypes = pmemberPairs + 2 * h;   // coefficient types

  int p = e + 1;
  for (int w = first; w <= last; ++w) {
    if (w != last) {
      std::vector<Correlation> correlations;
      if (!readCorrelations(VDW(w, VARDSC::REC), correlations)) {
        status = 1;
        return;
      }
      for (const Correlation& corr : correlations) {
        const int partner = corr.partner;
        bool earlier = false;
        for (int u = first; u < w; ++u) earlier = earlier || VDW(u, VARDSC::REC) == partner;
        if (earlier) continue;
        int b = 0;
        for (int u = w + 1; u <= last && b == 0; ++u) {
          if (VDW(u, VARDSC::REC) == partner) b = u - first + 1;
        }
        if (b == 0) continue;
        const int a = w - first + 1;
        const int pos = (a - 1) * m - a * (a - 1) / 2 + (b - a);
        if (corr.valvar > 0) {
          IW(prefs + 2 * pos - 2) = findValueVariable(level, corr.valvar);
          IW(prefs + 2 * pos - 1) = std::max(corr.coord, 1);
        } else {
          RW(pinv + pos - 1) = corr.value;
        }
        IW(ptypes + pos - 1) = corr.type;
        IW(pflags + pos - 1) = 0;
      }
    }
    const int f = VDW(w, VARDSC::NIN);
    if (f > 0) {
      int ppass = 0;
      if (!IVEC(f, ppass, "NTFVAR 6")) {
        status = 2;
        return;
      }
      for (int i = 0; i < f; ++i) IW(ppass + i) = p + i;
      STVKEY("PIPASS", w, ppass);
      const int wrefs = VDW(w, VARDSC::PREFS);
      const int winv = VDW(w, VARDSC::PINV);
      const int wflags = GTVW15(w);
      for (int i = 0; i < f; ++i) {
        const int q = p + i;
        IW(pmemberPairs + 2 * (q - e) - 2) = w;
        IW(pmemberPairs + 2 * (q - e) - 1) = i + 1;
        if (winv > 0) RW(pinv + q - 1) = RW(winv + i);
        if (wrefs > 0) {
          IW(prefs + 2 * q - 2) = IW(wrefs + 2 * i);
          IW(prefs + 2 * q - 1) = IW(wrefs + 2 * i + 1);
        }
        if (wflags > 0) IW(pflags + q - 1) = IW(wflags + i);
      }
      p += f;
    }
  }
  int maxdep = 0;
  for (int q = 1; q <= nin; ++q) maxdep = std::max(maxdep, IW(prefs + 2 * q - 2));
  STVKEY("MAXDEP", n, maxdep);

  int st = 0;
  NTFNCO(first, m, RWS(pinv, std::max(e, 0)), IWS(prefs, 2 * e), IWS(ptypes, e), RWS(pcpar, ncpar), st);
  if (st > 0) {
    status = st == 2 ? 2 : 1;
    return;
  }
  marks.keep();
}

void DRCNTF(std::string_view selection, int& status) {
  ANPTRB& pb = Anptrb();
  const bool withGenerated = trimBlanks(selection) == "GDS";
  // The joint variables' blocks are kept for the run; a failure gives them back.
  ScopedIntegerMark imark("DRCNTF END1");
  struct Created {
    int joint;
    int first;
    int last;
  };
  std::vector<Created> created;
  for (int g = 1; g <= pb.NCRGRO; ++g) {
    const int m = IW(pb.PCRGRV + 2 * g - 2);
    const int first = IW(pb.PCRGRV + 2 * g - 1);
    const int last = first + m - 1;
    bool generated = false;
    for (int w = first; w <= last; ++w) generated = generated || VDW(w, VARDSC::KIND) == VARKIND::GENERATED;
    if (generated != withGenerated) continue;

    ++pb.NVAR;
    const int n = pb.NVAR;
    std::ranges::fill(IWS(VDPOS(n), VARDSC::WORDS), 0);
    int mm = 0;
    int nin = 0;
    int pinv = 0;
    int prefs = 0;
    int pflags = 0;
    int ncpar = 0;
    int pcpar = 0;
    int st = 0;
    NTFVAR(n, first, last, mm, nin, pinv, prefs, pflags, ncpar, pcpar, st);
    if (st != 0) {
      // A work area that is exhausted stays exhausted: no use going on.
      if (st == RUN_NO_SPACE) {
        status = 2;
        return;
      }
      status = 1;
      continue;
    }
    VDW(n, VARDSC::REC) = -(kJointRecordBase + g);
    VDW(n, VARDSC::KIND) = VARKIND::DISTRIBUTION;
    VDW(n, VARDSC::DIM) = mm;
    VDW(n, VARDSC::REF) = kJointDistribution;
    VDW(n, VARDSC::NIN) = nin;
    VDW(n, VARDSC::NCP) = ncpar;
    VDW(n, VARDSC::PREFS) = prefs;
    VDW(n, VARDSC::PINV) = pinv;
    VDW(n, VARDSC::PCPAR) = pcpar;
    VDW(n, VARDSC::PSENS) = pflags;
    int pblock = 0;
    if (!IVEC(4, pblock, "DRCNTF 9")) {
      status = 2;
      return;
    }
    IW(pblock) = mm;
    IW(pblock + 1) = first;
    IW(pblock + 2) = last;
    IW(pblock + 3) = g;
    VDW(n, VARDSC::PGROUP) = pblock;
    for (int w = first; w <= last; ++w) {
      int pmember = 0;
      if (!IVEC(3, pmember, "DRCNTF 10")) {
        status = 2;
        return;
      }
      IW(pmember) = n;
      IW(pmember + 1) = w - first + 1;
      IW(pmember + 2) = g;
      VDW(w, VARDSC::CORR) = pmember;
    }
    const int level = VDW(first, VARDSC::LEVEL);
    for (int w = first + 1; w <= last; ++w) {
      if (VDW(w, VARDSC::LEVEL) != level) {
        MSGPUT("ERROR: DRCNTF: Variables cannot be split");
        MSGADDTXT(1, "between levels in a nested analysis.");
        MSGUSE(-1);
        status = 1;
        return;
      }
    }
    VDW(n, VARDSC::LEVEL) = level;
    created.push_back({n, first, last});
  }
  if (status > 0) {
    status = 1;
    return;
  }
  imark.keep();
  if (created.empty()) return;
  IW(pb.POVARD + 3) += static_cast<int>(created.size());
  // References to a member now name the matching coordinate of its joint
  // variable.
  const int lastMember = created.back().last;
  for (int v = 1; v <= pb.NVAR; ++v) {
    if (VDW(v, VARDSC::MAXDEP) == 0) continue;
    const int prefs = VDW(v, VARDSC::PREFS);
    if (prefs <= 0) continue;
    for (int q = 1; q <= VDW(v, VARDSC::NIN); ++q) {
      int& r = IW(prefs + 2 * q - 2);
      if (r <= 0 || r > lastMember) continue;
      for (const Created& c : created) {
        if (r >= c.first && r <= c.last) {
          IW(prefs + 2 * q - 1) = r - c.first + 1;
          r = c.joint;
          break;
        }
      }
    }
  }
}

void DRCOSE(int& status) {
  status = 0;
  int st = 0;
  DRCOIN(st);
  if (st == 0) DRCOCL(st);
  if (st == 0) DRCNTF("NOTGDS", st);
  if (st == 0) DRCRGD(st);
  if (st == 0) DRCNTF("GDS", st);
  if (st == 1 || st == RUN_NO_SPACE) status = 2;
}

}  // namespace kestra
