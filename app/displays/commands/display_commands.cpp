// The Display menu's callbacks (CBDISP, CBPLDI, CBPLEV, CBPLRE) and CBPLOT,
// which draws the remembered display again.
#include "app/displays/commands/display_commands.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands/events/command_support.hpp"
#include "app/commands/results/result_callbacks.hpp"
#include "app/displays/dialog/distribution_dialog.hpp"
#include "app/displays/events/event_display.hpp"
#include "app/displays/functions/function_graphs.hpp"
#include "app/displays/importance/importance_display.hpp"
#include "base/messages/message_state.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_tables.hpp"
#include "plots/files/plot_files.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "plots/files/plot_files.hpp"
#include "settings_dialogs/dialog_items.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

constexpr int kReplayNameWidth = 25;
constexpr int kReplayModeWidth = 50;
constexpr int kReplayActionWidth = 80;
// The most names and study values a replay takes back.
constexpr int kReplayRoom = 5000;
// The fits drawn with the coordinate of a vector-valued result: kept apart
// from the names so that the replay takes the coordinate path again.
constexpr std::string_view kFitsKey = "CB PLOT FITS";

}  // namespace

std::vector<std::string> storedTexts(std::string_view key, int width) {
  const int count = std::min(DANVTA(key), kReplayRoom);
  std::vector<std::string> texts(static_cast<std::size_t>(std::max(count, 0)),
                                 std::string(static_cast<std::size_t>(width), ' '));
  if (texts.empty()) return texts;
  int n = count, status = 0;
  DAGETA(key, 1, n, texts, width, status);
  texts.resize(status < 0 ? 0 : static_cast<std::size_t>(std::clamp(n, 0, count)));
  return texts;
}

std::vector<double> storedValues(std::string_view key) {
  const int count = std::min(DANVDA(key), kReplayRoom);
  std::vector<double> values(static_cast<std::size_t>(std::max(count, 0)), 0.0);
  if (values.empty()) return values;
  int n = count, status = 0;
  DAGEDA(key, 1, n, values, status);
  values.resize(status < 0 ? 0 : static_cast<std::size_t>(std::clamp(n, 0, count)));
  return values;
}

namespace {

// Puts the texts under KEY, or makes KEY undefined when there are none.
bool putTexts(std::string_view key, std::span<const std::string> texts) {
  int status = 0, stored = 0;
  if (texts.empty())
    XSPUND(key, status);
  else
    XSPTVC(key, texts, stored, status);
  return status == 0;
}

// Puts the first of the texts as a single text under KEY, or makes KEY
// undefined when there are none.
bool putFirst(std::string_view key, std::span<const std::string> texts) {
  int status = 0;
  if (texts.empty())
    XSPUND(key, status);
  else
    XSPTXT(key, texts.front(), status);
  return status == 0;
}

// Puts the first COUNT of the values under KEY, or makes KEY undefined when
// COUNT is below 1.
bool putValues(std::string_view key, int count, const std::vector<double>& values) {
  int status = 0, stored = 0;
  if (count < 1) {
    XSPUND(key, status);
  } else {
    const auto n = std::min(static_cast<std::size_t>(count), values.size());
    XSPDVC(key, std::span(values).first(n), stored, status);
  }
  return status == 0;
}

// Fills the key/value buffer with the remembered display's dialog values.
bool fillRemembered() {
  XSCBUF();
  int status = 0;
  double first = 0.0, second = 0.0;
  DAGEDC("CB PARAM VAL", first);
  DAGEDC("CB PARAM VAL2", second);
  XSPDBL("Value", first, status);
  if (status != 0) return false;
  // The second study value is remembered on its own, so that the replay of
  // a study of two parameters finds the step that was shown.
  XSPDBL("Value2", second, status);
  if (status != 0) return false;
  std::array<int, 2> counts = {0, 0};
  int n = 2;
  DAGEIA("CB PARAM IVA", 1, n, counts, status);
  if (status < 0) counts = {0, 0};
  if (!putValues("Values", counts[0], storedValues("CB PARAM VAL")) ||
      !putValues("Values2", counts[1], storedValues("CB PARAM VAL2")))
    return false;
  const std::vector<std::string> names = storedTexts("CB PLOT TVEC", kReplayNameWidth);
  if (!putTexts("Name", names) || !putTexts("Tar", names) || !putFirst("SplVar", names) ||
      !putFirst("Event", names))
    return false;
  std::string mode(kReplayModeWidth, ' ');
  DAGETC("CB DISP MODE", mode);
  XSPTXT("Type", mode, status);
  if (status != 0) return false;
  XSPTXT("Layer", mode, status);
  if (status != 0) return false;
  // A coordinate of a vector-valued result was shown with its fits: the
  // names are the coordinate, and "Name" is not the chooser in use.
  const std::vector<std::string> fits = storedTexts(kFitsKey, 12);
  if (!fits.empty()) {
    if (!putTexts("NameC", names) || !putTexts("DisFit", fits)) return false;
    XSPVLD("Name", 0, status);
    if (status != 0) return false;
  }
  return true;
}

// Restores "DISP DESTINA" on every exit of the replay.
class DestinationKeeper {
 public:
  DestinationKeeper() { DAGEIC("DISP DESTINA", kept_); }
  ~DestinationKeeper() { DACHIC("DISP DESTINA", kept_); }
  DestinationKeeper(const DestinationKeeper&) = delete;
  DestinationKeeper& operator=(const DestinationKeeper&) = delete;

