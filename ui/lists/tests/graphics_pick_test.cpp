// Graphics pick: the keys the pick callback finds, its answer reported and
// taken by the armed item, the next pickable item armed, the line pick.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/registry.hpp"
#include "list_item_fixture.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/items/input_field.hpp"
#include "ui/lists/graphics_pick.hpp"
#include "ui/output/value_transfer.hpp"

namespace kestra {
namespace {

// What the pick callback saw and what it answers.
struct PickCall {
  // The keys of the call in one string, in the order ident, button, keyboard, position and mode,
  // for example "XA Right Shift 10,20 Graphics".
  std::string keys;
  std::vector<std::string> values;
  std::vector<std::string> descriptions;
  std::string dialog;  // answered in OpenDialog when not empty
};
// The callback is registered as a plain function and cannot capture the fixture, so the tests talk
// to it through this global. SetUp puts a fresh one in place for each test.
PickCall g_pickCall;

// A key that yields no text reads as "-", so it shows up in the compared string instead of
// vanishing from it.
std::string text(const char* key) {
  std::optional<std::string> value;
  TsAiGetTxt(key, value);
  return value.value_or("-");
}

// Copies the keys it finds before it puts its answers. PickHitValue is put even when the vector is
// empty, while PickHitDesc and OpenDialog are put just when a test has set them, so that a test
// can also leave those answers out.
void pickCallback(std::string_view, int& status) {
  int x = 0;
  int y = 0;
  TsAiGetInt("PickX", x);
  TsAiGetInt("PickY", y);
  g_pickCall.keys = text("PickIdent") + " " + text("PickButton") + " " + text("PickKeyboard") + " " +
                    std::to_string(x) + "," + std::to_string(y) + " " + text("PickMode");
  TsAiPutTvc("PickHitValue", g_pickCall.values);
  if (!g_pickCall.descriptions.empty()) TsAiPutTvc("PickHitDesc", g_pickCall.descriptions);
  if (!g_pickCall.dialog.empty()) TsAiPutTxt("OpenDialog", g_pickCall.dialog);
  status = 0;
}

class GraphicsPickTest : public listtest::ListItemFixture {
 protected:
  void SetUp() override {
    ListItemFixture::SetUp();
    IvkReset();
    TsCallbackReset();
    TsPickReset();
    int kind = 1;
    AIRGCB(kind, IvkRoutine(IvkTextRoutineF(pickCallback)), "PICK");
    CallbackEnvironment environment;
    // These two hooks tie the callback protocol to the pick: one puts the pick keys, the other
    // takes the answer. Both turn the status 1 of the pick function into true.
    environment.putPickKeys = [](MenuItem*) { return TsPickPutKeys() == 1; };
    environment.takePick = [](MenuItem*) { return TsPickGetAnswer() == 1; };
    TsSetCallbackEnvironment(environment);
    // The window question is answered with yes, picked lines are collected in lines, and no
    // function to open a dialog is given. The test that needs one installs its own.
    TsInstallPick({[] { return true; }, [this](const std::string& line) { lines.push_back(line); }, nullptr});
    first = pickField("XA");
    // Lies between the two pickable fields and has no cbkPck, so the search for the next pickable
    // item has to pass over it.
    TsMenuItemNew(dialog, ITEM_INPUTFIELD, FIELD_TEXT)->ident = {"NOPICK"};
    second = pickField("XB");
    g_pickCall = PickCall{};
  }
  void TearDown() override {
    TsPickReset();
    TsCallbackReset();
    IvkReset();
    ListItemFixture::TearDown();
  }
  MenuItem* pickField(const std::string& ident) {
    MenuItem* field = TsMenuItemNew(dialog, ITEM_INPUTFIELD, FIELD_TEXT);
    field->ident = {ident};
    field->cbkPck = "PICK";
    return field;
  }

  MenuItem* first = nullptr;
  MenuItem* second = nullptr;
  std::vector<std::string> lines;
};

TEST_F(GraphicsPickTest, PickFillsTheArmedFieldAndArmsTheNext) {
  EXPECT_EQ(TsMenuItemNextPickable(first), second);
  // The search wraps round: after the last pickable field comes the first one again.
  EXPECT_EQ(TsMenuItemNextPickable(second), first);
  struct Case {
    std::vector<std::string> values;
    std::vector<std::string> descriptions;
    const char* reported;
  };
  // Descriptions that do not match the values one for one are dropped.
  const Case cases[] = {{{"N12", "N13", "N14"}, {"node 12", "node 13"}, "Picked: N12\n"},
                        {{"N7"}, {"node 7"}, "Picked: node 7\n"}};
  // Arming once is enough for both cases, as the first pick arms the second field and the second
  // pick arms the first again. The variable armed follows that change.
  TsPickArm(first, PICK_GRAPHICS);
  MenuItem* armed = first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reported);
    shown.clear();
    g_pickCall.values = c.values;
    g_pickCall.descriptions = c.descriptions;
    TsGraPointPicked(7, 10, 20, PICK_RIGHT, PICK_KEYS_SHIFT);
    EXPECT_EQ(g_pickCall.keys, armed->ident.front() + " Right Shift 10,20 Graphics");
    EXPECT_EQ(shown, c.reported);
    // The field takes the first value in both cases, even where the report shows the description:
    // "Picked: node 7" goes with the value N7.
    EXPECT_EQ(TsFieldValue(armed), std::optional<std::string>(c.values.front()));
    EXPECT_EQ(TsPickHitValues(), c.values);
    armed = armed == first ? second : first;
    EXPECT_EQ(TsPickArmed(), armed);
  }
}

