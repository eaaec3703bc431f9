// The Debug menu: finding it, showing and hiding it, and the dialog that
// sets the three debug switches, with the dump the buffer switch asks for.
#include "ui/help/debug_menu.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/registry.hpp"
#include "testsupport/ui/menu_test_support.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/help/tests/help_capture.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/item_transfer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

using helptest::WrittenTexts;

// countShow has no fixture to write to, so the count is kept at file level and SetUp sets it back
// to zero for each test.
int g_menuShows = 0;
void countShow(MenuItem*) { ++g_menuShows; }

class DebugMenuTest : public menutest::MenuFixture {
 protected:
  // The callback state, the Debug menu and the XS print switch live outside the fixture, so they
  // are reset on both sides of a test. The base SetUp has to run first because the menu bar hangs
  // under its mainWindow.
  void SetUp() override {
    MenuFixture::SetUp();
    TsCallbackReset();
    TsDebugMenuReset();
    XSSETPRT(0);
    menuBar = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
    menuBar->winShow = countShow;
    TsSetActivityMenuBar(menuBar);
    g_menuShows = 0;
  }
  void TearDown() override {
    TsCallbackReset();
    TsDebugMenuReset();
    XSSETPRT(0);
    MenuFixture::TearDown();
  }

  // Adds the item below menuBar with just a type and a label; a test that needs a hidden menu sets
  // obsolete itself.
  MenuItem* pullDown(const char* label, int type = ITEM_PULLDOWN) {
    MenuItem* item = TsMenuItemNew(menuBar, type, 0);
    item->label = {label};
    return item;
  }

  MenuItem* menuBar = nullptr;
};

// The first search sees an empty menu bar and gives null. The lower-case "debug" is then found
// from the main window, so the label is compared without regard to case.
TEST_F(DebugMenuTest, TheDebugPullDownIsFoundByItsLabel) {
  TsFindDebugMenu(mainWindow);
  EXPECT_EQ(TsDebugMenu(), nullptr);
  pullDown("File");
  MenuItem* debug = pullDown("debug");
  TsFindDebugMenu(mainWindow);
  EXPECT_EQ(TsDebugMenu(), debug);
  // A "Debug" item of another type leaves the choice as it was; a menu bar
  // without one forgets it.
  MenuItem* other = TsMenuItemNew(mainWindow, ITEM_MENUBAR, 0);
  TsMenuItemNew(other, ITEM_MENUBUTTON, 0)->label = {"Debug"};
  TsFindDebugMenu(other);
  EXPECT_EQ(TsDebugMenu(), debug);
  // The same item gets a new label, so this bar no longer holds any "Debug" item and the earlier
  // choice is dropped.
  other->firstChild->label = {"Other"};
  TsFindDebugMenu(other);
  EXPECT_EQ(TsDebugMenu(), nullptr);
}

TEST_F(DebugMenuTest, VisibilityFollowsTheActionAndRefreshesOnChange) {
  int status = 0;
  TsDebugVisCbk("Dbg+Vis+Acc", status);
  EXPECT_EQ(status, 1);  // no Debug menu
  MenuItem* debug = pullDown("Debug");
  // Starting hidden makes the first Vis action a real change, which is what triggers a refresh.
  debug->obsolete = 1;
  TsFindDebugMenu(menuBar);
  struct Case {
    const char* action;
    int status;
    int obsolete;
    int shows;
  };
  // The cases run in order on one item and the show count adds up: the first Vis takes obsolete
  // from 1 to 0 and refreshes, the second changes nothing and stays at 1, and Hid raises it to 2.
  // An unknown or lower-case action gives status 1 and leaves both values alone.
  const Case cases[] = {
      {"Dbg+Vis+Acc", 0, 0, 1}, {"Dbg+Vis+Acc", 0, 0, 1}, {"Dbg+Hid+Acc", 0, 1, 2},
      {"Dbg+Vis+Upd", 1, 1, 2}, {"dbg+vis+acc", 1, 1, 2},
  };
  for (const Case& c : cases) {
    TsDebugVisCbk(c.action, status);
    EXPECT_EQ(status, c.status) << c.action;
    EXPECT_EQ(debug->obsolete, c.obsolete) << c.action;
    EXPECT_EQ(g_menuShows, c.shows) << c.action;
  }
  TsDebugVisCbk(nullptr, status);
  EXPECT_EQ(status, 1);
}

// A key without a text gives "(none)", which differs from the switch texts the dialog test
// expects.
std::string textOf(const char* key) {
  std::optional<std::string> text;
  TsAiGetTxt(key, text);
  return text.value_or("(none)");
}