 private:
  int kept_ = 1;
};

}  // namespace

void unknownDisplayItem(std::string_view routine, std::string_view ident, std::string_view action,
                        int status) {
  if (status != -1) return;
  MSGPUT(std::string(routine) + ": Unknown identifier:");
  MSGADDTXT(1, ident);
  MSGPUT("ACTION:");
  MSGADDTXT(1, trimBlanks(action));
  MSGUSE(5);
}

void rememberDisplay(std::string_view action, std::span<const std::string> names,
                     std::span<const std::string> fits) {
  int status = 0;
  DACHTC("DISPLAY ACTION", trimBlanks(action));
  DADELTA("CB PLOT TVEC");
  if (!names.empty()) DAPUTA("CB PLOT TVEC", names, kReplayNameWidth, 1, status);
  DADELTA(kFitsKey);
  if (!fits.empty()) DAPUTA(kFitsKey, fits, 12, 1, status);
  XSSFLG("Plot", status);
}

namespace {

// The console lines of a fatal error of the drawing library that stopped a
// display, when it was not the plot file that could not be written: the
// library's own message text and the routine that reported it.
void tellDrawingStopped(const GripFatalStop& stop) {
  MSGPUT("The drawing library stopped the display:");
  for (const std::string_view line : gripMessageLines(stop.code / 10)) {
    if (line.size() > 4) MSGPUT(trimBlanks(line.substr(4)));
  }
  if (const std::optional<std::string_view> name = gripRoutineName(stop.routine)) {
    MSGPUT("Routine giving error:");
    MSGADDTXT(1, trimBlanks(*name));
  }
}

void displayAction(std::string_view ACTION, int& STATUS);

}  // namespace

void CBDISP(std::string_view ACTION, int& STATUS) {
  // A display that the drawing library cannot finish fails alone: the
  // session goes on with the next command.
  // The messages the display had switched off come back with the stop.
  const auto suppressed = msgControl().suppress;
  try {
    const GripRecoveryScope scope;
    displayAction(ACTION, STATUS);
  } catch (const GripFatalStop& stop) {
    msgControl().suppress = suppressed;
    if (!pictorGiveUpDrawing()) tellDrawingStopped(stop);
    MSGPUT("The display has not been drawn.");
    MSGUSE(2);
    STATUS = 1;
  }
}

