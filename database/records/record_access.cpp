// Generic record access: the entry table (how many fields an entry takes and
// the value class of each position), the checks by check level, and the
// moves of scalars, arrays and texts between the caller's variables and a
// record in the page area, with key puts that move the record in its index.
#include "database/records/record_access.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "base/unit_files.hpp"
#include "database/common_area.hpp"
#include "database/errors.hpp"
#include "database/internal.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/records.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

using Positions = std::array<DsxClass, 6>;

// Entries 1 to 73 (index 0 unused): the class of each position in order;
// kDsxNone ends the entry's fields.
constexpr std::array<Positions, 74> kEntries = {
    {{},
     /*  1 DSXIS1 */ {kDsxIntScalar},
     /*  2 DSXIS2 */ {kDsxIntScalar, kDsxIntScalar},
     /*  3 DSXIS3 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar},
     /*  4 DSXIS4 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxIntScalar},
     /*  5 DSXIS5 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxIntScalar},
     /*  6 DSXIS6 */
     {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxIntScalar},
     /*  7 DSXIA1 */ {kDsxIntArray},
     /*  8 DSXIA2 */ {kDsxIntArray, kDsxIntArray},
     /*  9 DSXIA3 */ {kDsxIntArray, kDsxIntArray, kDsxIntArray},
     /* 10 DSXIA4 */ {kDsxIntArray, kDsxIntArray, kDsxIntArray, kDsxIntArray},
     /* 11 DSXIA5 */ {kDsxIntArray, kDsxIntArray, kDsxIntArray, kDsxIntArray, kDsxIntArray},
     /* 12 DSXIA6 */ {kDsxIntArray, kDsxIntArray, kDsxIntArray, kDsxIntArray, kDsxIntArray, kDsxIntArray},
     /* 13 DSXRS1 */ {kDsxRealScalar},
     /* 14 DSXRS2 */ {kDsxRealScalar, kDsxRealScalar},
     /* 15 DSXRS3 */ {kDsxRealScalar, kDsxRealScalar, kDsxRealScalar},
     /* 16 DSXRS4 */ {kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar},
     /* 17 DSXRS5 */ {kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar},
     /* 18 DSXRS6 */
     {kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar},
     /* 19 DSXRA1 */ {kDsxRealArray},
     /* 20 DSXRA2 */ {kDsxRealArray, kDsxRealArray},
     /* 21 DSXRA3 */ {kDsxRealArray, kDsxRealArray, kDsxRealArray},
     /* 22 DSXRA4 */ {kDsxRealArray, kDsxRealArray, kDsxRealArray, kDsxRealArray},
     /* 23 DSXRA5 */ {kDsxRealArray, kDsxRealArray, kDsxRealArray, kDsxRealArray, kDsxRealArray},
     /* 24 DSXRA6 */
     {kDsxRealArray, kDsxRealArray, kDsxRealArray, kDsxRealArray, kDsxRealArray, kDsxRealArray},
     /* 25 DSXCS1 */ {kDsxCharScalar},
     /* 26 DSXCS2 */ {kDsxCharScalar, kDsxCharScalar},
     /* 27 DSXCS3 */ {kDsxCharScalar, kDsxCharScalar, kDsxCharScalar},
     /* 28 DSXCS4 */ {kDsxCharScalar, kDsxCharScalar, kDsxCharScalar, kDsxCharScalar},
     /* 29 DSXCS5 */ {kDsxCharScalar, kDsxCharScalar, kDsxCharScalar, kDsxCharScalar, kDsxCharScalar},
     /* 30 DSXCS6 */
     {kDsxCharScalar, kDsxCharScalar, kDsxCharScalar, kDsxCharScalar, kDsxCharScalar, kDsxCharScalar},
     /* 31 DSXCA1 */ {kDsxCharArray},
     /* 32 DSXCA2 */ {kDsxCharArray, kDsxCharArray},
     /* 33 DSXCA3 */ {kDsxCharArray, kDsxCharArray, kDsxCharArray},
     /* 34 DSXCA4 */ {kDsxCharArray, kDsxCharArray, kDsxCharArray, kDsxCharArray},
     /* 35 DSXCA5 */ {kDsxCharArray, kDsxCharArray, kDsxCharArray, kDsxCharArray, kDsxCharArray},
     /* 36 DSXCA6 */
     {kDsxCharArray, kDsxCharArray, kDsxCharArray, kDsxCharArray, kDsxCharArray, kDsxCharArray},
     /* 37 DSXDS1 */ {kDsxDoubleScalar},
     /* 38 DSXDS2 */ {kDsxDoubleScalar, kDsxDoubleScalar},
     /* 39 DSXDS3 */ {kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar},
     /* 40 DSXDS4 */ {kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar},
     /* 41 DSXDS5 */
     {kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar},
     /* 42 DSXDS6 */
     {kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar, kDsxDoubleScalar,
      kDsxDoubleScalar},
     /* 43 DSXDA1 */ {kDsxDoubleArray},
     /* 44 DSXDA2 */ {kDsxDoubleArray, kDsxDoubleArray},
     /* 45 DSXDA3 */ {kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray},
     /* 46 DSXDA4 */ {kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray},
     /* 47 DSXDA5 */ {kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray},
     /* 48 DSXDA6 */
     {kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray, kDsxDoubleArray},
     /* 49 DSXM01 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxIntArray},
     /* 50 DSXM02 */
     {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar},
     /* 51 DSXM03 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxRealArray},
     /* 52 DSXM04 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntScalar, kDsxCharScalar, kDsxCharScalar},
     /* 53 DSXM05 */ {kDsxIntArray, kDsxRealScalar, kDsxRealScalar, kDsxRealScalar},
     /* 54 DSXM06 */ {kDsxIntArray, kDsxRealArray},
     /* 55 DSXM07 */ {kDsxIntArray, kDsxCharScalar, kDsxCharScalar},
     /* 56 DSXM08 */ {kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxRealArray},
     /* 57 DSXM09 */ {kDsxRealScalar, kDsxRealScalar, kDsxRealScalar, kDsxCharScalar, kDsxCharScalar},
     /* 58 DSXM10 */ {kDsxRealArray, kDsxCharScalar, kDsxCharScalar},
     /* 59 DSXM11 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntArray, kDsxRealScalar},
     /* 60 DSXM12 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntArray, kDsxRealArray},
     /* 61 DSXM13 */ {kDsxIntScalar, kDsxIntScalar, kDsxIntArray, kDsxCharScalar},
     /* 62 DSXM14 */ {kDsxIntScalar, kDsxIntScalar, kDsxRealScalar, kDsxRealArray},
     /* 63 DSXM15 */ {kDsxIntScalar, kDsxIntScalar, kDsxRealScalar, kDsxCharScalar},
     /* 64 DSXM16 */ {kDsxIntScalar, kDsxIntScalar, kDsxRealArray, kDsxCharScalar},
     /* 65 DSXM17 */ {kDsxIntArray, kDsxRealScalar, kDsxRealArray},
     /* 66 DSXM18 */ {kDsxIntArray, kDsxRealScalar, kDsxCharScalar},
     /* 67 DSXM19 */ {kDsxIntArray, kDsxRealArray, kDsxCharScalar},
     /* 68 DSXM20 */ {kDsxRealScalar, kDsxRealArray, kDsxCharScalar},
     /* 69 DSXM21 */ {kDsxIntScalar, kDsxIntArray, kDsxRealScalar, kDsxRealArray},
     /* 70 DSXM22 */ {kDsxIntScalar, kDsxIntArray, kDsxRealScalar, kDsxCharScalar},
     /* 71 DSXM23 */ {kDsxIntScalar, kDsxIntArray, kDsxRealArray, kDsxCharScalar},
     /* 72 DSXM24 */ {kDsxIntScalar, kDsxRealScalar, kDsxRealArray, kDsxCharScalar},
     /* 73 DSXM25 */ {kDsxIntArray, kDsxRealScalar, kDsxRealArray, kDsxCharScalar}}};

