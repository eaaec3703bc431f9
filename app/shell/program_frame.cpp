// The program's frame.
#include "app/shell/program_frame.hpp"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "database/paged_file/file_closing.hpp"
#include "app/app_output.hpp"
#include "app/commands/assign/assign_dialogs.hpp"
#include "app/commands/assign/assign_studies.hpp"
#include "app/commands/events/event_callbacks.hpp"
#include "app/commands/functions/function_dialogs.hpp"
#include "app/commands/run/run_dialogs.hpp"
#include "app/commands/run/run_services.hpp"
#include "app/commands/variables/page_support.hpp"
#include "app/commands/variables/variable_dialogs.hpp"
#include "app/dialogs/write_protection.hpp"
#include "app/lists/list_states.hpp"
#include "app/menu/builtin_menu.hpp"
#include "app/menu/command_reference.hpp"
#include "app/displays/commands/display_commands.hpp"
#include "app/displays/dialog/distribution_dialog.hpp"
#include "app/displays/importance/importance_display.hpp"
#include "app/displays/studies/study_displays.hpp"
#include "app/shell/model_opening.hpp"
#include "app/shell/rename_debug.hpp"
#include "base/tables/page_writer.hpp"
#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "base/program_start.hpp"
#include "base/program_version.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/drivers/grip_drivers.hpp"
#include "graphics/drivers/hpgl2.hpp"
#include "graphs/frame/graph_frame.hpp"
#include "graphs/surface/surface_plot.hpp"
#include "plots/state/life_cycle.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"
#include "ui/items/input_field.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/help/help_menu.hpp"
#include "ui/items/item_input.hpp"
#include "ui/lists/list_boxes.hpp"
#include "analysis/form/install.hpp"
#include "app/commands/print/print_callbacks.hpp"
#include "app/commands/settings/settings_dialogs.hpp"
#include "settings_dialogs/set_dialogs.hpp"
#include "app/commands/results/result_callbacks.hpp"
#include "app/object_reports/correlation_report.hpp"
#include "app/object_reports/distribution_report.hpp"
#include "app/object_reports/event_report.hpp"
#include "app/object_reports/function_library_report.hpp"
#include "app/object_reports/function_point_report.hpp"
#include "reports/simulation/distribution_report.hpp"
#include "reports/simulation/mean_value_form_report.hpp"
#include "reports/simulation/sample_tables.hpp"
#include "reports/simulation/simulation_report.hpp"
#include "analysis/simulation/install.hpp"
#include "analysis/system/install.hpp"
#include "base/text/blank_text.hpp"
#include "base/text/string_kit.hpp"
#include "reports/analysis_settings_report.hpp"
#include "base/version_records.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/directories.hpp"
#include "database/settings/settings_scalar.hpp"
#include "model/list_callback.hpp"
#include "model/variables/function_option_assignments.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "numerics/machine_constants.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/callbacks/callback_protocol.hpp"
#include "ui/callbacks/session_end.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/output/xs_status.hpp"
#include "ui/parent_link/parent_link.hpp"
#include "ui/session/tessel_frame.hpp"

