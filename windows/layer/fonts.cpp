#include "windows/layer/fonts.hpp"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "windows/layer/qt_application.hpp"

namespace kestra {
namespace {

constexpr int kLargeFontsDpi = 120;

int desktopHeight() { return WiDesktopRect().height(); }

}  // namespace

bool WiIsLargeFonts() {
  if (QGuiApplication::instance() == nullptr) return false;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr && std::lround(screen->logicalDotsPerInchX()) == kLargeFontsDpi &&
         std::lround(screen->logicalDotsPerInchY()) == kLargeFontsDpi;
}

const QFont& WiSharedPropFont() {
  static const QFont font = [] {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setWeight(QFont::Normal);
    f.setPointSize(desktopHeight() > 1024 ? 9 : 8);
    return f;
  }();
  return font;
}

const QFont& WiSharedFixedFont() {
  static const QFont font = [] {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setWeight(QFont::Normal);
    f.setPointSize(desktopHeight() >= 1025 && WiIsLargeFonts() ? 7 : 8);
    return f;
  }();
  return font;
}

void WiSetPropFont(QWidget* widget, char code) {
  if (widget == nullptr) return;
  switch (code) {
    case 'V':
      widget->setFont(WiSharedPropFont());
      break;
    case 'S':
    case 'A':
      widget->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
      break;
    default:
      break;
  }
}

void WiSetFixedFont(QWidget* widget, char code) {
  if (widget == nullptr) return;
  switch (code) {
    case 'C':
      widget->setFont(WiSharedFixedFont());
      break;
    case 'S':
    case 'A':
      widget->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
      break;
    default:
      break;
  }
}

WiCharExtent WiCharSize(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("abcdefghIJKLMNOP"));
  if (width > 0) return {width / 16, metrics.height()};
  const double average = metrics.averageCharWidth() * (QFontInfo(font).fixedPitch() ? 1.0 : 1.1);
  return {static_cast<int>(average), metrics.height() + metrics.leading()};
}

WiCharExtent WiCharSize(const QWidget* widget) {
  return widget == nullptr ? WiCharExtent{} : WiCharSize(widget->font());
}

int WiTextWidth(const QWidget* widget, std::string_view text) {
  if (widget == nullptr || text.empty()) return 0;
  return widget->fontMetrics().horizontalAdvance(
      QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace kestra
