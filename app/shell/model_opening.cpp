// The start-up database file dialog's callback and the opening of a model.
#include "app/shell/model_opening.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <string>
#include <vector>

#include "database/paged_file/file_closing.hpp"
#include "analysis/storage/result_identification.hpp"
#include "app/lists/list_states.hpp"
#include "base/command_line.hpp"
#include "base/messages/messages.hpp"
#include "base/program_start.hpp"
#include "base/program_version.hpp"
#include "base/registry.hpp"
#include "base/tables/page_writer.hpp"
#include "base/text/blank_text.hpp"
#include "base/unit_files.hpp"
#include "base/util_helpers.hpp"
#include "database/constants.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/errors.hpp"
#include "database/paged_file/directories.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_scalar.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "graphics/core/device_lists.hpp"
#include "graphics/core/grip_errors.hpp"
#include "model/default_settings.hpp"
#include "model/deletion.hpp"
#include "model/model_database.hpp"
#include "model/presentation_settings.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/model_fields.hpp"
#include "model/sublibrary_loader.hpp"
#include "numerics/machine_constants.hpp"
#include "numerics/numerical_errors.hpp"
#include "results/result_lookup.hpp"
#include "results/results.hpp"
#include "platform/units.hpp"
#include "plots/displays/displays.hpp"
#include "plots/state/life_cycle.hpp"
#include "plots/state/options.hpp"
#include "plots/state/state_check.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

struct OpeningState {
  bool firstCall = true;  // the database package is initialised once per process
  bool open = false;
  bool openedInRun = false;
  // What the opening of an old model changed in memory (a library brought
  // up to date, a damaged record put right) has been noted: it is not the
  // user's work (dsNoteUnsaved).
  bool openingNoted = false;
  // The opening removed a result record left by an analysis cut short: a
  // change the file must receive, so nothing of the opening is noted.
  bool runningResultRemoved = false;
};
OpeningState g_opening;
// The program exit has run (it runs once per process).
bool g_exitDone = false;

// Paths are not cut to a field: a folder of any depth names its model.
constexpr std::size_t kPathWidth = 4096;

struct Version {
  std::string name = std::string(20, ' '), description = std::string(80, ' '), version = std::string(20, ' '),
              compilerTag = std::string(20, ' '), remark = std::string(80, ' '), date = std::string(20, ' ');
  Version() { PRGVER(name, description, version, compilerTag, remark, date); }
};

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

void illegal(std::string_view action) {
  MSGPUT("Callback to S/R CBMPRB is illegal. Action code:");
  MSGPUT(action);
  MSGUSE(5);
}

// "label : value" lines of the reports: a 30-character label, one blank and
// the value.
void reportLine(std::string_view label, std::string_view value) {
  std::string line(label.substr(0, std::min<std::size_t>(label.size(), 30)));
  line.resize(30, ' ');
  MSGPUT(line);
  MSGADDTXT(1, value);
}

bool stateCurrent(std::string_view state) { return XSINQR("APPSTATE", state) != 0; }

int intSetting(std::string_view key) {
  int value = 0;
  DAGEIC(key, value);
  return value;
}

// The database package and the model store say what went wrong, not always
// with the file's name.
void cannotOpen(std::string_view file) {
  MSGPUT("Cannot open the model database file:");
  MSGADDTXT(1, file);
  MSGUSE(2);
}

void closeModel() {
  int ierr = 0;
  DSDBFS(kModelUnit, 1, ierr);
  g_opening.open = false;
}

// The page area is set up once, for the first model the run opens: an old
// model larger than the default area gets an area that holds it.
void initialiseDatabasePackage(const std::string& file, bool isNew) {
  if (!g_opening.firstCall) return;
  SVERRSAV(2, 1, true);
  int version = 0, nbyin = 0, nbyre = 0, nbydp = 0, n80 = 0, mxpag = 0, lnpag = 0;
  DSPARQ(version, nbyin, nbyre, nbydp, n80, mxpag, lnpag);
  int sizia = 0;
  std::error_code error;
  const auto bytes = isNew ? 0 : std::filesystem::file_size(file, error);
  if (!error) sizia = dsPageAreaWordsFor(bytes);
  DSINIT(1, nbyin, nbyre, nbydp, 5, NPMACHI(2), 14, sizia);
  g_opening.firstCall = false;
}