namespace kestra {
namespace {

// The callbacks of the menu description in registry order.
constexpr std::array<AppCallback, 61> kCallbacks = {{
    {"CBAOGE", CBAOGE}, {"CBAOTD", CBAOTD}, {"CBASTM", CBASTM}, {"CBASCN", CBASCN}, {"CBASCO", CBASCO},
    {"CBASDP", CBASDP}, {"CBASEX", CBASEX}, {"CBASFO", CBASFO}, {"CBASMV", CBASMV}, {"CBASOB", CBASOB},
    {"CBASPI", CBASPI}, {"CBASPS", CBASPS}, {"CBASP2", CBASP2}, {"CBASRR", CBASRR}, {"CBASRS", CBASRS},
    {"CBASSC", CBASSC}, {"CBASSI", CBASSI}, {"CBASSL", CBASSL}, {"CBASSP", CBASSP}, {"CBASTD", CBASTD},
    {"CBCALC", CBCALC}, {"CBCHEV", CBCHEV}, {"CBCHFU", CBCHFU}, {"CBCHRV", CBCHRV}, {"CBCOPY", CBCOPY},
    {"CBCREV", CBCREV}, {"CBCRFU", CBCRFU}, {"CBCRRV", CBCRRV}, {"CBDEEV", CBDEEV}, {"CBDERE", CBDERE},
    {"CBDERV", CBDERV}, {"CBDESF", CBDESF}, {"CBDFDS", CBDFDS}, {"CBDFFS", CBDFFS}, {"CBDFMF", CBDFMF},
    {"CBDFOP", CBDFOP}, {"CBDFPR", CBDFPR}, {"CBDFRO", CBDFRO}, {"CBDFFU", CBDFFU}, {"CBDISP", CBDISP},
    {"CBDBUG", CBDBUG}, {"CBGET", CBGET},   {"CBLIST", CBLIST}, {"CBMPRB", CBMPRB}, {"CBPLDI", CBPLDI},
    {"CBPLEV", CBPLEV}, {"CBPLOT", CBPLOT}, {"CBPLRE", CBPLRE}, {"CBPRCO", CBPRCO}, {"CBPRCS", CBPRCS},
    {"CBPRDI", CBPRDI}, {"CBPREV", CBPREV}, {"CBPRFU", CBPRFU}, {"CBPRPS", CBPRPS}, {"CBPRRE", CBPRRE},
    {"CBPRRV", CBPRRV}, {"CBPRSP", CBPRSP}, {"CBRENA", CBRENA}, {"CBREPS", CBREPS}, {"CBSLCM", CBSLCM},
    {"CBSAVE", CBSAVE},
}};

// The version records in the order that fixes their registry numbers. The
// graphics utilities' record (GRUT) joins when that library does, before
// FAKEDRW; until then the records after it take lower numbers.
constexpr IvkVersionRoutine kVersionRecords[] = {
    PRGVER,   VRTESSELB, VRRANVARS,  VRDBAUX,   VRTABLOX,  VRTABLOS,  VRDS,      VRFEBASE,
    VRPICTOR, VRSTAGEIO, VRPEERLINK, VRALERTS,  VRHEAPKT,  VRUTILKT,  VRNUMPAK,  VRSOLVA,
    VRSTRKIT, VRINVOKR,  VRFAKEDRW,  VRGRIPSUR, VRGRIPGRA, VRVUZODOV, VRGRIPDRV, VRGRIPDUM, /* GRUT */
};

struct FrameState {
  // The built-in description: the next character's position, -1 before the
  // first and after the end has been given.
  std::size_t builtinPosition = 0;
  bool builtinEnded = false;
  // The file line buffer of the menu file.
  std::array<char, 200> fileLine{};
  std::size_t filePosition = 0;
  bool fileLineEmpty = true;
};
FrameState g_frame;

std::string_view trimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\n' || text[n - 1] == '\r' ||
                   text[n - 1] == '\v' || text[n - 1] == '\f' || text[n - 1] == '\0'))
    --n;
  return text.substr(0, n);
}

}  // namespace

std::span<const AppCallback> appCallbackTable() { return kCallbacks; }

void PRGCBK() {
  for (const AppCallback& cb : kCallbacks) {
    if (cb.routine == nullptr) continue;
    int kind = 1;
    AIRGCB(kind, IvkRoutine(cb.routine), cb.name);
  }
  // A value typed into the variable pages' Value lists is read where it is
  // typed, by the accept's own reader, so that a wrong word is refused there.
  TsSetPFListBoxValueCheck(vardlg::valueEntryRefusal);
  // "help commands ..." and "??" end with the command's reference entry.
  TsHelpSetCommandReference(
      [](const std::string& key) { return AppCommandReferenceByKey(key, TsMainWindowItem()); });
  TsSetPFListBoxValueKind(vardlg::valueEntryKind);
  // The simulations' time limits are processor seconds.
  TsSetFieldUnit([](const std::string& ident) -> std::optional<std::string> {
    static constexpr std::array<std::string_view, 4> kSeconds = {"DirCPU", "AOCPU", "MCCPU", "DPSCPU"};
    if (std::ranges::find(kSeconds, ident) != kSeconds.end()) return std::string("processor seconds");
    return std::nullopt;
  });
  // A command word whose objects do not exist yet says what makes them.
  TsSetUnavailableAdvice([](const TextList& flags) -> std::optional<std::string> {
    static const std::pair<const char*, const char*> kAdvice[] = {
        {"ResAll", "There is no result yet: run an analysis first"},
        {"ResDis", "There is no distribution result yet: run a distribution analysis first"},
        // A Monte Carlo result (or a distribution analysis's) has no importance
        // factors, and it may have replaced the FORM result that had them.
        {"ResImp",
         "The current result has no importance factors: select or run a FORM, SORM, directional, axis "
         "orthogonal or design point simulation result"},
        {"VarAll", "There are no variables yet: create a variable first"},
        {"VarCha", "There are no variables yet: create a variable first"},
        {"EveAll", "There are no events yet: create an event first"},
        {"EveCha", "There are no events yet: create an event first"},
        {"FunSym", "There are no functions yet: create a function first"},
        {"VarDis1D", "There are no variables it can use yet: create a variable first"},
        {"VarDisUni", "There are no variables it can use yet: create a variable first"},
        {"VarDisMD", "There are no variables it can use yet: create a variable first"},
        {"VarGen", "There are no variables it can use yet: create a variable first"},
        {"VarParNu", "There are no variables with parameters yet: create a variable first"},
        {"Var2Un", "There are not two random variables yet: create them first"},
        {"FunSel", "There are no functions yet: create a function or select a library first"},
    };
    for (const auto& [flag, advice] : kAdvice)
      for (const std::string& name : flags)
        if (SkEqualNoCase(name, flag) != 0) return std::string(advice);
    return std::nullopt;
  });
}

