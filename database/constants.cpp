// The table of the 70 named constants and their look-up by name.
#include "database/constants.hpp"

#include <array>
#include <string_view>

namespace kestra {
namespace {

// Turns a constant's name, given as text, into its number by a linear scan of a fixed table.
// DSCONST walks DSCONSTTAB from the front and lets sameName6 judge each entry. The numbers come
// from the header's constants, so a changed value needs no edit here, but a new constant is found
// by name only once it has a row and the array size is raised to match.
struct NamedConstant {
  std::string_view name;
  int value;
};

// Searched in this order; the first equal name gives the value.
constexpr std::array<NamedConstant, 70> DSCONSTTAB = {{
    {"JNONE", JNONE},   {"JNOADR", JNOADR}, {"JPUT", JPUT},     {"JGET", JGET},     {"JINS", JINS},
    {"JREM", JREM},     {"JAPP", JAPP},     {"JIARR", JIARR},   {"JRARR", JRARR},   {"JDARR", JDARR},
    {"JALLNX", JALLNX}, {"JALLPV", JALLPV}, {"JINIT", JINIT},   {"JAPPL", JAPPL},   {"JSTOFF", JSTOFF},
    {"JSTON", JSTON},   {"JSTONL", JSTONL}, {"JSTONR", JSTONR}, {"JFORWD", JFORWD}, {"JREVER", JREVER},
    {"JPF", JPF},       {"JPRT", JPRT},     {"JPRDT", JPRDT},   {"JPDT", JPDT},     {"JPT", JPT},
    {"JCOMON", JCOMON}, {"JPARAM", JPARAM}, {"JNEW", JNEW},     {"JOLD", JOLD},     {"JNEWRW", JNEWRW},
    {"JOLDRW", JOLDRW}, {"JOLDR", JOLDR},   {"JSCR", JSCR},     {"JICHCK", JICHCK}, {"JIEUNI", JIEUNI},
    {"JIDUNI", JIDUNI}, {"JFALMD", JFALMD}, {"JFIOMD", JFIOMD}, {"JFSWMD", JFSWMD}, {"JFIODP", JFIODP},
    {"JFSWDP", JFSWDP}, {"JIVAR", JIVAR},   {"JIARF", JIARF},   {"JIARV", JIARV},   {"JIARD", JIARD},
    {"JIKEY", JIKEY},   {"JIAKY", JIAKY},   {"JIAK2", JIAK2},   {"JAVAR", JAVAR},   {"JAARF", JAARF},
    {"JAARV", JAARV},   {"JAARD", JAARD},   {"JAKEY", JAKEY},   {"JAAKY", JAAKY},   {"JAAK2", JAAK2},
    {"JRVAR", JRVAR},   {"JRARF", JRARF},   {"JRARV", JRARV},   {"JRARD", JRARD},   {"JDVAR", JDVAR},
    {"JDARF", JDARF},   {"JDARV", JDARV},   {"JDARD", JDARD},   {"JCVAF", JCVAF},   {"JCVAV", JCVAV},
    {"JCAFF", JCAFF},   {"JCAVF", JCAVF},   {"JCKEY", JCKEY},   {"JCARD", JCARD},   {"JMXINT", JMXINT},
}};

// Names compare over six characters, blank-padded.
bool sameName6(std::string_view a, std::string_view b) {
  // A position past the end of either name reads as a blank, so "JPF" equals "JPF   ". Characters
  // from the seventh on are not compared: "JFORWDX" finds JFORWD. Case counts.
  for (std::size_t i = 0; i < 6; ++i) {
    const char ca = i < a.size() ? a[i] : ' ';
    const char cb = i < b.size() ? b[i] : ' ';
    if (ca != cb) return false;
  }
  return true;
}

}  // namespace

void DSCONST(std::string_view name, int& value) {
  for (const NamedConstant& c : DSCONSTTAB) {
    if (sameName6(name, c.name)) {
      value = c.value;
      return;
    }
  }
  // No entry of the table has the value 0, so a caller can tell an unknown name from a real
  // constant.
  value = 0;
}

}  // namespace kestra
