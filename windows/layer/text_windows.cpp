// The scrolling text windows (the print window and the message window): a
// read-only text area and an optional row of buttons.
#include "windows/layer/text_windows.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <utility>

#include "ui/output/pending_output.hpp"
#include "windows/layer/controls.hpp"
#include "windows/layer/file_dialogs.hpp"
#include "windows/layer/fonts.hpp"
#include "windows/layer/pdf_output.hpp"
#include "windows/layer/qt_application.hpp"

namespace kestra {
namespace {

constexpr int kButtonMargin = 4;
constexpr int kMinTextLines = 4;
const QColor kLightGrey(192, 192, 192);

struct TextWindows {
  std::vector<std::unique_ptr<WiTextWindow>> records;
  std::vector<WiTextWinButtonRecord> pending;
  WiTextWindow* print = nullptr;
  WiTextWindow* message = nullptr;
  bool stopRequest = false;
  bool restoreOnAppend = false;
};

TextWindows& textWindows() {
  static TextWindows state;
  return state;
}

void layOut(WiTextWindow& record);
void forgetWindow(WiTextWindow& record);

// The top-level window of a text window: lays itself out on every size
// change; closing it destroys the window and keeps the record.
class TextWindowWidget : public QWidget {
 public:
  explicit TextWindowWidget(WiTextWindow& record) : record_(record) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    layOut(record_);
  }
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    forgetWindow(record_);
    deleteLater();
  }

 private:
  WiTextWindow& record_;
};

void greyBackground(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, kLightGrey);
  palette.setColor(QPalette::Base, kLightGrey);
  palette.setColor(QPalette::Button, kLightGrey);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void forgetWindow(WiTextWindow& record) {
  if (record.window) record.rect = record.window->geometry();
  record.window = nullptr;
  record.textArea = nullptr;
  for (WiTextWinButtonRecord& button : record.buttons) button.widget = nullptr;
  record.shown = false;
}

void layOut(WiTextWindow& record) {
  if (!record.window || !record.textArea) return;
  const QRect client = record.window->rect();
  record.textArea->setGeometry(client);
  if (record.buttons.empty() || !record.buttons.front().widget) return;
  const WiCharExtent ch = WiCharSize(record.buttons.front().widget);
  const int rowHeight = ch.height + 8;
  const int textHeight = client.height() - rowHeight - 2 * kButtonMargin;
  const int lineHeight = std::max(1, WiCharSize(record.textArea).height);
  if (textHeight < kMinTextLines * lineHeight) return;
  record.textArea->setGeometry(0, 0, client.width(), textHeight);
  int x = kButtonMargin;
  const int y = textHeight + kButtonMargin;
  for (WiTextWinButtonRecord& button : record.buttons) {
    if (!button.widget) continue;
    const int width = static_cast<int>(button.label.size()) * ch.width + 10;
    button.widget->setGeometry(x, y, width, rowHeight);
    x += width + kButtonMargin;
  }
}

// The size of a text window whose text area shows its columns and rows.
QSize textWindowSize(const WiTextWindow& record) {
  const WiCharExtent ch = WiCharSize(WiSharedFixedFont());
  const int scroll = 16;
  int width = record.columns * ch.width + scroll + 4;
  int height = record.rows * ch.height + scroll + 4;
  if (!record.buttons.empty()) height += WiCharSize(WiSharedPropFont()).height + 8 + 2 * kButtonMargin;
  return {width, height};
}

