// The named displays of PICTOR: creating (DWNDIS), putting back to the
// initial state (DWIDIS) and selecting (DWSDIS). A display is named by its
// type word ("GRAPH", "2D", "3D", exactly) and a name of 40 characters.
//
// Selecting a display makes its view the current transformation, widens its
// working window to the aspect of its viewport (the area of the device
// below the label band, or all of it for the reserved display) and hands
// both to the graphics package; the view-extent tracker restarts from the
// display's centre.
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
// working window, transformation (a GRAPH display seen from above, a 2D or 3D
// display from its eye point when next selected), character size, font, line type, object
// colours and primitive assignment, and for a GRAPH display its graph data.
// The selection stays as it was (a display initialised while nothing was
// selected is not selected afterwards). STATUS 4 bad type word, 2 no such
// display (reported, severity 2); refused (reported) while another display
// is being drawn.
void DWIDIS(std::string_view TYPE, std::string_view NAME, int& STATUS);

// Selects a display: the selected display's transformation is saved and this
// one's made current. Selecting the display being drawn changes nothing. STATUS 0; 2 no display of that name;
// 3 another display is being drawn; 4 bad type word (each reported, severity 2).
void DWSDIS(std::string_view TYPE, std::string_view NAME, int& STATUS);

}  // namespace kestra
