// Scalar settings: define, get, change, reset and the existence test.
#include "database/settings/settings_scalar.hpp"

#include <array>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/common_area.hpp"
#include "database/constants.hpp"
#include "database/internal.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_tables.hpp"

namespace kestra {
namespace {

constexpr int kTextWidth = 80;
constexpr int kSingleFields = 5;  // NFL of every single-value record
constexpr std::string_view kResetAll = "**** RESET ****";

std::string textField(std::string_view value) {
  std::string t(value.substr(0, kTextWidth));
  t.resize(kTextWidth, ' ');
  return t;
}

// A text longer than its 80-character field (a folder's path) keeps the rest
// in a text array setting beside it, in 80-character pieces, one for the
// default and one for the current value: the record keeps its layout, so
// files written before (which hold no such array) read as they always did.
constexpr std::string_view kDefaultRest = " DEF+";
constexpr std::string_view kCurrentRest = " CUR+";

std::string restKey(std::string_view KEY, std::string_view which) {
  return daNormalKey(KEY, daKeyWidth(DaTab::DCC)) + std::string(which);
}

// Replaces the rest kept under KEY and WHICH by REST (none when empty).
void storeRest(std::string_view KEY, std::string_view which, std::string_view rest) {
  const std::string key = restKey(KEY, which);
  if (DAEXIST("TA", key)) DADELTA(key);
  std::vector<std::string> pieces;
  for (std::size_t from = 0; from < rest.size(); from += kTextWidth) {
    pieces.emplace_back(textField(rest.substr(from)));
  }
  if (pieces.empty()) return;
  int status = 0;
  DAPUTA(key, pieces, kTextWidth, 1, status);
}

void putRest(std::string_view KEY, std::string_view which, std::string_view value) {
  const std::string_view text = trimBlanks(value);
  storeRest(KEY, which, text.size() > kTextWidth ? text.substr(kTextWidth) : std::string_view());
}

std::string getRest(std::string_view KEY, std::string_view which) {
  const std::string key = restKey(KEY, which);
  int n = DANVTA(key);
  if (n <= 0) return {};
  std::vector<std::string> pieces(static_cast<std::size_t>(n), std::string(kTextWidth, ' '));
  int status = 0;
  DAGETA(key, 1, n, pieces, kTextWidth, status);
  std::string rest;
  for (int k = 0; k < n; ++k) rest += textField(pieces[static_cast<std::size_t>(k)]);
  return rest;
}

// The current value's rest becomes the default's.
void copyDefaultRest(std::string_view KEY) { storeRest(KEY, kCurrentRest, getRest(KEY, kDefaultRest)); }

// The table and the names its messages use, by value type.
template <typename T>
struct Kind;
template <>
struct Kind<int> {
  static constexpr DaTab tab = DaTab::DIC;
  static constexpr std::string_view what = "Integer Value";
  static constexpr std::string_view get = "DAGEIC", change = "DACHIC", reset = "DARSIC";
};
template <>
struct Kind<float> {
  static constexpr DaTab tab = DaTab::DRC;
  static constexpr std::string_view what = "Real Value";
  static constexpr std::string_view get = "DAGERC", change = "DACHRC", reset = "DARSRC";
};
template <>
struct Kind<double> {
  static constexpr DaTab tab = DaTab::DDC;
  static constexpr std::string_view what = "Double prec. Value";
  static constexpr std::string_view get = "DAGEDC", change = "DACHDC", reset = "DARSDC";
};
template <>
struct Kind<std::string> {
  static constexpr DaTab tab = DaTab::DCC;
  static constexpr std::string_view what = "Text Value";
  static constexpr std::string_view get = "DAGETC", change = "DACHTC", reset = "DARSTC";
};

// One value field of a record, through the record access of its type; texts
// travel as 80-character fields.
void fieldGet(int tab, int rec, int fld, int& v) { DSXIS1(JGET, tab, rec, fld, v); }
void fieldGet(int tab, int rec, int fld, float& v) { DSXRS1(JGET, tab, rec, fld, v); }
void fieldGet(int tab, int rec, int fld, double& v) { DSXDS1(JGET, tab, rec, fld, v); }
void fieldGet(int tab, int rec, int fld, std::string& v) {
  v.assign(kTextWidth, ' ');
  int used = 0;
  DSXCS1(JGET, tab, rec, fld, v, used);
}
void fieldPut(int tab, int rec, int fld, int v) { DSXIS1(JPUT, tab, rec, fld, v); }
void fieldPut(int tab, int rec, int fld, float v) { DSXRS1(JPUT, tab, rec, fld, v); }
void fieldPut(int tab, int rec, int fld, double v) { DSXDS1(JPUT, tab, rec, fld, v); }
void fieldPut(int tab, int rec, int fld, const std::string& v) {
  std::string t = textField(v);
  int used = kTextWidth;
  DSXCS1(JPUT, tab, rec, fld, t, used);
}

// The two-line message of a missing key: "<op>: Attempt to <verb> a
// non-existing <what>" and "<op>: Key: <key>" (stars when the key is longer
// than its 16-character field). EXTRA adds the fields of the change messages.
template <typename Extra>
void reportMissing(std::string_view op, std::string_view verb, std::string_view what, std::string_view KEY,
                   std::string_view keyTail, Extra extra) {
  std::string first(op);
  first += ": Attempt to ";
  first += verb;
  first += " a non-existing ";
  first += what;
  MSGPUT(first);
  std::string second(op);
  second += ": Key: $$$$$$$$$$$$$$$$";
  second += keyTail;
  MSGPUT(second);
  MSGFLDTXT(KEY);
  extra();
  MSGUSE(-1);
}

void reportMissing(std::string_view op, std::string_view verb, std::string_view what, std::string_view KEY) {
  reportMissing(op, verb, what, KEY, "", [] {});
}

template <typename T>
void defineValue(std::string_view KEY, const T& VALUE, std::string_view MODE, int& STATUS) {
  STATUS = 0;
  DaSwitch sw;
  const DaTableNumbers& n = daTableNumbers(Kind<T>::tab);
  if (!n.known) {
    STATUS = -1;
    return;
  }
  std::string key = daNormalKey(KEY, daKeyWidth(Kind<T>::tab));
  if (daFindKey(n, key) != JNOADR) return;
  int rec = JNOADR;
  DSRECN(n.tab, rec, STATUS);
  if (STATUS != 0) return;
  int keyLen = static_cast<int>(key.size());
  DSXCS1(JPUT, n.tab, rec, n.key, key, keyLen);
  int nfl = kSingleFields;
  int res = trimBlanks(MODE) == "RESET" ? 1 : 0;
  if constexpr (std::is_same_v<T, int>) {
    int def = VALUE;
    int cur = VALUE;
    DSXIS4(JPUT, n.tab, rec, n.nfl, nfl, n.def, def, n.cur, cur, n.res, res);
  } else {
    DSXIS2(JPUT, n.tab, rec, n.nfl, nfl, n.res, res);
    if constexpr (std::is_same_v<T, float>) {
      float def = VALUE;
      float cur = VALUE;
      DSXRS2(JPUT, n.tab, rec, n.def, def, n.cur, cur);
    } else if constexpr (std::is_same_v<T, double>) {
      double def = VALUE;
      double cur = VALUE;
      DSXDS2(JPUT, n.tab, rec, n.def, def, n.cur, cur);
    } else {
      std::string def = textField(VALUE);
      std::string cur = def;
      int ldef = kTextWidth;
      int lcur = kTextWidth;
      DSXCS2(JPUT, n.tab, rec, n.def, def, ldef, n.cur, cur, lcur);
    }
  }
}

// The record of KEY in the table of T under the switch, or JNOADR.
template <typename T>
int findValue(std::string_view KEY, const DaTableNumbers*& numbers) {
  numbers = &daTableNumbers(Kind<T>::tab);
  return daFindKey(*numbers, daNormalKey(KEY, daKeyWidth(Kind<T>::tab)));
}

// Reads CUR into VALUE; false (after the message) when the key is missing.
template <typename T>
bool getValue(std::string_view KEY, T& VALUE) {
  DaSwitch sw;
  const DaTableNumbers* n = nullptr;
  const int rec = findValue<T>(KEY, n);
  if (rec == JNOADR) {
    reportMissing(Kind<T>::get, "get", Kind<T>::what, KEY);
    return false;
  }
  fieldGet(n->tab, rec, n->cur, VALUE);
  return true;
}

template <typename T>
void changeValue(std::string_view KEY, const T& VALUE) {
  DaSwitch sw;
  const DaTableNumbers* n = nullptr;
  const int rec = findValue<T>(KEY, n);
  if (rec != JNOADR) {
    fieldPut(n->tab, rec, n->cur, VALUE);
    return;
  }
  constexpr std::string_view op = Kind<T>::change;
  if constexpr (std::is_same_v<T, std::string>) {
    reportMissing(op, "change", Kind<T>::what, KEY, "", [&VALUE] {
      std::string third(Kind<T>::change);
      third += ": Value: ";
      third.append(42, '$');
      MSGPUT(third);
      MSGFLDTXT(VALUE);
    });
  } else if constexpr (std::is_same_v<T, int>) {
    reportMissing(op, "change", Kind<T>::what, KEY, "   Value: $$$$$$$$$$", [&VALUE] { MSGFLDINT(VALUE); });
  } else {
    // A 10-character G field with three significant digits shows any real or
    // double value after "Value:" where an integer field would show none.
    reportMissing(op, "change", Kind<T>::what, KEY, "   Value: $$$$$$G$$$", [&VALUE] {
      if constexpr (std::is_same_v<T, float>) {
        MSGFLDREA(VALUE);
      } else {
        MSGFLDDBL(VALUE);
      }
    });
  }
}

// Sets CUR of the record back to DEF.
template <typename T>
void copyDefault(int tab, int rec, int def, int cur) {
  T value{};
  fieldGet(tab, rec, def, value);
  fieldPut(tab, rec, cur, value);
}

template <typename T>
void resetValue(std::string_view KEY) {
  DaSwitch sw;
  if (trimBlanks(KEY) == kResetAll) {
    const DaTableNumbers& n = daTableNumbers(Kind<T>::tab);
    if (!n.known) return;
    int status = 0;
    DSITER(n.tab, JNONE, JNONE, JALLNX, DARSRE, status);
    return;
  }
  const DaTableNumbers* n = nullptr;
  const int rec = findValue<T>(KEY, n);
  if (rec == JNOADR) {
    reportMissing(Kind<T>::reset, "reset", Kind<T>::what, KEY);
    return;
  }
  copyDefault<T>(n->tab, rec, n->def, n->cur);
}

}  // namespace

void DADFIC(std::string_view KEY, int VALUE, std::string_view MODE, int& STATUS) {
  defineValue(KEY, VALUE, MODE, STATUS);
}
void DADFRC(std::string_view KEY, float VALUE, std::string_view MODE, int& STATUS) {
  defineValue(KEY, VALUE, MODE, STATUS);
}
void DADFDC(std::string_view KEY, double VALUE, std::string_view MODE, int& STATUS) {
  defineValue(KEY, VALUE, MODE, STATUS);
}
void DADFTC(std::string_view KEY, std::string_view VALUE, std::string_view MODE, int& STATUS) {
  const bool existed = DAEXIST("TC", KEY);
  defineValue(KEY, std::string(VALUE), MODE, STATUS);
  if (existed || STATUS != 0 || !DAEXIST("TC", KEY)) return;
  putRest(KEY, kDefaultRest, VALUE);
  putRest(KEY, kCurrentRest, VALUE);
}

void DAGEIC(std::string_view KEY, int& VALUE) { getValue(KEY, VALUE); }
void DAGERC(std::string_view KEY, float& VALUE) { getValue(KEY, VALUE); }
void DAGEDC(std::string_view KEY, double& VALUE) { getValue(KEY, VALUE); }

bool daDoubleAtDefault(std::string_view KEY) {
  DaSwitch sw;
  const DaTableNumbers* n = nullptr;
  const int rec = findValue<double>(KEY, n);
  if (rec == JNOADR) return false;
  double def = 0.0, cur = 0.0;
  fieldGet(n->tab, rec, n->def, def);
  fieldGet(n->tab, rec, n->cur, cur);
  return cur == def;
}
namespace {

// What a text setting's whole value was read under: where the switch
// took the read (the current directory, the settings directory, the epoch
// of the directories) and the write stamps of the two tables that hold the
// value (its field and the rest of a long text). Every change of a record
// raises its table's stamp; an opening or a closing, with the rollback of a
// close, moves the epoch on.
struct TextReadStamp {
  long long epoch = -1;
  long long edits = -1;
  int checkLevel = -1;
  int slot = -1;
  DaSettingsPlace place;
  int textTab = 0;
  long long textWrites = -1;
  int restTab = 0;
  long long restWrites = -1;
  bool operator==(const TextReadStamp&) const = default;
};

TextReadStamp textReadStamp(int textTab, int restTab) {
  return {dsDirectoryEpoch(),
          dsDescriptionEdits(),
          dsCheckLevel(),
          dsCurrentSlot(),
          daSettingsPlace(),
          textTab,
          dsTableWriteStamp(textTab),
          restTab,
          dsTableWriteStamp(restTab)};
}

// The last text setting read whole: a dialog reads the same one (the
// current result's name) at every opening, and nothing changes it between.
// The accesses its reads counted are counted again at each answer, so that
// the file's counts are those of the reads.
struct LastText {
  bool known = false;
  TextReadStamp stamp;
  std::string key;  // normalised
  std::string text;
  RecordReadCounts reads;
};
LastText g_lastText;

// The stored text of KEY followed by its rest; false (after the message)
// when the key is missing.
bool wholeText(std::string_view KEY, std::string& text) {
  LastText& last = g_lastText;
  const std::string key = daNormalKey(KEY, daKeyWidth(DaTab::DCC));
  if (last.known && last.key == key && last.stamp == textReadStamp(last.stamp.textTab, last.stamp.restTab)) {
    if (!last.reads.empty()) {
      DaSwitch sw;
      last.reads.replay();
    }
    text = last.text;
    return true;
  }
  last.known = false;
  // The stamp is taken before the switch, as the next call compares it, and
  // before the reads, which change nothing.
  TextReadStamp stamp = textReadStamp(0, 0);
  RecordReadCounts reads;
  {
    DaSwitch sw;
    stamp.textTab = daTableNumbers(DaTab::DCC).tab;
    stamp.textWrites = dsTableWriteStamp(stamp.textTab);
    stamp.restTab = daTableNumbers(DaTab::DCA).tab;
    stamp.restWrites = dsTableWriteStamp(stamp.restTab);
    reads.start();
    if (!getValue(KEY, text)) return false;
    text += getRest(KEY, kCurrentRest);
    reads.stop();
  }
  last = {true, stamp, key, text, std::move(reads)};
  return true;
}

}  // namespace

void DAGETC(std::string_view KEY, std::string& VALUE) {
  std::string stored;
  if (!wholeText(KEY, stored)) return;
  // The caller's width decides: cut, or blank-padded beyond the text.
  stored.resize(VALUE.size(), ' ');
  VALUE = stored;
}

std::string daTextValue(std::string_view KEY) {
  std::string stored;
  if (!wholeText(KEY, stored)) return {};
  return std::string(trimBlanks(stored));
}

void DACHIC(std::string_view KEY, int VALUE) { changeValue(KEY, VALUE); }
void DACHRC(std::string_view KEY, float VALUE) { changeValue(KEY, VALUE); }
void DACHDC(std::string_view KEY, double VALUE) { changeValue(KEY, VALUE); }
void DACHTC(std::string_view KEY, std::string_view VALUE) {
  changeValue(KEY, std::string(VALUE));
  if (DAEXIST("TC", KEY)) putRest(KEY, kCurrentRest, VALUE);
}

void DARSIC(std::string_view KEY) { resetValue<int>(KEY); }
void DARSRC(std::string_view KEY) { resetValue<float>(KEY); }
void DARSDC(std::string_view KEY) { resetValue<double>(KEY); }
void DARSTC(std::string_view KEY) {
  resetValue<std::string>(KEY);
  if (trimBlanks(KEY) != kResetAll && DAEXIST("TC", KEY)) copyDefaultRest(KEY);
}

bool DAEXIST(std::string_view KIND, std::string_view KEY) {
  struct KindTable {
    std::string_view kind;
    DaTab tab;
  };
  static constexpr std::array<KindTable, 8> kinds = {{{"IC", DaTab::DIC},
                                                      {"RC", DaTab::DRC},
                                                      {"DC", DaTab::DDC},
                                                      {"TC", DaTab::DCC},
                                                      {"IA", DaTab::DIA},
                                                      {"RA", DaTab::DRA},
                                                      {"DA", DaTab::DDA},
                                                      {"TA", DaTab::DCA}}};
  const std::string_view kind = trimBlanks(KIND);
  for (const KindTable& k : kinds) {
    if (k.kind != kind) continue;
    DaSwitch sw;
    const DaTableNumbers& n = daTableNumbers(k.tab);
    return daFindKey(n, daNormalKey(KEY, daKeyWidth(k.tab))) != JNOADR;
  }
  return false;
}

void DARSRE(int MODE, int IDTAB, int IAREC, int& STATUS) {
  STATUS = 0;
  if (MODE != 2) return;
  struct Target {
    DaTab tab;
    void (*copy)(int, int, int, int);
  };
  static constexpr std::array<Target, 4> targets = {{{DaTab::DIC, copyDefault<int>},
                                                     {DaTab::DRC, copyDefault<float>},
                                                     {DaTab::DDC, copyDefault<double>},
                                                     {DaTab::DCC, copyDefault<std::string>}}};
  for (const Target& t : targets) {
    const DaTableNumbers& n = daTableNumbers(t.tab);
    if (!n.known || n.tab != IDTAB) continue;
    int res = 0;
    DSXIS1(JGET, n.tab, IAREC, n.res, res);
    if (res != 1) return;
    t.copy(n.tab, IAREC, n.def, n.cur);
    if (t.tab == DaTab::DCC) {
      std::string key(static_cast<std::size_t>(daKeyWidth(DaTab::DCC)), ' ');
      int used = 0;
      DSXCS1(JGET, n.tab, IAREC, n.key, key, used);
      copyDefaultRest(key);
    }
    return;
  }
  MSGPUT("DARSRE called with illegal table number: $$$$$$$");
  MSGFLDINT(IDTAB);
  STATUS = -1;
}

}  // namespace kestra