constexpr int kMaxKeyWords = 20;  // (80 - 1) / 4 + 1: the longest key
constexpr std::size_t kMaxKeyText = 80;

void fail(int ierr, std::initializer_list<int> values) { dsRaise(ierr, "DSXXXX", values); }

// A count stored as a real or double, rounded; -2 (never a valid count) for
// a value no 32-bit count can have, so that the range checks refuse it
// before any arithmetic.
long long roundCount(double d) {
  if (!std::isfinite(d) || d < -2.0 || d > static_cast<double>(INT_MAX)) return -2;
  return std::llround(d);
}

int slotWords(int lsfld) { return (std::max(lsfld, 1) - 1) / 4 + 1; }

// What a field's place in a record needs of its definition.
struct FieldDef {
  int kind = 0;    // KDFLD
  int offset = 0;  // IOFLD
  int la = 0;      // LAFLD
  int ls = 0;      // LSFLD
};

FieldDef fieldDef(int idfld) {
  return {FLD(idfld, kKDFLD), FLD(idfld, kIOFLD), FLD(idfld, kLAFLD), FLD(idfld, kLSFLD)};
}

// Where the values of a field of fixed length lie in every record: from
// word START of the record, WORDS words. False for the other kinds, whose
// place a variable-length field's header in the record says.
bool fixedPlace(const FieldDef& def, long long& start, long long& words) {
  const long long o = def.offset;
  const int la = std::max(def.la, 1);
  switch (def.kind) {
    case JIVAR:
    case JIKEY:
    case JAVAR:
    case JAKEY:
    case JRVAR:
      start = o;
      words = 1;
      return true;
    case JDVAR:
      start = 2 * o;
      words = 2;
      return true;
    case JIARF:
    case JIAKY:
    case JIAK2:
    case JAARF:
    case JAAKY:
    case JAAK2:
    case JRARF:
      start = o;
      words = la;
      return true;
    case JDARF:
      start = 2 * o;
      words = 2LL * la;
      return true;
    case JCVAF:
    case JCKEY:
      start = o;
      words = slotWords(def.ls);
      return true;
    case JCAFF:
      start = o;
      words = static_cast<long long>(la) * slotWords(def.ls);
      return true;
    default:
      return false;
  }
}

