// TESSEL's frame: initialisation, the main loops' start, the forced exit, the
// module information and TESSEL's File menu entries.
#include "ui/session/tessel_frame.hpp"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "base/command_line.hpp"
#include "base/installation.hpp"
#include "base/registry.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/dates.hpp"
#include "base/text/string_kit.hpp"
#include "platform/system_info.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/journal/journal_file.hpp"
#include "ui/menu/item_activity.hpp"
#include "ui/menu/menu_reader.hpp"
#include "ui/menu/structural_items.hpp"
#include "ui/output/digit_probe.hpp"
#include "ui/output/field_types.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/parent_link/parent_link.hpp"
#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/session_environment.hpp"

namespace kestra {
namespace {

// Field widths of the module information.
constexpr int kMachineTextWidth = 25;
// Eleven characters of date, one blank and eight of time make 11 + 1 + 8 = 20, so the joined text
// in TsPutVersionInfo fits without being cut.
constexpr int kAccessTimeWidth = 20;

TesselKernel& kernel() { return TsFrameKernel(); }

// The static is built on the first call, so the environment can be installed before anything else
// in the frame has run. Until then each member is empty, and callers test a member before calling
// it.
SessionEnvironment& sessionEnvironment() {
  static SessionEnvironment environment;
  return environment;
}

// Clears status before the lookup, so one status variable can serve several options in a row, as
// in TsInit. An answer counts only when status is still 0 and the text is present.
std::optional<std::string> frameOption(const char* name, int& status) {
  status = 0;
  return CmdArgGetText(name, status);
}

// The text cut to the width, trailing blanks dropped.
std::string fieldText(std::string text, std::size_t width) {
  // Cutting comes before trimming, because the cut can expose new blanks at the end: "ab   cd" at
  // width 4 becomes "ab  " and then "ab".
  if (text.size() > width) text.resize(width);
  return std::string(trimBlanks(text));
}

void putText(const char* key, const std::string& text) {
  int status = 0;
  XSPTXT(key, text, status);
}

// A blank text marks the key as undefined instead of storing blanks, so that takeText clears the
// kept text and TsModuleInfo sees it as missing.
void putTextOrUndefined(const char* key, const std::string& text) {
  int status = 0;
  if (trimBlanks(text).empty()) {
    XSPUND(key, status);
  } else {
    XSPTXT(key, text, status);
  }
}

// The kept text of one key: its value as text when the key is present (none
// when it is undefined); the old text when the key is absent.
void takeText(const char* key, std::optional<std::string>& kept) {
  // An absent key returns before kept is touched. This is how a version-only gathering leaves the
  // machine and user texts of an earlier full one in place.
  if (TsAiIsPresent(key) != 1) return;
  int status = 0;
  std::optional<std::string> text = TsAiGetValAsText(key, FIELD_TEXT, status);
  kept = status == 0 ? std::move(text) : std::nullopt;
}

// The parent link's part of the orderly end.
void closeParentLink() {
  // TsInit registers this step in both interface modes, so the flag set by configureParentLink
  // decides whether there is a link to end.
  if (!kernel().parentLink) return;
  PeLnkSet("Parent");
  // The parent is told of the end before the link is closed and deleted; afterwards there would be
  // no link to send it over.
  PeLnkSendEvent(PELNK_EVENT_CHILD_ENDS, 0);
  int opened = 0;
  PeLnkGetInt("OPENED", opened);
  // A link that never opened has nothing to close.
  if (opened != 0) PeLnkClose();
  PeLnkDelete("Parent");
}

// All or nothing: the address must read as an integer and both texts must be there before any link
// setting is made. On an early return parentLink is not set, though the program stays in line
// mode.
void configureParentLink() {
  int status = 0;
  const int address = CmdArgGetInt("PARENT-NETADDR", status);
  if (status != 0) return;
  const std::optional<std::string> addressText = frameOption("PARENT-NETADDR", status);
  if (status != 0 || !addressText) return;
  const std::optional<std::string> node = frameOption("PARENT-NODE", status);
  if (status != 0 || !node) return;
  PeLnkSetInt("net-address", address);
  PeLnkSetText("parent-node", *node);
  if (CmdArgIsSet("NETDBG") != 0 || CmdArgIsSet("NETDEBUG") != 0) {
    // The debug file is named after the address as it was typed: PARENT-NETADDR=4711 gives
    // "4711.dbg".
    PeLnkSetText("debug-file", *addressText + ".dbg");
  }
  kernel().parentLink = true;
}

void openHelp(const std::string& name) {
  const SessionEnvironment& env = TsSessionEnvironment();
  if (env.openHelpFile) env.openHelpFile(name);
}

// Unlike openHelp it passes the answer on, since TsInit tries the default name only when this one
// fails. An empty environment member counts as a failure.
bool tryHelp(const std::string& name) {
  const SessionEnvironment& env = TsSessionEnvironment();
  return env.openHelpFile && env.openHelpFile(name);
}

void buildItemTree() {
  TesselKernel& k = kernel();
  const SessionEnvironment& env = TsSessionEnvironment();
  k.root = TsMenuTreeNew();
  k.mainWindow = TsMainWindowOf(k.root.get());
  TsInstallJnlDbsDialog();
  // Without a built-in description the reader gets an empty text, not an empty function it could
  // not call.
  k.menuBar = TsReadMenuDescription(k.mainWindow, env.menuSource ? env.menuSource : menuTextReader(""));
  if (env.addHelpEntries) env.addHelpEntries(k.mainWindow);
  // Needs k.menuBar, which the read above sets; with a null menu bar it adds nothing.
  TsAddFileMenu();
  if (env.locateDebugMenu) env.locateDebugMenu(k.mainWindow);
  // The last of the help file attempts, made here because the root's label is known only after the
  // description is read. A root labelled Notes tries "Notes.hlp"; a file opened earlier stays, as
  // the help module opens one only while none is open.
  openHelp(TsItemLabel(k.root.get()) + ".hlp");
}

// The entries share one accept callback, FileMenuCbk, which tells them apart by the action text
// given here. Changing an actTxt means changing the matching test there too. An empty appState
// leaves the application-state condition off.
MenuItem* newMenuButton(MenuItem* pullDown, const std::string& label, const std::string& actTxt,
                        const std::string& appState) {
  MenuItem* button = TsMenuItemNew(pullDown, ITEM_MENUBUTTON, 0);
  button->label = {label};
  TsMenuItemSetAttrib(button, attrText(ATTR_ACTTXT, actTxt));
  TsMenuItemSetAttrib(button, attrText(ATTR_CBKACC, "FileMenuCbk"));
  TsMenuItemSetAttrib(button, attrInt(ATTR_NOLOG, 1));
  TsMenuItemSetAttrib(button, attrInt(ATTR_GRAPHICS, 1));
  if (!appState.empty()) TsMenuItemSetAttrib(button, attrTexts(ATTR_IFAPPSTATE, {appState}));
  return button;
}

bool endsWith(std::string_view text, std::string_view end) {
  // The length is tested first because the subtraction is unsigned: for a text shorter than the
  // ending it would wrap round and substr would throw.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

void TsSetSessionEnvironment(SessionEnvironment environment) {
  sessionEnvironment() = std::move(environment);
}

// Gives a reference to the one stored environment, not a copy, so a caller that keeps it sees
// whatever is installed later.
const SessionEnvironment& TsSessionEnvironment() { return sessionEnvironment(); }

void VRTESSELB(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"TESSELB", "KORVA User Interface Environment", "3.3-15", " ", " ", " 8-NOV-2010"}, name,
           description, version, compilerTag, remark, date);
}

std::string TsDefaultHelpFileName(std::string_view programName) {
  std::string name(programName);
  // "notes.exe" has 9 characters and gives "notes.hlp", while "abc.exe" has only 7 and gives
  // "abc.exe.hlp". The search finds the first match, so "my.exe.exe" becomes "my.hlp".
  if (name.size() >= 8) {
    const int at = SkFindNoCase(".exe", name);
    if (at >= 0) name.resize(static_cast<std::size_t>(at));
  }
  return name + ".hlp";
}

// The order matters: the interface mode decides whether the parent link is configured, the module
// information gives the name for the argument file, and the item tree must stand before the
// application name and the walker can be set.
void TsInit(int argc, char** argv) {
  TesselKernel& k = kernel();
  const SessionEnvironment& env = TsSessionEnvironment();
  // Copied now, because argv[0] is pointed at the application name further down.
  k.programName = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "";

  int status = 0;
  const std::optional<std::string> interface = frameOption("INTERFACE", status);
  // The mere presence of PARENT-NETADDR selects line mode, even when its value is no integer and
  // the link is therefore not configured.
  k.lineMode = (status == 0 && interface && SkAbbrevMatch("LINE", *interface) != 0) ||
               CmdArgIsSet("PARENT-NETADDR") != 0;

  PeLnkSet("Parent");
  if (k.lineMode) configureParentLink();
  TsAddCloseDownStep(closeParentLink);

  TsRegisterTesselCallbacks();
  if (env.registerDebugCallbacks) env.registerDebugCallbacks();
  TsModuleInfo(true);
  // Uses the module name just gathered, or the program name when no module text was found, so
  // TsModuleInfo has to run first.
  CmdArgReadFile(k.info.module.value_or(k.programName));
  TsOutInit(k.programName, 1);
  TsOutSetListener(TsJnlCommentLogger);
  TsDigitProbe();

  const std::optional<std::string> helpFile = frameOption("HELPFILE", status);
  if (!(helpFile && tryHelp(*helpFile))) openHelp(TsDefaultHelpFileName(k.programName));

  TsSetState("None", false);
  TsSetAppFlags({"AlwaysActive"}, false);
  buildItemTree();

  k.applicationName = TsItemLabel(k.root.get());
  if (k.applicationName.empty()) k.applicationName = k.programName;
  // argv[0] now points into the string held by the kernel. Assigning applicationName again, or
  // resetting the kernel, would leave that pointer invalid.
  if (argc > 0 && argv != nullptr) argv[0] = k.applicationName.data();

  if (env.calculatorInit) env.calculatorInit();
  if (env.walkerReset) env.walkerReset(k.mainWindow);
  if (k.lineMode) TsPagerInit(k.programName, 0);
  if (!k.lineMode && env.windowedStart) env.windowedStart(argc, argv);
  // Set last, so TsStart refuses to run until every step above has been done.
  k.initialised = true;
}

void TsStart(int /*argc*/, char** /*argv*/) {
  const TesselKernel& k = kernel();
  const SessionEnvironment& env = TsSessionEnvironment();
  if (!k.initialised) {
    std::fputs("PROGRAMMING ERROR: TsInit has not been called before", stdout);
    std::fputs(" TsStart.\n", stdout);
    std::fflush(stdout);
    TsExit(1);
    // TsExit can come back when the exit hook lets the process go on, so each call here is
    // followed by a return or the end of the function.
    return;
  }
  if (k.lineMode) {
    if (env.lineModeStart) env.lineModeStart();
  } else if (env.windowedMainLoop) {
    env.windowedMainLoop();
    // The loop ends when the session has ended and the exit hook let the
    // process go on (a test that runs the program in its own process).
    if (TsTerminated()) return;
  } else {
    std::fputs(
        "The windowed interface is not available in this build of the program: "
        "start it with /INTERFACE=LINE.\n",
        stderr);
    std::fflush(stderr);
    TsExit(1);
    return;
  }
  // Reached when line mode has no start function or that function returned, and when the windowed
  // loop returned although the session had not terminated.
  std::fputs("STARTUP ERROR: The event handler did not get control.\n", stderr);
  std::fflush(stderr);
  TsExit(1);
}

void TsForcedExit() {
  if (MenuItem* exit = TsExitItem()) TsActivate(1, exit);
  TsTerminate();
}

// VERSION_0 is preferred to STARTUPINFO. Either way the texts pass through the buffer under fixed
// keys and are then taken into k.info, so the code below does not depend on which routine supplied
// them.
void TsModuleInfo(bool versionOnly) {
  TesselKernel& k = kernel();
  const IvkRoutine version = IvkLookup("VERSION_0");
  if (version) {
    XSCBUF();
    TsPutVersionInfo(versionOnly, version);
  } else if (IvkLookup("STARTUPINFO")) {
    XSCBUF();
    int status = 0;
    IvkCallByName("STARTUPINFO", " ", status);
    // A failing STARTUPINFO leaves the kept texts, the identification and the journal's module
    // information as they were.
    if (status != 0) return;
  } else {
    k.identification = k.programName;
    return;
  }
  TsModuleTexts& info = k.info;
  takeText("Module", info.module);
  takeText("Subtitle", info.subtitle);
  takeText("Version ID", info.version);
  takeText("Version Date", info.versionDate);
  takeText("Impl Update", info.update);
  takeText("Access Time", info.accessTime);
  takeText("Computer", info.computer);
  takeText("Oper System", info.system);
  takeText("Installation", info.installation);
  takeText("User Name", info.user);
  if (TsAiIsPresent("CPU Id") == 1) {
    int cpu = 0;
    if (TsAiGetInt("CPU Id", cpu) == 0) info.processor = cpu;
  }
  // Module and version are joined by two blanks, so "Notes" with version "1.2" gives "Notes  1.2".
  // A missing version leaves the module alone, and a missing module gives the program name.
  k.identification = info.module ? *info.module + (info.version ? "  " + *info.version : "") : k.programName;
  TsJnlSetModuleInfo(JournalModuleInfo{info.user.value_or(""), info.module.value_or(""),
                                       info.version.value_or(""), info.versionDate.value_or(""),
                                       info.installation.value_or(""), info.computer.value_or(""),
                                       info.system.value_or("")});
}

void TsPutVersionInfo(bool versionOnly, IvkRoutine versionRoutine) {
  // The routine receives blank fields already at their full record widths; fieldText removes the
  // padding it leaves.
  std::string name(VRS_NAME_WIDTH, ' ');
  std::string description(VRS_DESCRIPTION_WIDTH, ' ');
  std::string version(VRS_VERSION_WIDTH, ' ');
  std::string compilerTag(VRS_COMPILER_WIDTH, ' ');
  std::string remark(VRS_REMARK_WIDTH, ' ');
  std::string date(VRS_DATE_WIDTH, ' ');
  IVKCALLVR(versionRoutine, name, description, version, compilerTag, remark, date);
  putText("Module", fieldText(name, VRS_NAME_WIDTH));
  putTextOrUndefined("Subtitle", fieldText(description, 80));
  putText("Version ID", fieldText(version, VRS_VERSION_WIDTH));
  putText("Version Date", fieldText(date, VRS_DATE_WIDTH));
  putTextOrUndefined("Impl Update", fieldText(compilerTag, VRS_COMPILER_WIDTH));
  // Stopping here leaves the machine and user keys unput.
  if (versionOnly) return;

  // The installation text names the computer after the installation's own
  // name; the two go to their own keys.
  std::string installation(INSTALLATION_TEXT_WIDTH, ' ');
  std::string processor(10, ' ');
  std::string system(INSTALLATION_TEXT_WIDTH, ' ');
  bool upperCase = false;
  UTINSTINF(installation, processor, system, upperCase);
  std::string site(trimBlanks(installation));
  const std::string computer = platform::computerName(64).value_or("");
  // The size test must be strictly greater, so that a character exists before the computer name to
  // be checked for a blank. With computer "host1", "Site host1" is cut to 10 - 5 - 1 = 4
  // characters, "Site", while "Labhost1" stays whole.
  if (!computer.empty() && site.size() > computer.size() &&
      site.compare(site.size() - computer.size(), computer.size(), computer) == 0 &&
      site[site.size() - computer.size() - 1] == ' ') {
    site.resize(site.size() - computer.size() - 1);
  }
  // The configuration answers "," for an installation it does not name.
  if (site == ",") site.clear();
  std::string day(11, ' ');
  std::string time(8, ' ');
  UTDATE(day);
  UTTIME(time);
  putText("Access Time", fieldText(day + " " + time, kAccessTimeWidth));
  putText("Computer", fieldText(computer, kMachineTextWidth));
  putText("Oper System", fieldText(system, kMachineTextWidth));
  putText("Installation", fieldText(site, kMachineTextWidth));
  // Starts at 0, so a defined number is put even when the processor text yields none.
  int cpu = 0;
  SkToInt(std::string(trimBlanks(processor)), cpu);
  int status = 0;
  XSPINT("CPU Id", cpu, status);
  std::string user(USER_NAME_WIDTH, ' ');
  UTUSERNM(user);
  putText("User Name", fieldText(user, USER_NAME_WIDTH));
}

int TsStartApplication() {
  if (!IvkLookup("StartApplication")) return 0;
  MenuItem* mainWindow = kernel().mainWindow;
  XSCBUF();
  TsPutCallbackKeys(mainWindow);
  const int status = TsCallByName("StartApplication", " ");
  // A failing callback ends here: its answers are not read back and no dialog is opened.
  if (status != 0) return status;
  TsGetCallbackKeys(mainWindow);
  const SessionEnvironment& env = TsSessionEnvironment();
  const std::string& name = TsCallbackAnswers().openDialog;
  if (!kernel().lineMode && env.openDialog && !name.empty()) {
    // A name that matches no dialog is ignored, and the status is still 0.
    if (MenuItem* dialog = TsDialogFind(name)) env.openDialog(dialog);
  }
  return 0;
}

void TsAddFileMenu() {
  TesselKernel& k = kernel();
  MenuItem* menu = k.menuBar;
  // Leaves before the callback is registered as well, so without a menu bar FileMenuCbk is not
  // made known by name.
  if (menu == nullptr) return;
  MenuItem* file = nullptr;
  for (MenuItem* child = menu->firstChild; child != nullptr; child = child->next) {
    // The loop does not stop at a match, so with several "File" pull-downs the last one gets the
    // entries.
    if (child->type == ITEM_PULLDOWN && TsItemLabel(child) == "File") file = child;
  }
  if (file != nullptr) {
    TsMenuItemNew(file, ITEM_SEPARATOR, 0);
  } else {
    file = TsMenuItemNew(menu, ITEM_PULLDOWN, 0);
    file->label = {"File"};
    // The new pull-down is unlinked and put back after nullptr, which makes it the first menu.
    // release() hands ownership from the unlinked pointer to the insertion.
    TsMenuItemInsertAfter(menu, nullptr, TsMenuItemUnlink(file).release());
  }
  IvkRegister(IvkTextRoutineC(FileMenuCbk), "FileMenuCbk", 2);
  newMenuButton(file, "Select Printer...", "Fil+Pri+Set", "");
  MenuItem* separator = TsMenuItemNew(file, ITEM_SEPARATOR, 0);
  // Carries both states because the separator belongs to the two entries below, each of which
  // depends on one of them.
  TsMenuItemSetAttrib(separator, attrTexts(ATTR_IFAPPSTATE, {"NoClipboardToolbar", "NoLinemodeToolbar"}));
  newMenuButton(file, "Enable Command Line Input", "Fil+Linemode+On", "NoLinemodeToolbar");
  newMenuButton(file, "Show Clipboard Buttons", "Fil+Clipboard+On", "NoClipboardToolbar");
}

void FileMenuCbk(const char* actionText, int& status) {
  status = 0;
  const std::string_view text = actionText != nullptr ? actionText : "";
  // Only the end is compared, so anything may stand before it. "+Acc" follows the entry's own
  // text: "Fil+Linemode+On" arrives as "Fil+Linemode+On+Acc". A null or unknown text does nothing.
  if (endsWith(text, "Fil+Linemode+On+Acc")) {
    TsReqClrAppState("NoLinemodeToolbar");
  } else if (endsWith(text, "Fil+Clipboard+On+Acc")) {
    TsReqClrAppState("NoClipboardToolbar");
  } else if (endsWith(text, "Fil+Pri+Set+Acc")) {
    const SessionEnvironment& env = TsSessionEnvironment();
    if (env.selectPrinter) env.selectPrinter(kernel().mainWindow);
  }
}

int TsJnlOpen(MenuItem* root) {
  // Gathers the full information first, so the journal module has the user, installation and
  // computer before the file is opened.
  TsModuleInfo(false);
  const std::string file = TsJnlDbsFilename(root) + TsJnlExtension();
  return TsJnlOpenFile(file, TsJnlDbsStatus(root));
}

void TsFrameReset() {
  TsJnlDbsReset();
  // Replacing the kernel drops the item tree it owns, so item pointers taken before the reset must
  // not be used again. The session environment is not reset here.
  kernel() = TesselKernel{};
}

}  // namespace kestra
