// Opening and creation of the model database.
#include "model/model_database.hpp"

#include <string>

#include "database/records/administration.hpp"
#include "base/program_version.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/constants.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/records/dictionary.hpp"
#include "database/paged_file/directories.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/settings/settings_tables.hpp"
#include "model_store/field_handles.hpp"
#include "model/schema.hpp"

namespace kestra {
namespace {

constexpr std::string_view kTitle = "Input data and results data for KESTRA";
constexpr int kMaxTables = 96;
constexpr int kMaxFields = 288;
constexpr int kDirectorySize = 268435456;

// Fields start as blanks at their full width for PRGVER to fill, so name and version are trimmed
// before they are stored or shown.
struct ModelIdentification {
  std::string name = std::string(16, ' ');
  std::string description = std::string(80, ' ');
  std::string version = std::string(16, ' ');
  std::string compilerTag = std::string(16, ' ');
  std::string remark = std::string(16, ' ');
  std::string date = std::string(11, ' ');
};

// Each step runs only while e is 0: the first failure skips all later ones and becomes -1 at the
// end. On success IERR is left alone, so the caller must have set it to 0.
void createDirectory(int IDDIR, int DBUNI, const ModelIdentification& id, int& IERR) {
  std::string title(kTitle);
  // DSDIRO takes variables: here they carry the wanted title and limits, while openDirectory
  // passes blanks and zeros.
  int mxtab = kMaxTables;
  int mxfld = kMaxFields;
  int msdir = kDirectorySize;
  int e = 0;
  DSDIRO(DBUNI, IDDIR, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, e);
  if (e == 0) DSIDDEF(e);
  if (e == 0) dedydf(e);
  if (e == 0) DSADMDEF(e);
  if (e == 0) DADEFTB(e);
  if (e == 0) PDSCHM(e);
  if (e == 0) DSDIRSET(DBUNI, IDDIR, e);
  if (e == 0) DSIDSAV(e);
  if (e == 0) {
    // Written last, once the tables are defined and saved. openDirectory later tests this name and
    // data version, so raising kModelDataVersion from 4 to 5 would refuse every database stored
    // with 4.
    std::string apn(trimBlanks(id.name));
    std::string apv(trimBlanks(id.version));
    int dbv = kModelDataVersion;
    std::string ttl(kTitle);
    DSADMRW(JINIT, apn, apv, dbv, ttl, e);
  }
  if (e != 0) IERR = -1;
}

// Only reports the mismatch; the caller sets IERR.
void refuseVersion(const ModelIdentification& own, const std::string& apn, const std::string& apv, int dbv,
                   const std::string& ttl) {
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("WARNING: Cannot use this database.");
  MSGPUT(" ");
  MSGPUT("This version of KESTRA :");
  MSGADDTXT(1, trimBlanks(own.version));
  MSGADDTXT(1, "requires");
  MSGPUT("KESTRA database version:");
  MSGADDINT(1, kModelDataVersion);
  MSGPUT(" ");
  MSGPUT("Database was created by:");
  MSGADDTXT(1, trimBlanks(apn));
  MSGPUT("Program version        :");
  MSGADDTXT(1, trimBlanks(apv));
  MSGPUT("Database version       :");
  MSGADDINT(1, dbv);
  MSGPUT("Database title         :");
  MSGADDTXT(1, trimBlanks(ttl));
  MSGPUT(" ");
  MSGUSE(102);
}

void openDirectory(int IDDIR, int DBUNI, const ModelIdentification& own, int& IERR) {
  std::string title(80, ' ');
  int mxtab = 0;
  int mxfld = 0;
  int msdir = 0;
  int e = 0;
  DSDIRO(DBUNI, IDDIR, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, e);
  if (e != 0) {
    IERR = -1;
    return;
  }
  std::string apn;
  std::string apv;
  int dbv = 0;
  std::string ttl;
  // The administration record is read only after DSIDFND succeeds. A failure of either is reported
  // as an unreadable structure, apart from a version mismatch.
  DSIDFND(e);
  if (e == 0) DSADMRW(JGET, apn, apv, dbv, ttl, e);
  if (e != 0) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("Internal data structure is not readable.");
    MSGPUT("Cannot use this database");
    MSGPUT(" ");
    MSGUSE(2);
    IERR = -1;
    return;
  }
  // The whole 16-character name is compared, so "KESTRA2" is another program.
  if (trimBlanks(apn) != "KESTRA" || dbv != kModelDataVersion) {
    // The version must match exactly: with 4 required, a stored 3 and a stored 5 both end here.
    refuseVersion(own, apn, apv, dbv, ttl);
    IERR = -1;
  }
}

}  // namespace

void PDOPDB(int IDDIR, int DBUNI, int& IERR) {
  IERR = 0;
  ModelIdentification own;
  // Needed on both paths: creation stores this identification, and a refusal shows its version.
  PRGVER(own.name, own.description, own.version, own.compilerTag, own.remark, own.date);
  // Outdates what was found in a previously opened model, such as the records pdListHasEntries
  // keeps per generation.
  pdNewHandleGeneration();
  std::string title(80, ' ');
  bool undefined = true;
  int version = 0;
  int e = 0;
  DSDIRQ(DBUNI, IDDIR, title, undefined, version, e);
  if (e != 0) {
    IERR = -1;
    return;
  }
  if (undefined) {
    createDirectory(IDDIR, DBUNI, own, IERR);
  } else {
    openDirectory(IDDIR, DBUNI, own, IERR);
  }
  // Handles resolved since the first call may predate the finished directory, so the generation
  // changes again. This also happens after a refusal, but not when DSDIRQ failed.
  pdNewHandleGeneration();
}

}  // namespace kestra
