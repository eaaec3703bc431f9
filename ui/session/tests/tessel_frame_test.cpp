// TESSEL's frame: interface modes, the parent link's configuration, the help
// file, the File menu, the orderly end and the module information.
#include "ui/session/tessel_frame.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_test_support.hpp"
#include "testsupport/files.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

using sessiontest::SessionFixture;

class TesselFrameTest : public SessionFixture {};

struct InterfaceCase {
  const char* options;
  bool lineMode;
  bool parentLink;
};

TEST_F(TesselFrameTest, TheCommandLineChoosesTheInterfaceAndTheParentLink) {
  const InterfaceCase cases[] = {
      {"", false, false},
      {"/INTERFACE=L", true, false},
      {"/INTERFACE=lin", true, false},
      {"/INTERFACE=LINE", true, false},
      {"/INTERFACE=WINDOW", false, false},
      {"/INTERFACE=WINDOW /PARENT-NETADDR=5", true, false},
      {"/PARENT-NETADDR=5 /PARENT-NODE=host", true, true},
  };
  for (const InterfaceCase& c : cases) {
    SCOPED_TRACE(c.options);
    TearDown();
    SetUp();
    start(c.options);
    EXPECT_TRUE(TsInitialised());
    EXPECT_EQ(TsLineMode(), c.lineMode);
    EXPECT_EQ(TsParentLinkConfigured(), c.parentLink);
    EXPECT_EQ(PeLnkCurrentName(), "Parent");
    int address = -1;
    PeLnkGetInt("net-address", address);
    EXPECT_EQ(address, c.parentLink ? 5 : 0);
    EXPECT_EQ(PeLnkGetText("PARENT-NODE"), c.parentLink ? std::optional<std::string>("host") : std::nullopt);
  }
}

TEST_F(TesselFrameTest, AParentAddressThatIsNoNumberGivesLineModeWithoutAParent) {
  CmdArgStore(ARG_TEXT, 0, 0.0, "PARENT-NETADDR", "abc");
  start("/PARENT-NODE=host");
  EXPECT_TRUE(TsLineMode());
  EXPECT_FALSE(TsParentLinkConfigured());
  int address = -1;
  PeLnkGetInt("net-address", address);
  EXPECT_EQ(address, 0);
}

TEST_F(TesselFrameTest, NetDebugTracesTheLinkIntoTheAddressFile) {
  testsupport::TempFolder folder;
  testsupport::CurrentFolder here(folder);
  start("/PARENT-NETADDR=17 /PARENT-NODE=host /NETDBG");
  EXPECT_TRUE(TsParentLinkConfigured());
  PeLnkSendEvent(PELNK_EVENT_DONE, 0);
  EXPECT_EQ(testsupport::readText(folder / "17.dbg"),
            "PeLnkSendEvent start\nPeLnkSendEvent exit, process not opened\n");
}

TEST_F(TesselFrameTest, TheHelpFileFollowsTheProgramName) {
  EXPECT_EQ(TsDefaultHelpFileName("C:\\APP\\MODELER.EXE"), "C:\\APP\\MODELER.hlp");
  EXPECT_EQ(TsDefaultHelpFileName("a.exe"), "a.exe.hlp");
  EXPECT_EQ(TsDefaultHelpFileName("/opt/korva/bin/modeler"), "/opt/korva/bin/modeler.hlp");

  std::vector<std::string> tried;
  environment.openHelpFile = [&](const std::string& name) {
    tried.push_back(name);
    return false;
  };
  start("/HELPFILE=/nowhere/help.hlp", sessiontest::kDatabaseMenu, "C:\\APP\\MODELER.EXE");
  EXPECT_EQ(tried, (std::vector<std::string>{"/nowhere/help.hlp", "C:\\APP\\MODELER.hlp", "Modeler.hlp"}));
  // The caller sees the application name in place of the program name.
  EXPECT_STREQ(argv[0], "Modeler");
}

