// Dialog boxes: built from the menu description on first opening, laid out
// and sized to the controls shown, attached boxes beside their owners.
#include "windows/dialogs/dialog_boxes.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_field.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/structural_items.hpp"
#include "windows/dialogs/control_views.hpp"
#include "windows/dialogs/event_hooks.hpp"
#include "windows/layer/controls.hpp"
#include "windows/layer/qt_application.hpp"

namespace kestra {

namespace {

struct DialogState {
  std::function<QWidget*()> owner;
  std::vector<QWidget*> frames;  // every frame made, deleted by the reset
  std::unordered_map<const MenuItem*, std::unique_ptr<WiItemView>> views;
  std::unordered_map<const QWidget*, MenuItem*> activeDefault;  // per frame
  // Frames whose default is off while a list or matrix has the focus
  // (Return there is the list's own): a redraw of the dialog keeps it off.
  std::unordered_set<const QWidget*> defaultHeld;
  std::unordered_set<const MenuItem*> stacked;  // laid out by the presentation
};

DialogState& dialogs() {
  static DialogState state;
  return state;
}

bool isDialogBox(const MenuItem* item) { return item != nullptr && item->type == ITEM_DIALOGBOX; }
bool isAttached(const MenuItem* item) { return item != nullptr && item->type == ITEM_ATTDIALOGBOX; }

QWidget* frameOf(const MenuItem* dialog) { return dialog == nullptr ? nullptr : WiItemControl(dialog); }

// ---- Layout of items without a position -------------------------------------------
//
// The program's own menu description gives its items no positions, so the
// presentation stacks them: one item under the other in the order of the
// description, the sub-items of each choice (option, radio button) in the
// same place below it, since only the chosen one's are shown at a time.

constexpr double ITEM_GAP = 0.25;

double listHeight(const MenuItem* item, const ListData* data) {
  const int rows = data != nullptr ? data->height : 6;
  double lines = rows * WiControlMetrics().rowFactor + 0.35;
  if (data == nullptr || data->noLabel == 0) lines += 0.85;
  if (data != nullptr && data->maskField) lines += 1.0;
  (void)item;
  return lines;
}

double layoutChildren(MenuItem* container, double column, double row);

bool beside(const MenuItem* item) {
  return (item->type == ITEM_INPUTFIELD || item->type == ITEM_OPTIONMENU) && !item->label.empty();
}

bool inputPlaced(MenuItem* item) {
  AttrValue given;
  return TsMenuItemGetAttrib(item, ATTR_POSINP, given) == 1 && given.kind == ATTRKIND_POSITION;
}

// The dialog being laid out: the column its fields stand at, right of the
// end of its longest field label, wherever that label stands.
double dialogFieldColumn = 0.0;

// A description that places none of a dialog's items leaves the layout to
// the presentation; the item model's own start positions (1, 1) do not
// count as placing.
bool describedLayout(const MenuItem* item) {
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_DIALOGBOX) continue;
    if (child->posLab && (child->posLab->column != 1.0f || child->posLab->row != 1.0f)) return true;
    if (describedLayout(child)) return true;
  }
  return false;
}

