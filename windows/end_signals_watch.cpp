// The windowed session's orderly end on a signal (SIGTERM at logout or
// shutdown, SIGHUP, SIGINT): the wake pipe of the signal handler is watched
// by the event loop, and the session then ends as closing the main window
// does, with the model saved.
#include "windows/end_signals_watch.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "platform/end_signals.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/session/tessel_frame.hpp"

namespace kestra {
namespace {

// How long to wait before looking again while an analysis stops.
constexpr int kRetryMilliseconds = 100;

void endOnSignal() {
  if (TsTerminated()) return;
  // A running callback (an analysis) sees the signal as an interrupt and
  // returns first: the end must not pull the model from under it.
  if (TsCallbackFlags().callbackRunning) {
    QTimer::singleShot(kRetryMilliseconds, endOnSignal);
    return;
  }
  if (TsTakeEndRequest()) TsForcedExit();
}

}  // namespace

void WiWatchEndSignals() {
  QCoreApplication* application = QCoreApplication::instance();
  const int wake = platform::endSignalWakeFd();
  if (application == nullptr || wake < 0) return;
  auto* notifier = new QSocketNotifier(wake, QSocketNotifier::Read, application);
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    // The pipe stays readable: one notice is enough.
    notifier->setEnabled(false);
    endOnSignal();
  });
  // A signal that came before the window's event loop started.
  if (platform::endSignal() != 0) QTimer::singleShot(0, endOnSignal);
}

}  // namespace kestra
