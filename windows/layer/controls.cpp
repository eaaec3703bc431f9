// The thin layer over Qt's widgets: dialog font measures, menu positions to
// pixels, the dialog frame and the controls a dialog is made of.
#include "windows/layer/controls.hpp"

#include "windows/layer/fonts.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QValidator>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/menu/item_activity.hpp"
#include "windows/layer/qt_application.hpp"

namespace kestra {

namespace {

const WiControlMeasures& measured() {
  static const WiControlMeasures metrics = [] {
    WiControlMeasures m;
    // The average width of a sample of capitals and small letters, as wide
    // as the wider of the two fonts, so that a column holds a character of
    // either; the line height is that of a one-line combo box.
    const QString sample = QStringLiteral("abcdefghIJKLMNOP");
    const QFontMetrics proportional(WiSharedPropFont());
    const QFontMetrics fixed(WiSharedFixedFont());
    const int widthP = (proportional.horizontalAdvance(sample) + 15) / 16;
    const int widthF = (fixed.horizontalAdvance(sample) + 15) / 16;
    m.charWidth = std::max({widthP, widthF, 1});
    QComboBox probe;
    probe.setFont(WiSharedPropFont());
    m.lineHeight = std::max(probe.sizeHint().height(), proportional.height() + 2) + 1;
    m.rowFactor = static_cast<double>(std::max(proportional.height(), fixed.height()) + 2) / m.lineHeight;
    return m;
  }();
  // The item model converts positions with these measures; it is told them
  // again each time, as its own start state knows only the defaults.
  TsSetCharacterMetrics(metrics.charWidth, metrics.lineHeight);
  return metrics;
}

struct Extent {
  int right = 0;
  int bottom = 0;
};
Extent& extent() {
  static Extent e;
  return e;
}

// The frame: its close box and Return key go to the dialog's own handlers.
void stretchFields(QWidget* frame);

class FrameWindow : public QWidget {
 public:
  FrameWindow(QWidget* owner, WiFrameHandlers handlers)
      : QWidget(owner,
                Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
        handlers_(std::move(handlers)) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    stretchFields(this);
  }
  void closeEvent(QCloseEvent* event) override {
    // The window is kept for the next opening: the dialog hides it itself.
    event->ignore();
    if (handlers_.close) handlers_.close();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && handlers_.returnKey) {
      handlers_.returnKey();
      return;
    }
    if (event->key() == Qt::Key_Escape && handlers_.close) {
      handlers_.close();
      return;
    }
    QWidget::keyPressEvent(event);
  }

 private:
  WiFrameHandlers handlers_;
};

class KeyWatch : public QObject {
 public:
  KeyWatch(QObject* parent, bool watchReturn, std::function<void(int)> handler)
      : QObject(parent), watchReturn_(watchReturn), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_F1) {
      handler_(Qt::Key_F1);
      return true;
    }
    if (watchReturn_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
      handler_(Qt::Key_Return);
      // The frame's Return (the default button) follows.
      return false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool watchReturn_;
  std::function<void(int)> handler_;
};

class FocusWatch : public QObject {
 public:
  FocusWatch(QObject* parent, std::function<void(bool)> handler)
      : QObject(parent), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) handler_(true);
    if (event->type() == QEvent::FocusOut) handler_(false);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(bool)> handler_;
};

// Capitals as they are typed.
class UpperCaseValidator : public QValidator {
 public:
  explicit UpperCaseValidator(QObject* parent) : QValidator(parent) {}
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// The part of the frame's screen that windows may cover; with no screen at
// all, the desktop's own fallback.
QRect screenArea(const QWidget* frame) {
  const QScreen* screen = frame->screen() != nullptr ? frame->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : WiDesktopRect();
}

// Pulls the rectangle back into the area: beyond the right or bottom edge it
// moves left or up, but never beyond the left or top edge.
QPoint clampedTopLeft(const QRect& rect, const QRect& area) {
  int x = rect.x();
  int y = rect.y();
  if (x + rect.width() > area.right() + 1) x = area.right() + 1 - rect.width();
  if (y + rect.height() > area.bottom() + 1) y = area.bottom() + 1 - rect.height();
  return {std::max(x, area.left()), std::max(y, area.top())};
}

// A text field that may stretch keeps its described width here; it is as
// wide as the dialog lets it be and never narrower than that.
constexpr const char* NATURAL_WIDTH = "kestraNaturalWidth";

// A dialog made wider gives the room to its text fields: each field with no
// control beside it in its row, nor in a further column, reaches to where
// the dialog's fit leaves its widest control's edge (so that fitting the
// dialog again keeps the width the user gave it).
void stretchFields(QWidget* frame) {
  const WiControlMeasures& m = measured();
  std::vector<QWidget*> shown;
  for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!control->isWindow() && !control->isHidden()) shown.push_back(control);
  const int edge = frame->width() - m.spareWidth() - m.margin;
  for (QWidget* field : shown) {
    const QVariant natural = field->property(NATURAL_WIDTH);
    if (!natural.isValid()) continue;
    int limit = edge;
    for (const QWidget* other : shown) {
      if (other == field || other->x() <= field->x()) continue;
      const bool sameRow =
          other->y() <= field->geometry().bottom() && field->y() <= other->geometry().bottom();
      if (sameRow || other->x() >= field->x() + natural.toInt())
        limit = std::min(limit, other->x() - m.charWidth);
    }
    const int width = std::max(natural.toInt(), limit - field->x());
    if (width != field->width()) field->resize(width, field->height());
  }
}

}  // namespace

