// The results history: the HIS lines a run leaves, added, read in order and
// cleared.
#include "results/result_history.hpp"

#include <algorithm>
#include <array>

#include "database/records/dynamic_arrays.hpp"
#include "base/messages/messages.hpp"
#include "base/text/blank_text.hpp"
#include "database/constants.hpp"
#include "database/records/record_blocks.hpp"
#include "database/records/records.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"

namespace kestra {
namespace {

// The reading position of the history: the record last added or read, under
// the model opening it was read in.
struct HistoryReadState {
  int position = -1;
  long long generation = -1;
};
HistoryReadState g_historyRead;

}  // namespace

void PIHIST(std::string_view OPTION, std::string& TEXT) {
  if (g_historyRead.generation != pdHandleGeneration()) {
    g_historyRead.generation = pdHandleGeneration();
    g_historyRead.position = -1;
  }
  const std::string_view option = trimBlanks(OPTION);
  if (option == "ADD") {
    const std::string_view line = trimBlanks(TEXT);
    const std::array<int, 1> sizes = {static_cast<int>(std::max<std::size_t>(line.size(), 1))};
    const std::array<int, 1> fields = {g_hisTxt.fld()};
    int a = -1;
    int ierr = 0;
    DSRECV(g_his.tab(), 1, sizes, fields, a, ierr);
    if (ierr != 0 || a == -1) return;
    pdPutText(g_hisTxt, a, line, sizes[0]);
    g_historyRead.position = a;
    return;
  }
  if (option == "FIRST" || option == "NEXT") {
    if (option == "FIRST") g_historyRead.position = -1;
    int& position = g_historyRead.position;
    if (position != -1 && !pdIsRecordOf(g_his, position)) position = -1;
    int a = g_historyRead.position;
    DSADAD(g_his.tab(), JALLNX, a);
    if (a == -1) {
      TEXT = pdFixed("***** PIHIST FINISHED *****", 79);
      return;
    }
    g_historyRead.position = a;
    TEXT = pdGetText(g_hisTxt, a, 79);
    return;
  }
  if (option == "CLEAR") {
    DSTCLR(g_his.tab());
    g_historyRead.position = -1;
    return;
  }
  MSGPUT("PIHIST called with illegal option:");
  MSGADDTXT(1, OPTION);
  MSGUSE(5);
}

}  // namespace kestra
