// Input-sequence parameter names and deterministic-point settings.
#include "model/variables/deterministic_points.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "base/text/number_text.hpp"
#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// Looks up the parameter names of an input sequence and keeps the deterministic point of a
// variable in the settings. A point lives under one key as a type text, an integer array of
// variable records and a double array with the number at the same position. A negative record
// marks a fractile in percent, a positive one a plain value. PUT checks the whole list before it
// replaces the arrays. GET walks them in step and leaves out variables that takesPart no longer
// accepts, so it can return fewer entries than pdDeterministicPointCount reports.
bool takesPart(int v) { return PDISCN(v) || PDISR1(v); }

}  // namespace

// DISNPM both counts the parameters and rejects an illegal sequence, so it runs first. DISPM then
// lists the numbers, and DISENM gives one name per call.
void PIFLPN(int INSEQ, int DIM, std::span<int> NUMBERS, std::span<std::string> NAMES, int& STATUS) {
  STATUS = 0;
  int count = 0;
  int status = 0;
  DISNPM(INSEQ, DIM, count, status);
  if (status != 0) {
    MSGPUT("PIFLPN called with illegal input sequence");
    MSGPUT("number:");
    MSGADDINT(1, INSEQ);
    MSGUSE(-1);
    STATUS = -1;
    return;
  }
  // At least one element, so that a count of zero does not produce an empty array for DISPM.
  std::vector<int> params(static_cast<std::size_t>(std::max(count, 1)));
  int listed = 0;
  DISPM(INSEQ, listed, params, status);
  // The smaller span sets the room: 5 parameters with spans of 4 and 3 fill 3 entries and return
  // STATUS 2.
  const int room = static_cast<int>(std::min(NUMBERS.size(), NAMES.size()));
  const int n = std::min(count, room);
  for (int k = 1; k <= n; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    // A position that DISPM did not list gets number 0, but its name is still filled in.
    NUMBERS[i] = listed >= k ? params[i] : 0;
    std::string name(12, ' ');
    DISENM(INSEQ, DIM, k, name);
    NAMES[i] = pdFixed(name, static_cast<int>(NAMES[i].size()));
  }
  if (count > room) {
    STATUS = count - room;
    MSGPUT("PIFLPN: Not enough room for all parameter names");
    MSGPUT("        $$$$$$$ names skipped");
    MSGFLDINT(STATUS);
    MSGUSE(-1);
  }
}

// Counts stored entries without the takesPart check, so it is an upper limit for what a GET
// returns. A negative array size counts as 0.
int pdDeterministicPointCount(int RECORD) {
  if (RECORD <= 0) return 0;
  std::string object(12, ' ');
  PDGERN(RECORD, object);
  return std::max(DANVIA(pdFixed("DETV" + std::string(trimBlanks(object)), 16)), 0);
}

