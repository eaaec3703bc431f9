// Identification of the parts of a run's result and the protocol by which
// every result writer stores its values.
//
// A run keeps its results in one RESULT record of the model database (named
// RUNNING_RESULT while the run goes on) and any number of parts under it, one
// per kind of output. A part is a RES-ID record: seven integer keys (result
// record, part number, event kind, cut, sub-record, parameter-study step,
// extra number; the model store's PDRIDK forms them) and a six-character ID,
// "#" and a number right-justified in five columns, drawn from the integer
// setting "RESULT NUMBR". The part's values are array settings whose key is
// the ID followed at once by the value name (resultListKey of
// results/result_lists.hpp), integers, doubles or texts, from position 1.
//
// The keyed doubles of the running analysis (RSDVAL) live with the keyed
// integers in results/result_values.hpp.
#pragma once

#include <span>
#include <string>
#include <string_view>

// RUNNING_RESULT, the name of the run's RESULT record, is the results'.
#include "results/results.hpp"

namespace kestra {

// The marker of a value that was not computed. Writers do not store a value
// equal to it unless the table of their part says otherwise.
inline constexpr double UNDEFI = -738530410000.0;

// True when VALUE equals UNDEFI exactly.
bool ISUNDF(double VALUE);

// The ID text of number N: "#" and N right-justified in five columns (42 gives
// "#   42", -9999 gives "#-9999"). N must lie in -9999 .. 99999.
std::string resultIdText(int N);

// The result-type step of RSNEWT for the part PART with the extra number
// EXTRA: RESNAME the running result's name; EVKIND (12 characters)
// "CONDITION", "INTERSECTION" or blank; KEYEXTRA the extra number as it
// enters the keys (EXTRA for "COMMON" and "FORM/SORM GDS", else 0); STEP the
// parameter-study step of the run (PSTCUR of the pointer block).
// A part name "DIR SIM" followed by a suffix takes its event kind from the
// suffix ("COND" condition, "INTERS" intersection, else none); otherwise a
// conditioned analysed event gives "CONDITION" while its conditioning part is
// analysed, else "INTERSECTION" for "AXO SIM", "DPS SIM" and the parts named
// "FORM...".
void RSIDTP(std::string_view PART, int EXTRA, std::string& RESNAME, std::string& EVKIND, int& KEYEXTRA,
            int& STEP);

// Creates the ID of the part PART of the result RESNAME with the further keys
// (extra number, event kind, cut, sub-record, step, as PDRIDK takes them):
// the RES-ID record with these keys is found or created, and it receives the
// next ID text that no RES-ID record uses, counting on from the setting
// "RESULT NUMBR" (above 99999 it wraps to -9999) and trying at most 100999
// numbers; the counter is written back and the ID appended to the result's ID
// list. ID (6 characters) is blank when the result does not exist, when the
// record cannot be created ("Cannot create new Result ID record in database",
// severity 5) or when no number is free (a record created by this call is
// then taken away again, and the counter keeps its value).
void RSCRID(std::string_view RESNAME, std::string_view PART, int EXTRA, std::string_view EVKIND, int CUT,
            int SUBREC, int STEP, std::string& ID);

// The ID (6 characters) of the part PART of the running result, with its cut,
// sub-record and extra numbers: the part's existing ID, else a new one
// (RSCRID, under PART without a leading "COND"; "DIR SIM" with a suffix as the
// part "DIR SIM"). Blank after "Cannot store results on the database"
// (severity 2) when neither works.
void RSNEWT(std::string_view PART, int EXTRA, int CUT, int SUBREC, std::string& ID);

// The store protocol that every result writer follows. The constructor does
// steps 1 to 3: status 0; with the integer option "STORES" 0 nothing is
// stored and every put succeeds at once; otherwise the part's ID comes from
// RSNEWT, and a blank ID gives status 1 (the message came from RSNEWT). Each
// put stores one value list under the ID followed by NAME, from position 1.
// The first failed put deletes every integer, double and text list of the
// part (pattern ID followed by "*"; its RES-ID record and ID stay), sets
// status 1 and turns later puts into no-ops that answer false.
class ResultPartWriter {
 public:
  ResultPartWriter(std::string_view PART, int CUT, int SUBREC, int EXTRA);

  // True while values are being stored (storing on, an ID, no failure).
  bool storing() const { return storing_; }
  // 0, or 1 after a blank ID or a failed store.
  int status() const { return status_; }
  // The part's ID (6 characters), blank when storing is off or failed.
  const std::string& id() const { return id_; }
  // The settings key of the value NAME of this part.
  std::string key(std::string_view NAME) const;

  // True when the values are stored (or storing is off); false after a failure.
  bool putInts(std::string_view NAME, std::span<const int> VALUES);
  bool putDoubles(std::string_view NAME, std::span<const double> VALUES);
  bool putTexts(std::string_view NAME, std::span<const std::string> VALUES, int WIDTH);

  // Deletes the part's stored values and marks the writer failed (status 1);
  // for a writer whose own check fails between two puts.
  void fail();

 private:
  bool done(int status);
  std::string id_;
  int status_ = 0;
  bool off_ = false;
  bool storing_ = false;
};

// Deletes every integer, double and text list of the part with the ID.
void deleteResultPart(std::string_view ID);

}  // namespace kestra