// dsFieldPlace with the field's definition read before.
DsFieldPlace placeOf(long long c, int iarec, int idfld, const FieldDef& def, std::string_view name) {
  const int kind = def.kind;
  DsFieldPlace p;
  p.c = c;
  const long long len = IC(c + kRecLength);
  const long long o = def.offset;
  const int ls = def.ls;
  long long start = 0;  // word offset of the values from the record's first word
  if (!fixedPlace(def, start, p.words)) {
    switch (kind) {
      case JIARV:
      case JAARV:
      case JCVAV:
      case JCAVF:
        p.variable = true;
        p.header = c + o;
        p.alloc = IC(p.header);
        p.used = IC(p.header + 1);
        start = o + IC(p.header + 2);
        break;
      case JRARV:
        p.variable = true;
        p.header = c + o;
        p.alloc = roundCount(icReal(p.header));
        p.used = roundCount(icReal(p.header + 1));
        start = o + roundCount(icReal(p.header + 2));
        break;
      case JDARV:
        p.variable = true;
        p.header = c + 2 * o;
        p.alloc = roundCount(icDouble(p.header));
        p.used = roundCount(icDouble(p.header + 2));
        start = 2 * (o + roundCount(icDouble(p.header + 4)));
        break;
      default:
        // The callers have matched the field against the kind they access, so
        // a kind with no place in a record comes from a damaged dictionary.
        dsRaise(kDsDamagedFile, name, {idfld, kind});
    }
  }
  if (p.variable) {
    switch (kind) {
      case JIARV:
      case JAARV:
      case JRARV:
        p.words = p.alloc;
        break;
      case JDARV:
        p.words = 2 * p.alloc;
        break;
      case JCVAV:
        p.words = (p.alloc - 1) / 4 + 1;
        break;
      default:
        p.words = p.alloc * slotWords(ls);
        break;  // JCAVF
    }
  }
  const long long headerWords = kind == JDARV ? 6 : 3;
  const bool headerOut = p.variable && (p.header < c + 5 || p.header + headerWords > c + len - 1);
  if (p.alloc < 0 || p.used < -1 || p.used > p.alloc || headerOut || start < 5 || start + p.words > len - 1) {
    const std::array<int, 2> v = {iarec, static_cast<int>(std::clamp<long long>(start, INT_MIN, INT_MAX))};
    DSERRMSG(kDsDamagedFile, name, v);
  }
  p.first = c + start;
  return p;
}

}  // namespace

DsFieldPlace dsFieldPlace(long long c, int iarec, int idfld, std::string_view name) {
  return placeOf(c, iarec, idfld, fieldDef(idfld), name);
}

void dsSetUsedCount(const DsFieldPlace& p, int kind, long long n) {
  if (kind == JRARV) {
    icSetReal(p.header + 1, static_cast<float>(n));
  } else if (kind == JDARV) {
    icSetDouble(p.header + 2, static_cast<double>(n));
  } else {
    IC(p.header + 1) = static_cast<int>(n);
  }
}

