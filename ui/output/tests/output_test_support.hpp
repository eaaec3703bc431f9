// What the tests of the pending output and the XS routines share: the start
// state of the modules they use, and its undoing.
#pragma once

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "base/text/string_kit.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra::outtest {

// No buffers, nothing pending, the message module without a log, the status
// word clear and the print switch 0.
inline void startModules() {
  BfReset();
  TsOutReset();
  int nstars = 5, mstaru = 5;
  ALERTS(0, nstars, mstaru);
  MSGDSU(2);
  MSGSTSCLR();
  XSSETPRT(0);
}

// The same, with the text kit's number formats back at their defaults.
inline void endModules() {
  startModules();
  MSGCLR();
  SkSetFloatFormat(nullptr);
  SkSetDoubleFormat(nullptr);
}

}  // namespace kestra::outtest
