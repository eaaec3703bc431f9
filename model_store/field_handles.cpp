// Field handles and typed record access of the model store.
#include "model_store/field_handles.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"

namespace kestra {
namespace {

// Looks NAME up in the current directory's dictionary.
int lookup(std::string_view NAME, int& IDTAB, int& IDFLD) {
  int ierr = 0;
  DSIDFND(ierr);
  // On a nonzero code IDTAB and IDFLD keep what the caller passed in. PDTABH and PDFLDH therefore
  // set them to -1 themselves instead of counting on this routine to do it.
  if (ierr != 0) return ierr;
  int kind = 0;
  DSFLDID(trimBlanksNul(NAME), IDTAB, IDFLD, kind, ierr);
  return ierr;
}

}  // namespace

// The caller's own IDTAB serves as the cache: any value but -1 ends the call without a lookup. A
// caller that wants a fresh answer must set it to -1 first, as ModelField::resolve does.
void PDTABH(std::string_view NAME, int& IDTAB) {
  if (IDTAB != -1) return;
  int idfld = 0;
  if (lookup(NAME, IDTAB, idfld) != 0) {
    IDTAB = -1;
    MSGPUT("Cannot find table with name: $$$$$$$$$$$$$$$$");
    MSGFLDTXT(trimBlanksNul(NAME));
    MSGUSE(2);
  }
}

void PDFLDH(std::string_view NAME, int& IDTAB, int& IDFLD) {
  // One handle at -1 is enough to look both up again, so the pair comes from a single lookup and
  // never mixes an old table with a new field.
  if (IDTAB != -1 && IDFLD != -1) return;
  if (lookup(NAME, IDTAB, IDFLD) != 0) {
    IDTAB = -1;
    IDFLD = -1;
    MSGPUT("Cannot find table/field with name:");
    MSGADDTXT(1, trimBlanksNul(NAME));
    MSGUSE(2);
  }
}

// The dot in the name picks the lookup: "VALUE" goes to PDTABH and leaves fld_ at -1, while
// "VALUE.FROM.REC" goes whole to PDFLDH. Both handles are cleared first because those routines
// return at once on handles that are already set.
void ModelField::resolve() {
  tab_ = -1;
  fld_ = -1;
  if (name_.find('.') == std::string_view::npos) {
    PDTABH(name_, tab_);
  } else {
    PDFLDH(name_, tab_, fld_);
  }
  // The generation is stamped after a successful lookup. After a failure tab_ stays -1, so the
  // next tab() or fld() tries again and issues the message again.
  if (tab_ != -1) generation_ = pdHandleGeneration();
}

int pdGetInt(ModelField& f, int IAREC) {
  int v = 0;
  // A read that leaves v untouched gives 0, which the caller cannot tell from a stored 0.
  DSXIS1(JGET, f.tab(), IAREC, f.fld(), v);
  return v;
}

void pdPutInt(ModelField& f, int IAREC, int value) { DSXIS1(JPUT, f.tab(), IAREC, f.fld(), value); }

double pdGetDbl(ModelField& f, int IAREC) {
  double v = 0.0;
  DSXDS1(JGET, f.tab(), IAREC, f.fld(), v);
  return v;
}

void pdPutDbl(ModelField& f, int IAREC, double value) { DSXDS1(JPUT, f.tab(), IAREC, f.fld(), value); }

std::string pdGetText(ModelField& f, int IAREC, int width) {
  std::string t(static_cast<std::size_t>(std::max(width, 0)), ' ');
  int l = width;
  DSXCS1(JGET, f.tab(), IAREC, f.fld(), t, l);
  return t;
}

void pdPutText(ModelField& f, int IAREC, std::string_view text, int width) {
  // The text is brought to the full width first, so that it agrees with the length in l: "AB" at
  // width 4 is put as "AB" and two blanks.
  std::string t = pdFixed(text, width);
  int l = width;
  DSXCS1(JPUT, f.tab(), IAREC, f.fld(), t, l);
}

namespace {

// The record-access entries that move 1 to 6 integer scalars (DSXIS1 to
// DSXIS6) and 1 to 6 text scalars (DSXCS1 to DSXCS6).
constexpr int kIntEntry = 1;
// The entry number is this base plus the group's size less one: three texts use entry 25 + 3 - 1 =
// 27, three integers 1 + 3 - 1 = 3.
constexpr int kTextEntry = 25;
constexpr std::size_t kMostFields = 6;

}  // namespace

// Eight fields go out as a group of six and a group of two. VALUES must be at least as long as
// FIELDS, and the fields must share one table, since the handle of a group's first field stands
// for the whole group.
void pdPutInts(std::span<ModelField* const> fields, int IAREC, std::span<const int> values) {
  for (std::size_t from = 0; from < fields.size(); from += kMostFields) {
    const std::size_t n = std::min(kMostFields, fields.size() - from);
    std::array<int, kMostFields> v{};
    std::array<DsxField, kMostFields> f{};
    for (std::size_t k = 0; k < n; ++k) {
      // The values are copied into v, which outlives the descriptors made from it and stays in
      // place until DSXXXX has run.
      v[k] = values[from + k];
      f[k] = dsxInt(fields[from + k]->fld(), v[k]);
    }
    const int tab = fields[from]->tab();
    DSXXXX(kIntEntry + static_cast<int>(n) - 1, JPUT, tab, IAREC, std::span<const DsxField>(f.data(), n));
    // Adds the other n - 1 accesses of the group, so a group of six adds 5 and a group of one adds
    // 0.
    dsCountAccesses(tab, static_cast<int>(n) - 1);
  }
}

void pdPutTexts(std::span<ModelField* const> fields, int IAREC, std::span<const std::string_view> texts,
                std::span<const int> widths) {
  for (std::size_t from = 0; from < fields.size(); from += kMostFields) {
    const std::size_t n = std::min(kMostFields, fields.size() - from);
    // Texts and lengths lie in fixed arrays declared outside the inner loop, so none of them moves
    // or ends before DSXXXX has used the descriptors. TEXTS and WIDTHS must both be at least as
    // long as FIELDS.
    std::array<std::string, kMostFields> t;
    std::array<int, kMostFields> l{};
    std::array<DsxField, kMostFields> f{};
    for (std::size_t k = 0; k < n; ++k) {
      t[k] = pdFixed(texts[from + k], widths[from + k]);
      l[k] = widths[from + k];
      f[k] = dsxText(fields[from + k]->fld(), t[k], l[k]);
    }
    const int tab = fields[from]->tab();
    DSXXXX(kTextEntry + static_cast<int>(n) - 1, JPUT, tab, IAREC, std::span<const DsxField>(f.data(), n));
    dsCountAccesses(tab, static_cast<int>(n) - 1);
  }
}

namespace {

// Calls PUT with a writable copy of VALUES (the dynamic-array routines take
// their values as writable): a short array, as most are, on the stack rather
// than in a heap block.
template <class T, class Put>
void withWritableCopy(std::span<const T> values, Put put) {
  constexpr std::size_t kShort = 16;
  if (values.size() <= kShort) {
    // The array is left uninitialised; PUT sees just the part that was filled, through a span of
    // the real length. An empty VALUES gives PUT an empty span.
    std::array<T, kShort> copy;
    std::copy(values.begin(), values.end(), copy.begin());
    put(std::span<T>(copy.data(), values.size()));
  } else {
    std::vector<T> copy(values.begin(), values.end());
    put(std::span<T>(copy));
  }
}

}  // namespace

std::vector<int> pdGetInts(ModelField& f, int IAREC, int n) {
  // The result has n values whatever the access reports in used; places it does not fill stay 0. n
  // must not be negative, as it becomes the vector's size.
  std::vector<int> v(static_cast<std::size_t>(n), 0);
  int used = n;
  DSXIA1(JGET, f.tab(), IAREC, f.fld(), v, used);
  return v;
}

void pdPutInts(ModelField& f, int IAREC, std::span<const int> values) {
  std::vector<int> v(values.begin(), values.end());
  int used = static_cast<int>(v.size());
  DSXIA1(JPUT, f.tab(), IAREC, f.fld(), v, used);
}

int pdCount(ModelField& f, int IAREC) {
  int n = 0;
  DSDYNUM(f.tab(), IAREC, f.fld(), n);
  // The readers below size their vectors with this count, so a negative answer is turned into 0
  // here.
  return std::max(n, 0);
}

std::vector<int> pdGetIntArray(ModelField& f, int IAREC) {
  const int count = pdCount(f, IAREC);
  std::vector<int> v(static_cast<std::size_t>(count), 0);
  if (count == 0) return v;
  int n = count;
  DEDYIA(JGET, f.tab(), IAREC, f.fld(), 1, n, v);
  // The access may change n. With a count of 5, an n of 3 afterwards shortens the result to three
  // values, while 9 is held at 5, so no values are invented.
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, count)));
  return v;
}