namespace {

// The count of elements (or characters) a get finds stored.
long long storedCount(const DsFieldPlace& p, int fixedCount) {
  if (!p.variable) return fixedCount;
  return p.used < 0 ? p.alloc : p.used;
}

// Tests a put's count against its bounds: an error from check level 3 on;
// below that the count is only kept inside the field.
long long checkedCount(long long n, long long lo, long long hi, int ierr, int IDTAB, int IDFLD) {
  if (n < lo || n > hi) {
    if (dsCheckLevel() >= 3) {
      fail(ierr, {static_cast<int>(n), static_cast<int>(lo), static_cast<int>(hi), IDTAB, IDFLD});
    }
    n = std::clamp(n, std::min(lo, hi), hi);
  }
  return n;
}

// Writes a key (whole), moving the record in its key index first when the
// key changed. Returns the record's common index, which the index blocks may
// have changed by displacing the record's page. From check level 2 on the
// record at P.c has been checked; below, the put checks it.
long long putKey(int IDTAB, int IAREC, int IDFLD, const DsFieldPlace& p, std::span<const int> key) {
  bool same = true;
  for (std::size_t k = 0; k < key.size() && same; ++k)
    same = IC(p.first + static_cast<long long>(k)) == key[k];
  if (same) return p.c;
  if (dsCheckLevel() >= 2) {
    dsPutCheckedFieldWords(IDTAB, IAREC, IDFLD, p.c, key);
  } else {
    dsPutFieldWords(IDTAB, IAREC, IDFLD, key);
  }
  return dsLocate(IAREC, 0, "DSXXXX");
}

// Unpacks NW words from FIRST into TEXT (its size is kept): the first
// min(size, LENGTH) characters are the stored ones, the rest blanks. The
// words are read as they always were, in runs of kMaxKeyWords while
// characters are wanted, so a damaged length faults at the same word.
void unpackInto(std::string& text, long long first, int nw, long long length) {
  const std::size_t want = static_cast<std::size_t>(std::clamp<long long>(length, 0, 4LL * nw));
  const std::size_t n = std::min(text.size(), want);
  std::fill(text.begin(), text.end(), ' ');
  const long long runs = (static_cast<long long>(n) + 4 * kMaxKeyWords - 1) / (4 * kMaxKeyWords);
  const long long reads = std::min<long long>(nw, kMaxKeyWords * runs);
  char* out = text.data();
  for (long long w = 0; w < reads; ++w) {
    const auto word = static_cast<unsigned>(IC(first + w));
    const std::size_t i = 4 * static_cast<std::size_t>(w);
    if (i + 4 <= n) {
      out[i] = static_cast<char>(word >> 24);
      out[i + 1] = static_cast<char>((word >> 16) & 0xFFu);
      out[i + 2] = static_cast<char>((word >> 8) & 0xFFu);
      out[i + 3] = static_cast<char>(word & 0xFFu);
    } else {
      for (std::size_t j = 0; i + j < n; ++j) out[i + j] = static_cast<char>((word >> (8 * (3 - j))) & 0xFFu);
    }
  }
}

// Packs the first L characters of TEXT (blanks beyond its end) into
// (L-1)/4+1 words from FIRST; the last word is filled with blanks.
void packFrom(std::string_view text, long long L, long long first) {
  const long long nw = (std::max<long long>(L, 1) - 1) / 4 + 1;
  // Words inside the page area are packed where they go, in one run; the
  // checked copy in runs of kMaxKeyWords is kept for words that leave it, to
  // fault where they always did.
  if (first >= 1 && first + nw - 1 <= kMaxSizia) {
    const long long chars = std::clamp<long long>(L, 0, static_cast<long long>(text.size()));
    UTPACK4(std::span<int>(&IC(first), static_cast<std::size_t>(nw)),
            text.substr(0, static_cast<std::size_t>(chars)));
    return;
  }
  for (long long w = 0; w < nw; w += kMaxKeyWords) {
    const long long m = std::min<long long>(kMaxKeyWords, nw - w);
    const long long from = 4 * w;
    const long long upto = std::min<long long>(L, from + 4 * m);  // characters of this chunk
    std::string_view part;
    if (from < static_cast<long long>(text.size()) && upto > from) {
      part = text.substr(
          static_cast<std::size_t>(from),
          static_cast<std::size_t>(std::min<long long>(upto, static_cast<long long>(text.size())) - from));
    }
    std::array<int, kMaxKeyWords> buf{};
    UTPACK4(std::span<int>(buf.data(), static_cast<std::size_t>(m)), part);
    for (long long k = 0; k < m; ++k) IC(first + w + k) = buf[static_cast<std::size_t>(k)];
  }
}

// What the checks test of a field and the moves need of it: its class, its
// table, its definition and, for a field of fixed length, where its values
// lie. Every access reads them, so they are learnt from the dictionary once
// per field while the description stays as it was: it changes only by a
// definition (a description edit) or with the current directory.
struct FieldShape {
  bool learnt = false;
  DsxClass cls = kDsxNone;
  int table = 0;  // IDTBF
  FieldDef def;
  bool fixed = false;
  long long start = 0;  // fixed: first word of the values from the record's first word
  long long words = 0;  // fixed: words the values take
};
struct FieldShapes {
  bool known = false;
  DsFieldTableStamp stamp;
  std::vector<FieldShape> byField;  // index IDFLD, 1 to MXFLD
};
FieldShapes g_shapes;

// The memo under the present description, emptied when that changed; none
// without a current directory. Its entries stay where they are until the
// description changes, which no access does.
FieldShapes* currentShapes() {
  if (IC(kCCDIR) < 1) return nullptr;
  const DsFieldTableStamp now = dsFieldTableStamp();
  if (!g_shapes.known || !(g_shapes.stamp == now)) {
    g_shapes.known = true;
    g_shapes.stamp = now;
    g_shapes.byField.assign(static_cast<std::size_t>(std::max(now.mxfld, 0)) + 1, FieldShape{});
  }
  return &g_shapes;
}

// The shape of field IDFLD, learnt when first asked for; none for a number
// outside 1 to MXFLD (nothing is read then).
const FieldShape* shapeOf(FieldShapes& shapes, int IDFLD) {
  if (IDFLD < 1 || static_cast<std::size_t>(IDFLD) >= shapes.byField.size()) return nullptr;
  FieldShape& s = shapes.byField[static_cast<std::size_t>(IDFLD)];
  if (!s.learnt) {
    s.def = fieldDef(IDFLD);
    s.cls = dsxKindClass(s.def.kind);
    s.table = FLD(IDFLD, kIDTBF);
    s.fixed = fixedPlace(s.def, s.start, s.words);
    s.learnt = true;
  }
  return &s;
}

// The shape of a field that has none learnt, read from its definition for
// one field's move: its definition and class only, as for a field of no
// fixed place. Kept in one place rather than made afresh for every field of
// every access; no move calls the record access again while it uses it.
const FieldShape* readShape(int IDFLD) {
  static FieldShape read;
  read = FieldShape{};
  read.def = fieldDef(IDFLD);
  read.cls = dsxKindClass(read.def.kind);
  return &read;
}

// The place of a field of shape S in the record at C: a fixed field's from
// its shape when it lies inside the record; anything else (a variable
// field, a record too short for the field) as dsFieldPlace finds and tells
// it.
[[gnu::always_inline]] inline DsFieldPlace placeFor(long long c, int iarec, int idfld, const FieldShape& s) {
  if (s.fixed && s.start >= 5 && s.start + s.words <= IC(c + kRecLength) - 1) {
    DsFieldPlace p;
    p.c = c;
    p.first = c + s.start;
    p.words = s.words;
    return p;
  }
  return placeOf(c, iarec, idfld, s.def, "DSXXXX");
}

// ---- One field ---------------------------------------------------------------

template <class T>
T load(long long i);
template <>
int load<int>(long long i) {
  return IC(i);
}
template <>
float load<float>(long long i) {
  return icReal(i);
}
template <>
double load<double>(long long i) {
  return icDouble(i);
}
void store(long long i, int v) { IC(i) = v; }
void store(long long i, float v) { icSetReal(i, v); }
void store(long long i, double v) { icSetDouble(i, v); }

// Fixed-length array words per element: 2 for doubles.
template <class T>
constexpr long long kStep = sizeof(T) / 4;

template <class T>
long long scalar(bool put, long long c, int IDTAB, int IAREC, int IDFLD, const FieldShape& s, T& v) {
  const DsFieldPlace p = placeFor(c, IAREC, IDFLD, s);
  if (!put) {
    v = load<T>(p.first);
    return c;
  }
  if constexpr (std::is_same_v<T, int>) {
    if (s.def.kind == JIKEY || s.def.kind == JAKEY)
      return putKey(IDTAB, IAREC, IDFLD, p, std::span<const int>(&v, 1));
  }
  store(p.first, v);
  return c;
}

template <class T>
long long array(bool put, long long c, int IDTAB, int IAREC, int IDFLD, const FieldShape& s,
                std::span<T> values, int& N) {
  const int kind = s.def.kind;
  const DsFieldPlace p = placeFor(c, IAREC, IDFLD, s);
  const int la = s.def.la;
  const long long capacity = p.variable ? p.alloc : std::max(la, 1);
  if (!put) {
    const long long stored = storedCount(p, la);
    const long long n = std::min({stored, capacity, static_cast<long long>(values.size())});
    for (long long k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = load<T>(p.first + kStep<T> * k);
    N = static_cast<int>(stored);
    return c;
  }
  const long long n = p.variable ? checkedCount(N, 0, p.alloc, kDsArrayLength, IDTAB, IDFLD)
                                 : checkedCount(N, 1, capacity, kDsArrayLength, IDTAB, IDFLD);
  if constexpr (std::is_same_v<T, int>) {
    if (kind == JIAKY || kind == JIAK2 || kind == JAAKY || kind == JAAK2) {
      // A key is always written whole: the caller's array must hold it.
      if (static_cast<long long>(values.size()) < capacity || capacity > kMaxKeyWords) {
        fail(kDsArrayLength, {static_cast<int>(values.size()), static_cast<int>(capacity),
                              static_cast<int>(capacity), IDTAB, IDFLD});
      }
      return putKey(IDTAB, IAREC, IDFLD, p,
                    std::span<const int>(values.data(), static_cast<std::size_t>(capacity)));
    }
  }
  if (p.variable) dsSetUsedCount(p, kind, n);
  const long long m = std::min(n, static_cast<long long>(values.size()));
  for (long long k = 0; k < m; ++k) store(p.first + kStep<T> * k, values[static_cast<std::size_t>(k)]);
  return c;
}

long long moveText(bool put, long long c, int IDTAB, int IAREC, int IDFLD, const FieldShape& s,
                   std::string& t, int& L) {
  const int kind = s.def.kind;
  const DsFieldPlace p = placeFor(c, IAREC, IDFLD, s);
  const int ls = s.def.ls;
  if (!put) {
    const long long stored = p.variable ? storedCount(p, 0) : ls;
    const long long length = std::min(stored, 4 * p.words);
    unpackInto(t, p.first, static_cast<int>(std::max<long long>((length - 1) / 4 + 1, 1)), length);
    L = static_cast<int>(stored);
    return c;
  }
  if (kind == JCKEY) {
    const long long n = checkedCount(L, 1, ls, kDsTextLength, IDTAB, IDFLD);
    const std::string_view whole = std::string_view(t).substr(0, std::min(t.size(), kMaxKeyText));
    const std::string_view part = whole.substr(0, static_cast<std::size_t>(std::max<long long>(n, 0)));
    const long long nw = p.words;
    if (nw > kMaxKeyWords)
      fail(kDsDamagedFile, {static_cast<int>(std::min<long long>(nw, INT_MAX)), kMaxKeyWords});
    std::array<int, kMaxKeyWords> key{};
    UTPACK4(std::span<int>(key.data(), static_cast<std::size_t>(nw)), part);
    return putKey(IDTAB, IAREC, IDFLD, p, std::span<const int>(key.data(), static_cast<std::size_t>(nw)));
  }
  const long long n = p.variable ? checkedCount(L, 0, p.alloc, kDsTextLength, IDTAB, IDFLD)
                                 : checkedCount(L, 1, ls, kDsTextLength, IDTAB, IDFLD);
  if (p.variable) dsSetUsedCount(p, kind, n);
  packFrom(t, n, p.first);
  return c;
}

long long texts(bool put, long long c, int IDTAB, int IAREC, int IDFLD, const FieldShape& s,
                std::span<std::string> t, int& N, int& LS) {
  const int kind = s.def.kind;
  const DsFieldPlace p = placeFor(c, IAREC, IDFLD, s);
  const int ls = std::max(s.def.ls, 1);
  const int la = s.def.la;
  const int slot = slotWords(ls);
  const long long capacity = p.variable ? p.alloc : std::max(la, 1);
  if (!put) {
    const long long stored = storedCount(p, la);
    const long long n = std::min({stored, capacity, static_cast<long long>(t.size())});
    for (long long k = 0; k < n; ++k)
      unpackInto(t[static_cast<std::size_t>(k)], p.first + k * slot, slot, ls);
    LS = ls;
    N = static_cast<int>(stored);
    return c;
  }
  const long long length = checkedCount(LS, 1, ls, kDsTextLength, IDTAB, IDFLD);
  const long long n = p.variable ? checkedCount(N, 0, p.alloc, kDsArrayLength, IDTAB, IDFLD)
                                 : checkedCount(N, 1, capacity, kDsArrayLength, IDTAB, IDFLD);
  if (p.variable) dsSetUsedCount(p, kind, n);
  const long long m = std::min(n, static_cast<long long>(t.size()));
  for (long long k = 0; k < m; ++k) packFrom(t[static_cast<std::size_t>(k)], length, p.first + k * slot);
  return c;
}

// Level 5: the operation, the table and each field against the entry.
void checkAll(int ENTRY, int JXXX, int IDTAB, std::span<const DsxField> FIELDS) {
  const bool readsAsWell = (JXXX == JINS || JXXX == JREM) && (ENTRY == 10 || ENTRY == 20 || ENTRY == 40);
  if (JXXX != JPUT && JXXX != JGET && !readsAsWell) fail(kDsBadCode, {ENTRY, JXXX});
  // DSICTB only raises: a table it would accept needs no call.
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB) || TAB(IDTAB, kICODE) == 0) {
    int e = 0;
    DSICTB(1, IDTAB, e);
  }
  for (const DsxField& f : FIELDS) {
    if (f.IDFLD == JNONE) continue;
    if (f.IDFLD < 1 || f.IDFLD > DCT(kMXFLD)) fail(kDsFieldNotDefined, {f.IDFLD, DCT(kMXFLD)});
    const int kind = FLD(f.IDFLD, kKDFLD);
    if (kind < 101 || kind > 127) fail(kDsNoTableYet, {f.IDFLD});
    if (dsxKindClass(kind) != f.cls) fail(kDsWrongArgumentKind, {ENTRY, f.IDFLD});
    if (FLD(f.IDFLD, kIDTBF) != IDTAB) fail(kDsFieldNotInTable, {f.IDFLD, IDTAB});
  }
}