void PRGINI() {
  XSSETPRT(1);
  int nstars = 5;
  int mstaru = 5;
  ALERTS(NPMACHI(2), nstars, mstaru);
  MSGDSU(2);
  for (IvkVersionRoutine record : kVersionRecords) REGVRS(record);
  PRGCBK();
  // The Set dialogs' dispatcher is registered after the application's own
  // callbacks.
  DAREGCB();
  // The model store tells the dialogs' lists of every change through the
  // list callback.
  pdSetListCallback(CBLIST);
  installListWaiting();
  // The lists of changeable objects follow the Debug dialog's switch.
  pdSetProtectionTest(PIISWP);
  // The function pages fill their argument lists through the list filler,
  // which takes a function's arguments from the function dialogs.
  setFunctionListFill(CBFILL);
  VariableDialogServices variables;
  variables.fill = CBFILL;
  variables.functionArguments = [](std::string_view variable, std::string_view function,
                                   std::vector<std::string>& names, int& status) {
    names.clear();
    int count = 0;
    PIFLAR(variable, function, " ", 0, kNameListWidth, names, count, status);
    names.resize(status == 0 ? static_cast<std::size_t>(std::max(count, 0)) : 0);
  };
  variables.splineAccept = CBPUSV;
  setVariableDialogServices(std::move(variables));
  // The reports Print Result chooses among by the result's type and method.
  PrintResultReports reports;
  reports.simulation = RPPSIM;
  reports.distribution = [](std::string_view word, int kase, int counter, std::string_view coordinate,
                            int& status) { RPDSIM(word, coordinate, kase, counter, status); };
  reports.oneCoordinate = RPDSI1;
  reports.fractiles = RPMVFM;
  reports.sample = [](std::string_view action, int kase, int& status) { CBPRSA(action, kase, status); };
  // The graphs of a study's results.
  reports.DISPLDIS = DISPLDIS;
  reports.DISPLIMP = DISPLIMP;
  reports.DISPLPS1 = DISPLPS1;
  reports.DISPLPS2 = [](std::string_view kind, std::span<const std::string> names, int cases,
                        std::span<const double> values, std::span<const int> flags, int& status) {
    DISPLPS2(kind, names.empty() ? std::string_view(" ") : std::string_view(names.front()), cases, values,
             flags, status);
  };
  setPrintResultReports(std::move(reports));
  // The model reports the Print menu's dialogs hand their selections to.
  PrintReports model;
  model.RPCORR = [](std::span<const std::string> names, int& status) { RPCORR(names, status); };
  model.RPEVNT = [](std::span<const std::string> names, int& status) { RPEVNT(names, status); };
  model.RPFLIB = [](std::span<const std::string> names, int& status) { RPFLIB(names, status); };
  model.RPDIST = [](int, std::string_view name, int mode, std::span<const double> points, int& status) {
    const std::string names[] = {std::string(name)};
    RPDIST(names, mode, points, status);
  };
  model.RPFVAL = [](std::string_view name, int dim, std::span<const double> values, int& status) {
    RPFVAL(name, dim, values, status);
  };
  model.RPFGRA = [](std::string_view method, std::string_view name, int dim, std::span<const double> values,
                    int& status) {
    std::vector<double> point(values.begin(), values.end());
    RPFGRA(method, name, dim, point, status);
  };
  model.RPSAM1 = [](int kase, int mode, std::span<const double> points, int& status) {
    RPSAM1(kase, mode, points, status);
  };
  model.RPSAMN = [](int kase, std::span<const std::string> entries, int mode, std::span<const double> points,
                    int& status) { RPSAMN(kase, entries, mode, points, status); };
  setPrintReports(std::move(model));
  // The analysis methods the engine's dispatcher calls by name.
  installDesignPointSearch();
  installSystemReliability();
  installSimulationMethods();
  RunServices run;
  run.CBFILL = [](std::string_view object, std::string_view ident, int& status) {
    CBFILL(object, " ", ident, " ", status);
  };
  run.RPANSE = [](int mode, int& status) { kestra::RPANSE(mode, status); };
  setRunServices(std::move(run));
  // The variables and functions that carry function options.
  for (const char* object : {"VarFunOpt", "FUNC-WITH-OPTION"}) {
    setNameListSource(object, [](std::string_view kind, std::string_view, std::vector<std::string>& names) {
      int status = 0;
      PIFLFO(kind == "VarFunOpt" ? "VARIABLE" : "FUNCTION", " ", " ", " ", names, status);
      return status;
    });
  }
  for (const char* object : {"FUNCTION-ARG", "FunArgRSuApp"}) {
    setNameListSource(
        object, [](std::string_view kind, std::string_view name, std::vector<std::string>& names) {
          // The list grows to the function's arguments: a room made
          // for a fixed number of names on every opening of Create
          // Variable cost more than the rest of the definition.
          names.clear();
          int count = 0, status = 0;
          PIFLAR(" ", name, kind == "FunArgRSuApp" ? "RSuApp" : " ", 0, kNameListWidth, names, count, status);
          names.resize(status == 0 ? static_cast<std::size_t>(std::max(count, 0)) : 0);
          return status;
        });
  }
}