// Places the item and answers the row below it.
double layoutItem(MenuItem* item, double column, double row) {
  item->posLab = MenuPos{static_cast<float>(column), static_cast<float>(row)};
  const double top = item->posLab->row;
  const double left = item->posLab->column;
  double below = top + 1.0;
  switch (item->type) {
    case ITEM_INPUTFIELD:
    case ITEM_OPTIONMENU:
      below = top + 1.1;
      break;
    case ITEM_TOGGLEBUTTON:
    case ITEM_LABEL:
      below = top + 1.0;
      break;
    case ITEM_PUSHBUTTON:
    case ITEM_FINALBUTTONS:
      below = top + 1.4;
      break;
    case ITEM_TEXTEDIT: {
      AttrValue height;
      const int lines = TsMenuItemGetAttrib(item, ATTR_HEIGHT, height) == 1 ? std::max(height.integer, 1) : 3;
      below = top + 0.85 + lines * WiControlMetrics().rowFactor + 0.4;
      break;
    }
    case ITEM_LISTBOX:
    case ITEM_MLISTBOX:
      below = top + listHeight(item, TsListBoxData(item));
      break;
    case ITEM_PFLISTBOX: {
      below = top + listHeight(item, TsListBoxData(item)) + 1.2;
      break;
    }
    case ITEM_MATRIX: {
      TsMatrixBuild(item);
      const MatrixPart* part = TsMatrixPart(item);
      AttrValue heightValue;
      const int rows = TsMenuItemGetAttrib(item, ATTR_HEIGHT, heightValue) == 1 ? heightValue.integer : 6;
      const int columns = part != nullptr ? part->columns : 1;
      below = top + rows * WiControlMetrics().rowFactor + columns + 0.5 + WiControlMetrics().rowFactor + 1.1 +
              1.3;
      break;
    }
    case ITEM_RADIOBOX: {
      int buttons = 0;
      for (MenuItem* child = item->firstChild; child != nullptr; child = child->next)
        if (child->type == ITEM_RADIOBUTTON) ++buttons;
      below = top + 1.0 + 0.95 * buttons + 0.1;
      // A Transparent button shows its first labelled sub-item's label. That
      // sub-item's field stands beside the buttons, right of the widest
      // button's text: at its label's place it would cover the button's text,
      // and a list a few rows high the buttons below as well.
      const WiControlMeasures& m = WiControlMetrics();
      double widest = 0.0;
      for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) {
        MenuItem* lender = nullptr;
        if (child->type == ITEM_RADIOBUTTON && TsItemTransparent(child) != 0)
          for (MenuItem* sub = child->firstChild; sub != nullptr && lender == nullptr; sub = sub->next)
            if (!TsItemLabel(sub).empty()) lender = sub;
        WiView(child).lender = lender;
        if (child->type != ITEM_RADIOBUTTON) continue;
        const std::string text = TsItemLabel(lender != nullptr ? lender : child);
        const double extent = static_cast<double>(WiTextExtent(WiQ(text))) / std::max(m.charWidth, 1);
        widest = std::max(widest, std::max(extent, static_cast<double>(text.size())) + 3.0);
      }
      const double besideColumn = left + 2.0 + std::ceil(widest) + 1.0;
      double end = below;
      int rank = 0;
      for (MenuItem* child = item->firstChild; child != nullptr; child = child->next, ++rank) {
        MenuItem* lender = WiView(child).lender;
        if (lender != nullptr) {
          const double row = top + 0.95 + 0.95 * rank;
          AttrValue given;
          if (TsMenuItemGetAttrib(lender, ATTR_POSINP, given) != 1 || given.kind != ATTRKIND_POSITION)
            TsMenuItemSetPos(lender, ATTR_POSINP, besideColumn, row);
          end = std::max(end, layoutItem(lender, besideColumn, row));
          lender->posLab = MenuPos{static_cast<float>(left + 2.0), static_cast<float>(row)};
        }
        // The button's own fields join the dialog's column of fields.
        for (MenuItem* sub = child->firstChild; sub != nullptr; sub = sub->next) {
          if (sub == lender || sub->type == ITEM_DIALOGBOX) continue;
          if (beside(sub) && !inputPlaced(sub))
            TsMenuItemSetPos(
                sub, ATTR_POSINP,
                std::max(dialogFieldColumn, left + 2.0 + static_cast<double>(TsItemLabel(sub).size()) + 3.0),
                end);
          end = std::max(end, layoutItem(sub, left + 2.0, end));
        }
      }
      return end + ITEM_GAP;
    }
    case ITEM_SELECTION:
      below = top + 2.4;
      break;
    default:
      break;
  }
  if (item->type == ITEM_OPTIONMENU) {
    double end = below + ITEM_GAP;
    for (MenuItem* option = item->firstChild; option != nullptr; option = option->next)
      end = std::max(end, layoutChildren(option, left, below + ITEM_GAP));
    return end;
  }
  if (item->type == ITEM_ATTDIALOGBOX) return layoutChildren(item, left, top);
  // A label that holds items (the "Global" and "System" groups of the nested
  // analysis dialogs) shows them below it, indented.
  if (item->type == ITEM_LABEL && item->firstChild != nullptr)
    return layoutChildren(item, left + 2.0, below + ITEM_GAP);
  return std::max(below + ITEM_GAP, row);
}

// A push button with a text of its own, which can stand in a row of buttons.
bool textButton(const MenuItem* item) {
  return item != nullptr && item->type == ITEM_PUSHBUTTON && item->bitmap.empty() &&
         !TsMenuLabelText(item).empty();
}

// How far right the labels of the fields and option menus anywhere in the
// dialog end, in columns from the dialog's label column (its option pages and
// attached boxes included, not the dialogs it opens): the items of a radio
// button and of a label that holds items stand two columns in.
double labelsEnd(const MenuItem* container, double indent) {
  double end = 0.0;
  // A Transparent radio button shows its first labelled item's label as its
  // own text, that item's field beside the buttons.
  const MenuItem* lent = nullptr;
  if (container->type == ITEM_RADIOBUTTON && TsItemTransparent(container) != 0)
    for (MenuItem* sub = container->firstChild; sub != nullptr && lent == nullptr; sub = sub->next)
      if (!TsItemLabel(sub).empty()) lent = sub;
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (isDialogBox(child) || child == lent) continue;
    if (beside(child) && !inputPlaced(child))
      end = std::max(end, indent + static_cast<double>(TsItemLabel(child).size()));
    const bool indents =
        child->type == ITEM_RADIOBUTTON || (child->type == ITEM_LABEL && child->firstChild != nullptr);
    end = std::max(end, labelsEnd(child, indents ? indent + 2.0 : indent));
  }
  return end;
}