void createWindow(WiTextWindow& record) {
  if (record.window || QApplication::instance() == nullptr) return;
  auto* window = new TextWindowWidget(record);
  window->setObjectName(WiLatin1(record.name));
  window->setWindowTitle(WiLatin1(record.title));
  greyBackground(window);
  if (record.rect.width() > 1 && record.rect.height() > 1) {
    window->setGeometry(record.rect);
  } else {
    window->move(record.rect.topLeft());
    window->resize(textWindowSize(record));
  }
  auto* text = new QPlainTextEdit(window);
  text->setObjectName(QStringLiteral("TextArea"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  WiSetFixedFont(text, 'C');
  greyBackground(text);
  text->setPlainText(WiLatin1(record.content));
  record.window = window;
  record.textArea = text;
  for (WiTextWinButtonRecord& button : record.buttons) {
    auto* widget = new QPushButton(WiLatin1(button.label), window);
    widget->setObjectName(WiLatin1(button.label).trimmed());
    widget->setProperty("controlId", button.id);
    WiSetPropFont(widget, 'V');
    if (!button.tooltip.empty()) widget->setToolTip(WiLatin1(button.tooltip));
    WiTextWindow* owner = &record;
    WiTextWinAction action = button.action;
    QObject::connect(widget, &QPushButton::clicked, [owner, action] { action(*owner); });
    button.widget = widget;
  }
  layOut(record);
}

// ---- The Stop peek -------------------------------------------------------------------------------

bool isStopButton(const QObject* object) {
  const WiTextWindow* print = textWindows().print;
  if (print == nullptr) return false;
  for (const WiTextWinButtonRecord& button : print->buttons)
    if (button.widget && button.widget == object && button.label == " Stop ") return true;
  return false;
}

bool isUserInput(const QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
      return true;
    case QEvent::Close:
      return event->spontaneous();
    default:
      return false;
  }
}

// Looks at the events waiting while a listing runs: a left press on Stop
// sets the stop request; the user's input is kept and handed back to the
// loop afterwards; everything else (painting, layout) is delivered.
class StopPeek : public QObject {
 public:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!isUserInput(event)) {
      return event->type() == QEvent::MouseMove;
    }
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* press = static_cast<const QMouseEvent*>(event);
      const QObject* target = receiver;
      if (receiver->isWindowType()) target = QApplication::widgetAt(press->globalPosition().toPoint());
      if (press->button() == Qt::LeftButton && isStopButton(target)) textWindows().stopRequest = true;
    }
    kept.emplace_back(QPointer<QObject>(receiver), std::unique_ptr<QEvent>(event->clone()));
    return true;
  }
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> kept;
};

void peekStop() {
  static bool peeking = false;
  if (peeking || QApplication::instance() == nullptr || textWindows().print == nullptr) return;
  peeking = true;
  StopPeek peek;
  QApplication::instance()->installEventFilter(&peek);
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QApplication::instance()->removeEventFilter(&peek);
  for (auto& [receiver, event] : peek.kept)
    if (receiver) QCoreApplication::postEvent(receiver, event.release());
  peeking = false;
}

void clearAction(WiTextWindow& record) {
  record.content.clear();
  if (record.textArea) record.textArea->clear();
}

void stopAction(WiTextWindow& record) {
  if (&record == textWindows().print) textWindows().stopRequest = true;
}

void printAllAction(WiTextWindow& record) { WiHardcopy(&record, record.content); }

void printSelectedAction(WiTextWindow& record) {
  const std::string selected = WiTextWinSelection(&record);
  if (!selected.empty()) WiHardcopy(&record, selected);
}

std::string withLineEnd(std::string_view line) {
  std::string text(line);
  if (text.empty() || text.back() != '\n') text += "\r\n";
  return text;
}

}  // namespace

// ---- Appending ---------------------------------------------------------------------------------

std::string WiTextWinLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

WiTextAppendPlan WiTextWinPlan(std::string_view old, std::string_view text, int limit, bool trim) {
  WiTextAppendPlan plan;
  plan.added = std::string(text);
  if (limit <= 0) {
    plan.replaceAll = old.empty();
    return plan;
  }
  auto cap = static_cast<std::size_t>(limit);
  if (!trim) {
    // The text area holds at most its limit: what does not fit is not added.
    plan.replaceAll = old.empty();
    const std::size_t room = old.size() < cap ? cap - old.size() : 0;
    if (plan.added.size() > room) plan.added.resize(room);
    return plan;
  }
  if (plan.added.size() >= cap) cap = plan.added.size();
  if (old.empty() || plan.added.size() >= cap) {
    plan.replaceAll = true;
    return plan;
  }
  // The old text is cut through the first line end at or after its middle,
  // again while the result would still exceed the limit.
  std::size_t cut = 0;
  while (old.size() - cut + plan.added.size() > cap) {
    const std::string_view rest = old.substr(cut);
    const std::size_t end = rest.find('\n', rest.size() / 2);
    cut = end == std::string_view::npos ? old.size() : cut + end + 1;
  }
  plan.cut = cut;
  return plan;
}

