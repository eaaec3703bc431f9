// The attribute record of a distribution variable (EXTREME, truncation bounds
// with the distribution function there, cached moments) and the conversion of
// a probability result into the quantities the reports print.
#include "distributions/distribution_attributes.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/standard_normal.hpp"

namespace kestra {

namespace {

// Where a type lives: its flag (integer position, 0 for none) and its value
// (double position, 0 for an integer attribute); positions are 1-based.
struct AttrSlot {
  const char* type;
  int flag;
  int value;
  bool flagged;  // has a set flag of its own
};

const AttrSlot kSlots[] = {
    {"EXTREME", 0, 0, false},
    {"LOWER", DISATR_I_LOWER, DISATR_R_LOWER, true},
    {"UPPER", DISATR_I_UPPER, DISATR_R_UPPER, true},
    {"F(LOWER)", DISATR_I_LOWER, DISATR_R_FLOWER, false},
    {"F(UPPER)", DISATR_I_UPPER, DISATR_R_FUPPER, false},
    {"MEAN", DISATR_I_MEAN, DISATR_R_MEAN, true},
    {"STDV", DISATR_I_STDV, DISATR_R_STDV, true},
    {"SKEW", DISATR_I_SKEW, DISATR_R_SKEW, true},
    {"KURT", DISATR_I_KURT, DISATR_R_KURT, true},
};

// The layout needs at least this many elements in each array.
constexpr std::size_t kIntNeeded = DISATR_I_KURT;
constexpr std::size_t kRealNeeded = DISATR_R_KURT;

std::size_t attrIndex(int position) { return static_cast<std::size_t>(position - 1); }

void dropMoments(std::span<int> iatr) {
  for (int flag : {DISATR_I_MEAN, DISATR_I_STDV, DISATR_I_SKEW, DISATR_I_KURT}) iatr[attrIndex(flag)] = 0;
}

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return out;
}

}  // namespace

void DISATR(std::string_view option, std::string_view type, int& ivalue, double& rvalue, std::span<int> iatr,
            std::span<double> ratr) {
  const std::string_view opt = trimBlanks(option);
  const std::string_view typ = trimBlanks(type);
  const bool known = opt == "GET" || opt == "PUT" || opt == "DELETE" || opt == "INIT" || opt == "DISABLE";
  if (!known) {
    MSGPUT("DISATR called with illegal option: $$$$$$$$$$");
    MSGFLDTXT(opt);
    MSGUSE(5);
    return;
  }
  if (opt == "GET") {
    ivalue = 0;
    rvalue = 0.0;
  }
  // A disabled record is its enabled flag alone: nothing past the flag is
  // read or written, so a variable without attributes keeps a record of one
  // element (the analysis keeps one slot for such a variable).
  if (!iatr.empty() && opt != "INIT") {
    if (opt == "DISABLE") {
      iatr[attrIndex(DISATR_I_ENABLED)] = 0;
      return;
    }
    if (iatr[attrIndex(DISATR_I_ENABLED)] == 0) return;
  }
  // An enabled record (or one being enabled) needs the whole layout: arrays
  // too short for it are the caller's fault; refuse rather than read or write
  // beyond them.
  if (iatr.size() < kIntNeeded || ratr.size() < kRealNeeded) {
    MSGPUT("DISATR called with attribute arrays shorter than: $$$$$$$$$$");
    MSGFLDINT(static_cast<int>(kRealNeeded));
    MSGUSE(5);
    return;
  }
  if (opt == "INIT") {
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(ivalue, 0)), iatr.size(), ratr.size()});
    iatr[0] = 1;
    ratr[0] = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
      iatr[i] = 0;
      ratr[i] = 0.0;
    }
    return;
  }

  const AttrSlot* slot = nullptr;
  for (const AttrSlot& s : kSlots) {
    if (typ == s.type) slot = &s;
  }
  if (slot == nullptr) {
    MSGPUT("DISATR called with illegal attribute type: $$$$$$$$$$$$$$");
    MSGFLDTXT(typ);
    MSGUSE(5);
    return;
  }

  if (slot->flag == 0) {  // EXTREME
    if (opt == "GET")
      ivalue = iatr[attrIndex(DISATR_I_EXTREME)];
    else if (opt == "PUT") {
      // Cached moments belong to the distribution they were computed for:
      // another EXTREME number makes another distribution, so they go.
      if (iatr[attrIndex(DISATR_I_EXTREME)] != ivalue) dropMoments(iatr);
      iatr[attrIndex(DISATR_I_EXTREME)] = ivalue;
    } else
      iatr[attrIndex(DISATR_I_EXTREME)] = 0;
    return;
  }
  if (opt == "GET") {
    ivalue = iatr[attrIndex(slot->flag)];
    if (ivalue != 0) rvalue = ratr[attrIndex(slot->value)];
  } else if (opt == "PUT") {
    ratr[attrIndex(slot->value)] = rvalue;
    if (slot->flagged) iatr[attrIndex(slot->flag)] = 1;
  } else if (slot->flagged) {  // DELETE keeps the value, clears the flag
    iatr[attrIndex(slot->flag)] = 0;
  }
}