// An empty VALUES still reaches DEDYIA, with n 0, unlike in pdAppendIntArray, which then returns
// without an access.
void pdPutIntArray(ModelField& f, int IAREC, std::span<const int> values) {
  withWritableCopy(values, [&](std::span<int> v) {
    int n = static_cast<int>(v.size());
    DEDYIA(5, f.tab(), IAREC, f.fld(), 1, n, v);
  });
}

void pdAppendIntArray(ModelField& f, int IAREC, std::span<const int> values) {
  if (values.empty()) return;
  std::vector<int> v(values.begin(), values.end());
  int n = static_cast<int>(v.size());
  DEDYIA(JAPP, f.tab(), IAREC, f.fld(), 1, n, v);
}

std::vector<double> pdGetDblArray(ModelField& f, int IAREC) {
  const int count = pdCount(f, IAREC);
  std::vector<double> v(static_cast<std::size_t>(count), 0.0);
  if (count == 0) return v;
  int n = count;
  DEDYAD(JGET, f.tab(), IAREC, f.fld(), 1, n, v);
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, count)));
  return v;
}

void pdPutDblArray(ModelField& f, int IAREC, std::span<const double> values) {
  withWritableCopy(values, [&](std::span<double> v) {
    int n = static_cast<int>(v.size());
    DEDYAD(5, f.tab(), IAREC, f.fld(), 1, n, v);
  });
}

