// What the dialog tests share: the offscreen application, and the layout
// checks of a dialog's frame (controls apart, inside the frame, drop-downs
// wide enough), each giving its faults as texts so that a test can collect
// them over many dialogs or expect none.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kestra::dialogtest {

inline QApplication& offscreenApplication() {
  static int argc = 1;
  static char name[] = "kestra_windows_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication* app = QApplication::instance() != nullptr
                                 ? static_cast<QApplication*>(QApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

// The visible controls (labels, fields, lists, buttons) of the frame.
inline std::vector<QWidget*> visibleControls(QWidget* frame) {
  std::vector<QWidget*> shown;
  for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->isVisible()) shown.push_back(child);
  return shown;
}

// The control's name, with a button's text.
inline std::string controlName(const QWidget* widget) {
  const auto* button = qobject_cast<const QAbstractButton*>(widget);
  return (widget->objectName() + (button != nullptr ? " [" + button->text() + "]" : QString())).toStdString();
}

// The pairs of visible controls of the frame that overlap.
inline std::vector<std::string> overlappingControls(QWidget* frame) {
  const std::vector<QWidget*> shown = visibleControls(frame);
  // A label window is a line high; its text is what must stay clear.
  auto inked = [](const QWidget* widget) {
    QRect rect = widget->geometry();
    if (qobject_cast<const QLabel*>(widget) != nullptr) rect.setHeight(widget->fontMetrics().height());
    return rect;
  };
  std::vector<std::string> faults;
  for (std::size_t a = 0; a < shown.size(); ++a)
    for (std::size_t b = a + 1; b < shown.size(); ++b)
      if (inked(shown[a]).intersects(inked(shown[b])))
        faults.push_back(controlName(shown[a]) + " overlaps " + controlName(shown[b]));
  return faults;
}

// The visible controls of the frame that reach outside it.
inline std::vector<std::string> controlsOutside(QWidget* frame) {
  std::vector<std::string> faults;
  for (QWidget* child : visibleControls(frame))
    if (!frame->rect().contains(child->geometry()))
      faults.push_back(controlName(child) + " lies outside the dialog");
  return faults;
}

// The drop-downs of the frame that do not show their widest entry whole
// beside their arrow.
// A dialog must fit the smallest screen the program is meant for, 1024 x 768
// pixels, caption and frame included.
inline std::vector<std::string> tallerThanScreen(QWidget* frame) {
  constexpr int kScreenWidth = 1024;
  constexpr int kScreenHeight = 768;
  const QSize size = frame->frameGeometry().size().expandedTo(frame->size());
  if (size.width() <= kScreenWidth && size.height() <= kScreenHeight) return {};
  return {"dialog " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
          " does not fit a 1024x768 screen"};
}

// Items not shown keep no room: between two rows of shown controls no empty
// band taller than two lines is left (the dialog's own stacked layout puts a
// quarter line between items).
inline std::vector<std::string> emptyRows(QWidget* frame) {
  std::vector<QWidget*> shown = visibleControls(frame);
  std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
  const int tallest = 2 * QFontMetrics(frame->font()).height() + 8;
  std::vector<std::string> faults;
  int covered = -1;
  const QWidget* above = nullptr;
  for (const QWidget* control : shown) {
    if (above != nullptr && control->y() - covered > tallest)
      faults.push_back("empty room of " + std::to_string(control->y() - covered) + " pixels above " +
                       controlName(control));
    if (control->geometry().bottom() + 1 > covered) {
      covered = control->geometry().bottom() + 1;
      above = control;
    }
  }
  return faults;
}

inline std::vector<std::string> narrowDropDowns(QWidget* frame) {
  std::vector<std::string> faults;
  for (QComboBox* combo : frame->findChildren<QComboBox*>()) {
    const QFontMetrics metrics(combo->font());
    int widest = 0;
    for (int k = 0; k < combo->count(); ++k)
      widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(k)));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = combo->rect();
    const QRect arrow =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
    const QRect text =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    if (combo->width() < widest + arrow.width() || text.width() < widest)
      faults.push_back("drop-down " + combo->objectName().toStdString() +
                       " is narrower than its widest entry (" + std::to_string(widest) + " px of text in " +
                       std::to_string(text.width()) + ")");
  }
  return faults;
}