// In line: every access from check level 4 on counts itself. Counts N
// accesses (N >= 1) to the table; its count stops at INT_MAX.
[[gnu::always_inline]] inline void countAccess(int IDTAB, int N = 1) {
  if (IC(kCCDIR) < 1 || IDTAB < 1 || IDTAB > DCT(kMXTAB)) return;
  std::int32_t& n = RCA(IDTAB, kNAREC);
  if (n < INT_MAX) n = static_cast<std::int32_t>(std::min<long long>(static_cast<long long>(n) + N, INT_MAX));
}

}  // namespace

void dsCountAccesses(int IDTAB, int N) {
  if (dsCheckLevel() < 4 || N < 1) return;
  countAccess(IDTAB, N);
}

void RecordReadCounts::start() {
  before_.clear();
  counted_.clear();
  if (dsCurrentSlot() < 1) return;
  const int tables = DCT(kMXTAB);
  before_.resize(static_cast<std::size_t>(std::max(tables, 0)));
  for (int t = 1; t <= tables; ++t) before_[static_cast<std::size_t>(t - 1)] = RCA(t, kNAREC);
}

void RecordReadCounts::stop() {
  counted_.clear();
  if (dsCurrentSlot() < 1) return;
  const int tables = std::min(DCT(kMXTAB), static_cast<int>(before_.size()));
  for (int t = 1; t <= tables; ++t) {
    const int n = RCA(t, kNAREC) - before_[static_cast<std::size_t>(t - 1)];
    if (n > 0) counted_.emplace_back(t, n);
  }
  before_.clear();
}

