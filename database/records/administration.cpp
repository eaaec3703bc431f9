// The administration record of a directory.
#include "database/records/administration.hpp"

#include <string_view>

#include "base/util_helpers.hpp"
#include "database/common_area.hpp"
#include "database/internal.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/record_blocks.hpp"
#include "database/records/records.hpp"

namespace kestra {
namespace {

// Creates or reads the one record that identifies a directory's application, reaching its table
// and fields by name through the dictionary. The numbers found are shared by all calls and carry
// the directory epoch and slot they were looked up under; a change in either makes the next call
// look them up again. The directory's dictionary must therefore be current before that lookup, as
// DSFLDID searches only the current one.
struct AdmNumbers {
  long long epoch = -1;
  int slot = -1;
  int tab = 0;
  int apn = 0;
  int apv = 0;
  int dbv = 0;
  int ttl = 0;
};
AdmNumbers g_administration;

// TEXT cut or blank-padded to N characters.
std::string admText(std::string_view text, std::size_t n) {
  std::string t(text.substr(0, n));
  t.resize(n, ' ');
  return t;
}

}  // namespace

void dsResetAdministration() { g_administration = AdmNumbers{}; }

void DSADMRW(int JCODE, std::string& APN, std::string& APV, int& DBV, std::string& TTL, int& IERR) {
  IERR = 0;
  if (g_administration.epoch != dsDirectoryEpoch() || g_administration.slot != IC(kCCDIR)) {
    int kind = 0;
    int t = 0;
    int e = 0;
    // Filled locally and copied to g_administration only after all four lookups succeed, so a
    // failure leaves the old stamp in place and the next call searches again.
    AdmNumbers n;
    DSFLDID("ADM.APN", n.tab, n.apn, kind, e);
    if (e == 0) DSFLDID("ADM.APV", t, n.apv, kind, e);
    if (e == 0) DSFLDID("ADM.DBV", t, n.dbv, kind, e);
    if (e == 0) DSFLDID("ADM.TTL", t, n.ttl, kind, e);
    if (e != 0) {
      IERR = kDictMissing;
      return;
    }
    n.epoch = dsDirectoryEpoch();
    n.slot = IC(kCCDIR);
    g_administration = n;
  }
  int nrec = 0;
  DSNREC(g_administration.tab, nrec);
  if (JCODE == JINIT) {
    if (nrec > 0) {
      IERR = kAdmExists;
      return;
    }
    int a = -1;
    // DSDYINIT also writes an empty pointer for each dynamic array the dictionary lists for the
    // table. Fields other than the four below are not written here.
    DSDYINIT(g_administration.tab, a, IERR);
    if (IERR != 0) return;
    dsPutText(g_administration.tab, a, g_administration.apn,
              admText(APN.substr(0, static_cast<std::size_t>(UTLENTR(APN))), 16));
    dsPutText(g_administration.tab, a, g_administration.apv,
              admText(APV.substr(0, static_cast<std::size_t>(UTLENTR(APV))), 16));
    dsPutText(g_administration.tab, a, g_administration.ttl,
              admText(TTL.substr(0, static_cast<std::size_t>(UTLENTR(TTL))), 72));
    dsPutInt(g_administration.tab, a, g_administration.dbv, DBV);
    return;
  }
  if (JCODE == JGET) {
    if (nrec < 1) {
      IERR = kAdmMissing;
      return;
    }
    int a = -1;
    // Stepping from -1 gives the first record in storage order; JINIT refuses to add a second.
    DSADAD(g_administration.tab, JALLNX, a);
    APN = std::string(dsTrim(dsGetText(g_administration.tab, a, g_administration.apn)));
    APV = std::string(dsTrim(dsGetText(g_administration.tab, a, g_administration.apv)));
    TTL = std::string(dsTrim(dsGetText(g_administration.tab, a, g_administration.ttl)));
    DBV = dsGetInt(g_administration.tab, a, g_administration.dbv);
    return;
  }
  IERR = kAdmBadCode;
}

}  // namespace kestra
