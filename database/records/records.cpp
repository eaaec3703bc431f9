// Records: creation (entered in the key indexes), deletion, the record's
// table and liveness, and field access.
#include "database/records/records.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/key_index.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

// Word positions of the variable fields of a new record.
struct VarPart {
  int idfld;
  int kind;
  long long descByte;
  long long partByte;
  long long size;
};

long long partWords(int kind, long long n, int lsfld) {
  switch (kind) {
    case JIARV:
    case JAARV:
      return n;
    case JRARV:
      return (4 * n - 1) / 4 + 1;
    case JDARV:
      return (8 * n - 1) / 4 + 1;
    case JCVAV:
      return (n - 1) / 4 + 1;
    case JCAVF:
      return n * ((lsfld - 1) / 4 + 1);
    default:
      return 0;
  }
}

// The record-creation core shared by DSRECN and DSRECV.
void createRecord(int IDTAB, int len, std::span<const VarPart> parts, int& IAREC, int& IERR) {
  dsRequireWritable(parts.empty() ? "DSRECN" : "DSRECV", IDTAB);
  long long index = 0;
  DSIDAL(len, index, IAREC, IERR);
  if (IERR != 0) {
    IAREC = -1;
    return;
  }
  // The allocation has just found the block's present index, where its page
  // is pinned.
  DsBlockPin pin(IAREC, index);
  DSIRHD(IDTAB, len, index, IAREC);
  index = dsPresentIndex(IAREC);
  if (TAB(IDTAB, kINIST) == JINIT && len - 2 >= 5) {
    // One test of the whole run instead of one per word; a run that leaves
    // the page area is cleared word by word to fault where it always did.
    if (index + 5 >= 1 && index + len - 2 <= kMaxSizia) {
      std::fill_n(&IC(index + 5), len - 6, 0);
    } else {
      for (long long k = 5; k <= len - 2; ++k) IC(index + k) = 0;
    }
  }
  for (const VarPart& p : parts) {
    const long long elem = p.kind == JDARV ? 8 : 4;
    const long long start = (p.partByte - p.descByte) / elem;
    if (p.kind == JDARV) {
      const long long d = index + p.descByte / 4;
      icSetDouble(d, static_cast<double>(p.size));
      icSetDouble(d + 2, -1.0);
      icSetDouble(d + 4, static_cast<double>(start));
    } else if (p.kind == JRARV) {
      const long long d = index + p.descByte / 4;
      icSetReal(d, static_cast<float>(p.size));
      icSetReal(d + 1, -1.0f);
      icSetReal(d + 2, static_cast<float>(start));
    } else {
      const long long d = index + p.descByte / 4;
      IC(d) = static_cast<int>(p.size);
      IC(d + 1) = -1;
      IC(d + 2) = static_cast<int>(start);
    }
  }
  if (TAB(IDTAB, kINIST) == JINIT) DSIRIN(IDTAB, index);
  const int nokey = TAB(IDTAB, kNOKEY);
  if (nokey > 0) {
    DSIKYA(nokey, IDTAB, RCA(IDTAB, kNOREC), index, IAREC, IERR);
    if (IERR != 0) {
      index = dsPresentIndex(IAREC);
      DSIRCD(IDTAB, index, IAREC);
      index = dsPresentIndex(IAREC);
      DSIDLB(index, IAREC);
      IAREC = -1;
    }
  }
}

}  // namespace

