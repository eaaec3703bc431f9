// Every dialog of the program's menu description, opened in the real program
// on a new, empty model: each opens shown, its visible controls lie inside it
// and apart from one another, its drop-downs show their widest entries, and
// it closes again. The faults of all dialogs are gathered into one message
// naming each dialog and its overlapping controls. A message box an update
// callback raises on the empty model is answered and noted; a dialog that
// does not open is listed, which is allowed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ui/menu/menu_item.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/session/tessel_frame.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/layer/qt_application.hpp"
#include "windows/tests/dialogs/dialog_layout_checks.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace {

// Dialogs whose layout faults are known and not yet mended, with the reason;
// their faults are reported but do not fail the test.
const std::map<std::string, std::string> kKnownLayoutExceptions = {};

void collectDialogs(MenuItem* item, std::vector<MenuItem*>& dialogs) {
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_DIALOGBOX) dialogs.push_back(child);
    collectDialogs(child, dialogs);
  }
}

// The register's name of the dialog, "" when it has none.
std::string registeredName(const MenuItem* dialog) {
  std::string name;
  MenuItem* entry = nullptr;
  for (int k = 1; TsDialogRegisterEntry(k, name, entry); ++k)
    if (entry == dialog) return name;
  return "";
}

struct DialogReport {
  std::string name;
  bool opened = false;
  std::vector<std::string> boxes;   // message boxes raised while it opened
  std::vector<std::string> faults;  // layout faults
};

// How many layouts (a dialog with one set of choices) were checked.
int layoutsChecked = 0;

// The layout faults of the frame as it is shown now, each once.
void checkLayout(QWidget* frame, const std::string& state, std::vector<std::string>& faults) {
  ++layoutsChecked;
  for (auto check : {dialogtest::controlsOutside, dialogtest::overlappingControls,
                     dialogtest::narrowDropDowns, dialogtest::tallerThanScreen, dialogtest::emptyRows,
                     dialogtest::labelsOffTheirFields, dialogtest::narrowLists, dialogtest::cutCaptions})
    for (const std::string& fault : check(frame)) {
      const std::string text = fault + state;
      if (std::find(faults.begin(), faults.end(), text) == faults.end()) faults.push_back(text);
    }
}

// Each choice of the dialog's option menus and radio buttons shows its own
// controls: every one is laid out again and checked, and the first choice
// is taken back.
// With KESTRA_SHOTS set, each choice's layout is kept for looking at too, in
// files named after the dialog's first one.
void shotOfChoice(QWidget* frame, const std::string& shot, int& choice) {
  ++choice;
  if (std::getenv("KESTRA_SHOTS") != nullptr && !shot.empty())
    wintest::screenshot(frame, shot + "_choice_" + std::to_string(choice) + ".png");
}

