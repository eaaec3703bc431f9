// Coordinate and parameter names of variables.
#include "model/variables/coordinate_names.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/key_index.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "database/records/record_blocks.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model/variables/variable_support.hpp"

namespace kestra {
namespace {

constexpr int kWidth = 25;

int kindOf(std::string_view kind) {
  const std::string_view k = trimBlanks(kind);
  if (k == "VAR-COORD") return 1;
  if (k == "VAR-PARAM") return 2;
  return 0;
}

int subkindOf(std::string_view subkind) {
  const std::string_view s = trimBlanks(subkind);
  if (s == "1D-VARIABLE") return 1;
  if (s == "NUMERICAL") return 2;
  return 0;
}

// The record with exactly these four keys, or -1; IXKEY its place in the key
// index, or the place it would take.
int findKeys(const std::array<int, 4>& keys, int& ixkey) {
  int iarec = -1;
  DSKIA1(g_cnIkeys.tab(), g_cnIkeys.fld(), JNONE, keys, 4, ixkey, iarec);
  return iarec;
}

int findKeys(const std::array<int, 4>& keys) {
  int ixkey = 0;
  return findKeys(keys, ixkey);
}

// The highest name keys known, kind by kind and subkind by subkind: no name
// lies above TOP (variable, number) in its kind and subkind, as the keys
// compare. A new variable's record number is most often above those of the
// variables before it and its names are made in rising numbers, so that a
// name made for it lies above every name there and needs no search for itself. It
// holds while the names are written by nothing but the names made here, in
// the same model opening (as the handles of the model's fields hold).
struct NameTops {
  long long generation = -1;
  int tab = -1;
  long long writes = -1;
  std::array<bool, 6> known{};
  std::array<std::array<int, 2>, 6> top{};
};
NameTops g_nameTops;

// The place of KEYS' kind (1 or 2) and subkind (0 to 2) among the tops.
std::size_t topOf(const std::array<int, 4>& keys) {
  return static_cast<std::size_t>((keys[0] - 1) * 3 + keys[1]);
}

// Whether the tops hold for table TAB whose names' stamp is WRITES.
bool topsHold(const NameTops& t, int tab, long long writes) {
  return t.generation == pdHandleGeneration() && t.tab == tab && t.writes == writes;
}

// Whether KEYS lie above every name of their kind and subkind by the tops
// kept: 1 they do, 0 they do not (a name lies at the top), -1 not known.
int aboveTop(const std::array<int, 4>& keys) {
  const NameTops& t = g_nameTops;
  const std::size_t p = topOf(keys);
  const int tab = g_cnIkeys.tab();
  if (!topsHold(t, tab, dsTableWriteStamp(tab)) || !t.known[p]) return -1;
  return std::array<int, 2>{keys[2], keys[3]} > t.top[p] ? 1 : 0;
}

// Whether nothing lies at or above KEYS in their kind and subkind, KEYS
// having been searched for at IXKEY and not found: the highest keys there
// are would be found at the same place.
bool nothingAbove(const std::array<int, 4>& keys, int ixkey) {
  const std::array<int, 4> highest = {keys[0], keys[1], std::numeric_limits<int>::max(),
                                      std::numeric_limits<int>::max()};
  int ixHigh = 0;
  return findKeys(highest, ixHigh) == -1 && ixHigh == ixkey;
}

// Keeps the tops after the name with KEYS was made, with WRITES the names'
// stamp before; ABOVE: nothing lay at or above KEYS in their kind and subkind.
void keepTop(const std::array<int, 4>& keys, long long writes, bool above) {
  NameTops& t = g_nameTops;
  const int tab = g_cnIkeys.tab();
  if (!topsHold(t, tab, writes)) {
    t.known.fill(false);
    t.generation = pdHandleGeneration();
    t.tab = tab;
  }
  t.writes = dsTableWriteStamp(tab);
  const std::size_t p = topOf(keys);
  const std::array<int, 2> made = {keys[2], keys[3]};
  if (above || (t.known[p] && made > t.top[p])) {
    t.known[p] = true;
    t.top[p] = made;
  }
}

// The name of (kind, variable, number) with subkind 0, 1 or 2, tried in turn.
int findName(int kind, int variable, int number, int& subkind) {
  for (subkind = 0; subkind <= 2; ++subkind) {
    const int a = findKeys({kind, subkind, variable, number});
    if (a != -1) return a;
  }
  return -1;
}

}  // namespace

namespace {

// Makes the name with KEYS, known not to be there yet; ABOVE: nothing lies at
// or above KEYS in their kind and subkind.
void createName(const std::array<int, 4>& keys, std::string_view TEXT, int& STATUS, bool above) {
  const long long writes = dsTableWriteStamp(g_cnIkeys.tab());
  int a = -1;
  int ierr = 0;
  DSRECN(g_cnCkey.tab(), a, ierr);
  if (ierr != 0 || a == -1) {
    MSGPUT("Cannot create CoordNam record in database");
    MSGUSE(5);
    STATUS = -1;
    return;
  }
  // The keys, the text and its key in one record access, counted as the three
  // puts it stands for. The text and its key are made in texts kept from
  // name to name: a name's width would take two heap blocks each time.
  std::array<int, 4> ikeys = keys;
  int nkeys = static_cast<int>(ikeys.size());
  static std::string text;
  static std::string ckey;
  pdFixedInto(text, TEXT, kWidth);
  pdUpperKeyInto(ckey, TEXT, kWidth);
  int ltext = kWidth;
  int lckey = kWidth;
  const int tab = g_cnCkey.tab();
  DSXM07(JPUT, tab, a, g_cnIkeys.fld(), ikeys, nkeys, g_cnText.fld(), text, ltext, g_cnCkey.fld(), ckey,
         lckey);
  dsCountAccesses(tab, 2);
  keepTop(keys, writes, above);
}

bool illegalKind(int kind, std::string_view KIND, std::string_view TEXT, int& STATUS) {
  if (kind != 0) return false;
  MSGPUT("PDCRCN Called with illegal TYPE:");
  MSGADDTXT(1, KIND);
  MSGPUT("and with TEXT:");
  MSGADDTXT(1, TEXT);
  MSGUSE(5);
  STATUS = -2;
  return true;
}

}  // namespace

void PDCRCN(std::string_view KIND, std::string_view SUBKIND, std::string_view TEXT, int IAREC, int NUMBER,
            int& STATUS) {
  STATUS = 0;
  const int kind = kindOf(KIND);
  if (illegalKind(kind, KIND, TEXT, STATUS)) return;
  const std::array<int, 4> keys = {kind, subkindOf(SUBKIND), IAREC, NUMBER};
  const int top = aboveTop(keys);
  int ixkey = 0;
  if (top != 1 && findKeys(keys, ixkey) != -1) {
    MSGPUT("Attempt to create an already existing coordinate");
    MSGPUT(" or parameter name record. TYPE:");
    MSGADDTXT(1, KIND);
    MSGADDTXT(1, "TEXT:");
    MSGADDTXT(1, TEXT);
    MSGUSE(5);
    STATUS = -3;
    return;
  }
  // Learnt once for a run of names above the rest: one search more.
  createName(keys, TEXT, STATUS, top == 1 || (top == -1 && nothingAbove(keys, ixkey)));
}

bool pdHasNoNames(std::string_view KIND, std::string_view SUBKIND, int IAREC) {
  const int kind = kindOf(KIND);
  if (kind == 0) return false;
  const int subkind = subkindOf(SUBKIND);
  // Keys compare word by word: every name of the three leading keys lies
  // between the lowest and the highest number. Neither bound being there, the
  // two searches end at one place exactly when nothing lies between them.
  const int tab = g_cnIkeys.tab();
  const int fld = g_cnIkeys.fld();
  const std::array<int, 4> low = {kind, subkind, IAREC, std::numeric_limits<int>::min()};
  const std::array<int, 4> high = {kind, subkind, IAREC, std::numeric_limits<int>::max()};
  int ixLow = 0;
  int ixHigh = 0;
  int a = -1;
  DSKIA1(tab, fld, JNONE, low, 4, ixLow, a);
  if (a != -1) return false;
  DSKIA1(tab, fld, JNONE, high, 4, ixHigh, a);
  return a == -1 && ixHigh == ixLow;
}

void pdCreateNewName(std::string_view KIND, std::string_view SUBKIND, std::string_view TEXT, int IAREC,
                     int NUMBER, int& STATUS) {
  STATUS = 0;
  const int kind = kindOf(KIND);
  if (illegalKind(kind, KIND, TEXT, STATUS)) return;
  createName({kind, subkindOf(SUBKIND), IAREC, NUMBER}, TEXT, STATUS, false);
}

void PDGECN(std::string_view TYPE, std::string_view TEXT, int& IAREC, int& NUMBER, int& STATUS) {
  const std::string_view type = trimBlanks(TYPE);
  int kind = 0;
  int subkind = 0;
  if (type == "VAR-COORD") {
    kind = 1;
  } else if (type == "1D-VARIABLE") {
    kind = 1;
    subkind = 1;
  } else if (type == "VAR-PARAM") {
    kind = 2;
  } else if (type == "VAR-PARAM-NU") {
    kind = 1;
    subkind = 2;
  } else {
    MSGPUT("PDGECN Called with illegal TYPE:");
    MSGADDTXT(1, TYPE);
    MSGUSE(5);
    return;
  }
  STATUS = -1;
  // The key and the keys read are made in texts kept from call to call: a
  // function variable's arguments are each looked for here, and a name's
  // width would take a heap block for each text each time.
  static std::string key;
  static std::string ckey;
  pdUpperKeyInto(key, TEXT, kWidth);
  int ixkey = 0;
  int a = -1;
  DSFINDC(g_cnCkey.tab(), g_cnCkey.fld(), key, ixkey, a);
  if (a == -1) return;
  int n = 0;
  DSNREC(g_cnCkey.tab(), n);
  // Walk the equal keys in index order from the first one found (the search
  // answered the record at its position).
  // Each name's key and its four keys in one record access, counted as the
  // two reads it stands for when the key is equal (the keys are read only
  // then).
  const int tab = g_cnCkey.tab();
  std::string none;
  for (int ix = ixkey; ix <= n; ++ix) {
    int rec = a;
    if (ix != ixkey) DSADIX(tab, g_cnCkey.fld(), JNONE, ix, rec);
    if (rec == -1) return;
    std::array<int, 4> k{};
    int nk = static_cast<int>(k.size());
    ckey.assign(kWidth, ' ');
    int lckey = kWidth;
    int lnone = 0;
    DSXM07(JGET, tab, rec, g_cnIkeys.fld(), k, nk, g_cnCkey.fld(), ckey, lckey, JNONE, none, lnone);
    if (ckey != key) return;
    dsCountAccesses(tab, 1);
    if (k[0] == kind || k[1] == subkind) {
      IAREC = k[2];
      NUMBER = k[3];
      STATUS = 0;
      return;
    }
  }
}

void PDDECN(std::string_view KIND, int IAREC, int NUMBER) {
  const int kind = kindOf(KIND);
  if (kind == 0) {
    MSGPUT("PDDECN Called with illegal TYPE:");
    MSGADDTXT(1, KIND);
    MSGUSE(5);
    return;
  }
  int subkind = 0;
  const int a = findName(kind, IAREC, NUMBER, subkind);
  if (a == -1) return;
  DSRECDD(g_cnCkey.tab(), a);
}

void PDCHCN(std::string_view OLDNAME, std::string_view NEWNAME, int IAREC, int& STATUS) {
  STATUS = 0;
  const int dim = pdGetInt(g_varDim, IAREC);
  const int npar = pdCount(g_varVal, IAREC);
  const std::string_view oldName = trimBlanks(OLDNAME);
  const std::string_view newName = trimBlanks(NEWNAME);
  auto rename = [&](int kind, int number) {
    int subkind = 0;
    const int a = findName(kind, IAREC, number, subkind);
    if (a == -1) {
      MSGPUT("Cannot find and change VAR-");
      MSGADDTXT(0, kind == 1 ? "COORD" : "PARAM");
      MSGADDTXT(1, "number");
      MSGADDINT(1, number);
      MSGADDTXT(1, "of Variable");
      MSGADDTXT(1, OLDNAME);
      MSGUSE(5);
      STATUS = -1;
      return;
    }
    // Every name keeps what follows the variable's name ("-2", "-Mean"),
    // whatever its subkind, so that a parameter given by reference keeps its
    // parameter name.
    std::string text(newName);
    const std::string old = std::string(trimBlanks(pdGetText(g_cnText, a, kWidth)));
    if (old.size() > oldName.size()) {
      const std::string suffix = old.substr(oldName.size());
      if (text.size() + suffix.size() <= static_cast<std::size_t>(kWidth)) text += suffix;
    }
    pdPutText(g_cnText, a, text, kWidth);
    pdPutText(g_cnCkey, a, pdUpperKey(text, kWidth), kWidth);
  };
  if (dim == 1) {
    rename(1, -1);
  } else {
    for (int i = 1; i <= dim; ++i) rename(1, i);
  }
  for (int k = 1; k <= npar; ++k) rename(2, k);
}

}  // namespace kestra