void RecordReadCounts::replay() const {
  for (const auto& [table, n] : counted_) dsCountAccesses(table, n);
}

DsxClass dsxEntryClass(int ENTRY, int POS) {
  if (ENTRY < 1 || ENTRY > 73 || POS < 1 || POS > 6) return kDsxNone;
  return kEntries[static_cast<std::size_t>(ENTRY)][static_cast<std::size_t>(POS - 1)];
}

namespace {

// The number of fields of each entry, counted once from the entry table.
constexpr std::array<int, 74> kEntryFields = [] {
  std::array<int, 74> n{};
  for (std::size_t e = 1; e < kEntries.size(); ++e)
    while (n[e] < 6 && kEntries[e][static_cast<std::size_t>(n[e])] != kDsxNone) ++n[e];
  return n;
}();

}  // namespace

int dsxEntryFields(int ENTRY) {
  return ENTRY < 1 || ENTRY > 73 ? 0 : kEntryFields[static_cast<std::size_t>(ENTRY)];
}

DsxClass dsxKindClass(int KIND) {
  switch (KIND) {
    case JIVAR:
    case JIKEY:
    case JAVAR:
    case JAKEY:
      return kDsxIntScalar;
    case JIARF:
    case JIARV:
    case JIAKY:
    case JIAK2:
    case JAARF:
    case JAARV:
    case JAAKY:
    case JAAK2:
      return kDsxIntArray;
    case JRVAR:
      return kDsxRealScalar;
    case JRARF:
    case JRARV:
      return kDsxRealArray;
    case JDVAR:
      return kDsxDoubleScalar;
    case JDARF:
    case JDARV:
      return kDsxDoubleArray;
    case JCVAF:
    case JCKEY:
    case JCVAV:
      return kDsxCharScalar;
    case JCAFF:
    case JCAVF:
      return kDsxCharArray;
    default:
      return kDsxNone;
  }
}