// One grid per dialog: the labels of its fields and option menus in one
// column, the fields themselves aligned in the next, where the dialog's
// longest such label leaves room; the entry fields of its lists and matrices
// join that column where their own labels leave room for it. Push buttons
// that follow one another stand side by side in one row, as a question's OK
// and Cancel do.
double layoutChildren(MenuItem* container, double column, double row) {
  std::size_t longest = 0;
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next)
    if (beside(child) && !inputPlaced(child)) longest = std::max(longest, TsItemLabel(child).size());
  const double fields = std::max(dialogFieldColumn, column + static_cast<double>(longest) + 3.0);
  double buttonColumn = -1.0;  // the next button's column within a row of buttons
  double buttonsEnd = row;
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (isDialogBox(child)) continue;
    if (textButton(child) && (buttonColumn >= 0.0 || textButton(child->next))) {
      if (buttonColumn < 0.0) buttonColumn = column;
      buttonsEnd = std::max(buttonsEnd, layoutItem(child, buttonColumn, row));
      // A text button is as wide as its label and 10 pixels; two
      // characters more keep the buttons apart.
      buttonColumn += static_cast<double>(TsMenuLabelText(child).size()) + 4.0;
      if (!textButton(child->next)) {
        row = buttonsEnd;
        buttonColumn = -1.0;
      }
      continue;
    }
    if (beside(child) && !inputPlaced(child)) TsMenuItemSetPos(child, ATTR_POSINP, fields, row);
    if (child->type == ITEM_PFLISTBOX || child->type == ITEM_MATRIX) WiView(child).fieldColumn = fields;
    row = layoutItem(child, column, row);
  }
  return row;
}

// The stacked layout keeps each item's place whether or not it is shown, and
// the tallest choice's place under an option menu or radio box: a dialog
// whose description shows few of its items at a time would then keep empty
// room for all the others, and one with many items would grow taller than
// the screen. So at each showing the rows left empty by what is not shown
// close up, keeping the order of the rest, and when the rest is still taller
// than the smallest screen meant for (1024 x 768) its rows continue in a
// further column, the final buttons staying below all. Each control's own
// place is kept as its home and taken again when what hides it comes back.
// The extent record then holds the moved controls.
constexpr const char* HOME_PLACE = "kestraHomePlace";
constexpr const char* PLACED_AT = "kestraPlacedAt";
constexpr int CAPTION_ROOM = 40;  // the caption and frame a window manager adds

struct Band {
  std::vector<QWidget*> controls;
  int top = 0;
  int bottom = 0;
  int left = 0;
  int right = 0;
};

void place(QWidget* control, QPoint at) {
  control->move(at);
  control->setProperty(PLACED_AT, at);
}

// The controls of the choices of the dialog's shown option menus whose
// choices add one row at most (a method's variant under the method):
// their room is kept whichever choice is shown, so that choosing one does
// not move the rows and buttons below, under the pointer. Larger pages (a
// function's kind, a distribution's parameters) are the dialog's main
// content and take the room they need, and kept empty they would leave a
// gap that reads as a fault.
void reservedControls(const MenuItem* container, std::unordered_set<const QWidget*>& reserved) {
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (isDialogBox(child)) continue;
    const QWidget* menu = WiItemControl(child);
    if (child->type != ITEM_OPTIONMENU || menu == nullptr || menu->isHidden()) {
      reservedControls(child, reserved);
      continue;
    }
    std::vector<const QWidget*> pages;
    const std::function<void(const MenuItem*)> collect = [&](const MenuItem* item) {
      for (MenuItem* sub = item->firstChild; sub != nullptr; sub = sub->next) {
        if (isDialogBox(sub)) continue;
        for (const QWidget* control : {WiItemControl(sub), WiItemLabel(sub)})
          if (control != nullptr && !control->isWindow()) pages.push_back(control);
        collect(sub);
      }
    };
    collect(child);
    if (pages.empty()) continue;
    int top = pages.front()->property(HOME_PLACE).toPoint().y();
    int bottom = top;
    for (const QWidget* control : pages) {
      const int y = control->property(HOME_PLACE).toPoint().y();
      top = std::min(top, y);
      bottom = std::max(bottom, y + control->height());
    }
    if (bottom - top <= 3 * WiControlMetrics().lineHeight / 2) reserved.insert(pages.begin(), pages.end());
  }
}