// The place of the dialog's first visible push button of that text (its
// mnemonic's mark and blanks aside), (-1, -1) without one.
QPoint buttonPlace(QWidget* frame, const QString& text) {
  for (QPushButton* button : frame->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
    if (button->isVisible() && QString(button->text()).remove(QLatin1Char('&')).trimmed() == text)
      return button->pos();
  return {-1, -1};
}

// steady: the dialog's buttons stay where they are whatever is chosen (a
// choice that adds a row does not move OK under the pointer).
void checkEveryChoice(QWidget* frame, std::vector<std::string>& faults, const std::string& shot,
                      bool steady) {
  int choice = 0;
  const QPoint ok = buttonPlace(frame, QStringLiteral("OK"));
  for (QComboBox* menu : frame->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
    if (!menu->isVisible()) continue;
    const int first = menu->currentIndex();
    for (int k = 0; k < menu->count(); ++k) {
      if (k == first) continue;
      menu->setCurrentIndex(k);
      Q_EMIT menu->activated(k);
      shotOfChoice(frame, shot, choice);
      if (steady && buttonPlace(frame, QStringLiteral("OK")) != ok)
        faults.push_back("OK moves from y " + std::to_string(ok.y()) + " to y " +
                         std::to_string(buttonPlace(frame, QStringLiteral("OK")).y()) + " with " +
                         menu->objectName().toStdString() + " = " + menu->itemText(k).toStdString());
      checkLayout(
          frame, " (with " + menu->objectName().toStdString() + " = " + menu->itemText(k).toStdString() + ")",
          faults);
    }
    menu->setCurrentIndex(first);
    Q_EMIT menu->activated(first);
  }
  std::vector<QRadioButton*> radios;
  for (QRadioButton* radio : frame->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
    if (radio->isVisible()) radios.push_back(radio);
  std::vector<QRadioButton*> checked;
  for (QRadioButton* radio : radios)
    if (radio->isChecked()) checked.push_back(radio);
  for (QRadioButton* radio : radios) {
    if (radio->isChecked() || !radio->isVisible()) continue;
    radio->click();
    shotOfChoice(frame, shot, choice);
    checkLayout(frame, " (with " + dialogtest::controlName(radio) + " chosen)", faults);
  }
  for (QRadioButton* radio : checked) radio->click();
}

TEST(EveryDialogLayoutTest, EveryDialogOpensWithItsControlsApartAndInside) {
  const std::string folder = wintest::testFolder("every_dialog_layout");
  std::vector<DialogReport> reports;
  int dialogCount = 0;
  int pictureButtons = 0;
  const int code = wintest::runProgram({"/PREFIX=" + folder + "/", "/NAME=empty", "/STATUS=NEW"}, [&] {
    std::vector<MenuItem*> dialogs;
    ASSERT_NE(TsRootItem(), nullptr);
    collectDialogs(TsRootItem(), dialogs);
    dialogCount = static_cast<int>(dialogs.size());
    // A message box raised while a dialog opens is answered at once.
    std::vector<std::string>* raised = nullptr;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      const auto* box = qobject_cast<QMessageBox*>(modal);
      if (raised != nullptr)
        raised->push_back(box != nullptr ? box->text().toStdString() : modal->windowTitle().toStdString());
      modal->close();
    });
    answer.start();
    const std::set<QWidget*> before = [] {
      std::set<QWidget*> shown;
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible()) shown.insert(window);
      return shown;
    }();
    for (MenuItem* dialog : dialogs) {
      DialogReport report;
      report.name = registeredName(dialog);
      raised = &report.boxes;
      WiDialogOpen(dialog);
      QTest::qWait(5);
      QWidget* frame = WiDialogFrame(dialog);
      if (frame != nullptr && !frame->windowTitle().isEmpty())
        report.name += " \"" + frame->windowTitle().toStdString() + "\"";
      report.opened = frame != nullptr && frame->isVisible() && WiDialogVisible(dialog);
      if (report.opened) {
        // Kept for looking at when asked for, as the dialog first shows.
        const std::string shot =
            folder + "/dialog_" + std::to_string(reports.size()) + "_" + registeredName(dialog);
        if (std::getenv("KESTRA_SHOTS") != nullptr) wintest::screenshot(frame, shot + ".png");
        checkLayout(frame, "", report.faults);
        // A button without a text shows its picture and names itself in a
        // tooltip.
        for (QPushButton* button : frame->findChildren<QPushButton*>()) {
          if (!button->isVisible() || !button->text().isEmpty()) continue;
          ++pictureButtons;
          if (button->icon().isNull() || button->toolTip().isEmpty())
            report.faults.push_back(dialogtest::controlName(button) +
                                    " shows neither a text nor a named picture");
        }
        // Stacked dialogs lay their fields out on one grid: the fields of the
        // Monte Carlo setup and of Display Options, and those of Create
        // Variable and Create Function (the head's, the Value list's and the
        // argument list's), start at one x.
        const std::string registered = registeredName(dialog);
        // Create Event's and Change Event's fields, those of the Single
        // button's page among them, stand in the column of the dialog's.
        const std::set<std::string> kAlignedFields = {"DefMCSim", "SetDisp", "CreVar",
                                                      "CreFun",   "CreEve",  "ChaEve"};
        if (kAlignedFields.count(registered) != 0) {
          std::set<int> lefts;
          for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible()) continue;
            if (qobject_cast<QLineEdit*>(control) != nullptr || qobject_cast<QComboBox*>(control) != nullptr)
              lefts.insert(control->x());
          }
          if (lefts.size() != 1)
            report.faults.push_back("fields at " + std::to_string(lefts.size()) + " x positions");
        }
        // A question's buttons (Exit's OK and Cancel) stand side by side.
        if (registered == "FileExit") {
          std::set<int> rows;
          for (QPushButton* button : frame->findChildren<QPushButton*>())
            if (button->isVisible()) rows.insert(button->y());
          if (rows.size() != 1)
            report.faults.push_back("buttons in " + std::to_string(rows.size()) + " rows");
        }
        // The analysis methods' variants (SORM's, Monte Carlo's) keep their row.
        checkEveryChoice(frame, report.faults, shot, registered == "SelAnalMet");
        // Widened by the user, a dialog gives the room to its text fields
        // (the formula, the descriptions) and stays laid out; made narrow
        // again, they take their widths back.
        const QSize fitted = frame->size();
        const auto widths = [frame] {
          std::map<std::string, int> found;
          for (const char* name : {"Formula", "Description"})
            if (QWidget* field =
                    frame->findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
                field != nullptr && field->isVisible())
              found[name] = field->width();
          return found;
        };
        const std::map<std::string, int> before = widths();
        frame->resize(fitted + QSize(160, 0));
        checkLayout(frame, " (widened by 160 pixels)", report.faults);
        const std::map<std::string, int> widened = widths();
        if (registered == "CreFun" || registered == "CreEve")
          for (const auto& [name, width] : before)
            if (widened.at(name) != width + 160)
              report.faults.push_back(name + " " + std::to_string(width) + " pixels wide, widened to " +
                                      std::to_string(widened.at(name)) + " in a dialog 160 pixels wider");
        frame->resize(fitted);
        if (widths() != before) report.faults.push_back("text fields keep their widths when narrowed again");
        WiDialogClose(dialog);
        QTest::qWait(1);
        if (frame->isVisible()) report.faults.push_back("stays shown after closing");
      }
      raised = nullptr;
      reports.push_back(std::move(report));
    }
    answer.stop();
    // Nothing the dialogs opened is left shown.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window->isVisible() && before.count(window) == 0)
        ADD_FAILURE() << "left shown: " << window->windowTitle().toStdString();
    TsForcedExit();
  });
  EXPECT_EQ(code, 0);
  // The description's picture buttons (Print, Title, the axes...) show theirs.
  EXPECT_GT(pictureButtons, 10);

  std::ostringstream faults;
  std::ostringstream known;
  std::ostringstream unopened;
  int opened = 0;
  for (const DialogReport& report : reports) {
    std::string key = report.name.substr(0, report.name.find(' '));
    opened += report.opened ? 1 : 0;
    if (!report.opened) {
      unopened << "  " << report.name;
      for (const std::string& box : report.boxes) unopened << " (box: " << box << ")";
      unopened << "\n";
    }
    if (report.faults.empty()) continue;
    std::ostringstream& to = kKnownLayoutExceptions.count(key) != 0 ? known : faults;
    to << "  " << report.name << ":\n";
    for (const std::string& fault : report.faults) to << "    " << fault << "\n";
  }
  std::printf("%d dialogs in the menu description, %d opened on an empty model, %d layouts checked\n",
              dialogCount, opened, layoutsChecked);
  if (!unopened.str().empty()) std::printf("not opened on an empty model:\n%s", unopened.str().c_str());
  if (!known.str().empty()) std::printf("known layout exceptions:\n%s", known.str().c_str());
  EXPECT_GT(dialogCount, 20);
  EXPECT_GT(opened, dialogCount / 2);
  EXPECT_GT(layoutsChecked, opened);
  EXPECT_TRUE(faults.str().empty()) << "dialogs laid out wrongly:\n" << faults.str();
}

}  // namespace
}  // namespace kestra