const WiControlMeasures& WiControlMetrics() { return measured(); }

int WiColumnPixels(double column) {
  measured();
  return TsPosColumnPixels(TsPosNew(column, 0.0));
}

int WiRowPixels(double row) {
  measured();
  return TsPosRowPixels(TsPosNew(0.0, row));
}

int WiTextExtent(const QString& text) { return QFontMetrics(WiSharedPropFont()).horizontalAdvance(text); }

int WiScrollBarWidth() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent); }

QWidget* WiFrameNew(QWidget* owner, const QString& caption, WiFrameHandlers handlers) {
  auto* frame = new FrameWindow(owner, std::move(handlers));
  frame->setWindowTitle(caption);
  frame->setFont(WiSharedPropFont());
  frame->setAutoFillBackground(true);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, QColor(192, 192, 192));
  // Greyed controls in mid grey: the style's own disabled text is as light
  // as the dialog's background, and a greyed label would vanish.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
  frame->setPalette(palette);
  frame->resize(86 * 2, 33 * 2);
  return frame;
}

// The size of the window with the frame the window manager gives it. Until
// it is framed (before it is first shown) the frame is not known: the
// margins of a window already framed stand in, else a title bar's and a
// border's.
QSize framedSize(const QWidget* window) {
  const QSize outer = window->frameGeometry().size();
  if (outer != window->size() || !window->isWindow()) return outer;
  static QMargins known(4, 28, 4, 4);
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (!top->isVisible() || top == window) continue;
    const QRect inner = top->geometry();
    const QRect frame = top->frameGeometry();
    if (frame == inner) continue;
    known = QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                     frame.bottom() - inner.bottom());
    break;
  }
  return window->size().grownBy(known);
}

void WiFrameMove(QWidget* frame, QPoint topLeft) {
  // A top-level window's move places its frame: the whole frame stays on
  // the screen, title bar included.
  const QPoint place = clampedTopLeft(QRect(topLeft, framedSize(frame)), screenArea(frame));
  // Shown but not framed yet (a start-up command file draws before the
  // window manager has answered), a move would place the inside, and the
  // window manager would put the title bar above it: the window is told
  // where its frame goes instead.
  QWindow* handle = frame->windowHandle();
  if (frame->isWindow() && handle != nullptr && frame->testAttribute(Qt::WA_WState_Created) &&
      frame->frameGeometry() == frame->geometry()) {
    handle->setFramePosition(place);
    return;
  }
  frame->move(place);
}

void WiKeepOnScreen(QWidget* window) {
  if (window != nullptr) WiFrameMove(window, window->pos());
}

QRect WiAvailableArea(const QWidget* window) { return screenArea(window); }

QPoint WiPlaceNear(const QRect& parent, const QSize& size, const QRect& area, bool beside) {
  constexpr int gap = 8;
  const QPoint middle(parent.left() + (parent.width() - size.width()) / 2,
                      parent.top() + (parent.height() - size.height()) / 2);
  if (!beside) return clampedTopLeft(QRect(middle, size), area);
  const QPoint right = clampedTopLeft(QRect(QPoint(parent.right() + 1 + gap, middle.y()), size), area);
  const QPoint left =
      clampedTopLeft(QRect(QPoint(parent.left() - gap - size.width(), middle.y()), size), area);
  const auto covered = [&](QPoint at) {
    return std::max(0, std::min(at.x() + size.width(), parent.right() + 1) - std::max(at.x(), parent.left()));
  };
  return covered(left) < covered(right) ? left : right;
}

void WiLetStretch(QWidget* field) {
  if (field != nullptr) field->setProperty(NATURAL_WIDTH, field->width());
}

void WiStretchFields(QWidget* frame) {
  if (frame != nullptr) stretchFields(frame);
}