void DSRECN(int IDTAB, int& IAREC, int& IERR) {
  IAREC = -1;
  IERR = 0;
  int e = 0;
  if (dsCheckLevel() >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSRECN", {IDTAB, DCT(kMXTAB)});
  if (TAB(IDTAB, kILTAB) < 0) dsRaise(kDsUseDSRECV, "DSRECN", {IDTAB});
  createRecord(IDTAB, dsRecordWords(TAB(IDTAB, kILTAB)), {}, IAREC, IERR);
}

void DSRECV(int IDTAB, int NVFLD, std::span<const int> ASZFLD, std::span<const int> AIDFLD, int& IAREC,
            int& IERR) {
  IAREC = -1;
  IERR = 0;
  int e = 0;
  if (dsCheckLevel() >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSRECV", {IDTAB, DCT(kMXTAB)});
  const int iltab = TAB(IDTAB, kILTAB);
  if (iltab > 0) dsRaise(kDsUseDSRECN, "DSRECV", {IDTAB});
  // The counts are bounded by the caller's arrays whatever the check level.
  if (NVFLD < 0 || NVFLD > static_cast<int>(ASZFLD.size()) || NVFLD > static_cast<int>(AIDFLD.size()) ||
      NVFLD != TAB(IDTAB, kIVFLD))
    dsRaise(kDsBadCount, "DSRECV", {NVFLD, TAB(IDTAB, kIVFLD)});
  // Most tables have a few variable fields (a dynamic array's block has
  // four): their parts need no heap block for every record made.
  constexpr int kFewParts = 8;
  std::array<VarPart, kFewParts> few{};
  std::vector<VarPart> many;
  if (NVFLD > kFewParts) many.resize(static_cast<std::size_t>(NVFLD));
  const std::span<VarPart> parts = NVFLD > kFewParts ? std::span<VarPart>(many) : std::span<VarPart>(few);
  long long pos = -static_cast<long long>(iltab);
  const long long limit = 4LL * MSDIR(IC(kCCDIR));
  for (int k = 0; k < NVFLD; ++k) {
    const int f = AIDFLD[static_cast<std::size_t>(k)];
    const int size = ASZFLD[static_cast<std::size_t>(k)];
    DSICFL(1, f, e);
    const int kind = FLD(f, kKDFLD);
    if (!dsIsVariableKind(kind)) dsRaise(kDsNotVariable, "DSRECV", {f});
    if (FLD(f, kIDTBF) != IDTAB) dsRaise(kDsFieldNotInTable, "DSRECV", {f, IDTAB});
    if (size < 0) dsRaise(kDsBadSize, "DSRECV", {k + 1, size, f});
    for (int m = 0; m < k; ++m)
      if (AIDFLD[static_cast<std::size_t>(m)] == f) dsRaise(kDsRepeatedField, "DSRECV", {f, m + 1, k + 1});
    const long long align = kind == JDARV ? 8 : 4;
    pos = (pos + align - 1) / align * align;
    const long long descByte = static_cast<long long>(FLD(f, kIOFLD)) * dsKindAlign(kind);
    parts[static_cast<std::size_t>(k)] = {f, kind, descByte, pos, size};
    pos += 4 * partWords(kind, size, FLD(f, kLSFLD));
    if (pos > limit) {
      const std::array<int, 2> v = {INT_MAX, static_cast<int>(MSDIR(IC(kCCDIR)))};
      DSERRMSG(kDsNoSpace, "DSIDAL", v);
      IERR = kDsNoSpace;
      return;
    }
  }
  const long long len = (pos + 3) / 4 + 1;
  createRecord(IDTAB, static_cast<int>(len), parts.first(static_cast<std::size_t>(NVFLD)), IAREC, IERR);
}

void DSRECT(int IAREC, int& IDTAB) {
  const int level = dsCheckLevel();
  if (level < 1 || level > 5) dsRaise(kDsInternal, "DSRECT", {});
  if (IAREC <= 0 || IC(kCCDIR) < 1 || IAREC / 8 >= DCT(kSZDIR)) {
    int e = 0;
    DSICAD(0, IAREC, e);
  }
  IDTAB = IC(dsLocate(IAREC, 0, "DSRECT") + kRecTable);
  if (level >= 2) {
    int e = 0;
    DSICAD(IDTAB, IAREC, e);
  }
}

bool DSRECOK(int IAREC, int IDTAB) {
  if (IAREC == -1) return false;
  const int level = dsCheckLevel();
  if (level == 1) return true;
  if (level < 1 || level > 5) return false;
  return dsRecordIsLive(IAREC, IDTAB);
}

bool dsRecordIsLive(int IAREC, int IDTAB) {
  if (IC(kCCDIR) < 1 || IAREC <= 0 || IAREC / 8 >= DCT(kSZDIR)) return false;
  int a = IAREC;
  const long long c = DSIADR(a, 0, 0);
  if (c < 1) return false;
  if (!dsLiveHeader(c, IAREC)) return false;
  return !(IDTAB > 0 && IC(c + kRecTable) != IDTAB);
}

void DSRECD(int IDTAB, int IAREC) {
  dsRequireWritable("DSRECD", IDTAB);
  const int level = dsCheckLevel();
  if (level < 1 || level > 5) dsRaise(kDsInternal, "DSRECD", {});
  int e = 0;
  if (level >= 5) DSICTB(1, IDTAB, e);
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB))
    dsRaise(kDsTableOutOfRange, "DSRECD", {IDTAB, DCT(kMXTAB)});
  // The record's header is trusted below, so it is always checked.
  DSICAD(IDTAB, IAREC, e);
  DsBlockPin pin(IAREC);
  const int nokey = TAB(IDTAB, kNOKEY);
  if (nokey > 0) DSIKYD(true, nokey, IDTAB, RCA(IDTAB, kNOREC), IAREC);
  DSIRCD(IDTAB, dsPresentIndex(IAREC), IAREC);
  DSIDLB(dsPresentIndex(IAREC), IAREC);
}

