// The screen window layer on Qt: up to 30 graphics windows, each with a back
// buffer that every drawing goes into and from which the window repaints.
//
// Qt paints a widget only from its paint event, so a window always keeps its
// drawing in the back buffer, also when it was asked for none (the window
// then shows what was drawn rather than its background when uncovered).
#include "windows/screen/screen_layer.hpp"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QPolygon>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "graphics/drivers/window_layer.hpp"
#include "ui/lists/graphics_pick.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/screen/page_painting.hpp"

namespace kestra {
namespace {

struct WindowSlot;

class GraphicsWindow final : public QWidget {
 public:
  GraphicsWindow(int number, QWidget* parent, Qt::WindowFlags flags)
      : QWidget(parent, flags), number_(number) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setObjectName(QString("GraphicsWindow%1").arg(number, 2, 10, QChar('0')));
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The user's close request leaves a graphics window on the screen: the
  // program releases it when the display ends.
  void closeEvent(QCloseEvent* event) override { event->ignore(); }

 private:
  int number_;
};

struct WindowSlot {
  QPointer<GraphicsWindow> window;
  QImage back;
  int xmax = 0, ymax = 0;
  int background = 0;
  bool drawn = false;  // something was drawn since the window was made or cleared
};

struct ScreenLayerState {
  std::array<WindowSlot, kGripWindows + 1> windows;
  int current = 0;
  PixelPalette palette;
  GripFontCache fonts;
  int forced = -1;
  int mainWindow = 0;
  std::function<void(int, QWidget*)> announce;
};

ScreenLayerState& state() {
  static ScreenLayerState s;
  return s;
}

WindowSlot* currentSlot() {
  ScreenLayerState& s = state();
  if (s.current < 1 || s.current > kGripWindows) return nullptr;
  WindowSlot& slot = s.windows[static_cast<std::size_t>(s.current)];
  return slot.window ? &slot : nullptr;
}

// The drawing fills the window whatever its size: a window resized since the
// drawing shows it scaled smoothly to the new size (no cropping, no empty
// margins) until the next display draws for the new size.
void GraphicsWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const WindowSlot& slot = state().windows[static_cast<std::size_t>(number_)];
  painter.fillRect(event->rect(), state().palette.colour(slot.background));
  if (slot.back.isNull()) return;
  if (slot.back.size() == size()) {
    painter.drawImage(0, 0, slot.back);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), slot.back);
}

// A drawing stays in its buffer and the window shows it at its new size; a
// window with nothing drawn yet takes a buffer of its new size, which the
// next drawing fills.
void GraphicsWindow::resizeEvent(QResizeEvent* event) {
  WindowSlot& slot = state().windows[static_cast<std::size_t>(number_)];
  if (!slot.back.isNull() && !slot.drawn && slot.back.size() != event->size()) {
    slot.back = QImage(event->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    slot.back.fill(state().palette.colour(slot.background));
  }
  update();
}

// The client area of a window: a main window's is its central widget (the
// menu bar stands outside it).
QWidget* clientArea(QWidget* window) {
  if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->centralWidget() != nullptr)
    return main->centralWidget();
  return window;
}

// Client y grows downwards from the top; the package's y grows upwards.
QPoint toClient(const WindowSlot& slot, int x, int y) { return QPoint(x, slot.ymax - y); }

void drawOnCurrent(const std::function<void(QPainter&, const WindowSlot&)>& draw) {
  WindowSlot* slot = currentSlot();
  if (slot == nullptr || slot->back.isNull()) return;
  QPainter painter(&slot->back);
  painter.setRenderHint(QPainter::Antialiasing, false);
  draw(painter, *slot);
  painter.end();
  slot->drawn = true;
  slot->window->update();
}

int colourOf(int index) {
  const int forced = state().forced;
  return forced >= 0 ? forced : index;
}

