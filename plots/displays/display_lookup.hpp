// The lookup of a display shared by the routines that name one, and the
// selection saved and restored around a drawing's own work.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Finds the display for ROUTINE: true with ITYPE and ISLOT; false with
// STATUS 4 ("ERROR: ROUTINE called with illegal display type:") or 2 ("There
// is no ... display with name:", "Please call DWNDIS before ROUTINE."), each
// reported at severity 2.
bool pictorFindDisplay(std::string_view ROUTINE, std::string_view TYPE, std::string_view NAME, int& ITYPE,
                       int& ISLOT, int& STATUS);

// The type word of a display type 1..3: "GRAPH", "2D   ", "3D   ".
std::string_view pictorTypeWord(int type);

// The selected display's type word and name; both blank when none is
// selected.
struct PictorSelection {
  std::string type;
  std::string name;
  bool empty() const { return type.find_first_not_of(' ') == std::string::npos; }
};
PictorSelection pictorSaveSelection();
// Selects a saved display again (DWSDIS) when there was one.
void pictorRestoreSelection(const PictorSelection& saved, int& STATUS);

}  // namespace kestra