void databaseContents() {
  const auto count = [](ModelField& table) {
    int n = 0;
    if (table.tab() != -1) DSNREC(table.tab(), n);
    return n;
  };
  const auto number = [](int n) {
    std::string text = std::to_string(n);
    return std::string(text.size() < 6 ? 6 - text.size() : 0, ' ') + text;
  };
  MSGPUT(" ");
  MSGPUT("Database contents");
  MSGPUT(" ");
  reportLine("Number of variables          :", number(count(g_variable)));
  MSGUSE(0);
  reportLine("Number of events             :", number(count(g_event)));
  MSGUSE(0);
  reportLine("Number of results            :", number(count(g_result)));
  MSGUSE(0);
}

// The device of the code in the list (DISPLAY-DEFAULT or HARDCOPY-DEFAULT)
// made its default; its name.
std::string deviceName(std::string_view key, int code) {
  std::array<std::string, 1> names = {std::string(20, ' ')};
  std::array<int, 1> codes = {code};
  int n = 0, status = 0;
  DEVLST(key, names, codes, n, status);
  return std::string(trimBlanks(names[0]));
}

// The first display device whose name begins with "X" becomes the current
// one; -1 when the list cannot be had.
int chooseDisplayDevice() {
  std::vector<std::string> names(20, std::string(20, ' '));
  std::vector<int> codes(20, 0);
  int n = 0, status = 0;
  DEVLST("DISPLAY-LIST", names, codes, n, status);
  if (status < 0) return -1;
  for (int i = 0; i < n; ++i) {
    if (names[static_cast<std::size_t>(i)].front() != 'X') continue;
    DACHIC("DISP DEVICE ", codes[static_cast<std::size_t>(i)]);
    deviceName("DISPLAY-DEFAULT", codes[static_cast<std::size_t>(i)]);
    break;
  }
  return 0;
}

std::string methodText(int type, std::string_view methodKey) {
  std::string text(48, ' ');
  PIGEMT("DESC", type, intSetting(methodKey), text);
  return std::string(trimBlanks(text));
}

void analysisOptions() {
  MSGPUT(" ");
  MSGPUT("Analysis options");
  MSGPUT(" ");
  reportLine("Probability analysis         :", methodText(1, "CAL MET PROB"));
  if (stateCurrent("CProcess")) {
    reportLine("First Passage Prob. analysis :", methodText(7, "CAL MET CPRB"));
    reportLine("Crossing rate analysis       :", methodText(2, "CAL MET CRAT"));
  }
  reportLine("Distribution analysis        :", methodText(3, "CAL MET DIST"));
  if (stateCurrent("DProcess")) reportLine("Discrete process analysis    :", methodText(4, "CAL MET DPCD"));
  std::string study = "Off";
  if (intSetting("CAL PAR STUD") == 1) {
    const std::string variable(trimBlanks(daTextValue("PST VAR-PAR")));
    study = variable.empty() ? "Not assigned" : variable.substr(0, 25);
  }
  reportLine("Parameter study              :", study);
  reportLine("Importance factors           :", intSetting("CAL IMP FACT") == 1 ? "On" : "Off");
  const int sensitivity = intSetting("CAL PAR SENS");
  reportLine("Parametric sensitivity       :", sensitivity == 1   ? "Off"
                                               : sensitivity == 2 ? "Selected parameters"
                                                                  : "All parameters");
  MSGUSE(0);
}

constexpr std::array<std::string_view, 13> kValidSetDialogs = {
    "VLD SET CMPNAM ", "VLD SET DISPLAY", "VLD SET DRAWING", "VLD SET GRAPH  ", "VLD SET GRA HIS",
    "VLD SET GRA LIN", "VLD SET GRA PIE", "VLD SET GRA X  ", "VLD SET GRA Y  ", "VLD SET GRA Z  ",
    "VLD SET PLOT   ", "VLD SET PRINT  ", "VLD SET TITLE  "};

}  // namespace