TEST_F(DebugMenuTest, TheDialogShowsAndSetsTheThreeSwitches) {
  TsSetCallbackTraceLevel(2);
  XSSETPRT(1);
  TsSetBufferDump(2);
  XSCBUF();
  // A start value that is neither result shows that the callback itself writes the 0.
  int status = 5;
  TsDebugCbkCbk("Dbg+Cbk+Upd", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(textOf("Header"), "All");
  EXPECT_EQ(textOf("XSPr"), "Error");
  EXPECT_EQ(textOf("Buffer"), "To TESSEL");

  // Accept turns the texts back into levels: Off gives 0, Error gives 1 and All gives 3, so the
  // trace level falls from 2 and the dump switch rises from 2 while the print switch keeps its 1.
  TsAiPutTxt("Header", "Off");
  TsAiPutTxt("XSPr", "Error");
  TsAiPutTxt("Buffer", "All");
  WrittenTexts written;
  TsDebugCbkCbk("Dbg+Cbk+Acc", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(TsCallbackTraceLevel(), 0);
  EXPECT_EQ(TsXsPrint(), 1);
  EXPECT_EQ(TsBufferDump(), 3);
  EXPECT_EQ(written.all(),
            "Setting Callback Header Debug option to: Off\nSetting data buffer dump switch to: All\n");

  written.texts.clear();
  // A missing key and an unknown word are both reported and leave their switches at 1 and 3. The
  // fields are handled one by one, so the valid Header is still applied.
  TsAiRemove("XSPr");
  TsAiPutTxt("Buffer", "Sometimes");
  TsAiPutTxt("Header", "Error");
  TsDebugCbkCbk("Dbg+Cbk+Acc", status);
  EXPECT_EQ(written.all(),
            "Setting Callback Header Debug option to: Error\nCannot get XS print switch\n"
            "Cannot get data buffer dump switch\n");
  EXPECT_EQ(TsXsPrint(), 1);
  EXPECT_EQ(TsBufferDump(), 3);

  written.texts.clear();
  TsDebugCbkCbk("Dbg+Cbk+Pck", status);
  EXPECT_EQ(status, 1);
  TsDebugCbkCbk(nullptr, status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(written.all(),
            "TsDebugCbkCbk called with illegal Action: Dbg+Cbk+Pck\n"
            "TsDebugCbkCbk called with NULL Action text\n");
}

TEST_F(DebugMenuTest, TheCallbacksAreCalledByName) {
  IvkReset();
  TsRegisterDebugCallbacks();
  pullDown("Debug")->obsolete = 1;
  TsFindDebugMenu(menuBar);
  EXPECT_EQ(TsCallByName("TsDebugVisCbk", "Dbg+Vis+Acc"), 0);
  EXPECT_EQ(TsDebugMenu()->obsolete, 0);
  // The callback's status comes back as the result of the call by name, so an unknown action gives
  // 1.
  EXPECT_EQ(TsCallByName("TsDebugCbkCbk", "Dbg+Cbk+Xyz"), 1);
  IvkReset();
}

TEST_F(DebugMenuTest, TheBufferIsDumpedAfterTheTransfersTheSwitchNames) {
  TsItemTransferServicesReset();
  TsInstallBufferDump();
  ASSERT_TRUE(TsItemTransferServicesInForce().removeKey);  // the other services stay
  XSCBUF();
  TsAiPutInt("Count", 3);
  const auto& after = TsItemTransferServicesInForce().afterTransfer;
  ASSERT_TRUE(after);
  struct Case {
    int dump;
    bool afterPut;
    bool afterTake;
  };
  // The switch values add up: 1 dumps after a put, 2 after a take, and 3 after both.
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
  for (const Case& c : cases) {
    TsSetBufferDump(c.dump);
    for (const int mode : {TRANSFER_PUT, TRANSFER_TAKE}) {
      // The dump goes to standard output and not through the pending output, so WrittenTexts could
      // not catch it.
      testing::internal::CaptureStdout();
      after(mode);
      const std::string out = testing::internal::GetCapturedStdout();
      const bool wanted = mode == TRANSFER_PUT ? c.afterPut : c.afterTake;
      EXPECT_EQ(out.find(" INT Count 3") != std::string::npos, wanted) << c.dump << " " << mode;
    }
  }
  // Takes the dump hook out again, so transfers in later tests do not run it.
  TsItemTransferServicesReset();
}

}  // namespace
}  // namespace kestra
