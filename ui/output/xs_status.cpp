// The XS status mapping and the print switch.
#include "ui/output/xs_status.hpp"

#include "base/messages/status_word.hpp"

namespace kestra {
namespace {

struct XsPrintState {
  int printSwitch = 0;
};

XsPrintState& xsPrintState() {
  static XsPrintState state;
  return state;
}

// Whether the buffer's message for this status word reaches the user.
bool xsEmits(int code, int level, int printSwitch) {
  if (code == -1) return printSwitch >= 2;
  if (level >= 2) return true;
  if (level == 1) return printSwitch >= 1;
  return printSwitch >= 2;
}

// MsgStatusEmit modes: a mode above every level issues the message plainly.
constexpr int kEmitPlainly = 9;
constexpr int kDiscard = -1;

}  // namespace

int TsXsMapCode(int bufferCode) {
  switch (bufferCode) {
    case 0:
      return XS_OK;
    case -1:
      return XS_NO_KEY;
    case -2:
      return XS_TYPE_CLASH;
    case -3:
      return XS_BAD_INDEX;
    case -4:
      return XS_TEXT_CUT;
    case -5:
      return XS_TEXTS_CUT;
    case -99:
      return XS_NO_MEMORY;
    default:
      return XS_OTHER_FAILURE;
  }
}

int TsXsStatus() {
  const int code = MsgStatusCode();
  const int level = MsgStatusLevel();
  if (code == 0 && level == 0) return XS_OK;
  MsgStatusEmit(xsEmits(code, level, xsPrintState().printSwitch) ? kEmitPlainly : kDiscard);
  return TsXsMapCode(code);
}

void XSSETPRT(int level) { xsPrintState().printSwitch = level; }

int TsXsPrintSwitch() { return xsPrintState().printSwitch; }

}  // namespace kestra
