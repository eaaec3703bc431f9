// Least form of the single-event text.
#include "model/event_text.hpp"

#include <algorithm>
#include <cctype>

#include "base/text/blank_text.hpp"
#include "base/text/fixed_text.hpp"
#include "database/key_index.hpp"
#include "functions/model_records.hpp"

namespace kestra {
namespace {

// A side: the number, or the variable's name with its coordinate.
std::string sideText(int value) {
  if (value == -1 || !fnIsRecordOf("VALUE", value)) return "?";
  const int record = fnGetInt("VALUE.RECORD", value);
  if (record == -1) {
    std::string t(30, ' ');
    STRAPPDBL(t, 0, fnGetDbl("VALUE.DBL", value));
    return std::string(trimBlanks(t));
  }
  std::string name(trimBlanks(fnGetText("VARIABLE.NAME", record, 12)));
  if (fnGetInt("VALUE.ITYPE", value) == 3) name += "-" + std::to_string(fnGetInt("VALUE.COORD", value));
  return name;
}

}  // namespace

void PIEVTX(std::string_view EVENT, std::string& TEXT, int& STATUS) {
  STATUS = 0;
  TEXT.assign(79, ' ');
  int t = 0;
  int f = 0;
  if (!fnField("EVENT.CKEY", t, f)) {
    STATUS = -1;
    return;
  }
  std::string key(trimBlanks(EVENT).substr(0, 12));
  key.resize(12, ' ');
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int ix = 0;
  int e = -1;
  DSFINDC(t, f, key, ix, e);
  if (e == -1) {
    STATUS = -1;
    return;
  }
  if (trimBlanks(fnGetText("EVENT.TYPE", e, 12)) != "SINGLE") {
    STATUS = 1;
    return;
  }
  const std::string text = sideText(fnGetInt("EVENT.LHS", e)) + " " +
                           std::string(trimBlanks(fnGetText("EVENT.EVE", e, 2))) + " " +
                           sideText(fnGetInt("EVENT.RHS", e));
  TEXT.replace(0, std::min<std::size_t>(79, text.size()), text.substr(0, 79));
}

}  // namespace kestra