// ---- Field access for the database's own tables ----------------------------

namespace {

// The present index of record IAREC of IDTAB after the checks of DSICAD,
// counted as the two address translations of a check followed by a look-up:
// the look-up would find the page the check has just found or brought in.
long long checkedAgain(int IDTAB, int IAREC) {
  int e = 0;
  const long long c = dsCheckedRecord(IDTAB, IAREC, e);
  dsCountTranslation();
  return c;
}

}  // namespace

int dsFieldKind(int IDFLD) { return FLD(IDFLD, kKDFLD); }

int dsGetInt(int IDTAB, int IAREC, int IDFLD) {
  const long long c = checkedAgain(IDTAB, IAREC);
  return IC(c + FLD(IDFLD, kIOFLD));
}

void dsGetInts(int IDTAB, int IAREC, int IDFLD, std::span<int> values) {
  const long long c = checkedAgain(IDTAB, IAREC);
  const long long o = FLD(IDFLD, kIOFLD);
  const long long n = std::min<long long>(static_cast<long long>(values.size()),
                                          FLD(IDFLD, kLAFLD) < 1 ? 1 : FLD(IDFLD, kLAFLD));
  for (long long k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = IC(c + o + k);
}

std::string dsGetText(int IDTAB, int IAREC, int IDFLD) {
  const long long c = checkedAgain(IDTAB, IAREC);
  const int ls = FLD(IDFLD, kLSFLD) < 1 ? 1 : FLD(IDFLD, kLSFLD);
  const std::string t = icUnpackText(c + FLD(IDFLD, kIOFLD), (ls - 1) / 4 + 1);
  return t.substr(0, static_cast<std::size_t>(ls));
}

namespace {

// Stores WORDS at field IDFLD of record IAREC, whose present index C has
// just been checked: a key field whose words change is moved in its key
// index first.
void putWordsAt(int IDTAB, int IAREC, int IDFLD, long long c, std::span<const int> words) {
  DsBlockPin pin(IAREC, c);
  const long long o = FLD(IDFLD, kIOFLD);
  const int kind = FLD(IDFLD, kKDFLD);
  const int nw = static_cast<int>(words.size());
  if (dsIsKeyKind(kind)) {
    const int iktab = FLD(IDFLD, kIKTAB);
    bool same = true;
    for (int k = 0; k < nw; ++k) same = same && IC(c + o + k) == words[static_cast<std::size_t>(k)];
    if (!same && iktab >= 1 && RCA(iktab, kISKEY) >= 1) {
      DSIKYX(IDTAB, IAREC, c + o, IDFLD, nw, words);
      c = dsPresentIndex(IAREC);
    }
  }
  for (int k = 0; k < nw; ++k) IC(c + o + k) = words[static_cast<std::size_t>(k)];
}

}  // namespace

void dsPutFieldWords(int IDTAB, int IAREC, int IDFLD, std::span<const int> words) {
  dsRequireWritable("DSXXXX", IDTAB);
  int e = 0;
  // The check has just found the record's present index, which is where
  // its page is pinned and its words are.
  putWordsAt(IDTAB, IAREC, IDFLD, dsCheckedRecord(IDTAB, IAREC, e), words);
}

void dsPutCheckedFieldWords(int IDTAB, int IAREC, int IDFLD, long long C, std::span<const int> words) {
  dsRequireWritable("DSXXXX", IDTAB);
  dsCountTranslation();
  putWordsAt(IDTAB, IAREC, IDFLD, C, words);
}

void dsPutInt(int IDTAB, int IAREC, int IDFLD, int value) {
  const std::array<int, 1> w = {value};
  dsPutFieldWords(IDTAB, IAREC, IDFLD, w);
}

namespace {

// The field's fixed length, at least 1.
long long arrayLength(int IDFLD) { return FLD(IDFLD, kLAFLD) < 1 ? 1 : FLD(IDFLD, kLAFLD); }

// Writes VALUES straight into field IDFLD (no key) of record IAREC, whose
// check has just found it at C and been counted: a short array keeps the
// stored values beyond its end. The second translation and the frame's touch
// are counted as the read of the stored words and the pinned write count
// them. Returns C when the words written lay inside the record's body, where
// no check of the record reads, 0 when they did not; -1 with nothing written
// when the field leaves the page area.
[[gnu::always_inline]] inline long long putPlainInts(int IDTAB, long long c, int IDFLD, long long la,
                                                     std::span<const int> values) {
  const long long first = c + FLD(IDFLD, kIOFLD);
  if (first < 1 || first + la - 1 > kMaxSizia) return -1;
  dsRequireWritable("DSXXXX", IDTAB);
  dsCountTranslation();
  const long long m = std::min(la, static_cast<long long>(values.size()));
  std::copy_n(values.begin(), m, &IC(first));
  dsTouchFrameOf(c, true);
  return first >= c + 5 && first + m <= c + IC(c + kRecLength) - 1 ? c : 0;
}

void putIntsThroughField(int IDTAB, int IAREC, int IDFLD, long long la, std::span<const int> values);

}  // namespace

void dsPutInts(int IDTAB, int IAREC, int IDFLD, std::span<const int> values) {
  long long checked = 0;
  dsPutRecordInts(IDTAB, IAREC, IDFLD, values, checked);
}

void dsPutRecordInts(int IDTAB, int IAREC, int IDFLD, std::span<const int> values, long long& checked) {
  const long long known = checked;
  checked = 0;
  const long long la = arrayLength(IDFLD);
  if (!dsIsKeyKind(FLD(IDFLD, kKDFLD))) {
    long long c = known;
    if (c >= 1) {
      // The check would read the same words and find the same index.
      dsCountTranslation();
    } else {
      int e = 0;
      c = dsCheckedRecord(IDTAB, IAREC, e);
    }
    // No key index to move the record in: the values are written straight
    // into the checked record. A field that leaves the page area faults on
    // the read below, as always.
    dsCountTranslation();
    const long long after = putPlainInts(IDTAB, c, IDFLD, la, values);
    if (after >= 0) {
      checked = after;
      return;
    }
  }
  putIntsThroughField(IDTAB, IAREC, IDFLD, la, values);
}

namespace {

// dsPutInts through the general put of a field's words: a key field, or one
// that leaves the page area (which faults on the read).
void putIntsThroughField(int IDTAB, int IAREC, int IDFLD, long long la, std::span<const int> values) {
  // Most arrays of the database's own tables are short: no heap for them.
  constexpr long long kFew = 32;
  std::array<int, kFew> few{};
  std::vector<int> many;
  if (la > kFew) many.assign(static_cast<std::size_t>(la), 0);
  const std::span<int> w =
      la > kFew ? std::span<int>(many) : std::span<int>(few.data(), static_cast<std::size_t>(la));
  // A short array keeps the stored values beyond its end.
  {
    const long long c = checkedAgain(IDTAB, IAREC);
    for (long long k = 0; k < la; ++k) w[static_cast<std::size_t>(k)] = IC(c + FLD(IDFLD, kIOFLD) + k);
  }
  for (std::size_t k = 0; k < values.size() && k < w.size(); ++k) w[k] = values[k];
  dsPutFieldWords(IDTAB, IAREC, IDFLD, w);
}

}  // namespace

void dsPutText(int IDTAB, int IAREC, int IDFLD, std::string_view text) {
  const int ls = FLD(IDFLD, kLSFLD) < 1 ? 1 : FLD(IDFLD, kLSFLD);
  const int nw = (ls - 1) / 4 + 1;
  std::vector<int> w(static_cast<std::size_t>(nw), 0);
  UTPACK4(w, text.substr(0, static_cast<std::size_t>(ls)));
  dsPutFieldWords(IDTAB, IAREC, IDFLD, w);
}

}  // namespace kestra