// ---- Text windows -------------------------------------------------------------------------

void WiTextWinButton(std::string_view label, std::string_view tooltip, WiTextWinAction action) {
  TextWindows& s = textWindows();
  if (label.empty() || !action || static_cast<int>(s.pending.size()) >= WI_TEXT_BUTTONS_MAX) return;
  WiTextWinButtonRecord button;
  button.label = std::string(label);
  button.tooltip = std::string(tooltip);
  button.action = std::move(action);
  s.pending.push_back(std::move(button));
}

WiTextWindow* WiTextWinNew(int owner, std::string_view name, std::string_view title, std::string_view icon,
                           int columns, int rows, int /*flag*/, int limit) {
  TextWindows& s = textWindows();
  if (static_cast<int>(s.records.size()) >= WI_TEXT_WINDOWS_MAX) return nullptr;
  auto record = std::make_unique<WiTextWindow>();
  record->owner = owner;
  record->name = std::string(name);
  record->title = std::string(title);
  record->icon = std::string(icon);
  if (columns > 0) record->columns = columns;
  if (rows > 0) record->rows = rows;
  if (limit > 0) record->limit = limit;
  record->buttons = std::exchange(s.pending, {});
  for (std::size_t i = 0; i < record->buttons.size(); ++i)
    record->buttons[i].id = WI_TEXT_BUTTON_ID + static_cast<int>(i);
  createWindow(*record);
  s.records.push_back(std::move(record));
  return s.records.back().get();
}

void WiTextWinSetTitle(WiTextWindow* record, std::optional<std::string_view> name,
                       std::optional<std::string_view> title) {
  if (record == nullptr) return;
  if (name) record->name = std::string(*name);
  if (title) record->title = std::string(*title);
  if (record->window) record->window->setWindowTitle(WiLatin1(record->title));
}

void WiTextWinSetKeepAll(WiTextWindow* record, bool value) {
  if (record != nullptr) record->keepAll = value;
}

void WiTextWinSetTrim(WiTextWindow* record) {
  if (record != nullptr && record->textArea) record->trim = true;
}

void WiTextWinShow(WiTextWindow* record) {
  if (record == nullptr) return;
  createWindow(*record);
  if (record->window && !record->shown) {
    record->window->show();
    record->shown = true;
  }
}

void WiTextAreaAppend(QPlainTextEdit* area, std::string& content, std::string_view text, int limit,
                      bool trim) {
  const WiTextAppendPlan plan = WiTextWinPlan(content, WiTextWinLineEnds(text), limit, trim);
  if (plan.replaceAll) {
    content = plan.added;
    if (area) area->setPlainText(WiLatin1(content));
  } else {
    content.erase(0, plan.cut);
    content += plan.added;
    if (area) {
      QTextCursor cursor(area->document());
      if (plan.cut > 0) {
        cursor.setPosition(0);
        cursor.setPosition(static_cast<int>(plan.cut), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
      }
      cursor.movePosition(QTextCursor::End);
      cursor.insertText(WiLatin1(plan.added));
    }
  }
  if (area) {
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->maximum());
  }
}

void WiTextWinAdd(WiTextWindow* record, std::string_view text) {
  if (record == nullptr) return;
  createWindow(*record);
  WiTextAreaAppend(record->textArea, record->content, text, record->keepAll ? 0 : record->limit,
                   record->trim);
  if (record->window && (!record->shown || record->window->isHidden())) {
    record->window->show();
    record->shown = true;
  }
}

void WiTextWinRestore(WiTextWindow* record) {
  if (record == nullptr || !record->window) return;
  if (record->window->isMinimized()) record->window->showNormal();
}