TEST_F(TesselFrameTest, TesselsFileEntriesFollowADescribedFileMenuOrMakeTheFirstMenu) {
  start("/INTERFACE=LINE");
  MenuItem* first = TsMenuBarItem()->firstChild;
  ASSERT_EQ(TsItemLabel(first), "File");
  std::vector<std::string> labels;
  for (MenuItem* child = first->firstChild; child != nullptr; child = child->next) {
    labels.push_back(child->type == ITEM_SEPARATOR ? "-" : TsItemLabel(child));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Select Printer...", "-", "Enable Command Line Input",
                                              "Show Clipboard Buttons"}));
  MenuItem* enable = first->firstChild->next->next;
  EXPECT_EQ(enable->cbkAcc, "FileMenuCbk");
  EXPECT_EQ(enable->noLog, 1);
  EXPECT_EQ(enable->graphics, 1);
  EXPECT_EQ(enable->ifAppState, TextList{"NoLinemodeToolbar"});

  TearDown();
  SetUp();
  start("/INTERFACE=LINE",
        "Modeler:\nMenuBar Prompt \"# \" {\n  PullDownMenu \"Edit\" {\n    PushButton \"Undo\"\n  }\n"
        "  PullDownMenu \"File\" {\n    PushButton \"Open\"\n  }\n}\n");
  MenuItem* edit = TsMenuBarItem()->firstChild;
  ASSERT_EQ(TsItemLabel(edit), "Edit");
  MenuItem* file = edit->next;
  ASSERT_EQ(TsItemLabel(file), "File");
  EXPECT_EQ(TsItemLabel(file->firstChild), "Open");
  EXPECT_EQ(file->firstChild->next->type, ITEM_SEPARATOR);
  EXPECT_EQ(TsItemLabel(file->firstChild->next->next), "Select Printer...");
}

TEST_F(TesselFrameTest, TheFileCallbackRequestsTheToolbarStates) {
  int status = 7;
  FileMenuCbk("Fil+Linemode+On+Acc", status);
  EXPECT_EQ(status, 0);
  FileMenuCbk("Fil+Clipboard+On+Acc", status);
  FileMenuCbk("Fil+Other+Acc", status);
  std::vector<std::string> cleared;
  TsAiGetTvc("ClrAppState", cleared);
  EXPECT_EQ(cleared, (std::vector<std::string>{"NoLinemodeToolbar", "NoClipboardToolbar"}));
}

TEST_F(TesselFrameTest, CloseDownThenTerminateLeavesTheProcessRunning) {
  start("/PARENT-NETADDR=5 /PARENT-NODE=host");
  TsCloseDown();
  EXPECT_TRUE(TsTerminated());
  TsTerminate();
  EXPECT_TRUE(exits.empty());
  // The parent was told and removed.
  EXPECT_EQ(PeLnkCurrentName(), std::nullopt);

  TsSessionEndReset();
  TsTerminate();
  EXPECT_EQ(exits, std::vector<int>{0});
}

TEST_F(TesselFrameTest, StartChecksInitialisationAndTheInterface) {
  testing::internal::CaptureStdout();
  TsStart(0, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "PROGRAMMING ERROR: TsInit has not been called before TsStart.\n");
  EXPECT_EQ(exits, std::vector<int>{1});

  exits.clear();
  start("");
  testing::internal::CaptureStderr();
  TsStart(0, nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("windowed interface is not available"),
            std::string::npos);
  EXPECT_EQ(exits, std::vector<int>{1});

  TearDown();
  SetUp();
  int loops = 0;
  environment.lineModeStart = [&] { ++loops; };
  start("/INTERFACE=LINE");
  testing::internal::CaptureStderr();
  TsStart(0, nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "STARTUP ERROR: The event handler did not get control.\n");
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(exits, std::vector<int>{1});
}

int g_startStatus = 0;
void startApplication(std::string_view /*text*/, int& status) { status = g_startStatus; }

TEST_F(TesselFrameTest, TheStartCallbackAnswersItsStatus) {
  start("/INTERFACE=LINE");
  EXPECT_EQ(TsStartApplication(), 0);
  IvkRegister(IvkTextRoutineF(startApplication), "StartApplication", 1);
  g_startStatus = 3;
  EXPECT_EQ(TsStartApplication(), 3);
  g_startStatus = 0;
  EXPECT_EQ(TsStartApplication(), 0);
}

