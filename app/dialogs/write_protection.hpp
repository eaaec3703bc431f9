// The write protection of model records: one switch, on at program start and
// changed only by the Debug dialog (it is not stored in the model), and the
// model table WRIPRO whose rows list the protected record numbers.
#pragma once

namespace kestra {

// Codes of PIISWP other than record numbers.
inline constexpr int kWriproOff = -991;
inline constexpr int kWriproOn = -992;
inline constexpr int kWriproAsk = -999;

// kWriproOff: protection off, false. kWriproOn: on, true. kWriproAsk: the
// current state. Any other negative code: false, state unchanged. A record
// number (0 or more): true only when protection is on and a row of WRIPRO
// holds that number (false when the model has no WRIPRO table).
bool PIISWP(int ICODE);

}  // namespace kestra