GripWindowLayer makeLayer() {
  GripWindowLayer layer;
  layer.init = [](int mainWindow, int /*instance*/) {
    ScreenLayerState& s = state();
    s.mainWindow = mainWindow;
    s.current = 0;
    s.forced = -1;
  };
  layer.open = [](int paletteSwitch, int polarityMode) {
    ScreenLayerState& s = state();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = WiDesktopRect();
    const int widthMm = screen != nullptr && screen->physicalSize().width() > 0
                            ? static_cast<int>(screen->physicalSize().width())
                            : geometry.width() * 254 / 960;
    const int bits = std::min(8, screen != nullptr ? screen->depth() : 8);
    const int colours = 1 << std::max(1, bits);
    s.palette.reset(colours > 2 ? (polarityMode == 1 || polarityMode == 2 ? 0 : 1)
                                : (polarityMode == 0 || polarityMode == 3 ? 0 : 1),
                    paletteSwitch >= 0 && colours > 2, colours);
    for (WindowSlot& slot : s.windows) slot = WindowSlot{slot.window, QImage(), 0, 0, 0, false};
    return std::array<int, 5>{geometry.width(), geometry.height(), widthMm, colours - 1, 235};
  };
  layer.create = [](int w, int mode, int parent, const std::array<int, 11>& d, std::string_view title) {
    ScreenLayerState& s = state();
    if (w < 1 || w > kGripCreatableWindows) return;
    WindowSlot& slot = s.windows[static_cast<std::size_t>(w)];
    delete slot.window.data();
    QWidget* owner = mode == 3 ? clientArea(WiWindowOfHandle(parent)) : nullptr;
    auto* window = new GraphicsWindow(w, owner, owner != nullptr ? Qt::Widget : Qt::Window);
    window->setWindowTitle(QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size())));
    const int width = std::max(1, d[4]);
    const int height = std::max(1, d[5]);
    window->move(d[2], d[3]);
    window->resize(width, height);
    slot.window = window;
    slot.background = std::clamp(d[1], -3, 256);
    slot.back = QImage(width, height, QImage::Format_RGB32);
    slot.back.fill(s.palette.colour(slot.background));
    slot.xmax = width - 1;
    slot.ymax = height - 1;
    if (mode == 1) s.current = w;
    // The window announces itself to its parent, a top-level one to the main
    // window, before it is shown: the main window may make room for it.
    const int receiver = mode == 1 ? s.mainWindow : parent;
    if (s.announce && receiver != 0) {
      const auto announce = s.announce;
      announce(receiver, window);
    }
    if (d[0] == 0) window->show();
  };
  layer.select = [](int w) {
    ScreenLayerState& s = state();
    if (w < 1 || w > kGripWindows) return;
    s.current = w;
    if (QWidget* window = s.windows[static_cast<std::size_t>(w)].window) window->raise();
  };
  layer.operate = [](int request, int w, int destroy) {
    if (request != 1 || w < 1 || w > kGripWindows) return;
    WindowSlot& slot = state().windows[static_cast<std::size_t>(w)];
    if (destroy != 0 && slot.window) delete slot.window.data();
    slot.back = QImage();
  };
  layer.extent = [](bool byHandle, int w, bool store) {
    ScreenLayerState& s = state();
    if (byHandle) {
      // The client area of the window with the handle; with none, the screen.
      if (const QWidget* window = clientArea(WiWindowOfHandle(w)))
        return std::array<int, 2>{window->width() - 1, window->height() - 1};
      const QRect desktop = WiDesktopRect();
      return std::array<int, 2>{desktop.width() - 1, desktop.height() - 1};
    }
    if (w < 1 || w > kGripWindows) return std::array<int, 2>{0, 0};
    WindowSlot& slot = s.windows[static_cast<std::size_t>(w)];
    if (!slot.window) return std::array<int, 2>{0, 0};
    const std::array<int, 2> e{slot.window->width() - 1, slot.window->height() - 1};
    if (store) {
      slot.xmax = e[0];
      slot.ymax = e[1];
    }
    return e;
  };
  layer.clear = [](int w) {
    if (w < 1 || w > kGripWindows) return;
    WindowSlot& slot = state().windows[static_cast<std::size_t>(w)];
    if (!slot.window) return;
    // A cleared window draws anew at its size of now.
    if (!slot.back.isNull() && slot.back.size() != slot.window->size())
      slot.back = QImage(slot.window->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    if (!slot.back.isNull()) slot.back.fill(state().palette.colour(slot.background));
    slot.drawn = false;
    slot.window->update();
  };
  layer.forceColour = [](int mode, int colour) { state().forced = mode == 2 ? colour : -1; };
  layer.polyline = [](std::span<const int> x, std::span<const int> y, const GripPen& pen) {
    drawOnCurrent([&](QPainter& painter, const WindowSlot& slot) {
      GripPen drawn = pen;
      drawn.colour = colourOf(pen.colour);
      paintPolyline(
          painter, state().palette, x, y, drawn, [&slot](int px, int py) { return toClient(slot, px, py); },
          1);
    });
  };
  layer.polygon = [](std::span<const int> x, std::span<const int> y, int colour, int outline) {
    drawOnCurrent([&](QPainter& painter, const WindowSlot& slot) {
      const int fill = colourOf(colour);
      paintPolygon(painter, state().palette, x, y, fill, outline == 1 ? fill : 0,
                   [&slot](int px, int py) { return toClient(slot, px, py); });
    });
  };
  layer.pixelRow = [](int x, int y, std::span<const int> values) {
    WindowSlot* slot = currentSlot();
    if (slot == nullptr) return;
    const QPoint start = toClient(*slot, x, y);
    for (std::size_t i = 0; i < std::min<std::size_t>(values.size(), kGripPointRoom); ++i) {
      const QPoint p = start + QPoint(static_cast<int>(i), 0);
      if (slot->back.rect().contains(p)) slot->back.setPixelColor(p, state().palette.colour(values[i] & 255));
    }
    slot->drawn = true;
    slot->window->update();
  };
  layer.setColours = [](int first, std::span<const int> rgb) { state().palette.define(first, rgb); };
  layer.text = [](std::string_view text, const GripTextRecord& record, int angle, bool draw) {
    WindowSlot* slot = currentSlot();
    const QFont& font = state().fonts.font(record.font, 2 * record.size, record.style, angle);
    const QString characters =
        QString::fromLatin1(text.data(), static_cast<qsizetype>(std::min<std::size_t>(text.size(), 84)));
    const int width = QFontMetrics(font).horizontalAdvance(characters);
    if (!draw || slot == nullptr) return width;
    drawOnCurrent([&](QPainter& painter, const WindowSlot& s) {
      paintText(painter, font, characters, width, record, angle,
                state().palette.colour(colourOf(record.colour)), toClient(s, record.x, record.y), 0);
    });
    return width;
  };
  layer.defaultFont = [] { state().fonts.clear(); };
  layer.freeFont = [] { state().fonts.clear(); };
  return layer;
}

}  // namespace

