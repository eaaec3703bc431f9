// Dictionary and administration tables.
#include "database/records/dictionary.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "base/util_helpers.hpp"
#include "database/common_area.hpp"
#include "database/internal.hpp"
#include "database/records/record_blocks.hpp"
#include "database/records/key_index.hpp"
#include "database/records/records.hpp"
#include "database/records/tables.hpp"

namespace kestra {
namespace {

// What a search of the current directory's description found, and when:
// the description and the dictionary's records change only by definitions,
// new names and another directory, so a search is not repeated while none
// of those happened (the model's routines look names up many times a
// command).
struct DescriptionStamp {
  long long epoch = -1;
  long long edits = -1;
  int slot = -1;
  bool operator==(const DescriptionStamp&) const = default;
};
DescriptionStamp descriptionNow() { return {dsDirectoryEpoch(), dsDescriptionEdits(), IC(kCCDIR)}; }

// Numbers are reused by DSIDFND only while the stamp taken at the search still equals the present
// one.
struct FoundDictionary {
  DescriptionStamp stamp;
  DictionaryNumbers numbers;
};
// The dictionary's entries by padded name, for the dictionary and record
// count they were read from.
struct NameMemo {
  DescriptionStamp stamp;
  int idtab = 0;
  int key = 0;
  int tbl = 0;
  int records = -1;
  // The values are the three integers of ID.TBL: table, field (-1 for a table entry) and dynamic
  // kind.
  std::unordered_map<std::string, std::array<int, 3>> entries;
};
struct DictionaryState {
  DictionaryNumbers numbers;  // of the dictionary ID
  FoundDictionary found;      // the last DSIDFND that found one
  NameMemo names;
};
DictionaryState g_dictionary;

// The first dictionary record of each table, found once per directory.
struct IdRecordCache {
  long long epoch = -1;
  int slot = -1;
  // Dictionary record count at the time of filling; DSIDFT refills when it differs, so added names
  // are seen.
  int idRecords = -1;
  int highest = 0;
  // Indexed directly by table number 1 to 256; element 0 is not used, and -1 means no field record
  // was met.
  std::array<int, 257> first{};
};
IdRecordCache g_idRecordCache;

std::string pad(std::string_view s, std::size_t n) {
  std::string t(s.substr(0, n));
  t.resize(n, ' ');
  return t;
}

// Both sides are trimmed so that the blank padding of the stored name does not count.
bool nameIs(long long first, std::string_view name) { return dsTrim(icUnpackText(first, 4)) == dsTrim(name); }

// Finds a dictionary record by name (16 characters compared).
int findName(std::string_view name) {
  // Numbers still 0 mean no dictionary is current; callers then see the same -1 as for a name not
  // entered.
  if (g_dictionary.numbers.idtab < 1 || g_dictionary.numbers.key < 1) return -1;
  int ix = 0;
  int a = -1;
  DSFINDC(g_dictionary.numbers.idtab, g_dictionary.numbers.key, pad(name.substr(0, 16), JMXCKY), ix, a);
  return a;
}

// Does not look for an existing entry, so DSIDSAV calls findName first to avoid duplicates.
int addName(std::string_view name, const std::array<int, 3>& values) {
  int a = -1;
  int ierr = 0;
  DSRECN(g_dictionary.numbers.idtab, a, ierr);
  if (ierr != 0) return -1;
  dsPutText(g_dictionary.numbers.idtab, a, g_dictionary.numbers.key, pad(name, 16));
  dsPutInts(g_dictionary.numbers.idtab, a, g_dictionary.numbers.tbl, values);
  return 0;
}

}  // namespace

const DictionaryNumbers& dsDictionary() { return g_dictionary.numbers; }

void dsResetDictionary() {
  g_dictionary.numbers = DictionaryNumbers{};
  g_dictionary.found = FoundDictionary{};
  g_dictionary.names = NameMemo{};
}

void DSIDDEF(int& IERR) {
  IERR = 0;
  int idtab = 0;
  DSTAB(idtab, "ID", JINIT, "");
  int key = 0;
  int iktab = 0;
  DSFLD(key, "ID.KEY", JCKEY, iktab, 100, JNONE, 16, "");
  int tbl = 0;
  int none = JNONE;
  DSFLD(tbl, "ID.TBL", JIARF, none, JNONE, 3, JNONE, "");
  // The block length repeats the 100 given to DSFLD above; the two must stay equal. DSIDFND reads
  // it from the field description instead.
  g_dictionary.numbers = {idtab, key, tbl, iktab, 100};
}

void DSADMDEF(int& IERR) {
  IERR = 0;
  int idtab = 0;
  DSTAB(idtab, "ADM", JINIT, "Data Base Administration");
  struct Def {
    std::string_view name;
    std::string_view text;
    int kind;
    int lsfld;
    int lafld;
  };
  static const std::array<Def, 8> defs = {{
      {"ADM.APN", "Application name", JCKEY, 16, JNONE},
      {"ADM.DBV", "Application data structure version", JIVAR, JNONE, JNONE},
      {"ADM.APV", "Application version identification", JCVAF, 16, JNONE},
      {"ADM.DSV", "Version id of file handling system (DS)", JCVAF, 16, JNONE},
      {"ADM.USR", "User names", JCAFF, 72, 2},
      {"ADM.DTE", "Database dates", JCAFF, 24, 2},
      {"ADM.TTL", "Database title", JCVAF, 72, JNONE},
      {"ADM.GRD", "Default graphics device", JCAFF, 16, 3},
  }};
  for (const Def& d : defs) {
    int f = 0;
    // Only ADM.APN is a key field and gets 0 here with block length 100, as ID.KEY does; the
    // others get JNONE for both. Being declared inside the loop, the variable starts afresh for
    // each field.
    int iktab = d.kind == JCKEY ? 0 : JNONE;
    DSFLD(f, d.name, d.kind, iktab, d.kind == JCKEY ? 100 : JNONE, d.lafld, d.lsfld, d.text);
  }
}

void DSIDSAV(int& IERR) {
  IERR = 0;
  if (g_dictionary.numbers.idtab < 1) {
    IERR = kDictMissing;
    return;
  }
  const int mxtab = DCT(kMXTAB);
  const int mxfld = DCT(kMXFLD);
  for (int t = 1; t <= mxtab; ++t) {
    if (TAB(t, kICODE) != JAPPL) continue;
    // Table descriptions lie 29 words apart and field descriptions 31, so the name of table 3
    // starts 87 + kNMTAB words after IC(kOFTAB). The LL suffix makes the sum 64 bits wide.
    const std::string name = icUnpackText(IC(kOFTAB) + 29LL * t + kNMTAB, 4);
    if (findName(name) != -1) continue;
    // Field number -1 marks a table entry: DSIDFT skips such records, and DSFINDNM rejects them as
    // not being a key field.
    if (addName(name, {t, -1, 0}) != 0) {
      IERR = kDictMissing;
      return;
    }
  }
  // Fields are entered in ascending number. Readers such as DSRECDD start at a table's first field
  // record and stop at the first record of another table, so they see only an unbroken run of that
  // table's records.
  for (int f = 1; f <= mxfld; ++f) {
    if (FLD(f, kKDFLD) == 0) continue;
    const std::string name = icUnpackText(IC(kOFFLD) + 31LL * f + kNMFLD, 4);
    if (findName(name) != -1) continue;
    const int dyn = dsDynamicKind(f);
    // Kinds other than the four dynamic arrays are stored as 0, which tells DSRECDD that the field
    // has no chain to free.
    const int kind = (dyn == JIARD || dyn == JRARD || dyn == JDARD || dyn == JCARD) ? dyn : 0;
    if (addName(name, {FLD(f, kIDTBF), f, kind}) != 0) {
      IERR = kDictMissing;
      return;
    }
  }
}

void DSIDFND(int& IERR) {
  IERR = 0;
  const DescriptionStamp now = descriptionNow();
  // Only successful searches are remembered; a directory without a dictionary is searched again on
  // each call.
  if (g_dictionary.found.stamp == now) {
    g_dictionary.numbers = g_dictionary.found.numbers;
    return;
  }
  DictionaryNumbers d;
  const int mxtab = DCT(kMXTAB);
  const int mxfld = DCT(kMXFLD);
  for (int t = 1; t <= mxtab && d.idtab == 0; ++t)
    if (TAB(t, kICODE) == JAPPL && nameIs(IC(kOFTAB) + 29LL * t + kNMTAB, "ID")) d.idtab = t;
  for (int f = 1; f <= mxfld; ++f) {
    if (FLD(f, kKDFLD) == 0) continue;
    const long long nm = IC(kOFFLD) + 31LL * f + kNMFLD;
    if (d.key == 0 && nameIs(nm, "ID.KEY") && FLD(f, kKDFLD) == JCKEY) d.key = f;
    // At least three integers are required because each entry is read and written as table, field
    // and kind.
    if (d.tbl == 0 && nameIs(nm, "ID.TBL") && FLD(f, kKDFLD) == JIARF && FLD(f, kLAFLD) >= 3) d.tbl = f;
  }
  // The names alone do not suffice: both fields must also belong to the ID table found, or the
  // numbers would mix two tables.
  if (d.idtab == 0 || d.key == 0 || d.tbl == 0 || FLD(d.key, kIDTBF) != d.idtab ||
      FLD(d.tbl, kIDTBF) != d.idtab) {
    IERR = kDictMissing;
    return;
  }
  d.keyTab = FLD(d.key, kIKTAB);
  d.lblck = FLD(d.key, kLBLCK);
  g_dictionary.numbers = d;
  g_dictionary.found = {now, d};
}

void DSFLDID(std::string_view NAME, int& IDTAB, int& IDFLD, int& KIND, int& IERR) {
  IERR = 0;
  const DictionaryNumbers& d = g_dictionary.numbers;
  NameMemo& memo = g_dictionary.names;
  // The table number is checked before RCA is read with it; numbers left from another directory
  // may exceed this one's table count.
  const bool dictionary = d.idtab >= 1 && d.idtab <= DCT(kMXTAB) && IC(kCCDIR) >= 1;
  const int records = dictionary ? RCA(d.idtab, kNOREC) : -1;
  const DescriptionStamp now = descriptionNow();
  // A changed description, directory, set of dictionary numbers or record count discards all
  // remembered names at once.
  if (!(memo.stamp == now) || memo.idtab != d.idtab || memo.key != d.key || memo.tbl != d.tbl ||
      memo.records != records) {
    memo = NameMemo{now, d.idtab, d.key, d.tbl, records, {}};
  }
  // Only names found are kept: a name missing now may be entered later,
  // which changes the record count.
  std::string key = pad(NAME.substr(0, 16), JMXCKY);
  std::array<int, 3> v{};
  if (const auto known = memo.entries.find(key); dictionary && known != memo.entries.end()) {
    v = known->second;
  } else {
    const int a = findName(NAME);
    if (a == -1) {
      IERR = kDictMissing;
      return;
    }
    // The first use of a name reads its record; later ones take the values from the memo until it
    // is discarded.
    dsGetInts(d.idtab, a, d.tbl, v);
    if (dictionary) memo.entries.emplace(std::move(key), v);
  }
  IDTAB = v[0];
  IDFLD = v[1];
  KIND = v[2];
}

int DSFINDNM(std::string_view NAME, int MODE, std::span<const int> IKEY, std::string_view TEXT, int& IERR) {
  int idtab = 0;
  int idfld = 0;
  int kind = 0;
  IERR = 0;
  DSFLDID(NAME, idtab, idfld, kind, IERR);
  // A plain table name is in the dictionary but has field -1, so it also ends with status 2.
  if (IERR != 0 || idfld < 1) {
    IERR = 2;
    return -1;
  }
  int ix = 0;
  int iarec = -1;
  if (MODE == 1) {
    DSFINDI(idtab, idfld, IKEY.empty() ? 0 : IKEY[0], ix, iarec);
  } else if (MODE <= 0) {
    std::string padded(TEXT);
    // Shorter texts are padded to JMXCKY, the length findName also uses for its keys; longer ones
    // are passed on uncut.
    if (padded.size() < static_cast<std::size_t>(JMXCKY)) padded.resize(JMXCKY, ' ');
    DSFINDC(idtab, idfld, padded, ix, iarec);
  } else {
    const std::string_view t = dsTrim(TEXT);
    const int sign = t == "FORWARD" ? JFORWD : (t == "REVERSE" ? JREVER : JNONE);
    const int len = MODE > static_cast<int>(IKEY.size()) ? static_cast<int>(IKEY.size()) : MODE;
    DSKIA1(idtab, idfld, sign, IKEY.subspan(0, static_cast<std::size_t>(len)), MODE, ix, iarec);
  }
  IERR = iarec == -1 ? 1 : 0;
  return iarec;
}

void DSIDFT(int IDTAB, int& IAREC) {
  IAREC = -1;
  if (IDTAB < 1) return;
  const DictionaryNumbers& d = dsDictionary();
  if (d.idtab < 1 || IC(kCCDIR) < 1 || d.idtab > DCT(kMXTAB)) return;
  const int nrec = RCA(d.idtab, kNOREC);
  if (g_idRecordCache.epoch != dsDirectoryEpoch() || g_idRecordCache.slot != IC(kCCDIR) ||
      g_idRecordCache.idRecords != nrec) {
    g_idRecordCache.first.fill(-1);
    g_idRecordCache.highest = 0;
    int a = -1;
    // The record count bounds the walk, so a chain that loops back on itself cannot hold it here.
    for (int k = 0; k < nrec; ++k) {
      DSADAD(d.idtab, JALLNX, a);
      if (a == -1) break;
      std::array<int, 3> tbl{};
      dsGetInts(d.idtab, a, d.tbl, tbl);
      // Table entries are passed over, so the first record kept is that of a field: of {7, -1, 0}
      // and then {7, 12, 0}, the second is cached for table 7.
      if (tbl[1] >= 0 && tbl[0] >= 1) {
        if (tbl[0] <= 256 && g_idRecordCache.first[static_cast<std::size_t>(tbl[0])] == -1)
          g_idRecordCache.first[static_cast<std::size_t>(tbl[0])] = a;
        // Numbers above 256 count as 256. With tables 3 and 300, highest is 256 while its element
        // is still -1, and the search beyond the cache then starts from the first record.
        g_idRecordCache.highest = std::max(g_idRecordCache.highest, std::min(tbl[0], 256));
      }
    }
    g_idRecordCache.epoch = dsDirectoryEpoch();
    g_idRecordCache.slot = IC(kCCDIR);
    g_idRecordCache.idRecords = nrec;
  }
  if (IDTAB <= 256) {
    IAREC = g_idRecordCache.first[static_cast<std::size_t>(IDTAB)];
    return;
  }
  // Beyond the cache: step on in storage order from the highest cached table.
  int a = g_idRecordCache.highest >= 1
              ? g_idRecordCache.first[static_cast<std::size_t>(g_idRecordCache.highest)]
              : -1;
  if (a == -1) DSADAD(d.idtab, JALLNX, a);
  for (int k = 0; k < nrec && a != -1; ++k) {
    std::array<int, 3> tbl{};
    dsGetInts(d.idtab, a, d.tbl, tbl);
    // The same test as in filling the cache, so large table numbers also yield a field record and
    // not the table entry.
    if (tbl[0] == IDTAB && tbl[1] >= 0) {
      IAREC = a;
      return;
    }
    DSADAD(d.idtab, JALLNX, a);
  }
}

}  // namespace kestra
