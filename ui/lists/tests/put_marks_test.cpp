// The writers of what the marked puts read (InputField, ListBox, Matrix, and
// the choice boxes, which read other items too): a dialog's put is not made
// again for an item whose change marks held since its last put, so every
// write that changes what the item puts must give it or an item it reads a
// new mark, and a take of what the item holds already gives none.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/items/choice_items.hpp"
#include "ui/items/input_field.hpp"
#include "ui/items/item_input.hpp"
#include "ui/items/text_items.hpp"
#include "ui/lists/dialog_log.hpp"
#include "ui/lists/list_boxes.hpp"
#include "ui/lists/matrix_item.hpp"
#include "ui/lists/tests/list_item_fixture.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

using ItemStep = std::function<void(MenuItem*)>;

// One way of changing an item, split in two so that the put and the mark can be read between setUp
// and write.
struct MarkWriter {
  const char* what;
  int type;
  ItemStep setUp;  // the item's state before the write
  // Must alter what the item puts; the test fails for a write that leaves the put the same.
  ItemStep write;
};

// The item's put as it would be made now, recorded only.
TsAiPutRecord recordedPut(MenuItem* item) {
  // Runs the item's own put function with a recorder in place. As `execute` is off the operations
  // are noted and not carried out, so the buffer keeps what the case put there.
  TsAiPutRecord record;
  record.execute = false;
  TsAiRecordPuts(&record);
  item->itemToAi(item);
  // The recorder points at a local variable, so it has to be taken off before the function
  // returns; later puts would otherwise go on being recorded.
  TsAiRecordPuts(nullptr);
  return record;
}

// Types one token with the same text as value and raw text. The result is dropped, because a
// refused token shows up as an unchanged put.
void typed(MenuItem* item, int kind, const char* text) {
  TtyToken token{kind, text, text};
  int result = 0;
  TsTtyMenuItemInput(item, token, result);
}

void setText(MenuItem* item, int attribute, const char* text) {
  EXPECT_EQ(TsMenuItemSetAttrib(item, attrText(attribute, text)), 1);
}

void setType(MenuItem* item, std::vector<int> codes) {
  // `codes` must not be empty. Its first code also serves as the attribute's own value, and it is
  // read before the vector is moved away.
  AttrValue type = attrInt(ATTR_TYPE, codes.front());
  type.codes = std::move(codes);
  EXPECT_EQ(TsMenuItemSetAttrib(item, type), 1);
}