void DSXXXX(int ENTRY, int JXXX, int IDTAB, int IAREC, std::span<const DsxField> FIELDS) {
  // The fronts and the entry table must agree; anything else is a fault of
  // the program itself.
  const int nf = dsxEntryFields(ENTRY);
  if (nf == 0) fail(kDsEntryRange, {ENTRY, 73});
  if (static_cast<int>(FIELDS.size()) != nf)
    fail(kDsWrongArgumentKind, {ENTRY, static_cast<int>(FIELDS.size())});
  const Positions& classes = kEntries[static_cast<std::size_t>(ENTRY)];
  for (int k = 0; k < nf; ++k)
    if (FIELDS[static_cast<std::size_t>(k)].cls != classes[static_cast<std::size_t>(k)])
      fail(kDsWrongArgumentKind, {ENTRY, FIELDS[static_cast<std::size_t>(k)].IDFLD});

  if (JXXX == JPUT) dsRequireWritable("DSXXXX", IDTAB);
  const int level = dsCheckLevel();
  // The fields' shapes, learnt before anything is moved: the moves change
  // no definition. Whether each agrees with its field's class and table is
  // seen on the way, for the checks of level 5.
  std::array<const FieldShape*, 6> shapes{};
  bool shapesAgree = false;
  if (FieldShapes* memo = currentShapes()) {
    shapesAgree = true;
    for (int k = 0; k < nf; ++k) {
      const DsxField& f = FIELDS[static_cast<std::size_t>(k)];
      const FieldShape* s = shapeOf(*memo, f.IDFLD);
      shapes[static_cast<std::size_t>(k)] = s;
      shapesAgree =
          shapesAgree && (f.IDFLD == JNONE || (s != nullptr && s->cls == f.cls && s->table == IDTAB));
    }
  }
  int e = 0;
  // The record's location, as the address check finds it (from level 2 on).
  long long c = 0;
  switch (level) {
    case 1:
      c = dsLocate(IAREC, 0, "DSXXXX");
      break;
    case 2:
    case 3:
      c = dsCheckedRecord(IDTAB, IAREC, e);
      break;
    case 4:
      countAccess(IDTAB);
      c = dsCheckedRecord(IDTAB, IAREC, e);
      break;
    case 5: {
      // Learnt shapes that agree with the entry and the table pass every
      // field test; anything else is tested, and told, as it always was.
      const bool sound = shapesAgree && (JXXX == JPUT || JXXX == JGET) && IDTAB >= 1 && IC(kCCDIR) >= 1 &&
                         IDTAB <= DCT(kMXTAB) && TAB(IDTAB, kICODE) != 0;
      if (!sound) checkAll(ENTRY, JXXX, IDTAB, FIELDS);
      countAccess(IDTAB);
      c = dsCheckedRecord(IDTAB, IAREC, e);
      break;
    }
    default:
      fail(kDsInternal, {});
  }
  const bool put = JXXX == JPUT;
  // C is the record's present index, just found: its frame is the one
  // DSPAGE would look up again.
  if (!put) dsTouchFrameOf(c, false);
  for (int k = 0; k < nf; ++k) {
    const DsxField& f = FIELDS[static_cast<std::size_t>(k)];
    if (f.IDFLD == JNONE) continue;
    // Below level 5 nothing else tests the field; its number and class are
    // still needed to find its words, so they are always tested. Level 5
    // tested them all before any was moved, and the moves change no field.
    // A learnt shape is of a number in range under a current directory.
    const FieldShape* learnt = shapes[static_cast<std::size_t>(k)];
    if (learnt == nullptr) {
      if (level < 5 && (f.IDFLD < 1 || IC(kCCDIR) < 1 || f.IDFLD > DCT(kMXFLD)))
        fail(kDsFieldNotDefined, {f.IDFLD, DCT(kMXFLD)});
      learnt = readShape(f.IDFLD);
    }
    const FieldShape& s = *learnt;
    if (level < 5 && s.cls != f.cls) fail(kDsWrongArgumentKind, {ENTRY, f.IDFLD});
    switch (f.cls) {
      case kDsxIntScalar:
        c = scalar(put, c, IDTAB, IAREC, f.IDFLD, s, *f.ival);
        break;
      case kDsxRealScalar:
        c = scalar(put, c, IDTAB, IAREC, f.IDFLD, s, *f.rval);
        break;
      case kDsxDoubleScalar:
        c = scalar(put, c, IDTAB, IAREC, f.IDFLD, s, *f.dval);
        break;
      case kDsxIntArray:
        c = array(put, c, IDTAB, IAREC, f.IDFLD, s, f.ints, *f.n);
        break;
      case kDsxRealArray:
        c = array(put, c, IDTAB, IAREC, f.IDFLD, s, f.reals, *f.n);
        break;
      case kDsxDoubleArray:
        c = array(put, c, IDTAB, IAREC, f.IDFLD, s, f.doubles, *f.n);
        break;
      case kDsxCharScalar:
        c = moveText(put, c, IDTAB, IAREC, f.IDFLD, s, *f.text, *f.n);
        break;
      case kDsxCharArray:
        c = texts(put, c, IDTAB, IAREC, f.IDFLD, s, f.texts, *f.n, *f.ls);
        break;
      default:
        fail(kDsInternal, {});
    }
  }
  // Marked after the writes: a key move may have sent the page out and
  // brought it back clean in between. C follows such a move (putKey finds
  // the record again), so it is the record's present index here.
  if (put) dsTouchFrameOf(c, true);
}

}  // namespace kestra
