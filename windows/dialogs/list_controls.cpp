// The list items in dialogs: ListBox, MListBox, PFListBox and Matrix shown as
// list boxes, with a mask field above them where the item filters its
// values, and, for the PFListBox and the Matrix, the input fields and
// buttons that edit their entries.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/text/string_kit.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_field.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/list_data.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/lists/matrix_presentation.hpp"
#include "ui/lists/mlist_box.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/pending_output.hpp"
#include "windows/dialogs/control_views.hpp"
#include "windows/dialogs/dialog_boxes.hpp"
#include "windows/dialogs/dialog_controls.hpp"
#include "windows/dialogs/event_hooks.hpp"
#include "windows/layer/controls.hpp"
#include "windows/main_window/main_window.hpp"

namespace kestra {

namespace {

// Builds the list controls of four item types, fills them from the items and turns clicks, double
// clicks and Return into changes. WiAttachListSlots puts the functions into an item's win slots;
// the create slot must run before the others have a list to work on. listCreate makes the shared
// part, then each type adds its hooks, fields and buttons, and the handlers branch on
// WiLastHookKind. A ListBox or MListBox is redrawn from the item's value, while a PFListBox or
// Matrix keeps edited entries in the list's texts until the fetch slot reads them back.
ListData* listData(const MenuItem* item) {
  if (item->type == ITEM_MATRIX) {
    MatrixPart* part = TsMatrixPart(item);
    return part != nullptr ? part->data.get() : nullptr;
  }
  return TsListBoxData(item);
}

// Gives nullptr while the item has no control or when the control is not a list; the functions
// below use this as their test for a created list.
QListWidget* listOf(const MenuItem* item) { return dynamic_cast<QListWidget*>(WiItemControl(item)); }

// Reads the texts as shown. PFListBox and Matrix fill their lists without a mask, so for them
// index k here is also entry k of the item.
std::vector<std::string> entriesOf(const MenuItem* item) {
  std::vector<std::string> entries;
  if (QListWidget* list = listOf(item))
    for (int k = 0; k < list->count(); ++k) entries.push_back(WiS(list->item(k)->text()));
  return entries;
}

// The selected rows, 0-based, in order.
std::vector<int> selectedRows(const MenuItem* item) {
  std::vector<int> rows;
  if (QListWidget* list = listOf(item))
    for (int k = 0; k < list->count(); ++k)
      if (list->item(k)->isSelected()) rows.push_back(k);
  return rows;
}

// Selects one row by program; a row out of range, such as the -1 of rowOf, just clears the
// selection.
void selectOnly(MenuItem* item, int row) {
  QListWidget* list = listOf(item);
  if (list == nullptr) return;
  // Without the blocker the clearing and the new selection would each fire WI_SELECT, and the item
  // would be activated as if the user had clicked.
  const QSignalBlocker quiet(list);
  list->clearSelection();
  if (row < 0 || row >= list->count()) return;
  list->item(row)->setSelected(true);
  list->setCurrentRow(row, QItemSelectionModel::Select);
  // One row above the chosen one stays in sight where the list has room.
  list->scrollToItem(list->item(std::max(0, row - 1)), QAbstractItemView::PositionAtTop);
  // The first scroll puts the row above at the top, and this one makes sure the chosen row itself
  // is visible. For row 5 that is row 4 at the top, then 5; for row 0 both calls name row 0.
  list->scrollToItem(list->item(row));
}

MenuItem* fieldOwner(MenuItem* field) { return field->parent; }

void maskHandler(MenuItem* mask) {
  MenuItem* list = fieldOwner(mask);
  switch (WiLastHookKind()) {
    case WI_FOCUSIN:
      // While the mask field has the focus the dialog's default button is switched off, so that
      // Return sets the mask; leaving the field switches it on again.
      WiSetDefaultButton(list, false);
      break;
    case WI_FOCUSOUT:
      WiSetDefaultButton(list, true);
      break;
    case WI_RETURNKEY: {
      // The field's value is brought up to date from its control first; TsFieldValue below would
      // otherwise give the mask from before the typing.
      if (mask->winFetch != nullptr) mask->winFetch(mask);
      ListData* data = listData(list);
      if (data == nullptr) break;
      const std::optional<std::string> text = TsFieldValue(mask);
      // An empty field removes the mask, after which the store lists the entries unfiltered. The
      // store slots refill the list whenever a mask field exists, so no separate refill is needed.
      data->maskText = text ? SkTrimDup(*text) : std::nullopt;
      if (list->winStore != nullptr) list->winStore(list);
      break;
    }
    default:
      break;
  }
}

void listHelp(MenuItem* item) { WiItemHelp(item); }

// A list of automatic width is as wide as its longest entry, and never
// narrower than a name beside its value (a PFListBox's two columns at their
// least, 6 + 3 + 6 characters) with room for its scroll bar: an empty list
// shows as a list, not as a sliver, and short entries do not make it jump.
constexpr int LEAST_LIST_CHARACTERS = 15;

// Returns pixels for a width counted in characters. With longest 10 the result is the least width,
// which already has room for 15 characters and the scroll bar; with 30 it is 30 * charWidth + 2 *
// margin + 2, plus the scroll bar if one is expected and unless the least width is greater.
int automaticWidth(int longest, bool scrolls) {
  const WiControlMeasures& m = WiControlMetrics();
  const int fitted = longest * m.charWidth + 2 * m.margin + 2 + (scrolls ? WiScrollBarWidth() : 0);
  const int least = LEAST_LIST_CHARACTERS * m.charWidth + 2 * m.margin + 2 + WiScrollBarWidth();
  return std::max(fitted, least);
}

// The list box with its label and mask field.
void listCreate(MenuItem* item, bool extended) {
  QWidget* frame = WiDialogFrame(item);
  ListData* data = listData(item);
  // An item that already has its control is left alone, so a second call makes no second list.
  if (frame == nullptr || data == nullptr || item->control != nullptr) return;
  if (!item->posLab) TsMenuItemDefaultLabelPos(item);
  const MenuPos at = *item->posLab;
  if (data->noLabel == 0) item->control2 = WiLabelWindow(item);
  double row = at.row;
  MenuItem* dialog = TsEnclosingDialog(item);
  if (MenuItem* mask = data->maskField.get()) {
    // The mask takes one row in two steps. With the label at row 2 the mask stands at 2.92, the
    // 0.08 below brings the count to 3.0, and a list under its own label then starts at 3.85.
    row += 0.92;
    mask->parent = item;
    mask->posLab = TsPosNew(at.column, row);
    TsMenuItemSetPos(mask, ATTR_POSINP, at.column + 6.5, row);
    WiAttachPresentation(mask);
    if (mask->winCreate != nullptr) mask->winCreate(mask);
    // Set after winCreate, since registering again replaces a handler: the list's handler wins
    // over one the field's creation may have set for the same kinds.
    for (int kind : {WI_FOCUSIN, WI_FOCUSOUT, WI_RETURNKEY}) WiSetHook(dialog, mask, kind, maskHandler);
    row += 0.08;
  }
  // A position given for the list itself is taken as it stands; the label and mask offsets count
  // only when there is none.
  MenuPos listPos =
      data->posInp.value_or(TsPosNew(at.column, row + (item->control2 != nullptr ? 0.85 : 0.0)));
  const WiControlMeasures& m = WiControlMetrics();
  // A given width in characters is fixed for good. Otherwise the list starts at the least width,
  // and listFill fits it to the entries.
  const int width = data->width >= 1 ? WiScrollBarWidth() + 2 * m.margin + data->width * m.charWidth + 2
                                     : automaticWidth(0, false);
  const int height = static_cast<int>(data->height * m.lineHeight * m.rowFactor) + 2 * m.margin;
  QListWidget* list = WiListNew(frame, WiControlRect(listPos, width, height), extended);
  list->setObjectName(WiQ(TsItemLabel(item)));
  WiView(item).listPos = listPos;
  // Must be set before the type's create function goes on: it tests listOf(item) to see whether
  // this function succeeded, and stops if not.
  item->control = list;
  WiSetHook(dialog, item, WI_HELPKEY, listHelp);
  // The connections hold the bare item pointer, so the item must outlive its list control.
  WiWatchControlKeys(list, false, [item](int) { WiFireHook(item, WI_HELPKEY); });
  QObject::connect(list, &QListWidget::itemSelectionChanged, [item] { WiFireHook(item, WI_SELECT); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, [item] { WiFireHook(item, WI_DOUBLECLICK); });
}

// Fills the list box with the entries that pass the mask and sizes it.
void listFill(MenuItem* item, const std::vector<std::string>& entries, bool masked) {
  QListWidget* list = listOf(item);
  ListData* data = listData(item);
  if (list == nullptr || data == nullptr) return;
  // Clearing a list with a selection would otherwise report a change and let the handlers
  // overwrite the item's value with an empty selection.
  const QSignalBlocker quiet(list);
  list->clear();
  int longest = 0;
  int added = 0;
  for (const std::string& entry : entries) {
    if (masked && TsListMaskPasses(*data, entry) == 0) continue;
    list->addItem(WiQ(entry));
    longest = std::max(longest, static_cast<int>(entry.size()));
    ++added;
  }
  int width = list->width();
  // Room for the scroll bar is reserved as soon as the entries reach the height: with height 6,
  // six entries are enough. A Matrix reserves it even when empty, as its rows come and go.
  if (data->width < 1) width = automaticWidth(longest, added >= data->height || item->type == ITEM_MATRIX);
  const int oldWidth = list->width();
  // The list keeps its place: where the dialog closed up the rows of items
  // not shown, its description's place lies lower, over the items below it.
  const QRect rect(list->pos(), QSize(width, list->height()));
  list->setGeometry(rect);
  // The dialog is asked to make room only when the width changed and init is 0. QRect's right() is
  // left + width - 1, so a list at 10 with width 100 gives 109, and the + 1 yields the true edge
  // 110.
  if (width != oldWidth && item->init == 0)
    WiDialogGrow(TsEnclosingDialog(item), rect.right() + 1, rect.bottom() + 1);
  // The mask field shows the mask actually in use, in its trimmed form; text typed there but not
  // yet confirmed with Return is replaced.
  if (MenuItem* mask = data->maskField.get(); mask != nullptr && mask->winStore != nullptr) {
    TsFieldSetValue(mask, data->maskText);
    mask->winStore(mask);
  }
}

void listShow(MenuItem* item) {
  ListData* data = listData(item);
  MenuItem* mask = data != nullptr ? data->maskField.get() : nullptr;
  if (TsMenuItemShown(item) == 0) {
    WiHideControl(WiItemLabel(item));
    WiHideControl(WiItemControl(item));
    if (mask != nullptr && mask->winHide != nullptr) mask->winHide(mask);
    return;
  }
  const bool enabled = TsMenuItemEnabled(item) != 0;
  WiShowControl(WiItemLabel(item), enabled);
  WiShowControl(WiItemControl(item), enabled);
  // The mask field has no visibility of its own; it takes over that of the list.
  if (mask != nullptr) TsMenuItemTakeValidation(mask, item);
}

void listHide(MenuItem* item) {
  WiHideControl(WiItemLabel(item));
  WiHideControl(WiItemControl(item));
  ListData* data = listData(item);
  if (MenuItem* mask = data != nullptr ? data->maskField.get() : nullptr;
      mask != nullptr && mask->winHide != nullptr)
    mask->winHide(mask);
}

// Compares the whole text and returns the first match, so among equal entries the first one is
// found. No value, no list and a value hidden by the mask all give -1.
int rowOf(const MenuItem* item, const std::optional<std::string>& text) {
  if (!text) return -1;
  QListWidget* list = listOf(item);
  for (int k = 0; list != nullptr && k < list->count(); ++k)
    if (WiS(list->item(k)->text()) == *text) return k;
  return -1;
}

// ---- ListBox ---------------------------------------------------------------------

void listBoxRefill(MenuItem* item) {
  ListData* data = listData(item);
  if (data == nullptr || listOf(item) == nullptr) return;
  const std::optional<std::string> current = TsListBoxValue(item);
  const bool listed =
      current && std::find(data->values.begin(), data->values.end(), *current) != data->values.end();
  // The test is made against all values, not just the rows shown: a value that is offered but
  // masked out stays the item's value and merely has no highlighted row.
  if (current && !listed) {
    // A value no longer offered is dropped; LastAsDef takes the first entry.
    if (item->lastAsDef != 0 && !data->values.empty()) {
      TsListBoxSetValue(item, data->values.front());
    } else {
      TsListBoxSetValue(item, std::nullopt);
    }
  }
  listFill(item, data->values, true);
  selectOnly(item, rowOf(item, TsListBoxValue(item)));
}

void listBoxStore(MenuItem* item) {
  ListData* data = listData(item);
  if (data == nullptr || listOf(item) == nullptr) return;
  // Without a mask field a filled list is kept and only the selection is renewed; changed values
  // then reach the list through the refill slot.
  if (data->maskField || listOf(item)->count() == 0) listBoxRefill(item);
  selectOnly(item, rowOf(item, TsListBoxValue(item)));
}

void listBoxFetch(MenuItem* item) {
  const std::vector<int> rows = selectedRows(item);
  // With no row selected the item keeps its value, so a value hidden by the mask is not lost when
  // the dialog is read.
  if (!rows.empty()) TsListBoxSetValue(item, WiS(listOf(item)->item(rows.front())->text()));
}

void listBoxHandler(MenuItem* item) {
  if (WiLastHookKind() == WI_DOUBLECLICK) {
    // A double click on a filled list presses the default button, except when init is set and
    // TsItemReturn gives 0. The selection itself was already handled by the WI_SELECT event.
    if (listOf(item)->count() > 0 && !(item->init != 0 && TsItemReturn(item) == 0)) WiPressDefault(item);
    return;
  }
  // A selection change can also leave no row selected; that activates nothing and keeps the old
  // value.
  if (selectedRows(item).empty()) return;
  // Cleared before the activation, so that an error left by an earlier item is not taken for one
  // of this list.
  TsCallbackFlags().valueError = false;
  TsActivate(0, item);
  WiSelectTransparentRadio(item);
}

void listBoxCreate(MenuItem* item) {
  listCreate(item, false);
  if (listOf(item) == nullptr) return;
  MenuItem* dialog = TsEnclosingDialog(item);
  WiSetHook(dialog, item, WI_SELECT, listBoxHandler);
  WiSetHook(dialog, item, WI_DOUBLECLICK, listBoxHandler);
  listBoxStore(item);
}

// ---- MListBox --------------------------------------------------------------------

void mlistSetSelections(MenuItem* item) {
  QListWidget* list = listOf(item);
  if (list == nullptr) return;
  // Goes from the item's values to the rows by text, so equal entries are selected together, and a
  // selected value that is masked out stays in the item without a row.
  const std::vector<std::string>& selected = TsMListBoxSelected(item);
  const QSignalBlocker quiet(list);
  int first = -1;
  for (int k = 0; k < list->count(); ++k) {
    const bool on = std::find(selected.begin(), selected.end(), WiS(list->item(k)->text())) != selected.end();
    list->item(k)->setSelected(on);
    // Only the first selected row is remembered, as it is the one scrolled into view below.
    if (on && first < 0) first = k;
  }
  if (first >= 0) list->scrollToItem(list->item(first));
}

void mlistRefill(MenuItem* item) {
  ListData* data = listData(item);
  if (data == nullptr || listOf(item) == nullptr) return;
  listFill(item, data->values, true);
  mlistSetSelections(item);
}

void mlistStore(MenuItem* item) {
  ListData* data = listData(item);
  if (data == nullptr || listOf(item) == nullptr) return;
  if (data->maskField || listOf(item)->count() == 0) listFill(item, data->values, true);
  mlistSetSelections(item);
}

// The selection is set again from the item before the list appears, whatever happened to the rows
// while it was hidden.
void mlistShow(MenuItem* item) {
  mlistSetSelections(item);
  listShow(item);
}

void mlistHandler(MenuItem* item) {
  if (WiLastHookKind() == WI_DOUBLECLICK) {
    // Stricter than the ListBox: with init set, a double click here does not press the default
    // button.
    if (listOf(item)->count() > 0 && item->init == 0) WiPressDefault(item);
    return;
  }
  std::vector<std::string> texts;
  for (int row : selectedRows(item)) texts.push_back(WiS(listOf(item)->item(row)->text()));
  // Stops when the rows agree with the item's value, so a selection event without a real change
  // causes no activation. Otherwise the visible rows become the whole value, and values hidden by
  // the mask drop out.
  if (texts == TsMListBoxSelected(item)) return;
  TsMListBoxSetSelected(item, std::move(texts));
  TsActivate(0, item);
  WiSelectTransparentRadio(item);
}

void mlistCreate(MenuItem* item) {
  listCreate(item, true);
  if (listOf(item) == nullptr) return;
  // The default is applied before the store below, which then highlights it; with appDef set the
  // item's selection is left as it is.
  if (!item->defaultValue.empty() && item->appDef == 0) TsMListBoxSetSelected(item, item->defaultValue);
  MenuItem* dialog = TsEnclosingDialog(item);
  WiSetHook(dialog, item, WI_SELECT, mlistHandler);
  WiSetHook(dialog, item, WI_DOUBLECLICK, mlistHandler);
  mlistStore(item);
}

// ---- PFListBox --------------------------------------------------------------------

PFListBoxPart* pfPart(const MenuItem* item) { return item->partAs<PFListBoxPart>(); }

// Each column is as wide as its longest text, but not below the minimum. With that minimum at 6,
// prompts of up to 11 characters and values of up to 3 give {11, 6}.
std::vector<int> pairWidths(const PFListBoxPart& part) {
  int prompt = MATRIX_MIN_COLUMN_WIDTH;
  int value = MATRIX_MIN_COLUMN_WIDTH;
  for (const std::string& name : part.entryNames) prompt = std::max(prompt, static_cast<int>(name.size()));
  for (const std::string& text : part.entryValues) value = std::max(value, static_cast<int>(text.size()));
  return {prompt, value};
}

std::string pairEntry(const std::string& name, const std::string& value, const std::vector<int>& widths) {
  const std::string texts[] = {name, value};
  return SkJoinFixed(texts, widths, MATRIX_COLUMN_GAP);
}

void pfRefill(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  // Names and values are paired by index, so lists of different length are not shown at all rather
  // than shown with wrong pairs.
  if (part == nullptr || listOf(item) == nullptr || part->entryNames.size() != part->entryValues.size())
    return;
  std::vector<int>& widths = WiView(item).pairWidths;
  // The widths are kept in the item's view because pairValue must cut the entries at the same
  // columns at which they were joined here.
  widths = pairWidths(*part);
  std::vector<std::string> entries;
  for (std::size_t k = 0; k < part->entryNames.size(); ++k)
    entries.push_back(pairEntry(part->entryNames[k], part->entryValues[k], widths));
  listFill(item, entries, false);
}

void pfStore(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  // With no entries the list stays as it is, whereas pfRefill would empty it.
  if (part != nullptr && !part->entryNames.empty() && part->entryNames.size() == part->entryValues.size())
    pfRefill(item);
}

// Cuts the value out by column position, so the widths must be those the entry was built with.
// Padding is trimmed, and an entry without a second column gives an empty text.
std::string pairValue(const std::string& entry, const std::vector<int>& widths) {
  const std::vector<std::string> pieces = SkSplitFixed(entry, widths, MATRIX_COLUMN_GAP);
  return pieces.size() > 1 ? SkTrimDup(pieces[1]).value_or(std::string()) : std::string();
}

void pfFetch(MenuItem* item) {
  PFListBoxPart* part = pfPart(item);
  const std::vector<std::string> entries = entriesOf(item);
  const std::vector<int>& widths = WiView(item).pairWidths;
  // Nothing is copied back unless there is one row for each value. Without this check a list not
  // yet filled would be read as values for the wrong entries or for none.
  if (part == nullptr || widths.size() != 2 || entries.size() != part->entryValues.size()) return;
  for (std::size_t k = 0; k < entries.size(); ++k) part->entryValues[k] = pairValue(entries[k], widths);
}

void pfCopyDown(MenuItem* item) {
  const std::vector<int> rows = selectedRows(item);
  MenuItem* field = TsPFListBoxEntryField(item);
  if (rows.empty() || field == nullptr || WiView(item).pairWidths.size() != 2) return;
  // Uses the stored widths, not fresh ones: the row on screen still has the layout of the last
  // refill.
  TsFieldSetValue(field, pairValue(WiS(listOf(item)->item(rows.front())->text()), WiView(item).pairWidths));
  if (field->winStore != nullptr) field->winStore(field);
}

QString editText(MenuItem* field) {
  auto* edit = dynamic_cast<QLineEdit*>(WiItemControl(field));
  return edit != nullptr ? edit->text() : QString();
}

void pfTransfer(MenuItem* field) {
  MenuItem* item = fieldOwner(field);
  PFListBoxPart* part = pfPart(item);
  QListWidget* list = listOf(item);
  if (part == nullptr || list == nullptr || list->count() == 0) return;
  const std::vector<int> rows = selectedRows(item);
  // With nothing highlighted the value goes to the first entry.
  const int row = rows.empty() ? 0 : rows.front();
  // Taken before the fetch, so that after a refusal the field can show the text exactly as the
  // user typed it.
  const QString typed = editText(field);
  if (field->winFetch != nullptr) field->winFetch(field);
  const std::string value = TsFieldValue(field).value_or(std::string());
  // A value the application would refuse at the accept (a word that names
  // no variable) is refused here, where it is typed: the message comes in a
  // box, the text stays in the field to be mended, and this Return presses
  // nothing more.
  if (const std::optional<std::string> refusal = TsPFListBoxRefusal(item, value)) {
    // The output still waiting is set aside, so that the box shows the refusal alone, and is put
    // back afterwards.
    const std::string pending = TsOutPending();
    TsOutClear();
    TsOutAdd(*refusal);
    TsOutWrite(OUT_BOX_ERROR, OUT_UNOWNED_BOX);
    TsOutAdd(pending);
    TsCallbackFlags().valueError = true;
    if (auto* edit = dynamic_cast<QLineEdit*>(WiItemControl(field))) {
      edit->setText(typed);
      edit->setFocus();
      edit->selectAll();
    }
    return;
  }
  std::vector<int>& widths = WiView(item).pairWidths;
  const auto k = static_cast<std::size_t>(row);
  // A value that fits the column changes just its own row. With a value column of 6, "300" is
  // written in place, but a text of 9 characters needs new widths and thus a rebuild of all the
  // rows.
  if (widths.size() != 2 || static_cast<int>(value.size()) > widths[1]) {
    // Values typed earlier may so far stand only in the list's texts. They are read back before
    // the rebuild, since pfRefill draws from the part and would otherwise bring back the old ones.
    pfFetch(item);
    if (k < part->entryValues.size()) part->entryValues[k] = value;
    pfRefill(item);
  } else if (k < part->entryNames.size()) {
    list->item(row)->setText(WiQ(pairEntry(part->entryNames[k], value, widths)));
  }
  // Goes on to the next entry and from the last to the first: of three entries, row 2 gives (2 +
  // 1) % 3 = 0.
  selectOnly(item, (row + 1) % std::max(1, list->count()));
  TsFieldSetValue(field, std::nullopt);
  if (field->winStore != nullptr) field->winStore(field);
}

void pfFieldHandler(MenuItem* field) {
  switch (WiLastHookKind()) {
    case WI_FOCUSIN:
      WiSetDefaultButton(fieldOwner(field), false);
      break;
    case WI_FOCUSOUT:
      WiSetDefaultButton(fieldOwner(field), true);
      break;
    case WI_RETURNKEY:
      pfTransfer(field);
      break;
    default:
      break;
  }
}

void pfHandler(MenuItem* item) {
  if (WiLastHookKind() == WI_DOUBLECLICK) {
    pfCopyDown(item);
  } else {
    // Highlighting an entry changes no value, so unlike in the ListBox there is no activation
    // here.
    WiSelectTransparentRadio(item);
  }
}

// Row below the list, in dialog rows, where the entry fields begin. A list at row 3 with height 6
// and a rowFactor of 0.8 would give 3 + 4.8 + 0.35 = 8.15.
double listBottomRow(MenuItem* item) {
  ListData* data = listData(item);
  const int height = data != nullptr ? data->height : 6;
  return WiView(item).listPos.row + height * WiControlMetrics().rowFactor + 0.35;
}

void pfCreate(MenuItem* item) {
  listCreate(item, false);
  if (listOf(item) == nullptr) return;
  MenuItem* dialog = TsEnclosingDialog(item);
  WiSetHook(dialog, item, WI_SELECT, pfHandler);
  WiSetHook(dialog, item, WI_DOUBLECLICK, pfHandler);
  if (MenuItem* field = TsPFListBoxEntryField(item)) {
    field->posLab = TsPosNew(item->posLab->column, listBottomRow(item));
    // In the dialog's field column where the label leaves room for it.
    const double own = item->posLab->column + static_cast<double>(TsItemLabel(field).size()) + 3.0;
    // For a field label of 10 characters at column 2, own is 15: a field column of 20 is used,
    // while 12 would run into the label and leaves the field's position unchanged.
    if (WiView(item).fieldColumn > own)
      TsMenuItemSetPos(field, ATTR_POSINP, WiView(item).fieldColumn, field->posLab->row);
    WiAttachPresentation(field);
    if (field->winCreate != nullptr) field->winCreate(field);
    for (int kind : {WI_FOCUSIN, WI_FOCUSOUT, WI_RETURNKEY}) WiSetHook(dialog, field, kind, pfFieldHandler);
  }
  pfStore(item);
}

void pfShow(MenuItem* item) {
  // The entry field follows the list's visibility in both cases, so this comes before listShow,
  // which handles only the label, list and mask.
  if (MenuItem* field = TsPFListBoxEntryField(item)) TsMenuItemTakeValidation(field, item);
  listShow(item);
}

void pfHide(MenuItem* item) {
  if (MenuItem* field = TsPFListBoxEntryField(item); field != nullptr && field->winHide != nullptr)
    field->winHide(field);
  listHide(item);
}

// ---- Matrix ------------------------------------------------------------------------

std::vector<MenuItem*> columnFields(const MenuItem* matrix) {
  std::vector<MenuItem*> fields;
  if (MatrixPart* part = TsMatrixPart(matrix))
    for (const auto& field : part->fields) fields.push_back(field.get());
  return fields;
}

void matrixRefillEntries(MenuItem* matrix, const std::vector<std::string>& entries) {
  listFill(matrix, entries, false);
}

// Fetches each field before reading it, so the values include text still being typed. The order is
// that of the columns.
std::vector<std::optional<std::string>> columnValues(MenuItem* matrix) {
  std::vector<std::optional<std::string>> values;
  for (MenuItem* field : columnFields(matrix)) {
    if (field->winFetch != nullptr) field->winFetch(field);
    values.push_back(TsFieldValue(field));
  }
  return values;
}

void blankColumns(MenuItem* matrix) {
  for (MenuItem* field : columnFields(matrix)) {
    TsFieldSetValue(field, std::string(" "));
    if (field->winStore != nullptr) field->winStore(field);
  }
}

void matrixAdd(MenuItem* matrix, int kind) {
  std::vector<std::string> entries = entriesOf(matrix);
  const MatrixEdit edit = TsMatrixAddRow(matrix, entries, columnValues(matrix), kind, selectedRows(matrix));
  // When no row was added, the fields keep their text and the list its selection, so the user can
  // correct the input and try again.
  if (!edit.changed) return;
  matrixRefillEntries(matrix, entries);
  selectOnly(matrix, edit.select);
  blankColumns(matrix);
}

void matrixOverwrite(MenuItem* matrix) {
  std::vector<std::string> entries = entriesOf(matrix);
  const std::vector<int> selected = selectedRows(matrix);
  // The warning of a wrong selection comes in a box, without the fields
  // being read.
  const int owner = TsOutOwner();
  TsOutSetOwner(OUT_UNOWNED_BOX);
  // Only with exactly one selected row are the fields read. Otherwise empty values go along, and
  // TsMatrixOverwriteRow deals with the wrong selection.
  const MatrixEdit edit = TsMatrixOverwriteRow(
      matrix, entries,
      selected.size() == 1 ? columnValues(matrix) : std::vector<std::optional<std::string>>{}, selected);
  // The former owner is restored before the early return, so that later output is not sent to a
  // box as well.
  TsOutSetOwner(owner);
  if (!edit.changed) return;
  matrixRefillEntries(matrix, entries);
  selectOnly(matrix, edit.select);
  blankColumns(matrix);
}

void matrixButton(MenuItem* button) {
  MenuItem* matrix = button->parent;
  TsMatrixUserAction(matrix);
  // The buttons share this one handler and are told apart by label, so the labels here must match
  // those from TsMatrixButtons exactly; an unknown label changes no row.
  const std::string& label = TsItemLabel(button);
  std::vector<std::string> entries = entriesOf(matrix);
  if (label == "Include") {
    matrixAdd(matrix, MATRIX_INCLUDE);
  } else if (label == "Insert before") {
    matrixAdd(matrix, MATRIX_INSERT);
  } else if (label == "Overwrite") {
    matrixOverwrite(matrix);
  } else if (label == "Exclude") {
    // The entries are changed in this local copy and then shown by a refill, which leaves no row
    // selected.
    TsMatrixExcludeRows(matrix, entries, selectedRows(matrix));
    matrixRefillEntries(matrix, entries);
  } else if (label == "Clear") {
    TsMatrixClearRows(matrix, entries);
    matrixRefillEntries(matrix, entries);
  } else if (label == "Help") {
    WiItemHelp(matrix);
  }
  WiSelectTransparentRadio(matrix);
}

void matrixColumnHandler(MenuItem* field) {
  MenuItem* matrix = fieldOwner(field);
  WiItemView& view = WiView(matrix);
  // Kept in a local because moving the focus further down fires hooks that overwrite the last
  // kind.
  const int kind = WiLastHookKind();
  if (kind == WI_FOCUSIN || kind == WI_FOCUSOUT) {
    // Focus moved by this handler is ignored, so the default button stays off while Return leads
    // from field to field.
    if (view.programFocus) return;
    WiSetDefaultButton(matrix, kind == WI_FOCUSOUT);
    if (kind == WI_FOCUSIN) {
      WiSetClipTarget(WiItemControl(field), field);
      // Clears the hook's result, so the control's own handling of the focus goes on.
      WiHookResult(0);
    }
    return;
  }
  if (kind != WI_RETURNKEY) return;
  CallbackFlags& flags = TsCallbackFlags();
  // Messages are switched on only for this check and the former setting is put back before any
  // return. valueError is cleared first, so that the test below sees just this field's outcome.
  const bool withMessages = flags.validateWithMessages;
  flags.validateWithMessages = true;
  flags.valueError = false;
  if (field->winFetch != nullptr) field->winFetch(field);
  if (field->winStore != nullptr) field->winStore(field);
  flags.validateWithMessages = withMessages;
  // An invalid value keeps the focus in its field, and no row is added.
  if (flags.valueError) return;
  const std::vector<MenuItem*> fields = columnFields(matrix);
  const auto at = std::find(fields.begin(), fields.end(), field);
  if (at == fields.end()) return;
  MenuItem* next = nullptr;
  // Only the last field completes a row. With two columns, Return in the first moves to the
  // second; there it edits the matrix and goes back to the first.
  if (at + 1 == fields.end()) {
    TsMatrixUserAction(matrix);
    if (TsMatrixReturnAction(matrix) == MATRIX_OVERWRITE) {
      matrixOverwrite(matrix);
    } else {
      // Repeats the row action in use: overwriting was dealt with above, inserting is asked for
      // here, and anything else falls back to including at the end.
      matrixAdd(matrix, TsMatrixRowAction(matrix) == MATRIX_INSERT ? MATRIX_INSERT : MATRIX_INCLUDE);
    }
    next = fields.front();
  } else {
    next = *(at + 1);
  }
  if (QWidget* control = WiItemControl(next)) {
    // The flag must surround setFocus, because the focus events of both fields reach this handler
    // during the call.
    view.programFocus = true;
    control->setFocus();
    view.programFocus = false;
  }
}

void matrixHandler(MenuItem* matrix) {
  TsMatrixUserAction(matrix);
  if (WiLastHookKind() == WI_SELECT) {
    WiSelectTransparentRadio(matrix);
    return;
  }
  const std::vector<int> rows = selectedRows(matrix);
  const std::vector<int>& widths = TsMatrixColumnWidths(matrix);
  // A double click with no row selected or before the column widths are known leaves the fields
  // alone.
  if (rows.empty() || widths.empty()) return;
  const std::vector<std::string> cells =
      SkSplitFixed(WiS(listOf(matrix)->item(rows.front())->text()), widths, MATRIX_COLUMN_GAP);
  const std::vector<MenuItem*> fields = columnFields(matrix);
  // Stops at the shorter of the two, so a row with fewer cells leaves the remaining fields
  // unchanged.
  for (std::size_t k = 0; k < fields.size() && k < cells.size(); ++k) {
    TsFieldSetValue(fields[k], SkTrimDup(cells[k]));
    if (fields[k]->winStore != nullptr) fields[k]->winStore(fields[k]);
  }
}

void matrixStore(MenuItem* matrix) {
  if (listOf(matrix) != nullptr) matrixRefillEntries(matrix, TsMatrixStoreRows(matrix));
}

void matrixFetch(MenuItem* matrix) {
  // Without a list nothing is fetched; an empty entry list would otherwise stand for a matrix
  // without rows.
  if (listOf(matrix) != nullptr) TsMatrixFetchRows(matrix, entriesOf(matrix));
}

void matrixCreate(MenuItem* matrix) {
  TsMatrixBuild(matrix);
  // The extended selection lets several rows be chosen, which Exclude can use, while Overwrite
  // insists on one.
  listCreate(matrix, true);
  if (listOf(matrix) == nullptr) return;
  MenuItem* dialog = TsEnclosingDialog(matrix);
  WiSetHook(dialog, matrix, WI_SELECT, matrixHandler);
  WiSetHook(dialog, matrix, WI_DOUBLECLICK, matrixHandler);
  WiItemView& view = WiView(matrix);
  for (const MatrixButton& spec : TsMatrixButtons(matrix, WiControlMetrics().rowFactor)) {
    // The view owns these buttons, in its ownItems, where matrixShow and matrixHide find them
    // again.
    MenuItem* button = WiOwnItem(matrix, ITEM_PUSHBUTTON, 0);
    if (button == nullptr) continue;
    button->label = {std::string(spec.label)};
    button->tip = std::string(spec.tip);
    button->posLab = spec.position;
    // The Help button gets the matrix's help key and help callback.
    if (spec.label == "Help") {
      button->helpKey = matrix->helpKey;
      button->cbkHlp = matrix->cbkHlp;
      view.helpButton = button;
    }
    if (button->winCreate != nullptr) button->winCreate(button);
    // Comes after winCreate, so that matrixButton replaces a click handler the button's creation
    // may have set.
    WiSetHook(dialog, button, WI_CLICK, matrixButton);
  }
  double row = listBottomRow(matrix);
  for (MenuItem* field : columnFields(matrix)) {
    field->parent = matrix;
    field->posLab = TsPosNew(matrix->posLab->column, row);
    // The field stands in its label's row: the item model placed both by
    // its own row height, which the presentation's rows replace here.
    AttrValue input;
    // The input keeps its own column or moves right to the shared one, whichever is larger: 10
    // with a field column of 14 becomes 14, but with 8 it stays 10.
    if (TsMenuItemGetAttrib(field, ATTR_POSINP, input) == 1 && input.kind == ATTRKIND_POSITION)
      TsMenuItemSetPos(field, ATTR_POSINP, std::max<double>(input.pos.column, WiView(matrix).fieldColumn),
                       row);
    // One row per column field; the fields stand below each other in column order, which is also
    // the order Return follows.
    row += 1.0;
    WiAttachPresentation(field);
    if (field->winCreate != nullptr) field->winCreate(field);
    for (int kind : {WI_FOCUSIN, WI_FOCUSOUT, WI_RETURNKEY})
      WiSetHook(dialog, field, kind, matrixColumnHandler);
  }
  // Comes last, when the list and the fields exist, and fills in the rows the matrix already has.
  matrixStore(matrix);
}

void matrixShow(MenuItem* matrix) {
  if (TsMenuItemShown(matrix) != 0) TsMatrixUserAction(matrix);
  // Buttons and column fields take over the matrix's state, so the group appears, greys out and
  // disappears together.
  for (const auto& own : WiView(matrix).ownItems) TsMenuItemTakeValidation(own.get(), matrix);
  for (MenuItem* field : columnFields(matrix)) TsMenuItemTakeValidation(field, matrix);
  listShow(matrix);
}

void matrixHide(MenuItem* matrix) {
  for (const auto& own : WiView(matrix).ownItems)
    if (own->winHide != nullptr) own->winHide(own.get());
  for (MenuItem* field : columnFields(matrix))
    if (field->winHide != nullptr) field->winHide(field);
  listHide(matrix);
}

void setSlots(MenuItem* item, ItemOperation create, ItemOperation show, ItemOperation hide,
              ItemOperation fetch, ItemOperation store, ItemOperation refill) {
  item->winCreate = create;
  item->winShow = show;
  item->winHide = hide;
  item->winFetch = fetch;
  item->winStore = store;
  item->winRefill = refill;
}

}  // namespace

// Returns false for other item types and leaves their slots untouched, so a caller can go on to
// look elsewhere.
bool WiAttachListSlots(MenuItem* item) {
  switch (item->type) {
    case ITEM_LISTBOX:
      setSlots(item, listBoxCreate, listShow, listHide, listBoxFetch, listBoxStore, listBoxRefill);
      return true;
    case ITEM_MLISTBOX:
      // There is no fetch slot: mlistHandler writes each change of the selection into the item at
      // once, so nothing is left to read back.
      setSlots(item, mlistCreate, mlistShow, listHide, nullptr, mlistStore, mlistRefill);
      return true;
    case ITEM_PFLISTBOX:
      setSlots(item, pfCreate, pfShow, pfHide, pfFetch, pfStore, pfRefill);
      return true;
    case ITEM_MATRIX:
      // There is no refill slot: matrixStore redraws the rows each time, and a caller must test
      // for the null pointer.
      setSlots(item, matrixCreate, matrixShow, matrixHide, matrixFetch, matrixStore, nullptr);
      return true;
    default:
      return false;
  }
}

}  // namespace kestra
