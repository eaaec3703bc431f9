// Small routines the model-command dialogs share.
#include "app/dialogs/dialog_helpers.hpp"

#include <array>
#include <string>

#include "app/dialogs/write_protection.hpp"
#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "database/records/dictionary.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"

namespace kestra {
namespace {

// The actions of the line mode's multiple-selection lists and matrices, which
// it matches by abbreviation, each hyphen-separated part on its own.
const std::array<std::string, 6> kListActions = {"ONLY",          "INCLUDE", "EXCLUDE",
                                                 "INSERT-BEFORE", "LIST",    "OVERWRITE"};
// The loop words, matched only in full.
const std::array<std::string_view, 2> kLoopWords = {"LOOP", "END"};

constexpr int kNameWidth = 12;

// One warning line of PICHRW; the first of a call is preceded by an empty
// message so that the warning stands apart from what came before.
void reportCollision(bool& first, std::string_view name, std::string_view phrase, std::string_view word) {
  if (first) {
    MSGPUT(" ");
    MSGUSE(0);
    first = false;
  }
  MSGPUT("WARNING:");
  MSGADDTXT(1, name);
  MSGADDTXT(1, phrase);
  MSGADDTXT(1, word);
}

}  // namespace

void PIGEDS(std::string_view TYPE, std::string_view NAME, std::string& DESC) {
  DESC.assign(DESC.size(), ' ');
  int ierr = 0;
  const int record = PDFIRE(TYPE, NAME, ierr);
  if (ierr != 0 || record == -1) return;
  // The field is looked up quietly: a table without descriptions is no fault
  // of the model, only a record without one.
  const std::string path = (pdTrimmed(TYPE) + ".DESC").substr(0, 16);
  int tab = -1, fld = -1, kind = 0, err = 0;
  DSFLDID(path, tab, fld, kind, err);
  if (err != kDictOk || fld == -1) return;
  ModelField desc(path);
  DESC = pdGetText(desc, record, static_cast<int>(DESC.size()));
}

bool PIISPR(std::string_view TYPE, std::string_view NAME) {
  int ierr = 0;
  const int record = PDFIRE(TYPE, NAME, ierr);
  if (ierr != 0 || record == -1) return true;
  return PIISWP(record);
}

void PICHRW(std::string_view NAME, int IWARN, int& IRES) {
  IRES = 0;
  std::string key = pdUpperKey(NAME, kNameWidth);
  const std::string_view word = std::string_view(key).substr(0, static_cast<std::size_t>(STRLNB(key)));
  // A blank name is no name: it abbreviates every word.
  if (word.empty()) return;
  const bool warn = IWARN == 1;
  const std::string name = pdTrimmed(NAME);
  bool first = true;
  const int match = STRKEYIDX(word, kListActions);
  if (match > 0) {
    IRES = 1;
    if (warn)
      reportCollision(first, name,
                      "matches the reserved word:", kListActions[static_cast<std::size_t>(match - 1)]);
  } else if (match < 0) {
    IRES = 1;
    for (const std::string& action : kListActions) {
      if (STRKEYIDX(word, std::span<const std::string>(&action, 1)) == 1 && warn)
        reportCollision(first, name, "matches the reserved word:", action);
    }
  } else {
    for (std::string_view loopWord : kLoopWords) {
      if (word != loopWord) continue;
      IRES = 1;
      if (warn) reportCollision(first, name, "is identical to the reserved word:", loopWord);
    }
  }
  if (IRES != 1 || !warn) return;
  MSGPUT("It is advisable to change it to another name.");
  MSGPUT("Alternatively the name:");
  MSGADDTXT(1, name);
  MSGADDTXT(1, "may be given in single quotes when a matching");
  MSGADDTXT(1, "conflict arises.");
  MSGPUT(" ");
  MSGUSE(1);
}

}  // namespace kestra
