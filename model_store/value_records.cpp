// VALUE records of the model store.
#include "model_store/value_records.hpp"

#include <algorithm>
#include <unordered_map>
#include <string>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/common_area.hpp"
#include "database/constants.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// The in-memory index RECORD -> VALUEs of the opened model database. An
// entry may be stale (its VALUE deleted or rewritten); every answer is
// checked against the record itself.
struct ValueIndex {
  long long generation = -1;
  bool built = false;
  std::unordered_map<int, std::vector<int>> byRecord;
};
ValueIndex g_index;

ValueIndex& valueIndex() {
  if (g_index.generation != pdHandleGeneration()) {
    g_index = ValueIndex{};
    g_index.generation = pdHandleGeneration();
  }
  return g_index;
}

void indexValue(int value, int record) {
  ValueIndex& ix = valueIndex();
  if (ix.built && record != -1) ix.byRecord[record].push_back(value);
}

// The width of VALUE.FROM.FLD.
constexpr int kFieldWidth = 16;

int itypeOf(int RECORD, int COORD) {
  if (RECORD == -1) return 1;
  if (COORD == -1) return 2;
  return COORD >= 1 ? 3 : 4;
}

void storeMessage(std::string_view verb, int itype, int RECORD, int COORD, double DBL,
                  std::string_view field) {
  MSGPUT("Cannot create Value record in database");
  MSGPUT(verb);
  if (itype == 1) {
    MSGADDDBL(1, DBL, "Pretty", 0);
  } else {
    std::string name(12, ' ');
    PDGERN(RECORD, name);
    MSGADDTXT(1, name);
    if (itype == 3) {
      MSGADDTXT(1, "Coord");
      MSGADDINT(1, COORD);
    }
  }
  MSGADDTXT(1, "in database");
  MSGPUT("The Value is referenced from field:");
  MSGADDTXT(1, field);
  MSGUSE(5);
}

// Creates a VALUE with all its fields; -1 when the record cannot be made.
int createValue(int FROMREC, std::string_view FROMFLD, int RECORD, int itype, int COORD, double DBL) {
  int iarec = -1;
  int ierr = 0;
  DSRECN(g_valItype.tab(), iarec, ierr);
  if (ierr != 0 || iarec == -1) return -1;
  // The fields in two record accesses, counted as the three puts they stand
  // for (the integers with SENS, the field name, the number or coordinate).
  // SENS is off (0), which the new record already holds; no record access
  // moves a double with anything else.
  const int tab = g_valItype.tab();
  int fromRec = FROMREC;
  int record = RECORD;
  int it = itype;
  static std::string field(kFieldWidth, ' ');
  const std::size_t used = std::min(FROMFLD.size(), field.size());
  std::copy_n(FROMFLD.begin(), used, field.begin());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(used), field.end(), ' ');
  int lfield = kFieldWidth;
  std::string none;
  int lnone = 0;
  DSXM04(JPUT, tab, iarec, g_valFromRec.fld(), fromRec, g_valRecord.fld(), record, g_valItype.fld(), it,
         g_valFromFld.fld(), field, lfield, JNONE, none, lnone);
  indexValue(iarec, RECORD);
  if (itype == 1) {
    pdPutDbl(g_valDbl, iarec, DBL);
  } else {
    pdPutInt(g_valCoord, iarec, COORD);
  }
  dsCountAccesses(tab, 1);
  return iarec;
}

bool isValue(int IAREC) { return pdIsRecordOf(g_valItype, IAREC); }
bool isVariable(int IAREC) { return pdIsRecordOf(g_varVal, IAREC); }

// The parameter VALUE numbers of a variable; entries that name no live VALUE
// (a damaged file) are reported and read as undefined.
std::vector<int> parameters(int IAREC) {
  std::vector<int> v = pdGetIntArray(g_varVal, IAREC);
  for (int& a : v)
    if (!pdCheckReference(g_valItype, a, "VARIABLE.VAL")) a = -1;
  return v;
}

// VALUE.RECORD of a VALUE, -1 for a number; a reference that names no live
// record is reported and read as -2 (neither a number nor a constant).
int referenceOf(int value) {
  const int r = pdGetInt(g_valRecord, value);
  if (r == -1) return -1;
  if (pdTableOf(r) == -1) {
    MSGPUT("Damaged model database:");
    MSGPUT("a Value refers to record");
    MSGADDINT(1, r);
    MSGADDTXT(1, "which does not exist");
    MSGUSE(2);
    return -2;
  }
  return r;
}

// The number of a CONSTANT variable: DBL of its first parameter VALUE.
bool constantNumber(int variable, double& number) {
  const std::vector<int> p = parameters(variable);
  if (p.empty() || p[0] == -1) return false;
  number = pdGetDbl(g_valDbl, p[0]);
  return true;
}

template <typename T, typename Io>
void copyArray(int IDTAB, int FROM, int IDFLD, int TO, Io io) {
  const int m = PDARRL(IDTAB, FROM, IDFLD);
  if (m == 0) return;
  std::vector<T> buffer(static_cast<std::size_t>(std::min(m, 1000)));
  for (int pos = 1; pos <= m; pos += 1000) {
    int n = std::min(1000, m - pos + 1);
    io(JGET, FROM, pos, n, buffer);
    io(JAPP, TO, 1, n, buffer);
  }
}

}  // namespace

