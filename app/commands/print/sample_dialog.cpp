// The Print Result Sample dialog: the sample table of the current simulation
// result in one of five kinds, and for a result object of several
// coordinates the coordinates to print.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands/print/print_callbacks.hpp"
#include "app/commands/print/print_support.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "reports/report_support.hpp"
#include "results/result_lookup.hpp"
#include "ui/output/xs_interface.hpp"

namespace kestra {
namespace {

// Handles the three sorts of action of one dialog: update presets the items, a fill action loads
// one coordinate list, and accept prints. All of them first look up the current result object,
// because its number of coordinates decides what follows. With one coordinate the accept goes
// straight to RPSAM1; with several it reads the entries chosen in the list of the table kind and
// passes them to RPSAMN. The number of points is kept in g_sample between calls.
constexpr int kEntryWidth = 25;
// More coordinates than a result object can have: the stored count is
// damaged.
constexpr int kMaxCoordinates = 5000;

// One list for each table kind, in the order of the kinds given to sampleMode. The accept picks
// from it by position, so the order must not change.
constexpr std::string_view kLists[] = {"VarL", "VarH", "VarA", "VarP", "VarF"};

struct SampleDialogState {
  int points = 20;
};
SampleDialogState g_sample;

struct ResultObject {
  std::string partKey;
  std::string commonKey;
  int coordinates = 1;
};

// Builds both keys from the current result and reads the coordinate count. A result without a
// stored count is treated as having one coordinate; a count below 1 or above kMaxCoordinates gives
// a message and false, which ends every action of the dialog.
bool findObject(int selector, ResultObject& object) {
  int global = 0;
  PIGEIR("GLOBAL EVENT", global);
  const int part = global > 0 ? 1 : 2;
  int type = 0, method = 0;
  PIGEAT(type, method);
  std::string id(15, ' ');
  PIGEMT("ID", type, method, id);
  object.partKey = resultPartKey(trimBlanks(id), part, 0, 0, selector);
  object.commonKey = resultPartKey("COMMON", 0, 0, 0, 0);
  const std::vector<int> count = resultInts(object.partKey, "Number of Coord");
  object.coordinates = count.empty() ? 1 : count.front();
  if (object.coordinates < 1 || object.coordinates > kMaxCoordinates) {
    MSGPUT("The number of coordinates stored with the result is not valid:");
    MSGADDINT(1, object.coordinates);
    MSGUSE(3);
    return false;
  }
  return true;
}

void fillList(const ResultObject& object, std::string_view ident, int& STATUS) {
  const std::vector<std::string> names = resultTexts(object.commonKey, "Object Name", 80);
  if (names.empty()) return void(STATUS = 1);
  const std::string name(trimBlanks(names.front()));
  const std::vector<std::string> coords = resultTexts(object.commonKey, "FunCoo" + name, 12);
  std::vector<std::string> entries;
  // In every list but VarP the object itself can be chosen too, as the first entry.
  if (ident != "VarP") entries.push_back(name.substr(0, kEntryWidth));
  // The coordinates stand below the end of the object's name.
  for (int i = 1; i <= object.coordinates; ++i) {
    // For an object "Beam" with coordinate "x" the entry is four blanks followed by "-x", cut to
    // the entry width.
    std::string entry(name.size(), ' ');
    entry += "-" + std::string(trimBlanks(textAt(coords, i, 12)));
    entries.push_back(entry.substr(0, kEntryWidth));
  }
  int stored = 0, status = 0;
  XSPTVC(ident, entries, stored, status);
  if (status != 0) STATUS = 1;
}

}  // namespace

void sampleDialogReset() { g_sample = SampleDialogState{}; }

void CBPRSA(std::string_view ACTION, int SELECTOR, int& STATUS) {
  STATUS = 0;
  const bool update = ACTION == "Pri+Res+Sam+Upd";
  const bool accept = ACTION == "Pri+Res+Sam+Acc";
  // Stays empty unless the action is a fill; otherwise it views a text in kLists, which outlives
  // the call.
  std::string_view fill;
  for (std::string_view list : kLists)
    if (ACTION == "Pri+Res+Sam+" + std::string(list) + "+Fil") fill = list;
  if (!update && !accept && fill.empty()) return illegalAction("CBPRSA", ACTION, STATUS);

  ResultObject object;
  if (!findObject(SELECTOR, object)) return void(STATUS = 1);
  int status = 0;
  if (update) {
    XSPINT("NoPo", g_sample.points, status);
    // Once a call has failed the remaining lists are skipped, so the first failing status is the
    // one tested below.
    for (std::string_view list : kLists)
      if (status == 0) XSPVLD(list, object.coordinates == 1 ? 0 : -1, status);
    if (status != 0) STATUS = 1;
    return;
  }
  if (!fill.empty()) return fillList(object, fill, STATUS);

  int mode = 0;
  std::vector<double> points;
  if (!sampleMode("CBPRSA", ACTION,
                  {"Low Resolution", "High Resolution", "All Simulations", "Probability", "Fractile"},
                  g_sample.points, mode, points, STATUS))
    return;
  const PrintReports& reports = printReports();
  if (object.coordinates == 1) {
    if (!reports.RPSAM1) return void(STATUS = notAvailable("RPSAM1"));
    return reports.RPSAM1(SELECTOR, mode, points, STATUS);
  }
  // The list of the chosen kind.
  std::string_view list = kLists[0];
  // Mode 0 keeps the first list. A high resolution table of 50 points has mode 50 and reads VarH,
  // while Probability has mode -2 and reads VarP.
  if (mode > 0)
    list = kLists[1];
  else if (mode == -3)
    list = kLists[2];
  else if (mode == -2)
    list = kLists[3];
  else if (mode == -1)
    list = kLists[4];
  int count = 0, longest = 0;
  XSGNVL(list, count, longest, status);
  if (status == kNoEntry || (status == 0 && count <= 0)) {
    MSGPUT("Select coordinate");
    MSGUSE(102);
    return void(STATUS = 1);
  }
  if (status != 0) return void(STATUS = 1);
  // The extra place is for the entry of the object itself, which can stand in the list beside the
  // largest allowed number of coordinates.
  std::vector<std::string> entries(static_cast<std::size_t>(std::min(count, kMaxCoordinates + 1)),
                                   std::string(kEntryWidth, ' '));
  int fetched = 0;
  XSGTVC(list, entries, fetched, status);
  if (status != 0) return void(STATUS = 1);
  entries.resize(static_cast<std::size_t>(std::clamp(fetched, 0, static_cast<int>(entries.size()))));
  if (!reports.RPSAMN) return void(STATUS = notAvailable("RPSAMN"));
  reports.RPSAMN(SELECTOR, entries, mode, points, STATUS);
}

}  // namespace kestra