bool DISTRA(double x, double s, double c, std::string_view option, double& result1, double& result2) {
  std::string opt = upperCased(trimBlanks(option.substr(0, std::min<std::size_t>(option.size(), 20))));

  if (opt == "COV") {
    if (!(x > 0.0 && s >= 0.0)) return false;
    result1 = s / x;
    return true;
  }
  if (opt == "COV PROB") {
    if (!(x > 0.0 && x < 1.0 && s >= 0.0)) return false;
    result1 = s / x;
    return true;
  }
  if (opt == "PROB") {
    double dens = 0.0;
    double prob = 0.0;
    int status = 0;
    DISSND(DISSND_DISTRIBUTION, -x, dens, prob, status);
    result1 = prob;
    return true;
  }
  if (opt == "BETA") {
    if (!(x > 0.0 && x < 1.0)) {
      result1 = 0.0;
      return false;
    }
    double v = 0.0;
    int status = 0;
    DISPTV(x, v, status);
    result1 = -v;
    return true;
  }
  if (opt == "LOG10(P)") {
    if (!(x > 0.0 && x <= 1.0)) return false;
    result1 = std::log10(x);
    return true;
  }
  const bool conf = opt == "CONF PROB" || opt == "CONF BETA" || opt == "CONF LOG10(P)" || opt == "CONF POS" ||
                    opt == "CONF";
  if (!conf) {
    MSGPUT("DISTRA called with illegal OPTION: $$$$$$$$$$$$");
    MSGFLDTXT(opt);
    MSGUSE(1);
    return false;
  }
  const double level = c / 100.0;
  if (!(s >= 0.0 && level > 0.0 && level < 1.0)) return false;
  bool ok = true;
  if (opt == "CONF PROB")
    ok = x >= 0.0 && x <= 1.0;
  else if (opt == "CONF BETA")
    ok = x > 0.0 && x < 1.0;
  else if (opt == "CONF LOG10(P)")
    ok = x > 0.0 && x <= 1.0;
  else if (opt == "CONF POS")
    ok = x > 0.0;
  if (!ok) return false;

  double k = 0.0;
  int status = 0;
  DISPTV((1.0 + level) / 2.0, k, status);
  const double lo = x - k * s;
  const double hi = x + k * s;
  if (opt == "CONF PROB") {
    result1 = std::max(lo, 0.0);
    result2 = std::min(hi, 1.0);
  } else if (opt == "CONF BETA") {
    double v = 0.0;
    if (hi < 1.0) {
      DISPTV(hi, v, status);
      result1 = -v;
    } else {
      result1 = -1.1e10;
    }
    if (lo > 0.0 && lo < 1.0) {
      DISPTV(lo, v, status);
      result2 = -v;
    } else {
      result2 = 1.1e10;
    }
  } else if (opt == "CONF LOG10(P)") {
    result1 = lo > 0.0 ? std::log10(lo) : -1.1e10;
    result2 = std::log10(hi);
  } else if (opt == "CONF POS") {
    result1 = std::max(lo, 0.0);
    result2 = hi;
  } else {
    result1 = lo;
    result2 = hi;
  }
  return true;
}

}  // namespace kestra