void closeEmptyRows(MenuItem* dialog, QWidget* frame) {
  std::vector<QWidget*> shown;
  // The shown controls and the hidden ones whose room is kept.
  std::vector<QWidget*> standing;
  for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->isWindow()) continue;
    // A control moved by its own item since the last closing-up has a new home.
    const QVariant placed = control->property(PLACED_AT);
    QPoint home = control->pos();
    if (placed.isValid() && placed.toPoint() == control->pos())
      home = control->property(HOME_PLACE).toPoint();
    control->setProperty(HOME_PLACE, home);
    place(control, home);
    if (!control->isHidden()) shown.push_back(control);
  }
  std::unordered_set<const QWidget*> reserved;
  reservedControls(dialog, reserved);
  for (QWidget* control : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!control->isWindow() && (!control->isHidden() || reserved.count(control) != 0))
      standing.push_back(control);
  std::stable_sort(standing.begin(), standing.end(),
                   [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
  // Rows of controls that overlap one another vertically.
  std::vector<Band> bands;
  for (QWidget* control : standing) {
    const QRect r = control->geometry();
    if (bands.empty() || r.top() > bands.back().bottom)
      bands.push_back({{}, r.top(), r.bottom(), r.left(), r.right()});
    Band& band = bands.back();
    band.controls.push_back(control);
    band.bottom = std::max(band.bottom, r.bottom());
    band.left = std::min(band.left, r.left());
    band.right = std::max(band.right, r.right());
  }
  const WiControlMeasures& m = WiControlMetrics();
  const int kept = std::max(m.lineHeight / 4, 1);  // the gap the stacked layout leaves between items
  if (!bands.empty()) {
    const int limit = WI_SMALLEST_SCREEN.height() - CAPTION_ROOM - m.spareHeight() - m.margin;
    // The final buttons (the last row) stay below everything.
    const bool tall = [&] {
      int height = bands.front().top;
      for (const Band& band : bands) height += band.bottom - band.top + 1 + kept;
      return height > limit;
    }();
    const std::size_t last = tall && bands.size() > 1 ? bands.size() - 1 : bands.size();
    const int first = bands.front().top;
    const int room =
        last < bands.size() ? limit - (bands.back().bottom - bands.back().top + 1 + kept) : limit;
    // The columns share the rows evenly, so that none holds a lone row or two.
    int total = 0;
    for (std::size_t k = 0; k < last; ++k) total += bands[k].bottom - bands[k].top + 1 + kept;
    const int columns = std::max(1, (total + (room - first) - 1) / std::max(room - first, 1));
    const int target = first + total / columns;
    int column = 0;
    int cursor = first;
    int shift = 0;        // how far the current column lies right of home
    int columnRight = 0;  // right edge of the controls in the current column
    int lowest = first;
    for (std::size_t k = 0; k < last; ++k) {
      const Band& band = bands[k];
      const int height = band.bottom - band.top + 1;
      // An item begins with its label: the even share breaks only there, so
      // that a list's rows of buttons stay with it.
      const bool begins = qobject_cast<QLabel*>(band.controls.front()) != nullptr;
      const bool full =
          cursor + height > room || (begins && column + 1 < columns && cursor + height / 2 > target);
      if (cursor > first && full) {
        shift = columnRight + 2 * m.charWidth - band.left;
        cursor = first;
        columnRight = 0;
        ++column;
      }
      for (QWidget* control : band.controls)
        place(control, control->pos() + QPoint(shift, cursor - band.top));
      columnRight = std::max(columnRight, band.right + shift);
      cursor += height + kept;
      lowest = std::max(lowest, cursor);
    }
    if (last < bands.size())
      for (QWidget* control : bands.back().controls)
        place(control, control->pos() + QPoint(0, lowest - bands.back().top));
  }
  WiResetExtent();
  // Recording a control's edges shows it again: its own enabled state is kept.
  for (QWidget* control : shown) WiShowControl(control, control->isEnabledTo(frame));
}

// The window manager writes the caption in the title bar in a bold face of
// its own, which may be larger than the dialog's (openbox's is the desktop's
// sans at about the application's size), beside its icon and its buttons
// (iconify, maximise, close) with their gaps and the caption's own margins:
// a dialog is wide enough for its caption, in the larger of the two faces,
// not to be cut short.
constexpr int CAPTION_BAR_ROOM = 140;

int captionWidth(const QWidget* frame) {
  int widest = 0;
  for (QFont face : {frame->font(), QApplication::font()}) {
    face.setBold(true);
    widest = std::max(widest, QFontMetrics(face).horizontalAdvance(frame->windowTitle()));
  }
  return widest + CAPTION_BAR_ROOM;
}

void setActiveDefault(MenuItem* dialog, MenuItem* button) {
  QWidget* frame = frameOf(dialog);
  if (frame == nullptr) return;
  MenuItem*& active = dialogs().activeDefault[frame];
  if (active == button) return;
  if (active != nullptr)
    if (auto* old = dynamic_cast<QPushButton*>(WiItemControl(active))) old->setDefault(false);
  active = button;
  if (button != nullptr)
    if (auto* now = dynamic_cast<QPushButton*>(WiItemControl(button))) now->setDefault(true);
}

// A dialog without final buttons (the Exit question) names no default: Return
// presses its first push button that carries an action, as on a desktop.
MenuItem* firstActionButton(MenuItem* container) {
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (child->type == ITEM_PUSHBUTTON && !child->cbkAcc.empty()) return child;
    if (child->type == ITEM_FINALBUTTONS)
      if (MenuItem* found = firstActionButton(child)) return found;
  }
  return nullptr;
}