TEST_F(GraphicsPickTest, LinePickRunsTheValueAndRearmGoesBack) {
  TsPickArm(first, PICK_GRAPHICS);
  // Arming a second item keeps the first one with its mode, which the rearm below relies on.
  TsPickArm(second, PICK_LINE);
  g_pickCall.values = {"PLOT N3"};
  TsGraPointPicked(3, 1, 2, PICK_LEFT, PICK_KEYS_NONE);
  EXPECT_EQ(g_pickCall.keys, "XB Left None 1,2 Line");
  EXPECT_EQ(lines, std::vector<std::string>{"PLOT N3"});
  // In line mode the value is run as a command line and is not written into the armed field.
  EXPECT_EQ(TsFieldValue(second), std::nullopt);
  // 1 goes back to the item armed before, together with its Graphics mode; 0 leaves nothing armed.
  TsPickRearm(1);
  EXPECT_EQ(TsPickArmed(), first);
  EXPECT_EQ(TsPickMode(), PICK_GRAPHICS);
  TsPickRearm(0);
  EXPECT_EQ(TsPickArmed(), nullptr);
  // Nothing armed, or no window: nothing happens.
  g_pickCall.keys.clear();
  TsGraPointPicked(3, 1, 2, PICK_LEFT, PICK_KEYS_NONE);
  TsPickArm(first, PICK_GRAPHICS);
  TsGraPointPicked(0, 1, 2, PICK_LEFT, PICK_KEYS_NONE);
  // The keys were cleared before both picks, so the empty string shows that neither of them
  // reached the callback.
  EXPECT_EQ(g_pickCall.keys, "");
}

// The dialog the pick callback names opens after the picked line ran, even
// though the line's own callbacks cleared the answers before they called.
TEST_F(GraphicsPickTest, TheDialogNamedByThePickOpensAfterThePickedLine) {
  std::vector<std::string> steps;
  // Replaces the functions installed by SetUp. The lambdas hold the local steps by reference, so
  // no pick may run them after the test body has ended.
  TsInstallPick({[] { return true; },
                 [&](const std::string& line) {
                   // Plays the part of a callback run by the line itself. It clears the answers,
                   // so the dialog name has to be taken out of the buffer before the line is run.
                   TsPutCallbackKeys(first);
                   steps.push_back("line " + line);
                 },
                 [&](const std::string& name) { steps.push_back("dialog " + name); }});
  g_pickCall.values = {"PLOT N3"};
  g_pickCall.dialog = "PlotSetup";
  TsPickArm(second, PICK_LINE);
  TsGraPointPicked(3, 1, 2, PICK_LEFT, PICK_KEYS_NONE);
  EXPECT_EQ(steps, (std::vector<std::string>{"line PLOT N3", "dialog PlotSetup"}));
  // Without an answer naming one, no dialog opens.
  steps.clear();
  g_pickCall.dialog.clear();
  // The item is not armed anew: the line pick before it has left the line mode in force.
  TsGraPointPicked(3, 1, 2, PICK_LEFT, PICK_KEYS_NONE);
  EXPECT_EQ(steps, (std::vector<std::string>{"line PLOT N3"}));
}

TEST_F(GraphicsPickTest, ArmedItemOfAnotherTypeIsReported) {
  MenuItem* toggle = TsMenuItemNew(dialog, ITEM_TOGGLEBUTTON, 0);
  toggle->cbkPck = "PICK";
  g_pickCall.values = {"N1"};
  TsPickArm(toggle, PICK_GRAPHICS);
  TsGraPointPicked(7, 0, 0, PICK_LEFT, PICK_KEYS_CTRL);
  EXPECT_EQ(TsOutPending(),
            "Node of type ToggleButton has been armed ,for pick, but not implemented in TsGraPointPicked\n");
  // The item stays armed although its type cannot take the value; the pick does not move on to
  // another item.
  EXPECT_EQ(TsPickArmed(), toggle);
}

}  // namespace
}  // namespace kestra
