// What the console's tests share: the one application of the test program on
// the offscreen platform, and the ink of a picture.
#pragma once

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdlib>

namespace kestra::wcontest {

// Where the screenshots are kept for looking at: the folder named by
// KESTRA_SHOTS when that is set, else TMPDIR (never the source or build
// tree).
inline QString shotPath(const char* name) {
  const char* shots = std::getenv("KESTRA_SHOTS");
  const QString folder =
      shots != nullptr && shots[0] != '\0' ? QString::fromLocal8Bit(shots) : QDir::tempPath();
  QDir().mkpath(folder);
  return folder + QStringLiteral("/kestra_windows_") + QString::fromLatin1(name);
}

inline QApplication& application() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int argc = 1;
  static char name[] = "kestra_windows_tests";
  static char* argv[] = {name, nullptr};
  // Made once and kept to the end of the process, as the program keeps its
  // own: Qt's devices and fonts are still in use while statics go.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The pixels of the region darker than mid grey (text is drawn in black on
// light grey or white).
inline int inkIn(const QImage& image, const QRect& region) {
  int ink = 0;
  const QRect r = region.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++ink;
  return ink;
}

}  // namespace kestra::wcontest