void appMenuGetcReset() {
  g_frame.builtinPosition = 0;
  g_frame.builtinEnded = false;
  g_frame.filePosition = 0;
  g_frame.fileLineEmpty = true;
}

int AppMenuGetc(std::FILE* file) {
  if (file != nullptr) {
    FrameState& s = g_frame;
    if (s.fileLineEmpty || s.fileLine[s.filePosition] == '\0') {
      if (std::fgets(s.fileLine.data(), static_cast<int>(s.fileLine.size()), file) == nullptr) return -1;
      s.filePosition = 0;
      s.fileLineEmpty = false;
      // A zero byte inside a line would end it early: the line is read by
      // length, as far as fgets filled it.
    }
    return static_cast<unsigned char>(s.fileLine[s.filePosition++]);
  }
  const std::string_view text = AppMenuText();
  if (g_frame.builtinEnded || g_frame.builtinPosition >= text.size()) {
    g_frame.builtinEnded = true;
    return -1;
  }
  // Bytes as 0 to 255: a Latin-1 byte 0xFF is a character, not the end.
  return static_cast<unsigned char>(text[g_frame.builtinPosition++]);
}

void shellMsgLine(int code, int argument, std::string_view text) {
  if (code < -1) return;
  if (code == -1) {
    std::string piece(trimRight(text));
    piece.push_back('\n');
    TsOutAdd(piece);
    return;
  }
  const int previous = TsOutSetArg(argument);
  TsOutFlush(code);
  TsOutSetArg(previous);
}

void shellBannerLine(int code, std::string_view text) {
  if (code < 0) return;
  if (code == 0) {
    std::string piece(trimRight(text));
    piece.push_back('\n');
    TsOutAdd(piece);
    return;
  }
  TsOutFlush(OUT_INFORMATION);
}

void shellTextWinLine(std::string_view text) {
  // Line and child mode have no print window: its lines are the terminal's.
  std::string line(trimRight(text));
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void installShellOutput() {
  installAppOutput();
  setAppCloseInterface([] { TsCloseDown(); });
  setAppExitRoutine([] { PRGEXI(); });
  setAppHooks(AppHooks{shellMsgLine, shellBannerLine, shellTextWinLine, appWindup});
}

}  // namespace kestra