void WiFrameResize(QWidget* frame, QSize size) {
  frame->resize(size);
  WiFrameMove(frame, frame->pos());
}

void WiResetExtent() { extent() = Extent{}; }

void WiShowControl(QWidget* control, bool enabled) {
  if (control == nullptr) return;
  const QRect rect = control->geometry();
  Extent& e = extent();
  if (rect.right() + 1 >= e.right) e.right = rect.right() + 1;
  if (rect.bottom() + 1 >= e.bottom) e.bottom = rect.bottom() + 1;
  control->setVisible(true);
  control->setEnabled(enabled);
}

void WiHideControl(QWidget* control) {
  if (control != nullptr) control->setVisible(false);
}

QPoint WiExtent() { return {extent().right, extent().bottom}; }

QRect WiControlRect(const MenuPos& position, int width, int height) {
  return {WiColumnPixels(position.column), WiRowPixels(position.row), std::max(width, 1),
          std::max(height, 1)};
}

QLabel* WiLabelNew(QWidget* frame, const QString& text, const MenuPos& position) {
  auto* label = new QLabel(text, frame);
  label->setFont(WiSharedPropFont());
  label->hide();
  WiLabelSetText(label, text, position);
  return label;
}

void WiLabelSetText(QLabel* label, const QString& text, const MenuPos& position) {
  const int width = std::max(WiTextExtent(text), static_cast<int>(text.size()) * measured().charWidth);
  label->setText(text);
  label->setGeometry(WiControlRect(position, width, measured().lineHeight));
}

QLineEdit* WiEditNew(QWidget* frame, const QRect& rect, bool upperCase) {
  auto* edit = new QLineEdit(frame);
  edit->setFont(WiSharedFixedFont());
  edit->setGeometry(rect);
  if (upperCase) edit->setValidator(new UpperCaseValidator(edit));
  edit->hide();
  return edit;
}

QPlainTextEdit* WiTextEditNew(QWidget* frame, const QRect& rect) {
  auto* edit = new QPlainTextEdit(frame);
  edit->setFont(WiSharedPropFont());
  edit->setGeometry(rect);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->hide();
  return edit;
}

QPushButton* WiButtonNew(QWidget* frame, const QString& text, const QRect& rect) {
  auto* button = new QPushButton(text, frame);
  button->setFont(WiSharedPropFont());
  button->setAutoDefault(false);
  button->setGeometry(rect);
  button->hide();
  return button;
}

QCheckBox* WiCheckBoxNew(QWidget* frame, const QString& text, const QRect& rect) {
  auto* box = new QCheckBox(text, frame);
  box->setFont(WiSharedPropFont());
  box->setGeometry(rect);
  box->hide();
  return box;
}

QRadioButton* WiRadioNew(QWidget* frame, const QString& text, const QRect& rect) {
  auto* button = new QRadioButton(text, frame);
  button->setFont(WiSharedPropFont());
  // The box decides which button is checked.
  button->setAutoExclusive(false);
  button->setGeometry(rect);
  button->hide();
  return button;
}

QComboBox* WiComboNew(QWidget* frame, const QRect& rect) {
  auto* combo = new QComboBox(frame);
  combo->setFont(WiSharedPropFont());
  combo->setGeometry(rect.x(), rect.y(), rect.width(), measured().lineHeight);
  combo->setMaxVisibleItems(std::max(1, rect.height() / std::max(1, measured().lineHeight)));
  combo->hide();
  return combo;
}

void WiComboFitText(QComboBox* combo, int textWidth) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  const QSize need = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                      QSize(textWidth, combo->fontMetrics().height()), combo);
  if (combo->width() < need.width()) combo->resize(need.width(), combo->height());
}

QListWidget* WiListNew(QWidget* frame, const QRect& rect, bool extended) {
  auto* list = new QListWidget(frame);
  list->setFont(WiSharedFixedFont());
  list->setSelectionMode(extended ? QAbstractItemView::ExtendedSelection
                                  : QAbstractItemView::SingleSelection);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setGeometry(rect);
  list->hide();
  return list;
}

void WiControlTip(QWidget* control, const QString& text) {
  if (control != nullptr && !text.isEmpty()) control->setToolTip(text);
}

void WiWatchControlKeys(QWidget* control, bool watchReturn, std::function<void(int key)> handler) {
  if (control == nullptr || !handler) return;
  control->installEventFilter(new KeyWatch(control, watchReturn, std::move(handler)));
}

void WiWatchFocus(QWidget* control, std::function<void(bool in)> handler) {
  if (control == nullptr || !handler) return;
  control->installEventFilter(new FocusWatch(control, std::move(handler)));
}

}  // namespace kestra
