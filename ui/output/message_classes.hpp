// The message classes and output owners of written texts, shared by the
// pending output and the routines that show its texts.
#pragma once

namespace kestra {

// Message classes.
inline constexpr int OUT_INFORMATION = 0;
inline constexpr int OUT_WARNING = 1;
inline constexpr int OUT_ERROR = 2;
inline constexpr int OUT_BOX_INFORMATION = 100;
inline constexpr int OUT_BOX_WARNING = 101;
inline constexpr int OUT_BOX_ERROR = 102;
inline constexpr int OUT_HELP = 110;
inline constexpr int OUT_ECHO = 200;

// Output owners: no owner (no box), or a box without an owner window; any
// other value is the owning dialog's window.
inline constexpr int OUT_NO_OWNER = 0;
inline constexpr int OUT_UNOWNED_BOX = 1;

}  // namespace kestra
