// Correlations of the model.
#include "model/variables/correlations.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "database/records/dynamic_arrays.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/records/key_index.hpp"
#include "database/records/records.hpp"
#include "distributions/correlation_transform.hpp"
#include "distributions/distribution_attributes.hpp"
#include "model/variables/distribution_data.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"

namespace kestra {
namespace {

// Correlations between pairs of variables are stored, changed and read here, each as one record
// holding the two variables, a type text and references to a basic and a normal value record.
// PDCRCO stores the pair lower record first, and the lookups rely on that order. The type decides
// which of the two values is the one given; PDGECO works out the other from the two distributions
// where it can. DBCORR builds on PDFICO and PDGECO, and keeps one variable's correlations in a
// shared state between calls: a call with INDX 0 must fill it before entries are read by index.
bool isBasic(std::string_view type) { return trimBlanks(type).substr(0, 12) == "BASIC"; }

// Every record whose integer key FIELD equals KEY, in index order.
std::vector<int> withKey(ModelField& field, int key) {
  // The search gives the place of the first equal key. Equal keys lie side by side in the index,
  // so the walk ends at the first different one; a key that is not there gives an empty list.
  std::vector<int> out;
  int ixkey = 0;
  int a = -1;
  DSFINDI(field.tab(), field.fld(), key, ixkey, a);
  if (a == -1) return out;
  int n = 0;
  DSNREC(field.tab(), n);
  for (int ix = ixkey; ix <= n; ++ix) {
    int rec = -1;
    DSADIX(field.tab(), field.fld(), JNONE, ix, rec);
    if (rec == -1 || pdGetInt(field, rec) != key) break;
    out.push_back(rec);
  }
  return out;
}

// The value side: (record, coordinate). False with status -1 or -2.
bool valueSide(bool isNumber, std::string_view name, int coord, int& record, int& coordOut, int& ierr) {
  record = -1;
  coordOut = -1;
  if (isNumber) return true;
  int e = 0;
  record = PDFIRE("VARIABLE", name, e);
  if (record == -1) {
    ierr = -1;
    return false;
  }
  const int dim = PDGEDM(record);
  if (dim == 1) return true;
  if (coord < 1 || coord > dim) {
    MSGPUT("Specify coordinate when correlation");
    MSGPUT("is defined by a multidimensional");
    MSGPUT("variable");
    MSGUSE(1);
    ierr = -2;
    return false;
  }
  coordOut = coord;
  return true;
}

// One correlation as seen from the loaded variable. The kind is 1 for basic and 2 for normal, and
// tells which of the two numbers was given; valvar is -1 when the value is a number and not a
// variable.
struct CorrEntry {
  int partner;
  int kind;
  double basic;
  double normal;
  int valvar;
  int coord;
};
// What DBCORR keeps from its INDX 0 call to the indexed ones. It holds one variable at a time, so
// loops over two variables cannot be interleaved, and a correlation changed after loading is not
// seen until the next load.
struct DbCorrState {
  int variable = -1;
  std::vector<CorrEntry> entries;
};
DbCorrState g_dbcorr;

}  // namespace

// With both variables given this looks for their one correlation; with RV2 = -1 it lists those of
// RV1, cut to the size of LIST with STATUS 1 when there are more. RV1 = -1 gives STATUS -1 and
// leaves N and LIST as they were.
void PDFICO(std::string_view /*OPTION*/, int RV1, int RV2, int& N, std::span<int> LIST, int& STATUS) {
  if (RV1 == -1) {
    STATUS = -1;
    return;
  }
  STATUS = 0;
  N = 0;
  std::fill(LIST.begin(), LIST.end(), -1);
  if (RV2 != -1) {
    // The pair may come in either order: (7, 3) is searched as 3 in the first field and 7 in the
    // second, the way PDCRCO writes it.
    const int lo = std::min(RV1, RV2);
    const int hi = std::max(RV1, RV2);
    for (int a : withKey(g_corRv1, lo))
      if (pdGetInt(g_corRv2, a) == hi) {
        if (!LIST.empty()) LIST[0] = a;
        N = 1;
        return;
      }
    return;
  }
  if (!PDISR1(RV1)) return;
  // A variable stands first in some pairs and second in others, so both indexes are read; those
  // where it is the lower record come first.
  std::vector<int> all = withKey(g_corRv1, RV1);
  const std::vector<int> second = withKey(g_corRv2, RV1);
  all.insert(all.end(), second.begin(), second.end());
  const std::size_t room = LIST.size();
  N = static_cast<int>(std::min(room, all.size()));
  std::copy_n(all.begin(), N, LIST.begin());
  if (all.size() > room) STATUS = 1;
}

// The same two searches as PDFICO's list, but without a limit on the count and without the PDISR1
// test.
std::vector<int> pdCorrelationsOf(int VARIABLE) {
  std::vector<int> all = withKey(g_corRv1, VARIABLE);
  const std::vector<int> second = withKey(g_corRv2, VARIABLE);
  all.insert(all.end(), second.begin(), second.end());
  return all;
}

void PDCRCO(int RV1, int RV2, std::string_view TYPE, bool ISNUMBER, std::string_view VARNAME, int COORD,
            double DBL, int& IERR) {
  IERR = 0;
  // Everything is checked before the record is made, so that a refused
  // correlation leaves nothing behind.
  int record = -1;
  int coord = -1;
  if (!valueSide(ISNUMBER, VARNAME, COORD, record, coord, IERR)) return;
  int c = -1;
  int ierr = 0;
  DSRECN(g_correl.tab(), c, ierr);
  if (c == -1 || ierr != 0) {
    MSGPUT("Could not create Correlation record");
    MSGUSE(-1);
    IERR = -1;
    return;
  }
  // The lower record number goes first whatever the caller's order; PDFICO's search for a pair
  // would miss it otherwise.
  pdPutInt(g_corRv1, c, std::min(RV1, RV2));
  pdPutInt(g_corRv2, c, std::max(RV1, RV2));
  pdPutText(g_corType, c, TYPE, 12);
  const bool basic = isBasic(TYPE);
  int b = -1;
  int n = -1;
  // Both value records are made whatever the type. The given side takes the number or variable,
  // the other -1, -1 and 0.0, so that PDCHCO can later switch the type and find a record to write
  // to.
  PDCRVL(c, "CORREL.BASIC", basic ? record : -1, basic ? coord : -1, basic ? DBL : 0.0, b);
  PDCRVL(c, "CORREL.NORMAL", basic ? -1 : record, basic ? -1 : coord, basic ? 0.0 : DBL, n);
  // If either value fails, the values and the correlation record are taken back together, so no
  // half-made correlation stays.
  if (b == -1 || n == -1) {
    pdDeleteValue(b);
    pdDeleteValue(n);
    DSRECDD(g_correl.tab(), c);
    IERR = -1;
    return;
  }
  pdPutInt(g_corBasic, c, b);
  pdPutInt(g_corNormal, c, n);
}

void PDCHCO(int IAREC, std::string_view TYPE, bool ISNUMBER, std::string_view VARNAME, int COORD,
            double DBL) {
  int record = -1;
  int coord = -1;
  int ierr = 0;
  if (!valueSide(ISNUMBER, VARNAME, COORD, record, coord, ierr)) {
    // Only the unknown name is reported here, as valueSide has already given its own message for a
    // bad coordinate.
    if (ierr == -1) {
      MSGPUT("There is no variable named:");
      MSGADDTXT(1, VARNAME);
      MSGUSE(2);
    }
    return;
  }
  pdPutText(g_corType, IAREC, TYPE, 12);
  // The new type picks the value record to overwrite; the one of the other side keeps its old
  // contents, which PDGECO does not read as the given value.
  ModelField& field = isBasic(TYPE) ? g_corBasic : g_corNormal;
  const int v = pdGetInt(field, IAREC);
  if (!pdCheckReference(g_value, v, field.name()) || v == -1) return;
  PDWRVL(record, coord, DBL, v);
}

void PDGECO(std::string_view OPTION, int IAREC, int& RV1, int& RV2, std::string& TYPE, int& VALVAR,
            int& COORD, double& BASIC, double& NORMAL, int& IERR) {
  IERR = 0;
  if (!pdIsRecordOf(g_correl, IAREC)) {
    MSGPUT("PDGECO called with illegal record number:");
    MSGADDINT(1, IAREC);
    MSGUSE(5);
    IERR = -1;
    return;
  }
  RV1 = pdGetInt(g_corRv1, IAREC);
  RV2 = pdGetInt(g_corRv2, IAREC);
  const std::string type = pdGetText(g_corType, IAREC, 12);
  // The type is fitted to the length TYPE has on entry, so the caller must size the string
  // beforehand; an empty one would come back empty.
  TYPE = pdFixed(type, static_cast<int>(TYPE.size()));
  const bool basic = isBasic(type);
  const int v = pdGetInt(basic ? g_corBasic : g_corNormal, IAREC);
  if (v == -1 || !pdCheckReference(g_value, v, basic ? "CORREL.BASIC" : "CORREL.NORMAL")) {
    IERR = -1;
    return;
  }
  int record = -1;
  int coord = -1;
  double dbl = 0.0;
  PDRDVL(v, record, coord, dbl);
  VALVAR = record;
  COORD = coord;
  // When a variable gives the value there is no number to convert, and BASIC and NORMAL keep what
  // the caller had in them.
  if (record != -1) return;
  (basic ? BASIC : NORMAL) = dbl;
  // From here on the given side is set. The other side is left alone for INPUT or when PDISGN
  // holds for either variable; otherwise it needs both distributions. A failure below gives -2
  // with the given side still valid, which DBCORR depends on.
  if (trimBlanks(OPTION) == "INPUT" || PDISGN(RV1) || PDISGN(RV2)) return;
  struct Data {
    int idist = 0;
    std::vector<double> cpar = std::vector<double>(1000);
    std::array<int, DIS_ATR_LENGTH> iatr{};
    std::array<double, DIS_ATR_LENGTH> ratr{};
  };
  std::array<Data, 2> d;
  const std::array<int, 2> vars = {RV1, RV2};
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string name = pdRecordName(vars[k]);
    int dim = 0;
    int inseq = 0;
    std::vector<double> par(1000);
    int npar = 1000;
    int ncpar = 0;
    int status = 0;
    PIGECP(OPTION, name, d[k].idist, dim, inseq, npar, par, ncpar, d[k].cpar, d[k].iatr, d[k].ratr, status);
    if (status < 0) {
      IERR = -2;
      return;
    }
    if (dim != 1) {
      MSGPUT(name);
      MSGADDTXT(1, "is not one-dimensional");
      IERR = -2;
      return;
    }
    // Cuts the 1000 places down to the parameters really there; a negative count is taken as none,
    // since it would turn into a huge size.
    d[k].cpar.resize(static_cast<std::size_t>(std::max(ncpar, 0)));
  }
  int ierr = 0;
  DISCOR(basic ? "ZTOV" : "VTOZ", d[0].idist, d[0].cpar, d[0].iatr, d[0].ratr, d[1].idist, d[1].cpar,
         d[1].iatr, d[1].ratr, BASIC, NORMAL, ierr);
  if (ierr != 0) IERR = -2;
}

