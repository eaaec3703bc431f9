// The dialog controls of the item types (labels, input fields, text edits,
// toggles, radio boxes, option menus, buttons) and their validation.
#include "windows/dialogs/dialog_controls.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cctype>
#include <string_view>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/items/choice_items.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/selection_item.hpp"
#include "ui/items/text_items.hpp"
#include "ui/lists/graphics_pick.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_attributes.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/dialogs/button_pictures.hpp"
#include "windows/dialogs/control_views.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/dialogs/event_hooks.hpp"
#include "windows/layer/controls.hpp"
#include "windows/main_window/main_window.hpp"

namespace kestra {

namespace {

// Gives a value only when the lookup returns 1 and the attribute holds a position. A missing
// attribute or one of another kind gives nullopt, so the callers can chain value_or with a
// position worked out from the label.
std::optional<MenuPos> positionAttr(const MenuItem* item, int attribute) {
  AttrValue value;
  if (TsMenuItemGetAttrib(item, attribute, value) == 1 && value.kind == ATTRKIND_POSITION) return value.pos;
  return std::nullopt;
}

// Uses the fallback both for a missing attribute and for one of another kind. The create functions
// pass their standard sizes this way, such as a width of 20 for an input field and 40 by 3 for a
// text edit.
int integerAttr(const MenuItem* item, int attribute, int fallback) {
  AttrValue value;
  if (TsMenuItemGetAttrib(item, attribute, value) == 1 && value.kind == ATTRKIND_INTEGER)
    return value.integer;
  return fallback;
}

// The shift is in menu columns and rows, not pixels, and may be fractional; the rectangle helpers
// turn positions into pixels later. The position passed in stays unchanged.
MenuPos offset(const MenuPos& pos, double columns, double rows) {
  return MenuPos{pos.column + static_cast<float>(columns), pos.row + static_cast<float>(rows)};
}

// Moves begin and end towards each other over white space: for "  ab " they stop at 2 and 4, which
// gives "ab". Text of blanks alone ends with begin equal to end and gives an empty string. The
// casts are needed because isspace is undefined for negative char values, which bytes of non-ASCII
// text can have.
std::string trimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) --end;
  return std::string(text.substr(begin, end - begin));
}