void testProgramVersion(std::string& name, std::string& description, std::string& version,
                        std::string& compilerTag, std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"MODELER", " ", "1.0-00", " ", " ", " 1-JAN-2026"}, name, description, version, compilerTag,
           remark, date);
}

TEST_F(TesselFrameTest, TheVersionRecordNamesTheProgramInTheJournalHeader) {
  start("/INTERFACE=LINE");
  EXPECT_EQ(TsIdentification(), "/opt/korva/bin/modeler");

  REGVRS(testProgramVersion);
  REGVRS(VRTESSELB);
  TsModuleInfo(true);
  EXPECT_EQ(TsIdentification(), "MODELER  1.0-00");
  EXPECT_EQ(TsModuleInfoTexts().subtitle, std::nullopt);
  EXPECT_EQ(TsModuleInfoTexts().update, std::nullopt);
  EXPECT_EQ(TsModuleInfoTexts().accessTime, std::nullopt);

  testsupport::TempFolder folder;
  const std::string file = (folder / "run.jnl").string();
  ASSERT_EQ(TsJnlOpenFile(file, "New"), 1);
  TsJnlClose();
  TsModuleInfo(false);
  ASSERT_TRUE(TsModuleInfoTexts().accessTime.has_value());
  ASSERT_EQ(TsJnlOpenFile(file, "New"), 1);
  TsJnlClose();
  const std::vector<std::string> lines = testsupport::readLines(file);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], "%% Program  : MODELER  1.0-00   1-JAN-2026");
  EXPECT_EQ(lines[3].rfind("%% Computer : ", 0), 0u);
  EXPECT_EQ(lines[4], "%% ");
}

TEST_F(TesselFrameTest, StartSetsTheStateAndFlagAndTheDeviceOfTheFileDialog) {
  start("");
  EXPECT_TRUE(TsCurrentState().empty() || TsCurrentState() == "None");
  EXPECT_EQ(TsAppFlags(), std::vector<std::string>{"AlwaysActive"});
  EXPECT_EQ(TsApplicationName(), "Modeler");
}

std::vector<std::string> g_quitActions;
void quitCallback(const char* text, int& status) {
  g_quitActions.emplace_back(text != nullptr ? text : "");
  status = 0;
}

TEST_F(TesselFrameTest, AForcedExitRunsTheExitItemThenEnds) {
  start("/INTERFACE=LINE");
  TsForcedExit();
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_TRUE(TsTerminated());

  TearDown();
  SetUp();
  g_quitActions.clear();
  start("/INTERFACE=LINE",
        "Modeler:\nMenuBar Prompt \"# \" {\n  PullDownMenu \"Program\" {\n"
        "    PushButton \"Quit\" Exit ActTxt \"Fil+Exit\" CbkAcc QUITCB\n  }\n}\n");
  IvkRegister(IvkTextRoutineC(quitCallback), "QUITCB", 2);
  TsForcedExit();
  EXPECT_EQ(g_quitActions, std::vector<std::string>{"Fil+Exit+Acc"});
  EXPECT_EQ(exits, std::vector<int>{0});
}

void startupInfo(std::string_view /*text*/, int& status) {
  int put = 0;
  XSPTXT("Module", "NOTES", put);
  XSPUND("Version ID", put);
  status = 0;
}

TEST_F(TesselFrameTest, WithoutAVersionRecordTheStartupRoutineGivesTheModule) {
  start("/INTERFACE=LINE");
  IvkRegister(IvkTextRoutineF(startupInfo), "STARTUPINFO", 1);
  TsModuleInfo(true);
  EXPECT_EQ(TsModuleInfoTexts().module, "NOTES");
  EXPECT_EQ(TsModuleInfoTexts().version, std::nullopt);
  EXPECT_EQ(TsIdentification(), "NOTES");
}

}  // namespace
}  // namespace kestra
