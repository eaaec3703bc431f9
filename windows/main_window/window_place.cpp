// The main window's kept size and place: the settings file and the rule that
// keeps a restored window on the screen.
#include "windows/main_window/window_place.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace kestra {
namespace {

// The line of the place, after a comment saying what it is for, and the
// line written only for a maximised window (a file without it, as earlier
// sessions wrote, opens the window normal).
constexpr const char* KEY = "main-window";
constexpr const char* MAXIMISED = "main-window-maximised";

// The file's lines, split into words; none for a missing or foreign file.
std::optional<std::vector<QStringList>> settingsLines(const QString& file) {
  if (file.isEmpty()) return std::nullopt;
  QFile in(file);
  // A settings file is a few lines; anything large is not ours.
  if (!in.open(QIODevice::ReadOnly | QIODevice::Text) || in.size() > 4096) return std::nullopt;
  QTextStream text(&in);
  std::vector<QStringList> lines;
  while (!text.atEnd())
    lines.push_back(text.readLine().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts));
  return lines;
}
// Smaller than this is no window a user made by dragging: a damaged file.
constexpr int SMALLEST_SIDE = 100;
// Numbers beyond any screen are damage, not a place.
constexpr int LARGEST_COORDINATE = 100000;

}  // namespace

QString WiWindowPlaceFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  QString folder;
  // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
  if (config != nullptr && config[0] == '/') {
    folder = QString::fromLocal8Bit(config);
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
    folder = QString::fromLocal8Bit(home) + QStringLiteral("/.config");
  } else {
    return {};
  }
  return folder + QStringLiteral("/kestra/window.conf");
}

std::optional<QRect> WiReadWindowPlace(const QString& file) {
  const std::optional<std::vector<QStringList>> lines = settingsLines(file);
  if (!lines) return std::nullopt;
  for (const QStringList& words : *lines) {
    if (words.size() != 5 || words[0] != QLatin1String(KEY)) continue;
    int value[4] = {};
    for (int k = 0; k < 4; ++k) {
      bool ok = false;
      value[k] = words[k + 1].toInt(&ok);
      if (!ok || std::abs(value[k]) > LARGEST_COORDINATE) return std::nullopt;
    }
    return QRect(value[0], value[1], value[2], value[3]);
  }
  return std::nullopt;
}

bool WiReadWindowMaximised(const QString& file) {
  const std::optional<std::vector<QStringList>> lines = settingsLines(file);
  return lines && std::any_of(lines->begin(), lines->end(), [](const QStringList& words) {
           return words.size() == 1 && words[0] == QLatin1String(MAXIMISED);
         });
}

bool WiWriteWindowPlace(const QString& file, const QRect& place, bool maximised) {
  if (file.isEmpty() || !QDir().mkpath(QFileInfo(file).absolutePath())) return false;
  // Written whole or not at all: a session cut short leaves the old file.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream text(&out);
  text << "# KESTRA's main window at the end of the last session: the left and top\n"
          "# of its frame on the screen, the width and height of its inside (when it\n"
          "# is not maximised), and a line of its own when it was maximised.\n"
       << KEY << ' ' << place.x() << ' ' << place.y() << ' ' << place.width() << ' ' << place.height()
       << '\n';
  if (maximised) text << MAXIMISED << '\n';
  text.flush();
  return out.commit();
}

QRect WiRestoredPlace(const std::optional<QRect>& kept, const QRect& area, const QSize& frame,
                      const QRect& fallback) {
  if (!kept || kept->width() < SMALLEST_SIDE || kept->height() < SMALLEST_SIDE) return fallback;
  // Only the size is fitted here: the move that follows pulls the frame
  // onto the screen, as every window's move does.
  const int width = std::clamp(kept->width(), 1, std::max(area.width() - frame.width(), 1));
  const int height = std::clamp(kept->height(), 1, std::max(area.height() - frame.height(), 1));
  return {kept->topLeft(), QSize(width, height)};
}

}  // namespace kestra