void PIDETV(std::string_view OPTION, std::string_view OBJECT, int& RECORD, std::string& POINTTYPE, int& N,
            std::span<std::string> NAMES, std::span<std::string> TEXTS, std::span<int> RECORDS,
            std::span<int> KINDS, std::span<double> VALUES, int& STATUS) {
  STATUS = 0;
  std::string object;
  // A RECORD above 0 wins over OBJECT, whose text is then ignored; the key is built from the name
  // stored in the record.
  if (RECORD > 0) {
    object.assign(12, ' ');
    PDGERN(RECORD, object);
  } else {
    int ierr = 0;
    // RECORD is overwritten even when the search fails, so the caller then sees -1 in it.
    RECORD = PDFIRE("VARIABLE", pdFixed(OBJECT, 12), ierr);
    if (RECORD == -1) {
      MSGPUT("Name is not variable:");
      MSGADDTXT(1, OBJECT);
      MSGUSE(102);
      STATUS = -1;
      return;
    }
    object = std::string(OBJECT);
  }
  // Four letters plus a name of up to 12 characters fill the 16 of the key.
  // pdDeterministicPointCount builds the same key, so both places must change together.
  const std::string key = pdFixed("DETV" + std::string(trimBlanks(object)), 16);
  const std::string_view option = trimBlanks(OPTION);
  if (option == "DELETE") {
    if (DAEXIST("IA", key)) {
      DADELIA(key);
      DADELDA(key);
    }
    return;
  }
  if (option.substr(0, 3) == "GET") {
    const bool names = option.size() > 3 && option[3] == 'N';
    N = 0;
    // A variable without a stored type is no error: N is 0, STATUS stays 0 and POINTTYPE keeps
    // what the caller had in it.
    if (!DAEXIST("TC", key)) return;
    std::string type(80, ' ');
    DAGETC(key, type);
    POINTTYPE = pdFixed(trimBlanks(type), static_cast<int>(POINTTYPE.size()));
    if (trimBlanks(type) != "Mean Based" && trimBlanks(type) != "Median Based") return;
    const int count = DANVIA(key);
    std::vector<int> recs(static_cast<std::size_t>(count));
    std::vector<double> nums(static_cast<std::size_t>(count));
    int got = 0;
    int status = 0;
    if (count > 0) {
      DAGEIA(key, 1, got, recs, status);
      DAGEDA(key, 1, got, nums, status);
    }
    // Room is counted over the spans that this kind of GET fills; the others may be empty. Entries
    // beyond it are dropped without a STATUS.
    const std::size_t room = names ? std::min(NAMES.size(), TEXTS.size())
                                   : std::min({RECORDS.size(), KINDS.size(), VALUES.size()});
    for (int k = 0; k < count && static_cast<std::size_t>(N) < room; ++k) {
      // The sign is the fractile mark and must come off before the record is used: -17 means a
      // fractile of variable 17.
      const int v = std::abs(recs[static_cast<std::size_t>(k)]);
      if (!takesPart(v)) continue;
      const bool fractile = recs[static_cast<std::size_t>(k)] < 0;
      const double x = nums[static_cast<std::size_t>(k)];
      const std::size_t i = static_cast<std::size_t>(N++);
      if (names) {
        std::string n(12, ' ');
        PDGERN(v, n);
        NAMES[i] = pdFixed(n, static_cast<int>(NAMES[i].size()));
        std::string text(static_cast<std::size_t>(std::max<std::size_t>(TEXTS[i].size(), 1)), ' ');
        // The mixed-case word is accepted again by PUT, which converts the text to upper case
        // before it looks for FRAC.
        if (fractile) text.replace(0, 4, "Frac");
        RPAPNR(text, 0, x);
        TEXTS[i] = pdFixed(text, static_cast<int>(TEXTS[i].size()));
      } else {
        RECORDS[i] = v;
        KINDS[i] = fractile ? 2 : 1;
        // Fractiles are stored in percent, so 95 goes out as 0.95 here, while the text of GETN is
        // made from 95.
        VALUES[i] = fractile ? x / 100.0 : x;
      }
    }
    return;
  }
  if (option != "PUT") return;
  const std::string_view type = trimBlanks(POINTTYPE);
  std::vector<int> recs;
  std::vector<double> nums;
  auto report = [&](const std::string& first, std::string_view a, const char* middle, std::string_view b,
                    const char* last) {
    MSGPUT(first);
    MSGADDTXT(1, a);
    MSGADDTXT(1, middle);
    MSGADDTXT(1, b);
    MSGADDTXT(1, last);
    MSGUSE(102);
  };
  if ((type == "Mean Based" || type == "Median Based") && N > 0) {
    const std::size_t n = std::min({static_cast<std::size_t>(N), NAMES.size(), TEXTS.size()});
    for (std::size_t k = 0; k < n; ++k) {
      int ierr = 0;
      const int v = PDFIRE("VARIABLE", pdFixed(NAMES[k], 12), ierr);
      if (v == -1) {
        MSGPUT("There is no variable named:");
        MSGADDTXT(1, NAMES[k]);
        MSGUSE(102);
        STATUS = 1;
        return;
      }
      if (!takesPart(v)) {
        MSGPUT("The variable:");
        MSGADDTXT(1, NAMES[k]);
        MSGADDTXT(1, "is neither fixed nor a one-dimensional");
        MSGPUT("distribution");
        MSGUSE(102);
        STATUS = 1;
        return;
      }
      std::string text(trimBlanks(TEXTS[k]));
      if (text.empty()) {
        report("Value text:", TEXTS[k], "for variable:", NAMES[k], "is empty");
        STATUS = -1;
        return;
      }
      text.erase(0, text.find_first_not_of(' '));
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // "Frac 95" becomes "FRAC 95", then " 95" and finally "95", which is read as the number 95.
      const bool fractile = text.rfind("FRAC", 0) == 0;
      std::string number = fractile ? text.substr(4) : text;
      // The number after "FRAC" may stand after blanks; they are not part of it.
      number.erase(0, number.find_first_not_of(' '));
      double x = 0.0;
      int status = 0;
      PICVNM(number, x, status);
      if (status != 0) {
        report("Value text:", TEXTS[k], "for variable:", NAMES[k], "has no legal value");
        STATUS = 1;
        return;
      }
      // Both ends are excluded. Written as a negated range, the test also refuses a value that is
      // not a number.
      if (fractile && !(x > 0.0 && x < 100.0)) {
        report("Probability in value text:", TEXTS[k], "for variable:", NAMES[k], "must be 0 < % < 100");
        STATUS = -1;
        return;
      }
      recs.push_back(fractile ? -v : v);
      nums.push_back(x);
    }
  }
  // The old arrays go once the new list has passed the checks, so a refused PUT leaves the earlier
  // point as it was. With another type, or N not above 0, recs is empty and just the type is
  // stored.
  DADELIA(key);
  DADELDA(key);
  int status = 0;
  if (!recs.empty()) {
    DAPUIA(key, recs, 1, status);
    if (status == 0) DAPUDA(key, nums, 1, status);
  }
  if (status == 0) {
    if (DAEXIST("TC", key))
      DACHTC(key, type);
    else
      DADFTC(key, type, " ", status);
    if (status == 0) DACHTC(key, type);
  }
  if (status != 0) STATUS = -1;
}

}  // namespace kestra