void PDCRVL(int FROMREC, std::string_view FROMFLD, int RECORD, int COORD, double DBL, int& IAREC) {
  const int itype = itypeOf(RECORD, COORD);
  IAREC = createValue(FROMREC, FROMFLD, RECORD, itype, COORD, DBL);
  if (IAREC == -1) storeMessage("Cannot store Value:", itype, RECORD, COORD, DBL, FROMFLD);
}

void PDWRVL(int RECORD, int COORD, double DBL, int IAREC) {
  int itype = itypeOf(RECORD, COORD);
  int record = RECORD;
  DSXIS2(JPUT, g_valItype.tab(), IAREC, g_valRecord.fld(), record, g_valItype.fld(), itype);
  indexValue(IAREC, RECORD);
  if (itype == 1) {
    pdPutDbl(g_valDbl, IAREC, DBL);
  } else {
    pdPutInt(g_valCoord, IAREC, COORD);
  }
}

std::vector<int> pdValuesReferring(int RECORD) {
  ValueIndex& ix = valueIndex();
  if (!ix.built) {
    ix.built = true;
    const int tab = g_valItype.tab();
    int a = -1;
    if (tab != -1)
      for (DSADAD(tab, JALLNX, a); a != -1; DSADAD(tab, JALLNX, a)) {
        const int r = pdGetInt(g_valRecord, a);
        if (r != -1) ix.byRecord[r].push_back(a);
      }
  }
  auto it = ix.byRecord.find(RECORD);
  if (it == ix.byRecord.end()) return {};
  std::vector<int>& list = it->second;
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  list.erase(std::remove_if(
                 list.begin(), list.end(),
                 [&](int v) { return !DSRECOK(v, g_valItype.tab()) || pdGetInt(g_valRecord, v) != RECORD; }),
             list.end());
  return list;
}

void PDRDVL(int IAREC, int& RECORD, int& COORD, double& DBL) {
  int itype = 0;
  DSXIS2(JGET, g_valItype.tab(), IAREC, g_valItype.fld(), itype, g_valRecord.fld(), RECORD);
  switch (itype) {
    case 1:
      DBL = pdGetDbl(g_valDbl, IAREC);
      break;
    case 2:
      COORD = -1;
      break;
    case 3:
      COORD = pdGetInt(g_valCoord, IAREC);
      break;
    default:
      COORD = 0;
      break;
  }
}

void PDCOVL(int IAREC, int NEWPARENT, int& NEWREC) {
  int record = -1;
  int itype = 0;
  DSXIS2(JGET, g_valItype.tab(), IAREC, g_valRecord.fld(), record, g_valItype.fld(), itype);
  const std::string field = pdGetText(g_valFromFld, IAREC, 16);
  double dbl = 0.0;
  int coord = -1;
  if (itype == 1) {
    dbl = pdGetDbl(g_valDbl, IAREC);
  } else {
    coord = pdGetInt(g_valCoord, IAREC);
  }
  NEWREC = createValue(NEWPARENT, field, record, itype, coord, dbl);
  if (NEWREC == -1) storeMessage("Cannot copy Value:", itype, record, coord, dbl, field);
}

void pdDeleteValue(int IAREC) {
  if (IAREC != -1 && pdIsRecordOf(g_value, IAREC)) DSRECDD(g_value.tab(), IAREC);
}

bool PDISNV(int IAREC) {
  if (isValue(IAREC)) return pdGetInt(g_valRecord, IAREC) == -1;
  if (!isVariable(IAREC)) return false;
  for (int a : parameters(IAREC))
    if (a != -1 && pdGetInt(g_valRecord, a) != -1) return false;
  return true;
}

namespace {

// The types of PDISDS, PDISSP and PDISDF at their width of 12.
bool distributionType(std::string_view type) {
  return type == "DISTRIBUTION" || type == "SPLINE DIST " || type == "DISFIT      ";
}

// PDISFV of a record known to be a live VARIABLE.
bool fixedParameters(int IAREC) {
  const std::vector<int> p = parameters(IAREC);
  if (std::find(p.begin(), p.end(), -1) != p.end()) return false;
  for (int a : p) {
    const int r = referenceOf(a);
    if (r != -1 && !(r >= 0 && PDISCN(r))) return false;
  }
  return true;
}

}  // namespace

bool PDISFV(int IAREC) {
  if (isValue(IAREC)) {
    const int r = referenceOf(IAREC);
    return r == -1 || (r >= 0 && PDISCN(r));
  }
  return isVariable(IAREC) && fixedParameters(IAREC);
}