// The table is built at the first call and kept. Its entries hold their values by copy, so they
// don't depend on the helper lambdas below, which end with the call.
const std::vector<MarkWriter>& markWriters() {
  // Returns a step with the text bound in. Only the pointer is captured, so the text must outlive
  // the table, as a string literal does.
  const auto fieldValue = [](const char* text) {
    return [text](MenuItem* item) { TsFieldSetValue(item, text); };
  };
  const auto listValue = [](const char* text) {
    return [text](MenuItem* item) { TsListBoxSetValue(item, text); };
  };
  const auto rows = [](std::vector<std::vector<std::string>> rows) {
    return [rows](MenuItem* item) { TsMatrixSetRows(item, rows); };
  };
  // The steps cover values set directly, through attributes, by a take, by a fill and by typing.
  // Some change no text at all: with rows held at "1", a matrix's column type going from text to
  // integer is enough to change the put. A new way of writing a value belongs here as a further
  // row.
  static const std::vector<MarkWriter> table = {
      {"a field's value set", ITEM_INPUTFIELD, fieldValue("1"), fieldValue("2")},
      {"a field's value unset", ITEM_INPUTFIELD, fieldValue("1"),
       [](MenuItem* item) { TsFieldSetValue(item, std::nullopt); }},
      {"a field's value as an attribute", ITEM_INPUTFIELD, fieldValue("1"),
       [](MenuItem* item) { setText(item, ATTR_VALUE_TEXT, "3"); }},
      {"a field's value taken", ITEM_INPUTFIELD, fieldValue("1"),
       [](MenuItem* item) {
         // A take needs something in the buffer: Key gets a value other than the held one, and
         // only then does the item read it.
         TsAiPutTxt("Key", "4");
         FieldAiToItem(item);
       }},
      {"a field's value typed", ITEM_INPUTFIELD, fieldValue("1"),
       [](MenuItem* item) { typed(item, TOKEN_NAME, "typed"); }},
      {"a list's value set", ITEM_LISTBOX, listValue("a"), listValue("b")},
      {"a list's value unset", ITEM_LISTBOX, listValue("a"),
       [](MenuItem* item) { TsListBoxSetValue(item, std::nullopt); }},
      {"a list's value picked", ITEM_LISTBOX, listValue("a"),
       [](MenuItem* item) { TsListBoxPick(item, "b"); }},
      {"a list's value as an attribute", ITEM_LISTBOX, listValue("a"),
       [](MenuItem* item) { setText(item, ATTR_VALUE_TEXT, "c"); }},
      {"a list's default as an attribute", ITEM_LISTBOX, listValue("a"),
       [](MenuItem* item) { EXPECT_EQ(TsMenuItemSetAttrib(item, attrTexts(ATTR_DEFAULT, {"d"})), 1); }},
      {"a list's field type", ITEM_LISTBOX, listValue("1"),
       [](MenuItem* item) { setType(item, {FIELD_INTEGER}); }},
      {"a list's value taken", ITEM_LISTBOX, listValue("a"),
       [](MenuItem* item) {
         TsAiPutTxt("Key", "e");
         ListBoxAiToItem(item);
       }},
      {"a list's value undefined by a take", ITEM_LISTBOX, listValue("a"),
       [](MenuItem* item) {
         // Key is there but undefined, which is a different case from a key that is absent.
         TsAiMarkUndefined("Key");
         ListBoxAiToItem(item);
       }},
      {"a list's default found in a fill", ITEM_LISTBOX,
       [](MenuItem* item) {
         // The held value "a" and the default "f" differ on purpose. The fill offers both, and it
         // has to go over to the default for the put to change.
         TsListBoxSetValue(item, "a");
         item->defaultValue = {"f"};
       },
       [](MenuItem* item) {
         TsAiPutTvc("Key", std::vector<std::string>{"a", "f"});
         ListBoxVecAiToItem(item);
       }},
      {"a list's value typed", ITEM_LISTBOX,
       [](MenuItem* item) {
         // The alternatives must be known before typing, so that the name "beta" has something to
         // match.
         TsAiPutTvc("Key", std::vector<std::string>{"alpha", "beta"});
         ListBoxVecAiToItem(item);
         TsListBoxSetValue(item, "alpha");
       },
       [](MenuItem* item) { typed(item, TOKEN_NAME, "beta"); }},
      {"a matrix's rows set", ITEM_MATRIX, rows({{"1"}}), rows({{"2"}, {"3"}})},
      {"a matrix's rows taken", ITEM_MATRIX, rows({{"1"}}),
       [](MenuItem* item) {
         // The matrix of this test has one column, so a vector of two texts makes two rows.
         TsAiPutTvc("Key", std::vector<std::string>{"4", "5"});
         MatrixAiToItem(item);
       }},
      {"a matrix's rows undefined by a take", ITEM_MATRIX, rows({{"1"}}),
       [](MenuItem* item) {
         TsAiMarkUndefined("Key");
         MatrixAiToItem(item);
       }},
      {"a matrix's rows taken from no key", ITEM_MATRIX, rows({{"1"}}),
       [](MenuItem* item) { MatrixAiToItem(item); }},
      {"a matrix's column type", ITEM_MATRIX, rows({{"1"}}),
       [](MenuItem* item) { setType(item, {FIELD_INTEGER}); }},
      {"a matrix's row typed", ITEM_MATRIX, rows({{"1"}}),
       [](MenuItem* item) { typed(item, TOKEN_NAME, "six"); }},
  };
  return table;
}

// Items for the marks of fields, lists and matrices. They all use the ident Key, which is the key
// the table's steps write to.
class PutMarksTest : public listtest::ListItemFixture {
 protected:
  MenuItem* item(int type) {
    MenuItem* made = TsMenuItemNew(dialog, type, FIELD_TEXT);
    made->ident = {"Key"};
    // A matrix needs a label and a type for its column besides its own label; the other item types
    // do with the field type given at creation.
    if (type == ITEM_MATRIX) {
      made->label = {"Matrix", "Column"};
      setType(made, {FIELD_TEXT});
    }
    return made;
  }
};

TEST_F(PutMarksTest, EveryWriteThatChangesThePutGivesANewMark) {
  for (const MarkWriter& writer : markWriters()) {
    SCOPED_TRACE(writer.what);
    // Each case needs a buffer without the Key of the case before. The matrix taken from no key
    // would otherwise find the vector of an earlier step.
    XSCBUF();
    MenuItem* written = item(writer.type);
    // If the put did not follow marks, a new mark would say nothing about whether it is made
    // again.
    ASSERT_TRUE(TsPutFollowsMarks(written->itemToAi));
    writer.setUp(written);
    // The order matters: set up, record the put, read the mark, then write. With the mark read
    // last before the write, nothing done by setUp or by the recording can pass for the write's
    // own mark.
    const TsAiPutRecord before = recordedPut(written);
    const std::uint64_t mark = TsItemChangeMark(written);
    writer.write(written);
    // The write must change the put, or the case shows nothing.
    EXPECT_FALSE(recordedPut(written).sameOps(before));
    EXPECT_NE(TsItemChangeMark(written), mark);
  }
}

