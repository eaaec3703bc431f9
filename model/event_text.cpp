// The text of a single event.
#include "model/event_text.hpp"

#include <algorithm>
#include <cctype>

#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/records/key_index.hpp"
#include "functions/model_records.hpp"
#include "model_store/value_records.hpp"
#include "model/settings_queries.hpp"

namespace kestra {
namespace {

// A side: the number, or the variable's name with its coordinate.
std::string sideText(int value) {
  // An empty side or a stale record number shows as a question mark, so the text can still be
  // built for an incomplete event.
  if (value == -1 || !fnIsRecordOf("VALUE", value)) return "?";
  int record = -1;
  int coord = -1;
  double dbl = 0.0;
  PDRDVL(value, record, coord, dbl);
  std::string text(40, ' ');
  // No record means the side is a plain number; otherwise the number is ignored and the variable's
  // coordinate is passed on.
  if (record == -1) {
    PIVRCN("", -1, dbl, text);
  } else {
    PIVRCN(trimBlanks(fnGetText("VARIABLE.NAME", record, 12)), coord, 0.0, text);
  }
  return std::string(trimBlanks(text));
}

}  // namespace

void PIEVTX(std::string_view NAME, std::string& TEXT, int& STATUS) {
  STATUS = 0;
  // Blanked before the checks, so a caller that gets STATUS -1 finds an empty text.
  std::fill(TEXT.begin(), TEXT.end(), ' ');
  int t = 0;
  int f = 0;
  int e = -1;
  // Brought to the form of the stored key: at most 12 characters, upper case, filled with blanks.
  std::string key(trimBlanks(NAME).substr(0, 12));
  key.resize(12, ' ');
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (fnField("EVENT.CKEY", t, f)) {
    int ix = 0;
    DSFINDC(t, f, key, ix, e);
  }
  if (e == -1) {
    MSGPUT("There is no event named:");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  if (trimBlanks(fnGetText("EVENT.TYPE", e, 12)) != "SINGLE") {
    MSGPUT(trimBlanks(NAME));
    MSGADDTXT(1, "is not a single event");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const std::string text = sideText(fnGetInt("EVENT.LHS", e)) + " " +
                           std::string(trimBlanks(fnGetText("EVENT.EVE", e, 2))) + " " +
                           sideText(fnGetInt("EVENT.RHS", e));
  // Replaces as many characters as it inserts, which keeps the size: 8 characters in a field of 10
  // leave two blanks, and a longer text is cut.
  TEXT.replace(0, std::min(TEXT.size(), text.size()), text.substr(0, std::min(TEXT.size(), text.size())));
}

}  // namespace kestra