bool PDISDU(int IAREC) {
  // PDISDS, PDISSP and PDISDF each read the type of a variable: it is read
  // once, and the other two reads are counted (list walks ask this of every
  // variable).
  if (IAREC == -1 || !pdIsRecordOf(g_varType, IAREC)) return false;
  if (dsCheckLevel() < 2) {
    // Every record passes for one of any table here: the tests of PDIS1D and
    // PDISFV are made as they stand.
    const std::string type = pdGetText(g_varType, IAREC, 12);
    dsCountAccesses(g_varType.tab(), 2);
    return distributionType(type) && PDIS1D(IAREC) && PDISFV(IAREC);
  }
  // A live VARIABLE is no VALUE: PDIS1D reads its dimension, whose read is
  // counted only where it would be made, and PDISFV goes to its parameters.
  std::string type;
  int dim = 0;
  pdGetTypeAndDim(IAREC, type, dim);
  dsCountAccesses(g_varType.tab(), 2);
  if (!distributionType(type)) return false;
  dsCountAccesses(g_varDim.tab(), 1);
  return dim == 1 && fixedParameters(IAREC);
}

bool PDHSNV(int IAREC) {
  if (isValue(IAREC)) return pdGetInt(g_valRecord, IAREC) == -1;
  if (!isVariable(IAREC)) return false;
  for (int a : parameters(IAREC))
    if (a != -1 && pdGetInt(g_valRecord, a) == -1) return true;
  return false;
}

bool PDHSUV(int IAREC) {
  if (!isVariable(IAREC)) return false;
  const std::vector<int> p = parameters(IAREC);
  return std::find(p.begin(), p.end(), -1) != p.end();
}

void PDGEVL(int IAREC, int& N, std::span<double> VALUES, int& IERR) {
  IERR = 0;
  const int room = std::min(N, static_cast<int>(VALUES.size()));
  if (isValue(IAREC)) {
    if (room <= 0) {
      IERR = -5;
      N = 0;
      return;
    }
    const int r = referenceOf(IAREC);
    if (r == -1) {
      VALUES[0] = pdGetDbl(g_valDbl, IAREC);
      N = 1;
    } else if (r >= 0 && PDISCN(r) && constantNumber(r, VALUES[0])) {
      N = 1;
      IERR = 1;
    } else {
      IERR = -1;
    }
    return;
  }
  if (!isVariable(IAREC)) {
    N = 0;
    IERR = -2;
    return;
  }
  const std::vector<int> p = parameters(IAREC);
  const int nval = static_cast<int>(p.size());
  if (room < nval) {
    IERR = -5;
    N = 0;
    return;
  }
  N = nval;
  for (int k = 0; k < nval; ++k) {
    const int a = p[static_cast<std::size_t>(k)];
    if (a == -1) {
      IERR = -3;
      return;
    }
    const int r = referenceOf(a);
    if (r == -1) {
      VALUES[static_cast<std::size_t>(k)] = pdGetDbl(g_valDbl, a);
    } else if (r >= 0 && PDISCN(r) && constantNumber(r, VALUES[static_cast<std::size_t>(k)])) {
      IERR = 1;
    } else {
      IERR = -1;
      N = 0;
      return;
    }
  }
  if (!PDISSP(IAREC)) return;
  const std::vector<double> frac = pdGetDblArray(g_varFrac, IAREC);
  const std::vector<double> cum = pdGetDblArray(g_varCumprb, IAREC);
  const std::vector<double> weight = pdGetDblArray(g_varWeight, IAREC);
  const std::vector<double> opt = pdGetDblArray(g_varOpt, IAREC);
  const int nf = static_cast<int>(frac.size());
  const int no = static_cast<int>(opt.size());
  if (room <= nval + 3 * nf + no) {
    IERR = -5;
    N = 0;
    return;
  }
  std::size_t at = static_cast<std::size_t>(nval);
  VALUES[at++] = nf;
  for (double f : frac) VALUES[at++] = f;
  for (int k = 0; k < nf; ++k)
    VALUES[at++] = k < static_cast<int>(cum.size()) ? cum[static_cast<std::size_t>(k)] : 0.0;
  for (int k = 0; k < nf; ++k)
    VALUES[at++] = static_cast<int>(weight.size()) == nf ? weight[static_cast<std::size_t>(k)] : 1.0;
  for (double o : opt) VALUES[at++] = o;
  N = nval + 1 + 3 * nf + no;
}

void DBVSEN(std::string_view OPTION, int IAREC, int& SENS) {
  if (!isValue(IAREC)) {
    SENS = 0;
    return;
  }
  SENS = pdGetInt(g_valSens, IAREC);
  if (trimBlanks(OPTION) == "CHECK" && SENS == 1 && !PDISNV(IAREC)) SENS = -1;
}

void PDCPIA(int IDTAB, int FROM, int IDFLD, int TO) {
  copyArray<int>(IDTAB, FROM, IDFLD, TO, [&](int code, int rec, int pos, int& n, std::vector<int>& b) {
    DEDYIA(code, IDTAB, rec, IDFLD, pos, n, b);
  });
}

void PDCPDA(int IDTAB, int FROM, int IDFLD, int TO) {
  copyArray<double>(IDTAB, FROM, IDFLD, TO, [&](int code, int rec, int pos, int& n, std::vector<double>& b) {
    DEDYAD(code, IDTAB, rec, IDFLD, pos, n, b);
  });
}

}  // namespace kestra