std::vector<QRect> WiTextWindowPlaces(const QRect& mainFrame, const QRect& area,
                                      const std::vector<QSize>& sizes, const QSize& least) {
  struct Band {
    QRect free;
    bool side;  // left or right of the frame: windows stack downwards from its top
  };
  const QRect main = mainFrame.intersected(area);
  std::vector<Band> bands = {
      {QRect(QPoint(main.right() + 1, area.top()), area.bottomRight()), true},
      {QRect(area.topLeft(), QPoint(main.left() - 1, area.bottom())), true},
      {QRect(QPoint(area.left(), main.bottom() + 1), area.bottomRight()), false},
      {QRect(area.topLeft(), QPoint(area.right(), main.top() - 1)), false},
  };
  std::vector<QRect> places;
  int corner = area.top();  // the next window's top in the corner
  for (const QSize& size : sizes) {
    Band* best = nullptr;
    long long shown = 0;
    for (Band& band : bands) {
      const int width = std::min(size.width(), band.free.width());
      const int height = std::min(size.height(), band.free.height());
      if (width < least.width() || height < least.height()) continue;
      if (best == nullptr || 1LL * width * height > shown) {
        best = &band;
        shown = 1LL * width * height;
      }
    }
    if (best == nullptr) {
      const QSize cut = size.boundedTo(area.size());
      const int top = std::min(corner, area.bottom() + 1 - cut.height());
      places.emplace_back(QPoint(area.right() + 1 - cut.width(), top), cut);
      corner = top + cut.height();
      continue;
    }
    QRect& free = best->free;
    const QSize cut = size.boundedTo(free.size());
    // Beside the frame: against it; below or above: under its left edge.
    int left = free.left();
    if (best->side && free.right() < main.left()) left = free.right() + 1 - cut.width();
    if (!best->side) left = std::clamp(main.left(), free.left(), free.right() + 1 - cut.width());
    places.emplace_back(QPoint(left, free.top()), cut);
    free.setTop(free.top() + cut.height());
  }
  return places;
}

void WiTextWinPlaceAll(const QRect& mainFrame) {
  std::vector<WiTextWindow*> records;
  std::vector<QSize> sizes;
  for (const auto& record : textWindows().records) {
    if (!record->window) continue;
    record->window->resize(textWindowSize(*record));
    records.push_back(record.get());
    sizes.push_back(framedSize(record->window));
  }
  if (records.empty()) return;
  // A window cut to its band still shows a useful part of its text and its
  // buttons: 30 columns and 6 lines.
  const WiCharExtent ch = WiCharSize(WiSharedFixedFont());
  const QSize frame = sizes.front() - records.front()->window->size();
  const QSize least = QSize(30 * ch.width, 6 * ch.height + WiCharSize(WiSharedPropFont()).height + 8) + frame;
  const std::vector<QRect> places =
      WiTextWindowPlaces(mainFrame, WiAvailableArea(records.front()->window), sizes, least);
  for (std::size_t k = 0; k < records.size(); ++k) {
    QWidget* window = records[k]->window;
    window->resize(places[k].size() - frame);
    WiFrameMove(window, places[k].topLeft());
    window->update();
  }
}

// ---- The print window -------------------------------------------------------------------------

void WiPrintWinOpen(std::string_view title, bool create) {
  TextWindows& s = textWindows();
  const std::string caption = std::string(title) + "    Print";
  if (s.print != nullptr) {
    WiTextWinSetTitle(s.print, std::nullopt, caption);
    return;
  }
  if (!create) return;
  WiTextWinButton(" Clear ", "Remove all text from window", clearAction);
  WiTextWinButton(" Stop ", "Stop adding text to window", stopAction);
  WiTextWinButton(" Print All ", "Hardcopy of all text", printAllAction);
  WiTextWinButton(" Print Selected ", "Hardcopy of selected text", printSelectedAction);
  s.print = WiTextWinNew(0, "Print", caption, "PRINTWIN", 80, 24, 0, 30000);
  WiTextWinSetKeepAll(s.print, false);
}

void WiPrintWinReset() {
  TextWindows& s = textWindows();
  WiTextWinSetTrim(s.print);
  s.stopRequest = false;
  s.restoreOnAppend = true;
}

