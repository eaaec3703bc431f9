// Accessors of the cut-set tables and of the cut sets' linearisation tables.
#include "analysis/setup/events/cut_set_accessors.hpp"

#include <string_view>

#include "work_areas/error_tracer.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"
#include "analysis/setup/working_model.hpp"
#include "base/messages/abort.hpp"
#include "base/messages/messages.hpp"

namespace kestra {
namespace {

// Words of a cut set's CUTLIN entry.
constexpr int kCutEntryWords = 15;
enum EntryWord : int {
  kReliabilityIndex = 1,
  kFirstOrderIndex = 2,
  kSecondOrderIndex = 3,
  kGradientNorm = 5,
  kUnitNormal = 6,
  kPointU = 7,
  kProbabilityBlock = 11,
  kPointZ = 14,
  kEqualityMeasure = 15,
};

// Entry K of a list of one integer per cut set.
int perCut(int pointer, int k) { return IW(pointer + k - 1); }

// Word W of cut set K's CUTLIN entry.
int cutEntryWord(int k, int w) { return IW(Anptrb().CTLN.PCTLIN + kCutEntryWords * (k - 1) + w - 1); }

// Position in the member list of member L of cut set K.
int memberPosition(int k, int l) { return perCut(Anptrb().CUT.PKMDST, k) + l - 1; }

// The linearisation index A(K, L).
int linearisationIndex(int k, int l) { return IW(Anptrb().CTLN.PLNIDX + memberPosition(k, l) - 1); }

// A count or word of cut set K from the list at POINTER, checked; DEFAULT when
// K is refused.
int checkedCutWord(std::string_view name, int k, int pointer, int fallback) {
  if (!CHKCUT(k)) {
    ERRTRC(name);
    return fallback;
  }
  return perCut(pointer, k);
}

// Element A(K, L) of the block at entry word WORD (STRIDE values per member);
// the block itself for L = 0.
int blockPosition(std::string_view name, int k, int l, int word, int stride) {
  if (!CHKCUT(k)) {
    ERRTRC(name);
    return 0;
  }
  if (l == 0) return cutEntryWord(k, word);
  if (!CHKCON(l) || !CHCNLI(k, l)) {
    ERRTRC(name);
    return 0;
  }
  return cutEntryWord(k, word) + stride * (linearisationIndex(k, l) - 1);
}

// The value of constraint L in the one-value-per-member block at WORD.
double linearisationValue(std::string_view name, int k, int l, int word) {
  if (!CHKCUT(k) || !CHKCON(l) || !CHCNLI(k, l)) {
    ERRTRC(name);
    return 0.0;
  }
  return RW(cutEntryWord(k, word) + linearisationIndex(k, l) - 1);
}

// The member list position of the constraint of cut set K whose
// linearisation index is A; 0 when none (K not positive included).
int positionOfIndex(int k, int a) {
  const int n = GTKCUT(k);
  for (int l = 1; l <= n; ++l) {
    if (linearisationIndex(k, l) == a) return memberPosition(k, l);
  }
  return 0;
}

void wrongUse(std::string_view routine) {
  MSGPUT("FATAL ERROR: Wrong use of routine");
  MSGADDTXT(1, routine);
  MSGUSE(-1);
  UTWALKBK();
}

}  // namespace

int GTKCUT(int k) { return checkedCutWord("GTKCUT", k, Anptrb().CUT.PLENSB, 0); }
int GTCTTP(int k) { return checkedCutWord("GTCTTP", k, Anptrb().CTLN.PCTTYP, -1); }
int GTEQUA(int k) { return checkedCutWord("GTEQUA", k, Anptrb().CTLN.PCTNEQ, 0); }
int GTKACT(int k) { return checkedCutWord("GTKACT", k, Anptrb().CTLN.PCTKAC, 0); }
int GTKEAC(int k) { return checkedCutWord("GTKEAC", k, Anptrb().CTLN.PCTKEA, 0); }
int GTCTNL(int k) { return checkedCutWord("GTCTNL", k, Anptrb().CTLN.PCTNLP, 0); }

double GTCTLP(int k) {
  if (!CHKCUT(k)) {
    ERRTRC("GTCTLP");
    return 0.0;
  }
  return RW(cutEntryWord(k, kProbabilityBlock));
}

double GTLCTP(int k) {
  if (!CHKCUT(k)) {
    ERRTRC("GTLCTP");
    return 0.0;
  }
  const int p = cutEntryWord(k, kProbabilityBlock);
  return RW(p) - RW(p + 1);
}

bool GTCMPI(int k) { return perCut(Anptrb().CTLN.PCTRET, k) == 0; }

void GTCTSQ(int& nvar, int& p) {
  const ANPTRB& pb = Anptrb();
  nvar = perCut(pb.CUT.PLVASQ, pb.CUTNO);
  p = pb.CUT.PFVASQ + perCut(pb.CUT.PSVASQ, pb.CUTNO) - 1;
}

int GPCTAL(int k, int linpnt) {
  if (!CHKCUT(k) || !CHKPOS(linpnt, "LINPNT")) {
    ERRTRC("GPCTAL");
    return 0;
  }
  return perCut(Anptrb().CTLN.PCTPTB, k) + (linpnt - 1) * perCut(Anptrb().CUT.PLENSB, k);
}

int GTFLCN(int k, int n) {
  if (!CHKCUT(k) || !CHKPOS(n, "N")) {
    ERRTRC("GTFLCN");
    return 0;
  }
  const int p = GPCTAL(k, 1);
  if (ERRTRC("GTFLCN")) return 0;
  const int nc = GTKCUT(k);
  if (ERRTRC("GTFLCN")) return 0;
  // Flag of member J at point Q.
  auto flag = [&](int j, int q) { return IW(p + (q - 1) * nc + j - 1); };
  for (int j = 1; j <= nc; ++j) {
    if (flag(j, n) == 0) continue;
    bool earlier = false;
    for (int q = 1; q < n && !earlier; ++q) earlier = flag(j, q) == 1;
    if (!earlier) return j;
  }
  return 0;
}

int CATOCN(int k, int a) {
  const int n = GTKCUT(k);
  if (ERRTRC("CATOCN")) return 0;
  for (int l = 1; l <= n; ++l) {
    if (linearisationIndex(k, l) == a) return l;
  }
  return 0;
}

int GTEVCN(int k, int a) {
  const int position = positionOfIndex(k, a);
  if (position == 0) {
    wrongUse("GTEVCN");
    return 0;
  }
  return IW(Anptrb().CUT.PKMD + position - 1);
}

double GTSESC(int k, int a) {
  const int position = positionOfIndex(k, a);
  if (position == 0) {
    wrongUse("GTSESC");
    return 1.0;
  }
  return IW(Anptrb().CUT.PKMDT + position - 1) == 1 ? 1.0 : -1.0;
}

int GPCNBL(int k, int l) { return blockPosition("GPCNBL", k, l, kReliabilityIndex, 1); }
int GPCNGN(int k, int l) { return blockPosition("GPCNGN", k, l, kGradientNorm, 1); }
int GPCNAL(int k, int l) { return blockPosition("GPCNAL", k, l, kUnitNormal, GTCXNV(2, 0)); }
int GPCNUL(int k, int l) { return blockPosition("GPCNUL", k, l, kPointU, GTCXNV(2, 0)); }
int GPCNZL(int k, int l) { return blockPosition("GPCNZL", k, l, kPointZ, GTCXNZ(2, 0)); }
int GPCNMS(int k, int l) { return blockPosition("GPCNMS", k, l, kEqualityMeasure, 1); }

double GTCNBF(int k, int l) { return linearisationValue("GTCNBF", k, l, kFirstOrderIndex); }
double GTCNBS(int k, int l) { return linearisationValue("GTCNBS", k, l, kSecondOrderIndex); }

bool CHCNLI(int k, int l) {
  if (!CHKCUT(k) || !CHKCON(l)) {
    ERRTRC("CHCNLI");
    return false;
  }
  if (linearisationIndex(k, l) > 0) return true;
  MSGPUT(" FATAL ERROR: CONSTRAINT NO. $$$$$$$$");
  MSGPUT("              IN CUT SET NO. $$$$$$$$");
  MSGPUT("              IS NOT LINEARIZED");
  MSGFLDINT(l);
  MSGFLDINT(k);
  MSGUSE(-1);
  ERRSET();
  ERRTRC("CHCNLI");
  return false;
}

}  // namespace kestra