void WiInstallScreenLayers() { gripSetWindowLayer(makeLayer()); }

void WiInstallPrinterLayer() { gripSetPrinterLayer(makePdfPrinterLayer()); }

void WiSetGraphicsWindowHook(std::function<void(int receiver, QWidget* window)> hook) {
  state().announce = std::move(hook);
}

QString WiGraphicsTip(const QWidget* /*window*/) {
  const MenuItem* armed = TsPickArmed();
  if (armed == nullptr || TsPickMode() != PICK_GRAPHICS) return {};
  return QStringLiteral("Click a point for ") + QString::fromStdString(TsItemLabel(armed));
}

QWidget* WiGraphicsWindow(int number) {
  if (number < 1 || number > kGripWindows) return nullptr;
  return state().windows[static_cast<std::size_t>(number)].window;
}

QPoint WiGraphicsPickPoint(const QWidget* window, QPoint at) {
  const ScreenLayerState& s = state();
  for (const WindowSlot& slot : s.windows) {
    if (slot.window != window || slot.back.isNull() || window->width() < 1 || window->height() < 1) continue;
    const QSize drawn = slot.back.size();
    return {at.x() * drawn.width() / window->width(),
            drawn.height() - at.y() * drawn.height() / window->height()};
  }
  return {at.x(), window->height() - at.y()};
}

const QImage* WiGraphicsBackBuffer(int number) {
  if (number < 1 || number > kGripWindows) return nullptr;
  const WindowSlot& slot = state().windows[static_cast<std::size_t>(number)];
  return slot.window && !slot.back.isNull() ? &slot.back : nullptr;
}

}  // namespace kestra