// The counterpart of the test above. A mark given for an unchanged value would do no harm to the
// data but would cause a needless put after every take.
TEST_F(PutMarksTest, ATakeOfWhatIsHeldGivesNoMark) {
  const struct {
    const char* what;
    int type;
    ItemStep setUp;
    ItemStep take;
  } takes[] = {
      {"a list's value", ITEM_LISTBOX,
       [](MenuItem* item) {
         TsListBoxSetValue(item, "a");
         // The buffer gets the very value the item holds, so the take finds nothing to change.
         TsAiPutTxt("Key", "a");
       },
       ListBoxAiToItem},
      {"a matrix's rows", ITEM_MATRIX,
       [](MenuItem* item) {
         // The rows {"1"} and {"2"} and the vector "1", "2" are the same content for a one-column
         // matrix.
         TsMatrixSetRows(item, {{"1"}, {"2"}});
         TsAiPutTvc("Key", std::vector<std::string>{"1", "2"});
       },
       MatrixAiToItem},
      {"an empty matrix's rows from no key", ITEM_MATRIX, [](MenuItem* item) { TsMatrixSetRows(item, {}); },
       MatrixAiToItem},
  };
  for (const auto& take : takes) {
    SCOPED_TRACE(take.what);
    XSCBUF();
    MenuItem* taken = item(take.type);
    take.setUp(taken);
    // Read after setUp, whose own writes may give marks.
    const std::uint64_t mark = TsItemChangeMark(taken);
    take.take(taken);
    EXPECT_EQ(TsItemChangeMark(taken), mark);
  }
}

// The mark of what the item's put reads, as the dialog's put takes it.
std::uint64_t readMark(const MenuItem* item) {
  // Filled in by TsPutFollowsMarks. A choice box's put depends on its children as well, so the
  // mark of the box alone would miss a change in a button's label.
  MarkedPutReads reads = nullptr;
  EXPECT_TRUE(TsPutFollowsMarks(item->itemToAi, nullptr, &reads));
  // Gives 0 where the put follows no marks at present, as for a radio box without a choice.
  return TsPutReadMark(item, reads);
}

// Compares by TsItemLabel and takes the first match. If there is none the test is marked as failed
// but runs on with nullptr.
MenuItem* childLabelled(const MenuItem* parent, const char* label) {
  for (MenuItem* child = parent->firstChild; child != nullptr; child = child->next)
    if (TsItemLabel(child) == label) return child;
  ADD_FAILURE() << "no child " << label;
  return nullptr;
}

// Returns the chosen child so that calls can be nested: choose(choose(box, "three"), "a") picks
// "three" in the box and then "a" inside it.
MenuItem* choose(MenuItem* item, const char* label) {
  MenuItem* child = childLabelled(item, label);
  TsItemSetChoice(item, child);
  return child;
}

// A box with the buttons "one", "two" and "three", the last holding the
// labels "a" and "b" (a Transparent button once made so).
class BoxMarksTest : public listtest::ListItemFixture {
 protected:
  // Builds the same tree for both kinds of box, with no choice made yet; the tests rely on that.
  MenuItem* box(int type) {
    MenuItem* made = TsMenuItemNew(dialog, type, 0);
    made->ident = {"Key"};
    // Each box takes its own kind of button. Any type but a radio box gets option buttons.
    const int button = type == ITEM_RADIOBOX ? ITEM_RADIOBUTTON : ITEM_OPTIONBUTTON;
    for (const char* label : {"one", "two", "three"}) {
      MenuItem* child = TsMenuItemNew(made, button, 0);
      child->label = {label};
      // Every child has its own key, such as Labelone, so a step can change one label through the
      // buffer without touching the others.
      child->ident = {std::string("Label") + label};
    }
    MenuItem* three = childLabelled(made, "three");
    // Only "three" has children of its own, which makes it the one button whose inner choice can
    // matter.
    for (const char* label : {"a", "b"}) {
      MenuItem* inner = TsMenuItemNew(three, ITEM_LABEL, 0);
      inner->label = {label};
      inner->ident = {std::string("Label") + label};
    }
    return made;
  }
};

