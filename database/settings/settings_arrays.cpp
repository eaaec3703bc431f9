// Array settings: put, get, count and delete by key or pattern.
#include "database/settings/settings_arrays.hpp"

#include <algorithm>
#include <vector>

#include "base/text/fixed_text.hpp"
#include "base/util_helpers.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_tables.hpp"

namespace kestra {
namespace {

constexpr int kArrayFields = 3;  // NFL of every array record
// Caps how many record addresses are gathered before a delete pass. With 45 matching keys the
// prefix branch of DADELRC works through 20, 20 and 5 records, searching the prefix three times.
constexpr std::size_t kDeleteBatch = 20;

// The element operations of the dynamic arrays, by value type; texts carry
// their element length.
struct IntAccess {
  void operator()(int code, int tab, int rec, int fld, int pos, int& n, std::span<int> v) const {
    DEDYIA(code, tab, rec, fld, pos, n, v);
  }
};
struct DoubleAccess {
  void operator()(int code, int tab, int rec, int fld, int pos, int& n, std::span<double> v) const {
    DEDYAD(code, tab, rec, fld, pos, n, v);
  }
};
struct TextAccess {
  int elemlen;
  void operator()(int code, int tab, int rec, int fld, int pos, int& n, std::span<std::string> v) const {
    DEDYAC(code, tab, rec, fld, pos, n, v, elemlen);
  }
};

// The number of values of the record's array; 0 when it has none.
int countOf(const DaTableNumbers& n, int rec) {
  int ladec = 0;
  int lause = 0;
  int lsdec = 0;
  int lsuse = 0;
  // Of the declared and used lengths returned, only the used length of the array field counts as
  // the number of values; a negative one is taken as 0.
  DSDYCNT(n.tab, rec, n.arr, ladec, lause, lsdec, lsuse);
  return std::max(lause, 0);
}

template <typename T, typename Access>
void putArray(DaTab t, std::string_view KEY, std::span<const T> VALUES, int POSITION, int& STATUS,
              const Access& access) {
  STATUS = 0;
  // Stays in scope until the function returns, so the table numbers, the key search and the record
  // accesses all run under the same switch.
  DaSwitch sw;
  const DaTableNumbers& n = daTableNumbers(t);
  if (!n.known) {
    STATUS = -1;
    return;
  }
  // The search and the stored key field use this same normalised form, so a record created here is
  // found again by later calls.
  std::string key = daNormalKey(KEY, daKeyWidth(t));
  // The element operations take writable arrays; they only read them on a put.
  std::vector<T> values(VALUES.begin(), VALUES.end());
  const int count = static_cast<int>(values.size());
  int rec = daFindKey(n, key);
  if (rec == JNOADR) {
    DSDYINIT(n.tab, rec, STATUS);
    if (STATUS != 0) return;
    int keyLen = static_cast<int>(key.size());
    DSXCS1(JPUT, n.tab, rec, n.key, key, keyLen);
    int nfl = kArrayFields;
    DSXIS1(JPUT, n.tab, rec, n.nfl, nfl);
    // The key and NFL are already written, so an empty VALUES still creates the setting: DAEXIST
    // then finds it, while its count is 0.
    if (count < 1) return;
    int m = count;
    // A new record has no held values to compare with, so a POSITION above 1 goes to the put
    // unchanged instead of turning into an append.
    access(JPUT, n.tab, rec, n.arr, std::max(POSITION, 1), m, std::span<T>(values));
    return;
  }
  if (count < 1) return;
  const int held = countOf(n, rec);
  if (POSITION >= 1 && POSITION <= held) {
    // With 5 values held, POSITION 4 and 4 new values, min(4, 5 - 4 + 1) = 2 are replaced in place
    // and the other 2 are appended as values 6 and 7.
    const int replaced = std::min(count, held - POSITION + 1);
    int m = replaced;
    access(JPUT, n.tab, rec, n.arr, POSITION, m,
           std::span<T>(values).subspan(0, static_cast<std::size_t>(replaced)));
    if (count > replaced) {
      int rest = count - replaced;
      access(JAPP, n.tab, rec, n.arr, POSITION, rest,
             std::span<T>(values).subspan(static_cast<std::size_t>(replaced)));
    }
    return;
  }
  // Reached when POSITION is below 1 or beyond the held values. With 5 held and POSITION 9 the
  // first new value becomes number 6, so no gap arises.
  int m = count;
  access(JAPP, n.tab, rec, n.arr, POSITION, m, std::span<T>(values));
}

template <typename T, typename Access>
void getArray(DaTab t, std::string_view KEY, int POSITION, int& N, std::span<T> VALUES, int& STATUS,
              const Access& access) {
  STATUS = 0;
  const int start = std::max(POSITION, 1);
  DaSwitch sw;
  const DaTableNumbers& n = daTableNumbers(t);
  const int rec = daFindKey(n, daNormalKey(KEY, daKeyWidth(t)));
  if (rec == JNOADR) {
    STATUS = -1;
    N = 0;
    return;
  }
  // A start beyond the last value ends with N 0 and STATUS 0, which tells it apart from a missing
  // key with STATUS -1.
  const int available = countOf(n, rec) - start + 1;
  if (available <= 0) {
    N = 0;
    return;
  }
  // With 10 values held and POSITION 8, 3 are available, so N = 5 is lowered to 3. If VALUES has
  // room for 2, then 2 are delivered and STATUS becomes 1.
  const int wanted = (N > 0 && N < available) ? N : available;
  // The limit is applied while the size is still a size_t, before the narrowing to int.
  const int capacity =
      static_cast<int>(std::min<std::size_t>(VALUES.size(), static_cast<std::size_t>(JMXINT)));
  int deliver = wanted;
  if (wanted > capacity) {
    deliver = capacity;
    STATUS = wanted - capacity;
  }
  // An empty VALUES ends here with N 0 and STATUS already holding the full number wanted, so such
  // a call can serve to ask for the size needed.
  if (deliver < 1) {
    N = 0;
    return;
  }
  if constexpr (std::is_same_v<T, std::string>) {
    for (int k = 0; k < deliver; ++k) VALUES[static_cast<std::size_t>(k)].clear();
  }
  int m = deliver;
  access(JGET, n.tab, rec, n.arr, start, m, VALUES.subspan(0, static_cast<std::size_t>(deliver)));
  // The count handed back by the access is reported, not the one asked for, so N can be lower than
  // deliver.
  N = std::max(m, 0);
}

int countArray(DaTab t, std::string_view KEY) {
  DaSwitch sw;
  const DaTableNumbers& n = daTableNumbers(t);
  const int rec = daFindKey(n, daNormalKey(KEY, daKeyWidth(t)));
  // A missing key and an empty array both give 0; DAEXIST tells them apart.
  if (rec == JNOADR) return 0;
  return countOf(n, rec);
}

void deleteArrays(DaTab t, std::string_view KEY) {
  DaSwitch sw;
  const DaTableNumbers& n = daTableNumbers(t);
  if (!n.known) return;
  // DADELRC opens no switch of its own and uses the table and field numbers as given, hence the
  // switch and the known test before this call.
  DADELRC(KEY, n.tab, n.key);
}

// The record's key, upper-cased, in its 24-character field.
std::string readKey(int tab, int rec, int fld, int width) {
  // The full width is kept and the used length ignored, because DADELRC compares the result with a
  // pattern of the same width.
  std::string key(static_cast<std::size_t>(width), ' ');
  int used = 0;
  DSXCS1(JGET, tab, rec, fld, key, used);
  UTUPCASE(key);
  return key;
}

void deleteAll(int tab, const std::vector<int>& batch) {
  // Records are named by address, not by index position, since positions shift with each deletion.
  for (int rec : batch) DSRECDD(tab, rec);
}

}  // namespace

void DAPUIA(std::string_view KEY, std::span<const int> VALUES, int POSITION, int& STATUS) {
  putArray(DaTab::DIA, KEY, VALUES, POSITION, STATUS, IntAccess{});
}
void DAPUDA(std::string_view KEY, std::span<const double> VALUES, int POSITION, int& STATUS) {
  putArray(DaTab::DDA, KEY, VALUES, POSITION, STATUS, DoubleAccess{});
}
void DAPUTA(std::string_view KEY, std::span<const std::string> VALUES, int ELEMLEN, int POSITION,
            int& STATUS) {
  putArray(DaTab::DCA, KEY, VALUES, POSITION, STATUS, TextAccess{ELEMLEN});
}

void DAGEIA(std::string_view KEY, int POSITION, int& N, std::span<int> VALUES, int& STATUS) {
  getArray(DaTab::DIA, KEY, POSITION, N, VALUES, STATUS, IntAccess{});
}
void DAGEDA(std::string_view KEY, int POSITION, int& N, std::span<double> VALUES, int& STATUS) {
  getArray(DaTab::DDA, KEY, POSITION, N, VALUES, STATUS, DoubleAccess{});
}
void DAGETA(std::string_view KEY, int POSITION, int& N, std::span<std::string> VALUES, int ELEMLEN,
            int& STATUS) {
  getArray(DaTab::DCA, KEY, POSITION, N, VALUES, STATUS, TextAccess{ELEMLEN});
}

int DANVIA(std::string_view KEY) { return countArray(DaTab::DIA, KEY); }
int DANVDA(std::string_view KEY) { return countArray(DaTab::DDA, KEY); }
int DANVTA(std::string_view KEY) { return countArray(DaTab::DCA, KEY); }

void DADELIA(std::string_view KEY) { deleteArrays(DaTab::DIA, KEY); }
void DADELDA(std::string_view KEY) { deleteArrays(DaTab::DDA, KEY); }
void DADELTA(std::string_view KEY) { deleteArrays(DaTab::DCA, KEY); }

void DADELRC(std::string_view KEY, int IDTAB, int IDFLD) {
  constexpr int width = 24;
  const std::string pattern = daNormalKey(KEY, width);
  // The position is found in KEY but applied to the pattern. This holds because normalising cuts
  // or pads at the end and changes case, leaving characters in place.
  const std::size_t wild = KEY.find_first_of("*&");
  if (wild == std::string_view::npos) {
    int ixkey = 0;
    int rec = JNOADR;
    DSFINDC(IDTAB, IDFLD, pattern, ixkey, rec);
    if (rec != JNOADR) DSRECDD(IDTAB, rec);
    return;
  }
  if (wild == 0) {
    // No prefix to search by: every record is read, the next address taken
    // before the current record may go.
    int rec = JNOADR;
    // Starting from JNOADR asks for the first record; passing an address asks for the one after
    // it.
    DSADAD(IDTAB, JALLNX, rec);
    while (rec != JNOADR) {
      int next = rec;
      DSADAD(IDTAB, JALLNX, next);
      if (STRWILD(readKey(IDTAB, rec, IDFLD, width), pattern)) DSRECDD(IDTAB, rec);
      rec = next;
    }
    return;
  }
  // A literal prefix: only the keys that begin with it are read, from the
  // first one not below it in the key index. Deleting moves the index, so
  // after each batch the prefix is searched again.
  const std::size_t p = std::min<std::size_t>(wild, width);
  std::string prefix = pattern.substr(0, p);
  prefix.resize(width, ' ');
  std::vector<int> batch;
  for (;;) {
    int ixkey = 0;
    int found = JNOADR;
    // Only the index position matters here, so the scan can start even when no key equals the
    // padded prefix. A position of 0 or less means there is nothing to scan.
    DSFINDC(IDTAB, IDFLD, prefix, ixkey, found);
    if (ixkey <= 0) return;
    int last = 0;
    // Read anew in each round, as the previous batch has shortened the index.
    DSNREC(IDTAB, last);
    bool full = false;
    for (int pos = ixkey; pos <= last; ++pos) {
      int rec = JNOADR;
      DSADIX(IDTAB, IDFLD, JNONE, pos, rec);
      const std::string key = readKey(IDTAB, rec, IDFLD, width);
      if (STRWILD(key, pattern)) {
        batch.push_back(rec);
        if (batch.size() == kDeleteBatch) {
          full = true;
          break;
        }
      } else if (key.compare(0, p, prefix, 0, p) != 0) {
        break;  // the index is in key order: no later key can match
      }
    }
    deleteAll(IDTAB, batch);
    batch.clear();
    // A batch that did not fill means the scan reached the end of the prefix range. Exactly 20
    // matches cost one more round, which finds none and ends here or at the position test.
    if (!full) return;
  }
}

}  // namespace kestra