// Return in a dialog presses its default button, unless a field has just
// refused its text: that refusal stops this event (the user is reading the
// field's message, not asking for the action).
void returnInDialog(MenuItem* dialog) {
  CallbackFlags& flags = TsCallbackFlags();
  if (flags.valueError) {
    flags.valueError = false;
    return;
  }
  WiPressDefault(dialog);
}

// ---- AttDialogBox operations --------------------------------------------------------

void attCreate(MenuItem* box) {
  if (box->control != nullptr) return;
  box->control = WiDialogFrame(box->parent);
  TsMenuItemCreateChildren(box);
}

void attShow(MenuItem* box) {
  // The attached box's controls appear only while it is open.
  if (WiView(box).attachedOpen) {
    TsMenuItemUpdateChildren(box);
  } else {
    TsMenuItemRemoveChildren(box);
  }
}

void attHide(MenuItem* box) {
  WiView(box).attachedOpen = false;
  TsMenuItemRemoveChildren(box);
}

// ---- FinalButtons operations --------------------------------------------------------

void finalCreate(MenuItem* buttons) {
  TsMenuItemDefaultLabelPos(buttons);
  MenuPos row = *buttons->posLab;
  auto* part = buttons->partAs<FinalButtonsPart>();
  if (part != nullptr && part->posInp) {
    row = *part->posInp;
  } else {
    row.row += 0.2f;
  }
  for (MenuItem* child = buttons->firstChild; child != nullptr; child = child->next) {
    if (child->type != ITEM_PUSHBUTTON || child->posLab) break;
    child->posLab = row;
    row.column += static_cast<float>(TsItemLabel(child).size() + 6);
  }
  TsMenuItemCreateChildren(buttons);
}

void finalShow(MenuItem* buttons) {
  if (TsMenuItemShown(buttons) == 0) {
    TsMenuItemRemoveChildren(buttons);
    return;
  }
  for (MenuItem* child = buttons->firstChild; child != nullptr; child = child->next)
    TsMenuItemTakeValidation(child, buttons);
}

void finalHide(MenuItem* buttons) { TsMenuItemRemoveChildren(buttons); }

void setEnabledWithLabel(MenuItem* item, bool enabled) {
  if (QWidget* control = WiItemControl(item); control != nullptr && !isAttached(item) && !isDialogBox(item))
    control->setEnabled(enabled);
  if (QWidget* label = WiItemLabel(item); label != nullptr) label->setEnabled(enabled);
}

// A dialog opened again starts as its first opening did, and as the line
// mode's command does each time: a field whose value is neither the
// application's (AppDef) nor kept as the next default (LastAsDef) shows its
// Default again, so that a new variable does not take the last one's
// description. The update callback that follows may put values of its own.
void takeDefaultsAgain(MenuItem* container) {
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (isDialogBox(child)) continue;
    takeDefaultsAgain(child);
    if (child->type != ITEM_INPUTFIELD || child->defaultValue.empty() || child->appDef != 0 ||
        child->lastAsDef != 0)
      continue;
    TsFieldSetValue(child, child->defaultValue.front());
    if (child->winStore != nullptr && child->control != nullptr) child->winStore(child);
  }
}

}  // namespace

// ---- Views --------------------------------------------------------------------------

WiItemView& WiView(const MenuItem* item) {
  std::unique_ptr<WiItemView>& view = dialogs().views[item];
  if (!view) view = std::make_unique<WiItemView>();
  return *view;
}

MenuItem* WiOwnItem(MenuItem* item, int type, int fieldType) {
  std::unique_ptr<MenuItem> own = TsMenuItemNewDetached(item, type, fieldType);
  if (!own) return nullptr;
  MenuItem* result = own.get();
  WiView(item).ownItems.push_back(std::move(own));
  WiAttachPresentation(result);
  return result;
}