// A field stands in its label's row: the middle of the label's text (set
// in the middle of the label's height) and the field's middle are at most a
// quarter of the field's height apart. Labels are found by name
// ("Name:label" for the field "Name").
inline std::vector<std::string> labelsOffTheirFields(QWidget* frame) {
  std::vector<std::string> faults;
  for (QWidget* label : visibleControls(frame)) {
    if (qobject_cast<QLabel*>(label) == nullptr || !label->objectName().endsWith(":label")) continue;
    const QString name = label->objectName().chopped(6);
    const int middle = label->geometry().center().y();
    // Several items may share a label: the label's control is the nearest
    // field of that name to its right or list of that name below it.
    QWidget* nearest = nullptr;
    int distance = 0;
    for (QWidget* field : visibleControls(frame)) {
      if (field->objectName() != name || qobject_cast<QLabel*>(field) != nullptr) continue;
      const bool list = qobject_cast<QListWidget*>(field) != nullptr;
      if (!list && qobject_cast<QLineEdit*>(field) == nullptr && qobject_cast<QComboBox*>(field) == nullptr)
        continue;
      if (list ? field->y() < label->y() : field->x() <= label->x()) continue;
      // A field rows away is another item's of the same name (a dialog may
      // name items of several groups alike, each under its group's label).
      if (!list && std::abs(field->geometry().center().y() - middle) > 2 * field->height()) continue;
      const int apart = std::abs(field->y() + field->height() / 2 - middle) + field->x() - label->x();
      if (nearest == nullptr || apart < distance) {
        nearest = field;
        distance = apart;
      }
    }
    // A list's label stands above the list.
    if (nearest != nullptr && qobject_cast<QListWidget*>(nearest) != nullptr) continue;
    if (nearest != nullptr &&
        std::abs(nearest->geometry().center().y() - middle) > std::max(3, nearest->height() / 4))
      faults.push_back("field " + name.toStdString() + " at y " + std::to_string(nearest->y()) + ".." +
                       std::to_string(nearest->geometry().bottom()) + " beside its label's middle at y " +
                       std::to_string(middle));
  }
  return faults;
}

// A list is at least as wide as a short name beside a short value (a list
// starting a few pixels wide until it is filled shows as a sliver).
inline std::vector<std::string> narrowLists(QWidget* frame) {
  std::vector<std::string> faults;
  for (QWidget* control : visibleControls(frame)) {
    auto* list = qobject_cast<QListWidget*>(control);
    if (list == nullptr) continue;
    const int least = list->fontMetrics().horizontalAdvance(QString(12, QChar('x')));
    if (list->width() < least)
      faults.push_back("list " + list->objectName().toStdString() + " is " + std::to_string(list->width()) +
                       " pixels wide (less than " + std::to_string(least) + ")");
  }
  return faults;
}

// The caption is not cut short in the title bar: the dialog is wider than
// its caption in a bold face and the window manager's icon and buttons.
inline std::vector<std::string> cutCaptions(QWidget* frame) {
  QFont bold = frame->font();
  bold.setBold(true);
  const int needed = QFontMetrics(bold).horizontalAdvance(frame->windowTitle()) + 80;
  if (frame->width() >= needed) return {};
  return {"caption \"" + frame->windowTitle().toStdString() + "\" needs " + std::to_string(needed) +
          " pixels; the dialog is " + std::to_string(frame->width())};
}

// No two visible controls of the frame overlap.
inline void expectLaidOutApart(QWidget* frame) {
  for (const std::string& fault : overlappingControls(frame)) ADD_FAILURE() << fault;
}

// Every drop-down of the frame shows its widest entry whole beside its arrow.
inline void expectCombosFitTheirEntries(QWidget* frame) {
  for (const std::string& fault : narrowDropDowns(frame)) ADD_FAILURE() << fault;
}

}  // namespace kestra::dialogtest