CorrelationFields pdCorrelation(std::string_view option, int record) {
  CorrelationFields f;
  // Twelve blanks give PDGECO the width to fill; the padding is trimmed off again afterwards.
  std::string type(12, ' ');
  PDGECO(option, record, f.rv1, f.rv2, type, f.valvar, f.coord, f.basic, f.normal, f.ierr);
  f.type = std::string(trimBlanks(type));
  return f;
}

// INDX 0 loads the variable and answers the count in NCORR; INDX from 1 to that count then reads
// one entry each, with NCORR set to 0. An index outside gives IERR 2.
void DBCORR(int VARNO, int INDX, int& NCORR, int& PARTNER, int& VALVAR, int& COORD, double& VALUE, int& KIND,
            int& IERR) {
  IERR = 0;
  if (INDX != 0) {
    if (VARNO != g_dbcorr.variable) {
      MSGPUT("Programming error: DBCORR must be called with INDX = 0 when");
      MSGPUT("                   the value of VARNO is changed");
      MSGPUT("Input: VARNO = $$$$$$$   INDX = $$$$$$$");
      MSGFLDINT(VARNO);
      MSGFLDINT(INDX);
      MSGUSE(5);
      IERR = 4;
      return;
    }
    if (INDX < 1 || INDX > static_cast<int>(g_dbcorr.entries.size())) {
      IERR = 2;
      return;
    }
    const CorrEntry& e = g_dbcorr.entries[static_cast<std::size_t>(INDX - 1)];
    NCORR = 0;
    PARTNER = e.partner;
    KIND = e.kind;
    // Only the given side is handed out. It is 0.0 when VALVAR names a variable, as PDGECO then
    // leaves the zeroed entry untouched.
    VALUE = e.kind == 1 ? e.basic : e.normal;
    VALVAR = e.valvar;
    // A coordinate of -1, kept for numbers and one-dimensional variables, is answered as 1.
    COORD = std::max(e.coord, 1);
    return;
  }
  NCORR = 0;
  PARTNER = 0;
  VALVAR = 0;
  COORD = 0;
  VALUE = 0.0;
  KIND = 0;
  int ixkey = 0;
  int v = -1;
  DSFINDI(g_varRec.tab(), g_varRec.fld(), VARNO, ixkey, v);
  if (v == -1) {
    MSGPUT("DBCORR called with illegal variable record");
    MSGPUT("number:");
    MSGADDINT(1, VARNO);
    MSGUSE(5);
    IERR = 5;
    return;
  }
  // Cleared before loading, with the variable set only at the very end, so that after a failed
  // load the old entries cannot be read as this variable's.
  g_dbcorr = DbCorrState{};
  std::vector<int> list(kMaxCorrelationsPerVariable);
  int n = 0;
  int status = 0;
  if (PDISR1(v)) {
    PDFICO("ALL", v, -1, n, list, status);
    if (status == 1) {
      MSGPUT("Too many correlations defined for");
      MSGADDTXT(1, pdRecordName(v));
      MSGPUT("Max");
      MSGADDINT(1, kMaxCorrelationsPerVariable);
      MSGADDTXT(1, "correlations are allowed for one variable");
      MSGUSE(2);
      IERR = 3;
      return;
    }
  }
  for (int k = 0; k < n; ++k) {
    CorrEntry e{};
    int rv1 = 0;
    int rv2 = 0;
    std::string type(12, ' ');
    int ierr = 0;
    PDGECO("GET", list[static_cast<std::size_t>(k)], rv1, rv2, type, e.valvar, e.coord, e.basic, e.normal,
           ierr);
    // An entry whose conversion failed (-2) is kept, its given value being good, and the code is
    // passed on in IERR. Any other error drops the entry, so NCORR can be less than the number
    // found.
    if (ierr != 0 && ierr != -2) continue;
    if (ierr != 0) IERR = ierr;
    // For a pair stored as (3, 7), VARNO 7 gets partner 3 and VARNO 3 gets partner 7.
    e.partner = rv1 != VARNO ? rv1 : rv2;
    e.kind = isBasic(type) ? 1 : 2;
    g_dbcorr.entries.push_back(e);
  }
  g_dbcorr.variable = VARNO;
  NCORR = static_cast<int>(g_dbcorr.entries.size());
}

}  // namespace kestra