void WiViewsReset() { dialogs().views.clear(); }

void WiAttachPresentation(MenuItem* item) {
  if (item == nullptr) return;
  switch (item->type) {
    case ITEM_DIALOGBOX:
      item->winCreate = WiDialogCreate;
      item->winShow = WiDialogShow;
      item->winHide = WiDialogClose;
      break;
    case ITEM_ATTDIALOGBOX:
      item->winCreate = attCreate;
      item->winShow = attShow;
      item->winHide = attHide;
      break;
    case ITEM_FINALBUTTONS:
      item->winCreate = finalCreate;
      item->winShow = finalShow;
      item->winHide = finalHide;
      break;
    default:
      if (!WiAttachControlSlots(item)) WiAttachListSlots(item);
      break;
  }
  for (MenuItem* child = item->firstChild; child != nullptr; child = child->next) WiAttachPresentation(child);
}

// ---- Where a dialog opens and where its keyboard goes ------------------------------

// A dialog the description places nowhere (the item model's start place)
// opens, the first time, beside the main window, where it leaves the
// console's latest lines in view, or centred on the dialog it was opened
// from; afterwards where the user left it, pulled back onto the screen when
// it has grown. A dialog the description places keeps its place.
constexpr const char* PLACED = "kestraPlaced";

void placeOpening(MenuItem* dialog, QWidget* frame, QWidget* opener) {
  const auto* part = dialog->partAs<DialogBoxPart>();
  const bool described = part != nullptr && (part->posGlob.column != DialogBoxPart{}.posGlob.column ||
                                             part->posGlob.row != DialogBoxPart{}.posGlob.row);
  if (described || frame->property(PLACED).toBool()) {
    WiKeepOnScreen(frame);
    return;
  }
  frame->setProperty(PLACED, true);
  const DialogState& state = dialogs();
  const bool fromDialog = opener != nullptr && opener != frame && opener->isVisible() &&
                          std::find(state.frames.begin(), state.frames.end(), opener) != state.frames.end();
  QWidget* parent = fromDialog ? opener : (state.owner ? state.owner() : nullptr);
  if (parent == nullptr || !parent->isVisible()) {
    WiKeepOnScreen(frame);
    return;
  }
  WiFrameMove(frame,
              WiPlaceNear(parent->frameGeometry(), framedSize(frame), WiAvailableArea(parent), !fromDialog));
}

// The control of each frame that last had the keyboard, by its name: the
// controls are made afresh at every opening. While a dialog closes its
// controls go one by one and the keyboard passes along them: that is no
// choice of the user's.
std::unordered_map<const QWidget*, QString>& lastFocus() {
  static std::unordered_map<const QWidget*, QString> names;
  return names;
}
const QWidget* closingFrame = nullptr;

void followFocus() {
  static QPointer<QApplication> following;
  if (qApp == nullptr || following == qApp) return;
  following = qApp;
  QObject::connect(qApp, &QApplication::focusChanged, [](QWidget*, QWidget* now) {
    if (now == nullptr || now->objectName().isEmpty()) return;
    const std::vector<QWidget*>& frames = dialogs().frames;
    QWidget* frame = now->window();
    if (frame != closingFrame && std::find(frames.begin(), frames.end(), frame) != frames.end())
      lastFocus()[frame] = now->objectName();
  });
}

bool takesKeyboard(const QWidget* control, const QWidget* frame) {
  return control != frame && control->window() == frame && control->isVisible() && control->isEnabled() &&
         (control->focusPolicy() & Qt::TabFocus) != 0;
}