std::vector<std::string> pdGetTextArray(ModelField& f, int IAREC, int width) {
  const int count = pdCount(f, IAREC);
  // Each text has its full width before the access, which is given that same width. WIDTH must not
  // be negative.
  std::vector<std::string> v(static_cast<std::size_t>(count),
                             std::string(static_cast<std::size_t>(width), ' '));
  if (count == 0) return v;
  int n = count;
  DEDYAC(JGET, f.tab(), IAREC, f.fld(), 1, n, v, width);
  v.resize(static_cast<std::size_t>(std::clamp(n, 0, count)));
  // Brings each text back to exactly WIDTH characters, whatever length the access left it with.
  for (std::string& t : v) t = pdFixed(t, width);
  return v;
}

void pdPutTextArray(ModelField& f, int IAREC, std::span<const std::string> values, int width) {
  std::vector<std::string> v(values.begin(), values.end());
  int n = static_cast<int>(v.size());
  DEDYAC(5, f.tab(), IAREC, f.fld(), 1, n, v, width);
}

// A record number of -1 is answered before the field's handle is asked for, so it causes no lookup
// and no message. A field that cannot be resolved answers false.
bool pdIsRecordOf(ModelField& f, int IAREC) {
  if (IAREC == -1) return false;
  const int tab = f.tab();
  return tab != -1 && DSRECOK(IAREC, tab);
}

int pdTableOf(int IAREC) {
  // Table 0 is passed here instead of a table's handle, because the table is what is being asked
  // for. DSRECT runs after the record has been accepted.
  if (IAREC == -1 || !DSRECOK(IAREC, 0)) return -1;
  int idtab = -1;
  DSRECT(IAREC, idtab);
  return idtab;
}

bool pdCheckReference(ModelField& f, int IAREC, std::string_view heldIn) {
  if (IAREC == -1 || pdIsRecordOf(f, IAREC)) return true;
  MSGPUT("Damaged model database:");
  MSGPUT("the field");
  MSGADDTXT(1, heldIn);
  MSGADDTXT(1, "holds");
  MSGADDINT(1, IAREC);
  MSGADDTXT(1, "which is no record of table");
  // Shows the table part of the name: "EVENT.NAME" gives "EVENT". For a name without a dot, find
  // returns npos and substr keeps the whole name.
  MSGADDTXT(1, f.name().substr(0, f.name().find('.')));
  MSGUSE(2);
  return false;
}

void pdFixedInto(std::string& out, std::string_view text, int width) {
  // TEXT must not view OUT, whose room may move.
  const std::size_t size = static_cast<std::size_t>(std::max(width, 0));
  // At width 4, "ABCDEF" is cut to "ABCD" and "AB" gets two blanks. A width of zero or less gives
  // an empty text.
  const std::size_t used = std::min(text.size(), size);
  out.assign(size, ' ');
  std::copy_n(text.begin(), used, out.begin());
}

std::string pdFixed(std::string_view text, int width) {
  std::string t;
  pdFixedInto(t, text, width);
  return t;
}

std::string pdTrimmed(std::string_view text) { return std::string(trimBlanks(text)); }

void pdUpperKeyInto(std::string& out, std::string_view name, int width) {
  pdFixedInto(out, name, width);
  // The padding is blank, which has no upper case: only the name's own
  // characters are raised (a coordinate name is a few characters in 25).
  const std::size_t used = std::min(name.size(), out.size());
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char above 127 may be.
  for (std::size_t k = 0; k < used; ++k)
    out[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[k])));
}

std::string pdUpperKey(std::string_view name, int width) {
  std::string t;
  pdUpperKeyInto(t, name, width);
  return t;
}

}  // namespace kestra