int WiTextWinAppend(std::optional<std::string_view> line) {
  TextWindows& s = textWindows();
  if (!line) return 1;
  peekStop();
  if (s.stopRequest) return 2;
  if (s.print == nullptr) return 0;
  WiTextWinAdd(s.print, withLineEnd(*line));
  if (s.restoreOnAppend) {
    WiTextWinRestore(s.print);
    s.restoreOnAppend = false;
  }
  return 1;
}

int WiTextWinPoll() {
  TextWindows& s = textWindows();
  peekStop();
  if (s.stopRequest) return 2;
  return s.print != nullptr ? 1 : 0;
}

WiTextWindow* WiPrintWindow() { return textWindows().print; }

bool WiPrintWinStopped() { return textWindows().stopRequest; }

// ---- The message window -----------------------------------------------------------------------

void WiMsgWinOpen(std::string_view title) {
  TextWindows& s = textWindows();
  if (s.message != nullptr) return;
  s.message = WiTextWinNew(0, "Message", std::string(title) + "    Message", "MSGWIN", 80, 8, 0, 30000);
  WiTextWinSetTrim(s.message);
}

int WiMsgWinAppend(std::string_view line) {
  TextWindows& s = textWindows();
  if (s.message == nullptr) return 0;
  WiTextWinAdd(s.message, withLineEnd(line));
  return 1;
}

WiTextWindow* WiMsgWindow() { return textWindows().message; }

// ---- Hardcopy --------------------------------------------------------------------------------

namespace {

// The text on A4 pages in a 10-point fixed font; false when the painting
// could not start (the output has the reason).
bool paintHardcopy(WiPdfOutput& output, const std::string& document, std::string_view text) {
  QPdfWriter* writer = output.begin();
  if (writer == nullptr) return false;
  writer->setTitle(WiLatin1(document));
  writer->setCreator(QStringLiteral("KESTRA"));
  writer->setPageSize(QPageSize(QPageSize::A4));
  writer->setResolution(300);
  QPainter painter;
  if (!painter.begin(writer)) {
    output.fail("the page cannot be painted");
    return false;
  }
  QFont font = WiSharedFixedFont();
  font.setPointSize(10);
  painter.setFont(font);
  const QFontMetrics metrics(font, writer);
  const int lineHeight = metrics.height() + metrics.leading();
  const int page = writer->height();
  const int perPage = std::max(1, page / std::max(1, lineHeight));
  const std::string lines = WiTextWinLineEnds(text);
  int onPage = 0;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    if (onPage == perPage) {
      if (!writer->newPage()) break;
      onPage = 0;
    }
    painter.drawText(0, onPage * lineHeight + metrics.ascent(),
                     WiLatin1(std::string_view(lines).substr(start, end - start)));
    ++onPage;
    start = end + 1;
  }
  return painter.end();
}

}  // namespace

bool WiHardcopy(const WiTextWindow* record, std::string_view text) {
  if (record == nullptr || text.empty()) return false;
  const std::string document = record->name.empty() ? std::string("Hardcopy") : record->name;
  WiPdfOutput output(WiNextPrintFile(document));
  if (!paintHardcopy(output, document, text) || !output.finish()) {
    TsOutAdd("Cannot write the print file " + output.path() + ": " + output.problem() + "\n");
    TsOutWrite(OUT_BOX_ERROR, OUT_UNOWNED_BOX);
    return false;
  }
  TsOutAdd("Printed to file: " + output.path() + "\n");
  TsOutWrite(OUT_INFORMATION, OUT_NO_OWNER);
  return true;
}

std::string WiTextWinSelection(const WiTextWindow* record) {
  if (record == nullptr || !record->textArea) return {};
  QString selected = record->textArea->textCursor().selectedText();
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  return selected.toLatin1().toStdString();
}

QString WiLatin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

void WiTextWinResetAll() {
  TextWindows& s = textWindows();
  for (const auto& record : s.records) {
    if (record->window) delete record->window.data();
  }
  s = TextWindows{};
}

}  // namespace kestra