// An opening dialog takes the keyboard, in the control that had it when the
// dialog was last used, else in its first control that takes it.
void giveFocus(QWidget* frame) {
  QWidget* target = nullptr;
  if (const auto found = lastFocus().find(frame); found != lastFocus().end()) {
    for (QWidget* control : frame->findChildren<QWidget*>(found->second))
      if (takesKeyboard(control, frame)) {
        target = control;
        break;
      }
  }
  for (QWidget* control = frame->nextInFocusChain(); target == nullptr && control != frame;
       control = control->nextInFocusChain())
    if (takesKeyboard(control, frame)) target = control;
  frame->activateWindow();
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

// ---- Dialog boxes -------------------------------------------------------------------

int WiDialogOpen(MenuItem* item) {
  if (!isDialogBox(item)) return 0;
  if (item->control == nullptr) {
    WiDialogCreate(item);
  } else {
    if (!frameOf(item)->isVisible()) takeDefaultsAgain(item);
    WiOpenDialogSet(item, true);
  }
  return TsActivate(0, item);
}

void WiDialogCreate(MenuItem* dialog) {
  if (!isDialogBox(dialog) || dialog->control != nullptr) return;
  DialogState& state = dialogs();
  auto* part = dialog->partAs<DialogBoxPart>();
  const std::string& caption =
      part != nullptr && !part->topLabel.empty() ? part->topLabel : TsItemLabel(dialog);
  QWidget* frame = WiFrameNew(state.owner ? state.owner() : nullptr, WiQ(caption),
                              {[dialog] { WiDialogClose(dialog); }, [dialog] { returnInDialog(dialog); }});
  frame->setObjectName(WiQ(TsItemLabel(dialog)));
  state.frames.push_back(frame);
  followFocus();
  dialog->control = frame;
  if (part != nullptr)
    WiFrameMove(frame, QPoint(static_cast<int>(part->posGlob.column), static_cast<int>(part->posGlob.row)));
  WiOpenDialogSet(dialog, true);
  WiAttachPresentation(dialog);
  if (!describedLayout(dialog)) {
    dialogFieldColumn = 1.0 + labelsEnd(dialog, 0.0) + 3.0;
    layoutChildren(dialog, 1.0, 0.6);
    dialogFieldColumn = 0.0;
    state.stacked.insert(dialog);
  }
  TsMenuItemCreateChildren(dialog);
  if (WiView(dialog).defaultButton == nullptr)
    if (MenuItem* button = firstActionButton(dialog)) WiView(dialog).defaultButton = button;
  dialogs().defaultHeld.erase(frame);
  if (MenuItem* button = WiView(dialog).defaultButton) setActiveDefault(dialog, button);
}

void WiDialogShow(MenuItem* dialog) {
  if (frameOf(dialog) == nullptr) return;
  if (TsMenuItemShown(dialog) == 0) {
    WiDialogClose(dialog);
    return;
  }
  QWidget* frame = frameOf(dialog);
  const bool opening = !frame->isVisible();
  QWidget* opener = opening ? QApplication::activeWindow() : nullptr;
  WiResetExtent();
  TsMenuItemUpdateChildren(dialog);
  if (dialogs().stacked.count(dialog) != 0) closeEmptyRows(dialog, frame);
  WiDialogFit(dialog);
  if (opening) placeOpening(dialog, frame, opener);
  frame->setVisible(true);
  frame->setEnabled(true);
  frame->raise();
  frame->update();
  if (opening) giveFocus(frame);
  TsPickTargetFollow(dialog);
}

void WiDialogClose(MenuItem* item) {
  MenuItem* dialog = TsEnclosingDialog(item);
  MenuItem* inner = TsEnclosingDialogOrAtt(item);
  if (dialog == nullptr || dialog->control == nullptr) return;
  closingFrame = frameOf(dialog);
  TsMenuItemRemoveChildren(dialog);
  closingFrame = nullptr;
  if (inner == dialog || inner == nullptr) {
    frameOf(dialog)->setVisible(false);
    WiOpenDialogSet(dialog, false);
    return;
  }
  WiEnableItems(dialog);
  for (MenuItem* box = inner; box != nullptr && box != dialog; box = box->parent)
    if (isAttached(box) && box->winHide != nullptr) box->winHide(box);
  if (dialog->winShow != nullptr) dialog->winShow(dialog);
  setActiveDefault(dialog, WiView(dialog).defaultButton);
}

void WiAttOpen(MenuItem* item) {
  if (!isAttached(item)) return;
  if (item->control == nullptr) {
    WiAttachPresentation(item);
    attCreate(item);
  }
  MenuItem* surrounding = TsEnclosingDialogOrAtt(item->parent);
  if (TsActivate(0, item) != 0) {
    WiDialogClose(item);
    return;
  }
  WiView(item).attachedOpen = true;
  WiSetDefaultButton(item, true);
  if (surrounding != nullptr) {
    WiDisableItems(surrounding);
    if (surrounding->winShow != nullptr) surrounding->winShow(surrounding);
  }
  attShow(item);
  // The attached box's controls came after its dialog closed up its rows.
  MenuItem* dialog = TsEnclosingDialog(item);
  if (dialog != nullptr && dialogs().stacked.count(dialog) != 0 && WiView(item).attachedOpen) {
    closeEmptyRows(dialog, frameOf(dialog));
    WiDialogFit(dialog);
  }
}

QLabel* WiLabelWindow(MenuItem* item) {
  if (TsMenuItemDefaultLabelPos(item) == 0) return nullptr;
  // The Transparent radio button shows this item's label.
  if (item->parent != nullptr && item->parent->type == ITEM_RADIOBUTTON &&
      WiView(item->parent).lender == item)
    return nullptr;
  QWidget* frame = WiDialogFrame(item);
  if (frame == nullptr) return nullptr;
  QLabel* label = WiLabelNew(frame, WiQ(TsItemLabel(item)), *item->posLab);
  label->setObjectName(WiQ(TsItemLabel(item) + ":label"));
  return label;
}

QWidget* WiDialogFrame(MenuItem* item) { return frameOf(TsEnclosingDialog(item)); }

void WiDialogFit(MenuItem* dialog) {
  QWidget* frame = frameOf(dialog);
  if (frame == nullptr) return;
  const WiControlMeasures& m = WiControlMetrics();
  const QPoint extent = WiExtent();
  const int width = std::max(extent.x() + m.spareWidth() + m.margin, captionWidth(frame));
  WiFrameResize(frame, QSize(width, extent.y() + m.spareHeight() + m.margin));
  // Controls placed anew (a choice changed) take the width the frame has.
  WiStretchFields(frame);
}

void WiDialogGrow(MenuItem* dialog, int right, int bottom) {
  QWidget* frame = frameOf(dialog);
  if (frame == nullptr) return;
  const WiControlMeasures& m = WiControlMetrics();
  QSize size = frame->size();
  bool changed = false;
  if (size.width() < right + m.spareWidth()) {
    size.setWidth(right + m.spareWidth());
    changed = true;
  }
  if (size.height() < bottom + m.spareHeight()) {
    size.setHeight(bottom + m.spareHeight());
    changed = true;
  }
  if (changed) WiFrameResize(frame, size);
}

QRect WiItemRect(MenuItem* item) {
  if (isDialogBox(item)) return frameOf(item) != nullptr ? frameOf(item)->frameGeometry() : QRect();
  QWidget* control = WiItemControl(item);
  if (control == nullptr || WiDialogFrame(item) == nullptr) return {};
  return control->geometry();
}

void WiSetDefaultButton(MenuItem* item, bool on) {
  MenuItem* dialog = TsEnclosingDialog(item);
  MenuItem* inner = TsEnclosingDialogOrAtt(item);
  if (dialog == nullptr || inner == nullptr) return;
  if (on) {
    dialogs().defaultHeld.erase(frameOf(dialog));
  } else {
    dialogs().defaultHeld.insert(frameOf(dialog));
  }
  setActiveDefault(dialog, on ? WiView(inner).defaultButton : nullptr);
}

MenuItem* WiDefaultButton(MenuItem* dialog) {
  const auto found = dialogs().activeDefault.find(frameOf(TsEnclosingDialog(dialog)));
  return found == dialogs().activeDefault.end() ? nullptr : found->second;
}

void WiPressDefault(MenuItem* item) {
  MenuItem* button = WiDefaultButton(item);
  if (button == nullptr) return;
  if (auto* control = dynamic_cast<QAbstractButton*>(WiItemControl(button));
      control != nullptr && control->isVisible() && control->isEnabled()) {
    control->click();
  }
}

void WiMakeDefault(MenuItem* button) {
  MenuItem* inner = TsEnclosingDialogOrAtt(button);
  if (inner == nullptr) return;
  WiView(inner).defaultButton = button;
  if (isDialogBox(inner)) {
    // Shown again while a list or matrix has the focus (an update with the focus
    // kept there): the button becomes the default when the focus leaves.
    if (dialogs().defaultHeld.count(frameOf(inner)) != 0) return;
    setActiveDefault(inner, button);
  } else {
    WiSetDefaultButton(button, true);
  }
}

void WiDisableItems(MenuItem* container) {
  for (MenuItem* child = container->firstChild; child != nullptr; child = child->next) {
    if (child->control == nullptr || isDialogBox(child) || isAttached(child)) break;
    WiDisableItems(child);
    child->presentationDisabled = 1;
    setEnabledWithLabel(child, false);
  }
}

void WiEnableItems(MenuItem* container) {
  for (MenuItem* child = container->firstChild; child != nullptr && child->control != nullptr;
       child = child->next) {
    WiEnableItems(child);
    if (isAttached(child)) continue;
    child->presentationDisabled = 0;
    setEnabledWithLabel(child, true);
  }
}

void WiDialogTip(MenuItem* item, std::string_view text) {
  if (WiDialogFrame(item) == nullptr) return;
  WiControlTip(WiItemControl(item), WiQ(text));
}

void WiSetDialogOwner(std::function<QWidget*()> owner) { dialogs().owner = std::move(owner); }

bool WiDialogVisible(const MenuItem* dialog) {
  const QWidget* frame = frameOf(dialog);
  return frame != nullptr && frame->isVisible();
}

void WiDialogsReset() {
  DialogState& state = dialogs();
  for (QWidget* frame : state.frames) delete frame;
  state.frames.clear();
  state.activeDefault.clear();
  state.defaultHeld.clear();
  state.views.clear();
  state.stacked.clear();
  lastFocus().clear();
  WiEventHooksReset();
}

}  // namespace kestra
