// The one instance of PICTORSTATE, the initialised flag, their reset and the
// library's version record.
#include "plots/state/pictor_state.hpp"

#include <algorithm>

#include "base/registry.hpp"
#include "base/text/fixed_text.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/files/plot_files.hpp"
#include "plots/views/views.hpp"

namespace kestra {

namespace {
// Holds the library's shared state and the initialised flag, with the helpers that search the
// value store and bring texts to their stored form. Other routines reach the state by reference
// through pictorState, so a change made by one is seen at once by the next.
PICTORSTATE g_pictor;

// The initialised flag, false at program load.
struct PictorInitialised {
  bool set = false;
};
PictorInitialised g_initialised;
}  // namespace

PICTORSTATE& pictorState() { return g_pictor; }

void pictorReset() {
  // Assigning in place keeps the object's address, so references already taken from pictorState
  // stay valid and see the defaults.
  g_pictor = PICTORSTATE{};
  g_initialised.set = false;
  pictorForgetDevices();
  pictorForgetPlotFile();
  pictorForgetTracker();
}

void DWWINI(int OPT, int& RESULT) {
  if (OPT == 1) {
    g_initialised.set = true;
    RESULT = 0;
    return;
  }
  RESULT = g_initialised.set ? 0 : -1;
}

int pictorSlotLimit(int type) { return type == PICTOR_GRAPH ? PICTOR_GRAPH_SLOTS : PICTOR_ELEMENT_SLOTS; }

int pictorFindValueItem(const PictorValueStore& v, int id, int kind) {
  // The scan ends at VSCNT, so stale entries beyond the count are not found.
  for (int i = 0; i < v.VSCNT; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (v.VSID[k] == id && (kind == 0 || v.VSKIND[k] == kind)) return i;
  }
  return -1;
}

std::string pictorField(std::string_view text, int width) {
  // Cutting comes before trimming, so blanks exposed by the cut go too: "AB  CD" at width 4
  // becomes "AB".
  const std::string_view cut = text.substr(0, std::min(text.size(), static_cast<std::size_t>(width)));
  return std::string(cut.substr(0, static_cast<std::size_t>(STRLNB(cut))));
}

std::string pictorName(std::string_view name) {
  std::string n(name.substr(0, std::min(name.size(), static_cast<std::size_t>(PICTOR_NAME_WIDTH))));
  // The fixed length lets names be compared with plain equality: "MAP" gets 37 blanks.
  n.resize(PICTOR_NAME_WIDTH, ' ');
  return n;
}

void VRPICTOR(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
              std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"PICTOR", " ", "2.3-10", " ", " ", " 8-NOV-2010"}, name, description, version, compilerTag,
           remark, date);
}

}  // namespace kestra