void resetRunSettings() {
  DARSIC("**** RESET ****");
  DARSDC("**** RESET ****");
  DARSRC("**** RESET ****");
  DARSTC("**** RESET ****");
}

namespace {

// Steps 5 on of the opening, on the open database; status 0 or the failing
// call's.
// An analysis cut short by older versions of the program could leave the
// result record of the run in progress, RUNNING_RESULT, in the model: a
// nameless, empty result that no command can name. It is no result of the
// user's and goes at the opening, with its parts; every other record stays.
void removeRunningResult() {
  if (!discardRunningResult()) return;
  g_opening.runningResultRemoved = true;
  MSGPUT("The model held the result of an analysis that was cut short, with no");
  MSGPUT("name and no values (\"" + std::string(RUNNING_RESULT) + "\"): it has been removed.");
  MSGUSE(1);
}

int prepareModel(std::string_view prefix, std::string_view model, bool isNew, std::string_view device,
                 const Version& v) {
  int status = 0;
  PDOPDB(1, kModelUnit, status);
  if (status != 0) return 1;
  DISINI(status);
  if (status != 0) return 1;
  PDLDFULIB(isNew ? 1 : 0, status);
  if (status != 0) return 1;
  PIDFST(prefix, model, NPMACHI(2), kModelUnit, status);
  if (status != 0) return 1;
  if (isNew) {
    for (std::string_view key : kValidSetDialogs) DACHIC(key, -1);
  } else {
    resetRunSettings();
    removeRunningResult();
    databaseContents();
    const std::string result(trimBlanks(daTextValue("RESULT NAME")));
    if (!result.empty() && result != trimBlanks(RUNNING_RESULT)) {
      int ierr = 0;
      PISLRS("INITIALIZE", result, ierr);
      reportLine("Selected result              :", result);
      MSGUSE(0);
    }
    if (intSetting("PLOT DEVICE ") == 13) {
      std::array<std::string, 1> names = {std::string(20, ' ')};
      std::array<int, 1> codes = {0};
      int n = 0, found = 0;
      DEVLST("HARDCOPY-DEFAULT", names, codes, n, found);
      if (found != 0) return found;
      DACHIC("PLOT DEVICE ", codes[0]);
    }
  }
  if ((isNew || (!device.empty() && device.front() == 'X')) && chooseDisplayDevice() != 0) return 1;
  DAINSCFG();
  analysisOptions();
  PGOPTINI();
  PIPRIN(status);
  if (status != 0) return 1;
  PIPRDS("SCREEN", status);
  if (status != 0) return 1;
  DWINIT(trimBlanks(v.name), trimBlanks(v.version), "KORVA PROG VERS TIME", 18, status);
  if (status != 0) return 1;
  MSGLEV(1);
  DWNDIS("GRAPH", trimBlanks(daTextValue("DISPLAY GRAPHNAM")), status);
  if (status != 0) return status;
  if (isNew) {
    std::array<int, 4> placement = {60, 120, 40, 100};
    DWOWWS("PUT", placement, status);
    if (status != 0) return status;
  }
  MSGPUT(" ");
  reportLine("Current display device is    :", deviceName("DISPLAY-DEFAULT", intSetting("DISP DEVICE ")));
  reportLine("Current plot format is       :", deviceName("HARDCOPY-DEFAULT", intSetting("PLOT DEVICE ")));
  MSGPUT(" ");
  MSGUSE(0);
  return 0;
}

// "Initiate+Upd": the banner of the run and the application states of this
// program.
void startRun() {
  const Version v;
  std::string header(10, ' ');
  int status = 0;
  UTARGTXT("HEADER", header, status);
  std::string style = upper(trimBlanks(header));
  if (style.empty()) style = "SHORT";
  bool started = false;
  UTSTART(v.name, v.description, v.version, v.compilerTag, v.remark, v.date, style, started);
  const std::vector<std::string> states = {"Nested", "CProcess", "TProcess", "DProcess", "Unofficial"};
  int stored = 0;
  XSPTVC("SetAppState", states, stored, status);
}

int openFromDialog() {
  std::string prefix(kPathWidth, ' '), model(kPathWidth, ' '), status3(3, ' '), device(15, ' ');
  int status = 0;
  for (auto& [key, field] : {std::pair<const char*, std::string*>{"Prefix", &prefix},
                             {"Model", &model},
                             {"Status", &status3},
                             {"Device", &device}}) {
    XSGTXT(key, *field, status);
    if (status != 0) return 1;
  }
  const bool isNew = upper(trimBlanks(status3)) == "NEW";
  PRGOPN(trimBlanks(prefix), trimBlanks(model), isNew, trimBlanks(device), status);
  if (status != 0) return 1;
  for (std::string_view state : {"Nested", "Unofficial", "CProcess", "TProcess", "DProcess"})
    DACHIC("AppState " + std::string(state), stateCurrent(state) ? 1 : 0);
  for (std::string_view list : {"RESULT-PARSTU", "RESULT-PAR2STU", "EVENT-NOCOND"}) CBLIST(list, status);
  if (isNew) return 0;
  std::vector<std::string> flags;
  if (!trimBlanks(daTextValue("PST VAR-PAR")).empty()) flags.emplace_back("ParStu");
  std::string defaultName(12, ' ');
  PDGEDT("RESULT NAME", defaultName);
  int ierr = 0;
  if (!trimBlanks(defaultName).empty() && PDFIRE("RESULT", defaultName, ierr) != -1)
    flags.emplace_back("DefResult");
  if (!trimBlanks(daTextValue("DISPLAY ACTION")).empty()) flags.emplace_back("Plot");
  int history = 0;
  if (g_his.tab() != -1) DSNREC(g_his.tab(), history);
  if (history > 0) flags.emplace_back("ResInterm");
  if (!flags.empty()) {
    int stored = 0;
    XSPTVC("SetAppFlag", flags, stored, status);
    if (status != 0) return 1;
  }
  if (!g_opening.runningResultRemoved) {
    dsNoteUnsaved(kModelUnit);
    g_opening.openingNoted = true;
  }
  return 0;
}

}  // namespace

