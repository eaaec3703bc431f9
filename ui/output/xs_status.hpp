// The statuses of the XS routines and of the environment's own get and put
// routines, made from the key/value buffer's outcome, and the print switch
// that decides which of the buffer's messages reach the user.
//
// XS status   meaning                                   buffer code
//    0        done                                          0
//    1        no entry with the key                        -1
//   -2        the entry has another type                   -2
//   -3        index outside the entry; a vector was        -3
//             cut short when fetched (XSGTVC, XSGDVC)
//   -4        a text did not fit its field                 -4
//   -5        texts of a vector did not fit                -5
//  -90        any other buffer failure                    other
//  -99        memory exhausted                            -99
// The value-as-text routines add -7 (illegal field type), -10 (missing key or
// output) and -11 (a text that cannot be converted to the field type).
#pragma once

namespace kestra {

inline constexpr int XS_OK = 0;
inline constexpr int XS_NO_KEY = 1;
inline constexpr int XS_TYPE_CLASH = -2;
inline constexpr int XS_BAD_INDEX = -3;
inline constexpr int XS_TEXT_CUT = -4;
inline constexpr int XS_TEXTS_CUT = -5;
inline constexpr int XS_BAD_FIELD_TYPE = -7;
inline constexpr int XS_MISSING_ARGUMENT = -10;
inline constexpr int XS_NOT_CONVERTIBLE = -11;
inline constexpr int XS_OTHER_FAILURE = -90;
inline constexpr int XS_NO_MEMORY = -99;

// The XS status of a buffer code (table above).
int TsXsMapCode(int bufferCode);

// Ends a buffer operation: maps the code of the message module's status word
// and emits or discards the message the buffer left in the message buffer:
// - code -1 (no entry): emitted only while the print switch is 2 or more;
// - any other code: emitted always at error level, at warning level while the
//   switch is 1 or more, at OK level while it is 2 or more.
// An emitted message is issued plainly (MsgStatusEmit 9), a discarded one is
// dropped (MsgStatusEmit -1); both reset the status word. A status word at
// code 0 and OK level means the buffer left no message: the message buffer
// is left as it is (it may hold a message the caller is still building).
// Returns the mapped status.
int TsXsStatus();

// Sets the XS print switch (0 at start; the application sets 1, the Debug
// dialog 0, 1 or 2).
void XSSETPRT(int level);
int TsXsPrintSwitch();

}  // namespace kestra