// Makes the put of the box look through the chosen button to that button's own choice.
void transparent(MenuItem* item) { EXPECT_EQ(TsMenuItemSetAttrib(item, attrInt(ATTR_TRANSPARENT, 1)), 1); }

TEST_F(BoxMarksTest, EveryWriteThatChangesABoxsPutGivesANewMark) {
  // Several of these writes leave the box itself alone and change a button, or a label inside one.
  // They check that the mark read for the put reaches down to the item that was written.
  const struct {
    const char* what;
    ItemStep setUp;
    ItemStep write;
  } writers[] = {
      {"the choice set", [](MenuItem* box) { choose(box, "one"); },
       [](MenuItem* box) { choose(box, "two"); }},
      {"the label of the button chosen taken", [](MenuItem* box) { choose(box, "one"); },
       [](MenuItem* box) {
         // The key matches the ident that box gives to the button "one"; the label goes from "one"
         // to "uno".
         TsAiPutTxt("Labelone", "uno");
         LabelAiToItem(childLabelled(box, "one"));
       }},
      {"a Transparent choice's own choice set",
       [](MenuItem* box) {
         // Both levels need a choice beforehand, so that the write only moves the inner one from
         // "a" to "b".
         transparent(choose(box, "three"));
         choose(childLabelled(box, "three"), "a");
       },
       [](MenuItem* box) { choose(childLabelled(box, "three"), "b"); }},
      {"a choice made Transparent", [](MenuItem* box) { choose(choose(box, "three"), "a"); },
       [](MenuItem* box) { transparent(childLabelled(box, "three")); }},
      {"the label chosen inside a Transparent choice taken",
       [](MenuItem* box) {
         transparent(choose(box, "three"));
         choose(childLabelled(box, "three"), "a");
       },
       [](MenuItem* box) {
         // The label lies two levels below the box: the box's choice is "three", and the choice of
         // that is "a".
         TsAiPutTxt("Labela", "alpha");
         LabelAiToItem(childLabelled(childLabelled(box, "three"), "a"));
       }},
      {"the label of a dialog's opener chosen inside a Transparent choice",
       [](MenuItem* box) {
         MenuItem* three = choose(box, "three");
         transparent(three);
         MenuItem* opener = choose(three, "b");
         // With its own label empty and a dialog box as child, the opener has only "Opened" to go
         // by. The write then asks TsLogLabel for its label, and this call alone must change the
         // put and the mark.
         opener->label.clear();
         TsMenuItemNew(opener, ITEM_DIALOGBOX, 0)->label = {"Opened"};
       },
       [](MenuItem* box) { TsLogLabel(TsItemChoice(childLabelled(box, "three"))); }},
  };
  // Both kinds of box must pass the same writers, as each has its own put.
  for (const int type : {ITEM_OPTIONMENU, ITEM_RADIOBOX}) {
    for (const auto& writer : writers) {
      SCOPED_TRACE(std::string(writer.what) + (type == ITEM_RADIOBOX ? ", a radio box" : ", an option menu"));
      XSCBUF();
      MenuItem* written = box(type);
      writer.setUp(written);
      // Recorded before the mark is read, because putting a radio box can itself change the item
      // by taking a choice.
      const TsAiPutRecord before = recordedPut(written);
      const std::uint64_t mark = readMark(written);
      // A mark of 0 means that no marks are followed, and comparing against it would prove
      // nothing.
      ASSERT_NE(mark, 0u);
      writer.write(written);
      // The write must change the put, or the case shows nothing.
      EXPECT_FALSE(recordedPut(written).sameOps(before));
      EXPECT_NE(readMark(written), mark);
    }
  }
}

// A radio box with no choice takes one by its children's labels and
// activity when put: its put follows no marks until it has one.
TEST_F(BoxMarksTest, ARadioBoxWithNoChoiceFollowsNoMarks) {
  MenuItem* radio = box(ITEM_RADIOBOX);
  // Nothing has been chosen since box built it, so there is no mark a put could rely on.
  EXPECT_EQ(readMark(radio), 0u);
  // Called for its side effect, with the record thrown away: not executing the puts doesn't keep
  // the radio box from taking its choice.
  recordedPut(radio);
  // The first of the three buttons is taken.
  EXPECT_EQ(TsItemChoice(radio), childLabelled(radio, "one"));
  EXPECT_NE(readMark(radio), 0u);
  MenuItem* option = box(ITEM_OPTIONMENU);
  // An option menu without a choice follows marks from the start; it needs no put to settle one
  // first.
  EXPECT_NE(readMark(option), 0u);
}

}  // namespace
}  // namespace kestra