bool modelDatabaseOpen() { return g_opening.open; }
bool modelOpenedInRun() { return g_opening.openedInRun; }
void modelDatabaseClosed() { g_opening.open = false; }

void PRGOPN(std::string_view PREFIX, std::string_view MODEL, bool NEW, std::string_view DEVICE, int& STATUS) {
  STATUS = 1;
  const Version v;
  std::string file(kPathWidth, ' ');
  UTCAT3(PREFIX, MODEL, ".mod", file);
  file = std::string(trimBlanks(file));
  initialiseDatabasePackage(file, NEW);
  if (g_opening.open) closeModel();
  g_opening.runningResultRemoved = false;
  int ierr = 0;
  // A new model of an existing one's name moves the old one aside; the user
  // is told, once the new one is made, where it went.
  bool replaced = false;
  if (NEW) {
    std::error_code error;
    replaced = std::filesystem::exists(file, error);
    int mxdir = 100;
    DSDBFO(kModelUnit, JNEW, file, mxdir, ierr);
  } else {
    if (UTACCESS(file.c_str(), "") == 0) {
      MSGPUT("Cannot find the database file:");
      MSGADDTXT(1, file);
      MSGUSE(102);
      return;
    }
    // Whoever runs the program, a file its owner has protected against
    // writing is not changed (opening writes the settings back at exit).
    std::error_code error;
    const auto permissions = std::filesystem::status(file, error).permissions();
    if (!error && (permissions & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
      MSGPUT("The database file is write-protected:");
      MSGADDTXT(1, file);
      MSGUSE(102);
      return;
    }
    int mxdir = 0;
    DSDBFO(kModelUnit, JOLD, file, mxdir, ierr);
  }
  // A file that was not closed properly has been repaired and opens.
  if (ierr != 0 && ierr != kDsNotClosed) {
    cannotOpen(file);
    return;
  }
  g_opening.open = true;
  MSGPUT(" ");
  MSGPUT(NEW ? "Initializing new database    :" : "Opening old database         :");
  MSGADDTXT(1, file);
  MSGUSE(0);
  const int status = prepareModel(PREFIX, MODEL, NEW, DEVICE, v);
  if (status != 0) {
    // Closed again, so that the next try finds the unit free, and back at
    // its last save: a failed opening leaves the file as it was (a new one
    // is removed).
    int ierr = 0;
    dsAbandonFile(kModelUnit, NEW, ierr);
    if (replaced) {
      // The model that the new one was to replace comes back under its name.
      std::error_code error;
      if (!std::filesystem::exists(file, error)) std::filesystem::rename(file + ".bak", file, error);
    }
    g_opening.open = false;
    cannotOpen(file);
    STATUS = status;
    return;
  }
  if (replaced) {
    MSGPUT(file + " existed: kept as " + file + ".bak");
    MSGUSE(0);
  }
  g_opening.openedInRun = true;
  g_opening.openingNoted = false;
  STATUS = 0;
}

bool modelUnchangedSinceOpening(int unit) {
  return g_opening.open && g_opening.openingNoted && dsNothingNewSinceNoted(unit);
}

void prgExitReset() { g_exitDone = false; }

void PRGEXI() {
  if (g_exitDone) return;
  g_exitDone = true;
  int status = 0;
  if (modelDatabaseOpen()) {
    int printStatus = 0;
    DAGEIC("FIL PRT STAT", printStatus);
    if (printStatus > 0) {
      int unit = 0;
      DAGEIC("FIL PRT UNIT", unit);
      // A print file that cannot be closed is said as the print file's own
      // failure, not as the database's, and fails the run below.
      PgClosePrintFile(unit, true);
    }
  }
  // Before a model was opened the drawing library was never started.
  if (!DWWCHK("Initialized", false, false, " ")) DWEXIT();
  if (modelDatabaseOpen()) {
    int unit = kModelUnit;
    DAGEIC("FIL DBS UNIT", unit);
    // The settings of this run only are stored as the next opening sets
    // them, so that a run that printed to a file, say, leaves a model that
    // the next opening does not have to change and write.
    // A run that changed nothing writes nothing, not even what its opening
    // put right in memory (a damaged record of the function library, a
    // header that says the file was not closed): the file is closed as the
    // run found it.
    resetRunSettings();
    const bool unchanged = modelUnchangedSinceOpening(unit);
    int ierr = 0;
    if (unchanged)
      dsAbandonFile(unit, false, ierr);
    else
      DSDBFS(unit, 1, ierr);
    if (ierr != 0) status = ierr;
    modelDatabaseClosed();
    MSGPUT(" ");
    MSGPUT(status == 0 ? "Database file closed" : "Cannot close database file properly");
    MSGUSE(status == 0 ? 0 : 2);
    // The work since the last save is lost: the run has failed.
    if (status != 0) TsSetExitCode(1);
  }
  // A report cut short by a print file that could not be written or closed
  // was said when it happened; the run has not done what it was asked.
  if (PgPrintFileFailed()) TsSetExitCode(1);
  std::string name(20, ' ');
  GETVRS("VERSION_0", "P", name);
  if (trimBlanks(name).empty()) name = "KESTRA";
  MSGPUT(" ");
  MSGPUT("Exit from");
  MSGADDTXT(1, trimBlanks(name));
  MSGPUT(" ");
  MSGUSE(0);
  UTSTOP(name);
}

void CBMPRB(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view action = trimBlanks(ACTION);
  if (action == "Initiate+Upd") {
    startRun();
  } else if (action == "Initiate+Acc") {
    if (openFromDialog() != 0) {
      STATUS = 1;
      // Only a user at a terminal is asked for another file: input from a
      // file or a pipe holds commands for the model, not a file's name.
      if (!platform::unitIsTerminal(5)) {
        MSGPUT("Standard input is not a terminal: no other database file is asked for");
        MSGUSE(2);
        TsSetExitCode(1);
        TsTerminate();
        return;
      }
      XSNTRY(3);
    }
  } else if (action == "Fil+Exit+Acc") {
    PRGEXI();
  } else {
    illegal(action);
    STATUS = 1;
  }
}

}  // namespace kestra