namespace {

void displayAction(std::string_view ACTION, int& STATUS) {
  const std::string_view act = trimBlanks(ACTION);
  if (!act.starts_with("Dis+") && !act.starts_with("Plo+")) {
    cmdIllegalAction("CBDISP", ACTION);
    STATUS = 1;
    return;
  }
  // A plot action is routed as the display action it replays.
  const std::string routing = "Dis+" + std::string(act.substr(4));
  if (routing.starts_with("Dis+Dis") || routing.starts_with("Dis+Fit") ||
      routing.starts_with("Dis+Res+Dis")) {
    CBPLDI(routing, STATUS);
  } else if (act.substr(4, 3) == "Fun") {
    CBPLFU(act, STATUS);
  } else if (routing == "Dis+Res+Upd") {
    CBPLRE(routing, STATUS);
  } else if (routing.starts_with("Dis+Eve")) {
    CBPLEV(routing, STATUS);
  } else if (routing == "Dis+Res+Imp+Acc") {
    CBPLRE(routing, STATUS);
  } else if (routing == "Dis+Res+Imp+Val+Acc" || routing.starts_with("Dis+Res+FOP")) {
    CBREPS(routing, STATUS);
  } else {
    cmdIllegalAction("CBDISP", ACTION);
    STATUS = 1;
    return;
  }
  // The print job the display made is told now that its drawing's quiet is
  // over; a page that could not be written fails the display.
  int printed = 0;
  pictorTellPrintJob(printed);
  if (printed != 0) STATUS = 1;
  DACHTC("DISPLAY ORIGIN", "CBDISP");
}

}  // namespace

void CBPLDI(std::string_view ACTION, int& STATUS) { DISPLDIS(ACTION, 0, STATUS); }

void CBPLEV(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const std::string_view act = trimBlanks(ACTION);
  if (act != "Dis+Eve+Acc") {
    cmdIllegalAction("CBPLEV", ACTION);
    STATUS = 1;
    return;
  }
  std::string event(12, ' ');
  int status = 0;
  XSGTXT("Event", event, status);
  if (status == XS_NO_KEY) {
    MSGPUT("No events are selected");
    MSGUSE(102);
    XSNTRY(1);
    STATUS = 1;
    return;
  }
  if (status != 0 && status != XS_TEXT_CUT) {
    unknownDisplayItem("CBPLEV", "Event", ACTION, status);
    STATUS = 1;
    return;
  }
  const std::string layers = alternativesList({"Single", "Multiple"}, 8);
  int layer = 0;
  DADLGA("Layer", "GRA PLO EVEN", 0, 2, layers, layer, status);
  if (status == -1) unknownDisplayItem("CBPLEV", "Layer", ACTION, status);
  if (status != 0 || layer < 1 || layer > 2) {
    STATUS = 1;
    return;
  }
  DISPLEVE(event, status);
  if (status != 0) {
    STATUS = 1;
    return;
  }
  const std::string names[] = {event};
  rememberDisplay(act, names);
  DACHTC("CB DISP MODE", layer == 1 ? "Single  " : "Multiple");
}

void CBPLRE(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  if (trimBlanks(ACTION) != "Dis+Res+Imp+Acc") {
    cmdIllegalAction("CBPLRE", ACTION);
    STATUS = 1;
    return;
  }
  int status = 0;
  DISPLIMP({}, status);
  // A display that could not be made is no display to replay, and the
  // failure is the action's.
  if (status != 0) {
    STATUS = 1;
    return;
  }
  DACHTC("DISPLAY ACTION", "Dis+Res+Imp+Acc");
  XSSFLG("Plot", status);
}

void CBPLOT(std::string_view ACTION, int& STATUS) {
  STATUS = 0;
  const DestinationKeeper keeper;
  const std::string_view act = trimBlanks(ACTION);
  const bool plot = act.find("Plo+") != std::string_view::npos;
  if (plot) DACHIC("DISP DESTINA", 2);
  if (act != "Plo+Acc" && act != "Fil+Plo+Acc" && act != "Dis+Ref+Acc" && act != "Dis+Las+Acc") {
    cmdIllegalAction("CBPLOT", ACTION);
    STATUS = 1;
    return;
  }
  std::string action(kReplayActionWidth, ' ');
  DAGETC("DISPLAY ACTION", action);
  if (trimBlanks(action).empty()) {
    MSGPUT("No display has yet been performed");
    MSGUSE(102);
    STATUS = 1;
    return;
  }
  if (!fillRemembered()) {
    STATUS = 1;
    return;
  }
  // The function display keeps its dialog's choices itself: its refresh
  // draws from them as its plot does, the buffer holding none of them.
  if (plot || action.substr(4, 3) == "Fun") action.replace(0, 3, "Plo");
  int status = 0;
  CBDISP(action, status);
  STATUS = status;
  if (!plot) return;
  if (status == 0) {
    MSGPUT("The display has been written to the plot file.");
    MSGUSE(0);
  } else {
    MSGPUT("Cannot write the display to the plot file.");
    MSGUSE(102);
  }
}

}  // namespace kestra