// Two absent texts are the same, while an absent one differs from a present one even if that is
// empty. Callers that want blank to count as absent must reset the optional first, as the change
// case of fieldHandler does.
bool sameText(const std::optional<std::string>& a, const std::optional<std::string>& b, bool ignoreCase) {
  if (!a || !b) return !a && !b;
  if (!ignoreCase) return *a == *b;
  // The sizes must be compared first: this form of std::equal reads as many characters from b as a
  // has, and would run past the end of a shorter b. Case is folded byte by byte.
  return a->size() == b->size() && std::equal(a->begin(), a->end(), b->begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

bool shownAndEnabled(const MenuItem* item) {
  return TsMenuItemShown(item) != 0 && TsMenuItemEnabled(item) != 0;
}

// Shows the item's control and label with the item's state, or hides them.
void showWithLabel(MenuItem* item) {
  // Touches only the control and the label. Items with sub-items, such as the option menu, have to
  // update or remove those themselves.
  if (TsMenuItemShown(item) == 0) {
    WiHideControl(WiItemControl(item));
    WiHideControl(WiItemLabel(item));
    return;
  }
  const bool enabled = TsMenuItemEnabled(item) != 0;
  WiShowControl(WiItemLabel(item), enabled);
  WiShowControl(WiItemControl(item), enabled);
}

void hideWithLabel(MenuItem* item) {
  WiHideControl(WiItemControl(item));
  WiHideControl(WiItemLabel(item));
}

void help(MenuItem* item) { WiItemHelp(item); }

// Registers the F1 key of the control and its help hook.
void watchHelp(MenuItem* item, bool watchReturn) {
  // The control must already be stored in the item, because the key watch is attached to whatever
  // WiItemControl returns here.
  MenuItem* dialog = TsEnclosingDialog(item);
  WiSetHook(dialog, item, WI_HELPKEY, help);
  // Both watched keys arrive in one callback, and whatever is not F1 is fired as Return. Only
  // input fields ask for Return to be watched, and only fieldCreate hooks a handler to it.
  WiWatchControlKeys(WiItemControl(item), watchReturn,
                     [item](int key) { WiFireHook(item, key == Qt::Key_F1 ? WI_HELPKEY : WI_RETURNKEY); });
}

void giveTip(MenuItem* item) {
  if (!item->tip.empty()) WiDialogTip(item, item->tip);
}

// ---- Label ------------------------------------------------------------------------

void labelCreate(MenuItem* item) {
  // The label window is itself the control of a Label, so showing, hiding and storing work on
  // control and leave control2 alone. It is null when the item has no label text.
  item->control = WiLabelWindow(item);
  TsMenuItemCreateChildren(item);
}

void labelShow(MenuItem* item) {
  // The sub-items are updated before the label's own state is looked at, so they are brought up to
  // date even when the label is then hidden.
  TsMenuItemUpdateChildren(item);
  if (TsMenuItemShown(item) == 0) {
    WiHideControl(WiItemControl(item));
    return;
  }
  WiShowControl(WiItemControl(item), TsMenuItemEnabled(item) != 0);
}

void labelHide(MenuItem* item) {
  TsMenuItemRemoveChildren(item);
  WiHideControl(WiItemControl(item));
}

void labelStore(MenuItem* item) {
  // The static cast relies on labelCreate having filled control with the QLabel from
  // WiLabelWindow. Without a control or a label position there is nothing to rewrite.
  if (auto* label = static_cast<QLabel*>(item->control); label != nullptr && item->posLab)
    WiLabelSetText(label, WiQ(TsItemLabel(item)), *item->posLab);
}

// ---- InputField -------------------------------------------------------------------

QLineEdit* editOf(const MenuItem* field) { return dynamic_cast<QLineEdit*>(WiItemControl(field)); }

bool upperCaseField(const MenuItem* field) { return TsItemAttr(field, ATTR_UPPERCASE) != 0; }

void fieldHandler(MenuItem* field);
void browseHandler(MenuItem* button);

void pushCreate(MenuItem* button);
void pushShow(MenuItem* button);
void pushHide(MenuItem* button);

// Builds the field in a fixed order: label, position, edit box, first text, hooks, browse button.
// A field that has its control, or whose dialog has no frame yet, is left as it is, so a repeated
// call makes no second box.
void fieldCreate(MenuItem* field) {
  if (field->control != nullptr) return;
  QWidget* frame = WiDialogFrame(field);
  if (frame == nullptr) return;
  WiItemView& view = WiView(field);
  const int fieldType = TsItemFieldType(field);
  // A file name field may carry a second identifier, that of the field holding the directory. Only
  // the item is looked up here; its box may not exist yet, so browseHandler tests
  // editOf(companion) before each use.
  if (fieldType == FIELD_FILENAME && field->ident.size() > 1)
    view.companion = TsMenuItemFindIdent(TsEnclosingDialog(field), field->ident[1]);
  field->control2 = WiLabelWindow(field);
  // The label position has to be set even when the input position is given, because the argument
  // of value_or is evaluated either way and dereferences posLab. By default the box starts three
  // columns after the label: "Name" at column 2 puts it at 2 + 4 + 3 = 9, in the same row.
  if (!field->posLab) TsMenuItemDefaultLabelPos(field);
  const MenuPos input =
      positionAttr(field, ATTR_POSINP).value_or(offset(*field->posLab, TsItemLabel(field).size() + 3.0, 0.0));
  const WiControlMeasures& m = WiControlMetrics();
  // The width counts characters and becomes pixels with a margin at each side: 20 characters at a
  // charWidth of 8 and a margin of 3 make 2 * 3 + 160 = 166 pixels.
  const int width = integerAttr(field, ATTR_WIDTH, 20);
  const int height = static_cast<int>(m.lineHeight * m.rowFactor) + 2 * m.margin;
  QLineEdit* edit = WiEditNew(frame, WiControlRect(input, 2 * m.margin + width * m.charWidth, height),
                              upperCaseField(field));
  edit->setObjectName(WiQ(TsItemLabel(field)));
  // A text (a description, a file name) may be longer than its box; names
  // and numbers have their own lengths.
  if (fieldType == FIELD_TEXT || fieldType == FIELD_FILENAME || fieldType == FIELD_DIRNAME)
    WiLetStretch(edit);
  field->control = edit;
  // The text shown at first: the value the application gave or the last one
  // used, else the description's default.
  std::optional<std::string> value = TsFieldValue(field);
  std::string text;
  // The description's default counts only while appDef is 0. With appDef set and no value present,
  // none of the branches applies and the box starts empty.
  if (value && (field->appDef != 0 || field->lastAsDef != 0)) {
    text = *value;
  } else if (!field->defaultValue.empty() && field->appDef == 0) {
    text = field->defaultValue.front();
    if (upperCaseField(field)) std::transform(text.begin(), text.end(), text.begin(), ::toupper);
  } else if (value) {
    text = *value;
  }
  edit->setText(WiQ(text));
  // Read back from the box rather than copied from text, so that it has the form later readings
  // have: trimmed, and absent when blank, except for FIELD_TEXT. The change case of fieldHandler
  // compares against it.
  view.lastText = WiFieldText(field);
  MenuItem* dialog = TsEnclosingDialog(field);
  // One handler serves all four kinds and asks WiLastHookKind which of them is being fired.
  for (int kind : {WI_FOCUSIN, WI_CHANGE, WI_FOCUSOUT, WI_RETURNKEY})
    WiSetHook(dialog, field, kind, fieldHandler);
  watchHelp(field, true);
  // textEdited comes from the user's typing and not from setText. Filling the box from code
  // therefore fires no change hook, and code that wants the effects of typing must set modified or
  // fire WI_CHANGE itself.
  QObject::connect(edit, &QLineEdit::textEdited, [field] { WiFireHook(field, WI_CHANGE); });
  WiWatchFocus(edit, [field](bool in) { WiFireHook(field, in ? WI_FOCUSIN : WI_FOCUSOUT); });
  if (field->select != 0 && (fieldType == FIELD_FILENAME || fieldType == FIELD_DIRNAME)) {
    MenuItem* browse = WiOwnItem(field, ITEM_PUSHBUTTON, 0);
    if (browse != nullptr) {
      // Label, tip and position must be set before pushCreate, which reads all three. The button
      // stands two columns after the box: input column 9 and width 20 give column 31.
      browse->label = {"..."};
      browse->tip = fieldType == FIELD_FILENAME ? "Browse for file" : "Browse for directory";
      browse->posLab = offset(input, width + 2.0, 0.0);
      view.browse = browse;
      pushCreate(browse);
      // Hooked after pushCreate, which registers the general pushClick for the same click; the
      // browse handler has to be the later registration.
      WiSetHook(dialog, browse, WI_CLICK, browseHandler);
    }
  }
}

void fieldShow(MenuItem* field) {
  showWithLabel(field);
  if (MenuItem* browse = WiView(field).browse) TsMenuItemTakeValidation(browse, field);
}

void fieldHide(MenuItem* field) {
  hideWithLabel(field);
  if (MenuItem* browse = WiView(field).browse) pushHide(browse);
}

// Brings the text of the box into the item. A text that fails the check is never stored as it
// stands: one that is too long is cut to the field length, any other is stored as absent.
void fieldFetch(MenuItem* field) {
  if (editOf(field) == nullptr) return;
  const int fieldType = TsItemFieldType(field);
  std::optional<std::string> text = WiFieldText(field);
  // WiFieldText reports a blank box as absent. For file and directory names that becomes an empty
  // string before the check, so TsFieldCheck sees a present but empty value.
  if (!text && (fieldType == FIELD_FILENAME || fieldType == FIELD_DIRNAME)) text = std::string();
  if (text) {
    while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  }
  const int code = TsFieldCheck(field, text);
  if (code != FIELD_VALID) {
    CallbackFlags& flags = TsCallbackFlags();
    // The user hears of the failure only when messages are asked for and the field is in effect.
    // Otherwise the value is cut or dropped without a word.
    if (flags.validateWithMessages && TsMenuItemEffective(field) != 0) {
      std::string shown = text.value_or(std::string());
      // Output collected so far is set aside, so that the error box holds just this explanation,
      // and is put back afterwards for whoever was building it.
      const std::string pending = TsOutPending();
      TsOutClear();
      TsFieldExplain(field, shown, code);
      TsOutWrite(OUT_BOX_ERROR, OUT_UNOWNED_BOX);
      TsOutAdd(pending);
      // A text that is too long can still be used once cut, so it neither raises valueError nor
      // pulls the focus back to the field.
      if (code != FIELD_TOO_LONG) {
        flags.valueError = true;
        editOf(field)->setFocus();
      }
    }
    if (code == FIELD_TOO_LONG) {
      // With a field length of 8, "ABCDEFGHIJ" is stored as "ABCDEFGH". The dereference relies on
      // TsFieldCheck giving FIELD_TOO_LONG only for a text that is present.
      text->resize(static_cast<std::size_t>(TsFieldLength(field)));
    } else {
      text.reset();
    }
  }
  TsFieldSetValue(field, text);
}

void fieldStore(MenuItem* field) {
  QLineEdit* edit = editOf(field);
  if (edit == nullptr) return;
  const std::optional<std::string> value = TsFieldValue(field);
  // A value made of blanks alone is shown as an empty box. Since setText does not fire the change
  // hook, lastText is renewed by hand; otherwise the next keystroke would be compared with the
  // text from before the store.
  edit->setText(value && !trimmed(*value).empty() ? WiQ(*value) : QString());
  WiView(field).lastText = WiFieldText(field);
}

// Typing only marks the field as modified; the check waits for Return or for the focus to leave.
// WiFieldValidate then uses up the mark, so passing through an untouched field checks nothing.
void fieldHandler(MenuItem* field) {
  CallbackFlags& flags = TsCallbackFlags();
  switch (WiLastHookKind()) {
    case WI_RETURNKEY:
      WiFieldValidate(field, true);
      break;
    case WI_CHANGE: {
      WiItemView& view = WiView(field);
      const std::optional<std::string> text = WiFieldText(field);
      // Blanks count as no text here, also for FIELD_TEXT, whose raw text may be blanks. Adding a
      // blank to an empty field is therefore no change.
      std::optional<std::string> compared = text;
      if (compared && trimmed(*compared).empty()) compared.reset();
      // A text brought back to the item's stored value does not set the mark, but a mark set
      // earlier stays. From a stored "10", deleting the 0 sets modified, and typing the 0 again
      // leaves it set. Upper case fields are compared without regard to case.
      if (!sameText(compared, view.lastText, upperCaseField(field))) {
        // Emptying a field always counts as a change to be checked.
        if (!(compared && sameText(compared, TsFieldValue(field), upperCaseField(field))))
          field->modified = 1;
      }
      view.lastText = compared;
      // An error flagged by an earlier check is withdrawn as soon as the user edits a field;
      // entering one does the same.
      flags.valueError = false;
      break;
    }
    case WI_FOCUSIN:
      // Working in a field that lies under a Transparent radio button also chooses that button.
      WiSelectTransparentRadio(field);
      flags.valueError = false;
      // Graphics picking is armed only for fields that have a pick callback.
      if (!field->cbkPck.empty()) TsPickArm(field, PICK_GRAPHICS);
      WiSetClipTarget(editOf(field), field);
      break;
    case WI_FOCUSOUT:
      WiFieldValidate(field, false);
      break;
    default:
      break;
  }
}

// Serves the browse button that fieldCreate makes, whose parent is the field. The chosen path goes
// to the field's box, or is split between this box and that of the companion directory field.
void browseHandler(MenuItem* button) {
  MenuItem* field = button->parent;
  QLineEdit* edit = editOf(field);
  if (edit == nullptr) return;
  WiItemView& view = WiView(field);
  // With a companion, its directory and the name are joined: "/data" and "a.txt" start from
  // "/data/a.txt". An absolute name in the field wins, because QDir::filePath returns it
  // unchanged.
  QString start = edit->text().trimmed();
  if (view.companion != nullptr && editOf(view.companion) != nullptr)
    start = QDir(editOf(view.companion)->text().trimmed()).filePath(start);
  const QFileInfo info(start);
  // The dialog opens in the directory part of the start path, or in the current directory when the
  // start path is empty.
  const QString folder = info.path().isEmpty() || start.isEmpty() ? QDir::currentPath() : info.path();
  const std::string title = TsItemLabel(field);
  const int fieldType = TsItemFieldType(field);
  QString chosen;
  if (fieldType == FIELD_DIRNAME) {
    chosen = QFileDialog::getExistingDirectory(WiDialogFrame(field), WiQ(title), folder);
  } else {
    // The Type values are pairs of pattern and description; a first "OLD"
    // asks for a file that exists.
    AttrValue types;
    TextList values;
    if (TsMenuItemGetAttrib(field, ATTR_TYPE, types) == 1) values = types.texts;
    bool mustExist = false;
    // The marker has to go before the pairs are read; left in, it would shift each pattern into
    // the place of a description.
    if (!values.empty() && values.front() == "OLD") {
      mustExist = true;
      values.erase(values.begin());
    }
    QStringList filters;
    for (std::size_t k = 0; k < values.size(); k += 2) {
      const QString pattern = WiQ(values[k]);
      // The pair "*.txt" and "Text files" becomes "Text files (*.txt)", the form QFileDialog
      // expects, with ";;" between filters. A last pattern without a description is used alone.
      filters << (k + 1 < values.size() ? WiQ(values[k + 1]) + " (" + pattern + ")" : pattern);
    }
    QFileDialog dialog(WiDialogFrame(field), WiQ(title), folder, filters.join(";;"));
    // AnyFile also accepts a name that does not exist yet, which a field naming a file to be
    // written needs.
    dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().front();
    // A file in the current directory is reduced to its bare name: with "/work" current,
    // "/work/a.txt" becomes "a.txt".
    if (!chosen.isEmpty() && QFileInfo(chosen).path() == QDir::currentPath())
      chosen = QFileInfo(chosen).fileName();
  }
  if (view.companion != nullptr && editOf(view.companion) != nullptr) {
    // A bare name has the path ".", so a file from the current directory puts "." into the
    // companion's box.
    const QFileInfo picked(chosen);
    QString name = picked.fileName();
    // One trailing dot is dropped, so "data." is entered as "data".
    if (name.endsWith('.')) name.chop(1);
    editOf(view.companion)->setText(chosen.isEmpty() ? QString() : picked.path());
    edit->setText(chosen.isEmpty() ? QString() : name);
    view.companion->modified = 1;
  } else {
    edit->setText(chosen);
  }
  // The boxes were filled with setText, which fires no change hook. The mark set here makes the
  // next Return or loss of focus check the new text as if it had been typed.
  field->modified = 1;
}

// ---- TextEdit -----------------------------------------------------------------------

QPlainTextEdit* textEditOf(const MenuItem* item) {
  return dynamic_cast<QPlainTextEdit*>(WiItemControl(item));
}

void textEditStore(MenuItem* item);

void textEditHandler(MenuItem* item) {
  // A text edit has no check of its own on leaving, so gaining the focus is the only event
  // handled: it chooses a surrounding Transparent radio button and makes this edit the clip
  // target.
  if (WiLastHookKind() != WI_FOCUSIN) return;
  WiSelectTransparentRadio(item);
  WiSetClipTarget(textEditOf(item), item);
}

void textEditCreate(MenuItem* item) {
  QWidget* frame = WiDialogFrame(item);
  if (frame == nullptr || item->control != nullptr) return;
  item->control2 = WiLabelWindow(item);
  if (!item->posLab) TsMenuItemDefaultLabelPos(item);
  // By default the box lies under its label, in the same column and 0.85 rows down. As in
  // fieldCreate, posLab must be set before this line even when an input position is given.
  const MenuPos input = positionAttr(item, ATTR_POSINP).value_or(offset(*item->posLab, 0.0, 0.85));
  const WiControlMeasures& m = WiControlMetrics();
  const int width = integerAttr(item, ATTR_WIDTH, 40);
  const int height = integerAttr(item, ATTR_HEIGHT, 3);
  // The scroll bar's width is added to that of the text columns, so that a visible bar does not
  // cover the last of them.
  QPlainTextEdit* edit = WiTextEditNew(
      frame, WiControlRect(input, 2 * m.margin + WiScrollBarWidth() + width * m.charWidth,
                           static_cast<int>(height * m.lineHeight * m.rowFactor) + 2 * m.margin));
  edit->setObjectName(WiQ(TsItemLabel(item)));
  WiLetStretch(edit);
  item->control = edit;
  // The default goes into the item first and reaches the box through textEditStore. That call
  // finds the box through the item, so control must be set before it.
  if (TsTextEditLines(item).empty() && !item->defaultValue.empty())
    TsTextEditSetLines(item, item->defaultValue);
  textEditStore(item);
  WiSetHook(TsEnclosingDialog(item), item, WI_FOCUSIN, textEditHandler);
  WiWatchFocus(edit, [item](bool in) {
    if (in) WiFireHook(item, WI_FOCUSIN);
  });
  watchHelp(item, false);
}

// Empty lines are dropped: "a", an empty line and "b" come back as two lines. This also removes
// the empty piece after the final newline that textEditStore writes, so stored lines do not grow
// by one at each round trip.
void textEditFetch(MenuItem* item) {
  QPlainTextEdit* edit = textEditOf(item);
  if (edit == nullptr) return;
  std::vector<std::string> lines;
  for (const QString& piece : edit->toPlainText().split(QRegularExpression("\r\n|\r|\n")))
    if (!piece.isEmpty()) lines.push_back(WiS(piece));
  TsTextEditSetLines(item, std::move(lines));
}

void textEditStore(MenuItem* item) {
  QPlainTextEdit* edit = textEditOf(item);
  if (edit == nullptr) return;
  std::string text;
  for (const std::string& line : TsTextEditLines(item)) text += line + "\n";
  edit->setPlainText(WiQ(text));
}

// ---- ToggleButton -----------------------------------------------------------------

QCheckBox* checkOf(const MenuItem* item) { return dynamic_cast<QCheckBox*>(WiItemControl(item)); }

void toggleHandler(MenuItem* item) {
  // An activation result of 1 ends the handling, and the surrounding Transparent radio button is
  // then not chosen.
  if (TsActivate(0, item) != 1) WiSelectTransparentRadio(item);
}

void toggleCreate(MenuItem* item) {
  QWidget* frame = WiDialogFrame(item);
  if (frame == nullptr || item->control != nullptr) return;
  TsMenuItemDefaultLabelPos(item);
  const QString text = WiQ(TsItemLabel(item));
  const WiControlMeasures& m = WiControlMetrics();
  // Takes the larger of the measured width and the width by character count, plus three characters
  // for the check mark. Five letters measured at 37 pixels with a charWidth of 8 give max(37, 40)
  // + 24 = 64.
  const int width =
      std::max(WiTextExtent(text), static_cast<int>(text.size()) * m.charWidth) + 3 * m.charWidth;
  QCheckBox* box = WiCheckBoxNew(frame, text, WiControlRect(*item->posLab, width, m.lineHeight));
  box->setObjectName(text);
  item->control = box;
  // Only a default that reads as on changes the state. Any other default leaves the item as it is,
  // so a state set before the dialog was created survives.
  if (!item->defaultValue.empty() && TsReadOnOff(item->defaultValue.front()) == 1) TsToggleSetState(item, 1);
  box->setChecked(TsToggleIsOn(item));
  WiSetHook(TsEnclosingDialog(item), item, WI_CLICK, toggleHandler);
  // clicked is emitted for the user's clicks and not for setChecked, so toggleStore can set the
  // box without running the handler.
  QObject::connect(box, &QCheckBox::clicked, [item] { WiFireHook(item, WI_CLICK); });
  watchHelp(item, false);
  giveTip(item);
}

void toggleFetch(MenuItem* item) {
  if (QCheckBox* box = checkOf(item)) TsToggleSetState(item, box->isChecked() ? 1 : 0);
}

void toggleStore(MenuItem* item) {
  if (QCheckBox* box = checkOf(item)) box->setChecked(TsToggleIsOn(item));
}

// ---- RadioBox and RadioButton -------------------------------------------------------

QRadioButton* radioOf(const MenuItem* item) { return dynamic_cast<QRadioButton*>(WiItemControl(item)); }

// The first labelled sub-item without a position of a Transparent button
// lends the button its label.
MenuItem* lentLabel(MenuItem* button) {
  if (TsItemTransparent(button) == 0) return nullptr;
  // A lender noted in the view goes before the search, which would no longer accept that sub-item
  // once it has been given a position.
  if (MenuItem* lender = WiView(button).lender) return lender;
  for (MenuItem* child = button->firstChild; child != nullptr; child = child->next) {
    // The search ends at the first labelled sub-item. If that one has a position of its own
    // nothing is lent, even when a later one has none.
    if (!TsItemLabel(child).empty()) return child->posLab ? nullptr : child;
  }
  return nullptr;
}

void radioButtonHandler(MenuItem* button) {
  // The choice is made before the activation, so callbacks run by TsActivate already find the new
  // button chosen.
  WiRadioSelect(button);
  if (TsActivate(0, button) == 1) return;
  if (MenuItem* target = TsItemJumpTarget(button)) WiDialogOpen(target);
  // Starts from the box, not the button: this button has just been chosen, and what remains is a
  // Transparent button further out that encloses the whole box.
  WiSelectTransparentRadio(button->parent);
}

void radioButtonCreate(MenuItem* button) {
  QWidget* frame = WiDialogFrame(button);
  MenuItem* box = button->parent;
  if (frame == nullptr || button->control != nullptr || box == nullptr || !box->posLab) return;
  // Unless a position is given, the buttons start two columns right of the box label and one row
  // below it.
  const MenuPos column = positionAttr(box, ATTR_POSINP).value_or(offset(*box->posLab, 2.0, 1.0));
  // Only radio buttons are counted, hidden ones included, so the places do not depend on which
  // buttons are shown. The third button has two before it and stands -0.05 + 0.95 * 2 = 1.85 rows
  // below the starting position.
  int earlier = 0;
  for (MenuItem* sibling = box->firstChild; sibling != nullptr && sibling != button; sibling = sibling->next)
    if (sibling->type == ITEM_RADIOBUTTON) ++earlier;
  MenuItem* lender = lentLabel(button);
  const QString text = WiQ(TsItemLabel(lender != nullptr ? lender : button));
  const WiControlMeasures& m = WiControlMetrics();
  const int width =
      std::max(WiTextExtent(text), static_cast<int>(text.size()) * m.charWidth) + 3 * m.charWidth;
  button->posLab = offset(column, 0.0, -0.05 + 0.95 * earlier);
  // The buttons stand 0.95 lines apart: a line-high button would reach into
  // the next one's window and take its clicks along that strip.
  const int step = WiRowPixels(button->posLab->row + 0.95) - WiRowPixels(button->posLab->row);
  // The height is the smaller of a line and the step to the next button: a line of 20 pixels and a
  // step of 17 give 17. The inner max keeps it at one pixel or more.
  QRadioButton* radio = WiRadioNew(
      frame, text, WiControlRect(*button->posLab, width, std::min(m.lineHeight, std::max(step, 1))));
  radio->setObjectName(WiQ(TsItemLabel(button)));
  button->control = radio;
  // The button carries its sub-item's label: the item model then shows that
  // sub-item whichever button is chosen.
  if (lender != nullptr) button->control2 = radio;
  WiSetHook(TsEnclosingDialog(button), button, WI_CLICK, radioButtonHandler);
  QObject::connect(radio, &QRadioButton::clicked, [button] { WiFireHook(button, WI_CLICK); });
  watchHelp(button, false);
  giveTip(button);
}

void radioBoxStore(MenuItem* box);

void radioBoxCreate(MenuItem* box) {
  if (box->control != nullptr || WiDialogFrame(box) == nullptr) return;
  QLabel* label = WiLabelWindow(box);
  if (!box->posLab) TsMenuItemDefaultLabelPos(box);
  box->control2 = label;
  // The box has no window besides its label, so the label serves as both control and label. The
  // choice itself is shown by the buttons.
  box->control = label;
  // The buttons are made in a first pass and their sub-items in a second, so the sub-items are
  // created when the buttons already have their controls and positions.
  for (MenuItem* child = box->firstChild; child != nullptr; child = child->next) radioButtonCreate(child);
  for (MenuItem* child = box->firstChild; child != nullptr; child = child->next)
    TsMenuItemCreateChildren(child);
  MenuItem* choice = TsItemChoice(box);
  // A default is looked for only when no shown button is chosen and the application gave no value.
  // With lastAsDef the first shown button is taken and the description's default is not consulted;
  // otherwise the button whose label equals that default is taken.
  if ((choice == nullptr || TsMenuItemShown(choice) == 0) && box->appDef == 0) {
    MenuItem* chosen = nullptr;
    for (MenuItem* child = box->firstChild; child != nullptr && chosen == nullptr; child = child->next) {
      if (box->lastAsDef != 0) {
        if (TsMenuItemShown(child) != 0) chosen = child;
      } else if (!box->defaultValue.empty() && TsItemLabel(child) == box->defaultValue.front()) {
        chosen = child;
      }
    }
    if (chosen != nullptr) TsItemSetChoice(box, chosen);
  }
  radioBoxStore(box);
}

// Only shown buttons are asked, so a check mark left on a hidden one does not count. When no shown
// button is checked, the box is left without a choice.
void radioBoxFetch(MenuItem* box) {
  for (MenuItem* child = box->firstChild; child != nullptr; child = child->next) {
    if (QRadioButton* radio = radioOf(child);
        radio != nullptr && TsMenuItemShown(child) != 0 && radio->isChecked()) {
      TsItemSetChoice(box, child);
      return;
    }
  }
  TsItemSetChoice(box, nullptr);
}

void radioBoxStore(MenuItem* box) {
  MenuItem* choice = TsItemChoice(box);
  for (MenuItem* child = box->firstChild; child != nullptr; child = child->next)
    if (QRadioButton* radio = radioOf(child); radio != nullptr && TsMenuItemShown(child) != 0)
      radio->setChecked(child == choice);
}

void radioButtonShow(MenuItem* button);
void radioButtonHide(MenuItem* button);

void radioBoxShow(MenuItem* box) {
  // The buttons are handled first in both cases; each looks at the state of the box itself and
  // hides when the box is not shown.
  for (MenuItem* child = box->firstChild; child != nullptr; child = child->next) radioButtonShow(child);
  if (TsMenuItemShown(box) == 0) {
    WiHideControl(WiItemLabel(box));
  } else {
    WiShowControl(WiItemLabel(box), TsMenuItemEnabled(box) != 0);
  }
}

void radioBoxHide(MenuItem* box) {
  for (MenuItem* child = box->firstChild; child != nullptr; child = child->next) radioButtonHide(child);
  WiHideControl(WiItemLabel(box));
}

void radioButtonShow(MenuItem* button) {
  MenuItem* box = button->parent;
  if (TsMenuItemShown(box) == 0 || TsMenuItemShown(button) == 0) {
    radioButtonHide(button);
    return;
  }
  const bool enabled = TsMenuItemEnabled(box) != 0 && TsMenuItemEnabled(button) != 0;
  // Sub-items are active only under the chosen button, and only while it is enabled. A button with
  // a lent label is the exception: its sub-items are updated whether or not it is chosen, because
  // the label it shows belongs to one of them.
  if (enabled && TsItemChoice(box) == button) {
    TsMenuItemUpdateChildren(button);
  } else if (lentLabel(button) != nullptr) {
    TsMenuItemUpdateChildren(button);
  } else {
    TsMenuItemRemoveChildren(button);
  }
  WiShowControl(WiItemControl(button), enabled);
}

void radioButtonHide(MenuItem* button) {
  TsMenuItemRemoveChildren(button);
  WiHideControl(WiItemControl(button));
}

// ---- OptionMenu and OptionButton ------------------------------------------------------

QComboBox* comboOf(const MenuItem* item) { return dynamic_cast<QComboBox*>(WiItemControl(item)); }

// Tells whether an option may appear or vanish while the dialog is open. One such option among
// those with a label makes the whole list dynamic, and optionMenuStore then rebuilds it at every
// store.
bool conditional(const MenuItem* option) {
  return option->validate != 0 || !option->ifState.empty() || !option->ifAppState.empty() ||
         !option->ifFlag.empty();
}

void optionMenuShow(MenuItem* menu);
void optionMenuStore(MenuItem* menu);

void optionHandler(MenuItem* menu) {
  QComboBox* combo = comboOf(menu);
  // The combo's entries and shownOptions run in parallel: entry k stands for shownOptions[k].
  // Hidden or unlabelled options may be missing from both, so an index must never be counted along
  // the menu's own children.
  const std::vector<MenuItem*>& options = WiView(menu).shownOptions;
  const int index = combo != nullptr ? combo->currentIndex() : -1;
  if (index < 0 || index >= static_cast<int>(options.size())) return;
  MenuItem* option = options[static_cast<std::size_t>(index)];
  // The choice is stored before the activation, so that callbacks already see the new option.
  TsItemSetChoice(menu, option);
  if (TsActivate(0, option) != 1) {
    if (MenuItem* first = option->firstChild) {
      if (first->type == ITEM_ATTDIALOGBOX) WiAttOpen(first);
      if (first->type == ITEM_DIALOGBOX) WiDialogOpen(first);
    }
    // Either the dialog closes or, when the option's init is 0, it is shown again so that items
    // depending on the choice follow it. A jump target is opened only after that.
    if (TsItemAttr(option, ATTR_DELETE) != 0) {
      WiDialogClose(menu);
    } else if (option->init == 0) {
      MenuItem* dialog = TsEnclosingDialog(menu);
      if (dialog != nullptr && dialog->winShow != nullptr) dialog->winShow(dialog);
    }
    if (MenuItem* target = TsItemJumpTarget(option)) WiDialogOpen(target);
    WiSelectTransparentRadio(menu);
  }
}

void optionMenuCreate(MenuItem* menu) {
  QWidget* frame = WiDialogFrame(menu);
  if (frame == nullptr || menu->control != nullptr) return;
  WiItemView& view = WiView(menu);
  menu->control2 = WiLabelWindow(menu);
  if (!menu->posLab) TsMenuItemDefaultLabelPos(menu);
  const WiControlMeasures& m = WiControlMetrics();
  int options = 0;
  int longest = 0;
  int widest = 0;
  for (MenuItem* option = menu->firstChild; option != nullptr; option = option->next) {
    const std::string label = TsMenuLabelText(option);
    // Options without a text get no entry and do not count towards the size.
    if (label.empty()) continue;
    ++options;
    longest = std::max(longest, static_cast<int>(label.size()));
    widest = std::max(widest, WiTextExtent(WiQ(label)));
    if (conditional(option)) view.dynamicOptions = true;
  }
  const int width = std::max(longest * m.charWidth, widest + 2) + 2 * m.margin + WiScrollBarWidth();
  // The height covers the unfolded list as well as the closed box: four options with a lineHeight
  // of 16, a rowFactor of 1 and a margin of 3 give 6 + 64 + 16 + 2 = 88 pixels.
  const int height = 2 * m.margin + static_cast<int>(options * m.rowFactor * m.lineHeight) + m.lineHeight + 2;
  // The box follows the label after one free column: "Unit" at column 3 puts it at 3 + 4 + 1 = 8.
  const MenuPos input =
      positionAttr(menu, ATTR_POSINP).value_or(offset(*menu->posLab, TsItemLabel(menu).size() + 1.0, 0.0));
  QComboBox* combo = WiComboNew(frame, WiControlRect(input, width, height));
  // The width above leaves a Windows arrow's room; a style with a wider
  // arrow would cut the widest entry.
  WiComboFitText(combo, widest);
  combo->setObjectName(WiQ(TsItemLabel(menu)));
  menu->control = combo;
  for (MenuItem* option = menu->firstChild; option != nullptr; option = option->next)
    TsMenuItemCreateChildren(option);
  MenuItem* choice = TsItemChoice(menu);
  // A choice that is missing or not shown is replaced by the shown option that carries the default
  // label, else by the first shown option. With no option shown, the choice stays as it is.
  if (choice == nullptr || TsMenuItemShown(choice) == 0) {
    MenuItem* chosen = nullptr;
    if (!menu->defaultValue.empty())
      for (MenuItem* option = menu->firstChild; option != nullptr && chosen == nullptr; option = option->next)
        if (TsItemLabel(option) == menu->defaultValue.front() && TsMenuItemShown(option) != 0)
          chosen = option;
    for (MenuItem* option = menu->firstChild; option != nullptr && chosen == nullptr; option = option->next)
      if (TsMenuItemShown(option) != 0) chosen = option;
    if (chosen != nullptr) TsItemSetChoice(menu, chosen);
  }
  WiSetHook(TsEnclosingDialog(menu), menu, WI_SELECT, optionHandler);
  // activated comes only from the user, also when the current entry is picked again. Setting the
  // index from code does not emit it.
  QObject::connect(combo, &QComboBox::activated, [menu] { WiFireHook(menu, WI_SELECT); });
  watchHelp(menu, false);
  // The combo is still empty here, which makes the store fill it; the store then also shows the
  // menu.
  optionMenuStore(menu);
}

void optionMenuStore(MenuItem* menu) {
  QComboBox* combo = comboOf(menu);
  if (combo == nullptr) return;
  WiItemView& view = WiView(menu);
  MenuItem* choice = TsItemChoice(menu);
  // A fixed list is filled once and then kept, while a dynamic one is rebuilt each time. The combo
  // and shownOptions are cleared and filled together, which keeps their indices in step. In a
  // fixed list, options that are not shown keep their entries.
  if (view.dynamicOptions || combo->count() == 0) {
    const QSignalBlocker quiet(combo);
    combo->clear();
    view.shownOptions.clear();
    for (MenuItem* option = menu->firstChild; option != nullptr; option = option->next) {
      const std::string label = TsMenuLabelText(option);
      if (label.empty() || (view.dynamicOptions && TsMenuItemShown(option) == 0)) continue;
      combo->addItem(WiQ(label));
      view.shownOptions.push_back(option);
    }
  }
  const auto found = std::find(view.shownOptions.begin(), view.shownOptions.end(), choice);
  // A choice that has no entry leaves the combo at the index it has.
  if (found != view.shownOptions.end()) {
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(static_cast<int>(found - view.shownOptions.begin()));
  }
  optionMenuShow(menu);
}

void optionMenuFetch(MenuItem* menu) {
  QComboBox* combo = comboOf(menu);
  const std::vector<MenuItem*>& options = WiView(menu).shownOptions;
  if (combo == nullptr) return;
  const int index = combo->currentIndex();
  // With no current entry the item keeps its previous choice; unlike radioBoxFetch, this never
  // clears it.
  if (index >= 0 && index < static_cast<int>(options.size()))
    TsItemSetChoice(menu, options[static_cast<std::size_t>(index)]);
}

void optionMenuShow(MenuItem* menu) {
  if (TsMenuItemShown(menu) == 0) {
    for (MenuItem* option = menu->firstChild; option != nullptr; option = option->next)
      TsMenuItemRemoveChildren(option);
    hideWithLabel(menu);
    return;
  }
  showWithLabel(menu);
  MenuItem* choice = TsItemChoice(menu);
  // The chosen option's sub-items last, so that the extent record holds them.
  for (MenuItem* option = menu->firstChild; option != nullptr; option = option->next)
    if (option != choice || !shownAndEnabled(option)) TsMenuItemRemoveChildren(option);
  // A chosen option that is hidden or disabled gets nothing here: the loop above has already
  // removed its sub-items.
  if (choice != nullptr && shownAndEnabled(choice)) TsMenuItemUpdateChildren(choice);
}

void optionMenuHide(MenuItem* menu) {
  for (MenuItem* option = menu->firstChild; option != nullptr; option = option->next)
    TsMenuItemRemoveChildren(option);
  hideWithLabel(menu);
}

// ---- PushButton -----------------------------------------------------------------------

void pushClick(MenuItem* button) { WiPushActivate(button); }

void pushCreate(MenuItem* button) {
  QWidget* frame = WiDialogFrame(button);
  if (frame == nullptr || button->control != nullptr) return;
  std::string label = TsMenuLabelText(button);
  if (label.empty() && button->firstChild != nullptr) label = TsItemLabel(button->firstChild);
  if (label.empty() && (button->parent == nullptr || button->parent->type != ITEM_TOOLBAR)) {
    TsOutAdd("WARNING: PushButton has no label. ");
    TsOutAdd("Parent is: " + (button->parent != nullptr ? TsItemLabel(button->parent) : std::string()));
    TsOutWrite(OUT_BOX_WARNING, OUT_UNOWNED_BOX);
    label = "?Label?";
  }
  if (!button->posLab) TsMenuItemDefaultLabelPos(button);
  const WiControlMeasures& m = WiControlMetrics();
  // A button with a Bitmap name shows its picture, its label becoming the
  // tooltip where the description gives none.
  const std::string picture = button->bitmap.empty() ? std::string() : button->bitmap.front();
  // The picture leaves six pixels of the line height free, and the button is twelve pixels wider
  // than it. A line of 22 pixels allows a side of at most 16 and so a width of 28. A text button
  // is sized by its characters: six at a charWidth of 8 give 58.
  const int side = std::min(kButtonPictureSize, m.lineHeight - 6);
  const int width = picture.empty() ? static_cast<int>(label.size()) * m.charWidth + 10 : side + 12;
  QPushButton* control = WiButtonNew(frame, picture.empty() ? WiQ(label) : QString(),
                                     WiControlRect(*button->posLab, width, m.lineHeight));
  if (!picture.empty()) {
    QIcon icon;
    icon.addPixmap(WiButtonPicture(picture, true), QIcon::Normal);
    icon.addPixmap(WiButtonPicture(picture, false), QIcon::Disabled);
    control->setIcon(icon);
    control->setIconSize(QSize(side, side));
    // A picture button has no text, so the label is kept as its accessible name for screen
    // readers.
    control->setAccessibleName(WiQ(trimmed(label)));
    if (button->tip.empty()) control->setToolTip(WiQ(trimmed(label)));
  }
  control->setObjectName(WiQ(TsItemLabel(button).empty() ? label : TsItemLabel(button)));
  button->control = control;
  WiSetHook(TsEnclosingDialog(button), button, WI_CLICK, pushClick);
  QObject::connect(control, &QPushButton::clicked, [button] { WiFireHook(button, WI_CLICK); });
  watchHelp(button, false);
  giveTip(button);
  // The button must have its control before it is offered as the default, and one that is not in
  // effect is passed over; pushShow offers it again once it is enabled.
  if (TsItemReturn(button) != 0 && TsMenuItemEffective(button) != 0) WiMakeDefault(button);
}

void pushShow(MenuItem* button) {
  if (TsMenuItemShown(button) == 0) {
    pushHide(button);
    return;
  }
  const bool enabled = TsMenuItemEnabled(button) != 0;
  WiShowControl(WiItemControl(button), enabled);
  // A disabled button also hides its first sub-item, such as an attached box. A DialogBox is left
  // alone, as it is a dialog with its own window.
  if (!enabled && button->firstChild != nullptr && button->firstChild->winHide != nullptr &&
      button->firstChild->type != ITEM_DIALOGBOX)
    button->firstChild->winHide(button->firstChild);
  if (TsItemReturn(button) != 0 && enabled) WiMakeDefault(button);
}

void pushHide(MenuItem* button) {
  WiHideControl(WiItemControl(button));
  MenuItem* first = button->firstChild;
  // Stricter than in pushShow: the sub-item is hidden only if it is not to be shown by its own
  // state either.
  if (first != nullptr && first->type != ITEM_DIALOGBOX && TsMenuItemShown(first) == 0 &&
      first->winHide != nullptr)
    first->winHide(first);
}

// ---- Selection ---------------------------------------------------------------------------

void selectionHelpClick(MenuItem* button) { WiItemHelp(button->parent); }

void selectionAction(MenuItem* button) {
  WiPushActivate(button);
  // A status of 0 after the activation marks the selection as changed. selectionShow clears the
  // mark again unless the selection is shown but disabled.
  if (TsCallbackFlags().lastStatus == 0) WiView(button->parent).selectionChanged = true;
}

void selectionCreate(MenuItem* selection) {
  if (TsItemLine(selection) != 0 || WiDialogFrame(selection) == nullptr || selection->control != nullptr)
    return;
  QLabel* label = WiLabelWindow(selection);
  if (!selection->posLab) TsMenuItemDefaultLabelPos(selection);
  selection->control = label;
  selection->control2 = label;
  MenuPos row = positionAttr(selection, ATTR_POSINP).value_or(offset(*selection->posLab, 0.0, 1.0));
  MenuItem* dialog = TsEnclosingDialog(selection);
  for (MenuItem* child = selection->firstChild; child != nullptr; child = child->next) {
    if (child->type != ITEM_PUSHBUTTON) continue;
    // Buttons without a position are set in a row, each followed by three free columns. "Add" and
    // "Remove" start at columns 0 and 6, and the next place is 15. Buttons with their own position
    // do not move the row on. This must precede the creation of the children, where pushCreate
    // would ask for a default position.
    if (!child->posLab) {
      child->posLab = row;
      row.column += static_cast<float>(TsItemLabel(child).size() + 3);
    }
  }
  TsMenuItemCreateChildren(selection);
  for (MenuItem* child = selection->firstChild; child != nullptr; child = child->next) {
    if (child->type != ITEM_PUSHBUTTON) continue;
    // Set after the buttons exist, because pushCreate hooks pushClick to the same event and
    // selectionAction has to be registered later.
    WiSetHook(dialog, child, WI_CLICK, selectionAction);
    if (TsSelectionActionCode(TsItemLabel(child)) == 4) WiMakeDefault(child);
  }
  if (MenuItem* helpButton = WiOwnItem(selection, ITEM_PUSHBUTTON, 0)) {
    helpButton->label = {"Help"};
    helpButton->noLog = 1;
    // The button takes over the selection's help data for F1, while a click asks for the help of
    // the selection itself through selectionHelpClick. It stands at the next free place of the
    // row.
    helpButton->helpKey = selection->helpKey;
    helpButton->cbkHlp = selection->cbkHlp;
    helpButton->posLab = row;
    WiView(selection).helpButton = helpButton;
    pushCreate(helpButton);
    WiSetHook(dialog, helpButton, WI_CLICK, selectionHelpClick);
  }
}

void selectionShow(MenuItem* selection) {
  WiItemView& view = WiView(selection);
  // The mark survives only while the selection is shown but disabled. Any other state, hidden
  // included, starts afresh.
  if (!(TsMenuItemShown(selection) != 0 && TsMenuItemEnabled(selection) == 0)) view.selectionChanged = false;
  if (TsMenuItemShown(selection) == 0) {
    WiHideControl(WiItemControl(selection));
    TsMenuItemRemoveChildren(selection);
    if (view.helpButton != nullptr) pushHide(view.helpButton);
    return;
  }
  WiShowControl(WiItemControl(selection), TsMenuItemEnabled(selection) != 0);
  TsMenuItemUpdateChildren(selection);
  if (view.helpButton != nullptr) TsMenuItemTakeValidation(view.helpButton, selection);
}

void selectionHide(MenuItem* selection) {
  WiHideControl(WiItemControl(selection));
  TsMenuItemRemoveChildren(selection);
  if (MenuItem* helpButton = WiView(selection).helpButton) pushHide(helpButton);
}

// A null slot means that the type has no such operation, so code calling through a slot must test
// it first, as the calls to winShow and winHide here do.
void setSlots(MenuItem* item, ItemOperation create, ItemOperation show, ItemOperation hide,
              ItemOperation fetch, ItemOperation store) {
  item->winCreate = create;
  item->winShow = show;
  item->winHide = hide;
  item->winFetch = fetch;
  item->winStore = store;
}

}  // namespace

std::optional<std::string> WiFieldText(MenuItem* field) {
  QLineEdit* edit = editOf(field);
  if (edit == nullptr) return std::nullopt;
  const std::string raw = WiS(edit->text());
  // FIELD_TEXT keeps its blanks and is present even when empty. For the other types the text is
  // trimmed and a blank box counts as absent, as does a field without a control.
  if (TsItemFieldType(field) == FIELD_TEXT) return raw;
  std::string text = trimmed(raw);
  if (text.empty()) return std::nullopt;
  return text;
}

void WiFieldType(MenuItem* field, const std::string& text) {
  QLineEdit* edit = editOf(field);
  if (edit == nullptr) return;
  edit->setText(WiQ(text));
  // setText alone fires no change hook, so it is fired here, and the text takes the same path as
  // typed input: it is compared, marked as modified and checked later.
  WiFireHook(field, WI_CHANGE);
}

void WiFieldValidate(MenuItem* field, bool onReturn) {
  if (field->modified == 0 || editOf(field) == nullptr) return;
  // Cleared before anything else happens: if the error box or the activation takes the focus away,
  // the validation that follows finds no mark and returns.
  field->modified = 0;
  const int fieldType = TsItemFieldType(field);
  const std::optional<std::string> text = WiFieldText(field);
  const int code = TsFieldCheck(field, text);
  if (code == FIELD_VALID) {
    // A blank field that passes the check is not activated, except for FIELD_TEXT, where an empty
    // text is a value.
    if (text || fieldType == FIELD_TEXT) TsActivate(0, field);
    return;
  }
  const bool blank = !text || trimmed(*text).empty();
  // A blank field is reported only on Return; just leaving it shows no message. As in fieldFetch,
  // pending output is set aside around the box.
  if (onReturn || !blank) {
    std::string shown = text.value_or(std::string());
    const std::string pending = TsOutPending();
    TsOutClear();
    TsFieldExplain(field, shown, code);
    TsOutWrite(OUT_BOX_ERROR, OUT_UNOWNED_BOX);
    TsOutAdd(pending);
  }
  if (code == FIELD_TOO_LONG) {
    // A text that is too long is reported but not refused: the activation goes ahead, and
    // fieldFetch cuts the text when it reads the field.
    TsActivate(0, field);
  } else if ((onReturn || !blank) && (field->parent == nullptr || (field->parent->type != ITEM_MATRIX &&
                                                                   field->parent->type != ITEM_PFLISTBOX))) {
    // A field left blank said nothing to the user: it does not stop the next
    // event silently (the accept's own read of the field reports it).
    TsCallbackFlags().valueError = true;
  }
}

void WiPushActivate(MenuItem* button) {
  // Only a result of 0 lets the button's own effects follow. The handlers of toggles, radio
  // buttons and options instead stop only at 1.
  if (TsActivate(0, button) != 0) return;
  if (TsItemExit(button) != 0) TsTerminate();
  if (MenuItem* first = button->firstChild) {
    if (first->type == ITEM_ATTDIALOGBOX) WiAttOpen(first);
    if (first->type == ITEM_DIALOGBOX) WiDialogOpen(first);
  }
  // The order matters: the sub-dialog opens first, then the button's own dialog closes, and the
  // jump target opens last. While start-up is running the dialog is not closed.
  if (TsItemAttr(button, ATTR_DELETE) != 0 && !WiStartUpRunning()) WiDialogClose(button);
  if (MenuItem* target = TsItemJumpTarget(button)) WiDialogOpen(target);
}

void WiSelectTransparentRadio(MenuItem* item) {
  // Does nothing without a Transparent ancestor or when that one is already chosen. Only the
  // choice is changed: TsActivate is not called for the radio button here.
  MenuItem* radio = TsTransparentRadioAncestor(item);
  if (radio != nullptr && radio->parent != nullptr && TsItemChoice(radio->parent) != radio)
    WiRadioSelect(radio);
}

void WiRadioSelect(MenuItem* button) {
  MenuItem* box = button->parent;
  QRadioButton* radio = radioOf(button);
  if (box == nullptr || radio == nullptr) return;
  // Both the item's choice and the check mark must agree before the work is skipped. After a click
  // Qt has already checked the button while the item still holds the old choice, so the rest has
  // to run.
  if (TsItemChoice(box) == button && radio->isChecked()) return;
  TsItemSetChoice(box, button);
  for (MenuItem* child = box->firstChild; child != nullptr; child = child->next) {
    if (QRadioButton* other = radioOf(child)) other->setChecked(child == button);
    if (child == button) {
      // The sub-items of the chosen button are brought up and those of the others removed, except
      // under a button with a lent label, whose sub-items stay.
      TsMenuItemUpdateChildren(child);
    } else if (lentLabel(child) == nullptr) {
      TsMenuItemRemoveChildren(child);
    }
  }
  // With init 0 the whole dialog is shown again, so that items depending on this choice follow it.
  if (button->init == 0) {
    MenuItem* dialog = TsEnclosingDialog(button);
    if (dialog != nullptr && dialog->winShow != nullptr) dialog->winShow(dialog);
  }
}

// Gives an item the operations of its type and returns true. For a type not handled here it
// returns false and leaves the slots untouched, so the caller can try elsewhere.
bool WiAttachControlSlots(MenuItem* item) {
  switch (item->type) {
    case ITEM_LABEL:
      setSlots(item, labelCreate, labelShow, labelHide, nullptr, labelStore);
      return true;
    case ITEM_INPUTFIELD:
      setSlots(item, fieldCreate, fieldShow, fieldHide, fieldFetch, fieldStore);
      return true;
    case ITEM_TEXTEDIT:
      // The text edit and the toggle have no parts beyond control and label, so the shared show
      // and hide functions serve them directly.
      setSlots(item, textEditCreate, showWithLabel, hideWithLabel, textEditFetch, textEditStore);
      return true;
    case ITEM_TOGGLEBUTTON:
      setSlots(item, toggleCreate, showWithLabel, hideWithLabel, toggleFetch, toggleStore);
      return true;
    case ITEM_RADIOBOX:
      setSlots(item, radioBoxCreate, radioBoxShow, radioBoxHide, radioBoxFetch, radioBoxStore);
      return true;
    case ITEM_RADIOBUTTON:
      // The box creates its buttons.
      setSlots(item, nullptr, radioButtonShow, radioButtonHide, nullptr, nullptr);
      return true;
    case ITEM_OPTIONMENU:
      setSlots(item, optionMenuCreate, optionMenuShow, optionMenuHide, optionMenuFetch, optionMenuStore);
      return true;
    case ITEM_OPTIONBUTTON:
      // An entry of its option menu, without a window of its own.
      setSlots(item, nullptr, nullptr, nullptr, nullptr, nullptr);
      return true;
    case ITEM_PUSHBUTTON:
      // A push button holds no value, so there is nothing to fetch or store; the same goes for the
      // selection below.
      setSlots(item, pushCreate, pushShow, pushHide, nullptr, nullptr);
      return true;
    case ITEM_SELECTION:
      setSlots(item, selectionCreate, selectionShow, selectionHide, nullptr, nullptr);
      return true;
    default:
      return false;
  }
}

}  // namespace kestra
