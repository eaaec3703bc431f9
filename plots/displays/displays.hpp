// The named displays of PICTOR: creating (DWNDIS), putting back to the
// initial state (DWIDIS) and selecting (DWSDIS). A display is named by its
// type word ("GRAPH", "2D", "3D", exactly) and a name of 40 characters.
//
// Not yet here: the view-extent tracker and the view position of a display
// (set on initialising and selecting it) and the widening of its working
// window to its viewport's aspect with the package's window and viewport set
// from it; selecting a display now restores its transformation and makes its
// working window the current window.
#pragma once

#include <string_view>

namespace kestra {

// Creates a display in the next free slot of its type and initialises it.
// STATUS (in: normally 0): 0 done; 1 no free slot ("No more", TYPE,
// "displays available. Cannot initialize new display.", severity 2); 4 bad
// type word; 6 a display of the type already has the name; otherwise the
// status of DWIDIS.
void DWNDIS(std::string_view TYPE, std::string_view NAME, int& STATUS);

// Puts an existing display back to its initial state: viewport, frame and
// working window, transformation, character size, font, line type, object
// colours and primitive assignment, and for a GRAPH display its graph data.
// The selection stays as it was (a display initialised while nothing was
// selected is not selected afterwards). STATUS 4 bad type word, 2 no such
// display (reported, severity 2); refused (reported) while another display
// is being drawn.
void DWIDIS(std::string_view TYPE, std::string_view NAME, int& STATUS);

// Selects a display: the selected display's transformation is saved and this
// one's made current. STATUS 0; 2 no display of that name; 3 another display
// is being drawn; 4 bad type word (each reported, severity 2).
void DWSDIS(std::string_view TYPE, std::string_view NAME, int& STATUS);

}  // namespace kestra
